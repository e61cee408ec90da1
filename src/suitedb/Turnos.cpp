// Web turns: each day the web shop numbers the orders it sends to the registers within the day's
// serial, so that the customer can be called up at the till by turn or by identity document; and the
// check that an order found by number may be collected.
#include <QDate>
#include <QTime>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"

namespace tramonta
{

namespace
{

// The identity documents of the demo customers (13 digits).
QString dpiDeCliente(const QString& idCliente)
{
    // Drops the first character of the id and reads the rest as a number; text that is no number
    // gives 0. The result depends on the id alone, so a customer keeps the same document on every
    // turn: "C0002" gives n = 2 and 2450000000000 + 2020202 = 2450002020202.
    const long long n = idCliente.mid(1).toLongLong();
    return QStringLiteral("%1").arg(2450000000000LL + n * 1010101LL, 13, 10, QLatin1Char('0'));
}

// "24" of qorGetCajas19: the order series of the register this workstation works at.
Recordset serieDeLaCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    return ctx.Consultar(QStringLiteral("SELECT SeriePedido AS Serie FROM Cajas WHERE IdCaja = @caja"),
                         {p("@caja", LeerCajaDelEquipo(ctx).caja)});
}

// The day's serial, created on the first ask of the day; the orders then waiting at a register get
// their turns within it, in the order they arrived.
Recordset serialDelDia(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // Keeps the first ten characters, so that a time following the date does not make a second key
    // for the same day.
    const QString fecha = ctx.Texto(QStringLiteral("@Fecha")).left(10);
    Recordset rs = ctx.Consultar(QStringLiteral("SELECT Serializado FROM SerialesTurnos WHERE Fecha = @f"),
                                 {p("@f", Valor(fecha))});
    // Turns are dealt once, by the call that creates the serial. Later calls for that day leave
    // here, and orders that reach the register afterwards get no turn from this function.
    if (!rs.Fin())
        return rs;
    // The serial runs on across days and does not restart: with 41 as the highest, the new day
    // gets 42. On an empty table MAX is NULL, which IFNULL turns into 0, so the first serial is 1.
    ctx.Ejecutar(QStringLiteral("INSERT INTO SerialesTurnos (Fecha, Serializado) "
                                "SELECT @f, IFNULL(MAX(Serializado), 0) + 1 FROM SerialesTurnos"),
                 {p("@f", Valor(fecha))});
    const long long serial =
        ctx.Consultar(QStringLiteral("SELECT Serializado FROM SerialesTurnos WHERE Fecha = @f"),
                      {p("@f", Valor(fecha))})["Serializado"]
            .aEntero();
    // There is no filter by day: an order still waiting from an earlier day gets a new turn under
    // the new serial, so one order can have several turns. Serie and Numero settle equal dates,
    // which keeps the numbering repeatable.
    Recordset pedidos = ctx.Consultar(QStringLiteral("SELECT Serie, Numero, IdCliente, Nombre FROM Pedidos "
                                                     "WHERE Estado = 'CAJA' ORDER BY Fecha, Serie, Numero"));
    QTime hora(8, 0);
    // One counter serves all series. With serial 42, a first order of PCA and a second of PWEB
    // become PCA-42-1 at 08:00 and PWEB-42-2 at 08:07.
    int turno = 0;
    for (; !pedidos.Fin(); pedidos.Siguiente()) {
        ++turno;
        const QString serie = pedidos["Serie"].textoONada();
        // OR IGNORE passes over a row that breaks the primary key or a NOT NULL column without
        // stopping the loop; its number and time slot are still used up.
        ctx.Ejecutar(QStringLiteral(R"(
INSERT OR IGNORE INTO TurnosWeb (Turno, FechaTurno, HoraTurno, Nombre, Dpi, Serie, Numero)
VALUES (@Turno, @Fecha, @Hora, @Nombre, @Dpi, @Serie, @Numero))"),
                     {p("@Turno", Valor(QStringLiteral("%1-%2-%3").arg(serie).arg(serial).arg(turno))),
                      p("@Fecha", Valor(fecha)), p("@Hora", Valor(hora.toString(QStringLiteral("HH:mm")))),
                      p("@Nombre", pedidos["Nombre"]),
                      p("@Dpi", Valor(dpiDeCliente(pedidos["IdCliente"].textoONada()))),
                      p("@Serie", Valor(serie)), p("@Numero", pedidos["Numero"])});
        hora = hora.addSecs(7 * 60);
    }
    return ctx.Consultar(QStringLiteral("SELECT Serializado FROM SerialesTurnos WHERE Fecha = @f"),
                         {p("@f", Valor(fecha))});
}

// Needs the aliases `t` for TurnosWeb and `o` for Pedidos. The join is a LEFT JOIN, so a turn
// whose order is gone still comes back, with Estado as '' instead of NULL.
const QString ColumnasTurno = QStringLiteral(
    "t.Turno, t.Nombre, t.Dpi, t.FechaTurno, t.HoraTurno, t.Serie, t.Numero, IFNULL(o.Estado, '') AS Estado");

// Shapes the answer of both turn lookups, always as one row. No turn gives ErrNum 1, the caller's
// text and null data. A turn gives ErrNum 0 and its data, with `Error` either empty or holding a
// notice, so a filled `Error` alone does not mean failure.
Recordset respuestaTurno(Recordset& rs, const QString& noHay)
{
    const QStringList columnas = {
        QStringLiteral("ErrNum"),    QStringLiteral("Error"), QStringLiteral("Turno"),
        QStringLiteral("Nombre"),    QStringLiteral("Dpi"),   QStringLiteral("FechaTurno"),
        QStringLiteral("HoraTurno"), QStringLiteral("Serie"), QStringLiteral("Numero")};
    if (rs.Fin())
        return Recordset(columnas, {{Valor(1LL), Valor(noHay), Valor(), Valor(), Valor(), Valor(), Valor(),
                                     Valor(), Valor()}});
    QString aviso;
    // Estado is read for this test and not sent on. The '' of a missing order also differs from
    // CAJA and brings the notice; the series and number in it come from the turn's own row.
    if (rs["Estado"].textoONada() != QLatin1String("CAJA"))
        aviso = QStringLiteral("El pedido %1-%2 del turno %3 ya no está pendiente de cobro.")
                    .arg(rs["Serie"].textoONada(), rs["Numero"].textoONada(), rs["Turno"].textoONada());
    return Recordset(columnas, {{Valor(0LL), Valor(aviso), rs["Turno"], rs["Nombre"], rs["Dpi"],
                                 rs["FechaTurno"], rs["HoraTurno"], rs["Serie"], rs["Numero"]}});
}

// "01" of qorGetTurnosGel: a turn by its full text.
Recordset turnoPorNumero(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString turno = ctx.Texto(QStringLiteral("@Turno"));
    // The raw string begins with a line break, which is what separates the column list from FROM.
    // The comparison is case sensitive: pweb-42-2 does not find PWEB-42-2.
    Recordset rs = ctx.Consultar(QStringLiteral("SELECT ") + ColumnasTurno + QStringLiteral(R"(
FROM TurnosWeb t LEFT JOIN Pedidos o ON o.Serie = t.Serie AND o.Numero = t.Numero
WHERE t.Turno = @Turno)"),
                                 {p("@Turno", Valor(turno))});
    return respuestaTurno(rs, QStringLiteral("No existe el turno %1.").arg(turno));
}

// "02" of qorGetTurnosGel: the latest turn of an identity document within the register's series.
Recordset turnoPorDpi(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString dpi = ctx.Texto(QStringLiteral("@DPI"));
    // Only the newest turn is looked at: if its order is no longer waiting, the notice is answered
    // even when an older turn's order still is. HoraTurno sorts correctly as text because HH:mm is
    // zero padded.
    Recordset rs =
        ctx.Consultar(QStringLiteral("SELECT ") + ColumnasTurno + QStringLiteral(R"(
FROM TurnosWeb t LEFT JOIN Pedidos o ON o.Serie = t.Serie AND o.Numero = t.Numero
WHERE t.Dpi = @Dpi AND t.Serie = @Serie
ORDER BY t.FechaTurno DESC, t.HoraTurno DESC, t.Numero DESC LIMIT 1)"),
                      {p("@Dpi", Valor(dpi)), p("@Serie", Valor(ctx.Texto(QStringLiteral("@Serie"))))});
    return respuestaTurno(rs, QStringLiteral("No hay turnos para el DPI %1.").arg(dpi));
}

// "05" of qorGetPedidosPos: may this order be collected? `error` empty = yes, with its customer.
Recordset pedidoParaCobro(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString serie = ctx.Texto(QStringLiteral("@Serie"));
    const long long numero = ctx.Entero(QStringLiteral("@Numero"));
    const QStringList columnas = {QStringLiteral("error"), QStringLiteral("tNombre")};
    Recordset rs =
        ctx.Consultar(QStringLiteral("SELECT Nombre, Estado FROM Pedidos WHERE Serie = @s AND Numero = @n"),
                      {p("@s", Valor(serie)), p("@n", Valor(numero))});
    // The missing row is tested first because the other tests read Estado from it. FACTURADO comes
    // before the general test, which would otherwise report an invoiced order as never sent to the
    // register.
    QString error;
    if (rs.Fin())
        error = QStringLiteral("No existe el pedido %1-%2.").arg(serie).arg(numero);
    else if (rs["Estado"].textoONada() == QLatin1String("FACTURADO"))
        error = QStringLiteral("El pedido %1-%2 ya fue facturado.").arg(serie).arg(numero);
    else if (rs["Estado"].textoONada() != QLatin1String("CAJA"))
        error = QStringLiteral("El pedido %1-%2 no ha sido enviado a caja.").arg(serie).arg(numero);
    // A refusal is also a normal one-row answer, so callers must read `error` and not count rows.
    // Nothing is changed or reserved here; the order keeps its state.
    if (!error.isEmpty())
        return Recordset(columnas, {{Valor(error), Valor(QString())}});
    return Recordset(columnas, {{Valor(QString()), rs["Nombre"]}});
}

} // namespace

AreaSuite AreaTurnos()
{
    AreaSuite a;
    a.nombre = QStringLiteral("turnos web");
    a.crear = [](sqlite3* db) {
        // TurnosWeb has no foreign key to Pedidos, so a turn can outlive its order. The index
        // matches the two equalities of the lookup by document.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE SerialesTurnos (Fecha TEXT PRIMARY KEY, Serializado INTEGER NOT NULL);
CREATE TABLE TurnosWeb (
    Turno TEXT PRIMARY KEY,
    FechaTurno TEXT NOT NULL,
    HoraTurno TEXT NOT NULL,
    Nombre TEXT NOT NULL,
    Dpi TEXT NOT NULL,
    Serie TEXT NOT NULL,
    Numero INTEGER NOT NULL);
CREATE INDEX TurnosPorDpi ON TurnosWeb (Dpi, Serie);
)"));
    };
    // The handlers also read Cajas and Pedidos, which this area does not create, so they depend on
    // other areas' tables when called.
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas19"), QStringLiteral("24"), serieDeLaCaja);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetPedidosPos"), QStringLiteral("05"),
                                     pedidoParaCobro);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetTurnosGel"), QStringLiteral("01"), turnoPorNumero);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetTurnosGel"), QStringLiteral("02"), turnoPorDpi);
        // One procedure without options.
        RegistrarProcedimiento(QStringLiteral("qorGetSerialFecha"), serialDelDia);
    };
    return a;
}

} // namespace tramonta
