// The deposit slips of a register: entered at the desk in the open period of the workstation's
// register, sent for validation, validated by a supervisor (of any register) and imported into the
// cut, where each becomes a backing document of type "D" at the rate read for the import. The rate
// of a currency by payment type is answered here too.
//
// A slip is a row of CajasBoletas; Estado goes INGRESADA -> SOLICITADA -> VALIDADA -> IMPORTADA.
// Deleting the backing document made by an import puts its slip back to VALIDADA.
#include <QDateTime>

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

// IF NOT EXISTS lets this script run again over a table that already holds slips. Tasa, IdRespaldo
// and FechaImporta stay NULL until the import fills them. The table has no unique constraint on
// account and slip number, so that rule rests on the query in agregarBoleta.
const QString EsquemaBoletas = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CajasBoletas (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdCaja INTEGER NOT NULL,
    IdAperturaCierre INTEGER NOT NULL,
    Fecha DATETIME NOT NULL,
    Estado TEXT NOT NULL DEFAULT 'INGRESADA',
    IdMoneda TEXT NOT NULL COLLATE NOCASE,
    IdBancoCuenta INTEGER NOT NULL,
    NumeroBoleta TEXT NOT NULL,
    ValorEfe DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    ValorChP DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    ValorChO DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    FechaSolicita DATETIME,
    IdUsuarioValida TEXT,
    FechaValida DATETIME,
    Tasa DECIMAL_TEXT(18,5),
    IdRespaldo INTEGER,
    FechaImporta DATETIME);
CREATE INDEX IF NOT EXISTS CajasBoletasCaja ON CajasBoletas (IdCaja, IdAperturaCierre, Estado);
)");

// Called before the slip table is touched, because a database created without it would otherwise
// fail on the first query. boletaDeLaCaja does not call it and relies on its callers having done
// so.
void asegurarEsquemaBoletas(const ContextoProcedimiento& ctx)
{
    EjecutarScriptSqlite(ctx.db(), EsquemaBoletas);
}

// The pair that ties a slip to its place: both values are stored in the slip when it is entered,
// and most handlers compare them again later.
struct CajaAbierta {
    long long caja = 0;
    long long periodo = 0; // 0: the register is not open
};

// This workstation's register and its open period.
CajaAbierta cajaAbiertaDelEquipo(const ContextoProcedimiento& ctx)
{
    // Read again on each call and not kept, so an opening or closing between two calls takes
    // effect at once.
    const CajaDelEquipo c = LeerCajaDelEquipo(ctx);
    return {c.caja, c.periodo};
}

// The %1 takes a condition written in this file, while values travel as named parameters. The left
// joins keep a slip whose currency or account is not found, with NULL names; the inner join drops
// one whose register does not exist. The aliases ValorChp and ValorCho are the names that lista()
// reads.
const char* const Lista = R"(
SELECT b.IdTabla, b.IdMoneda, c.Descripcion AS Caja, b.Fecha, b.Estado, m.Descripcion AS Moneda, k.Banco,
       k.Cuenta, b.NumeroBoleta, b.ValorEfe, b.ValorChP AS ValorChp, b.ValorChO AS ValorCho
FROM CajasBoletas b
JOIN Cajas c ON c.IdCaja = b.IdCaja
LEFT JOIN Monedas m ON m.IdMoneda = b.IdMoneda
LEFT JOIN BancosCuentas k ON k.IdTabla = b.IdBancoCuenta
WHERE %1
ORDER BY b.Fecha, b.IdTabla)";

// Runs the shared query with the caller's condition, copies each row and appends a Total column.
// With no matching slips the answer has no rows but still carries its column names.
Recordset lista(const ContextoProcedimiento& ctx, const char* condicion, const std::vector<Parametro>& params)
{
    asegurarEsquemaBoletas(ctx);
    Recordset rs = ctx.Consultar(QString::fromLatin1(Lista).arg(QString::fromLatin1(condicion)), params);
    // These names serve twice, to read the query's row and to head the answer, so each must match
    // a column or alias of the query, and their order is the order of the answer.
    const QStringList columnas{
        QStringLiteral("IdTabla"),  QStringLiteral("IdMoneda"), QStringLiteral("Caja"),
        QStringLiteral("Fecha"),    QStringLiteral("Estado"),   QStringLiteral("Moneda"),
        QStringLiteral("Banco"),    QStringLiteral("Cuenta"),   QStringLiteral("NumeroBoleta"),
        QStringLiteral("ValorEfe"), QStringLiteral("ValorChp"), QStringLiteral("ValorCho")};
    // The rows are rebuilt here because SQLite would add the amounts, which are stored as text, in
    // floating point. For the demo slip 118822 the total is 1200 + 0 + 185.40 = 1385.40.
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        Recordset::Fila f;
        for (const QString& c : columnas)
            f.push_back(rs[c]);
        // The total is the sum of the exact amounts.
        f.push_back(Valor(rs["ValorEfe"].aDecimal() + rs["ValorChp"].aDecimal() + rs["ValorCho"].aDecimal()));
        filas.push_back(std::move(f));
    }
    return Recordset(columnas + QStringList{QStringLiteral("Total")}, std::move(filas));
}

// "04": the slips of the open period of this workstation's register not yet imported.
Recordset boletasDeLaCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const CajaAbierta c = cajaAbiertaDelEquipo(ctx);
    // Slips left over from an earlier period are not listed. When the register is closed the
    // period is 0, which no slip entered here can have, so the list comes out empty instead of
    // failing.
    return lista(ctx, "b.IdCaja = @caja AND b.IdAperturaCierre = @periodo AND b.Estado <> 'IMPORTADA'",
                 {p("@caja", c.caja), p("@periodo", c.periodo)});
}

// "05": the slips of every register waiting for validation.
Recordset boletasPorValidar(ContextoProcedimiento& ctx)
{
    // There is no filter by register or period, so a slip sent before its period closed still
    // waits here. The Caja column tells the supervisor where it comes from.
    return lista(ctx, "b.Estado = 'SOLICITADA'", {});
}

// "10": the validated slips of the open period of this workstation's register, ready for the cut.
Recordset boletasPorImportar(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const CajaAbierta c = cajaAbiertaDelEquipo(ctx);
    // The same register, period and state that importarBoleta demands, so a listed slip is
    // accepted there unless something changed in between or the rate is not positive.
    return lista(ctx, "b.IdCaja = @caja AND b.IdAperturaCierre = @periodo AND b.Estado = 'VALIDADA'",
                 {p("@caja", c.caja), p("@periodo", c.periodo)});
}

// "03": a new slip in the open period of this workstation's register.
Recordset agregarBoleta(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaBoletas(ctx);
    const CajaAbierta c = cajaAbiertaDelEquipo(ctx);
    // Checked before anything else, since a slip stored with period 0 would belong to no opening
    // and could not be imported.
    if (c.periodo == 0)
        return respuesta(
            QStringLiteral("La caja de este equipo no esta abierta, no se puede ingresar la boleta"));
    // Upper case is the form that gets stored, so the currency is converted before it is looked up
    // and compared.
    const QString moneda = ctx.Texto(QStringLiteral("@IdMoneda")).trimmed().toUpper();
    const long long cuenta = ctx.Entero(QStringLiteral("@IdBancoCuenta"));
    const Decimal numero = ctx.Numero(QStringLiteral("@NumeroBoleta"));
    const Decimal efe = ctx.Numero(QStringLiteral("@ValorEFE"));
    const Decimal chp = ctx.Numero(QStringLiteral("@ValorCHP"));
    const Decimal cho = ctx.Numero(QStringLiteral("@valorCHO"));
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM Monedas WHERE IdMoneda = @m"), {p("@m", moneda)}).Fin())
        return respuesta(QStringLiteral("La moneda %1 no existe").arg(moneda));
    Recordset rsCuenta = ctx.Consultar(
        QStringLiteral("SELECT IdMoneda FROM BancosCuentas WHERE IdTabla = @c"), {p("@c", cuenta)});
    if (rsCuenta.Fin())
        return respuesta(QStringLiteral("Debe seleccionar una cuenta"));
    // A deposit goes into an account of its own currency: a USD slip against a GTQ account is
    // refused here. Letter case is ignored because the account's code is used as it is stored.
    if (rsCuenta["IdMoneda"].aTexto().compare(moneda, Qt::CaseInsensitive) != 0)
        return respuesta(QStringLiteral("La cuenta no es de la moneda %1").arg(moneda));
    // The number arrives as a decimal, so a fraction has to be ruled out: 12.5 truncates to 12,
    // differs from itself and is refused, as are zero and negative numbers.
    if (numero.signo() <= 0 || !(numero.truncado(0) == numero))
        return respuesta(QStringLiteral("El numero de boleta no es valido"));
    // Each amount is tested by itself before the sum, because 500 in cash with -100 in checks
    // would add up to 400 and pass the next test.
    if (efe.signo() < 0 || chp.signo() < 0 || cho.signo() < 0)
        return respuesta(QStringLiteral("Los valores del deposito no pueden ser negativos"));
    // With negatives already refused, this stops the slip whose three amounts are all zero; any
    // one of them may be zero if another is not.
    if ((efe + chp + cho).signo() <= 0)
        return respuesta(QStringLiteral("El valor del deposito no puede ser cero"));
    // Kept as its digits: a slip number may be longer than any whole number the server keeps.
    const QString digitos = numero.truncado(0).normalizado().qtexto().section(u'.', 0, 0);
    // The search covers every register, period and state, so an imported slip still blocks its
    // number for that account, while the same number is accepted for another account. It compares
    // text with text, which works because the number is always stored in the digit form made
    // above.
    Recordset repetida = ctx.Consultar(
        QStringLiteral("SELECT 1 FROM CajasBoletas WHERE IdBancoCuenta = @c AND NumeroBoleta = @n"),
        {p("@c", cuenta), p("@n", digitos)});
    if (!repetida.Fin())
        return respuesta(QStringLiteral("La boleta %1 ya fue ingresada para esa cuenta").arg(digitos));
    // Amounts are rounded to two decimals here because SQLite does not enforce the (18,2) of the
    // column type. The slip takes the register and period read at the start, not values sent by
    // the caller.
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CajasBoletas (IdCaja, IdAperturaCierre, Fecha, Estado, IdMoneda, IdBancoCuenta, NumeroBoleta,
                          ValorEfe, ValorChP, ValorChO)
VALUES (@caja, @periodo, @fecha, 'INGRESADA', @moneda, @cuenta, @numero, @efe, @chp, @cho))"),
                 {p("@caja", c.caja), p("@periodo", c.periodo), p("@fecha", QDateTime::currentDateTime()),
                  p("@moneda", moneda), p("@cuenta", cuenta), p("@numero", digitos),
                  p("@efe", efe.redondeadoPar(2)), p("@chp", chp.redondeadoPar(2)),
                  p("@cho", cho.redondeadoPar(2))});
    return respuesta(QString());
}

// The slip of this workstation's register in the state given, or 0.
long long boletaDeLaCaja(const ContextoProcedimiento& ctx, const char* estados)
{
    using namespace ayudas_suite;
    // The register must match, so one workstation cannot send or delete another register's slip.
    // The period is not compared. The states are pasted into the SQL as a quoted list, so they
    // must be constants such as 'INGRESADA', 'SOLICITADA', not input.
    const CajaAbierta c = cajaAbiertaDelEquipo(ctx);
    Recordset rs = ctx.Consultar(
        QStringLiteral(
            "SELECT IdTabla FROM CajasBoletas WHERE IdTabla = @id AND IdCaja = @caja AND Estado IN (%1)")
            .arg(QString::fromLatin1(estados)),
        {p("@id", ctx.Entero(QStringLiteral("@IdTabla"))), p("@caja", c.caja)});
    // Zero can stand for "not found" because SQLite numbers these rows from 1. It does not tell a
    // missing slip from one of another register or in another state, so the callers give one
    // message for all of these.
    return rs.Fin() ? 0 : rs["IdTabla"].aEntero();
}

// "04": sent for validation.
Recordset solicitarValidacion(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaBoletas(ctx);
    // Accepting just the first state makes a second request fail, which keeps the original
    // FechaSolicita.
    const long long id = boletaDeLaCaja(ctx, "'INGRESADA'");
    if (id == 0)
        return respuesta(QStringLiteral("La boleta no esta pendiente de enviar a validacion"));
    ctx.Ejecutar(QStringLiteral(
                     "UPDATE CajasBoletas SET Estado = 'SOLICITADA', FechaSolicita = @f WHERE IdTabla = @id"),
                 {p("@f", QDateTime::currentDateTime()), p("@id", id)});
    return respuesta(QString());
}

// "05": deleted, while no supervisor has validated it.
Recordset eliminarBoleta(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaBoletas(ctx);
    // A slip already sent can still be withdrawn; it then also disappears from the supervisor's
    // list. From VALIDADA on, deletion is refused.
    const long long id = boletaDeLaCaja(ctx, "'INGRESADA', 'SOLICITADA'");
    if (id == 0)
        return respuesta(QStringLiteral("La boleta ya fue validada, no se puede eliminar"));
    // The row is really removed, which frees its number for the account. None of the handlers here
    // changes a slip's amounts, so a mistyped one is deleted and entered again.
    ctx.Ejecutar(QStringLiteral("DELETE FROM CajasBoletas WHERE IdTabla = @id"), {p("@id", id)});
    return respuesta(QString());
}

// "06": validated by the user named.
Recordset validarBoleta(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaBoletas(ctx);
    const long long id = ctx.Entero(QStringLiteral("@IdTabla"));
    const QString usuario = ctx.Texto(QStringLiteral("@IdUsuario")).trimmed();
    // Refused before the slip is looked at, so that a validated slip always names who validated
    // it.
    if (usuario.isEmpty())
        return respuesta(QStringLiteral("No se indico el usuario que valida la boleta"));
    // Unlike the steps taken at the desk, this one does not compare the register, which matches
    // the list of slips from all registers that the supervisor picks from. A slip withdrawn or
    // validated meanwhile is no longer SOLICITADA and is refused.
    if (ctx.Consultar(
               QStringLiteral("SELECT 1 FROM CajasBoletas WHERE IdTabla = @id AND Estado = 'SOLICITADA'"),
               {p("@id", id)})
            .Fin())
        return respuesta(QStringLiteral("La boleta no esta pendiente de validacion"));
    ctx.Ejecutar(QStringLiteral("UPDATE CajasBoletas SET Estado = 'VALIDADA', IdUsuarioValida = @u, "
                                "FechaValida = @f WHERE IdTabla = @id"),
                 {p("@u", usuario), p("@f", QDateTime::currentDateTime()), p("@id", id)});
    return respuesta(QString());
}

// "09": a validated slip becomes a deposit backing document of the period being cut.
Recordset importarBoleta(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaBoletas(ctx);
    const CajaAbierta c = cajaAbiertaDelEquipo(ctx);
    const Decimal tasa = ctx.Numero(QStringLiteral("@Tasa"));
    // The period is compared as well as the register, so a slip validated in an earlier period
    // cannot enter the present cut.
    Recordset rs = ctx.Consultar(
        QStringLiteral(R"(
SELECT IdTabla, IdMoneda, IdBancoCuenta, NumeroBoleta, ValorEfe, ValorChP, ValorChO FROM CajasBoletas
WHERE IdTabla = @id AND IdCaja = @caja AND IdAperturaCierre = @periodo AND Estado = 'VALIDADA')"),
        {p("@id", ctx.Entero(QStringLiteral("@IdTabla"))), p("@caja", c.caja), p("@periodo", c.periodo)});
    // Both cases are settled before any column of the row is read: a closed register, and a slip
    // that is missing, foreign, not validated or already imported.
    if (c.periodo == 0 || rs.Fin())
        return respuesta(QStringLiteral("La boleta no esta validada para esta caja"));
    if (tasa.signo() <= 0)
        return respuesta(QStringLiteral("La tasa de cambio debe ser mayor a cero"));
    // The amounts are copied in the slip's own currency, unconverted; the rate travels beside them
    // in its own field.
    RespaldoSembrado r;
    r.idAperturaCierre = c.periodo;
    r.idMoneda = rs["IdMoneda"].aTexto();
    r.tipo = QStringLiteral("D");
    r.numeroBoleta = rs["NumeroBoleta"].aTexto();
    r.idBancoCuenta = rs["IdBancoCuenta"].aEntero();
    r.valorEfe = rs["ValorEfe"].aDecimal();
    r.valorChP = rs["ValorChP"].aDecimal();
    r.valorChO = rs["ValorChO"].aDecimal();
    // Rounded once to the five decimals of the Tasa column, and the same value then goes to the
    // document and to the slip, so the two agree.
    r.tasa = tasa.redondeadoPar(5);
    r.idUsuario = QString();
    // The document has to be made first, because its id is what the slip stores in IdRespaldo as
    // its link to it.
    const long long respaldo = SembrarRespaldo(ctx.db(), r);
    // Leaving VALIDADA is what prevents a second document: repeating the import finds no row above
    // and is refused.
    ctx.Ejecutar(
        QStringLiteral("UPDATE CajasBoletas SET Estado = 'IMPORTADA', Tasa = @t, IdRespaldo = @r, "
                       "FechaImporta = @f WHERE IdTabla = @id"),
        {p("@t", r.tasa), p("@r", respaldo), p("@f", QDateTime::currentDateTime()), p("@id", rs["IdTabla"])});
    return respuesta(QString());
}

// qorGetTasas "A": units of the base currency one unit of the currency is worth, for a payment type.
Recordset tasaPorTipoPago(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString de = ctx.Texto(QStringLiteral("@DE")).trimmed();
    const long long tipo = ctx.Entero(QStringLiteral("@IdTipoPago"));
    // An unknown currency answers with error 1, apart from a known currency without a rate, which
    // answers with error 2.
    Recordset m =
        ctx.Consultar(QStringLiteral("SELECT EsBase FROM Monedas WHERE IdMoneda = @m"), {p("@m", de)});
    if (m.Fin())
        return respuestaTasa(1, QStringLiteral("La moneda %1 no existe").arg(de));
    // The base currency is worth 1 of itself for any payment type, so it needs no row in Tasas.
    if (m["EsBase"].aEntero() != 0)
        return respuestaTasa(0, {}, Decimal(1));
    // Takes the direct rate from the currency to the base one and does not try the inverse: a
    // stored 7.5 is answered as 7.5. A rate towards a currency that is not the base, or for
    // another payment type, does not count.
    Recordset t =
        ctx.Consultar(QStringLiteral("SELECT t.Tasa FROM Tasas t JOIN Monedas b ON b.IdMoneda = t.A "
                                     "WHERE t.De = @m AND b.EsBase = 1 AND t.IdTipoPago = @t"),
                      {p("@m", de), p("@t", tipo)});
    // A missing, NULL, zero or negative rate gets the same refusal, so an answer with error 0
    // carries a positive rate. importarBoleta makes the same demand of the rate it receives.
    if (t.Fin() || t["Tasa"].esNulo() || t["Tasa"].aDecimal().signo() <= 0)
        return respuestaTasa(2, QStringLiteral("No hay tasa de cambio para la moneda %1").arg(de));
    return respuestaTasa(0, {}, t["Tasa"].aDecimal());
}

// Meant for a new database: the inserts do not look for existing slips, so a second run would add
// them again. They read CajasAperturaCierre, so that table must exist first, and they add nothing
// when period 1 of register 1 is absent.
void crearTablasBoletas(sqlite3* db)
{
    // The table comes before its rows. While that period is open, the three slips seeded next give
    // three rows in boletasDeLaCaja and one each in boletasPorValidar and boletasPorImportar.
    EjecutarScriptSqlite(db, EsquemaBoletas);
    // The demo's open period of register 1 has a slip in each state before the import.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT INTO CajasBoletas (IdCaja, IdAperturaCierre, Fecha, Estado, IdMoneda, IdBancoCuenta, NumeroBoleta,
                          ValorEfe, ValorChP, ValorChO, FechaSolicita, IdUsuarioValida, FechaValida)
SELECT 1, 1, strftime('%Y-%m-%d 09:15:00.000', 'now', 'localtime', '-1 days'), 'VALIDADA', 'GTQ', 1,
       '40012345', 2500, 350, 0, strftime('%Y-%m-%d 09:20:00.000', 'now', 'localtime', '-1 days'), 'demo',
       strftime('%Y-%m-%d 10:05:00.000', 'now', 'localtime', '-1 days')
WHERE EXISTS (SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = 1 AND IdCaja = 1)
UNION ALL
SELECT 1, 1, strftime('%Y-%m-%d 15:40:00.000', 'now', 'localtime', '-1 days'), 'SOLICITADA', 'USD', 2,
       '7700981', 300, 0, 0, strftime('%Y-%m-%d 15:45:00.000', 'now', 'localtime', '-1 days'), NULL, NULL
WHERE EXISTS (SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = 1 AND IdCaja = 1)
UNION ALL
SELECT 1, 1, strftime('%Y-%m-%d 08:30:00.000', 'now', 'localtime'), 'INGRESADA', 'GTQ', 3,
       '118822', 1200, 0, 185.40, NULL, NULL, NULL
WHERE EXISTS (SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = 1 AND IdCaja = 1);
)"));
}

} // namespace

// Returns the functions without running them, so no table is created and no option registered
// until the receiver calls crear and registrar.
AreaSuite AreaBoletas()
{
    AreaSuite a;
    a.nombre = QStringLiteral("boletas de deposito");
    a.crear = crearTablasBoletas;
    a.registrar = [] {
        // The same code means different things in each procedure: "04" lists slips under the get
        // name and sends one for validation under the set name. AreaApertura registers "01" and
        // "02" of qorSetCajas19, so a new code must be free across areas.
        const QString get = QStringLiteral("qorGetCajas19");
        const QString set = QStringLiteral("qorSetCajas19");
        RegistrarOpcionProcedimiento(get, QStringLiteral("04"), boletasDeLaCaja);
        RegistrarOpcionProcedimiento(get, QStringLiteral("05"), boletasPorValidar);
        RegistrarOpcionProcedimiento(get, QStringLiteral("10"), boletasPorImportar);
        RegistrarOpcionProcedimiento(set, QStringLiteral("03"), agregarBoleta);
        RegistrarOpcionProcedimiento(set, QStringLiteral("04"), solicitarValidacion);
        RegistrarOpcionProcedimiento(set, QStringLiteral("05"), eliminarBoleta);
        RegistrarOpcionProcedimiento(set, QStringLiteral("06"), validarBoleta);
        RegistrarOpcionProcedimiento(set, QStringLiteral("09"), importarBoleta);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetTasas"), QStringLiteral("A"), tasaPorTipoPago);
    };
    return a;
}

} // namespace tramonta
