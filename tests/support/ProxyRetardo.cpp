/*
 * Relays loopback connections through four threads each: a reader and a writer for each direction,
 * joined by a Tubo. A reader stamps each chunk with the time it may leave, and the writer sleeps
 * until then, so the delay never blocks reading. Counters, sockets and threads live in Estado
 * under one mutex, which the query methods also take. Stopping depends on order: sockets are shut
 * down to wake the threads, the accepting thread is joined, then the rest, and only then are
 * descriptors closed.
 */
#include "support/ProxyRetardo.h"
#include "support/EscuchaLoopback.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tramonta::pruebas
{

struct ProxyRetardo::Estado {
    using Reloj = std::chrono::steady_clock;

    // One direction of one connection: what was read, each chunk with the time it may go on.
    struct Tubo {
        std::mutex m;
        std::condition_variable cambio;
        std::deque<std::pair<Reloj::time_point, QByteArray>> cola;
        bool fin = false;
    };

    static bool enviarTodo(int fd, const char* p, size_t n)
    {
        while (n > 0) {
            // send may take only part of the buffer, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed peer into an error return; without it SIGPIPE could end the test process.
            ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
            if (k <= 0)
                return false;
            p += k;
            n -= size_t(k);
        }
        return true;
    }

    int escucha = -1;
    int puerto = 0;
    int destino = 0;
    std::chrono::milliseconds retardo{0};
    std::atomic<bool> parar{false};
    // Guards the vectors, the counters and delCliente. escribir takes it while holding a Tubo's m,
    // so code that holds this one must not go on to lock a Tubo: the two could deadlock.
    std::mutex m;
    std::vector<std::thread> hilos;
    std::vector<int> sockets;
    int idas = 0;
    int conexiones = 0;
    int cerradasPorServidor = 0;
    // Not reset by Olvidar, unlike conexiones, because it is compared with cerradasPorServidor,
    // which also runs for the proxy's whole life.
    int conexionesTotales = 0;
    QByteArray delCliente;
    std::condition_variable cierre;

    void aceptar()
    {
        while (!parar) {
            pollfd p{escucha, POLLIN, 0};
            // The 20 ms limit lets the loop look at parar again when no client comes.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int cliente = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
            if (cliente < 0)
                continue;
            int servidor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(quint16(destino));
            if (servidor < 0 || ::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(cliente);
                if (servidor >= 0)
                    ::close(servidor);
                continue;
            }
            // Without TCP_NODELAY the kernel may hold back small chunks until earlier ones are
            // acknowledged, adding time to the configured delay.
            int uno = 1;
            ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            ::setsockopt(servidor, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            auto habla = std::make_shared<std::atomic<int>>(0); // 1 client, 2 server
            auto ida = std::make_shared<Tubo>();
            auto vuelta = std::make_shared<Tubo>();
            // Held until all four threads are stored, so the destructor sees a connection whole or
            // not at all.
            std::lock_guard<std::mutex> g(m);
            ++conexiones;
            ++conexionesTotales;
            sockets.push_back(cliente);
            sockets.push_back(servidor);
            hilos.emplace_back([this, cliente, ida, habla] { leer(cliente, *ida, *habla, true); });
            hilos.emplace_back([this, servidor, ida] { escribir(servidor, *ida, false); });
            hilos.emplace_back([this, servidor, vuelta, habla] { leer(servidor, *vuelta, *habla, false); });
            hilos.emplace_back([this, cliente, vuelta] { escribir(cliente, *vuelta, true); });
        }
    }

    void leer(int fd, Tubo& t, std::atomic<int>& habla, bool delCliente)
    {
        char buf[16384];
        for (;;) {
            ssize_t k = ::recv(fd, buf, sizeof buf, 0);
            if (k <= 0)
                break;
            const int quien = delCliente ? 1 : 2;
            if (delCliente) {
                std::lock_guard<std::mutex> g(m);
                this->delCliente.append(buf, qsizetype(k));
            }
            // Counts only a change of speaker. Two client chunks, an answer and one more client
            // chunk take habla through 1, 1, 2, 1 and add 2 to idas.
            if (habla.exchange(quien) != quien && delCliente) {
                std::lock_guard<std::mutex> g(m);
                ++idas;
            }
            std::lock_guard<std::mutex> g(t.m);
            // Each chunk keeps its own due time, so delays don't add up: with 50 ms, chunks read
            // at 0 and 1 ms leave at 50 and 51, not at 50 and 100.
            t.cola.emplace_back(Reloj::now() + retardo, QByteArray(buf, int(k)));
            t.cambio.notify_all();
        }
        std::lock_guard<std::mutex> g(t.m);
        t.fin = true;
        t.cambio.notify_all();
    }

    // `alCliente`: the server's direction, whose end is counted once it has reached the client.
    void escribir(int fd, Tubo& t, bool alCliente)
    {
        std::unique_lock<std::mutex> g(t.m);
        for (;;) {
            // Setting parar notifies nobody; what wakes an idle writer is its reader, which sets
            // fin once the shut-down socket ends its recv.
            t.cambio.wait(g, [&] { return !t.cola.empty() || t.fin || parar; });
            // The end of the stream is passed on only when the queue is empty, so it can't
            // overtake delayed data.
            if (t.cola.empty()) {
                ::shutdown(fd, SHUT_WR);
                if (alCliente) {
                    std::lock_guard<std::mutex> c(m);
                    ++cerradasPorServidor;
                    cierre.notify_all();
                }
                return;
            }
            // Copied out of the queue so that the lock can be dropped and the reader can go on
            // adding chunks during the sleep and the send.
            auto [cuando, datos] = t.cola.front();
            t.cola.pop_front();
            g.unlock();
            std::this_thread::sleep_until(cuando);
            bool ok = enviarTodo(fd, datos.constData(), size_t(datos.size()));
            g.lock();
            if (!ok) {
                t.cola.clear();
                t.fin = true;
            }
        }
    }
};

ProxyRetardo::ProxyRetardo(int destino, int ms) : e_(std::make_shared<Estado>())
{
    e_->destino = destino;
    e_->retardo = std::chrono::milliseconds(ms);
    const EscuchaLoopback escucha = EscucharEnLoopback(16);
    e_->escucha = escucha.socket;
    e_->puerto = escucha.puerto;
    std::lock_guard<std::mutex> g(e_->m);
    // The thread gets a plain pointer and doesn't keep Estado alive; the destructor's joins do
    // that. It must stay the first in hilos, where the destructor looks for it.
    e_->hilos.emplace_back([e = e_.get()] { e->aceptar(); });
}

ProxyRetardo::~ProxyRetardo()
{
    e_->parar = true;
    std::vector<std::thread> hilos;
    {
        std::lock_guard<std::mutex> g(e_->m);
        for (int fd : e_->sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    // The accepting thread is first; once it has ended no thread is added.
    std::thread aceptador;
    {
        std::lock_guard<std::mutex> g(e_->m);
        aceptador = std::move(e_->hilos.front());
    }
    // Joined without the mutex, since aceptar may need it to finish registering a connection. Such
    // a late connection is why the sockets are shut down a second time below.
    aceptador.join();
    {
        std::lock_guard<std::mutex> g(e_->m);
        for (int fd : e_->sockets)
            ::shutdown(fd, SHUT_RDWR);
        hilos.swap(e_->hilos);
    }
    // Starts at 1 because the thread at 0 was moved out and joined above.
    for (size_t i = 1; i < hilos.size(); ++i)
        hilos[i].join();
    // Closed only after every join: a descriptor number freed earlier could be reused while a
    // thread still reads or writes it.
    for (int fd : e_->sockets)
        ::close(fd);
    ::close(e_->escucha);
}

int ProxyRetardo::Puerto() const
{
    return e_->puerto;
}

int ProxyRetardo::IdasYVueltas() const
{
    std::lock_guard<std::mutex> g(e_->m);
    return e_->idas;
}

int ProxyRetardo::Conexiones() const
{
    std::lock_guard<std::mutex> g(e_->m);
    return e_->conexiones;
}

QByteArray ProxyRetardo::DelCliente() const
{
    std::lock_guard<std::mutex> g(e_->m);
    return e_->delCliente;
}

bool ProxyRetardo::EsperarCierresDelServidor(int ms) const
{
    std::unique_lock<std::mutex> g(e_->m);
    // True at once when no connection was ever accepted (0 >= 0). A connection still open on the
    // server's side keeps it waiting until the time runs out.
    return e_->cierre.wait_for(g, std::chrono::milliseconds(ms),
                               [&] { return e_->cerradasPorServidor >= e_->conexionesTotales; });
}

void ProxyRetardo::Olvidar()
{
    std::lock_guard<std::mutex> g(e_->m);
    // Bytes in delCliente are kept; only these two counts start again.
    e_->idas = 0;
    e_->conexiones = 0;
}

} // namespace tramonta::pruebas
