// Currencies and what hangs off them: denominations, the currencies worth less than each, rates by
// payment type, the system banks and the dated collection rates.
#include <QDateTime>
#include <QHash>
#include <optional>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

using Opciones = QHash<QString, ManejadorProcedimiento>;

// Hands every entry of one option table to RegistrarOpcionProcedimiento, which throws if the
// option is already taken. QHash walks its entries in no fixed order, so nothing may rely on which
// option is registered first.
void registrar(const QString& procedimiento, const Opciones& opciones)
{
    for (auto it = opciones.constBegin(); it != opciones.constEnd(); ++it)
        RegistrarOpcionProcedimiento(procedimiento, it.key(), it.value());
}

// Codes compare as the server's fixed-width text does: trailing blanks do not count.
QString sinBlancosFinales(const QString& t)
{
    // Only the end is cut: "USD  " becomes "USD", while a leading blank stays and makes a
    // different code. Text made only of blanks ends with n at 0 and gives an empty string.
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1).isSpace())
        --n;
    return t.left(n);
}

// Every currency code a handler of this area takes from a call passes through here, so padded and
// unpadded codes reach the queries and the length check in the same form.
QString codigoMoneda(const ContextoProcedimiento& ctx, const char* parametro)
{
    return sinBlancosFinales(ctx.Texto(QString::fromLatin1(parametro)));
}

// Builds the one-row answer that guardarMoneda gives for failure and success alike. The caller has
// to look at ERROR, where 0 means saved, and not at whether a row came back.
Recordset respuestaError(int numero, const QString& texto)
{
    return Recordset({QStringLiteral("ERROR"), QStringLiteral("ERRDESC")}, {{Valor(numero), Valor(texto)}});
}

// The stored rate of one direction and payment type; nullopt when none is stored.
std::optional<Decimal> tasa(const ContextoProcedimiento& ctx, const QString& de, const QString& a,
                            long long tipo)
{
    using namespace ayudas_suite;
    // De, A and IdTipoPago form the primary key of Tasas, so at most one row comes back. The
    // direction matters: for payment type 1 the initial rows hold 7.70 from USD to GTQ but 7.80
    // from GTQ to USD.
    Recordset rs = ctx.Consultar(
        QStringLiteral("SELECT Tasa FROM Tasas WHERE De = @de AND A = @a AND IdTipoPago = @tipo"),
        {p("@de", de), p("@a", a), p("@tipo", tipo)});
    // Fin() is tested first so that the field is read only when there is a row.
    if (rs.Fin() || rs["Tasa"].esNulo())
        return std::nullopt;
    return rs["Tasa"].aDecimal();
}

// ---- qorGetMonedas ----

Opciones getMonedas()
{
    using namespace ayudas_suite;
    // Option keys are matched in upper case by the dispatcher, so two keys that differ only in
    // case would collide at registration.
    Opciones o;
    // The currency list.
    o[QStringLiteral("B")] = [](ContextoProcedimiento& ctx) {
        return ctx.Consultar(QStringLiteral("SELECT IdMoneda AS IDMONEDA, Descripcion AS DESCRIPCION, "
                                            "AceptaCaja AS ACEPTA_CAJA FROM Monedas ORDER BY IdMoneda"));
    };
    // Denominations of one currency: notes first, then coins, largest first.
    o[QStringLiteral("C")] = [](ContextoProcedimiento& ctx) {
        // Valor has a declared type containing TEXT, which SQLite stores with text affinity.
        // Sorting it as it stands would put "5" ahead of "200" in descending order, hence the cast
        // to REAL. IdTabla settles equal values. For GTQ the list runs from the note of 200 down
        // to the note of 1, then from the coin of 1 down to 0.05.
        return ctx.Consultar(
            QStringLiteral(
                "SELECT IdTabla AS IDTABLA, Denominacion AS DENOMINACION, Valor AS VALOR, "
                "Tipo AS TIPO FROM MonedasDenominaciones WHERE IdMoneda = @id "
                "ORDER BY CASE Tipo WHEN 'B' THEN 0 ELSE 1 END, CAST(Valor AS REAL) DESC, IdTabla"),
            {p("@id", codigoMoneda(ctx, "@IDMONEDA"))});
    };
    // One currency.
    o[QStringLiteral("D")] = [](ContextoProcedimiento& ctx) {
        // An unknown code gives an empty result and no error.
        return ctx.Consultar(QStringLiteral("SELECT Descripcion AS DESCRIPCION, Signo AS SIGNO, "
                                            "AceptaCaja AS ACEPTA_CAJA FROM Monedas WHERE IdMoneda = @id"),
                             {p("@id", codigoMoneda(ctx, "@IDMONEDA"))});
    };
    // The other currencies, each with the codes of those worth less than this one ("-GTQ-MXN-").
    o[QStringLiteral("E")] = [](ContextoProcedimiento& ctx) {
        QString id = codigoMoneda(ctx, "@IDMONEDA");
        // MonedasValor holds one row per pair, with the dearer currency in IdMoneda. Sorting by
        // the second code keeps the joined text the same from call to call.
        Recordset menores = ctx.Consultar(
            QStringLiteral("SELECT IdMoneda2 FROM MonedasValor WHERE IdMoneda = @id ORDER BY IdMoneda2"),
            {p("@id", id)});
        QString monval;
        // Each code is added with a dash in front. For EUR the loop builds "-GTQ", then
        // "-GTQ-MXN", then "-GTQ-MXN-USD".
        for (; !menores.Fin(); menores.Siguiente())
            monval += QLatin1Char('-') + menores["IdMoneda2"].aTexto();
        // The closing dash gives every code a dash on both sides, so a search for "-USD-" can
        // match only a whole code. A currency with nothing below it, such as MXN in the initial
        // rows, keeps an empty text and not a lone dash.
        if (!monval.isEmpty())
            monval += QLatin1Char('-');
        // IdMoneda is declared NOCASE, so asking with "usd" still leaves USD out of the list.
        Recordset otras = ctx.Consultar(QStringLiteral("SELECT IdMoneda, Descripcion FROM Monedas "
                                                       "WHERE IdMoneda <> @id ORDER BY IdMoneda"),
                                        {p("@id", id)});
        std::vector<Recordset::Fila> filas;
        // The same MONVAL goes into each row because it describes the currency asked about, not
        // the one in the row. The order of the three values must follow the column names given
        // below.
        for (; !otras.Fin(); otras.Siguiente())
            filas.push_back({otras["IdMoneda"], otras["Descripcion"], Valor(monval)});
        return Recordset(
            {QStringLiteral("IDMONEDA"), QStringLiteral("DESCRIPCION"), QStringLiteral("MONVAL")},
            std::move(filas));
    };
    // The currencies a collection rate can be entered for: accepted at the desk, not the base.
    o[QStringLiteral("10")] = [](ContextoProcedimiento& ctx) {
        // With the initial rows this returns only USD: GTQ is the base currency, and EUR and MXN
        // are not accepted at the desk.
        return ctx.Consultar(QStringLiteral("SELECT IdMoneda, Descripcion FROM Monedas "
                                            "WHERE AceptaCaja = 'S' AND EsBase = 0 ORDER BY IdMoneda"));
    };
    return o;
}

// ---- qorSetMonedas ----

Recordset guardarMoneda(ContextoProcedimiento& ctx, bool nueva)
{
    using namespace ayudas_suite;
    // The checks run in order and the first that fails answers with its own number, 1 to 6. Those
    // on the text alone come before the one that needs the database. Since trailing blanks are
    // already gone, a padded "USD     " counts as 3 characters and passes the limit of 5.
    QString id = codigoMoneda(ctx, "@IDMONEDA");
    QString descripcion = ctx.Texto(QStringLiteral("@DESCRIPCION"));
    QString signo = ctx.Texto(QStringLiteral("@SIGNO"));
    // Brought to a bare upper-case letter before it is checked and stored, because AceptaCaja has
    // no NOCASE collation and option "10" of qorGetMonedas filters on exactly 'S'.
    QString acepta = ctx.Texto(QStringLiteral("@ACEPTA_CAJA")).trimmed().toUpper();
    if (id.trimmed().isEmpty() || id.size() > 5)
        return respuestaError(1, QStringLiteral("El codigoMoneda de moneda debe tener de 1 a 5 caracteres."));
    if (descripcion.trimmed().isEmpty() || descripcion.size() > 50)
        return respuestaError(2, QStringLiteral("La descripcion debe tener de 1 a 50 caracteres."));
    if (signo.trimmed().isEmpty() || signo.size() > 12)
        return respuestaError(3, QStringLiteral("El signo debe tener de 1 a 12 caracteres."));
    if (acepta != QLatin1String("S") && acepta != QLatin1String("N"))
        return respuestaError(4, QStringLiteral("Acepta en caja debe ser S o N."));
    // One lookup serves both modes: a new currency must not exist yet, and a changed one must.
    // Without the second check an update of an unknown code would touch no row and still answer 0.
    bool existe = existeMoneda(ctx, id);
    if (nueva && existe)
        return respuestaError(5, QStringLiteral("La moneda %1 ya existe.").arg(id));
    if (!nueva && !existe)
        return respuestaError(6, QStringLiteral("La moneda %1 no existe.").arg(id));
    // Both statements use the same four parameter names, so one list serves either of them.
    std::vector<Parametro> valores{p("@id", id), p("@d", descripcion), p("@s", signo), p("@a", acepta)};
    // A new currency is stored with EsBase 0 and the update leaves EsBase alone, so saving a
    // currency through these options cannot change which one is the base.
    if (nueva)
        ctx.Ejecutar(QStringLiteral("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, AceptaCaja, EsBase) "
                                    "VALUES (@id, @d, @s, @a, 0)"),
                     valores);
    else
        ctx.Ejecutar(QStringLiteral("UPDATE Monedas SET Descripcion = @d, Signo = @s, AceptaCaja = @a "
                                    "WHERE IdMoneda = @id"),
                     valores);
    return respuestaError(0, {});
}

// A denomination the server cannot take is left out without an answer: the caller reads none.
bool denominacionValida(const QString& descripcion, const Decimal& valor, const QString& tipo)
{
    // The type is compared exactly, so callers trim it and turn it to upper case first. In the
    // initial rows 'B' marks notes and 'M' coins, and option "C" of qorGetMonedas sorts by that
    // letter.
    return !descripcion.trimmed().isEmpty() && descripcion.size() <= 50 && valor.signo() > 0 &&
           (tipo == QLatin1String("M") || tipo == QLatin1String("B"));
}

Opciones setMonedas()
{
    using namespace ayudas_suite;
    Opciones o;
    // "E" and "F" share all their checks; the flag decides between insert and update and which
    // existence error applies.
    o[QStringLiteral("E")] = [](ContextoProcedimiento& ctx) { return guardarMoneda(ctx, true); };
    o[QStringLiteral("F")] = [](ContextoProcedimiento& ctx) { return guardarMoneda(ctx, false); };
    // New denomination.
    o[QStringLiteral("C")] = [](ContextoProcedimiento& ctx) {
        QString id = codigoMoneda(ctx, "@IDMONEDA");
        QString descripcion = ctx.Texto(QStringLiteral("@DENOMINACION"));
        Decimal valor = ctx.Numero(QStringLiteral("@VALOR"));
        QString tipo = ctx.Texto(QStringLiteral("@TIPO")).trimmed().toUpper();
        // The currency is looked up here because the insert would otherwise create a denomination
        // for a code that Monedas does not hold.
        if (existeMoneda(ctx, id) && denominacionValida(descripcion, valor, tipo))
            ctx.Ejecutar(
                QStringLiteral("INSERT INTO MonedasDenominaciones (IdMoneda, Denominacion, Valor, Tipo) "
                               "VALUES (@id, @d, @v, @t)"),
                {p("@id", id), p("@d", descripcion), p("@v", valor.redondeadoPar(2)), p("@t", tipo)});
        // The answer is the same empty result whether or not a row was stored.
        return Recordset();
    };
    // Changed denomination, found by its key within its currency.
    o[QStringLiteral("D")] = [](ContextoProcedimiento& ctx) {
        QString descripcion = ctx.Texto(QStringLiteral("@DENOMINACION"));
        Decimal valor = ctx.Numero(QStringLiteral("@VALOR"));
        QString tipo = ctx.Texto(QStringLiteral("@TIPO")).trimmed().toUpper();
        // No currency lookup is needed: the key and the currency must both match in the WHERE
        // clause, so an unknown currency or another currency's IdTabla changes nothing.
        if (denominacionValida(descripcion, valor, tipo))
            ctx.Ejecutar(
                QStringLiteral("UPDATE MonedasDenominaciones SET Denominacion = @d, Valor = @v, Tipo = @t "
                               "WHERE IdTabla = @idt AND IdMoneda = @id"),
                {p("@d", descripcion), p("@v", valor.redondeadoPar(2)), p("@t", tipo),
                 p("@idt", ctx.Entero(QStringLiteral("@IDTABLA"))),
                 p("@id", codigoMoneda(ctx, "@IDMONEDA"))});
        return Recordset();
    };
    // The second currency is worth less than the first.
    o[QStringLiteral("G")] = [](ContextoProcedimiento& ctx) {
        QString id = codigoMoneda(ctx, "@IDMONEDA");
        QString id2 = codigoMoneda(ctx, "@IDMONEDA2");
        // The comparison ignores case as the NOCASE key columns do, so "usd" and "USD" cannot be
        // stored as a pair. A pair already present hits the primary key and OR IGNORE skips it,
        // which makes repeating the call harmless.
        if (id.compare(id2, Qt::CaseInsensitive) != 0 && existeMoneda(ctx, id) && existeMoneda(ctx, id2))
            ctx.Ejecutar(
                QStringLiteral("INSERT OR IGNORE INTO MonedasValor (IdMoneda, IdMoneda2) VALUES (@a, @b)"),
                {p("@a", id), p("@b", id2)});
        return Recordset();
    };
    // Undoes option "G" for that one direction. Removing USD over GTQ leaves a GTQ over USD row
    // alone, and a pair that is not stored deletes nothing.
    o[QStringLiteral("H")] = [](ContextoProcedimiento& ctx) {
        ctx.Ejecutar(QStringLiteral("DELETE FROM MonedasValor WHERE IdMoneda = @a AND IdMoneda2 = @b"),
                     {p("@a", codigoMoneda(ctx, "@IDMONEDA")), p("@b", codigoMoneda(ctx, "@IDMONEDA2"))});
        return Recordset();
    };
    return o;
}

// ---- qorGetTasas / qorSetTasas ----

Opciones getTasas()
{
    Opciones o;
    // Selling (from the first currency to the second) and buying (back) rates by payment type.
    o[QStringLiteral("B")] = [](ContextoProcedimiento& ctx) {
        QString de = codigoMoneda(ctx, "@DE");
        QString a = codigoMoneda(ctx, "@A");
        // The rows are driven by TiposPago and not by Tasas, so a payment type appears even when
        // no rate has been entered for it.
        Recordset tipos = ctx.Consultar(
            QStringLiteral("SELECT IdTipoPago, Descripcion FROM TiposPago ORDER BY IdTipoPago"));
        std::vector<Recordset::Fila> filas;
        for (; !tipos.Fin(); tipos.Siguiente()) {
            long long tipo = tipos["IdTipoPago"].aEntero();
            // The same lookup runs twice with the currencies swapped. For DE = USD, A = GTQ and
            // type 1, TASA_V is 7.70 and TASA_C 7.80; type 4 has no initial rate, so both fall
            // back to a default Decimal.
            filas.push_back({Valor(tipo), tipos["Descripcion"],
                             Valor(tasa(ctx, de, a, tipo).value_or(Decimal())),
                             Valor(tasa(ctx, a, de, tipo).value_or(Decimal()))});
        }
        return Recordset({QStringLiteral("IDTIPOPAGO"), QStringLiteral("DESCRIPCION"),
                          QStringLiteral("TASA_V"), QStringLiteral("TASA_C")},
                         std::move(filas));
    };
    return o;
}

Opciones setTasas()
{
    using namespace ayudas_suite;
    Opciones o;
    o[QStringLiteral("A")] = [](ContextoProcedimiento& ctx) {
        QString de = codigoMoneda(ctx, "@DE");
        QString a = codigoMoneda(ctx, "@A");
        long long tipo = ctx.Entero(QStringLiteral("@IDTIPOPAGO"));
        Decimal t = ctx.Numero(QStringLiteral("@TASA"));
        // Tasas declares no foreign key to TiposPago, so this query is what keeps rates for
        // unknown payment types out.
        bool tipoExiste =
            ctx.Consultar(QStringLiteral("SELECT 1 FROM TiposPago WHERE IdTipoPago = @t"), {p("@t", tipo)})
                .Filas() > 0;
        // A rate of 0 is accepted here, unlike the collection rates, which must be above 0. A
        // refusal returns the same empty result as a stored rate, so the caller cannot tell them
        // apart from the answer.
        if (t.signo() < 0 || !tipoExiste || de.compare(a, Qt::CaseInsensitive) == 0 ||
            !existeMoneda(ctx, de) || !existeMoneda(ctx, a))
            return Recordset();
        // The first rate for a direction and payment type inserts a row and later ones overwrite
        // it together with the user and time. Only the latest rate is kept, and the opposite
        // direction is a separate row that this call does not touch.
        ctx.Ejecutar(QStringLiteral("INSERT INTO Tasas (De, A, IdTipoPago, Tasa, IdUsuario, Fecha) "
                                    "VALUES (@de, @a, @t, @tasa, @u, @f) ON CONFLICT (De, A, IdTipoPago) "
                                    "DO UPDATE SET Tasa = excluded.Tasa, IdUsuario = excluded.IdUsuario, "
                                    "Fecha = excluded.Fecha"),
                     {p("@de", de), p("@a", a), p("@t", tipo), p("@tasa", t.redondeadoPar(5)),
                      p("@u", ctx.Texto(QStringLiteral("@IDUSUARIO"))),
                      p("@f", QDateTime::currentDateTime())});
        return Recordset();
    };
    return o;
}

// ---- qorGetBancosSis / qorSetBancosSis ----

Opciones getBancos()
{
    Opciones o;
    o[QStringLiteral("A")] = [](ContextoProcedimiento& ctx) {
        return ctx.Consultar(
            QStringLiteral("SELECT Codigo AS CODIGO, Nombre AS NOMBRE FROM BancosSis ORDER BY Codigo"));
    };
    return o;
}

Opciones setBancos()
{
    using namespace ayudas_suite;
    Opciones o;
    o[QStringLiteral("A")] = [](ContextoProcedimiento& ctx) {
        QString nombre = ctx.Texto(QStringLiteral("@NOMBRE"));
        // A blank name leaves the bank as it was, and a code that is not in the table updates no
        // row; neither is reported.
        if (!nombre.trimmed().isEmpty())
            ctx.Ejecutar(QStringLiteral("UPDATE BancosSis SET Nombre = @n WHERE Codigo = @c"),
                         {p("@n", nombre), p("@c", ctx.Entero(QStringLiteral("@CODIGO")))});
        return Recordset();
    };
    // Deleting an unknown code has no effect and gives the same empty answer.
    o[QStringLiteral("B")] = [](ContextoProcedimiento& ctx) {
        ctx.Ejecutar(QStringLiteral("DELETE FROM BancosSis WHERE Codigo = @c"),
                     {p("@c", ctx.Entero(QStringLiteral("@CODIGO")))});
        return Recordset();
    };
    // The code is the server's: one past the highest.
    o[QStringLiteral("C")] = [](ContextoProcedimiento& ctx) {
        QString nombre = ctx.Texto(QStringLiteral("@NOMBRE"));
        // The new code is worked out inside the insert itself. With banks 1 to 4 the next is 5. On
        // an empty table MAX gives NULL, COALESCE turns it into 0 and the first code is 1; the
        // aggregate still yields one row, so the insert goes ahead. Once the highest bank is
        // deleted, its code is given out again.
        if (!nombre.trimmed().isEmpty())
            ctx.Ejecutar(QStringLiteral("INSERT INTO BancosSis (Codigo, Nombre) "
                                        "SELECT COALESCE(MAX(Codigo), 0) + 1, @n FROM BancosSis"),
                         {p("@n", nombre)});
        return Recordset();
    };
    return o;
}

// ---- qorGetCajasTasa / qorSetCajasTasa ----

Opciones getCajasTasa()
{
    Opciones o;
    // The history, newest first.
    o[QStringLiteral("01")] = [](ContextoProcedimiento& ctx) {
        // IdTabla breaks the tie between rates with the same Fecha, so the one entered last still
        // comes first.
        return ctx.Consultar(QStringLiteral("SELECT IdTabla, Fecha, IdMoneda, Tasa, IdUsuario FROM CajasTasa "
                                            "ORDER BY Fecha DESC, IdTabla DESC"));
    };
    return o;
}

Opciones setCajasTasa()
{
    using namespace ayudas_suite;
    Opciones o;
    // Dated by the server; a rate that is not above 0, or an unknown currency, is not stored.
    o[QStringLiteral("01")] = [](ContextoProcedimiento& ctx) {
        QString id = codigoMoneda(ctx, "@IdMoneda");
        Decimal t = ctx.Numero(QStringLiteral("@Tasa"));
        // Each accepted rate is added as a new row and earlier ones stay, which is what gives
        // option "01" of qorGetCajasTasa a history to list. Tasas, by contrast, overwrites.
        if (t.signo() > 0 && existeMoneda(ctx, id))
            ctx.Ejecutar(QStringLiteral("INSERT INTO CajasTasa (Fecha, IdMoneda, Tasa, IdUsuario) "
                                        "VALUES (@f, @id, @t, @u)"),
                         {p("@f", QDateTime::currentDateTime()), p("@id", id), p("@t", t.redondeadoPar(5)),
                          p("@u", ctx.Texto(QStringLiteral("@IdUsuario")))});
        return Recordset();
    };
    return o;
}

// Creates the tables the handlers above query and fills them with initial rows. The CREATE
// statements have no IF NOT EXISTS, so this must run once, on a database that lacks these tables.
void crearTablasMonedas(sqlite3* db)
{
    // NOCASE on the currency code columns is what makes lookups, keys and conflicts ignore case; a
    // new code column needs it too. Monedas is filled before MonedasDenominaciones, which refers
    // to it. The CajasTasa dates are computed from the current day, so the two rates fall at 08:00
    // two days and one day before the tables are created.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE Monedas (
    IdMoneda TEXT PRIMARY KEY COLLATE NOCASE, Descripcion TEXT NOT NULL, Signo TEXT NOT NULL,
    AceptaCaja TEXT NOT NULL DEFAULT 'S', EsBase INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MonedasDenominaciones (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdMoneda TEXT NOT NULL COLLATE NOCASE REFERENCES Monedas (IdMoneda),
    Denominacion TEXT NOT NULL, Valor DECIMAL_TEXT(18,2) NOT NULL, Tipo TEXT NOT NULL);
CREATE TABLE MonedasValor (
    IdMoneda TEXT NOT NULL COLLATE NOCASE, IdMoneda2 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (IdMoneda, IdMoneda2));
CREATE TABLE TiposPago (IdTipoPago INTEGER PRIMARY KEY, Descripcion TEXT NOT NULL);
CREATE TABLE Tasas (
    De TEXT NOT NULL COLLATE NOCASE, A TEXT NOT NULL COLLATE NOCASE, IdTipoPago INTEGER NOT NULL,
    Tasa DECIMAL_TEXT(18,5) NOT NULL, IdUsuario TEXT, Fecha DATETIME,
    PRIMARY KEY (De, A, IdTipoPago));
CREATE TABLE BancosSis (Codigo INTEGER PRIMARY KEY, Nombre TEXT NOT NULL);
CREATE TABLE CajasTasa (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT, Fecha DATETIME NOT NULL,
    IdMoneda TEXT NOT NULL COLLATE NOCASE, Tasa DECIMAL_TEXT(18,5) NOT NULL, IdUsuario TEXT);

INSERT INTO Monedas VALUES
    ('GTQ', 'QUETZALES', 'Q', 'S', 1),
    ('USD', 'DOLARES AMERICANOS', 'US$', 'S', 0),
    ('EUR', 'EUROS', 'EUR', 'N', 0),
    ('MXN', 'PESOS MEXICANOS', 'MX$', 'N', 0);
INSERT INTO MonedasDenominaciones (IdMoneda, Denominacion, Valor, Tipo) VALUES
    ('GTQ', 'BILLETE DE 200', 200, 'B'), ('GTQ', 'BILLETE DE 100', 100, 'B'),
    ('GTQ', 'BILLETE DE 50', 50, 'B'), ('GTQ', 'BILLETE DE 20', 20, 'B'),
    ('GTQ', 'BILLETE DE 10', 10, 'B'), ('GTQ', 'BILLETE DE 5', 5, 'B'),
    ('GTQ', 'BILLETE DE 1', 1, 'B'), ('GTQ', 'MONEDA DE 1', 1, 'M'),
    ('GTQ', 'MONEDA DE 0.50', 0.5, 'M'), ('GTQ', 'MONEDA DE 0.25', 0.25, 'M'),
    ('GTQ', 'MONEDA DE 0.10', 0.1, 'M'), ('GTQ', 'MONEDA DE 0.05', 0.05, 'M'),
    ('USD', 'BILLETE DE 100', 100, 'B'), ('USD', 'BILLETE DE 50', 50, 'B'),
    ('USD', 'BILLETE DE 20', 20, 'B'), ('USD', 'BILLETE DE 10', 10, 'B'),
    ('USD', 'BILLETE DE 5', 5, 'B'), ('USD', 'BILLETE DE 1', 1, 'B'),
    ('USD', 'MONEDA DE 0.25', 0.25, 'M'), ('USD', 'MONEDA DE 0.10', 0.1, 'M'),
    ('USD', 'MONEDA DE 0.05', 0.05, 'M'), ('USD', 'MONEDA DE 0.01', 0.01, 'M');
INSERT INTO MonedasValor VALUES ('USD', 'GTQ'), ('USD', 'MXN'), ('EUR', 'GTQ'), ('EUR', 'USD'),
    ('EUR', 'MXN'), ('GTQ', 'MXN');
INSERT INTO TiposPago VALUES (1, 'CONTADO EFECTIVO'), (2, 'TARJETA DE CREDITO'), (3, 'CHEQUE'),
    (4, 'TRANSFERENCIA');
INSERT INTO Tasas (De, A, IdTipoPago, Tasa, IdUsuario) VALUES
    ('USD', 'GTQ', 1, 7.70, 'admin'), ('GTQ', 'USD', 1, 7.80, 'admin'),
    ('USD', 'GTQ', 2, 7.65, 'admin'), ('GTQ', 'USD', 2, 7.85, 'admin'),
    ('USD', 'GTQ', 3, 7.60, 'admin'), ('GTQ', 'USD', 3, 7.80, 'admin'),
    ('EUR', 'GTQ', 1, 8.35, 'admin'), ('GTQ', 'EUR', 1, 8.50, 'admin');
INSERT INTO BancosSis VALUES (1, 'BANCO INDUSTRIAL'), (2, 'BANRURAL'), (3, 'BANCO G&T CONTINENTAL'),
    (4, 'BAC CREDOMATIC');
INSERT INTO CajasTasa (Fecha, IdMoneda, Tasa, IdUsuario) VALUES
    (strftime('%Y-%m-%d 08:00:00.000', 'now', 'localtime', '-2 days'), 'USD', 7.68, 'admin'),
    (strftime('%Y-%m-%d 08:00:00.000', 'now', 'localtime', '-1 days'), 'USD', 7.70, 'admin');
)"));
}

} // namespace

// Describes the area without touching the database: it returns one function that creates the
// tables and another that registers the handlers. The handlers query those tables, so crear has to
// have run before any of them is called.
AreaSuite AreaMonedas()
{
    AreaSuite a;
    a.nombre = QStringLiteral("monedas");
    a.crear = crearTablasMonedas;
    // Runs once per process: a second run would register the same options again and
    // RegistrarOpcionProcedimiento would throw on the first one.
    a.registrar = [] {
        registrar(QStringLiteral("qorGetMonedas"), getMonedas());
        registrar(QStringLiteral("qorSetMonedas"), setMonedas());
        registrar(QStringLiteral("qorGetTasas"), getTasas());
        registrar(QStringLiteral("qorSetTasas"), setTasas());
        registrar(QStringLiteral("qorGetBancosSis"), getBancos());
        registrar(QStringLiteral("qorSetBancosSis"), setBancos());
        registrar(QStringLiteral("qorGetCajasTasa"), getCajasTasa());
        registrar(QStringLiteral("qorSetCajasTasa"), setCajasTasa());
    };
    return a;
}

} // namespace tramonta
