// After the final close: the closing that awaits the supervisor's confirmation and the confirmation
// itself, and what the closing report screen asks: the registers it offers and the closed periods of a
// register (or of all) between two dates.
#include <QDateTime>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// "21": the oldest closing of this workstation's registers that waits for confirmation; a row with a
// Null id when there is none.
Recordset cierrePorConfirmar(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT a.IdAperturaCierre, c.Descripcion, a.FechaCierre AS Fecha
FROM CajasAperturaCierre a JOIN Cajas c ON c.IdCaja = a.IdCaja
WHERE a.Estado = 'CERRADA' AND a.Confirmada = 'NO'
  AND EXISTS (SELECT 1 FROM CajasEquipos e WHERE e.IdCaja = a.IdCaja AND e.IdEquipo = @Equipo COLLATE NOCASE)
ORDER BY a.FechaCierre, a.IdAperturaCierre LIMIT 1)"),
                                 {p("@Equipo", equipoQueLlama(ctx))});
    if (!rs.Fin())
        return rs;
    return Recordset(
        {QStringLiteral("IdAperturaCierre"), QStringLiteral("Descripcion"), QStringLiteral("Fecha")},
        {{Valor::Nulo(Valor::Tipo::Entero), Valor(), Valor::Nulo(Valor::Tipo::FechaHora)}});
}

// "15": the supervisor confirms a closed period; the register may then be opened again.
Recordset confirmarCierre(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const long long periodo = ctx.Entero(QStringLiteral("@IdAperturaCierre"));
    const QString usuario = ctx.Texto(QStringLiteral("@IdUsuario")).trimmed();
    Recordset rs = ctx.Consultar(
        QStringLiteral(
            "SELECT IdCaja, Estado, Confirmada FROM CajasAperturaCierre WHERE IdAperturaCierre = @id"),
        {p("@id", periodo)});
    if (rs.Fin())
        return respuesta(QStringLiteral("El cierre %1 no existe.").arg(periodo));
    if (rs["Estado"].textoONada() != QLatin1String("CERRADA"))
        return respuesta(QStringLiteral("El período %1 no ha sido cerrado.").arg(periodo));
    if (rs["Confirmada"].textoONada() == QLatin1String("SI"))
        return respuesta(QStringLiteral("El cierre %1 ya fue confirmado.").arg(periodo));
    if (usuario.isEmpty())
        return respuesta(QStringLiteral("No se indicó el usuario que confirma el cierre."));
    const long long caja = rs["IdCaja"].aEntero();
    const QDateTime ahora = QDateTime::currentDateTime();
    ctx.Ejecutar(QStringLiteral("UPDATE CajasAperturaCierre SET Confirmada = 'SI', IdUsuarioConfirma = @u, "
                                "FechaConfirma = @f WHERE IdAperturaCierre = @id"),
                 {p("@u", usuario), p("@f", ahora), p("@id", periodo)});
    // The register follows its latest period only.
    ctx.Ejecutar(QStringLiteral(R"(
UPDATE Cajas SET Confirmada = 'SI', IdUsuarioConfirma = @u, FechaConfirma = @f
WHERE IdCaja = @c AND Estado = 'CERRADA'
  AND @id = (SELECT MAX(IdAperturaCierre) FROM CajasAperturaCierre WHERE IdCaja = @c))"),
                 {p("@u", usuario), p("@f", ahora), p("@c", caja), p("@id", periodo)});
    return respuesta(QString());
}

// "16": the registers offered to the user: those this workstation may operate.
Recordset cajasDelUsuario(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    return ctx.Consultar(QStringLiteral(R"(
SELECT c.IdCaja, c.Descripcion FROM Cajas c
WHERE EXISTS (SELECT 1 FROM CajasEquipos e WHERE e.IdCaja = c.IdCaja AND e.IdEquipo = @Equipo COLLATE NOCASE)
ORDER BY c.IdCaja)"),
                         {p("@Equipo", equipoQueLlama(ctx))});
}

// "17": every register.
Recordset todasLasCajas(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(QStringLiteral("SELECT IdCaja, Descripcion FROM Cajas ORDER BY IdCaja"));
}

// "18": the closed periods of a register (0: of every register) closed between two days.
Recordset cierresEntre(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    auto dia = [&](const char* nombre) {
        const Valor v = ctx.Param(QString::fromLatin1(nombre));
        if (v.esNulo())
            return QString();
        if (v.tipo() == Valor::Tipo::FechaHora)
            return v.aFechaHora().date().toString(Qt::ISODate);
        return v.aTexto().left(10);
    };
    return ctx.Consultar(QStringLiteral(R"(
SELECT a.IdAperturaCierre, a.FechaCierre AS Fecha, c.Descripcion
FROM CajasAperturaCierre a JOIN Cajas c ON c.IdCaja = a.IdCaja
WHERE a.Estado = 'CERRADA' AND (@caja = 0 OR a.IdCaja = @caja)
  AND substr(a.FechaCierre, 1, 10) BETWEEN @desde AND @hasta
ORDER BY a.FechaCierre, a.IdAperturaCierre)"),
                         {p("@caja", ctx.Entero(QStringLiteral("@IdCaja"))),
                          p("@desde", Valor(dia("@fechaInicial"))), p("@hasta", Valor(dia("@fechaFinal")))});
}

} // namespace

AreaSuite AreaCierreConfirmacion()
{
    AreaSuite a;
    a.nombre = QStringLiteral("confirmacion y reporte de cierres");
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetCajas19");
        RegistrarOpcionProcedimiento(get, QStringLiteral("21"), cierrePorConfirmar);
        RegistrarOpcionProcedimiento(get, QStringLiteral("16"), cajasDelUsuario);
        RegistrarOpcionProcedimiento(get, QStringLiteral("17"), todasLasCajas);
        RegistrarOpcionProcedimiento(get, QStringLiteral("18"), cierresEntre);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas19"), QStringLiteral("15"), confirmarCierre);
    };
    return a;
}

} // namespace tramonta
