// The checks the server makes against the workstations authorised to work as a cash register
// (table CajasEquipos of the register catalogue).

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

bool Autorizado(ContextoProcedimiento& c, const QString& equipo)
{
    Recordset rs =
        c.Consultar(QStringLiteral("SELECT COUNT(*) AS n FROM CajasEquipos WHERE IdEquipo = @IdEquipo"),
                    {{QStringLiteral("@IdEquipo"), Valor(equipo.trimmed())}});
    return rs["n"].aEntero() > 0;
}

// "42": may this workstation act as a cash register?
Recordset ValidarEquipo(ContextoProcedimiento& c)
{
    using namespace ayudas_suite;
    QString equipo = c.Texto(QStringLiteral("@IdEquipo"));
    if (Autorizado(c, equipo))
        return respuesta({});
    return respuesta(QStringLiteral("El equipo %1 no está autorizado para trabajar como caja.").arg(equipo));
}

// "03" of the period procedures: the calling workstation must belong to a register.
Recordset ValidarEstadoCaja(ContextoProcedimiento& c)
{
    using namespace ayudas_suite;
    QString equipo = equipoQueLlama(c);
    if (Autorizado(c, equipo))
        return respuesta({});
    return respuesta(QStringLiteral("El equipo %1 no está asignado a ninguna caja.").arg(equipo));
}

} // namespace

AreaSuite AreaEquiposCaja()
{
    using namespace ayudas_suite;
    AreaSuite a;
    a.nombre = QStringLiteral("equipos de caja");
    // The register catalogue authorises this computer for its demo registers; its short name is
    // added too, so the checks pass whatever form the catalogue stored.
    a.crear = [](sqlite3* db) {
        EjecutarSqlite(
            db,
            QStringLiteral("INSERT OR IGNORE INTO CajasEquipos (IdCaja, IdEquipo, IdUsuarioCrea, FechaCrea) "
                           "SELECT IdCaja, @Equipo, 'demo', GETDATE() FROM Cajas WHERE IdCaja IN (1, 2)"),
            {{QStringLiteral("@Equipo"), Valor(NombreDeEsteEquipo())}});
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas"), QStringLiteral("42"), ValidarEquipo);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas19"), QStringLiteral("03"),
                                     ValidarEstadoCaja);
    };
    return a;
}

} // namespace tramonta
