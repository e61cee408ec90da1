// Cash receipts and cheque payments on the demo database: a receipt of cash and cheques settles two
// documents of a customer and prints its ticket; an order is paid with two cheques.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "collections/frmMov_CobrosChe.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "collections/frmMov_Recibos.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Drives the receipts and cheque screens through their widgets, then checks the resulting
// balances, messages and printed lines. Setup loads the pending orders screen and tags it with the
// register number, which the receipts screen depends on when it opens, so that must come first.
// The tests then fill in payments, click the buttons and run procesar to let the screens react.
// The scripted dialogs collect messages and the recording printer keeps the ticket, so a test can
// tell a completed payment from a refused one.
class RecibosDemo : public CajaDemo
{
protected:
    void SetUp() override
    {
        // Set before the base fixture runs, so anything formatted there already follows this
        // region.
        FijarRegionFormato(RegionFormato::Espanol());
        CajaDemo::SetUp();
        con = Pantallas::de<frmMov_CobrosCon>();
        con->Tag = QStringLiteral("1");
        // With the timer stopped, no periodic reload can cut in while a test runs procesar.
        con->tRefresh->stop();
    }
    // A receipts screen with the documents of `cliente` listed.
    frmMov_Recibos* recibos(const QString& cliente, const QString& nombre)
    {
        auto* r = Pantallas::de<frmMov_Recibos>();
        r->Mostrar();
        procesar();
        // The code goes in Tag and the visible name in the text; both are in place before the tab
        // change, the last step before callers read vsSaldos.
        r->IdCliente->Tag = cliente;
        r->IdCliente->setText(nombre);
        r->SSTab1->setCurrentIndex(frmMov_Recibos::TabAbonos);
        return r;
    }

    // Row 0 holds the headers, so the search starts at 1 and a found row is above 0; -1 means the
    // document is not listed.
    static int filaDe(Rejilla* g, const QString& numero)
    {
        for (int f = 1; f < g->Filas(); ++f)
            if (g->Texto(f, frmMov_Recibos::SalNumero) == numero)
                return f;
        return -1;
    }

    // Matches the code in column 1, not the text the combo displays.
    static int item(ComboCodigo* c, const QString& codigo)
    {
        for (int i = 0; i < c->Cantidad(); ++i)
            if (c->Columna(i, 1) == codigo)
                return i;
        return -1;
    }

    RecordingPrinter impresora;
    // Points at the loaded screen; it has to be fetched again after descargarTodas.
    frmMov_CobrosCon* con = nullptr;
};

TEST_F(RecibosDemo, AReceiptOfCashAndChequesSettlesTwoDocumentsAndPrintsItsTicket)
{
    auto* r = recibos("C00002", "FERRETERIA EL MARTILLO, S.A.");
    EXPECT_EQ(r->Cxc_Transaccion->Tag, "RC");
    EXPECT_EQ(r->MonedaCaja, "GTQ");
    // Three documents plus the header row make 4.
    ASSERT_EQ(r->vsSaldos->Filas(), 4) << "the customer's three documents in quetzales";
    const int factura = filaDe(r->vsSaldos, "1501");
    const int nota = filaDe(r->vsSaldos, "77");
    ASSERT_GT(factura, 0);
    ASSERT_GT(nota, 0);
    r->vsSaldos->FijarCasilla(factura, frmMov_Recibos::SalAplicar, true);
    r->vsSaldos->FijarCasilla(nota, frmMov_Recibos::SalAplicar, true);

    // The three payments add up to the ticked documents: 500.00 in cash, 100 dollars at 7.7 =
    // 770.00 and 580.00 come to 1,850.00, as do 1,200.00 and 650.00.
    r->IdMonedaEfe->Seleccionar(item(r->IdMonedaEfe, "GTQ"));
    r->ValorEfe->setText("500");
    r->TasaEfe->setText("1");
    r->EfeAdd->click();
    r->BancoSistema->FijarTexto("BANCO INDUSTRIAL");
    r->NumeroCh->setText("000123");
    r->IdMonedaCh->Seleccionar(item(r->IdMonedaCh, "USD"));
    r->ValorCh->setText("100");
    r->TasaCh->setText("7.7");
    r->chAdd->click();
    r->BancoSistema->FijarTexto("BANRURAL");
    r->NumeroCh->setText("98765");
    r->IdMonedaCh->Seleccionar(item(r->IdMonedaCh, "GTQ"));
    r->ValorCh->setText("580");
    r->TasaCh->setText("1");
    r->chAdd->click();
    ASSERT_EQ(r->Valor->text(), "1,850.00");
    r->Concepto->Seleccionar(0);
    r->Notas->setText("abono junio");
    r->cImprimir->click();
    procesar();

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_Recibos>(), nullptr);
    EXPECT_TRUE(con->isEnabled());
    ASSERT_EQ(impresora.Terminados(), 1);
    const QStringList lineas = impresora.Lineas();
    // Counts the printed lines that contain the text, so an expected 1 also rules out a repeated
    // line.
    auto impreso = [&](const QString& t) { return lineas.filter(TextoTranscripcion(t)).size(); };
    EXPECT_EQ(impreso("Recibo de Caja: A, 1042"), 1);
    EXPECT_EQ(impreso("Nit Cliente: 1234567-8"), 1);
    EXPECT_EQ(impreso("Efectivo en QUETZALES"), 1);
    EXPECT_EQ(impreso("Cheque en DOLARES AMERICANOS"), 1);
    EXPECT_EQ(impreso("Banco : BANCO INDUSTRIAL"), 1);
    EXPECT_EQ(impreso("Banco : BANRURAL"), 1);
    EXPECT_EQ(impreso("Total :          770.00"), 1);
    EXPECT_EQ(impreso("Total Recibo: Q. 1,850.00"), 1);
    EXPECT_EQ(impreso("Numero: 1501 Abono: Q.       1,200.00"), 1);
    EXPECT_EQ(impreso("Numero: 77 Abono: Q.         650.00"), 1);
    EXPECT_EQ(impreso("Cajero: cajero"), 1);

    // The settled documents have left the customer's open ones.
    Pantallas::descargarTodas();
    procesar();
    // Fresh screens make the list come from the stored data rather than from what the old widgets
    // held.
    con = Pantallas::de<frmMov_CobrosCon>();
    con->Tag = QStringLiteral("1");
    con->tRefresh->stop();
    r = recibos("C00002", "FERRETERIA EL MARTILLO, S.A.");
    // The header and document 1533, the only one of the three left unticked.
    ASSERT_EQ(r->vsSaldos->Filas(), 2);
    EXPECT_EQ(r->vsSaldos->Texto(1, frmMov_Recibos::SalNumero), "1533");
}

TEST_F(RecibosDemo, ARegisterThatIsNotOpenTakesNoReceipt)
{
    // Retagged before the receipts screen loads, because loading it is what checks the register.
    con->Tag = QStringLiteral("2");
    Pantallas::de<frmMov_Recibos>();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja 2 no esta abierta"});
    EXPECT_EQ(Pantallas::cargada<frmMov_Recibos>(), nullptr);
}

TEST_F(RecibosDemo, AnOrderIsPaidWithAChequeInDollarsAndOneInQuetzales)
{
    auto* cobro = EntregarPedidoACobro("PCA", "1002", "COMERCIAL LA ESPERANZA");
    Pantallas::abrirModal(con, cobro);
    procesar();
    ASSERT_EQ(cobro->Saldo->Caption(), "290.64");
    Pantallas::abrirModal(cobro, Pantallas::de<frmMov_CobrosChe>());
    procesar();
    auto* che = Pantallas::cargada<frmMov_CobrosChe>();
    // Looked up again instead of keeping the earlier pointer: a screen that refused to open gives
    // null here, and the failure prints its messages.
    ASSERT_NE(che, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(che->SaldoV->Caption(), "290.64");
    EXPECT_EQ(che->cbBanco->currentText(), "BANCO INDUSTRIAL");

    const int usd = [&] {
        for (int i = 0; i < che->IdMoneda->Cantidad(); ++i)
            if (che->IdMoneda->Columna(i, 1) == "USD")
                return i;
        return -1;
    }();
    ASSERT_GE(usd, 0);
    che->IdMoneda->Seleccionar(usd);
    // Qt emits activated only for a user's choice, so selecting from code needs the signal sent by
    // hand.
    emit che->IdMoneda->activated(usd);
    // 290.64 / 7.70 = 37.745..., rounded to 37.75.
    EXPECT_EQ(che->SaldoC->Caption(), "37.75") << "at the day's collection rate of 7.70";
    che->Numero_Ch->setText("4411");
    che->Valor->setText("20");
    che->Autorizacion->setText("901");
    che->cAplicar->click();
    procesar();
    // The screen stays open while a balance remains: 290.64 - 154.00 = 136.64.
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), che);
    EXPECT_EQ(che->SaldoV->Caption(), "136.64") << "20 dollars are 154.00 quetzales";
    ASSERT_EQ(che->lvData->Cantidad(), 1);
    EXPECT_EQ(che->lvData->Texto(0, 1), "BANCO INDUSTRIAL");
    EXPECT_EQ(che->lvData->Texto(0, 2), "4411");
    EXPECT_EQ(che->lvData->Texto(0, 4), "20.00");
    EXPECT_EQ(che->lvData->Texto(0, 5), "7.70000");
    EXPECT_EQ(che->lvData->Texto(0, 6), "154.00");

    che->IdMoneda->Seleccionar(0);
    emit che->IdMoneda->activated(0);
    ASSERT_EQ(che->IdMoneda->Tag, "GTQ");
    EXPECT_EQ(che->SaldoC->Caption(), "136.64");
    // No amount is typed for this cheque; the final balance of 0.00 holds only if the screen
    // itself puts in the remaining 136.64.
    che->Numero_Ch->setText("4412");
    che->cAplicar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), nullptr) << "paid";
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(cobro->isEnabled());
    EXPECT_EQ(cobro->Cobrado->Caption(), "290.64");
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
}

} // namespace
