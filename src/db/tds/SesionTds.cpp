// One SQL Server session and the thread its calls run on: each call goes to that thread with its
// limit, and one that does not come back within it drops the session, shuts its socket and leaves
// its process to be closed by whichever call returns. No db-lib call of a session runs elsewhere.
#include "db/tds/SesionTds.h"

#include <poll.h>
#include <sys/socket.h>

#include "db/tds/ComandosTds.h"

namespace tramonta::tds
{

namespace
{

void cerrarProceso(ProcesoTds& p)
{
    if (p.proc)
        tds::dblib().dbclose(p.proc);
    p.proc = nullptr;
}

// The time a caller waits for a call whose library limit is `segundos`: the library's own expiry
// normally answers first, with its own text.
int esperaMs(int segundos)
{
    return segundos * 1000 + 2000;
}

} // namespace

SesionTds::~SesionTds()
{
    if (!hilo_.Abandonado()) {
        auto p = proceso_;
        hilo_.Correr([p] { cerrarProceso(*p); }, 5000);
    }
    if (hilo_.Abandonado())
        soltar();
}

void SesionTds::Abrir(std::function<DBPROCESS*()> abrir, int segundos)
{
    auto p = proceso_;
    auto r = hilo_.Pedir<bool>(
        [p, abrir = std::move(abrir)] {
            p->proc = abrir();
            p->fd = p->proc ? tds::dblib().dbiordesc(p->proc) : -1;
            return true;
        },
        esperaMs(segundos));
    if (!r) {
        soltar();
        throw ErrorBaseDatos(QStringLiteral("No se pudo conectar con el servidor %1: no respondió en %2 "
                                            "segundos.")
                                 .arg(servidor_)
                                 .arg(segundos));
    }
    socketVisto_ = proceso_->fd;
}

Recordset SesionTds::Ejecutar(const Comando& comando, int segundos)
{
    if (perdida_)
        throw ErrorBaseDatos(
            QStringLiteral("La conexión con el servidor %1 se perdió; repita la operación.").arg(servidor_));
    if (segundos <= 0)
        segundos = tiempo_;
    auto p = proceso_;
    std::optional<Recordset> r;
    try {
        r = hilo_.Pedir<Recordset>(
            [p, comando, segundos, servidor = servidor_] {
                contexto() = {servidor, segundos, false, false};
                if (!p->proc)
                    throw ErrorBaseDatos(QStringLiteral("La conexión está cerrada."));
                if (p->tiempo != segundos) {
                    // The limit of this process alone; dbsettime would change every session's.
                    tds::dblib().dbsetopt(p->proc, DBSETTIME, QByteArray::number(segundos).constData(), 0);
                    p->tiempo = segundos;
                }
                try {
                    return ejecutarEn(p->proc, comando);
                } catch (...) {
                    p->muerto = tds::dblib().dbdead(p->proc);
                    throw;
                }
            },
            esperaMs(segundos));
    } catch (const ErrorBaseDatos&) {
        fallida_ = true;
        throw;
    }
    if (!r) {
        fallida_ = true;
        soltar();
        throw ErrorBaseDatos(
            QStringLiteral("El servidor %1 no respondió en %2 segundos; la conexión se dio por "
                           "perdida.")
                .arg(servidor_)
                .arg(segundos));
    }
    return std::move(*r);
}

bool SesionTds::Sana() const
{
    if (perdida_ || fallida_ || proceso_->muerto || socketVisto_ < 0)
        return false;
    pollfd p{socketVisto_, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 0;
}

void SesionTds::soltar()
{
    perdida_ = true;
    if (socketVisto_ >= 0)
        ::shutdown(socketVisto_, SHUT_RDWR);
    socketVisto_ = -1;
    auto p = proceso_;
    hilo_.AlTerminarAbandonado([p] { cerrarProceso(*p); });
}

} // namespace tramonta::tds
