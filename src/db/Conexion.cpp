#include "db/Conexion.h"

#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "db/tds/ConexionTds.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/settings/Credenciales.h"

namespace tramonta
{

ConexionActual Conexion;

namespace
{

std::shared_ptr<ConexionAbierta> abrirPorOrigen(const OpcionesApertura& op)
{
    auto datos = LeerCadenaConexion(op.cadena);
    QString origen = datos.value(QStringLiteral("data source"));
    if (origen.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return AbrirSqlite(origen.mid(7), op);
    // The settings are checked before the password is read: a wrong one opens nothing.
    const AjustesTds ajustes = LeerAjustesTds(Sesion.ArchivoIni);
    QString error;
    auto clave = LeerCredencial(ClaveSql, &error);
    if (!clave)
        throw ErrorBaseDatos(error);
    return AbrirTds(datos, op, *clave, ajustes);
}

OpcionesApertura opcionesDe(const QString& cursor, int tiempo)
{
    OpcionesApertura op;
    op.cadena = Sesion.CadenaConexion;
    op.cursor = cursor;
    op.ladoServidor = cursor == QLatin1String("S");
    op.tiempoComando = tiempo;
    op.tiempoConexion = tiempo;
    return op;
}

AbridorConexion& abridor()
{
    static AbridorConexion a = abrirPorOrigen;
    return a;
}

} // namespace

void InstalarAbridor(AbridorConexion a)
{
    abridor() = a ? std::move(a) : AbridorConexion(abrirPorOrigen);
}

QMap<QString, QString> LeerCadenaConexion(const QString& cadena)
{
    QMap<QString, QString> r;
    for (const QString& parte : cadena.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        int igual = parte.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        r.insert(parte.left(igual).trimmed().toLower(), parte.mid(igual + 1).trimmed());
    }
    return r;
}

Recordset ConexionActual::Ejecutar(const Comando& comando)
{
    if (!abierta_)
        throw ErrorBaseDatos(QStringLiteral("No hay una conexión abierta con el servidor."));
    Recordset rs = abierta_->Ejecutar(comando);
    rs.RetenerConexion(abierta_);
    return rs;
}

bool AbrirConexion(const QString& cursor, int tiempo)
{
    // The replaced connection is not closed here: result sets read from it keep it alive.
    Conexion.abierta_.reset();
    OpcionesApertura op = opcionesDe(cursor, tiempo);
    Conexion.opciones_ = op;
    try {
        Conexion.abierta_ = abridor()(op);
    } catch (const ErrorBaseDatos& e) {
        MensajeError(e.mensaje());
        return false;
    } catch (const std::exception& e) {
        MensajeError(QString::fromUtf8(e.what()));
        return false;
    }
    return Conexion.Abierta();
}

std::shared_ptr<ConexionAbierta> AbrirConexionPropia(const QString& cursor, int tiempo)
{
    OpcionesApertura op = opcionesDe(cursor, tiempo);
    try {
        return abridor()(op);
    } catch (const ErrorBaseDatos&) {
        throw;
    } catch (const std::exception& e) {
        throw ErrorBaseDatos(QString::fromUtf8(e.what()));
    }
}

void CerrarConexion()
{
    auto c = std::move(Conexion.abierta_);
    Conexion.abierta_.reset();
    // Rows still open hold their own reference; the connection ends with the last of them.
    if (c && c.use_count() == 1) {
        try {
            c->Cerrar();
        } catch (...) {
        }
    }
}

QDateTime FechaServidor()
{
    if (!AbrirConexion())
        return {};
    CierreConexion cierre;
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia(QStringLiteral("SELECT GETDATE() AS FECHA")));
    QDateTime fecha = rs["FECHA"].aFechaHora();
    rs.Cerrar();
    return fecha;
}

} // namespace tramonta
