#pragma once
// One keyboard event as a screen sees it. Key down and key up carry the key (`codigo`, a Qt::Key);
// a typed character carries `caracter` as well, which the handler may change or set to 0 to swallow.
#include <QChar>
#include <QKeyEvent>
#include <QWidget>

namespace tramonta
{

struct Tecla {
    int codigo = 0;                                       // Qt::Key_F1, Qt::Key_Return, Qt::Key_A...
    Qt::KeyboardModifiers modificadores = Qt::NoModifier; // Shift, Ctrl, Alt
    bool repetida = false;                                // auto-repeat of a key held down
    QChar caracter;                                       // typed character (13 Enter, 27 Esc, 8 backspace)
    QWidget* control = nullptr;  // the named control that has the focus (the screen when none has)
    QWidget* receptor = nullptr; // the widget that got the key (an editor inside a grid, for instance)

    bool Es(int tecla) const { return codigo == tecla; }
    bool EsEnter() const { return codigo == Qt::Key_Return || codigo == Qt::Key_Enter; }
    bool EsEsc() const { return codigo == Qt::Key_Escape; }
    bool ConShift() const { return modificadores & Qt::ShiftModifier; }
    bool ConControl() const { return modificadores & Qt::ControlModifier; }
    bool ConAlt() const { return modificadores & Qt::AltModifier; }

    // Key down and key up: the key goes no further (not to the control, no typed character).
    void Cancelar() { cancelada = true; }
    bool cancelada = false;
};

// The character a key press types, as the old runtime's key-press event delivered it: printable text,
// 13 for Enter, 27 for Esc, 8 for backspace; null for everything else (Tab, arrows, function keys,
// Ctrl combinations such as a paste).
inline QChar CaracterDeTecla(const QKeyEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return {};
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return {};
    return t.at(0);
}

} // namespace tramonta
