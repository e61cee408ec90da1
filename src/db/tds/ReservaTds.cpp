// The sessions held between operations: an operation is lent one and hands it back when it closes;
// the next open with the same login and settings takes it after a check, and one left idle for its
// RETENER seconds is closed by a thread of the pool's own.
#include "db/tds/ReservaTds.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tramonta
{

namespace tds
{

namespace
{

// Sessions handed back, kept for the next operation with the same login and settings, as a pooled
// provider keeps them; an idle one closes after its RETENER seconds.
class Reserva
{
public:
    static Reserva& La()
    {
        static Reserva r;
        return r;
    }

    ~Reserva()
    {
        CerrarTodas();
        {
            std::lock_guard<std::mutex> g(m_);
            parar_ = true;
        }
        cambio_.notify_all();
        if (vigia_.joinable())
            vigia_.join();
    }

    // The latest held session of `clave` that passes its check, or null. Those that fail it, and
    // those of another login or other settings, are closed.
    std::unique_ptr<SesionTds> Tomar(const QByteArray& clave)
    {
        std::vector<std::unique_ptr<SesionTds>> cerrar;
        std::unique_ptr<SesionTds> r;
        {
            std::lock_guard<std::mutex> g(m_);
            for (size_t i = libres_.size(); i-- > 0;) {
                auto& l = libres_[i];
                if (l.clave != clave) {
                    cerrar.push_back(std::move(l.sesion));
                } else if (!r) {
                    if (l.sesion->Sana())
                        r = std::move(l.sesion);
                    else
                        cerrar.push_back(std::move(l.sesion));
                } else {
                    continue;
                }
                libres_.erase(libres_.begin() + long(i));
            }
        }
        return r;
    }

    void Devolver(const QByteArray& clave, std::unique_ptr<SesionTds> sesion, int retener)
    {
        if (retener <= 0 || !sesion->Sana())
            return; // closed here, on leaving
        std::unique_ptr<SesionTds> sobrante;
        {
            std::lock_guard<std::mutex> g(m_);
            libres_.push_back({clave, std::move(sesion), Reloj::now() + std::chrono::seconds(retener)});
            if (libres_.size() > MaximoLibres) {
                sobrante = std::move(libres_.front().sesion);
                libres_.erase(libres_.begin());
            }
            if (!vigia_.joinable())
                vigia_ = std::thread([this] { vigilar(); });
        }
        cambio_.notify_all();
    }

    void CerrarTodas()
    {
        std::vector<Libre> cerrar;
        {
            std::lock_guard<std::mutex> g(m_);
            cerrar.swap(libres_);
        }
    }

    int Libres() const
    {
        std::lock_guard<std::mutex> g(m_);
        return int(libres_.size());
    }

private:
    using Reloj = std::chrono::steady_clock;
    static constexpr size_t MaximoLibres = 4;
    struct Libre {
        QByteArray clave;
        std::unique_ptr<SesionTds> sesion;
        Reloj::time_point vence;
    };

    Reserva() = default;

    // Closes idle sessions as their time runs out.
    void vigilar()
    {
        std::unique_lock<std::mutex> g(m_);
        while (!parar_) {
            auto proximo = Reloj::time_point::max();
            for (const auto& l : libres_)
                proximo = std::min(proximo, l.vence);
            if (proximo == Reloj::time_point::max())
                cambio_.wait(g);
            else
                cambio_.wait_until(g, proximo);
            std::vector<std::unique_ptr<SesionTds>> cerrar;
            const auto ahora = Reloj::now();
            for (size_t i = libres_.size(); i-- > 0;)
                if (libres_[i].vence <= ahora) {
                    cerrar.push_back(std::move(libres_[i].sesion));
                    libres_.erase(libres_.begin() + long(i));
                }
            g.unlock();
            cerrar.clear();
            g.lock();
        }
    }

    mutable std::mutex m_;
    std::condition_variable cambio_;
    std::vector<Libre> libres_;
    std::thread vigia_;
    bool parar_ = false;
};

// What an operation holds: a session lent to it, handed back when it closes.
class ConexionTds : public ConexionAbierta
{
public:
    ConexionTds(std::unique_ptr<SesionTds> sesion, int tiempo, QByteArray clave, int retener)
        : sesion_(std::move(sesion)), tiempo_(tiempo), clave_(std::move(clave)), retener_(retener)
    {
    }
    ~ConexionTds() override { Cerrar(); }

    Recordset Ejecutar(const Comando& comando) override
    {
        if (!sesion_)
            throw ErrorBaseDatos(QStringLiteral("La conexión está cerrada."));
        return sesion_->Ejecutar(comando, tiempo_);
    }

    // A session is touched only by the thread that calls it, and its calls run on its own thread.
    bool Simultanea() const override { return true; }

    void Cerrar() override
    {
        if (sesion_)
            Reserva::La().Devolver(clave_, std::move(sesion_), retener_);
    }

private:
    std::unique_ptr<SesionTds> sesion_;
    int tiempo_;
    QByteArray clave_;
    int retener_;
};

} // namespace

std::unique_ptr<SesionTds> TomarSesionRetenida(const QByteArray& clave)
{
    return Reserva::La().Tomar(clave);
}

std::shared_ptr<ConexionAbierta> PrestarSesion(std::unique_ptr<SesionTds> sesion, int tiempo,
                                               const QByteArray& clave, int retener)
{
    return std::make_shared<ConexionTds>(std::move(sesion), tiempo, clave, retener);
}

} // namespace tds

void CerrarSesionesRetenidas()
{
    tds::Reserva::La().CerrarTodas();
}

int SesionesRetenidas()
{
    return tds::Reserva::La().Libres();
}

} // namespace tramonta
