// The workstation and card-operator screens against the real database layer and the stand-in
// database with its demo data.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogs/frmCat_CajasCon.h"
#include "catalogs/frmCat_CajasEquipos.h"
#include "catalogs/frmCat_OperadoresTCCon.h"
#include "catalogs/frmCat_OperadoresTCData.h"
#include "db/Sesion.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "shell/Permisos.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Row 0 holds the headings, so the search starts at row 1 and returns the first row whose cell
// equals the text exactly. With no match it returns -1, which lets callers test for > 0 when the
// row must exist and < 0 when it must be gone.
int filaCon(const Rejilla* g, int columna, const QString& texto)
{
    for (int f = 1; f < g->Filas(); ++f)
        if (g->Texto(f, columna) == texto)
            return f;
    return -1;
}

class OperadoresDemoTest : public ::testing::Test
{
protected:
    // The session, account mask, region and screen hooks set here are shared by the whole program,
    // so they are in place before a test loads its first screen.
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("demo.db"));
        Sesion.IdUsuario = QStringLiteral("demo");
        SYSDATA.ContaFormatoCuentas = QStringLiteral("#-##-##-###");
        SYSDATA.IdCliente = 5;
        FijarMascaraCuentas([] { return SYSDATA.ContaFormatoCuentas; });
        FijarRegionFormato(RegionFormato::Espanol());
        ParametrosConsulta = {};
        FijarVolverAlMenu([] {});
        // The register list gets its workstation screen through this hook, so EQ has a screen to
        // open only while the hook is set.
        frmCat_CajasCon::PantallaEquipos = [] { return Pantallas::de<frmCat_CajasEquipos>(); };
    }
    // The hooks are cleared first, then the screens are unloaded and the pending events run, so
    // the next test starts with no screen left over. Members are destroyed after this, so dir
    // outlives the screens.
    void TearDown() override
    {
        frmCat_CajasCon::PantallaEquipos = nullptr;
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    // The workstations of a demo register, opened from the register list.
    frmCat_CajasEquipos* equiposDe(const QString& caja)
    {
        auto* lista = Pantallas::de<frmCat_CajasCon>();
        lista->Mostrar();
        procesar();
        const int f = filaCon(lista->vsData, 1, caja);
        // ASSERT_* needs a function returning void, so a missing register is only recorded here
        // and the code runs on with f = -1.
        EXPECT_GT(f, 0) << caja.toStdString();
        lista->vsData->FijarFilaActual(f);
        lista->Toolbar1->Pulsar("EQ");
        procesar();
        // Gives a null pointer when the screen did not open, so callers check the result before
        // using it.
        return Pantallas::cargada<frmCat_CajasEquipos>();
    }
    // The ASSERT in here leaves only this helper; a calling test goes on after the failure.
    void quitar(frmCat_CajasEquipos* eq, const QString& equipo)
    {
        const int f = filaCon(eq->vsData, 1, equipo);
        ASSERT_GT(f, 0) << equipo.toStdString();
        eq->vsData->FijarFilaActual(f);
        // The yes is queued before the button is pressed, because the confirmation is asked while
        // the press is being handled.
        cajas.ResponderSi();
        eq->Toolbar1->Pulsar("E");
        procesar();
        EXPECT_LT(filaCon(eq->vsData, 1, equipo), 0);
    }
    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(OperadoresDemoTest, AWorkstationIsAddedAndRemovedAndARefusalShowsTheServersText)
{
    auto* eq = equiposDe("1");
    ASSERT_NE(eq, nullptr);
    EXPECT_GT(filaCon(eq->vsData, 1, NombreEquipo()), 0) << "this workstation works as the demo register";

    // The name offered is this workstation's, which the register already has.
    eq->Toolbar1->Pulsar("N");
    // No answer was queued for this press, so the one recorded dialog is the prompt itself and
    // nothing is added.
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].defecto, NombreEquipo());
    // Forgets the dialogs shown so far, so that the later checks see only what the next press
    // brings up.
    cajas.Olvidar();
    cajas.ResponderTexto(NombreEquipo());
    eq->Toolbar1->Pulsar("N");
    procesar();
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{
            QStringLiteral("Error: El equipo %1 ya está autorizado para la caja 1").arg(NombreEquipo())});

    cajas.Olvidar();
    cajas.ResponderTexto("PC-BODEGA");
    eq->Toolbar1->Pulsar("N");
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    const int f = filaCon(eq->vsData, 1, "PC-BODEGA");
    ASSERT_GT(f, 0);
    EXPECT_EQ(eq->vsData->Texto(f, 2), "demo") << "who authorised it";
    // The pattern dd-mmm-yyyy gives 11 characters, so only the date part at the start of the cell
    // is compared.
    EXPECT_EQ(eq->vsData->Texto(f, 3).left(11), Formato(QDate::currentDate(), "dd-mmm-yyyy"));

    quitar(eq, "PC-BODEGA");
    eq->Toolbar1->Pulsar("S");
    procesar();
    EXPECT_TRUE(Pantallas::cargada<frmCat_CajasCon>()->isEnabled());
}

TEST_F(OperadoresDemoTest, RemovingThisWorkstationFromItsRegistersMakesTheWorkstationCheckRefuseIt)
{
    ASSERT_TRUE(ValidaEquipoCaja());
    // The demo data authorises this workstation for both registers, and one authorisation is
    // enough to pass the check, so it has to be removed from both before the refusal shows.
    for (const char* caja : {"1", "2"}) {
        auto* eq = equiposDe(caja);
        ASSERT_NE(eq, nullptr);
        quitar(eq, NombreEquipo());
        eq->Toolbar1->Pulsar("S");
        procesar();
    }
    cajas.Olvidar();
    EXPECT_FALSE(ValidaEquipoCaja());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{QStringLiteral("Error: El equipo %1 no está autorizado para trabajar como caja.")
                              .arg(NombreEquipo())});

    // Authorised again for one register, it may work as a register once more.
    auto* eq = equiposDe("2");
    cajas.ResponderTexto(NombreEquipo());
    eq->Toolbar1->Pulsar("N");
    procesar();
    EXPECT_TRUE(ValidaEquipoCaja());
}

TEST_F(OperadoresDemoTest, AnOperatorIsSavedWithItsChecksAndTheListShowsIt)
{
    auto* lista = Pantallas::de<frmCat_OperadoresTCCon>();
    lista->Mostrar();
    procesar();
    ASSERT_GT(filaCon(lista->vsData, 2, "VISANET GUATEMALA"), 0);

    lista->Toolbar1->Pulsar("N");
    procesar();
    auto* d = Pantallas::cargada<frmCat_OperadoresTCData>();
    ASSERT_NE(d, nullptr);
    // Four blanks pass the length check; the server wants a name.
    d->Nombre->setText("    ");
    d->btActualizar->click();
    procesar();
    // The bank account is checked on the screen before anything is sent, so its message comes
    // first and the blank name goes unnoticed until an account is picked.
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe seleccionar una cuenta bancaria"});

    d->IdBancoCuenta->setFocus();
    procesar();
    QTest::keyClick(d->IdBancoCuenta, Qt::Key_F1);
    procesar();
    auto* consulta = Pantallas::cargada<zConsultas>();
    ASSERT_NE(consulta, nullptr);
    ASSERT_EQ(consulta->lvData->Cantidad(), 4) << "the demo bank accounts, at once";
    // Lookup rows count from 0, so 3 is the fourth account, whose id 4 ends up in the box's Tag.
    consulta->lvData->Seleccionar(3);
    consulta->Elegir();
    procesar();
    EXPECT_EQ(d->IdBancoCuenta->Tag, "4");

    cajas.Olvidar();
    d->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe ingresar el nombre del operador"});

    // A commission with an account the ledger does not have is stopped before the save.
    cajas.Olvidar();
    d->Nombre->setText("BAC CREDOMATIC");
    d->Comision->setText("2.75");
    d->IdCuentaComision->FijarTexto("50101999");
    d->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Cuenta de Comision Inválida"});

    cajas.Olvidar();
    d->IdCuentaComision->FijarTexto("50101002");
    // An incomplete account is put in on purpose: the retention rate was never filled in, so the
    // account goes unchecked and is stored as it stands.
    d->IdCuentaRetencion->FijarTexto("99");
    d->btActualizar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join("; ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmCat_OperadoresTCData>(), nullptr)
        << "saved: the retention account is not checked at a rate of 0";
    const int f = filaCon(lista->vsData, 2, "BAC CREDOMATIC");
    ASSERT_GT(f, 0) << "the list reloaded after the save";

    lista->vsData->FijarFilaActual(f);
    emit lista->vsData->dobleClic();
    procesar();
    d = Pantallas::cargada<frmCat_OperadoresTCData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Comision->text(), "2.75");
    EXPECT_EQ(d->IdCuentaComision->Texto(), "5-01-01-002");
    // The two digits fill the first two places of #-##-##-### and the unfilled places show as
    // underscores.
    EXPECT_EQ(d->IdCuentaRetencion->Texto(), "9-9_-__-___");
    EXPECT_EQ(d->IdBancoCuenta->text(), "BANCO G&T CONTINENTAL - 90-0011223-3 (GTQ)");
    EXPECT_EQ(d->Auditoria->IdUsuarioCrea->Caption(), "demo");
}

} // namespace
