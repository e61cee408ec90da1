// The backing documents of a register's period: the list of a period (the open one of this
// workstation's register at a cut, a given one at the closing), one document for the entry screen,
// a new document at a cut, its correction at the closing confirmation, the record of its PDF stored
// on the document server, and what the entry screen looks up: banks and accounts by currency, the
// rate of a currency.
#include "suitedb/Respaldos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"

namespace tramonta
{

namespace
{

// The two tables point at each other. CajasRespaldosDocumentos keeps a row for each PDF record,
// and CajasRespaldos.IdDocumento names the current one, with 0 meaning none yet. The three amounts
// are kept apart in the document's own currency, and Tasa converts them to the base currency.
// IdMoneda compares without regard to case. IF NOT EXISTS lets the script run again and again, but
// for the same reason a column added here will not reach a table that already exists.
const QString EsquemaRespaldos = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CajasRespaldos (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdAperturaCierre INTEGER NOT NULL,
    IdMoneda TEXT NOT NULL COLLATE NOCASE,
    Tipo TEXT NOT NULL,
    NumeroBolsa TEXT NOT NULL DEFAULT '',
    NumeroBoleta TEXT NOT NULL DEFAULT '',
    IdBancoCuenta INTEGER NOT NULL DEFAULT 0,
    IdOperadorTC INTEGER NOT NULL DEFAULT 0,
    ValorEfe DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    ValorChP DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    ValorChO DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    Tasa DECIMAL_TEXT(18,5) NOT NULL DEFAULT 1,
    IdDocumento INTEGER NOT NULL DEFAULT 0,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME);
CREATE INDEX IF NOT EXISTS CajasRespaldosPeriodo ON CajasRespaldos (IdAperturaCierre);

CREATE TABLE IF NOT EXISTS CajasRespaldosDocumentos (
    IdDocumento INTEGER PRIMARY KEY AUTOINCREMENT,
    IdTabla INTEGER NOT NULL,
    IdUsuario TEXT,
    Fecha DATETIME);
)");

// Turns the stored one-letter type into the text shown on lists, the entry screen and the demo
// PDFs. The codes are matched in upper case, the form documentoDe gives them before a save.
QString descripcionTipo(const QString& tipo)
{
    if (tipo == QLatin1String("V"))
        return QStringLiteral("Transporte de Valores");
    if (tipo == QLatin1String("D"))
        return QStringLiteral("Deposito a Cuenta");
    if (tipo == QLatin1String("P"))
        return QStringLiteral("Cierre de POS TC");
    // An unknown code is shown as it is stored, so the row still says something instead of coming
    // out blank.
    return tipo;
}

// The handlers that read or write CajasRespaldos call this before their first query, so a database
// that lacks the tables gives an empty list or a normal answer and not an SQL error.
void asegurarEsquemaRespaldos(const ContextoProcedimiento& ctx)
{
    CrearTablasRespaldos(ctx.db());
}

// The open period of this workstation's register; 0 when the register is not open.
// The documents of one period, as the three lists and the closing report read them.
Recordset listaDelPeriodo(const ContextoProcedimiento& ctx, long long periodo)
{
    using namespace ayudas_suite;
    asegurarEsquemaRespaldos(ctx);
    // The LEFT JOIN keeps a document whose account is 0 or no longer found; its bank and account
    // come out null. An inner join would drop it from the list and from the totals.
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT r.IdTabla, r.IdMoneda, r.Tipo, r.NumeroBolsa, b.Banco, b.Cuenta, r.NumeroBoleta,
       r.ValorEfe, r.ValorChP, r.ValorChO, r.Tasa
FROM CajasRespaldos r LEFT JOIN BancosCuentas b ON b.IdTabla = r.IdBancoCuenta
WHERE r.IdAperturaCierre = @periodo
ORDER BY r.IdTabla)"),
                                 {p("@periodo", periodo)});
    const QDateTime ahora = QDateTime::currentDateTime();
    // Cuts the milliseconds, so 10:15:30.482 becomes 10:15:30.000. The stamp is taken once, before
    // the loop, and every row of the report carries the same REPORTDATE.
    const QDateTime reporte = ahora.addMSecs(-ahora.time().msec());
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        const Decimal efe = decimal(rs["ValorEfe"]);
        const Decimal chp = decimal(rs["ValorChP"]);
        const Decimal cho = decimal(rs["ValorChO"]);
        const Decimal tasa = decimal(rs["Tasa"]);
        // Cash and both cheque amounts are in the document's currency, so they can be added before
        // the rate is applied.
        const Decimal total = efe + chp + cho;
        // TTotal is the total in the base currency, rounded to two decimals only after
        // multiplying: 50 dollars at 7.70 gives 385.00. The period on each row is the one asked
        // for, which the WHERE clause makes equal to the stored one.
        filas.push_back({Valor(periodo), rs["IdTabla"], rs["IdMoneda"],
                         Valor(descripcionTipo(rs["Tipo"].textoONada())), rs["NumeroBolsa"], rs["Banco"],
                         rs["Cuenta"], rs["NumeroBoleta"], Valor(efe), Valor(chp), Valor(cho), Valor(total),
                         Valor(tasa), Valor((total * tasa).redondeadoLejos(2)), Valor(reporte)});
    }
    return Recordset({QStringLiteral("IdAperturaCierre"), QStringLiteral("IdTabla"),
                      QStringLiteral("IdMoneda"), QStringLiteral("Tipo"), QStringLiteral("NumeroBolsa"),
                      QStringLiteral("Banco"), QStringLiteral("Cuenta"), QStringLiteral("NumeroBoleta"),
                      QStringLiteral("ValorEFE"), QStringLiteral("ValorCHP"), QStringLiteral("ValorCHO"),
                      QStringLiteral("Total"), QStringLiteral("Tasa"), QStringLiteral("TTotal"),
                      QStringLiteral("REPORTDATE")},
                     std::move(filas));
}

// "09": the documents of the period being cut (the open one of this workstation's register).
Recordset respaldosDelCorte(ContextoProcedimiento& ctx)
{
    // With no open register the period is 0, the value agregarRespaldo refuses to save under, so
    // the cut sees a list with its columns and no rows.
    return listaDelPeriodo(ctx, PeriodoAbiertoDelEquipo(ctx));
}

// "19": the documents of a given period.
Recordset respaldosDelPeriodo(ContextoProcedimiento& ctx)
{
    // The period comes from the caller and is not tied to this workstation, so a closing can list
    // a period that is no longer open.
    return listaDelPeriodo(ctx, ctx.Entero(QStringLiteral("@IdAperturaCierre")));
}

// "22": one document for the entry screen, with the bank and account it goes to.
Recordset leerRespaldo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaRespaldos(ctx);
    // BancosCuentas holds the bank by name, so its code is found by matching that name in
    // BancosSis. All the joins are LEFT joins, so a document with a missing currency, account or
    // operator can still be opened.
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT r.IdMoneda, m.Descripcion AS Moneda, r.Tipo, r.IdBancoCuenta, b.Cuenta, s.Codigo AS IdBanco,
       b.Banco, r.IdOperadorTC, o.Nombre AS OperadorTC, r.NumeroBolsa, r.NumeroBoleta, r.ValorEfe,
       r.ValorChP, r.ValorChO, r.IdDocumento
FROM CajasRespaldos r
LEFT JOIN Monedas m ON m.IdMoneda = r.IdMoneda
LEFT JOIN BancosCuentas b ON b.IdTabla = r.IdBancoCuenta
LEFT JOIN BancosSis s ON s.Nombre = b.Banco
LEFT JOIN CajasOperadoresTC o ON o.IdOperadorTC = r.IdOperadorTC
WHERE r.IdTabla = @IdTabla)"),
                                 {p("@IdTabla", ctx.Entero(QStringLiteral("@IdTabla")))});
    std::vector<Recordset::Fila> filas;
    // An unknown IdTabla answers the columns with no row, not an error.
    if (!rs.Fin()) {
        const long long cuenta = rs["IdBancoCuenta"].aEntero();
        // The account id is handed out only when the join found the account. A stored id of 0, or
        // one whose account is gone, becomes null, so the screen does not get an id with no
        // account behind it.
        const bool conCuenta = cuenta > 0 && !rs["Cuenta"].esNulo();
        const long long operador = rs["IdOperadorTC"].aEntero();
        // The bank code goes out as text, the same form in which bancosDeMoneda returns it and
        // cuentasDeBanco compares it. The operator's name is sent only for an id above 0.
        filas.push_back(
            {rs["IdMoneda"], rs["Moneda"], rs["Tipo"], Valor(descripcionTipo(rs["Tipo"].textoONada())),
             conCuenta ? Valor(cuenta) : Valor(), rs["Cuenta"],
             rs["IdBanco"].esNulo() ? Valor() : Valor(QString::number(rs["IdBanco"].aEntero())), rs["Banco"],
             Valor(operador), operador > 0 ? rs["OperadorTC"] : Valor(), rs["NumeroBolsa"],
             rs["NumeroBoleta"], Valor(decimal(rs["ValorEfe"])), Valor(decimal(rs["ValorChP"])),
             Valor(decimal(rs["ValorChO"])), Valor(rs["IdDocumento"].aEntero())});
    }
    return Recordset({QStringLiteral("IdMoneda"), QStringLiteral("Moneda"), QStringLiteral("Tipo"),
                      QStringLiteral("TipoD"), QStringLiteral("IdCuenta"), QStringLiteral("Cuenta"),
                      QStringLiteral("IdBanco"), QStringLiteral("Banco"), QStringLiteral("IdOperadorTC"),
                      QStringLiteral("OperadorTC"), QStringLiteral("NumeroBolsa"),
                      QStringLiteral("Numeroboleta"), QStringLiteral("ValorEfe"), QStringLiteral("ValorChP"),
                      QStringLiteral("ValorChO"), QStringLiteral("IdDocumento")},
                     std::move(filas));
}

// The document as a save sends it.
struct Documento {
    // The currency keeps the case it was typed in; the insert and the update put it in upper case
    // when they store it.
    QString moneda, tipo, bolsa, boleta;
    long long cuenta = 0, operador = 0;
    // The three amounts are in the document's currency, and tasa is the number of base units that
    // one unit of it is worth.
    Decimal efe, chp, cho, tasa;
};

// Reads the same parameters for a new document and for a correction, so both pass the same checks.
// Trimming makes a bag number of blanks count as empty in revisar, and the upper-case type lets a
// typed "v" match the codes compared there. Nothing is checked here.
Documento documentoDe(const ContextoProcedimiento& ctx)
{
    Documento d;
    d.moneda = ctx.Texto(QStringLiteral("@IdMoneda")).trimmed();
    d.tipo = ctx.Texto(QStringLiteral("@Tipo")).trimmed().toUpper();
    d.bolsa = ctx.Texto(QStringLiteral("@NumeroBolsa")).trimmed();
    d.boleta = ctx.Texto(QStringLiteral("@NumeroBoletaR")).trimmed();
    d.cuenta = ctx.Entero(QStringLiteral("@IdBancoCuenta"));
    d.operador = ctx.Entero(QStringLiteral("@IdOperadorTC"));
    d.efe = ctx.Numero(QStringLiteral("@ValorEfe"));
    d.chp = ctx.Numero(QStringLiteral("@ValorChP"));
    d.cho = ctx.Numero(QStringLiteral("@ValorChO"));
    d.tasa = ctx.Numero(QStringLiteral("@Tasa"));
    return d;
}

// One cash-transport bag is one document of its period in each currency it carries, however many tills
// enter it: a bag with quetzales and dollars is two documents under one number. The document `propio`
// (0 for a new one) may keep its own number.
QString revisarBolsa(const ContextoProcedimiento& ctx, const Documento& d, long long periodo,
                     long long propio)
{
    using namespace ayudas_suite;
    // Only transport bags have this rule; deposits and card terminal closings pass with no query.
    if (d.tipo != QLatin1String("V"))
        return {};
    // Bag number and currency are compared without regard to case or outer spaces. In the demo's
    // period, "tv-000118" in GTQ meets the existing TV-000118 and is refused, while the same
    // number in USD is accepted as the bag's second document. Ids start at 1, so a propio of 0
    // excludes no row, and a correction excludes only itself.
    Recordset otra = ctx.Consultar(
        QStringLiteral(R"(
SELECT IdTabla FROM CajasRespaldos
WHERE IdAperturaCierre = @periodo AND Tipo = 'V' AND UPPER(TRIM(NumeroBolsa)) = UPPER(@bolsa)
  AND UPPER(TRIM(IdMoneda)) = UPPER(@moneda) AND IdTabla <> @propio
ORDER BY IdTabla LIMIT 1)"),
        {p("@periodo", periodo), p("@bolsa", d.bolsa), p("@moneda", d.moneda), p("@propio", propio)});
    if (otra.Fin())
        return {};
    // The message gives the id of the first document that holds the bag, so the user can find it.
    return QStringLiteral("La bolsa %1 ya esta registrada en este periodo en %2 (respaldo %3); no se puede "
                          "registrar dos veces")
        .arg(d.bolsa, d.moneda.toUpper())
        .arg(otra["IdTabla"].aEntero());
}

// What the server checks before it keeps a document of `periodo` (`propio` the one it replaces, 0
// for a new one); empty when it may.
QString revisar(const ContextoProcedimiento& ctx, const Documento& d, long long periodo, long long propio)
{
    using namespace ayudas_suite;
    // The checks run in order and the first failure gives the message. The currency comes first
    // because the account check and the bag check both depend on it.
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM Monedas WHERE IdMoneda = @m"), {p("@m", d.moneda)}).Fin())
        return QStringLiteral("La moneda %1 no existe").arg(d.moneda);
    if (d.tipo != QLatin1String("V") && d.tipo != QLatin1String("D") && d.tipo != QLatin1String("P"))
        return QStringLiteral("El tipo de respaldo %1 no es valido").arg(d.tipo);
    // Each amount is tested on its own before the sum. Otherwise 100 in cash with -40 in cheques
    // would pass as a valid 60.
    if (d.efe.signo() < 0 || d.chp.signo() < 0 || d.cho.signo() < 0)
        return QStringLiteral("Los valores del respaldo no pueden ser negativos");
    if ((d.efe + d.chp + d.cho).signo() <= 0)
        return QStringLiteral("El valor del respaldo debe ser mayor a cero");
    // A zero rate would make the document worth nothing in the base currency on the lists,
    // whatever its amount.
    if (d.tasa.signo() <= 0)
        return QStringLiteral("La tasa de cambio del respaldo debe ser mayor a cero");
    if (d.tipo == QLatin1String("V") && d.bolsa.isEmpty())
        return QStringLiteral("El numero de bolsa es obligatorio");
    // A card terminal closing needs a known operator but no deposit account, so it returns before
    // the account check. Bags and deposits go on and must name an account.
    if (d.tipo == QLatin1String("P")) {
        if (ctx.Consultar(QStringLiteral("SELECT 1 FROM CajasOperadoresTC WHERE IdOperadorTC = @o"),
                          {p("@o", d.operador)})
                .Fin())
            return QStringLiteral("Debe seleccionar el operador del POS");
        return {};
    }
    Recordset cuenta = ctx.Consultar(QStringLiteral("SELECT IdMoneda FROM BancosCuentas WHERE IdTabla = @c"),
                                     {p("@c", d.cuenta)});
    if (cuenta.Fin())
        return QStringLiteral("Debe seleccionar una cuenta a depositar");
    // The case is ignored because the document's currency has not been put in upper case yet:
    // "usd" matches an account in USD. Depositing dollars into a quetzal account is refused here.
    if (cuenta["IdMoneda"].aTexto().compare(d.moneda, Qt::CaseInsensitive) != 0)
        return QStringLiteral("La cuenta a depositar no es de la moneda %1").arg(d.moneda);
    // The bag check runs last, once the document is known to be valid in itself.
    return revisarBolsa(ctx, d, periodo, propio);
}

// "07": a new document in the open period of this workstation's register.
Recordset agregarRespaldo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaRespaldos(ctx);
    // The period is worked out here and not taken from the request, so a workstation adds
    // documents only to its own register's open period.
    const long long periodo = PeriodoAbiertoDelEquipo(ctx);
    if (periodo == 0)
        return respuesta(
            QStringLiteral("La caja de este equipo no esta abierta, no se puede agregar el respaldo"));
    const Documento d = documentoDe(ctx);
    // The 0 says that there is no earlier version of the document, so any document of the period
    // with the same bag and currency counts as a duplicate.
    if (QString error = revisar(ctx, d, periodo, 0); !error.isEmpty())
        return respuesta(error);
    // IdDocumento is left out and takes its default of 0 until registrarDocumento links a PDF.
    // Amounts are stored with two decimals and the rate with five, as the columns declare.
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CajasRespaldos (IdAperturaCierre, IdMoneda, Tipo, NumeroBolsa, NumeroBoleta, IdBancoCuenta,
                            IdOperadorTC, ValorEfe, ValorChP, ValorChO, Tasa, IdUsuarioCrea, FechaCrea)
VALUES (@periodo, @moneda, @tipo, @bolsa, @boleta, @cuenta, @operador, @efe, @chp, @cho, @tasa, @usuario,
        @fecha))"),
                 {p("@periodo", periodo), p("@moneda", d.moneda.toUpper()), p("@tipo", d.tipo),
                  p("@bolsa", d.bolsa), p("@boleta", d.boleta), p("@cuenta", d.cuenta),
                  p("@operador", d.operador), p("@efe", d.efe.redondeadoPar(2)),
                  p("@chp", d.chp.redondeadoPar(2)), p("@cho", d.cho.redondeadoPar(2)),
                  p("@tasa", d.tasa.redondeadoPar(5)), p("@usuario", ctx.Texto(QStringLiteral("@IdUsuario"))),
                  p("@fecha", QDateTime::currentDateTime())});
    // An empty message is the answer for a document that was saved; a refusal carries its text.
    return respuesta(QString());
}

// "13": the document corrected at the closing confirmation, before that closing is confirmed.
Recordset corregirRespaldo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaRespaldos(ctx);
    const long long id = ctx.Entero(QStringLiteral("@IdTabla"));
    // The LEFT JOIN keeps the document even when its period's row is not found, so an empty result
    // means only that the document itself does not exist.
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT a.Confirmada, r.IdAperturaCierre FROM CajasRespaldos r LEFT JOIN CajasAperturaCierre a ON a.IdAperturaCierre = r.IdAperturaCierre
WHERE r.IdTabla = @id)"),
                                 {p("@id", id)});
    if (rs.Fin())
        return respuesta(QStringLiteral("El respaldo %1 no existe").arg(id));
    // Once the closing is confirmed its documents are fixed. This is tested before the new values
    // are read, so nothing sent by the caller can change a confirmed one.
    if (rs["Confirmada"].textoONada() == QLatin1String("SI"))
        return respuesta(
            QStringLiteral("El cierre del respaldo %1 ya fue confirmado, no se puede modificar").arg(id));
    const Documento d = documentoDe(ctx);
    // The bag is checked against the document's own stored period, not the one open on this
    // workstation. Passing the id lets the document keep its bag number when only another field
    // changes.
    if (QString error = revisar(ctx, d, rs["IdAperturaCierre"].aEntero(), id); !error.isEmpty())
        return respuesta(error);
    // The period, the creator, the creation date and the PDF link are not in the SET list. A
    // correction therefore cannot move a document to another period, and it leaves a mark of its
    // own in the modification columns.
    ctx.Ejecutar(QStringLiteral(R"(
UPDATE CajasRespaldos SET IdMoneda = @moneda, Tipo = @tipo, NumeroBolsa = @bolsa, NumeroBoleta = @boleta,
    IdBancoCuenta = @cuenta, IdOperadorTC = @operador, ValorEfe = @efe, ValorChP = @chp, ValorChO = @cho,
    Tasa = @tasa, IdUsuarioModifica = @usuario, FechaModifica = @fecha
WHERE IdTabla = @id)"),
                 {p("@moneda", d.moneda.toUpper()), p("@tipo", d.tipo), p("@bolsa", d.bolsa),
                  p("@boleta", d.boleta), p("@cuenta", d.cuenta), p("@operador", d.operador),
                  p("@efe", d.efe.redondeadoPar(2)), p("@chp", d.chp.redondeadoPar(2)),
                  p("@cho", d.cho.redondeadoPar(2)), p("@tasa", d.tasa.redondeadoPar(5)),
                  p("@usuario", ctx.Texto(QStringLiteral("@IdUsuario"))),
                  p("@fecha", QDateTime::currentDateTime()), p("@id", id)});
    return respuesta(QString());
}

// "14": the document's PDF has been stored on the document server.
Recordset registrarDocumento(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaRespaldos(ctx);
    const long long id = ctx.Entero(QStringLiteral("@IdTabla"));
    // Checking first keeps a PDF record from being written for a document that does not exist.
    if (ctx.Consultar(QStringLiteral("SELECT 1 FROM CajasRespaldos WHERE IdTabla = @id"), {p("@id", id)})
            .Fin())
        return respuesta(QStringLiteral("El respaldo %1 no existe").arg(id));
    // Every call adds a row, so storing a PDF again for the same document keeps the earlier
    // record.
    ctx.Ejecutar(QStringLiteral("INSERT INTO CajasRespaldosDocumentos (IdTabla, IdUsuario, Fecha) "
                                "VALUES (@id, @usuario, @fecha)"),
                 {p("@id", id), p("@usuario", ctx.Texto(QStringLiteral("@IdUsuario"))),
                  p("@fecha", QDateTime::currentDateTime())});
    // The document now points at the newest record. UltimoId must be read right after the insert
    // above, since another insert in between would change it.
    ctx.Ejecutar(QStringLiteral("UPDATE CajasRespaldos SET IdDocumento = @doc WHERE IdTabla = @id"),
                 {p("@doc", ctx.UltimoId()), p("@id", id)});
    return respuesta(QString());
}

// qorGetBancosCatalogo "20": the banks holding an account in the currency.
Recordset bancosDeMoneda(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // EXISTS lists a bank once however many accounts it has in the currency; a join would repeat
    // it for each account. An unknown or empty currency finds no bank.
    return ctx.Consultar(QStringLiteral(R"(
SELECT s.Nombre AS Banco, CAST(s.Codigo AS TEXT) AS Codigo
FROM BancosSis s
WHERE EXISTS (SELECT 1 FROM BancosCuentas b WHERE b.Banco = s.Nombre AND b.IdMoneda = @IdMoneda)
ORDER BY s.Nombre)"),
                         {p("@IdMoneda", ctx.Texto(QStringLiteral("@IdMoneda")).trimmed())});
}

// qorGetBancosCatalogo "21": the accounts of a bank.
Recordset cuentasDeBanco(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // Expects the code that bancosDeMoneda returned. IdTabla is the value a save later sends as
    // @IdBancoCuenta. The accounts are not filtered by currency here, and revisar refuses one that
    // does not match the document.
    return ctx.Consultar(QStringLiteral(R"(
SELECT b.Cuenta, b.IdTabla
FROM BancosCuentas b JOIN BancosSis s ON s.Nombre = b.Banco
WHERE CAST(s.Codigo AS TEXT) = @IdBanco
ORDER BY b.Cuenta)"),
                         {p("@IdBanco", ctx.Texto(QStringLiteral("@IdBanco")).trimmed())});
}

// qorGetTasas "02": units of the base currency one unit of the currency is worth today (the latest
// collection rate, else the cash rate).
Recordset tasaDeMoneda(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString de = ctx.Texto(QStringLiteral("@DE")).trimmed();
    // The first argument of the answer tells the outcomes apart: 0 a rate was found, 1 no currency
    // was given, 2 the currency does not exist, 3 it has no usable rate.
    if (de.isEmpty())
        return respuestaTasa(1, QStringLiteral("Debe seleccionar la moneda del respaldo"));
    Recordset base =
        ctx.Consultar(QStringLiteral("SELECT EsBase FROM Monedas WHERE IdMoneda = @m"), {p("@m", de)});
    if (base.Fin())
        return respuestaTasa(2, QStringLiteral("La moneda %1 no existe").arg(de));
    // The base currency is worth exactly 1 of itself, so it needs no row in either rate table.
    if (base["EsBase"].aEntero() != 0)
        return respuestaTasa(0, {}, Decimal(1));
    // The newest date wins, and between two rates of the same date the one entered last does.
    Recordset cobro = ctx.Consultar(QStringLiteral("SELECT Tasa FROM CajasTasa WHERE IdMoneda = @m "
                                                   "ORDER BY Fecha DESC, IdTabla DESC LIMIT 1"),
                                    {p("@m", de)});
    // A latest rate of zero or less counts as missing and leads to the cash rate, not to an older
    // collection rate.
    if (!cobro.Fin() && decimal(cobro["Tasa"]).signo() > 0)
        return respuestaTasa(0, {}, decimal(cobro["Tasa"]));
    // Only a rate from this currency into the base currency will do, because the result multiplies
    // the document's amounts. A rate into a third currency is passed over by the join's EsBase
    // condition.
    Recordset contado =
        ctx.Consultar(QStringLiteral("SELECT t.Tasa FROM Tasas t JOIN Monedas b ON b.IdMoneda = t.A "
                                     "WHERE t.De = @m AND b.EsBase = 1 AND t.IdTipoPago = 1"),
                      {p("@m", de)});
    if (!contado.Fin() && decimal(contado["Tasa"]).signo() > 0)
        return respuestaTasa(0, {}, decimal(contado["Tasa"]));
    return respuestaTasa(3, QStringLiteral("No hay tasa de cambio del dia para la moneda %1").arg(de));
}

// Its name differs from the exported CrearTablasRespaldos only in the first letter. This one also
// seeds the demo's documents, and it is the one the area uses as its creation step; the exported
// one just makes the tables.
void crearTablasRespaldos(sqlite3* db)
{
    CrearTablasRespaldos(db);
    // The demo's open period already handed one bag to the cash transport, deposited the cash of the
    // cut's invoices, sent its dollars in a bag of their own and closed its card terminal's batch.
    if (ConsultarSqlite(db, QStringLiteral("SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = 1"))
            .Fin())
        return;
    // One seeded document per row, as plain literals. A null bag or slip number leaves that field
    // of RespaldoSembrado at its own default.
    struct Demo {
        const char* moneda;
        const char* tipo;
        const char* bolsa;
        const char* boleta;
        long long cuenta, operador;
        const char* valor;
        const char* tasa;
    };
    // Bags have a number and no slip, while the deposit and the terminal closing have a slip and
    // no bag. Only the terminal closing names an operator. The dollar bag goes to a different
    // account from the quetzal one.
    const Demo demo[] = {{"GTQ", "V", "TV-000118", nullptr, 1, 0, "1200", "1"},
                         {"GTQ", "D", nullptr, "7001420", 1, 0, "5070", "1"},
                         {"USD", "V", "TV-000119", nullptr, 2, 0, "50", "7.70"},
                         {"GTQ", "P", nullptr, "000318", 4, 1, "924", "1"}};
    for (const Demo& d : demo) {
        RespaldoSembrado r;
        r.idAperturaCierre = 1;
        r.idMoneda = QString::fromLatin1(d.moneda);
        r.tipo = QString::fromLatin1(d.tipo);
        if (d.bolsa)
            r.numeroBolsa = QString::fromLatin1(d.bolsa);
        if (d.boleta)
            r.numeroBoleta = QString::fromLatin1(d.boleta);
        r.idBancoCuenta = d.cuenta;
        r.idOperadorTC = d.operador;
        // The whole amount goes into the cash column, for the card terminal closing too, and the
        // cheque columns keep their defaults. The result of leer is used without a test, so the
        // texts in the table must be valid numbers.
        r.valorEfe = *Decimal::leer(QString::fromLatin1(d.valor));
        r.tasa = *Decimal::leer(QString::fromLatin1(d.tasa));
        SembrarRespaldo(db, r);
    }
}

} // namespace

void CrearTablasRespaldos(sqlite3* db)
{
    EjecutarScriptSqlite(db, EsquemaRespaldos);
}

// Inserts a document exactly as given and returns its id. It does not go through revisar, does no
// rounding and does not change the case of the currency or type, so the caller must supply values
// in their stored form.
long long SembrarRespaldo(sqlite3* db, const RespaldoSembrado& r)
{
    using namespace ayudas_suite;
    CrearTablasRespaldos(db);
    const QDateTime ahora = QDateTime::currentDateTime();
    EjecutarSqlite(db, QStringLiteral(R"(
INSERT INTO CajasRespaldos (IdAperturaCierre, IdMoneda, Tipo, NumeroBolsa, NumeroBoleta, IdBancoCuenta,
                            IdOperadorTC, ValorEfe, ValorChP, ValorChO, Tasa, IdUsuarioCrea, FechaCrea)
VALUES (@periodo, @moneda, @tipo, @bolsa, @boleta, @cuenta, @operador, @efe, @chp, @cho, @tasa, @usuario,
        @fecha))"),
                   {p("@periodo", r.idAperturaCierre), p("@moneda", r.idMoneda), p("@tipo", r.tipo),
                    p("@bolsa", r.numeroBolsa), p("@boleta", r.numeroBoleta), p("@cuenta", r.idBancoCuenta),
                    p("@operador", r.idOperadorTC), p("@efe", r.valorEfe), p("@chp", r.valorChP),
                    p("@cho", r.valorChO), p("@tasa", r.tasa), p("@usuario", r.idUsuario),
                    p("@fecha", ahora)});
    // Read before the PDF record is inserted below, because that insert would replace the last row
    // id with its own.
    const long long id =
        ConsultarSqlite(db, QStringLiteral("SELECT last_insert_rowid() AS Id"))["Id"].aEntero();
    // A caller may choose the PDF record's number, and REPLACE overwrites a record that already
    // has it. With 0 the document stays without a PDF.
    if (r.idDocumento > 0) {
        EjecutarSqlite(
            db,
            QStringLiteral("INSERT OR REPLACE INTO CajasRespaldosDocumentos (IdDocumento, IdTabla, "
                           "IdUsuario, Fecha) VALUES (@doc, @id, @usuario, @fecha)"),
            {p("@doc", r.idDocumento), p("@id", id), p("@usuario", r.idUsuario), p("@fecha", ahora)});
        EjecutarSqlite(db, QStringLiteral("UPDATE CajasRespaldos SET IdDocumento = @doc WHERE IdTabla = @id"),
                       {p("@doc", r.idDocumento), p("@id", id)});
    }
    return id;
}

namespace
{

// A one-page PDF of a few lines of Helvetica: what a scanned bag or slip stands in for on the demo.
QByteArray pdfDeLineas(const QStringList& lineas)
{
    // Starts one inch from the left and top of a 612 by 792 page, with 18 points between lines.
    // Lines are not wrapped and there is no second page, so about forty short lines is the limit.
    QByteArray texto = "BT /F1 14 Tf 72 720 Td 18 TL\n";
    for (const QString& l : lineas) {
        QByteArray t = l.toLatin1();
        // Parentheses delimit a PDF string, so those in the text are escaped. The backslash goes
        // first; done last, it would double the ones just added before the parentheses.
        t.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        texto += "(" + t + ") Tj T*\n";
    }
    texto += "ET\n";
    // The position in the list fixes the object number: the first is object 1, the catalog, and
    // the fifth is the page's content. References such as "5 0 R" rely on this order, so a new
    // object belongs at the end. Length counts only the bytes of the text stream.
    const QList<QByteArray> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(texto.size()) + " >>\nstream\n" + texto + "endstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object is appended, since the cross-reference table needs
        // the byte where "1 0 obj" begins.
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list: five objects give "0 6".
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes: ten digits, the generation, the letter, a space and the
    // line end. An offset of 9 is written 0000000009. The space before the line end is part of
    // that length.
    for (qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

// Writes the missing demo PDFs under the given folder and returns how many it wrote. It only reads
// the database; the files are named after IdTabla, and no PDF record is added.
int EscribirRespaldosDemo(ConexionAbierta& base, const QString& carpeta)
{
    using namespace ayudas_suite;
    Recordset empresa =
        base.Ejecutar(Comando::Sentencia(QStringLiteral("SELECT IdCliente, IdAgencia FROM SYSDATA LIMIT 1")));
    if (empresa.Fin())
        return 0;
    // The folder's name comes from the database: only a number and an agency code make one.
    const QString agencia = empresa["IdAgencia"].textoONada().trimmed();
    // The pattern admits no dots or slashes, so an agency such as "../x" cannot lead outside the
    // given folder. A missing or negative client number also ends the work with 0 files.
    if (empresa["IdCliente"].esNulo() || empresa["IdCliente"].aEntero() < 0 ||
        !QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{1,20}$")).match(agencia).hasMatch())
        return 0;
    // Client 12 with agency A1 gives the subfolder "12.A1".
    const QString destino =
        QDir(carpeta).filePath(QString::number(empresa["IdCliente"].aEntero()) + u'.' + agencia);
    // The demo's documents: those of its open period seeded with the demo data, never a cashier's.
    Recordset rs = base.Ejecutar(Comando::Sentencia(QStringLiteral(R"(
SELECT r.IdTabla, r.IdMoneda, r.Tipo, r.NumeroBolsa, r.NumeroBoleta, r.ValorEfe, r.ValorChP, r.ValorChO
FROM CajasRespaldos r WHERE r.IdAperturaCierre = 1 AND r.IdUsuarioCrea = 'admin' ORDER BY r.IdTabla)")));
    int escritos = 0;
    for (; !rs.Fin(); rs.Siguiente()) {
        const QString archivo =
            QDir(destino).filePath(QString::number(rs["IdTabla"].aEntero()) + QStringLiteral(".pdf"));
        // An existing file is left alone, so another run fills in only what is missing. The folder
        // is made only when there is a file to write, and a document is skipped when it cannot be
        // made.
        if (QFile::exists(archivo) || !QDir().mkpath(destino))
            continue;
        const Decimal valor = decimal(rs["ValorEfe"]) + decimal(rs["ValorChP"]) + decimal(rs["ValorChO"]);
        QStringList lineas{QStringLiteral("Documento de respaldo %1").arg(rs["IdTabla"].aEntero()),
                           descripcionTipo(rs["Tipo"].textoONada()),
                           QStringLiteral("Moneda: %1   Valor: %2")
                               .arg(rs["IdMoneda"].textoONada(), valor.redondeadoPar(2).qtexto())};
        if (!rs["NumeroBolsa"].textoONada().isEmpty())
            lineas << QStringLiteral("Bolsa No. ") + rs["NumeroBolsa"].textoONada();
        if (!rs["NumeroBoleta"].textoONada().isEmpty())
            lineas << QStringLiteral("Boleta ") + rs["NumeroBoleta"].textoONada();
        lineas << QStringLiteral("Demostracion de Tramonta Caja");
        // QSaveFile puts the file under its final name only on commit. A write that fails halfway
        // leaves no partial PDF, which the test for an existing file would otherwise skip on the
        // next run.
        QSaveFile f(archivo);
        if (f.open(QIODevice::WriteOnly) && f.write(pdfDeLineas(lineas)) >= 0 && f.commit())
            ++escritos;
    }
    return escritos;
}

// Describes the area without touching the database: the tables and demo rows are made when crear
// is called, and the options exist once registrar has run.
AreaSuite AreaRespaldos()
{
    AreaSuite a;
    a.nombre = QStringLiteral("respaldos de caja");
    a.crear = crearTablasRespaldos;
    a.registrar = [] {
        // Reading options hang from qorGetCajas19 and saving ones from qorSetCajas19. These are
        // separate procedures from the qorGetCajas of the collection reports, so both can have an
        // option "09".
        const QString get = QStringLiteral("qorGetCajas19");
        const QString set = QStringLiteral("qorSetCajas19");
        RegistrarOpcionProcedimiento(get, QStringLiteral("09"), respaldosDelCorte);
        RegistrarOpcionProcedimiento(get, QStringLiteral("19"), respaldosDelPeriodo);
        RegistrarOpcionProcedimiento(get, QStringLiteral("22"), leerRespaldo);
        RegistrarOpcionProcedimiento(set, QStringLiteral("07"), agregarRespaldo);
        RegistrarOpcionProcedimiento(set, QStringLiteral("13"), corregirRespaldo);
        RegistrarOpcionProcedimiento(set, QStringLiteral("14"), registrarDocumento);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetBancosCatalogo"), QStringLiteral("20"),
                                     bancosDeMoneda);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetBancosCatalogo"), QStringLiteral("21"),
                                     cuentasDeBanco);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetTasas"), QStringLiteral("02"), tasaDeMoneda);
    };
    return a;
}

} // namespace tramonta
