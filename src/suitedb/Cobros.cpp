// What the cash desk records on an order before it is invoiced: its collection header (value, what
// has been collected, payment type and tax rate), the payment type's surcharge with the re-pricing
// of the order's lines, the cash and card payments and their clearing, the currency rates a
// collection converts with, and the check that an order may be invoiced.
#include <QDateTime>
#include <QSet>
#include <mutex>

#include "db/sqlite/BibliotecaSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Cobros.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// Money passes through here so that order values and payments are compared at the same two
// decimals; a Null amount counts as zero.
Decimal montoRedondeado(const Valor& v)
{
    return v.esNulo() ? Decimal() : v.aDecimal().redondeadoPar(2);
}

// The series is trimmed before it reaches any query, so surrounding blanks in the parameter do not
// keep an order or its payments from being found. Error texts use the same trimmed form.
QString serieDe(const ContextoProcedimiento& ctx, const char* parametro)
{
    return ctx.Texto(QString::fromLatin1(parametro)).trimmed();
}

// ---- the collection header

Recordset encabezadoCobro(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // An order that is not found gives a result with the same five columns and no rows, not an
    // error.
    const auto pedido = LeerPedidoDeParametros(ctx, "@SERIE", "@NUMERO");
    std::vector<Recordset::Fila> filas;
    if (pedido) {
        Recordset tipo =
            ctx.Consultar(QStringLiteral("SELECT Descripcion FROM TiposPagoCaja WHERE IdTipoPago = @t"),
                          {p("@t", pedido->idTipoPago)});
        // COBRADO is summed from the payment rows at each call; the order itself keeps no running
        // total. A payment type missing from the table leaves its description empty but still
        // returns the row.
        filas.push_back({Valor(pedido->idTipoPago),
                         Valor(tipo.Fin() ? QString() : tipo["Descripcion"].aTexto()), Valor(pedido->valor),
                         Valor(CobradoPedido(ctx, pedido->serie, pedido->numero)), Valor(pedido->impuesto)});
    }
    return Recordset({QStringLiteral("IdTipoPago"), QStringLiteral("fPago"), QStringLiteral("VALOR"),
                      QStringLiteral("COBRADO"), QStringLiteral("Impuesto")},
                     std::move(filas));
}

// ---- payment type and surcharge

Decimal recargo(const ContextoProcedimiento& ctx, long long tipo)
{
    using namespace ayudas_suite;
    // An unknown type gives 0, the same as a type without surcharge, so a caller that must tell
    // them apart has to look the type up itself, as cambiarTipoPago does.
    Recordset rs = ctx.Consultar(QStringLiteral("SELECT Recargo FROM TiposPagoCaja WHERE IdTipoPago = @t"),
                                 {p("@t", tipo)});
    return rs.Fin() ? Decimal() : decimal(rs["Recargo"]);
}

// The order takes the new payment type and its lines the type's prices: the base price with the
// type's surcharge. An order no longer at the desk, or an unknown type, stays as it is.
Recordset cambiarTipoPago(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const auto pedido = LeerPedidoDeParametros(ctx, "@Serie", "@Numero");
    const long long tipo = ctx.Entero(QStringLiteral("@IdTipoPago"));
    // These cases return an empty result without an error, and nothing is written. Choosing the
    // type the order already has also stops here, so its lines are not priced again.
    if (!pedido || pedido->estado != QLatin1String("CAJA") || pedido->idTipoPago == tipo)
        return Recordset();
    // Needed before the surcharge is read: recargo answers 0 for an unknown type, and the order
    // would otherwise be re-priced at base prices under a type that does not exist.
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM TiposPagoCaja WHERE IdTipoPago = @t"), {p("@t", tipo)})
            .Fin())
        return Recordset();
    // The surcharge is a percentage: 5 gives a factor of 1.05, and 0 leaves the base price as it
    // is.
    const Decimal factor = Decimal(1) + recargo(ctx, tipo).dividido(Decimal(100), 6);
    // Prices are worked out from PrecioBase, not from the current Precio, so repeated changes do
    // not pile up: a base of 100.00 becomes 105.00 with a 5 % surcharge and returns to 100.00 with
    // a type that has none.
    Recordset lineas = ctx.Consultar(QStringLiteral("SELECT Linea, Cantidad, PrecioBase FROM PedidosDetalle "
                                                    "WHERE Serie = @s AND Numero = @n ORDER BY Linea"),
                                     {p("@s", pedido->serie), p("@n", pedido->numero)});
    Decimal total;
    for (; !lineas.Fin(); lineas.Siguiente()) {
        // The unit price is rounded before it is multiplied, so that quantity times the stored
        // price gives the line's amount. A base of 0.33 at factor 1.05 is 0.3465, stored as 0.35;
        // ten units then add 3.50 to the total, not 3.465.
        const Decimal precio = (montoRedondeado(lineas["PrecioBase"]) * factor).redondeadoPar(2);
        total += (decimal(lineas["Cantidad"]) * precio).redondeadoPar(2);
        ctx.Ejecutar(QStringLiteral("UPDATE PedidosDetalle SET Precio = @precio "
                                    "WHERE Serie = @s AND Numero = @n AND Linea = @l"),
                     {p("@precio", precio), p("@s", pedido->serie), p("@n", pedido->numero),
                      p("@l", lineas["Linea"])});
    }
    // The order's value is replaced by the sum of the rounded lines, in step with the prices just
    // written. The balance is reckoned from this value, so lines and header must change together.
    ctx.Ejecutar(
        QStringLiteral("UPDATE Pedidos SET IdTipoPago = @t, Valor = @v WHERE Serie = @s AND Numero = @n"),
        {p("@t", tipo), p("@v", total), p("@s", pedido->serie), p("@n", pedido->numero)});
    return Recordset();
}

// ---- payments

bool enCaja(const std::optional<PedidoEnCaja>& pedido)
{
    // Accepts a missing order and answers false, so callers may pass the result of a lookup
    // without testing it first.
    return pedido && pedido->estado == QLatin1String("CAJA");
}

// "03": the payments taken so far are cleared, to collect again.
Recordset limpiarPagos(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // An order that is missing or no longer at the desk is left alone without an error, unlike the
    // payment options, which throw through RechazarPago.
    const auto pedido = LeerPedidoDeParametros(ctx, "@Serie_F", "@Numero_F");
    if (!enCaja(pedido))
        return Recordset();
    // The money is in the drawer of the till that took it: another till does not undo it.
    if (const QString otro = CobradoEnOtroEquipo(ctx, *pedido); !otro.isEmpty())
        throw ErrorBaseDatos(otro + QStringLiteral("; sus pagos no se limpian aqui"));
    // Cash and card rows go together, since the condition does not look at Forma. The full value
    // of the order is then owed again, because the collected amount is nothing but the sum of
    // these rows.
    ctx.Ejecutar(QStringLiteral("DELETE FROM CobrosPagos WHERE Serie = @s AND Numero = @n"),
                 {p("@s", pedido->serie), p("@n", pedido->numero)});
    return Recordset();
}

} // namespace

// Checks shared by cash and card payments, run before any balance is read; each failure throws, so
// returning means the payment may go on. The order matters: existence is tested first because the
// later checks dereference the order. The two parameter names are needed only to say which order
// was not found.
void RechazarPago(const ContextoProcedimiento& ctx, const std::optional<PedidoEnCaja>& pedido,
                  const char* serie, const char* numero, const Decimal& pago)
{
    if (!pedido)
        throw ErrorBaseDatos(QStringLiteral("El pedido %1-%2 no existe")
                                 .arg(serieDe(ctx, serie))
                                 .arg(ctx.Entero(QString::fromLatin1(numero))));
    if (!enCaja(pedido))
        throw ErrorBaseDatos(QStringLiteral("El pedido %1-%2 no esta pendiente de cobro")
                                 .arg(pedido->serie)
                                 .arg(pedido->numero));
    // The amount arrives already rounded to cents, so a payment of 0.004 has become 0.00 and is
    // refused here.
    if (pago.signo() <= 0)
        throw ErrorBaseDatos(QStringLiteral("El cobro debe ser mayor que cero"));
    // Installation 23 names the register the payment is taken at.
    const long long caja = ctx.Entero(QStringLiteral("@NUMERO"));
    // A register number of 0 skips this check. An order without a register carries idCaja 0, so a
    // payment that names any register is refused for it.
    if (caja != 0 && caja != pedido->idCaja)
        throw ErrorBaseDatos(QStringLiteral("El pedido %1-%2 es de la caja %3: no se cobra en la caja %4")
                                 .arg(pedido->serie)
                                 .arg(pedido->numero)
                                 .arg(pedido->idCaja)
                                 .arg(caja));
}

// Gives what is still owed and throws when nothing is, so a returned balance is greater than zero.
// It reads the payments at the time of the call; callers should take it just before recording and
// not keep it across another payment.
Decimal SaldoAPagar(const ContextoProcedimiento& ctx, const PedidoEnCaja& pedido)
{
    const Decimal saldo = pedido.valor - CobradoPedido(ctx, pedido.serie, pedido.numero);
    if (saldo.signo() <= 0)
        throw ErrorBaseDatos(QStringLiteral("El pedido %1-%2 ya esta pagado: no se registro el cobro")
                                 .arg(pedido.serie)
                                 .arg(pedido.numero));
    return saldo;
}

namespace
{

// "07": a cash payment. PAGO is what was tendered, converted into the order's currency; the change
// is recorded beside it.
Recordset pagoEfectivo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const auto pedido = LeerPedidoDeParametros(ctx, "@SERIE_F", "@NUMERO_F");
    const QString moneda = ctx.Texto(QStringLiteral("@IDMONEDA")).trimmed();
    const Decimal tasa = ctx.Numero(QStringLiteral("@TASA"));
    // Rounded before any check, so the amount that is tested is exactly the one stored. This is in
    // the order's currency; @TASA is kept with it to get back to the currency handed over.
    const Decimal pago = ctx.Numero(QStringLiteral("@PAGO")).redondeadoPar(2);
    RechazarPago(ctx, pedido, "@SERIE_F", "@NUMERO_F", pago);
    // The rate must be positive because pagosEfectivo multiplies by it to show the payment in its
    // own currency.
    if (tasa.signo() <= 0)
        throw ErrorBaseDatos(QStringLiteral("La tasa de cambio %1 no es valida").arg(tasa.qtexto()));
    if (!existeMoneda(ctx, moneda))
        throw ErrorBaseDatos(QStringLiteral("La moneda %1 no existe").arg(moneda));
    // Two tills may hold one order: a payment reckoned on a balance the order no longer owes (another
    // payment came first) would turn that payment into this one's change.
    const Decimal saldo = SaldoAPagar(ctx, *pedido);
    // @VALOR is the balance the caller worked with. It must equal the one just computed to the
    // cent: if the caller sent 80.00 and another payment of 30.00 has been recorded since, the
    // order owes 50.00 and this payment is refused.
    const Decimal saldoEnviado = ctx.Numero(QStringLiteral("@VALOR")).redondeadoPar(2);
    if (saldoEnviado != saldo)
        throw ErrorBaseDatos(
            QStringLiteral(
                "El pedido %1-%2 debe %3, no %4: otro cobro se registro antes; no se registro este")
                .arg(pedido->serie)
                .arg(pedido->numero)
                .arg(saldo.qtexto(), saldoEnviado.qtexto()));
    // The change is what was tendered beyond what the order owed, never more.
    const Decimal cambio = ctx.Numero(QStringLiteral("@CAMBIO")).redondeadoPar(2);
    // With 80.00 owed and 100.00 tendered the excess is 20.00, so a change of 20.00 passes and
    // 20.01 is refused. A payment below the balance is accepted as a partial one; its excess is
    // zero, so its change must be zero too.
    const Decimal sobrante = pago > saldo ? pago - saldo : Decimal();
    if (cambio.signo() < 0 || cambio > sobrante)
        throw ErrorBaseDatos(QStringLiteral("El cambio de %1 excede lo recibido sobre el saldo (%2)")
                                 .arg(cambio.qtexto(), sobrante.qtexto()));
    // Must come before the insert, which names IdEquipo: a database whose payments table has no
    // such column would reject the statement.
    AsegurarEquipoDeCobros(ctx.db());
    // Pago holds the whole amount tendered and Cambio stands beside it without being subtracted.
    // Saldo is the balance before this payment. IdEquipo is what later ties clearing and invoicing
    // to this workstation.
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, NumeroCaja, IdUsuario, Fecha,
                         IdEquipo)
VALUES (@s, @n, 'E', @m, @tasa, @saldo, @pago, @cambio, @caja, @u, @f, @e))"),
                 {p("@s", pedido->serie), p("@n", pedido->numero), p("@m", moneda), p("@tasa", tasa),
                  p("@saldo", saldo), p("@pago", pago), p("@cambio", cambio),
                  p("@caja", ctx.Param(QStringLiteral("@NUMERO"))),
                  p("@u", ctx.Texto(QStringLiteral("@USUARIO"))), p("@f", QDateTime::currentDateTime()),
                  p("@e", equipoQueLlama(ctx))});
    return Recordset();
}

// "13": a card payment, in the order's currency; never more than the balance.
Recordset pagoTarjeta(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const auto pedido = LeerPedidoDeParametros(ctx, "@SERIE_F", "@NUMERO_F");
    // For a card @VALOR is the amount charged, whereas in pagoEfectivo the same parameter is the
    // balance the caller expects.
    const Decimal valor = ctx.Numero(QStringLiteral("@VALOR")).redondeadoPar(2);
    const QString autorizacion = ctx.Texto(QStringLiteral("@TCAutorizacion")).trimmed();
    RechazarPago(ctx, pedido, "@SERIE_F", "@NUMERO_F", valor);
    if (autorizacion.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("El numero de autorizacion es obligatorio"));
    const Decimal saldo = SaldoAPagar(ctx, *pedido);
    // A card gives no change, so an amount above the balance is refused rather than split. A
    // smaller one is accepted and leaves the rest to be collected by another payment.
    if (valor > saldo)
        throw ErrorBaseDatos(QStringLiteral("El cobro de %1 excede el saldo de %2 del pedido")
                                 .arg(valor.qtexto(), saldo.qtexto()));
    AsegurarEquipoDeCobros(ctx.db());
    // The row takes the order's own currency with rate 1 and change 0, so it can be summed with
    // cash rows without conversion.
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, TCAutorizacion, NumeroCaja,
                         IdUsuario, Fecha, IdEquipo)
VALUES (@s, @n, 'T', @m, 1, @saldo, @pago, 0, @aut, @caja, @u, @f, @e))"),
                 {p("@s", pedido->serie), p("@n", pedido->numero), p("@m", pedido->idMoneda),
                  p("@saldo", saldo), p("@pago", valor), p("@aut", autorizacion),
                  p("@caja", ctx.Param(QStringLiteral("@NUMERO"))),
                  p("@u", ctx.Texto(QStringLiteral("@IdUsuario"))), p("@f", QDateTime::currentDateTime()),
                  p("@e", equipoQueLlama(ctx))});
    return Recordset();
}

// Common query of the two payment lists: forma is 'E' for cash and 'T' for card, the same letters
// the inserts write. IdTabla order is the order in which payments were recorded.
Recordset pagosDe(const ContextoProcedimiento& ctx, const char* forma)
{
    using namespace ayudas_suite;
    return ctx.Consultar(
        QStringLiteral("SELECT IdTabla, IdMoneda, Tasa, Pago, TCAutorizacion FROM CobrosPagos "
                       "WHERE Serie = @s AND Numero = @n AND Forma = @forma ORDER BY IdTabla"),
        {p("@s", serieDe(ctx, "@SERIE")), p("@n", ctx.Entero(QStringLiteral("@NUMERO"))),
         p("@forma", QString::fromLatin1(forma))});
}

// "H" of qorGetFacturas: the cash payments, each in its own currency (PAGO) and in the order's (TOTAL).
Recordset pagosEfectivo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    Recordset rs = pagosDe(ctx, "E");
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        const Decimal tasa = decimal(rs["Tasa"]);
        const Decimal total = montoRedondeado(rs["Pago"]);
        // The rate is units of the payment's currency per unit of the order's, so multiplying goes
        // back to what was handed over: a stored 100.00 at rate 0.13 shows PAGO 13.00 and TOTAL
        // 100.00.
        filas.push_back({rs["IdTabla"], rs["IdMoneda"], Valor((total * tasa).redondeadoPar(2)), Valor(tasa),
                         Valor(total)});
    }
    return Recordset({QStringLiteral("IDTABLA"), QStringLiteral("IDMONEDA"), QStringLiteral("PAGO"),
                      QStringLiteral("TASA"), QStringLiteral("TOTAL")},
                     std::move(filas));
}

// "E" of qorGetPedidosPos: the card payments with their authorisation.
Recordset pagosTarjeta(ContextoProcedimiento& ctx)
{
    Recordset rs = pagosDe(ctx, "T");
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente())
        filas.push_back({rs["IdTabla"], rs["TCAutorizacion"], Valor(montoRedondeado(rs["Pago"]))});
    return Recordset({QStringLiteral("IDTABLA"), QStringLiteral("TCNumero"), QStringLiteral("Valor")},
                     std::move(filas));
}

// ---- rates of collection

// Units of the base currency one unit of `moneda` is worth: the latest collection rate, else the
// cash rate to the base currency.
std::optional<Decimal> valorEnBase(const ContextoProcedimiento& ctx, const QString& moneda)
{
    using namespace ayudas_suite;
    // No value means that the currency is unknown or has no usable rate; a returned value is
    // greater than zero, which lets tasaCobro divide by it.
    Recordset base =
        ctx.Consultar(QStringLiteral("SELECT EsBase FROM Monedas WHERE IdMoneda = @m"), {p("@m", moneda)});
    if (base.Fin())
        return std::nullopt;
    if (base["EsBase"].aEntero() != 0)
        return Decimal(1);
    // Only the newest row is looked at, with IdTabla deciding between equal dates. If its rate is
    // not positive, the search moves on to the cash rate, not to an older collection rate.
    Recordset cobro = ctx.Consultar(QStringLiteral("SELECT Tasa FROM CajasTasa WHERE IdMoneda = @m "
                                                   "ORDER BY Fecha DESC, IdTabla DESC LIMIT 1"),
                                    {p("@m", moneda)});
    if (!cobro.Fin() && decimal(cobro["Tasa"]).signo() > 0)
        return decimal(cobro["Tasa"]);
    Recordset contado =
        ctx.Consultar(QStringLiteral("SELECT t.Tasa FROM Tasas t JOIN Monedas b ON b.IdMoneda = t.A "
                                     "WHERE t.De = @m AND b.EsBase = 1 AND t.IdTipoPago = 1"),
                      {p("@m", moneda)});
    if (!contado.Fin() && decimal(contado["Tasa"]).signo() > 0)
        return decimal(contado["Tasa"]);
    return std::nullopt;
}

// One row in the same shape for success and failure: ERROR is 0 with the rate and the order's
// currency filled in, or a positive code with the reason in ERRDESC.
Recordset respuestaTasaConMoneda(int error, const QString& texto, const Decimal& tasa = {},
                                 const QString& monedaVenta = {})
{
    return Recordset({QStringLiteral("ERROR"), QStringLiteral("ERRDESC"), QStringLiteral("TASA"),
                      QStringLiteral("MONEDA_V")},
                     {{Valor(error), Valor(texto), Valor(tasa), Valor(monedaVenta)}});
}

// "01": units of the chosen currency one unit of the order's currency is worth.
Recordset tasaCobro(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString de = ctx.Texto(QStringLiteral("@DE")).trimmed();
    const auto pedido = LeerPedidoDeParametros(ctx, "@SERIE", "@NUMERO");
    if (!pedido)
        return respuestaTasaConMoneda(1, QStringLiteral("El pedido %1-%2 no existe")
                                             .arg(serieDe(ctx, "@SERIE"))
                                             .arg(ctx.Entero(QStringLiteral("@NUMERO"))));
    if (!existeMoneda(ctx, de))
        return respuestaTasaConMoneda(2, QStringLiteral("La moneda %1 no existe").arg(de));
    // Equal currencies need no stored rate, so an order can be collected in its own currency even
    // when none is recorded for it. Case is ignored, as in the currency column of the payments
    // table.
    if (de.compare(pedido->idMoneda, Qt::CaseInsensitive) == 0)
        return respuestaTasaConMoneda(0, {}, Decimal(1), pedido->idMoneda);
    const auto venta = valorEnBase(ctx, pedido->idMoneda);
    const auto cobro = valorEnBase(ctx, de);
    if (!venta || !cobro)
        return respuestaTasaConMoneda(3, QStringLiteral("No hay tasa de cambio de cobro para la moneda %1")
                                             .arg(!venta ? pedido->idMoneda : de));
    // Both values are in base currency, so their quotient converts directly between the two. If
    // the order's currency is worth 1 and the chosen one 7.8, the rate is about 0.1282: an order
    // of 780.00 takes 100.00 of the chosen currency.
    return respuestaTasaConMoneda(0, {}, venta->dividido(*cobro, 10), pedido->idMoneda);
}

// ---- currencies of the desk

Recordset monedasCobro(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(QStringLiteral("SELECT IdMoneda, Descripcion FROM Monedas WHERE AceptaCaja = 'S' "
                                        "ORDER BY EsBase DESC, IdMoneda"));
}

Recordset monedaBaseCobro(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(QStringLiteral(
        "SELECT IdMoneda, Descripcion FROM Monedas WHERE EsBase = 1 ORDER BY IdMoneda LIMIT 1"));
}

// ---- may the order be invoiced?

Recordset validarCobro(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString serie = serieDe(ctx, "@Serie");
    const long long numero = ctx.Entero(QStringLiteral("@Numero"));
    // Failures come back as text in the answer instead of being thrown, and the first one found is
    // the one reported.
    const auto pedido = LeerPedidoEnCaja(ctx, serie, numero);
    if (!pedido)
        return respuesta(QStringLiteral("El pedido %1-%2 no existe").arg(serie).arg(numero));
    if (!enCaja(pedido))
        return respuesta(QStringLiteral("El pedido %1-%2 no esta pendiente de cobro").arg(serie).arg(numero));
    // A register that cannot be found is treated like one that is not open.
    Recordset caja = ctx.Consultar(QStringLiteral("SELECT Estado FROM Cajas WHERE IdCaja = @c"),
                                   {p("@c", pedido->idCaja)});
    if (caja.Fin() || caja["Estado"].textoONada() != QLatin1String("ABIERTA"))
        return respuesta(QStringLiteral("La caja %1 del pedido no esta abierta").arg(pedido->idCaja));
    // A balance of zero or below passes. It can be negative because cash counts as tendered: an
    // order of 80.00 paid with 100.00 has a balance of -20.00.
    const Decimal saldo = pedido->valor - CobradoPedido(ctx, serie, numero);
    if (saldo.signo() > 0)
        return respuesta(QStringLiteral("El pedido tiene un saldo pendiente de %1").arg(saldo.qtexto()));
    // The last check supplies the answer itself: its text is empty when the order may be invoiced
    // here, and otherwise names the workstation that collected.
    return respuesta(CobradoEnOtroEquipo(ctx, *pedido));
}

// Pedidos must already exist, with its rows, because it is altered and each order gets one detail
// line copied from its value. It can run only once per database: adding the same columns or
// creating the same tables again is an error in SQLite.
void crearTablasCobros(sqlite3* db)
{
    EjecutarScriptSqlite(db, QStringLiteral(R"(
ALTER TABLE Pedidos ADD COLUMN IdTipoPago INTEGER NOT NULL DEFAULT 1;
ALTER TABLE Pedidos ADD COLUMN Impuesto DECIMAL_TEXT(9,2) NOT NULL DEFAULT 12;

CREATE TABLE TiposPagoCaja (
    IdTipoPago INTEGER PRIMARY KEY, Descripcion TEXT NOT NULL, Recargo DECIMAL_TEXT(9,2) NOT NULL DEFAULT 0);
INSERT INTO TiposPagoCaja VALUES
    (1, 'Contado efectivo', 0), (3, 'Cheque', 0), (6, 'Tarjeta de credito/debito', 5);

CREATE TABLE PedidosDetalle (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Linea INTEGER NOT NULL, Descripcion TEXT NOT NULL,
    Cantidad DECIMAL_TEXT(18,2) NOT NULL, PrecioBase DECIMAL_TEXT(18,2) NOT NULL, Precio DECIMAL_TEXT(18,2) NOT NULL,
    PRIMARY KEY (Serie, Numero, Linea));
INSERT INTO PedidosDetalle (Serie, Numero, Linea, Descripcion, Cantidad, PrecioBase, Precio)
    SELECT Serie, Numero, 1, 'MERCADERIA EN GENERAL', 1, Valor, Valor FROM Pedidos;

CREATE TABLE CobrosPagos (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL,
    Forma TEXT NOT NULL,
    IdMoneda TEXT NOT NULL COLLATE NOCASE,
    Tasa DECIMAL_TEXT(28,10) NOT NULL,
    Saldo DECIMAL_TEXT(18,2),
    Pago DECIMAL_TEXT(18,2) NOT NULL,
    Cambio DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    TCAutorizacion TEXT,
    NumeroCaja TEXT,
    IdUsuario TEXT,
    Fecha DATETIME NOT NULL,
    IdEquipo TEXT);
CREATE INDEX CobrosPagosPorPedido ON CobrosPagos (Serie, Numero);
)"));
    // A few demo orders were taken as card orders, at the card price.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
UPDATE PedidosDetalle SET Precio = ROUND(PrecioBase * 1.05, 2) WHERE Numero % 7 = 0;
UPDATE Pedidos SET IdTipoPago = 6,
    Valor = (SELECT Precio FROM PedidosDetalle d WHERE d.Serie = Pedidos.Serie AND d.Numero = Pedidos.Numero)
WHERE Numero % 7 = 0;
)"));
}

} // namespace

std::optional<PedidoEnCaja> LeerPedidoEnCaja(const ContextoProcedimiento& ctx, const QString& serie,
                                             long long numero)
{
    using namespace ayudas_suite;
    // Series and number together pick the order; its state is returned rather than filtered on, so
    // callers can tell a missing order from one no longer at the desk.
    Recordset rs =
        ctx.Consultar(QStringLiteral("SELECT Serie, Numero, Estado, IdCaja, IdCliente, Nombre, IdMoneda, "
                                     "Valor, IdTipoPago, Impuesto FROM Pedidos "
                                     "WHERE Serie = @s AND Numero = @n"),
                      {p("@s", serie), p("@n", numero)});
    if (rs.Fin())
        return std::nullopt;
    PedidoEnCaja r;
    r.serie = rs["Serie"].aTexto();
    r.numero = rs["Numero"].aEntero();
    r.estado = rs["Estado"].textoONada();
    // A Null register becomes 0, the value validarCobro and RechazarPago then compare or look up.
    r.idCaja = rs["IdCaja"].esNulo() ? 0 : rs["IdCaja"].aEntero();
    r.idCliente = rs["IdCliente"].textoONada();
    r.nombre = rs["Nombre"].textoONada();
    r.idMoneda = rs["IdMoneda"].textoONada();
    r.valor = montoRedondeado(rs["Valor"]);
    r.idTipoPago = rs["IdTipoPago"].esNulo() ? 0 : rs["IdTipoPago"].aEntero();
    r.impuesto = decimal(rs["Impuesto"]);
    return r;
}

std::optional<PedidoEnCaja> LeerPedidoDeParametros(const ContextoProcedimiento& ctx, const char* serie,
                                                   const char* numero)
{
    return LeerPedidoEnCaja(ctx, serieDe(ctx, serie), ctx.Entero(QString::fromLatin1(numero)));
}

Decimal CobradoPedido(const ContextoProcedimiento& ctx, const QString& serie, long long numero)
{
    using namespace ayudas_suite;
    // Adds every payment, cash and card, in the order's currency. Change is not taken off, so the
    // sum may exceed the order's value; callers treat a balance at or below zero as paid.
    Recordset rs =
        ctx.Consultar(QStringLiteral("SELECT Pago FROM CobrosPagos WHERE Serie = @s AND Numero = @n"),
                      {p("@s", serie), p("@n", numero)});
    Decimal total;
    for (; !rs.Fin(); rs.Siguiente())
        total += montoRedondeado(rs["Pago"]);
    return total;
}

void AsegurarEquipoDeCobros(sqlite3* db)
{
    // A file found with the column keeps it: it is looked at once. One given the column now is looked at
    // again, since the call's transaction may yet undo it; a database with no file, every time.
    static std::mutex cerrojo;
    static QSet<QString> conColumna;
    // The file name is the key because the set is shared by all connections of the process. A
    // database without a file has a null or empty name and is never remembered.
    const char* nombre = Sqlite3().db_filename(db, "main");
    const QString archivo = nombre ? QString::fromUtf8(nombre) : QString();
    if (!archivo.isEmpty()) {
        std::lock_guard<std::mutex> l(cerrojo);
        if (conColumna.contains(archivo))
            return;
    }
    // The lock is not held while the database is queried or altered; it protects only the set.
    if (ConsultarSqlite(db, QStringLiteral("SELECT 1 FROM pragma_table_info('CobrosPagos') "
                                           "WHERE name = 'IdEquipo' COLLATE NOCASE"))
            .Fin()) {
        EjecutarScriptSqlite(db, QStringLiteral("ALTER TABLE CobrosPagos ADD COLUMN IdEquipo TEXT"));
        return;
    }
    if (!archivo.isEmpty()) {
        std::lock_guard<std::mutex> l(cerrojo);
        conColumna.insert(archivo);
    }
}

QString EquipoQueCobro(const ContextoProcedimiento& ctx, const QString& serie, long long numero)
{
    using namespace ayudas_suite;
    AsegurarEquipoDeCobros(ctx.db());
    // The latest payment decides. The answer is empty both when the order has no payments and when
    // that payment carries no workstation.
    Recordset rs = ctx.Consultar(QStringLiteral("SELECT IdEquipo FROM CobrosPagos WHERE Serie = @s AND "
                                                "Numero = @n ORDER BY IdTabla DESC LIMIT 1"),
                                 {p("@s", serie), p("@n", numero)});
    return rs.Fin() ? QString() : rs["IdEquipo"].textoONada().trimmed();
}

QString CobradoEnOtroEquipo(const ContextoProcedimiento& ctx, const PedidoEnCaja& pedido)
{
    using namespace ayudas_suite;
    const QString equipo = EquipoQueCobro(ctx, pedido.serie, pedido.numero);
    // An empty answer means no objection: nothing is recorded about who collected, or it was this
    // workstation. The comparison ignores case.
    if (equipo.isEmpty() || equipo.compare(equipoQueLlama(ctx), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("El pedido %1-%2 se cobro en el equipo %3: se factura en ese equipo")
        .arg(pedido.serie)
        .arg(pedido.numero)
        .arg(equipo);
}

AreaSuite AreaCobros()
{
    AreaSuite a;
    a.nombre = QStringLiteral("cobros");
    a.crear = crearTablasCobros;
    // The same option code means different things under different procedures, such as "03" in
    // qorSetCajas and qorGetMonedas, so each handler is bound to the pair. The validation has no
    // option and is registered by name alone.
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetPedidosPos"), QStringLiteral("B"),
                                     encabezadoCobro);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetPedidosPos"), QStringLiteral("E"), pagosTarjeta);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetPedidosPos"), QStringLiteral("D"),
                                     cambiarTipoPago);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("03"), limpiarPagos);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("07"), pagoEfectivo);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("13"), pagoTarjeta);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas"), QStringLiteral("H"), pagosEfectivo);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetTasas"), QStringLiteral("01"), tasaCobro);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetMonedas"), QStringLiteral("08"), monedasCobro);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetMonedas"), QStringLiteral("03"), monedaBaseCobro);
        RegistrarProcedimiento(QStringLiteral("qorValidaCobroCaja"), validarCobro);
    };
    return a;
}

} // namespace tramonta
