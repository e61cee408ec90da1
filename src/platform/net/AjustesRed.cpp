/*
 * Keeps the program's network settings, loads libcurl once behind a mutex, and checks at start-up
 * that the network and JSON code work. The settings go from the ini file through LeerAjustesRed to
 * one static object. The libcurl check runs either in this process or in a forked child, which
 * reports through a pipe; ComprobarServiciosRed reads that answer if a child is pending and
 * otherwise runs the same check itself. The TLS options and the wording of TLS failures are set
 * here for the network clients, as is the trimming of addresses for display.
 */
#include "platform/net/AjustesRed.h"

#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/loader/BibliotecaDinamica.h"
#include "platform/net/Curl.h"
#include "platform/net/ObjetoJson.h"
#include "platform/settings/ArchivoIni.h"

namespace tramonta
{

namespace
{

AjustesRed& ajustes()
{
    static AjustesRed a;
    return a;
}

// A value outside 1 to 3600 is dropped, not clamped: "3600" is taken, while "0", "3601", "15s" and
// an empty text all give `defecto`.
int segundos(const ArchivoIni& ini, const QString& clave, int defecto)
{
    bool ok = false;
    int n = ini.Leer(QStringLiteral("RED"), clave).toInt(&ok);
    return ok && n >= 1 && n <= 3600 ? n : defecto;
}

} // namespace

AjustesRed LeerAjustesRed(const ArchivoIni& ini)
{
    AjustesRed a;
    a.archivoCA = ini.Leer(QStringLiteral("RED"), QStringLiteral("CA"));
    // The default passed in is the value the struct was born with, so the defaults are written in
    // one place, the header.
    a.segundosConexion = segundos(ini, QStringLiteral("CONEXION"), a.segundosConexion);
    a.segundosTotal = segundos(ini, QStringLiteral("TOTAL"), a.segundosTotal);
    a.segundosLentitud = segundos(ini, QStringLiteral("LENTITUD"), a.segundosLentitud);
    a.proxy = ini.Leer(QStringLiteral("RED"), QStringLiteral("PROXY")).trimmed();
    bool ok = false;
    const int megas = ini.Leer(QStringLiteral("RED"), QStringLiteral("RESPUESTA")).toInt(&ok);
    // 4 becomes 4 * 1024 * 1024 = 4194304 bytes; 0, 1025 or text leaves the struct's own limit.
    if (ok && megas >= 1 && megas <= 1024)
        a.bytesRespuesta = megas * 1024LL * 1024LL;
    return a;
}

// No lock guards this object, and AjustesRedActuales hands out a reference to it: set it before
// other threads read it. A caller that needs stable values must take a copy.
void FijarAjustesRed(const AjustesRed& a)
{
    ajustes() = a;
}

const AjustesRed& AjustesRedActuales()
{
    return ajustes();
}

namespace
{

std::mutex& cerrojoCurl()
{
    static std::mutex m;
    return m;
}

BibliotecaDinamica& bibliotecaCurl()
{
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_CURL, "la biblioteca de red (libcurl)");
    return b;
}

// Loaded and set up: the table; otherwise why not.
struct EstadoCurl {
    // Set before the attempt, so a failure is remembered as well: later calls get the same error
    // and nothing is loaded again.
    bool intentado = false;
    detalle::FuncionesCurl funciones{};
    // Points into `funciones` of this same object, so a copy of the struct would still point at
    // the original. It stays null until every function is found and the global set-up has
    // succeeded.
    const detalle::FuncionesCurl* tabla = nullptr;
    QString error;
};

EstadoCurl& estadoCurl()
{
    static EstadoCurl e;
    return e;
}

// The chain stops at the first function that is missing, so b.Error() names that one and the
// entries after it stay null. The table must not be used after a false.
bool buscarCurl(BibliotecaDinamica& b, detalle::FuncionesCurl& f)
{
    return b.Abrir() && b.Buscar(f.global_init, "curl_global_init") &&
           b.Buscar(f.easy_init, "curl_easy_init") && b.Buscar(f.easy_cleanup, "curl_easy_cleanup") &&
           b.Buscar(f.easy_setopt, "curl_easy_setopt") && b.Buscar(f.easy_perform, "curl_easy_perform") &&
           b.Buscar(f.easy_getinfo, "curl_easy_getinfo") && b.Buscar(f.easy_strerror, "curl_easy_strerror") &&
           b.Buscar(f.slist_append, "curl_slist_append") &&
           b.Buscar(f.slist_free_all, "curl_slist_free_all") && b.Buscar(f.version_info, "curl_version_info");
}

} // namespace

const detalle::FuncionesCurl* detalle::Curl(QString* error)
{
    // Held during the whole attempt: a second thread waits for the first to finish, and so never
    // sees a half-filled table or runs curl_global_init again.
    std::lock_guard<std::mutex> cerrojo(cerrojoCurl());
    EstadoCurl& e = estadoCurl();
    if (!e.intentado) {
        e.intentado = true;
        BibliotecaDinamica& b = bibliotecaCurl();
        // The set-up is tried only with a full table, which is why easy_strerror can be called to
        // explain its failure.
        if (!buscarCurl(b, e.funciones))
            e.error = b.Error();
        else if (const CURLcode r = e.funciones.global_init(CURL_GLOBAL_DEFAULT); r != CURLE_OK)
            e.error = QStringLiteral("No se pudo preparar la biblioteca de red (%1).")
                          .arg(QString::fromUtf8(e.funciones.easy_strerror(r)));
        else
            e.tabla = &e.funciones;
    }
    // Written on success too, when it clears whatever text the caller had there.
    if (error)
        *error = e.error;
    return e.tabla;
}

void detalle::FijarTls(const FuncionesCurl& k, CURL* c, const QByteArray& archivoCA)
{
    k.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks for the certificate to match the host name; the option above checks only the chain of
    // signatures.
    k.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!archivoCA.isEmpty()) {
        k.easy_setopt(c, CURLOPT_CAINFO, archivoCA.constData());
        // That file alone: libcurl's built-in CA folder would add every authority in it.
        k.easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    // This is a minimum, so TLS 1.3 can still be agreed. The cipher list below does not touch it:
    // libcurl sets the 1.3 suites through another option.
    k.easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    k.easy_setopt(c, CURLOPT_SSL_CIPHER_LIST,
                  "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
                  "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
                  "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DHE-RSA-CHACHA20-POLY1305");
}

QString detalle::MotivoTls(CURLcode c, const QString& detalle, const AjustesRed& a, const QString& servicio)
{
    // One libcurl code covers several causes, so the choice rests on pieces of the English text in
    // `detalle`. If a library words it differently, the case falls to the general sentence of its
    // group.
    switch (c) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        // Tested before the other causes: a certificate can be well signed and still belong to
        // another host, and the closing sentence about authorities would mislead.
        if (detalle.contains(QLatin1String("host name"), Qt::CaseInsensitive) ||
            detalle.contains(QLatin1String("subject name"), Qt::CaseInsensitive))
            return QStringLiteral("el certificado del servidor es de otro nombre; no se le envió nada");
        if (c == CURLE_SSL_CACERT_BADFILE)
            return QStringLiteral("no se pudo leer el archivo de autoridades (clave CA de la sección RED)");
        // A till whose clock is wrong sees a sound certificate as out of date: say which it is.
        if (detalle.contains(QLatin1String("has expired"), Qt::CaseInsensitive))
            return QStringLiteral("el certificado del servidor está vencido (o la fecha y hora de este "
                                  "equipo están adelantadas); no se le envió nada");
        if (detalle.contains(QLatin1String("not yet valid"), Qt::CaseInsensitive))
            return QStringLiteral("el certificado del servidor aún no es válido (o la fecha y hora de este "
                                  "equipo están atrasadas); no se le envió nada");
        return a.archivoCA.isEmpty()
                   ? QStringLiteral("el certificado del servidor no es de confianza: no lo firma ninguna "
                                    "autoridad del almacén del sistema; no se le envió nada")
                   : QStringLiteral("el certificado del servidor no es de confianza: no lo firma una "
                                    "autoridad del archivo %1 (clave CA de la sección RED); no se le envió "
                                    "nada")
                         .arg(a.archivoCA);
    case CURLE_SSL_CONNECT_ERROR:
        // A plain server answers a TLS greeting in the clear, which OpenSSL reads as a bad version.
        if (detalle.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive))
            return QStringLiteral("el servidor no responde con conexión segura: en esa dirección no hay un "
                                  "servicio %1")
                .arg(servicio);
        if (detalle.contains(QLatin1String("protocol version"), Qt::CaseInsensitive) ||
            detalle.contains(QLatin1String("no protocols available"), Qt::CaseInsensitive) ||
            detalle.contains(QLatin1String("unsupported protocol"), Qt::CaseInsensitive))
            return QStringLiteral("el servidor sólo ofrece versiones de TLS anteriores a la 1.2, que no se "
                                  "admiten; no se le envió nada");
        if (detalle.contains(QLatin1String("handshake failure"), Qt::CaseInsensitive) ||
            detalle.contains(QLatin1String("no shared cipher"), Qt::CaseInsensitive) ||
            detalle.contains(QLatin1String("no ciphers available"), Qt::CaseInsensitive))
            return QStringLiteral("el servidor sólo ofrece cifrados que no se admiten (sin secreto hacia "
                                  "adelante o sin cifrado autenticado); no se le envió nada");
        return QStringLiteral("el servidor rechazó la conexión segura");
    default:
        // Empty tells the caller that this was no TLS failure and that it must find its own words.
        return QString();
    }
}

namespace
{

// Goes from the cheapest proof to the most specific: the library loads, a handle can be made, TLS
// is built in, the protocols are there. The first failure is the answer. It runs unchanged in the
// forked child and in the program itself.
std::optional<FalloRed> comprobarCurl()
{
    QString error;
    const detalle::FuncionesCurl* k = detalle::Curl(&error);
    if (!k)
        return FalloRed{CURLE_FAILED_INIT, error};
    // Made only to see that it can be, and released at once.
    CURL* h = k->easy_init();
    if (!h)
        return FalloRed{CURLE_FAILED_INIT, QString::fromUtf8(k->easy_strerror(CURLE_FAILED_INIT))};
    k->easy_cleanup(h);
    const curl_version_info_data* info = k->version_info(CURLVERSION_NOW);
    if (!info || !(info->features & CURL_VERSION_SSL))
        return FalloRed{
            CURLE_NOT_BUILT_IN,
            QStringLiteral("La biblioteca HTTP de este equipo no admite conexiones seguras (TLS).")};
    bool http = false, https = false, ftp = false;
    // The list ends with a null pointer. All three names must turn up, in whatever order: a
    // library with http and https but no ftp fails the check.
    for (const char* const* p = info->protocols; p && *p; ++p) {
        const QByteArray nombre(*p);
        http = http || nombre == "http";
        https = https || nombre == "https";
        ftp = ftp || nombre == "ftp";
    }
    if (!http || !https || !ftp)
        return FalloRed{CURLE_UNSUPPORTED_PROTOCOL,
                        QStringLiteral("La biblioteca de red de este equipo no admite HTTP, HTTPS o FTP.")};
    return std::nullopt;
}

} // namespace

namespace
{

// The process AnticiparComprobacionRed started, while its answer has not been read.
struct ComprobacionAparte {
    // Above 0 while a child's answer is waiting; this is the test the other functions use. Both
    // fields are set together and reset together.
    pid_t proceso = -1;
    int lectura = -1;
};

ComprobacionAparte& comprobacionAparte()
{
    static ComprobacionAparte c;
    return c;
}

// Its answer: nothing when libcurl works, else the failure's number and description, one per line.
std::optional<FalloRed> respuestaAparte(ComprobacionAparte& c)
{
    QByteArray respuesta;
    char b[512];
    // Reads until end of file, which comes when the child exits, since the parent closed its own
    // writing end after the fork. This blocks for as long as the child's check lasts. A read
    // interrupted by a signal is repeated.
    for (;;) {
        const ssize_t n = ::read(c.lectura, b, sizeof b);
        if (n > 0)
            respuesta.append(b, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(c.lectura);
    int estado = 0;
    // Collects the child's exit status, without which it would remain as a zombie.
    while (::waitpid(c.proceso, &estado, 0) < 0 && errno == EINTR) {
    }
    // Cleared before the answer is judged, so that whatever it says the closed descriptor is not
    // used again.
    c = ComprobacionAparte{};
    // Must come before the test for an empty answer: a child that crashed also leaves the pipe
    // empty, and that would pass for success.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return FalloRed{CURLE_FAILED_INIT,
                        QStringLiteral("La comprobación de la biblioteca de red terminó sin responder.")};
    if (respuesta.isEmpty())
        return std::nullopt;
    // "2\nTexto" is cut at position 1: number 2, description "Texto". Only the first line break
    // separates, so the description may hold others.
    const qsizetype corte = respuesta.indexOf('\n');
    return FalloRed{respuesta.left(corte).toLongLong(), QString::fromUtf8(respuesta.mid(corte + 1))};
}

// Moves the calling process off `procesador`, when it may run on another. A new process starts on its
// parent's processor and takes it from the parent until the scheduler moves one of them: the start
// would wait on its own check.
void apartarDelProcesador(int procesador)
{
    cpu_set_t permitidos;
    CPU_ZERO(&permitidos);
    // sched_getcpu answers -1 when it fails, and CPU_ISSET needs an index inside the set.
    if (procesador < 0 || procesador >= CPU_SETSIZE ||
        ::sched_getaffinity(0, sizeof permitidos, &permitidos) != 0)
        return;
    // With processors 0 to 3 allowed and `procesador` 2, the process is left with 0, 1 and 3. When
    // 2 is the only one allowed nothing changes, as an empty set would be refused.
    if (!CPU_ISSET(procesador, &permitidos) || CPU_COUNT(&permitidos) < 2)
        return;
    CPU_CLR(procesador, &permitidos);
    ::sched_setaffinity(0, sizeof permitidos, &permitidos);
}

} // namespace

void AnticiparComprobacionRed()
{
    ComprobacionAparte& c = comprobacionAparte();
    // While one answer is pending a second call starts nothing, so neither the child nor its
    // descriptor is lost.
    if (c.proceso > 0)
        return;
    int tubo[2];
    // Close-on-exec keeps both ends out of programs started later; one that held the writing end
    // would delay the end of file the reader waits for.
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        return; // checked in the program itself, then
    // Asked before the fork, because the child needs to know its parent's processor, not its own.
    const int procesador = ::sched_getcpu();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        // Nothing waits for it before a login: on a busy machine the program's own start comes first.
        ::setpriority(PRIO_PROCESS, 0, 10);
        apartarDelProcesador(procesador);
        QByteArray respuesta;
        // Success writes nothing at all; the exit status 0 is what tells it from a crash.
        if (const std::optional<FalloRed> f = comprobarCurl())
            respuesta = QByteArray::number(f->numero) + '\n' + f->descripcion.toUtf8();
        const char* p = respuesta.constData();
        qsizetype quedan = respuesta.size();
        // A write may take only part of the text, so the loop goes on from where it stopped.
        while (quedan > 0) {
            const ssize_t n = ::write(tubo[1], p, size_t(quedan));
            if (n < 0 && errno == EINTR)
                continue;
            // The non-zero status makes the reader discard the part already sent.
            if (n <= 0)
                ::_exit(1);
            p += n;
            quedan -= n;
        }
        // Nothing of the program's own is run on the way out (its exit handlers are its parent's).
        ::_exit(0);
    }
    ::close(tubo[1]);
    if (pid < 0) {
        ::close(tubo[0]);
        // Nothing has been stored, so ComprobarServiciosRed will do the check in this process.
        return;
    }
    c.proceso = pid;
    c.lectura = tubo[0];
}

// For watching only: respuestaAparte reads and closes it. It also becomes readable at end of file,
// so a success, which sends no bytes, wakes the watcher too.
int ComprobacionRedPendiente()
{
    return comprobacionAparte().proceso > 0 ? comprobacionAparte().lectura : -1;
}

std::optional<FalloRed> ComprobarServiciosRed()
{
    std::optional<FalloRed> fallo;
    if (ComprobacionAparte& c = comprobacionAparte(); c.proceso > 0) {
        // An answer serves once: a further call finds no child pending and checks here, which
        // loads libcurl into the program.
        fallo = respuestaAparte(c);
    } else {
        // Checked here, it stays loaded for the certifications and uploads that follow.
        fallo = comprobarCurl();
    }
    if (fallo)
        return fallo;
    // The text must come back identical: "b" still ahead of "a", and 1.5 neither rounded nor
    // turned into a string.
    ObjetoJson prueba;
    prueba.Cargar(QStringLiteral(R"({"b":1,"a":[1.5,"x"]})"));
    if (prueba.Emitir() != QLatin1String(R"({"b":1,"a":[1.5,"x"]})"))
        return FalloRed{1, QStringLiteral("Los objetos JSON no conservan su contenido.")};
    return std::nullopt;
}

QString RedactarUrl(const QString& url)
{
    if (url.trimmed().isEmpty())
        return QStringLiteral("(sin dirección)");
    QUrl u(url.trimmed(), QUrl::StrictMode);
    // The text is not echoed when it cannot be parsed, since there would be no telling which part
    // of it is a password.
    if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty())
        return QStringLiteral("(dirección no válida)");
    return u.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace tramonta
