#pragma once
// Key filters for text boxes: each takes the code of the character being typed and answers the code
// to insert, or 0 to swallow the keystroke. They act on typed characters only; pasted text does not
// pass them.
#include <QString>

class QWidget;

namespace tramonta
{

class CajaTexto;

constexpr int TeclaRetroceso = 8;
constexpr int TeclaEnter = 13;
constexpr int TeclaEscape = 27;

// Digits, ".", backspace, Esc and Enter; nothing else.
int SoloNumeros(int tecla);
// Swallows a "." when the box's text (before the keystroke, selection not considered) holds one.
int ValidaPunto(const QString& texto, int tecla);
// Digits and backspace; Enter and Esc are swallowed too, so a box that wants them handles them first.
int SoloEnteros(int tecla);
// "a".."z" and "ñ" to upper case; everything else (accented vowels too) unchanged.
int Mayusculas(int tecla);
// "A".."Z" and "Ñ" to lower case; everything else unchanged.
int Minusculas(int tecla);

// Selects the whole text of the box that has the focus, as Home and then Shift+End would: the caret
// at the start, the selection to the end. The keystrokes are queued, not waited for.
void SeleccionarTexto();
void SeleccionarTexto(QWidget* caja);

// The filters as CajaTexto::FiltroTecla takes them: caja->FiltroTecla = FiltroImporte;
QChar FiltroImporte(QChar caracter, CajaTexto& caja); // SoloNumeros, then ValidaPunto with the box's text
QChar FiltroEnteros(QChar caracter, CajaTexto& caja);
QChar FiltroMayusculas(QChar caracter, CajaTexto& caja);
QChar FiltroMinusculas(QChar caracter, CajaTexto& caja);

} // namespace tramonta
