#pragma once
// A TCP socket listening on 127.0.0.1 at a port the system picks (or a given one): what every loopback
// peer of the tests starts from.
#include <QtGlobal>

namespace tramonta::pruebas
{

struct EscuchaLoopback {
    int socket = -1;
    quint16 puerto = 0;
};

// `cola` is listen()'s backlog; `puerto` 0 lets the system pick. Throws std::runtime_error when the
// socket cannot listen.
EscuchaLoopback EscucharEnLoopback(int cola, quint16 puerto = 0);

} // namespace tramonta::pruebas
