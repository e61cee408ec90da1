/*
 * A small HTTP proxy on the loopback that records what each client sends, and a guard that points
 * the proxy environment variables at a URL while it lives. An acceptor thread gives each
 * connection its own thread, which reads the request head and then either opens a CONNECT tunnel
 * to a loopback port or answers 502. Only the client's bytes are recorded; the server's replies
 * pass through unrecorded. The threads share the records under one mutex and watch a stop flag
 * between short polls, so that destruction can join them.
 */
#include "support/ProxyRegistro.h"
#include "support/EscuchaLoopback.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tramonta::pruebas
{

// `m` guards `conexiones` and `hilos`. `hilos[0]` is the acceptor, so connection `i` is served by
// `hilos[i + 1]`.
struct ProxyRegistro::Estado {
    int escucha = -1;
    int puerto = 0;
    std::atomic<bool> parar{false};
    mutable std::mutex m;
    std::vector<Conexion> conexiones;
    std::vector<std::thread> hilos;

    // send() may take only part of the buffer: if it takes 4 of 10 bytes, the loop goes on with
    // the other 6. MSG_NOSIGNAL makes a closed peer a plain false instead of a SIGPIPE that would
    // end the test process.
    static bool enviarTodo(int fd, const char* p, size_t n)
    {
        while (n > 0) {
            const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
            if (k <= 0)
                return false;
            p += k;
            n -= size_t(k);
        }
        return true;
    }

    // What the client sent on connection `i` so far: its head until the blank line, then the rest.
    void anotar(size_t i, const char* datos, size_t n)
    {
        std::lock_guard<std::mutex> g(m);
        Conexion& c = conexiones[i];
        if (c.cabeza.size() < 4 || c.cabeza.compare(c.cabeza.size() - 4, 4, "\r\n\r\n") != 0) {
            // The search runs over old and new bytes together because the blank line can be split
            // between two reads. With "...\r\n\r\nabc", the head keeps everything through the
            // blank line and "abc" goes to `resto`.
            const std::string junto = c.cabeza + std::string(datos, n);
            const size_t fin = junto.find("\r\n\r\n");
            if (fin == std::string::npos) {
                c.cabeza = junto;
                return;
            }
            c.cabeza = junto.substr(0, fin + 4);
            c.resto += junto.substr(fin + 4);
            return;
        }
        c.resto.append(datos, n);
    }

    std::string cabezaDe(size_t i) const
    {
        std::lock_guard<std::mutex> g(m);
        return conexiones[i].cabeza;
    }

    // Reads from `fd` until the head is complete (or the client stops); false when it stopped.
    bool leerCabeza(int fd, size_t i)
    {
        char b[4096];
        for (;;) {
            const std::string c = cabezaDe(i);
            if (c.size() >= 4 && c.compare(c.size() - 4, 4, "\r\n\r\n") == 0)
                return true;
            pollfd p{fd, POLLIN, 0};
            int listo = 0;
            // Up to 50 waits of 100 ms, about 5 s of silence, counted afresh for each read; the
            // short steps let `parar` end the wait early.
            for (int espera = 0; espera < 50 && !parar && listo == 0; ++espera)
                listo = ::poll(&p, 1, 100);
            if (listo <= 0)
                return false;
            const ssize_t k = ::recv(fd, b, sizeof b, 0);
            if (k <= 0)
                return false;
            anotar(i, b, size_t(k));
        }
    }

    void atender(int cliente, size_t i)
    {
        if (!leerCabeza(cliente, i)) {
            ::close(cliente);
            return;
        }
        const std::string cabeza = cabezaDe(i);
        int puertoDestino = 0;
        if (cabeza.rfind("CONNECT ", 0) == 0) {
            const size_t fin = cabeza.find(' ', 8);
            const std::string destino = cabeza.substr(8, fin - 8);
            const size_t dos = destino.rfind(':');
            if (dos != std::string::npos)
                puertoDestino = std::atoi(destino.c_str() + dos + 1);
        }
        if (puertoDestino <= 0) {
            // Whatever body follows is recorded before the answer, as a logging proxy keeps it.
            char b[4096];
            pollfd p{cliente, POLLIN, 0};
            // The body counts as finished once the client has been quiet for 200 ms or closes; its
            // Content-Length is not read.
            while (!parar && ::poll(&p, 1, 200) > 0) {
                const ssize_t k = ::recv(cliente, b, sizeof b, 0);
                if (k <= 0)
                    break;
                anotar(i, b, size_t(k));
            }
            const char respuesta[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/plain\r\n"
                                     "Content-Length: 11\r\nConnection: close\r\n\r\nBad Gateway";
            enviarTodo(cliente, respuesta, sizeof respuesta - 1);
            ::close(cliente);
            return;
        }
        const int servidor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(puertoDestino));
        if (servidor < 0 || ::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            const char respuesta[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
            enviarTodo(cliente, respuesta, sizeof respuesta - 1);
            ::close(cliente);
            if (servidor >= 0)
                ::close(servidor);
            return;
        }
        const char establecida[] = "HTTP/1.1 200 Connection established\r\n\r\n";
        enviarTodo(cliente, establecida, sizeof establecida - 1);
        {
            // Bytes that came in the same read as the head are already in `resto`, so they must
            // reach the server before the relay loop forwards later ones.
            std::lock_guard<std::mutex> g(m);
            std::string& resto = conexiones[i].resto;
            if (!resto.empty() && !enviarTodo(servidor, resto.data(), resto.size()))
                resto.clear();
        }
        char b[16384];
        for (;;) {
            pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
            if (parar || ::poll(p, 2, 100) < 0)
                break;
            // Any event counts, not just POLLIN: on a hang-up or error recv() returns 0 or less,
            // which ends the loop. Either side closing ends the tunnel in both directions.
            if (p[0].revents) {
                const ssize_t k = ::recv(cliente, b, sizeof b, 0);
                if (k <= 0)
                    break;
                anotar(i, b, size_t(k));
                if (!enviarTodo(servidor, b, size_t(k)))
                    break;
            }
            if (p[1].revents) {
                const ssize_t k = ::recv(servidor, b, sizeof b, 0);
                if (k <= 0 || !enviarTodo(cliente, b, size_t(k)))
                    break;
            }
        }
        ::close(servidor);
        ::close(cliente);
    }

    void aceptar()
    {
        while (!parar) {
            pollfd p{escucha, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int cliente = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
            if (cliente < 0)
                continue;
            // The record and its thread are added under one lock. The thread gets an index, not a
            // reference, because a later emplace_back may move the records.
            std::lock_guard<std::mutex> g(m);
            conexiones.emplace_back();
            const size_t i = conexiones.size() - 1;
            hilos.emplace_back([this, cliente, i] { atender(cliente, i); });
        }
    }
};

ProxyRegistro::ProxyRegistro() : e_(std::make_shared<Estado>())
{
    const EscuchaLoopback escucha = EscucharEnLoopback(16);
    e_->escucha = escucha.socket;
    e_->puerto = escucha.puerto;
    // Held while the acceptor is stored, so that a connection accepted at once cannot add its
    // thread before it; the destructor relies on the acceptor being first.
    std::lock_guard<std::mutex> g(e_->m);
    e_->hilos.emplace_back([e = e_.get()] { e->aceptar(); });
}

ProxyRegistro::~ProxyRegistro()
{
    // The acceptor is joined first, so no thread can be added afterwards, and then the connection
    // threads. Both joins happen without the mutex, which those threads may need in order to
    // finish. The listening socket is closed last because the acceptor polls it.
    e_->parar = true;
    std::thread aceptador;
    {
        std::lock_guard<std::mutex> g(e_->m);
        aceptador = std::move(e_->hilos.front());
    }
    aceptador.join();
    std::vector<std::thread> hilos;
    {
        std::lock_guard<std::mutex> g(e_->m);
        hilos.swap(e_->hilos);
    }
    // Starts at 1 because slot 0 was moved from above and is no longer joinable.
    for (size_t i = 1; i < hilos.size(); ++i)
        hilos[i].join();
    ::close(e_->escucha);
}

int ProxyRegistro::Puerto() const
{
    return e_->puerto;
}

std::vector<ProxyRegistro::Conexion> ProxyRegistro::Conexiones() const
{
    std::lock_guard<std::mutex> g(e_->m);
    return e_->conexiones;
}

ProxiesDelAmbiente::ProxiesDelAmbiente(const QString& url)
{
    const std::string u = url.toStdString();
    for (const char* nombre : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY",
                               "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        const char* v = std::getenv(nombre);
        // The old value is copied before setenv() can invalidate the pointer; nullopt marks a
        // variable that was not set, as distinct from an empty one.
        previos_.emplace_back(nombre, v ? std::optional<std::string>(v) : std::nullopt);
        // The no_proxy variables are cleared rather than set, since an exemption listed there
        // could let requests bypass the proxy.
        if (std::strstr(nombre, "no_") == nombre || std::strstr(nombre, "NO_") == nombre)
            ::unsetenv(nombre);
        else
            ::setenv(nombre, u.c_str(), 1);
    }
}

ProxiesDelAmbiente::~ProxiesDelAmbiente()
{
    for (const auto& [nombre, valor] : previos_) {
        if (valor)
            ::setenv(nombre.c_str(), valor->c_str(), 1);
        else
            ::unsetenv(nombre.c_str());
    }
}

} // namespace tramonta::pruebas
