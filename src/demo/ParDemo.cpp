/*
 * Takes a peer from its command line to a listening loopback server and gives its handlers their
 * text helpers. LeerOpciones fills the options that Credencial, CrearServidor and Servir read
 * afterwards; handlers are registered between the last two, since Servir blocks. Mistakes in the
 * options, the credentials or the certificate end the program with code 2, while a port that
 * cannot be opened makes Servir return 1. The functions share no state beyond the options and the
 * server passed to them.
 */
#include "demo/ParDemo.h"

#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tramonta::demo
{

namespace
{

// Being noreturn, it lets callers go on without an else or a dummy return after a failed check.
[[noreturn]] void terminar(const char* nombre, const std::string& texto)
{
    std::fprintf(stderr, "%s: %s\n", nombre, texto.c_str());
    std::exit(2);
}

// A text of blanks alone gives "", so once a first character is found the last one exists too.
std::string recortar(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Why 127.0.0.1:`puerto` cannot be bound, tried again with a socket of our own (the web library
// keeps the reason to itself).
std::string motivoPuerto(int puerto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return std::strerror(errno);
    // The same option CrearServidor sets, so this attempt meets the same conditions as the
    // server's.
    const int si = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int r = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Kept before close, which may overwrite errno.
    const int e = errno;
    ::close(s);
    // The port could be bound this time, so there is no system error to report.
    if (r == 0)
        return "no se pudo escuchar en él";
    if (e == EADDRINUSE)
        return "la dirección ya está en uso (address in use): otro programa escucha en ese puerto";
    return std::strerror(e);
}

} // namespace

// Each option takes a value, so arguments are read in pairs and a name left at the end is refused
// before it is even recognised. A repeated option keeps its last value.
OpcionesPar LeerOpciones(int argc, char** argv, const char* nombre)
{
    OpcionesPar o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            terminar(nombre, "falta el valor de " + a);
        const std::string v = argv[++i];
        if (a == "--puerto") {
            char* fin = nullptr;
            const long p = std::strtol(v.c_str(), &fin, 10);
            // "8441x" stops at the "x" and is refused; a number too big for long is clamped by
            // strtol and fails the range check.
            if (!fin || *fin || p < 0 || p > 65535)
                terminar(nombre, "puerto no válido: " + v);
            o.puerto = int(p);
        } else if (a == "--certificado") {
            o.certificado = v;
        } else if (a == "--clave") {
            o.clave = v;
        } else if (a == "--credenciales") {
            o.credenciales = v;
        } else if (a == "--esquemas") {
            o.esquemas = v;
        } else if (a == "--validador") {
            o.validador = v;
        } else if (a == "--usuario") {
            o.usuario = v;
        } else {
            terminar(nombre, "opción desconocida: " + a);
        }
    }
    if (o.certificado.empty() != o.clave.empty())
        terminar(nombre, "--certificado y --clave van juntos");
    return o;
}

// Lines split at the first "=", so "k = a=b" gives "a=b". The whole file is read: the last line
// with the key wins, and an empty value counts as missing.
std::string Credencial(const OpcionesPar& o, const std::string& clave)
{
    QFile f(QString::fromStdString(o.credenciales));
    if (o.credenciales.empty() || !f.open(QIODevice::ReadOnly))
        terminar("credenciales", "no se pudo leer el archivo de credenciales");
    std::string valor;
    bool hallada = false;
    while (!f.atEnd()) {
        const std::string linea = f.readLine().toStdString();
        const std::string l = recortar(linea);
        if (l.empty() || l[0] == '#')
            continue;
        const auto igual = l.find('=');
        if (igual == std::string::npos || recortar(l.substr(0, igual)) != clave)
            continue;
        valor = recortar(l.substr(igual + 1));
        hallada = true;
    }
    if (!hallada || valor.empty())
        terminar("credenciales", "el archivo de credenciales no tiene " + clave);
    return valor;
}

// The logger keeps the `nombre` pointer, not a copy, so the text must outlive the server.
std::unique_ptr<httplib::Server> CrearServidor(const OpcionesPar& o, const char* nombre)
{
    std::unique_ptr<httplib::Server> s;
    if (o.certificado.empty()) {
        s = std::make_unique<httplib::Server>();
    } else {
        auto tls = std::make_unique<httplib::SSLServer>(o.certificado.c_str(), o.clave.c_str());
        if (!tls->is_valid())
            terminar(nombre, "no se pudo cargar el certificado del servidor");
        s = std::move(tls);
    }
    // The port is ours alone: the library's default (SO_REUSEPORT) would let a second peer on the
    // same port start and take half the connections.
    s->set_socket_options([](socket_t sock) {
        const int si = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    });
    s->set_payload_max_length(2 * 1024 * 1024);
    s->set_read_timeout(15, 0);
    s->set_write_timeout(15, 0);
    s->set_logger([nombre](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s: %s %s -> %d\n", nombre, req.method.c_str(), req.path.c_str(), res.status);
    });
    return s;
}

// Binding and serving are separate steps because with port 0 the number is known only after
// binding. Both kinds of bind failure end up as a `puerto` of 0 or less, which is why the message
// prints `o.puerto`.
int Servir(httplib::Server& servidor, const OpcionesPar& o, const char* nombre)
{
    int puerto = o.puerto;
    if (puerto == 0) {
        puerto = servidor.bind_to_any_port("127.0.0.1");
    } else if (!servidor.bind_to_port("127.0.0.1", puerto)) {
        puerto = -1;
    }
    if (puerto <= 0) {
        std::fprintf(stderr, "%s: no se pudo abrir 127.0.0.1:%d: %s\n", nombre, o.puerto,
                     motivoPuerto(o.puerto).c_str());
        return 1;
    }
    std::printf("PUERTO %d\n", puerto);
    // Standard output is buffered when it is a pipe and the next call blocks, so without the flush
    // a waiting script would not see the port.
    std::fflush(stdout);
    return servidor.listen_after_bind() ? 0 : 1;
}

// Members go out in insertion order, as Json is an ordered type; dump throws if a string is not
// valid UTF-8.
void ResponderJson(httplib::Response& res, const Json& cuerpo, int estado)
{
    res.status = estado;
    res.set_content(cuerpo.dump(), "application/json; charset=utf-8");
}

std::string Base64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

// `bytes` is left untouched on failure. An empty text decodes to no bytes and answers true, so
// callers that need content must check for it.
bool DeBase64(const std::string& texto, QByteArray& bytes)
{
    auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(texto),
                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return false;
    bytes = r.decoded;
    return true;
}

// Bytes FB FF are "+/8=" in standard Base64 and "-_8" here.
std::string Base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

// CRYPTO_memcmp needs two buffers of one length, so the sizes are compared first.
bool IgualesSecreto(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string HexAleatorio(int n)
{
    QByteArray b(n, '\0');
    // Stopping the program is preferred to handing out the zeros the buffer starts with.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n) != 1)
        std::abort();
    return b.toHex().toUpper().toStdString();
}

std::string Cadena(const Json& j, const char* nombre)
{
    if (!j.is_object())
        return {};
    const auto i = j.find(nombre);
    return i != j.end() && i->is_string() ? i->get<std::string>() : std::string();
}

} // namespace tramonta::demo
