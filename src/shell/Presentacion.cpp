/*
 * Turns amounts, rates, dates and database values into display text, pairing each kind with its
 * shared pattern so that callers never pass one.
 */
#include "shell/Presentacion.h"

#include "platform/text/Formato.h"
#include "shell/Rutinas.h"

namespace tramonta
{

QString FormatoImporte(const Decimal& importe)
{
    return Formato(importe, PatronImporte);
}

QString ImporteCero()
{
    return FormatoImporte(Decimal());
}

QString FormatoTasa(const Decimal& tasa)
{
    return Formato(tasa, PatronTasa);
}

QString FormatoFecha(const QDate& fecha)
{
    return Formato(fecha, PatronFecha);
}

QString FormatoFechaHora(const QDateTime& fecha)
{
    return Formato(fecha, PatronFechaHora);
}

QString TextoMostrado(const Valor& valor)
{
    // Null is settled first, so TextoDeValor never receives one.
    return valor.esNulo() ? QString() : TextoDeValor(valor);
}

} // namespace tramonta
