/*
 * Builds the query for a register's pending orders and interprets its answer: first whether the
 * register was refused, then one order per row.
 */
#include "shell/PendientesDeCaja.h"

#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

Comando ConsultaPendientesDeCaja(const QString& idCaja)
{
    return Comando::Procedimiento(QStringLiteral("qorGetCajas"))
        .Param(QStringLiteral("@IDCAJA"), Valor(idCaja))
        .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("07")));
}

std::optional<QString> RechazoPendientesDeCaja(const Recordset& rs)
{
    if (rs.Fin())
        return std::nullopt;
    const QString texto = rs["ERR"].textoONada();
    // Blanks alone count as no refusal, but a real refusal is returned untrimmed.
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    return texto;
}

QString PedidoDeCaja::nombre() const
{
    return serie + QLatin1Char('-') + QString::number(numero);
}

PedidoDeCaja PedidoDeLaFila(const Recordset& rs)
{
    // A Null number becomes empty text before ValorNumerico reads it; parteEntera drops any
    // fraction.
    return {TextoMostrado(rs["SERIE"]).trimmed(), ValorNumerico(TextoMostrado(rs["NUMERO"])).parteEntera()};
}

} // namespace tramonta
