// The collection reports: what was collected over a date range, by invoice with its register,
// series and user (qorGetCajas "09" / "10" / "11"), and one register's payments or invoices with
// the totals by payment type (qorRepCajaCobros "01" / "02").
//
// Each payment received is a row of ReporteCobrosPagos: the invoice it pays, the payment type (EFE
// cash, TC card, CHQ cheque), its currency with the rate of the day and the amount in that
// currency. An invoice may be paid with several payments. The demo rows cover the five days up to
// the day the database was made, on both demo registers, in quetzales and dollars.
#include <QDateTime>
#include <algorithm>
#include <map>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

const QString Esquema = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS ReporteCobrosPagos (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdCaja INTEGER NOT NULL,
    Serie TEXT NOT NULL,
    Numero INTEGER NOT NULL,
    Fecha DATETIME NOT NULL,
    CodCliente TEXT NOT NULL,
    Cliente TEXT NOT NULL,
    IdUsuario TEXT NOT NULL,
    Tipo TEXT NOT NULL,
    Moneda TEXT NOT NULL,
    Tasa DECIMAL_TEXT(18,4) NOT NULL,
    Valor DECIMAL_TEXT(18,2) NOT NULL);
CREATE INDEX IF NOT EXISTS ReporteCobrosPagosCaja ON ReporteCobrosPagos (IdCaja, Fecha);
)");

Decimal dec(const char* t)
{
    return *Decimal::leer(QString::fromLatin1(t));
}

void crear(sqlite3* db)
{
    EjecutarScriptSqlite(db, Esquema);
    struct Cliente {
        const char* codigo;
        const char* nombre;
    };
    const Cliente clientes[] = {{"C0001", "CONSUMIDOR FINAL"},        {"C0107", "FERRETERIA LA UNION"},
                                {"C0210", "MARIA JOSE ORELLANA"},     {"C0315", "DISTRIBUIDORA EL SOL, S.A."},
                                {"C0422", "CARLOS ENRIQUE MONTERROSO"}, {"C0530", "INVERSIONES PACAYA"}};
    const char* usuarios[] = {"admin", "cajero1", "cajero2"};
    const char* montos[] = {"125.50", "1,480.00", "86.25", "2,350.75", "640.00", "45.90", "310.40"};
    const char* montosUsd[] = {"40.00", "125.00", "18.50", "300.00"};
    const QString insertar = QStringLiteral(
        "INSERT INTO ReporteCobrosPagos (IdCaja, Serie, Numero, Fecha, CodCliente, Cliente, IdUsuario, "
        "Tipo, Moneda, Tasa, Valor) VALUES (@caja, @serie, @numero, @fecha, @cod, @cliente, @usuario, "
        "@tipo, @moneda, @tasa, @valor)");
    const QDate hoy = QDate::currentDate();
    int numero[3] = {0, 1000, 5000};
    int k = 0;
    for (int d = 4; d >= 0; --d)
        for (int caja = 1; caja <= 2; ++caja)
            for (int i = 0; i < 4; ++i, ++k) {
                const char* serie = caja == 1 ? "FEL" : "FELB";
                const int n = ++numero[caja];
                const QDateTime fecha(hoy.addDays(-d), QTime(8 + i * 2 + caja, (k * 7) % 60));
                const Cliente& c = clientes[k % 6];
                const char* usuario = usuarios[(k + caja) % 3];
                const bool dolares = k % 5 == 2;
                const char* tipos[] = {"EFE", "TC", "CHQ", "EFE"};
                auto pago = [&](const char* tipo, bool usd, const Decimal& valor) {
                    EjecutarSqlite(db, insertar,
                                   {{QStringLiteral("@caja"), caja},
                                    {QStringLiteral("@serie"), QString::fromLatin1(serie)},
                                    {QStringLiteral("@numero"), n},
                                    {QStringLiteral("@fecha"), fecha},
                                    {QStringLiteral("@cod"), QString::fromLatin1(c.codigo)},
                                    {QStringLiteral("@cliente"), QString::fromLatin1(c.nombre)},
                                    {QStringLiteral("@usuario"), QString::fromLatin1(usuario)},
                                    {QStringLiteral("@tipo"), QString::fromLatin1(tipo)},
                                    {QStringLiteral("@moneda"), usd ? QStringLiteral("USD") : QStringLiteral("GTQ")},
                                    {QStringLiteral("@tasa"), usd ? dec("7.7500") : dec("1.0000")},
                                    {QStringLiteral("@valor"), valor}});
                };
                if (dolares)
                    pago(k % 2 ? "TC" : "EFE", true, *Decimal::leer(QString::fromLatin1(montosUsd[k % 4])));
                else
                    pago(tipos[k % 4], false,
                         *Decimal::leer(QString::fromLatin1(montos[k % 7]).remove(u',')));
                // Now and then the rest of an invoice paid by card.
                if (k % 6 == 5)
                    pago("TC", false, dec("200.00"));
            }
}

struct Pago {
    long long caja;
    QString nomCaja, serie;
    long long numero;
    QDateTime fecha;
    QString codCliente, cliente, usuario, tipo, moneda;
    Decimal tasa, valor;
    Decimal enQuetzales() const { return (valor * tasa).redondeadoLejos(2); }
};

// The payments of the range (both days included), of one register or of all (caja 0), in order of
// register, date and invoice.
std::vector<Pago> pagos(ContextoProcedimiento& ctx, const QString& desde, const QString& hasta, long long caja)
{
    EjecutarScriptSqlite(ctx.db(), Esquema); // a demo database made before this area
    const QDate d = QDate::fromString(desde.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate h = QDate::fromString(hasta.left(10), QStringLiteral("yyyy-MM-dd"));
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT p.IdCaja, COALESCE(c.Descripcion, '') AS NomCaja, p.Serie, p.Numero, p.Fecha, p.CodCliente,
       p.Cliente, p.IdUsuario, p.Tipo, p.Moneda, p.Tasa, p.Valor
FROM ReporteCobrosPagos p LEFT JOIN Cajas c ON c.IdCaja = p.IdCaja
WHERE @caja = 0 OR p.IdCaja = @caja
ORDER BY p.IdCaja, p.Fecha, p.Serie, p.Numero, p.IdTabla)"),
                                 {{QStringLiteral("@caja"), caja}});
    std::vector<Pago> r;
    for (; !rs.Fin(); rs.Siguiente()) {
        const QDateTime f = rs["Fecha"].aFechaHora();
        if (!d.isValid() || !h.isValid() || f.date() < d || f.date() > h)
            continue;
        r.push_back({rs["IdCaja"].aEntero(), rs["NomCaja"].aTexto(), rs["Serie"].aTexto(),
                     rs["Numero"].aEntero(), f, rs["CodCliente"].aTexto(), rs["Cliente"].aTexto(),
                     rs["IdUsuario"].aTexto(), rs["Tipo"].aTexto(), rs["Moneda"].aTexto(),
                     rs["Tasa"].aDecimal(), rs["Valor"].aDecimal()});
    }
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
        f.enQuetzales += p.enQuetzales();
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
    return pagos(ctx, ctx.Texto(QStringLiteral("@fini")), ctx.Texto(QStringLiteral("@ffinal")), caja > 0 ? caja : -1);
}

// "01": one register's payments, each in quetzales, with the cash and card totals on every row.
Recordset pagosPorCaja(ContextoProcedimiento& ctx)
{
    const std::vector<Pago> ps = pagosDeCaja(ctx);
    Decimal efe, tc;
    for (const Pago& p : ps) {
        if (p.tipo == QLatin1String("EFE"))
            efe += p.enQuetzales();
        else if (p.tipo == QLatin1String("TC"))
            tc += p.enQuetzales();
    }
    const QDateTime reporte = ahora();
    std::vector<Recordset::Fila> filas;
    for (const Pago& p : ps)
        filas.push_back({Valor(p.serie), Valor(p.numero), Valor(p.fecha), Valor(p.cliente), Valor(p.usuario),
                         Valor(p.enQuetzales()), Valor(p.tipo), Valor(efe), Valor(tc), Valor(reporte),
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
        filas.push_back({Valor(p.serie), Valor(p.numero), Valor(p.fecha), Valor(p.codCliente), Valor(p.cliente),
                         Valor(p.usuario), Valor(f.totalQ), Valor(f.totalUsd),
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
    a.crear = crear;
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetCajas");
        RegistrarOpcionProcedimiento(get, QStringLiteral("09"), [](auto& ctx) { return cobrosAgrupados(ctx, 0); });
        RegistrarOpcionProcedimiento(get, QStringLiteral("10"), [](auto& ctx) { return cobrosAgrupados(ctx, 1); });
        RegistrarOpcionProcedimiento(get, QStringLiteral("11"), [](auto& ctx) { return cobrosAgrupados(ctx, 2); });
        const QString rep = QStringLiteral("qorRepCajaCobros");
        RegistrarOpcionProcedimiento(rep, QStringLiteral("01"), pagosPorCaja);
        RegistrarOpcionProcedimiento(rep, QStringLiteral("02"), facturasPorCaja);
    };
    return a;
}

} // namespace tramonta
