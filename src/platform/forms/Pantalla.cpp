#include "platform/forms/Pantalla.h"

#include <QCloseEvent>

#include "platform/forms/Pantallas.h"
#include "platform/forms/Teclado.h"

namespace tramonta
{

Pantalla::Pantalla(const QString& nombre) : QWidget(nullptr, Qt::Window)
{
    setObjectName(nombre);
    Teclado::instalar();
}

Pantalla::~Pantalla()
{
    Pantallas::quitar(this);
}

void Pantalla::Mostrar()
{
    show();
    raise();
    activateWindow();
    Pantallas::activar(this);
}

void Pantalla::Ocultar()
{
    hide();
}

bool Pantalla::Cerrar()
{
    if (descargando_)
        return true;
    bool cancelar = false;
    QueryUnload(cancelar);
    if (cancelar)
        return false;
    descargando_ = true;
    try {
        Unload();
    } catch (...) {
        // The screen goes all the same: a half-closed screen would leave its caller disabled.
        terminarDescarga();
        throw;
    }
    terminarDescarga();
    return true;
}

void Pantalla::terminarDescarga()
{
    struct Destruir {
        Pantalla* p;
        ~Destruir() { p->deleteLater(); }
    } destruir{this};
    Pantallas::quitar(this);
    hide();
    devolverAlLlamador();
}

void Pantalla::devolverAlLlamador()
{
    QPointer<Pantalla> llamador = llamador_;
    std::function<void()> alVolver = std::move(alVolver_);
    llamador_ = nullptr;
    alVolver_ = nullptr;
    if (!llamador || llamador->descargando_)
        return;
    llamador->setEnabled(true);
    llamador->DarFoco();
    // The caller's activation may have closed it.
    if (alVolver && llamador && !llamador->descargando_)
        alVolver();
}

void Pantalla::DarFoco()
{
    // A hidden screen cannot be the active one: it is only re-enabled.
    if (descargando_ || !isVisible())
        return;
    raise();
    activateWindow();
    QWidget* w = ultimoFoco_;
    if (w && w->window() == this && w->isEnabled() && w->isVisibleTo(this))
        w->setFocus(Qt::ActiveWindowFocusReason);
    Pantallas::activar(this);
}

bool Pantalla::Cargada() const
{
    return !descargando_ && Pantallas::buscar(typeid(*this)) == this;
}

void Pantalla::closeEvent(QCloseEvent* e)
{
    // The layer decides whether and how the screen goes; Qt never hides it on its own.
    e->ignore();
    if (descargando_)
        return;
    // A screen waiting disabled behind another takes no input, the close box included, as on the
    // old platform: the window manager's request brings the screen it waits for forward, which still
    // has a caller to give back to. Closing from code goes ahead.
    if (e->spontaneous() && !isEnabled()) {
        if (Pantalla* esperada = Pantallas::esperadaPor(this); esperada && esperada->isVisible()) {
            esperada->raise();
            esperada->activateWindow();
        }
        return;
    }
    Cerrar();
}

void Pantalla::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        Pantallas::dejoDeEstarActiva(this);
}

} // namespace tramonta
