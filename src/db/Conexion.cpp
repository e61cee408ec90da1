#include "db/Conexion.h"

#include <QFile>
#include <QSysInfo>
#include <optional>
#include <sys/stat.h>

#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "db/tds/ConexionTds.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/settings/Credenciales.h"
#include "platform/settings/PermisosAjustes.h"

namespace tramonta
{

ConexionActual Conexion;

namespace
{

// What a file looked like when it was read: it is read again only when this changes (a write, a
// replacement, a change of its permissions).
struct Sello {
    QString ruta;
    bool existe = false;
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    off_t tamano = 0;
    mode_t modo = 0;
    timespec modificado{}, cambiado{};
    bool operator==(const Sello& o) const
    {
        return ruta == o.ruta && existe == o.existe && dispositivo == o.dispositivo && nodo == o.nodo &&
               tamano == o.tamano && modo == o.modo && modificado.tv_sec == o.modificado.tv_sec &&
               modificado.tv_nsec == o.modificado.tv_nsec && cambiado.tv_sec == o.cambiado.tv_sec &&
               cambiado.tv_nsec == o.cambiado.tv_nsec;
    }
};

Sello selloDe(const QString& ruta)
{
    Sello s;
    s.ruta = ruta;
    struct stat st {
    };
    if (ruta.isEmpty() || ::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return s;
    s.existe = true;
    s.dispositivo = st.st_dev;
    s.nodo = st.st_ino;
    s.tamano = st.st_size;
    s.modo = st.st_mode;
    s.modificado = st.st_mtim;
    s.cambiado = st.st_ctim;
    return s;
}

// The SQL Server settings, read once and again only when Velora.ini changes. A refused value is not
// kept: it is refused at every open until it is put right.
AjustesTds ajustesTds()
{
    // Checked at every open: the folder's mode is no part of the file's stamp.
    if (!Sesion.ArchivoIni.isEmpty())
        if (const auto aviso = ComprobarPermisosAjustes(Sesion.ArchivoIni))
            throw ErrorBaseDatos(*aviso);
    static std::optional<std::pair<Sello, AjustesTds>> leidos;
    Sello sello = selloDe(Sesion.ArchivoIni);
    if (!leidos || !(leidos->first == sello)) {
        AjustesTds a = LeerAjustesTds(Sesion.ArchivoIni);
        leidos.emplace(std::move(sello), a);
    }
    return leidos->second;
}

// The shared login's password, likewise read again only when the credentials file changes.
QString claveSql()
{
    static std::optional<std::pair<Sello, QString>> leida;
    Sello sello = selloDe(RutaCredenciales());
    if (leida && leida->first == sello)
        return leida->second;
    leida.reset();
    QString error;
    auto clave = LeerCredencial(ClaveSql, &error);
    if (!clave)
        throw ErrorBaseDatos(error);
    leida.emplace(std::move(sello), *clave);
    return *clave;
}

std::shared_ptr<ConexionAbierta> abrirPorOrigen(const OpcionesApertura& op)
{
    auto datos = LeerCadenaConexion(op.cadena);
    QString origen = datos.value(QStringLiteral("data source"));
    if (origen.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return AbrirSqlite(origen.mid(7), op);
    // The settings are checked before the password is read: a wrong one opens nothing.
    const AjustesTds ajustes = ajustesTds();
    return AbrirTds(datos, op, claveSql(), ajustes);
}

OpcionesApertura opcionesDe(const QString& cursor, int tiempo)
{
    OpcionesApertura op;
    op.cadena = Sesion.CadenaConexion;
    op.cursor = cursor;
    op.ladoServidor = cursor == QLatin1String("S");
    op.tiempoComando = tiempo;
    op.tiempoConexion = tiempo;
    op.equipo = NombreDeEsteEquipo();
    return op;
}

AbridorConexion& abridor()
{
    static AbridorConexion a = abrirPorOrigen;
    return a;
}

} // namespace

namespace
{
QString& nombreHostFijado()
{
    static QString host;
    return host;
}
} // namespace

void FijarNombreHost(const QString& host)
{
    nombreHostFijado() = host;
}

QString NombreHostDeEsteEquipo()
{
    return nombreHostFijado().isEmpty() ? QSysInfo::machineHostName() : nombreHostFijado();
}

QString NombreEquipoDeHost(const QString& host)
{
    return host.section(u'.', 0, 0).toUpper().left(15);
}

QString NombreDeEsteEquipo()
{
    return NombreEquipoDeHost(NombreHostDeEsteEquipo());
}

QString AvisoNombreEquipo()
{
    const QString host = NombreHostDeEsteEquipo();
    const QString nombre = NombreEquipoDeHost(host);
    // Names compare without regard to case, as the server compares them.
    if (nombre.isEmpty() || host.compare(nombre, Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("Este equipo se llama \"%1\"; el programa y las cajas lo conocen como \"%2\" (la "
                          "primera parte del nombre, en mayúsculas y hasta 15 caracteres), que es el nombre "
                          "que se autoriza en cada caja. Otro equipo cuyo nombre dé el mismo sería la misma "
                          "caja: dé a cada caja un nombre distinto de hasta 15 caracteres.")
        .arg(host, nombre);
}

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

Recordset ConexionActual::Ejecutar(const Comando& comando, LectorFilas& crudas)
{
    if (!abierta_)
        throw ErrorBaseDatos(QStringLiteral("No hay una conexión abierta con el servidor."));
    Recordset rs = abierta_->EjecutarCrudas(comando, crudas);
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

namespace
{

// The moment of the document being made on this thread, while MismaFechaServidor holds one.
struct FechaDelDocumento {
    int vivas = 0;
    QDateTime fecha;
};
thread_local FechaDelDocumento fechaDelDocumento;

} // namespace

MismaFechaServidor::MismaFechaServidor()
{
    ++fechaDelDocumento.vivas;
}

MismaFechaServidor::~MismaFechaServidor()
{
    if (--fechaDelDocumento.vivas == 0)
        fechaDelDocumento.fecha = QDateTime();
}

QDateTime FechaServidor()
{
    if (fechaDelDocumento.vivas > 0 && fechaDelDocumento.fecha.isValid())
        return fechaDelDocumento.fecha;
    if (!AbrirConexion())
        return {};
    CierreConexion cierre;
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia(QStringLiteral("SELECT GETDATE() AS FECHA")));
    QDateTime fecha = rs["FECHA"].aFechaHora();
    rs.Cerrar();
    if (fechaDelDocumento.vivas > 0)
        fechaDelDocumento.fecha = fecha;
    return fecha;
}

} // namespace tramonta
