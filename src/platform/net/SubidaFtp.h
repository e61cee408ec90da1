#pragma once
// Storing a file on the document server over FTP with explicit TLS (AUTH TLS, then the login and
// every transfer encrypted), on libcurl; the server's certificate and name are checked as the HTTPS
// peers' are (AjustesRed's CA file, TLS 1.2 at least). Plain FTP only for a destination that says so.
//
// Usage:
//     DestinoFtp d{SysData.XFTP, 21, QStringLiteral("ftpCajas"), *LeerCredencial(ClaveFtp)};
//     ResultadoFtp r = SubirArchivoFtp(d, QStringLiteral("1.gt"), QStringLiteral("25.pdf"), ruta);
//     if (!r.exito) MensajeError(r.mensaje);
//
// One call is one whole session: connect and log in (user and password go as options, never in
// an address), enter the folder directly inside the account's top folder, creating it when it is
// missing, store the file in passive mode and binary from its first byte (a file of that name is
// overwritten), disconnect. Nothing is retried. The connect time-out, and how long the server may
// stay silent or the transfer stay below one byte a second, come from AjustesRed.
#include <QString>

#include "platform/net/AjustesRed.h"

namespace tramonta
{

struct DestinoFtp {
    QString host;
    int puerto = 21;
    QString usuario;
    QString clave;
    // Plain FTP: the password and the files cross the network in the clear. Only where the settings
    // ask for it, for a server that cannot speak TLS.
    bool sinCifrar = false;
};

struct ResultadoFtp {
    bool exito = false;
    // The failure came while connecting or logging in.
    bool fallaConexion = false;
    // The failure's description; it never holds the password.
    QString descripcion;
    // What the user is shown: for a connect or login failure "Error al conectarse a:", the host,
    // "'. Description: " and the description; for any other failure the description alone.
    QString mensaje;
};

// `carpeta` (may be empty: the account's top folder) and `nombreRemoto` are single names: not
// empty, not "." or "..", without "/", "\" or control characters. Anything else is refused before
// connecting.
ResultadoFtp SubirArchivoFtp(const DestinoFtp& destino, const QString& carpeta, const QString& nombreRemoto,
                             const QString& rutaLocal, const AjustesRed& ajustes = AjustesRedActuales());

} // namespace tramonta
