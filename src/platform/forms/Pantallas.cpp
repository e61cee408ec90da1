/*
 * Keeps the loaded screens and the active one in guarded pointers, and passes control from screen
 * to screen. A screen is registered, loaded, made active and at last taken out, while its
 * `descargando_` flag hides it from lookups as soon as its unload begins. A modal opening records
 * the caller and its callback in the child, which gives them back when it closes.
 */
#include "platform/forms/Pantallas.h"

#include <utility>
#include <vector>

namespace tramonta
{

namespace
{

struct Registro {
    std::type_index tipo;
    QPointer<Pantalla> pantalla;
};

std::vector<Registro>& registro()
{
    static std::vector<Registro> r;
    return r;
}

QPointer<Pantalla>& ultimaActiva()
{
    static QPointer<Pantalla> p;
    return p;
}

} // namespace

Pantalla* Pantallas::buscar(std::type_index tipo)
{
    // A screen stays registered while its Unload runs, so asking for its type at that moment finds
    // nothing and a fresh instance can join the list beside it.
    for (const Registro& r : registro())
        if (r.tipo == tipo && r.pantalla && !r.pantalla->descargando_)
            return r.pantalla;
    return nullptr;
}

void Pantallas::cargar(std::type_index tipo, Pantalla* p)
{
    // Registered before Load, so that a Load which asks for its own screen type gets this instance
    // instead of creating another without end.
    registro().push_back({tipo, p});
    try {
        p->Load();
    } catch (...) {
        quitar(p);
        delete p;
        throw;
    }
}

void Pantallas::quitar(Pantalla* p)
{
    auto& r = registro();
    // Compares the pointer, not the type, so a newer instance of the same class stays; entries
    // whose screen was destroyed go too.
    std::erase_if(r, [p](const Registro& x) { return !x.pantalla || x.pantalla == p; });
    if (ultimaActiva() == p)
        ultimaActiva() = nullptr;
}

void Pantallas::dejoDeEstarActiva(Pantalla* p)
{
    if (ultimaActiva() == p)
        ultimaActiva() = nullptr;
}

void Pantallas::activar(Pantalla* pantalla)
{
    if (!pantalla || pantalla->descargando_ || ultimaActiva() == pantalla)
        return;
    // Set before Activate runs: an Activate that shows or focuses its own screen returns at the
    // check above instead of recursing.
    ultimaActiva() = pantalla;
    pantalla->Activate();
}

Pantalla* Pantallas::activa()
{
    return ultimaActiva();
}

void Pantallas::abrirModal(Pantalla* llamador, Pantalla* hijo, std::function<void()> alVolver)
{
    // The return is recorded and the caller disabled before showing, because the child's Activate
    // may already close it or hand its return on.
    hijo->llamador_ = llamador;
    hijo->alVolver_ = std::move(alVolver);
    if (llamador)
        llamador->setEnabled(false);
    hijo->Mostrar();
}

void Pantallas::traspasar(Pantalla* desde, Pantalla* hacia)
{
    hacia->llamador_ = desde->llamador_;
    hacia->alVolver_ = std::move(desde->alVolver_);
    // The caller stays disabled throughout; only the screen that will enable it changes.
    desde->llamador_ = nullptr;
    desde->alVolver_ = nullptr;
}

std::function<void()> Pantallas::mientrasCargada(Pantalla* pantalla, std::function<void()> llamada)
{
    if (!llamada)
        return {};
    // The pointer covers a destroyed screen, the flag one whose unload has begun but whose
    // deletion is still pending.
    return [vigilada = QPointer<Pantalla>(pantalla), llamada = std::move(llamada)] {
        if (vigilada && !vigilada->descargando_)
            llamada();
    };
}

Pantalla* Pantallas::esperadaPor(Pantalla* llamador)
{
    auto hijaDe = [](Pantalla* p) -> Pantalla* {
        for (const Registro& r : registro())
            if (r.pantalla && !r.pantalla->descargando_ && r.pantalla->llamador_ == p)
                return r.pantalla;
        return nullptr;
    };
    // If A opened B and B opened C, asking for A steps from the disabled B to C.
    Pantalla* hija = hijaDe(llamador);
    // A chain of waiting screens ends at the one that takes input; the guard stops a loop.
    for (int i = 0; hija && !hija->isEnabled() && i < 32; ++i) {
        Pantalla* siguiente = hijaDe(hija);
        if (!siguiente)
            break;
        hija = siguiente;
    }
    if (hija)
        return hija;
    Pantalla* activa = ultimaActiva();
    return activa && activa != llamador ? activa : nullptr;
}

QList<Pantalla*> Pantallas::todas()
{
    QList<Pantalla*> lista;
    for (const Registro& r : registro())
        if (r.pantalla && !r.pantalla->descargando_)
            lista.append(r.pantalla);
    return lista;
}

void Pantallas::descargarTodas(bool diferido)
{
    // The list is emptied first, since each destructor calls quitar(), which would otherwise erase
    // entries from the vector being walked.
    std::vector<Registro> copia = std::exchange(registro(), {});
    ultimaActiva() = nullptr;
    for (Registro& r : copia) {
        if (!r.pantalla)
            continue;
        r.pantalla->descargando_ = true;
        r.pantalla->hide();
        if (diferido)
            r.pantalla->deleteLater();
        else
            delete r.pantalla.data();
    }
}

} // namespace tramonta
