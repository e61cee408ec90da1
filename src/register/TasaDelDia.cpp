/*
 * Reads a currency's exchange rate from the server and values amounts at it. A missing, Null or
 * non-positive rate comes back as a refusal with a sentence to show, so a caller that holds a rate
 * can multiply by it.
 */
#include "register/TasaDelDia.h"

#include "db/Operacion.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

Resultado<Decimal> LeerTasaDelDia(Operacion& op, const QString& moneda)
{
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetTasas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("02"))
                                   .Param(QStringLiteral("@DE"), moneda));
    const QString sinTasa = QStringLiteral("El servidor no devolvio la tasa de cambio de %1.").arg(moneda);
    // The server may refuse without giving a text; the general sentence then stands in for it.
    if (auto rechazo = LeerRechazoErrDesc(rs, sinTasa))
        return Falla{rechazo->isEmpty() ? sinTasa : *rechazo, true};
    const Valor& tasa = rs["TASA"];
    Decimal leida;
    if (!tasa.esNulo())
        leida = ValorNumerico(tasa);
    rs.Cerrar();
    // A rate of nothing would value the currency's money at nothing.
    if (leida.signo() <= 0)
        return Falla{tasa.esNulo()
                         ? sinTasa
                         : QStringLiteral("El servidor devolvio una tasa de cambio de %1 para %2: no "
                                          "sirve para valorar esa moneda.")
                               .arg(TextoMostrado(tasa), moneda),
                     true};
    return leida;
}

std::optional<Decimal> ValorarATasa(const Decimal& monto, const Decimal& tasa)
{
    try {
        // At rate 1 the amount is returned unrounded. Otherwise 0.10 at 7.65 gives 0.765, which
        // becomes 0.77. Overflow and results that cannot be represented both end in nullopt.
        const Decimal valor = tasa == Decimal(1) ? monto : (monto * tasa).redondeadoLejos(2);
        if (ImporteRepresentable(valor))
            return valor;
    } catch (const ErrorDesbordeDecimal&) {
    }
    return std::nullopt;
}

} // namespace tramonta
