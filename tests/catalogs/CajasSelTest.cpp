// The register selector: header and list from the server, the hand-over of each mode, the closing
// check, and when the menu comes back.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogs/frmMov_CajasSel.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// sendEvent delivers at once and does not take ownership, which is why the event can live on the
// stack.
void enviar(QWidget* w, QEvent::Type tipo, int tecla, const QString& texto = {})
{
    QKeyEvent e(tipo, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &e);
}

// Press and release go to the same pointer, so the widget must still exist after the press has
// been handled, even if that press closes its screen. Deferred work runs only at the caller's
// procesar.
void pulsar(QWidget* w, int tecla, const QString& texto = {})
{
    enviar(w, QEvent::KeyPress, tecla, texto);
    enviar(w, QEvent::KeyRelease, tecla, texto);
}

// Stand-ins of the period screens and of the pending orders: the labels a hand-over writes.
template <int N> class frmPrueba_Destino : public Pantalla
{
public:
    frmPrueba_Destino() : Pantalla(QStringLiteral("frmPrueba_Destino%1").arg(N))
    {
        idCaja = new Etiqueta(QStringLiteral("idCaja"), this);
        Descripcion = new Etiqueta(QStringLiteral("Descripcion"), this);
        Caption(QStringLiteral("sin tocar"));
    }
    Etiqueta* idCaja;
    Etiqueta* Descripcion;
};

// Counts how often a destination is built. The registered factories capture this object, so
// olvidarTodos has to run before it is destroyed.
struct Destinos {
    int creados = 0;
    template <int N> void registrar(const QString& nombre)
    {
        RegistrarPantallaDeCaja(nombre, [this] {
            ++creados;
            return Pantallas::de<frmPrueba_Destino<N>>();
        });
    }
    void registrarTodos()
    {
        registrar<1>("frmMov_CajasAbrir");
        registrar<2>("frmMov_CobrosCon");
        registrar<3>("frmMov_CortesCaja");
        registrar<4>("frmMov_CajasCerrar");
        registrar<5>("frmMov_CajasCerrarConfirma");
    }
    // Registering an empty factory withdraws the screen; the same call serves a case below to
    // simulate an operation that is not available.
    static void olvidarTodos()
    {
        for (const char* n : {"frmMov_CajasAbrir", "frmMov_CobrosCon", "frmMov_CortesCaja",
                              "frmMov_CajasCerrar", "frmMov_CajasCerrarConfirma"})
            RegistrarPantallaDeCaja(QString::fromLatin1(n), {});
    }
};

Recordset encabezado(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas({"CAJA", "ESTADO", "USUARIOESTADO", "CONFIRMADA", "USUARIOCONFIRMA"},
                             std::move(filas));
}

Recordset cajas(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas({"IdCaja", "DESCRIPCION"}, std::move(filas));
}

// Every case starts with a configured register, two registers in the list and a closing check that
// passes. Cases that need other answers create a second ScriptedDb, which takes the calls from
// then on.
class CajasSelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("super");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        // The callback captures the fixture, so TearDown clears it before the fixture goes away.
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        destinos.registrarTodos();
        db.Responder("qorGetCajas19", "23",
                     encabezado({{Valor("1 - CAJA PRINCIPAL"), Valor("ABIERTA"),
                                  Valor("admin / 01/07/2024 08:00"), Valor("SI"), Valor()}}));
        const Recordset lista =
            cajas({{Valor(1LL), Valor("CAJA PRINCIPAL")}, {Valor(2LL), Valor("CAJA EXPRESS")}});
        for (const char* modo : {"01", "02", "06", "12", "20"})
            db.Responder("qorGetCajas19", modo, lista);
        // An error answer without text lets the closing go ahead; one with text refuses it.
        db.Responder("qorGetCajas19", "26", ScriptedDb::Error());
    }
    // The callbacks into the fixture go first, then the screens, while the scripted database and
    // dialogs still exist.
    void TearDown() override
    {
        FijarVolverAlMenu({});
        Destinos::olvidarTodos();
        Pantallas::descargarTodas();
        procesar();
    }
    // The mode travels in Tag and must be set before Mostrar, because activation uses it as the
    // option of the list query.
    frmMov_CajasSel* abrir(const QString& modo)
    {
        auto* s = Pantallas::de<frmMov_CajasSel>();
        s->Tag = modo;
        s->Mostrar();
        procesar();
        s->lvData->setFocus();
        return s;
    }
    static QStringList filas(const Lista* l)
    {
        QStringList r;
        for (int i = 0; i < l->Cantidad(); ++i)
            r << l->Texto(i, 0) + "|" + l->Texto(i, 1);
        return r;
    }
    ScriptedDb db;
    ScriptedDialogs cajasMostradas;
    Destinos destinos;
    int vueltasAlMenu = 0;
};

TEST_F(CajasSelTest, ActivationShowsTheWorkstationsRegisterAndTheRegistersOfTheMode)
{
    auto* s = abrir("06");
    EXPECT_EQ(s->Caption(), "Seleccione Caja");
    EXPECT_EQ(s->Caja->Caption(), "1 - CAJA PRINCIPAL");
    EXPECT_EQ(s->Estado->Caption(), "ABIERTA");
    EXPECT_EQ(s->UFEstado->Caption(), "admin / 01/07/2024 08:00");
    EXPECT_EQ(s->Confirmada->Caption(), "SI");
    EXPECT_EQ(s->UFConfirma->Caption(), "");
    EXPECT_EQ(filas(s->lvData), (QStringList{"1|CAJA PRINCIPAL", "2|CAJA EXPRESS"}));
    // The first row is selected by the load itself, which is what lets Enter work straight away.
    EXPECT_EQ(s->lvData->Seleccionado(), 0);
    EXPECT_EQ(db.Descripciones(),
              (QStringList{"qorGetCajas19 @OPCION=Texto:'23'", "qorGetCajas19 @OPCION=Texto:'06'"}));
    // Header and list each open a connection of their own, and neither leaves it open.
    EXPECT_EQ(db.Aperturas().size(), 2u);
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(CajasSelTest, WithoutAConfiguredRegisterTheHeaderKeepsItsTextsAndTheListStillWorks)
{
    // An empty header answer writes no label, so the designed texts below remain; the list does
    // not depend on it.
    ScriptedDb sinCaja;
    sinCaja.Responder("qorGetCajas19", "23", encabezado({}));
    sinCaja.Responder("qorGetCajas19", "02", cajas({{Valor(7LL), Valor("CAJA SIETE")}}));
    auto* s = abrir("02");
    EXPECT_EQ(s->Caja->Caption(), "No hay caja configurada para este equipo!");
    EXPECT_EQ(s->Estado->Caption(), "Estado:");
    EXPECT_EQ(s->UFEstado->Caption(), "Usuario / Fecha:");
    EXPECT_EQ(s->Confirmada->Caption(), "Confirmada:");
    EXPECT_EQ(s->UFConfirma->Caption(), "Usuario / Fecha:");
    pulsar(s->lvData, Qt::Key_Return, "\r");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmPrueba_Destino<2>>()->Tag, "7");
}

TEST_F(CajasSelTest, WithSeveralHeaderRowsTheLastOneStays)
{
    db.Olvidar();
    ScriptedDb otra;
    // Each header row overwrites the labels of the one before, so of the two rows "2 - B" and "c2"
    // remain.
    otra.Responder("qorGetCajas19", "23",
                   encabezado({{Valor("1 - A"), Valor("ABIERTA"), Valor("u1"), Valor("SI"), Valor("c1")},
                               {Valor("2 - B"), Valor("CERRADA"), Valor("u2"), Valor("NO"), Valor("c2")}}));
    auto* s = abrir("01");
    EXPECT_EQ(s->Caja->Caption(), "2 - B");
    EXPECT_EQ(s->UFConfirma->Caption(), "c2");
}

// What the destination must hold after the hand-over. An empty text or the caption "sin tocar"
// means that this carrier was not used for the mode.
struct CasoEntrega {
    const char* modo;
    const char* idCaja;      // expected in label idCaja
    const char* descripcion; // expected in label Descripcion
    const char* tag;
    const char* caption;
};

TEST_F(CajasSelTest, EachModeHandsItsCarrierOverAndLeavesTheMenuHidden)
{
    const CasoEntrega casos[] = {
        {"01", "2", "CAJA EXPRESS", "", "sin tocar"},
        {"02", "", "", "2", "sin tocar"},
        {"06", "", "", "", "Corte Caja -> CAJA EXPRESS"},
        {"12", "2", "CAJA EXPRESS", "", "sin tocar"},
        {"20", "", "", "", "sin tocar"},
    };
    for (const CasoEntrega& c : casos) {
        SCOPED_TRACE(c.modo);
        auto* s = abrir(c.modo);
        // The second row, code 2, is chosen because the first one is selected anyway and would
        // hide a hand-over that ignores the selection.
        s->lvData->Seleccionar(1);
        pulsar(s->lvData, Qt::Key_Return, "\r");
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), nullptr);
        // The selector is gone, yet the menu must not return: the destination now has the screen.
        EXPECT_EQ(vueltasAlMenu, 0);
        Pantalla* destino = Pantallas::activa();
        ASSERT_NE(destino, nullptr);
        EXPECT_TRUE(destino->isVisible());
        EXPECT_EQ(destino->findChild<Etiqueta*>("idCaja")->Caption(), c.idCaja);
        EXPECT_EQ(destino->findChild<Etiqueta*>("Descripcion")->Caption(), c.descripcion);
        EXPECT_EQ(destino->Tag, c.tag);
        EXPECT_EQ(destino->Caption(), c.caption);
        // Only mode 12 asks the server for permission before the hand-over.
        EXPECT_EQ(db.LlamadasA("qorGetCajas19", "26").size(), QString(c.modo) == "12" ? 1u : 0u);
        // Unloading gives the next mode a fresh selector and destination. Olvidar then drops the
        // recorded calls but keeps the scripted answers, so the count of option 26 starts from
        // zero for each mode.
        Pantallas::descargarTodas();
        procesar();
        db.Olvidar();
    }
    // Five modes, one creation each: no destination is built twice.
    EXPECT_EQ(destinos.creados, 5);
}

TEST_F(CajasSelTest, EnterWithoutTouchingTheSelectionHandsTheFirstRowAndADoubleClickActsAsEnter)
{
    auto* s = abrir("02");
    pulsar(s->lvData, Qt::Key_Return, "\r");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmPrueba_Destino<2>>()->Tag, "1");
    Pantallas::descargarTodas();
    procesar();

    // The first selector was unloaded by its hand-over, so the old pointer is replaced before use.
    s = abrir("02");
    QTreeWidgetItem* segundo = s->lvData->topLevelItem(1);
    // Item rectangles are in viewport coordinates, and an item view takes its mouse events there,
    // hence the double click on the viewport.
    const QPoint lugar = s->lvData->visualItemRect(segundo).center();
    QTest::mouseDClick(s->lvData->viewport(), Qt::LeftButton, Qt::NoModifier, lugar);
    procesar();
    ASSERT_NE(Pantallas::cargada<frmPrueba_Destino<2>>(), nullptr);
    EXPECT_EQ(Pantallas::cargada<frmPrueba_Destino<2>>()->Tag, "2");
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 0);
}

TEST_F(CajasSelTest, ARefusedClosingCheckShowsTheServersTextAndNeverCreatesTheClosingScreen)
{
    ScriptedDb negando;
    negando.Responder("qorGetCajas19", "23", encabezado({}));
    negando.Responder("qorGetCajas19", "12",
                      cajas({{Valor(1LL), Valor("CAJA PRINCIPAL")}, {Valor(2LL), Valor("X")}}));
    // An error answer with text is the refusal; the screen shows that text after "Error: ".
    negando.Responder("qorGetCajas19", "26", ScriptedDb::Error("Hay pedidos sin cobrar"));
    auto* s = abrir("12");
    s->lvData->Seleccionar(1);
    pulsar(s->lvData, Qt::Key_Return, "\r");
    procesar();
    EXPECT_EQ(cajasMostradas.Informaciones(), (QStringList{"Error: Hay pedidos sin cobrar"}));
    // The check comes before the factory, so a refusal leaves nothing built and the selector stays
    // with its rows and its selection.
    EXPECT_EQ(destinos.creados, 0);
    EXPECT_EQ(Pantallas::cargada<frmPrueba_Destino<4>>(), nullptr);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), s);
    EXPECT_EQ(filas(s->lvData), (QStringList{"1|CAJA PRINCIPAL", "2|X"}));
    EXPECT_EQ(s->lvData->Seleccionado(), 1);
    EXPECT_EQ(vueltasAlMenu, 0);
    // The check is sent no register, whichever row is selected.
    auto cheques = negando.LlamadasA("qorGetCajas19", "26");
    ASSERT_EQ(cheques.size(), 1u);
    EXPECT_EQ(cheques[0].describir(), "qorGetCajas19 @Opcion=Texto:'26'");
}

TEST_F(CajasSelTest, AClosingCheckWithoutAnAnswerIsARefusal)
{
    ScriptedDb mudo;
    mudo.Responder("qorGetCajas19", "12", cajas({{Valor(1LL), Valor("CAJA PRINCIPAL")}}));
    // The column is there but no row: the outcome is unknown, so the screen treats it as a refusal
    // and shows a text of its own.
    mudo.Responder("qorGetCajas19", "26", ScriptedDb::Filas({"Error"}));
    auto* s = abrir("12");
    pulsar(s->lvData, Qt::Key_Return, "\r");
    procesar();
    EXPECT_EQ(cajasMostradas.Informaciones(),
              (QStringList{"Error: El servidor no devolvió el resultado de la validación."}));
    EXPECT_EQ(destinos.creados, 0);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), s);
}

TEST_F(CajasSelTest, ANullClosingCheckTextIsNoRefusal)
{
    ScriptedDb nulo;
    nulo.Responder("qorGetCajas19", "12", cajas({{Valor(1LL), Valor("CAJA PRINCIPAL")}}));
    // A row with a null text is an answer, unlike a result without rows, and counts as permission.
    nulo.Responder("qorGetCajas19", "26", ScriptedDb::Filas({"Error"}, {{Valor::Nulo(Valor::Tipo::Texto)}}));
    auto* s = abrir("12");
    pulsar(s->lvData, Qt::Key_Return, "\r");
    procesar();
    EXPECT_TRUE(cajasMostradas.Informaciones().isEmpty())
        << cajasMostradas.Informaciones().join('|').toStdString();
    EXPECT_EQ(destinos.creados, 1);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), nullptr);
    Pantalla* cierre = Pantallas::activa();
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->findChild<Etiqueta*>("idCaja")->Caption(), "1");
}

TEST_F(CajasSelTest, EnterOnAnEmptyListDoesNothingAndEscBringsTheMenuBack)
{
    ScriptedDb vacio;
    vacio.Responder("qorGetCajas19", "20", cajas({}));
    auto* s = abrir("20");
    EXPECT_EQ(s->lvData->Cantidad(), 0);
    pulsar(s->lvData, Qt::Key_Return, "\r");
    // With no items, the point (5, 5) hits empty space, so the double click has no row to hand
    // over.
    QTest::mouseDClick(s->lvData->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), s);
    EXPECT_EQ(destinos.creados, 0);
    EXPECT_EQ(vueltasAlMenu, 0);

    pulsar(s->lvData, Qt::Key_Escape, "\x1b");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CajasSelTest, TheCloseBoxBringsTheMenuBack)
{
    auto* s = abrir("01");
    // Closing the window without a choice ends like Esc: the selector is unloaded and the menu
    // comes back once.
    s->close();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CajasSelTest, AnOperationWhoseScreenIsNotInThisBuildSaysSoAndGoesBackToTheMenu)
{
    // Replaces the factory set in SetUp by an empty one.
    RegistrarPantallaDeCaja("frmMov_CajasCerrar", {});
    auto* s = abrir("12");
    pulsar(s->lvData, Qt::Key_Return, "\r");
    procesar();
    EXPECT_EQ(cajasMostradas.Informaciones(),
              (QStringList{"Tramonta Caja: Esta opción no está disponible en esta versión."}));
    // Availability is tested before the closing check, so the server is not asked about an
    // operation that cannot follow.
    EXPECT_TRUE(db.LlamadasA("qorGetCajas19", "26").empty());
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CajasSelTest, AnUnknownModeHandsNothingOver)
{
    // The list has a row to choose, so the missing hand-over is due to the mode and not to an
    // empty list.
    db.Responder("qorGetCajas19", "99", cajas({{Valor(1LL), Valor("CAJA PRINCIPAL")}}));
    auto* s = abrir("99");
    pulsar(s->lvData, Qt::Key_Return, "\r");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), s);
    EXPECT_EQ(destinos.creados, 0);
    EXPECT_TRUE(cajasMostradas.Informaciones().isEmpty());
}

TEST_F(CajasSelTest, ComingBackToTheSelectorReloadsHeaderAndList)
{
    auto* s = abrir("02");
    // Number 9 is not registered for any operation; it merely takes the activation away so that
    // showing the selector again counts as coming back.
    auto* otra = Pantallas::de<frmPrueba_Destino<9>>();
    otra->Mostrar();
    procesar();
    s->Mostrar();
    procesar();
    // One read on opening and one on return; the list is replaced, not appended to, so it still
    // has two rows.
    EXPECT_EQ(db.LlamadasA("qorGetCajas19", "23").size(), 2u);
    EXPECT_EQ(db.LlamadasA("qorGetCajas19", "02").size(), 2u);
    EXPECT_EQ(s->lvData->Cantidad(), 2);
}

TEST_F(CajasSelTest, AConnectionThatCannotOpenIsShownOnceAndTheListStaysEmpty)
{
    // Two openings fail, one for the header and one for the list, which is why the same message
    // appears twice and no call reaches the database.
    db.FallarApertura("No se pudo conectar", 2);
    auto* s = abrir("02");
    EXPECT_EQ(cajasMostradas.Informaciones(),
              (QStringList{"Error: No se pudo conectar", "Error: No se pudo conectar"}));
    EXPECT_EQ(s->lvData->Cantidad(), 0);
    EXPECT_TRUE(db.Llamadas().empty());
}

} // namespace
