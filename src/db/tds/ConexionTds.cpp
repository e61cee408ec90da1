// Opening a link: a held session when one fits, else a new one logged in through the program's own
// FreeTDS configuration, and the check that a link the settings want encrypted stays so after the
// login (nothing else is sent on one that does not).
#include "db/tds/ConexionTds.h"

#include <QCryptographicHash>
#include <dlfcn.h>

#include "db/tds/ComandosTds.h"
#include "db/tds/ReservaTds.h"

namespace
{
// While set, counts the TLS sessions that end on this thread.
thread_local int* cierresTls = nullptr;
} // namespace

// With "require", FreeTDS 1.3 meets a pre-login answer of ENCRYPT_OFF by encrypting the login packet
// alone and then ending its TLS session: all that follows would go in the clear. libsybdb reaches
// GnuTLS through its dynamic symbols, so this definition is the one it calls: it notes a TLS session
// that ends while a login is under way, and passes the call on to GnuTLS.
extern "C" void gnutls_deinit(void* sesion)
{
    using Fn = void (*)(void*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "gnutls_deinit"));
    if (cierresTls)
        ++*cierresTls;
    if (real)
        real(sesion);
}

namespace tramonta
{

namespace
{

// Whether the libraries' calls of gnutls_deinit reach the definition above; without it a downgraded
// link could not be told apart.
bool guardiaCifradoActiva()
{
    static const bool activa =
        dlsym(RTLD_DEFAULT, "gnutls_deinit") == reinterpret_cast<void*>(&::gnutls_deinit);
    return activa;
}

} // namespace

std::shared_ptr<ConexionAbierta> AbrirTds(const QMap<QString, QString>& cadena, const OpcionesApertura& op,
                                          const QString& clave, const AjustesTds& ajustes)
{
    DestinoTds destino = LeerDestinoTds(cadena.value(QStringLiteral("data source")));
    if (destino.host.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("La conexión no indica el servidor (Data Source)."));
    const QString nombre = destino.nombreServidor();
    const bool requerido = ajustes.cifrado.requerido;
    if (requerido && !guardiaCifradoActiva())
        throw ErrorBaseDatos(QStringLiteral("No se puede comprobar que la conexión con el servidor %1 quede "
                                            "cifrada; no se conectó.")
                                 .arg(nombre));
    const QString configuracion = ConfiguracionFreeTds(destino, ajustes.cifrado);
    const int segundosConexion = op.tiempoConexion > 0 ? op.tiempoConexion : ajustes.conexion;
    const int segundosComando = op.tiempoComando > 0 ? op.tiempoComando : ajustes.tiempo;
    const QByteArray usuario = cadena.value(QStringLiteral("user id")).toUtf8();
    const QByteArray base = cadena.value(QStringLiteral("initial catalog")).toUtf8();
    // What a held session must share with this open to stand in for it.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QByteArray& parte : {configuracion.toUtf8(), usuario, base, clave.toUtf8()}) {
        h.addData(QByteArray::number(parte.size()));
        h.addData(":" + parte);
    }
    const QByteArray claveSesion = h.result();
    if (auto retenida = tds::TomarSesionRetenida(claveSesion))
        return tds::PrestarSesion(std::move(retenida), segundosComando, claveSesion, ajustes.retener);
    // FreeTDS reads the file set here before any other and stops at the first that has the section.
    // Set here, and only when it changes: db-lib keeps one copy for every thread, and a login left
    // running on an abandoned thread may still be reading it.
    tds::iniciarDbLib();
    static QByteArray archivo;
    const QByteArray ruta = EscribirConfiguracionFreeTds(configuracion).toLocal8Bit();
    if (ruta != archivo) {
        archivo = ruta;
        tds::dblib().dbsetifile(archivo.data());
    }
    // The section of the private configuration, which carries port or instance.
    const QByteArray servidor = destino.host.toUtf8();
    auto sesion = std::make_unique<tds::SesionTds>(nombre, segundosComando);
    sesion->Abrir(
        [=]() -> DBPROCESS* {
            tds::ultimoError().clear();
            tds::primerNumero() = 0;
            tds::contexto() = {nombre, segundosConexion, true, requerido};
            LOGINREC* login = tds::dblib().dblogin();
            if (!login)
                throw ErrorBaseDatos(
                    QStringLiteral("No se pudo preparar el inicio de sesión con el servidor."));
            QByteArray pwd = clave.toUtf8();
            tds::dblib().dbsetlname(login, usuario.constData(), DBSETUSER);
            tds::dblib().dbsetlname(login, pwd.constData(), DBSETPWD);
            tds::dblib().dbsetlname(login, "Tramonta Caja", DBSETAPP);
            tds::dblib().dbsetlname(login, "UTF-8", DBSETCHARSET);
            tds::dblib().dbsetlversion(login, DBVERSION_74);
            if (!base.isEmpty())
                tds::dblib().dbsetlname(login, base.constData(), DBSETDBNAME);
            tds::dblib().dbsetlogintime(segundosConexion);
            int cierres = 0;
            if (requerido)
                cierresTls = &cierres;
            DBPROCESS* proc = tds::dblib().tdsdbopen(login, servidor.constData(), 0);
            cierresTls = nullptr;
            pwd.fill('\0');
            tds::dblib().dbloginfree(login);
            tds::contexto().login = false;
            if (!proc)
                tds::fallar(QStringLiteral("No se pudo conectar con el servidor %1.").arg(nombre));
            if (cierres > 0) {
                // Only the login went encrypted; nothing after it has been sent, and nothing will be.
                tds::dblib().dbclose(proc);
                tds::ultimoError().clear();
                throw ErrorBaseDatos(
                    QStringLiteral(
                        "El servidor %1 dejó la conexión sin cifrar después del inicio de sesión: se "
                        "cerró sin enviarle nada más. La conexión exige cifrado (sección [SQLSERVER], "
                        "clave CIFRADO de Velora.ini).")
                        .arg(nombre));
            }
            // The server's own TEXTSIZE (4 KB) would cut every nvarchar(max) and varbinary(max)
            // value it answers: stored documents, signatures, base64 files. Sent only now that the
            // link is known to stay as the settings require.
            if (!tds::prepararSesion(proc)) {
                tds::dblib().dbclose(proc);
                tds::fallar(QStringLiteral("No se pudo preparar la sesión con el servidor %1.").arg(nombre));
            }
            return proc;
        },
        segundosConexion);
    return tds::PrestarSesion(std::move(sesion), segundosComando, claveSesion, ajustes.retener);
}

} // namespace tramonta
