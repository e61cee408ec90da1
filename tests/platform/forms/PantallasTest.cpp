/*
 * Drives sample screens through loading, activation, modal opening and closing, and checks what
 * the registry and the calling screen are left with. A typical test touches a screen through
 * Pantallas::de, shows it with Mostrar or abrirModal, calls procesar so that focus changes and
 * deferred deletions take effect, and then reads counters kept by the samples. The fixture resets
 * the shared catalogue and the static counters before each test and replaces the end-of-program
 * function with one that records. A parameterised suite repeats the same return-to-caller checks
 * for six ways of closing a child, and the last test ends a real process.
 */
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <stdexcept>

#include "Muestras.h"
#include "platform/forms/Aplicacion.h"
#include "platform/forms/Terminar.h"
#include "support/CierreDelGestor.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// A child screen with every close path: its button, Esc, the close box, and code.
class frmMuestra_Hija : public Pantalla
{
public:
    frmMuestra_Hija() : Pantalla(QStringLiteral("frmMuestra_Hija"))
    {
        auto* l = new QVBoxLayout(this);
        tValor = new CajaTexto(QStringLiteral("tValor"), this);
        btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
        l->addWidget(tValor);
        l->addWidget(btRegresar);
        // With this as the context object, Qt drops the connection when the screen is destroyed.
        connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
    }
    CajaTexto* tValor;
    QPushButton* btRegresar;
    // Static so that the count can still be read after the screen that raised it has been
    // destroyed; SetUp puts it back to zero.
    static inline int descargas = 0;
    // Makes the next Unload throw. It outlives the instance, so SetUp clears it or the closes of
    // later tests would throw too.
    static inline bool fallarAlDescargar = false;

protected:
    // Esc arrives here as character 27 even when tValor has the focus, which is how the Esc case
    // of CierreDeHija closes the screen.
    void KeyPress(Tecla& t) override
    {
        if (t.caracter.unicode() == 27) {
            // The key comes by reference, so the null character written here is what the sender
            // finds once this handler returns.
            t.caracter = QChar();
            Cerrar();
        }
    }
    void Unload() override
    {
        // Counted before the throw, so an unload that fails is counted as well.
        ++descargas;
        if (fallarAlDescargar)
            throw std::runtime_error("fallo al cerrar");
    }
};

// Gives each test the same two catalogue rows and an empty record of exit codes. The recording
// function captures the fixture, so TearDown must put the previous one back before the fixture
// object goes away.
class PantallasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Catalogo::filas() = {{"1", "CAJA UNO"}, {"2", "CAJA DOS"}};
        frmMuestra_Hija::descargas = 0;
        frmMuestra_Hija::fallarAlDescargar = false;
        // InstalarTerminar hands back the function it replaces. From here to TearDown, Terminar
        // only appends its code to terminado and returns, so the test process goes on.
        previoTerminar = InstalarTerminar([this](int codigo) { terminado.push_back(codigo); });
    }
    void TearDown() override
    {
        // Screens left loaded by a test would be found again by the next one, because de returns
        // the existing instance. The procesar call then lets their deferred deletion happen.
        Pantallas::descargarTodas();
        procesar();
        InstalarTerminar(previoTerminar);
    }

    // The list shown, active, with the focus in its search box.
    frmMuestra_Lista* listaMostrada()
    {
        auto* lista = Pantallas::de<frmMuestra_Lista>();
        lista->Mostrar();
        // The window has to be active before setFocus can make Consulta the application's focus
        // widget, hence one round of events before it and one after.
        procesar();
        lista->Consulta->setFocus();
        procesar();
        return lista;
    }

    ScriptedDialogs cajas;
    FuncionTerminar previoTerminar;
    std::vector<int> terminado;
};

TEST_F(PantallasTest, LoadRunsOnFirstTouchBeforeTheHandOverIsWritten)
{
    EXPECT_EQ(Pantallas::cargada<frmMuestra_Lista>(), nullptr);
    // The touch constructs and loads the screen before the assignment to Tag is made. Load
    // therefore sees an empty Tag, and "02" is first seen by the activation that Mostrar causes.
    Pantallas::de<frmMuestra_Lista>()->Tag = "02";
    auto* lista = Pantallas::cargada<frmMuestra_Lista>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->cargas, 1);
    EXPECT_EQ(lista->tagAlCargar, "");
    EXPECT_EQ(lista->activaciones, 0) << "loading is not activating";
    EXPECT_EQ(lista->objectName(), "frmMuestra_Lista");

    EXPECT_EQ(Pantallas::de<frmMuestra_Lista>(), lista) << "one program-wide instance";
    EXPECT_EQ(lista->cargas, 1);

    lista->Mostrar();
    EXPECT_EQ(lista->activaciones, 1);
    EXPECT_EQ(lista->tagAlActivar, "02") << "the mode is read on activation";
    // The header row plus the two catalogue rows from SetUp.
    EXPECT_EQ(lista->vsData->Filas(), 3);
}

TEST_F(PantallasTest, UnloadingDestroysAndTheNextTouchStartsAfresh)
{
    // A QPointer turns null when its object is destroyed, so it can be tested where a plain
    // pointer would dangle.
    QPointer<frmMuestra_Lista> lista = listaMostrada();
    lista->Tag = "02";
    ASSERT_TRUE(lista->Cerrar());
    EXPECT_EQ(Pantallas::cargada<frmMuestra_Lista>(), nullptr) << "gone from the registry at once";
    // Reading through lista is still valid here: Cerrar takes the screen out of the registry and
    // hides it, but the object lives until events are processed.
    EXPECT_FALSE(lista->isVisible());
    procesar();
    EXPECT_TRUE(lista.isNull()) << "destroyed once control is back in the loop";

    // The new instance is recognised by its fresh counters and empty Tag, not by its address,
    // which the allocator may hand out again.
    auto* otra = Pantallas::de<frmMuestra_Lista>();
    EXPECT_EQ(otra->cargas, 1);
    EXPECT_EQ(otra->Tag, "");
    EXPECT_EQ(otra->activaciones, 0);
}

TEST_F(PantallasTest, ALoadThatFailsLeavesNoInstance)
{
    struct frmFalla : Pantalla {
        frmFalla() : Pantalla("frmFalla") {}
        void Load() override { throw std::runtime_error("sin conexion"); }
    };
    // The exception from Load comes out of de to whoever touched the screen, and the registry
    // keeps no half-loaded entry.
    EXPECT_THROW(Pantallas::de<frmFalla>(), std::runtime_error);
    EXPECT_EQ(Pantallas::cargada<frmFalla>(), nullptr);
}

TEST_F(PantallasTest, ActivateRunsOnceOnShowAndOnceOnReturnFromAChild)
{
    auto* lista = listaMostrada();
    EXPECT_EQ(lista->activaciones, 1);
    lista->Mostrar();
    lista->DarFoco();
    procesar();
    EXPECT_EQ(lista->activaciones, 1) << "showing or focusing the active screen again is no activation";

    // Pulsar runs the toolbar action directly, and the data screen is already registered when it
    // returns.
    lista->Toolbar1->Pulsar("M");
    auto* datos = Pantallas::cargada<frmMuestra_Datos>();
    ASSERT_NE(datos, nullptr);
    procesar();
    EXPECT_EQ(Pantallas::activa(), datos);
    EXPECT_EQ(lista->activaciones, 1);

    QTest::mouseClick(datos->btRegresar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(lista->activaciones, 2);
    EXPECT_EQ(Pantallas::activa(), lista);
    // A second round of events catches a late window activation, which would otherwise count the
    // same return twice.
    procesar();
    EXPECT_EQ(lista->activaciones, 2) << "Qt's own activation of the caller adds nothing";
}

TEST_F(PantallasTest, ClosingAMessageBoxOverTheScreenIsNoActivation)
{
    auto* apertura = Pantallas::de<frmMuestra_Apertura>();
    apertura->Mostrar();
    procesar();
    // An assertion and not an expectation, since the final check only means something if the first
    // activation counted exactly one period.
    ASSERT_EQ(apertura->periodos, 1);
    ASSERT_TRUE(apertura->isActiveWindow());

    // A real box, so that Qt moves the window activation to it and back.
    auto* caja =
        new QMessageBox(QMessageBox::Information, "Error", "Sin conexion", QMessageBox::Ok, apertura);
    // The box deletes itself once closed, so caja must not be used after accept.
    caja->setAttribute(Qt::WA_DeleteOnClose);
    caja->show();
    caja->activateWindow();
    procesar();
    ASSERT_TRUE(caja->isActiveWindow());
    caja->accept();
    // Activation is asked for explicitly, so the result does not depend on which window the
    // platform picks when the box goes.
    apertura->activateWindow();
    procesar();
    ASSERT_TRUE(apertura->isActiveWindow());
    EXPECT_EQ(apertura->periodos, 1) << "no new period after the box closed";
}

TEST_F(PantallasTest, ReturningFromAnotherApplicationIsNoActivation)
{
    auto* apertura = Pantallas::de<frmMuestra_Apertura>();
    apertura->Mostrar();
    procesar();
    QWidget otraAplicacion; // any window that is not a screen of the program
    otraAplicacion.show();
    otraAplicacion.activateWindow();
    procesar();
    ASSERT_TRUE(otraAplicacion.isActiveWindow());
    apertura->activateWindow();
    procesar();
    ASSERT_TRUE(apertura->isActiveWindow());
    EXPECT_EQ(apertura->periodos, 1);
}

TEST_F(PantallasTest, SwitchingBetweenTwoScreensOfTheProgramActivatesEachTime)
{
    auto* lista = listaMostrada();
    auto* datos = Pantallas::de<frmMuestra_Datos>(); // shown without disabling the list
    datos->Mostrar();
    procesar();
    ASSERT_EQ(Pantallas::activa(), datos);

    lista->activateWindow(); // the user clicks the list
    procesar();
    // The first showing made 1, and coming back from datos makes 2. The second round trip below
    // makes 3.
    EXPECT_EQ(lista->activaciones, 2);
    datos->activateWindow();
    procesar();
    lista->activateWindow();
    procesar();
    EXPECT_EQ(lista->activaciones, 3);
}

TEST_F(PantallasTest, TheAutomaticRetryOfAnActivationWaitsForARealReturn)
{
    // An activation that shows a refusal box (an automatic login, for instance) is not repeated by
    // the box closing, only by a return from another screen of the program.
    auto* apertura = Pantallas::de<frmMuestra_Apertura>();
    apertura->Mostrar();
    procesar();
    // The scripted boxes keep what would have been shown, so each activation of the opening screen
    // leaves one entry here.
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Apertura: Periodo 1"});
    auto* hija = Pantallas::de<frmMuestra_Hija>();
    // Opened without a hand-back function: the caller is still disabled now and activated again
    // when the child closes.
    Pantallas::abrirModal(apertura, hija);
    procesar();
    EXPECT_FALSE(apertura->isEnabled());
    hija->Cerrar();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Apertura: Periodo 1", "Apertura: Periodo 2"}));
}

// One way of closing the child, with the name used for it in test names and failure messages.
// Google Test finds PrintTo through the argument's type and prints the name instead of the raw
// bytes.
struct CasoCierre {
    const char* nombre;
    std::function<void(frmMuestra_Hija*)> cerrar;

    friend void PrintTo(const CasoCierre& c, std::ostream* os) { *os << c.nombre; }
};

class CierreDeHija : public PantallasTest, public ::testing::WithParamInterface<CasoCierre>
{
};

// Each case must give the same order on return: the caller is enabled, then activated for the
// second time, then its hand-back runs, once. The checks inside the lambda see the state at that
// very moment, and those after procesar see where things settle.
TEST_P(CierreDeHija, ReEnablesAndFocusesTheCallerAndRunsItsHandBack)
{
    auto* lista = listaMostrada();
    ASSERT_EQ(QApplication::focusWidget(), lista->Consulta);
    int vueltas = 0;
    auto* hija = Pantallas::de<frmMuestra_Hija>();
    Pantallas::abrirModal(lista, hija, [&] {
        ++vueltas;
        EXPECT_TRUE(lista->isEnabled()) << "the hand-back runs after the caller is enabled";
        EXPECT_EQ(lista->activaciones, 2) << "and after its activation";
    });
    procesar();
    // The focus is moved into the child, so finding it on Consulta afterwards shows that it was
    // put back.
    hija->tValor->setFocus();
    procesar();
    ASSERT_FALSE(lista->isEnabled());
    ASSERT_EQ(hija->Llamador(), lista);

    GetParam().cerrar(hija);
    procesar();

    // The child is destroyed by now, so the registry and the static counter are asked instead of
    // hija.
    EXPECT_EQ(Pantallas::cargada<frmMuestra_Hija>(), nullptr);
    EXPECT_EQ(frmMuestra_Hija::descargas, 1);
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_EQ(Pantallas::activa(), lista);
    EXPECT_TRUE(lista->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), lista->Consulta) << "the focus goes back where it was";
    EXPECT_EQ(vueltas, 1);
    EXPECT_EQ(lista->activaciones, 2);
}

// The cases include the native window's close, Qt's own close and the screen's Cerrar, which enter
// at different levels. The last argument turns each name into part of the test name, so names must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    TodosLosCaminos, CierreDeHija,
    ::testing::Values(
        CasoCierre{"Boton", [](frmMuestra_Hija* h) { QTest::mouseClick(h->btRegresar, Qt::LeftButton); }},
        CasoCierre{"EnterEnElBoton",
                   [](frmMuestra_Hija* h) {
                       h->btRegresar->setFocus();
                       QTest::keyClick(h->btRegresar, Qt::Key_Return);
                   }},
        CasoCierre{"Esc", [](frmMuestra_Hija* h) { QTest::keyClick(h->tValor, Qt::Key_Escape); }},
        CasoCierre{"CajaDeCierre", [](frmMuestra_Hija* h) { h->windowHandle()->close(); }},
        CasoCierre{"CerrarDesdeCodigo", [](frmMuestra_Hija* h) { h->Cerrar(); }},
        CasoCierre{"CloseDeQt", [](frmMuestra_Hija* h) { h->close(); }}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(PantallasTest, ACancelledCloseKeepsTheChildAndTheCallerDisabled)
{
    auto* lista = listaMostrada();
    lista->Toolbar1->Pulsar("M");
    auto* datos = Pantallas::cargada<frmMuestra_Datos>();
    datos->cancelarCierre = true;
    datos->windowHandle()->close();
    procesar();
    EXPECT_TRUE(datos->isVisible());
    // A refused close stops before Unload, so the counter stays at zero and the caller goes on
    // waiting.
    EXPECT_EQ(datos->descargas, 0);
    EXPECT_FALSE(lista->isEnabled());
    EXPECT_FALSE(datos->Cerrar());

    datos->cancelarCierre = false;
    // No events are processed after this call: the caller is enabled by the time Cerrar returns.
    EXPECT_TRUE(datos->Cerrar());
    EXPECT_TRUE(lista->isEnabled());
}

TEST_F(PantallasTest, TheTitleBarCannotCloseACallerWaitingBehindItsChild)
{
    auto* lista = listaMostrada();
    auto* hija = Pantallas::de<frmMuestra_Hija>();
    int vueltas = 0;
    Pantallas::abrirModal(lista, hija, [&] { ++vueltas; });
    procesar();
    ASSERT_TRUE(hija->isActiveWindow());
    lista->activateWindow(); // the user clicks the waiting screen's title bar
    procesar();

    // The request reaches a disabled caller. It must be ignored, since closing the list would
    // leave the child with nobody to return to.
    PedirCierreDelGestor(lista);
    procesar();
    EXPECT_TRUE(lista->Cargada());
    EXPECT_TRUE(lista->isVisible());
    EXPECT_FALSE(lista->isEnabled());
    EXPECT_TRUE(hija->isActiveWindow()) << "the child it waits for comes forward";

    hija->Cerrar();
    procesar();
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_EQ(vueltas, 1);
    // Enabled again, it closes like any screen.
    PedirCierreDelGestor(lista);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMuestra_Lista>(), nullptr);
}

TEST_F(PantallasTest, ACallerClosedFromCodeGetsNothingBackFromItsChild)
{
    QPointer<frmMuestra_Lista> lista = listaMostrada();
    auto* hija = Pantallas::de<frmMuestra_Hija>();
    int vueltas = 0;
    int rellenos = 0;
    Pantallas::abrirModal(lista, hija, [&] { ++vueltas; });
    // Wraps the function so that it does nothing once its screen is no longer loaded, which suits
    // work that may finish late.
    const auto rellenar = Pantallas::mientrasCargada(lista, [&] { ++rellenos; });
    rellenar();
    EXPECT_EQ(rellenos, 1) << "runs while its screen is loaded";

    ASSERT_TRUE(lista->Cerrar());
    // Called between the close and the destruction: the object still exists, yet the wrapped
    // function must already do nothing. The call after the null check covers the destroyed screen.
    rellenar();
    procesar();
    ASSERT_TRUE(lista.isNull());
    rellenar();
    EXPECT_TRUE(hija->isVisible()) << "the child stays with what was typed in it";
    hija->Cerrar();
    procesar();
    EXPECT_EQ(rellenos, 1);
    EXPECT_EQ(vueltas, 0);
}

TEST_F(PantallasTest, AFailingUnloadStillGivesTheCallerBack)
{
    auto* lista = listaMostrada();
    auto* hija = Pantallas::de<frmMuestra_Hija>();
    Pantallas::abrirModal(lista, hija);
    frmMuestra_Hija::fallarAlDescargar = true;
    // Proteger catches what Unload throws, shows its text in a box and returns false. The child
    // has left the registry all the same, and the caller is enabled.
    EXPECT_FALSE(Aplicacion::Proteger([&] { return hija->Cerrar(); }));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: fallo al cerrar"});
    EXPECT_EQ(Pantallas::cargada<frmMuestra_Hija>(), nullptr);
    EXPECT_TRUE(lista->isEnabled());
}

TEST_F(PantallasTest, TheListEditPatternReloadsAfterASaveAndOnReturn)
{
    auto* lista = listaMostrada();
    // Showing the list may already have reloaded it, so the test counts from this value and not
    // from zero.
    const int antes = lista->recargas;
    lista->vsData->setFocus();
    // Row 0 is the header, so row 2 is the second catalogue entry, with code "2".
    lista->vsData->FijarFilaActual(2);
    QTest::keyClick(lista->vsData, Qt::Key_Return);
    auto* datos = Pantallas::cargada<frmMuestra_Datos>();
    ASSERT_NE(datos, nullptr);
    procesar();
    EXPECT_EQ(datos->idCodigo->text(), "2");
    EXPECT_EQ(datos->Descripcion->text(), "CAJA DOS") << "read at its first activation";
    datos->Descripcion->setText("CAJA 2");
    QTest::mouseClick(datos->btActualizar, Qt::LeftButton);
    EXPECT_EQ(datos->lecturas, 1); // read while the closed screen is not yet destroyed
    procesar();
    EXPECT_EQ(lista->recargas, antes + 2) << "the save reloads, and so does the return";
    EXPECT_EQ(lista->vsData->Texto(2, 2), "CAJA 2");
}

TEST_F(PantallasTest, RowActionsNeedACurrentDataRow)
{
    // Emptied before the list is first touched, so it loads with nothing but its header row.
    Catalogo::filas().clear();
    auto* lista = listaMostrada();
    ASSERT_EQ(lista->vsData->Filas(), 1);
    lista->vsData->setFocus();
    QTest::keyClick(lista->vsData, Qt::Key_Return);
    lista->Toolbar1->Pulsar("M");
    EXPECT_EQ(Pantallas::cargada<frmMuestra_Datos>(), nullptr);
    EXPECT_TRUE(lista->isEnabled());
}

TEST_F(PantallasTest, AHandOverPassesTheReturnOnToTheNextScreen)
{
    auto* pendientes = Pantallas::de<frmMuestra_Pendientes>();
    pendientes->Mostrar();
    int vueltas = 0;
    auto* busqueda = Pantallas::de<frmMuestra_Busqueda>();
    Pantallas::abrirModal(pendientes, busqueda, [&] { ++vueltas; });
    busqueda->tNumero->setText("0042");
    // Entregar passes the number and the waiting caller on to the collection screen. The caller's
    // hand-back travels too: vueltas is still 0 while cobro is open and becomes 1 when cobro
    // closes.
    busqueda->Entregar();
    procesar();

    auto* cobro = Pantallas::cargada<frmMuestra_Cobro>();
    ASSERT_NE(cobro, nullptr);
    EXPECT_EQ(cobro->Numero->Caption(), "0042");
    EXPECT_TRUE(cobro->isVisible());
    EXPECT_FALSE(pendientes->isEnabled()) << "stays disabled until the collection screen closes";
    EXPECT_EQ(vueltas, 0);

    cobro->Cerrar();
    procesar();
    EXPECT_TRUE(pendientes->isEnabled());
    EXPECT_EQ(Pantallas::activa(), pendientes);
    EXPECT_EQ(vueltas, 1);
}

TEST_F(PantallasTest, ASearchClosedWithoutAHandOverGivesItsCallerBack)
{
    auto* pendientes = Pantallas::de<frmMuestra_Pendientes>();
    pendientes->Mostrar();
    int vueltas = 0;
    Pantallas::abrirModal(pendientes, Pantallas::de<frmMuestra_Busqueda>(), [&] { ++vueltas; });
    // Nothing was handed over, so this close is the real return, and it is complete before any
    // event is processed.
    Pantallas::cargada<frmMuestra_Busqueda>()->Cerrar();
    EXPECT_TRUE(pendientes->isEnabled());
    EXPECT_EQ(vueltas, 1);
    EXPECT_EQ(Pantallas::cargada<frmMuestra_Cobro>(), nullptr);
}

TEST_F(PantallasTest, EndRunsNoCloseHandlers)
{
    auto* lista = listaMostrada();
    auto* hija = Pantallas::de<frmMuestra_Hija>();
    Pantallas::abrirModal(lista, hija);
    // The recording function returns, so the screens are still loaded after this line and can be
    // checked.
    Terminar(3);
    EXPECT_EQ(terminado, std::vector<int>{3});
    EXPECT_EQ(frmMuestra_Hija::descargas, 0);

    // What the real End does to the screens: gone, without QueryUnload or Unload.
    QPointer<frmMuestra_Hija> vigilada = hija;
    // With true, the screens leave the registry and are hidden without their close handlers. The
    // objects themselves last until procesar, which is why hija can still be read just below.
    Pantallas::descargarTodas(true);
    EXPECT_TRUE(Pantallas::todas().isEmpty());
    EXPECT_FALSE(hija->isVisible());
    procesar();
    EXPECT_TRUE(vigilada.isNull());
    EXPECT_EQ(frmMuestra_Hija::descargas, 0);
}

// Uses no fixture, because PantallasTest would replace the function that really ends the process.
// Either close handler would abort, and an abort is not an exit with code 7, so the test would
// fail.
TEST(TerminarDeVerdad, EndsTheProcessWithoutCloseHandlers)
{
    struct frmNoCerrar : Pantalla {
        frmNoCerrar() : Pantalla("frmNoCerrar") {}
        void QueryUnload(bool&) override { std::abort(); }
        void Unload() override { std::abort(); }
    };
    // The threadsafe style starts the test program anew for the child process instead of only
    // forking, which matters when threads may already be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Pantallas::de<frmNoCerrar>()->Mostrar();
            Terminar(7);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace
