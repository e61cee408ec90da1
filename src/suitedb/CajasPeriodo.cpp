// The register selector's questions to the server: the state of the register configured for the
// calling workstation, the registers offered for each step of the register's period (opening,
// collecting, cut, closing, confirming a closing) and the check before a closing count. The server
// knows the caller by its host name; none of these calls receives a register id.
#include <QDateTime>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

using namespace ayudas_suite;

namespace
{

Parametro equipo()
{
    return {QStringLiteral("@Equipo"), Valor(equipoQueLlama())};
}

QString usuarioYFecha(const Valor& usuario, const Valor& fecha)
{
    QString u = usuario.textoONada();
    QString f = fecha.esNulo() ? QString() : fecha.aFechaHora().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    if (u.isEmpty() && f.isEmpty())
        return {};
    return u + QStringLiteral(" / ") + f;
}

// "23": the register this workstation is set up as, with the state of its period.
Recordset cajaDelEquipo(ContextoProcedimiento& ctx)
{
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT IdCaja, Descripcion, Estado, IdUsuarioEstado, FechaEstado, Confirmada, IdUsuarioConfirma, FechaConfirma
FROM Cajas WHERE IdEquipo = @Equipo COLLATE NOCASE ORDER BY IdCaja LIMIT 1)"),
                                 {equipo()});
    std::vector<Recordset::Fila> filas;
    if (!rs.Fin())
        filas.push_back(
            {Valor(QStringLiteral("%1 - %2").arg(rs["IdCaja"].aEntero()).arg(rs["Descripcion"].aTexto())),
             Valor(rs["Estado"].textoONada()), Valor(usuarioYFecha(rs["IdUsuarioEstado"], rs["FechaEstado"])),
             Valor(rs["Confirmada"].textoONada()),
             Valor(usuarioYFecha(rs["IdUsuarioConfirma"], rs["FechaConfirma"]))});
    return Recordset({QStringLiteral("CAJA"), QStringLiteral("ESTADO"), QStringLiteral("USUARIOESTADO"),
                      QStringLiteral("CONFIRMADA"), QStringLiteral("USUARIOCONFIRMA")},
                     std::move(filas));
}

// The registers authorised for the calling workstation whose period is in the given state.
ManejadorProcedimiento cajasEnEstado(const char* condicion)
{
    const QString sql = QStringLiteral(R"(
SELECT c.IdCaja, c.Descripcion AS DESCRIPCION
FROM Cajas c
WHERE EXISTS (SELECT 1 FROM CajasEquipos e WHERE e.IdCaja = c.IdCaja AND e.IdEquipo = @Equipo)
  AND %1
ORDER BY c.IdCaja)")
                            .arg(QString::fromLatin1(condicion));
    return [sql](ContextoProcedimiento& ctx) { return ctx.Consultar(sql, {equipo()}); };
}

// "26": may the register of this workstation be counted for its closing?
Recordset revisarCierre(ContextoProcedimiento& ctx)
{
    Recordset rs = ctx.Consultar(
        QStringLiteral(
            "SELECT IdCaja, Descripcion, Estado FROM Cajas WHERE IdEquipo = @Equipo COLLATE NOCASE "
            "ORDER BY IdCaja LIMIT 1"),
        {equipo()});
    QString error;
    if (rs.Fin())
        error = QStringLiteral("El equipo %1 no tiene caja asignada.").arg(equipoQueLlama());
    else if (rs["Estado"].textoONada() != QLatin1String("ABIERTA"))
        error =
            QStringLiteral("La caja %1 no está abierta, no se puede cerrar.").arg(rs["Descripcion"].aTexto());
    return respuesta(error);
}

} // namespace

AreaSuite AreaCajasPeriodo()
{
    AreaSuite a;
    a.nombre = QStringLiteral("periodo de caja");
    a.registrar = [] {
        const QString p = QStringLiteral("qorGetCajas19");
        RegistrarOpcionProcedimiento(p, QStringLiteral("23"), cajaDelEquipo);
        // Opening: a closed register whose last closing has been confirmed.
        RegistrarOpcionProcedimiento(p, QStringLiteral("01"),
                                     cajasEnEstado("c.Estado = 'CERRADA' AND c.Confirmada = 'SI'"));
        // Collecting, cut and closing: an open register.
        for (const char* opcion : {"02", "06", "12"})
            RegistrarOpcionProcedimiento(p, QString::fromLatin1(opcion),
                                         cajasEnEstado("c.Estado = 'ABIERTA'"));
        // Confirming: a closed register whose closing waits for confirmation.
        RegistrarOpcionProcedimiento(p, QStringLiteral("20"),
                                     cajasEnEstado("c.Estado = 'CERRADA' AND c.Confirmada = 'NO'"));
        RegistrarOpcionProcedimiento(p, QStringLiteral("26"), revisarCierre);
    };
    return a;
}

} // namespace tramonta
