// Document series a register works with: order series, invoice series (with the print format and
// page length that the invoice outputs read) and cash-receipt series.
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

// Each series list stands alone: one table made in `crear` and one read-only option bound in
// `registrar`, each under a different procedure. The handlers run only when a screen calls, so the
// order of the three registrations does not matter.
AreaSuite AreaSeries()
{
    AreaSuite a;
    a.nombre = QStringLiteral("series");
    a.crear = [](sqlite3* db) {
        // The statements have no IF NOT EXISTS, so they need a database without these tables.
        // SQLite gives a type name containing TEXT text affinity, so `Largo` 7.5 is kept as '7.5'
        // and compares as text unless cast. `Formato` is no key: FEL and FELB share 250.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE SeriesPedidos (Serie TEXT PRIMARY KEY, Descripcion TEXT NOT NULL);
INSERT INTO SeriesPedidos VALUES
    ('PCA', 'PEDIDOS CAJA PRINCIPAL'), ('PCB', 'PEDIDOS CAJA EXPRESS'), ('PWEB', 'PEDIDOS WEB');

CREATE TABLE SeriesFacturas (
    Serie TEXT PRIMARY KEY, Descripcion TEXT NOT NULL, Formato INTEGER NOT NULL DEFAULT 0,
    Largo DECIMAL_TEXT(10,2) NOT NULL DEFAULT 11);
INSERT INTO SeriesFacturas VALUES
    ('FEL', 'FACTURA ELECTRONICA', 250, 11),
    ('FELB', 'FACTURA ELECTRONICA CAJA EXPRESS', 250, 11),
    ('CFE', 'CREDITO FISCAL ELECTRONICO', 251, 11),
    ('FM11', 'FACTURA FORMA CONTINUA LEMPIRAS', 11, 11),
    ('FM15', 'FACTURA FORMA CONTINUA 15', 15, 7),
    ('FM19', 'FACTURA FORMA CONTINUA CORDOBAS', 19, 11),
    ('FM25', 'FACTURA FORMA SENCILLA', 25, 7.5),
    ('FM35', 'FACTURA FORMA CORTA LEMPIRAS', 35, 5.5),
    ('FM37', 'FACTURA FORMA 37 LEMPIRAS', 37, 11),
    ('FM38', 'FACTURA FORMA 38 LEMPIRAS', 38, 11);

CREATE TABLE SeriesRecibos (Codigo TEXT PRIMARY KEY, Descripcion TEXT NOT NULL);
INSERT INTO SeriesRecibos VALUES ('RC', 'RECIBOS DE CAJA'), ('RCB', 'RECIBOS CAJA EXPRESS');
)"));
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetPedidos"), QStringLiteral("02"), [](ContextoProcedimiento& ctx) {
                return ctx.Consultar(
                    QStringLiteral("SELECT Serie, Descripcion FROM SeriesPedidos ORDER BY Serie"));
            });
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetFacturas"), QStringLiteral("08"), [](ContextoProcedimiento& ctx) {
                // `Formato` and `Largo` stay out of this list; it answers just the code and its
                // description.
                return ctx.Consultar(
                    QStringLiteral("SELECT Serie, Descripcion FROM SeriesFacturas ORDER BY Serie"));
            });
        // The sub-register area binds "39" of this same procedure, so a new option here needs a
        // code of its own.
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetCajas"), QStringLiteral("12"), [](ContextoProcedimiento& ctx) {
                // The key column here is `Codigo`, not `Serie` as in the other two lists, and the
                // answer keeps that name.
                return ctx.Consultar(
                    QStringLiteral("SELECT Codigo, Descripcion FROM SeriesRecibos ORDER BY Codigo"));
            });
    };
    return a;
}

} // namespace tramonta
