#pragma once
// The SQL Server back end over FreeTDS db-lib (TDS 7.4, client charset UTF-8). Procedures go as
// RPC with named typed parameters; plain statements through sp_executesql with typed parameters.
// Its files, one job each: ConfiguracionTds.cpp the FreeTDS configuration the program writes, from
// the destination and the settings; ComandosTds the commands (what goes on the wire, how the answer
// is read, what db-lib reports); SesionTds one session, whose calls run on its HiloTds within their
// limit; ReservaTds the sessions held between operations; ConexionTds.cpp the opening (login and
// the check that the link stays encrypted).
#include <QMap>
#include <QString>
#include <memory>

#include "db/Conexion.h"

namespace tramonta
{

// Where a `Data Source` points: "host", "host,port" or "host\instance".
struct DestinoTds {
    QString host;
    int puerto = 0;    // 0 = the default (or the one the instance answers)
    QString instancia; // empty = default instance
    // The server name as db-lib's dbopen takes it.
    QString nombreServidor() const;
};
DestinoTds LeerDestinoTds(const QString& origen);

// The parameter list of sp_executesql for these values: "@IdCaja int, @Nombre nvarchar(4000)".
QString DeclaracionParametros(const std::vector<Parametro>& parametros);
// The SQL Server type of one value, as sp_executesql declares it.
QString TipoSqlServer(const Valor& valor);

// What goes on the wire for a command: a procedure name and its RPC parameters. A procedure goes
// as itself; a statement through sp_executesql with its parameters declared. Values that db-lib
// cannot send as they are (an empty text or binary, a Null decimal) become locals set from
// constants at the top of an sp_executesql statement, and a procedure that has one is called from
// that statement by EXEC with every parameter named.
struct EnvioTds {
    QString procedimiento;
    std::vector<Parametro> parametros;
};
EnvioTds PrepararEnvio(const Comando& comando);

// How the link is protected, from section "SQLSERVER" of the settings file: "CIFRADO" is "require"
// (the default: no encryption, no login) or "request" (for a server that cannot encrypt: the link
// then goes in the clear), "CERTIFICADO" the CA or server certificate file (PEM) the server's
// certificate is checked against, the system's CA store when empty. The host name is always checked.
// "TLSMINIMO" is the oldest TLS version the link takes ("1.2", the default, or "1.0", "1.1", "1.3"
// for a legacy or a newer server), checked once the handshake is over and before the login is sent;
// below 1.2 it lowers the suites too (PrioridadTls).
struct CifradoTds {
    bool requerido = true;
    QString certificado;
    int tlsMinimo = 12; // 10, 11, 12 or 13: TLS 1.0 to 1.3
};
// Throws ErrorBaseDatos for a CIFRADO or TLSMINIMO value other than those named.
CifradoTds LeerCifradoTds(const QString& archivoIni);

// The suites the link offers, as a GnuTLS priority string, put on each handshake of a login in place
// of FreeTDS's own (which takes suites without forward secrecy and CBC with SHA-1): from TLS 1.2 on,
// the forward-secret authenticated suites the HTTPS and FTP links take (ECDHE or DHE with AES-GCM or
// ChaCha20-Poly1305). Empty for a TLSMINIMO of 1.0 or 1.1: a legacy server has none of those, and
// the link then takes what FreeTDS offers.
QByteArray PrioridadTls(const CifradoTds& cifrado);

// Everything the link takes from section "SQLSERVER": its protection, and the limits in seconds that
// apply where a caller gives none (0): "CONEXION" to connect and log in, "TIEMPO" for a command.
struct AjustesTds {
    CifradoTds cifrado;
    int conexion = 15;
    int tiempo = 60;
    int retener = 60; // "RETENER": seconds an idle session is held for the next operation; 0 = not held
};
// Throws ErrorBaseDatos for a value it cannot take.
AjustesTds LeerAjustesTds(const QString& archivoIni);

// The FreeTDS configuration of one destination: a section named after the host, with TDS 7.4,
// the encryption level, the CA file and the host-name check. Throws ErrorBaseDatos for a host,
// instance or certificate path that cannot be written into it as it is.
QString ConfiguracionFreeTds(const DestinoTds& destino, const CifradoTds& cifrado);
// Writes it into this process's private folder and answers the file's path.
QString EscribirConfiguracionFreeTds(const QString& texto);

// Opens with the login of the connection string and the given password, through the private
// configuration only (no freetds.conf of the machine or the user takes part). Throws ErrorBaseDatos
// with the driver's or the server's text; the password never appears in it. A link that would not
// stay encrypted as the settings require is closed before anything after the login is sent.
// The login's host name is the workstation of the options (this computer's name when empty).
// Every call has a limit (the caller's, else the settings'); a call of the library that does not
// come back within it gives the caller back with an error, and its session is never used again.
// The session is held: closing the answer hands it back, and the next open with the same login,
// workstation and settings takes it after a check (a session that failed, was closed by the server
// or has been idle for `retener` seconds is closed instead, and a new one opened before any command
// is sent).
std::shared_ptr<ConexionAbierta> AbrirTds(const QMap<QString, QString>& cadena,
                                          const OpcionesApertura& opciones, const QString& clave,
                                          const AjustesTds& ajustes);
// Closes every held session now.
void CerrarSesionesRetenidas();
// How many idle sessions are held.
int SesionesRetenidas();

} // namespace tramonta
