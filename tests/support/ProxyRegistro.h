#pragma once
// A logging web proxy on 127.0.0.1, as a firm's network may have one: it records every byte a client
// sends it, connection by connection. A CONNECT opens a tunnel to 127.0.0.1 at the port asked for,
// whatever the host name (so a test can name a peer the way a distant one is named); any other
// request is answered 502 and the connection closed, after its head and body have been recorded.
//
// Usage:
//     ProxyRegistro proxy;
//     qputenv("http_proxy", proxy.Url().toUtf8());
//     ... a request ...
//     EXPECT_TRUE(proxy.Conexiones().empty());
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tramonta::pruebas
{

class ProxyRegistro
{
public:
    ProxyRegistro();
    ~ProxyRegistro();
    ProxyRegistro(const ProxyRegistro&) = delete;
    ProxyRegistro& operator=(const ProxyRegistro&) = delete;

    int Puerto() const;
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(Puerto()); }

    struct Conexion {
        std::string cabeza; // the request line and headers, up to the blank line
        std::string resto;  // everything the client sent after them (a body, or the tunnel's bytes)
    };
    // The connections so far, in the order they were accepted.
    std::vector<Conexion> Conexiones() const;

private:
    struct Estado;
    std::shared_ptr<Estado> e_;
};

// Every proxy variable libcurl reads (http_proxy, https_proxy, ftp_proxy, ALL_PROXY, in both cases
// where it reads both) set to `url`, and no_proxy unset, for as long as the object lives; then as
// they were.
class ProxiesDelAmbiente
{
public:
    explicit ProxiesDelAmbiente(const QString& url);
    ~ProxiesDelAmbiente();
    ProxiesDelAmbiente(const ProxiesDelAmbiente&) = delete;
    ProxiesDelAmbiente& operator=(const ProxiesDelAmbiente&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previos_;
};

} // namespace tramonta::pruebas
