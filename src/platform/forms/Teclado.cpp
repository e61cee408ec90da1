#include "platform/forms/Teclado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include "platform/forms/Pantalla.h"
#include "platform/forms/Pantallas.h"

namespace tramonta
{

void Teclado::instalar()
{
    static QPointer<Teclado> instalado;
    if (instalado || !qApp)
        return;
    instalado = new Teclado(qApp);
    qApp->installEventFilter(instalado);
}

QWidget* Teclado::controlDe(QWidget* w, Pantalla* pantalla)
{
    for (QWidget* x = w; x && x != pantalla; x = x->parentWidget()) {
        const QString nombre = x->objectName();
        if (!nombre.isEmpty() && !nombre.startsWith(QLatin1String("qt_")))
            return x;
    }
    return pantalla;
}

bool Teclado::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (enCurso_.contains(evento) || !objeto->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(objeto);
        auto* pantalla = qobject_cast<Pantalla*>(w->window());
        if (!pantalla || pantalla->descargando_)
            return false;
        // The key has been delivered (and passed up to the parents) here already; left unaccepted,
        // Qt would offer it to the parents a second time and the screen would see it twice.
        const bool tomada = tecla(w, pantalla, static_cast<QKeyEvent*>(evento));
        if (tomada)
            evento->accept();
        return tomada;
    }
    case QEvent::FocusIn: {
        if (objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            if (auto* pantalla = qobject_cast<Pantalla*>(w->window()); pantalla && pantalla != w) {
                // Remember the control rather than an inner widget that may not last (a cell editor).
                QWidget* control = controlDe(w, pantalla);
                pantalla->ultimoFoco_ =
                    control != pantalla && control->focusPolicy() != Qt::NoFocus ? control : w;
            }
        }
        return false;
    }
    case QEvent::WindowActivate:
        // Qt's activation counts only as a switch between screens of the program: a box closing
        // over the screen, or a return from another application, finds it already the active one.
        if (auto* pantalla = qobject_cast<Pantalla*>(objeto);
            pantalla && pantalla->isEnabled() && pantalla->isVisible() && pantalla->Cargada())
            Pantallas::activar(pantalla);
        return false;
    default:
        return false;
    }
}

bool Teclado::tecla(QWidget* receptor, Pantalla* pantalla, QKeyEvent* e)
{
    Tecla t;
    t.codigo = e->key();
    t.modificadores = e->modifiers();
    t.repetida = e->isAutoRepeat();
    t.receptor = receptor;
    t.control = controlDe(receptor, pantalla);
    QPointer<QWidget> vivo = receptor;
    QPointer<Pantalla> p = pantalla;
    // A handler may have closed the screen or disabled it (to open a child): the key stops there.
    auto sigue = [&] { return vivo && p && !p->descargando_ && vivo->isEnabled(); };

    if (e->type() == QEvent::KeyRelease) {
        // A key held down repeats its key down only; its one key up comes when it is let go.
        if (!e->isAutoRepeat()) {
            p->KeyUp(t);
            if (t.cancelada || !sigue()) {
                e->accept();
                return true;
            }
        }
        entregar(receptor, e);
        return true;
    }

    p->KeyDown(t);
    if (t.cancelada || !sigue()) {
        e->accept();
        return true;
    }
    if (t.EsEnter() && !(t.modificadores & ~Qt::KeypadModifier)) {
        if (auto* boton = qobject_cast<QPushButton*>(receptor)) {
            boton->click();
            e->accept();
            return true;
        }
    }
    const QChar original = CaracterDeTecla(e);
    if (!original.isNull()) {
        t.caracter = original;
        p->KeyPress(t);
        if (t.caracter.isNull() || !sigue()) {
            e->accept();
            return true;
        }
        if (p->moverConEnter_ && (t.caracter.unicode() == 13 || t.caracter.unicode() == 27)) {
            if (t.caracter.unicode() == 13)
                p->SiguienteControl();
            else
                p->AnteriorControl();
            e->accept();
            return true;
        }
        if (t.caracter != original) {
            QKeyEvent cambiada(QEvent::KeyPress, e->key(), e->modifiers(), QString(t.caracter),
                               e->isAutoRepeat(), e->count());
            entregar(receptor, &cambiada);
            e->setAccepted(cambiada.isAccepted());
            return true;
        }
    }
    entregar(receptor, e);
    return true;
}

void Teclado::entregar(QWidget* receptor, QKeyEvent* e)
{
    struct Marca {
        QSet<QEvent*>& s;
        QEvent* e;
        ~Marca() { s.remove(e); }
    } marca{enCurso_, e};
    enCurso_.insert(e);
    QCoreApplication::sendEvent(receptor, e);
}

} // namespace tramonta
