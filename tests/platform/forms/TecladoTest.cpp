#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QTest>
#include <gtest/gtest.h>

#include "Muestras.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

void enviar(QWidget* w, QEvent::Type tipo, int tecla, bool repetida = false, const QString& texto = {})
{
    QKeyEvent e(tipo, tecla, Qt::NoModifier, texto, repetida);
    QApplication::sendEvent(w, &e);
}

// A form with three boxes; `MoverConEnterYEsc` as the test asks. The screen turns typed letters of
// tNombre into capitals and drops "#" anywhere, the way a screen-level KeyPress does.
class frmMuestra_Edicion : public Pantalla
{
public:
    frmMuestra_Edicion() : Pantalla(QStringLiteral("frmMuestra_Edicion"))
    {
        auto* l = new QVBoxLayout(this);
        tNombre = new CajaTexto(QStringLiteral("tNombre"), this);
        tValor = new CajaTexto(QStringLiteral("tValor"), this);
        tNota = new CajaTexto(QStringLiteral("tNota"), this);
        cAceptar = Nombrado(new QPushButton(QStringLiteral("Aceptar"), this), "cAceptar");
        for (QWidget* w : std::initializer_list<QWidget*>{tNombre, tValor, tNota, cAceptar})
            l->addWidget(w);
        connect(cAceptar, &QPushButton::clicked, this, [this] { ++aceptados; });
    }
    CajaTexto* tNombre;
    CajaTexto* tValor;
    CajaTexto* tNota;
    QPushButton* cAceptar;
    int aceptados = 0;
    QStringList vistas;

protected:
    void KeyDown(Tecla& t) override { vistas << QStringLiteral("abajo %1").arg(t.control->objectName()); }
    void KeyPress(Tecla& t) override
    {
        if (t.caracter == QLatin1Char('#'))
            t.caracter = QChar();
        else if (t.control == tNombre)
            t.caracter = t.caracter.toUpper();
    }
};

class TecladoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f = Pantallas::de<frmMuestra_Edicion>();
        f->Mostrar();
        procesar();
        f->tNombre->setFocus();
        procesar();
        ASSERT_EQ(QApplication::focusWidget(), f->tNombre);
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
    }
    frmMuestra_Edicion* f;
};

TEST_F(TecladoTest, EnterAndEscMoveBetweenControlsWhereTheScreenAsks)
{
    f->MoverConEnterYEsc(true);
    f->tNombre->setText("ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->tValor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter); // the keypad's Enter as well
    EXPECT_EQ(QApplication::focusWidget(), f->tNota);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), f->tNombre);
    EXPECT_EQ(f->tNombre->text(), "ab") << "the keys are swallowed";
}

TEST_F(TecladoTest, WithoutTheOptEnterStaysInItsControl)
{
    bool enter = false;
    QObject::connect(f->tNombre, &QLineEdit::returnPressed, [&] { enter = true; });
    QTest::keyClick(f->tNombre, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->tNombre);
    EXPECT_TRUE(enter) << "the box gets its Enter";
}

TEST_F(TecladoTest, EnterOnAFocusedButtonClicksIt)
{
    f->MoverConEnterYEsc(true);
    f->cAceptar->setFocus();
    QTest::keyClick(f->cAceptar, Qt::Key_Return);
    EXPECT_EQ(f->aceptados, 1);
    EXPECT_EQ(QApplication::focusWidget(), f->cAceptar);
}

TEST_F(TecladoTest, TheScreenSeesTypedCharactersFirstAndMayChangeOrDropThem)
{
    QTest::keyClicks(f->tNombre, "a#b");
    QTest::keyClicks(f->tValor, "x#y");
    EXPECT_EQ(f->tNombre->text(), "AB");
    EXPECT_EQ(f->tValor->text(), "xy");
    EXPECT_EQ(f->vistas.first(), "abajo tNombre");
}

TEST_F(TecladoTest, ABoxFilterActsOnTypedCharactersOnlyNotOnPaste)
{
    f->tValor->FiltroTecla = [](QChar c, CajaTexto& caja) -> QChar {
        if (c == QLatin1Char('.') && caja.text().contains(QLatin1Char('.')))
            return {};
        return c.isDigit() || c == QLatin1Char('.') || c.unicode() == 8 ? c : QChar();
    };
    f->tValor->setFocus();
    QTest::keyClicks(f->tValor, "1a2.5.0");
    EXPECT_EQ(f->tValor->text(), "12.50");
    QTest::keyClick(f->tValor, Qt::Key_Backspace);
    EXPECT_EQ(f->tValor->text(), "12.5");

    QGuiApplication::clipboard()->setText("-9,9");
    QTest::keyClick(f->tValor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->tValor->text(), "12.5-9,9") << "a paste passes no filter";
}

TEST_F(TecladoTest, ABoxSelectsItsWholeTextOnFocusWhenAsked)
{
    f->tValor->setText("123.45");
    f->tValor->SeleccionarAlEnfocar(true);
    int enfocada = 0;
    QObject::connect(f->tValor, &CajaTexto::recibioFoco, [&] { ++enfocada; });
    f->tValor->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->tValor->selectedText(), "123.45");
    EXPECT_EQ(enfocada, 1);
    QTest::keyClicks(f->tValor, "7");
    EXPECT_EQ(f->tValor->text(), "7");

    f->tNota->setText("nota");
    f->tNota->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->tNota->selectedText(), "") << "only where the screen asks";
}

class TeclasDeLista : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p = Pantallas::de<frmMuestra_Pendientes>();
        p->Mostrar();
        procesar();
        p->lvData->setFocus();
        procesar();
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
    }
    frmMuestra_Pendientes* p;
};

TEST_F(TeclasDeLista, FunctionKeysArriveAsKeyDownAndKeyUp)
{
    p->lvData->Seleccionar(1);
    QTest::keyClick(p->lvData, Qt::Key_F12);
    EXPECT_EQ(p->sucesos, (QStringList{"abajo F12", "arriba F12", "liberar 2"}));
    EXPECT_TRUE(p->tRefresh.isActive());

    p->sucesos.clear();
    QTest::keyClick(p->lvData, Qt::Key_F1);
    EXPECT_EQ(p->sucesos, (QStringList{"abajo F1", "arriba F1"}));
    EXPECT_FALSE(p->tRefresh.isActive()) << "F1 leaves the refresh paused";
}

TEST_F(TeclasDeLista, EnterIsAlsoATypedCharacterLettersToo)
{
    QTest::keyClick(p->lvData, Qt::Key_Return);
    QTest::keyClick(p->lvData, Qt::Key_A);
    EXPECT_EQ(p->sucesos, (QStringList{"abajo Enter", "caracter 13", "arriba Enter", "abajo A", "caracter 97",
                                       "arriba A"}));
}

TEST_F(TeclasDeLista, AKeyHeldDownRepeatsItsKeyDownAndHasOneKeyUp)
{
    enviar(p->lvData, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_FALSE(p->tRefresh.isActive()) << "paused from the key down";
    for (int i = 0; i < 3; ++i) {
        enviar(p->lvData, QEvent::KeyRelease, Qt::Key_Down, true);
        enviar(p->lvData, QEvent::KeyPress, Qt::Key_Down, true);
    }
    EXPECT_FALSE(p->tRefresh.isActive()) << "still held";
    enviar(p->lvData, QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_TRUE(p->tRefresh.isActive());
    EXPECT_EQ(p->sucesos, (QStringList{"abajo Abajo", "abajo Abajo repetida", "abajo Abajo repetida",
                                       "abajo Abajo repetida", "arriba Abajo"}));
    EXPECT_EQ(p->lvData->Seleccionado(), 1) << "the list still moves with the key";
}

TEST_F(TeclasDeLista, KeysOfOtherControlsNameTheirControl)
{
    p->btRegresar->setFocus();
    QTest::keyClick(p->btRegresar, Qt::Key_F12);
    EXPECT_TRUE(p->sucesos.isEmpty());
}

} // namespace

namespace
{

// Counts every key down, whatever control it came from.
class frmMuestra_Contador : public Pantalla
{
public:
    frmMuestra_Contador() : Pantalla(QStringLiteral("frmMuestra_Contador"))
    {
        auto* marco = new QFrame(this);
        marco->setObjectName(QStringLiteral("marco"));
        tInterior = new CajaTexto(QStringLiteral("tInterior"), marco);
    }
    CajaTexto* tInterior;
    int abajo = 0;

protected:
    void KeyDown(Tecla& t) override
    {
        if (t.codigo == Qt::Key_F9)
            ++abajo;
    }
};

TEST(TecladoAnidado, AKeyNoControlTakesReachesTheScreenOnce)
{
    auto* p = Pantallas::de<frmMuestra_Contador>();
    p->Mostrar();
    procesar();
    p->tInterior->setFocus();
    procesar();
    QTest::keyClick(p->tInterior, Qt::Key_F9);
    EXPECT_EQ(p->abajo, 1);
    Pantallas::descargarTodas();
    procesar();
}

} // namespace
