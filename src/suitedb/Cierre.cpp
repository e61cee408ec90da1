// The closing of a register's period: the period being closed, the closing count with its counted
// denominations, the fund counted at the opening and at the closing, what was collected in the
// period, the result of the period against its backing documents and the final close.
//
// The closing count is a row of CajasCierres beside the period (final fund, who counted, the
// difference sent at the final close); its denominations are the 'CIERRE' lines of
// CajasAperturaCierreConteo. What a period collected is what its register's invoices collected between
// its opening and its closing, read as the cut and the reports read it. The result compares, per
// currency and payment type, what was collected with what justifies it: for cash and cheques, the
// cash-transport bags and deposits, and for cash the cash counted at the closing beyond the opening
// fund; for cards, the batch closes. Each result line gives what was collected in its currency
// (Valor) and the rate that values it (Tasa); what it must account for (Total), what accounts for it
// (Respaldos) and their difference are in the register's currency.
#include <QDateTime>
#include <QStringList>
#include <map>
#include <optional>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"
#include "suitedb/Respaldos.h"

namespace tramonta
{

namespace
{

const QString EsquemaCierre = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CajasCierres (
    IdAperturaCierre INTEGER PRIMARY KEY,
    FondoFinal DECIMAL_TEXT(18,2) NOT NULL,
    IdUsuarioConteo TEXT,
    FechaConteo DATETIME,
    Diferencia DECIMAL_TEXT(18,2));
)");

// A closing count is a "10" followed by its "11" lines, independent calls: while one is being written,
// another workstation's "10" would take its place or mix its lines into it. So a count being written
// holds the period against any other user's count until its till reads the result ("13"), the period
// closes, or it has taken no line for this long (a till that stopped half-way).
const QString EsquemaConteoEnCurso = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CajasConteoEnCurso (
    IdAperturaCierre INTEGER PRIMARY KEY,
    IdUsuario TEXT NOT NULL,
    Ultimo DATETIME NOT NULL);
)");
constexpr int SegundosConteoEnCurso = 120;

const QString Efectivo = QStringLiteral("EFECTIVO");
const QString Tarjeta = QStringLiteral("TARJETA");
const QString Cheque = QStringLiteral("CHEQUE");

void asegurarEsquemaCierre(sqlite3* db)
{
    EjecutarScriptSqlite(db, EsquemaCierre);
    EjecutarScriptSqlite(db, EsquemaConteoEnCurso);
    CrearTablasRespaldos(db);
}

// The user whose count of the period is being written, when it is not `usuario`; empty otherwise.
QString conteoDeOtro(ContextoProcedimiento& ctx, long long periodo, const QString& usuario)
{
    using namespace ayudas_suite;
    Recordset rs = ctx.Consultar(
        QStringLiteral("SELECT IdUsuario, Ultimo FROM CajasConteoEnCurso WHERE IdAperturaCierre = @id"),
        {p("@id", periodo)});
    if (rs.Fin() || rs["IdUsuario"].textoONada().compare(usuario, Qt::CaseInsensitive) == 0)
        return {};
    if (rs["Ultimo"].aFechaHora().secsTo(QDateTime::currentDateTime()) > SegundosConteoEnCurso)
        return {};
    return rs["IdUsuario"].textoONada();
}

void marcarConteoEnCurso(ContextoProcedimiento& ctx, long long periodo, const QString& usuario)
{
    using namespace ayudas_suite;
    if (usuario.isNull())
        ctx.Ejecutar(QStringLiteral("UPDATE CajasConteoEnCurso SET Ultimo = @f WHERE IdAperturaCierre = @id"),
                     {p("@f", QDateTime::currentDateTime()), p("@id", periodo)});
    else
        ctx.Ejecutar(QStringLiteral("INSERT OR REPLACE INTO CajasConteoEnCurso (IdAperturaCierre, IdUsuario, "
                                    "Ultimo) VALUES (@id, @u, @f)"),
                     {p("@id", periodo), p("@u", usuario), p("@f", QDateTime::currentDateTime())});
}

void terminarConteoEnCurso(ContextoProcedimiento& ctx, long long periodo)
{
    using namespace ayudas_suite;
    ctx.Ejecutar(QStringLiteral("DELETE FROM CajasConteoEnCurso WHERE IdAperturaCierre = @id"),
                 {p("@id", periodo)});
}

// The open period of this workstation's register; 0 when none.
// One line of the period per currency and payment type, in local currency where it says so.
struct Linea {
    Decimal valor;               // collected, in the currency
    Decimal total;               // collected, in local currency
    Decimal respaldos;           // what justifies it, in the currency
    std::optional<Decimal> tasa; // the one rate its collections converted with, if they used one
};
using Clave = std::pair<QString, QString>; // currency, payment type

struct Lineas {
    std::map<Clave, Linea> porClave;
    std::vector<Clave> orden;
    Linea& de(const QString& moneda, const QString& tipo)
    {
        const Clave k{moneda.toUpper(), tipo};
        auto it = porClave.find(k);
        if (it == porClave.end()) {
            orden.push_back(k);
            it = porClave.emplace(k, Linea()).first;
        }
        return it->second;
    }
};

Decimal tasaDe(const Linea& l)
{
    return l.valor.esCero() ? Decimal(1) : l.total.dividido(l.valor, 5).normalizado();
}

// An amount as the server answers it: to the cent, with its two places.
Decimal centavos(const Decimal& d)
{
    return d.redondeadoLejos(2).conEscala(2);
}

// What the period collected, by currency and payment type.
void cobrosDelPeriodo(sqlite3* db, long long periodo, Lineas& lineas)
{
    using namespace ayudas_suite;
    Recordset per = ConsultarSqlite(db,
                                    QStringLiteral("SELECT IdCaja, FechaApertura, FechaCierre FROM "
                                                   "CajasAperturaCierre WHERE IdAperturaCierre = @id"),
                                    {p("@id", periodo)});
    if (per.Fin() || per["FechaApertura"].esNulo())
        return;
    const QDateTime hasta = per["FechaCierre"].esNulo() ? QDateTime() : per["FechaCierre"].aFechaHora();
    const auto pagos = PagosCobrados(db, per["IdCaja"].aEntero(), per["FechaApertura"].aFechaHora(), hasta);
    for (const LineaCobrada& c : LineasCobradas(db, pagos)) {
        Linea& l = lineas.de(c.moneda, c.tipo);
        l.valor += c.valor;
        l.total += c.total;
        l.tasa = c.tasa;
    }
}

// What one unit of `moneda` counted in the drawer is worth in local currency, given what the period
// collected (`cobros`); nothing for a currency that never had a rate, whose count no figure can value.
std::optional<Decimal> tasaConteo(sqlite3* db, long long periodo, const QString& moneda, const Lineas& cobros)
{
    using namespace ayudas_suite;
    TasasDeCobro tasas(db);
    if (tasas.esBase(moneda))
        return Decimal(1);
    const auto it = cobros.porClave.find({moneda.toUpper(), Efectivo});
    // The rate itself when the collections used one: their sum's ratio carries each one's rounding to
    // the cent, and a count of another amount would be worth a cent more or less than at that rate.
    if (it != cobros.porClave.end() && !it->second.valor.esCero())
        return it->second.tasa && it->second.tasa->signo() > 0 ? *it->second.tasa : tasaDe(it->second);
    // Nothing of it was collected: what the desk converted it with, never its face value.
    Recordset per = ConsultarSqlite(
        db, QStringLiteral("SELECT FechaCierre FROM CajasAperturaCierre WHERE IdAperturaCierre = @id"),
        {p("@id", periodo)});
    const QDateTime momento = per.Fin() || per["FechaCierre"].esNulo() ? QDateTime::currentDateTime()
                                                                       : per["FechaCierre"].aFechaHora();
    if (!tasas.tieneTasa(moneda))
        return std::nullopt;
    return tasas.enMomento(moneda.toUpper(), momento);
}

// The cash counted at one moment of the period, per currency.
std::map<QString, Decimal> contado(sqlite3* db, long long periodo, const char* momento)
{
    using namespace ayudas_suite;
    Recordset rs = ConsultarSqlite(db,
                                   QStringLiteral("SELECT IdMoneda, Total FROM CajasAperturaCierreConteo "
                                                  "WHERE IdAperturaCierre = @id AND Momento = @m"),
                                   {p("@id", periodo), p("@m", Valor(QString::fromLatin1(momento)))});
    std::map<QString, Decimal> r;
    for (; !rs.Fin(); rs.Siguiente())
        r[rs["IdMoneda"].aTexto().toUpper()] += decimal(rs["Total"]);
    return r;
}

// The result lines of a period: what was collected against the backing documents and the count.
Lineas resultado(sqlite3* db, long long periodo)
{
    using namespace ayudas_suite;
    Lineas lineas;
    cobrosDelPeriodo(db, periodo, lineas);
    Recordset rs = ConsultarSqlite(db, QStringLiteral(R"(
SELECT IdMoneda, Tipo, ValorEfe, ValorChP, ValorChO FROM CajasRespaldos
WHERE IdAperturaCierre = @id ORDER BY IdTabla)"),
                                   {p("@id", periodo)});
    for (; !rs.Fin(); rs.Siguiente()) {
        const Decimal efectivo = decimal(rs["ValorEfe"]);
        const Decimal cheques = decimal(rs["ValorChP"]) + decimal(rs["ValorChO"]);
        const QString moneda = rs["IdMoneda"].aTexto();
        // A document's amounts are in its currency, as the line it backs.
        if (rs["Tipo"].textoONada() == QLatin1String("P")) {
            lineas.de(moneda, Tarjeta).respaldos += efectivo + cheques;
            continue;
        }
        if (!efectivo.esCero())
            lineas.de(moneda, Efectivo).respaldos += efectivo;
        if (!cheques.esCero())
            lineas.de(moneda, Cheque).respaldos += cheques;
    }
    const auto apertura = contado(db, periodo, "APERTURA");
    const auto cierre = contado(db, periodo, "CIERRE");
    std::map<QString, Decimal> diferencia = cierre;
    for (const auto& [moneda, v] : apertura)
        diferencia[moneda] -= v;
    for (const auto& [moneda, v] : diferencia)
        if (!v.esCero())
            lineas.de(moneda, Efectivo).respaldos += v;
    return lineas;
}

// The rate that values a result line in local currency: its collections' own, or, with nothing
// collected, what the period's count of that currency is worth; nothing when no rate values it.
std::optional<Decimal> tasaLinea(sqlite3* db, long long periodo, const Clave& k, const Lineas& lineas)
{
    const Linea& l = lineas.porClave.at(k);
    if (!l.valor.esCero())
        return l.tasa && l.tasa->signo() > 0 ? *l.tasa : tasaDe(l);
    return tasaConteo(db, periodo, k.first, lineas);
}

// "11": the period being closed: the open one of this workstation's register.
Recordset periodoACerrar(ContextoProcedimiento& ctx)
{
    const long long id = PeriodoAbiertoDelEquipo(ctx);
    std::vector<Recordset::Fila> filas;
    if (id > 0)
        filas.push_back({Valor(id)});
    return Recordset({QStringLiteral("IdAperturaCierre")}, std::move(filas));
}

// "13": the period's result, one line per currency and payment type.
Recordset resultadoPeriodo(ContextoProcedimiento& ctx)
{
    asegurarEsquemaCierre(ctx.db());
    const long long periodo = ctx.Entero(QStringLiteral("@IdAperturaCierre"));
    // The till that wrote the count reads its result: the count is whole.
    terminarConteoEnCurso(ctx, periodo);
    Lineas lineas = resultado(ctx.db(), periodo);
    std::vector<Recordset::Fila> filas;
    for (const Clave& k : lineas.orden) {
        const Linea& l = lineas.porClave[k];
        const std::optional<Decimal> tasa = tasaLinea(ctx.db(), periodo, k, lineas);
        // What was collected, in the register's currency as it was converted; what is short or over in
        // the line's currency at the line's rate, so that a line backed to the cent of its currency is
        // square whatever the roundings of its collections.
        const Decimal total = centavos(l.total);
        if (!tasa) {
            // A count of a currency without any rate has no value in the register's currency: the line
            // says so with no rate and no backing, and "12" refuses the close (sinTasa).
            filas.push_back({Valor(k.first), Valor(k.second), Valor(centavos(l.valor)), Valor(), Valor(total),
                             Valor(), Valor()});
            continue;
        }
        const Decimal diferencia = centavos((l.respaldos - l.valor) * *tasa);
        filas.push_back({Valor(k.first), Valor(k.second), Valor(centavos(l.valor)), Valor(*tasa),
                         Valor(total), Valor(total + diferencia), Valor(diferencia)});
    }
    return Recordset({QStringLiteral("IdMoneda"), QStringLiteral("Tipo"), QStringLiteral("Valor"),
                      QStringLiteral("Tasa"), QStringLiteral("Total"), QStringLiteral("Respaldos"),
                      QStringLiteral("Diferencia")},
                     std::move(filas));
}

// "14": the fund counted at the opening and at the closing, by denomination.
Recordset fondoPeriodo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const long long periodo = ctx.Entero(QStringLiteral("@IdAperturaCierre"));
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT c.Momento, c.Valor, c.Cantidad, c.Total, d.IdMoneda, d.Tipo, d.IdTabla, m.Signo, m.EsBase
FROM CajasAperturaCierreConteo c
JOIN MonedasDenominaciones d ON d.IdTabla = c.IdDenominacion
JOIN Monedas m ON m.IdMoneda = d.IdMoneda
WHERE c.IdAperturaCierre = @id
ORDER BY m.EsBase DESC, d.IdMoneda, CASE d.Tipo WHEN 'B' THEN 0 ELSE 1 END, CAST(c.Valor AS REAL) DESC, d.IdTabla)"),
                                 {p("@id", periodo)});
    struct Fila {
        QString tipo, signo;
        Decimal valor, aCantidad, aValor, cCantidad, cValor;
    };
    std::vector<Fila> filas;
    std::map<long long, size_t> porDenominacion;
    for (; !rs.Fin(); rs.Siguiente()) {
        const long long den = rs["IdTabla"].aEntero();
        auto it = porDenominacion.find(den);
        if (it == porDenominacion.end()) {
            Fila f;
            f.tipo = rs["IdMoneda"].aTexto() + (rs["Tipo"].textoONada() == QLatin1String("B")
                                                    ? QStringLiteral(" BILLETE")
                                                    : QStringLiteral(" MONEDA"));
            f.signo = rs["Signo"].textoONada();
            f.valor = decimal(rs["Valor"]);
            filas.push_back(f);
            it = porDenominacion.emplace(den, filas.size() - 1).first;
        }
        Fila& f = filas[it->second];
        if (rs["Momento"].textoONada() == QLatin1String("APERTURA")) {
            f.aCantidad += decimal(rs["Cantidad"]);
            f.aValor += decimal(rs["Total"]);
        } else {
            f.cCantidad += decimal(rs["Cantidad"]);
            f.cValor += decimal(rs["Total"]);
        }
    }
    // One group; each currency's rows together, the register's first, each row with its currency's sign.
    std::vector<Recordset::Fila> r;
    for (const Fila& f : filas) {
        r.push_back({Valor(1LL), Valor(f.tipo), Valor(f.signo), Valor(centavos(f.valor)),
                     Valor(centavos(f.aCantidad)), Valor(centavos(f.aValor)), Valor(centavos(f.cCantidad)),
                     Valor(centavos(f.cValor))});
    }
    return Recordset({QStringLiteral("Grupo"), QStringLiteral("Tipo"), QStringLiteral("Signo"),
                      QStringLiteral("Valor"), QStringLiteral("aCantidad"), QStringLiteral("aValor"),
                      QStringLiteral("cCantidad"), QStringLiteral("cValor")},
                     std::move(r));
}

// "15": what the period collected, by currency and payment type.
Recordset cobrosPeriodo(ContextoProcedimiento& ctx)
{
    Lineas lineas;
    cobrosDelPeriodo(ctx.db(), ctx.Entero(QStringLiteral("@IdAperturaCierre")), lineas);
    std::vector<Recordset::Fila> filas;
    for (const Clave& k : lineas.orden) {
        const Linea& l = lineas.porClave[k];
        filas.push_back({Valor(k.first), Valor(k.second), Valor(centavos(l.valor)), Valor(tasaDe(l)),
                         Valor(centavos(l.total))});
    }
    return Recordset({QStringLiteral("IdMoneda"), QStringLiteral("Tipo"), QStringLiteral("Valor"),
                      QStringLiteral("Tasa"), QStringLiteral("Total")},
                     std::move(filas));
}

// "10": the closing count of the open period, with its final fund. A count saved again replaces the
// one before (the cashier may go back and count anew before closing).
Recordset grabarConteo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaCierre(ctx.db());
    const long long periodo = PeriodoAbiertoDelEquipo(ctx);
    if (periodo <= 0)
        return respuesta(QStringLiteral("La caja de este equipo no está abierta, no se puede cerrar."));
    const QString usuario = ctx.Texto(QStringLiteral("@idUSUARIO")).trimmed();
    if (usuario.isEmpty())
        return respuesta(QStringLiteral("No se indicó el usuario que cierra la caja."));
    const Decimal fondo = ctx.Numero(QStringLiteral("@Fondo"));
    if (fondo.signo() < 0)
        return respuesta(QStringLiteral("El fondo final no puede ser negativo."));
    if (const QString otro = conteoDeOtro(ctx, periodo, usuario); !otro.isEmpty())
        return respuesta(QStringLiteral("Otro equipo está grabando el conteo de cierre de esta caja (usuario "
                                        "%1); espere a que termine y vuelva a grabar el suyo.")
                             .arg(otro));
    marcarConteoEnCurso(ctx, periodo, usuario);
    ctx.Ejecutar(
        QStringLiteral(
            "DELETE FROM CajasAperturaCierreConteo WHERE IdAperturaCierre = @id AND Momento = 'CIERRE'"),
        {p("@id", periodo)});
    ctx.Ejecutar(QStringLiteral(R"(
INSERT OR REPLACE INTO CajasCierres (IdAperturaCierre, FondoFinal, IdUsuarioConteo, FechaConteo)
VALUES (@id, @fondo, @usuario, @fecha))"),
                 {p("@id", periodo), p("@fondo", fondo.redondeadoPar(2)), p("@usuario", usuario),
                  p("@fecha", QDateTime::currentDateTime())});
    return respuesta(QString());
}

// "11": one counted denomination of the closing count.
Recordset contarCierre(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaCierre(ctx.db());
    const long long periodo = PeriodoAbiertoDelEquipo(ctx);
    if (periodo <= 0)
        return respuesta(QStringLiteral("La caja de este equipo no está abierta, no se puede cerrar."));
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM CajasCierres WHERE IdAperturaCierre = @id"),
                      {p("@id", periodo)})
            .Fin())
        return respuesta(QStringLiteral("No se ha grabado el fondo final del cierre."));
    const long long denominacion = ctx.Entero(QStringLiteral("@IdDenominacion"));
    const Decimal cantidad = ctx.Numero(QStringLiteral("@Cantidad"));
    Recordset den = ctx.Consultar(
        QStringLiteral("SELECT IdMoneda, Valor FROM MonedasDenominaciones WHERE IdTabla = @den"),
        {p("@den", denominacion)});
    if (den.Fin())
        return respuesta(QStringLiteral("La denominación %1 no existe.").arg(denominacion));
    if (cantidad.signo() <= 0)
        return respuesta(QStringLiteral("La cantidad debe ser mayor que cero."));
    const Decimal valor = decimal(den["Valor"]);
    marcarConteoEnCurso(ctx, periodo, QString());
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CajasAperturaCierreConteo (IdAperturaCierre, Momento, IdDenominacion, IdMoneda, Valor, Cantidad, Total)
VALUES (@id, 'CIERRE', @den, @moneda, @valor, @cantidad, @total))"),
                 {p("@id", periodo), p("@den", denominacion), p("@moneda", den["IdMoneda"]),
                  p("@valor", valor), p("@cantidad", cantidad), p("@total", valor * cantidad)});
    return respuesta(QString());
}

// The orders of the register that took a payment in the period and are not invoiced yet, named in a
// refusal of its close: closed under them, a collection in course could never be finished. Empty when
// there are none.
QString pedidosCobradosSinFacturar(const ContextoProcedimiento& ctx, long long periodo, long long caja)
{
    using namespace ayudas_suite;
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT p.Serie, p.Numero FROM Pedidos p
WHERE p.IdCaja = @caja AND p.Estado <> 'FACTURADO'
  AND EXISTS (SELECT 1 FROM CobrosPagos c JOIN CajasAperturaCierre a ON a.IdAperturaCierre = @periodo
              WHERE c.Serie = p.Serie AND c.Numero = p.Numero AND c.Fecha >= a.FechaApertura)
ORDER BY p.Serie, p.Numero)"),
                                 {p("@caja", caja), p("@periodo", periodo)});
    QStringList pedidos;
    for (; !rs.Fin(); rs.Siguiente())
        pedidos << QStringLiteral("%1-%2").arg(rs["Serie"].aTexto()).arg(rs["Numero"].aEntero());
    if (pedidos.isEmpty())
        return {};
    return (pedidos.size() == 1
                ? QStringLiteral(
                      "No se puede cerrar la caja: el pedido %1 tiene pagos y no ha sido facturado. ")
                : QStringLiteral("No se puede cerrar la caja: los pedidos %1 tienen pagos y no han sido "
                                 "facturados. "))
               .arg(pedidos.join(QStringLiteral(", "))) +
           QStringLiteral("Termine su cobro antes de cerrar.");
}

// The refusal of a close whose result holds a currency that no rate values ("13" gives its line no
// value): its count would be left out of the difference. Empty when every line has its rate.
QString sinTasa(sqlite3* db, long long periodo)
{
    const Lineas lineas = resultado(db, periodo);
    QStringList monedas;
    for (const Clave& k : lineas.orden)
        if (!tasaLinea(db, periodo, k, lineas) && !monedas.contains(k.first))
            monedas << k.first;
    if (monedas.isEmpty())
        return {};
    return QStringLiteral("No se puede cerrar la caja: %1 no tiene tasa de cambio y su conteo no tiene valor "
                          "en la moneda de la caja. Ingrese su tasa de cambio antes de cerrar.")
        .arg(monedas.join(QStringLiteral(", ")));
}

// "12": the final close of the period with its difference; the register waits for the supervisor's
// confirmation.
Recordset cerrarPeriodo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaCierre(ctx.db());
    const long long periodo = ctx.Entero(QStringLiteral("@IdAperturaCierre"));
    const QString usuario = ctx.Texto(QStringLiteral("@IdUsuario")).trimmed();
    Recordset rs = ctx.Consultar(
        QStringLiteral("SELECT IdCaja, Estado FROM CajasAperturaCierre WHERE IdAperturaCierre = @id"),
        {p("@id", periodo)});
    if (rs.Fin())
        return respuesta(QStringLiteral("El período %1 no existe.").arg(periodo));
    if (rs["Estado"].textoONada() != QLatin1String("ABIERTA"))
        return respuesta(QStringLiteral("El período %1 ya fue cerrado.").arg(periodo));
    if (periodo != PeriodoAbiertoDelEquipo(ctx))
        return respuesta(QStringLiteral("El período %1 no es el de la caja de este equipo.").arg(periodo));
    if (usuario.isEmpty())
        return respuesta(QStringLiteral("No se indicó el usuario que cierra la caja."));
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM CajasCierres WHERE IdAperturaCierre = @id"),
                      {p("@id", periodo)})
            .Fin())
        return respuesta(QStringLiteral("No se ha grabado el conteo de cierre de la caja."));
    const long long caja = rs["IdCaja"].aEntero();
    if (const QString cobrados = pedidosCobradosSinFacturar(ctx, periodo, caja); !cobrados.isEmpty())
        return respuesta(cobrados);
    if (const QString sinValor = sinTasa(ctx.db(), periodo); !sinValor.isEmpty())
        return respuesta(sinValor);
    const QDateTime ahora = QDateTime::currentDateTime();
    terminarConteoEnCurso(ctx, periodo);
    ctx.Ejecutar(QStringLiteral("UPDATE CajasCierres SET Diferencia = @dif WHERE IdAperturaCierre = @id"),
                 {p("@dif", ctx.Numero(QStringLiteral("@Diferencia")).redondeadoPar(2)), p("@id", periodo)});
    ctx.Ejecutar(QStringLiteral("UPDATE CajasAperturaCierre SET Estado = 'CERRADA', IdUsuarioCierre = @u, "
                                "FechaCierre = @f WHERE IdAperturaCierre = @id"),
                 {p("@u", usuario), p("@f", ahora), p("@id", periodo)});
    ctx.Ejecutar(
        QStringLiteral("UPDATE Cajas SET Estado = 'CERRADA', Confirmada = 'NO', IdUsuarioEstado = @u, "
                       "FechaEstado = @f, IdUsuarioConfirma = NULL, FechaConfirma = NULL WHERE IdCaja = @c"),
        {p("@u", usuario), p("@f", ahora), p("@c", caja)});
    return respuesta(QString());
}

// ---- demo ---------------------------------------------------------------------------------

// Three of the day's invoices of CAJA PRINCIPAL's open period, collected in cash: Q 1,450.00 (one paid
// with Q 300.00 for Q 250.00, Q 50.00 of change). With the cut's invoices and the period's backing
// documents, a count of Q 750.00 (the Q 500.00 fund and Q 250.00 more) closes balanced, Q 725.00
// short by Q 25.00, Q 760.00 over by Q 10.00.
void sembrarDemo(sqlite3* db)
{
    using namespace ayudas_suite;
    Recordset per = ConsultarSqlite(
        db, QStringLiteral("SELECT IdAperturaCierre FROM CajasAperturaCierre WHERE IdAperturaCierre = 1 "
                           "AND IdCaja = 1 AND Estado = 'ABIERTA'"));
    if (per.Fin())
        return;
    const QDateTime ahora = QDateTime::currentDateTime();
    struct Cobro {
        long long pedido, factura;
        const char* valor;
        const char* pago;
        const char* cambio;
        int minutos; // before now, kept within the day
    };
    const Cobro cobros[] = {{2001, 105, "500.00", "500.00", "0", 230},
                            {2002, 106, "700.00", "700.00", "0", 140},
                            {2003, 107, "250.00", "300.00", "50.00", 65}};
    int k = 5; // after the cut's invoices of the same morning
    for (const Cobro& c : cobros) {
        QDateTime cuando = ahora.addSecs(-60LL * c.minutos);
        if (cuando.date() != ahora.date())
            cuando = QDateTime(ahora.date(), QTime(0, 0).addSecs(++k));
        const Valor numero(c.pedido);
        const Valor valor(*Decimal::leer(c.valor));
        EjecutarSqlite(db, QStringLiteral(R"(
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja, Estado, FechaEstado,
                     SerieFactura, NumeroFactura)
VALUES ('PCA', @n, @f, 'C00001', 'CONSUMIDOR FINAL', 'GTQ', @v, 1, 'FACTURADO', @f, 'FCT', @nf))"),
                       {p("@n", numero), p("@f", cuando), p("@v", valor), p("@nf", Valor(c.factura))});
        EjecutarSqlite(db, QStringLiteral(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
VALUES ('FCT', @nf, 'F', @f, 'PCA', @n, 1, 'admin', 'C00001', 'CONSUMIDOR FINAL', 'GTQ', @v, 12, 1))"),
                       {p("@nf", Valor(c.factura)), p("@f", cuando), p("@n", numero), p("@v", valor)});
        EjecutarSqlite(db, QStringLiteral(R"(
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, NumeroCaja, IdUsuario, Fecha)
VALUES ('PCA', @n, 'E', 'GTQ', 1, @v, @pago, @cambio, '1', 'admin', @f))"),
                       {p("@n", numero), p("@v", valor), p("@pago", Valor(*Decimal::leer(c.pago))),
                        p("@cambio", Valor(*Decimal::leer(c.cambio))), p("@f", cuando)});
    }
}

void crearTablasCierre(sqlite3* db)
{
    asegurarEsquemaCierre(db);
    sembrarDemo(db);
}

} // namespace

Decimal TasaDeConteo(sqlite3* db, long long periodo, const QString& moneda)
{
    Lineas cobros;
    cobrosDelPeriodo(db, periodo, cobros);
    // The denominations' extra column keeps what it always showed for a currency without a rate.
    return tasaConteo(db, periodo, moneda, cobros).value_or(Decimal(1));
}

AreaSuite AreaCierre()
{
    AreaSuite a;
    a.nombre = QStringLiteral("cierre de caja");
    a.crear = crearTablasCierre;
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetCajas19");
        const QString set = QStringLiteral("qorSetCajas19");
        RegistrarOpcionProcedimiento(get, QStringLiteral("11"), periodoACerrar);
        RegistrarOpcionProcedimiento(get, QStringLiteral("13"), resultadoPeriodo);
        RegistrarOpcionProcedimiento(get, QStringLiteral("14"), fondoPeriodo);
        RegistrarOpcionProcedimiento(get, QStringLiteral("15"), cobrosPeriodo);
        RegistrarOpcionProcedimiento(set, QStringLiteral("10"), grabarConteo);
        RegistrarOpcionProcedimiento(set, QStringLiteral("11"), contarCierre);
        RegistrarOpcionProcedimiento(set, QStringLiteral("12"), cerrarPeriodo);
    };
    return a;
}

} // namespace tramonta
