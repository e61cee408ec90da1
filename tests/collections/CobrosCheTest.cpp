// The cheque screen over the collection screen: the balance in the cheque's currency and its cent
// covering, the cheque list, the checks before a cheque is sent, what is sent, and how it closes.
#include "CobroPruebas.h"
#include "collections/frmMov_CobrosChe.h"
#include "shell/ImportesTecleados.h"
#include "shell/Ini.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// One row as qorGetPedidos "08" answers it. The screen shows the difference of the two columns as
// the balance, so Saldo("10.00", "4.00") stands for 6.00 still owed.
Recordset Saldo(const char* valor, const char* cobrado)
{
    return ScriptedDb::Filas({"VALOR", "COBRADO"}, {{Valor(D(valor)), Valor(D(cobrado))}});
}

class CobrosCheTest : public PruebaCobro
{
protected:
    // Scripts what stays the same for every test here; the rate and the balance are left to
    // abrirCheque. The base SetUp runs first, before any answer is scripted.
    void SetUp() override
    {
        PruebaCobro::SetUp();
        db.Responder("qorGetMonedas", "08", Monedas());
        db.Responder("qorGetBancosSis", "A",
                     ScriptedDb::Filas({"CODIGO", "NOMBRE"}, {{Valor(1), Valor("BANCO INDUSTRIAL")},
                                                              {Valor(2), Valor("BANRURAL")}}));
        // This is the order as the collection screen reads it. The cheque screen takes its balance
        // from qorGetPedidos "08" instead, so a test may use 1250.50 there while this stays at
        // 10.00.
        db.Responder("qorGetPedidosPos", "B", Encabezado("10.00", "0"));
        pendientes();
    }

    // The cheque screen over the collection screen, for an order whose balance is `saldo` and a
    // first currency worth `tasa` per unit of the order's currency.
    frmMov_CobrosChe* abrirCheque(const char* saldo, const char* tasa)
    {
        // Both answers are scripted before the screens open, because the cheque screen reads them
        // while it opens. An answer once given makes way for the next one scripted, and the last
        // one stays; tests rely on this to change the balance between reads.
        db.Responder("qorGetTasas", "01", Tasa(tasa));
        db.Responder("qorGetPedidos", "08", Saldo(saldo, "0"));
        cobro = abrirCobro();
        Pantallas::abrirModal(cobro, Pantallas::de<frmMov_CobrosChe>());
        procesar();
        // Null when the screen has closed itself while opening, so tests check the pointer before
        // using it.
        return Pantallas::cargada<frmMov_CobrosChe>();
    }

    // A cheque ready to apply.
    static void llenar(frmMov_CobrosChe* che, const char* valor, const char* autorizacion = "4455")
    {
        // setText writes the boxes without focus entering or leaving them, so the amount is not
        // reformatted: "4" is still "4" when cAplicar is clicked. The bank is not touched and
        // stays as selected in the list.
        che->Numero_Ch->setText("000123");
        che->Valor->setText(valor);
        che->Autorizacion->setText(autorizacion);
    }

    // Set by abrirCheque, or by the test that opens the screens itself. It belongs to that opening
    // only: after Pantallas::descargarTodas() the screens must be opened again before it is used.
    frmMov_CobrosData* cobro = nullptr;
};

TEST_F(CobrosCheTest, LoadFillsCurrenciesAndBanksAndActivationReadsRateBalancesAndCheques)
{
    // The two rows take the two ways a rate is shown. 0.5 is below 1 and appears inverted, 1 / 0.5
    // = 2.00000, while 7.5 appears unchanged. The totals agree with the rates: 1.29 / 0.5 = 2.58
    // and 1234.5 / 7.5 = 164.6.
    db.Responder("qorGetFacturas", "I",
                 ScriptedDb::Filas({"IDTABLA", "BANCO", "NUMERO_CH", "IDMONEDA", "PAGO", "TASA", "TOTAL"},
                                   {{Valor(7), Valor("BANRURAL"), Valor("555"), Valor("USD"),
                                     Valor(D("1.29")), Valor(D("0.5")), Valor(D("2.58"))},
                                    {Valor(8), Valor("BAC"), Valor("556"), Valor("EUR"), Valor(D("1234.5")),
                                     Valor(D("7.5")), Valor(D("164.6"))}}));
    auto* che = abrirCheque("10.00", "1");
    ASSERT_NE(che, nullptr);
    EXPECT_EQ(che->Caption(), "Cheque");
    // Comparing with a one-element list checks the parameters and also that the call went out
    // exactly once.
    EXPECT_EQ(llamadas("qorGetMonedas"), QStringList{"qorGetMonedas @Opcion=Texto:'08'"});
    EXPECT_EQ(che->IdMoneda->Texto(), "QUETZALES");
    // The list shows the currency's name, and Tag holds the code; the code is what goes to the
    // server as @DE and @IDMONEDA.
    EXPECT_EQ(che->IdMoneda->Tag, "GTQ");
    EXPECT_EQ(llamadas("qorGetBancosSis"), QStringList{"qorGetBancosSis @OPCION=Texto:'A'"});
    EXPECT_EQ(che->cbBanco->count(), 2);
    EXPECT_EQ(che->cbBanco->currentText(), "BANCO INDUSTRIAL");
    EXPECT_EQ(
        llamadas("qorGetTasas"),
        QStringList{"qorGetTasas @OPCION=Texto:'01' @DE=Texto:'GTQ' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"});
    EXPECT_EQ(llamadas("qorGetPedidos"),
              QStringList{"qorGetPedidos @OPCION=Texto:'08' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"});
    EXPECT_EQ(llamadas("qorGetFacturas", "I"),
              QStringList{"qorGetFacturas @OPCION=Texto:'I' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"});
    EXPECT_EQ(che->MonC->Caption(), "GTQ");
    EXPECT_EQ(che->MonV->Caption(), "GTQ");
    // The cheque screen is modal over the collection screen, which stays disabled until the cheque
    // screen closes.
    EXPECT_FALSE(cobro->isEnabled());

    // Stops the test here if a row is missing, since the cells are read by row index below.
    ASSERT_EQ(che->lvData->Cantidad(), 2);
    const QStringList primera = {"7", "BANRURAL", "555", "USD", "1.29", "2.00000", "2.58"};
    for (int c = 0; c < primera.size(); ++c)
        EXPECT_EQ(che->lvData->Texto(0, c), primera[c]) << c;
    EXPECT_EQ(che->lvData->Texto(1, 4), "1,234.50");
    EXPECT_EQ(che->lvData->Texto(1, 5), "7.50000") << "a rate of 1 or more as it is";
}

TEST_F(CobrosCheTest, TheBalanceInTheChequesCurrencyCoversTheOrdersBalance)
{
    // The balance is multiplied by the rate and rounded to the cent, then a cent is added if
    // converting back falls short. 100.00 at 0.1298701299 gives 12.987, shown as 12.99, which
    // converts back to 100.02 and needs nothing more. 0.05 at 0.5 gives 0.02, which is worth only
    // 0.04, so it becomes 0.03.
    struct Caso {
        const char* saldo;
        const char* tasa;
        const char* saldoC;
    } casos[] = {
        // 1.28 converts back to 9.97: one cent more covers it (10.05), and the adjustment stops there.
        {"10.00", "0.1284", "1.29"}, {"10.00", "7.5", "75.00"}, // converts back exactly: no cent added
        {"10.00", "1", "10.00"},     {"100.00", "0.1298701299", "12.99"}, {"1250.50", "1", "1,250.50"},
        {"0.05", "0.5", "0.03"}, // 0.025 to the even cent is 0.02, short of the balance: 0.03
    };
    for (const Caso& c : casos) {
        auto* che = abrirCheque(c.saldo, c.tasa);
        ASSERT_NE(che, nullptr) << c.saldo << " at " << c.tasa;
        EXPECT_EQ(che->SaldoC->Caption(), c.saldoC) << c.saldo << " at " << c.tasa;
        EXPECT_EQ(che->Valor->text(), c.saldoC) << "the amount starts as the whole balance";
        // Each case needs a fresh opening, because the rate is read once per opening and kept. The
        // screens are unloaded, pending events run, and the pending orders are scripted again for
        // the next abrirCobro.
        Pantallas::descargarTodas();
        procesar();
        pendientes();
    }
}

TEST_F(CobrosCheTest, AplicarSendsTheChequeInTheOrdersCurrencyRoundedToTheEvenCent)
{
    // `enVenta` is the typed amount divided by the rate, rounded to the cent: 1.29 / 0.1284 =
    // 10.047, sent as 10.05. That is five cents over the 10.00 owed, the price of covering the
    // balance in whole cents, and @CAMBIO still goes out as 0.
    struct Caso {
        const char* saldo;
        const char* tasa;
        const char* valor;
        const char* enVenta;
    } casos[] = {
        {"10.00", "0.1284", "1.29", "10.05"}, // the whole balance, converted back
        {"10.00", "2", "0.05", "0.02"},       // 0.025: a half goes to the even cent
        {"10.00", "2", "0.07", "0.04"},       // 0.035
        {"10.00", "1", "4", "4.00"},
    };
    for (const Caso& c : casos) {
        auto* che = abrirCheque(c.saldo, c.tasa);
        ASSERT_NE(che, nullptr);
        // Drops the calls recorded while opening, so that the list compared below holds this
        // case's cheque alone.
        db.Olvidar();
        llenar(che, c.valor);
        che->cAplicar->click();
        procesar();
        // The expected rate is written by the decimal type itself, so the comparison does not
        // depend on how many digits the table spells out.
        const QString tasa = D(c.tasa).qtexto();
        // @VALOR and @PAGO carry the same converted amount, not the one typed. The cheque number
        // travels as text and keeps its leading zeros, while the authorisation goes as an integer.
        EXPECT_EQ(
            llamadas("qorSetCajas"),
            QStringList{QStringLiteral("qorSetCajas @OPCION=Texto:'08' @BANCO=Texto:'BANCO INDUSTRIAL' "
                                       "@NUMERO_CH=Texto:'000123' @SERIE_F=Texto:'PCA' @NUMERO_F=Entero:1002 "
                                       "@IDMONEDA=Texto:'GTQ' @TASA=Decimal:%1 @VALOR=Decimal:%2 "
                                       "@PAGO=Decimal:%2 @TCAutorizacion=Entero:4455 @CAMBIO=Entero:0")
                            .arg(tasa, QString::fromLatin1(c.enVenta))})
            << c.valor << " at " << c.tasa;
        EXPECT_TRUE(cajas.Mostradas().empty());
        Pantallas::descargarTodas();
        procesar();
        pendientes();
    }
}

TEST_F(CobrosCheTest, Installation23SendsTheRegisterNumberOnlyWhileFParamIsEmpty)
{
    // The register number depends on three things: this installation, the CAJA entry in the ini
    // file and an empty fParam. The test changes fParam and then the installation, one at a time,
    // to show that either is enough to drop @NUMERO.
    SYSDATA.IdCliente = 23;
    EscribirIni(Sesion.ArchivoIni, QStringLiteral("CAJA"), QStringLiteral("CAJA"), QStringLiteral("7"));
    auto* che = abrirCheque("10.00", "1");
    llenar(che, "1");
    che->cAplicar->click();
    procesar();
    ASSERT_EQ(db.LlamadasA("qorSetCajas").size(), 1u);
    // The calls are copied into a local first, because `primera` refers into them and must not
    // outlive what it points to.
    const auto pagos = db.LlamadasA("qorSetCajas");
    const auto& primera = pagos.front().parametros;
    ASSERT_GE(primera.size(), 2u);
    // The position matters as well as the value: @NUMERO comes right after @OPCION.
    EXPECT_EQ(primera[1].nombre, "@NUMERO");
    EXPECT_EQ(primera[1].valor.describir(), "Texto:'7'");

    db.Olvidar();
    // Changed with the cheque screen already open, so the value has to be looked at when Aplicar
    // is pressed, not remembered from the opening.
    cobro->fParam->Caption(QStringLiteral("X"));
    // Applying a partial cheque reloads the screen and puts the balance back in the amount box, so
    // the cheque is filled in again before each press.
    llenar(che, "1");
    che->cAplicar->click();
    procesar();
    ASSERT_EQ(db.LlamadasA("qorSetCajas").size(), 1u);
    EXPECT_EQ(db.LlamadasA("qorSetCajas").front().parametro("@NUMERO"), nullptr);

    db.Olvidar();
    // Emptied again so that the installation is the only difference from the first cheque.
    cobro->fParam->Caption(QString());
    SYSDATA.IdCliente = 5;
    llenar(che, "1");
    che->cAplicar->click();
    procesar();
    EXPECT_EQ(db.LlamadasA("qorSetCajas").front().parametro("@NUMERO"), nullptr) << "other installations";
}

TEST_F(CobrosCheTest, ChecksBeforeAplicarRefuseAndSendNothing)
{
    // Each row breaks one rule and leaves the other boxes valid. Blanks do not count as a cheque
    // number, a negative or empty amount gets the message for zero, an authorisation of only zeros
    // counts as missing, and twenty nines do not fit a 64-bit integer.
    struct Caso {
        const char* numero;
        const char* valor;
        const char* autorizacion;
        const char* mensaje;
    } casos[] = {
        {"   ", "5", "1", "ERROR: DEBE INGRESAR UN NUMERO DE CHEQUE"},
        {"9", "0", "1", "ERROR: EL VALOR DEL CHEQUE NO PUEDE SER CERO"},
        {"9", "", "1", "ERROR: EL VALOR DEL CHEQUE NO PUEDE SER CERO"},
        {"9", "-5", "1", "ERROR: EL VALOR DEL CHEQUE NO PUEDE SER CERO"},
        {"9", "75.01", "1", "ERROR: EL VALOR DEL CHEQUE NO PUEDE SER MAYOR AL SALDO"}, // a cent more
        {"9", "75", "", "Error: La autorización es Obligatoria"},
        {"9", "75", "000", "Error: La autorización es Obligatoria"},
        {"9", "75", "99999999999999999999", "Error: El numero de autorización no es valido"},
    };
    // 10.00 at 7.5 makes the balance 75.00 in the cheque's currency. The limit is compared in that
    // currency, which is why 75 passes and 75.01 does not.
    auto* che = abrirCheque("10.00", "7.5");
    for (const Caso& c : casos) {
        cajas.Olvidar();
        che->Numero_Ch->setText(c.numero);
        che->Valor->setText(c.valor);
        che->Autorizacion->setText(c.autorizacion);
        che->cAplicar->click();
        EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje}) << c.valor << " / " << c.autorizacion;
        EXPECT_EQ(che->Valor->text(), c.valor) << "the cashier's input stays";
    }
    // The calls are not forgotten between rows, so this one count covers the whole table.
    EXPECT_EQ(cuantas("qorSetCajas"), 0);

    // Exactly the balance passes.
    llenar(che, "75");
    che->cAplicar->click();
    EXPECT_EQ(cuantas("qorSetCajas"), 1);
}

// "Aplicar" pressed while the amount is still as typed or pasted: the cheque counts in cents, as the
// box shows it once left, and what cannot be carried is refused with its own message.
TEST_F(CobrosCheTest, TheChequeCountsAsTheBoxShowsItInCents)
{
    const QString excesivo = "ERROR: " + MensajeImporteExcesivo;
    const QString cero = "ERROR: EL VALOR DEL CHEQUE NO PUEDE SER CERO";
    // An empty `aviso` marks a cheque that is sent. 4.005 becomes 4.01, so a half cent typed goes
    // up, unlike the conversion to the order's currency, where a half goes to the even cent.
    // Twenty nines are still a readable amount and merely exceed the balance; thirty-eight are too
    // many to carry.
    struct Caso {
        QString valor;
        QString aviso; // empty: sent
        QString enVenta;
    } casos[] = {
        {"0.001", cero, ""},
        {"0.004", cero, ""},
        {"4.005", "", "4.01"},
        {"4.123456789", "", "4.12"},
        // What typed keys could not have written is refused as no amount.
        {"abc", "ERROR: " + MensajeImporteNoEsMonto, ""},
        {"1E3", "ERROR: " + MensajeImporteNoEsMonto, ""},
        {QString(20, u'9'), "ERROR: EL VALOR DEL CHEQUE NO PUEDE SER MAYOR AL SALDO", ""},
        {QString(38, u'9'), excesivo, ""},
        {QString(40, u'9'), excesivo, ""},
    };
    // One screen serves all the rows. The rate of 1 makes the amount sent equal the amount in
    // cents, and the accepted amounts stay below 10.00 so that none of them closes the screen.
    auto* che = abrirCheque("10.00", "1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        cajas.Olvidar();
        db.Olvidar();
        llenar(che, c.valor.toLatin1().constData());
        che->cAplicar->click();
        procesar();
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
            ASSERT_EQ(cuantas("qorSetCajas", "08"), 1);
            // Compared as a decimal, so the number counts and not the way it is written.
            EXPECT_EQ(db.LlamadasA("qorSetCajas", "08")[0].parametro("@VALOR")->aDecimal(),
                      D(c.enVenta.toLatin1().constData()));
            ASSERT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), che) << "a partial cheque keeps the screen";
        } else {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.aviso});
            EXPECT_EQ(cuantas("qorSetCajas"), 0);
            EXPECT_EQ(che->Valor->text(), c.valor) << "the cashier's input stays";
        }
    }
}

TEST_F(CobrosCheTest, LeavingAnEmptyAmountFillsInTheBalance)
{
    auto* che = abrirCheque("10.00", "0.1284");
    // The box fills in and formats its amount on losing focus, so it must really have the focus
    // first; otherwise moving to the authorisation would prove nothing.
    che->Valor->setFocus();
    procesar();
    ASSERT_TRUE(che->Valor->hasFocus());
    che->Valor->clear();
    che->Autorizacion->setFocus();
    procesar();
    EXPECT_EQ(che->Valor->text(), "1.29");
    che->Valor->setFocus();
    // 1234.5 is far above the 1.29 owed, yet leaving the box only formats it. The limit is checked
    // when Aplicar is pressed.
    che->Valor->setText("1234.5");
    che->Autorizacion->setFocus();
    procesar();
    EXPECT_EQ(che->Valor->text(), "1,234.50");
}

TEST_F(CobrosCheTest, AChequeForTheWholeBalanceAtRateOneClosesTheScreen)
{
    auto* che = abrirCheque("10.00", "1");
    // What the order owes, read again right before the cheque; then the balance the cheque changed.
    db.Responder("qorGetPedidos", "08", Saldo("10.00", "0"));
    db.Responder("qorGetPedidos", "08", Saldo("10.00", "10.00"));
    llenar(che, "10");
    che->cAplicar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(cuantas("qorSetCajas", "08"), 1);
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());
    EXPECT_EQ(cuantas("qorGetPedidos", "08"), 3)
        << "read right before the cheque, then the activation steps ran again after it";
    EXPECT_EQ(cuantas("qorGetTasas", "01"), 1) << "the order's rate holds for the collection";
}

// A server that keeps money to four places: 9.9975 is shown and paid as 10.00, and the balance
// read again right before the cheque is the same one, not another till's payment.
TEST_F(CobrosCheTest, ABalanceTheServerKeepsToFourPlacesIsPaidAtTheCentShown)
{
    auto* che = abrirCheque("9.9975", "1");
    EXPECT_EQ(che->SaldoV->Caption(), "10.00");
    db.Responder("qorGetPedidos", "08", Saldo("9.9975", "0"));
    // After the payment 9.9975 - 10.00 leaves -0.0025, which is nothing at the cent, so the screen
    // closes as for an order paid exactly.
    db.Responder("qorGetPedidos", "08", Saldo("9.9975", "10.00"));
    llenar(che, "10");
    che->cAplicar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(cuantas("qorSetCajas", "08"), 1);
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), nullptr);
}

TEST_F(CobrosCheTest, APartialChequeReloadsAndKeepsBankNumberAndAuthorisation)
{
    auto* che = abrirCheque("10.00", "1");
    db.Responder("qorGetPedidos", "08", Saldo("10.00", "0"));
    db.Responder("qorGetPedidos", "08", Saldo("10.00", "4.00"));
    // The second bank is chosen because the first is what a newly filled list shows; only this way
    // can a kept choice be told from a reset one.
    che->cbBanco->setCurrentIndex(1);
    llenar(che, "4");
    che->cAplicar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(cuantas("qorSetCajas", "08"), 1);
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), che);
    EXPECT_EQ(che->SaldoV->Caption(), "6.00");
    EXPECT_EQ(che->SaldoC->Caption(), "6.00");
    EXPECT_EQ(che->Valor->text(), "6.00");
    EXPECT_EQ(che->cbBanco->currentText(), "BANRURAL");
    EXPECT_EQ(che->Numero_Ch->text(), "000123");
    EXPECT_EQ(che->Autorizacion->text(), "4455");
}

// Another till paid part of the order after this screen read its balance: the cheque is not sent,
// the cashier is told the balance now, and the screen shows it.
TEST_F(CobrosCheTest, AChequeOnABalanceAnotherTillHasChangedIsNotSent)
{
    auto* che = abrirCheque("10.00", "1");
    // The read made just before sending now finds 6.00 where the screen shows 10.00, and that
    // difference stops the cheque. The same answer stays for the refresh that follows.
    db.Responder("qorGetPedidos", "08", Saldo("10.00", "4.00"));
    llenar(che, "10");
    che->cAplicar->click();
    procesar();
    EXPECT_EQ(cuantas("qorSetCajas", "08"), 0);
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{"ERROR: OTRO PAGO DEL PEDIDO SE REGISTRO MIENTRAS COBRABA: ESTE COBRO NO SE APLICO. "
                    "SALDO ACTUAL: GTQ 6.00"});
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), che);
    EXPECT_EQ(che->SaldoV->Caption(), "6.00");
    EXPECT_EQ(che->Valor->text(), "6.00");
}

TEST_F(CobrosCheTest, ANegativeBalanceLeavesTheScreenOpen)
{
    // A balance below zero is not taken for a paid order, so opening on it must not close the
    // screen.
    auto* che = abrirCheque("-2.00", "1");
    ASSERT_NE(che, nullptr);
    EXPECT_EQ(che->SaldoC->Caption(), "-2.00");
}

TEST_F(CobrosCheTest, ARefusedOrUnusableRateIsShownAndClosesTheScreen)
{
    // Three ways to end up without a rate: the server refuses and its own text is shown, it
    // answers zero, which cannot be divided by, or it answers no row at all.
    struct Caso {
        Recordset respuesta;
        const char* mensaje;
    } casos[] = {
        {ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA", "MONEDA_V"},
                           {{Valor(1), Valor("No hay tasa para USD"), Valor(), Valor()}}),
         "ERROR: No hay tasa para USD"},
        {Tasa("0"), "ERROR: La tasa de cambio de la moneda GTQ no es valida"},
        {ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA", "MONEDA_V"}),
         "ERROR: No se obtuvo la tasa de cambio de la moneda GTQ"},
    };
    for (Caso& c : casos) {
        db.Responder("qorGetPedidos", "08", Saldo("10.00", "0"));
        db.Responder("qorGetTasas", "01", c.respuesta);
        cajas.Olvidar();
        // Opened step by step because abrirCheque would script a valid rate of its own.
        cobro = abrirCobro();
        Pantallas::abrirModal(cobro, Pantallas::de<frmMov_CobrosChe>());
        procesar();
        EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje});
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), nullptr);
        EXPECT_TRUE(cobro->isEnabled());
        Pantallas::descargarTodas();
        procesar();
        pendientes();
    }
}

TEST_F(CobrosCheTest, ACurrencyChangeRefreshesRateBalancesAmountAndList)
{
    auto* che = abrirCheque("10.00", "1");
    // An amount in the old currency, left there to show that the change replaces it and does not
    // carry it over.
    che->Valor->setText("3");
    db.Responder("qorGetTasas", "01", Tasa("0.1284"));
    db.Responder("qorGetFacturas", "I",
                 ScriptedDb::Filas({"IDTABLA", "BANCO", "NUMERO_CH", "IDMONEDA", "PAGO", "TASA", "TOTAL"},
                                   {{Valor(7), Valor("BANRURAL"), Valor("555"), Valor("USD"),
                                     Valor(D("1.00")), Valor(D("0.1284")), Valor(D("7.79"))}}));
    che->IdMoneda->Seleccionar(1);
    // Qt emits activated only for a choice made by the user, so the test emits it after selecting
    // from code.
    emit che->IdMoneda->activated(1);
    procesar();
    EXPECT_EQ(che->IdMoneda->Tag, "USD");
    // Index 1 is the second rate request, the one caused by the change; value() gives an empty
    // string if it was never sent, so the comparison fails without reading past the list.
    EXPECT_EQ(llamadas("qorGetTasas").value(1),
              "qorGetTasas @OPCION=Texto:'01' @DE=Texto:'USD' @SERIE=Texto:'PCA' @NUMERO=Entero:1002");
    EXPECT_EQ(che->MonC->Caption(), "USD");
    EXPECT_EQ(che->Tasa, D("0.1284"));
    EXPECT_EQ(che->SaldoC->Caption(), "1.29");
    EXPECT_EQ(che->Valor->text(), "1.29") << "the amount typed in quetzales is not sent in dollars";
    ASSERT_EQ(che->lvData->Cantidad(), 1);
    // The rate of 0.1284 is below 1 and is listed inverted: 1 / 0.1284 = 7.78816.
    EXPECT_EQ(che->lvData->Texto(0, 5), "7.78816");
}

TEST_F(CobrosCheTest, EscInTheCurrencyListClosesAndGivesTheCollectionScreenBack)
{
    auto* che = abrirCheque("10.00", "1");
    che->IdMoneda->setFocus();
    procesar();
    // The key goes to the currency list, not to the screen, so the list must not keep Esc for
    // itself.
    QTest::keyClick(che->IdMoneda, Qt::Key_Escape);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosChe>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());
}

// The box's typing limit never cuts the amount it writes back on leaving.
TEST_F(CobrosCheTest, AnAmountLongerOnceFormattedIsShownWhole)
{
    auto* che = abrirCheque("10.00", "1");
    che->Valor->setFocus();
    procesar();
    // Selected first so that the keys replace the balance already in the box.
    che->Valor->selectAll();
    // Sent as key presses so that the typing limit applies. The 18 characters typed grow to 24
    // with the separators and the second decimal, and a QLineEdit's maximum length also cuts text
    // set from code.
    QTest::keyClicks(che->Valor, "1234567890123456.5");
    che->Autorizacion->setFocus();
    procesar();
    EXPECT_EQ(che->Valor->text(), "1,234,567,890,123,456.50");
}

} // namespace
