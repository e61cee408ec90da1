#pragma once
// The login record: program-wide values filled at start-up and login, read everywhere.
#include <QString>

namespace tramonta
{

struct RegistroSesion {
    QString CodigoModulo;
    int AutoIngreso = 0;
    QString UsuarioCmd;
    QString ClaveCmd;
    QString ConexionCmd;
    QString VersionPrograma;
    QString FechaVersion;
    QString ArchivoIni;
    bool CambiarClave = false;
    QString CadenaConexion;
    QString NombreUsuario;
    QString IdUsuario;
    QString Servidor;
};

// One per run; used from the user-interface thread only.
extern RegistroSesion Sesion;

} // namespace tramonta
