// The workstations authorised to work as each register (table CajasEquipos of the register
// catalogue): the list of one register, adding a name and taking one away.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// "44": who may work as the register, who authorised each one and when.
Recordset listarEquipos(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(QStringLiteral("SELECT IdEquipo, IdUsuarioCrea, FechaCrea FROM CajasEquipos "
                                        "WHERE IdCaja = @IdCaja ORDER BY IdEquipo"),
                         {{QStringLiteral("@IdCaja"), ctx.Entero(QStringLiteral("@IdCaja"))}});
}

// "30": authorises a name for the register. Names are kept without surrounding blanks, as the
// workstation check compares them.
Recordset agregarEquipo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString equipo = ctx.Texto(QStringLiteral("@IdEquipo")).trimmed();
    const long long caja = ctx.Entero(QStringLiteral("@IdCaja"));
    if (equipo.isEmpty())
        return respuesta(QStringLiteral("Debe ingresar el nombre del equipo"));
    if (equipo.size() > 100)
        return respuesta(QStringLiteral("El nombre del equipo no puede pasar de 100 caracteres"));
    if (ctx.Consultar(QStringLiteral("SELECT IdCaja FROM Cajas WHERE IdCaja = @IdCaja"),
                      {{QStringLiteral("@IdCaja"), caja}})
            .Fin())
        return respuesta(QStringLiteral("La caja %1 no existe").arg(caja));
    const std::vector<Parametro> clave{{QStringLiteral("@IdCaja"), caja},
                                       {QStringLiteral("@IdEquipo"), equipo}};
    if (!ctx.Consultar(QStringLiteral("SELECT IdEquipo FROM CajasEquipos WHERE IdCaja = @IdCaja AND "
                                      "IdEquipo = @IdEquipo"),
                       clave)
             .Fin())
        return respuesta(
            QStringLiteral("El equipo %1 ya está autorizado para la caja %2").arg(equipo).arg(caja));
    std::vector<Parametro> p = clave;
    p.push_back({QStringLiteral("@IdUsuario"), ctx.Texto(QStringLiteral("@IdUsuario"))});
    p.push_back({QStringLiteral("@Fecha"), QDateTime::currentDateTime()});
    ctx.Ejecutar(QStringLiteral("INSERT INTO CajasEquipos (IdCaja, IdEquipo, IdUsuarioCrea, FechaCrea) "
                                "VALUES (@IdCaja, @IdEquipo, @IdUsuario, @Fecha)"),
                 p);
    return respuesta({});
}

// "31": takes the name away from the register; a name that is not there changes nothing.
Recordset quitarEquipo(ContextoProcedimiento& ctx)
{
    ctx.Ejecutar(QStringLiteral("DELETE FROM CajasEquipos WHERE IdCaja = @IdCaja AND IdEquipo = @IdEquipo"),
                 {{QStringLiteral("@IdCaja"), ctx.Entero(QStringLiteral("@IdCaja"))},
                  {QStringLiteral("@IdEquipo"), ctx.Texto(QStringLiteral("@IdEquipo")).trimmed()}});
    return Recordset();
}

} // namespace

AreaSuite AreaEquiposAutorizados()
{
    AreaSuite a;
    a.nombre = QStringLiteral("equipos autorizados");
    // Besides this workstation (authorised by the register catalogue), a second workstation on each
    // demo register, so the lists show more than one name.
    a.crear = [](sqlite3* db) {
        EjecutarSqlite(db,
                       QStringLiteral("INSERT OR IGNORE INTO CajasEquipos (IdCaja, IdEquipo, IdUsuarioCrea, "
                                      "FechaCrea) VALUES (1, 'CAJA01-RESPALDO', 'admin', @Alta), "
                                      "(2, 'CAJA02-EXPRESS', 'demo', @Alta2)"),
                       {{QStringLiteral("@Alta"), QDateTime(QDate(2024, 7, 1), QTime(8, 30))},
                        {QStringLiteral("@Alta2"), QDateTime(QDate(2024, 7, 15), QTime(14, 5, 12))}});
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas"), QStringLiteral("44"), listarEquipos);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("30"), agregarEquipo);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("31"), quitarEquipo);
    };
    return a;
}

} // namespace tramonta
