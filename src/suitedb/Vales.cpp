// Vouchers and the older cuts: a voucher hands cash to a person either against a cash cut (up to
// what the cut still holds) or against what a register holds in one currency today; the older
// closing reads list the vouchers of a closing, today's collected-versus-cut amounts per payment
// type and currency, and today's cuts.
//
// A cut is a row of CajasCortes: the amount the system says went out (ValorSis), the vouchers taken
// from it (ValorVal) and what was deposited (ValorDep), with the bank, account and slip. A voucher
// against a cut moves its amount from ValorDep to ValorVal and puts the new slip on the cut, so
// the cut's difference (deposited + vouchers - system) stays as it was. Vouchers are rows of
// CajasVales, numbered from CajasValesCorrelativo. Collections are read as the cut and the reports
// read them, by payment type (EFE cash, TC card, CHQ cheque).
#include <QDate>
#include <QDateTime>
#include <map>
#include <optional>
#include <vector>

#include "db/sqlite/ConexionSqlite.h"
#include "platform/text/Formato.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"

namespace tramonta
{

namespace
{

const QString EsquemaVales = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CajasCortes (
    IdCorte INTEGER PRIMARY KEY,
    IdCaja INTEGER NOT NULL,
    IdCierre INTEGER,
    IdMoneda TEXT NOT NULL COLLATE NOCASE,
    Tipo TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    ValorSis DECIMAL_TEXT(18,2) NOT NULL,
    ValorVal DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    ValorDep DECIMAL_TEXT(18,2) NOT NULL,
    Banco TEXT NOT NULL DEFAULT '',
    Cuenta TEXT NOT NULL DEFAULT '',
    Boleta TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS CajasCortesCaja ON CajasCortes (IdCaja, Fecha);

CREATE TABLE IF NOT EXISTS CajasVales (
    IdVale INTEGER PRIMARY KEY,
    IdCaja INTEGER NOT NULL,
    IdCorte INTEGER,
    IdMoneda TEXT NOT NULL COLLATE NOCASE,
    Fecha TEXT NOT NULL DEFAULT '',
    Nombre TEXT NOT NULL,
    Razon TEXT NOT NULL,
    Boleta TEXT NOT NULL DEFAULT '',
    NuevaBoleta TEXT NOT NULL DEFAULT '',
    Valor DECIMAL_TEXT(18,2) NOT NULL,
    Grabado DATETIME NOT NULL);

CREATE TABLE IF NOT EXISTS CajasValesCorrelativo (Ultimo INTEGER NOT NULL);
)");

void asegurarEsquemaVales(const ContextoProcedimiento& ctx)
{
    EjecutarScriptSqlite(ctx.db(), EsquemaVales);
}

Decimal dec(const char* t)
{
    return *Decimal::leer(QString::fromLatin1(t));
}

void crearTablasVales(sqlite3* db)
{
    using namespace ayudas_suite;
    EjecutarScriptSqlite(db, EsquemaVales);
    // Register 1 made three cuts today, in the closing of its demo period, out of the day's demo
    // collections: cash in quetzales (a voucher of Q 20.00 taken from it), cash in dollars
    // (deposited US$ 1.00 short, a voucher of US$ 5.00) and its card batch.
    const QDate hoy = QDate::currentDate();
    struct Corte {
        int id;
        const char* moneda;
        const char* tipo;
        QTime hora;
        const char* sis;
        const char* val;
        const char* dep;
        const char* banco;
        const char* cuenta;
        const char* boleta;
    };
    const Corte cortes[] = {
        {1, "GTQ", "EFE", QTime(10, 15), "100.00", "20.00", "80.00", "BANCO INDUSTRIAL", "000-123456-7",
         "7001299"},
        {2, "USD", "EFE", QTime(11, 40), "40.00", "5.00", "34.00", "BANCO INDUSTRIAL", "000-654321-0",
         "7001305"},
        {3, "GTQ", "TC", QTime(12, 5), "45.90", "0.00", "45.90", "VISANET", "", "LOTE 118"},
    };
    for (const Corte& c : cortes)
        EjecutarSqlite(db, QStringLiteral(R"(
INSERT INTO CajasCortes (IdCorte, IdCaja, IdCierre, IdMoneda, Tipo, Fecha, ValorSis, ValorVal, ValorDep, Banco,
                         Cuenta, Boleta)
VALUES (@id, 1, 1, @moneda, @tipo, @fecha, @sis, @val, @dep, @banco, @cuenta, @boleta))"),
                       {p("@id", c.id), p("@moneda", QString::fromLatin1(c.moneda)),
                        p("@tipo", QString::fromLatin1(c.tipo)), p("@fecha", QDateTime(hoy, c.hora)),
                        p("@sis", dec(c.sis)), p("@val", dec(c.val)), p("@dep", dec(c.dep)),
                        p("@banco", QString::fromLatin1(c.banco)),
                        p("@cuenta", QString::fromLatin1(c.cuenta)),
                        p("@boleta", QString::fromLatin1(c.boleta))});
    struct Vale {
        int id;
        int corte;
        const char* moneda;
        const char* nombre;
        const char* razon;
        const char* boleta;
        const char* nueva;
        const char* valor;
    };
    const Vale vales[] = {
        {1, 1, "GTQ", "JUAN CARLOS PEREZ", "COMPRA DE GARRAFONES DE AGUA", "7001234", "7001299", "20.00"},
        {2, 2, "USD", "MARIA ELENA CASTILLO", "PAGO DE FLETE DE MERCADERIA", "7001240", "7001305", "5.00"},
    };
    for (const Vale& v : vales)
        EjecutarSqlite(
            db, QStringLiteral(R"(
INSERT INTO CajasVales (IdVale, IdCaja, IdCorte, IdMoneda, Fecha, Nombre, Razon, Boleta, NuevaBoleta, Valor, Grabado)
VALUES (@id, 1, @corte, @moneda, @dia, @nombre, @razon, @boleta, @nueva, @valor, @grabado))"),
            {p("@id", v.id), p("@corte", v.corte), p("@moneda", QString::fromLatin1(v.moneda)),
             p("@dia", Formato(hoy, QStringLiteral("Short Date"))),
             p("@nombre", QString::fromLatin1(v.nombre)), p("@razon", QString::fromLatin1(v.razon)),
             p("@boleta", QString::fromLatin1(v.boleta)), p("@nueva", QString::fromLatin1(v.nueva)),
             p("@valor", dec(v.valor)), p("@grabado", QDateTime(hoy, QTime(12, 30)))});
    EjecutarSqlite(db, QStringLiteral("INSERT INTO CajasValesCorrelativo (Ultimo) VALUES (2)"));
}

// A date as the workstation sends it: its short date, or "yyyy-MM-dd".
QDate leerFecha(const QString& texto)
{
    QString patron = RegionFormatoActual().fechaCorta;
    patron.replace(QLatin1String("m"), QLatin1String("M"), Qt::CaseInsensitive);
    patron.replace(QLatin1String("D"), QLatin1String("d"));
    patron.replace(QLatin1String("Y"), QLatin1String("y"));
    // A date with its time reads by its date.
    const QString t = texto.trimmed().section(u' ', 0, 0);
    for (const QString& f : {patron, QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return {};
}

// A cut or voucher number sent as a number: only a whole one names anything.
std::optional<long long> numeroEntero(const ContextoProcedimiento& ctx, const char* nombre)
{
    const Valor v = ctx.Param(QString::fromLatin1(nombre));
    if (v.esNulo())
        return std::nullopt;
    if (v.tipo() == Valor::Tipo::Entero)
        return v.aEntero();
    const Decimal d = ctx.Numero(QString::fromLatin1(nombre));
    if (Decimal(d.parteEntera()) != d)
        return std::nullopt;
    return d.parteEntera();
}

// "M": a cash cut by its number, with what it still holds.
Recordset corte(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    const std::optional<long long> numero = numeroEntero(ctx, "@NUMERO");
    return ctx.Consultar(QStringLiteral(R"(
SELECT c.ValorDep AS VALORDEP, m.Descripcion AS DESCRIPCION, c.IdMoneda AS IDMONEDA, c.Boleta AS BOLETA,
       m.Signo AS SIGNO
FROM CajasCortes c JOIN Monedas m ON m.IdMoneda = c.IdMoneda
WHERE c.IdCorte = @n AND c.Tipo = 'EFE')"),
                         {p("@n", numero.value_or(-1))});
}

// qorSetCajas "J": the next voucher number, taken for good (two desks never get the same).
Recordset siguienteVale(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    const Recordset maximo = ctx.Consultar(
        QStringLiteral("SELECT MAX(COALESCE((SELECT MAX(Ultimo) FROM CajasValesCorrelativo), 0), "
                       "COALESCE((SELECT MAX(IdVale) FROM CajasVales), 0)) + 1 AS NUMERO"));
    const long long numero = maximo["NUMERO"].aEntero();
    ctx.Ejecutar(QStringLiteral("DELETE FROM CajasValesCorrelativo"));
    ctx.Ejecutar(QStringLiteral("INSERT INTO CajasValesCorrelativo (Ultimo) VALUES (@n)"), {p("@n", numero)});
    return Recordset({QStringLiteral("NUMERO")}, {{Valor(numero)}});
}

void comprobarVale(ContextoProcedimiento& ctx, long long idVale, const Decimal& valor)
{
    using namespace ayudas_suite;
    if (idVale <= 0)
        throw ErrorBaseDatos(QStringLiteral("El numero de vale %1 no es valido").arg(idVale));
    if (!ctx.Consultar(QStringLiteral("SELECT 1 FROM CajasVales WHERE IdVale = @id"), {p("@id", idVale)})
             .Fin())
        throw ErrorBaseDatos(QStringLiteral("El vale %1 ya fue grabado").arg(idVale));
    if (valor.signo() <= 0)
        throw ErrorBaseDatos(QStringLiteral("El valor del vale debe ser mayor que cero"));
    if (ctx.Texto(QStringLiteral("@NOMBRE")).trimmed().isEmpty() ||
        ctx.Texto(QStringLiteral("@RAZON")).trimmed().isEmpty())
        throw ErrorBaseDatos(QStringLiteral("El vale debe indicar a quien se entrega y por que"));
}

QString fechaDelVale(const ContextoProcedimiento& ctx)
{
    const QString f = ctx.Texto(QStringLiteral("@FECHA")).trimmed();
    return f.isEmpty() ? Formato(QDate::currentDate(), QStringLiteral("Short Date")) : f;
}

Recordset sinFilas()
{
    return Recordset();
}

// qorSetCajas "L": a voucher against a cash cut.
Recordset valeDeCorte(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    const long long idVale = ctx.Entero(QStringLiteral("@IDVALE"));
    const Decimal valor = ctx.Numero(QStringLiteral("@VALOR"));
    comprobarVale(ctx, idVale, valor);
    const std::optional<long long> numero = numeroEntero(ctx, "@CORTE");
    Recordset c = ctx.Consultar(QStringLiteral("SELECT IdCaja, IdMoneda, ValorVal, ValorDep FROM CajasCortes "
                                               "WHERE IdCorte = @n AND Tipo = 'EFE'"),
                                {p("@n", numero.value_or(-1))});
    if (c.Fin())
        throw ErrorBaseDatos(QStringLiteral("El corte no existe o no es en efectivo"));
    const Decimal disponible = decimal(c["ValorDep"]);
    if (valor > disponible)
        throw ErrorBaseDatos(QStringLiteral("El corte solo tiene %1 disponible").arg(disponible.qtexto()));
    const QString nueva = ctx.Texto(QStringLiteral("@NUEVABOLETA")).trimmed();
    if (nueva.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("Falta el numero de la nueva boleta"));
    ctx.Ejecutar(
        QStringLiteral(R"(
INSERT INTO CajasVales (IdVale, IdCaja, IdCorte, IdMoneda, Fecha, Nombre, Razon, Boleta, NuevaBoleta, Valor, Grabado)
VALUES (@id, @caja, @corte, @moneda, @fecha, @nombre, @razon, @boleta, @nueva, @valor, @grabado))"),
        {p("@id", idVale), p("@caja", c["IdCaja"]), p("@corte", *numero), p("@moneda", c["IdMoneda"]),
         p("@fecha", fechaDelVale(ctx)), p("@nombre", ctx.Texto(QStringLiteral("@NOMBRE"))),
         p("@razon", ctx.Texto(QStringLiteral("@RAZON"))), p("@boleta", ctx.Texto(QStringLiteral("@BOLETA"))),
         p("@nueva", nueva), p("@valor", valor), p("@grabado", QDateTime::currentDateTime())});
    ctx.Ejecutar(QStringLiteral("UPDATE CajasCortes SET ValorVal = @val, ValorDep = @dep, Boleta = @nueva "
                                "WHERE IdCorte = @n"),
                 {p("@val", decimal(c["ValorVal"]) + valor), p("@dep", disponible - valor),
                  p("@nueva", nueva), p("@n", *numero)});
    return sinFilas();
}

// qorGetCajas "J": the currencies a register takes, the base one first.
Recordset monedasDeCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    return ctx.Consultar(QStringLiteral(R"(
SELECT m.IdMoneda AS IDMONEDA, m.Descripcion AS DESCRIPCION
FROM Monedas m
WHERE m.AceptaCaja = 'S' AND EXISTS (SELECT 1 FROM Cajas WHERE IdCaja = @caja)
ORDER BY m.EsBase DESC, m.IdMoneda)"),
                         {p("@caja", ctx.Entero(QStringLiteral("@NUMERO")))});
}

// Cash a register collected today in one currency, less today's cash cuts and vouchers.
Decimal disponibleHoy(ContextoProcedimiento& ctx, long long caja, const QString& moneda)
{
    using namespace ayudas_suite;
    const QDate hoy = QDate::currentDate();
    Decimal total;
    if (caja > 0)
        for (const PagoCobrado& c : PagosCobrados(ctx.db(), caja, QDateTime(hoy, QTime(0, 0)),
                                                  QDateTime(hoy, QTime(23, 59, 59, 999))))
            if (c.tipo == QLatin1String("EFECTIVO") && c.moneda.compare(moneda, Qt::CaseInsensitive) == 0)
                total += c.valor;
    Recordset cortes = ctx.Consultar(QStringLiteral("SELECT Fecha, ValorSis FROM CajasCortes WHERE IdCaja = "
                                                    "@caja AND Tipo = 'EFE' AND IdMoneda = @moneda"),
                                     {p("@caja", caja), p("@moneda", moneda)});
    for (; !cortes.Fin(); cortes.Siguiente())
        if (cortes["Fecha"].aFechaHora().date() == hoy)
            total -= decimal(cortes["ValorSis"]);
    Recordset vales = ctx.Consultar(QStringLiteral("SELECT Grabado, Valor FROM CajasVales WHERE IdCaja = "
                                                   "@caja AND IdCorte IS NULL AND IdMoneda = @moneda"),
                                    {p("@caja", caja), p("@moneda", moneda)});
    for (; !vales.Fin(); vales.Siguiente())
        if (vales["Grabado"].aFechaHora().date() == hoy)
            total -= decimal(vales["Valor"]);
    return total;
}

// qorGetCajas "K": what a register holds today in one currency (sent padded with blanks).
Recordset disponibleMoneda(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    const long long caja = ctx.Entero(QStringLiteral("@NUMERO"));
    const QString moneda = ctx.Texto(QStringLiteral("@IDMONEDA")).trimmed();
    Recordset m =
        ctx.Consultar(QStringLiteral("SELECT Descripcion, Signo FROM Monedas WHERE IdMoneda = @moneda "
                                     "AND EXISTS (SELECT 1 FROM Cajas WHERE IdCaja = @caja)"),
                      {p("@moneda", moneda), p("@caja", caja)});
    if (m.Fin())
        return Recordset(
            {QStringLiteral("DISPONIBLE"), QStringLiteral("DESCRIPCION"), QStringLiteral("SIGNO")}, {});
    return Recordset({QStringLiteral("DISPONIBLE"), QStringLiteral("DESCRIPCION"), QStringLiteral("SIGNO")},
                     {{Valor(disponibleHoy(ctx, caja, moneda)), m["Descripcion"], m["Signo"]}});
}

// qorSetCajas "K": a voucher against what the register holds in one currency.
Recordset valeDeCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    const long long idVale = ctx.Entero(QStringLiteral("@IDVALE"));
    const Decimal valor = ctx.Numero(QStringLiteral("@VALOR"));
    comprobarVale(ctx, idVale, valor);
    const long long caja = ctx.Entero(QStringLiteral("@NUMERO"));
    const QString moneda = ctx.Texto(QStringLiteral("@IDMONEDA")).trimmed();
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM Cajas WHERE IdCaja = @caja"), {p("@caja", caja)}).Fin())
        throw ErrorBaseDatos(QStringLiteral("La caja %1 no existe").arg(caja));
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM Monedas WHERE IdMoneda = @m"), {p("@m", moneda)}).Fin())
        throw ErrorBaseDatos(QStringLiteral("La moneda %1 no existe").arg(moneda));
    const Decimal disponible = disponibleHoy(ctx, caja, moneda);
    if (valor > disponible)
        throw ErrorBaseDatos(QStringLiteral("La caja solo tiene %1 disponible").arg(disponible.qtexto()));
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CajasVales (IdVale, IdCaja, IdCorte, IdMoneda, Fecha, Nombre, Razon, Valor, Grabado)
VALUES (@id, @caja, NULL, @moneda, @fecha, @nombre, @razon, @valor, @grabado))"),
                 {p("@id", idVale), p("@caja", caja), p("@moneda", moneda), p("@fecha", fechaDelVale(ctx)),
                  p("@nombre", ctx.Texto(QStringLiteral("@NOMBRE"))),
                  p("@razon", ctx.Texto(QStringLiteral("@RAZON"))), p("@valor", valor),
                  p("@grabado", QDateTime::currentDateTime())});
    return sinFilas();
}

// qorGetCajas "O": the vouchers taken from the cuts of one closing, per currency.
Recordset valesDeCierre(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    return ctx.Consultar(QStringLiteral(R"(
SELECT v.IdMoneda AS IdMoneda, m.Descripcion AS DESCRIPCION, v.IdVale AS IDVALE, v.Nombre AS NOMBRE,
       v.Razon AS RAZON, v.Valor AS VALOR, v.NuevaBoleta AS BOLETA
FROM CajasVales v JOIN CajasCortes c ON c.IdCorte = v.IdCorte
     LEFT JOIN Monedas m ON m.IdMoneda = v.IdMoneda
WHERE c.IdCierre = @cierre
ORDER BY v.IdMoneda, v.IdVale)"),
                         {p("@cierre", ctx.Entero(QStringLiteral("@NUMERO")))});
}

struct Rango {
    QDate desde, hasta;
    bool contiene(const QDateTime& f) const { return f.date() >= desde && f.date() <= hasta; }
};

Rango rangoDe(const ContextoProcedimiento& ctx)
{
    return {leerFecha(ctx.Texto(QStringLiteral("@FINI"))), leerFecha(ctx.Texto(QStringLiteral("@FFIN")))};
}

// "27": collected versus cut per currency and payment type over the range, with the collected
// amount in quetzales and what should be left of it.
Recordset cobradoContraCortado(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    const long long caja = ctx.Entero(QStringLiteral("@IDCAJA"));
    const Rango r = rangoDe(ctx);
    struct Linea {
        Decimal cobrado, cortado, local;
    };
    // Base currency first, then by id; within it by payment type.
    std::map<std::pair<QString, QString>, Linea> lineas;
    auto clave = [](const QString& moneda, const QString& tipo) {
        return std::make_pair((moneda.compare(QLatin1String("GTQ"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("0")
                                   : QStringLiteral("1")) +
                                  moneda.toUpper(),
                              tipo);
    };
    if (caja > 0)
        for (const PagoCobrado& c : PagosCobrados(ctx.db(), caja)) {
            if (!r.contiene(c.fecha))
                continue;
            Linea& l = lineas[clave(c.moneda, CodigoTipoPago(c.tipo))];
            l.cobrado += c.valor;
            l.local += c.total;
        }
    Recordset cortes = ctx.Consultar(
        QStringLiteral("SELECT Fecha, Tipo, IdMoneda, ValorSis FROM CajasCortes WHERE IdCaja = @caja"),
        {p("@caja", caja)});
    for (; !cortes.Fin(); cortes.Siguiente())
        if (r.contiene(cortes["Fecha"].aFechaHora()))
            lineas[clave(cortes["IdMoneda"].aTexto(), cortes["Tipo"].aTexto())].cortado +=
                decimal(cortes["ValorSis"]);
    std::vector<Recordset::Fila> filas;
    for (const auto& [k, l] : lineas)
        filas.push_back({Valor(k.second), Valor(k.first.mid(1)), Valor(l.cobrado), Valor(l.cortado),
                         Valor(l.local), Valor(l.cobrado - l.cortado)});
    return Recordset({QStringLiteral("TIPO"), QStringLiteral("IDMONEDA"), QStringLiteral("COBRADO"),
                      QStringLiteral("CORTADO"), QStringLiteral("TLOCAL"), QStringLiteral("DIFERENCIA")},
                     std::move(filas));
}

// "28": the cuts of the range, per currency.
Recordset cortesDelRango(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaVales(ctx);
    const Rango r = rangoDe(ctx);
    Recordset cortes = ctx.Consultar(QStringLiteral(R"(
SELECT IdCorte, Fecha, ValorDep, Boleta, IdMoneda FROM CajasCortes WHERE IdCaja = @caja
ORDER BY CASE WHEN IdMoneda = 'GTQ' THEN 0 ELSE 1 END, IdMoneda, IdCorte)"),
                                     {p("@caja", ctx.Entero(QStringLiteral("@IDCAJA")))});
    std::vector<Recordset::Fila> filas;
    for (; !cortes.Fin(); cortes.Siguiente())
        if (r.contiene(cortes["Fecha"].aFechaHora()))
            filas.push_back({cortes["IdCorte"], cortes["Fecha"], Valor(decimal(cortes["ValorDep"])),
                             cortes["Boleta"], cortes["IdMoneda"]});
    return Recordset({QStringLiteral("IdCorte"), QStringLiteral("Fecha"), QStringLiteral("VALOR"),
                      QStringLiteral("Boleta"), QStringLiteral("IdMoneda")},
                     std::move(filas));
}

} // namespace

AreaSuite AreaVales()
{
    AreaSuite a;
    a.nombre = QStringLiteral("vales y cortes anteriores");
    a.crear = crearTablasVales;
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetCajas");
        const QString set = QStringLiteral("qorSetCajas");
        RegistrarOpcionProcedimiento(get, QStringLiteral("M"), corte);
        RegistrarOpcionProcedimiento(get, QStringLiteral("J"), monedasDeCaja);
        RegistrarOpcionProcedimiento(get, QStringLiteral("K"), disponibleMoneda);
        RegistrarOpcionProcedimiento(get, QStringLiteral("O"), valesDeCierre);
        RegistrarOpcionProcedimiento(get, QStringLiteral("27"), cobradoContraCortado);
        RegistrarOpcionProcedimiento(get, QStringLiteral("28"), cortesDelRango);
        RegistrarOpcionProcedimiento(set, QStringLiteral("J"), siguienteVale);
        RegistrarOpcionProcedimiento(set, QStringLiteral("L"), valeDeCorte);
        RegistrarOpcionProcedimiento(set, QStringLiteral("K"), valeDeCaja);
    };
    return a;
}

} // namespace tramonta
