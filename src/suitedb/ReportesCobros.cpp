// The collection reports: what was collected over a date range, by invoice with its register,
// series and user (qorGetCajas "09" / "10" / "11"), and one register's payments or invoices with
// the totals by payment type (qorRepCajaCobros "01" / "02"). They read the collections the cut and
// the closing read, by the invoice's day; payment types are EFE cash, TC card, CHQ cheque.
#include <QDateTime>
#include <algorithm>
#include <map>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"

namespace tramonta
{

namespace
{

struct Pago {
    long long caja;
    QString nomCaja, serie;
    long long numero;
    QDateTime fecha;
    QString codCliente, cliente, usuario, tipo, moneda;
    Decimal valor;       // in the currency received
    Decimal enQuetzales; // in the base currency
};

// The payments of the range (both days included), of one register or of all (caja 0), in order of
// register, date and invoice.
std::vector<Pago> pagos(ContextoProcedimiento& ctx, const QString& desde, const QString& hasta,
                        long long caja)
{
    const QDate d = QDate::fromString(desde.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate h = QDate::fromString(hasta.left(10), QStringLiteral("yyyy-MM-dd"));
    std::vector<Pago> r;
    if (!d.isValid() || !h.isValid() || caja < 0)
        return r;
    for (const PagoCobrado& p :
         PagosCobrados(ctx.db(), caja, QDateTime(d, QTime(0, 0)), QDateTime(h, QTime(23, 59, 59, 999))))
        r.push_back({p.caja, p.nomCaja, p.serie, p.numero, p.fecha, p.codCliente, p.cliente, p.usuario,
                     CodigoTipoPago(p.tipo), p.moneda, p.valor, p.total});
    return r;
}

struct Factura {
    const Pago* primero = nullptr;
    Decimal totalQ, totalUsd, enQuetzales;
    QStringList tipos;
};

std::vector<Factura> facturas(const std::vector<Pago>& ps)
{
    std::vector<Factura> r;
    std::map<std::pair<QString, long long>, size_t> indice;
    for (const Pago& p : ps) {
        auto [it, nueva] = indice.emplace(std::make_pair(p.serie, p.numero), r.size());
        if (nueva)
            r.push_back({&p, {}, {}, {}, {}});
        Factura& f = r[it->second];
        (p.moneda == QLatin1String("USD") ? f.totalUsd : f.totalQ) += p.valor;
        f.enQuetzales += p.enQuetzales;
        if (!f.tipos.contains(p.tipo))
            f.tipos << p.tipo;
    }
    return r;
}

QDateTime ahora()
{
    const QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

// "09" / "10" / "11": the invoices of the range on every register, in the order of the grouping.
Recordset cobrosAgrupados(ContextoProcedimiento& ctx, int clave)
{
    const std::vector<Pago> ps =
        pagos(ctx, ctx.Texto(QStringLiteral("@FECHA_INICIAL")), ctx.Texto(QStringLiteral("@FECHA_FINAL")), 0);
    std::vector<Factura> fs = facturas(ps);
    auto llave = [clave](const Factura& f) {
        return clave == 0 ? f.primero->nomCaja : clave == 1 ? f.primero->serie : f.primero->usuario;
    };
    std::stable_sort(fs.begin(), fs.end(), [&](const Factura& a, const Factura& b) {
        if (llave(a) != llave(b))
            return llave(a) < llave(b);
        return a.primero->fecha < b.primero->fecha;
    });
    const QDateTime reporte = ahora();
    std::vector<Recordset::Fila> filas;
    for (const Factura& f : fs) {
        const Pago& p = *f.primero;
        filas.push_back({Valor(p.nomCaja), Valor(p.serie), Valor(p.numero), Valor(p.fecha), Valor(p.cliente),
                         Valor(p.usuario), Valor(f.enQuetzales), Valor(reporte), Valor(p.nomCaja)});
    }
    return Recordset({QStringLiteral("Caja"), QStringLiteral("Serie"), QStringLiteral("Numero"),
                      QStringLiteral("Fecha"), QStringLiteral("Cliente"), QStringLiteral("IdUsuario"),
                      QStringLiteral("TOTAL"), QStringLiteral("REPORTDATE"), QStringLiteral("NOMCAJA")},
                     std::move(filas));
}

std::vector<Pago> pagosDeCaja(ContextoProcedimiento& ctx)
{
    // No register (0 or missing) answers no rows rather than every register's.
    const long long caja = ctx.Entero(QStringLiteral("@idcaja"));
    return pagos(ctx, ctx.Texto(QStringLiteral("@fini")), ctx.Texto(QStringLiteral("@ffinal")),
                 caja > 0 ? caja : -1);
}

// "01": one register's payments, each in quetzales, with the cash and card totals on every row.
Recordset pagosPorCaja(ContextoProcedimiento& ctx)
{
    const std::vector<Pago> ps = pagosDeCaja(ctx);
    Decimal efe, tc;
    for (const Pago& p : ps) {
        if (p.tipo == QLatin1String("EFE"))
            efe += p.enQuetzales;
        else if (p.tipo == QLatin1String("TC"))
            tc += p.enQuetzales;
    }
    const QDateTime reporte = ahora();
    std::vector<Recordset::Fila> filas;
    for (const Pago& p : ps)
        filas.push_back({Valor(p.serie), Valor(p.numero), Valor(p.fecha), Valor(p.cliente), Valor(p.usuario),
                         Valor(p.enQuetzales), Valor(p.tipo), Valor(efe), Valor(tc), Valor(reporte),
                         Valor(p.nomCaja)});
    return Recordset({QStringLiteral("seriefactura"), QStringLiteral("numerofactura"), QStringLiteral("hora"),
                      QStringLiteral("tnombre"), QStringLiteral("idusuario"), QStringLiteral("VALOR"),
                      QStringLiteral("tipo"), QStringLiteral("totalefe"), QStringLiteral("totaltc"),
                      QStringLiteral("REPORTDATE"), QStringLiteral("NOMCAJA")},
                     std::move(filas));
}

// "02": one register's invoices with their quetzal and dollar amounts, and the totals by payment
// type in each currency on every row.
Recordset facturasPorCaja(ContextoProcedimiento& ctx)
{
    const std::vector<Pago> ps = pagosDeCaja(ctx);
    // [currency][EFE, TC, CHQ, total]
    Decimal t[2][4];
    for (const Pago& p : ps) {
        const int m = p.moneda == QLatin1String("USD") ? 1 : 0;
        const int k = p.tipo == QLatin1String("EFE") ? 0 : p.tipo == QLatin1String("TC") ? 1 : 2;
        t[m][k] += p.valor;
        t[m][3] += p.valor;
    }
    const QDateTime reporte = ahora();
    std::vector<Recordset::Fila> filas;
    for (const Factura& f : facturas(ps)) {
        const Pago& p = *f.primero;
        filas.push_back({Valor(p.serie), Valor(p.numero), Valor(p.fecha), Valor(p.codCliente),
                         Valor(p.cliente), Valor(p.usuario), Valor(f.totalQ), Valor(f.totalUsd),
                         Valor(f.tipos.size() == 1 ? f.tipos.front() : QStringLiteral("VAR")), Valor(t[0][0]),
                         Valor(t[0][1]), Valor(t[0][2]), Valor(t[0][3]), Valor(t[1][0]), Valor(t[1][1]),
                         Valor(t[1][2]), Valor(t[1][3]), Valor(reporte), Valor(p.nomCaja)});
    }
    return Recordset({QStringLiteral("SERIE"), QStringLiteral("NUMERO"), QStringLiteral("FECHA"),
                      QStringLiteral("CODCLIENTE"), QStringLiteral("CLIENTE"), QStringLiteral("USUARIO"),
                      QStringLiteral("TOTAL_Q"), QStringLiteral("TOTAL_USD"), QStringLiteral("TPAGO"),
                      QStringLiteral("totalefe"), QStringLiteral("totaltc"), QStringLiteral("totalc"),
                      QStringLiteral("total"), QStringLiteral("totalefeUSD"), QStringLiteral("totaltcUSD"),
                      QStringLiteral("totalcUSD"), QStringLiteral("totalUSD"), QStringLiteral("REPORTDATE"),
                      QStringLiteral("NOMCAJA")},
                     std::move(filas));
}

} // namespace

AreaSuite AreaReportesCobros()
{
    AreaSuite a;
    a.nombre = QStringLiteral("reportes de cobros");
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetCajas");
        RegistrarOpcionProcedimiento(get, QStringLiteral("09"),
                                     [](auto& ctx) { return cobrosAgrupados(ctx, 0); });
        RegistrarOpcionProcedimiento(get, QStringLiteral("10"),
                                     [](auto& ctx) { return cobrosAgrupados(ctx, 1); });
        RegistrarOpcionProcedimiento(get, QStringLiteral("11"),
                                     [](auto& ctx) { return cobrosAgrupados(ctx, 2); });
        const QString rep = QStringLiteral("qorRepCajaCobros");
        RegistrarOpcionProcedimiento(rep, QStringLiteral("01"), pagosPorCaja);
        RegistrarOpcionProcedimiento(rep, QStringLiteral("02"), facturasPorCaja);
    };
    return a;
}

} // namespace tramonta
