// The screens against the real database layer and the stand-in database with its demo data.
#include <QLineEdit>

#include "catalogs/frmCat_MonedasCon.h"
#include "catalogs/frmCat_MonedasData.h"
#include "catalogs/frmCat_MonedasDen.h"
#include "catalogs/frmCat_MonedasDenData.h"
#include "catalogs/frmCat_MonedasTasas.h"
#include "catalogs/frmMov_TasaAdd.h"
#include "catalogs/frmMov_TasaCobro.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Compares the exact cell text, case included, and gives the first matching row or -1. Callers
// test the sign, so row 0 counts as found.
int buscar(const Lista* lista, int columna, const QString& texto)
{
    for (int i = 0; i < lista->Cantidad(); ++i)
        if (lista->Texto(i, columna) == texto)
            return i;
    return -1;
}

// GoogleTest builds a new fixture for each test, and the database file lives under that fixture's
// dir, so a currency or rate stored by one test is not carried over through this object.
class DemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("demo.db"));
        // The session's user is recorded with what is saved: the collection rate test expects this
        // same text in the history.
        Sesion.IdUsuario = QStringLiteral("demo");
        FijarRutaPerfilUsuario(dir.archivo("Perfil.ini"));
        FijarVolverAlMenu([] {});
    }
    void TearDown() override
    {
        // The callback goes before the screens are unloaded, and the profile path last, so
        // whatever a screen writes while it closes still lands in the test's own profile.
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
        FijarRutaPerfilUsuario({});
    }
    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(DemoTest, ASupervisorAddsACurrencyWithItsDenominations)
{
    auto* lista = Pantallas::de<frmCat_MonedasCon>();
    lista->Mostrar();
    procesar();
    ASSERT_GE(buscar(lista->lvData, 0, "USD"), 0) << "the demo currencies";
    // HNL must be absent at the start, otherwise finding it later would not prove that the save
    // worked.
    ASSERT_LT(buscar(lista->lvData, 0, "HNL"), 0);

    lista->cNuevo->click();
    procesar();
    auto* datos = Pantallas::cargada<frmCat_MonedasData>();
    ASSERT_NE(datos, nullptr);
    datos->IdMoneda->setText("HNL");
    datos->Descripcion->setText("LEMPIRAS");
    datos->Signo->setText("L");
    datos->chkCaja->setChecked(true);
    datos->btActualizar->click();
    procesar();
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join("; ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmCat_MonedasData>(), nullptr);
    // Keeps the event loop running for 1.2 seconds, so that a delayed reload of the list can take
    // place before the search.
    QTest::qWait(1200);
    const int hnl = buscar(lista->lvData, 0, "HNL");
    ASSERT_GE(hnl, 0) << "the list reloaded after the save";
    EXPECT_EQ(lista->lvData->Texto(hnl, 1), "LEMPIRAS");

    // The same code again is refused by the server, and what was typed stays.
    lista->cNuevo->click();
    procesar();
    // The earlier form was unloaded by its save, so the pointer has to be looked up again before
    // use.
    datos = Pantallas::cargada<frmCat_MonedasData>();
    // Lower case on purpose: "hnl" must clash with the stored "HNL".
    datos->IdMoneda->setText("hnl");
    datos->Descripcion->setText("OTRA");
    datos->Signo->setText("X");
    datos->btActualizar->click();
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones().first().startsWith("ERROR: "));
    ASSERT_NE(Pantallas::cargada<frmCat_MonedasData>(), nullptr);
    EXPECT_EQ(datos->Descripcion->text(), "OTRA");
    datos->btRegresar->click();
    procesar();

    // Reuses the row found after the first save; the refused one added nothing that could shift
    // it.
    lista->lvData->Seleccionar(hnl);
    lista->cDenominaciones->click();
    procesar();
    auto* den = Pantallas::cargada<frmCat_MonedasDen>();
    ASSERT_NE(den, nullptr);
    EXPECT_EQ(den->lvData->Cantidad(), 0);
    for (auto [nombre, valor, billete] :
         {std::tuple{"billete de 500", "500", true}, {"moneda de 50", "0.50", false}}) {
        // Insert is handled by the list, so the focus returns to it before each round.
        den->lvData->setFocus();
        QTest::keyClick(den->lvData, Qt::Key_Insert);
        procesar();
        auto* nueva = Pantallas::cargada<frmCat_MonedasDenData>();
        ASSERT_NE(nueva, nullptr);
        nueva->cbTipo->setCurrentIndex(billete ? 1 : 0);
        nueva->Descripcion->setFocus();
        // Typed key by key in lower case; the rows checked below expect capitals.
        QTest::keyClicks(nueva->Descripcion, nombre);
        nueva->Valor->setFocus();
        QTest::keyClicks(nueva->Valor, valor);
        // Moving the focus makes the value box lose it before the save, as happens when a user
        // tabs on to the button.
        nueva->btActualizar->setFocus();
        procesar();
        nueva->btActualizar->click();
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmCat_MonedasDenData>(), nullptr);
    }
    ASSERT_EQ(den->lvData->Cantidad(), 2) << "the list refilled on its return";
    EXPECT_EQ(den->lvData->Texto(0, 1), "BILLETE DE 500");
    EXPECT_EQ(den->lvData->Texto(0, 2), "500.00");
    EXPECT_EQ(den->lvData->Texto(0, 3), "B");
    EXPECT_EQ(den->lvData->Texto(1, 1), "MONEDA DE 50");
    EXPECT_EQ(den->lvData->Texto(1, 2), "0.50");
    EXPECT_EQ(den->lvData->Texto(1, 3), "M");

    // Renaming the coin keeps its key.
    den->lvData->Seleccionar(1);
    den->lvData->setFocus();
    QTest::keyClick(den->lvData, Qt::Key_Return);
    procesar();
    auto* cambio = Pantallas::cargada<frmCat_MonedasDenData>();
    ASSERT_NE(cambio, nullptr);
    cambio->Descripcion->setText("CINCUENTA CENTAVOS");
    cambio->btActualizar->click();
    procesar();
    // Still two rows: the change updated the coin instead of adding a third.
    ASSERT_EQ(den->lvData->Cantidad(), 2);
    EXPECT_EQ(den->lvData->Texto(1, 1), "CINCUENTA CENTAVOS");
    EXPECT_EQ(cajas.Informaciones().size(), 1) << "only the refusal of the repeated code";
}

TEST_F(DemoTest, ARateChangedInTheGridIsStoredForItsDirection)
{
    auto* tasas = Pantallas::de<frmCat_MonedasTasas>();
    // The Tag names the source currency and must be set before Mostrar, which loads the screen
    // from it.
    tasas->lMoneda->Tag = "USD";
    tasas->Mostrar();
    procesar();
    ASSERT_GT(tasas->cbMoneda->count(), 0);
    // The code carries trailing blanks up to five characters, so a comparison with plain "EUR"
    // would fail.
    EXPECT_EQ(tasas->MonedaDestino(), "EUR  ");
    const int gtq = tasas->cbMoneda->findText("GTQ", Qt::MatchStartsWith);
    ASSERT_GE(gtq, 0);
    tasas->cbMoneda->setCurrentIndex(gtq);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to make the screen load the GTQ rates.
    emit tasas->cbMoneda->activated(gtq);
    procesar();
    ASSERT_GE(tasas->vsData->Filas(), 2);
    EXPECT_EQ(tasas->vsData->Texto(1, 3), "7.70000");
    EXPECT_EQ(tasas->vsData->Texto(1, 4), "7.80000");

    auto* vs = tasas->vsData;
    // The model counts from 0 while Texto counts from 1 in both directions: index(0, 2) is the
    // cell read as Texto(1, 3), the 7.70000 rate.
    const QPoint celda = vs->visualRect(vs->model()->index(0, 2)).center();
    QTest::mouseClick(vs->viewport(), Qt::LeftButton, {}, celda);
    QTest::mouseDClick(vs->viewport(), Qt::LeftButton, {}, celda);
    procesar();
    // The cell editor is reached through the focus; the cast gives null if no line edit has it,
    // which the next check catches.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "7.72");
    QTest::keyClick(editor, Qt::Key_Return);
    procesar();

    // Reads the rates again from the database, so 7.72000 proves that the edit was stored and not
    // just left in the grid.
    tasas->CargarTasas();
    EXPECT_EQ(tasas->vsData->Texto(1, 3), "7.72000");
    EXPECT_EQ(tasas->vsData->Texto(1, 4), "7.80000") << "the other direction is untouched";
}

TEST_F(DemoTest, ACollectionRateIsAddedAndShowsInTheHistory)
{
    auto* historial = Pantallas::de<frmMov_TasaCobro>();
    historial->Mostrar();
    procesar();
    // Taken as a difference, so neither the demo rows nor a heading row matter to the count.
    const int antes = historial->vsData->Filas();
    historial->Toolbar1->Pulsar("N");
    procesar();
    auto* add = Pantallas::cargada<frmMov_TasaAdd>();
    ASSERT_NE(add, nullptr);
    ASSERT_GT(add->IdMoneda->Cantidad(), 0);
    add->IdMoneda->Seleccionar(0);
    add->Tasa->setText("7.69");
    add->btActualizar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    ASSERT_EQ(historial->vsData->Filas(), antes + 1);
    // The new rate is looked for at row 1, not at the end: the history puts it on top.
    EXPECT_EQ(historial->vsData->Texto(1, 3), "USD");
    EXPECT_EQ(historial->vsData->TextoMostrado(1, 4), "7.69");
    EXPECT_EQ(historial->vsData->Texto(1, 5), "demo");
}

} // namespace
