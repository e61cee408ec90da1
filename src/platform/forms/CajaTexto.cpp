#include "platform/forms/CajaTexto.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>

#include "platform/forms/Tecla.h"

namespace tramonta
{

namespace
{

// A user's edit may not leave the text longer than the limit unless it leaves it no longer than it
// was, so a written-in text past the limit can still be shortened or retyped. What is typed or pasted
// past the limit is dropped, as a plain limited box does. Text the program writes passes whole.
class LimiteTecleo : public QValidator
{
public:
    // The box already holds the edited text while it is validated, so the length before the edit is
    // kept from the last accepted change.
    LimiteTecleo(CajaTexto& caja) : QValidator(&caja), caja_(caja)
    {
        connect(&caja, &QLineEdit::textChanged, this,
                [this](const QString& t) { largoAceptado_ = t.size(); });
    }
    State validate(QString& entrada, int& posicion) const override
    {
        if (!caja_.EditaUsuario())
            return Acceptable;
        const qsizetype permitido = std::max<qsizetype>(caja_.maxLength(), largoAceptado_);
        const qsizetype sobra = entrada.size() - permitido;
        if (sobra > 0 && !(caja_.Pegando() && caja_.PegaEntero())) {
            // the inserted text ends at the caret; drop its tail
            const qsizetype desde = std::max<qsizetype>(0, posicion - sobra);
            entrada.remove(desde, sobra);
            posicion = static_cast<int>(std::min<qsizetype>(desde, entrada.size()));
        }
        return Acceptable;
    }

private:
    const CajaTexto& caja_;
    qsizetype largoAceptado_ = 0;
};

struct EdicionUsuario {
    explicit EdicionUsuario(int& n) : n_(n) { ++n_; }
    ~EdicionUsuario() { --n_; }
    int& n_;
};

} // namespace

CajaTexto::CajaTexto(const QString& nombre, QWidget* padre) : QLineEdit(padre)
{
    setObjectName(nombre);
    setValidator(new LimiteTecleo(*this));
}

void CajaTexto::setMaxLength(int limite)
{
    limite_ = limite;
}

void CajaTexto::SeleccionarTodo()
{
    home(false);
    end(true);
}

void CajaTexto::keyPressEvent(QKeyEvent* e)
{
    EdicionUsuario edicion(editaUsuario_);
    int otraTecla = 0;
    EdicionUsuario pegado(e->matches(QKeySequence::Paste) ? pegando_ : otraTecla);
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

void CajaTexto::inputMethodEvent(QInputMethodEvent* e)
{
    EdicionUsuario edicion(editaUsuario_);
    QLineEdit::inputMethodEvent(e);
}

void CajaTexto::dropEvent(QDropEvent* e)
{
    EdicionUsuario edicion(editaUsuario_);
    EdicionUsuario pegado(pegando_);
    QLineEdit::dropEvent(e);
}

void CajaTexto::contextMenuEvent(QContextMenuEvent* e)
{
    // the menu's Paste runs inside this call
    EdicionUsuario edicion(editaUsuario_);
    EdicionUsuario pegado(pegando_);
    QLineEdit::contextMenuEvent(e);
}

} // namespace tramonta
