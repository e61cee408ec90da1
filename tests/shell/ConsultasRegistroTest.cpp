// The lookup's pick modes that record the pick on the server and update the calling screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "db/Sesion.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Rejilla.h"
#include "shell/ConsultasRegistro.h"
#include "shell/zConsultas.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// A screen of the suite that offers every member the recording modes read.
class frmPrueba_Documento : public Pantalla
{
    Q_OBJECT
    Q_PROPERTY(QString IdProveedor MEMBER IdProveedor)
    Q_PROPERTY(QString Numero MEMBER Numero)
public:
    frmPrueba_Documento() : Pantalla(QStringLiteral("frmPrueba_Documento"))
    {
        auto* l = new QVBoxLayout(this);
        vsData = new Rejilla(QStringLiteral("vsData"), this);
        // Column 23, the highest one a test uses (ESP9), has to exist in this grid.
        vsData->FijarColumnas(24);
        vsData->FijarFilas(1);
        // The four rows hold 4701 to 4704 below one fixed row, so grid row 3 carries order 4703,
        // the number the purchase order test expects in its calls.
        for (int f = 1; f <= 4; ++f)
            vsData->AgregarFila({QString::number(4700 + f)});
        IdDua = new CajaTexto(QStringLiteral("IdDua"), this);
        TipoDua = new CajaTexto(QStringLiteral("TipoDua"), this);
        FechaDua = new CajaTexto(QStringLiteral("FechaDua"), this);
        VenceDua = new CajaTexto(QStringLiteral("VenceDua"), this);
        for (QWidget* w : std::initializer_list<QWidget*>{vsData, IdDua, TipoDua, FechaDua, VenceDua})
            l->addWidget(w);
        // Known starting values let the ESP11 test see that a refused pick leaves the boxes
        // untouched.
        IdDua->Tag = "previo";
        IdDua->setText("sin DUA");
        TipoDua->setText("-");
    }
    // Notes how many calls the database had received when the operation ran. "getGastosProv 1"
    // therefore proves that the procedure was sent before the screen was told.
    Q_INVOKABLE void getGastosProv() { llamadas << "getGastosProv " + QString::number(ultimaLlamada()); }
    Q_INVOKABLE void getDataDVCte() { llamadas << "getDataDVCte " + QString::number(ultimaLlamada()); }

    Rejilla* vsData;
    CajaTexto* IdDua;
    CajaTexto* TipoDua;
    CajaTexto* FechaDua;
    CajaTexto* VenceDua;
    // Exposed as properties, these two reach the calls with different types: IdProveedor goes as
    // the text 'PROV-7' in ESP10, Numero as the whole number 31 in ESP11.
    QString IdProveedor = "PROV-7";
    QString Numero = "31";
    QStringList llamadas;
    // Returns 0 until SetUp replaces it with the count of calls in the scripted database.
    std::function<int()> ultimaLlamada = [] { return 0; };
};

// A screen that offers none of them.
class frmPrueba_Vacia : public Pantalla
{
public:
    frmPrueba_Vacia() : Pantalla(QStringLiteral("frmPrueba_Vacia")) {}
};

// Two rows with keys 12 and 13. Tests that don't select a row expect 12, the first. The third
// column, "3", is sent as the article type by modes that need one, whatever the column is called
// here. A date built with an empty time is midnight in Qt.
Recordset Duas()
{
    return ScriptedDb::Filas(
        {"IdDua", "DUA", "TipoDua", "Fecha", "Vence"},
        {{Valor(12), Valor("DUA-12"), Valor("3"), Valor(QDateTime(QDate(2024, 3, 5), {})),
          Valor(QDateTime(QDate(2024, 9, 5), {}))},
         {Valor(13), Valor("DUA-13"), Valor("4"), Valor(QDateTime(QDate(2024, 4, 1), {})),
          Valor(QDateTime(QDate(2024, 10, 1), {}))}});
}

class ConsultasRegistroTest : public ::testing::Test
{
protected:
    // Gives each test a fresh session for user "ana", whose name appears in the expected calls,
    // and a calling screen already shown. BuscarAlCargar is off because Abrir runs the search
    // itself.
    void SetUp() override
    {
        Sesion = RegistroSesion();
        Sesion.IdUsuario = "ana";
        BuscarAlCargar = false;
        // Queued once but served to every search: tests that open the lookup several times in a
        // loop still find DUA 12 each time.
        db.Responder("qorGetDuas", "05", Duas());
        llamador = Pantallas::de<frmPrueba_Documento>();
        // The lambda reads the fixture's database when it is called, not when it is set, so the
        // count is current. The screen must not outlive the fixture; TearDown unloads it in time.
        llamador->ultimaLlamada = [this] { return int(db.Llamadas().size()); };
        llamador->Mostrar();
        procesar();
    }
    void TearDown() override
    {
        // Screens go first, while the database and the session they may use still exist. The
        // globals reset below are shared with other tests, so a mode or user left behind would
        // leak into the next one.
        Pantallas::descargarTodas();
        procesar();
        ParametrosConsulta = RegistroParametrosConsulta();
        BuscarAlCargar = false;
        Sesion = RegistroSesion();
    }

    // The lookup of DUAs opened from `forma` in `modo`, its list filled.
    zConsultas* Abrir(const QString& modo, const QString& tagDialogo = {}, Pantalla* forma = nullptr)
    {
        // Starting from a blank record keeps values of an earlier mode out of this one, which
        // matters in tests that open several modes in turn.
        ParametrosConsulta = RegistroParametrosConsulta();
        ParametrosConsulta.TipoConsulta = 22;
        ParametrosConsulta.ModoConsulta = modo;
        ParametrosConsulta.FormaLlamadora = forma ? forma : llamador;
        MostrarConsulta();
        zConsultas* d = Pantallas::cargada<zConsultas>();
        // The meaning of the dialog's Tag depends on the mode: the caller's grid row for ESP1, the
        // tariff for ESP7, the formula for PRA. It has to be set before Elegir is called.
        d->Tag = tagDialogo;
        d->BuscarConsulta();
        // Drops the calls made by the search, so registros() lists only what the pick records and
        // the screen's call count starts from zero.
        db.Olvidar();
        return d;
    }
    // Turns the recorded calls into text with the type of each value. The comparison is exact, so
    // the order, the types and the letter case of parameter names all count.
    QStringList registros() const
    {
        QStringList r;
        for (const LlamadaRegistrada& l : db.Llamadas())
            r << l.describir();
        return r;
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    frmPrueba_Documento* llamador = nullptr;
};

TEST_F(ConsultasRegistroTest, ThePurchaseOrderModesLinkTheGridsOrderAndShowTheName)
{
    // Here columna is the column of the caller's grid that receives the picked name, and tag is
    // the value sent as @Tag.
    struct Caso {
        const char* modo;
        const char* tag;
        const char* parametro;
        int columna;
    } casos[] = {
        {"ESP1", "TR", "@IdTransporte", 17},  {"ESP2", "BO", "@IdBodega", 20},
        {"ESP5", "AF", "@IdAFiscal", 11},     {"ESP6", "PAF", "@IdPAF", 21},
        {"ESP8", "TRL", "@IdTransporte", 22}, {"ESP9", "GA", "@IdAfiscal", 23},
    };
    for (const Caso& c : casos) {
        // Starts the cell empty, so the DUA-12 found there afterwards can only come from this
        // pick.
        llamador->vsData->FijarTexto(3, c.columna, "");
        // The mode is given in lower case, "esp1" for ESP1, and must still be recognised. The Tag
        // "3" names the grid row: its order 4703 becomes @Numero, while key 12 comes from the
        // picked row of the lookup.
        zConsultas* d = Abrir(QString::fromLatin1(c.modo).toLower(), "3");
        d->Elegir();
        procesar();
        EXPECT_EQ(registros(),
                  QStringList{QStringLiteral("qorSetOrdenesCompra @Opcion=Texto:'Z' @Numero=Entero:4703 "
                                             "@Tag=Texto:'%1' %2=Entero:12 @IdUsuario=Texto:'ana'")
                                  .arg(c.tag, c.parametro)})
            << c.modo;
        EXPECT_EQ(llamador->vsData->Texto(3, c.columna), "DUA-12") << c.modo;
        // No loaded lookup means that the dialog closed after the pick. The caller, disabled while
        // the lookup is open, must then be usable again.
        EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr) << c.modo;
        EXPECT_TRUE(llamador->isEnabled()) << c.modo;
    }
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(ConsultasRegistroTest, ModesThatDoNotReadTheAnswerSendTheirCallAndClose)
{
    // The caller's Tag supplies the other half of the link. It goes as the text '77' to the vendor
    // procedure (ESP13, ESP14) and as the whole number 77 in modes 32, 35, 36 and 37.
    llamador->Tag = "77";
    struct Caso {
        const char* modo;
        const char* tagDialogo;
        QString llamada;
    } casos[] = {
        {"ESP7", "1500.25",
         "qorSetAranceles @Opcion=Texto:'03' @IdArancel=Decimal:1500.25 @IdArticulo=Texto:'12' "
         "@IdTipoArticulo=Entero:3 @IdUSuario=Texto:'ana'"},
        {"ESP7", "", // an empty tag is 0
         "qorSetAranceles @Opcion=Texto:'03' @IdArancel=Decimal:0 @IdArticulo=Texto:'12' "
         "@IdTipoArticulo=Entero:3 @IdUSuario=Texto:'ana'"},
        {"ESP13", "",
         "qorSetVendedores @Opcion=Texto:'03' @IdBo=Texto:'77' @IdVendedor=Texto:'12' "
         "@IdUsuario=Texto:'ana'"},
        {"ESP14", "",
         "qorSetVendedores @Opcion=Texto:'07' @IdCliente=Texto:'77' @IdVendedor=Texto:'12' "
         "@IdUsuario=Texto:'ana'"},
        {"32", "", "qorSetDespachosCD @Opcion=Texto:'03' @IdCD=Entero:77 @Serie=Texto:'12'"},
        {"35", "",
         "qorSetWmsAlmacenes @Opcion=Texto:'03' @IdAlmacen=Entero:77 @IdBodega=Texto:'12' "
         "@IdUsuario=Texto:'ana'"},
        {"36", "",
         "qorSetWmsAlmacenes @Opcion=Texto:'08' @IdAlmacen=Entero:77 @IdOperario=Texto:'12' "
         "@IdUsuario=Texto:'ana'"},
        {"37", "",
         "qorSetWmsAlmacenes @Opcion=Texto:'09' @IdAlmacen=Entero:77 @IdAdministrador=Texto:'12' "
         "@IdUsuario=Texto:'ana'"},
    };
    for (const Caso& c : casos) {
        zConsultas* d = Abrir(c.modo, c.tagDialogo);
        // Whatever the server answers, it is not read.
        db.Responder("qorSetAranceles", ScriptedDb::Error("no se lee"));
        d->Elegir();
        procesar();
        EXPECT_EQ(registros(), QStringList{c.llamada}) << c.modo;
        EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr) << c.modo;
        EXPECT_TRUE(llamador->isEnabled()) << c.modo;
    }
    // For ESP7 the queued answer is an error, so showing no message and closing anyway proves that
    // the answer is not read.
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(ConsultasRegistroTest, SupplierExpenseCallsTheScreensOperationAfterTheCall)
{
    zConsultas* d = Abrir("ESP10");
    // Picks the second row, so the expected key is 13. With the first row, a pick that ignored the
    // selection would also pass.
    d->lvData->setCurrentItem(d->lvData->topLevelItem(1));
    d->Elegir();
    procesar();
    EXPECT_EQ(
        registros(),
        QStringList{"qorSetProveedores @Opcion=Texto:'07' @IdProveedor=Texto:'PROV-7' @IdGasto=Entero:13"});
    EXPECT_EQ(llamador->llamadas, QStringList{"getGastosProv 1"});
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);
}

TEST_F(ConsultasRegistroTest, TheDuaOfAnAllocationFillsTheBoxesOnlyWhenAccepted)
{
    zConsultas* d = Abrir("ESP11");
    // The dates are taken as the list shows them, so the later comparison with the boxes doesn't
    // depend on the regional date format.
    const QString fecha = d->lvData->Texto(0, 3);
    const QString vence = d->lvData->Texto(0, 4);
    db.Responder("qorSetProrrateos", "01", ScriptedDb::Error("La DUA ya está asignada"));
    d->Elegir();
    procesar();
    EXPECT_EQ(registros(),
              QStringList{"qorSetProrrateos @Opcion=Texto:'01' @IdProrrateo=Entero:31 @IdDua=Entero:12"});
    EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8("Error: La DUA ya está asignada")});
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), d); // open, with its list and selection
    EXPECT_EQ(d->lvData->Cantidad(), 2);
    EXPECT_EQ(d->lvData->Seleccionado(), 0);
    EXPECT_FALSE(llamador->isEnabled());
    // The refusal is read before anything is copied: the boxes keep the values given in the
    // screen's constructor.
    EXPECT_EQ(llamador->IdDua->Tag, "previo");
    EXPECT_EQ(llamador->IdDua->text(), "sin DUA");
    EXPECT_EQ(llamador->TipoDua->text(), "-");
    EXPECT_EQ(llamador->FechaDua->text(), "");

    // An error answer without text means acceptance. The second Elegir works on the same open
    // dialog and selection, with no new search.
    db.Responder("qorSetProrrateos", "01", ScriptedDb::Error());
    d->Elegir();
    procesar();
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);
    EXPECT_TRUE(llamador->isEnabled());
    // On acceptance the key goes into the Tag and the name into the text of IdDua. The type and
    // both dates fill the other boxes.
    EXPECT_EQ(llamador->IdDua->Tag, "12");
    EXPECT_EQ(llamador->IdDua->text(), "DUA-12");
    EXPECT_EQ(llamador->TipoDua->text(), "3");
    EXPECT_EQ(llamador->FechaDua->text(), fecha);
    EXPECT_EQ(llamador->VenceDua->text(), vence);
    // Guards the date comparison above, which would also hold if the list and the box were both
    // empty.
    EXPECT_FALSE(fecha.isEmpty());
}

TEST_F(ConsultasRegistroTest, ModesThatReadTheAnswerStayOpenOnARefusal)
{
    // With the caller's Tag empty too, ESP12 and ATP have no number to send and the calls carry
    // zero, as Entero:0 and as Decimal:0.
    llamador->Tag = "";
    struct Caso {
        const char* modo;
        const char* tagDialogo;
        const char* procedimiento;
        const char* opcion;
        QString llamada;
        const char* despues; // the screen's operation on success
    } casos[] = {
        {"PRA", "8", "qorSetFormulas", "09",
         "qorSetFormulas @Opcion=Texto:'09' @IdFormula=Entero:8 @IdArticulo=Texto:'12' "
         "@IdTipoArticulo=Entero:3 "
         "@IdUsuario=Texto:'ana'",
         nullptr},
        {"ESP12", "", "qorSetVentasDV", "03",
         "qorSetVentasDV @Opcion=Texto:'03' @IdGrupoDescripcion=Entero:0 @IdCliente=Texto:'12' "
         "@IdUsuario=Texto:'ana'",
         "getDataDVCte"},
        {"ATP", "", "qorSetArticulosCuotas", "03", // an empty tag is 0
         "qorSetArticulosCuotas @Opcion=Texto:'03' @IdArticulo=Texto:'12' @IdTipoArticulo=Entero:3 "
         "@IdUsuario=Texto:'ana' @IdCuota=Decimal:0",
         nullptr},
    };
    for (const Caso& c : casos) {
        // One caller and one set of dialogs serve all three modes, so notes from the previous mode
        // would spoil the counts below.
        llamador->llamadas.clear();
        cajas.Olvidar();
        zConsultas* d = Abrir(c.modo, c.tagDialogo);
        db.Responder(c.procedimiento, c.opcion, ScriptedDb::Error("Rechazado por el servidor"));
        d->Elegir();
        procesar();
        EXPECT_EQ(registros(), QStringList{c.llamada}) << c.modo;
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Rechazado por el servidor"}) << c.modo;
        EXPECT_EQ(Pantallas::cargada<zConsultas>(), d) << c.modo;
        // A refusal must not run the screen's operation: its data is refreshed only once the link
        // is accepted.
        EXPECT_TRUE(llamador->llamadas.isEmpty()) << c.modo;

        // No answer row cannot confirm the link either.
        cajas.Olvidar();
        db.Responder(c.procedimiento, c.opcion, ScriptedDb::Filas({"Error"}));
        d->Elegir();
        procesar();
        // Only the number of messages is checked, so their wording is left free here.
        EXPECT_EQ(cajas.Informaciones().size(), 1) << c.modo;
        EXPECT_EQ(Pantallas::cargada<zConsultas>(), d) << c.modo;

        cajas.Olvidar();
        db.Responder(c.procedimiento, c.opcion, ScriptedDb::Error());
        d->Elegir();
        procesar();
        EXPECT_TRUE(cajas.Mostradas().empty()) << c.modo;
        EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr) << c.modo;
        EXPECT_TRUE(llamador->isEnabled()) << c.modo;
        if (c.despues) {
            // The count is 3 because both refused attempts were sent as well. The operation runs
            // once, after the accepted call.
            EXPECT_EQ(llamador->llamadas, QStringList{QString::fromLatin1(c.despues) + " 3"}) << c.modo;
        } else {
            EXPECT_TRUE(llamador->llamadas.isEmpty()) << c.modo;
        }
    }
}

TEST_F(ConsultasRegistroTest, TheMarginIsAskedForFirst)
{
    struct Caso {
        const char* respuesta; // null = Cancel
        // Cancel, an empty reply and "doce" are all refused. Blanks around a number are dropped,
        // so " 8 " is sent as 8, and "0" is a valid margin, not a missing one.
        const char* margen;    // null = refused
    } casos[] = {
        {nullptr, nullptr}, {"", nullptr}, {"doce", nullptr}, {"12.5", "12.5"}, {" 8 ", "8"}, {"0", "0"},
    };
    for (const Caso& c : casos) {
        cajas.Olvidar();
        zConsultas* d = Abrir("ESP15");
        // The client sent as @IdCliente comes from this caption, C-900, and not from the picked
        // row, whose key is 12.
        d->Param1->Caption("C-900");
        if (c.respuesta)
            cajas.ResponderTexto(c.respuesta);
        d->Elegir();
        procesar();
        // Stops the test here if no dialog was shown, since the next lines read the first entry.
        ASSERT_GE(cajas.Mostradas().size(), 1u);
        EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::Texto);
        EXPECT_EQ(cajas.Mostradas()[0].texto, "Ingrese % de Margen");
        EXPECT_EQ(cajas.Mostradas()[0].titulo, "% Margen");
        EXPECT_EQ(cajas.Mostradas()[0].defecto, "0");
        if (!c.margen) {
            // A null reply, the Cancel case, can be streamed too: GoogleTest prints a null C
            // string as (null).
            EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se recibio un valor numerico aceptable"})
                << c.respuesta;
            EXPECT_TRUE(db.Llamadas().empty());
            EXPECT_EQ(Pantallas::cargada<zConsultas>(), d);
            // A refused margin leaves the lookup open, so it is closed by hand before the next
            // case opens another.
            d->Cerrar();
            procesar();
        } else {
            EXPECT_EQ(registros(), QStringList{QStringLiteral("qorSetClienteInterno @Opcion=Texto:'03' "
                                                              "@IdCliente=Texto:'C-900' @Margen=Decimal:%1 "
                                                              "@IdUsuario=Texto:'ana'")
                                                   .arg(c.margen)});
            EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);
        }
    }
}

TEST_F(ConsultasRegistroTest, AConnectionThatCannotOpenRecordsNothingAndKeepsTheDialog)
{
    zConsultas* d = Abrir("ESP1", "2");
    // Set only after Abrir, whose search needs a connection that opens. The failure then hits the
    // recording alone.
    db.FallarApertura("Servidor no disponible");
    d->Elegir();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Servidor no disponible"});
    EXPECT_TRUE(db.Llamadas().empty());
    // The grid cell that ESP1 would fill in row 2 stays empty, so the name is not shown ahead of a
    // successful call.
    EXPECT_EQ(llamador->vsData->Texto(2, 17), "");
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), d);
}

TEST_F(ConsultasRegistroTest, ACallerWithoutTheMembersOfItsModeRecordsNothing)
{
    auto* vacia = Pantallas::de<frmPrueba_Vacia>();
    vacia->Mostrar();
    // The modes need different things from the caller: a grid, an operation, a property or text
    // boxes. ESP12 runs getDataDVCte only after its call, so an empty call list shows that members
    // are checked before anything is sent.
    for (const char* modo : {"ESP1", "ESP10", "ESP11", "ESP12"}) {
        zConsultas* d = Abrir(modo, "1", vacia);
        EXPECT_THROW(d->Elegir(), std::runtime_error) << modo;
        EXPECT_TRUE(db.Llamadas().empty()) << modo;
        EXPECT_EQ(Pantallas::cargada<zConsultas>(), d) << modo;
        // The exception leaves the lookup open, so it has to be closed before the next mode is
        // tried.
        d->Cerrar();
        procesar();
    }
    // A grid row that is not there.
    zConsultas* d = Abrir("ESP2", "9");
    // The grid ends at row 4, so Tag "9" points past it. A bad row gives out_of_range, while a
    // missing member gives runtime_error, and the first is not derived from the second.
    EXPECT_THROW(d->Elegir(), std::out_of_range);
    EXPECT_TRUE(db.Llamadas().empty());
}

TEST(ConsultasRegistro, RecordingModesAreKnownByName)
{
    for (const char* m : {"ESP1", "ESP2", "ESP5", "ESP6", "ESP7", "ESP8", "ESP9", "ESP10", "ESP11", "ESP12",
                          "ESP13", "ESP14", "ESP15", "PRA", "ATP", "32", "35", "36", "37"})
        EXPECT_TRUE(EsModoQueRegistra(m)) << m;
    // Lower-case "esp1" is not known here, although the lookup accepts that spelling when opened.
    // The name must therefore be in upper case before this function is asked.
    for (const char* m : {"TAG", "NOR", "LOT", "ESP3", "ESP4", "ESP16", "33", "esp1", ""})
        EXPECT_FALSE(EsModoQueRegistra(m)) << m;
}

// The stand-in records each pick and refuses one without its document.
TEST(ConsultasRegistroSuite, TheStandInRecordsPicksAndRefusesOneWithoutItsDocument)
{
    // This test doesn't use the fixture, so it prepares the session, the screen and the database
    // itself and restores the globals at its end. The temporary folder keeps its database apart
    // from other runs.
    TempDir dir;
    PrepararSuiteDb();
    Sesion = RegistroSesion();
    Sesion.IdUsuario = "demo";
    Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
    ScriptedDialogs cajas;
    BuscarAlCargar = false;
    auto* llamador = Pantallas::de<frmPrueba_Documento>();
    llamador->Mostrar();
    // Opens the lookup and adds one row by hand instead of searching. Its columns follow the usual
    // order of code, name and further values: ART-5 is the key and "2" becomes @IdTipoArticulo.
    auto abrir = [&](const char* modo, const char* tag) {
        ParametrosConsulta = RegistroParametrosConsulta();
        ParametrosConsulta.TipoConsulta = 22;
        ParametrosConsulta.ModoConsulta = modo;
        ParametrosConsulta.FormaLlamadora = llamador;
        MostrarConsulta();
        zConsultas* d = Pantallas::cargada<zConsultas>();
        d->Tag = tag;
        d->lvData->AgregarItem("ART-5", {"Harina", "2", "", ""});
        d->lvData->setCurrentItem(d->lvData->topLevelItem(0));
        return d;
    };

    zConsultas* d = abrir("PRA", "");
    d->Elegir();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8("Error: No se indicó la fórmula.")});
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), d);
    // The refused dialog is still open with its row selected, so giving it the formula number is
    // enough to pick again.
    d->Tag = "8";
    cajas.Olvidar();
    d->Elegir();
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);

    llamador->Tag = "B-14";
    abrir("ESP13", "")->Elegir();
    procesar();
    EXPECT_EQ(Pantallas::cargada<zConsultas>(), nullptr);

    ASSERT_TRUE(AbrirConexion());
    // Reads the picks back in the order they were recorded. PRA was tried twice, but only the
    // accepted try may appear, which leaves two rows: one for PRA and one for ESP13.
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia(
        "SELECT Procedimiento, Opcion, Parametros, IdUsuario FROM EleccionesConsulta ORDER BY IdEleccion"));
    QStringList filas;
    for (; !rs.Fin(); rs.Siguiente())
        filas << rs["Procedimiento"].aTexto() + " " + rs["Opcion"].aTexto() + " " + rs["IdUsuario"].aTexto() +
                     " | " + rs["Parametros"].aTexto();
    rs.Cerrar();
    CerrarConexion();
    EXPECT_EQ(filas,
              (QStringList{"qorSetFormulas 09 demo | @Opcion=Texto:'09' @IdFormula=Entero:8 "
                           "@IdArticulo=Texto:'ART-5' @IdTipoArticulo=Entero:2 @IdUsuario=Texto:'demo'",
                           "qorSetVendedores 03 demo | @Opcion=Texto:'03' @IdBo=Texto:'B-14' "
                           "@IdVendedor=Texto:'ART-5' @IdUsuario=Texto:'demo'"}));

    // Unloads the screens before resetting the parameters, which still point to the calling
    // screen.
    Pantallas::descargarTodas();
    procesar();
    ParametrosConsulta = RegistroParametrosConsulta();
    Sesion = RegistroSesion();
}

} // namespace

#include "ConsultasRegistroTest.moc"
