// The pending-orders screen against a scripted server: the list and its in-place reload, the
// refusal, the refresh's pause and restart rules, the release of an order, the hand-overs and the
// remembered column widths.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Teclas.h"
#include "catalogs/AnchosColumnas.h"
#include "collections/frmMov_CobrosCon.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Twips.h"
#include "platform/settings/PerfilUsuario.h"
#include "platform/text/Formato.h"
#include "shell/RegistroOpciones.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Delivers one half of a keystroke, so a test can look at the refresh timer between a press and
// its release. sendEvent runs the handlers before it returns and does not take ownership, which is
// why the event can live on the stack. With repetida set, the event carries the auto-repeat flag
// of a key held down.
void enviar(QWidget* w, QEvent::Type tipo, int tecla, const QString& texto = {}, bool repetida = false)
{
    QKeyEvent e(tipo, tecla, Qt::NoModifier, texto, repetida);
    QApplication::sendEvent(w, &e);
}

// Stand-ins of the later screens of the collection road.
template <int N> class frmPrueba_Hija : public Pantalla
{
public:
    // The number N goes into the name, so the three instantiations are different types with
    // different names (frmPrueba_Hija1 to frmPrueba_Hija3). Pantallas can then load and look up
    // each one by its type.
    frmPrueba_Hija() : Pantalla(QStringLiteral("frmPrueba_Hija%1").arg(N))
    {
        Serie = new Etiqueta(QStringLiteral("Serie"), this);
        Numero = new Etiqueta(QStringLiteral("Numero"), this);
        Cliente = new Etiqueta(QStringLiteral("Cliente"), this);
    }
    // Filled by the CobrosData hand-over in conHijas with the series, number and customer it
    // receives, so a test can read on the target screen what the list passed.
    Etiqueta* Serie;
    Etiqueta* Numero;
    Etiqueta* Cliente;
};
using CobrosData = frmPrueba_Hija<1>;
using CobrosScan = frmPrueba_Hija<2>;
using CobrosSearch = frmPrueba_Hija<3>;

// One order as the server would list it. The amount is kept as text and parsed when the row is
// built, so 125.50 enters as an exact decimal and not as a binary fraction. The pointers refer to
// string literals, so copying an order and changing a field of the copy leaves the source order
// alone.
struct Pedido {
    const char* serie;
    long long numero;
    QDateTime fecha;
    const char* cliente;
    const char* moneda;
    const char* valor;
};

// Builds the answer to option 07 with the rows in the order given. ERR is empty in each row, which
// the screen takes as an accepted answer. An empty vector still gives the seven columns with no
// rows, unlike a default Recordset, and one test feeds both.
Recordset pendientes(const std::vector<Pedido>& pedidos)
{
    std::vector<Recordset::Fila> filas;
    // The result of Decimal::leer is dereferenced unchecked, so valor must be text that parses as
    // a decimal.
    for (const Pedido& p : pedidos)
        filas.push_back({Valor(""), Valor(p.serie), Valor(p.numero), Valor(p.fecha), Valor(p.cliente),
                         Valor(p.moneda), Valor(*Decimal::leer(QString::fromLatin1(p.valor)))});
    return ScriptedDb::Filas({"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"},
                             std::move(filas));
}

// A refusal has the same seven columns as a list, but its single row carries the message in ERR
// and nulls elsewhere. The screen has to look at ERR before it treats the row as an order.
Recordset negativa(const QString& texto)
{
    return ScriptedDb::Filas({"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"},
                             {{Valor(texto), Valor(), Valor(), Valor(), Valor(), Valor(), Valor()}});
}

// Must stay above the orders: P2 to P4 are computed from these two constants while the file's
// globals are initialised, which happens in the order they are written. One time falls before noon
// and one after, so both a.m. and p.m. are formatted.
const QDateTime Manana(QDate(2024, 7, 5), QTime(9, 7, 3));
const QDateTime Tarde(QDate(2024, 7, 5), QTime(14, 30, 59));

// The amounts cover trailing zeros (125.50 is listed as 125.5 and 1500.00 as 1500), a value below
// one and a plain integer. P3 has a different series from the others, and P2 a different currency.
const Pedido P1{"PCA", 1001, Manana, "CONSUMIDOR FINAL", "GTQ", "125.50"};
const Pedido P2{"PCA", 1002, Manana.addSecs(60), "FERRETERIA EL MARTILLO, S.A.", "USD", "1500.00"};
const Pedido P3{"PCB", 1003, Tarde, "MARIA JOSE PEREZ LOPEZ", "GTQ", "0.75"};
const Pedido P4{"PCA", 1004, Tarde.addSecs(60), "ABARROTERIA SAN JUAN", "GTQ", "310"};

// Puts the process-wide settings the screen reads into a known state, then opens the screen
// against scripted answers and dialogs. A test queues its answers before calling abrir, because
// the first activation already asks for the list. TearDown has to undo the globals, since they
// outlive the fixture.
class CobrosConTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected row texts depend on this region: month names such as jul, the a.m. and p.m.
        // marks and the decimal point.
        FijarRegionFormato(RegionFormato::Espanol());
        // Column widths are written when the screen closes, so the profile is pointed at a file in
        // the test's own directory.
        FijarRutaPerfilUsuario(dir.archivo("Perfil.ini"));
        // The user name is part of the profile section, so the widths of these tests are found
        // under super-CCC.
        Sesion.IdUsuario = QStringLiteral("super");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        // Starts with no hand-over set. A test that needs the later screens calls conHijas;
        // without it, Enter, F1 and F2 end in the message that the option is not available.
        PantallasCobro() = {};
    }
    void TearDown() override
    {
        PantallasCobro() = PantallasCobroDelPrograma();
        // The callback captures this fixture, so it is dropped here, before the fixture is
        // destroyed.
        FijarVolverAlMenu({});
        FijarRutaPerfilUsuario({});
        // Screens are unloaded while db and cajas still exist; both are members and are destroyed
        // after TearDown returns. The procesar call that follows lets pending events run within
        // the same span.
        Pantallas::descargarTodas();
        procesar();
    }
    // The hand-overs, with the workstation accepted as a register.
    void conHijas()
    {
        // An Error answer without text means the workstation check passed; the same answer with a
        // text is a refusal. Answers are served in the order queued, so a test that wants a
        // refusal queues it before calling conHijas.
        db.Responder("qorGetCajas", "42", ScriptedDb::Error());
        // Records the three values in entregado, joined by bars, and returns the screen filled but
        // not shown. Showing it is left to the caller, as the search test does with Mostrar.
        PantallasCobro().CobrosData = [this](const QString& s, const QString& n, const QString& c) {
            entregado = s + "|" + n + "|" + c;
            auto* d = Pantallas::de<CobrosData>();
            d->Serie->Caption(s);
            d->Numero->Caption(n);
            d->Cliente->Caption(c);
            return d;
        };
        PantallasCobro().CobrosScan = [] { return Pantallas::de<CobrosScan>(); };
        PantallasCobro().CobrosSearch = [] { return Pantallas::de<CobrosSearch>(); };
    }
    // Opens the list the way the menu would. Tag holds the till and must be set before Mostrar,
    // because the first reload sends it as @IDCAJA. procesar lets that activation run. The screen
    // must still be loaded afterwards, so a test whose first answer is a refusal cannot use this
    // helper.
    frmMov_CobrosCon* abrir(const QString& caja = QStringLiteral("1"))
    {
        auto* f = Pantallas::de<frmMov_CobrosCon>();
        f->Tag = caja;
        f->Mostrar();
        procesar();
        f->lvData->setFocus();
        return f;
    }
    // Counts the list requests (option 07) recorded since the last db.Olvidar, the one made on
    // opening included. Workstation checks go to the same procedure with option 42 and are left
    // out.
    int recargas() const { return int(db.LlamadasA("qorGetCajas", "07").size()); }
    // Flattens the list to one string per row, cells joined by bars, so a single comparison covers
    // cell texts, row order and row count.
    static QStringList filas(const Lista* l)
    {
        QStringList r;
        for (int i = 0; i < l->Cantidad(); ++i) {
            QStringList c;
            for (int k = 0; k < l->Columnas(); ++k)
                c << l->Texto(i, k);
            r << c.join("|");
        }
        return r;
    }
    // Names the highlighted order by series and number, for example PCA-1002, and not by row, so a
    // test can tell whether the highlight followed the order when rows moved. Empty when nothing
    // is highlighted.
    QString seleccionado(const frmMov_CobrosCon* f) const
    {
        const int i = f->lvData->Seleccionado();
        return i < 0 ? QString() : f->lvData->Texto(i, 0) + "-" + f->lvData->Texto(i, 1);
    }

    // Declared first and therefore destroyed last, so the directory outlives the scripted database
    // and dialogs.
    TempDir dir;
    ScriptedDb db;
    ScriptedDialogs cajas;
    // Raised by the callback set in SetUp; a value above 1 would mean the screen closed itself
    // more than once.
    int vueltasAlMenu = 0;
    QString entregado;
};

// The answer starts with P3, whose date is the latest, so the expected rows also prove that the
// list keeps the server's order and does not sort.
TEST_F(CobrosConTest, TheListIsFilledFromTheServersRowsInOrder)
{
    db.Responder("qorGetCajas", "07", pendientes({P3, P1, P2}));
    auto* f = abrir("3");
    EXPECT_EQ(f->Caption(), "Pedidos pendientes de cobro");
    EXPECT_EQ(f->Tag, "3");
    EXPECT_EQ(filas(f->lvData),
              (QStringList{
                  "PCB|1003|05-jul-2024 02:30:59 p.m.|MARIA JOSE PEREZ LOPEZ|GTQ|0.75",
                  "PCA|1001|05-jul-2024 09:07:03 a.m.|CONSUMIDOR FINAL|GTQ|125.5",
                  "PCA|1002|05-jul-2024 09:08:03 a.m.|FERRETERIA EL MARTILLO, S.A.|USD|1500",
              }));
    EXPECT_EQ(f->lvData->Seleccionado(), 0);
    // Comparing the full list of calls shows that opening asks the server once, with the till
    // passed as text. The connection must also be closed again once the rows are read.
    EXPECT_EQ(db.Descripciones(), (QStringList{"qorGetCajas @IDCAJA=Texto:'3' @OPCION=Texto:'07'"}));
    EXPECT_FALSE(Conexion.Abierta());
    EXPECT_TRUE(f->tRefresh->isActive());
    // In milliseconds: the list reloads every five seconds. Tests that wait for ticks shorten the
    // interval.
    EXPECT_EQ(f->tRefresh->interval(), 5000);
    const QStringList titulos = {"SERIE", "NUMERO", "FECHA", "CLIENTE", "MONEDA", "VALOR"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(f->lvData->TituloColumna(c), titulos[c]);
        // These labels, C1 to C6, are also the keys under which the widths are stored in the
        // profile.
        EXPECT_EQ(f->lvData->EtiquetaColumna(c), QStringLiteral("C%1").arg(c + 1));
    }
    EXPECT_TRUE(f->lvData->headerItem()->textAlignment(5) & Qt::AlignRight);
}

// Follows the highlight through three reloads: its order moves up, then leaves, then another order
// arrives above it.
TEST_F(CobrosConTest, TheReloadKeepsTheHighlightOnTheSameOrder)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2, P3}));
    db.Responder("qorGetCajas", "07", pendientes({P2, P3, P4})); // P1 invoiced
    db.Responder("qorGetCajas", "07", pendientes({P2, P4}));     // the highlighted P3 left
    db.Responder("qorGetCajas", "07", pendientes({P1, P2, P4})); // one arrives above it
    auto* f = abrir();
    f->lvData->Seleccionar(2);
    // The item pointers are kept to compare identity later; equal texts alone would not reveal a
    // list that was cleared and filled again.
    QTreeWidgetItem* deP2 = f->lvData->topLevelItem(1);
    QTreeWidgetItem* deP3 = f->lvData->topLevelItem(2);
    f->CargarPendientes();
    EXPECT_EQ(seleccionado(f), "PCB-1003");
    EXPECT_EQ(f->lvData->Cantidad(), 3);
    // The rows of the orders that stay are the same rows, moved up; nothing was rebuilt.
    EXPECT_EQ(f->lvData->topLevelItem(0), deP2);
    EXPECT_EQ(f->lvData->topLevelItem(1), deP3);
    EXPECT_EQ(f->lvData->Texto(0, 1), "1002");
    EXPECT_EQ(f->lvData->Texto(2, 1), "1004");

    // P3 was highlighted in row 1 and is missing from this answer {P2, P4}, so the highlight stays
    // on row 1, where P4 now stands.
    f->CargarPendientes();
    EXPECT_EQ(seleccionado(f), "PCA-1004"); // the order that took its place
    EXPECT_EQ(f->lvData->Cantidad(), 2);

    // P1 enters at row 0 and pushes P4 from row 1 to row 2. The highlight goes with P4 and does
    // not stay on row 1.
    f->CargarPendientes();
    EXPECT_EQ(seleccionado(f), "PCA-1004");
    const QStringList ahora = filas(f->lvData);
    ASSERT_EQ(ahora.size(), 3);
    EXPECT_TRUE(ahora.at(0).startsWith("PCA|1001|"));
    EXPECT_TRUE(ahora.at(1).startsWith("PCA|1002|"));
    EXPECT_TRUE(ahora.at(2).startsWith("PCA|1004|"));
}

TEST_F(CobrosConTest, AChangedOrderIsRewrittenAndNewOrdersJoinAtTheEnd)
{
    // Series and number stay the same, so the reload must recognise the order, keep its row item
    // and rewrite just its cells.
    Pedido p2Cambiado = P2;
    p2Cambiado.valor = "1499.99";
    p2Cambiado.cliente = "FERRETERIA EL MARTILLO";
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    db.Responder("qorGetCajas", "07", pendientes({P1, p2Cambiado, P3}));
    auto* f = abrir();
    QTreeWidgetItem* deP1 = f->lvData->topLevelItem(0);
    QTreeWidgetItem* deP2 = f->lvData->topLevelItem(1);
    f->CargarPendientes();
    EXPECT_EQ(f->lvData->topLevelItem(0), deP1);
    EXPECT_EQ(f->lvData->topLevelItem(1), deP2);
    EXPECT_EQ(filas(f->lvData),
              (QStringList{"PCA|1001|05-jul-2024 09:07:03 a.m.|CONSUMIDOR FINAL|GTQ|125.5",
                           "PCA|1002|05-jul-2024 09:08:03 a.m.|FERRETERIA EL MARTILLO|USD|1499.99",
                           "PCB|1003|05-jul-2024 02:30:59 p.m.|MARIA JOSE PEREZ LOPEZ|GTQ|0.75"}));
}

TEST_F(CobrosConTest, TheSameAnswerAgainLeavesTheListAsItIsUnlessItsRowsWereChanged)
{
    // Five equal answers: one for the opening and four for the reloads below.
    for (int i = 0; i < 5; ++i)
        db.Responder("qorGetCajas", "07", pendientes({P1, P2, P3}));
    auto* f = abrir();
    const QStringList antes = filas(f->lvData);
    QTreeWidgetItem* deP2 = f->lvData->topLevelItem(1);
    f->lvData->Seleccionar(1);
    f->CargarPendientes();
    EXPECT_EQ(filas(f->lvData), antes);
    EXPECT_EQ(f->lvData->topLevelItem(1), deP2);
    EXPECT_EQ(seleccionado(f), "PCA-1002");

    // A row rewritten, taken out or added by anything else is brought back to the answer.
    f->lvData->FijarTexto(1, 4, "EUR");
    f->CargarPendientes();
    EXPECT_EQ(filas(f->lvData), antes);
    f->lvData->QuitarItem(2);
    f->CargarPendientes();
    EXPECT_EQ(filas(f->lvData), antes);
    // A row whose order PCZ-9 is in no answer must go, and the highlight must still be on P2 after
    // all these repairs.
    f->lvData->AgregarItem("PCZ", {"9"});
    f->CargarPendientes();
    EXPECT_EQ(filas(f->lvData), antes);
    EXPECT_EQ(seleccionado(f), "PCA-1002");
}

TEST_F(CobrosConTest, AnAnswerWithoutRowsEmptiesTheList)
{
    // Two kinds of empty answer follow the first list: one with columns and no rows, and a
    // Recordset without even columns. Neither may be taken for a refusal or stop the refresh.
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    db.Responder("qorGetCajas", "07", pendientes({}));
    db.Responder("qorGetCajas", "07", Recordset());
    auto* f = abrir();
    EXPECT_EQ(f->lvData->Cantidad(), 2);
    f->CargarPendientes();
    EXPECT_EQ(f->lvData->Cantidad(), 0);
    EXPECT_EQ(f->lvData->Seleccionado(), -1);
    f->CargarPendientes();
    EXPECT_EQ(f->lvData->Cantidad(), 0);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_TRUE(f->tRefresh->isActive());
    // Enter and F12 do nothing on an empty list.
    conHijas();
    pulsar(f->lvData, Qt::Key_Return, "\r");
    pulsar(f->lvData, Qt::Key_F12);
    procesar();
    EXPECT_TRUE(entregado.isEmpty());
    EXPECT_TRUE(db.LlamadasA("qorSetPedidosPos").empty());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->tRefresh->isActive());
}

// Here the command fails, as opposed to the server answering with a text in ERR, which closes the
// screen. The failure stays silent even though CargarPendientes is called directly; a connection
// that cannot be opened is reported on that same path.
TEST_F(CobrosConTest, ATechnicalFailureOfAReloadIsPassedOverAndTheListStays)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    auto* f = abrir();
    db.FallarComando("qorGetCajas", "07", "Tiempo de espera agotado");
    f->CargarPendientes();
    db.FallarComando("qorGetCajas", "07", {});
    EXPECT_EQ(f->lvData->Cantidad(), 2);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_TRUE(f->tRefresh->isActive());
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosCon>(), f);
}

TEST_F(CobrosConTest, AnUnreachableServerIsPassedOverOnTicksAndReportedOnActualizarAndActivation)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    auto* f = abrir();
    // Openings are counted even when they fail, so this baseline lets the test wait for exactly
    // three failed attempts.
    const size_t antes = db.Aperturas().size();

    // Ticks against a server that cannot be reached: no box, the list and the refresh stay.
    db.FallarApertura("No se pudo conectar con el servidor", 3);
    f->tRefresh->setInterval(10);
    f->tRefresh->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return db.Aperturas().size() >= antes + 3; }, 2000));
    f->tRefresh->stop();
    EXPECT_EQ(db.Aperturas().size(), antes + 3);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(f->lvData->Cantidad(), 2);
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosCon>(), f);
    EXPECT_FALSE(Conexion.Abierta());

    // The next tick that reaches the server reloads as usual.
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    // The request count is taken before the timer restarts, so the wait ends on a reload that
    // really reached the server. That answer holds P1 alone, hence one row afterwards.
    const int hechas = recargas();
    f->tRefresh->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recargas() > hechas; }, 2000));
    f->tRefresh->stop();
    procesar();
    EXPECT_EQ(f->lvData->Cantidad(), 1);

    // What the cashier asked for says why it did not happen.
    db.FallarApertura("No se pudo conectar con el servidor");
    f->cActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: No se pudo conectar con el servidor"}));
    // Clears the recorded boxes so the next comparison sees the box of the activation path alone.
    cajas.Olvidar();
    db.FallarApertura("No se pudo conectar con el servidor");
    f->CargarPendientes(); // what the activation runs
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: No se pudo conectar con el servidor"}));
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosCon>(), f);
    EXPECT_EQ(f->lvData->Cantidad(), 1);
}

TEST_F(CobrosConTest, AnUnusableAnswerIsPassedOverToo)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    // A row with just ERR and SERIE lacks the columns the list needs. ERR is empty, so it is no
    // refusal, and the two rows already listed must survive.
    db.Responder("qorGetCajas", "07", ScriptedDb::Filas({"ERR", "SERIE"}, {{Valor(""), Valor("PCA")}}));
    auto* f = abrir();
    f->CargarPendientes();
    EXPECT_EQ(f->lvData->Cantidad(), 2);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(CobrosConTest, ARefusalOnATickShowsOneBoxWithTheTimerStoppedAndClosesOnce)
{
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    db.Responder("qorGetCajas", "07", negativa("La caja 1 no está abierta."));
    auto* f = abrir();
    // The screen may be deleted while the test waits. A QPointer turns null when that happens, so
    // the wait below tests it before calling Cargada.
    QPointer<frmMov_CobrosCon> vigilada = f;
    // Starts as true so that the check fails if no box is shown at all.
    bool corriaConLaCaja = true;
    // Runs while the box is up. Waiting 60 ms covers three of the 20 ms intervals set below, so a
    // timer left running would get its chance to reload and raise the count.
    cajas.AlMostrar([&](const CajaMostrada&) {
        corriaConLaCaja = f->tRefresh->isActive();
        // Time passes while the box is up: no further tick may reload.
        QTest::qWait(60);
    });
    f->tRefresh->setInterval(20);
    f->tRefresh->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vigilada || !vigilada->Cargada(); }, 2000));
    procesar();
    EXPECT_FALSE(corriaConLaCaja);
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: La caja 1 no está abierta."}));
    // One request from the opening and one from the refused tick.
    EXPECT_EQ(recargas(), 2);
    EXPECT_EQ(vueltasAlMenu, 1);
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosCon>(), nullptr);
    // The widths were saved on the way out.
    EXPECT_GT(LeerPerfil("super-CCC", "C6", "?").toInt(), 0);
}

TEST_F(CobrosConTest, ARefusalOnTheFirstActivationClosesAtOnceAndTheMenuComesBack)
{
    // The refusal is the very first answer, so the screen opens and closes within the same
    // procesar. From then on f may no longer be used, and the checks go through Pantallas.
    db.Responder("qorGetCajas", "07", negativa("La caja 9 no existe."));
    auto* f = Pantallas::de<frmMov_CobrosCon>();
    f->Tag = "9";
    f->Mostrar();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: La caja 9 no existe."}));
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosCon>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CobrosConTest, TicksReloadWhileTheTimerRuns)
{
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    auto* f = abrir();
    f->tRefresh->setInterval(10);
    f->tRefresh->start();
    // Three requests are the opening plus two ticks, which shows that the timer keeps going after
    // a reload and is not a single shot.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recargas() >= 3; }, 2000));
    EXPECT_GE(recargas(), 3);
    EXPECT_TRUE(f->tRefresh->isActive());
}

TEST_F(CobrosConTest, AKeyHeldDownPausesTheRefreshUntilItsRelease)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2, P3}));
    auto* f = abrir();
    // Sent as a bare press: the pause begins with the press and must last until a release that is
    // not a repeat.
    enviar(f->lvData, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_FALSE(f->tRefresh->isActive());
    // Auto-repeat sends release and press pairs flagged as repeats: they restart nothing.
    for (int i = 0; i < 3; ++i) {
        enviar(f->lvData, QEvent::KeyRelease, Qt::Key_Down, {}, true);
        enviar(f->lvData, QEvent::KeyPress, Qt::Key_Down, {}, true);
        EXPECT_FALSE(f->tRefresh->isActive());
    }
    const int antes = recargas();
    QTest::qWait(30);
    EXPECT_EQ(recargas(), antes);
    enviar(f->lvData, QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_TRUE(f->tRefresh->isActive());
    // The press and three repeats make four moves down from row 0, but the list has three rows, so
    // the highlight ends on the last one, P3.
    EXPECT_EQ(seleccionado(f), "PCB-1003");
}

// The pause belongs to keys pressed on the list. With the focus on a button, neither the press nor
// the release may touch the timer.
TEST_F(CobrosConTest, KeysOnTheButtonsLeaveTheRefreshAlone)
{
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    auto* f = abrir();
    f->cActualizar->setFocus();
    enviar(f->cActualizar, QEvent::KeyPress, Qt::Key_A, "a");
    EXPECT_TRUE(f->tRefresh->isActive());
    enviar(f->cActualizar, QEvent::KeyRelease, Qt::Key_A, "a");
    EXPECT_TRUE(f->tRefresh->isActive());
}

TEST_F(CobrosConTest, EscDoesNotCloseAndSalirDoes)
{
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    auto* f = abrir();
    // Escape is the usual way to dismiss a dialog, so the test checks that the screen is still
    // loaded and the menu was not called back before it uses the button.
    pulsar(f->lvData, Qt::Key_Escape, "\x1b");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosCon>(), f);
    EXPECT_EQ(vueltasAlMenu, 0);
    f->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosCon>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CobrosConTest, ActualizarReloads)
{
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    auto* f = abrir();
    f->cActualizar->click();
    // The click reloads at once, with no procesar in between: one request from the opening and one
    // from the button.
    EXPECT_EQ(recargas(), 2);
    EXPECT_EQ(f->lvData->Cantidad(), 2);
}

// The totals of qorGetPedidosPos "B" with `cobrado` collected on a Q 1,500.00 order.
Recordset totalesCobrados(const char* cobrado)
{
    // The order total is fixed at 1500.00 and the caller gives the part collected: "0" leaves the
    // order free to be released, "300.00" blocks it.
    return ScriptedDb::Filas(
        {"IdTipoPago", "fPago", "VALOR", "COBRADO"},
        {{Valor(1LL), Valor("Contado efectivo"), Valor(D("1500.00")), Valor(D(cobrado))}});
}

TEST_F(CobrosConTest, F12ReleasesTheHighlightedOrderThenReloads)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2, P3}));
    db.Responder("qorGetCajas", "07", pendientes({P1, P3}));
    db.Responder("qorGetPedidosPos", "B", totalesCobrados("0"));
    auto* f = abrir();
    f->lvData->Seleccionar(1);
    // Forgets the calls made on opening, so the lists below hold what F12 caused and nothing else.
    // The answers still queued are kept: the second list is served after this.
    db.Olvidar();
    enviar(f->lvData, QEvent::KeyPress, Qt::Key_F12);
    EXPECT_FALSE(f->tRefresh->isActive());
    enviar(f->lvData, QEvent::KeyRelease, Qt::Key_F12);
    // The order's payments are read first: it has none, so it is released.
    EXPECT_EQ(db.Descripciones(),
              (QStringList{"qorGetPedidosPos @OPCION=Texto:'B' @SERIE=Texto:'PCA' @NUMERO=Entero:1002",
                           "qorSetPedidosPos @OPCION=Texto:'C' @SERIE=Texto:'PCA' @NUMERO=Entero:1002",
                           "qorGetCajas @IDCAJA=Texto:'1' @OPCION=Texto:'07'"}));
    // One opening per call, in the same order. The release is the one that asks for the server
    // side; the payments read and the reload do not.
    ASSERT_EQ(db.Aperturas().size(), 3u);
    EXPECT_FALSE(db.Aperturas()[0].ladoServidor);
    EXPECT_TRUE(db.Aperturas()[1].ladoServidor);
    EXPECT_FALSE(db.Aperturas()[2].ladoServidor);
    EXPECT_EQ(filas(f->lvData).size(), 2);
    // P2 was in row 1 and has left, so the highlight stays on row 1, now P3.
    EXPECT_EQ(seleccionado(f), "PCB-1003");
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_TRUE(f->tRefresh->isActive());
}

// An order with a payment taken (here Q 300.00 of its Q 1,500.00) is not handed back: the list says
// why and sends no release; the order stays listed.
TEST_F(CobrosConTest, F12OnAnOrderWithAPaymentSaysWhyAndSendsNoRelease)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    // A collected amount other than zero must stop F12 after the read. In the previous test the
    // same order, with 0 collected, goes on to the release.
    db.Responder("qorGetPedidosPos", "B", totalesCobrados("300.00"));
    auto* f = abrir();
    f->lvData->Seleccionar(1);
    db.Olvidar();
    pulsar(f->lvData, Qt::Key_F12);
    EXPECT_TRUE(db.LlamadasA("qorSetPedidosPos").empty());
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{"Error: El pedido PCA-1002 tiene pagos registrados por 300.00: no se puede liberar para "
                    "ventas mientras tenga pagos. La caja que los recibio debe facturarlo o limpiar sus "
                    "pagos (F9)."});
    EXPECT_EQ(f->lvData->Cantidad(), 2);
    EXPECT_EQ(seleccionado(f), "PCA-1002");
    EXPECT_TRUE(f->tRefresh->isActive());
}

// The server refuses the release (a payment came from another till after the read): its words are
// shown, and the reload shows the order still there.
TEST_F(CobrosConTest, ARefusedReleaseIsShownAndTheReloadShowsTheOrderStill)
{
    db.Responder("qorGetCajas", "07", pendientes({P1, P2}));
    // No totals are queued for the payments read, and the release is still sent: its failure is
    // what the box reports.
    db.FallarComando("qorSetPedidosPos", "C", "El pedido PCA-1001 tiene pagos registrados");
    auto* f = abrir();
    // The list opens with row 0 highlighted, so F12 acts on P1 without an explicit selection.
    pulsar(f->lvData, Qt::Key_F12);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    // Compared by its beginning, since more text may follow the server's words.
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: El pedido PCA-1001 tiene pagos registrados"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_EQ(recargas(), 2);
    EXPECT_EQ(f->lvData->Cantidad(), 2);
    EXPECT_TRUE(f->tRefresh->isActive());
}

TEST_F(CobrosConTest, EnterChecksTheWorkstationThenHandsTheOrderToTheCollectionScreen)
{
    conHijas();
    db.Responder("qorGetCajas", "07", pendientes({P1, P2, P3}));
    auto* f = abrir();
    f->lvData->Seleccionar(1);
    db.Olvidar();
    pulsar(f->lvData, Qt::Key_Return, "\r");
    procesar();
    // Enter makes a single call, the workstation check, before handing over. Its text is compared
    // only up to @IdEquipo, because that value depends on the machine running the test.
    ASSERT_EQ(db.Llamadas().size(), 1u);
    EXPECT_TRUE(db.Llamadas()[0].describir().startsWith("qorGetCajas @Opcion=Texto:'42' @IdEquipo="));
    EXPECT_EQ(entregado, "PCA|1002|FERRETERIA EL MARTILLO, S.A.");
    auto* datos = Pantallas::cargada<CobrosData>();
    ASSERT_NE(datos, nullptr);
    EXPECT_TRUE(datos->isVisible());
    EXPECT_EQ(datos->Cliente->Caption(), "FERRETERIA EL MARTILLO, S.A.");
    EXPECT_FALSE(f->isEnabled());
    EXPECT_FALSE(f->tRefresh->isActive());
    // Keys cannot reach the disabled screen, so nothing but the hand-back restarts the refresh.
    pulsar(f->lvData, Qt::Key_Down);
    EXPECT_FALSE(f->tRefresh->isActive());
    // Zero because the calls were forgotten just before Enter; neither the hand-over nor the key
    // sent to the disabled list caused a reload.
    EXPECT_EQ(recargas(), 0);

    datos->Cerrar();
    procesar();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(Pantallas::activa(), f);
    EXPECT_EQ(recargas(), 1); // the activation reloads
    EXPECT_TRUE(f->tRefresh->isActive());
}

TEST_F(CobrosConTest, ARefusedWorkstationHandsNothingOverAndTheRefreshGoesOn)
{
    // Queued ahead of the accepting answer that conHijas adds, so Enter meets this one first.
    db.Responder("qorGetCajas", "42",
                 ScriptedDb::Error("El equipo X no está autorizado para trabajar como caja."));
    conHijas();
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    auto* f = abrir();
    // The refusal box takes the key's release.
    enviar(f->lvData, QEvent::KeyPress, Qt::Key_Return, "\r");
    procesar();
    EXPECT_EQ(cajas.Informaciones(),
              (QStringList{"Error: El equipo X no está autorizado para trabajar como caja."}));
    EXPECT_TRUE(entregado.isEmpty());
    EXPECT_EQ(Pantallas::cargada<CobrosData>(), nullptr);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->tRefresh->isActive());
}

TEST_F(CobrosConTest, F1AndF2OpenTheSearchesAndTheirCloseRestartsTheRefresh)
{
    conHijas();
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    for (int tecla : {Qt::Key_F1, Qt::Key_F2}) {
        SCOPED_TRACE(tecla);
        auto* f = abrir();
        // Calls add up over both passes of the loop, so the reload after closing is measured
        // against a fresh baseline and not a fixed number.
        const int antes = recargas();
        pulsar(f->lvData, tecla);
        procesar();
        // The two searches are different classes, so one branch is cast to the common base to give
        // the conditional a single type.
        Pantalla* busqueda = tecla == Qt::Key_F1 ? static_cast<Pantalla*>(Pantallas::cargada<CobrosScan>())
                                                 : Pantallas::cargada<CobrosSearch>();
        ASSERT_NE(busqueda, nullptr);
        EXPECT_TRUE(busqueda->isVisible());
        EXPECT_FALSE(f->isEnabled());
        EXPECT_FALSE(f->tRefresh->isActive());
        busqueda->close();
        procesar();
        EXPECT_TRUE(f->isEnabled());
        EXPECT_TRUE(f->tRefresh->isActive());
        EXPECT_EQ(recargas(), antes + 1);
        // Unloads the list too, so the second pass opens a new screen and starts from the same
        // state as the first.
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(CobrosConTest, ASearchThatHandsOnKeepsTheRefreshPausedUntilTheCollectionScreenCloses)
{
    conHijas();
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    auto* f = abrir();
    pulsar(f->lvData, Qt::Key_F2);
    procesar();
    auto* busqueda = Pantallas::cargada<CobrosSearch>();
    ASSERT_NE(busqueda, nullptr);
    // The search finds an order and shows the collection screen from its closing.
    auto* datos = PantallasCobro().CobrosData("PCA", "1001", "CONSUMIDOR FINAL");
    // The transfer must come before the search closes. The list then waits for datos, and closing
    // the search neither enables it nor restarts its timer.
    Pantallas::traspasar(busqueda, datos);
    busqueda->Cerrar();
    datos->Mostrar();
    procesar();
    EXPECT_FALSE(f->isEnabled());
    EXPECT_FALSE(f->tRefresh->isActive());
    const int antes = recargas();
    datos->Cerrar();
    procesar();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->tRefresh->isActive());
    // One reload for the whole chain: none when the search closed, one when the collection screen
    // did.
    EXPECT_EQ(recargas(), antes + 1);
}

TEST_F(CobrosConTest, AScreenNotInThisBuildIsAnnouncedAndTheListKeepsRefreshing)
{
    // The workstation is accepted, so Enter gets past that check and reaches the hand-over, which
    // is empty because conHijas was not called.
    db.Responder("qorGetCajas", "42", ScriptedDb::Error());
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    auto* f = abrir();
    struct Caso {
        int tecla;
        const char* texto;
    };
    for (const Caso& c : {Caso{Qt::Key_Return, "\r"}, Caso{Qt::Key_F1, ""}, Caso{Qt::Key_F2, ""}}) {
        cajas.Olvidar();
        // The box takes the key's release.
        enviar(f->lvData, QEvent::KeyPress, c.tecla, QString::fromLatin1(c.texto));
        // F1 and F2 get their release after the box, while Enter gets none. The refresh must be
        // running in both cases.
        if (c.tecla != Qt::Key_Return)
            enviar(f->lvData, QEvent::KeyRelease, c.tecla);
        procesar();
        EXPECT_EQ(cajas.Informaciones(),
                  (QStringList{"Tramonta Caja: Esta opción no está disponible en esta versión."}))
            << c.tecla;
        EXPECT_TRUE(f->isEnabled());
        EXPECT_TRUE(f->tRefresh->isActive()) << c.tecla;
    }
}

TEST_F(CobrosConTest, WidthsAreReadOnLoadAndWrittenOnClosePerUser)
{
    // Widths are stored in twips, 1440 to the inch, so 2160 is an inch and a half. Values are
    // given for two users to show that each reads and writes a separate section.
    EscribirPerfil("super-CCC", "C1", "2160");
    EscribirPerfil("super-CCC", "C4", "4320");
    EscribirPerfil("otro-CCC", "C1", "720");
    db.Responder("qorGetCajas", "07", pendientes({P1}));
    auto* f = abrir();
    EXPECT_EQ(f->lvData->AnchoColumna(0), 2160);
    EXPECT_EQ(f->lvData->AnchoColumna(3), 4320);
    f->lvData->FijarAnchoColumna(5, 2880);
    // The columns never sized fit their texts; each is written as it was shown.
    QStringList esperados;
    for (int c = 0; c < 6; ++c)
        esperados << QString::number(f->lvData->AnchoColumna(c));
    EXPECT_EQ(esperados[0], "2160");
    EXPECT_EQ(esperados[3], "4320");
    EXPECT_EQ(esperados[5], "2880");
    f->Cerrar();
    procesar();
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(LeerPerfil("super-CCC", QStringLiteral("C%1").arg(c + 1), "?"), esperados[c]) << c;
    EXPECT_EQ(LeerPerfil("otro-CCC", "C1", "?"), "720");
    // The default comes back, so closing as super added no keys to the other user's section.
    EXPECT_EQ(LeerPerfil("otro-CCC", "C2", "?"), "?");
}

// A first opening with no order waiting fits each column to its header alone: never narrower than
// the inch a column starts with, so the widths written at closing, which come back as the user's,
// keep every column at least that wide, and a column that needs more for its texts gets it.
TEST_F(CobrosConTest, AFirstOpeningWithNoOrderKeepsEveryColumnAtLeastAnInch)
{
    // columnWidth returns pixels while AnchoColumna and the profile use twips, so the starting
    // inch is converted before comparing.
    const int pulgada = TwipsAPixeles(AnchoColumnaInicial);
    db.Responder("qorGetCajas", "07", pendientes({}));
    auto* f = abrir();
    procesar();
    ASSERT_EQ(f->lvData->Cantidad(), 0);
    for (int c = 0; c < f->lvData->Columnas(); ++c)
        EXPECT_GE(f->lvData->columnWidth(c), pulgada) << c;
    f->Cerrar();
    procesar();
    // The default of "0" makes a column that was not written fail the comparison.
    for (int c = 0; c < 6; ++c)
        EXPECT_GE(LeerPerfil("super-CCC", QStringLiteral("C%1").arg(c + 1), "0").toInt(), AnchoColumnaInicial)
            << c;

    // The next opening with orders: each column as wide as it was left, none below the inch.
    db.Responder("qorGetCajas", "07", pendientes({P1, P2, P3, P4}));
    // This opening reads back the widths the first one saved, so a column stored too narrow would
    // show up here.
    f = abrir();
    procesar();
    ASSERT_EQ(f->lvData->Cantidad(), 4);
    for (int c = 0; c < f->lvData->Columnas(); ++c)
        EXPECT_GE(f->lvData->columnWidth(c), pulgada) << c;
    f->Cerrar();
    procesar();

    // A column the user has never sized, with texts wider than an inch, fits them.
    EscribirPerfil("otro-CCC", "C1", "1440");
    Sesion.IdUsuario = QStringLiteral("otro");
    const Pedido largo{"PCA", 1005, Tarde, "DISTRIBUIDORA DE MATERIALES DE CONSTRUCCION EL PROGRESO",
                       "GTQ", "1"};
    db.Responder("qorGetCajas", "07", pendientes({largo}));
    f = abrir();
    procesar();
    EXPECT_GT(f->lvData->columnWidth(3), pulgada);
    EXPECT_EQ(f->lvData->AnchoColumna(0), 1440);
}

} // namespace
