// The road's first steps on the stand-in database: the register selector hands the open register to
// the pending orders, which list its orders, release one, and accept this workstation as a register.
#include <QApplication>
#include <gtest/gtest.h>

#include "Teclas.h"
#include "catalogs/frmMov_CajasSel.h"
#include "collections/frmMov_CobrosCon.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/Permisos.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class PendientesDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.IdUsuario = QStringLiteral("cajero1");
        FijarRutaPerfilUsuario(dir.archivo("Perfil.ini"));
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        RegistrarPantallaDeCaja("frmMov_CobrosCon", [] { return Pantallas::de<frmMov_CobrosCon>(); });
    }
    void TearDown() override
    {
        RegistrarPantallaDeCaja("frmMov_CobrosCon", {});
        FijarVolverAlMenu({});
        FijarRutaPerfilUsuario({});
        Pantallas::descargarTodas();
        procesar();
    }
    TempDir dir;
    ScriptedDialogs cajas;
    int vueltasAlMenu = 0;
};

TEST_F(PendientesDemo, TheSelectorHandsTheOpenRegisterToItsPendingOrders)
{
    auto* sel = Pantallas::de<frmMov_CajasSel>();
    sel->Tag = "02";
    sel->Mostrar();
    procesar();
    EXPECT_EQ(sel->Caja->Caption(), "1 - CAJA PRINCIPAL");
    ASSERT_EQ(sel->lvData->Cantidad(), 1);
    sel->lvData->setFocus();
    pulsar(sel->lvData, Qt::Key_Return, "\r");
    procesar();

    auto* con = Pantallas::cargada<frmMov_CobrosCon>();
    ASSERT_NE(con, nullptr);
    EXPECT_EQ(con->Tag, "1");
    EXPECT_EQ(con->lvData->Cantidad(), 24);
    EXPECT_EQ(con->lvData->Texto(0, 0), "PCA");
    EXPECT_EQ(con->lvData->Texto(0, 2), "01-jul-2024 08:16:07 a.m.");
    EXPECT_EQ(vueltasAlMenu, 0);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());

    con->lvData->setFocus();
    con->lvData->Seleccionar(3);
    const QString liberado = con->lvData->Texto(3, 1);
    const QString siguiente = con->lvData->Texto(4, 1);
    pulsar(con->lvData, Qt::Key_F12);
    EXPECT_EQ(con->lvData->Cantidad(), 23);
    for (int i = 0; i < con->lvData->Cantidad(); ++i)
        EXPECT_NE(con->lvData->Texto(i, 1), liberado);
    EXPECT_EQ(con->lvData->Texto(con->lvData->Seleccionado(), 1), siguiente);
    EXPECT_TRUE(con->tRefresh->isActive());

    EXPECT_TRUE(ValidaEquipoCaja());
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    con->Cerrar();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 1);
    EXPECT_EQ(LeerPerfil("cajero1-CCC", "C4", "?"), "1440");
}

} // namespace
