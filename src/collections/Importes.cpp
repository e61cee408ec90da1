#include "collections/Importes.h"

#include "platform/text/Formato.h"
#include "shell/Presentacion.h"

namespace tramonta
{

Decimal CocienteLejos(const Decimal& dividendo, const Decimal& divisor, int decimales)
{
    if (divisor.esCero())
        return Decimal();
    // Half to even and half away from zero differ only on an exact tie, and a tie is a quotient
    // that ends exactly one place further.
    const Decimal uno = dividendo.dividido(divisor, decimales + 1);
    if (uno * divisor == dividendo)
        return uno.redondeadoLejos(decimales);
    return dividendo.dividido(divisor, decimales);
}

QString TasaMostrada(const Decimal& tasa)
{
    if (tasa.signo() <= 0)
        return {};
    const Decimal t = tasa < Decimal(1) ? CocienteLejos(Decimal(1), tasa, 5) : tasa;
    return FormatoTasa(t);
}

} // namespace tramonta
