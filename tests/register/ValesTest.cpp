// The two voucher screens: the cut loaded when its number is left (and the box kept when it is no
// cash cut), the checks of "Grabar" in their order, the number taken and the voucher recorded on one
// connection, the voucher's dump and its paper, and both screens unloaded when its preview closes.
#include "register/frmMov_ValeCierre.h"
#include "register/frmMov_ValeCorte.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "Comun.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/VistaPrevia.h"
#include "register/arMov_ValeCorte.h"
#include "shell/Empresa.h"
#include "shell/ImportesTecleados.h"
#include "support/PaginaPintada.h"
#include "support/PruebaGuionada.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Answers option "M", the lookup of a cut by its number. The currency id GTQ and the slip 7001234
// are fixed, so tests that expect those values depend on this row; only the amount, the currency's
// description and its sign vary.
Recordset corte(const char* disponible, const char* moneda = "QUETZALES", const char* signo = "Q ")
{
    return ScriptedDb::Filas({"VALORDEP", "DESCRIPCION", "IDMONEDA", "BOLETA", "SIGNO"},
                             {{D(disponible), Valor(moneda), Valor("GTQ"), Valor("7001234"), Valor(signo)}});
}

// The one-row answer to option "J" of qorSetCajas, from which the screens take the new voucher's
// number before they record it.
Recordset numeroVale(long long n)
{
    return ScriptedDb::Filas({"NUMERO"}, {{Valor(n)}});
}

// Replaces the box's content through real key events, so the key filters run, which setText would
// bypass. It does not leave the box: whatever happens on leaving, such as formatting an amount or
// loading a cut, waits until the focus moves.
void escribir(CajaTexto* caja, const QString& teclas)
{
    caja->setFocus();
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_Backspace);
    QTest::keyClicks(caja, teclas);
}

// Fixture for the voucher against a cut, and base of the one for the register. The screens belong
// to Pantallas, so a pointer taken from it must not be used once the screen has been unloaded.
class Vales : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("cajero1");
        // This name ends up on the voucher, in the label NomCom and in the dump, so changing it
        // changes what the tests below expect.
        SYSDATA.NOMCORP = QStringLiteral("DISTRIBUIDORA DEMO, S.A.");
        // The callback captures this fixture, which is why TearDown has to replace it before the
        // fixture dies.
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
    }
    void TearDown() override
    {
        // Abierto gives the open voucher or null. Each pass closes one preview and lets its events
        // run; without that processing the loop could keep finding the same voucher.
        while (arMov_ValeCorte* v = arMov_ValeCorte::Abierto()) {
            v->CerrarVista();
            procesar();
        }
        // Cleared before the remaining screens are unloaded, because unloading a screen calls back
        // to the menu.
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }

    // Loads the screen if it is not loaded yet, shows it and lets its activation finish, so that
    // callers find it ready for keys.
    frmMov_ValeCierre* abrirCierre()
    {
        auto* s = Pantallas::de<frmMov_ValeCierre>();
        s->Mostrar();
        procesar();
        return s;
    }
    // The cashier types the cut number and leaves the box with Enter.
    void cargarCorte(frmMov_ValeCierre* s, const QString& numero)
    {
        escribir(s->IDCorte, numero);
        QTest::keyClick(s->IDCorte, Qt::Key_Return);
        procesar();
    }

    // Collects the texts of the message boxes, so a test can compare exactly what the cashier was
    // told. Olvidar empties it between steps.
    ScriptedDialogs cajas;
    int vueltasAlMenu = 0;
};

// ---- against a cut ---------------------------------------------------------------------------

TEST_F(Vales, LeavingTheCutNumberLoadsTheCut)
{
    db.Responder("qorGetCajas", "M", corte("1500"));
    frmMov_ValeCierre* s = abrirCierre();
    cargarCorte(s, "12");

    EXPECT_EQ(llamadas("qorGetCajas", "M"), QStringList{"qorGetCajas @OPCION=Texto:'M' @NUMERO=Decimal:12"});
    // The amount arrives as 1500 and is shown with a thousands separator and two decimals, while
    // the description goes to the caption of IdMoneda and the id to its Tag.
    EXPECT_EQ(s->Disponible->Caption(), "1,500.00");
    EXPECT_EQ(s->IdMoneda->Caption(), "QUETZALES");
    EXPECT_EQ(s->IdMoneda->Tag, "GTQ");
    EXPECT_EQ(s->Boleta->Caption(), "7001234");
    EXPECT_EQ(s->xMon->Caption(), "Q ");
    // An accepted number lets the focus move on; a refused one brings it back to IDCorte, as the
    // next test shows.
    EXPECT_EQ(QApplication::focusWidget(), s->NuevaBoleta);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(Vales, ANumberThatIsNoCashCutKeepsTheFocusAndEmptiesTheCut)
{
    db.Responder("qorGetCajas", "M", corte("1500"));
    // The second answer has the columns but no rows: cut 12 gets the first and number 99 this one,
    // which is how the server says that the number is no cash cut.
    db.Responder("qorGetCajas", "M",
                 ScriptedDb::Filas({"VALORDEP", "DESCRIPCION", "IDMONEDA", "BOLETA", "SIGNO"}));
    frmMov_ValeCierre* s = abrirCierre();
    cargarCorte(s, "12");
    cargarCorte(s, "99");

    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: CORTE INVALIDO O NO EN EFECTIVO"});
    EXPECT_EQ(QApplication::focusWidget(), s->IDCorte);
    // The refused number is left selected, so the next key typed replaces it.
    EXPECT_EQ(s->IDCorte->selectedText(), "99");
    // Nothing of cut 12 is left to record a voucher against.
    EXPECT_EQ(s->Disponible->Caption(), "");
    EXPECT_EQ(s->Boleta->Caption(), "");
    EXPECT_EQ(s->IdMoneda->Tag, "");

    // A click on "Grabar" that tries to leave the refused number is cancelled with the move.
    cajas.Olvidar();
    // A real click is needed here, since calling Grabar directly would not try to take the focus
    // out of the box and its check would not run.
    QTest::mouseClick(s->btActualizar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: CORTE INVALIDO O NO EN EFECTIVO"});
    EXPECT_TRUE(db.LlamadasA("qorSetCajas").empty());

    // "Salir" leaves without the check.
    cajas.Olvidar();
    QTest::mouseClick(s->btRegresar, Qt::LeftButton);
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_EQ(Pantallas::cargada<frmMov_ValeCierre>(), nullptr);
    // One screen was loaded, so its unloading returns to the menu once.
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(Vales, TheBoxesFilterWhatIsTyped)
{
    // Typing in the next box leaves IDCorte and so looks the number up. Without this answer the
    // lookup would find no cut, and the last check, that no message appeared, would fail.
    db.Responder("qorGetCajas", "M", corte("1500"));
    frmMov_ValeCierre* s = abrirCierre();
    // The letter and the minus are dropped and the point is kept: 1, 2, point, 5 gives 12.5.
    escribir(s->IDCorte, "1a2.5-");
    EXPECT_EQ(s->IDCorte->text(), "12.5");
    escribir(s->NuevaBoleta, "ab-7");
    EXPECT_EQ(s->NuevaBoleta->text(), "AB-7");
    escribir(s->Nombre, "ana nu");
    // The event is built by hand to carry a lower-case ñ as its text, so the expected Ñ proves
    // that the change to capitals also covers letters beyond plain ASCII.
    QKeyEvent enie(QEvent::KeyPress, Qt::Key_Ntilde, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(s->Nombre, &enie);
    EXPECT_EQ(s->Nombre->text(), "ANA NUÑ");
    escribir(s->Razon, "flete");
    EXPECT_EQ(s->Razon->text(), "FLETE");
    // The letter and the second point are dropped, and the digits after each still count: 1, 5,
    // point, 0, 0 gives 15.00.
    escribir(s->Valor, "1a5.0.0");
    EXPECT_EQ(s->Valor->text(), "15.00");
    s->Razon->setFocus();
    procesar();
    EXPECT_EQ(s->Valor->text(), "15.00");
    // The separator is added only when the box is left, so 1500 becomes 1,500.00 after the focus
    // moves to Nombre.
    escribir(s->Valor, "1500");
    s->Nombre->setFocus();
    procesar();
    EXPECT_EQ(s->Valor->text(), "1,500.00");
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

// One row of the tables for both screens. The register's loop reads neither boleta nor foco, since
// that screen has no slip to check and a refusal there does not move the focus.
struct CasoCheque {
    const char* nombre;
    const char* disponible; // null: no cut loaded
    const char* valor;
    const char* persona;
    const char* razon;
    const char* boleta;
    const char* mensaje; // null: the voucher is recorded
    const char* foco;    // control that has the focus afterwards (null: unchanged)
};

TEST_F(Vales, GrabarChecksInItsOrderAgainstACut)
{
    // Lengths count without the outer blanks: PEREZ passes with five letters, "  ANA  " fails with
    // three although it is seven characters long, and " AGUA " fails with four. An amount equal to
    // the availability passes. The thousands case would fail if the comparison stumbled over the
    // separator in the label 12,345.67. The last row breaks name, reason and slip at once, and
    // only the name's message may appear.
    const CasoCheque casos[] = {
        {"sin corte cargado", nullptr, "10", "JUAN PEREZ", "FLETE DE MERCADERIA", "7001",
         "ERROR: NO HAY DISPONIBILIDAD EN CORTE PARA OPERAR ESTE VALE", nullptr},
        {"mas que lo disponible", "100", "100.01", "JUAN PEREZ", "FLETE DE MERCADERIA", "7001",
         "ERROR: NO HAY DISPONIBILIDAD EN CORTE PARA OPERAR ESTE VALE", nullptr},
        {"igual a lo disponible", "100", "100", "JUAN PEREZ", "FLETE DE MERCADERIA", "7001", nullptr,
         nullptr},
        // The label shows 100.01; the cut holds less.
        {"mas que lo disponible en milesimas", "100.005", "100.01", "JUAN PEREZ", "FLETE DE MERCADERIA",
         "7001", "ERROR: NO HAY DISPONIBILIDAD EN CORTE PARA OPERAR ESTE VALE", nullptr},
        {"miles", "12345.67", "12345.67", "JUAN PEREZ", "FLETE DE MERCADERIA", "7001", nullptr, nullptr},
        {"nombre de cinco", "100", "5", "PEREZ", "FLETE DE MERCADERIA", "7001", nullptr, nullptr},
        {"cuatro letras entre blancos", "100", "5", "  ANA  ", "FLETE DE MERCADERIA", "7001",
         "ERROR: INGRESE UN NOMBRE VALIDO!", "Nombre"},
        {"razon corta", "100", "5", "JUAN PEREZ", " AGUA ", "7001", "ERROR: INGRESE UNA RAZON VALIDA!",
         "Razon"},
        {"valor cero", "100", "0", "JUAN PEREZ", "FLETE DE MERCADERIA", "7001",
         "ERROR: INGRESE UN VALOR MAYOR A CERO!", "Valor"},
        {"valor negativo pegado", "100", "-5", "JUAN PEREZ", "FLETE DE MERCADERIA", "7001",
         "ERROR: INGRESE UN VALOR MAYOR A CERO!", "Valor"},
        {"sin nueva boleta", "100", "5", "JUAN PEREZ", "FLETE DE MERCADERIA", "   ",
         "ERROR: INGRESE UN NUMERO DE BOLETA VALIDO", "NuevaBoleta"},
        {"el nombre antes que la razon", "100", "5", "ANA", "AGUA", "", "ERROR: INGRESE UN NOMBRE VALIDO!",
         "Nombre"},
    };
    for (const CasoCheque& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Drops the calls and messages of the previous case, so the counts and texts checked below
        // belong to this case alone.
        db.Olvidar();
        cajas.Olvidar();
        // A null availability stands for no cut loaded: the number is then not typed below, and
        // the zero here only keeps the helper from receiving a null pointer.
        db.Responder("qorGetCajas", "M", corte(c.disponible ? c.disponible : "0"));
        db.Responder("qorSetCajas", "J", numeroVale(7));
        db.Responder("qorSetCajas", "L", Recordset());
        frmMov_ValeCierre* s = abrirCierre();
        if (c.disponible)
            cargarCorte(s, "12");
        // Pasted, as the filters would not let some of them be typed.
        s->NuevaBoleta->setText(QString::fromUtf8(c.boleta));
        s->Valor->setText(QString::fromUtf8(c.valor));
        s->Razon->setText(QString::fromUtf8(c.razon));
        s->Nombre->setText(QString::fromUtf8(c.persona));
        // Puts the focus in a known place, so that a refusal that does not move it can be told
        // from one that sends it to the faulty box.
        s->NuevaBoleta->setFocus();
        procesar();
        // Called directly because a click could itself move the focus, which is part of what is
        // checked afterwards.
        s->Grabar();
        procesar();
        if (c.mensaje) {
            EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_TRUE(db.LlamadasA("qorSetCajas").empty());
            EXPECT_TRUE(s->isEnabled());
            // There may be no focused widget, hence the null guard before its name is read.
            QWidget* foco = QApplication::focusWidget();
            EXPECT_EQ(foco ? foco->objectName() : QString(),
                      c.foco ? QString::fromLatin1(c.foco) : "NuevaBoleta");
        } else {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
            EXPECT_EQ(db.LlamadasA("qorSetCajas", "L").size(), 1u);
            // After recording, the screen stays disabled while the preview is open, so the same
            // voucher cannot be recorded again with a second click.
            EXPECT_FALSE(s->isEnabled());
        }
        // An accepted case leaves a preview open and its screen disabled. Both have to go before
        // the next case, which needs a freshly loaded, enabled screen.
        while (arMov_ValeCorte* v = arMov_ValeCorte::Abierto()) {
            v->CerrarVista();
            procesar();
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(Vales, TheVoucherIsNumberedRecordedOnOneConnectionAndPrinted)
{
    // The blanks around the sign are deliberate: the voucher has to trim them and add a point, so
    // " Q " is printed as "Q.".
    db.Responder("qorGetCajas", "M", corte("2000", "QUETZALES", " Q "));
    db.Responder("qorSetCajas", "J", numeroVale(17));
    db.Responder("qorSetCajas", "L", Recordset());
    frmMov_ValeCierre* s = abrirCierre();
    // The date sent as @FECHA is read from this label's Tag, and the text goes out exactly as it
    // stands here.
    s->lMoneda->Tag = QStringLiteral("15/12/2026");
    cargarCorte(s, "12");
    escribir(s->NuevaBoleta, "7002001");
    escribir(s->Valor, "1500");
    escribir(s->Razon, "compra de garrafones de agua");
    escribir(s->Nombre, "juan carlos perez");
    // Counted just before the click, because loading the cut may already have opened connections;
    // only the difference belongs to the recording.
    const size_t aperturas = db.Aperturas().size();
    QTest::mouseClick(s->btActualizar, Qt::LeftButton);
    procesar();

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
    const QStringList escritas = llamadas("qorSetCajas");
    ASSERT_EQ(escritas.size(), 2);
    EXPECT_EQ(escritas[0], "qorSetCajas @OPCION=Texto:'J'");
    // The number given by the first call, 17, comes back here as @IDVALE, so the order of the two
    // calls matters. The slip of the cut goes as @BOLETA and the one typed as @NUEVABOLETA, and
    // the amount is sent as a number, without the separator the box shows.
    EXPECT_EQ(escritas[1], "qorSetCajas @OPCION=Texto:'L' @IDVALE=Entero:17 @CORTE=Decimal:12 "
                           "@FECHA=Texto:'15/12/2026' @NOMBRE=Texto:'JUAN CARLOS PEREZ' "
                           "@RAZON=Texto:'COMPRA DE GARRAFONES DE AGUA' @NUEVABOLETA=Texto:'7002001' "
                           "@BOLETA=Texto:'7001234' @VALOR=Decimal:1500");
    // Both on the one connection the operation opened.
    EXPECT_EQ(db.Aperturas().size(), aperturas + 1);
    EXPECT_FALSE(s->isEnabled());

    arMov_ValeCorte* vale = arMov_ValeCorte::Abierto();
    ASSERT_NE(vale, nullptr);
    ASSERT_NE(vale->Vista(), nullptr);
    EXPECT_EQ(vale->Vista()->windowTitle(), "Vale");
    EXPECT_EQ(vale->etiqueta("VALOR").Text, "1,500.00");
    EXPECT_EQ(vale->etiqueta("SINGO").Text, "Q.");
    // The words are made from the amount and end with the currency's description from the cut, not
    // with its id.
    EXPECT_EQ(vale->etiqueta("ValLetras").Text, "UN MIL QUINIENTOS CON 00/100 QUETZALES");
    EXPECT_EQ(vale->Margenes.superior, 720);
    EXPECT_EQ(vale->Margenes.izquierdo, 720);
    EXPECT_EQ(vale->Pages().size(), 1u);
    // The whole layout is compared with a stored dump, so any intended change to the voucher's
    // design or to the data typed above needs that file brought up to date too.
    EXPECT_TRUE(CoincideConDorado(vale->Dump(), Dorado("vale_corte.txt")));
    EXPECT_TRUE(InformeFiel(*vale));

    // Closing the preview unloads the voucher screens; the unloaded one shows the menu.
    auto* otra = Pantallas::de<frmMov_ValeCorte>();
    (void)otra;
    // The register's screen was loaded above without being shown, so closing the preview has to
    // unload a screen that took no part in this voucher as well.
    vale->CerrarVista();
    procesar();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_ValeCierre>(), nullptr);
    EXPECT_EQ(Pantallas::cargada<frmMov_ValeCorte>(), nullptr);
    EXPECT_EQ(arMov_ValeCorte::Abierto(), nullptr);
    // One return for each of the two screens unloaded.
    EXPECT_EQ(vueltasAlMenu, 2);
}

TEST_F(Vales, AFailedRecordLeavesTheScreenAsItWasAndPrintsNothing)
{
    db.Responder("qorGetCajas", "M", corte("2000"));
    db.Responder("qorSetCajas", "J", numeroVale(17));
    // The failure comes at the second call, after number 17 has been given out, so this covers an
    // operation that breaks off halfway.
    db.FallarComando("qorSetCajas", "L", "El corte ya fue cerrado");
    frmMov_ValeCierre* s = abrirCierre();
    cargarCorte(s, "12");
    s->NuevaBoleta->setText("7002001");
    s->Valor->setText("100.00");
    s->Razon->setText("PAGO DE FLETE");
    s->Nombre->setText("JUAN PEREZ");
    s->Grabar();
    procesar();
    // The server's own text reaches the cashier, with only "Error: " put before it.
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El corte ya fue cerrado"});
    EXPECT_TRUE(s->isEnabled());
    EXPECT_EQ(arMov_ValeCorte::Abierto(), nullptr);

    // A number the server does not give back records nothing.
    cajas.Olvidar();
    db.Olvidar();
    // Columns without a row: the call itself succeeds, but there is no number to read.
    db.Responder("qorSetCajas", "J", ScriptedDb::Filas({"NUMERO"}));
    // Nothing is typed again: the failed attempt left the cut and the boxes as they were, so a
    // second try gets past the checks and reaches the server.
    s->Grabar();
    procesar();
    // Asserted rather than expected, because the next line reads the first message and must not
    // run on an empty list.
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: El servidor no devolvió el número del vale"));
    EXPECT_TRUE(db.LlamadasA("qorSetCajas", "L").empty());
    EXPECT_TRUE(s->isEnabled());
}

TEST_F(Vales, TheVoucherPrintsOnItsOwnPaperSize)
{
    TempDir salida;
    // The PDF is written to a folder of this test's own, so the single file found there later can
    // only be this voucher.
    FijarCarpetaPdf(salida.ruta());
    InstalarImpresoras(nullptr);
    Printer.Elegir(ImpresoraPdf);
    // The report is filled by hand, with no screen and no database. The long reason is there to
    // give the layout more text than one short line.
    arMov_ValeCorte::Datos d;
    d.numero = 3;
    d.nomCorp = QStringLiteral("DISTRIBUIDORA DEMO, S.A.");
    d.signo = QStringLiteral("US$.");
    d.valor = QStringLiteral("25.50");
    d.letras = QStringLiteral("VEINTICINCO CON 50/100 DOLARES AMERICANOS");
    d.razon = QStringLiteral("PAGO DE FLETE DE MERCADERIA DESDE LA BODEGA CENTRAL HASTA LA AGENCIA DE "
                             "ESCUINTLA, CON DESCARGA INCLUIDA");
    d.nombre = QStringLiteral("MARIA ELENA CASTILLO");
    arMov_ValeCorte* vale = arMov_ValeCorte::Mostrar(d);
    ASSERT_NE(vale, nullptr);
    ASSERT_TRUE(vale->PrintReport(1));
    const QStringList archivos = QDir(salida.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(archivos.size(), 1);
    const QString pdf = QDir(salida.ruta()).filePath(archivos.first());
    const PaginasPdf paginas = LeerPaginasPdf(pdf);
    ASSERT_EQ(paginas.medidas.size(), 1);
    // PDF sizes are in points, 72 to the inch: 612 / 72 = 8.5 and 396 / 72 = 5.5. One point of
    // tolerance absorbs rounding.
    EXPECT_NEAR(paginas.medidas[0].width(), 612, 1);  // 8.5 inches
    EXPECT_NEAR(paginas.medidas[0].height(), 396, 1); // 5.5 inches
    // A help for looking at the result by eye: when the variable is set, the PDF is copied and
    // drawn at 100 dots per inch. The checks above do not depend on it.
    if (const char* png = std::getenv("TRAMONTA_PNG_VALE")) {
        QFile::copy(pdf, QString::fromLocal8Bit(png) + QStringLiteral(".pdf"));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {"-png", "-r", "100", pdf, QString::fromLocal8Bit(png)});
    }
    FijarCarpetaPdf(QString());
}

// ---- against a register's availability ---------------------------------------------------------

Recordset monedas()
{
    // The order matters: the screen selects the first row, so GTQ is the currency loaded on
    // opening and USD has index 1.
    return ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION"}, {{Valor("GTQ"), Valor("QUETZALES")},
                                                           {Valor("USD"), Valor("DOLARES AMERICANOS")}});
}

// The answer to option "K", the availability of one currency in a register. Its amount column is
// DISPONIBLE, where a cut's is VALORDEP.
Recordset disponible(const char* monto, const char* moneda, const char* signo)
{
    return ScriptedDb::Filas({"DISPONIBLE", "DESCRIPCION", "SIGNO"},
                             {{D(monto), Valor(moneda), Valor(signo)}});
}

// The same fixture for the screen that draws on a register instead of a cut; it adds only the way
// to open it.
class ValesCaja : public Vales
{
protected:
    frmMov_ValeCorte* abrir()
    {
        auto* s = Pantallas::de<frmMov_ValeCorte>();
        // The Tag carries the register's number, sent as @NUMERO. It has to be set before the
        // screen is shown, because the activation already queries with it.
        s->Tag = QStringLiteral("3");
        s->Mostrar();
        procesar();
        return s;
    }
};

TEST_F(ValesCaja, EachActivationListsTheCurrenciesPaddedAndLoadsTheFirst)
{
    db.Responder("qorGetCajas", "J", monedas());
    db.Responder("qorGetCajas", "K", disponible("850.5", "QUETZALES", "Q"));
    frmMov_ValeCorte* s = abrir();

    ASSERT_EQ(s->cbMoneda->count(), 2);
    // The id is filled up to five characters before " - ", so GTQ gets two blanks and the
    // separator brings the third. The fixed-width font checked below keeps the descriptions in
    // line.
    EXPECT_EQ(s->cbMoneda->itemText(0), "GTQ   - QUETZALES");
    EXPECT_EQ(s->cbMoneda->itemText(1), "USD   - DOLARES AMERICANOS");
    EXPECT_EQ(s->cbMoneda->currentIndex(), 0);
    EXPECT_EQ(s->cbMoneda->font().family(), "Courier New");
    // The list is asked for first and then the availability of its first currency, whose id is
    // sent with its padding: 'GTQ  '.
    EXPECT_EQ(llamadas("qorGetCajas"),
              (QStringList{"qorGetCajas @OPCION=Texto:'J' @NUMERO=Entero:3",
                           "qorGetCajas @OPCION=Texto:'K' @IDMONEDA=Texto:'GTQ  ' @NUMERO=Entero:3"}));
    EXPECT_EQ(s->Disponible->Caption(), "850.50");
    // Here the caption holds the description and the Tag the sign, while on the cut's screen the
    // caption of xMon holds the sign.
    EXPECT_EQ(s->xMon->Caption(), "QUETZALES");
    EXPECT_EQ(s->xMon->Tag, "Q");

    // Choosing another currency loads its availability.
    db.Olvidar();
    db.Responder("qorGetCajas", "K", disponible("120", "DOLARES AMERICANOS", "US$"));
    s->cbMoneda->setCurrentIndex(1);
    // In Qt, activated is sent only when the user chooses an item, not by setCurrentIndex, so the
    // test has to emit it to have the availability loaded.
    emit s->cbMoneda->activated(1);
    EXPECT_EQ(llamadas("qorGetCajas"),
              QStringList{"qorGetCajas @OPCION=Texto:'K' @IDMONEDA=Texto:'USD  ' @NUMERO=Entero:3"});
    EXPECT_EQ(s->Disponible->Caption(), "120.00");
    EXPECT_EQ(s->xMon->Tag, "US$");

    // Back from another screen of the program: the list again, the first currency again.
    db.Olvidar();
    db.Responder("qorGetCajas", "K", disponible("850.5", "QUETZALES", "Q"));
    // Showing the other screen takes the activation away, so that showing this one again counts as
    // a new activation.
    auto* otra = Pantallas::de<frmMov_ValeCierre>();
    otra->Mostrar();
    procesar();
    s->Mostrar();
    procesar();
    EXPECT_EQ(db.LlamadasA("qorGetCajas", "J").size(), 1u);
    // The index was 1 before leaving, so this proves that the list was filled again and the
    // earlier choice was not kept.
    EXPECT_EQ(s->cbMoneda->currentIndex(), 0);
    EXPECT_EQ(s->Disponible->Caption(), "850.50");
}

TEST_F(ValesCaja, ARegisterWithoutCurrenciesOrAvailabilityShowsNothingAvailable)
{
    db.Responder("qorGetCajas", "J", ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION"}));
    frmMov_ValeCorte* s = abrir();
    EXPECT_EQ(s->cbMoneda->count(), 0);
    EXPECT_EQ(s->Disponible->Caption(), "0.00");
    // With no currency in the list there is no id to ask with, so the second query is not made.
    EXPECT_TRUE(db.LlamadasA("qorGetCajas", "K").empty());
    EXPECT_TRUE(cajas.Informaciones().isEmpty());

    db.Responder("qorGetCajas", "J", monedas());
    db.Responder("qorGetCajas", "K", ScriptedDb::Filas({"DISPONIBLE", "DESCRIPCION", "SIGNO"}));
    // Fills the list again without a new activation. This time there are currencies, but the
    // availability query returns no row, which also has to count as zero.
    s->GetMon();
    EXPECT_EQ(s->cbMoneda->count(), 2);
    EXPECT_EQ(s->Disponible->Caption(), "0.00");
    EXPECT_EQ(s->xMon->Caption(), "");
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    // Any positive amount exceeds an availability of zero; name and reason are valid, so only the
    // availability can cause the refusal.
    s->Valor->setText("1.00");
    s->Nombre->setText("JUAN PEREZ");
    s->Razon->setText("PAGO DE FLETE");
    s->Grabar();
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"ERROR: NO HAY DISPONIBILIDAD EN CAJA PARA OPERAR ESTE VALE"});
}

TEST_F(ValesCaja, GrabarChecksInItsOrderAgainstTheRegister)
{
    const CasoCheque casos[] = {
        {"mas que lo disponible", "100", "100.01", "JUAN PEREZ", "FLETE DE MERCADERIA", "",
         "ERROR: NO HAY DISPONIBILIDAD EN CAJA PARA OPERAR ESTE VALE", nullptr},
        {"igual a lo disponible", "100", "100", "JUAN PEREZ", "FLETE DE MERCADERIA", "", nullptr, nullptr},
        // The label shows 100.01; the register holds less.
        {"mas que lo disponible en milesimas", "100.005", "100.01", "JUAN PEREZ", "FLETE DE MERCADERIA", "",
         "ERROR: NO HAY DISPONIBILIDAD EN CAJA PARA OPERAR ESTE VALE", nullptr},
        {"miles", "12345.67", "12345.67", "JUAN PEREZ", "FLETE DE MERCADERIA", "", nullptr, nullptr},
        {"nombre de cinco", "100", "5", "PEREZ", "FLETE DE MERCADERIA", "", nullptr, nullptr},
        {"cuatro letras entre blancos", "100", "5", "  ANA  ", "FLETE DE MERCADERIA", "",
         "ERROR: INGRESE UN NOMBRE VALIDO!", nullptr},
        {"razon corta", "100", "5", "JUAN PEREZ", "AGUA", "", "ERROR: INGRESE UNA RAZON VALIDA!", nullptr},
        {"valor cero", "100", "0.00", "JUAN PEREZ", "FLETE DE MERCADERIA", "",
         "ERROR: INGRESE UN VALOR MAYOR A CERO!", nullptr},
    };
    // Differs from the loop for the cut in three ways: the availability arrives on opening, with
    // no number to type; the voucher is recorded with option "K" instead of "L"; and a refusal
    // leaves the focus in Razon, even when the faulty box is another.
    for (const CasoCheque& c : casos) {
        SCOPED_TRACE(c.nombre);
        db.Olvidar();
        cajas.Olvidar();
        db.Responder("qorGetCajas", "J", monedas());
        db.Responder("qorGetCajas", "K", disponible(c.disponible, "QUETZALES", "Q"));
        db.Responder("qorSetCajas", "J", numeroVale(8));
        db.Responder("qorSetCajas", "K", Recordset());
        frmMov_ValeCorte* s = abrir();
        s->Valor->setText(QString::fromUtf8(c.valor));
        s->Razon->setText(QString::fromUtf8(c.razon));
        s->Nombre->setText(QString::fromUtf8(c.persona));
        s->Razon->setFocus();
        procesar();
        s->Grabar();
        procesar();
        if (c.mensaje) {
            EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_TRUE(db.LlamadasA("qorSetCajas").empty());
            EXPECT_EQ(QApplication::focusWidget(), s->Razon); // stays where it was
        } else {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
            EXPECT_EQ(db.LlamadasA("qorSetCajas", "K").size(), 1u);
        }
        while (arMov_ValeCorte* v = arMov_ValeCorte::Abierto()) {
            v->CerrarVista();
            procesar();
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

// A currency whose id is longer than the 5 characters sent for it is listed whole and refused, so
// nothing goes out under another currency's id.
TEST_F(ValesCaja, ACurrencyIdLongerThanFiveCharactersIsRefused)
{
    // The long id comes first, so it is selected on opening. Cut to five characters it would go
    // out as USDOL, which is another id.
    db.Responder("qorGetCajas", "J",
                 ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION"}, {{Valor("USDOLAR"), Valor("DOLARES")},
                                                                 {Valor("GTQ"), Valor("QUETZALES")}}));
    db.Responder("qorSetCajas", "J", numeroVale(8));
    frmMov_ValeCorte* s = abrir();
    const QString aviso =
        "ERROR: EL CODIGO DE LA MONEDA USDOLAR TIENE MAS DE 5 CARACTERES; NO SE PUEDE OPERAR";
    EXPECT_EQ(s->cbMoneda->itemText(0), "USDOLAR - DOLARES");
    // The refusal already appears when the availability would be loaded, and again on "Grabar", so
    // neither a query nor a record goes out with that id.
    EXPECT_EQ(cajas.Informaciones(), QStringList{aviso});
    EXPECT_TRUE(db.LlamadasA("qorGetCajas", "K").empty());
    EXPECT_EQ(s->Disponible->Caption(), "0.00");
    cajas.Olvidar();
    s->Valor->setText("1.00");
    s->Nombre->setText("JUAN PEREZ");
    s->Razon->setText("PAGO DE FLETE");
    s->Grabar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{aviso});
    EXPECT_TRUE(db.LlamadasA("qorSetCajas").empty());
}

// Every way an amount reaches the voucher's box: what the box shows once left, what the cashier is
// told, and what is sent.
TEST_F(ValesCaja, WhatTheAmountBoxShowsIsWhatIsSent)
{
    const QString tooLarge = "ERROR: " + MensajeImporteExcesivo;
    const QString notPositive = "ERROR: INGRESE UN VALOR MAYOR A CERO!";
    // The way in decides the result: a typed -25 loses its minus and is sent as 25, while a pasted
    // one keeps it and is refused. Amounts are rounded to two decimals before they are judged and
    // sent, so 0.001 becomes 0.00 and is refused, and 10.125 goes out as 10.13.
    struct Case {
        Via via;
        QString input;
        QString shown;
        QString refusal; // empty: sent
        QString sent;
    } cases[] = {
        {Via::Tecleada, "25.5", "25.50", "", "25.5"},
        {Via::Pegada, "25.5", "25.50", "", "25.5"},
        {Via::Tecleada, "-25", "25.00", "", "25"},
        {Via::Pegada, "-25", "-25.00", notPositive, ""},
        {Via::Pegada, "0", "0.00", notPositive, ""},
        {Via::Pegada, "0.001", "0.00", notPositive, ""},
        {Via::Programa, "10.125", "10.13", "", "10.13"},
        {Via::Tecleada, "12abc", "12.00", "", "12"},
        // What typed keys could not have written stays as pasted and is refused as no amount.
        {Via::Pegada, "abc", "abc", "ERROR: " + MensajeImporteNoEsMonto, ""},
        {Via::Pegada, "1E3", "1E3", "ERROR: " + MensajeImporteNoEsMonto, ""},
        {Via::Pegada, "123456789.5", "123,456,789.50", "", "123456789.5"},
        // Carried, and said in words however large: the voucher is made.
        {Via::Pegada, QString(20, u'9'), "99,999,999,999,999,999,999.00", "", QString(20, u'9')},
        {Via::Programa, QString(38, u'9'), QString(38, u'9'), tooLarge, ""},
        {Via::Programa, QString(40, u'9'), QString(40, u'9'), tooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.input + " via " + QString::number(int(c.via))).toStdString());
        db.Olvidar();
        cajas.Olvidar();
        db.Responder("qorGetCajas", "J", monedas());
        // Larger than the twenty nines that must be accepted, so the availability does not get in
        // their way. The rows with 38 and 40 nines exceed it too, yet they expect the message
        // about size, so that check has to come first.
        db.Responder("qorGetCajas", "K", disponible("999999999999999999999999", "QUETZALES", "Q"));
        db.Responder("qorSetCajas", "J", numeroVale(8));
        db.Responder("qorSetCajas", "K", Recordset());
        frmMov_ValeCorte* s = abrir();
        s->Razon->setText("PAGO DE FLETE");
        s->Nombre->setText("JUAN PEREZ");
        // The last argument is the box that takes the focus afterwards, so that Valor is left and
        // formats its content.
        llevarACaja(s->Valor, c.via, c.input, s->Razon);
        // Text set by the program is not compared at this point: after "Grabar" it is compared
        // with the expected text if refused, or with the voucher's label if sent.
        if (c.via != Via::Programa) {
            EXPECT_EQ(s->Valor->text(), c.shown);
        }
        s->Grabar();
        procesar();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
            const auto vales = db.LlamadasA("qorSetCajas", "K");
            ASSERT_EQ(vales.size(), 1u);
            // Compared as decimals, not as text, so the formatting of the box does not matter
            // here; the next checks tie the printed amount to what the box shows.
            EXPECT_EQ(vales[0].parametro("@VALOR")->aDecimal(), D(c.sent.toLatin1().constData()));
            arMov_ValeCorte* vale = arMov_ValeCorte::Abierto();
            ASSERT_NE(vale, nullptr);
            EXPECT_EQ(vale->etiqueta("VALOR").Text, s->Valor->text());
        } else {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.refusal});
            EXPECT_TRUE(db.LlamadasA("qorSetCajas").empty());
            EXPECT_EQ(s->Valor->text(), c.shown);
        }
        while (arMov_ValeCorte* v = arMov_ValeCorte::Abierto()) {
            v->CerrarVista();
            procesar();
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(ValesCaja, TheVoucherCarriesTheChosenCurrency)
{
    db.Responder("qorGetCajas", "J", monedas());
    db.Responder("qorGetCajas", "K", disponible("500", "QUETZALES", "Q"));
    db.Responder("qorSetCajas", "J", numeroVale(21));
    db.Responder("qorSetCajas", "K", Recordset());
    frmMov_ValeCorte* s = abrir();
    // Registered after opening, so that GTQ takes the first answer and the choice of USD this one.
    // The blanks around the sign have to be gone on the voucher, which shows "US$.".
    db.Responder("qorGetCajas", "K", disponible("300", "DOLARES AMERICANOS", " US$ "));
    s->cbMoneda->setCurrentIndex(1);
    emit s->cbMoneda->activated(1);
    escribir(s->Valor, "25.5");
    escribir(s->Razon, "pago de flete");
    escribir(s->Nombre, "maria castillo");
    const size_t aperturas = db.Aperturas().size();
    QTest::mouseClick(s->btActualizar, Qt::LeftButton);
    procesar();

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
    // The currency goes out with the padded id of the item chosen, and @NUMERO is the register
    // from the screen's Tag. The texts typed in small letters arrive in capitals.
    EXPECT_EQ(
        llamadas("qorSetCajas"),
        (QStringList{"qorSetCajas @OPCION=Texto:'J'",
                     "qorSetCajas @OPCION=Texto:'K' @IDVALE=Entero:21 @NUMERO=Entero:3 @FECHA=Texto:'' "
                     "@NOMBRE=Texto:'MARIA CASTILLO' @RAZON=Texto:'PAGO DE FLETE' @IDMONEDA=Texto:'USD  ' "
                     "@VALOR=Decimal:25.5"}));
    EXPECT_EQ(db.Aperturas().size(), aperturas + 1);
    EXPECT_FALSE(s->isEnabled());
    arMov_ValeCorte* vale = arMov_ValeCorte::Abierto();
    ASSERT_NE(vale, nullptr);
    EXPECT_EQ(vale->etiqueta("Numero").Text, "21");
    EXPECT_EQ(vale->etiqueta("SINGO").Text, "US$.");
    EXPECT_EQ(vale->etiqueta("VALOR").Text, "25.50");
    EXPECT_EQ(vale->etiqueta("ValLetras").Text, "VEINTICINCO CON 50/100 DOLARES AMERICANOS");
    EXPECT_EQ(vale->etiqueta("NomCom").Text, "DISTRIBUIDORA DEMO, S.A.");
    vale->CerrarVista();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_ValeCorte>(), nullptr);
    // Only this screen was loaded, so there is one return, against two in the test where both
    // were.
    EXPECT_EQ(vueltasAlMenu, 1);
}

} // namespace
} // namespace tramonta::pruebas
