/*
 * Works the main menu by mouse and keyboard and compares what it shows with the procedure calls it
 * makes. Loading the menu fetches the groups through qorGetMenu with option "A"; a group brings
 * its options with "B", a search with "C", and qorSetMenu changes the favourites. Opening an
 * option normally asks qorPermisos first, then hides the menu and runs the opener registered for
 * that code, and closing the screen shows the menu again. The openers, the way back to the menu,
 * Sesion and SYSDATA are global, so the fixture sets them up and clears them around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "Ingreso.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Empresa.h"
#include "shell/Permisos.h"
#include "shell/fLogin.h"
#include "shell/frmMenu.h"
#include "shell/frmSys_Password.h"
#include "shell/zCommon.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Stands in for an option's screen: it notes the Tag it had when it loaded and when it became
// active, and gives the menu back when it closes, as every option's screen does.
class frmPrueba_Opcion : public Pantalla
{
public:
    frmPrueba_Opcion() : Pantalla(QStringLiteral("frmPrueba_Opcion")) {}
    // Static because each opening loads a fresh screen, and the notes must still be readable after
    // that screen is gone. SetUp clears them, or one test would see the notes of another.
    static inline QStringList notas;

protected:
    void Load() override { notas << "load[" + Tag + "]"; }
    void Activate() override { notas << "activate[" + Tag + "]"; }
    void Unload() override { VolverAlMenu(); }
};

// The groups are not in alphabetical order, so a test can see that the menu keeps the server's
// order. "FV" is not among them: the menu adds it itself.
Recordset Grupos()
{
    return ScriptedDb::Filas({"IdMenu", "Nombre"}, {{Valor("XC"), Valor("Catálogos")},
                                                    {Valor("XM"), Valor("Movimientos")},
                                                    {Valor("XA"), Valor("Administración")}});
}

// Each tuple is the option's id, its code and its text. An empty vector still gives the three
// columns, which is how a group without options looks to the menu.
Recordset Opciones(std::vector<std::tuple<int, const char*, const char*>> filas)
{
    std::vector<Recordset::Fila> r;
    for (const auto& [id, codigo, nombre] : filas)
        r.push_back({Valor(id), Valor(codigo), Valor(nombre)});
    return ScriptedDb::Filas({"IdTabla", "IdMenu", "Nombre"}, std::move(r));
}

// In spite of the column's name, 1 grants the option and 0 refuses it.
Recordset Permiso(int error)
{
    return ScriptedDb::Filas({"ERROR"}, {{Valor(error)}});
}

// The codes whose openers the fixture empties before and after each test, so that a screen
// registered by one test cannot open in the next.
const QStringList CodigosDeLaTabla = {"XC00", "XC01", "XC02", "XC03", "XM00", "XM01", "XM02", "XM03", "XM04",
                                      "XM05", "XM06", "XM07", "XM08", "XR00", "XR01", "XR02", "XR03", "ZZZ"};

// Holds a menu wired as in the program, with a scripted server, scripted message boxes and a
// recorded end of program. The database and the boxes are members, so they outlive the body of
// TearDown, where screens are still being unloaded.
class frmMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sesion is global and may hold values from an earlier test. The module and the user set
        // here appear as parameters in the calls checked below.
        Sesion = RegistroSesion();
        Sesion.CodigoModulo = "TQ";
        Sesion.VersionPrograma = "1.0.0.550";
        Sesion.IdUsuario = "demo";
        previo = InstalarTerminar([this](int c) { terminado.push_back(c); });
        for (const QString& c : CodigosDeLaTabla)
            RegistrarOpcion(c, {});
        // Comes after the codes are emptied, because emptying them later could wipe what this call
        // has just wired.
        ConectarMenu();
        frmPrueba_Opcion::notas.clear();
        // Scripted for all tests here, since the menu asks for its groups as soon as it loads.
        db.Responder("qorGetMenu", "A", Grupos());
    }
    void TearDown() override
    {
        // The screens go first, while the wiring still stands: unloading frmPrueba_Opcion calls
        // VolverAlMenu, and that must find its handler.
        Pantallas::descargarTodas();
        procesarTresRondas();
        for (const QString& c : CodigosDeLaTabla)
            RegistrarOpcion(c, {});
        FijarVolverAlMenu({});
        // The recorder captures this fixture, so the former handler has to be back before the
        // fixture is destroyed.
        InstalarTerminar(previo);
        Sesion = RegistroSesion();
        SYSDATA = RegistroSysData();
    }

    // Getting the screen loads it, and Mostrar then makes it visible. Clicks need the visible
    // window because they are aimed at row positions.
    frmMenu* Abrir()
    {
        frmMenu* m = Pantallas::de<frmMenu>();
        m->Mostrar();
        procesarTresRondas();
        return m;
    }
    // Item views take mouse events on their viewport, so the click goes there, at the centre of
    // the row. The list must have the row: a failed assertion ends just this helper, and the
    // calling test carries on.
    static void Clic(Lista* lista, int item, Qt::MouseButton boton = Qt::LeftButton)
    {
        ASSERT_LT(item, lista->Cantidad());
        QRect r = lista->visualItemRect(lista->topLevelItem(item));
        QTest::mouseClick(lista->viewport(), boton, {}, r.center());
        procesarTresRondas();
    }
    // Reads one column from top to bottom, so a single comparison checks both the content and the
    // order of a list.
    static QStringList Columna(Lista* lista, int columna)
    {
        QStringList r;
        for (int i = 0; i < lista->Cantidad(); ++i)
            r << lista->Texto(i, columna);
        return r;
    }
    // Clicks the group. The server's answers are scripted beforehand, in the order of the clicks
    // (the scripted database hands out a procedure's answers in order and keeps the last one).
    void Grupo(frmMenu* m, const QString& codigo)
    {
        // The row is looked up by its code, not by a fixed position; a code not in the list gives
        // -1 and fails on the next line.
        int i = Columna(m->lvMenu, 0).indexOf(codigo);
        ASSERT_GE(i, 0) << codigo.toStdString();
        Clic(m->lvMenu, i);
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    std::vector<int> terminado;
    // The handler that was in force before SetUp, kept so that TearDown can restore it.
    FuncionTerminar previo;
};

TEST_F(frmMenuTest, ListsTheGroupsAndFavouritesAsItLoadsAndAGroupsOptionsOnAClick)
{
    // The screen is loaded but not shown yet, which proves that the groups come with loading and
    // that the connection is closed again afterwards.
    frmMenu* m = Pantallas::de<frmMenu>();
    auto grupos = db.LlamadasA("qorGetMenu", "A");
    ASSERT_EQ(grupos.size(), 1u);
    EXPECT_EQ(grupos[0].describir(), "qorGetMenu @Opcion=Texto:'A' @IdModulo=Texto:'TQ'");
    EXPECT_EQ(Columna(m->lvMenu, 0), (QStringList{"XC", "XM", "XA", "FV"}));
    EXPECT_EQ(Columna(m->lvMenu, 1),
              (QStringList{"Catálogos", "Movimientos", "Administración", "Favoritos"}));
    // The code column has width 0: it is hidden from the user but still readable as the key of the
    // row.
    EXPECT_EQ(m->lvMenu->AnchoColumna(0), 0);
    EXPECT_FALSE(Conexion.Abierta());

    m->Mostrar();
    procesarTresRondas();
    // Three answers for the three clicks to come, in this order: "XC", "XA" and "FV".
    db.Responder("qorGetMenu", "B", Opciones({{11, "XC00", "Monedas"}, {12, "XC01", "Bancos"}}));
    db.Responder("qorGetMenu", "B", Opciones({{40, "XA01", "Usuarios"}}));
    db.Responder("qorGetMenu", "B", Opciones({}));
    Grupo(m, "XC");
    auto b = db.LlamadasA("qorGetMenu", "B");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(
        b[0].describir(),
        "qorGetMenu @Opcion=Texto:'B' @IdPadre=Texto:'XC' @IdUsuario=Texto:'demo' @IdModulo=Texto:'TQ'");
    EXPECT_EQ(Columna(m->lvOpciones, 0), (QStringList{"11", "12"}));
    EXPECT_EQ(Columna(m->lvOpciones, 1), (QStringList{"XC00", "XC01"}));
    EXPECT_EQ(Columna(m->lvOpciones, 2), (QStringList{"Monedas", "Bancos"}));

    // "XA" ends with the password change; the favourites come from the server like any group.
    Grupo(m, "XA");
    EXPECT_EQ(Columna(m->lvOpciones, 1), (QStringList{"XA01", "ZZZ"}));
    // The password option is added by the menu and has no row on the server, hence the id 0.
    EXPECT_EQ(m->lvOpciones->Texto(1, 0), "0");
    EXPECT_EQ(m->lvOpciones->Texto(1, 2), "Cambiar Clave de Acceso");
    Grupo(m, "FV");
    EXPECT_EQ(m->lvOpciones->Cantidad(), 0);
    EXPECT_EQ(db.LlamadasA("qorGetMenu", "B").back().parametro("@IdPadre")->aTexto(), "FV");
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(frmMenuTest, TheSearchRunsOnEnterAndAddsNoPasswordOption)
{
    frmMenu* m = Abrir();
    db.Responder("qorGetMenu", "B", Opciones({{11, "XC00", "Monedas"}}));
    db.Responder("qorGetMenu", "C",
                 Opciones({{21, "XM00", "Apertura de caja"}, {24, "XR03", "Cierre de caja"}}));
    db.Responder("qorGetMenu", "C", Opciones({}));
    // Fills the options first, so that the search has something to replace.
    Grupo(m, "XC");

    QTest::keyClicks(m->Consulta, "caja");
    procesarTresRondas();
    // Typing alone sends nothing; the query waits for Enter.
    EXPECT_TRUE(db.LlamadasA("qorGetMenu", "C").empty());
    QTest::keyClick(m->Consulta, Qt::Key_Return);
    procesarTresRondas();
    auto c = db.LlamadasA("qorGetMenu", "C");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].describir(), "qorGetMenu @Opcion=Texto:'C' @Consulta=Texto:'caja' @IdModulo=Texto:'TQ'");
    EXPECT_EQ(Columna(m->lvOpciones, 1), (QStringList{"XM00", "XR03"}));

    // An empty search is still sent, as an empty text and not as a null, and the empty answer
    // clears the list.
    m->Consulta->clear();
    QTest::keyClick(m->Consulta, Qt::Key_Return);
    procesarTresRondas();
    EXPECT_EQ(db.LlamadasA("qorGetMenu", "C").back().parametro("@Consulta")->describir(), "Texto:''");
    EXPECT_EQ(m->lvOpciones->Cantidad(), 0);
}

TEST_F(frmMenuTest, ARefusedPermissionKeepsTheMenuAndOpensNothing)
{
    // With a working opener registered, the refusal is the one thing that can keep the screen
    // closed.
    RegistrarOpcion("XC00", AbridorDePantalla<frmPrueba_Opcion>("XC00"));
    frmMenu* m = Abrir();
    db.Responder("qorGetMenu", "B", Opciones({{11, "XC00", "Monedas"}}));
    db.Responder("qorPermisos", Permiso(0));
    Grupo(m, "XC");

    Clic(m->lvOpciones, 0);

    auto p = db.LlamadasA("qorPermisos");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].describir(), "qorPermisos @USUARIO=Texto:'demo' @IDMENU=Texto:'XC00' @Especial=Texto:''");
    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: " + MensajeSinAcceso});
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(Pantallas::cargada<frmPrueba_Opcion>(), nullptr);
    EXPECT_TRUE(frmPrueba_Opcion::notas.isEmpty());
}

TEST_F(frmMenuTest, ThePasswordChangeOpensWithoutAPermissionCall)
{
    // A refusal is scripted on purpose: if the menu asked for permission here, the dialog would
    // not open.
    db.Responder("qorPermisos", Permiso(0));
    frmMenu* m = Abrir();
    // The server gives no options for the group, so the added password option is at row 0.
    db.Responder("qorGetMenu", "B", Opciones({}));
    Grupo(m, "XA");

    Clic(m->lvOpciones, 0);

    EXPECT_TRUE(db.LlamadasA("qorPermisos").empty());
    frmSys_Password* p = Pantallas::cargada<frmSys_Password>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(cajas.Mostradas().empty());

    // No password change is demanded in this session, so leaving the dialog leads back to the menu
    // and does not end the program.
    p->btRegresar->click();
    procesarTresRondas();
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(m->isEnabled());
    EXPECT_EQ(Pantallas::activa(), m);
    EXPECT_TRUE(terminado.empty());
}

TEST_F(frmMenuTest, EachOptionWritesItsModeIntoTheScreensTagAfterLoadingAndBeforeShowingIt)
{
    // Pairs each code with the Tag its screen must receive. An empty tag marks an option that
    // opens its screen without a mode.
    struct Caso {
        const char* codigo;
        const char* tag;
    } casos[] = {{"XM00", "01"}, {"XM01", "02"}, {"XM02", "06"}, {"XM03", "12"},  {"XM04", "20"},
                 {"XM06", "I"},  {"XM07", "V"},  {"XR01", "PC"}, {"XR02", "PC2"}, {"XC00", ""},
                 {"XM05", ""},   {"XM08", ""},   {"XR00", ""},   {"XR03", ""}};
    std::vector<std::tuple<int, const char*, const char*>> filas;
    int id = 1;
    for (const auto& c : casos) {
        // All the codes open the same class, so the Tag is what tells one opening from another.
        RegistrarOpcion(c.codigo, AbridorDePantalla<frmPrueba_Opcion>(c.codigo));
        filas.push_back({id++, c.codigo, c.codigo});
    }
    frmMenu* m = Abrir();
    db.Responder("qorGetMenu", "B", Opciones(filas));
    db.Responder("qorPermisos", Permiso(1));
    Grupo(m, "XM");

    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].codigo);
        frmPrueba_Opcion::notas.clear();
        Clic(m->lvOpciones, i);
        frmPrueba_Opcion* o = Pantallas::cargada<frmPrueba_Opcion>();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Tag, casos[i].tag);
        // The order of the notes is the point. For "XM02" they read "load[]" and then
        // "activate[06]": Load must not rely on the Tag, while Activate can.
        EXPECT_EQ(frmPrueba_Opcion::notas,
                  (QStringList{"load[]", QStringLiteral("activate[%1]").arg(casos[i].tag)}));
        EXPECT_TRUE(o->isVisible());
        EXPECT_FALSE(m->isVisible());
        EXPECT_EQ(db.LlamadasA("qorPermisos").back().parametro("@IDMENU")->aTexto(), casos[i].codigo);

        // The screen has to close before the next round, because the next click needs the menu
        // visible again.
        o->Cerrar();
        procesarTresRondas();
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(Pantallas::activa(), m);
    }
    // One permission call for each of the fourteen openings.
    EXPECT_EQ(db.LlamadasA("qorPermisos").size(), std::size(casos));
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(frmMenuTest, AnOptionWithoutItsScreenInThisBuildSaysSoAndTheMenuComesBack)
{
    frmMenu* m = Abrir();
    // "XM06" is a code the menu knows but whose opener is empty here, while "QQ99" is no option of
    // the program. Just the first one earns a message.
    db.Responder("qorGetMenu", "B", Opciones({{1, "XM06", "Boletas"}, {2, "QQ99", "Desconocida"}}));
    db.Responder("qorPermisos", Permiso(1));
    Grupo(m, "XM");

    Clic(m->lvOpciones, 0);
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Tramonta Caja: Esta opción no está disponible en esta versión."});
    EXPECT_TRUE(m->isVisible());

    // A code of no option at all: the menu only hides and shows again.
    cajas.Olvidar();
    Clic(m->lvOpciones, 1);
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(m->isVisible());
    // Permission was asked for both codes, so that question comes before the search for a screen.
    EXPECT_EQ(db.LlamadasA("qorPermisos").size(), 2u);
}

TEST_F(frmMenuTest, FavouritesAreAddedOutsideTheFavouritesGroupAndRemovedInsideIt)
{
    frmMenu* m = Abrir();
    db.Responder("qorGetMenu", "B", Opciones({{40, "XA01", "Usuarios"}}));
    // The answer for the favourites group, used by the second click on a group.
    db.Responder("qorGetMenu", "B", Opciones({{501, "XC00", "Monedas"}, {502, "XM01", "Cobros"}}));
    Grupo(m, "XA");

    // Row 1 is the password option. The right button opens the popup menu and neither asks for
    // permission nor opens the option.
    Clic(m->lvOpciones, 1, Qt::RightButton);
    EXPECT_TRUE(m->mnMain->isVisible());
    // Entry 0 adds and entry 1 removes; outside the favourites group just adding is offered.
    EXPECT_TRUE(m->mnFav[0]->isEnabled());
    EXPECT_FALSE(m->mnFav[1]->isEnabled());
    EXPECT_TRUE(db.LlamadasA("qorPermisos").empty());
    m->mnFav[0]->trigger();
    // Triggering the action from code does not close the popup as a user's click would, so it is
    // hidden by hand before the next click.
    m->mnMain->hide();
    procesarTresRondas();
    auto a = db.LlamadasA("qorSetMenu", "A");
    ASSERT_EQ(a.size(), 1u);
    // The call carries the id of the clicked row, which is 0 for the password option.
    EXPECT_EQ(a[0].describir(), "qorSetMenu @Opcion=Texto:'A' @IdUsuario=Texto:'demo' @IdTabla=Entero:0");
    EXPECT_EQ(Columna(m->lvOpciones, 1), (QStringList{"XA01", "ZZZ"}));
    EXPECT_FALSE(Pantallas::cargada<frmSys_Password>());

    Grupo(m, "FV");
    Clic(m->lvOpciones, 1, Qt::RightButton);
    EXPECT_FALSE(m->mnFav[0]->isEnabled());
    EXPECT_TRUE(m->mnFav[1]->isEnabled());
    m->mnFav[1]->trigger();
    m->mnMain->hide();
    procesarTresRondas();
    // The row disappears without a new read. The scripted server repeats its last answer, so a
    // reload would have shown both favourites again.
    EXPECT_EQ(Columna(m->lvOpciones, 1), QStringList{"XC00"});
    auto b = db.LlamadasA("qorSetMenu", "B");
    ASSERT_EQ(b.size(), 1u);
    // Row 1 of the favourites has the id 502, and that is what is sent, not the code "XM01".
    EXPECT_EQ(b[0].describir(), "qorSetMenu @Opcion=Texto:'B' @IdTabla=Entero:502");
    EXPECT_TRUE(db.LlamadasA("qorPermisos").empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(frmMenuTest, ClosingTheMenuEndsTheProgram)
{
    frmMenu* m = Abrir();
    m->close();
    procesarTresRondas();
    EXPECT_EQ(terminado, std::vector<int>{0});
}

TEST_F(frmMenuTest, TheMenuTitleTurnsANumberIntoWords)
{
    frmMenu* m = Abrir();
    // The comma separates thousands and the point the decimals, so "1,250.75" gives 1250 in words
    // and 75/100. An empty answer counts as zero.
    cajas.ResponderTexto("1,250.75");
    emit m->Label2->clic();
    cajas.ResponderTexto("");
    emit m->Label2->clic();

    // Four boxes in all: a question and a result for each of the two clicks, so index 0 is the
    // first question.
    ASSERT_EQ(cajas.Mostradas().size(), 4u);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "Valor");
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Valor");
    EXPECT_EQ(cajas.Mostradas()[0].defecto, "0");
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Tramonta Caja: UN MIL DOSCIENTOS CINCUENTA CON 75/100",
                                                  "Tramonta Caja: CERO CON 00/100"}));
}

TEST_F(frmMenuTest, ShowsTheCompanyAndTheLoginsStatusBar)
{
    // The company data and the logo must be in place before the menu is opened, because it is
    // opened just once here and checked as it stands.
    SYSDATA.NOMCORP = "Distribuidora Demo";
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer b(&png);
    logo.save(&b, "PNG");
    ASSERT_TRUE(Pantallas::de<zCommon>()->AgregarLogo(png));
    SYSDATA.LOGO_INDEX = IndiceLogo;
    // The bar is filled before the menu is shown, the same order in which the login runs its
    // steps.
    PasosIngreso().BarraDeEstado("Supervisor", "Central", "1.0.0.550");
    frmMenu* m = Abrir();
    EXPECT_EQ(m->lEmpresa->Caption(), "Distribuidora Demo");
    EXPECT_EQ(m->pLogo->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(m->Caption(), "Tramonta Caja ®");
    EXPECT_EQ(m->SBMain->Paneles(), 5);
    EXPECT_EQ(m->SBMain->Panel(1), "Supervisor");
    EXPECT_EQ(m->SBMain->Panel(2), "Central");
    EXPECT_EQ(m->SBMain->Panel(3), "1.0.0.550");
    EXPECT_EQ(m->Consulta->toolTip(), "Ingrese su consulta y presione Enter");
}

} // namespace

namespace
{

// The key goes straight to the given widget, whichever one has the focus. That is why the focus is
// checked separately.
void Teclear(QWidget* w, Qt::Key tecla)
{
    QTest::keyClick(w, tecla);
    procesarTresRondas();
}

// At the till the keyboard is the main input: the arrows move in both lists, Enter on a group shows
// its options as a click does and puts the focus on them, Enter on an option opens it, and the focus
// is back on that option when the menu shows again.
TEST_F(frmMenuTest, TheMenuIsUsedFromTheKeyboardAlone)
{
    RegistrarOpcion("XM01", AbridorDePantalla<frmPrueba_Opcion>("XM01"));
    frmMenu* m = Abrir();
    // The application reports a focus widget for an active window, so the window is activated
    // before the focus is checked.
    m->activateWindow();
    procesarTresRondas();
    EXPECT_EQ(QApplication::focusWidget(), m->lvMenu) << "the groups take the focus first";
    EXPECT_EQ(m->lvMenu->Seleccionado(), 0);

    db.Responder("qorGetMenu", "B", Opciones({{21, "XM00", "Apertura"}, {22, "XM01", "Cobros"}}));
    db.Responder("qorPermisos", Permiso(1));
    // From row 0, Down moves to "XM" at row 1 without asking the server; Up and Down again end on
    // the same row.
    Teclear(m->lvMenu, Qt::Key_Down);
    EXPECT_EQ(m->lvMenu->Seleccionado(), 1);
    EXPECT_TRUE(db.LlamadasA("qorGetMenu", "B").empty()) << "moving does not load";
    Teclear(m->lvMenu, Qt::Key_Up);
    Teclear(m->lvMenu, Qt::Key_Down);
    EXPECT_EQ(m->lvMenu->Seleccionado(), 1);

    Teclear(m->lvMenu, Qt::Key_Return);
    ASSERT_EQ(db.LlamadasA("qorGetMenu", "B").size(), 1u);
    EXPECT_EQ(db.LlamadasA("qorGetMenu", "B")[0].parametro("@IdPadre")->aTexto(), "XM");
    EXPECT_EQ(Columna(m->lvOpciones, 1), (QStringList{"XM00", "XM01"}));
    EXPECT_EQ(QApplication::focusWidget(), m->lvOpciones);
    // The first option is selected at once, so the next arrow key already has a row to start from.
    EXPECT_EQ(m->lvOpciones->Seleccionado(), 0);

    Teclear(m->lvOpciones, Qt::Key_Down);
    EXPECT_EQ(m->lvOpciones->Seleccionado(), 1);
    // Key_Enter is the one on the numeric keypad and Key_Return the main one; the groups were
    // opened with the other key above.
    Teclear(m->lvOpciones, Qt::Key_Enter);
    frmPrueba_Opcion* o = Pantallas::cargada<frmPrueba_Opcion>();
    ASSERT_NE(o, nullptr) << "Enter opens the option";
    EXPECT_EQ(db.LlamadasA("qorPermisos").back().parametro("@IDMENU")->aTexto(), "XM01");
    EXPECT_FALSE(m->isVisible());

    o->Cerrar();
    procesarTresRondas();
    ASSERT_TRUE(m->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m->lvOpciones);
    // Still row 1: hiding and showing the menu keeps the selection, so the user can go on from the
    // option just used.
    EXPECT_EQ(m->lvOpciones->Seleccionado(), 1);

    // Enter on a group with no options leaves the focus on the groups.
    db.Responder("qorGetMenu", "B", Opciones({}));
    // The focus was on the options, so it is moved back first; otherwise the last focus check
    // would say nothing about the empty group.
    m->lvMenu->setFocus();
    procesarTresRondas();
    Teclear(m->lvMenu, Qt::Key_Up);
    Teclear(m->lvMenu, Qt::Key_Return);
    EXPECT_EQ(m->lvOpciones->Cantidad(), 0);
    EXPECT_EQ(QApplication::focusWidget(), m->lvMenu);
    // Enter on an empty options list does nothing.
    Teclear(m->lvOpciones, Qt::Key_Return);
    EXPECT_TRUE(cajas.Mostradas().empty());
}

} // namespace
