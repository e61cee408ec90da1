/*
 * Stores one local file on an FTP server in a single blocking libcurl session and turns a failure
 * into text for the user. SubirArchivoFtp checks the names and the address and opens the file
 * before it touches the network, then sets the options and runs the transfer. While that runs,
 * libcurl calls leer for the file's bytes and observar for the server's replies, which are noted
 * in a Sesion. On failure motivoFtp reads the curl code together with that Sesion to choose a
 * reason, and fallo masks the password and fills the result.
 */
#include "platform/net/SubidaFtp.h"

#include <QFile>
#include <QUrl>
#include <memory>

#include "platform/net/Curl.h"

namespace tramonta
{

namespace
{

// The names become path segments of the URL and arguments of FTP commands: a slash would add a
// folder level, and a line break would end the command early.
bool nombreSimple(const QString& n)
{
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return false;
    for (QChar c : n)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// What the session saw of the server: whether the login went through and its last reply.
struct Sesion {
    bool dentro = false;
    QByteArray ultimaRespuesta;
};

// libcurl's debug callback. It must return 0, and `datos` carries no terminating null, so `largo`
// sets its end.
int observar(CURL*, curl_infotype tipo, char* datos, size_t largo, void* destino)
{
    // Only the server's replies: the commands sent (PASS among them) are never looked at.
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    auto* s = static_cast<Sesion*>(destino);
    QByteArray linea = QByteArray(datos, qsizetype(largo)).trimmed();
    if (linea.isEmpty())
        return 0;
    s->ultimaRespuesta = linea;
    // 230 is FTP's "user logged in" reply. The flag is not cleared by later replies, so it still
    // holds when the transfer itself fails.
    if (linea.startsWith("230"))
        s->dentro = true;
    return 0;
}

// Returning 0 at the end of the file tells libcurl the upload is complete. A read error (-1) must
// not look like that, so it aborts and comes back as CURLE_ABORTED_BY_CALLBACK.
size_t leer(char* destino, size_t tamano, size_t n, void* archivo)
{
    qint64 k = static_cast<QFile*>(archivo)->read(destino, qint64(tamano * n));
    return k < 0 ? CURL_READFUNC_ABORT : size_t(k);
}

// A reply that asks for TLS before the login ("530 SSL/TLS required", "534 ... TLS").
bool pideTls(const QByteArray& respuesta)
{
    const QByteArray r = respuesta.toUpper();
    // Both the code and the word are needed: "530 Login incorrect" gives false and stays a
    // wrong-password failure.
    return (r.startsWith("530") || r.startsWith("534") || r.startsWith("550") || r.startsWith("421")) &&
           (r.contains("TLS") || r.contains("SSL"));
}

// TLS causes are tried first, and an empty answer from MotivoTls leaves the choice to the curl
// code. Codes that can come before or after the login are told apart by `dentro`.
QString motivoFtp(CURLcode c, const Sesion& s, const QString& carpeta, const QString& detalle,
                  const AjustesRed& a)
{
    const bool dentro = s.dentro;
    const QString tls = detalle::MotivoTls(c, detalle, a, QStringLiteral("FTP con TLS"));
    if (!tls.isEmpty())
        return tls;
    switch (c) {
    case CURLE_USE_SSL_FAILED:
        // After the login, what was refused is PROT P: the login itself went encrypted.
        if (dentro)
            return QStringLiteral("el servidor aceptó el inicio de sesión cifrado pero no cifrar la "
                                  "transferencia de archivos (PROT P); no se le envió el archivo");
        return QStringLiteral(
            "el servidor no ofrece conexión cifrada (FTP con TLS explícito); no se le envió "
            "la contraseña");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("no se encontró el servidor");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("el servidor no acepta la conexión");
    case CURLE_LOGIN_DENIED:
        if (pideTls(s.ultimaRespuesta))
            return QStringLiteral("el servidor exige conexión cifrada (TLS) y la conexión está configurada "
                                  "sin cifrar (clave CIFRADO de la sección FTP)");
        return QStringLiteral("el servidor rechazó el usuario o la contraseña");
    case CURLE_OPERATION_TIMEDOUT:
        return dentro ? QStringLiteral("la transferencia se detuvo (más de %1 s sin avanzar)")
                            .arg(a.segundosLentitud)
                      : QStringLiteral("el servidor no respondió a tiempo");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("no se pudo entrar en la carpeta %1 del servidor ni crearla").arg(carpeta);
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("el servidor no aceptó el archivo");
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("no se pudo leer el archivo local");
    default:
        return dentro ? QStringLiteral("falló la transferencia del archivo")
                      : QStringLiteral("falló la comunicación con el servidor");
    }
}

ResultadoFtp fallo(const DestinoFtp& d, bool conexion, QString descripcion)
{
    // Masking comes before the capital letter, which could alter a password at the start of the
    // text and hide it from the search. An empty password is skipped because replacing an empty
    // string would insert asterisks between the characters.
    if (!d.clave.isEmpty())
        descripcion.replace(d.clave, QStringLiteral("***"));
    if (!descripcion.isEmpty())
        descripcion[0] = descripcion[0].toUpper();
    ResultadoFtp r;
    r.fallaConexion = conexion;
    r.descripcion = descripcion;
    r.mensaje = conexion ? QStringLiteral("Error al conectarse a:") + d.host +
                               QStringLiteral("'. Description: ") + descripcion
                         : descripcion;
    return r;
}

} // namespace

ResultadoFtp SubirArchivoFtp(const DestinoFtp& d, const QString& carpeta, const QString& nombreRemoto,
                             const QString& rutaLocal, const AjustesRed& a)
{
    if ((!carpeta.isEmpty() && !nombreSimple(carpeta)) || !nombreSimple(nombreRemoto))
        return fallo(d, false,
                     QStringLiteral("El nombre de carpeta o de archivo para el servidor no es válido."));
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(d.host.trimmed(), QUrl::StrictMode);
    url.setPort(d.puerto);
    // Folder "1.gt" and name "25.pdf" give "/1.gt/25.pdf"; without a folder, "/25.pdf". The path
    // is set as plain text, so a "#" or "%" in a name is encoded later instead of being read as
    // URL syntax.
    url.setPath(QLatin1Char('/') + (carpeta.isEmpty() ? QString() : carpeta + QLatin1Char('/')) +
                nombreRemoto);
    // QUrl accepts an address without a host and takes port -1 as "no port", so both are tested
    // apart from isValid.
    if (d.host.trimmed().isEmpty() || !url.isValid() || d.puerto <= 0 || d.puerto > 65535)
        return fallo(d, true, QStringLiteral("la dirección del servidor no es válida"));

    QFile archivo(rutaLocal);
    if (!archivo.open(QIODevice::ReadOnly))
        return fallo(
            d, false,
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(rutaLocal, archivo.errorString()));

    QString sinRed;
    const detalle::FuncionesCurl* k = detalle::Curl(&sinRed);
    if (!k)
        return fallo(d, true, sinRed);
    std::unique_ptr<CURL, decltype(k->easy_cleanup)> h(k->easy_init(), k->easy_cleanup);
    if (!h)
        return fallo(d, true, QStringLiteral("no se pudo preparar la biblioteca de red"));
    CURL* c = h.get();
    const QByteArray direccion = url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray usuario = d.usuario.toUtf8();
    QByteArray clave = d.clave.toUtf8();
    char detalleError[CURL_ERROR_SIZE] = {0};
    Sesion sesion;

    k->easy_setopt(c, CURLOPT_URL, direccion.constData());
    // The scheme is ftp with or without encryption: explicit TLS starts on the same connection
    // through CURLOPT_USE_SSL below.
    k->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // Never through a proxy of the environment (ftp_proxy, ALL_PROXY): libcurl would hand it the
    // user and password in the clear.
    k->easy_setopt(c, CURLOPT_PROXY, "");
    k->easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    k->easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    k->easy_setopt(c, CURLOPT_UPLOAD, 1L);
    k->easy_setopt(c, CURLOPT_READFUNCTION, leer);
    k->easy_setopt(c, CURLOPT_READDATA, &archivo);
    // With the size announced, a file that shrinks during the upload ends in an error, not in a
    // short copy reported as success.
    k->easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(archivo.size()));
    k->easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    // libcurl sends MKD only when entering the folder fails, then tries to enter it again.
    k->easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    k->easy_setopt(c, CURLOPT_FTPPORT, nullptr); // passive
    k->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(a.segundosConexion) * 1000L);
    k->easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(a.segundosLentitud));
    k->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than 1 byte a second for this long ends in CURLE_OPERATION_TIMEDOUT. No total time is
    // set here, so a large file may take as long as it keeps moving.
    k->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(a.segundosLentitud));
    k->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    k->easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    k->easy_setopt(c, CURLOPT_ERRORBUFFER, detalleError);
    k->easy_setopt(c, CURLOPT_DEBUGFUNCTION, observar);
    k->easy_setopt(c, CURLOPT_DEBUGDATA, &sesion);
    // libcurl calls observar only in verbose mode. Without it Sesion would stay empty and every
    // failed transfer would be reported as a connection failure.
    k->easy_setopt(c, CURLOPT_VERBOSE, 1L);
    const QByteArray ca = a.archivoCA.toLocal8Bit();
    if (!d.sinCifrar) {
        // AUTH TLS before USER and PASS, and the data connections encrypted too; a server that cannot
        // is left before the password is sent.
        k->easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        k->easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        detalle::FijarTls(*k, c, ca);
    }

    const CURLcode r = k->easy_perform(c);
    // Overwrites this function's UTF-8 copy; d.clave stays as given, and fallo needs it for
    // masking.
    clave.fill('\0');
    if (r == CURLE_OK) {
        ResultadoFtp bien;
        bien.exito = true;
        return bien;
    }
    // An empty buffer means libcurl left no detail, so its general text for the code is used.
    const QString texto = QString::fromUtf8(detalleError[0] ? detalleError : k->easy_strerror(r)).trimmed();
    QString causa = texto;
    if (!sesion.ultimaRespuesta.isEmpty())
        causa += QStringLiteral("; el servidor dijo: ") + QString::fromUtf8(sesion.ultimaRespuesta);
    // With the libcurl text "Access denied: 530" and the reply "530 Login incorrect.", the reason
    // is followed by " (Access denied: 530; el servidor dijo: 530 Login incorrect.)".
    const QString descripcion =
        motivoFtp(r, sesion, carpeta, texto, a) + QStringLiteral(" (") + causa + QLatin1Char(')');
    return fallo(d, !sesion.dentro, descripcion);
}

} // namespace tramonta
