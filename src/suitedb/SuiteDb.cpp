/*
 * Gathers the areas into one list, hands their table scripts to the back end for when a database
 * is created, and registers their procedure handlers at once. The strict answer check goes on
 * last. The connection string only names the database; it opens and prepares nothing.
 */
#include "suitedb/SuiteDb.h"

#include <vector>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/RespuestasEstrictas.h"

namespace tramonta
{

void PrepararSuiteDb()
{
    static bool hecho = false;
    if (hecho)
        return;
    // Set before the work starts, so a call arriving while the areas register returns at once.
    hecho = true;
    std::vector<AreaSuite> areas = {
        AreaEmpresa(),
        AreaUsuarios(),
        AreaContabilidad(),
        AreaSeries(),
        AreaCajas(),
        AreaConsultas(),
        AreaMonedas(),
        AreaMenu(),
        AreaEquiposCaja(),
        AreaSubCajas(),
        AreaEquiposAutorizados(),
        AreaOperadoresTC(),
        AreaPedidos(),
        AreaCajasPeriodo(),
        AreaCobros(),
        AreaFacturas(),
        AreaRecibos(),
        AreaCheques(),
        AreaTurnos(),
        AreaEleccionesConsulta(),
        AreaDteSalvador(),
        AreaFormasSalvador(),
        AreaFel(),
        AreaApertura(),
        AreaFacturasEmision(),
        AreaFacturasMatriz(),
        AreaFacturasSinFirma(),
        AreaFelCertificacion(),
        AreaReportesCobros(),
        AreaFacturasRegistro(),
        AreaVales(),
        AreaFacturasRegionales(),
        AreaRespaldos(),
        AreaCierre(),
        AreaCierreConfirmacion(),
        AreaBoletas(),
        AreaCortes(),
    };
    // The list is captured by copy because the callback can outlive this function. Scripts run in
    // list order.
    RegistrarCreacionBase([areas](sqlite3* db) {
        for (const auto& a : areas)
            if (a.crear)
                a.crear(db);
    });
    // Either function may be empty, as `crear` is for AreaSubCajas; calling an empty std::function
    // throws.
    for (const auto& a : areas)
        if (a.registrar)
            a.registrar();
    InstalarRespuestasEstrictas();
}

QString CadenaSuiteDb(const QString& ruta)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=qor;"
                          "Initial Catalog=TramontaOne;Data Source=sqlite:%1")
        .arg(ruta);
}

} // namespace tramonta
