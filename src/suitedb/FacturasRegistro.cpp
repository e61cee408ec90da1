// The print settings of an invoice series as the output step after invoicing reads them, and the
// answers of the older electronic-invoice registration (and its failures) kept with the invoice.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// "A": the page length in inches and the format number of the series.
Recordset ajustesSerie(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(
        QStringLiteral("SELECT CAST(Largo AS REAL) AS LARGO, Formato AS FORMATO FROM SeriesFacturas WHERE Serie = @s"),
        {{QStringLiteral("@s"), ctx.Texto(QStringLiteral("@SERIE")).trimmed()}});
}

// "01": one record per call, the answer's seven fields or a failure's description alone.
Recordset guardarRegistro(ContextoProcedimiento& ctx)
{
    std::vector<Parametro> p = {{QStringLiteral("@Serie"), ctx.Texto(QStringLiteral("@Serie")).trimmed()},
                                {QStringLiteral("@Numero"), ctx.Entero(QStringLiteral("@Numero"))},
                                {QStringLiteral("@Fecha"), QDateTime::currentDateTime()}};
    for (const char* n : {"@Resultado", "@Descripcion", "@IdSat", "@IdSerieSat", "@Cae", "@pSerie",
                          "@pNoDocumento", "@Usuario"})
        p.push_back({QString::fromLatin1(n), ctx.Param(QString::fromLatin1(n))});
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO FacturasRegistro (Serie, Numero, Fecha, Resultado, Descripcion, IdSat, IdSerieSat, Cae, pSerie,
                              pNoDocumento, Usuario)
VALUES (@Serie, @Numero, @Fecha, @Resultado, @Descripcion, @IdSat, @IdSerieSat, @Cae, @pSerie, @pNoDocumento,
        @Usuario))"),
                 p);
    return Recordset({}, {});
}

} // namespace

AreaSuite AreaFacturasRegistro()
{
    AreaSuite a;
    a.nombre = QStringLiteral("registro de facturas");
    a.crear = [](sqlite3* db) {
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE FacturasRegistro (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Fecha DATETIME NOT NULL,
    Resultado TEXT, Descripcion TEXT, IdSat TEXT, IdSerieSat TEXT, Cae TEXT, pSerie TEXT, pNoDocumento TEXT,
    Usuario TEXT);
)"));
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas"), QStringLiteral("A"), ajustesSerie);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetFacturas"), QStringLiteral("01"), guardarRegistro);
    };
    return a;
}

} // namespace tramonta
