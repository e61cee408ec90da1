/*
 * Rules on plain character codes decide what a text box accepts, and thin QChar wrappers at the
 * end fit them to the box's filter signature, a 0 becoming the null character. Selecting text
 * works apart from them, through posted key events.
 */
#include "shell/FiltrosTeclado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/forms/CajaTexto.h"

namespace tramonta
{

namespace
{
constexpr int Punto = 46;
bool esDigito(int tecla)
{
    return tecla >= '0' && tecla <= '9';
}
} // namespace

int SoloNumeros(int tecla)
{
    if (esDigito(tecla) || tecla == Punto || tecla == TeclaRetroceso || tecla == TeclaEscape ||
        tecla == TeclaEnter)
        return tecla;
    return 0;
}

int ValidaPunto(const QString& texto, int tecla)
{
    if (tecla == Punto && texto.contains(u'.'))
        return 0;
    return tecla;
}

int SoloEnteros(int tecla)
{
    return esDigito(tecla) || tecla == TeclaRetroceso ? tecla : 0;
}

int Mayusculas(int tecla)
{
    // Upper and lower case lie 32 apart: "a" is 97 and "A" 65.
    if (tecla >= 'a' && tecla <= 'z')
        return tecla - 32;
    if (tecla == 241) // ñ
        return 209;   // Ñ
    return tecla;
}

int Minusculas(int tecla)
{
    if (tecla >= 'A' && tecla <= 'Z')
        return tecla + 32;
    if (tecla == 209)
        return 241;
    return tecla;
}

void SeleccionarTexto(QWidget* caja)
{
    if (!caja)
        return;
    auto enviar = [caja](Qt::Key tecla, Qt::KeyboardModifiers mod) {
        // The event queue takes ownership of each posted event and deletes it after delivery, so
        // they must be created with new.
        QCoreApplication::postEvent(caja, new QKeyEvent(QEvent::KeyPress, tecla, mod));
        QCoreApplication::postEvent(caja, new QKeyEvent(QEvent::KeyRelease, tecla, mod));
    };
    enviar(Qt::Key_Home, Qt::NoModifier);
    enviar(Qt::Key_End, Qt::ShiftModifier);
}

void SeleccionarTexto()
{
    SeleccionarTexto(QApplication::focusWidget());
}

QChar FiltroImporte(QChar caracter, CajaTexto& caja)
{
    // A letter is already 0 when ValidaPunto sees it and stays 0; a "." typed into "1.5" passes
    // the first filter and is stopped by the second.
    return QChar(ValidaPunto(caja.text(), SoloNumeros(caracter.unicode())));
}
QChar FiltroEnteros(QChar caracter, CajaTexto&)
{
    return QChar(SoloEnteros(caracter.unicode()));
}
QChar FiltroMayusculas(QChar caracter, CajaTexto&)
{
    return QChar(Mayusculas(caracter.unicode()));
}
QChar FiltroMinusculas(QChar caracter, CajaTexto&)
{
    return QChar(Minusculas(caracter.unicode()));
}

} // namespace tramonta
