#pragma once
// The shared connection `Conexion`, opened right before each database operation and closed right
// after it. Which back end serves it follows `Data Source` of the connection string:
// "sqlite:<path>" is the embedded stand-in of the suite database, anything else a SQL Server, whose
// session is held underneath between operations (closing hands it back; see AbrirTds).
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

#include "db/Comando.h"
#include "db/FilasCrudas.h"
#include "db/Recordset.h"

namespace tramonta
{

// What AbrirConexion fixes before it opens.
struct OpcionesApertura {
    QString cadena; // the connection string
    QString cursor; // the caller's choice, as given ("S" = server-side)
    bool ladoServidor = false;
    int tiempoComando = 0; // seconds, 0 = no limit
    int tiempoConexion = 0;
    // The workstation the connection speaks for: the host name its login carries, which the server
    // takes as the calling computer (the stand-in too). Empty = this computer (NombreDeEsteEquipo).
    QString equipo;
};

// This computer's name as the register tables hold it and a server knows it from the login: the
// host name's first label, in upper case, at most 15 characters (the old platform's NetBIOS name).
QString NombreDeEsteEquipo();
// That name for the host name `host`.
QString NombreEquipoDeHost(const QString& host);
// This computer's host name, as the system gives it.
QString NombreHostDeEsteEquipo();
// Where this computer's host name is not its own NetBIOS-style name (it has a domain, or its first
// label is longer than 15 characters, so that other computers may be cut to the same name), the
// sentence that tells the user which name the program and the registers use; empty otherwise.
QString AvisoNombreEquipo();
// For tests: the host name the three above read instead of the system's (empty: the system's).
void FijarNombreHost(const QString& host);

// An open connection of a back end.
class ConexionAbierta
{
public:
    virtual ~ConexionAbierta() = default;
    // Runs one command; the first result set is answered, any further ones are drained.
    // Failures throw ErrorBaseDatos with the driver's or the server's text.
    virtual Recordset Ejecutar(const Comando& comando) = 0;
    // The same, its rows handed to `crudas` as they are fetched when the back end can (the answer
    // then holds none of them); otherwise `crudas` is never called and the answer is as above.
    virtual Recordset EjecutarCrudas(const Comando& comando, LectorFilas& crudas)
    {
        (void)crudas;
        return Ejecutar(comando);
    }
    virtual void Cerrar() = 0;
    // Its commands may run on another thread while other connections run theirs (a SQL Server
    // session, whose calls already go to a thread of their own); LecturasSimultaneas then waits on
    // several at once.
    virtual bool Simultanea() const { return false; }
};

// Opens a connection or throws ErrorBaseDatos with the driver's text (never the password).
using AbridorConexion = std::function<std::shared_ptr<ConexionAbierta>(const OpcionesApertura&)>;

// Replaces how connections are opened (tests); an empty function restores the back ends.
void InstalarAbridor(AbridorConexion abridor);

// "Key=Value;..." of a connection string; keys in lower case, values trimmed.
QMap<QString, QString> LeerCadenaConexion(const QString& cadena);

class ConexionActual
{
public:
    bool Abierta() const { return static_cast<bool>(abierta_); }
    // Runs a command on the open connection; the result set holds the connection alive.
    // Without an open connection it throws ErrorBaseDatos.
    Recordset Ejecutar(const Comando& comando);
    Recordset Ejecutar(const Comando& comando) const = delete;
    // The same, rows handed raw to `crudas` where the back end can (ConexionAbierta).
    Recordset Ejecutar(const Comando& comando, LectorFilas& crudas);
    const OpcionesApertura& Opciones() const { return opciones_; }

private:
    friend bool AbrirConexion(const QString&, int);
    friend void CerrarConexion();
    std::shared_ptr<ConexionAbierta> abierta_;
    OpcionesApertura opciones_;
};

// The current connection, one program-wide value.
extern ConexionActual Conexion;

// Opens a new `Conexion` with Sesion.CadenaConexion. When it cannot, the driver's text is shown
// once through MensajeError and the answer is false: the operation stops before its command.
bool AbrirConexion(const QString& cursor = {}, int tiempo = 0);
// Closes and empties `Conexion`; never reports anything.
void CerrarConexion();
// A connection of the caller's own, outside `Conexion`, opened with Sesion.CadenaConexion: for a
// check that may run while another operation holds `Conexion`. Throws ErrorBaseDatos with the
// driver's text; shows nothing.
std::shared_ptr<ConexionAbierta> AbrirConexionPropia(const QString& cursor = {}, int tiempo = 0);
// The server's date and time, on a connection of its own. Invalid when the server could not be
// reached (the failure has been shown). While a MismaFechaServidor lives on this thread, the server
// is asked once and the moment it answered is given again.
QDateTime FechaServidor();

// One document carries one server time: a document's lines that print the server's time, however
// many, print the moment first read. Nested ones keep the outermost's moment; a failed read is not
// kept, so the next line asks again.
class MismaFechaServidor
{
public:
    MismaFechaServidor();
    ~MismaFechaServidor();
    MismaFechaServidor(const MismaFechaServidor&) = delete;
    MismaFechaServidor& operator=(const MismaFechaServidor&) = delete;
};

// Closes `Conexion` when an operation leaves, also through an exception.
class CierreConexion
{
public:
    CierreConexion() = default;
    CierreConexion(const CierreConexion&) = delete;
    CierreConexion& operator=(const CierreConexion&) = delete;
    ~CierreConexion() { CerrarConexion(); }
};

} // namespace tramonta
