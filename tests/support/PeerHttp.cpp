/*
 * Runs a small HTTP or HTTPS server inside the test program and makes the certificates for it.
 * Both constructors prepare a server and pass it to Estado::arrancar, which binds a loopback port
 * and runs the loop on a thread of its own; the library then calls Estado::atender per request,
 * which records it, waits while the peer is mute and answers from the script. The test's thread
 * and the server's threads share script, record and flags under one mutex. The remaining functions
 * write a self-signed certificate and make the network settings trust it while an object lives.
 */
#include "support/PeerHttp.h"

#include <httplib.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tramonta::pruebas
{

std::string PeticionHttp::Encabezado(const std::string& nombre) const
{
    // Header names compare without regard to case; when a name is repeated, the first one in the
    // list wins.
    for (const auto& [n, v] : encabezados)
        if (strcasecmp(n.c_str(), nombre.c_str()) == 0)
            return v;
    return {};
}

bool PeticionHttp::TieneEncabezado(const std::string& nombre) const
{
    for (const auto& [n, v] : encabezados)
        if (strcasecmp(n.c_str(), nombre.c_str()) == 0)
            return true;
    return false;
}

struct PeerHttp::Estado {
    std::unique_ptr<httplib::Server> servidor;
    std::thread hilo;
    int puerto = 0;
    bool tls = false;

    // Guards the requests, the script with its position, and the two flags. puerto and tls are set
    // before the server's thread starts, so they are read without it.
    mutable std::mutex m;
    std::condition_variable cambio;
    std::vector<PeticionHttp> peticiones;
    std::vector<RespuestaPeer> guion;
    size_t siguiente = 0;
    bool mudo = false;
    bool deteniendo = false;

    void atender(const httplib::Request& req, httplib::Response& res)
    {
        PeticionHttp p;
        p.metodo = req.method;
        p.ruta = req.path;
        const size_t q = req.target.find('?');
        if (q != std::string::npos)
            p.consulta = req.target.substr(q + 1);
        // httplib adds these four names itself to describe the connection; they are left out so
        // that the record holds what the client sent.
        for (const auto& [n, v] : req.headers)
            if (n != "REMOTE_ADDR" && n != "REMOTE_PORT" && n != "LOCAL_ADDR" && n != "LOCAL_PORT")
                p.encabezados.emplace_back(n, v);
        p.cuerpo = req.body;
        std::unique_lock<std::mutex> l(m);
        // Recorded before the wait below, so that a test can already see a request that a mute
        // peer is holding.
        peticiones.push_back(std::move(p));
        cambio.wait(l, [&] { return !mudo || deteniendo; });
        if (deteniendo) {
            res.status = 503;
            return;
        }
        RespuestaPeer r;
        if (guion.empty()) {
            r.cuerpo = "{}";
        } else {
            // With two answers, siguiente 0 and 1 take them in turn, and 2, 3 and so on are
            // clamped to index 1, so the last one repeats.
            r = guion[std::min(siguiente, guion.size() - 1)];
            ++siguiente;
        }
        res.status = r.estado;
        for (const auto& [n, v] : r.encabezados)
            res.set_header(n, v);
        res.set_content(r.cuerpo, r.tipo);
    }

    void arrancar()
    {
        auto h = [this](const httplib::Request& req, httplib::Response& res) { atender(req, res); };
        servidor->Post(R"(.*)", h);
        servidor->Get(R"(.*)", h);
        servidor->Put(R"(.*)", h);
        servidor->set_read_timeout(5, 0);
        puerto = servidor->bind_to_any_port("127.0.0.1");
        if (puerto <= 0)
            throw std::runtime_error("el par HTTP no pudo abrir un puerto en 127.0.0.1");
        // The socket listens from here on; connections wait in its queue until the loop runs.
        hilo = std::thread([this] { servidor->listen_after_bind(); });
        // stop() only ends a loop that runs: wait for it, so that a peer stopped at once still ends.
        while (!servidor->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

PeerHttp::PeerHttp() : e_(std::make_unique<Estado>())
{
    e_->servidor = std::make_unique<httplib::Server>();
    e_->arrancar();
}

// The TLS context is narrowed before arrancar, which starts to accept connections at once. A
// failure up to that point throws while no thread has been started yet.
PeerHttp::PeerHttp(const ConTls& tls) : e_(std::make_unique<Estado>())
{
    const QByteArray cert = tls.certificado.certificado.toLocal8Bit();
    const QByteArray clave = tls.certificado.clave.toLocal8Bit();
    auto s = std::make_unique<httplib::SSLServer>(cert.constData(), clave.constData());
    if (!s->is_valid())
        throw std::runtime_error("el par HTTPS no pudo cargar su certificado");
    SSL_CTX* ctx = s->ssl_context();
    if (tls.version) {
        SSL_CTX_set_min_proto_version(ctx, tls.version);
        SSL_CTX_set_max_proto_version(ctx, tls.version);
        SSL_CTX_set_security_level(ctx, 0);
    }
    if (!tls.cifrados.empty()) {
        SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION); // TLS 1.3 has suites of its own
        SSL_CTX_set_security_level(ctx, 0);
        if (SSL_CTX_set_cipher_list(ctx, tls.cifrados.c_str()) != 1)
            throw std::runtime_error("el par HTTPS no admite esos cifrados");
    }
    e_->servidor = std::move(s);
    e_->tls = true;
    e_->arrancar();
}

PeerHttp::~PeerHttp()
{
    {
        // Handlers held in atender must be let go first, or the join below would wait for them
        // without end. The flag changes under the mutex so that a handler about to wait cannot
        // miss the wake-up.
        std::lock_guard<std::mutex> l(e_->m);
        e_->deteniendo = true;
    }
    e_->cambio.notify_all();
    e_->servidor->stop();
    if (e_->hilo.joinable())
        e_->hilo.join();
}

int PeerHttp::Puerto() const
{
    return e_->puerto;
}

QString PeerHttp::Url(const QString& ruta, const QString& host) const
{
    return QStringLiteral("%1://%2:%3%4")
        .arg(e_->tls ? QStringLiteral("https") : QStringLiteral("http"),
             host.isEmpty() ? QStringLiteral("127.0.0.1") : host)
        .arg(e_->puerto)
        .arg(ruta);
}

void PeerHttp::Responder(RespuestaPeer r)
{
    std::lock_guard<std::mutex> l(e_->m);
    e_->guion.push_back(std::move(r));
}

void PeerHttp::Mudo(bool mudo)
{
    {
        std::lock_guard<std::mutex> l(e_->m);
        e_->mudo = mudo;
    }
    e_->cambio.notify_all();
}

std::vector<PeticionHttp> PeerHttp::Peticiones() const
{
    std::lock_guard<std::mutex> l(e_->m);
    return e_->peticiones;
}

const CertificadoPrueba& CertificadoComun()
{
    // Declared before the certificate, so it is built first and destroyed last: the folder lasts
    // until the program ends.
    static QTemporaryDir carpeta;
    static const CertificadoPrueba c = CrearCertificadoPrueba(carpeta.path(), {"127.0.0.1", "localhost"});
    return c;
}

// Only the CA file changes; the other settings are kept. Nested objects must end in reverse order,
// since each one puts back the settings it found.
ConfianzaTls::ConfianzaTls() : previos_(AjustesRedActuales())
{
    AjustesRed a = previos_;
    a.archivoCA = CertificadoComun().certificado;
    FijarAjustesRed(a);
}

ConfianzaTls::~ConfianzaTls()
{
    FijarAjustesRed(previos_);
}

// Port 0 makes the system pick a free port, and getsockname tells which one. The socket never
// listens and is closed, so a connection there is refused unless another program takes the port
// meanwhile.
int PuertoCerrado()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        throw std::runtime_error("no se pudo abrir un socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t largo = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
        ::close(s);
        throw std::runtime_error("no se pudo reservar un puerto");
    }
    ::close(s);
    return ntohs(a.sin_port);
}

CertificadoPrueba CrearCertificadoPrueba(const QString& carpeta, const std::vector<std::string>& nombres,
                                         const VigenciaPrueba& vigencia)
{
    CertificadoPrueba c{carpeta + QStringLiteral("/certificado.pem"), carpeta + QStringLiteral("/clave.pem")};
    EVP_PKEY* clave = vigencia.rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    X509* x = X509_new();
    if (!clave || !x)
        throw std::runtime_error("no se pudo crear el certificado de prueba");
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), vigencia.desde);
    X509_gmtime_adj(X509_getm_notAfter(x), vigencia.hasta);
    X509_set_pubkey(x, clave);
    X509_NAME* nombre = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Tramonta prueba"), -1, -1, 0);
    X509_set_issuer_name(x, nombre);
    std::string san;
    for (const std::string& n : nombres) {
        if (!san.empty())
            san += ',';
        const bool ip = !n.empty() && std::isdigit(static_cast<unsigned char>(n[0]));
        san += (ip ? "IP:" : "DNS:") + n;
    }
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // CA:TRUE lets a client load this same certificate as its trust anchor.
    for (auto [nid, valor] : {std::pair<int, std::string>{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair<int, std::string>{NID_subject_alt_name, san}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.c_str());
        if (!ext)
            throw std::runtime_error("extensión de certificado no válida");
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers the fields and extensions set above, so it must come after them.
    X509_sign(x, clave, EVP_sha256());
    FILE* f = std::fopen(c.certificado.toLocal8Bit().constData(), "w");
    FILE* g = std::fopen(c.clave.toLocal8Bit().constData(), "w");
    if (!f || !g)
        throw std::runtime_error("no se pudo escribir el certificado de prueba");
    PEM_write_X509(f, x);
    // No cipher is given, so the key is written unencrypted and loads without a passphrase.
    PEM_write_PrivateKey(g, clave, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    std::fclose(g);
    X509_free(x);
    EVP_PKEY_free(clave);
    return c;
}

} // namespace tramonta::pruebas
