#pragma once
// The program-wide screens: one instance per screen class, the active screen of the program, and the
// modal-by-disabling helper.
//
//   auto* datos = Pantallas::de<frmCat_CajasData>();   // created and loaded on first touch
//   datos->idCaja->setText(id);                          // hand-over after Load
//   Pantallas::abrirModal(this, datos);                  // disables this screen, shows datos
//
// The child's every close path re-enables and focuses the caller (which runs the caller's Activate)
// and then runs `alVolver`. A child that hands over to a further screen instead of returning (a
// search that opens the collection screen) passes its return on with traspasar().
#include <QList>
#include <functional>
#include <typeindex>

#include "platform/forms/Pantalla.h"

namespace tramonta
{

class Pantallas
{
public:
    template <class T> static T* de()
    {
        if (Pantalla* p = buscar(typeid(T)))
            return static_cast<T*>(p);
        T* p = new T();
        cargar(typeid(T), p);
        return p;
    }
    template <class T> static T* cargada() { return static_cast<T*>(buscar(typeid(T))); }

    // `pantalla` becomes the active screen of the program; its Activate runs unless it already was.
    static void activar(Pantalla* pantalla);
    static Pantalla* activa();

    // Disables `llamador` and shows `hijo`; when `hijo` closes, `llamador` is enabled and focused,
    // then `alVolver` runs. `llamador` may be null (nothing to give back).
    static void abrirModal(Pantalla* llamador, Pantalla* hijo, std::function<void()> alVolver = {});
    // Moves the pending return of `desde` to `hacia`: closing `desde` gives nothing back any more,
    // closing `hacia` does.
    static void traspasar(Pantalla* desde, Pantalla* hacia);
    // `llamada` bound to `pantalla`: it runs only while `pantalla` is still loaded. Every call one
    // screen hands another (a refill of the opener's list) goes through this, so it never reaches a
    // screen that has gone.
    static std::function<void()> mientrasCargada(Pantalla* pantalla, std::function<void()> llamada);
    // The screen that `llamador` waits behind: the child it opened with abrirModal (the deepest one
    // when that child waits behind another), else the active screen; null when none.
    static Pantalla* esperadaPor(Pantalla* llamador);

    static QList<Pantalla*> todas();
    // Unloads every screen without QueryUnload or Unload (End; tests' tear-down): each is hidden and
    // destroyed, at once or, `diferido`, once control is back in the event loop (from inside a
    // screen's own handler).
    static void descargarTodas(bool diferido = false);

private:
    friend class Pantalla;
    static Pantalla* buscar(std::type_index tipo);
    static void cargar(std::type_index tipo, Pantalla* p);
    static void quitar(Pantalla* p);
    static void dejoDeEstarActiva(Pantalla* p);
};

} // namespace tramonta
