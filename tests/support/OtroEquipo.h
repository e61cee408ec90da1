#pragma once
// Two workstations in one test run. Each connection names the workstation it speaks for
// (OpcionesApertura::equipo, the host name of a SQL Server login), and the stand-in takes that as the
// calling computer, directly or through the TDS bridge. A test till opens its connections with another
// name than this computer's; while an EquipoDelPrograma lives, the program's own connections do too
// (the program's session at another till, or the same till after a restart).
#include <QDateTime>
#include <QString>
#include <memory>

#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "support/PuenteTds.h"

namespace tramonta::pruebas
{

// The other till of the tests: a workstation of its own, authorised where a test says so.
inline const QString EquipoOtraCaja = QStringLiteral("CAJA2");

// A connection opened as the program's are opened in this run.
inline std::shared_ptr<ConexionAbierta> AbrirComoElPrograma(const OpcionesApertura& op)
{
    const QString origen = LeerCadenaConexion(op.cadena).value(QStringLiteral("data source"));
    if (origen.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return AbrirSqlite(origen.mid(7), op);
    return PuenteComun().Abrir(op);
}

// Authorises `equipo` for register `caja` of the database of `cadena`, as the register catalogue's
// "Equipos" does.
inline void AutorizarEquipo(const QString& cadena, long long caja, const QString& equipo)
{
    OpcionesApertura op;
    op.cadena = cadena;
    auto conexion = AbrirComoElPrograma(op);
    conexion->Ejecutar(
        Comando::Sentencia(
            QStringLiteral("INSERT OR IGNORE INTO CajasEquipos (IdCaja, IdEquipo, IdUsuarioCrea, "
                           "FechaCrea) VALUES (@c, @e, 'demo', @f)"))
            .Param(QStringLiteral("@c"), caja)
            .Param(QStringLiteral("@e"), equipo)
            .Param(QStringLiteral("@f"), QDateTime::currentDateTime()));
    conexion->Cerrar();
}

// While it lives, the program's connections speak for `equipo`. `abrir` is how this run opens them
// (empty: as CadenaDemo set it up), set again as it is when the object ends.
class EquipoDelPrograma
{
public:
    explicit EquipoDelPrograma(QString equipo, AbridorConexion abrir = {}) : abrir_(std::move(abrir))
    {
        CerrarConexion();
        CerrarSesionesRetenidas();
        InstalarAbridor([equipo = std::move(equipo), abrir = abrir_](const OpcionesApertura& op) {
            OpcionesApertura otra = op;
            otra.equipo = equipo;
            return abrir ? abrir(otra) : AbrirComoElPrograma(otra);
        });
    }
    ~EquipoDelPrograma()
    {
        CerrarConexion();
        CerrarSesionesRetenidas();
        if (abrir_)
            InstalarAbridor(abrir_);
        else if (PorPuente())
            InstalarAbridor(AbrirComoElPrograma);
        else
            InstalarAbridor({});
    }
    EquipoDelPrograma(const EquipoDelPrograma&) = delete;
    EquipoDelPrograma& operator=(const EquipoDelPrograma&) = delete;

private:
    AbridorConexion abrir_;
};

} // namespace tramonta::pruebas
