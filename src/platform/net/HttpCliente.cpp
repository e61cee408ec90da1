/*
 * Sends one POST per call through libcurl and returns the HTTP status with the body, or nothing
 * and a Spanish sentence in error_. Both PostTexto forms end in enviar, which checks the address,
 * loads libcurl, builds the headers, sets the options and runs the transfer. The body arrives in
 * pieces through recibir, which stops it at the configured size. Failures are worded by motivo,
 * and limpiar then removes credentials and header values from the text. The headers set with
 * FijarEncabezado stay for later requests, while the error and its two flags belong to the latest
 * one.
 */
#include "platform/net/HttpCliente.h"

#include <QUrl>
#include <arpa/inet.h>
#include <memory>

#include "platform/net/Curl.h"

namespace tramonta
{

namespace
{

// A line break inside a header would end it and start another one, and a null character would cut
// it short when it is passed as a C string.
bool limpio(const QString& t)
{
    for (QChar c : t)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return false;
    return true;
}

struct Recepcion {
    QByteArray cuerpo;
    long long maximo = 0;
    // Tells a transfer stopped by the size limit from other write failures, which libcurl reports
    // with the same code.
    bool excedida = false;
};

size_t recibir(char* datos, size_t tamano, size_t n, void* destino)
{
    auto* r = static_cast<Recepcion*>(destino);
    const size_t largo = tamano * n;
    // The sum is tested before anything is appended, so the body never passes the limit. With a
    // maximum of 10 and 8 bytes held, a piece of 2 is kept and a piece of 3 ends the transfer.
    if (r->cuerpo.size() + (long long)largo > r->maximo) {
        r->excedida = true;
        return 0; // libcurl ends the transfer
    }
    r->cuerpo.append(datos, qsizetype(largo));
    return largo;
}

QString megas(long long bytes)
{
    // Four significant digits without trailing zeros: 16777216 gives "16" and 1572864 gives "1.5".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'g', 4);
}

struct Lista {
    const detalle::FuncionesCurl* k;
    curl_slist* l = nullptr;
    ~Lista() { k->slist_free_all(l); }
    bool agregar(const QByteArray& linea)
    {
        // A failed append returns null and leaves the old list intact, so `l` changes only on
        // success and the destructor still frees everything. libcurl copies the line, so a
        // temporary will do.
        curl_slist* n = k->slist_append(l, linea.constData());
        if (!n)
            return false;
        l = n;
        return true;
    }
};

// What happened, in the cashier's words; `detalle` is libcurl's (or OpenSSL's) own text.
QString motivo(CURLcode c, const QString& detalle, const AjustesRed& a)
{
    switch (c) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("la dirección no es válida (sólo se admiten http y https)");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("no se encontró el servidor");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("el servidor no acepta la conexión");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral(
                   "el servidor no respondió a tiempo (límites: %1 s para conectar, %2 s en total)")
            .arg(a.segundosConexion)
            .arg(a.segundosTotal);
    // For these four codes MotivoTls has a sentence in every branch, so its empty answer does not
    // reach the user.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
        return detalle::MotivoTls(c, detalle, a, QStringLiteral("https"));
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("el servidor cerró la conexión sin responder");
    default:
        return QStringLiteral("falló la comunicación con el servidor");
    }
}

} // namespace

HttpCliente::HttpCliente(AjustesRed ajustes) : ajustes_(std::move(ajustes)) {}

bool HttpCliente::FijarEncabezado(const QString& nombre, const QString& valor)
{
    // An empty name is accepted only with an empty value, and then nothing changes.
    if (nombre.isEmpty())
        return valor.isEmpty();
    if (!limpio(nombre) || !limpio(valor) || nombre.contains(u':') || nombre.contains(u' '))
        return false;
    for (auto it = encabezados_.begin(); it != encabezados_.end(); ++it) {
        // Header names ignore case: setting "soapaction" after "SOAPAction" replaces the value and
        // keeps the first spelling. An empty value removes the header; the loop is left straight
        // away because the erase invalidates the iterator.
        if (it->first.compare(nombre, Qt::CaseInsensitive) == 0) {
            if (valor.isEmpty())
                encabezados_.erase(it);
            else
                it->second = valor;
            return true;
        }
    }
    if (!valor.isEmpty())
        encabezados_.emplace_back(nombre, valor);
    return true;
}

namespace
{

// Judges the text of the host alone, without a name lookup: another name that resolves to this
// machine does not count.
bool esLoopback(const QUrl& u)
{
    const QString host = u.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QByteArray h = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, h.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, h.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace

// https passes for every host; http passes only for this machine, and only when the caller allows
// it with `loopbackEnClaro`.
bool HttpCliente::DireccionSegura(const QString& url, bool loopbackEnClaro)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString esquema = u.scheme().toLower();
    if (esquema == QLatin1String("https"))
        return true;
    if (esquema != QLatin1String("http") || !loopbackEnClaro)
        return false;
    return esLoopback(u);
}

QString HttpCliente::ProxyPara(const QString& url, const AjustesRed& ajustes)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    // An empty answer means a direct connection. Plain http and loopback hosts get it even when a
    // proxy is configured.
    if (ajustes.proxy.isEmpty() || !u.isValid() || u.host().isEmpty() ||
        u.scheme().toLower() != QLatin1String("https") || esLoopback(u))
        return QString();
    return ajustes.proxy;
}

std::optional<RespuestaHttp> HttpCliente::PostTexto(const QString& url, const QString& tipoContenido,
                                                    const QString& cuerpo)
{
    return enviar(url, &tipoContenido, cuerpo.toUtf8());
}

std::optional<RespuestaHttp> HttpCliente::PostTexto(const QString& url, const QString& cuerpo)
{
    // The null type lets a Content-Type set with FijarEncabezado apply, or else TipoPorDefecto.
    return enviar(url, nullptr, cuerpo.toUtf8());
}

QString HttpCliente::limpiar(QString texto, const QString& url) const
{
    const QString marca = QStringLiteral("***");
    const QString cruda = url.trimmed();
    const QString redactada = RedactarUrl(url);
    // The whole address goes first: once its pieces were masked it would no longer match.
    if (cruda != redactada)
        texto.replace(cruda, redactada);
    QUrl u(cruda);
    QStringList fuera;
    // Taken both decoded and percent-encoded, as the library's text may carry either form.
    fuera << u.userName() << u.password() << u.query() << u.fragment() << u.userName(QUrl::FullyEncoded)
          << u.password(QUrl::FullyEncoded) << u.query(QUrl::FullyEncoded);
    for (const auto& [nombre, valor] : encabezados_)
        fuera << valor;
    for (const QString& f : fuera)
        if (f.size() >= 3)
            texto.replace(f, marca);
    return texto;
}

std::optional<RespuestaHttp> HttpCliente::enviar(const QString& url, const QString* tipo,
                                                 const QByteArray& cuerpo)
{
    error_.clear();
    excedida_ = false;
    rechazada_ = false;
    const QString destino = RedactarUrl(url);
    if (url.trimmed().isEmpty()) {
        error_ = QStringLiteral("No se obtuvo respuesta: la dirección del servicio está vacía.");
        return std::nullopt;
    }
    // Decided before libcurl is even loaded, so a refused address causes no connection. rechazada_
    // lets the caller tell this from a network failure.
    if (soloHttps_ && !DireccionSegura(url, loopbackEnClaro_)) {
        rechazada_ = true;
        error_ = QStringLiteral("No se envió nada a %1: la dirección del servicio debe empezar por https://, "
                                "para que lo enviado no viaje sin cifrar.")
                     .arg(destino);
        return std::nullopt;
    }
    QString sinRed;
    const detalle::FuncionesCurl* k = detalle::Curl(&sinRed);
    if (!k) {
        error_ = QStringLiteral("No se obtuvo respuesta de %1: %2").arg(destino, sinRed);
        return std::nullopt;
    }
    // The deleter is the pointer from the table, so each return below releases the handle.
    std::unique_ptr<CURL, decltype(k->easy_cleanup)> h(k->easy_init(), k->easy_cleanup);
    if (!h) {
        error_ = QStringLiteral("No se obtuvo respuesta de %1: no se pudo preparar la biblioteca de red.")
                     .arg(destino);
        return std::nullopt;
    }
    CURL* c = h.get();
    // These arrays and the error buffer are named locals so that they live until the transfer
    // ends.
    const QByteArray direccion = url.trimmed().toUtf8();
    const QByteArray ca = ajustes_.archivoCA.toLocal8Bit();
    const QByteArray proxy = ProxyPara(url, ajustes_).toUtf8();
    Recepcion respuesta;
    respuesta.maximo = ajustes_.bytesRespuesta;
    char detalleError[CURL_ERROR_SIZE] = {0};

    Lista lista{k};
    bool tipoPuesto = false;
    for (const auto& [nombre, valor] : encabezados_) {
        if (nombre.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
            if (tipo)
                continue; // the post's own type wins
            tipoPuesto = true;
        }
        lista.agregar((nombre + QStringLiteral(": ") + valor).toUtf8());
    }
    // Exactly one type is sent: the post's own, else the one among the headers, else the default.
    if (!tipoPuesto)
        lista.agregar("Content-Type: " + (tipo ? *tipo : TipoPorDefecto).toUtf8());
    // No "Expect: 100-continue" pause before larger bodies.
    lista.agregar("Expect:");

    k->easy_setopt(c, CURLOPT_URL, direccion.constData());
    k->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    k->easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the body, so `cuerpo` must outlive easy_perform.
    // The explicit size lets the body contain null bytes.
    k->easy_setopt(c, CURLOPT_POSTFIELDS, cuerpo.constData());
    k->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(cuerpo.size()));
    k->easy_setopt(c, CURLOPT_HTTPHEADER, lista.l);
    // A redirect comes back to the caller as an ordinary 3xx answer; the body is not sent on to
    // another address.
    k->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy is none at all: libcurl would otherwise take http_proxy, https_proxy or ALL_PROXY
    // from the environment, also for this machine's loopback, and a plain request would hand the
    // proxy its body and headers. Through the one named in the settings, https goes as a tunnel.
    k->easy_setopt(c, CURLOPT_PROXY, proxy.constData());
    if (!proxy.isEmpty())
        k->easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
    detalle::FijarTls(*k, c, ca);
    k->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(ajustes_.segundosConexion) * 1000L);
    k->easy_setopt(c, CURLOPT_TIMEOUT_MS, long(ajustes_.segundosTotal) * 1000L);
    // Keeps libcurl from using signals for its time limits, which would disturb a program with
    // several threads.
    k->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A connection of its own for every request: libcurl re-sends a request on its own only over a
    // reused connection, and a second send could certify a document twice.
    k->easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    k->easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    k->easy_setopt(c, CURLOPT_ERRORBUFFER, detalleError);
    k->easy_setopt(c, CURLOPT_WRITEFUNCTION, recibir);
    k->easy_setopt(c, CURLOPT_WRITEDATA, &respuesta);
    // An announced length above the limit is refused before the body comes.
    k->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(ajustes_.bytesRespuesta));

    const CURLcode r = k->easy_perform(c);
    // Looked at before the general failure: stopping in recibir surfaces as a write error, for
    // which motivo has only its general sentence.
    if (respuesta.excedida || r == CURLE_FILESIZE_EXCEEDED) {
        excedida_ = true;
        error_ = QStringLiteral("La respuesta de %1 es demasiado grande: pasa de %2 MB, el máximo que se lee "
                                "de un servicio (ajuste RESPUESTA de la sección RED). No se usó.")
                     .arg(destino, megas(ajustes_.bytesRespuesta));
        return std::nullopt;
    }
    if (r != CURLE_OK) {
        // The buffer holds the more precise text but may be empty; then the code's standard
        // description stands in.
        QString d = QString::fromUtf8(detalleError[0] ? detalleError : k->easy_strerror(r)).trimmed();
        error_ = limpiar(
            QStringLiteral("No se obtuvo respuesta de %1: %2 (%3).").arg(destino, motivo(r, d, ajustes_), d),
            url);
        return std::nullopt;
    }
    // Any status counts as an answer, 404 and 500 included, and is returned with its body: the
    // caller must look at it.
    long estado = 0;
    k->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
    return RespuestaHttp{int(estado), std::move(respuesta.cuerpo)};
}

} // namespace tramonta
