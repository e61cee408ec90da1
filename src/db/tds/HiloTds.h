#pragma once
// A thread of one session's own for the database library's calls, so that a call that does not come
// back within its limit gives the caller back, whatever the library does inside.
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tramonta
{

class HiloTds
{
public:
    HiloTds();
    // Ends the thread after its last call; an abandoned thread is left to end by itself.
    ~HiloTds();
    HiloTds(const HiloTds&) = delete;
    HiloTds& operator=(const HiloTds&) = delete;

    // Runs `trabajo` on the thread and waits up to `ms`. False when it did not end in time: the
    // thread is then abandoned (see Abandonado) and `trabajo` may still be running. What `trabajo`
    // captures must outlive it: values and shared pointers only, never the caller's stack.
    bool Correr(std::function<void()> trabajo, int ms);

    // Runs `trabajo` and answers its value; an exception of `trabajo` passes to the caller. Nullopt
    // when it did not end within `ms`.
    template <class R> std::optional<R> Pedir(std::function<R()> trabajo, int ms)
    {
        struct Caja {
            std::optional<R> valor;
            std::exception_ptr error;
        };
        auto caja = std::make_shared<Caja>();
        bool a_tiempo = Correr(
            [caja, trabajo = std::move(trabajo)] {
                try {
                    caja->valor = trabajo();
                } catch (...) {
                    caja->error = std::current_exception();
                }
            },
            ms);
        if (!a_tiempo)
            return std::nullopt;
        if (caja->error)
            std::rethrow_exception(caja->error);
        return std::move(caja->valor);
    }

    // A call did not come back in time: no call is taken any more. `alTerminar` runs on the thread
    // if the call ever returns (to close what it held); the thread then ends.
    bool Abandonado() const;
    void AlTerminarAbandonado(std::function<void()> alTerminar);

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

} // namespace tramonta
