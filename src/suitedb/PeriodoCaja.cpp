/*
 * Resolves which register and open period a workstation works with, and turns the payments of
 * active invoices into collection rows valued in the received and the base currency. PagosCobrados
 * joins invoices to their orders' payments, asks a TasasDeCobro which rate each one converted
 * with, and emits a row per payment, at times followed by a row for the change. LineasCobradas
 * sums those rows by currency and payment type. A TasasDeCobro reads a currency's rates once and
 * keeps them, so rates entered later in its lifetime go unseen.
 */
#include "suitedb/PeriodoCaja.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Ayudas.h"

namespace tramonta
{

// Looks first for an open period on the workstation itself, and only when there is none for a
// register set up for it. The fields keep their zero defaults when neither search finds a row, so
// callers test caja and periodo for 0.
CajaDelEquipo LeerCajaDelEquipo(const ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const Parametro equipo = p("@Equipo", equipoQueLlama(ctx));
    CajaDelEquipo r;
    Recordset abierta = ctx.Consultar(QStringLiteral(R"(
SELECT a.IdAperturaCierre, a.IdCaja, a.FechaApertura, c.Descripcion
FROM CajasAperturaCierre a JOIN Cajas c ON c.IdCaja = a.IdCaja
WHERE a.Estado = 'ABIERTA' AND a.IdEquipo = @Equipo COLLATE NOCASE
ORDER BY a.IdAperturaCierre DESC LIMIT 1)"),
                                      {equipo});
    // With several periods open on one workstation, the highest IdAperturaCierre wins.
    if (!abierta.Fin()) {
        r.caja = abierta["IdCaja"].aEntero();
        r.descripcion = abierta["Descripcion"].aTexto();
        r.periodo = abierta["IdAperturaCierre"].aEntero();
        if (!abierta["FechaApertura"].esNulo())
            r.apertura = abierta["FechaApertura"].aFechaHora();
        return r;
    }
    // Another till of a register works on the period the register's own workstation opened.
    Recordset caja = ctx.Consultar(QStringLiteral(R"(
SELECT c.IdCaja, c.Descripcion, a.IdAperturaCierre, a.FechaApertura FROM Cajas c
LEFT JOIN CajasAperturaCierre a ON a.IdAperturaCierre =
    (SELECT MAX(x.IdAperturaCierre) FROM CajasAperturaCierre x WHERE x.IdCaja = c.IdCaja AND x.Estado = 'ABIERTA')
WHERE c.IdEquipo = @Equipo COLLATE NOCASE
   OR EXISTS (SELECT 1 FROM CajasEquipos e WHERE e.IdCaja = c.IdCaja AND e.IdEquipo = @Equipo)
ORDER BY CASE WHEN c.IdEquipo = @Equipo COLLATE NOCASE THEN 0 ELSE 1 END, c.IdCaja LIMIT 1)"),
                                   {equipo});
    // The left join keeps a register without an open period, which then returns with caja filled
    // and periodo at 0. A register whose own IdEquipo matches comes before one reached through
    // CajasEquipos, and the lowest IdCaja breaks a tie.
    if (!caja.Fin()) {
        r.caja = caja["IdCaja"].aEntero();
        r.descripcion = caja["Descripcion"].aTexto();
        if (!caja["IdAperturaCierre"].esNulo())
            r.periodo = caja["IdAperturaCierre"].aEntero();
        if (!caja["FechaApertura"].esNulo())
            r.apertura = caja["FechaApertura"].aFechaHora();
    }
    return r;
}

// SQLite refuses to add a column that exists, so the present names are read first and a repeated
// call changes nothing. Rows already there take the defaults: 'I', which PagosCobrados counts as
// active, and 0.
void AsegurarColumnasFacturas(sqlite3* db)
{
    Recordset rs = ConsultarSqlite(db, QStringLiteral("SELECT name FROM pragma_table_info('Facturas')"));
    bool estado = false, otros = false;
    for (; !rs.Fin(); rs.Siguiente()) {
        estado = estado || rs["name"].aTexto().compare(QLatin1String("Estado"), Qt::CaseInsensitive) == 0;
        otros = otros || rs["name"].aTexto().compare(QLatin1String("Otros"), Qt::CaseInsensitive) == 0;
    }
    if (!estado)
        EjecutarScriptSqlite(db, QStringLiteral("ALTER TABLE Facturas ADD COLUMN Estado TEXT DEFAULT 'I'"));
    if (!otros)
        EjecutarScriptSqlite(
            db, QStringLiteral("ALTER TABLE Facturas ADD COLUMN Otros DECIMAL_TEXT(18,2) DEFAULT 0"));
}

namespace
{

// The flagged currency sorts first; with none flagged, the lowest id stands in, and GTQ when the
// table is empty. It is upper-cased because the payments' currencies are compared with it exactly.
QString monedaBaseDelPeriodo(sqlite3* db)
{
    Recordset rs = ConsultarSqlite(
        db, QStringLiteral("SELECT IdMoneda FROM Monedas ORDER BY EsBase DESC, IdMoneda LIMIT 1"));
    return rs.Fin() ? QStringLiteral("GTQ") : rs["IdMoneda"].aTexto().toUpper();
}

// Any form other than T, C or Q, an empty one included, counts as cash.
QString tipoDePago(const QString& forma)
{
    if (forma == QLatin1String("T"))
        return QStringLiteral("TARJETA");
    if (forma == QLatin1String("C") || forma == QLatin1String("Q"))
        return QStringLiteral("CHEQUE");
    return QStringLiteral("EFECTIVO");
}

} // namespace

TasasDeCobro::TasasDeCobro(sqlite3* db) : db_(db), base_(monedaBaseDelPeriodo(db)) {}

// Reads a currency's rates on first use and answers from the map afterwards. Callers pass the id
// trimmed and in upper case, so that "usd" and "USD " share one entry. The reference stays valid
// while other currencies are added, as std::map does not move its elements.
const TasasDeCobro::Historial& TasasDeCobro::historial(const QString& moneda)
{
    using namespace ayudas_suite;
    auto it = historiales_.find(moneda);
    if (it != historiales_.end())
        return it->second;
    Historial h;
    Recordset cobro = ConsultarSqlite(
        db_, QStringLiteral("SELECT Fecha, Tasa FROM CajasTasa WHERE IdMoneda = @m ORDER BY IdTabla"),
        {p("@m", moneda)});
    // Undated or non-positive rates are dropped here, so enMomento can use whatever it finds
    // without testing it again.
    for (; !cobro.Fin(); cobro.Siguiente())
        if (!cobro["Fecha"].esNulo() && decimal(cobro["Tasa"]).signo() > 0)
            h.cobro.emplace_back(cobro["Fecha"].aFechaHora(), decimal(cobro["Tasa"]));
    // By time, whatever form the dates were written in; rates of one moment in the order entered.
    std::stable_sort(h.cobro.begin(), h.cobro.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Recordset contado =
        ConsultarSqlite(db_,
                        QStringLiteral("SELECT t.Tasa FROM Tasas t JOIN Monedas b ON b.IdMoneda = t.A "
                                       "WHERE t.De = @m AND b.EsBase = 1 AND t.IdTipoPago = 1"),
                        {p("@m", moneda)});
    if (!contado.Fin() && decimal(contado["Tasa"]).signo() > 0)
        h.contado = decimal(contado["Tasa"]);
    return historiales_.emplace(moneda, std::move(h)).first->second;
}

// A blank id counts as the base currency, so its amounts pass through unconverted instead of
// searching for rates under an empty name.
bool TasasDeCobro::esBase(const QString& moneda) const
{
    // Compared as they come first: every row of a base-currency period asks.
    return moneda.isEmpty() || moneda.compare(base_, Qt::CaseInsensitive) == 0 ||
           moneda.trimmed().isEmpty() || moneda.trimmed().compare(base_, Qt::CaseInsensitive) == 0;
}

Decimal TasasDeCobro::enMomento(const QString& moneda, const QDateTime& momento)
{
    if (esBase(moneda))
        return Decimal(1);
    const Historial& h = historial(moneda.trimmed().toUpper());
    // The first rate entered after the moment; the one before it was in force then.
    const auto despues = std::upper_bound(
        h.cobro.begin(), h.cobro.end(), momento,
        [](const QDateTime& t, const std::pair<QDateTime, Decimal>& r) { return t < r.first; });
    // With rates of 7.70 at 08:00 and 7.80 at 12:00, a payment at 10:00 gets 7.70 and one at
    // exactly 12:00 gets 7.80. At 07:00 nothing precedes it, and the fallbacks below decide.
    if (despues != h.cobro.begin())
        return std::prev(despues)->second;
    if (h.contado)
        return *h.contado;
    return h.cobro.empty() ? Decimal(1) : h.cobro.front().second;
}

// Tells a currency really worth 1 from one for which enMomento answers 1 because it found no rate.
bool TasasDeCobro::tieneTasa(const QString& moneda)
{
    if (esBase(moneda))
        return true;
    const Historial& h = historial(moneda.trimmed().toUpper());
    return h.contado || !h.cobro.empty();
}

Decimal TasasDeCobro::dePago(const QString& monedaPedido, const QString& monedaRecibida, const Decimal& tasa,
                             const QDateTime& fecha)
{
    if (esBase(monedaPedido))
        return Decimal(1);
    // The stored rate is units received per unit of the order's currency, so it is a base-currency
    // rate only when the base was received: a USD order paid in GTQ at 7.75 gives 7.75. For other
    // currencies it says nothing about the base.
    if (esBase(monedaRecibida) && tasa.signo() > 0)
        return tasa;
    return enMomento(monedaPedido, fecha);
}

Decimal TasasDeCobro::dePedido(const QString& serie, long long numero, const QString& moneda,
                               const QDateTime& fecha)
{
    using namespace ayudas_suite;
    if (esBase(moneda))
        return Decimal(1);
    Recordset primero = ConsultarSqlite(db_, QStringLiteral(R"(
SELECT IdMoneda, Tasa, Fecha FROM CobrosPagos WHERE Serie = @s AND Numero = @n ORDER BY IdTabla LIMIT 1)"),
                                        {p("@s", serie), p("@n", numero)});
    // Only the payment with the lowest IdTabla decides; later payments at other rates do not
    // change the order's rate.
    if (primero.Fin())
        return enMomento(moneda, fecha);
    return dePago(moneda, primero["IdMoneda"].textoONada(), decimal(primero["Tasa"]),
                  primero["Fecha"].esNulo() ? fecha : primero["Fecha"].aFechaHora());
}

Decimal CubrirSaldo(const Decimal& saldo, const Decimal& tasa)
{
    // A balance of 10.00 at 7.7512 is 77.512 and becomes 77.52; rounding to the nearest cent would
    // give 77.51 and leave the balance uncovered.
    return (saldo * tasa).redondeado(Decimal::Redondeo::Arriba, 2).conEscala(2);
}

std::vector<PagoCobrado> PagosCobrados(sqlite3* db, long long caja, const QDateTime& desde,
                                       const QDateTime& hasta)
{
    using namespace ayudas_suite;
    // Must come before the query, which names f.Estado and would fail on a table without that
    // column.
    AsegurarColumnasFacturas(db);
    TasasDeCobro tasas(db);
    const QString base = tasas.base();
    // The inner join leaves out invoices without payments, while the left joins keep those whose
    // register or customer has no row. Ordering by IdTabla last keeps an invoice's payments in the
    // order they were entered.
    Recordset rs = ConsultarSqlite(db, QStringLiteral(R"(
SELECT f.IdCaja, COALESCE(k.Descripcion, '') AS NomCaja, f.Serie, f.Numero, f.Fecha,
       COALESCE(f.IdCliente, '') AS CodCliente, COALESCE(c.Nombre, f.Nombre, '') AS Cliente,
       COALESCE(f.IdUsuario, '') AS Usuario, COALESCE(f.IdMoneda, '') AS MonedaFactura, cp.Forma,
       cp.IdMoneda, cp.Tasa, cp.Saldo, cp.Pago, cp.Cambio, cp.Fecha AS FechaPago
FROM Facturas f
JOIN CobrosPagos cp ON cp.Serie = f.SeriePedido AND cp.Numero = f.NumeroPedido
LEFT JOIN Cajas k ON k.IdCaja = f.IdCaja
LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
WHERE COALESCE(f.Estado, 'I') = 'I' AND (@caja = 0 OR f.IdCaja = @caja)
ORDER BY f.IdCaja, f.Fecha, f.Serie, f.Numero, cp.IdTabla)"),
                                   {p("@caja", caja)});
    std::vector<PagoCobrado> r;
    for (; !rs.Fin(); rs.Siguiente()) {
        // An invoice without a date fits no range and is left out even when both bounds are open.
        if (rs["Fecha"].esNulo())
            continue;
        const QDateTime fecha = rs["Fecha"].aFechaHora();
        // Compared as parsed dates, since a text comparison in SQL would depend on how each date
        // was written.
        if ((desde.isValid() && fecha < desde) || (hasta.isValid() && fecha > hasta))
            continue;
        PagoCobrado pago;
        pago.caja = rs["IdCaja"].aEntero();
        pago.nomCaja = rs["NomCaja"].aTexto();
        pago.serie = rs["Serie"].aTexto();
        pago.numero = rs["Numero"].aEntero();
        pago.fecha = fecha;
        pago.codCliente = rs["CodCliente"].aTexto();
        pago.cliente = rs["Cliente"].aTexto();
        pago.usuario = rs["Usuario"].aTexto();
        pago.tipo = tipoDePago(rs["Forma"].textoONada());
        pago.moneda = rs["IdMoneda"].aTexto().toUpper();
        // Pago and Cambio are kept in the order's currency; Tasa is units of the currency received per
        // unit of it. `aBase` is what one unit of the order's currency was worth at this collection.
        const Decimal pagado = decimal(rs["Pago"]);
        const Decimal cambio = decimal(rs["Cambio"]);
        const Decimal tasa = decimal(rs["Tasa"]);
        const QString monedaPedido = rs["MonedaFactura"].aTexto();
        const Decimal aBase =
            tasas.esBase(monedaPedido)
                ? Decimal(1)
                : tasas.dePago(monedaPedido, pago.moneda, tasa,
                               rs["FechaPago"].esNulo() ? fecha : rs["FechaPago"].aFechaHora());
        // An amount of the order's currency in the base currency, to the cent.
        auto enBase = [&aBase](const Decimal& monto) {
            return aBase == Decimal(1) ? monto : (monto * aBase).redondeadoLejos(2).conEscala(2);
        };
        if (pago.moneda == base) {
            pago.valor = enBase(pagado - cambio);
            // An order in another currency, settled in the base one: the drawer kept what the cash
            // screen asked for, the balance raised to the cent that covers it, and gave the rest back.
            const Decimal saldo = decimal(rs["Saldo"]);
            // Only a payment that covers the balance is valued this way; a partial one keeps the
            // plain conversion. For a balance of 10.00 at 7.7512, enBase gives 77.51 but the
            // drawer kept 77.52.
            if (aBase != Decimal(1) && saldo.signo() > 0 && pagado >= saldo)
                pago.valor = CubrirSaldo(saldo, aBase);
            pago.total = pago.valor;
            pago.tasa = Decimal(1);
            r.push_back(pago);
            continue;
        }
        // A missing or non-positive rate is taken as 1, so the division below cannot meet a zero.
        const Decimal recibida = tasa.signo() > 0 ? tasa : Decimal(1);
        pago.tasa = aBase;
        if (recibida != Decimal(1)) {
            // The desk keeps the rate between the two currencies to a few places: when the received
            // currency's own collection rate of that moment gives that figure, it is the rate used,
            // not the rounded figure's inverse.
            pago.tasa = aBase.dividido(recibida).normalizado();
            const Decimal propia =
                tasas.enMomento(pago.moneda, rs["FechaPago"].esNulo() ? fecha : rs["FechaPago"].aFechaHora());
            const Decimal guardada = recibida.normalizado();
            const int lugares = guardada.escala();
            if (propia.signo() > 0) {
                // An order in GTQ paid in USD may hold 0.129, whose inverse is 7.7519. If the
                // dollar's own rate was 7.75, 1 / 7.75 gives 0.12903, which comes back to 0.129,
                // so 7.75 is used. The two extra places leave digits to round or cut, as either
                // form is accepted.
                const Decimal cruce = aBase.dividido(propia, lugares + 2);
                if (cruce.redondeadoLejos(lugares) == guardada || cruce.truncado(lugares) == guardada)
                    pago.tasa = propia;
            }
        }
        // A card's change is taken off its own row, so no cash row follows it.
        if (pago.tipo == QLatin1String("TARJETA")) {
            pago.valor = ((pagado - cambio) * recibida).redondeadoLejos(2).conEscala(2);
            pago.total = enBase(pagado - cambio);
            r.push_back(pago);
            continue;
        }
        // Paid in the order's own currency: the screen and the ticket both tell the cashier to give the
        // change back in it, so it never leaves that currency's cash.
        if (pago.moneda.compare(monedaPedido.trimmed(), Qt::CaseInsensitive) == 0) {
            pago.valor = ((pagado - cambio) * recibida).redondeadoLejos(2).conEscala(2);
            pago.total = enBase(pagado - cambio);
            r.push_back(pago);
            continue;
        }
        // The whole tender stays in its own currency and the change leaves as base cash. An order
        // of GTQ 100.00 paid with USD 20.00 at 0.125 has Pago 160.00 and Cambio 60.00: the rows
        // total 160.00 and -60.00, which add up to 100.00.
        pago.valor = (pagado * recibida).redondeadoLejos(2);
        pago.total = enBase(pagado);
        r.push_back(pago);
        // The first row was copied into the vector, so the same variable is reused and the change
        // row keeps the invoice's fields. It is cash even when the payment was a cheque.
        if (!cambio.esCero()) {
            pago.tipo = QStringLiteral("EFECTIVO");
            pago.moneda = base;
            pago.valor = -enBase(cambio);
            pago.total = pago.valor;
            pago.tasa = Decimal(1);
            r.push_back(pago);
        }
    }
    return r;
}

// Needs the database the payments came from, since it reads the base currency again to recognise
// its rows.
std::vector<LineaCobrada> LineasCobradas(sqlite3* db, const std::vector<PagoCobrado>& pagos)
{
    const QString base = monedaBaseDelPeriodo(db);
    std::map<std::pair<QString, QString>, LineaCobrada> lineas;
    for (const PagoCobrado& pago : pagos) {
        // The prefix "0" or "1" makes the map's own order put the base currency ahead of the
        // others.
        const auto [it, primera] = lineas.try_emplace(
            {(pago.moneda == base ? QStringLiteral("0") : QStringLiteral("1")) + pago.moneda, pago.tipo});
        LineaCobrada& l = it->second;
        l.moneda = pago.moneda;
        l.tipo = pago.tipo;
        l.valor += pago.valor;
        l.total += pago.total;
        // Once emptied, the rate stays empty: for 7.70, 7.80, 7.70 the second payment clears it
        // and the third finds nothing to compare.
        if (primera)
            l.tasa = pago.tasa;
        else if (l.tasa && *l.tasa != pago.tasa)
            l.tasa.reset();
    }
    std::vector<LineaCobrada> r;
    for (auto& [clave, linea] : lineas)
        r.push_back(linea);
    return r;
}

// An unknown type comes back unchanged rather than empty.
QString CodigoTipoPago(const QString& tipo)
{
    if (tipo == QLatin1String("EFECTIVO"))
        return QStringLiteral("EFE");
    if (tipo == QLatin1String("TARJETA"))
        return QStringLiteral("TC");
    if (tipo == QLatin1String("CHEQUE"))
        return QStringLiteral("CHQ");
    return tipo;
}

} // namespace tramonta
