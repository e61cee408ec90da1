#include "db/LecturasSimultaneas.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/forms/CursorEspera.h"

namespace tramonta
{

// One connection and whether a read on it could not run (it is then used no more).
struct LecturasSimultaneas::Puesto {
    std::shared_ptr<ConexionAbierta> conexion;
    bool rota = false;

    Resultado<Recordset> leer(const Comando& comando)
    {
        try {
            Recordset rs = conexion->Ejecutar(comando);
            // The rows are all fetched: they need the connection no more.
            rs.RetenerConexion(nullptr);
            return rs;
        } catch (const ErrorBaseDatos& e) {
            rota = true;
            return Falla{e.mensaje(), false};
        }
    }
    void cerrar()
    {
        if (!conexion)
            return;
        try {
            conexion->Cerrar();
        } catch (...) {
        }
        conexion.reset();
    }
};

LecturasSimultaneas::LecturasSimultaneas(int conexiones, const QString& cursor, int tiempo)
    : maximo_(std::max(1, conexiones)), cursor_(cursor), tiempo_(tiempo)
{
}

LecturasSimultaneas::~LecturasSimultaneas()
{
    for (auto& p : puestos_)
        p->cerrar();
}

void LecturasSimultaneas::soltarRotas()
{
    for (auto& p : puestos_)
        if (p->rota)
            p->cerrar();
    puestos_.erase(
        std::remove_if(puestos_.begin(), puestos_.end(), [](const auto& p) { return !p->conexion; }),
        puestos_.end());
}

void LecturasSimultaneas::Repartir(size_t desde, size_t hasta,
                                   const std::function<void(size_t, const Leer&)>& paso)
{
    if (desde >= hasta)
        return;
    CursorEspera espera;
    // A connection whose read failed is replaced.
    soltarRotas();
    // Once an open fails, this call opens no more: a server out of reach answers every read at once.
    bool noAbre = false;
    QString faltaApertura;
    auto abrir = [&]() -> bool {
        if (noAbre)
            return false;
        try {
            auto p = std::make_unique<Puesto>();
            p->conexion = AbrirConexionPropia(cursor_, tiempo_);
            puestos_.push_back(std::move(p));
            return true;
        } catch (const ErrorBaseDatos& e) {
            noAbre = true;
            faltaApertura = e.mensaje();
            return false;
        }
    };
    const size_t cuantas = hasta - desde;
    if (puestos_.empty())
        abrir();
    const bool simultaneas = !puestos_.empty() && puestos_.front()->conexion->Simultanea();
    size_t siguiente = desde;
    if (simultaneas) {
        while (puestos_.size() < std::min(size_t(maximo_), cuantas) && abrir()) {
        }
    }
    if (simultaneas && puestos_.size() > 1) {
        std::atomic<size_t> proximo{desde};
        std::mutex m;
        std::exception_ptr error;
        std::vector<std::thread> hilos;
        hilos.reserve(puestos_.size());
        for (auto& puesto : puestos_) {
            Puesto* p = puesto.get();
            hilos.emplace_back([&, p] {
                const Leer leer = [p](const Comando& c) { return p->leer(c); };
                while (!p->rota) {
                    const size_t i = proximo.fetch_add(1);
                    if (i >= hasta)
                        return;
                    try {
                        paso(i, leer);
                    } catch (...) {
                        std::lock_guard<std::mutex> g(m);
                        if (!error)
                            error = std::current_exception();
                        p->rota = true;
                    }
                }
            });
        }
        for (auto& h : hilos)
            h.join();
        if (error)
            std::rethrow_exception(error);
        siguiente = std::min(proximo.load(), hasta);
    }
    // What is left, one item after another on this thread: on a connection that works, or one opened
    // anew when a read fails.
    for (size_t i = siguiente; i < hasta; ++i) {
        const Leer leer = [&](const Comando& c) -> Resultado<Recordset> {
            soltarRotas();
            auto sana = puestos_.begin();
            if (sana == puestos_.end()) {
                if (!abrir())
                    return Falla{faltaApertura, false};
                sana = puestos_.end() - 1;
            }
            return (*sana)->leer(c);
        };
        paso(i, leer);
    }
}

} // namespace tramonta
