/*
 * Exercises the collection screen of one order against a scripted server: the totals it loads, the
 * calls its button, toolbar and function keys send, and the state it is left in. A test queues
 * server answers in the order they are to be given, opens the screen, acts on it, and lets pending
 * events run with procesar() before it looks at labels, dialogs and recorded calls. SYSDATA and
 * the answers used by the opening must be in place before the screen opens. An empty error text is
 * an acceptance; a text is a refusal that the screen has to show.
 */
#include <QRadioButton>

#include "CobroPruebas.h"
#include "collections/frmMov_CobrosEfe.h"
#include "collections/frmMov_CobrosTC.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The helpers give two starting points: the pending list on show, from which Enter opens the
// collection screen, and the collection screen itself on an order with a zero balance, the state
// in which cFacturar goes on to invoice.
class CobrosDataTest : public PruebaCobro
{
protected:
    // The pending orders of register 1 with one paid order, shown with its refresh running.
    frmMov_CobrosCon* listaConUnPedido()
    {
        db.Responder(
            "qorGetCajas", "07",
            ScriptedDb::Filas(
                {"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"},
                {{Valor(""), Valor("PCA"), Valor(1002LL), Valor(QDateTime(QDate(2024, 7, 1), QTime(8, 27))),
                  Valor("COMERCIAL LA ESPERANZA"), Valor("GTQ"), Valor(D("290.64"))}}));
        db.Responder("qorGetCajas", "42", ScriptedDb::Error(""));
        // Used later, when Enter opens the collection screen and it reads its totals: 290.64
        // collected of 290.64 leaves a balance of 0.00.
        db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "290.64"));
        auto* con = pendientes();
        con->Mostrar();
        procesar();
        // Started by hand so that a test can see the refresh stop when the collection screen opens
        // and run again once that screen is closed.
        con->tRefresh->start();
        return con;
    }

    // Enter pressed in a control; its release reaches whichever screen is active by then.
    static void enter(QWidget* w)
    {
        // QTest::keyClick would also deliver the release to this same control, after the press may
        // already have put another screen in front.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &e);
        procesar();
    }

    // The collection screen of register 1 on an order with nothing left to collect.
    frmMov_CobrosData* cobroPagado()
    {
        // After a test's own answers, which the server then gives first.
        db.Responder("qorValidaCobroCaja", ScriptedDb::Error(""));
        // Needed where SYSDATA calls for the register check; with other settings the answer stays
        // unused.
        db.Responder("qorValidaFacturaEGT", "01", ScriptedDb::Error(""));
        // Error 0 accepts the invoicing, and Serie with Numero name the new invoice, which the
        // output step then reports as FEL-77.
        db.Responder("qorSetPedidos", "K",
                     ScriptedDb::Filas({"Error", "ErrDesc", "Serie", "Numero"},
                                       {{Valor(0), Valor(""), Valor("FEL"), Valor(77LL)}}));
        pendientes();
        db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "290.64"));
        return abrirCobro();
    }
};

// Four labels come from two server figures. The balance is the value less what was collected, the
// change is the reverse, and neither goes below zero: 300 collected of 290.64 gives a balance of
// 0.00 and a change of 9.36.
TEST_F(CobrosDataTest, TheTotalsAreLoadedOnOpeningAsTheServerReturnsThem)
{
    struct Caso {
        const char* valor;
        const char* cobrado;
        const char* valorVisto;
        const char* cobradoVisto;
        const char* saldo;
        const char* cambio;
    };
    // The fourth row fixes the rounding of the labels: 0.005 is shown as 0.01, so a half goes up
    // and not to the even cent. Its balance, 12345.675 less 0.005, is exactly 12,345.67.
    const Caso casos[] = {
        {"290.64", "0", "290.64", "0.00", "290.64", "0.00"},
        {"290.64", "300", "290.64", "300.00", "0.00", "9.36"},    // the excess is change
        {"290.64", "290.64", "290.64", "290.64", "0.00", "0.00"}, // collected exactly
        {"12345.675", "0.005", "12,345.68", "0.01", "12,345.67", "0.00"},
        {"100", "99.99", "100.00", "99.99", "0.01", "0.00"},
    };
    for (const Caso& c : casos) {
        db.Responder("qorGetPedidosPos", "B", Encabezado(c.valor, c.cobrado, 6, "Tarjeta de credito"));
        auto* cobro = abrirCobro();
        EXPECT_EQ(cobro->Valor->Caption(), c.valorVisto) << c.valor << " " << c.cobrado;
        EXPECT_EQ(cobro->Cobrado->Caption(), c.cobradoVisto) << c.valor << " " << c.cobrado;
        EXPECT_EQ(cobro->Saldo->Caption(), c.saldo) << c.valor << " " << c.cobrado;
        EXPECT_EQ(cobro->Cambio->Caption(), c.cambio) << c.valor << " " << c.cobrado;
        // The name is put in capitals for display, while the id of the payment type is kept in
        // Tag.
        EXPECT_EQ(cobro->fPago->Caption(), "TARJETA DE CREDITO");
        EXPECT_EQ(cobro->fPago->Tag, "6");
        // The screen is closed and the events processed so that the next row opens a new one,
        // which reads that row's totals.
        cobro->Cerrar();
        procesar();
    }
    EXPECT_EQ(llamadas("qorGetPedidosPos").value(0),
              "qorGetPedidosPos @OPCION=Texto:'B' @SERIE=Texto:'PCA' @NUMERO=Entero:1002");
}

TEST_F(CobrosDataTest, TheScreenShowsTheOrderAndItsControls)
{
    auto* cobro = cobroPagado();
    EXPECT_EQ(cobro->Caption(), "Detalle de Cobro");
    EXPECT_EQ(cobro->Serie->Caption(), "PCA");
    EXPECT_EQ(cobro->Numero->Caption(), "1002");
    EXPECT_EQ(cobro->Cliente->Caption(), "FERRETERIA EL MARTILLO, S.A.");
    // Without a close button in the title bar, the way out for the cashier is the ESC key or its
    // toolbar button.
    EXPECT_FALSE(cobro->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(cobro->Toolbar1->Claves(), (QStringList{"F9", "F10", "F11", "F12", "ESC"}));
    EXPECT_EQ(cobro->Toolbar1->Boton("F12")->toolTip(), "Operar cobro con Tarjeta de Credito/Debito");
    EXPECT_FALSE(cobro->fParam->isVisible());
    EXPECT_TRUE(cobro->fParam->Caption().isEmpty());
    EXPECT_EQ(cobro->Saldo->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

// A balance of 100 less 99.99 is one cent, and that is enough to turn cFacturar into a request for
// payment: neither the check nor the invoicing is sent.
TEST_F(CobrosDataTest, FacturarWithACentLeftOpensTheCashScreenInstead)
{
    pendientes();
    db.Responder("qorGetPedidosPos", "B", Encabezado("100", "99.99"));
    db.Responder("qorGetTasas", "01",
                 ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA", "MONEDA_V"},
                                   {{Valor(0), Valor(""), Valor(D("1")), Valor("GTQ")}}));
    auto* cobro = abrirCobro();
    ASSERT_EQ(cobro->Saldo->Caption(), "0.01");
    cobro->cFacturar->click();
    procesar();
    auto* efectivo = Pantallas::cargada<frmMov_CobrosEfe>();
    ASSERT_NE(efectivo, nullptr);
    EXPECT_TRUE(efectivo->isVisible());
    EXPECT_FALSE(cobro->isEnabled());
    EXPECT_EQ(cuantas("qorValidaCobroCaja"), 0);
    EXPECT_EQ(cuantas("qorSetPedidos"), 0);
    // The open cash screen disables the whole collection screen, so isEnabled() would be false
    // here whatever the button's own state. isEnabledTo() leaves the screen out and shows that the
    // button can be used again later.
    EXPECT_TRUE(cobro->cFacturar->isEnabledTo(cobro));
}

// Fixes the order of the calls: totals, check, invoice. Invoicing before the check, or on the
// totals read at the opening, would let an order through that has changed on the server meanwhile.
TEST_F(CobrosDataTest, FacturarWithNothingLeftInvoicesOnceWithTheCallsInOrder)
{
    auto* cobro = cobroPagado();
    // Counting from here leaves out the calls made by the opening.
    const size_t antes = db.Llamadas().size();
    cobro->cFacturar->click();
    procesar();
    // The totals read again first: the invoice is made of what the server holds.
    EXPECT_EQ(nombresDesde(antes),
              (QStringList{"qorGetPedidosPos B", "qorValidaCobroCaja", "qorSetPedidos K"}));
    EXPECT_EQ(llamadas("qorValidaCobroCaja"),
              QStringList{"qorValidaCobroCaja @Serie=Texto:'PCA' @Numero=Entero:1002"});
    EXPECT_EQ(llamadas("qorSetPedidos"),
              QStringList{"qorSetPedidos @OPCION=Texto:'K' @SERIE=Texto:'PCA' @NUMERO=Entero:1002 "
                          "@USUARIO=Texto:'cajero' @TALK=Texto:'S' @POS=Entero:1 @IdCaja=Texto:'1' "
                          "@DocFactura=Texto:'F'"});
    EXPECT_EQ(facturas, QStringList{"FEL-77"}) << "the output step gets the new invoice";
    EXPECT_TRUE(cajas.Mostradas().empty());
    // No output step has closed it: the screen stays, and cannot invoice again.
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), cobro);
    EXPECT_FALSE(cobro->cFacturar->isEnabled());
    // In Qt, click() on a disabled button does nothing, so the count of invoicing calls must stay
    // at one.
    cobro->cFacturar->click();
    EXPECT_EQ(cuantas("qorSetPedidos"), 1);
}

// The output step may close the screen while the click that called it is still being handled. The
// test requires that the unloading completes and that the pending list, disabled meanwhile, is
// usable again.
TEST_F(CobrosDataTest, AnOutputStepThatClosesTheScreenHandsBackThePendingList)
{
    // Replaces the fixture's output step, so it has to record the invoice itself for the check on
    // `facturas` below.
    FijarSalidaFactura([this](const QString& serie, long long numero) {
        facturas << serie + QLatin1Char('-') + QString::number(numero);
        Pantallas::cargada<frmMov_CobrosData>()->Cerrar();
    });
    auto* cobro = cobroPagado();
    auto* con = Pantallas::cargada<frmMov_CobrosCon>();
    EXPECT_FALSE(con->isEnabled());
    cobro->cFacturar->click();
    procesar();
    EXPECT_EQ(facturas, QStringList{"FEL-77"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    EXPECT_TRUE(con->isEnabled());
}

// Once qorSetPedidos has been sent, cFacturar stays disabled even when the server refuses, unlike
// a refusal by one of the checks before it, which leaves the button usable.
TEST_F(CobrosDataTest, ARefusedInvoicingShowsErrDescAndKeepsTheScreenWithTheButtonDisabled)
{
    // Queued before cobroPagado() adds its accepting answer, so this refusal is the one the click
    // receives. Serie and Numero are null because no invoice was made.
    db.Responder("qorSetPedidos", "K",
                 ScriptedDb::Filas({"Error", "ErrDesc", "Serie", "Numero"},
                                   {{Valor(3), Valor("La serie FEL no tiene correlativos disponibles"),
                                     Valor::Nulo(), Valor::Nulo(Valor::Tipo::Entero)}}));
    auto* cobro = cobroPagado();
    cobro->cFacturar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La serie FEL no tiene correlativos disponibles"});
    EXPECT_TRUE(facturas.isEmpty());
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), cobro);
    EXPECT_FALSE(cobro->cFacturar->isEnabled());
    cobro->cFacturar->click();
    EXPECT_EQ(cuantas("qorSetPedidos"), 1) << "a second click has no effect";
}

// The check comes before the invoicing call, so its refusal leaves nothing done on the server, and
// the button stays enabled for another try.
TEST_F(CobrosDataTest, ARefusedCheckIsShownAndNothingIsInvoiced)
{
    db.Responder("qorValidaCobroCaja", ScriptedDb::Error("El pedido tiene pagos sin confirmar"));
    auto* cobro = cobroPagado();
    cobro->cFacturar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El pedido tiene pagos sin confirmar"});
    EXPECT_EQ(cuantas("qorSetPedidos"), 0);
    EXPECT_TRUE(cobro->cFacturar->isEnabled());
}

TEST_F(CobrosDataTest, InstallationSwitchesOfInvoicing)
{
    struct Caso {
        const char* agencia;
        int cliente;
        bool validaEGT;
        bool creditoFiscal;
    };
    // The register check runs for agency "gt" with client 1 and not with client 5. The second
    // document type is offered for "sv" alone among these agencies, and choosing it changes
    // @DocFactura from F to C.
    const Caso casos[] = {
        {"gt", 1, true, false},
        {"gt", 5, false, false},
        {"sv", 1, false, true},
        {"hn", 1, false, false},
    };
    for (const Caso& c : casos) {
        SYSDATA.IdAgencia = c.agencia;
        SYSDATA.IdCliente = c.cliente;
        // Forgets the calls of the previous row, so that the counts below belong to this one.
        db.Olvidar();
        auto* cobro = cobroPagado();
        // isVisibleTo() asks about the control's own setting relative to the screen, and does not
        // depend on the screen being shown.
        EXPECT_EQ(cobro->DocCF->isVisibleTo(cobro), c.creditoFiscal) << c.agencia;
        EXPECT_EQ(cobro->DocCF->isEnabled(), c.creditoFiscal) << c.agencia;
        EXPECT_EQ(cobro->DocFactura->isEnabled(), c.creditoFiscal) << c.agencia;
        EXPECT_TRUE(cobro->DocFactura->isChecked());
        if (c.creditoFiscal)
            cobro->DocCF->click();
        cobro->cFacturar->click();
        procesar();
        EXPECT_EQ(llamadas("qorValidaFacturaEGT"),
                  c.validaEGT ? QStringList{"qorValidaFacturaEGT @Opcion=Texto:'01' @IdCaja=Entero:1"}
                              : QStringList{})
            << c.agencia << c.cliente;
        // Asserted, because the next check takes element 0 of the recorded calls.
        ASSERT_EQ(cuantas("qorSetPedidos"), 1);
        EXPECT_EQ(db.LlamadasA("qorSetPedidos")[0].parametro("@DocFactura")->textoONada(),
                  c.creditoFiscal ? "C" : "F")
            << c.agencia;
        cobro->Cerrar();
        procesar();
    }
}

// The agency is left at the fixture's setting, and client 1 switches the check on. The refusal is
// queued ahead of the acceptance from cobroPagado().
TEST_F(CobrosDataTest, ARefusedRegisterCheckStopsBeforeInvoicing)
{
    SYSDATA.IdCliente = 1;
    db.Responder("qorValidaFacturaEGT", "01", ScriptedDb::Error("La caja no tiene resolucion vigente"));
    auto* cobro = cobroPagado();
    cobro->cFacturar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja no tiene resolucion vigente"});
    EXPECT_EQ(cuantas("qorSetPedidos"), 0);
    EXPECT_TRUE(cobro->cFacturar->isEnabled());
}

// Clearing is framed by two reads of the totals: one before it and one after it, from which the
// balance returns to 290.64 less 0.
TEST_F(CobrosDataTest, F9ClearsThePaymentsWithoutAskingAndReloads)
{
    auto* cobro = cobroPagado();
    // The totals as shown, read again right before the clearing; then those it leaves.
    db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "290.64"));
    db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "0"));
    const size_t antes = db.Llamadas().size();
    // The key is sent to a child control, not to the screen, so this also shows that the function
    // keys work from wherever the focus is.
    QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
    procesar();
    EXPECT_EQ(nombresDesde(antes),
              (QStringList{"qorGetPedidosPos B", "qorSetCajas 03", "qorGetPedidosPos B"}));
    EXPECT_EQ(llamadas("qorSetCajas"),
              QStringList{"qorSetCajas @Opcion=Texto:'03' @Serie_F=Texto:'PCA' @Numero_F=Entero:1002"});
    EXPECT_EQ(cobro->Saldo->Caption(), "290.64");
    EXPECT_TRUE(cajas.Mostradas().empty());
    // The toolbar button must reach the same action as the key, which makes this the second
    // clearing.
    cobro->Toolbar1->Pulsar("F9");
    EXPECT_EQ(cuantas("qorSetCajas", "03"), 2);
}

// F11 has its toolbar button, yet neither the key nor the button may send a call or open a screen
// over this one.
TEST_F(CobrosDataTest, F11DoesNothing)
{
    auto* cobro = cobroPagado();
    const size_t antes = db.Llamadas().size();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F11);
    cobro->Toolbar1->Pulsar("F11");
    procesar();
    EXPECT_TRUE(nombresDesde(antes).isEmpty());
    EXPECT_TRUE(cobro->isEnabled());
}

// Payment type 6 is already the card type, so there is nothing to ask and no price to adjust: the
// card screen opens at once.
TEST_F(CobrosDataTest, F12OnACardOrderOpensTheCardScreenWithoutTheQuestion)
{
    pendientes();
    db.Responder("qorGetPedidosPos", "B", Encabezado("112", "0", 6, "Tarjeta"));
    auto* cobro = abrirCobro();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(cuantas("qorSetPedidosPos"), 0);
    ASSERT_NE(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_FALSE(cobro->isEnabled());
}

// Both answers are tried on one screen. "No" must leave the order and the screen untouched, so
// that the same key can ask again and "yes" then switches the order to type 6 before the card
// screen opens.
TEST_F(CobrosDataTest, F12OnAnotherOrderAsksFirstAndSwitchesThePaymentTypeOnlyOnYes)
{
    pendientes();
    db.Responder("qorGetPedidosPos", "B", Encabezado("100", "0"));
    auto* cobro = abrirCobro();
    cajas.ResponderNo();
    cobro->Toolbar1->Pulsar("F12");
    procesar();
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::SiNo);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Continuar?");
    EXPECT_EQ(cajas.Mostradas()[0].texto,
              "El cliente no opto pago con tarjeta de credito al ordenar,\r"
              "de continuar se ajustara el total y los precios a la nueva forma de pago\r"
              "si el cliente opta por no pagar con tarjeta de credito luego de aplicado\r"
              "el recargo, se le debe liberar el pedido para que regrese a atencion al cliente\r"
              "para que le regrese el tipo de pago a efectivo, antes de continuar, explique al\r"
              "cliente este procedimiento.\r\rDesea continuar?\r");
    EXPECT_EQ(cuantas("qorSetPedidosPos"), 0);
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_TRUE(cobro->isEnabled());

    cajas.ResponderSi();
    QTest::keyClick(cobro->Cliente, Qt::Key_F12);
    procesar();
    EXPECT_EQ(llamadas("qorSetPedidosPos"),
              QStringList{"qorSetPedidosPos @Opcion=Texto:'D' @IdTipoPago=Entero:6 @Serie=Texto:'PCA' "
                          "@Numero=Entero:1002"});
    EXPECT_NE(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
}

// The customer's name is the one of the row in the list, so the opening passes on what the row
// holds along with the series and number used to read the totals.
TEST_F(CobrosDataTest, EnterOnAPendingOrderOpensTheCollectionScreenWithSeriesNumberAndCustomer)
{
    auto* con = listaConUnPedido();
    enter(con->lvData);
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    ASSERT_NE(cobro, nullptr);
    EXPECT_TRUE(cobro->isVisible());
    EXPECT_EQ(cobro->Serie->Caption(), "PCA");
    EXPECT_EQ(cobro->Numero->Caption(), "1002");
    EXPECT_EQ(cobro->Cliente->Caption(), "COMERCIAL LA ESPERANZA");
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    EXPECT_EQ(llamadas("qorGetPedidosPos"),
              QStringList{"qorGetPedidosPos @OPCION=Texto:'B' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"});
    EXPECT_FALSE(con->isEnabled());
    EXPECT_FALSE(con->tRefresh->isActive());
}

TEST_F(CobrosDataTest, EscClosesFromAnyControlAndHandsBackThePendingListReloadedWithItsRefresh)
{
    // "DocFactura" is last because its agency setting stays in force for the rounds after it.
    for (const char* control : {"cFacturar", "Cliente", "Valor", "Toolbar1", "DocFactura"}) {
        if (QByteArray(control) == "DocFactura")
            SYSDATA.IdAgencia = "sv"; // enabled only there
        auto* con = listaConUnPedido();
        enter(con->lvData);
        auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
        ASSERT_NE(cobro, nullptr);
        // Taken while the collection screen is open, so the check below counts just the reload
        // caused by closing it.
        const int cargas = cuantas("qorGetCajas", "07");
        QTest::keyClick(cobro->findChild<QWidget*>(control), Qt::Key_Escape);
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr) << control;
        EXPECT_TRUE(con->isEnabled()) << control;
        EXPECT_EQ(cuantas("qorGetCajas", "07"), cargas + 1) << "reloaded on its activation";
        EXPECT_TRUE(con->tRefresh->isActive()) << control;
        EXPECT_EQ(Pantallas::activa(), con);
        // The list is unloaded as well, since the next round opens its own.
        Pantallas::descargarTodas();
        procesar();
    }
}

// The button disabled by an invoicing belongs to that opening of the screen; a new opening must
// not inherit it.
TEST_F(CobrosDataTest, TheEscButtonClosesAndTheNextOpeningStartsAfresh)
{
    auto* cobro = cobroPagado();
    cobro->cFacturar->click();
    procesar();
    ASSERT_FALSE(cobro->cFacturar->isEnabled());
    cobro->Toolbar1->Pulsar("ESC");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    EXPECT_TRUE(abrirCobro()->cFacturar->isEnabled());
}

} // namespace
