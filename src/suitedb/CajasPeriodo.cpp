// The register selector's questions to the server: the state of the register the calling
// workstation works as, the registers offered for each step of the register's period (opening,
// collecting, cut, closing, confirming a closing) and the check before a closing count. The server
// knows the caller by its host name; none of these calls receives a register id.
#include <QDateTime>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"

namespace tramonta
{

namespace
{

Parametro equipo(const ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    return {QStringLiteral("@Equipo"), Valor(equipoQueLlama(ctx))};
}

QString usuarioYFecha(const Valor& usuario, const Valor& fecha)
{
    QString u = usuario.textoONada();
    QString f = fecha.esNulo() ? QString() : fecha.aFechaHora().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    if (u.isEmpty() && f.isEmpty())
        return {};
    return u + QStringLiteral(" / ") + f;
}

// "23": the register this workstation works as, with the state of its period.
Recordset estadoCajaDelEquipo(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT IdCaja, Descripcion, Estado, IdUsuarioEstado, FechaEstado, Confirmada, IdUsuarioConfirma, FechaConfirma
FROM Cajas WHERE IdCaja = @caja)"),
                                 {p("@caja", LeerCajaDelEquipo(ctx).caja)});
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

// The registers authorised for the calling workstation whose period is in the given state. The
// register the header names as this workstation's ("23") comes first: the selector highlights the
// first row, and it must be the one the header says.
ManejadorProcedimiento cajasEnEstado(const char* condicion)
{
    const QString sql = QStringLiteral(R"(
SELECT c.IdCaja, c.Descripcion AS DESCRIPCION
FROM Cajas c
WHERE EXISTS (SELECT 1 FROM CajasEquipos e WHERE e.IdCaja = c.IdCaja AND e.IdEquipo = @Equipo)
  AND %1
ORDER BY CASE WHEN c.IdCaja = @caja THEN 0 ELSE 1 END, c.IdCaja)")
                            .arg(QString::fromLatin1(condicion));
    return [sql](ContextoProcedimiento& ctx) {
        using namespace ayudas_suite;
        return ctx.Consultar(sql, {equipo(ctx), p("@caja", LeerCajaDelEquipo(ctx).caja)});
    };
}

// The register whose period is open on this workstation: the one its cut and closing act on, so the
// only one offered for them.
Recordset cajaAbiertaEnElEquipo(ContextoProcedimiento& ctx)
{
    const CajaDelEquipo c = LeerCajaDelEquipo(ctx);
    std::vector<Recordset::Fila> filas;
    if (c.periodo > 0)
        filas.push_back({Valor(c.caja), Valor(c.descripcion)});
    return Recordset({QStringLiteral("IdCaja"), QStringLiteral("DESCRIPCION")}, std::move(filas));
}

// "26": may the register of this workstation be counted for its closing?
Recordset revisarCierre(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const CajaDelEquipo c = LeerCajaDelEquipo(ctx);
    QString error;
    if (c.caja == 0)
        error = QStringLiteral("El equipo %1 no tiene caja asignada.").arg(equipoQueLlama(ctx));
    else if (c.periodo == 0)
        error = QStringLiteral("La caja %1 no está abierta, no se puede cerrar.").arg(c.descripcion);
    return respuesta(error);
}

} // namespace

AreaSuite AreaCajasPeriodo()
{
    using namespace ayudas_suite;
    AreaSuite a;
    a.nombre = QStringLiteral("periodo de caja");
    a.registrar = [] {
        const QString p = QStringLiteral("qorGetCajas19");
        RegistrarOpcionProcedimiento(p, QStringLiteral("23"), estadoCajaDelEquipo);
        // Opening: a closed register whose last closing has been confirmed.
        RegistrarOpcionProcedimiento(p, QStringLiteral("01"),
                                     cajasEnEstado("c.Estado = 'CERRADA' AND c.Confirmada = 'SI'"));
        // Collecting: an open register.
        RegistrarOpcionProcedimiento(p, QStringLiteral("02"), cajasEnEstado("c.Estado = 'ABIERTA'"));
        // Cut and closing: the register open on this workstation.
        for (const char* opcion : {"06", "12"})
            RegistrarOpcionProcedimiento(p, QString::fromLatin1(opcion), cajaAbiertaEnElEquipo);
        // Confirming: a closed register whose closing waits for confirmation.
        RegistrarOpcionProcedimiento(p, QStringLiteral("20"),
                                     cajasEnEstado("c.Estado = 'CERRADA' AND c.Confirmada = 'NO'"));
        RegistrarOpcionProcedimiento(p, QStringLiteral("26"), revisarCierre);
    };
    return a;
}

} // namespace tramonta
