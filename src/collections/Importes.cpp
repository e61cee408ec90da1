/*
 * Turns a rate into display text, inverting one below 1.
 */
#include "collections/Importes.h"

#include "platform/text/Formato.h"
#include "shell/Presentacion.h"

namespace tramonta
{

QString TasaMostrada(const Decimal& tasa)
{
    if (tasa.signo() <= 0)
        return {};
    // 0.125 shows as 1 / 0.125 = 8.
    const Decimal t = tasa < Decimal(1) ? Decimal(1).dividido(tasa, 5, Decimal::Redondeo::MitadLejos) : tasa;
    return FormatoTasa(t);
}

} // namespace tramonta
