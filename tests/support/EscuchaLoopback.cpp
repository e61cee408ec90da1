/*
 * Opens a TCP socket on the loopback address and returns its descriptor, which the caller must
 * close, with the port it really got.
 */
#include "support/EscuchaLoopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tramonta::pruebas
{

EscuchaLoopback EscucharEnLoopback(int cola, quint16 puerto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        throw std::runtime_error("no se pudo abrir un socket");
    // A peer restarted on the port a previous test left in TIME_WAIT still binds.
    const int uno = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(puerto);
    socklen_t largo = sizeof a;
    // getsockname comes last because it overwrites the address with the bound one: asked for port
    // 0, the chosen port is known only from here on.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, cola) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
        ::close(s);
        // The descriptor is closed before the throw, since the caller gets none to close.
        throw std::runtime_error("no se pudo escuchar en 127.0.0.1");
    }
    return {s, ntohs(a.sin_port)};
}

} // namespace tramonta::pruebas
