#pragma once
// A screen of the program: a top-level window (never a QDialog) with the old forms runtime's life.
//
// - Screens are created only through Pantallas::de<T>() (one program-wide instance each); Load() runs
//   right there, before the caller writes any hand-over value into the screen (Tag, labels...).
//   Screens that take a mode or key from a hand-over read it in Activate().
// - Activate() runs on the first showing and whenever this screen becomes the active one after
//   another screen of the program: Mostrar(), DarFoco(), the return from a child opened with
//   Pantallas::abrirModal(), or the user switching between two screens. It does not run when a
//   message, input or file box over the screen closes, nor on return from another application.
// - Every close path (Cerrar(), the close box, close() from code) runs QueryUnload(cancelar); unless
//   cancelled, Unload() runs, the screen leaves the registry (Pantallas::cargada<T>() answers null),
//   hides, gives the focus back to the caller that abrirModal() disabled, and is destroyed. The next
//   Pantallas::de<T>() creates it afresh. Terminar() (End) runs none of these hooks.
// - A screen waiting disabled behind a child refuses the window manager's close request (the child
//   is brought forward instead). Closed from code while a child is open, it goes; the child then
//   gives nothing back, and calls bound with Pantallas::mientrasCargada() to it do not run.
// - Keys: the screen sees every key of its controls before they do: KeyDown, KeyPress (typed
//   characters only, which it may change or swallow by setting `caracter` to 0) and KeyUp (never for
//   the auto-repeat of a key held down; KeyDown flags it in `repetida`). MoverConEnterYEsc(true)
//   turns Enter into "next control" and Esc into "previous control", both swallowed, after the
//   screen's own KeyPress has had its say. Enter on a focused push button clicks it.
// - Timers are QTimer members. A tick can arrive while a message box is open: a tick handler that can
//   show a box stops its timer first.
// - A failure thrown out of an event handler reaches Aplicacion::notify, which shows it.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/forms/Tecla.h"

namespace tramonta
{

class Pantalla : public QWidget
{
    Q_OBJECT
public:
    // `nombre` is the screen's name (its objectName), e.g. "frmCat_CajasCon".
    explicit Pantalla(const QString& nombre);
    ~Pantalla() override;

    // The old runtime's free-use property; hand-overs write modes and keys here.
    QString Tag;

    QString Caption() const { return windowTitle(); }
    void Caption(const QString& texto) { setWindowTitle(texto); }

    // Show: visible, raised, the active screen (runs Activate when it was not the active one).
    void Mostrar();
    // Hide: stays loaded, keeps its state.
    void Ocultar();
    // Unload from code: false when QueryUnload cancelled.
    bool Cerrar();
    // SetFocus on the screen: active again, the focus back in the control that had it last. A
    // hidden screen stays as it is.
    void DarFoco();
    // Still the registered instance (false from the moment its unload began).
    bool Cargada() const;

    // Enter moves to the next control and Esc to the previous one (the keys are swallowed).
    void MoverConEnterYEsc(bool activo) { moverConEnter_ = activo; }
    bool MueveConEnterYEsc() const { return moverConEnter_; }
    void SiguienteControl() { focusNextPrevChild(true); }
    void AnteriorControl() { focusNextPrevChild(false); }

    // The screen that Pantallas::abrirModal() disabled to open this one (null when none).
    Pantalla* Llamador() const { return llamador_; }

protected:
    virtual void Load() {}
    virtual void Activate() {}
    virtual void QueryUnload(bool& cancelar) { (void)cancelar; }
    virtual void Unload() {}
    virtual void KeyDown(Tecla& tecla) { (void)tecla; }
    virtual void KeyPress(Tecla& tecla) { (void)tecla; }
    virtual void KeyUp(Tecla& tecla) { (void)tecla; }

    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    friend class Pantallas;
    friend class Teclado;

    void devolverAlLlamador();
    void terminarDescarga();

    bool moverConEnter_ = false;
    bool descargando_ = false;
    QPointer<Pantalla> llamador_;
    std::function<void()> alVolver_;
    QPointer<QWidget> ultimoFoco_;
};

// Names a control as the screens do (objectName = its given name) and hands it back:
//   auto* btRegresar = Nombrado(new QPushButton("Salir", this), "btRegresar");
template <class W> W* Nombrado(W* control, const char* nombre)
{
    control->setObjectName(QString::fromUtf8(nombre));
    return control;
}

} // namespace tramonta
