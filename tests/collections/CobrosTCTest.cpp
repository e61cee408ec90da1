/*
 * Drives the card payment screen against a scripted database and scripted message boxes, checking
 * what it shows, what it refuses and the exact procedure calls it sends. The tests queue the
 * order's totals as answers to qorGetPedidosPos, open the collection screen, go from it to the
 * card screen, and then usually fill in amount and authorisation and press the apply button.
 * Answers have to be queued before the step that reads them, and procesar() comes between opening
 * or closing a screen and looking for it. The two screens share the order's totals, so some tests
 * also look back at the collection screen.
 */
#include <QFile>

#include "CobroPruebas.h"
#include "collections/frmMov_CobrosTC.h"
#include "shell/ImportesTecleados.h"
#include "shell/Ini.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class CobrosTCTest : public PruebaCobro
{
protected:
    // Opens the card screen for an order of total `saldo` with nothing collected, so the balance
    // equals the total. The result is nullptr if no card screen is loaded once events have run.
    // `cobro` is left pointing at the collection screen underneath.
    frmMov_CobrosTC* abrirTarjeta(const char* saldo, const char* impuesto = "12")
    {
        // Queued first because the collection screen reads the header as it opens, and the card
        // screen starts from the totals that screen already has.
        db.Responder("qorGetPedidosPos", "B", Encabezado(saldo, "0", 6, "Tarjeta", impuesto));
        cobro = abrirCobro();
        cobro->AbrirTarjeta();
        procesar();
        return Pantallas::cargada<frmMov_CobrosTC>();
    }

    // The collection screen under the card screen, replaced on each opening. Tests use it to see
    // whether it is blocked and which totals it shows.
    frmMov_CobrosData* cobro = nullptr;
};

// The gross is the balance, the net is the balance divided by 1 + rate/100 and rounded to cents,
// and the tax is what is left over. For 100.00 at 12: 100 / 1.12 = 89.2857, shown as 89.29, and
// 100.00 - 89.29 = 10.71. A rate of zero or below leaves the whole balance as net.
TEST_F(CobrosTCTest, TheBalanceIsSplitIntoNetTaxAndGross)
{
    struct Caso {
        const char* saldo;
        const char* impuesto;
        const char* neto;
        const char* impuestos;
        const char* bruto;
    };
    // The 0.25 row shows that the tax is a remainder and not rounded by itself: both halves are
    // 0.125, the net goes up to 0.13, and a tax rounded the same way would make the parts add up
    // to 0.26.
    const Caso casos[] = {
        {"112.00", "12", "100.00", "12.00", "112.00"},
        {"100.00", "12", "89.29", "10.71", "100.00"},
        {"100.00", "0", "100.00", "0.00", "100.00"},
        {"100.00", "-5", "100.00", "0.00", "100.00"},
        {"0.25", "100", "0.13", "0.12", "0.25"}, // an exact half cent goes up, as the display does
        {"1234.56", "12.5", "1,097.39", "137.17", "1,234.56"},
    };
    for (const Caso& c : casos) {
        auto* tc = abrirTarjeta(c.saldo, c.impuesto);
        ASSERT_NE(tc, nullptr) << c.saldo;
        EXPECT_EQ(tc->lblNeto->Caption(), c.neto) << c.saldo << " at " << c.impuesto;
        EXPECT_EQ(tc->lblImpuesto->Caption(), c.impuestos) << c.saldo << " at " << c.impuesto;
        EXPECT_EQ(tc->lblBruto->Caption(), c.bruto) << c.saldo << " at " << c.impuesto;
        EXPECT_EQ(tc->Saldo->text(), c.bruto);
        EXPECT_EQ(tc->Valor->text(), c.bruto) << "the whole balance to charge";
        // Every case needs a newly opened screen, since the split is checked from the header
        // queued for that case.
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(CobrosTCTest, TheScreenListsTheCardPaymentsAndItsNotice)
{
    // Has to come before the screen opens, which is when the list of payments is read.
    db.Responder(
        "qorGetPedidosPos", "E",
        ScriptedDb::Filas({"IDTABLA", "TCNumero", "Valor"}, {{Valor(3), Valor("4411"), Valor(D("50"))}}));
    auto* tc = abrirTarjeta("112.00");
    EXPECT_EQ(tc->Caption(), "Cobro con Tarjeta de Credito");
    EXPECT_EQ(llamadas("qorGetPedidosPos", "E"),
              QStringList{"qorGetPedidosPos @OPCION=Texto:'E' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"});
    ASSERT_EQ(tc->lvData->Cantidad(), 1);
    // The row's identifier is kept in a column of zero width, so the visible texts start at column
    // 1.
    EXPECT_EQ(tc->lvData->AnchoColumna(0), 0);
    EXPECT_EQ(tc->lvData->Texto(0, 1), "4411");
    EXPECT_EQ(tc->lvData->Texto(0, 2), "50.00");
    EXPECT_TRUE(tc->Label1->Caption().startsWith("ES RESPONSABILIDAD DEL CAJERO"));
    EXPECT_TRUE(tc->Saldo->isReadOnly());
    EXPECT_EQ(tc->TCAutorizacion->maxLength(), 20);
    // The collection screen stays disabled for as long as the card screen is over it.
    EXPECT_FALSE(cobro->isEnabled());
}

// One screen goes through all the rows, so each row sets both boxes anew. The authorisation rows
// show that the text must begin with a number other than zero: "12AB" passes, "AB12" and "0" do
// not, and "1,5" goes out unchanged because it is sent as text.
TEST_F(CobrosTCTest, ChecksBeforeAnythingIsSent)
{
    struct Caso {
        const char* valor;
        const char* autorizacion;
        const char* mensaje; // nullptr: sent
    };
    const Caso casos[] = {
        {"112.01", "12345", "Error: No puede cobrar mas del saldo actual en esta forma de pago"},
        {"112.00", "", "Error: El numero de autorizacion es obligatorio"},
        {"50", "0", "Error: El numero de autorizacion es obligatorio"},
        {"50", "AB12", "Error: El numero de autorizacion es obligatorio"},
        {"50", "12AB", nullptr},
        // Nothing at or below zero is a card payment, pasted or typed.
        {"0", "777", "Error: EL COBRO NO PUEDE SER CERO"},
        {"-50", "777", "Error: EL COBRO NO PUEDE SER CERO"},
        // What typed keys could not have written is refused as no amount.
        {"&HFFFF", "777", "Error: EL TEXTO NO ES UN MONTO: ESCRIBA SOLO CIFRAS Y UN PUNTO DECIMAL"},
        {"1E3", "777", "Error: EL TEXTO NO ES UN MONTO: ESCRIBA SOLO CIFRAS Y UN PUNTO DECIMAL"},
        {"", "777", "Error: EL COBRO NO PUEDE SER CERO"},
        {"112", "1,5", nullptr},
    };
    auto* tc = abrirTarjeta("112.00");
    for (const Caso& c : casos) {
        // Dialogs and calls are forgotten per row, otherwise the counts below would include those
        // of earlier rows.
        cajas.Olvidar();
        db.Olvidar();
        tc->Valor->setText(c.valor);
        tc->TCAutorizacion->setText(c.autorizacion);
        tc->cAplicar->click();
        procesar();
        if (c.mensaje) {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje}) << c.valor << " " << c.autorizacion;
            EXPECT_EQ(cuantas("qorSetCajas"), 0);
        } else {
            EXPECT_TRUE(cajas.Mostradas().empty()) << c.valor << " " << c.autorizacion;
            // Fatal on purpose: the next check takes the first call by index.
            ASSERT_EQ(cuantas("qorSetCajas", "13"), 1);
            EXPECT_EQ(db.LlamadasA("qorSetCajas", "13")[0].parametro("@TCAutorizacion")->textoONada(),
                      c.autorizacion)
                << "sent as typed";
        }
    }
}

// "Aplicar" pressed while the amount is still in its box, as typed or pasted: the box then shows the
// amount in cents and that amount is what is sent, or refused.
TEST_F(CobrosTCTest, TheAmountSentIsTheAmountShownInCents)
{
    // The expected texts are built from the program's own constants where it has them, so
    // rewording a message there does not break these rows.
    const QString excesivo = "Error: " + MensajeImporteExcesivo;
    const QString cero = "Error: EL COBRO NO PUEDE SER CERO";
    const QString noEsMonto = "Error: " + MensajeImporteNoEsMonto;
    // `tecleado` chooses between key presses and setting the text in one go, and the two can
    // differ for the same input: "-50" set whole stays negative and is refused, while typed it
    // loses its sign and 50 is charged. Rounding comes before the zero check, so 0.005 becomes
    // 0.01 and is sent, but 0.001 becomes 0.00 and is refused.
    struct Caso {
        bool tecleado;
        QString entrada;
        QString mostrado;
        QString aviso; // empty: sent
        QString enviado;
    } casos[] = {
        {false, "10.123456789", "10.12", "", "10.12"},
        {true, "10.123456789", "10.12", "", "10.12"},
        {false, "10.125", "10.13", "", "10.13"},
        {false, "0.001", "0.00", cero, ""},
        {false, "0.005", "0.01", "", "0.01"},
        {false, "-50", "-50.00", cero, ""},
        {true, "-50", "50.00", "", "50"},
        {false, "abc", "abc", noEsMonto, ""},
        {false, "12,50", "12,50", noEsMonto, ""},
        {false, "1,250.50", "1,250.50", "Error: No puede cobrar mas del saldo actual en esta forma de pago",
         ""},
        {false, "1,12.00", "1,12.00", noEsMonto, ""},
        {false, "99999999999999999999", "99,999,999,999,999,999,999.00",
         "Error: No puede cobrar mas del saldo actual en esta forma de pago", ""},
        {false, QString(38, u'9'), QString(38, u'9'), excesivo, ""},
        {false, QString(40, u'9'), QString(40, u'9'), excesivo, ""},
    };
    auto* tc = abrirTarjeta("112.00");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        cajas.Olvidar();
        db.Olvidar();
        // Each row needs an order that still owes 112.00, because the balance is read again right
        // before a payment.
        db.Responder("qorGetPedidosPos", "B", Encabezado("112.00", "0", 6, "Tarjeta"));
        tc->Valor->setFocus();
        // Selecting everything makes the typed keys replace the balance already in the box instead
        // of adding to it.
        tc->Valor->selectAll();
        if (c.tecleado)
            QTest::keyClicks(tc->Valor, c.entrada);
        else
            tc->Valor->setText(c.entrada);
        // Setting this text does not move the focus, so the amount box has not been left when the
        // button is clicked and the formatting cannot depend on that.
        tc->TCAutorizacion->setText("777");
        tc->cAplicar->click();
        procesar();
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
            const auto pagos = db.LlamadasA("qorSetCajas", "13");
            ASSERT_EQ(pagos.size(), 1u);
            // Compared as decimals, so 50 and 50.00 count as the same amount.
            EXPECT_EQ(pagos[0].parametro("@VALOR")->aDecimal(), D(c.enviado.toLatin1().constData()));
        } else {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.aviso});
            EXPECT_EQ(cuantas("qorSetCajas"), 0);
            // Looked at only after a refusal, since a recorded payment reloads the box with the
            // remaining balance.
            EXPECT_EQ(tc->Valor->text(), c.mostrado);
        }
    }
}

// Paying 100 of 112.00 leaves 112.00 - 100.00 = 12.00, which becomes both the balance and the next
// amount proposed. The authorisation is emptied, as it belonged to the payment just made.
TEST_F(CobrosTCTest, APartialPaymentKeepsTheScreenWithTheRemainingBalance)
{
    auto* tc = abrirTarjeta("112.00");
    tc->Valor->setText("100");
    tc->TCAutorizacion->setText("889911");
    // What the order owes, read again right before the payment; then the balance it changed.
    db.Responder("qorGetPedidosPos", "B", Encabezado("112.00", "0", 6, "Tarjeta"));
    // Queued second, so it answers the reload after the payment. Swapping the two would make the
    // order look almost paid before the payment is sent.
    db.Responder("qorGetPedidosPos", "B", Encabezado("112.00", "100.00", 6, "Tarjeta"));
    tc->cAplicar->click();
    procesar();
    EXPECT_EQ(llamadas("qorSetCajas"),
              QStringList{"qorSetCajas @OPCION=Texto:'13' @SERIE_F=Texto:'PCA' @NUMERO_F=Entero:1002 "
                          "@VALOR=Decimal:100 @IdUsuario=Texto:'cajero' @TCAutorizacion=Texto:'889911'"});
    // The same object must still be loaded, not a second screen opened in its place.
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), tc);
    EXPECT_EQ(tc->Saldo->text(), "12.00");
    EXPECT_EQ(tc->Valor->text(), "12.00");
    EXPECT_TRUE(tc->TCAutorizacion->text().isEmpty());
}

// The amount is not touched, because the screen opens with the whole balance in it. The reload
// then gives 112.00 - 112.00 = 0, and that closes the screen and enables the collection screen
// again.
TEST_F(CobrosTCTest, ChargingTheWholeBalanceClosesTheScreenOnceRecorded)
{
    auto* tc = abrirTarjeta("112.00");
    tc->TCAutorizacion->setText("5521");
    db.Responder("qorGetPedidosPos", "B", Encabezado("112.00", "0", 6, "Tarjeta"));
    db.Responder("qorGetPedidosPos", "B", Encabezado("112.00", "112.00", 6, "Tarjeta"));
    tc->cAplicar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    EXPECT_EQ(cobro->Cobrado->Caption(), "112.00");
    // The collection screen, the card screen's read right before the payment, then its reload after
    // it: the card screen starts from the totals the collection screen shows, and the collection
    // screen shows what the card screen closed on.
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 3);
    EXPECT_EQ(cuantas("qorGetPedidosPos", "E"), 1) << "the paid screen closes without its payments";
}

// Opens the screens by hand because abrirTarjeta() always queues an order with nothing collected,
// and here the balance must be zero from the start.
TEST_F(CobrosTCTest, AnOrderAlreadyPaidClosesTheScreenAtOnce)
{
    db.Responder("qorGetPedidosPos", "B", Encabezado("112.00", "112.00", 6, "Tarjeta"));
    cobro = abrirCobro();
    cobro->AbrirTarjeta();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());
}

// @NUMERO is sent only when both conditions hold: installation 23 and an empty fParam. The other
// two rows break one condition each.
TEST_F(CobrosTCTest, OnInstallation23ThePaymentCarriesTheRegisterNumberWhileFParamIsEmpty)
{
    struct Caso {
        int cliente;
        const char* fParam;
        const char* numero; // nullptr: absent
    };
    // The register number comes from this entry of the ini file and is sent as text, hence
    // Texto:'7'.
    EscribirIni(Sesion.ArchivoIni, "CAJA", "CAJA", "7");
    for (const Caso& c : {Caso{23, "", "Texto:'7'"}, Caso{23, "X", nullptr}, Caso{5, "", nullptr}}) {
        SYSDATA.IdCliente = c.cliente;
        db.Olvidar();
        auto* tc = abrirTarjeta("112.00");
        // Set once the card screen is already open: the value that counts is the one found when
        // the button is pressed.
        cobro->fParam->Caption(c.fParam);
        tc->TCAutorizacion->setText("1");
        tc->cAplicar->click();
        ASSERT_EQ(cuantas("qorSetCajas", "13"), 1);
        const auto parametros = db.LlamadasA("qorSetCajas", "13")[0].parametros;
        if (c.numero) {
            // The position matters too: the number goes right after @OPCION, ahead of the order's
            // series.
            EXPECT_EQ(parametros.at(1).nombre, "@NUMERO");
            EXPECT_EQ(parametros.at(1).valor.describir(), c.numero);
        } else {
            EXPECT_EQ(db.LlamadasA("qorSetCajas", "13")[0].parametro("@NUMERO"), nullptr)
                << c.cliente << c.fParam;
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

TEST_F(CobrosTCTest, TheAmountIsFormattedWhenLeftAndAcceptsOnlyAnAmount)
{
    auto* tc = abrirTarjeta("112.00");
    tc->Valor->clear();
    // Keys that do not fit are dropped one by one: the x, then the second point, so "5x0.2.5"
    // leaves 50.25.
    QTest::keyClicks(tc->Valor, "5x0.2.5");
    EXPECT_EQ(tc->Valor->text(), "50.25");
    tc->Valor->setText("1234.5");
    // Raises the lost-focus signal directly, which checks the formatting without depending on
    // which window is active.
    emit tc->Valor->perdioFoco();
    EXPECT_EQ(tc->Valor->text(), "1,234.50");
}

// The box's typing limit never cuts the amount it writes back on leaving.
TEST_F(CobrosTCTest, AnAmountLongerOnceFormattedIsShownWhole)
{
    auto* tc = abrirTarjeta("112.00");
    tc->Valor->setFocus();
    procesar();
    tc->Valor->selectAll();
    // These 18 characters become 24 once the five thousands separators and the second decimal are
    // added, so a limit fit for typing would cut the formatted text.
    QTest::keyClicks(tc->Valor, "1234567890123456.5");
    tc->TCAutorizacion->setFocus();
    procesar();
    EXPECT_EQ(tc->Valor->text(), "1,234,567,890,123,456.50");
}

} // namespace
