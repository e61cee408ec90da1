// The certification state of the Guatemala FEL documents: qorGetFel answers whether a document is
// certified already (Existe), qorSetFEL records every attempt as it was sent. A certified invoice
// ("01" with Resultado "true") also gets its row in FacturasFEL, where the invoice layouts read the
// certifier's series, number and authorisation.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// The two kinds are looked up in different places. An invoice is sought by series and number in
// FacturasFEL, where guardarCertificacion writes only accepted results, so a refused attempt does
// not make it exist. A note has an id in place of these and is sought by IdNCR among the attempts
// of option '03'.
Recordset existeCertificacion(ContextoProcedimiento& ctx, bool nota)
{
    using namespace ayudas_suite;
    // COUNT(*) returns one row even when nothing matches, so "n" can be read without testing for
    // the end of the result.
    const long long n =
        nota ? ctx.Consultar(QStringLiteral("SELECT COUNT(*) AS n FROM FelIntentos "
                                            "WHERE Opcion = '03' AND IdNCR = @id"),
                             {p("@id", ctx.Entero(QStringLiteral("@IdNCR")))})["n"]
                   .aEntero()
             : ctx.Consultar(QStringLiteral(
                                 "SELECT COUNT(*) AS n FROM FacturasFEL WHERE Serie = @s AND Numero = @n"),
                             {p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
                              p("@n", ctx.Entero(QStringLiteral("@Numero")))})["n"]
                   .aEntero();
    // The count is reduced to 1 or 0, and there is a row in both cases, so the caller reads Existe
    // and need not handle an empty result.
    return Recordset({QStringLiteral("Existe")}, {{Valor(n > 0 ? 1LL : 0LL)}});
}

// Handles the four options of qorSetFEL alike as far as the attempt log goes; only "01" can go on
// to FacturasFEL. That second write replaces the row with the same key, so certifying again leaves
// the latest authorisation in place of the earlier one.
Recordset guardarCertificacion(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString opcion = ctx.Texto(QStringLiteral("@Opcion"));
    // Trimmed just as existeCertificacion trims it. If one side kept stray blanks, a certified
    // invoice would not be found again.
    const QString serie = ctx.Texto(QStringLiteral("@Serie")).trimmed();
    const long long numero = ctx.Entero(QStringLiteral("@Numero"));
    // IdIntento is left out, so SQLite assigns it and a repeated attempt adds a row of its own and
    // does not overwrite the earlier one.
    ctx.Ejecutar(
        QStringLiteral(
            "INSERT INTO FelIntentos (Opcion, IdNCR, Serie, Numero, Resultado, Descripcion, IdSat, "
            "IdSerieSat, cae, IdUsuario, RespuestaB64, Fecha) VALUES "
            "(@o, @id, @s, @n, @r, @d, @sat, @ssat, @cae, @u, @b64, @f)"),
        {p("@o", opcion), p("@id", ctx.Param(QStringLiteral("@IdNCR"))), p("@s", serie), p("@n", numero),
         p("@r", ctx.Param(QStringLiteral("@Resultado"))), p("@d", ctx.Param(QStringLiteral("@Descripcion"))),
         p("@sat", ctx.Param(QStringLiteral("@IdSat"))), p("@ssat", ctx.Param(QStringLiteral("@IdSerieSat"))),
         p("@cae", ctx.Param(QStringLiteral("@cae"))), p("@u", ctx.Param(QStringLiteral("@IdUsuario"))),
         p("@b64", ctx.Param(QStringLiteral("@RespuestaB64"))),
         p("@f", Valor(QDateTime::currentDateTime()))});
    // Every attempt is stored with "01"; only the one the certifier accepted certifies the invoice.
    if (opcion == QLatin1String("01") && ctx.Texto(QStringLiteral("@Resultado")) == QLatin1String("true"))
        ctx.Ejecutar(
            QStringLiteral("INSERT OR REPLACE INTO FacturasFEL (Serie, Numero, IdSerieSat, IdSat, Cae, "
                           "FechaCert, Referencia) VALUES (@s, @n, @ssat, @sat, @cae, @f, NULL)"),
            {p("@s", serie), p("@n", numero), p("@ssat", ctx.Param(QStringLiteral("@IdSerieSat"))),
             p("@sat", ctx.Param(QStringLiteral("@IdSat"))), p("@cae", ctx.Param(QStringLiteral("@cae"))),
             p("@f", Valor(QDateTime::currentDateTime()))});
    // Nothing is reported back: the result has neither columns nor rows.
    return Recordset({}, {});
}

} // namespace

// Creates only the attempt log. FacturasFEL must exist by the time the procedures run.
AreaSuite AreaFelCertificacion()
{
    AreaSuite a;
    a.nombre = QStringLiteral("fel-certificacion");
    a.crear = [](sqlite3* db) {
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE FelIntentos (
    IdIntento INTEGER PRIMARY KEY, Opcion TEXT NOT NULL, IdNCR INTEGER, Serie TEXT, Numero INTEGER,
    Resultado TEXT, Descripcion TEXT, IdSat TEXT, IdSerieSat TEXT, cae TEXT, IdUsuario TEXT,
    RespuestaB64 TEXT, Fecha DATETIME);
)"));
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetFel"), QStringLiteral("02"),
            [](ContextoProcedimiento& ctx) { return existeCertificacion(ctx, false); });
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetFel"), QStringLiteral("07"),
            [](ContextoProcedimiento& ctx) { return existeCertificacion(ctx, true); });
        // One handler serves the four options because it reads @Opcion itself and stores it with
        // the attempt, which is how the notes' '03' is later told apart.
        for (const char* o : {"01", "02", "03", "04"})
            RegistrarOpcionProcedimiento(QStringLiteral("qorSetFEL"), QLatin1String(o), guardarCertificacion);
    };
    return a;
}

} // namespace tramonta
