// Sub-registers: registers that name a master register (IdCajaMaster of the register catalogue).
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// "39": the sub-registers of one master, in code order. An ordinary register has master 0, which
// names no register, so 0 lists nothing.
Recordset subCajas(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(QStringLiteral("SELECT IdCaja, Descripcion FROM Cajas WHERE IdCajaMaster = "
                                        "@IdCajaMaster AND IdCajaMaster <> 0 ORDER BY IdCaja"),
                         {{QStringLiteral("@IdCajaMaster"), ctx.Entero(QStringLiteral("@IdCajaMaster"))}});
}

} // namespace

AreaSuite AreaSubCajas()
{
    AreaSuite a;
    a.nombre = QStringLiteral("sub cajas");
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas"), QStringLiteral("39"), subCajas);
    };
    return a;
}

} // namespace tramonta
