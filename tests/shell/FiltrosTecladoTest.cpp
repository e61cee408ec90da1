/*
 * Checks the keyboard filters, which take a character code and return the code to use, 0 meaning
 * that the key is dropped. The functions are first tried on bare codes; then filters are attached
 * to a CajaTexto through FiltroTecla and driven with key events, so that the text left in the box
 * shows the result. The last tests cover SeleccionarTexto, which queues its work, so events must
 * be processed before a selection can be seen.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/forms/CajaTexto.h"
#include "shell/FiltrosTeclado.h"

using namespace tramonta;

namespace
{

// A code in and the code expected out: the same code for a key let through, another for a key
// changed, 0 for one dropped.
struct CasoTecla {
    int tecla;
    int resultado;
};

TEST(FiltrosTeclado, SoloNumeros)
{
    // '/' and ':' sit right beside '0' and '9' in the character table, so they catch a digit range
    // that is one too wide.
    for (const auto& c :
         {CasoTecla{'0', '0'}, CasoTecla{'9', '9'}, CasoTecla{'.', '.'},
          CasoTecla{TeclaRetroceso, TeclaRetroceso}, CasoTecla{TeclaEscape, TeclaEscape},
          CasoTecla{TeclaEnter, TeclaEnter}, CasoTecla{'-', 0}, CasoTecla{',', 0}, CasoTecla{'a', 0},
          CasoTecla{' ', 0}, CasoTecla{241, 0}, CasoTecla{'/', 0}, CasoTecla{':', 0}})
        EXPECT_EQ(SoloNumeros(c.tecla), c.resultado) << c.tecla;
}

TEST(FiltrosTeclado, ValidaPuntoAllowsOnePoint)
{
    // Only a point typed into a text that already has one is dropped; with the same text, '3' and
    // backspace pass.
    EXPECT_EQ(ValidaPunto("12.5", '.'), 0);
    EXPECT_EQ(ValidaPunto("125", '.'), '.');
    EXPECT_EQ(ValidaPunto("", '.'), '.');
    EXPECT_EQ(ValidaPunto("12.5", '3'), '3');
    EXPECT_EQ(ValidaPunto("12.5", TeclaRetroceso), TeclaRetroceso);
    EXPECT_EQ(ValidaPunto(".", '.'), 0); // a selected "." counts too
}

TEST(FiltrosTeclado, AmountBoxPattern)
{
    // What an amount box does: SoloNumeros, then ValidaPunto with its own text.
    auto caja = [](const QString& texto, int tecla) { return ValidaPunto(texto, SoloNumeros(tecla)); };
    EXPECT_EQ(caja("12", '.'), '.');
    EXPECT_EQ(caja("12.", '.'), 0);
    EXPECT_EQ(caja("12.", '5'), '5');
    EXPECT_EQ(caja("12.5", TeclaEnter), TeclaEnter);
    // SoloNumeros has already turned '-' into 0, and ValidaPunto must hand that 0 on unchanged.
    EXPECT_EQ(caja("12", '-'), 0);
}

TEST(FiltrosTeclado, SoloEnteros)
{
    // Stricter than SoloNumeros: besides the point, Enter and Escape are dropped too, and
    // backspace is the one control key that passes.
    for (const auto& c : {CasoTecla{'0', '0'}, CasoTecla{'7', '7'}, CasoTecla{TeclaRetroceso, TeclaRetroceso},
                          CasoTecla{TeclaEnter, 0}, CasoTecla{TeclaEscape, 0}, CasoTecla{'.', 0},
                          CasoTecla{'-', 0}, CasoTecla{'x', 0}})
        EXPECT_EQ(SoloEnteros(c.tecla), c.resultado) << c.tecla;
}

TEST(FiltrosTeclado, MayusculasYMinusculas)
{
    // Only a to z and ñ (241 to 209) change. Accented letters such as é keep their code, so a
    // general Unicode upper-casing would fail here.
    for (const auto& c :
         {CasoTecla{'a', 'A'}, CasoTecla{'z', 'Z'}, CasoTecla{'m', 'M'}, CasoTecla{241, 209},
          CasoTecla{'A', 'A'}, CasoTecla{209, 209}, CasoTecla{233, 233} /* é */, CasoTecla{252, 252} /* ü */,
          CasoTecla{'1', '1'}, CasoTecla{TeclaEnter, TeclaEnter}})
        EXPECT_EQ(Mayusculas(c.tecla), c.resultado) << c.tecla;
    // '@' and '[' are the neighbours of 'A' and 'Z' and must stay as they are.
    for (const auto& c :
         {CasoTecla{'A', 'a'}, CasoTecla{'Z', 'z'}, CasoTecla{209, 241}, CasoTecla{'a', 'a'},
          CasoTecla{241, 241}, CasoTecla{201, 201} /* É */, CasoTecla{'@', '@'}, CasoTecla{'[', '['}})
        EXPECT_EQ(Minusculas(c.tecla), c.resultado) << c.tecla;
    EXPECT_EQ(QChar(Mayusculas(QChar(u'ñ').unicode())), QChar(u'Ñ'));
}

// Types into the box as the keyboard would: one key press per character.
void teclear(QWidget& caja, const QString& texto)
{
    for (QChar c : texto) {
        const bool control = c == QChar(8) || c == QChar(13);
        int tecla = c.toUpper().unicode();
        if (c == QChar(8))
            tecla = Qt::Key_Backspace;
        else if (c == QChar(13))
            tecla = Qt::Key_Return;
        // Qt numbers letter keys by their capital, so 'a' and 'A' share a key code and only the
        // event's text tells them apart. Backspace and Return go without text and are known by key
        // code alone.
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, control ? QString() : QString(c));
        QApplication::sendEvent(&caja, &e);
    }
}

TEST(FiltrosCaja, AmountBoxTakesDigitsAndOnePoint)
{
    CajaTexto caja(QStringLiteral("Valor"));
    caja.FiltroTecla = FiltroImporte;
    // The comma, the 'a' and the '-' are dropped, the first point stays and the second is refused,
    // since the box then holds "125.0"; the 7 still follows.
    teclear(caja, QStringLiteral("1,2a-5.0.7"));
    EXPECT_EQ(caja.text(), "125.07");
    // Backspace has to pass the filter to reach the box, where it removes the 7.
    teclear(caja, QString(QChar(8)));
    EXPECT_EQ(caja.text(), "125.0");
    caja.setText(QStringLiteral("1.5.5")); // text put in by code passes no filter
    EXPECT_EQ(caja.text(), "1.5.5");
}

TEST(FiltrosCaja, WholeNumberAndCaseBoxes)
{
    CajaTexto numero(QStringLiteral("Numero"));
    numero.FiltroTecla = FiltroEnteros;
    teclear(numero, QStringLiteral("12.3-4"));
    EXPECT_EQ(numero.text(), "1234");

    CajaTexto nombre(QStringLiteral("Descripcion"));
    nombre.FiltroTecla = FiltroMayusculas;
    // The ñ is raised with the plain letters, while é and the space go through unchanged.
    teclear(nombre, QStringLiteral("año éxito"));
    EXPECT_EQ(nombre.text(), "AÑO éXITO");

    CajaTexto usuario(QStringLiteral("Usuario"));
    usuario.FiltroTecla = FiltroMinusculas;
    teclear(usuario, QStringLiteral("PEÑA"));
    EXPECT_EQ(usuario.text(), "peña");
}

TEST(SeleccionarTexto, SelectsTheWholeTextOfTheBox)
{
    QLineEdit caja;
    caja.setText(QStringLiteral("1,500.00"));
    // Puts the cursor inside the text with nothing selected, so a selection starting at 0 can only
    // come from the call.
    caja.setCursorPosition(3);
    SeleccionarTexto(&caja);
    EXPECT_FALSE(caja.hasSelectedText()); // queued, not done at once
    QApplication::processEvents();
    EXPECT_EQ(caja.selectedText(), "1,500.00");
    EXPECT_EQ(caja.selectionStart(), 0);
}

TEST(SeleccionarTexto, EmptyBoxSelectsNothing)
{
    QLineEdit caja;
    SeleccionarTexto(&caja);
    QApplication::processEvents();
    EXPECT_FALSE(caja.hasSelectedText());
    EXPECT_EQ(caja.cursorPosition(), 0);
}

TEST(SeleccionarTexto, ActsOnTheBoxWithTheFocus)
{
    QWidget ventana;
    auto* otra = new QLineEdit(QStringLiteral("otra"), &ventana);
    auto* caja = new QLineEdit(QStringLiteral("hola"), &ventana);
    ventana.show();
    ventana.activateWindow();
    QApplication::setActiveWindow(&ventana);
    caja->setFocus();
    QApplication::processEvents();
    // Some platforms give an offscreen or unmanaged window no focus; the test is then skipped, as
    // the call without an argument depends on it.
    if (QApplication::focusWidget() != caja)
        GTEST_SKIP() << "no focus on this platform";
    // Gaining the focus may select text by itself, so any selection is cleared before the call
    // under test.
    caja->deselect();
    SeleccionarTexto();
    QApplication::processEvents();
    EXPECT_EQ(caja->selectedText(), "hola");
    EXPECT_FALSE(otra->hasSelectedText());
}

} // namespace
