// The workstations authorised for a register and the sub-register list, opened from the register
// list, against scripted answers.
#include <memory>

#include "Comun.h"
#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_CajasCon.h"
#include "catalogs/frmCat_CajasData.h"
#include "catalogs/frmCat_CajasEquipos.h"
#include "catalogs/frmCat_CajasSubCon.h"
#include "db/Conexion.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "shell/Rutinas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Row 0 of the grid is the header, so register 2, "CAJA EXPRESS", sits in row 2, the row
// abrirCajas chooses unless told otherwise.
Recordset dosCajas()
{
    return ScriptedDb::Filas({"IdCaja", "Descripcion"},
                             {fila({1, "CAJA PRINCIPAL"}), fila({2, "CAJA EXPRESS"})});
}

// One time falls after noon and one before, so both halves of the 12-hour format are checked:
// 14:05:12 must read 02:05:12 PM and 9:07:00 must read 09:07:00 AM.
Recordset equiposDeCaja()
{
    return ScriptedDb::Filas(
        {"IdEquipo", "IdUsuarioCrea", "FechaCrea"},
        {fila({"CAJA02-EXPRESS", "demo", QDateTime(QDate(2024, 7, 15), QTime(14, 5, 12))}),
         fila({"PC-SUPERVISOR", "admin", QDateTime(QDate(2024, 8, 3), QTime(9, 7, 0))})});
}

// Each case changes cajas08 or equipos44 if it needs other rows, then opens a screen through one
// of the helpers. The two members are handed to the scripted database inside abrirCajas, so a
// change made after that call comes too late.
class RegistroCajasTest : public PruebaCatalogo
{
protected:
    void SetUp() override
    {
        PruebaCatalogo::SetUp();
        // The expected dates carry English month names and AM/PM, so the region is fixed here. It
        // is not a member of the fixture, and TearDown has to put the Spanish one back for the
        // cases that follow.
        FijarRegionFormato(RegionFormato::Ingles());
        SYSDATA.ContaFormatoCuentas = QStringLiteral("#-##-##-###");
        SYSDATA.IdCliente = 23; // registers saved without series: the sub-register road only
        // The register list opens the workstation screen through this static hook. It outlives the
        // fixture object, which is why TearDown clears it.
        frmCat_CajasCon::PantallaEquipos = [] { return Pantallas::de<frmCat_CajasEquipos>(); };
    }
    void TearDown() override
    {
        frmCat_CajasCon::PantallaEquipos = nullptr;
        FijarRegionFormato(RegionFormato::Espanol());
        PruebaCatalogo::TearDown();
    }

    // The answers of the register list and of the workstation list.
    Recordset cajas08 = dosCajas();
    Recordset equipos44 = equiposDeCaja();

    // Pass 0 to leave the current row alone, as the cases with an empty register list do: their
    // grid has only the header and no row 2 to choose.
    frmCat_CajasCon* abrirCajas(int fila = 2)
    {
        // Both answers are in place before the list is shown, because showing it reads option 08
        // and the "EQ" button later reads option 44.
        db.Responder("qorGetCajas", "08", cajas08);
        db.Responder("qorGetCajas", "44", equipos44);
        auto* l = Pantallas::de<frmCat_CajasCon>();
        l->Mostrar();
        procesar();
        // The row is chosen only after the events have run, once the rows of the read are in the
        // grid.
        if (fila > 0)
            l->vsData->FijarFilaActual(fila);
        return l;
    }
    // Gives null when the screen did not open, so a case should assert the pointer before using
    // it. Cases that expect no screen press the button themselves through abrirCajas.
    frmCat_CajasEquipos* abrirEquipos()
    {
        abrirCajas()->Toolbar1->Pulsar("EQ");
        procesar();
        return Pantallas::cargada<frmCat_CajasEquipos>();
    }
    // The register list's operation "SC", which no button of its toolbar carries.
    frmCat_CajasSubCon* abrirSubCajas()
    {
        emit abrirCajas()->Toolbar1->botonPulsado(QStringLiteral("SC"));
        procesar();
        return Pantallas::cargada<frmCat_CajasSubCon>();
    }
    // Reads one row from column 1 on; column 0 is left out. Row 0 gives the headings. Comparing
    // the whole list also fixes the number of columns, since an extra one would lengthen it.
    static QStringList filaDe(const Rejilla* g, int f)
    {
        QStringList r;
        for (int c = 1; c < g->Columnas(); ++c)
            r << g->Texto(f, c);
        return r;
    }
};

// ---------------------------------------------------------------- workstations

TEST_F(RegistroCajasTest, EquiposListsWhoAuthorisedEachWorkstationAndWhen)
{
    auto* eq = abrirEquipos();
    ASSERT_NE(eq, nullptr);
    // The Tag carries the IdCaja of the chosen row and the caption its description; the later
    // calls of this screen send that same id.
    EXPECT_EQ(eq->Tag, "2");
    EXPECT_EQ(eq->Caption(), "Equipos autorizados a la caja: CAJA EXPRESS");
    EXPECT_FALSE(Pantallas::cargada<frmCat_CajasCon>()->isEnabled()) << "the register list waits";
    // Comparing with a list of one element checks two things: the exact parameters sent, and that
    // the read was made just once.
    EXPECT_EQ(llamadas("qorGetCajas", "44"), QStringList{"qorGetCajas @OPCION=Texto:'44' @IdCaja=Entero:2"});
    EXPECT_EQ(filaDe(eq->vsData, 0), QStringList({"Equipo", "Asignado por", "Fecha"}));
    // The header and two workstations.
    ASSERT_EQ(eq->vsData->Filas(), 3);
    EXPECT_EQ(filaDe(eq->vsData, 1), QStringList({"CAJA02-EXPRESS", "demo", "15-Jul-2024 02:05:12 PM"}));
    EXPECT_EQ(filaDe(eq->vsData, 2), QStringList({"PC-SUPERVISOR", "admin", "03-Aug-2024 09:07:00 AM"}));
    EXPECT_EQ(eq->Toolbar1->Claves(), QStringList({"N", "E", "S"}));
    EXPECT_EQ(eq->Toolbar1->Boton("N")->toolTip(), "Agregar Rango");
    EXPECT_EQ(eq->Toolbar1->Boton("E")->toolTip(), "Eliminar Rango");
    EXPECT_EQ(eq->Toolbar1->Boton("S")->toolTip(), "Menu Principal");
}

TEST_F(RegistroCajasTest, AcceptingTheOfferedNameAuthorisesThisWorkstationAndReloads)
{
    // An empty error text is how the server reports success; a text that is not empty is a
    // refusal.
    db.Responder("qorSetCajas", "30", ScriptedDb::Error(""));
    auto* eq = abrirEquipos();
    // The answer is queued before the button is pressed, because the input box takes it while the
    // press is being handled. With nothing queued the box would answer empty.
    cajas.ResponderTexto(NombreEquipo());
    eq->Toolbar1->Pulsar("N");
    procesar();
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    const CajaMostrada& caja = cajas.Mostradas()[0];
    EXPECT_EQ(caja.clase, CajaMostrada::Clase::Texto);
    EXPECT_EQ(caja.texto, "Ingrese nombre del equipo");
    EXPECT_EQ(caja.titulo, "Equipos");
    EXPECT_EQ(caja.defecto, NombreEquipo()) << "this workstation's name is offered";
    EXPECT_EQ(
        llamadas("qorSetCajas", "30"),
        QStringList{QStringLiteral("qorSetCajas @Opcion=Texto:'30' @IdEquipo=Texto:'%1' @IdCaja=Entero:2 "
                                   "@IdUsuario=Texto:'super'")
                        .arg(NombreEquipo())});
    // One read from the opening and one after the addition.
    EXPECT_EQ(cuantas("qorGetCajas", "44"), 2) << "reloaded after the addition";
}

// A computer named sucursal-centro-caja1 logs in as SUCURSAL-CENTRO: the screen says that is the name
// it is authorised by, and offers it; where the host name is the name itself, nothing more is shown.
TEST_F(RegistroCajasTest, TheWorkstationsScreenShowsTheNameThisComputerIsAuthorisedBy)
{
    // The system's host name again whatever the case leaves.
    const std::shared_ptr<void> restaurar(nullptr, [](void*) { FijarNombreHost({}); });
    // Set before the screen is opened, since the label is checked right after the opening. The
    // name has 21 characters; the one offered is its first 15 in upper case.
    FijarNombreHost(QStringLiteral("sucursal-centro-caja1"));
    auto* eq = abrirEquipos();
    ASSERT_NE(eq, nullptr);
    EXPECT_FALSE(eq->NombreEsteEquipo->isHidden());
    EXPECT_EQ(eq->NombreEsteEquipo->text(), "Este equipo se autoriza como SUCURSAL-CENTRO (se llama "
                                            "sucursal-centro-caja1)");
    // An empty answer dismisses the box without authorising anything; only the default it offered
    // matters here.
    cajas.ResponderTexto(QString());
    eq->Toolbar1->Pulsar("N");
    procesar();
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].defecto, "SUCURSAL-CENTRO");
    // The first pair of screens is unloaded so that abrirEquipos builds new ones under the second
    // host name. The old eq must not be used after this.
    Pantallas::descargarTodas();
    procesar();

    // Five characters need no shortening, so the label has nothing to explain and stays hidden.
    FijarNombreHost(QStringLiteral("caja1"));
    eq = abrirEquipos();
    ASSERT_NE(eq, nullptr);
    EXPECT_TRUE(eq->NombreEsteEquipo->isHidden());
}

TEST_F(RegistroCajasTest, ANameIsSentExactlyAsTyped)
{
    db.Responder("qorSetCajas", "30", ScriptedDb::Error(""));
    auto* eq = abrirEquipos();
    // The blanks at both ends, the inner blank and the lower case must all reach the server: the
    // name is neither trimmed nor put in capitals.
    cajas.ResponderTexto(" pc-bodega 2 ");
    eq->Toolbar1->Pulsar("N");
    procesar();
    ASSERT_EQ(db.LlamadasA("qorSetCajas", "30").size(), 1u);
    EXPECT_EQ(db.LlamadasA("qorSetCajas", "30")[0].parametro("@IdEquipo")->aTexto(), " pc-bodega 2 ");
}

TEST_F(RegistroCajasTest, ARefusedAdditionShowsTheServersTextAndKeepsTheList)
{
    // The text that is not empty marks the refusal, and the screen shows it after the prefix
    // "Error: ".
    db.Responder("qorSetCajas", "30",
                 ScriptedDb::Error("El equipo CAJA02-EXPRESS ya está autorizado para la caja 2"));
    auto* eq = abrirEquipos();
    cajas.ResponderTexto("CAJA02-EXPRESS");
    eq->Toolbar1->Pulsar("N");
    procesar();
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: El equipo CAJA02-EXPRESS ya está autorizado para la caja 2"});
    EXPECT_EQ(cuantas("qorGetCajas", "44"), 1) << "not reloaded";
    EXPECT_EQ(eq->vsData->Filas(), 3);
}

TEST_F(RegistroCajasTest, AnAdditionWithoutAnAnswerIsNotTakenForASuccess)
{
    // A result with the Error column but no row. It must not be read as an empty error text, which
    // would mean success.
    db.Responder("qorSetCajas", "30", ScriptedDb::Filas({"Error"}));
    auto* eq = abrirEquipos();
    cajas.ResponderTexto("PC-NUEVA");
    eq->Toolbar1->Pulsar("N");
    procesar();
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: El servidor no confirmó que el equipo fuera autorizado."});
    EXPECT_EQ(cuantas("qorGetCajas", "44"), 1);
}

TEST_F(RegistroCajasTest, CancellingTheInputBoxAddsNothingAndReloads)
{
    auto* eq = abrirEquipos();
    eq->Toolbar1->Pulsar("N"); // no answer prepared: the box answers empty, as Cancel does
    procesar();
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
    // The opening read plus one more: a cancelled box still reloads the list, while a refused
    // addition does not.
    EXPECT_EQ(cuantas("qorGetCajas", "44"), 2);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(RegistroCajasTest, DeletingAsksFirstAndRemovesTheWorkstationOfTheCurrentRow)
{
    auto* eq = abrirEquipos();
    // The second workstation is chosen, so deleting the first row by mistake would show in the
    // name sent below.
    eq->vsData->FijarFilaActual(2);
    cajas.ResponderNo();
    eq->Toolbar1->Pulsar("E");
    procesar();
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::SiNo);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "Desea eliminar el registro seleccionado?");
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Eliminar?");
    EXPECT_EQ(cuantas("qorSetCajas"), 0) << "No changes nothing";
    // Still only the opening read: answering No does not reload either.
    EXPECT_EQ(cuantas("qorGetCajas", "44"), 1);

    cajas.ResponderSi();
    eq->Toolbar1->Pulsar("E");
    procesar();
    // The name comes from the grid's current row and the register id from the one the screen was
    // opened with. Workstation and register are sent together, with the user who deletes.
    EXPECT_EQ(llamadas("qorSetCajas", "31"),
              QStringList{"qorSetCajas @Opcion=Texto:'31' @IdEquipo=Texto:'PC-SUPERVISOR' @IdCaja=Entero:2 "
                          "@IdUsuario=Texto:'super'"});
    EXPECT_EQ(cuantas("qorGetCajas", "44"), 2) << "the reload shows what the server kept";
}

TEST_F(RegistroCajasTest, DeletingOnAnEmptyGridAsksNothing)
{
    // Replaced before abrirEquipos, which hands this member to the scripted database.
    equipos44 = ScriptedDb::Filas({"IdEquipo", "IdUsuarioCrea", "FechaCrea"});
    auto* eq = abrirEquipos();
    EXPECT_EQ(eq->vsData->Filas(), 1) << "only the header";
    eq->Toolbar1->Pulsar("E");
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(cuantas("qorSetCajas"), 0);
}

TEST_F(RegistroCajasTest, ClosingTheWorkstationsGivesTheRegisterListBackWhichReloads)
{
    auto* eq = abrirEquipos();
    // Counted just before closing, so the check below measures only the read caused by the return
    // to the list.
    const int antes = cuantas("qorGetCajas", "08");
    eq->Toolbar1->Pulsar("S");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasEquipos>(), nullptr);
    auto* lista = Pantallas::cargada<frmCat_CajasCon>();
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_EQ(cuantas("qorGetCajas", "08"), antes + 1);
    EXPECT_EQ(vueltasAlMenu, 0) << "the menu is not shown";
}

TEST_F(RegistroCajasTest, EquiposNeedsASelectedRegister)
{
    cajas08 = ScriptedDb::Filas({"IdCaja", "Descripcion"});
    // With 0 no row is chosen, and the button must then neither open the screen nor ask for option
    // 44.
    abrirCajas(0)->Toolbar1->Pulsar("EQ");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasEquipos>(), nullptr);
    EXPECT_EQ(cuantas("qorGetCajas", "44"), 0);
}

// ---------------------------------------------------------------- sub-registers

TEST_F(RegistroCajasTest, TheSubRegisterListShowsTheMastersSubRegisters)
{
    db.Responder(
        "qorGetCajas", "39",
        ScriptedDb::Filas({"IdCaja", "Descripcion"}, {fila({8, "EXPRESS 1"}), fila({9, "EXPRESS 2"})}));
    auto* sub = abrirSubCajas();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Tag, "2");
    EXPECT_EQ(sub->Caption(), "Sub Cajas de: CAJA EXPRESS");
    EXPECT_FALSE(Pantallas::cargada<frmCat_CajasCon>()->isEnabled());
    // The id travels as @IdCajaMaster here, not as @IdCaja as in the workstation read.
    EXPECT_EQ(llamadas("qorGetCajas", "39"),
              QStringList{"qorGetCajas @OPCION=Texto:'39' @IdCajaMaster=Entero:2"});
    EXPECT_EQ(filaDe(sub->vsData, 0), QStringList({"Codigo", "Descripcion"}));
    ASSERT_EQ(sub->vsData->Filas(), 3);
    EXPECT_EQ(filaDe(sub->vsData, 2), QStringList({"9", "EXPRESS 2"}));
    EXPECT_EQ(sub->Toolbar1->Claves(), QStringList({"N", "M", "E", "S"}));
    EXPECT_EQ(sub->Toolbar1->Boton("M")->toolTip(), "Modificar Rango");
}

TEST_F(RegistroCajasTest, AMasterWithoutSubRegistersShowsTheHeaderOnlyAndModifyAndDeleteDoNothing)
{
    db.Responder("qorGetCajas", "39", ScriptedDb::Filas({"IdCaja", "Descripcion"}));
    auto* sub = abrirSubCajas();
    EXPECT_EQ(sub->vsData->Filas(), 1);
    // The total of calls is compared, not those of one procedure, so a read sent by either button
    // would be noticed too.
    const size_t antes = db.Llamadas().size();
    sub->Toolbar1->Pulsar("M");
    sub->Toolbar1->Pulsar("E");
    procesar();
    EXPECT_EQ(db.Llamadas().size(), antes);
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasData>(), nullptr);
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(RegistroCajasTest, TheSubRegisterListOpensOnlyWithASelectedRegister)
{
    cajas08 = ScriptedDb::Filas({"IdCaja", "Descripcion"});
    auto* lista = abrirCajas(0);
    EXPECT_EQ(lista->Toolbar1->Boton("SC"), nullptr) << "no button opens it";
    // Called directly, since no button leads here: the opener itself has to refuse when the list
    // has no register selected.
    frmCat_CajasSubCon::Abrir(lista);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasSubCon>(), nullptr);
}

TEST_F(RegistroCajasTest, ANewSubRegisterIsSavedWithTheMastersIdAndTheListReloadsOnItsReturn)
{
    db.Responder("qorGetCajas", "39", ScriptedDb::Filas({"IdCaja", "Descripcion"}));
    db.Responder("qorSetCajas", "01", ScriptedDb::Error(""));
    auto* sub = abrirSubCajas();
    sub->Toolbar1->Pulsar("N");
    procesar();
    auto* datos = Pantallas::cargada<frmCat_CajasData>();
    ASSERT_NE(datos, nullptr);
    EXPECT_TRUE(NuevoRegistro);
    // The edit screen holds the master's id in this label, and the save below sends it as
    // @IdCajaMaster.
    EXPECT_EQ(datos->IdCajaMaster->Caption(), "2");
    EXPECT_TRUE(sub->isEnabled()) << "the sub-register list does not disable itself";

    // Both counts are taken with the edit screen already open, so only the reads caused by saving
    // and closing it are measured.
    const int antes08 = cuantas("qorGetCajas", "08");
    const int subs = cuantas("qorGetCajas", "39");
    datos->Descripcion->setText("EXPRESS 3");
    datos->btActualizar->click();
    procesar();
    ASSERT_EQ(db.LlamadasA("qorSetCajas", "01").size(), 1u);
    EXPECT_EQ(db.LlamadasA("qorSetCajas", "01")[0].parametro("@IdCajaMaster")->describir(), "Entero:2");
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasData>(), nullptr);
    EXPECT_EQ(cuantas("qorGetCajas", "08"), antes08 + 1) << "the edit screen reloads the register list";
    // Only an increase is required, since the number of reads made on regaining the focus is not
    // fixed by this case.
    EXPECT_GT(cuantas("qorGetCajas", "39"), subs) << "this list reloads when it has the focus back";
    EXPECT_TRUE(sub->isEnabled());
    // The register list is reloaded behind, but the sub-register list is the one that must end up
    // in front.
    EXPECT_EQ(Pantallas::activa(), sub);
}

TEST_F(RegistroCajasTest, ClosingTheSubRegisterListGivesTheRegisterListBackWithoutTheMenu)
{
    db.Responder("qorGetCajas", "39", ScriptedDb::Filas({"IdCaja", "Descripcion"}));
    auto* sub = abrirSubCajas();
    sub->Toolbar1->Pulsar("S");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_CajasSubCon>(), nullptr);
    auto* lista = Pantallas::cargada<frmCat_CajasCon>();
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isEnabled());
    // Enabled is not enough: the register list must also be the active screen again.
    EXPECT_EQ(Pantallas::activa(), lista);
    EXPECT_EQ(vueltasAlMenu, 0);
}

} // namespace
