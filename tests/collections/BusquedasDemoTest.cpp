// The two order searches on the stand-in database: the scan finds a pending order of the register's
// series by number, the turn search finds it by the day's turn and by the customer's document.
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QSysInfo>
#include <QTest>

#include "BusquedasPruebas.h"
#include "catalogs/frmMov_CajasSel.h"
#include "db/Operacion.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Runs the scan and turn-search screens against a demo database in a temporary directory. SetUp
// leaves the pending orders of register 1 on screen with the focus in their list, because the
// search tests open their screen with a key sent to that list. A search that succeeds must end in
// the collection screen, which esperarCobro checks; a refused one must leave its text in the
// recorded dialogs. Session, company data and screen factories are globals, so they are set before
// the first screen loads and the screens are unloaded before they are put back.
class BusquedasDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        empresa_ = SYSDATA;
        SYSDATA.IdAgencia = QStringLiteral("gt");
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo(QStringLiteral("suite.db")));
        Sesion.IdUsuario = QStringLiteral("cajero1");
        Sesion.ArchivoIni = dir.archivo(QStringLiteral("Velora.ini"));
        FijarVolverAlMenu([] {});
        // Emptied first, so that only the two search screens set below can be opened through these
        // factories.
        PantallasCobro() = {};
        PantallasCobro().CobrosScan = []() -> Pantalla* { return Pantallas::de<frmMov_CobrosScan>(); };
        PantallasCobro().CobrosSearch = []() -> Pantalla* { return Pantallas::de<frmMov_CobrosSearch>(); };
        con = Pantallas::de<frmMov_CobrosCon>();
        // Set before Mostrar, so the screen already knows its register when it is shown.
        con->Tag = QStringLiteral("1");
        con->Mostrar();
        procesar();
        con->lvData->setFocus();
    }
    // Screens go first, and their pending events are run, while the factories and company data
    // they were opened with are still in place.
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
        PantallasCobro() = PantallasCobroDelPrograma();
        FijarVolverAlMenu({});
        SYSDATA = empresa_;
    }
    // Gives back the screen the key has loaded, or null if the key opened none, so callers assert
    // on it before using it.
    template <class T> T* abrir(int tecla)
    {
        pulsar(con->lvData, tecla);
        procesar();
        return Pantallas::cargada<T>();
    }
    // Checks the handover: the collection screen is up with the order and the list behind it stays
    // disabled. The amount only has to be present. The ASSERT leaves this helper alone, not the
    // test that called it.
    void esperarCobro(const char* numero, const char* cliente)
    {
        auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
        ASSERT_NE(cobro, nullptr);
        EXPECT_TRUE(cobro->isVisible());
        EXPECT_EQ(cobro->Serie->Caption(), "PCA");
        EXPECT_EQ(cobro->Numero->Caption(), numero);
        EXPECT_EQ(cobro->Cliente->Caption(), cliente);
        EXPECT_FALSE(cobro->Valor->Caption().isEmpty());
        EXPECT_FALSE(con->isEnabled());
    }

    TempDir dir;
    ScriptedDialogs cajas;
    frmMov_CobrosCon* con = nullptr;

private:
    // SYSDATA as it was before SetUp changed it; TearDown copies it back.
    RegistroSysData empresa_;
};

TEST_F(BusquedasDemo, TheScanFindsAPendingOrderOfTheRegistersSeriesAndRefusesAnUnknownOne)
{
    auto* scan = abrir<frmMov_CobrosScan>(Qt::Key_F1);
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->Serie->Caption(), "PCA");
    scan->Numero->setFocus();
    escribir(scan->Numero, "999");
    enter(scan->Numero);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: No existe el pedido PCA-999."}));
    // The refusal must keep this same screen open, since the next number is typed through the same
    // pointer.
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), scan);
    escribir(scan->Numero, "1002");
    enter(scan->Numero);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), nullptr);
    esperarCobro("1002", "COMERCIAL LA ESPERANZA");
}

// CAJA EXPRESS (register 2, series PCB) opened on this workstation after CAJA PRINCIPAL: the server
// then gives the workstation CAJA EXPRESS's series for the scan, while the list on screen is CAJA
// PRINCIPAL's.
void AbrirCajaExpressEnEsteEquipo()
{
    ASSERT_TRUE(EjecutarOperacion([](Operacion& op) {
        op.Ejecutar(
            Comando::Sentencia(QStringLiteral("UPDATE Cajas SET Estado = 'ABIERTA' WHERE IdCaja = 2")));
        // The row has to carry this workstation's name: the host name up to its first dot, in
        // capitals, at most 15 characters. "caja-principal-01.local" becomes "CAJA-PRINCIPAL-".
        op.Ejecutar(
            Comando::Sentencia(QStringLiteral("INSERT INTO CajasAperturaCierre (IdCaja, IdEquipo, Estado, "
                                              "FondoInicial, IdUsuarioApertura, FechaApertura) "
                                              "VALUES (2, @e, 'ABIERTA', 0, 'admin', @f)"))
                .Param(QStringLiteral("@e"),
                       QSysInfo::machineHostName().section(u'.', 0, 0).toUpper().left(15))
                .Param(QStringLiteral("@f"), QDateTime::currentDateTime()));
    }));
}

TEST_F(BusquedasDemo, WithTwoRegistersOpenTheScanRefusesAnOrderOfTheRegisterTheListDoesNotShow)
{
    // Done after SetUp has shown the list, which therefore still belongs to register 1. The
    // wrapper is needed because a failed ASSERT inside the helper would otherwise let this test go
    // on.
    ASSERT_NO_FATAL_FAILURE(AbrirCajaExpressEnEsteEquipo());
    auto* scan = abrir<frmMov_CobrosScan>(Qt::Key_F1);
    ASSERT_NE(scan, nullptr);
    ASSERT_EQ(scan->Serie->Caption(), "PCB");
    scan->Numero->setFocus();
    escribir(scan->Numero, "1003");
    enter(scan->Numero);
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    // The number was looked up in series PCB, yet the register named is 1, the one of the list.
    EXPECT_TRUE(
        cajas.Informaciones()[0].contains("El pedido PCB-1003 no esta pendiente de cobro en esta caja (1)"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), scan);
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr) << "nothing handed over";
    // The refused number is left selected, so the next one typed replaces it.
    EXPECT_EQ(scan->Numero->selectedText(), "1003");
}

// The register selector names CAJA EXPRESS as this workstation's register, and highlights it.
TEST_F(BusquedasDemo, WithTwoRegistersOpenTheSelectorHighlightsTheRegisterItsHeaderNames)
{
    ASSERT_NO_FATAL_FAILURE(AbrirCajaExpressEnEsteEquipo());
    auto* sel = Pantallas::de<frmMov_CajasSel>();
    sel->Tag = QStringLiteral("02");
    sel->Mostrar();
    procesar();
    EXPECT_EQ(sel->Caja->Caption(), "2 - CAJA EXPRESS");
    // With two rows the highlight is a real choice; column 0 holds the register's number and
    // column 1 its name.
    ASSERT_EQ(sel->lvData->Cantidad(), 2);
    EXPECT_EQ(sel->lvData->Texto(sel->lvData->Seleccionado(), 0), "2");
    EXPECT_EQ(sel->lvData->Texto(sel->lvData->Seleccionado(), 1), "CAJA EXPRESS");
}

// A pasted order number is taken only as typed keys could have written it: "&H3E9" would be read
// as 1001, "1e3" as 1000, "1,004" as 1, and an eleven-digit paste cut to ten digits as another order.
TEST_F(BusquedasDemo, APastedOrderNumberIsTakenOnlyAsTypedKeysCouldHaveWrittenIt)
{
    auto* scan = abrir<frmMov_CobrosScan>(Qt::Key_F1);
    ASSERT_NE(scan, nullptr);
    for (const char* pegado : {"&H3E9", "1e3", "1,004", " 1002", "10020000000"}) {
        SCOPED_TRACE(pegado);
        // Forgets the previous round's message, so that exactly one is expected for each paste.
        cajas.Olvidar();
        scan->Numero->setFocus();
        scan->Numero->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pegado));
        QTest::keyClick(scan->Numero, Qt::Key_V, Qt::ControlModifier);
        // The box keeps the paste whole, so the refusal comes from Enter and not from the box
        // dropping characters.
        ASSERT_EQ(scan->Numero->text(), QString::fromLatin1(pegado));
        enter(scan->Numero);
        procesar();
        EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: " + TextoNumeroNoValido}));
        ASSERT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), scan);
    }
    // Plain digits pasted the same way are accepted: it is the text that decides, not the pasting.
    QGuiApplication::clipboard()->setText(QStringLiteral("1002"));
    // The last refused paste is still in the box and has to be replaced, not added to.
    scan->Numero->selectAll();
    QTest::keyClick(scan->Numero, Qt::Key_V, Qt::ControlModifier);
    cajas.Olvidar();
    enter(scan->Numero);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosScan>(), nullptr)
        << cajas.Informaciones().join(" | ").toStdString();
    esperarCobro("1002", "COMERCIAL LA ESPERANZA");
}

TEST_F(BusquedasDemo, TheDaysFirstTurnAndTheCustomersDocumentFindTheirOrders)
{
    auto* s = abrir<frmMov_CobrosSearch>(Qt::Key_F2);
    ASSERT_NE(s, nullptr);
    // The first day's serial; the oldest pending order has the first turn.
    EXPECT_EQ(s->Serializado->Caption(), "PCA-1-");
    s->Turno->setFocus();
    escribir(s->Turno, "1");
    enter(s->Turno);
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_EQ(s->lTurno->Caption(), "PCA-1-1");
    EXPECT_EQ(s->Numero->Caption(), "1001");
    // Kept as the input of the document search further down, so the test needs no document number
    // of its own.
    const QString dpi = s->lDPI->Caption();
    EXPECT_EQ(dpi.size(), 13);
    EXPECT_TRUE(s->Facturar->isEnabled());

    // Back in the box, its text is selected and the next turn replaces it.
    s->Turno->setFocus();
    escribir(s->Turno, "999");
    enter(s->Turno);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: No existe el turno PCA-1-999."}));
    // The order found by turn 1 must not stay collectable after a turn that found nothing.
    EXPECT_FALSE(s->Facturar->isEnabled());

    // F3 is sent from the turn box before the document is typed; the test does not focus DPI
    // itself.
    pulsar(s->Turno, Qt::Key_F3);
    escribir(s->DPI, dpi);
    enter(s->DPI);
    procesar();
    EXPECT_EQ(s->lDPI->Caption(), dpi);
    EXPECT_EQ(s->Serie->Caption(), "PCA");
    ASSERT_TRUE(s->Facturar->isEnabled());
    // Number and name are read before the click, which unloads the search screen. Reading them
    // also avoids assuming which order the document finds.
    const QString numero = s->Numero->Caption();
    const QString cliente = s->lNombre->Caption();
    s->Facturar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosSearch>(), nullptr);
    // The toLatin1 temporaries live until the call returns, so the pointers passed stay valid
    // throughout it.
    esperarCobro(numero.toLatin1().constData(), cliente.toLatin1().constData());
}

} // namespace
