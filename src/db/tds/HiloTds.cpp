/*
 * Runs jobs one at a time on a dedicated thread, and lets the caller stop waiting when a limit
 * passes. Correr posts the job in the shared Estado and sleeps until the worker has finished it;
 * on expiry the state is marked abandoned for good, and the worker leaves its loop once that job
 * returns. There is a single job slot, so calls to Correr must not overlap.
 */
#include "db/tds/HiloTds.h"

#include <chrono>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace tramonta
{

struct HiloTds::Estado {
    std::mutex m;
    std::condition_variable cambio;
    std::function<void()> trabajo;
    // Posted but not yet picked up; enCurso takes over under the same lock, so a waiter never sees
    // both false while a job is pending.
    bool hayTrabajo = false;
    bool enCurso = false;
    bool parar = false;
    bool abandonado = false;
    std::function<void()> alTerminar;
    pid_t tid = 0;
    std::thread hilo;
};

HiloTds::HiloTds() : estado_(std::make_shared<Estado>())
{
    // The thread holds its own reference: an abandoned one outlives this object.
    auto e = estado_;
    std::unique_lock<std::mutex> g(e->m);
    e->hilo = std::thread([e] {
        std::unique_lock<std::mutex> g(e->m);
        e->tid = pid_t(::syscall(SYS_gettid));
        e->cambio.notify_all();
        for (;;) {
            e->cambio.wait(g, [&] { return e->hayTrabajo || e->parar; });
            if (!e->hayTrabajo)
                return;
            auto trabajo = std::move(e->trabajo);
            e->hayTrabajo = false;
            e->enCurso = true;
            g.unlock();
            trabajo();
            // Destroys the job's captures on this thread, before Correr is told that it ended.
            trabajo = nullptr;
            g.lock();
            e->enCurso = false;
            e->cambio.notify_all();
            if (e->abandonado) {
                auto fin = std::move(e->alTerminar);
                g.unlock();
                if (fin)
                    fin();
                return;
            }
        }
    });
    // Correr needs the tid: given 0, setpriority would lower the calling thread instead.
    e->cambio.wait(g, [&] { return e->tid != 0; });
}

HiloTds::~HiloTds()
{
    std::unique_lock<std::mutex> g(estado_->m);
    if (estado_->abandonado) {
        // Joining would block on the very call that overran.
        estado_->hilo.detach();
        return;
    }
    estado_->parar = true;
    estado_->cambio.notify_all();
    g.unlock();
    estado_->hilo.join();
}

bool HiloTds::Correr(std::function<void()> trabajo, int ms)
{
    auto& e = *estado_;
    std::unique_lock<std::mutex> g(e.m);
    if (e.abandonado)
        return false;
    e.trabajo = std::move(trabajo);
    e.hayTrabajo = true;
    e.cambio.notify_all();
    if (e.cambio.wait_for(g, std::chrono::milliseconds(ms), [&] { return !e.hayTrabajo && !e.enCurso; }))
        return true;
    e.abandonado = true;
    // A call that never returns keeps its thread busy: at the lowest priority it does not take the
    // processor from the screen.
    ::setpriority(PRIO_PROCESS, id_t(e.tid), 19);
    return false;
}

bool HiloTds::Abandonado() const
{
    std::lock_guard<std::mutex> g(estado_->m);
    return estado_->abandonado;
}

void HiloTds::AlTerminarAbandonado(std::function<void()> alTerminar)
{
    std::unique_lock<std::mutex> g(estado_->m);
    // The worker clears enCurso and takes alTerminar under one lock, so the callback runs once:
    // there, or below on the caller's thread.
    if (estado_->enCurso || estado_->hayTrabajo) {
        estado_->alTerminar = std::move(alTerminar);
        return;
    }
    // It came back between the expiry and now: nothing else touches what it held.
    g.unlock();
    if (alTerminar)
        alTerminar();
}

} // namespace tramonta
