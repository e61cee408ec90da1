/*
 * Checks how a currency's list of marked codes is read, how marks are stored from the check list,
 * and how rates are shown, edited and sent from the rate grid. The first part calls EstaEnMonVal
 * directly; the other two open a screen over scripted replies and read back the recorded calls.
 * Each fixture's abrir() puts the current currency in lMoneda's Tag before showing the screen,
 * because the queries made on loading carry it. Edits go through real mouse and key events, so the
 * cell editor's own filtering is part of what is tested.
 */
#include <QLineEdit>

#include "Comun.h"
#include "catalogs/frmCat_MonedasTasas.h"

#include <QClipboard>

#include "catalogs/frmCat_MonedasVal.h"
#include "shell/ImportesTecleados.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// A code counts when a hyphen stands on both sides of it, which keeps GTQ from matching inside
// "-GTQX-" or "-XGTQ-" and rejects the unclosed "-MXN-GTQ". Blanks around the code asked for are
// ignored, as " GTQ " shows.
TEST(EstaEnMonVal, CodesCountOnlyBetweenTwoHyphensInAnyCase)
{
    struct Caso {
        const char* monval;
        const char* codigo;
        bool marcado;
    } casos[] = {
        {"-GTQ-MXN-", "GTQ", true}, {"-gtq-", "GTQ", true},     {"-GTQ-", " GTQ ", true},
        {"", "GTQ", false},         {"-GTQX-", "GTQ", false},   {"GTQ", "GTQ", false},
        {"-XGTQ-", "GTQ", false},   {"-MXN-GTQ", "GTQ", false}, {"-MXN-GTQ-", "gtq", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EstaEnMonVal(c.monval, c.codigo), c.marcado) << c.monval << " / " << c.codigo;
}

class ValoresTest : public PruebaCatalogo
{
protected:
    // Tag is set before Mostrar() because the query sent on loading takes its @IDMONEDA from it.
    void abrir(Recordset respuesta)
    {
        db.Responder("qorGetMonedas", "E", respuesta);
        val = Pantallas::de<frmCat_MonedasVal>();
        val->lMoneda->Tag = "USD";
        val->lMoneda->Caption("DOLARES");
        val->Mostrar();
        procesar();
    }
    // As the user's click on the check box does.
    void marcar(int item, bool marcado)
    {
        val->lvData->topLevelItem(item)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
        procesar();
    }
    frmCat_MonedasVal* val = nullptr;
};

TEST_F(ValoresTest, RowsAreCheckedWhenTheirCodeStandsInMonVal)
{
    // The rows with a list share the same one, so the result turns on the row's own code: GTQ
    // matches despite the case, MXN shares its opening hyphen with the code before it, and MX
    // fails because an N follows it.
    abrir(ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION", "MONVAL"},
                            {fila({"GTQ", "QUETZALES", "-gtq-MXN-"}), fila({"MXN", "PESOS", "-gtq-MXN-"}),
                             fila({"EUR", "EUROS", "-gtq-MXN-"}), fila({"MX", "OTRA", "-gtq-MXN-"}),
                             fila({"HNL", "LEMPIRAS", Valor()})}));
    EXPECT_EQ(val->Caption(), "Valor de la Moneda");
    EXPECT_EQ(llamadas("qorGetMonedas", "E"),
              QStringList{"qorGetMonedas @OPCION=Texto:'E' @IDMONEDA=Texto:'USD'"});
    ASSERT_EQ(val->lvData->Cantidad(), 5);
    EXPECT_TRUE(val->lvData->Marcado(0));
    EXPECT_TRUE(val->lvData->Marcado(1));
    EXPECT_FALSE(val->lvData->Marcado(2));
    EXPECT_FALSE(val->lvData->Marcado(3)) << "part of a longer code only";
    EXPECT_FALSE(val->lvData->Marcado(4)) << "a Null MONVAL";
    EXPECT_EQ(cuantas("qorSetMonedas"), 0) << "marks from the server store nothing";
}

TEST_F(ValoresTest, EachMarkAndUnmarkIsStoredAtOnce)
{
    abrir(ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION", "MONVAL"},
                            {fila({"GTQ", "QUETZALES", ""}), fila({"EUR", "EUROS", ""})}));
    marcar(1, true);
    // Marking a row also makes it the selected one.
    EXPECT_EQ(val->lvData->Seleccionado(), 1);
    marcar(1, false);
    // Option G stores a mark and H removes it. @IDMONEDA is the screen's currency and @IDMONEDA2
    // the code of the row touched.
    EXPECT_EQ(llamadas("qorSetMonedas"),
              (QStringList{"qorSetMonedas @OPCION=Texto:'G' @IDMONEDA=Texto:'USD' @IDMONEDA2=Texto:'EUR'",
                           "qorSetMonedas @OPCION=Texto:'H' @IDMONEDA=Texto:'USD' @IDMONEDA2=Texto:'EUR'"}));
    EXPECT_EQ(cuantas("qorGetMonedas", "E"), 1) << "the list is not read again";
}

class TasasTest : public PruebaCatalogo
{
protected:
    // The second code has a leading blank and four letters, so it exercises both trimming and
    // padding: " EURO" becomes "EURO ".
    static Recordset destinos()
    {
        return ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION"},
                                 {fila({"GTQ", "QUETZALES"}), fila({" EURO", "EUROS"})});
    }

    // Both replies are registered before Mostrar(), since loading fills the targets, picks the
    // first and at once reads its rates. The tests rely on row 1 starting at 7.7 for selling and
    // 7.8 for buying.
    void abrir(Recordset monedas = destinos())
    {
        db.Responder("qorGetMonedas", "E", monedas);
        db.Responder(
            "qorGetTasas", "B",
            ScriptedDb::Filas({"IDTIPOPAGO", "DESCRIPCION", "TASA_V", "TASA_C"},
                              {fila({1, "CONTADO EFECTIVO", *Decimal::leer("7.7"), *Decimal::leer("7.8")}),
                               fila({2, "TARJETA", *Decimal::leer("1234.5"), Decimal(0)})}));
        tasas = Pantallas::de<frmCat_MonedasTasas>();
        tasas->lMoneda->Tag = "USD";
        tasas->lMoneda->Caption("DOLARES");
        tasas->Mostrar();
        procesar();
    }

    // The tests count grid rows with the header as 0 and columns from 1, while the Qt model counts
    // data cells from 0: cell (1, 3) is index (0, 2). visualRect answers in viewport coordinates,
    // which is why the mouse events go to the viewport.
    QPoint centro(int fila, int columna) const
    {
        return tasas->vsData->visualRect(tasas->vsData->model()->index(fila - 1, columna - 1)).center();
    }
    // Opens the cell with a double-click; false when the edit is refused.
    bool abrirCelda(int fila, int columna)
    {
        QTest::mouseClick(tasas->vsData->viewport(), Qt::LeftButton, {}, centro(fila, columna));
        QTest::mouseDClick(tasas->vsData->viewport(), Qt::LeftButton, {}, centro(fila, columna));
        procesar();
        return tasas->vsData->Editando();
    }
    // Replaces a cell's content as a user would and commits it with Return. A failed ASSERT leaves
    // only this helper, so the calling test goes on to its own checks.
    void editar(int fila, int columna, const QString& teclas)
    {
        ASSERT_TRUE(abrirCelda(fila, columna));
        // The open editor is found through the focus, so the cell must have taken it by now.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Clearing first lets an empty `teclas` stand for a cell the user emptied.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, teclas);
        QTest::keyClick(editor, Qt::Key_Return);
        procesar();
    }

    frmCat_MonedasTasas* tasas = nullptr;
};

TEST_F(TasasTest, TargetsArePaddedToFiveAndTheFirstOneIsShown)
{
    abrir();
    EXPECT_EQ(tasas->Caption(), "Tasas de Cambio");
    ASSERT_EQ(tasas->cbMoneda->count(), 2);
    EXPECT_EQ(tasas->cbMoneda->itemText(0), "GTQ   - QUETZALES");
    EXPECT_EQ(tasas->cbMoneda->itemText(1), "EURO  - EUROS") << "trimmed, then padded";
    EXPECT_EQ(tasas->cbMoneda->currentIndex(), 0);
    EXPECT_EQ(llamadas("qorGetTasas"),
              QStringList{"qorGetTasas @OPCION=Texto:'B' @DE=Texto:'USD' @A=Texto:'GTQ  '"});
    auto* vs = tasas->vsData;
    ASSERT_EQ(vs->Filas(), 3);
    EXPECT_EQ(vs->Texto(0, 2), "Tipo de Pago");
    EXPECT_EQ(vs->Texto(0, 3), "Tasa Venta");
    EXPECT_EQ(vs->Texto(0, 4), "Tasa Compra");
    EXPECT_TRUE(vs->ColumnaOculta(1));
    EXPECT_EQ(vs->Texto(1, 1), "1");
    EXPECT_EQ(vs->Texto(1, 2), "CONTADO EFECTIVO");
    EXPECT_EQ(vs->Texto(1, 3), "7.70000");
    EXPECT_EQ(vs->Texto(2, 3), "1,234.50000");
    EXPECT_EQ(vs->Texto(2, 4), "0.00000");
}

TEST_F(TasasTest, ChoosingATargetFillsTheGridAgainAndReopeningSelectsTheFirst)
{
    abrir();
    // Setting the index from code does not emit activated, so the signal that refills the grid is
    // sent by hand.
    tasas->cbMoneda->setCurrentIndex(1);
    emit tasas->cbMoneda->activated(1);
    procesar();
    EXPECT_EQ(llamadas("qorGetTasas").last(),
              "qorGetTasas @OPCION=Texto:'B' @DE=Texto:'USD' @A=Texto:'EURO '");

    tasas->btRegresar->click();
    procesar();
    // The screen is fetched again after leaving it, and Tag is set once more before showing it.
    // The second target chosen earlier must not carry over.
    tasas = Pantallas::de<frmCat_MonedasTasas>();
    tasas->lMoneda->Tag = "USD";
    tasas->Mostrar();
    procesar();
    EXPECT_EQ(tasas->cbMoneda->currentIndex(), 0);
    EXPECT_EQ(llamadas("qorGetTasas").last(),
              "qorGetTasas @OPCION=Texto:'B' @DE=Texto:'USD' @A=Texto:'GTQ  '");
}

TEST_F(TasasTest, AnUnchangedRateSendsNothing)
{
    abrir();
    // "7.70" differs from the cell's "7.70000" as text but is the same rate, so no call goes out.
    editar(1, 3, "7.70");
    EXPECT_EQ(tasas->vsData->Texto(1, 3), "7.70000");
    EXPECT_EQ(cuantas("qorSetTasas"), 0);
}

TEST_F(TasasTest, ASellingRateGoesFromTheCurrentCurrencyAndABuyingRateBack)
{
    abrir();
    // Column 3 is the selling rate, sent from USD to the target; column 4 is the buying rate, sent
    // with @DE and @A swapped.
    editar(1, 3, "7.7512");
    EXPECT_EQ(tasas->vsData->Texto(1, 3), "7.75120");
    // The x and the second point are dropped while typing, which leaves 12.51.
    editar(2, 4, "1x2.5.1");
    EXPECT_EQ(tasas->vsData->Texto(2, 4), "12.51000") << "digits and one point only";
    const auto grabados = db.LlamadasA("qorSetTasas");
    ASSERT_EQ(grabados.size(), 2u);
    EXPECT_EQ(grabados[0].describir(), "qorSetTasas @OPCION=Texto:'A' @DE=Texto:'USD' @A=Texto:'GTQ  ' "
                                       "@IDTIPOPAGO=Entero:1 @TASA=Decimal:7.7512 @IDUSUARIO=Texto:'super'");
    EXPECT_EQ(grabados[1].describir(), "qorSetTasas @OPCION=Texto:'A' @DE=Texto:'GTQ  ' @A=Texto:'USD' "
                                       "@IDTIPOPAGO=Entero:2 @TASA=Decimal:12.51 @IDUSUARIO=Texto:'super'");
    EXPECT_EQ(cuantas("qorGetTasas"), 1) << "the grid is not read again";
}

// Every way a rate reaches a cell: what the cell shows, what the user is told and what is sent.
TEST_F(TasasTest, WhatARateCellShowsIsWhatIsSent)
{
    // Each case starts from a cell at 7.7, so "7.70000" in `celda` means the entry was refused.
    // The same "-7.9" ends differently by route: typed, the minus is dropped and 7.9 is stored;
    // pasted, the minus arrives and the rate is refused.
    struct Caso {
        bool pegada;
        QString entrada;
        QString celda;
        QString aviso;   // empty: none
        QString enviada; // empty: nothing sent
    } casos[] = {
        {false, "7.123456", "7.12346", "", "7.12346"},
        {true, "7.123456", "7.12346", "", "7.12346"},
        {false, "-7.9", "7.90000", "", "7.9"},
        {true, "-7.9", "7.70000", "Error: LA TASA NO PUEDE SER NEGATIVA", ""},
        // What typed keys could not have written is refused as no amount, and the cell keeps its rate.
        {true, "abc", "7.70000", "Error: " + MensajeImporteNoEsMonto, ""},
        {true, "7,5", "7.70000", "Error: " + MensajeImporteNoEsMonto, ""},
        {true, "1E1", "7.70000", "Error: " + MensajeImporteNoEsMonto, ""},
        {true, QString(38, u'9'), "7.70000", "Error: " + MensajeImporteExcesivo, ""},
        {true, QString(40, u'9'), "7.70000", "Error: " + MensajeImporteExcesivo, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        abrir();
        // Drops the calls made while loading, so the counts below concern this entry alone.
        db.Olvidar();
        cajas.Olvidar();
        if (c.pegada) {
            ASSERT_TRUE(abrirCelda(1, 3));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            // A paste puts the whole text in at once, so it can hold characters that the keys
            // would have dropped.
            QGuiApplication::clipboard()->setText(c.entrada);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Return);
            procesar();
        } else {
            editar(1, 3, c.entrada);
        }
        EXPECT_EQ(tasas->vsData->Texto(1, 3), c.celda);
        EXPECT_EQ(cajas.Informaciones(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
        const auto grabados = db.LlamadasA("qorSetTasas");
        if (c.enviada.isEmpty()) {
            EXPECT_TRUE(grabados.empty());
        } else {
            ASSERT_EQ(grabados.size(), 1u);
            // Compared by value, since the cell pads to five decimals and the expected figure does
            // not.
            EXPECT_EQ(grabados[0].parametro("@TASA")->aDecimal(), *Decimal::leer(c.enviada.toStdString()));
        }
        // Unloads the screen so that the next case's abrir() starts from the scripted 7.7 again.
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(TasasTest, AClearedCellStoresZero)
{
    abrir();
    // The buying cell held 7.8, so emptying it is a real change and is sent as zero. Being a
    // buying rate, it goes out with the target currency in @DE.
    editar(1, 4, "");
    EXPECT_EQ(tasas->vsData->Texto(1, 4), "0.00000");
    const auto grabados = db.LlamadasA("qorSetTasas");
    ASSERT_EQ(grabados.size(), 1u);
    EXPECT_EQ(grabados[0].parametro("@TASA")->aDecimal(), Decimal(0));
    EXPECT_EQ(grabados[0].parametro("@DE")->aTexto(), "GTQ  ");
}

TEST_F(TasasTest, ThePaymentTypeCannotBeEdited)
{
    abrir();
    // The double-click must not open an editor in the payment type column; only the rate columns
    // are edited in these tests.
    EXPECT_FALSE(abrirCelda(1, 2));
    EXPECT_EQ(tasas->vsData->Texto(1, 2), "CONTADO EFECTIVO");
}

TEST_F(TasasTest, WithoutTargetsTheGridStaysEmpty)
{
    // With no target there is nothing to ask rates for: the query is skipped although a reply is
    // registered, and the grid keeps its header row alone.
    abrir(ScriptedDb::Filas({"IDMONEDA", "DESCRIPCION"}));
    EXPECT_EQ(tasas->cbMoneda->count(), 0);
    EXPECT_EQ(tasas->vsData->Filas(), 1);
    EXPECT_EQ(cuantas("qorGetTasas"), 0);
}

} // namespace
