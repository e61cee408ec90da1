// The cash-register list and edit screens, with the ledger-account lookup, against scripted answers
// and once against the stand-in database.
#include <QApplication>

#include <memory>

#include "Comun.h"
#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_CajasCon.h"
#include "catalogs/frmCat_CajasData.h"
#include "catalogs/zCuentasConta.h"
#include "db/Conexion.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"
#include "suitedb/SuiteDb.h"
#include "support/Elegir.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Shared by the scripted register and, as formatted text, by the check of the audit fields.
const QDateTime AltaCaja(QDate(2024, 7, 1), QTime(8, 0));

// Row 0 of the grid is its header, so these three registers give four rows. Code 7 sits in row 3,
// which keeps codes and row numbers apart.
Recordset listaCajas()
{
    return ScriptedDb::Filas(
        {"IdCaja", "Descripcion"},
        {fila({1, "CAJA PRINCIPAL"}), fila({2, "CAJA EXPRESS"}), fila({7, "CAJA TERRAZA"})});
}

// Full record of register 2. Its cost centre 3 and section 4 are not among the scripted lookup
// rows with those texts, so the edit screen can only have them from this record. The last two
// values are the audit fields of a register that was never modified.
Recordset cajaExpress()
{
    return ScriptedDb::Filas({"IdCaja",          "Descripcion",  "SeriePedido",
                              "dSeriePedido",    "SerieFactura", "dSerieFactura",
                              "Cxc_Transaccion", "SerieRecibos", "SerieCF",
                              "dSerieCF",        "IdEquipo",     "IdCuentaEfectivo",
                              "IdSucursal",      "Sucursal",     "IdCentroCosto",
                              "CentroCosto",     "IdSeccion",    "Seccion",
                              "IdUsuarioCrea",   "FechaCrea",    "IdUsuarioModifica",
                              "FechaModifica"},
                             {fila({2,       "CAJA EXPRESS",
                                    "PCB",   "PEDIDOS CAJA EXPRESS",
                                    "FEL",   "FACTURA ELECTRONICA",
                                    "RC",    "RECIBOS DE CAJA",
                                    "",      "",
                                    "PC-02", "10101002",
                                    "2",     "ZONA 10",
                                    "3",     "VENTAS ZONA 10",
                                    "4",     "CAJAS ZONA 10",
                                    "admin", AltaCaja,
                                    Valor(), Valor::Nulo(Valor::Tipo::FechaHora)})});
}

// Common ground of the register cases: default answers for the lookups, helpers to open the list
// and fill in the edit screen, and access to the loaded screens. The account rows and the save
// answers are members that abrirLista passes on, so a case must change them before calling it.
class CajasTest : public PruebaCatalogo
{
protected:
    void SetUp() override
    {
        PruebaCatalogo::SetUp();
        // The audit date is compared as text, with a Spanish month and "a.m.", so the format must
        // not depend on the machine.
        FijarRegionFormato(RegionFormato::Espanol());
        SYSDATA.ContaFormatoCuentas = QStringLiteral("#-##-##-###");
        // For client 5 both the order series and the invoice series are required; the validation
        // case switches to 23, where a register is saved without them.
        SYSDATA.IdCliente = 5;
        // The mask is read from SYSDATA on each call, so it follows a later change of the setting.
        FijarMascaraCuentas([] { return SYSDATA.ContaFormatoCuentas; });
        // Lookup parameters and the workstation factory are global and outlive a case. A factory
        // left over from an earlier case would still refer to that case's local variables.
        ParametrosConsulta = {};
        frmCat_CajasCon::PantallaEquipos = nullptr;
        db.Responder("qorGetPedidos", "02",
                     ScriptedDb::Filas({"Serie", "Descripcion"}, {fila({"PCA", "PEDIDOS CAJA PRINCIPAL"}),
                                                                  fila({"PCB", "PEDIDOS CAJA EXPRESS"})}));
        db.Responder("qorGetFacturas", "08",
                     ScriptedDb::Filas({"Serie", "Descripcion"}, {fila({"CFE", "CREDITO FISCAL"}),
                                                                  fila({"FEL", "FACTURA ELECTRONICA"})}));
        db.Responder("qorGetCajas", "12",
                     ScriptedDb::Filas({"Codigo", "Descripcion"}, {fila({"RC", "RECIBOS DE CAJA"})}));
        db.Responder(
            "qorGetContaSucursales", "03",
            ScriptedDb::Filas({"IdSucursal", "Sucursal"}, {fila({1, "CENTRAL"}), fila({2, "ZONA 10"})}));
        db.Responder("qorGetContaCentroCosto", "03",
                     ScriptedDb::Filas({"IdCentroCosto", "CentroCosto"},
                                       {fila({1, "ADMINISTRACION"}), fila({2, "VENTAS"})}));
        db.Responder(
            "qorGetContaSecciones", "03",
            ScriptedDb::Filas({"IdSeccion", "Seccion"}, {fila({2, "CAJAS"}), fila({3, "MOSTRADOR"})}));
        db.Responder("qorGetCajas", "01", cajaExpress());
    }

    // All answers are scripted before the list is shown, because showing it already runs the
    // search. The save answers are queued in the order of the vector.
    frmCat_CajasCon* abrirLista(Recordset lista = listaCajas())
    {
        db.Responder("qorGetCajas", "08", lista);
        for (const auto& g : grabaciones)
            db.Responder("qorSetCajas", g);
        db.Responder("qorGetContaCuentas", "05", respuestaCuentas);
        auto* l = Pantallas::de<frmCat_CajasCon>();
        l->Mostrar();
        procesar();
        return l;
    }
    // Null when the screen is not loaded, which is how the cases see that it has closed.
    frmCat_CajasData* datos() const { return Pantallas::cargada<frmCat_CajasData>(); }
    zCuentasConta* cuentas() const { return Pantallas::cargada<zCuentasConta>(); }

    // Focus is given and processed before the key, since what a key does here also depends on
    // moves of the focus that the cases check afterwards.
    void tecla(QWidget* w, Qt::Key k)
    {
        w->setFocus();
        procesar();
        QTest::keyClick(w, k);
        procesar();
    }
    // A new register filled in as the cashier would.
    void llenarNueva()
    {
        auto* d = datos();
        d->Descripcion->setFocus();
        // Typed key by key, as opposed to setText, to exercise the box's change to upper case; the
        // outer spaces are there for the trim on saving.
        QTest::keyClicks(d->Descripcion, "  caja norte ");
        elegir(d->SeriePedido, "PEDIDOS CAJA PRINCIPAL");
        elegir(d->SerieFactura, "FACTURA ELECTRONICA");
        elegir(d->SerieRecibos, "RECIBOS DE CAJA");
        elegir(d->SerieCF, "CREDITO FISCAL");
        d->IdCuentaEfectivo->setFocus();
        // Home puts the cursor on the first position of the mask, so the eight digits fill it from
        // the left: 10101003 becomes 1-01-01-003.
        QTest::keyClick(d->IdCuentaEfectivo, Qt::Key_Home);
        QTest::keyClicks(d->IdCuentaEfectivo, "10101003");
        // The order matters: picking the branch loads its cost centres, and picking the cost
        // centre loads its sections. The other way round there would be no rows to pick from.
        elegir(d->IdSucursal, "CENTRAL");
        elegir(d->IdCentroCosto, "VENTAS");
        elegir(d->IdSeccion, "MOSTRADOR");
    }
    Recordset respuestaCuentas = ScriptedDb::Filas({"IdCuenta", "Cuenta", "TipoCuenta"},
                                                   {fila({"10101001", "CAJA GENERAL", "DETALLE"}),
                                                    fila({"10101003", "CAJA CHICA", "DETALLE"}),
                                                    fila({"1010100", "MAL FORMADA", "DETALLE"})});
    // Answers of the saves, in order; the last one stays.
    std::vector<Recordset> grabaciones{ScriptedDb::Error()};

    // Empty when nothing was saved, so a comparison fails with a readable text and does not touch
    // an empty list.
    QString ultimaGrabacion() const
    {
        auto l = db.LlamadasA("qorSetCajas");
        return l.empty() ? QString() : l.back().describir();
    }
};

TEST_F(CajasTest, TheListShowsTheRegistersOfTheSearchTextAsTyped)
{
    auto* l = abrirLista();
    EXPECT_EQ(l->Caption(), "Cajas");
    EXPECT_EQ(llamadas("qorGetCajas", "08"),
              QStringList({"qorGetCajas @OPCION=Texto:'08' @Consulta=Texto:''"}));
    ASSERT_EQ(l->vsData->Filas(), 4);
    EXPECT_EQ(l->vsData->Texto(0, 1), "Codigo");
    EXPECT_EQ(l->vsData->Texto(2, 1), "2");
    EXPECT_EQ(l->vsData->Texto(2, 2), "CAJA EXPRESS");

    // The search text goes out with its spaces; the trim applies to the description of a saved
    // register, not to the search.
    l->Consulta->setText(" express ");
    tecla(l->Consulta, Qt::Key_Return);
    EXPECT_EQ(llamadas("qorGetCajas", "08").back(),
              "qorGetCajas @OPCION=Texto:'08' @Consulta=Texto:' express '");

    // Forgets the calls made so far, so that the check below covers the Eliminar button alone.
    db.Olvidar();
    l->Toolbar1->Pulsar("E");
    procesar();
    EXPECT_TRUE(db.Llamadas().empty()) << "Eliminar does nothing";
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasData>(), nullptr);

    l->Toolbar1->Pulsar("S");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasCon>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CajasTest, WithoutRegistersModifyAndWorkstationsDoNothing)
{
    int abiertas = 0;
    // Would count an opening; the buttons must stop earlier, because without registers only the
    // header row exists.
    frmCat_CajasCon::PantallaEquipos = [&abiertas]() -> Pantalla* {
        ++abiertas;
        return nullptr;
    };
    auto* l = abrirLista(ScriptedDb::Filas({"IdCaja", "Descripcion"}));
    EXPECT_EQ(l->vsData->Filas(), 1);
    l->Toolbar1->Pulsar("M");
    l->Toolbar1->Pulsar("EQ");
    tecla(l->vsData, Qt::Key_Return);
    // There is no data row to move to, so the focus stays in the search box.
    tecla(l->Consulta, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), l->Consulta);
    EXPECT_EQ(datos(), nullptr);
    EXPECT_EQ(abiertas, 0);
}

TEST_F(CajasTest, ANewRegisterIsCreatedWithTheAccountSentWithoutItsMask)
{
    auto* l = abrirLista();
    l->Toolbar1->Pulsar("N");
    procesar();
    auto* d = datos();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(NuevoRegistro);
    // The list is disabled while the edit screen is open and enabled again when it closes.
    EXPECT_FALSE(l->isEnabled());
    EXPECT_EQ(d->Caption(), "Cajas - Informacion General");
    EXPECT_EQ(d->idCaja->text(), "Auto..");
    EXPECT_FALSE(d->idCaja->isEnabled());
    EXPECT_EQ(cuantas("qorGetCajas", "01"), 0) << "nothing is read for a new register";
    EXPECT_EQ(d->SerieFactura->Cantidad(), 2);
    EXPECT_EQ(d->SerieCF->Cantidad(), 2);
    // Cost centres depend on the branch, so a new register starts without any.
    EXPECT_EQ(d->IdCentroCosto->Cantidad(), 0);
    EXPECT_EQ(d->IdCuentaEfectivo->Mascara(), "#-##-##-###");
    EXPECT_TRUE(d->Auditoria->IdUsuarioCrea->Caption().isEmpty());

    llenarNueva();
    // The box keeps the spaces while editing; the save below sends 'CAJA NORTE' without them.
    EXPECT_EQ(d->Descripcion->text(), "  CAJA NORTE ");
    EXPECT_EQ(d->IdCuentaEfectivo->Texto(), "1-01-01-003");
    EXPECT_EQ(llamadas("qorGetContaCentroCosto", "03"),
              QStringList({"qorGetContaCentroCosto @Opcion=Texto:'03' @IdSucursal=Texto:'1'"}));
    // The section query carries both codes picked above it: branch 1 and cost centre 2.
    EXPECT_EQ(
        llamadas("qorGetContaSecciones", "03"),
        QStringList(
            {"qorGetContaSecciones @Opcion=Texto:'03' @IdSucursal=Texto:'1' @IdCentroCosto=Texto:'2'"}));

    // Taken just before the save, so the difference counts only the reloads that the save causes.
    const int recargas = cuantas("qorGetCajas", "08");
    d->btActualizar->click();
    procesar();
    // Option 01 creates, so no register code is sent. Each combo contributes its code, not the
    // text shown, and the account goes without the separators of its mask.
    EXPECT_EQ(
        ultimaGrabacion(),
        "qorSetCajas @Opcion=Texto:'01' @Descripcion=Texto:'CAJA NORTE' @SeriePedido=Texto:'PCA' "
        "@SerieFactura=Texto:'FEL' @CxC_Transaccion=Texto:'RC' @SerieCF=Texto:'CFE' @IdUsuario=Texto:'super' "
        "@IdCajaMaster=Entero:0 @IdCuentaEfectivo=Texto:'10101003' @IdSucursal=Texto:'1' "
        "@IdSeccion=Texto:'3' @IdCentroCosto=Texto:'2'");
    EXPECT_EQ(datos(), nullptr);
    EXPECT_TRUE(l->isEnabled());
    EXPECT_EQ(Pantallas::activa(), l);
    EXPECT_EQ(cuantas("qorGetCajas", "08"), recargas + 2)
        << "reloaded after the save and on regaining the focus";
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(CajasTest, AModifiedRegisterIsReadOnceAndKeepsWhatWasReadUnlessChanged)
{
    auto* l = abrirLista();
    // Grid row 2 is the second data row, register 2.
    l->vsData->FijarFilaActual(2);
    tecla(l->vsData, Qt::Key_Return);
    auto* d = datos();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(NuevoRegistro);
    EXPECT_EQ(d->idCaja->text(), "2");
    EXPECT_EQ(llamadas("qorGetCajas", "01"),
              QStringList({"qorGetCajas @Opcion=Texto:'01' @IdCaja=Entero:2"}));
    EXPECT_EQ(d->Descripcion->text(), "CAJA EXPRESS");
    // A combo shows the description while Tag holds the code that will be saved; checking both
    // makes sure that they were read as a pair.
    EXPECT_EQ(d->SeriePedido->Texto(), "PEDIDOS CAJA EXPRESS");
    EXPECT_EQ(d->SeriePedido->Tag, "PCB");
    EXPECT_EQ(d->SerieRecibos->Tag, "RC");
    EXPECT_EQ(d->SerieCF->Tag, "");
    EXPECT_EQ(d->IdEquipo->text(), "PC-02");
    EXPECT_EQ(d->IdCuentaEfectivo->Texto(), "1-01-01-002");
    // The text comes from the register itself, not from a list row, and stays visible although the
    // list is empty.
    EXPECT_EQ(d->IdCentroCosto->Texto(), "VENTAS ZONA 10");
    EXPECT_EQ(d->IdCentroCosto->Cantidad(), 0) << "no rows until a branch is picked";
    EXPECT_EQ(d->IdSeccion->Tag, "4");
    EXPECT_EQ(d->Auditoria->IdUsuarioCrea->Caption(), "admin");
    EXPECT_EQ(d->Auditoria->FechaCrea->Caption(), "01-jul-2024 08:00:00 a.m.");
    EXPECT_EQ(d->Auditoria->FechaModifica->Caption(), "") << "never modified";

    // A trip to the account lookup and back activates the screen again; the register is not read again.
    d->BuscarCuenta();
    procesar();
    cuentas()->Cerrar();
    procesar();
    // The screen is activated again on the way back. A second read there would overwrite what the
    // user had typed.
    EXPECT_EQ(cuantas("qorGetCajas", "01"), 1);

    d->btActualizar->click();
    procesar();
    // Option 02 changes the register named by @IdCaja. Nothing was touched, so the codes read go
    // back as they came, the empty SerieCF included, and cost centre 3 is sent even though its
    // list was never loaded.
    EXPECT_EQ(
        ultimaGrabacion(),
        "qorSetCajas @Opcion=Texto:'02' @IdCaja=Entero:2 @Descripcion=Texto:'CAJA EXPRESS' "
        "@SeriePedido=Texto:'PCB' @SerieFactura=Texto:'FEL' @CxC_Transaccion=Texto:'RC' @SerieCF=Texto:'' "
        "@IdUsuario=Texto:'super' @IdCajaMaster=Entero:0 @IdCuentaEfectivo=Texto:'10101002' "
        "@IdSucursal=Texto:'2' @IdSeccion=Texto:'4' @IdCentroCosto=Texto:'3'");
}

TEST_F(CajasTest, PickingABranchClearsCostCentreAndSection)
{
    auto* l = abrirLista();
    l->vsData->FijarFilaActual(2);
    l->Toolbar1->Pulsar("M");
    procesar();
    auto* d = datos();
    // The register arrives with cost centre 3 and section 4 of another branch; picking a branch
    // must drop both, text as well as code, and load the cost centres of the new one.
    elegir(d->IdSucursal, "CENTRAL");
    EXPECT_EQ(d->IdSucursal->Tag, "1");
    EXPECT_EQ(d->IdCentroCosto->Cantidad(), 2);
    EXPECT_EQ(d->IdCentroCosto->Texto(), "");
    EXPECT_EQ(d->IdCentroCosto->Tag, "");
    // Sections wait for a cost centre, so their list is empty until one is picked.
    EXPECT_EQ(d->IdSeccion->Cantidad(), 0);
    EXPECT_EQ(d->IdSeccion->Texto(), "");
    EXPECT_EQ(d->IdSeccion->Tag, "");

    // Fills both levels again under the first branch, so that the next change of branch has
    // something to clear.
    elegir(d->IdCentroCosto, "ADMINISTRACION");
    elegir(d->IdSeccion, "CAJAS");
    elegir(d->IdSucursal, "ZONA 10");
    EXPECT_EQ(d->IdSeccion->Tag, "") << "a new branch clears the section picked under the old one";
    d->btActualizar->click();
    procesar();
    // The new branch goes out with empty codes below it, so no cost centre or section of the old
    // branch is saved with it.
    EXPECT_TRUE(
        ultimaGrabacion().endsWith("@IdSucursal=Texto:'2' @IdSeccion=Texto:'' @IdCentroCosto=Texto:''"))
        << ultimaGrabacion().toStdString();
}

TEST_F(CajasTest, ValidationsStopTheSaveBeforeAnyCall)
{
    // Each row is one attempt. Description is checked before the series, and client 23 may leave
    // both series out.
    struct Caso {
        const char* descripcion;
        bool seriePedido;
        bool serieFactura;
        int idCliente;
        const char* mensaje; // empty: saved
    } casos[] = {
        {"   ", true, true, 5, "ERROR: DEBE INGRESAR UNA DESCRIPCION VALIDA"},
        {"CAJA", false, true, 5, "Error: Debe seleccionar una serie de pedido"},
        {"CAJA", true, false, 5, "Error: Debe seleccionar una serie de factura"},
        {"CAJA", false, false, 23, ""},
        {" CAJA ", true, true, 5, ""},
    };
    auto* l = abrirLista();
    for (const auto& c : casos) {
        SYSDATA.IdCliente = c.idCliente;
        // Messages and calls are counted per attempt, so those of the previous one are dropped
        // first.
        cajas.Olvidar();
        db.Olvidar();
        l->Toolbar1->Pulsar("N");
        procesar();
        auto* d = datos();
        d->Descripcion->setText(c.descripcion);
        if (c.seriePedido)
            elegir(d->SeriePedido, "PEDIDOS CAJA PRINCIPAL");
        if (c.serieFactura)
            elegir(d->SerieFactura, "FACTURA ELECTRONICA");
        d->btActualizar->click();
        procesar();
        // Tests the first character: an empty message marks an attempt that must be saved.
        if (*c.mensaje) {
            EXPECT_EQ(cajas.Informaciones(), QStringList({c.mensaje})) << c.descripcion;
            EXPECT_EQ(cuantas("qorSetCajas"), 0);
            ASSERT_EQ(datos(), d) << "the screen stays";
            // After a refusal the edit screen is still open and the list disabled; it is closed
            // here so that the next attempt begins with a new register.
            d->Cerrar();
            procesar();
        } else {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << c.descripcion;
            EXPECT_EQ(cuantas("qorSetCajas"), 1);
            EXPECT_EQ(datos(), nullptr);
        }
    }
}

TEST_F(CajasTest, ARefusalIsShownAndNothingTypedIsLost)
{
    // Two saves, two answers: first an error with text, then a result without rows. Set before
    // abrirLista, which scripts them.
    grabaciones = {ScriptedDb::Error("La cuenta contable 10101003 no existe o no es de detalle"),
                   ScriptedDb::Filas({"Error"})};
    auto* l = abrirLista();
    l->Toolbar1->Pulsar("N");
    procesar();
    llenarNueva();
    const int recargas = cuantas("qorGetCajas", "08");
    datos()->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(),
              QStringList({"Error: La cuenta contable 10101003 no existe o no es de detalle"}));
    ASSERT_NE(datos(), nullptr);
    // The save writes the trimmed description back into the box even when the server refuses it.
    EXPECT_EQ(datos()->Descripcion->text(), "CAJA NORTE") << "shown trimmed, as it was sent";
    EXPECT_EQ(datos()->IdCuentaEfectivo->Texto(), "1-01-01-003");
    EXPECT_EQ(cuantas("qorGetCajas", "08"), recargas) << "the list is not reloaded";
    EXPECT_FALSE(l->isEnabled());

    datos()->btActualizar->click();
    procesar();
    // Without a row there is no confirmation, so the save is taken as failed and the screen stays
    // open.
    EXPECT_EQ(cajas.Informaciones().back(), "Error: El servidor no confirmó que la caja fuera grabada.");
    EXPECT_NE(datos(), nullptr);
}

TEST_F(CajasTest, ThisWorkstationButtonOnlyFillsTheBox)
{
    auto* l = abrirLista();
    l->Toolbar1->Pulsar("N");
    procesar();
    llenarNueva();
    datos()->eqBuscar->click();
    EXPECT_EQ(datos()->IdEquipo->text(), NombreEquipo());
    datos()->btActualizar->click();
    procesar();
    // The workstation name is shown on the screen but is no parameter of the save.
    EXPECT_FALSE(ultimaGrabacion().contains("IdEquipo"));
}

// A computer named sucursal-centro-caja1 is the workstation SUCURSAL-CENTRO: the edit screen says so
// beside the workstation box, and "Este Equipo" writes that name; a host name that is its own name adds
// nothing to the screen.
TEST_F(CajasTest, TheEditScreenShowsTheNameThisComputerIsAuthorisedBy)
{
    // The system's host name again whatever the case leaves.
    const std::shared_ptr<void> restaurar(nullptr, [](void*) { FijarNombreHost({}); });
    // The guard above runs its deleter although it holds a null pointer, so the host name is
    // restored even when an ASSERT leaves the case early.
    FijarNombreHost(QStringLiteral("sucursal-centro-caja1.tienda.local"));
    auto* l = abrirLista();
    l->Toolbar1->Pulsar("N");
    procesar();
    ASSERT_NE(datos(), nullptr);
    EXPECT_FALSE(datos()->NombreEsteEquipo->isHidden());
    EXPECT_EQ(datos()->NombreEsteEquipo->text(), "Este equipo se autoriza como SUCURSAL-CENTRO (se llama "
                                                 "sucursal-centro-caja1.tienda.local)");
    datos()->eqBuscar->click();
    EXPECT_EQ(datos()->IdEquipo->text(), "SUCURSAL-CENTRO");
    // Unloads the screens so that the second part opens them anew under the other host name; the
    // old pointers are not used afterwards.
    Pantallas::descargarTodas();
    procesar();

    // The host name already equals the workstation name, so there is nothing to explain and the
    // label stays hidden.
    FijarNombreHost(QStringLiteral("CAJA1"));
    l = abrirLista();
    l->Toolbar1->Pulsar("N");
    procesar();
    ASSERT_NE(datos(), nullptr);
    EXPECT_TRUE(datos()->NombreEsteEquipo->isHidden());
}

TEST_F(CajasTest, TheAccountLookupWritesTheFormattedAccountIntoTheBox)
{
    auto* l = abrirLista();
    l->Toolbar1->Pulsar("N");
    procesar();
    auto* d = datos();
    tecla(d->IdCuentaEfectivo, Qt::Key_F1);
    auto* z = cuentas();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Caption(), "Consulta de Cuentas Contables");
    EXPECT_FALSE(d->isEnabled());
    // Kind 2 selects option 05 of the account query, as the table in a later case shows.
    EXPECT_EQ(ParametrosConsulta.TipoConsulta, 2);
    EXPECT_EQ(ParametrosConsulta.ModoConsulta, "MED");
    EXPECT_EQ(llamadas("qorGetContaCuentas", "05"),
              QStringList({"qorGetContaCuentas @Opcion=Texto:'05' @Cuenta=Texto:''"}));
    ASSERT_EQ(z->vsData->Filas(), 4);
    EXPECT_EQ(z->vsData->Texto(1, 1), "1-01-01-001");
    EXPECT_EQ(z->vsData->Texto(1, 2), "CAJA GENERAL");
    EXPECT_EQ(z->vsData->Texto(1, 3), "DETALLE");
    // The mask has eight places, 1+2+2+3, and 1010100 has only seven digits. The row is still
    // listed, with "Error" as its account.
    EXPECT_EQ(z->vsData->Texto(3, 1), "Error") << "an account that does not fit the mask";

    z->txtFiltro->setText(" 1-01 ");
    tecla(z->txtFiltro, Qt::Key_Return);
    EXPECT_EQ(llamadas("qorGetContaCuentas", "05").back(),
              "qorGetContaCuentas @Opcion=Texto:'05' @Cuenta=Texto:' 1-01 '");

    // Down enters the grid at its first data row, row 1, because row 0 is the header.
    tecla(z->txtFiltro, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), z->vsData);
    EXPECT_EQ(z->vsData->FilaActual(), 1);
    // Row 2 holds 10101003; choosing it closes the lookup, writes the account with its mask into
    // the box and enables the edit screen again.
    z->vsData->FijarFilaActual(2);
    QTest::keyClick(z->vsData, Qt::Key_Return);
    procesar();
    EXPECT_EQ(cuentas(), nullptr);
    EXPECT_EQ(d->IdCuentaEfectivo->Texto(), "1-01-01-003");
    EXPECT_TRUE(d->isEnabled());
    EXPECT_EQ(Pantallas::activa(), d);

    // The required fields are filled in only now, to see that the account written by the lookup is
    // saved without its mask like a typed one.
    elegir(d->SeriePedido, "PEDIDOS CAJA PRINCIPAL");
    elegir(d->SerieFactura, "FACTURA ELECTRONICA");
    d->Descripcion->setText("CAJA");
    d->btActualizar->click();
    procesar();
    EXPECT_TRUE(ultimaGrabacion().contains("@IdCuentaEfectivo=Texto:'10101003'"))
        << ultimaGrabacion().toStdString();
}

TEST_F(CajasTest, TheAccountLookupOpensByDoubleClickAndClosesWithoutWriting)
{
    auto* l = abrirLista();
    l->Toolbar1->Pulsar("N");
    procesar();
    auto* d = datos();
    // The second round proves that the filter typed in the first is not remembered and that
    // closing leaves the edit screen ready to open the lookup again.
    for (int vez = 0; vez < 2; ++vez) {
        QTest::mouseDClick(d->IdCuentaEfectivo, Qt::LeftButton);
        procesar();
        auto* z = cuentas();
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(llamadas("qorGetContaCuentas", "05").back(),
                  "qorGetContaCuentas @Opcion=Texto:'05' @Cuenta=Texto:''")
            << "every opening runs the empty search";
        z->txtFiltro->setText("CHICA");
        tecla(z->txtFiltro, Qt::Key_Return);
        z->close();
        procesar();
        EXPECT_EQ(cuentas(), nullptr);
        EXPECT_TRUE(d->IdCuentaEfectivo->Vacia());
        EXPECT_TRUE(d->isEnabled());
        EXPECT_EQ(Pantallas::activa(), d);
    }
    d->btActualizar->click();
    procesar();
    // Just one message: the checks stop at the first failure, although the series are missing too.
    EXPECT_EQ(cajas.Informaciones().size(), 1) << "the empty description is refused";
    d->Descripcion->setText("CAJA");
    elegir(d->SeriePedido, "PEDIDOS CAJA PRINCIPAL");
    elegir(d->SerieFactura, "FACTURA ELECTRONICA");
    d->btActualizar->click();
    procesar();
    EXPECT_TRUE(ultimaGrabacion().contains("@IdCuentaEfectivo=Texto:''"))
        << "an empty account box sends an empty text";
}

TEST_F(CajasTest, TheAccountLookupDoesNothingOnAnEmptyGridOrItsHeader)
{
    // Replaces the account rows before abrirLista passes them on.
    respuestaCuentas = ScriptedDb::Filas({"IdCuenta", "Cuenta", "TipoCuenta"});
    // The lookup is opened here without the edit screen, so the case sets the kind, the mode and
    // the calling screen that the edit screen would otherwise provide.
    ParametrosConsulta.TipoConsulta = 2;
    ParametrosConsulta.ModoConsulta = "MED";
    auto* l = abrirLista();
    ParametrosConsulta.FormaLlamadora = l;
    MostrarCuentasConta();
    procesar();
    auto* z = cuentas();
    tecla(z->txtFiltro, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), z->txtFiltro);
    // Only the header row is left, so Enter chooses nothing and the lookup stays open.
    tecla(z->vsData, Qt::Key_Return);
    EXPECT_EQ(cuentas(), z);
    tecla(z->vsData, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), z->txtFiltro);
}

TEST_F(CajasTest, LedgerLookupKindsChooseTheirOption)
{
    struct Caso {
        int tipo;
        const char* opcion;
    } casos[] = {{1, "03"}, {2, "05"}, {3, "09"}};
    for (const auto& c : casos)
        EXPECT_EQ(zCuentasConta::ConsultaCuentas(c.tipo, "x")->parametro("@Opcion")->aTexto(), c.opcion);
    // An unknown kind gives no query at all, not one with a default option.
    EXPECT_FALSE(zCuentasConta::ConsultaCuentas(4, "x"));
}

TEST_F(CajasTest, AfterASaveTheListIsReloadedAndNoStaleRowIsSelected)
{
    auto* l = abrirLista();
    // Row 3, register 7, is the one that will be missing after the reload.
    l->vsData->FijarFilaActual(3);
    l->Toolbar1->Pulsar("M");
    procesar();
    // The reload now brings two registers, as if another user had removed the third. With the
    // header that makes three rows, and row 3 no longer exists.
    db.Responder("qorGetCajas", "08",
                 ScriptedDb::Filas({"IdCaja", "Descripcion"},
                                   {fila({1, "CAJA PRINCIPAL"}), fila({2, "CAJA EXPRESS"})}));
    datos()->btActualizar->click();
    procesar();
    ASSERT_EQ(l->vsData->Filas(), 3);
    EXPECT_EQ(l->vsData->FilaActual(), 1);
    db.Olvidar();
    l->Toolbar1->Pulsar("M");
    procesar();
    // The selection fell back to row 1, so Modify reads register 1 and not the code remembered
    // from the lost row.
    EXPECT_EQ(llamadas("qorGetCajas", "01"),
              QStringList({"qorGetCajas @Opcion=Texto:'01' @IdCaja=Entero:1"}));
}

TEST_F(CajasTest, TheGridOpensTheRegisterByDoubleClickAndEscReturnsToTheSearch)
{
    auto* l = abrirLista();
    tecla(l->Consulta, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), l->vsData);
    EXPECT_EQ(l->vsData->FilaActual(), 1) << "the current cell does not move";
    tecla(l->vsData, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), l->Consulta);

    // The model does not count the header: model row 1 is grid row 2, which opens register 2 while
    // the current row was still 1.
    const QRect celda = l->vsData->visualRect(l->vsData->model()->index(1, 1));
    QTest::mouseDClick(l->vsData->viewport(), Qt::LeftButton, {}, celda.center());
    procesar();
    ASSERT_NE(datos(), nullptr);
    EXPECT_EQ(datos()->idCaja->text(), "2");
}

TEST_F(CajasTest, WorkstationsGetTheRegisterIdAndDescription)
{
    Pantalla* equipos = nullptr;
    frmCat_CajasCon::PantallaEquipos = [&equipos] {
        if (!equipos)
            equipos = new Pantalla(QStringLiteral("frmCat_CajasEquipos"));
        return equipos;
    };
    auto* l = abrirLista();
    l->vsData->FijarFilaActual(2);
    l->Toolbar1->Pulsar("EQ");
    procesar();
    ASSERT_NE(equipos, nullptr);
    // The code goes in Tag and the description in the caption; the list stays disabled until this
    // screen closes.
    EXPECT_EQ(equipos->Tag, "2");
    EXPECT_EQ(equipos->Caption(), "Equipos autorizados a la caja: CAJA EXPRESS");
    EXPECT_FALSE(l->isEnabled());
    equipos->Cerrar();
    procesar();
    EXPECT_TRUE(l->isEnabled());
}

TEST_F(CajasTest, ASubRegisterCarriesItsMasterAndGivesTheSubRegisterListBack)
{
    auto* l = abrirLista();
    struct frmPrueba_SubCon : Pantalla {
        frmPrueba_SubCon() : Pantalla(QStringLiteral("frmCat_CajasSubCon")) {}
    };
    auto* subLista = Pantallas::de<frmPrueba_SubCon>();
    subLista->Mostrar();
    procesar();
    // Puts the screens in the state the sub-register list would leave: the register list disabled,
    // the new-record flag set by hand and the master written before the edit screen is shown.
    l->setEnabled(false);
    NuevoRegistro = true;
    auto* d = Pantallas::de<frmCat_CajasData>();
    d->IdCajaMaster->Caption("1");
    d->Mostrar();
    procesar();
    llenarNueva();
    d->btActualizar->click();
    procesar();
    // The master written into the label is sent as a number; a plain register sends 0 here.
    EXPECT_TRUE(ultimaGrabacion().contains("@IdCajaMaster=Entero:1"));
    EXPECT_EQ(datos(), nullptr);
    // On closing, the edit screen goes back to the sub-register list and must not enable the
    // register list behind it.
    EXPECT_EQ(Pantallas::activa(), subLista);
    EXPECT_FALSE(l->isEnabled()) << "the register list stays as the sub-register list keeps it";
}

// The road through the real database layer and the stand-in: create a register, then change it.
TEST(CajasSuite, ARegisterIsCreatedAndModifiedInTheStandIn)
{
    // No fixture here, so the case sets and clears the global state itself. The directory holds
    // the database file and therefore has to outlive the screens.
    TempDir dir;
    ScriptedDialogs cajas;
    PrepararSuiteDb();
    Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
    Sesion.IdUsuario = QStringLiteral("super");
    ParametrosConsulta = {};
    FijarVolverAlMenu([] {});
    // Loads the system settings from the database, which is where the account mask comes from this
    // time.
    ASSERT_TRUE(CargarSysData());
    auto* l = Pantallas::de<frmCat_CajasCon>();
    l->Mostrar();
    procesar();
    ASSERT_EQ(l->vsData->Filas(), 3);

    l->Toolbar1->Pulsar("N");
    procesar();
    auto* d = Pantallas::cargada<frmCat_CajasData>();
    d->Descripcion->setText("CAJA TERRAZA");
    // Picks by position, unlike the shared helper of the same name. setCurrentIndex does not emit
    // activated, the signal for a choice by the user, so it is emitted by hand for the dependent
    // lists to load.
    auto elegir = [](ComboCodigo* c, int i) {
        c->setCurrentIndex(i);
        emit c->activated(i);
        procesar();
    };
    elegir(d->SeriePedido, 0);
    elegir(d->SerieFactura, 1);
    d->BuscarCuenta();
    procesar();
    auto* z = Pantallas::cargada<zCuentasConta>();
    ASSERT_NE(z, nullptr);
    z->txtFiltro->setText("CHICA");
    z->txtFiltro->setFocus();
    QTest::keyClick(z->txtFiltro, Qt::Key_Return);
    procesar();
    // The header and one match, so Elegir can only take the account wanted.
    ASSERT_EQ(z->vsData->Filas(), 2);
    z->Elegir();
    procesar();
    EXPECT_EQ(d->IdCuentaEfectivo->Texto(), "1-01-01-003");
    // Branch, cost centre, section: each choice loads the rows for the next.
    elegir(d->IdSucursal, 1);
    elegir(d->IdCentroCosto, 0);
    elegir(d->IdSeccion, 0);
    d->btActualizar->click();
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" / ").toStdString();
    ASSERT_EQ(l->vsData->Filas(), 4);
    EXPECT_EQ(l->vsData->Texto(3, 2), "CAJA TERRAZA");

    l->vsData->FijarFilaActual(3);
    l->Toolbar1->Pulsar("M");
    procesar();
    // The first edit screen closed with its save, so the pointer must be fetched again.
    d = Pantallas::cargada<frmCat_CajasData>();
    EXPECT_EQ(d->IdCuentaEfectivo->Texto(), "1-01-01-003");
    // The texts come back from the database, which shows that the codes saved belong to the rows
    // picked by position.
    EXPECT_EQ(d->IdSucursal->Texto(), "SUCURSAL ZONA 10");
    EXPECT_EQ(d->IdSeccion->Texto(), "CAJAS ZONA 10");
    EXPECT_EQ(d->Auditoria->IdUsuarioCrea->Caption(), "super");
    d->Descripcion->setText("CAJA TERRAZA NORTE");
    d->btActualizar->click();
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" / ").toStdString();
    EXPECT_EQ(l->vsData->Texto(3, 2), "CAJA TERRAZA NORTE");

    // The menu callback is cleared and the screens unloaded before the local dialogs and the
    // temporary directory are destroyed.
    FijarVolverAlMenu({});
    Pantallas::descargarTodas();
    procesar();
}

} // namespace
