// The cash receipts screen: the register's data at load, cash and cheque lines with their rates and
// totals, the customer's documents and their marks, the exact-sum checks of the save, the save in
// its steps with its ticket, and how a failure in the middle stops it.
#include <algorithm>

#include "CobroPruebas.h"
#include "collections/frmMov_Recibos.h"
#include "platform/text/Formato.h"
#include "shell/zConsultas.h"
#include "support/RecordingPrinter.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Builds the answer to the customer documents query from pairs of number and balance. The type,
// its description and the date are the same in each row, so a test tells its documents apart by
// number and balance alone.
Recordset Documentos(std::vector<std::pair<long long, const char*>> saldos)
{
    std::vector<Recordset::Fila> filas;
    for (const auto& [numero, saldo] : saldos)
        filas.push_back({Valor("FC"), Valor("FACTURAS CAMBIARIAS"), Valor(numero),
                         Valor(QDateTime(QDate(2024, 6, 3), QTime(0, 0))), Valor(D(saldo))});
    // The column order must match the order of the cells pushed above: type, description, number,
    // date, balance.
    return ScriptedDb::Filas({"CxC_Transaccion", "Descripcion", "Numero", "Fecha", "Saldo"},
                             std::move(filas));
}

// SetUp scripts the answers that stay the same from test to test. `abrir` adds the two a test may
// want to change, taken from `caja` and `encabezado`, and `listo` builds on `abrir` with
// documents, a customer and a concept. A test that needs another register or header must therefore
// assign the member before it calls either of them.
class RecibosTest : public PruebaCobro
{
protected:
    void SetUp() override
    {
        PruebaCobro::SetUp();
        // Expected texts such as "1,500.00" and "03-jun-2024" are written for this region, so it
        // is fixed before any screen formats a value.
        FijarRegionFormato(RegionFormato::Espanol());
        // Row order matters: the tests pick currencies by position, 0 for GTQ, which is the
        // register's own, and 1 for USD, which needs an exchange rate.
        db.Responder(
            "qorGetMonedas", "A",
            ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")},
                                                            {Valor("USD"), Valor("DOLARES AMERICANOS")}}));
        db.Responder("qorGetMonedas", "03",
                     ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")}}));
        // The single concept sits at position 0, and its code "01" is what the save is expected to
        // send as @Concepto.
        db.Responder(
            "qorGetCajas", "13",
            ScriptedDb::Filas({"Codigo", "Descripcion"}, {{Valor("01"), Valor("CANCELACION DE FACTURAS")}}));
        // Banks are picked by position too: 0 is BANCO INDUSTRIAL and 1 is BANRURAL.
        db.Responder("qorGetCajas", "14",
                     ScriptedDb::Filas({"Codigo", "Nombre"}, {{Valor(1), Valor("BANCO INDUSTRIAL")},
                                                              {Valor(2), Valor("BANRURAL")}}));
        // An empty Error means the register is accepted. The blanks around GTQ are deliberate: the
        // load test expects them trimmed, and the later queries and saves are expected to carry
        // plain 'GTQ'.
        caja = ScriptedDb::Filas({"Error", "Codigo", "Descripcion", "Moneda"},
                                 {{Valor(""), Valor("RC"), Valor("RECIBOS DE CAJA"), Valor(" GTQ  ")}});
        // An empty Error accepts the header. The number 1042 is the one each later step of the
        // save must repeat.
        encabezado = ScriptedDb::Filas({"Error", "Numero"}, {{Valor(""), Valor(1042LL)}});
        db.Responder("qorGetCajas", "17",
                     ScriptedDb::Filas({"Nit", "Cliente", "Nombre", "Direccion", "Serie", "Valor"},
                                       {{Valor("CF"), Valor("C00002"), Valor("FERRETERIA"), Valor("CIUDAD"),
                                         Valor("A"), Valor(D("100"))}}));
        // The pending orders screen is put in the disabled state it has while a receipt is open,
        // so the tests can tell that closing the receipt enables it again.
        con = pendientes("1");
        con->setEnabled(false);
    }

    // The register's data and the header's answer are those of `caja` and `encabezado`.
    frmMov_Recibos* abrir()
    {
        // Both answers are registered here and not in SetUp, so that a change a test made to the
        // members takes effect.
        db.Responder("qorGetCajas", "15", caja);
        db.Responder("qorSetCajas", "09", encabezado);
        auto* r = Pantallas::de<frmMov_Recibos>();
        r->Mostrar();
        procesar();
        return r;
    }

    // What a pick in the customer lookup writes.
    static void elegirCliente(frmMov_Recibos* r, const QString& codigo, const QString& nombre)
    {
        // The code goes in before the name, so whatever reacts to the change of text already finds
        // the new customer's code in Tag.
        r->IdCliente->Tag = codigo;
        r->IdCliente->setText(nombre);
    }

    // A cash line typed and added with "+".
    static void efectivo(frmMov_Recibos* r, int moneda, const char* valor, const char* tasa)
    {
        // The texts are set without moving the focus, so the filling in of rate and total that
        // happens on leaving a box does not take part. The line depends only on the values given
        // here.
        r->IdMonedaEfe->Seleccionar(moneda);
        r->ValorEfe->setText(valor);
        r->TasaEfe->setText(tasa);
        r->EfeAdd->click();
    }

    // Adds a cheque in the register's currency, which is why the rate defaults to 1. A test that
    // wants a cheque in another currency fills in the boxes itself.
    static void cheque(frmMov_Recibos* r, int banco, const char* numero, const char* valor,
                       const char* tasa = "1")
    {
        r->BancoSistema->Seleccionar(banco);
        r->NumeroCh->setText(numero);
        r->IdMonedaCh->Seleccionar(0);
        r->ValorCh->setText(valor);
        r->TasaCh->setText(tasa);
        r->chAdd->click();
    }

    // A receipt ready to save except for its lines and marks.
    frmMov_Recibos* listo(const char* documentos_a = "60.00", const char* documentos_b = "40.00")
    {
        // The answer must be in place before the tab changes below, because that is when the
        // documents are read.
        db.Responder("qorGetClientes", "01", Documentos({{1501, documentos_a}, {1533, documentos_b}}));
        auto* r = abrir();
        elegirCliente(r, "C00002", "FERRETERIA EL MARTILLO");
        // Going to another tab is what loads the documents of a newly chosen customer; coming back
        // leaves the screen on the tab it opened with. The customer has to be set first, or this
        // tab would be refused.
        r->SSTab1->setCurrentIndex(frmMov_Recibos::TabAbonos);
        r->SSTab1->setCurrentIndex(frmMov_Recibos::TabGenerales);
        // No concept is chosen at load and the save refuses to go on without one.
        r->Concepto->Seleccionar(0);
        return r;
    }

    // Returns the @Opcion of each call to the procedure, in call order, starting at position
    // `desde` of the log. Passing the log's size taken just before an action leaves out the reads
    // made while the screen loaded.
    QStringList opcionesDesde(size_t desde, const QString& procedimiento) const
    {
        QStringList r;
        const auto& todas = db.Llamadas();
        for (size_t i = desde; i < todas.size(); ++i)
            if (todas[i].texto == procedimiento)
                r << todas[i].parametro("@Opcion")->textoONada();
        return r;
    }

    // Set by SetUp; tests look at it after a close to see that it is enabled and its refresh timer
    // runs again.
    frmMov_CobrosCon* con = nullptr;
    // Tests use it to check that a refused or interrupted save left no printed line and that a
    // complete one finished exactly one ticket.
    RecordingPrinter impresora;
    // The register's answer; a text in its Error column makes the screen refuse to open.
    Recordset caja;
    // The answer to the header step of the save; a text in its Error column refuses the whole
    // receipt.
    Recordset encabezado;
};

// The screen is opened with the default answers and nothing is typed, so each value checked here
// comes from the load itself.
TEST_F(RecibosTest, LoadFillsTheListsReadsTheRegisterAndPresetsTheBaseCurrency)
{
    auto* r = abrir();
    EXPECT_EQ(r->Caption(), "Recibos de Caja");
    EXPECT_EQ(llamadas("qorGetCajas", "15"), QStringList{"qorGetCajas @Opcion=Texto:'15' @IdCaja=Entero:1"});
    EXPECT_EQ(llamadas("qorGetMonedas", "A").size(), 2);
    EXPECT_EQ(r->Cxc_Transaccion->Caption(), "RECIBOS DE CAJA");
    EXPECT_EQ(r->Cxc_Transaccion->Tag, "RC");
    EXPECT_EQ(r->MonedaCaja, "GTQ") << "without surrounding blanks";
    // The list offers both currencies, yet each box must start on the register's one, with the
    // code in Tag and the name as its text.
    for (ComboCodigo* c : {r->IdMonedaEfe, r->IdMonedaCh}) {
        EXPECT_EQ(c->Cantidad(), 2);
        EXPECT_EQ(c->Texto(), "QUETZALES");
        EXPECT_EQ(c->Tag, "GTQ");
    }
    EXPECT_EQ(r->Concepto->Cantidad(), 1);
    // The list holds a concept but none is preselected: the cashier has to choose it.
    EXPECT_EQ(r->Concepto->Texto(), "");
    EXPECT_EQ(r->BancoSistema->Cantidad(), 2);
    EXPECT_EQ(r->SSTab1->currentIndex(), frmMov_Recibos::TabGenerales);
    EXPECT_EQ(r->SSTab1->tabText(3), "[F9] Abonos");
    EXPECT_EQ(r->Numero->text(), "Auto...");
    EXPECT_EQ(r->Fecha->Texto(), QDate::currentDate().toString("dd-MM-yyyy"));
    EXPECT_FALSE(r->ClienteCambiado);
    // The heading counts as a row, so one row means an empty grid. Hidden column 1 carries a code,
    // the currency's in the two line grids and the document type's in the third.
    for (Rejilla* g : {r->vsEfectivo, r->vsCheques, r->vsSaldos}) {
        EXPECT_EQ(g->Filas(), 1);
        EXPECT_TRUE(g->ColumnaOculta(1));
    }
    EXPECT_EQ(r->vsCheques->Texto(0, frmMov_Recibos::ChBanco), "Banco");
    EXPECT_EQ(r->vsSaldos->Texto(0, frmMov_Recibos::SalAplicar), "Aplicar");
}

// `abrir` is not used here because it would register the accepted register of `caja`.
TEST_F(RecibosTest, ARefusedRegisterIsShownAndTheScreenCloses)
{
    db.Responder("qorGetCajas", "15",
                 ScriptedDb::Filas({"Error", "Codigo", "Descripcion", "Moneda"},
                                   {{Valor("La caja 1 no esta abierta"), Valor(""), Valor(""), Valor("")}}));
    auto* r = Pantallas::de<frmMov_Recibos>(); // the only answer: no default was given before
    EXPECT_FALSE(r->Cargada());
    // The closing is complete only after this call, so `r` is not touched from here on and the
    // screen is looked up through Pantallas instead.
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja 1 no esta abierta"});
    EXPECT_EQ(Pantallas::cargada<frmMov_Recibos>(), nullptr);
    EXPECT_TRUE(con->isEnabled()) << "the pending orders are given back";
    EXPECT_TRUE(con->tRefresh->isActive());
}

// Works through the focus, as a cashier would: leaving the amount box fills in the rate and the
// total by itself when the currency is the register's own.
TEST_F(RecibosTest, LinesInTheRegistersCurrencyNeedNoRate)
{
    auto* r = abrir();
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabEfectivo);
    r->ValorEfe->setFocus();
    procesar();
    // Without the focus really in the box there would be no leaving it, and the checks below would
    // fail for the wrong reason.
    ASSERT_TRUE(r->ValorEfe->hasFocus());
    r->ValorEfe->setText("1500");
    r->TasaEfe->setFocus();
    procesar();
    // The currency is GTQ like the register's, so the rate becomes 1 and the total 1500 x 1. The
    // amount is rewritten with separators and two decimals.
    EXPECT_EQ(r->TasaEfe->text(), "1.00000");
    EXPECT_EQ(r->TotalEfe->text(), "1,500.00");
    EXPECT_EQ(r->ValorEfe->text(), "1,500.00");
    EXPECT_TRUE(r->EfeAdd->hasFocus()) << "leaving the amount goes to +";
    r->EfeAdd->click();
    procesar();
    ASSERT_EQ(r->vsEfectivo->Filas(), 2);
    // Columns 1 to 5: currency code, currency name, amount, rate and total.
    const QStringList fila = {"GTQ", "QUETZALES", "1,500.00", "1.00000", "1,500.00"};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(r->vsEfectivo->Texto(1, c), fila[c - 1]) << c;
    EXPECT_EQ(r->Valor->text(), "1,500.00");
    EXPECT_TRUE(r->ValorEfe->text().isEmpty());
    EXPECT_TRUE(r->TasaEfe->text().isEmpty());
    EXPECT_TRUE(r->TotalEfe->text().isEmpty());
    // After "+" the entries are empty and the focus is back at the start of the line, ready for
    // the next one.
    EXPECT_TRUE(r->IdMonedaEfe->hasFocus());
    EXPECT_EQ(r->IdMonedaEfe->Tag, "GTQ") << "the currency stays";
}

TEST_F(RecibosTest, LeavingTheRateComputesTheTotal)
{
    auto* r = abrir();
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabEfectivo);
    r->IdMonedaEfe->Seleccionar(1);
    r->ValorEfe->setFocus();
    procesar();
    r->ValorEfe->setText("100");
    r->TasaEfe->setFocus();
    procesar();
    EXPECT_TRUE(r->TasaEfe->hasFocus()) << "another currency asks for its rate";
    EXPECT_TRUE(r->TasaEfe->text().isEmpty());
    r->TasaEfe->setText("7.7");
    // Moving back to the amount is what leaves the rate box and sets off the calculation, 100 x
    // 7.7 = 770.
    r->ValorEfe->setFocus();
    procesar();
    EXPECT_EQ(r->TasaEfe->text(), "7.70000");
    EXPECT_EQ(r->TotalEfe->text(), "770.00");
}

// Each refused line must give exactly one message, keep what was typed and leave the grid with its
// heading only. One screen serves all the cases, which works because a refusal changes nothing.
TEST_F(RecibosTest, RefusedLinesAddNothingAndKeepTheEntries)
{
    auto* r = abrir();
    // The rate is judged before the amount: -60 at -1 gives the rate message although the product
    // is 60. With the register's own currency an empty rate gets the amount message instead. An
    // amount of 0.001 is refused because it comes to 0.00 in cents. Twenty nines are accepted as
    // an amount at rate 1, but twenty nines times twenty nines is close to 1E40 and too large.
    struct Caso {
        int moneda;
        const char* valor;
        const char* tasa;
        const char* mensaje;
    } casos[] = {
        {1, "100", "", "Error: Debe ingresar una tasa de cambio"},
        {1, "100", "0", "Error: Debe ingresar una tasa de cambio"},
        {0, "100", "", "Error: Debe ingresar un valor mayor a cero"}, // the rate box emptied
        {0, "", "1", "Error: Debe ingresar un valor mayor a cero"},
        {0, "-5", "1", "Error: Debe ingresar un valor mayor a cero"}, // pasted
        {1, "0.001", "1", "Error: Debe ingresar un valor mayor a cero"},
        // Pasted signs: a negative rate is no rate, even where it makes the total positive.
        {1, "-60", "-1", "Error: Debe ingresar una tasa de cambio"},
        {0, "-60", "-1", "Error: Debe ingresar una tasa de cambio"},
        {1, "60", "-7.5", "Error: Debe ingresar una tasa de cambio"},
        {1, "-60", "7.5", "Error: Debe ingresar un valor mayor a cero"},
        // What typed keys could not have written is refused as no amount.
        {1, "abc", "7.5", "Error: EL TEXTO NO ES UN MONTO: ESCRIBA SOLO CIFRAS Y UN PUNTO DECIMAL"},
        {1, "1E3", "7.5", "Error: EL TEXTO NO ES UN MONTO: ESCRIBA SOLO CIFRAS Y UN PUNTO DECIMAL"},
        {1, "100", "7,5", "Error: EL TEXTO NO ES UN MONTO: ESCRIBA SOLO CIFRAS Y UN PUNTO DECIMAL"},
        // Beyond what the exact decimal carries: the amount, the rate, or their product.
        {1, "9999999999999999999999999999999999999999", "1",
         "Error: "
         "EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"},
        {1, "99999999999999999999999999999999999999", "1",
         "Error: "
         "EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"},
        {1, "100", "9999999999999999999999999999999999999999",
         "Error: "
         "EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"},
        {1, "99999999999999999999", "99999999999999999999",
         "Error: "
         "EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"},
    };
    for (const Caso& c : casos) {
        // Messages pile up until forgotten, so they are cleared before each case to compare with a
        // list of exactly one.
        cajas.Olvidar();
        efectivo(r, c.moneda, c.valor, c.tasa);
        EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje}) << c.valor << " / " << c.tasa;
        EXPECT_EQ(r->ValorEfe->text(), c.valor);
        EXPECT_EQ(r->vsEfectivo->Filas(), 1);
    }
    cajas.Olvidar();
    // Everything but the bank is filled in, so the bank is the one thing left to complain about.
    // The next two attempts supply what was missing and break one other entry each.
    r->IdMonedaCh->Seleccionar(0);
    r->ValorCh->setText("10");
    r->TasaCh->setText("1");
    r->NumeroCh->setText("55");
    r->chAdd->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe selccionar un banco"});
    cajas.Olvidar();
    r->BancoSistema->Seleccionar(0);
    // Blanks alone do not count as a cheque number.
    r->NumeroCh->setText("   ");
    r->chAdd->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe ingresar un numero de cheque válido"});
    cajas.Olvidar();
    r->NumeroCh->setText("55");
    // With USD an empty rate is refused for cheques just as it is for cash.
    r->IdMonedaCh->Seleccionar(1);
    r->TasaCh->clear();
    r->chAdd->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe ingresar una tasa de cambio"});
    EXPECT_EQ(r->vsCheques->Filas(), 1);
    // None of the refused lines reached the receipt's amount.
    EXPECT_EQ(r->Valor->text(), "0.00");
}

// A line added with "+": its cells show the amount in cents, the rate to five places and the total
// in cents, and the receipt's amount is their sum; the save sends those cells.
TEST_F(RecibosTest, ALinesCellsShowWhatTheSaveSends)
{
    // The total comes from the values as typed, not from the rounded cells: 10.13 x 7.5 would give
    // 75.98 and not 75.94. A half cent goes up, so 10.125 shows as 10.13. A comma is accepted as a
    // thousands separator in "1,000", while "7,5" is refused as a rate in the test above.
    struct Caso {
        int moneda;
        const char* valor;
        const char* tasa;
        const char* celdaValor;
        const char* celdaTasa;
        const char* celdaTotal;
    } casos[] = {
        {1, "10.125", "7.5", "10.13", "7.50000", "75.94"}, // 10.125 x 7.5 = 75.9375
        {1, "1,000", "7.123456", "1,000.00", "7.12346", "7,123.46"},
        {0, "0.01", "1", "0.01", "1.00000", "0.01"},
        {0, "99999999999999999999", "1", "99,999,999,999,999,999,999.00", "1.00000",
         "99,999,999,999,999,999,999.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        // Each case gets a new screen, closed at the end of the round, so the receipt's amount is
        // the total of that one line.
        auto* r = abrir();
        efectivo(r, c.moneda, c.valor, c.tasa);
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
        ASSERT_EQ(r->vsEfectivo->Filas(), 2);
        EXPECT_EQ(r->vsEfectivo->Texto(1, frmMov_Recibos::EfeValor), c.celdaValor);
        EXPECT_EQ(r->vsEfectivo->Texto(1, frmMov_Recibos::EfeTasa), c.celdaTasa);
        EXPECT_EQ(r->vsEfectivo->Texto(1, frmMov_Recibos::EfeTotal), c.celdaTotal);
        EXPECT_EQ(r->Valor->text(), c.celdaTotal);
        r->Cerrar();
        procesar();
    }

    // The first balance equals the line's rounded total, so marking that document alone covers the
    // receipt and the save goes through.
    auto* r = listo("75.94", "0.00");
    efectivo(r, 1, "10.125", "7.5");
    r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
    r->cImprimir->click();
    procesar();
    const auto lineas = db.LlamadasA("qorSetCajas", "10");
    ASSERT_EQ(lineas.size(), 1u);
    // The amount sent is the rounded 10.13 of the cell and not the 10.125 that was typed; lines
    // and header must agree to the cent with what the cashier saw.
    EXPECT_EQ(lineas[0].parametro("@Valor")->aDecimal(), D("10.13"));
    EXPECT_EQ(lineas[0].parametro("@Tasa")->aDecimal(), D("7.5"));
    EXPECT_EQ(lineas[0].parametro("@Total")->aDecimal(), D("75.94"));
    EXPECT_EQ(db.LlamadasA("qorSetCajas", "09")[0].parametro("@Valor")->aDecimal(), D("75.94"));
}

// What the program wrote into a line's cells is checked at the save like what was typed.
TEST_F(RecibosTest, ACellThatCannotBeStoredStopsTheSaveBeforeTheHeader)
{
    // One value has the wrong sign and the other is too large to store. Both are put straight into
    // the grid, past the checks that "+" makes.
    for (const char* malo : {"-60.00", "99999999999999999999999999999999999999"}) {
        SCOPED_TRACE(malo);
        auto* r = listo();
        // The line of 60 and the first document's balance of 60.00 match, so the receipt could be
        // saved until its cell is changed below.
        efectivo(r, 0, "60", "1");
        r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
        r->vsEfectivo->FijarTexto(1, frmMov_Recibos::EfeTotal, QString::fromLatin1(malo));
        cajas.Olvidar();
        r->cImprimir->click();
        procesar();
        EXPECT_EQ(cajas.Informaciones().size(), 1);
        // Not even the header may be sent: a header stored before the bad cell was noticed would
        // leave a receipt without its lines.
        EXPECT_EQ(cuantas("qorSetCajas"), 0);
        ASSERT_EQ(Pantallas::cargada<frmMov_Recibos>(), r);
        r->Cerrar();
        procesar();
    }
}

// Columns 1 to 7: currency code, bank name, number, currency name, amount, rate and total. The
// number stays text, so the zeros of 000777 are kept. The bank is held by name and not by its code
// 2, and the save sends that name.
TEST_F(RecibosTest, AChequeLineKeepsTheBanksNameAndClearsItsEntries)
{
    auto* r = abrir();
    r->BancoSistema->Seleccionar(1);
    r->NumeroCh->setText("000777");
    r->IdMonedaCh->Seleccionar(1);
    r->ValorCh->setText("100");
    r->TasaCh->setText("7.7");
    r->chAdd->click();
    ASSERT_EQ(r->vsCheques->Filas(), 2);
    const QStringList fila = {"USD",    "BANRURAL", "000777", "DOLARES AMERICANOS",
                              "100.00", "7.70000",  "770.00"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(r->vsCheques->Texto(1, c), fila[c - 1]) << c;
    EXPECT_EQ(r->Valor->text(), "770.00");
    EXPECT_TRUE(r->BancoSistema->Texto().isEmpty());
    EXPECT_TRUE(r->NumeroCh->text().isEmpty());
    EXPECT_TRUE(r->ValorCh->text().isEmpty());
    EXPECT_TRUE(r->TotalCh->text().isEmpty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(RecibosTest, DeleteRemovesTheCurrentLineAndTheAmountFollows)
{
    auto* r = abrir();
    efectivo(r, 0, "10.10", "1");
    efectivo(r, 0, "20.20", "1");
    cheque(r, 0, "1", "0.70");
    EXPECT_EQ(r->Valor->text(), "31.00");
    // The grid has to be on the visible tab to take the focus and receive the key.
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabEfectivo);
    r->vsEfectivo->setFocus();
    r->vsEfectivo->FijarFilaActual(1);
    procesar();
    QTest::keyClick(r->vsEfectivo, Qt::Key_Delete);
    EXPECT_EQ(r->vsEfectivo->Filas(), 2);
    EXPECT_EQ(r->vsEfectivo->Texto(1, frmMov_Recibos::EfeValor), "20.20");
    EXPECT_EQ(r->Valor->text(), "20.90");
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabCheques);
    r->vsCheques->setFocus();
    procesar();
    // No row is picked beforehand: the only cheque is already the current line.
    QTest::keyClick(r->vsCheques, Qt::Key_Delete);
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabEfectivo);
    r->vsEfectivo->setFocus();
    procesar();
    QTest::keyClick(r->vsEfectivo, Qt::Key_Delete);
    QTest::keyClick(r->vsEfectivo, Qt::Key_Delete); // nothing left to remove
    EXPECT_EQ(r->vsEfectivo->Filas(), 1);
    EXPECT_EQ(r->Valor->text(), "0.00");

    // Customer and concept are supplied so that the missing amount is the only ground for refusal.
    // With no marks either, 0 equals 0, so comparing the sums alone would not stop this receipt.
    elegirCliente(r, "C00002", "FERRETERIA");
    r->Concepto->Seleccionar(0);
    r->cImprimir->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se puede ingresar un recibo sin valor"});
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
}

// The key and the click on the tab must be refused alike, each with one message and the screen
// back on the general tab.
TEST_F(RecibosTest, TheDocumentsTabNeedsACustomer)
{
    auto* r = abrir();
    r->Numero->setFocus();
    procesar();
    QTest::keyClick(r->Numero, Qt::Key_F9);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe seleccionar un cliente"});
    EXPECT_EQ(r->SSTab1->currentIndex(), frmMov_Recibos::TabGenerales);
    cajas.Olvidar();
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabAbonos); // a click on the tab
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe seleccionar un cliente"});
    EXPECT_EQ(r->SSTab1->currentIndex(), frmMov_Recibos::TabGenerales);
    // Without a customer code there is nothing to ask for, so the query must not be sent.
    EXPECT_EQ(cuantas("qorGetClientes"), 0);
}

TEST_F(RecibosTest, KeysF6ToF9ShowTheirTabs)
{
    // `listo` is used because F9 would be refused without a customer.
    auto* r = listo();
    struct Caso {
        Qt::Key tecla;
        int pestana;
        // F6 comes last because the screen already starts on its tab; only after the others does
        // the key have something to change.
        QWidget* foco;
    } casos[] = {{Qt::Key_F7, frmMov_Recibos::TabEfectivo, r->IdMonedaEfe},
                 {Qt::Key_F8, frmMov_Recibos::TabCheques, r->BancoSistema},
                 {Qt::Key_F9, frmMov_Recibos::TabAbonos, r->vsSaldos},
                 {Qt::Key_F6, frmMov_Recibos::TabGenerales, r->Numero}};
    for (const Caso& c : casos) {
        // The key goes to whichever control has the focus at that moment, so the shortcuts have to
        // work from inside any of the tabs visited here.
        QWidget* enfocado = QApplication::focusWidget() ? QApplication::focusWidget() : r;
        QTest::keyClick(enfocado, c.tecla);
        procesar();
        EXPECT_EQ(r->SSTab1->currentIndex(), c.pestana);
        EXPECT_TRUE(c.foco->hasFocus()) << c.pestana;
    }
}

// Choosing a customer only raises ClienteCambiado; the next tab change reads the documents and
// lowers it. The customer is then replaced to see that nothing of the first one survives.
TEST_F(RecibosTest, TheCustomersDocumentsLoadAtTheNextTabChangeAndAChangeOfCustomerDropsThem)
{
    db.Responder("qorGetClientes", "01", Documentos({{1501, "1200.00"}, {1533, "845.5"}}));
    auto* r = abrir();
    elegirCliente(r, "C00002", "FERRETERIA EL MARTILLO");
    EXPECT_TRUE(r->ClienteCambiado);
    EXPECT_EQ(cuantas("qorGetClientes"), 0) << "nothing loads before a tab change";
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabEfectivo);
    EXPECT_EQ(
        llamadas("qorGetClientes"),
        QStringList{"qorGetClientes @Opcion=Texto:'01' @IdCliente=Texto:'C00002' @IdMoneda=Texto:'GTQ'"});
    // The lowered flag is what the later tab change relies on to avoid a second read.
    EXPECT_FALSE(r->ClienteCambiado);
    ASSERT_EQ(r->vsSaldos->Filas(), 3);
    // Row 2 is the second document, since row 0 is the heading. The balance 845.5 is shown with
    // two decimals.
    const QStringList fila = {"FC", "FACTURAS CAMBIARIAS", "1533", "03-jun-2024", "845.50"};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(r->vsSaldos->Texto(2, c), fila[c - 1]) << c;
    EXPECT_FALSE(r->vsSaldos->Casilla(2, frmMov_Recibos::SalAplicar));
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabAbonos);
    EXPECT_EQ(cuantas("qorGetClientes"), 1) << "the same customer is not read again";

    r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
    // The new answer has to be registered before the tab change that will ask for it.
    db.Responder("qorGetClientes", "01", Documentos({{1540, "99.99"}}));
    elegirCliente(r, "C00003", "COMERCIAL LA ESPERANZA");
    // No tab change has happened yet, so this one row shows that the grid is emptied by the change
    // of customer itself and not by the next load.
    EXPECT_EQ(r->vsSaldos->Filas(), 1) << "the previous customer's documents and marks are gone at once";
    r->SSTab1->setCurrentIndex(frmMov_Recibos::TabGenerales);
    EXPECT_EQ(llamadas("qorGetClientes").value(1),
              "qorGetClientes @Opcion=Texto:'01' @IdCliente=Texto:'C00003' @IdMoneda=Texto:'GTQ'");
    ASSERT_EQ(r->vsSaldos->Filas(), 2);
    EXPECT_EQ(r->vsSaldos->Texto(1, frmMov_Recibos::SalNumero), "1540");
    EXPECT_FALSE(r->vsSaldos->Casilla(1, frmMov_Recibos::SalAplicar));
}

// A change of code alone sends no change of text, so the save must find it out by itself.
// Otherwise the marks of the previous customer's documents would be applied to the new one.
TEST_F(RecibosTest, AnotherCustomerOfTheSameNameAlsoDropsTheDocuments)
{
    auto* r = listo();
    r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
    // With the mark on the 60.00 document this receipt would be accepted if the customer stayed
    // the same.
    efectivo(r, 0, "60", "1");
    // The lookup writes a new code and the same name: the text does not change.
    r->IdCliente->Tag = "C00009";
    r->cImprimir->click();
    // The marks went away with the documents, so 60 is received against 0 applied and the receipt
    // counts as partly applied.
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: Debe abonar el recibo por completo no se pueden hacer abonos parciales"});
    EXPECT_EQ(r->vsSaldos->Filas(), 1);
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
}

TEST_F(RecibosTest, OnlyTheApplyMarkCanBeEdited)
{
    auto* r = listo();
    // The flag starts false and turns true only if the screen forbids the edit, so it is reset
    // before the second question.
    bool cancelar = false;
    r->vsSaldos->AntesDeEditar(1, frmMov_Recibos::SalSaldo, cancelar);
    EXPECT_TRUE(cancelar);
    cancelar = false;
    r->vsSaldos->AntesDeEditar(1, frmMov_Recibos::SalAplicar, cancelar);
    EXPECT_FALSE(cancelar);
}

// The balances are 60.00 and 40.00. More received than marked, as 100 against 60 or 100.01 against
// 100, is a partial application; less received, as 59.99 against 60 or 99.99 against 100, applies
// too much. One cent is enough either way.
TEST_F(RecibosTest, ChecksOfTheSaveInTheirOrder)
{
    auto* r = listo();
    struct Caso {
        const char* efectivo;
        std::vector<int> marcas;
        const char* mensaje;
    } casos[] = {
        {"100", {}, "Error: Debe abonar el recibo por completo no se pueden hacer abonos parciales"},
        {"100", {1}, "Error: Debe abonar el recibo por completo no se pueden hacer abonos parciales"},
        {"59.99", {1}, "Error: No puede abonar mas que el valor del recibo"},
        {"100.01", {1, 2}, "Error: Debe abonar el recibo por completo no se pueden hacer abonos parciales"},
        {"99.99", {1, 2}, "Error: No puede abonar mas que el valor del recibo"},
    };
    for (const Caso& c : casos) {
        cajas.Olvidar();
        // Drops the previous case's line and keeps the heading; adding the new line then brings
        // the receipt's amount up to date.
        r->vsEfectivo->FijarFilas(1);
        efectivo(r, 0, c.efectivo, "1");
        // Each mark is set or cleared explicitly, so none is carried over from the case before.
        for (int f = 1; f < r->vsSaldos->Filas(); ++f)
            r->vsSaldos->FijarCasilla(f, frmMov_Recibos::SalAplicar,
                                      std::find(c.marcas.begin(), c.marcas.end(), f) != c.marcas.end());
        r->cImprimir->click();
        EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje}) << c.efectivo;
    }

    // The faults are now piled up without repairing the earlier ones, so each message proves that
    // its check comes first. The sums still differ when the concept is missing, then the date is
    // wrong as well, then the customer is gone. The resulting order is customer, date, concept,
    // sums.
    cajas.Olvidar();
    r->Concepto->Seleccionar(-1);
    r->cImprimir->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe seleccionar un concepto"});
    cajas.Olvidar();
    // All the digits are there but February has no such day, so a check of the shape alone would
    // not catch it.
    r->Fecha->FijarTexto("31-02-2024");
    r->cImprimir->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Ingrese una fecha Válida"});
    cajas.Olvidar();
    r->IdCliente->Tag.clear();
    r->cImprimir->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se puede ingresar un recibo sin cliente"});
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
    EXPECT_EQ(impresora.Lineas().size(), 0);
}

// An incomplete date gives one message and takes the focus back from the notes box; a real date
// lets it go without any message.
TEST_F(RecibosTest, LeavingAnInvalidDateKeepsTheFocusThere)
{
    auto* r = abrir();
    r->Fecha->setFocus();
    procesar();
    r->Fecha->FijarTexto("3");
    r->Notas->setFocus();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Ingrese una fecha Valida"});
    EXPECT_TRUE(r->Fecha->hasFocus());
    cajas.Olvidar();
    r->Fecha->FijarTexto("05-08-2024");
    r->Notas->setFocus();
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(r->Notas->hasFocus());
}

// Follows a full save: header, cash lines, cheques, then one application per marked document. The
// number the header returns goes into each later call, so the header has to be first.
TEST_F(RecibosTest, AReceiptWhoseAmountEqualsTheMarkedBalancesIsStoredInStepsPrintedAndClosed)
{
    // Cents that do not add up exactly in binary floating point.
    auto* r = listo("0.10", "0.20");
    r->Fecha->FijarTexto("05-08-2024");
    r->Notas->setText("abono de julio");
    efectivo(r, 0, "0.05", "1");
    cheque(r, 1, "000777", "0.25");
    r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
    r->vsSaldos->FijarCasilla(2, frmMov_Recibos::SalAplicar, true);
    // The lines give 0.05 + 0.25 and the marks 0.10 + 0.20, both exactly 0.30. In binary floating
    // point 0.1 + 0.2 differs from 0.3, and an exact comparison would refuse this receipt.
    ASSERT_EQ(r->Valor->text(), "0.30");
    // Taken after loading, so that only the reads made from the save onwards are compared below.
    const size_t desde = db.Llamadas().size();

    r->cImprimir->click();
    procesar();

    EXPECT_TRUE(cajas.Mostradas().empty());
    // The calls are joined into one text, which checks their order, their parameters and that
    // there are no others. Option 09 is the header, 10 the cash, 11 the cheque and 12 each
    // document.
    EXPECT_EQ(llamadas("qorSetCajas").join(u'\n').toStdString(),
              QStringList(
                  {"qorSetCajas @Opcion=Texto:'09' @Cxc_transaccion=Texto:'RC' "
                   "@Fecha=FechaHora:2024-08-05 00:00:00.000 @IdCliente=Texto:'C00002' @IdMoneda=Texto:'GTQ' "
                   "@Valor=Decimal:0.3 @IdUsuario=Texto:'cajero' @Concepto=Texto:'01' "
                   "@Descripcion=Texto:'abono de julio'",
                   "qorSetCajas @Opcion=Texto:'10' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                   "@IdCaja=Entero:1 @IdMoneda=Texto:'GTQ' @MonTran=Texto:'GTQ' @Valor=Decimal:0.05 "
                   "@Tasa=Decimal:1 @Total=Decimal:0.05",
                   "qorSetCajas @Opcion=Texto:'11' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                   "@IdCaja=Entero:1 @IdMoneda=Texto:'GTQ' @Banco=Texto:'BANRURAL' "
                   "@NumeroEx=Texto:'000777' @MonTran=Texto:'GTQ' @Valor=Decimal:0.25 "
                   "@Tasa=Decimal:1 @Total=Decimal:0.25",
                   "qorSetCajas @Opcion=Texto:'12' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                   "@IdCliente=Texto:'C00002' @CCAbo=Texto:'FC' @NumAbo=Entero:1501 @Valor=Decimal:0.1",
                   "qorSetCajas @Opcion=Texto:'12' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                   "@IdCliente=Texto:'C00002' @CCAbo=Texto:'FC' @NumAbo=Entero:1533 @Valor=Decimal:0.2"})
                  .join(u'\n')
                  .toStdString());
    // Each step on a connection of its own, then the ticket's reads.
    EXPECT_EQ(opcionesDesde(desde, "qorGetCajas"), QStringList({"17", "18", "16"}));
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_EQ(Pantallas::cargada<frmMov_Recibos>(), nullptr);
    EXPECT_TRUE(con->isEnabled());
    EXPECT_TRUE(con->tRefresh->isActive());
}

TEST_F(RecibosTest, ARefusedHeaderStoresNothingAndTheScreenStays)
{
    // Assigned before `listo`, because opening the screen is what registers it. The number is
    // null, as no receipt was created.
    encabezado =
        ScriptedDb::Filas({"Error", "Numero"}, {{Valor("El cliente C00002 esta bloqueado"), Valor()}});
    auto* r = listo();
    efectivo(r, 0, "60", "1");
    r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
    r->cImprimir->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El cliente C00002 esta bloqueado"});
    // The single call is the header itself; no line may follow a refusal.
    EXPECT_EQ(cuantas("qorSetCajas"), 1);
    EXPECT_EQ(impresora.Lineas().size(), 0);
    ASSERT_EQ(Pantallas::cargada<frmMov_Recibos>(), r);
    // Nothing was stored, so the screen keeps its placeholder number, its line and a working save
    // button, and the cashier can correct and retry.
    EXPECT_EQ(r->Numero->text(), "Auto...");
    EXPECT_TRUE(r->cImprimir->isEnabled());
    EXPECT_EQ(r->vsEfectivo->Filas(), 2);
}

TEST_F(RecibosTest, AFailureInTheMiddleOfTheSaveStopsShowsItAndPrintsNothing)
{
    auto* r = listo();
    // 60 in cash and 40 by cheque match the two marked balances, so the save passes its checks and
    // reaches the cheque step, where the failure is placed.
    efectivo(r, 0, "60", "1");
    cheque(r, 0, "1", "40");
    r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
    r->vsSaldos->FijarCasilla(2, frmMov_Recibos::SalAplicar, true);
    db.FallarComando("qorSetCajas", "11", "Se perdio la conexion con el servidor");
    r->cImprimir->click();
    procesar();
    // The first message gives the cause. The second names the receipt, because by then its header
    // and cash line are already stored and someone has to be able to find it.
    EXPECT_EQ(cajas.Informaciones(),
              QStringList({"Error: Se perdio la conexion con el servidor",
                           "Error: El recibo RC 1042 quedo grabado de forma incompleta; no se imprimira."}));
    QStringList opciones;
    for (const auto& l : db.LlamadasA("qorSetCajas"))
        opciones << l.parametro("@Opcion")->textoONada();
    EXPECT_EQ(opciones, QStringList({"09", "10", "11"})) << "no document is applied after the failure";
    // Option 17 is the first of the ticket's reads after a complete save, so its absence shows
    // that printing was not even begun.
    EXPECT_EQ(cuantas("qorGetCajas", "17"), 0);
    EXPECT_EQ(impresora.Lineas().size(), 0);
    ASSERT_EQ(Pantallas::cargada<frmMov_Recibos>(), r);
    // Unlike after a refused header, the number is shown, since a receipt with it now exists.
    EXPECT_EQ(r->Numero->text(), "1042");
    EXPECT_FALSE(r->cImprimir->isEnabled()) << "a second click would store a second receipt";
}

TEST_F(RecibosTest, AConnectionThatCannotOpenBeforeTheHeaderStoresNothing)
{
    auto* r = listo();
    efectivo(r, 0, "60", "1");
    r->vsSaldos->FijarCasilla(1, frmMov_Recibos::SalAplicar, true);
    // Placed after `listo`, since opening the screen and loading the documents need a working
    // connection.
    db.FallarApertura("El servidor no responde");
    r->cImprimir->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El servidor no responde"});
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
    EXPECT_TRUE(r->cImprimir->isEnabled()) << "nothing was stored: it may be tried again";
}

TEST_F(RecibosTest, F1OrADoubleClickInTheCustomerBoxOpensTheCustomerLookup)
{
    auto* r = abrir();
    r->IdCliente->setFocus();
    procesar();
    QTest::keyClick(r->IdCliente, Qt::Key_F1);
    procesar();
    ASSERT_NE(Pantallas::cargada<zConsultas>(), nullptr);
    // The lookup learns through these shared parameters what to search and which box of which
    // screen receives the pick.
    EXPECT_EQ(ParametrosConsulta.TipoConsulta, 9);
    EXPECT_EQ(ParametrosConsulta.ModoConsulta, "TAG");
    EXPECT_EQ(ParametrosConsulta.FormaLlamadora.data(), r);
    EXPECT_EQ(ParametrosConsulta.ControlDestino.data(), r->IdCliente);
    // The receipt is blocked while the lookup is open.
    EXPECT_FALSE(r->isEnabled());
}

// Leaving by the exit button stores nothing, yet the pending orders must come back just as they do
// after a save.
TEST_F(RecibosTest, SalidaClosesAndGivesThePendingOrdersBack)
{
    auto* r = abrir();
    r->cSalida->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_Recibos>(), nullptr);
    EXPECT_TRUE(con->isEnabled());
    EXPECT_TRUE(con->tRefresh->isActive());
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
}

} // namespace
