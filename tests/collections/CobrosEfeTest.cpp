/*
 * Exercises cash payment of an order in its own or another currency. The cash screen opens over
 * the collection screen, takes over its totals, reads the rate, converts the amount typed and
 * sends the payment with its change; on closing, the collection screen shows the resulting totals.
 * Tests queue the answers, open both screens with abrirEfectivo(), type through entregar() and
 * press cAplicar, then check labels, dialogs and recorded calls. They also fix which reads are
 * reused and which are repeated, and when an amount or its change is refused. The last two tests
 * cover the rounding rules without a screen.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include "CobroPruebas.h"
#include "collections/Importes.h"
#include "collections/ReglasCobro.h"
#include "collections/frmMov_CobrosEfe.h"
#include "collections/frmMov_CobrosTC.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The denominations of qorGetMonedas "C", each a value and its kind ("B" note, "M" coin).
Recordset Denominaciones(std::initializer_list<std::pair<const char*, const char*>> piezas)
{
    // The pieces keep the order in which they are given, so a test can list them unsorted and show
    // that the largest is found by value and not by position.
    std::vector<Recordset::Fila> filas;
    long long id = 0;
    for (const auto& [valor, tipo] : piezas)
        filas.push_back({Valor(++id), Valor(QStringLiteral("PIEZA")), Valor(D(valor)), Valor(tipo)});
    return ScriptedDb::Filas({"IDTABLA", "DENOMINACION", "VALOR", "TIPO"}, std::move(filas));
}

// Keeps the collection screen in `cobro`, because most checks after a payment or a closing are
// made on the screen underneath. The pointer holds for the latest abrirEfectivo() or abrirCobro();
// tests that open in a loop unload the screens first.
class CobrosEfeTest : public PruebaCobro
{
protected:
    void SetUp() override
    {
        PruebaCobro::SetUp();
        // The currencies offered by the cash screen, which it reads as it opens.
        db.Responder("qorGetMonedas", "08", Monedas());
    }

    // The cash screen over the collection screen, for an order whose balance is `saldo` and a
    // first currency worth `tasa` per unit of the order's currency.
    frmMov_CobrosEfe* abrirEfectivo(const char* saldo, const char* tasa)
    {
        // Both answers are queued before the opening: the collection screen uses the totals, the
        // cash screen the rate. The result is null when the cash screen has closed itself, as it
        // does on a rate it refuses.
        db.Responder("qorGetPedidosPos", "B", Encabezado(saldo, "0"));
        db.Responder("qorGetTasas", "01", Tasa(tasa));
        cobro = abrirCobro();
        cobro->AbrirEfectivo();
        procesar();
        return Pantallas::cargada<frmMov_CobrosEfe>();
    }

    // What the cashier does: types the amount and leaves the box.
    static void entregar(frmMov_CobrosEfe* efe, const char* monto)
    {
        // setText() sends no key events, so the box's key filter does not act, and Convertir() is
        // called in place of the loss of focus.
        efe->CobroC->setText(monto);
        efe->Convertir();
    }

    frmMov_CobrosData* cobro = nullptr;
};

// The rate is units of the tendered currency per unit of the order's: the balance is multiplied by
// it and the amount received is divided by it, both to the cent. Change is worked out separately
// in each currency, against that currency's balance.
TEST_F(CobrosEfeTest, ConversionCentCoveringAndChangeInBothCurrencies)
{
    struct Caso {
        const char* saldo;
        const char* tasa;
        const char* entregado;
        const char* saldoC;
        const char* cobroV;
        const char* cambioC;
        const char* cambioV;
    };
    // First row: 10.00 at 0.1283 is 1.283, shown as 1.28, but 1.28 / 0.1283 is 9.98 and would
    // leave two cents unpaid, so the balance becomes 1.29. An amount of 2.00 converts to 15.59,
    // with change of 0.71 and 5.59. In the second row 1.29 converts to 10.05, yet the change is
    // 0.00 in both currencies, because the customer handed over exactly what was shown.
    const Caso casos[] = {
        // 1.28 converts back to less than 10.00: the balance shown is a cent more.
        {"10.00", "0.1283", "2.00", "1.29", "15.59", "0.71", "5.59"},
        {"10.00", "0.1283", "1.29", "1.29", "10.05", "0.00", "0.00"}, // exactly the balance shown
        {"10.00", "7.83", "100", "78.30", "12.77", "21.70", "2.77"},  // no covering step needed
        {"10.00", "1", "15", "10.00", "15.00", "5.00", "5.00"},       // same amounts in both
        {"10.00", "1", "10", "10.00", "10.00", "0.00", "0.00"},
        {"100.00", "0.1298701299", "20", "12.99", "154.00", "7.01", "54.00"}, // dollars for quetzales
        {"1.00", "2", "0.05", "2.00", "0.02", "0.00", "0.00"},                // a half goes to the even cent
        {"1.00", "2", "0.07", "2.00", "0.04", "0.00", "0.00"},
        {"1250.50", "1", "2000", "1,250.50", "2,000.00", "749.50", "749.50"},
    };
    for (const Caso& c : casos) {
        auto* efe = abrirEfectivo(c.saldo, c.tasa);
        ASSERT_NE(efe, nullptr) << c.saldo << " " << c.tasa;
        EXPECT_EQ(efe->SaldoC->Caption(), c.saldoC) << c.saldo << " at " << c.tasa;
        EXPECT_EQ(efe->CobroC->text(), "0.00");
        entregar(efe, c.entregado);
        EXPECT_EQ(efe->CobroV->Caption(), c.cobroV) << c.entregado << " at " << c.tasa;
        EXPECT_EQ(efe->CambioC->Caption(), c.cambioC) << c.entregado << " at " << c.tasa;
        EXPECT_EQ(efe->CambioV->Caption(), c.cambioV) << c.entregado << " at " << c.tasa;
        // Leaving the box also rewrites the amount in display format, so "2000" becomes
        // "2,000.00".
        EXPECT_EQ(efe->CobroC->text(), FormatoImporte(ValorNumerico(QString::fromLatin1(c.entregado))));
        Pantallas::descargarTodas();
        procesar();
    }
}

// The opening depends on a chain: the list of currencies gives the first one, its code goes into
// Tag, and that code with the order's series and number asks for the rate.
TEST_F(CobrosEfeTest, TheScreenLoadsTheDesksCurrenciesPicksTheFirstAndAsksForItsRate)
{
    auto* efe = abrirEfectivo("10.00", "1");
    EXPECT_EQ(efe->Caption(), "Efectivo");
    EXPECT_EQ(llamadas("qorGetMonedas"), QStringList{"qorGetMonedas @Opcion=Texto:'08'"});
    EXPECT_EQ(efe->IdMoneda->Cantidad(), 2);
    EXPECT_EQ(efe->IdMoneda->Texto(), "QUETZALES");
    EXPECT_EQ(efe->IdMoneda->Tag, "GTQ");
    EXPECT_EQ(
        llamadas("qorGetTasas"),
        QStringList{"qorGetTasas @OPCION=Texto:'01' @DE=Texto:'GTQ' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"});
    EXPECT_EQ(efe->MonC->Caption(), "GTQ");
    EXPECT_EQ(efe->MonV->Caption(), "GTQ");
    // The balance is there from the start, while the amounts that depend on what is received begin
    // at zero.
    EXPECT_EQ(efe->SaldoV->Caption(), "10.00");
    EXPECT_EQ(efe->CobroV->Caption(), "0.00");
    EXPECT_EQ(efe->CambioC->Caption(), "0.00");
    EXPECT_EQ(efe->CambioV->Caption(), "0.00");
    EXPECT_FALSE(cobro->isEnabled());
    EXPECT_EQ(llamadas("qorGetFacturas"),
              QStringList{"qorGetFacturas @OPCION=Texto:'H' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"});
}

TEST_F(CobrosEfeTest, ThePaymentListShowsRatesBelowOneAsTheirReciprocal)
{
    db.Responder("qorGetFacturas", "H",
                 ScriptedDb::Filas(
                     {"IDTABLA", "IDMONEDA", "PAGO", "TASA", "TOTAL"},
                     {{Valor(11), Valor("USD"), Valor(D("1.29")), Valor(D("0.1283")), Valor(D("10.05"))},
                      {Valor(12), Valor("MXN"), Valor(D("1234.5")), Valor(D("7.83")), Valor(D("9666.14"))}}));
    auto* efe = abrirEfectivo("10.00", "1");
    ASSERT_EQ(efe->lvData->Cantidad(), 2);
    // The row's id is carried in a column of zero width: present for the code, out of the
    // cashier's sight.
    EXPECT_EQ(efe->lvData->AnchoColumna(0), 0);
    EXPECT_EQ(efe->lvData->TituloColumna(3), "Tasa");
    EXPECT_EQ(efe->lvData->Texto(0, 0), "11");
    EXPECT_EQ(efe->lvData->Texto(0, 1), "USD");
    EXPECT_EQ(efe->lvData->Texto(0, 2), "1.29");
    EXPECT_EQ(efe->lvData->Texto(0, 3), "7.79423");
    EXPECT_EQ(efe->lvData->Texto(0, 4), "10.05");
    EXPECT_EQ(efe->lvData->Texto(1, 2), "1,234.50");
    EXPECT_EQ(efe->lvData->Texto(1, 3), "7.83000");
    EXPECT_EQ(efe->lvData->Texto(1, 4), "9,666.14");
}

// The payment goes out in the order's currency: @PAGO 15.59 is the converted 2.00, and less @VALOR
// 10 it gives @CAMBIO 5.59. @TASA carries the rate as the server gave it, not the reciprocal shown
// in the list.
TEST_F(CobrosEfeTest, AplicarSendsThePaymentAndASettlingPaymentClosesTheScreen)
{
    auto* efe = abrirEfectivo("10.00", "0.1283");
    entregar(efe, "2");
    // What the order owes, read again right before the payment; then the balance the payment changed.
    db.Responder("qorGetPedidosPos", "B", Encabezado("10.00", "0"));
    // 15.59 collected of 10.00 leaves no balance, which is what makes the screen close by itself.
    db.Responder("qorGetPedidosPos", "B", Encabezado("10.00", "15.59"));
    efe->cAplicar->click();
    procesar();
    EXPECT_EQ(llamadas("qorSetCajas"),
              QStringList{"qorSetCajas @OPCION=Texto:'07' @SERIE_F=Texto:'PCA' @NUMERO_F=Entero:1002 "
                          "@IDMONEDA=Texto:'GTQ' @TASA=Decimal:0.1283 @VALOR=Decimal:10 @PAGO=Decimal:15.59 "
                          "@USUARIO=Texto:'cajero' @CAMBIO=Decimal:5.59"})
        << llamadas("qorSetCajas").join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr) << "the balance is paid";
    EXPECT_TRUE(cobro->isEnabled());
    EXPECT_EQ(cobro->Cobrado->Caption(), "15.59")
        << "the collection screen shows the totals after the payment";
    EXPECT_EQ(cobro->Cambio->Caption(), "5.59");
    // The collection screen's, the one right before the payment, then the one after it: the cash
    // screen starts from the totals the collection screen shows, which shows those the cash screen
    // closed on.
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 3)
        << "the totals the cash screen closed on are not read again";
    EXPECT_EQ(cuantas("qorGetFacturas", "H"), 1) << "the paid screen closes without its payments";
}

// The counterpart of the settled payment: when the cashier closes the screen, no fresh totals are
// handed over, so the collection screen has to read them. Here the server has 4.00 collected by
// then, leaving 6.00.
TEST_F(CobrosEfeTest, ClosedByTheCashierTheCollectionScreenReadsItsTotalsAfresh)
{
    auto* efe = abrirEfectivo("10.00", "1");
    ASSERT_NE(efe, nullptr);
    db.Responder("qorGetPedidosPos", "B", Encabezado("10.00", "4.00"));
    // Queued just before the closing, the new totals can reach nothing but the read made on
    // return.
    efe->Cerrar();
    procesar();
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 2);
    EXPECT_EQ(cobro->Cobrado->Caption(), "4.00");
    EXPECT_EQ(cobro->Saldo->Caption(), "6.00");
}

// 40 of 100.00 leaves 60.00, so the screen stays open for the rest. The amounts go back to zero,
// which keeps the 40 just paid from being sent again by a second press of cAplicar.
TEST_F(CobrosEfeTest, APartialPaymentReloadsAndResetsTheAmounts)
{
    auto* efe = abrirEfectivo("100.00", "1");
    entregar(efe, "40");
    db.Responder("qorGetPedidosPos", "B", Encabezado("100.00", "0"));
    db.Responder("qorGetPedidosPos", "B", Encabezado("100.00", "40"));
    efe->cAplicar->click();
    procesar();
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), efe);
    EXPECT_EQ(efe->SaldoC->Caption(), "60.00");
    EXPECT_EQ(efe->CobroC->text(), "0.00");
    EXPECT_EQ(efe->CobroV->Caption(), "0.00");
    EXPECT_EQ(efe->CambioC->Caption(), "0.00");
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 3)
        << "the balance read right before the payment, then the one the payment changed";
    EXPECT_EQ(cuantas("qorGetFacturas", "H"), 2) << "the payments of a balance still open";
    EXPECT_EQ(cuantas("qorGetTasas", "01"), 1) << "the order's rate holds for the collection";
}

// The rate is remembered by the collection, not by the cash screen, which is a new one at each
// opening. Two things must drop it: a change of the order's prices and a change of order.
TEST_F(CobrosEfeTest, TheOrdersRateIsKeptForTheCollectionAndReadAfreshForARepricedOrAnotherOrder)
{
    ASSERT_NE(abrirEfectivo("100.00", "1"), nullptr);
    // Events are processed between the closing and the opening, so that the old screen is gone
    // before another is asked for. The result is null if the screen does not stay open.
    const auto reabrir = [this] {
        if (auto* efe = Pantallas::cargada<frmMov_CobrosEfe>())
            efe->Cerrar();
        procesar();
        cobro->AbrirEfectivo();
        procesar();
        return Pantallas::cargada<frmMov_CobrosEfe>();
    };
    auto* efe = reabrir();
    ASSERT_NE(efe, nullptr);
    EXPECT_EQ(cuantas("qorGetTasas", "01"), 1) << "the cash screen opened again on the same collection";
    EXPECT_EQ(efe->MonC->Caption(), "GTQ");
    EXPECT_EQ(efe->MonV->Caption(), "GTQ");
    EXPECT_EQ(efe->SaldoC->Caption(), "100.00");

    // The card surcharge re-prices the order.
    efe->Cerrar();
    procesar();
    // The order is not a card order, so the card screen first asks its question; the "yes" leads
    // to the call that re-prices the order.
    cajas.ResponderSi();
    cobro->AbrirTarjeta();
    procesar();
    ASSERT_EQ(cuantas("qorSetPedidosPos", "D"), 1);
    if (auto* tc = Pantallas::cargada<frmMov_CobrosTC>())
        tc->Cerrar();
    ASSERT_NE(reabrir(), nullptr);
    EXPECT_EQ(cuantas("qorGetTasas", "01"), 2);

    // Another order written into the collection screen is another collection.
    cobro->Numero->Caption(QStringLiteral("1003"));
    ASSERT_NE(reabrir(), nullptr);
    // Element 2 is the third request for a rate, and the number in it shows that the new label was
    // used.
    EXPECT_EQ(llamadas("qorGetTasas").value(2),
              "qorGetTasas @OPCION=Texto:'01' @DE=Texto:'GTQ' @SERIE=Texto:'PCA' @NUMERO=Entero:1003");
}

// The totals on the collection screen may stand in for a read only while they belong to the order
// named by the labels. Otherwise the cash screen would collect the balance of one order on
// another.
TEST_F(CobrosEfeTest, TheBalanceOpensOnTheCollectionScreensTotalsAndIsReadForAnotherOrder)
{
    auto* efe = abrirEfectivo("100.00", "1");
    ASSERT_NE(efe, nullptr);
    EXPECT_EQ(efe->SaldoV->Caption(), "100.00");
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 1) << "only the collection screen's read";
    efe->Cerrar();
    procesar();
    ASSERT_EQ(cuantas("qorGetPedidosPos", "B"), 2) << "the collection screen reads its totals on return";

    // Labels naming another order than the totals on screen: the balance is that order's own.
    db.Responder("qorGetPedidosPos", "B", Encabezado("30.00", "0"));
    // Changes the label alone: the totals on screen are still those of order 1002, so the two
    // disagree when the cash screen opens.
    cobro->Numero->Caption(QStringLiteral("1003"));
    cobro->AbrirEfectivo();
    procesar();
    efe = Pantallas::cargada<frmMov_CobrosEfe>();
    ASSERT_NE(efe, nullptr);
    EXPECT_EQ(llamadas("qorGetPedidosPos", "B").value(2),
              "qorGetPedidosPos @OPCION=Texto:'B' @SERIE=Texto:'PCA' @NUMERO=Entero:1003");
    EXPECT_EQ(efe->SaldoV->Caption(), "30.00");
}

// The text is set without leaving the box and click() does not move the focus, so cAplicar has to
// judge the text as it stands. An empty box counts as zero.
TEST_F(CobrosEfeTest, AZeroAmountIsRefusedAndNothingIsSent)
{
    auto* efe = abrirEfectivo("10.00", "1");
    for (const char* monto : {"0", "", "0.00"}) {
        cajas.Olvidar();
        efe->CobroC->setText(monto);
        efe->cAplicar->click();
        EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: EL COBRO NO PUEDE SER CERO"}) << monto;
    }
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
}

// The key filter drops a minus sign, so a negative amount is put in with setText(). It must not
// reach the server, where it would be sent as a payment below zero.
TEST_F(CobrosEfeTest, ANegativeAmountIsRefusedAsZeroIsAndNothingIsSent)
{
    auto* efe = abrirEfectivo("10.00", "1");
    for (const char* monto : {"-50", "-0.01"}) {
        cajas.Olvidar();
        efe->CobroC->setText(monto);
        efe->cAplicar->click();
        EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: EL COBRO NO PUEDE SER CERO"}) << monto;
    }
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
}

TEST_F(CobrosEfeTest, AnAmountThatCannotBeCarriedIsRefusedWithItsOwnMessage)
{
    // 34 nines would read as another number, 38 overflow once written with cents, 40 are beyond the
    // type, and 10^31 fits but not once converted at a rate with five places.
    auto* efe = abrirEfectivo("10.00", "0.12345");
    const QString montos[] = {QString(34, u'9'), QString(38, u'9'), QString(40, u'9'),
                              QStringLiteral("1") + QString(31, u'0'),
                              // Converted, 31 whole digits and cents: the label would be read back
                              // to 30 significant digits and another amount sent.
                              QStringLiteral("1e30")};
    for (const QString& monto : montos) {
        cajas.Olvidar();
        efe->CobroC->setText(monto);
        efe->Convertir(); // leaving the box keeps what was typed
        EXPECT_EQ(efe->CobroC->text(), monto);
        // The converted amount stays at zero, so no figure from a failed conversion is left on
        // screen as if it could be collected.
        EXPECT_EQ(efe->CobroV->Caption(), "0.00");
        efe->cAplicar->click();
        // An exponent is no amount typed keys could make; the rest are amounts too large to carry.
        EXPECT_EQ(
            cajas.Informaciones(),
            QStringList{monto.contains(u'e')
                            ? "ERROR: " + MensajeImporteNoEsMonto
                            : QStringLiteral("ERROR: EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR")})
            << monto.toStdString();
    }
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
    // The box takes 20 characters, as the other amount boxes: a longer amount the conversion could
    // carry is refused all the same, never sent.
    cajas.Olvidar();
    // These 26 digits are within what the number type can hold; the refusal comes from the length
    // allowed in the box.
    entregar(efe, "12345678901234567890123456");
    efe->cAplicar->click();
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"ERROR: EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"});
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
}

// Pasted into the box for an order of Q 290.64: taken when typed keys could have written it, else
// refused, as no amount or as an amount the box cannot carry, and nothing is paid.
TEST_F(CobrosEfeTest, APastedAmountIsPaidOnlyWhenTypedKeysCouldHaveWrittenIt)
{
    const QString excesivo = "ERROR: EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR";
    const QString noEsMonto = "ERROR: EL TEXTO NO ES UN MONTO: ESCRIBA SOLO CIFRAS Y UN PUNTO DECIMAL";
    struct Caso {
        QString pegado;
        const char* pago; // null: refused
        const char* cambio;
        QString mensaje = {};
    } casos[] = {
        {"1E15", nullptr, nullptr, noEsMonto},
        {"1D3", nullptr, nullptr, noEsMonto},
        {"12,50", nullptr, nullptr, noEsMonto},
        {"abc", nullptr, nullptr, noEsMonto},
        {"&HFFFF", nullptr, nullptr, noEsMonto},
        {"3 00", nullptr, nullptr, noEsMonto},
        {QStringLiteral("\uFF11\uFF12\uFF13"), nullptr, nullptr, noEsMonto}, // full-width digits
        {"+25", nullptr, nullptr, noEsMonto},
        {QString(38, u'9'), nullptr, nullptr, excesivo},
        {"1,000.00", "1000", "709.36"},
        {"300", "300", "9.36"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pegado.toStdString());
        auto* efe = abrirEfectivo("290.64", "1");
        ASSERT_NE(efe, nullptr);
        // The calls and dialogs of the opening are forgotten here, so the checks below see what
        // the paste and cAplicar caused.
        db.Olvidar();
        cajas.Olvidar();
        efe->CobroC->setFocus();
        // The box holds "0.00" after the opening. Selecting it makes the paste replace that text
        // instead of joining it.
        efe->CobroC->selectAll();
        QGuiApplication::clipboard()->setText(c.pegado);
        // A real Ctrl+V, since the way a paste enters the box is what is being tested; setText()
        // would go round it.
        QTest::keyClick(efe->CobroC, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(efe->CobroC->text(), c.pegado);
        // With a note of 1000 on the list, the change of 709.36 is within bounds. With an empty
        // list it would exceed the balance of 290.64 and bring up a question.
        db.Responder("qorGetMonedas", "C", Denominaciones({{"1000", "B"}}));
        // Queued just for the amounts that are paid. After a refusal these answers would be left
        // over and would be given to the next row's opening, ahead of its own.
        if (c.pago) {
            // Read again right before the payment, then after it.
            db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "0"));
            db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "290.64"));
        }
        efe->cAplicar->click();
        procesar();
        const auto pagos = db.LlamadasA("qorSetCajas", "07");
        if (!c.pago) {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje});
            EXPECT_TRUE(pagos.empty());
        } else {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
            ASSERT_EQ(pagos.size(), 1u);
            EXPECT_EQ(pagos[0].parametro("@PAGO")->aDecimal(), D(c.pago));
            EXPECT_EQ(pagos[0].parametro("@CAMBIO")->aDecimal(), D(c.cambio));
        }
        if (auto* abierta = Pantallas::cargada<frmMov_CobrosEfe>())
            abierta->Cerrar();
        Pantallas::descargarTodas();
        procesar();
    }
}

// An order of Q 703.35: change up to the largest note of the catalogue is given, more means a note
// the order did not need (or a scanned code), and is refused with nothing sent.
TEST_F(CobrosEfeTest, ChangeBeyondTheCurrencysLargestNoteIsRefusedAndNothingIsSent)
{
    // The largest note is neither first nor last, and coins stand between the notes, so taking a
    // piece by position would give another limit.
    const auto billetes = Denominaciones({{"1", "M"}, {"200", "B"}, {"0.25", "M"}, {"100", "B"}});
    const auto soloMonedas = Denominaciones({{"0.50", "M"}, {"1", "M"}});
    const auto ninguna = Denominaciones({});
    // The catalogue is held by reference, so the three lists above must outlive the rows. It also
    // lets the check below recognise the empty one by its address.
    struct Caso {
        const char* nombre;
        const Recordset& catalogo;
        const char* entregado;
        // The limit itself is allowed: 903.35 less 703.35 is 200.00, one whole note, and is paid,
        // while one cent more gives 200.01 and is refused. With coins alone the limit is the
        // largest coin, so 704.35 passes with 1.00 and 704.36 does not.
        const char* cambio; // null: refused
    } casos[] = {
        {"four notes of 200", billetes, "800", "96.65"},
        {"change of one whole note", billetes, "903.35", "200.00"},
        {"a cent past the note", billetes, "903.36", nullptr},
        {"a barcode", billetes, "7501234567890", nullptr},
        {"coins only: the largest coin", soloMonedas, "704.35", "1.00"},
        {"coins only, past it", soloMonedas, "704.36", nullptr},
        // Nothing listed: change up to the balance is taken as it is (more is asked, below).
        {"nothing listed: the balance", ninguna, "1406.70", "703.35"},
        {"nothing listed: a barcode", ninguna, "7501234567890", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        db.Olvidar();
        cajas.Olvidar();
        db.Responder("qorGetMonedas", "C", c.catalogo);
        auto* efe = abrirEfectivo("703.35", "1");
        ASSERT_NE(efe, nullptr);
        entregar(efe, c.entregado);
        efe->cAplicar->click();
        procesar();
        EXPECT_EQ(llamadas("qorGetMonedas", "C"),
                  QStringList{"qorGetMonedas @OPCION=Texto:'C' @IDMONEDA=Texto:'GTQ'"});
        const auto pagos = db.LlamadasA("qorSetCajas", "07");
        if (c.cambio) {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
            ASSERT_EQ(pagos.size(), 1u);
            EXPECT_EQ(pagos[0].parametro("@CAMBIO")->aDecimal(),
                      ValorNumerico(QString::fromLatin1(c.cambio)));
        } else {
            EXPECT_TRUE(pagos.empty());
            // Asserted before element 0 is read. The wording depends on the limit that was
            // exceeded: the largest note, or the balance when the catalogue has no pieces.
            ASSERT_EQ(cajas.Informaciones().size(), 1);
            EXPECT_TRUE(cajas.Informaciones()[0].startsWith("ERROR: EL CAMBIO (GTQ "))
                << cajas.Informaciones()[0].toStdString();
            EXPECT_TRUE(cajas.Informaciones()[0].contains(&c.catalogo == &ninguna
                                                              ? "MAYOR QUE EL SALDO (GTQ 703.35)"
                                                              : "MAYOR QUE EL BILLETE MAS GRANDE"))
                << cajas.Informaciones()[0].toStdString();
            EXPECT_EQ(efe->CobroC->text(), FormatoImporte(D(c.entregado))) << "left for the cashier to mend";
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

// With nothing catalogued, nothing says how large a note can be: a 20 for a balance of 3.00 is cash.
// A change above the balance is sent, as typed, once the cashier confirms the amount received; a
// "no" sends nothing and leaves the amount to mend; a code a scanner types is refused without asking.
TEST_F(CobrosEfeTest, WithNothingCataloguedAChangeAboveTheBalanceIsSentOnceTheCashierConfirmsTheAmount)
{
    const struct {
        const char* caso;
        const char* saldo;
        const char* entregado;
        int respuesta;      // 1 yes, 0 no, -1 not asked
        const char* cambio; // sent; null: nothing sent
    } casos[] = {
        {"a 20 note for 3.00, confirmed", "3.00", "20", 1, "17.00"},
        {"a 20 note for 3.00, not confirmed", "3.00", "20", 0, nullptr},
        {"a cent past twice the balance, confirmed", "703.35", "1406.71", 1, "703.36"},
        {"seven digits, confirmed", "3.00", "9999999", 1, "9999996.00"},
        {"eight digits and cents, confirmed", "3.00", "10000000.50", 1, "9999997.50"},
        {"a change up to the balance is not asked", "3.00", "6", -1, "3.00"},
        {"an EAN-13 code", "3.00", "7501234567890", -1, nullptr},
        {"an EAN-8 code", "703.35", "96385074", -1, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.Olvidar();
        cajas.Olvidar();
        db.Responder("qorGetMonedas", "C", Denominaciones({}));
        // The reply has to be set before cAplicar is pressed. Rows marked -1 set none, because no
        // question may appear.
        if (c.respuesta == 1)
            cajas.ResponderSi();
        else if (c.respuesta == 0)
            cajas.ResponderNo();
        auto* efe = abrirEfectivo(c.saldo, "1");
        ASSERT_NE(efe, nullptr);
        entregar(efe, c.entregado);
        // The expected texts are worked out from the row's own figures, in the same display format
        // as the dialog: for 20 and 3.00 they are 20.00 and 17.00.
        const QString recibido = FormatoImporte(D(c.entregado));
        const QString cambio = FormatoImporte(D(c.entregado) - D(c.saldo));
        efe->cAplicar->click();
        procesar();
        std::vector<CajaMostrada> preguntas;
        // The questions are picked out from the other dialogs, so that a refusal shown as
        // information is not counted as a question.
        for (const CajaMostrada& m : cajas.Mostradas())
            if (m.clase == CajaMostrada::Clase::SiNo)
                preguntas.push_back(m);
        if (c.respuesta >= 0) {
            ASSERT_EQ(preguntas.size(), 1u);
            EXPECT_EQ(preguntas[0].titulo, "CONFIRMAR");
            EXPECT_EQ(preguntas[0].texto,
                      QString::fromUtf8("EL CAMBIO (GTQ %1) ES MAYOR QUE EL SALDO (GTQ %2) Y NO "
                                        "HAY BILLETES DE GTQ EN EL CATALOGO. ¿RECIBIO GTQ %3 "
                                        "DEL CLIENTE?")
                          .arg(cambio, FormatoImporte(D(c.saldo)), recibido));
        } else {
            EXPECT_TRUE(preguntas.empty());
        }
        const auto pagos = db.LlamadasA("qorSetCajas", "07");
        if (c.cambio) {
            // A confirmed payment must go through without a further message.
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
            ASSERT_EQ(pagos.size(), 1u);
            EXPECT_EQ(pagos[0].parametro("@PAGO")->aDecimal(), D(c.entregado)) << "the amount as typed";
            EXPECT_EQ(pagos[0].parametro("@CAMBIO")->aDecimal(), D(c.cambio));
        } else {
            EXPECT_TRUE(pagos.empty());
            EXPECT_EQ(efe->CobroC->text(), recibido) << "left for the cashier to mend";
            ASSERT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), efe);
            // After the cashier's "no" there is nothing more to explain, so no message follows. A
            // refusal made without asking has to say why.
            if (c.respuesta < 0)
                EXPECT_EQ(cajas.Informaciones(),
                          QStringList{
                              QStringLiteral("ERROR: EL CAMBIO (GTQ %1) ES MAYOR QUE EL SALDO (GTQ %2) Y NO "
                                             "HAY BILLETES DE GTQ EN EL CATALOGO: REVISE EL MONTO RECIBIDO")
                                  .arg(cambio, FormatoImporte(D(c.saldo)))});
            else
                EXPECT_TRUE(cajas.Informaciones().isEmpty());
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

// The exact amount gives no change to weigh against the catalogue; the same order paid with a note
// more does ask it.
TEST_F(CobrosEfeTest, OnlyAnAmountWithChangeAsksTheCatalogue)
{
    const struct {
        const char* entregado;
        int consultas;
    } casos[] = {{"703.35", 0}, {"800", 1}};
    // 703.35 is the exact balance and needs no read of the catalogue; 800 gives 96.65 of change
    // and needs one. The payment itself is sent in both rows.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entregado);
        db.Olvidar();
        db.Responder("qorGetMonedas", "C", Denominaciones({{"200", "B"}}));
        auto* efe = abrirEfectivo("703.35", "1");
        ASSERT_NE(efe, nullptr);
        entregar(efe, c.entregado);
        efe->cAplicar->click();
        procesar();
        EXPECT_EQ(cuantas("qorGetMonedas", "C"), c.consultas);
        EXPECT_EQ(cuantas("qorSetCajas", "07"), 1);
        Pantallas::descargarTodas();
        procesar();
    }
}

// A catalogue that could not be read must not be taken for an empty one. The change here is 96.65,
// below the balance of 703.35, so an empty list would let the payment through without a question.
TEST_F(CobrosEfeTest, AFailedReadOfTheCatalogueIsShownAndNothingIsSent)
{
    db.FallarComando("qorGetMonedas", "C", "se perdio la conexion");
    auto* efe = abrirEfectivo("703.35", "1");
    entregar(efe, "800");
    efe->cAplicar->click();
    procesar();
    EXPECT_EQ(cuantas("qorSetCajas", "07"), 0);
    // One dialog, of whatever kind: the failure is reported once and no second message follows
    // from it.
    EXPECT_EQ(cajas.Mostradas().size(), 1u);
}

// The amount typed stays and changes its meaning: 10.00 quetzales become 10.00 dollars. All that
// was derived from it has to follow, or the payment would go out in one currency with the figures
// of the other.
TEST_F(CobrosEfeTest, ACurrencyChangeBeforeAplicarConvertsAgainAtTheNewRate)
{
    auto* efe = abrirEfectivo("10.00", "1");
    entregar(efe, "10");
    ASSERT_EQ(efe->CobroV->Caption(), "10.00");
    db.Responder("qorGetTasas", "01", Tasa("0.1283"));
    // The change of 8.71 dollars is larger than the balance of 1.29, so with nothing catalogued
    // the payment would wait for a confirmation. A note of 100 lets it pass.
    db.Responder("qorGetMonedas", "C", Denominaciones({{"100", "B"}}));
    efe->IdMoneda->Seleccionar(1);
    // Emitted by hand to stand for the cashier's own choice in the list.
    emit efe->IdMoneda->activated(1);
    procesar();
    EXPECT_EQ(efe->IdMoneda->Tag, "USD");
    EXPECT_EQ(llamadas("qorGetTasas").value(1),
              "qorGetTasas @OPCION=Texto:'01' @DE=Texto:'USD' @SERIE=Texto:'PCA' @NUMERO=Entero:1002");
    EXPECT_EQ(efe->MonC->Caption(), "USD");
    EXPECT_EQ(efe->SaldoC->Caption(), "1.29");
    // 10.00 / 0.1283 is 77.94. Less the order's 10.00 that leaves 67.94, and in dollars 10.00 less
    // 1.29 leaves 8.71.
    EXPECT_EQ(efe->CobroV->Caption(), "77.94") << "10.00 dollars in quetzales";
    EXPECT_EQ(efe->CambioC->Caption(), "8.71");
    EXPECT_EQ(efe->CambioV->Caption(), "67.94");
    efe->cAplicar->click();
    procesar();
    ASSERT_EQ(cuantas("qorSetCajas", "07"), 1);
    const auto pago = db.LlamadasA("qorSetCajas", "07")[0];
    EXPECT_EQ(pago.parametro("@IDMONEDA")->describir(), "Texto:'USD'");
    EXPECT_EQ(pago.parametro("@TASA")->describir(), "Decimal:0.1283");
    EXPECT_EQ(pago.parametro("@PAGO")->describir(), "Decimal:77.94");
}

// Only the rate belongs to the currency: a change of currency reads the new rate and shows the
// order's balance and payments as they were read, with nothing written since. A payment writes: the
// balance and the payments are then read again, once, and a change after it again reads only a rate.
TEST_F(CobrosEfeTest, ACurrencyChangeReadsOnlyTheNewRate)
{
    db.Responder(
        "qorGetFacturas", "H",
        ScriptedDb::Filas({"IDTABLA", "IDMONEDA", "PAGO", "TASA", "TOTAL"},
                          {{Valor(11), Valor("GTQ"), Valor(D("10")), Valor(D("1")), Valor(D("10"))}}));
    auto* efe = abrirEfectivo("100.00", "1");
    ASSERT_NE(efe, nullptr);
    ASSERT_EQ(cuantas("qorGetPedidosPos", "B"), 1);
    ASSERT_EQ(cuantas("qorGetFacturas", "H"), 1);
    db.Responder("qorGetTasas", "01", Tasa("0.1283"));
    efe->IdMoneda->Seleccionar(1);
    emit efe->IdMoneda->activated(1);
    procesar();
    EXPECT_EQ(cuantas("qorGetTasas", "01"), 2);
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 1) << "the balance as read, at the new rate";
    EXPECT_EQ(cuantas("qorGetFacturas", "H"), 1) << "the payments as read";
    EXPECT_EQ(efe->SaldoV->Caption(), "100.00");
    // 100.00 at 0.1283 is exactly 12.83 and converts back to 100.00, so no extra cent is added
    // here.
    EXPECT_EQ(efe->SaldoC->Caption(), "12.83");
    EXPECT_EQ(efe->lvData->Cantidad(), 1);

    // A partial payment of 5.00 dollars (38.97 quetzales), then back to quetzales.
    entregar(efe, "5");
    db.Responder("qorGetPedidosPos", "B", Encabezado("100.00", "0"));
    db.Responder("qorGetPedidosPos", "B", Encabezado("100.00", "38.97"));
    db.Responder(
        "qorGetFacturas", "H",
        ScriptedDb::Filas({"IDTABLA", "IDMONEDA", "PAGO", "TASA", "TOTAL"},
                          {{Valor(11), Valor("GTQ"), Valor(D("10")), Valor(D("1")), Valor(D("10"))},
                           {Valor(12), Valor("USD"), Valor(D("5")), Valor(D("0.1283")), Valor(D("38.97"))}}));
    efe->cAplicar->click();
    procesar();
    ASSERT_EQ(cuantas("qorSetCajas", "07"), 1);
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 3) << "right before the payment, then after it";
    EXPECT_EQ(cuantas("qorGetFacturas", "H"), 2);
    EXPECT_EQ(efe->lvData->Cantidad(), 2);
    // Going back to quetzales asks for their rate once more, although it was read at the opening;
    // that makes the third request.
    db.Responder("qorGetTasas", "01", Tasa("1"));
    efe->IdMoneda->Seleccionar(0);
    emit efe->IdMoneda->activated(0);
    procesar();
    EXPECT_EQ(cuantas("qorGetTasas", "01"), 3);
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 3);
    EXPECT_EQ(cuantas("qorGetFacturas", "H"), 2);
    // 100.00 less 38.97. At a rate of 1 both balances are the same figure.
    EXPECT_EQ(efe->SaldoV->Caption(), "61.03");
    EXPECT_EQ(efe->SaldoC->Caption(), "61.03");
    EXPECT_EQ(efe->lvData->Cantidad(), 2);
}

// Without a rate no amount can be converted, so the screen shows the server's reason, closes and
// hands control back to the collection screen.
TEST_F(CobrosEfeTest, ARefusedRateIsShownAndTheScreenCloses)
{
    db.Responder("qorGetPedidosPos", "B", Encabezado("10.00", "0"));
    db.Responder("qorGetTasas", "01",
                 ScriptedDb::Filas(
                     {"ERROR", "ERRDESC", "TASA", "MONEDA_V"},
                     {{Valor(1), Valor("No hay tasa del dia"), Valor::Nulo(Valor::Tipo::Decimal), Valor()}}));
    cobro = abrirCobro();
    cobro->AbrirEfectivo();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: No hay tasa del dia"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());
    cobro->AbrirEfectivo();
    procesar();
    EXPECT_EQ(cuantas("qorGetTasas", "01"), 2) << "a refusal is not kept: the next opening asks again";
}

// The amount received is divided by the rate, so zero would fail and a negative rate would turn
// the amounts round. The server reports no error in this case; the screen itself has to refuse.
TEST_F(CobrosEfeTest, ARateOfZeroOrLessIsRefusedBeforeAnythingDividesByIt)
{
    for (const char* tasa : {"0", "-7.8"}) {
        cajas.Olvidar();
        db.Olvidar();
        // The result is not used, because the screen is expected to have closed itself by the time
        // the call returns.
        abrirEfectivo("10.00", tasa);
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{"ERROR: La tasa de cambio de la moneda GTQ no es valida"})
            << tasa;
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr);
        EXPECT_EQ(cuantas("qorGetFacturas"), 0) << "no balance was loaded at that rate";
        Pantallas::descargarTodas();
        procesar();
    }
}

// With 10.00 collected of 10.00 there is nothing to take, so the screen closes without a message
// and the collection screen is enabled again.
TEST_F(CobrosEfeTest, AnOrderAlreadyPaidClosesTheScreenAtOnce)
{
    db.Responder("qorGetPedidosPos", "B", Encabezado("10.00", "10.00"));
    db.Responder("qorGetTasas", "01", Tasa("1"));
    cobro = abrirCobro();
    cobro->AbrirEfectivo();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// The register number is read from the workstation's ini file and sent as text, with '0' when the
// file has none. Other installations must not send the parameter at all, even when the file holds
// a number.
TEST_F(CobrosEfeTest, OnInstallation23ThePaymentCarriesThisWorkstationsRegisterNumber)
{
    struct Caso {
        int cliente;
        const char* ini;
        const char* numero; // nullptr: absent
    };
    for (const Caso& c :
         {Caso{23, "4", "Texto:'4'"}, Caso{23, nullptr, "Texto:'0'"}, Caso{5, "4", nullptr}}) {
        SYSDATA.IdCliente = c.cliente;
        // The file outlives a row, so without this the second one would find the "4" written for
        // the first.
        QFile::remove(Sesion.ArchivoIni);
        if (c.ini)
            EscribirIni(Sesion.ArchivoIni, "CAJA", "CAJA", c.ini);
        db.Olvidar();
        auto* efe = abrirEfectivo("10.00", "1");
        // 5 of 10.00 gives no change, so the catalogue of notes plays no part here.
        entregar(efe, "5");
        efe->cAplicar->click();
        ASSERT_EQ(cuantas("qorSetCajas", "07"), 1);
        const auto parametros = db.LlamadasA("qorSetCajas", "07")[0].parametros;
        if (c.numero) {
            // The position is checked as well as the name, so a parameter added in front of this
            // one would be noticed.
            ASSERT_GE(parametros.size(), 2u);
            EXPECT_EQ(parametros[1].nombre, "@NUMERO") << "right after the option";
            EXPECT_EQ(parametros[1].valor.describir(), c.numero);
        } else {
            EXPECT_EQ(db.LlamadasA("qorSetCajas", "07")[0].parametro("@NUMERO"), nullptr);
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

// Real key events are used here, as the filter works on keys. From "1a2.3.4-" it drops the letter,
// the second point and the minus sign, which leaves 12.34.
TEST_F(CobrosEfeTest, KeysEscInTheCurrencyListClosesEnterMovesOnAndTheAmountBoxFilters)
{
    auto* efe = abrirEfectivo("10.00", "1");
    EXPECT_TRUE(efe->MueveConEnterYEsc());
    // Clears the "0.00" of the opening, which would otherwise stay in front of or behind the typed
    // characters.
    efe->CobroC->clear();
    QTest::keyClicks(efe->CobroC, "1a2.3.4-");
    EXPECT_EQ(efe->CobroC->text(), "12.34");
    // The currency list could take Esc for itself, so the closing is tried from there and not from
    // the amount box.
    QTest::keyClick(efe->IdMoneda, Qt::Key_Escape);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());
}

// The collection rules' quotients (the net of a tax split, a rate's reciprocal) round a half away
// from zero, as a display format shows them.
TEST(CocienteLejos, AHalfGoesAwayFromZeroAndAnythingElseToTheNearest)
{
    struct Caso {
        const char* a;
        const char* b;
        int decimales;
        const char* esperado;
    };
    const Caso casos[] = {
        {"100", "1.12", 2, "89.29"}, {"112", "1.12", 2, "100.00"},  {"0.25", "2", 2, "0.13"},
        {"-0.25", "2", 2, "-0.13"},  {"1", "0.1283", 5, "7.79423"}, {"0.35", "2", 2, "0.18"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(D(c.a).dividido(D(c.b), c.decimales, Decimal::Redondeo::MitadLejos), D(c.esperado))
            << c.a << "/" << c.b;
    // The tax split's net, the one caller of such a quotient in the rules, is the same quotient.
    EXPECT_EQ(DesglosarSaldo(D("100"), D("12")).neto, D("89.29"));
    // A tax of 100 percent makes the divisor 2, so 0.35 gives 0.175 and a net of 0.18, the same as
    // in the table above.
    EXPECT_EQ(DesglosarSaldo(D("0.35"), D("100")).neto, D("0.18"));
}

// Covers both sides of the limit: a rate of 1 is shown as it is, a lower one is turned over first,
// and zero or less gives an empty text, so no division by zero is attempted.
TEST(TasaMostrada, ARateBelowOneIsShownAsItsReciprocalAndNoneAboveZeroAsNothing)
{
    struct Caso {
        const char* tasa;
        const char* mostrada;
    };
    // For 0.512 the reciprocal is 1.953125. Going to the even digit would show 1.95312, so this
    // row tells the two roundings apart. The row for 0.0001 shows that a reciprocal gets thousands
    // separators too.
    const Caso casos[] = {
        {"7.7", "7.70000"},
        {"1", "1.00000"},
        {"12345.678", "12,345.67800"},
        {"0.1283", "7.79423"},
        {"0.512", "1.95313"}, // 1.953125: a half goes up
        {"0.0001", "10,000.00000"},
        {"0", ""},
        {"-7.7", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TasaMostrada(D(c.tasa)), QString::fromLatin1(c.mostrada)) << c.tasa;
}

} // namespace
