// Opening a link: a held session when one fits, else a new one logged in through the program's own
// FreeTDS configuration, offering the settings' TLS suites, the check that its TLS is no older than
// the settings take (before the login is sent), and the check that a link the settings want
// encrypted stays so after the login (nothing else is sent on one that does not).
#include "db/tds/ConexionTds.h"

#include <QCryptographicHash>
#include <dlfcn.h>

#include "db/tds/ComandosTds.h"
#include "db/tds/ReservaTds.h"

namespace
{
// While set, counts the TLS sessions that end on this thread.
thread_local int* cierresTls = nullptr;

// The TLS version a login's handshake came to, and the oldest it may be (GnuTLS's numbers:
// 2 = TLS 1.0, 3 = 1.1, 4 = 1.2, 5 = 1.3); the suites it offers (a GnuTLS priority string; null:
// FreeTDS's own), and whether the server had none of them.
struct VersionTlsLogin {
    int minima = 4;
    int negociada = 0;
    bool rechazada = false;
    const char* prioridad = nullptr;
    bool sinCifradoAdmitido = false;
};
thread_local VersionTlsLogin* versionTls = nullptr;
constexpr int GnuTlsVersionNoAdmitida = -8; // GNUTLS_E_UNSUPPORTED_VERSION_PACKET
constexpr int GnuTlsAlertaRecibida = -12;   // GNUTLS_E_FATAL_ALERT_RECEIVED
constexpr int GnuTlsSuiteDesconocida = -21; // GNUTLS_E_UNKNOWN_CIPHER_SUITE
constexpr int GnuTlsSinSuites = -87;        // GNUTLS_E_NO_CIPHER_SUITES
constexpr int GnuTlsSeguridadEscasa = -217; // GNUTLS_E_INSUFFICIENT_SECURITY
constexpr int GnuTlsAlertaApreton = 40;     // GNUTLS_A_HANDSHAKE_FAILURE
constexpr int GnuTlsAlertaVersion = 70;     // GNUTLS_A_PROTOCOL_VERSION
constexpr int GnuTlsAlertaSeguridad = 71;   // GNUTLS_A_INSUFFICIENT_SECURITY

// GnuTLS's own definition of a function. db-lib is opened privately (RTLD_LOCAL), so GnuTLS, which
// it brings, is not in the global scope that RTLD_NEXT searches; then GnuTLS is asked directly.
void* funcionGnuTls(const char* nombre)
{
    if (void* f = dlsym(RTLD_NEXT, nombre))
        return f;
    void* gnutls = dlopen("libgnutls.so.30", RTLD_LAZY | RTLD_NOLOAD);
    void* f = gnutls ? dlsym(gnutls, nombre) : nullptr;
    if (gnutls)
        dlclose(gnutls); // only the count RTLD_NOLOAD added
    return f;
}
} // namespace

// FreeTDS lets GnuTLS take whatever version the server and the system's policy agree on, TLS 1.0
// included, and offers suites without forward secrecy or with CBC and SHA-1 (its priority string
// comes from no setting). During a login the settings' suites replace FreeTDS's before the handshake,
// and a handshake that ends on a version older than the settings take fails here, before FreeTDS
// sends the login (and its password) through it.
extern "C" int gnutls_handshake(void* sesion)
{
    using Fn = int (*)(void*);
    using FnPrioridad = int (*)(void*, const char*, const char**);
    static const Fn real = reinterpret_cast<Fn>(funcionGnuTls("gnutls_handshake"));
    static const Fn version = reinterpret_cast<Fn>(funcionGnuTls("gnutls_protocol_get_version"));
    static const FnPrioridad prioridad =
        reinterpret_cast<FnPrioridad>(funcionGnuTls("gnutls_priority_set_direct"));
    static const Fn alerta = reinterpret_cast<Fn>(funcionGnuTls("gnutls_alert_get"));
    if (!real)
        return GnuTlsVersionNoAdmitida;
    // Nothing is offered unless the settings' suites are in place.
    if (versionTls && versionTls->prioridad &&
        (!prioridad || prioridad(sesion, versionTls->prioridad, nullptr) != 0))
        return GnuTlsSinSuites;
    const int r = real(sesion);
    if (r < 0 && versionTls && versionTls->prioridad) {
        // The settings' offer leaves out the retired versions: a server that has nothing newer ends
        // the handshake, as one that has none of the suites does.
        const int a = r == GnuTlsAlertaRecibida && alerta ? alerta(sesion) : 0;
        if (r == GnuTlsVersionNoAdmitida || a == GnuTlsAlertaVersion) {
            versionTls->rechazada = true;
            versionTls->negociada = version ? version(sesion) : 0;
        } else if (r == GnuTlsSuiteDesconocida || r == GnuTlsSinSuites || r == GnuTlsSeguridadEscasa ||
                   a == GnuTlsAlertaApreton || a == GnuTlsAlertaSeguridad) {
            versionTls->sinCifradoAdmitido = true;
        }
    }
    if (r == 0 && versionTls) {
        versionTls->negociada = version ? version(sesion) : 0;
        if (versionTls->negociada < versionTls->minima) {
            versionTls->rechazada = true;
            return GnuTlsVersionNoAdmitida;
        }
    }
    return r;
}

// With "require", FreeTDS 1.3 meets a pre-login answer of ENCRYPT_OFF by encrypting the login packet
// alone and then ending its TLS session: all that follows would go in the clear. libsybdb reaches
// GnuTLS through its dynamic symbols, so this definition is the one it calls: it notes a TLS session
// that ends while a login is under way, and passes the call on to GnuTLS.
extern "C" void gnutls_deinit(void* sesion)
{
    using Fn = void (*)(void*);
    static const Fn real = reinterpret_cast<Fn>(funcionGnuTls("gnutls_deinit"));
    if (cierresTls)
        ++*cierresTls;
    if (real)
        real(sesion);
}

namespace tramonta
{

namespace
{

// Whether the libraries' calls of gnutls_deinit and gnutls_handshake reach the definitions above;
// without them a downgraded link could not be told apart.
bool guardiaCifradoActiva()
{
    static const bool activa =
        dlsym(RTLD_DEFAULT, "gnutls_deinit") == reinterpret_cast<void*>(&::gnutls_deinit) &&
        dlsym(RTLD_DEFAULT, "gnutls_handshake") == reinterpret_cast<void*>(&::gnutls_handshake);
    return activa;
}

QString nombreVersionTls(int gnutls)
{
    switch (gnutls) {
    case 1:
        return QStringLiteral("SSL 3.0");
    case 2:
        return QStringLiteral("TLS 1.0");
    case 3:
        return QStringLiteral("TLS 1.1");
    case 4:
        return QStringLiteral("TLS 1.2");
    case 5:
        return QStringLiteral("TLS 1.3");
    default:
        return QStringLiteral("una versión desconocida");
    }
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
    const QByteArray prioridad = PrioridadTls(ajustes.cifrado);
    const int segundosConexion = op.tiempoConexion > 0 ? op.tiempoConexion : ajustes.conexion;
    const int segundosComando = op.tiempoComando > 0 ? op.tiempoComando : ajustes.tiempo;
    const QByteArray usuario = cadena.value(QStringLiteral("user id")).toUtf8();
    const QByteArray base = cadena.value(QStringLiteral("initial catalog")).toUtf8();
    // The login's host name is the workstation the server takes as the caller.
    const QByteArray equipo = (op.equipo.isEmpty() ? NombreDeEsteEquipo() : op.equipo).toUtf8();
    // What a held session must share with this open to stand in for it.
    QCryptographicHash h(QCryptographicHash::Sha256);
    const QByteArray minimo = QByteArray::number(ajustes.cifrado.tlsMinimo);
    for (const QByteArray& parte : {configuracion.toUtf8(), minimo, usuario, base, equipo, clave.toUtf8()}) {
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
            tds::dblib().dbsetlname(login, equipo.constData(), DBSETHOST);
            tds::dblib().dbsetlname(login, "UTF-8", DBSETCHARSET);
            tds::dblib().dbsetlversion(login, DBVERSION_74);
            if (!base.isEmpty())
                tds::dblib().dbsetlname(login, base.constData(), DBSETDBNAME);
            tds::dblib().dbsetlogintime(segundosConexion);
            int cierres = 0;
            if (requerido)
                cierresTls = &cierres;
            VersionTlsLogin version;
            version.minima = ajustes.cifrado.tlsMinimo - 8; // TLS 1.x is GnuTLS's x + 2
            version.prioridad = prioridad.isEmpty() ? nullptr : prioridad.constData();
            versionTls = &version;
            DBPROCESS* proc = tds::dblib().tdsdbopen(login, servidor.constData(), 0);
            versionTls = nullptr;
            cierresTls = nullptr;
            pwd.fill('\0');
            tds::dblib().dbloginfree(login);
            tds::contexto().login = false;
            // A link left before anything but the login went over it: closed, and why told.
            const auto cerrada = [&proc](const QString& motivo) {
                if (proc)
                    tds::dblib().dbclose(proc);
                tds::ultimoError().clear();
                return ErrorBaseDatos(motivo);
            };
            if (version.rechazada) {
                const QString minima = QStringLiteral("1.%1").arg(ajustes.cifrado.tlsMinimo - 10);
                // Where the handshake ended before the server named its version, the floor is said.
                if (version.negociada < 1 || version.negociada >= version.minima)
                    throw cerrada(QStringLiteral(
                                      "El servidor %1 sólo ofreció versiones de TLS más antiguas que TLS %2, "
                                      "la mínima que se admite: se cerró sin enviarle el inicio de sesión "
                                      "(sección [SQLSERVER], clave TLSMINIMO de Velora.ini).")
                                      .arg(nombre, minima));
                throw cerrada(
                    QStringLiteral("El servidor %1 sólo ofreció %2 para cifrar la conexión, una versión más "
                                   "antigua que TLS %3, la mínima que se admite: se cerró sin enviarle el "
                                   "inicio de sesión (sección [SQLSERVER], clave TLSMINIMO de Velora.ini).")
                        .arg(nombre, nombreVersionTls(version.negociada), minima));
            }
            if (version.sinCifradoAdmitido) {
                throw cerrada(QStringLiteral(
                                  "El servidor %1 sólo ofreció cifrados que no se admiten (sin secreto hacia "
                                  "adelante o sin cifrado autenticado): se cerró sin enviarle el inicio de "
                                  "sesión (sección [SQLSERVER], clave TLSMINIMO de Velora.ini).")
                                  .arg(nombre));
            }
            if (!proc)
                tds::fallar(QStringLiteral("No se pudo conectar con el servidor %1.").arg(nombre));
            if (cierres > 0) {
                // Only the login went encrypted; nothing after it has been sent, and nothing will be.
                throw cerrada(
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
