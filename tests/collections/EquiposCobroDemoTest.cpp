// On the demo database: a workstation taken away from its registers in the workstation catalogue can
// no longer hand an order over from the pending-orders screen.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogs/frmCat_CajasCon.h"
#include "catalogs/frmCat_CajasEquipos.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Runs the real catalogue and collection screens on the demo database, so a change saved in one
// screen is what the other reads afterwards. Only the dialogs are scripted.
class EquiposCobroDemo : public CajaDemo
{
protected:
    EquiposCobroDemo() : CajaDemo("demo") {}

    void SetUp() override
    {
        CajaDemo::SetUp();
        // The register list opens its workstation screen through this hook, so it must be set
        // before "EQ" is pressed.
        frmCat_CajasCon::PantallaEquipos = [] { return Pantallas::de<frmCat_CajasEquipos>(); };
    }
    void TearDown() override
    {
        CajaDemo::TearDown();
        // The collection screens and the hook below are global, so they are put back here to keep
        // one test from affecting the next.
        PantallasCobro() = PantallasCobroDelPrograma();
        frmCat_CajasCon::PantallaEquipos = nullptr;
    }

    // Takes this workstation away from one register through the register list's "Equipos".
    void quitarDeCaja(int fila)
    {
        auto* lista = Pantallas::de<frmCat_CajasCon>();
        lista->Mostrar();
        procesar();
        lista->vsData->FijarFilaActual(fila);
        lista->Toolbar1->Pulsar("EQ");
        procesar();
        auto* eq = Pantallas::cargada<frmCat_CajasEquipos>();
        ASSERT_NE(eq, nullptr);
        // The search starts at row 1, below the heading row, and stops at Filas() if the name is
        // not found, which the assertion after it reports.
        int f = 1;
        while (f < eq->vsData->Filas() && eq->vsData->Texto(f, 1) != NombreEquipo())
            ++f;
        ASSERT_LT(f, eq->vsData->Filas()) << "this workstation is on the register";
        eq->vsData->FijarFilaActual(f);
        // Queued before the button is pressed, because the confirmation is asked and answered
        // while the press is being handled.
        cajas.ResponderSi();
        eq->Toolbar1->Pulsar("E");
        procesar();
        eq->Toolbar1->Pulsar("S");
        procesar();
        lista->Cerrar();
        procesar();
    }

    // Enter on the first pending order of register 1: whether the collection screen opened.
    bool entregarPrimero()
    {
        auto* con = Pantallas::de<frmMov_CobrosCon>();
        // Tells the screen which register to list, so it is set before the screen is shown.
        con->Tag = QStringLiteral("1");
        con->Mostrar();
        procesar();
        // Not a fatal assertion, because those can only be used in functions returning void.
        EXPECT_GT(con->lvData->Cantidad(), 0) << "the demo register has pending orders";
        con->lvData->Seleccionar(0);
        con->lvData->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QApplication::sendEvent(con->lvData, &enter);
        procesar();
        return Pantallas::cargada<frmMov_CobrosData>() != nullptr;
    }
};

// The counterpart of the next test: without it, a refusal there could come from the demo data and
// not from the removal.
TEST_F(EquiposCobroDemo, TheAuthorisedWorkstationHandsAnOrderOver)
{
    EXPECT_TRUE(entregarPrimero()) << cajas.Informaciones().join(" | ").toStdString();
}

TEST_F(EquiposCobroDemo, RemovedFromItsRegistersThePendingOrdersScreenRefusesIt)
{
    // Both registers are needed, as one remaining authorisation could still let the workstation
    // through.
    quitarDeCaja(1);
    quitarDeCaja(2);
    // Drops the dialogs of the removals, so that only the refusal is left to compare.
    cajas.Olvidar();
    EXPECT_FALSE(entregarPrimero());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{QStringLiteral("Error: El equipo %1 no está autorizado para trabajar como caja.")
                              .arg(NombreEquipo())});
    auto* con = Pantallas::cargada<frmMov_CobrosCon>();
    ASSERT_NE(con, nullptr);
    EXPECT_TRUE(con->isEnabled()) << "the screen stays as it was";
}

} // namespace
