/*
 * Delivers key events synchronously through QApplication::sendEvent, so the widget's handlers have
 * run when a call returns. Typed text, Return and Escape all go through the same press-and-release
 * function.
 */
#pragma once
// Keys sent to a widget as the user types them: a press and its release.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace tramonta::pruebas
{

inline void pulsar(QWidget* w, int tecla, const QString& texto = {})
{
    // sendEvent does not take ownership, so the events can live on the stack.
    QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &arriba);
}

inline void escribir(QWidget* w, const QString& texto)
{
    for (QChar c : texto) {
        // A letter's key is its distance from 'A', so 'c' gives Key_C; other characters go as
        // Key_Period but keep their own text.
        const int tecla = c.isDigit()
                              ? Qt::Key_0 + c.digitValue()
                              : (c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Period);
        pulsar(w, tecla, QString(c));
    }
}

inline void enter(QWidget* w)
{
    pulsar(w, Qt::Key_Return, QStringLiteral("\r"));
}
inline void esc(QWidget* w)
{
    pulsar(w, Qt::Key_Escape, QString(QChar(27)));
}

} // namespace tramonta::pruebas
