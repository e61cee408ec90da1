#pragma once
// The SQL Server back end over FreeTDS db-lib (TDS 7.4, client charset UTF-8). Procedures go as
// RPC with named typed parameters; plain statements through sp_executesql with typed parameters.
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

// Opens with the login of the connection string and the given password. Throws ErrorBaseDatos
// with the driver's or the server's text; the password never appears in it.
std::shared_ptr<ConexionAbierta> AbrirTds(const QMap<QString, QString>& cadena,
                                          const OpcionesApertura& opciones, const QString& clave);

} // namespace tramonta
