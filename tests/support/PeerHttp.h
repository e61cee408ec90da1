#pragma once
// A web server of our own for the tests of the HTTP clients (cpp-httplib). It listens on 127.0.0.1
// on a port the system picks, records every request with its headers and body, and answers from
// a script. In mute mode it takes requests and never answers, so a client runs into its time-out.
// It stops with the object; nothing leaves the loopback.
//
// Usage:
//     PeerHttp peer;
//     peer.Responder({200, R"({"resultado":"true"})"});        // answers in order, the last repeats
//     HttpCliente http;
//     auto r = http.PostTexto(peer.Url("/firma"), "application/json", texto);
//     EXPECT_EQ(peer.Peticiones().at(0).cuerpo, texto.toStdString());
//
//     PeerHttp https(PeerHttp::ConTls{certificado});            // TLS with a test certificate
#include <QString>
#include <memory>

#include "platform/net/AjustesRed.h"
#include <string>
#include <utility>
#include <vector>

namespace tramonta::pruebas
{

struct PeticionHttp {
    std::string metodo;
    std::string ruta;     // without the query
    std::string consulta; // the raw query, "" when none
    // As received, names as the client wrote them; sorted by name.
    std::vector<std::pair<std::string, std::string>> encabezados;
    std::string cuerpo;

    // The value of the header `nombre` (any case); "" when absent.
    std::string Encabezado(const std::string& nombre) const;
    bool TieneEncabezado(const std::string& nombre) const;
};

struct RespuestaPeer {
    int estado = 200;
    std::string cuerpo;
    std::string tipo = "application/json";
    std::vector<std::pair<std::string, std::string>> encabezados;
};

// A self-signed certificate for a TLS peer, written as PEM files into `carpeta`: certificate.pem
// (also the CA file a client must trust) and clave.pem. `nombres` go into its subject alternative
// names ("localhost", "127.0.0.1", ...). It is valid from `desde` to `hasta` seconds from now (an hour
// ago to a day ahead unless told: a negative `hasta` makes one that has expired), with an EC P-256
// key, or an RSA one for the suites that need it.
struct CertificadoPrueba {
    QString certificado;
    QString clave;
};
struct VigenciaPrueba {
    long desde = -3600;
    long hasta = 24 * 3600;
    bool rsa = false;
};
CertificadoPrueba CrearCertificadoPrueba(const QString& carpeta, const std::vector<std::string>& nombres,
                                         const VigenciaPrueba& vigencia = {});

class PeerHttp
{
public:
    struct ConTls {
        CertificadoPrueba certificado;
        // 0: whatever the system's OpenSSL takes; else the one version it speaks (OpenSSL's number:
        // 0x0301 TLS 1.0, 0x0302 TLS 1.1, 0x0303 TLS 1.2), retired ones at OpenSSL's lowest level.
        int version = 0;
        // The TLS 1.2 suites it offers (OpenSSL's names); empty: the default.
        std::string cifrados;
    };

    PeerHttp();
    explicit PeerHttp(const ConTls& tls);
    ~PeerHttp();
    PeerHttp(const PeerHttp&) = delete;
    PeerHttp& operator=(const PeerHttp&) = delete;

    int Puerto() const;
    // "http://127.0.0.1:<port>" + ruta (https for a TLS peer); `host` in place of 127.0.0.1 when
    // given (it must still lead to the loopback, e.g. "localhost").
    QString Url(const QString& ruta = QStringLiteral("/"), const QString& host = {}) const;

    // The answers, one per request in order; once they are used up the last one repeats. Without
    // any: 200 with an empty JSON object.
    void Responder(RespuestaPeer respuesta);
    // Mute: requests are recorded but never answered until the peer stops or speaks again.
    void Mudo(bool mudo);

    std::vector<PeticionHttp> Peticiones() const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

// A loopback port on which nothing listens (it was free a moment ago).
int PuertoCerrado();

// One certificate for 127.0.0.1 and localhost, made once for the whole test program; a TLS peer
// with it, and the network settings that trust it for as long as the object lives.
const CertificadoPrueba& CertificadoComun();
inline PeerHttp::ConTls TlsComun()
{
    return PeerHttp::ConTls{CertificadoComun()};
}
class ConfianzaTls
{
public:
    ConfianzaTls();
    ~ConfianzaTls();
    ConfianzaTls(const ConfianzaTls&) = delete;
    ConfianzaTls& operator=(const ConfianzaTls&) = delete;

private:
    AjustesRed previos_;
};

} // namespace tramonta::pruebas
