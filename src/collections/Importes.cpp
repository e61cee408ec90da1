#include "collections/Importes.h"

#include "platform/text/Formato.h"
#include "platform/text/Val.h"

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

const QString MensajeImporteExcesivo =
    QStringLiteral("EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR");

std::optional<Decimal> ImporteTecleado(const QString& texto)
{
    QString t = texto;
    t.remove(u',');
    bool inexacto = false;
    const Decimal v = Val(t, &inexacto);
    if (inexacto)
        return std::nullopt;
    try {
        v.redondeadoLejos(2).conEscala(2);
    } catch (const ErrorDesbordeDecimal&) {
        return std::nullopt;
    }
    return v;
}

QString Importe(const Decimal& monto)
{
    return Formato(monto, QStringLiteral("##,##0.00"));
}

} // namespace tramonta
