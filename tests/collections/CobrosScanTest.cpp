// The order scan: F1 from the pending orders, one order of the register's series by its number.
#include "BusquedasPruebas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Each test opens the pending orders' list, lets abrirScan script the server and press F1, then
// types a number and presses Enter. The server's scripted answer decides whether the order goes to
// the collection screen or the scan stays open with a message. The tests check the calls the scan
// sent, the messages shown and which screens are still loaded. An answer has to be scripted before
// the key that makes the screen ask for it.
class CobrosScanTest : public PruebaBusqueda
{
protected:
    // F1 on the pending orders' list, the server answering the register's series with `serie`.
    frmMov_CobrosScan* abrirScan(frmMov_CobrosCon* con,
                                 const std::vector<Recordset::Fila>& serie = {{Valor("PCA")}})
    {
        // Both answers are set before F1 is pressed, because the scan reads its series while it
        // opens.
        db.Responder("qorGetCajas19", "24", ScriptedDb::Filas({"Serie"}, serie));
        // The orders waiting at the list's register, among which a found order must be.
        db.Responder(
            "qorGetCajas", "07",
            ScriptedDb::Filas({"ERR", "SERIE", "NUMERO"}, {{Valor(""), Valor("PCA"), Valor(1002)},
                                                           {Valor(""), Valor("PCA"), Valor(2147483647LL)}}));
        pulsar(con->lvData, Qt::Key_F1);
        procesar();
        auto* scan = Pantallas::cargada<frmMov_CobrosScan>();
        // The helper returns a value, so it can't use ASSERT, which returns without one. It
        // records the failure and hands back the null, and each caller stops on its own ASSERT_NE
        // before using the pointer.
        EXPECT_NE(scan, nullptr);
        if (scan) {
            EXPECT_TRUE(scan->isVisible());
            EXPECT_TRUE(scan->Numero->hasFocus());
        }
        return scan;
    }
};

TEST_F(CobrosScanTest, F1LoadsTheSeriesThenAKnownNumberOpensTheCollectionScreenAndTheScanCloses)
{
    auto* con = abrirPendientes();
    auto* scan = abrirScan(con);
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->Caption(), "Seleccionar Pedido");
    EXPECT_EQ(scan->Serie->Caption(), "PCA");
    EXPECT_FALSE(scan->PedidoSeleccionado);
    EXPECT_EQ(llamadas("qorGetCajas19"), (QStringList{"qorGetCajas19 @Opcion=Texto:'24'"}));
    EXPECT_FALSE(con->isEnabled());
    // While the scan is open the list is disabled and its refresh timer stopped; esperarDevueltos
    // checks the way back in the tests that close the scan without an order.
    EXPECT_FALSE(con->tRefresh->isActive());

    db.Responder("qorGetPedidosPos", "05", PedidoAceptado("FERRETERIA EL MARTILLO, S.A."));
    // Leading zeros reach the collection screen as typed; the server gets the whole number.
    escribir(scan->Numero, "001002");
    enter(scan->Numero);
    procesar();
    EXPECT_EQ(llamadas("qorGetPedidosPos", "05"),
              (QStringList{"qorGetPedidosPos @Opcion=Texto:'05' @Serie=Texto:'PCA' @Numero=Entero:1002"}));
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), nullptr);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    // The collection screen loaded its order once it showed.
    EXPECT_EQ(cuantas("qorGetPedidosPos", "B"), 1);
    esperarEntregado(con, "PCA", "001002", "FERRETERIA EL MARTILLO, S.A.");
}

TEST_F(CobrosScanTest, ARefusedNumberShowsTheServersTextAndSelectsTheNumber)
{
    auto* con = abrirPendientes();
    auto* scan = abrirScan(con);
    ASSERT_NE(scan, nullptr);
    db.Responder("qorGetPedidosPos", "05", PedidoNegado("El pedido PCA-77 no existe"));
    escribir(scan->Numero, "77");
    enter(scan->Numero);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: El pedido PCA-77 no existe"}));
    // This is an ASSERT because the lines below use scan: had the screen closed, they would read
    // through a pointer to a screen no longer loaded.
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), scan);
    EXPECT_FALSE(scan->PedidoSeleccionado);
    EXPECT_EQ(scan->Numero->text(), "77");
    EXPECT_EQ(scan->Numero->selectedText(), "77");
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    // The next digit typed replaces the number.
    escribir(scan->Numero, "5");
    EXPECT_EQ(scan->Numero->text(), "5");
    EXPECT_FALSE(con->isEnabled());
}

TEST_F(CobrosScanTest, EnterOnAnEmptyNumberDoesNothingAndANumberOutOfRangeIsRefused)
{
    auto* con = abrirPendientes();
    auto* scan = abrirScan(con);
    ASSERT_NE(scan, nullptr);
    enter(scan->Numero);
    procesar();
    EXPECT_EQ(cuantas("qorGetPedidosPos", "05"), 0);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), scan);

    // 2147483648 is one more than a signed 32-bit integer holds. It has ten digits, so the box
    // accepts it whole and only the check on Enter can stop it.
    escribir(scan->Numero, "2147483648");
    enter(scan->Numero);
    procesar();
    EXPECT_EQ(cuantas("qorGetPedidosPos", "05"), 0);
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: El numero de pedido no es valido"}));
    EXPECT_EQ(scan->Numero->selectedText(), "2147483648");
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), scan);

    // The largest number the server takes goes out.
    db.Responder("qorGetPedidosPos", "05", PedidoNegado("No existe"));
    // The refused number is still selected, so these ten digits replace it. Without the selection
    // the box would already be full and would take none of them.
    escribir(scan->Numero, "2147483647");
    enter(scan->Numero);
    procesar();
    // The list holds exactly one call, so the empty number and the one out of range left no trace
    // at the server. A refusal is scripted as the answer because only the outgoing number matters
    // here.
    EXPECT_EQ(
        llamadas("qorGetPedidosPos", "05"),
        (QStringList{"qorGetPedidosPos @Opcion=Texto:'05' @Serie=Texto:'PCA' @Numero=Entero:2147483647"}));
}

TEST_F(CobrosScanTest, TheNumberTakesTenDigitsAndNothingButDigitsAndBackspace)
{
    auto* con = abrirPendientes();
    auto* scan = abrirScan(con);
    ASSERT_NE(scan, nullptr);
    escribir(scan->Numero, "1a.2B");
    EXPECT_EQ(scan->Numero->text(), "12");
    // The key carries character 8 as its text, so the filter on typed characters has to let that
    // one through besides the digits.
    pulsar(scan->Numero, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(scan->Numero->text(), "1");
    // The box holds "1" and has room for nine more digits: "234567890" goes in and the last "1" is
    // dropped.
    escribir(scan->Numero, "2345678901");
    EXPECT_EQ(scan->Numero->text(), "1234567890");
}

TEST_F(CobrosScanTest, ClosingWithoutAHandOverGivesThePendingOrdersBack)
{
    // Esc and the close box must end the same way: the scan unloaded and the list given back. Both
    // rounds run on one fixture, so the calls recorded in the first still count in the second.
    for (bool conEsc : {true, false}) {
        SCOPED_TRACE(conEsc ? "Esc" : "close box");
        auto* con = abrirPendientes();
        auto* scan = abrirScan(con);
        ASSERT_NE(scan, nullptr);
        if (conEsc)
            esc(scan->Numero);
        else
            scan->close();
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), nullptr);
        esperarDevueltos(con);
        // Every F1 starts afresh with the series read again.
        auto* otra = abrirScan(con);
        ASSERT_NE(otra, nullptr);
        EXPECT_FALSE(otra->PedidoSeleccionado);
        EXPECT_TRUE(otra->Numero->text().isEmpty());
        otra->Cerrar();
        procesar();
        // Unloading all the screens lets the next round open its own list instead of meeting the
        // one from this round.
        Pantallas::descargarTodas();
        procesar();
    }
    // Two rounds with two scans each make four reads of the series, so no scan reused an earlier
    // answer.
    EXPECT_EQ(cuantas("qorGetCajas19", "24"), 4);
}

TEST_F(CobrosScanTest, ASeriesAnswerWithoutARowIsShownAndTheScanStillOpens)
{
    auto* con = abrirPendientes();
    // The empty list replaces the default row, so the server answers with its column but no
    // series. The message appears, the caption stays empty and Esc must still give the list back.
    auto* scan = abrirScan(con, {});
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: No se encontro la serie de pedidos de la caja"}));
    EXPECT_TRUE(scan->Serie->Caption().isEmpty());
    esc(scan->Numero);
    procesar();
    esperarDevueltos(con);
}

} // namespace

namespace
{

// An order the server accepts but that does not wait at the register the list shows (another
// register's series, given the workstation for the scan) is refused in words and not handed over.
TEST_F(CobrosScanTest, AnOrderNotWaitingAtTheListsRegisterIsRefusedAndNotHandedOver)
{
    auto* con = abrirPendientes();
    // The waiting orders scripted in abrirScan are all of series PCA. With PCB here, number 1002
    // matches one of them and only the series differs, so a comparison by number alone would
    // wrongly let it through.
    auto* scan = abrirScan(con, {{Valor("PCB")}});
    ASSERT_NE(scan, nullptr);
    // The server accepts the order, so the refusal expected below can come only from the check
    // against the list's register.
    db.Responder("qorGetPedidosPos", "05", PedidoAceptado("FERRETERIA EL MARTILLO, S.A."));
    escribir(scan->Numero, "1002");
    enter(scan->Numero);
    procesar();
    // Index 1 is the second read of the waiting orders. With value() a missing call gives an empty
    // string and a failed comparison, where an index out of range would break the run.
    EXPECT_EQ(llamadas("qorGetCajas", "07").value(1), "qorGetCajas @IDCAJA=Texto:'1' @OPCION=Texto:'07'");
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: El pedido PCB-1002 no esta pendiente de cobro en esta caja (1): cobrelo "
                          "desde la lista de su caja"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), scan);
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    EXPECT_EQ(scan->Numero->selectedText(), "1002");
}

} // namespace
