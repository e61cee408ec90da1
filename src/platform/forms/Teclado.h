#pragma once
// The application-wide event filter behind the screens: it hands every key of a screen's controls to
// the screen first (KeyDown, KeyPress, KeyUp, Enter/Esc navigation), remembers the control of each
// screen that last had the focus, and passes Qt's window activation of an enabled screen on to
// Pantallas::activar(), which applies the old activation rule. Installed by the first screen.
#include <QKeyEvent>
#include <QObject>
#include <QSet>

class QWidget;

namespace tramonta
{

class Pantalla;

class Teclado : public QObject
{
    Q_OBJECT
public:
    static void instalar();

    // The named control a widget belongs to: itself or its nearest ancestor with a name of its own
    // (Qt's inner widgets, such as a grid's cell editor or viewport, have none).
    static QWidget* controlDe(QWidget* w, Pantalla* pantalla);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit Teclado(QObject* padre) : QObject(padre) {}
    bool tecla(QWidget* receptor, Pantalla* pantalla, QKeyEvent* e);
    void entregar(QWidget* receptor, QKeyEvent* e);

    QSet<QEvent*> enCurso_; // events being re-delivered by us: let them through
};

} // namespace tramonta
