#include "platform/forms/CajaTexto.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/forms/Tecla.h"

namespace tramonta
{

CajaTexto::CajaTexto(const QString& nombre, QWidget* padre) : QLineEdit(padre)
{
    setObjectName(nombre);
}

void CajaTexto::SeleccionarTodo()
{
    home(false);
    end(true);
}

void CajaTexto::keyPressEvent(QKeyEvent* e)
{
    const QChar c = CaracterDeTecla(e);
    if (c.isNull() || !FiltroTecla) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QChar r = FiltroTecla(c, *this);
    if (r.isNull()) {
        e->accept();
        return;
    }
    if (r == c) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QKeyEvent cambiada(QEvent::KeyPress, e->key(), e->modifiers(), QString(r), e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&cambiada);
    e->setAccepted(cambiada.isAccepted());
}

void CajaTexto::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!seleccionarAlEnfocar_ && hasSelectedText() &&
        (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
         e->reason() == Qt::ShortcutFocusReason))
        deselect(); // only the boxes that ask for it select their text on entry
    if (seleccionarAlEnfocar_) {
        SeleccionarTodo();
        // The click that brings the focus would put the caret under the pointer and lose the selection.
        recienEnfocada_ = e->reason() == Qt::MouseFocusReason;
    }
    emit recibioFoco();
}

void CajaTexto::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    recienEnfocada_ = false;
    emit perdioFoco();
}

void CajaTexto::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (recienEnfocada_) {
        recienEnfocada_ = false;
        SeleccionarTodo();
    }
}

void CajaTexto::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit dobleClic();
}

} // namespace tramonta
