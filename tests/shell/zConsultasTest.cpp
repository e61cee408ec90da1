// The code lookup dialog driven as a user would, against scripted answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QVBoxLayout>

#include "db/Sesion.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Twips.h"
#include "platform/text/Formato.h"
#include "shell/ConsultasTipos.h"
#include "shell/zConsultas.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

// Readable failures.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so this overload and the one above stand
// in the global namespace, where Qt declares its types, and not in the anonymous one below.
static void PrintTo(const QDate& d, std::ostream* os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// A screen that opens the lookup, with a target of every kind.
class frmPrueba_Llamador : public Pantalla
{
public:
    // The widgets are children of the form and are destroyed with it, so the raw pointers hold
    // only while the form is loaded.
    frmPrueba_Llamador() : Pantalla(QStringLiteral("frmPrueba_Llamador"))
    {
        auto* l = new QVBoxLayout(this);
        IdDestino = new CajaTexto(QStringLiteral("IdDestino"), this);
        Segundo = new CajaTexto(QStringLiteral("Segundo"), this);
        Etiqueta1 = new Etiqueta(QStringLiteral("Etiqueta1"), this);
        Etiqueta2 = new Etiqueta(QStringLiteral("Etiqueta2"), this);
        Fecha1 = Nombrado(new QDateEdit(this), "Fecha1");
        Fecha2 = Nombrado(new QDateEdit(this), "Fecha2");
        for (QWidget* w :
             std::initializer_list<QWidget*>{IdDestino, Segundo, Etiqueta1, Etiqueta2, Fecha1, Fecha2})
            l->addWidget(w);
        // Notes the Tag as it stands at the moment the text changes. If a pick wrote the text
        // first, the entry would be the old Tag, and a caller's change handler would work with the
        // wrong code.
        connect(IdDestino, &QLineEdit::textChanged, this, [this] { tagAlCambiar << IdDestino->Tag; });
    }
    CajaTexto* IdDestino;
    CajaTexto* Segundo;
    Etiqueta* Etiqueta1;
    Etiqueta* Etiqueta2;
    QDateEdit* Fecha1;
    QDateEdit* Fecha2;
    // One entry for each change of the text in IdDestino, in order.
    QStringList tagAlCambiar;
};

// Runs the dialog over a caller form. Dialog and caller communicate through the globals
// ParametrosConsulta and BuscarAlCargar, so abrir fills the first and the tests read results from
// the caller's widgets.
class zConsultasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both globals survive a test. The former still holds pointers to widgets of the caller
        // that the previous TearDown unloaded, and the latter would make a dialog search on
        // opening.
        ParametrosConsulta = {};
        BuscarAlCargar = false;
        // Fixes the regional format so that results do not depend on what an earlier test chose.
        FijarRegionFormato(RegionFormato::Espanol());
        llamador = Pantallas::de<frmPrueba_Llamador>();
        llamador->Mostrar();
        procesar();
        // Answers that most tests share: bank accounts for kind 25 and customers for kind 9. A
        // test that needs another command adds its own.
        db.Responder(
            "qorGetBancos", "F",
            ScriptedDb::Filas({"IdTabla", "BancoCuenta"}, {{Valor(1), Valor("BANCO INDUSTRIAL - 001")},
                                                           {Valor(4), Valor("BANRURAL - 3")}}));
        db.Responder("qorGetClientesI", "A",
                     ScriptedDb::Filas({"Codigo", "Nombre", "Nit"},
                                       {{Valor("C00002"), Valor("FERRETERIA"), Valor("123-4")}}));
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
    }

    // Opens the dialog for a kind and a mode and returns it, or null if none is loaded.
    // MostrarConsulta comes back while the dialog is still open, so the test can go on driving it.
    // Only the main target is set here; second control, labels, dates and prepared command must be
    // in ParametrosConsulta before the call.
    zConsultas* abrir(int tipo, const QString& modo)
    {
        ParametrosConsulta.TipoConsulta = short(tipo);
        ParametrosConsulta.ModoConsulta = modo;
        ParametrosConsulta.FormaLlamadora = llamador;
        ParametrosConsulta.ControlDestino = llamador->IdDestino;
        MostrarConsulta();
        procesar();
        return Pantallas::cargada<zConsultas>();
    }
    // Title and width of each column; widths go through whole pixels, so they are compared as the
    // pixels they become.
    static QStringList titulos(Lista* l)
    {
        QStringList t;
        for (int c = 0; c < l->Columnas(); ++c)
            t << QStringLiteral("%1 %2").arg(l->TituloColumna(c)).arg(TwipsAPixeles(l->AnchoColumna(c)));
        return t;
    }
    // Builds the expected text with the same conversion as titulos, so both sides are compared in
    // pixels.
    static QString columna(const char* titulo, int twips)
    {
        return QStringLiteral("%1 %2").arg(QString::fromUtf8(titulo)).arg(TwipsAPixeles(twips));
    }
    // Events are processed after the focus change and again after the key, so handlers and
    // closings are complete on return. Enter in the list can unload the dialog, so afterwards
    // neither w nor the dialog pointer may be used without asking Pantallas again.
    void enter(QWidget* w)
    {
        w->setFocus();
        procesar();
        QTest::keyClick(w, Qt::Key_Return);
        procesar();
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    frmPrueba_Llamador* llamador = nullptr;
};

TEST_F(zConsultasTest, BankAccountsFillAtOnceAndThePickWritesTheTagBeforeTheText)
{
    zConsultas* z = abrir(25, "TAG");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Caption(), "Cuentas Bancarias");
    EXPECT_EQ(titulos(z->lvData), QStringList({columna("Codigo", 1000), columna("Cuenta Bancaria", 5500)}));
    // Opening this kind turns the shared flag on, which is why the list is full before a key is
    // pressed.
    EXPECT_TRUE(BuscarAlCargar);
    // The caller is disabled while the dialog is open and must be enabled again when it closes.
    EXPECT_FALSE(llamador->isEnabled());
    ASSERT_EQ(z->lvData->Cantidad(), 2);
    EXPECT_EQ(z->lvData->Seleccionado(), 0);
    EXPECT_EQ(db.Descripciones(), QStringList({"qorGetBancos @Opcion=Texto:'F'"}));

    enter(z->Consulta);
    EXPECT_EQ(db.LlamadasA("qorGetBancos", "F").size(), 2u) << "Enter fills the same list again";
    EXPECT_EQ(z->lvData->Cantidad(), 2);

    // Rows count from 0, so this is the second one: its code 4 goes to the Tag and its name to the
    // text.
    z->lvData->Seleccionar(1);
    enter(z->lvData);
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);
    EXPECT_EQ(llamador->IdDestino->Tag, "4");
    EXPECT_EQ(llamador->IdDestino->text(), "BANRURAL - 3");
    // A single entry shows that the text changed once, and its value that the Tag was already
    // written by then.
    EXPECT_EQ(llamador->tagAlCambiar, QStringList({"4"})) << "the change handler saw the new code";
    EXPECT_TRUE(llamador->isEnabled());
    EXPECT_EQ(Pantallas::activa(), llamador);
}

TEST_F(zConsultasTest, CustomersWaitForEnterAndTypedLettersBecomeCapitals)
{
    zConsultas* z = abrir(9, "TAG");
    EXPECT_EQ(z->Caption(), "Consulta");
    EXPECT_EQ(titulos(z->lvData),
              QStringList({columna("Codigo", 1200), columna("Cliente", 5500), columna("NIT", 1500)}));
    // This kind does not turn the flag on and SetUp left it off, so opening sends no command.
    EXPECT_EQ(z->lvData->Cantidad(), 0);
    EXPECT_TRUE(db.Llamadas().empty());

    // An empty box still searches, with an empty text as parameter.
    enter(z->Consulta);
    EXPECT_EQ(db.Descripciones(), QStringList({"qorGetClientesI @Opcion=Texto:'A' @Consulta=Texto:''"}));

    z->Consulta->setText(QString());
    // keyClicks sends real key events, and those are what capitals are made from. setText further
    // down bypasses them, as pasting does, and the text keeps its case.
    QTest::keyClicks(z->Consulta, " ferr");
    EXPECT_EQ(z->Consulta->text(), " FERR");
    enter(z->Consulta);
    EXPECT_EQ(db.Llamadas().back().parametro("@Consulta")->aTexto(), " FERR") << "blanks are kept";
    EXPECT_EQ(QApplication::focusWidget(), z->Consulta) << "the focus stays in the search box";
    ASSERT_EQ(z->lvData->Cantidad(), 1);
    EXPECT_EQ(z->lvData->Texto(0, 2), "123-4");

    z->Consulta->setText("pegado");
    enter(z->Consulta);
    EXPECT_EQ(db.Llamadas().back().parametro("@Consulta")->aTexto(), "pegado")
        << "pasted text keeps its case";

    // The click has to land on the row, so its position is the centre of the first item in
    // viewport coordinates.
    QTest::mouseDClick(z->lvData->viewport(), Qt::LeftButton, {},
                       z->lvData->visualItemRect(z->lvData->topLevelItem(0)).center());
    procesar();
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);
    EXPECT_EQ(llamador->IdDestino->Tag, "C00002");
    EXPECT_EQ(llamador->IdDestino->text(), "FERRETERIA");
}

TEST_F(zConsultasTest, SearchAtOnceCarriesOverFromTheKindOpenedBefore)
{
    // A kind may turn the flag on, turn it off or leave it alone, and kind 9 leaves it. With {25,
    // 35}, 25 turns it on and 35 off again, so 9 waits for Enter. With {25, 9}, the first 9 leaves
    // it on and the second still searches at once.
    struct Caso {
        std::vector<int> antes;
        bool buscaAlAbrir;
    } casos[] = {
        {{}, false},  {{25}, true},     {{35}, false},   {{25, 35}, false},
        {{11}, true}, {{36, 27}, true}, {{25, 9}, true},
    };
    for (const auto& c : casos) {
        // Closing a dialog does not reset the flag, so each case starts it from off.
        BuscarAlCargar = false;
        for (int tipo : c.antes) {
            abrir(tipo, "TAG")->Cerrar();
            procesar();
        }
        // Forgets the calls recorded so far but keeps the prepared answers; otherwise the list
        // could not fill below.
        db.Olvidar();
        zConsultas* z = abrir(9, "TAG");
        EXPECT_EQ(db.LlamadasA("qorGetClientesI", "A").size(), c.buscaAlAbrir ? 1u : 0u) << c.antes.size();
        EXPECT_EQ(z->lvData->Cantidad(), c.buscaAlAbrir ? 1 : 0);
        z->Cerrar();
        procesar();
    }
}

TEST_F(zConsultasTest, AnEmptyListNeitherWritesNorClosesAndKeepsTheFocusInTheBox)
{
    zConsultas* z = abrir(9, "TAG");
    // Kind 9 opens with an empty list, so Enter and a double click find no row to pick and must
    // leave dialog and target as they were.
    enter(z->lvData);
    QTest::mouseDClick(z->lvData->viewport(), Qt::LeftButton);
    procesar();
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), z);
    EXPECT_TRUE(llamador->IdDestino->Tag.isEmpty());

    z->Consulta->setFocus();
    procesar();
    QTest::keyClick(z->Consulta, Qt::Key_Down);
    procesar();
    EXPECT_EQ(QApplication::focusWidget(), z->Consulta);

    // The search brings one row, and from here the down arrow has somewhere to go.
    enter(z->Consulta);
    z->Consulta->setFocus();
    QTest::keyClick(z->Consulta, Qt::Key_Down);
    procesar();
    EXPECT_EQ(QApplication::focusWidget(), z->lvData) << "with rows the arrow moves into the list";
    // Esc depends on the focus: in the list it returns to the search box, and only in the box does
    // it close the dialog.
    QTest::keyClick(z->lvData, Qt::Key_Escape);
    procesar();
    EXPECT_EQ(QApplication::focusWidget(), z->Consulta) << "Esc in the list goes back to the box";
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), z);
}

TEST_F(zConsultasTest, EscAndTheCloseBoxCloseWithoutWritingAndGiveTheCallerBack)
{
    // The second pass also shows that the dialog can be opened again from the same caller after it
    // was dismissed.
    for (bool conEsc : {true, false}) {
        zConsultas* z = abrir(25, "TAG");
        if (conEsc) {
            z->Consulta->setFocus();
            procesar();
            QTest::keyClick(z->Consulta, Qt::Key_Escape);
        } else {
            // In Qt the window's close box ends in the same close event as this call.
            z->close();
        }
        procesar();
        EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr) << conEsc;
        EXPECT_TRUE(llamador->IdDestino->Tag.isEmpty());
        EXPECT_TRUE(llamador->isEnabled());
        EXPECT_EQ(Pantallas::activa(), llamador);
    }
}

TEST_F(zConsultasTest, TheModeIsReadWithoutRegardToCaseAndAnUnknownOneWritesNothing)
{
    abrir(25, "tag");
    // The mode is turned into capitals in the shared parameters themselves, not just in a copy.
    EXPECT_EQ(ParametrosConsulta.ModoConsulta, "TAG");
    enter(Pantallas::cargada<zConsultas>()->lvData);
    EXPECT_EQ(llamador->IdDestino->Tag, "1");

    // Removes what the first pick wrote, so that anything found afterwards would come from the
    // unknown mode.
    llamador->IdDestino->Tag.clear();
    llamador->IdDestino->clear();
    abrir(25, "XYZ");
    enter(Pantallas::cargada<zConsultas>()->lvData);
    // An unknown mode still closes the dialog on a pick, even though no target is written.
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);
    EXPECT_TRUE(llamador->IdDestino->Tag.isEmpty());
    EXPECT_TRUE(llamador->IdDestino->text().isEmpty());
}

TEST_F(zConsultasTest, ModesWriteCodeNameAndFurtherValuesIntoTheirTargets)
{
    db.Responder("qorGetClientes", "V",
                 ScriptedDb::Filas({"IdCliente", "Cliente", "IdVendedor", "Vendedor"},
                                   {{Valor("C7"), Valor("ABARROTERIA"), Valor("V3"), Valor("JUAN PEREZ")}}));
    // In these four modes the code goes to the text of the main target and its Tag stays empty,
    // unlike TAG. TXT adds the name to the second control, LBL puts it in the first label, and CLV
    // fills both labels and keeps the seller's code V3 in the second one's Tag.
    struct Caso {
        const char* modo;
        const char* destino;
        const char* tagDestino;
        const char* segundo;
        const char* etiqueta1;
        const char* etiqueta2;
        const char* tagEtiqueta2;
    } casos[] = {
        {"NOR", "C7", "", "", "", "", ""},
        {"TXT", "C7", "", "ABARROTERIA", "", "", ""},
        {"CLV", "C7", "", "", "ABARROTERIA", "JUAN PEREZ", "V3"},
        {"LBL", "C7", "", "", "ABARROTERIA", "", ""},
    };
    for (const auto& c : casos) {
        // Without clearing, values from the previous mode would hide one that writes too little or
        // make one seem to write too much.
        for (CajaTexto* t : {llamador->IdDestino, llamador->Segundo}) {
            t->clear();
            t->Tag.clear();
        }
        for (Etiqueta* e : {llamador->Etiqueta1, llamador->Etiqueta2}) {
            e->clear();
            e->Tag.clear();
        }
        ParametrosConsulta.ControlDestino2 = llamador->Segundo;
        ParametrosConsulta.EtiquetaDestino1 = llamador->Etiqueta1;
        ParametrosConsulta.EtiquetaDestino2 = llamador->Etiqueta2;
        zConsultas* z = abrir(2, c.modo);
        // Width 0 hides the column but its value remains in the row, and CLV takes the seller's
        // code from it.
        EXPECT_EQ(z->lvData->AnchoColumna(2), 0) << "the seller rides along unseen";
        enter(z->Consulta);
        enter(z->lvData);
        EXPECT_EQ(llamador->IdDestino->text(), c.destino) << c.modo;
        EXPECT_EQ(llamador->IdDestino->Tag, c.tagDestino) << c.modo;
        EXPECT_EQ(llamador->Segundo->text(), c.segundo) << c.modo;
        EXPECT_EQ(llamador->Etiqueta1->Caption(), c.etiqueta1) << c.modo;
        EXPECT_EQ(llamador->Etiqueta2->Caption(), c.etiqueta2) << c.modo;
        EXPECT_EQ(llamador->Etiqueta2->Tag, c.tagEtiqueta2) << c.modo;
    }
}

TEST_F(zConsultasTest, LotModeTakesTheDatesOrTodayAndAYearFromToday)
{
    const QDate hoy = QDate::currentDate();
    const QDateTime prod(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime venc(QDate(2025, 2, 28), QTime(0, 0));
    // Kind 21 runs the command prepared by the caller. It is set once, and the dialog leaves it in
    // place for the later openings.
    ParametrosConsulta.SqlConsulta = Comando::Procedimiento("qorGetLotes").Param("@Opcion", "02");
    // A production value that is not a date becomes today, and an empty expiry becomes today plus
    // 365 days. That is a count of days, not a calendar year: from 10 January 2024 it gives 9
    // January 2025, because of the leap day.
    struct Caso {
        Valor produccion;
        Valor vencimiento;
        QDate fecha1;
        QDate fecha2;
    } casos[] = {
        {Valor(prod), Valor(venc), prod.date(), venc.date()},
        {Valor("sin fecha"), Valor(venc), hoy, venc.date()},
        {Valor(prod), Valor(), prod.date(), hoy.addDays(365)},
    };
    // The three answers share one command and option and are used in the order given, so each
    // opening must search exactly once to stay in step with its case.
    for (const auto& c : casos)
        db.Responder("qorGetLotes", "02",
                     ScriptedDb::Filas({"IdLote", "Numero_Lote", "Fecha_Produccion", "Fecha_Vencimiento"},
                                       {{Valor(9), Valor("L-0009"), c.produccion, c.vencimiento}}));
    for (const auto& c : casos) {
        ParametrosConsulta.FechaDestino1 = llamador->Fecha1;
        ParametrosConsulta.FechaDestino2 = llamador->Fecha2;
        zConsultas* z = abrir(21, "LOT");
        EXPECT_EQ(z->lvData->font().pointSizeF(), 8);
        enter(z->Consulta);
        enter(z->lvData);
        EXPECT_EQ(llamador->IdDestino->Tag, "9");
        EXPECT_EQ(llamador->IdDestino->text(), "L-0009");
        EXPECT_EQ(llamador->Fecha1->date(), c.fecha1);
        EXPECT_EQ(llamador->Fecha2->date(), c.fecha2);
    }
}

// Caption, columns, font and call of the dialog come from the kinds table, for every kind.
TEST_F(zConsultasTest, TheKindsTableDrivesEveryKind)
{
    Sesion.IdUsuario = QStringLiteral("cajero1");
    // The same "7" is passed to LlamadaDeConsulta below, since the caller's Tag can be part of the
    // call.
    llamador->Tag = QStringLiteral("7");
    const Comando preparada = Comando::Procedimiento("qorGetPreparada").Param("@Opcion", "01");
    for (const auto& tipo : DefinicionesConsulta()) {
        // A kind without a setting of its own would keep the flag of the one before; starting from
        // off makes false the right expectation for it.
        BuscarAlCargar = false;
        db.Olvidar();
        ParametrosConsulta.SqlConsulta = preparada;
        zConsultas* z = abrir(tipo.numero, "TAG");
        const QString n = QString::number(tipo.numero);
        // Gaps in the table have defaults: an empty caption shows as "Consulta", and a font size
        // of 0 or less means 9.75.
        EXPECT_EQ(z->Caption(), tipo.caption.isEmpty() ? QStringLiteral("Consulta") : tipo.caption)
            << n.toStdString();
        QStringList esperadas;
        for (const auto& c : tipo.columnas)
            esperadas << QStringLiteral("%1 %2").arg(c.titulo).arg(TwipsAPixeles(c.ancho));
        EXPECT_EQ(titulos(z->lvData), esperadas) << n.toStdString();
        EXPECT_EQ(z->lvData->font().pointSizeF(), tipo.fuente > 0 ? tipo.fuente : 9.75) << n.toStdString();
        EXPECT_EQ(BuscarAlCargar, tipo.buscarAlCargar.value_or(false)) << n.toStdString();

        z->Consulta->setText(QStringLiteral("AB"));
        const QString enviado = TextoParaBuscar(tipo, QStringLiteral("AB"));
        enter(z->Consulta);
        const auto esperada = LlamadaDeConsulta(tipo, enviado, QStringLiteral("7"), preparada);
        // Stops here if nothing was sent, because back() on an empty list is undefined.
        ASSERT_FALSE(db.Llamadas().empty()) << n.toStdString();
        // Wraps the expected command as a recorded call so both sides are written out by the same
        // describir. The last call is compared, as a kind that searches on opening has already
        // sent one.
        LlamadaRegistrada r{esperada->texto(), true, esperada->parametros(), {}};
        EXPECT_EQ(db.Descripciones().back(), r.describir()) << n.toStdString();
        z->Cerrar();
        procesar();
    }
}

TEST_F(zConsultasTest, AKindOutsideTheTableOpensPlainAndSearchesNothing)
{
    zConsultas* z = abrir(23, "TAG");
    EXPECT_EQ(z->Caption(), "Consulta");
    // With no definition there is no command to send, so the list stays empty and Enter in it
    // leaves the dialog open.
    enter(z->Consulta);
    EXPECT_TRUE(db.Llamadas().empty());
    enter(z->lvData);
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), z);
}

TEST_F(zConsultasTest, AConnectionThatCannotOpenIsShownOnceAndTheListStaysEmpty)
{
    db.FallarApertura("Servidor no disponible");
    // Kind 25 searches while opening, so the failure occurs then. The dialog must still appear,
    // with one message and no command sent.
    zConsultas* z = abrir(25, "TAG");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->lvData->Cantidad(), 0);
    EXPECT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(db.Llamadas().empty());
}

// Uses no fixture and therefore no ScriptedDb: the search runs against a demo database file in a
// temporary folder. The resets of SetUp and the unloading of TearDown are repeated by hand.
TEST(zConsultasSuite, PicksACustomerFromTheStandIn)
{
    TempDir dir;
    ScriptedDialogs cajas;
    PrepararSuiteDb();
    Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
    ParametrosConsulta = {};
    BuscarAlCargar = false;
    auto* llamador = Pantallas::de<frmPrueba_Llamador>();
    llamador->Mostrar();
    ParametrosConsulta.TipoConsulta = 9;
    ParametrosConsulta.ModoConsulta = "TAG";
    ParametrosConsulta.FormaLlamadora = llamador;
    ParametrosConsulta.ControlDestino = llamador->IdDestino;
    MostrarConsulta();
    procesar();
    zConsultas* z = Pantallas::cargada<zConsultas>();
    z->Consulta->setFocus();
    // The typed letters become capitals, and the search matches inside the name: ESPERANZA is
    // found in COMERCIAL LA ESPERANZA.
    QTest::keyClicks(z->Consulta, "esperanza");
    QTest::keyClick(z->Consulta, Qt::Key_Return);
    procesar();
    ASSERT_EQ(z->lvData->Cantidad(), 1);
    z->lvData->setFocus();
    QTest::keyClick(z->lvData, Qt::Key_Return);
    procesar();
    EXPECT_EQ(llamador->IdDestino->Tag, "C00003");
    EXPECT_EQ(llamador->IdDestino->text(), "COMERCIAL LA ESPERANZA");
    EXPECT_TRUE(cajas.Mostradas().empty());
    // The forms go before cajas and dir, which are destroyed when the test body ends.
    Pantallas::descargarTodas();
    procesar();
}

} // namespace
