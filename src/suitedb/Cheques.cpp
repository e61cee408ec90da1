// Cheque payments of an order at the cash desk: the order's balance as the cheque screen reads it,
// the cheques taken, and a new cheque with its bank, number and authorisation. They are payments of
// the order like cash and card ones, so what has been collected counts them too.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Cobros.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// qorGetPedidos "08": the order's value and what has been collected on it.
Recordset saldoPedido(ContextoProcedimiento& ctx)
{
    const auto pedido = LeerPedidoDeParametros(ctx, "@SERIE", "@NUMERO");
    std::vector<Recordset::Fila> filas;
    if (pedido)
        filas.push_back({Valor(pedido->valor), Valor(CobradoPedido(ctx, pedido->serie, pedido->numero))});
    return Recordset({QStringLiteral("VALOR"), QStringLiteral("COBRADO")}, std::move(filas));
}

// qorGetFacturas "I": the cheques taken, each in its own currency (PAGO) and in the order's (TOTAL).
Recordset chequesPedido(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    Recordset rs =
        ctx.Consultar(QStringLiteral("SELECT IdTabla, Banco, NumeroCheque, IdMoneda, Tasa, Pago "
                                     "FROM CobrosPagos WHERE Serie = @s AND Numero = @n AND Forma = 'C' "
                                     "ORDER BY IdTabla"),
                      {p("@s", ctx.Texto(QStringLiteral("@SERIE")).trimmed()),
                       p("@n", ctx.Entero(QStringLiteral("@NUMERO")))});
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        const Decimal tasa = decimal(rs["Tasa"]);
        const Decimal total = decimal(rs["Pago"]);
        filas.push_back({rs["IdTabla"], rs["Banco"], rs["NumeroCheque"], rs["IdMoneda"],
                         Valor((total * tasa).redondeadoPar(2)), Valor(tasa), Valor(total)});
    }
    return Recordset({QStringLiteral("IDTABLA"), QStringLiteral("BANCO"), QStringLiteral("NUMERO_CH"),
                      QStringLiteral("IDMONEDA"), QStringLiteral("PAGO"), QStringLiteral("TASA"),
                      QStringLiteral("TOTAL")},
                     std::move(filas));
}

// qorSetCajas "08": a cheque. The caller reads no answer: a cheque the server cannot take is refused
// with an error, which the cheque screen shows.
Recordset pagoCheque(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const auto pedido = LeerPedidoDeParametros(ctx, "@SERIE_F", "@NUMERO_F");
    const QString moneda = ctx.Texto(QStringLiteral("@IDMONEDA")).trimmed();
    const QString banco = ctx.Texto(QStringLiteral("@BANCO")).trimmed();
    const QString numero = ctx.Texto(QStringLiteral("@NUMERO_CH")).trimmed();
    const Decimal tasa = ctx.Numero(QStringLiteral("@TASA"));
    const Decimal pago = ctx.Numero(QStringLiteral("@PAGO")).redondeadoPar(2);
    const long long autorizacion = ctx.Entero(QStringLiteral("@TCAutorizacion"));
    RechazarPago(ctx, pedido, "@SERIE_F", "@NUMERO_F", pago);
    if (tasa.signo() <= 0)
        throw ErrorBaseDatos(QStringLiteral("La tasa de cambio %1 no es valida").arg(tasa.qtexto()));
    if (banco.isEmpty() || numero.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("El cheque no indica banco y numero"));
    if (autorizacion == 0)
        throw ErrorBaseDatos(QStringLiteral("La autorizacion del cheque es obligatoria"));
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM Monedas WHERE IdMoneda = @m"), {p("@m", moneda)}).Fin())
        throw ErrorBaseDatos(QStringLiteral("La moneda %1 no existe").arg(moneda));
    // A cheque for the whole balance in another currency may convert back to a cent of its currency
    // above it, and half a cent more for the rounding; beyond that it pays what the order no longer
    // owes (another till's payment came first).
    const Decimal saldo = SaldoAPagar(ctx, *pedido);
    const Decimal holgura = Decimal::desdeMantisa(1, 2).dividido(tasa, 6) + Decimal::desdeMantisa(5, 3);
    if (pago - saldo > holgura)
        throw ErrorBaseDatos(QStringLiteral("El cheque de %1 excede el saldo de %2 del pedido")
                                 .arg(pago.qtexto(), saldo.qtexto()));
    AsegurarEquipoDeCobros(ctx.db());
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, TCAutorizacion, NumeroCaja,
                         Banco, NumeroCheque, Fecha, IdEquipo)
VALUES (@s, @n, 'C', @m, @tasa, @saldo, @pago, 0, @aut, @caja, @banco, @cheque, @f, @e))"),
                 {p("@s", pedido->serie), p("@n", pedido->numero), p("@m", moneda), p("@tasa", tasa),
                  p("@saldo", saldo), p("@pago", pago), p("@aut", QString::number(autorizacion)),
                  p("@caja", ctx.Param(QStringLiteral("@NUMERO"))), p("@banco", banco), p("@cheque", numero),
                  p("@f", QDateTime::currentDateTime()), p("@e", equipoQueLlama(ctx))});
    return Recordset();
}

} // namespace

AreaSuite AreaCheques()
{
    AreaSuite a;
    a.nombre = QStringLiteral("cheques");
    a.crear = [](sqlite3* db) {
        EjecutarScriptSqlite(db, QStringLiteral("ALTER TABLE CobrosPagos ADD COLUMN Banco TEXT;\n"
                                                "ALTER TABLE CobrosPagos ADD COLUMN NumeroCheque TEXT;\n"));
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetPedidos"), QStringLiteral("08"), saldoPedido);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas"), QStringLiteral("I"), chequesPedido);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("08"), pagoCheque);
    };
    return a;
}

} // namespace tramonta
