#pragma once
// The HTTP client of the web services, on libcurl. Blocking, on the caller's thread.
//
// Usage (one new client per service, so headers never carry from one service to the next):
//     HttpCliente http;                                  // settings: AjustesRedActuales()
//     http.FijarEncabezado("usuario", usuario);          // sent with every later request
//     auto r = http.PostTexto(url, "application/json", pedido.Emitir());
//     if (!r) { MensajeError(http.TextoError()); ... }   // no answer at all
//     ObjetoJson respuesta; respuesta.Cargar(r->Texto()); // whatever the HTTP status
//
//     HttpCliente token;
//     token.FijarEncabezado("User-Agent", "Tramonta");
//     auto t = token.PostTexto(url, QString());          // default type, empty body
//
// What it guarantees: TLS peers are checked (certificate chain against AjustesRed::archivoCA or
// the system's store, and host name); only http and https; redirects are not followed (the
// answer is the redirect itself, so headers carrying keys never reach another host); each request
// is sent once on a connection of its own and never retried; connect and total time-outs from the
// settings, a time-out being a failure like any other; no proxy but the one the settings name, and
// that one for https to other machines only (ProxyPara). The HTTP status is given but not judged:
// any answer from the server is an answer.
//
// An answer larger than AjustesRed::bytesRespuesta is not read: the request fails with a text of
// its own (RespuestaExcedida() tells it apart). A client told to ExigirHttps sends nothing to a
// plain address.
//
// TextoError() is meant to be shown, logged or stored: the address in it has no user name,
// password or query, and no header value of the client appears in it.
#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "platform/net/AjustesRed.h"

namespace tramonta
{

struct RespuestaHttp {
    int estado = 0; // the HTTP status, for the record
    QByteArray cuerpo;
    QString Texto() const { return QString::fromUtf8(cuerpo); }
};

class HttpCliente
{
public:
    explicit HttpCliente(AjustesRed ajustes = AjustesRedActuales());

    // Sets (or replaces, keeping its place) a header sent with every later request; names compare
    // without regard to case, and an empty value takes the header off. An empty name changes
    // nothing. A name or value holding a line break or NUL is refused (false), since it would add
    // headers of its own.
    bool FijarEncabezado(const QString& nombre, const QString& valor);

    // POST of `cuerpo` (sent as UTF-8) with the content type given.
    std::optional<RespuestaHttp> PostTexto(const QString& url, const QString& tipoContenido,
                                           const QString& cuerpo);
    // POST with the default content type, TipoPorDefecto, unless the client carries a
    // "Content-Type" header of its own.
    std::optional<RespuestaHttp> PostTexto(const QString& url, const QString& cuerpo);
    static inline const QString TipoPorDefecto = QStringLiteral("text/plain; charset=utf-8");

    // Why the last request got no answer; "" after an answer.
    const QString& TextoError() const { return error_; }
    // Whether the last request failed because its answer passed the size limit.
    bool RespuestaExcedida() const { return excedida_; }
    // Whether the last request was not sent because its address is not one this client uses.
    bool DireccionRechazada() const { return rechazada_; }

    // From now on only https addresses are used; with `loopbackEnClaro`, plain http too when the
    // host is this machine's loopback (127.0.0.0/8, ::1, "localhost"), where nothing crosses a wire.
    void ExigirHttps(bool loopbackEnClaro = false)
    {
        soloHttps_ = true;
        loopbackEnClaro_ = loopbackEnClaro;
    }
    // Whether `url` is an address such a client uses.
    static bool DireccionSegura(const QString& url, bool loopbackEnClaro);
    // The proxy a request to `url` goes through: AjustesRed::proxy for an https address of another
    // machine, "" (none, whatever the environment names) for everything else.
    static QString ProxyPara(const QString& url, const AjustesRed& ajustes);

private:
    std::optional<RespuestaHttp> enviar(const QString& url, const QString* tipo, const QByteArray& cuerpo);
    QString limpiar(QString texto, const QString& url) const;

    AjustesRed ajustes_;
    std::vector<std::pair<QString, QString>> encabezados_;
    QString error_;
    bool excedida_ = false;
    bool rechazada_ = false;
    bool soloHttps_ = false;
    bool loopbackEnClaro_ = false;
};

} // namespace tramonta
