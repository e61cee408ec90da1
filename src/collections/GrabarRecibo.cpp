/*
 * Stores a receipt as a chain of qorSetCajas calls: the header first, whose answer gives the
 * number, then the payment lines and the settled documents, which carry that number. Each call
 * goes through ConsultarA on its own, so no step undoes an earlier one. The first failure ends the
 * chain, and the returned state tells whether it came before or after the receipt had its number.
 */
#include "collections/GrabarRecibo.h"
#include "collections/AyudasCobro.h"

#include <QDateTime>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString SinNumero = QStringLiteral("El servidor no devolvio el numero del recibo");

Comando setCajas(const QString& opcion)
{
    return Comando::Procedimiento(QStringLiteral("qorSetCajas")).Param(QStringLiteral("@Opcion"), opcion);
}

} // namespace

ReciboGrabado GrabarRecibo(const Recibo& r)
{
    ReciboGrabado hecho;
    Recordset rs;
    if (!ConsultarA(setCajas(QStringLiteral("09"))
                        .Param(QStringLiteral("@Cxc_transaccion"), r.transaccion)
                        .Param(QStringLiteral("@Fecha"), QDateTime(r.fecha, QTime(0, 0)))
                        .Param(QStringLiteral("@IdCliente"), r.idCliente)
                        .Param(QStringLiteral("@IdMoneda"), r.monedaCaja)
                        .Param(QStringLiteral("@Valor"), r.valor)
                        .Param(QStringLiteral("@IdUsuario"), r.idUsuario)
                        .Param(QStringLiteral("@Concepto"), r.concepto)
                        .Param(QStringLiteral("@Descripcion"), r.descripcion),
                    &rs))
        return hecho;
    // A call that ran can still carry a refusal in its answer, which has to be shown here; a call
    // that failed has already been shown by ConsultarA.
    if (auto rechazo = LeerRechazo(rs, SinNumero)) {
        InformarError(*rechazo);
        return hecho;
    }
    // A null number counts as 0, and 0 as no receipt, because the later lines could not be tied to
    // it.
    const long long numero = NoNulo(rs["Numero"], 0LL);
    if (numero == 0) {
        InformarError(SinNumero);
        return hecho;
    }
    // Set before the lines are sent, so an Incompleto result also tells the caller which receipt
    // stands in part.
    hecho.numero = numero;

    // From here on the receipt exists: a step that fails leaves it partly stored. The save stops
    // there; repeating it would store a second receipt.
    auto incompleto = [&] {
        InformarError(QStringLiteral("El recibo %1 %2 quedo grabado de forma incompleta; no se imprimira.")
                          .arg(r.transaccion)
                          .arg(numero));
        hecho.estado = ReciboGrabado::Estado::Incompleto;
        return hecho;
    };
    // Transaction type and number tie a line to its header. Each call builds a new command, so no
    // parameters carry over from one line to the next.
    auto linea = [&](const QString& opcion) {
        return setCajas(opcion)
            .Param(QStringLiteral("@Cxc_transaccion"), r.transaccion)
            .Param(QStringLiteral("@Numero"), numero);
    };
    for (const Recibo::Linea& l : r.efectivo) {
        if (!ConsultarA(linea(QStringLiteral("10"))
                            .Param(QStringLiteral("@IdCaja"), r.idCaja)
                            .Param(QStringLiteral("@IdMoneda"), l.idMoneda)
                            .Param(QStringLiteral("@MonTran"), r.monedaCaja)
                            .Param(QStringLiteral("@Valor"), l.valor)
                            .Param(QStringLiteral("@Tasa"), l.tasa)
                            .Param(QStringLiteral("@Total"), l.total)))
            return incompleto();
    }
    // If the second of two cheques fails, the cash lines and the first cheque stay stored and no
    // document has been sent yet.
    for (const Recibo::Linea& l : r.cheques) {
        if (!ConsultarA(linea(QStringLiteral("11"))
                            .Param(QStringLiteral("@IdCaja"), r.idCaja)
                            .Param(QStringLiteral("@IdMoneda"), l.idMoneda)
                            .Param(QStringLiteral("@Banco"), l.banco)
                            .Param(QStringLiteral("@NumeroEx"), l.numeroCheque)
                            .Param(QStringLiteral("@MonTran"), r.monedaCaja)
                            .Param(QStringLiteral("@Valor"), l.valor)
                            .Param(QStringLiteral("@Tasa"), l.tasa)
                            .Param(QStringLiteral("@Total"), l.total)))
            return incompleto();
    }
    for (const Recibo::Abono& a : r.abonos) {
        if (!ConsultarA(linea(QStringLiteral("12"))
                            .Param(QStringLiteral("@IdCliente"), r.idCliente)
                            .Param(QStringLiteral("@CCAbo"), a.cxc)
                            .Param(QStringLiteral("@NumAbo"), a.numero)
                            .Param(QStringLiteral("@Valor"), a.saldo)))
            return incompleto();
    }
    // An empty list just skips its loop, so a receipt with cash only, or without documents, also
    // ends as Completo.
    hecho.estado = ReciboGrabado::Estado::Completo;
    return hecho;
}

} // namespace tramonta
