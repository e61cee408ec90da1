/*
 * Checks how a drop-down is filled from a stored procedure, emptied, or set to the base currency,
 * with scripted answers in place of a server. A test queues its answers, calls one function on the
 * fixture's combo, then compares the rows, the Tag and the shown text. Queuing has to come before
 * the call that reads the answer. Error messages are collected by the scripted dialogs, so they
 * can be compared as plain text.
 */
#include <gtest/gtest.h>

#include "platform/forms/ComboCodigo.h"
#include "shell/Combos.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class CombosTest : public ::testing::Test
{
protected:
    // Joins columns 0 and 1 of each row with a bar, so text CAJA SIETE with key 7 reads "CAJA
    // SIETE|7". An empty column leaves its side blank, as in "|PCA".
    QStringList items() const
    {
        QStringList r;
        for (int i = 0; i < combo.Cantidad(); ++i)
            r << combo.Columna(i, 0) + QLatin1Char('|') + combo.Columna(i, 1);
        return r;
    }
    // The first test queues its answer under this same procedure and option, so the two have to
    // change together.
    static Comando cajasCierre()
    {
        return Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "17").Param("@IdUsuario", "ana");
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    ComboCodigo combo{"cbCaja"};
};

TEST_F(CombosTest, LlenarComboAddsRowsInServerOrderAndSendsTheProcedureWithItsTypedParameters)
{
    db.Responder("qorGetCajas19", "17",
                 ScriptedDb::Filas({"IdCaja", "Descripcion"},
                                   {{Valor(7), Valor("CAJA SIETE")}, {Valor(2), Valor("CAJA DOS")}}));
    LlenarCombo(&combo, "Descripcion", "IdCaja", cajasCierre(), true, "N", "TODAS LAS CAJAS");
    // Key 7 stays ahead of key 2, and SIETE ahead of DOS, so the rows are sorted neither by key
    // nor by text.
    EXPECT_EQ(items(), (QStringList{"TODAS LAS CAJAS|0", "CAJA SIETE|7", "CAJA DOS|2"}));
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetCajas19 @Opcion=Texto:'17' @IdUsuario=Texto:'ana'"});
    EXPECT_FALSE(db.Aperturas()[0].ladoServidor) << "client-side cursor";
    EXPECT_EQ(db.Cierres(), 1);
    EXPECT_EQ(combo.Indice(), -1) << "nothing is picked after the fill";
    EXPECT_TRUE(combo.Texto().isEmpty());
}

TEST_F(CombosTest, TheFirstRowCarriesTheKeyZeroOnlyForKindN)
{
    struct Caso {
        const char* tipo;
        const char* clave;
    };
    // No answer is queued, so only the first row is left to compare. Lower-case "n" gets an empty
    // key: the kind is matched with its letter case.
    for (const Caso& c : {Caso{"N", "0"}, Caso{"n", ""}, Caso{"T", ""}, Caso{"", ""}}) {
        LlenarCombo(&combo, "Descripcion", "IdCaja", cajasCierre(), true, c.tipo, "TODAS");
        EXPECT_EQ(items(), QStringList{QStringLiteral("TODAS|") + c.clave}) << c.tipo;
    }
}

TEST_F(CombosTest, AnEmptyAnswerLeavesOnlyWhatWasAskedForAndTheTagIsClearedEvenAfterAPick)
{
    db.Responder("qorGetMonedas", "08",
                 ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")}}));
    // Answers for the same procedure and option are served in order: the first fill gets the GTQ
    // row, the second gets none.
    db.Responder("qorGetMonedas", "08", ScriptedDb::Filas({"IdMoneda", "Descripcion"}));
    const Comando monedas = Comando::Procedimiento("qorGetMonedas").Param("@Opcion", "08");
    LlenarCombo(&combo, "Descripcion", "IdMoneda", monedas, false, "", "");
    combo.Seleccionar(0);
    // Without a Tag set here, finding it empty later would prove nothing.
    ASSERT_EQ(combo.Tag, "GTQ");
    LlenarCombo(&combo, "Descripcion", "IdMoneda", monedas, false, "", "");
    EXPECT_EQ(combo.Cantidad(), 0);
    EXPECT_TRUE(combo.Tag.isEmpty());
    EXPECT_TRUE(combo.Texto().isEmpty());
}

TEST_F(CombosTest, NullColumnsAreEmptyAndASemicolonInADescriptionSplitsIntoTheNextColumn)
{
    db.Responder("qorGetPedidos", "02",
                 ScriptedDb::Filas({"Serie", "Descripcion"}, {{Valor("PCA"), Valor::Nulo()},
                                                              {Valor::Nulo(), Valor("SIN SERIE")},
                                                              {Valor("PX"), Valor("A;B")}}));
    LlenarCombo(&combo, "Descripcion", "Serie",
                Comando::Procedimiento("qorGetPedidos").Param("@Opcion", "02"), false, "", "");
    // In the last row "A;B" fills both columns read here, so the key PX no longer sits in column
    // 1.
    EXPECT_EQ(items(), (QStringList{"|PCA", "SIN SERIE|", "A|B"}));
}

TEST_F(CombosTest, AFailedOpenIsShownOnceAndLeavesThePreparedList)
{
    // The old row and pick show that the list is cleared and given its first row even though the
    // open then fails.
    combo.AgregarItem({"VIEJA", "1"});
    combo.Seleccionar(0);
    db.FallarApertura("Servidor no disponible");
    LlenarCombo(&combo, "Descripcion", "IdCaja", cajasCierre(), true, "N", "TODAS LAS CAJAS");
    EXPECT_EQ(items(), QStringList{"TODAS LAS CAJAS|0"});
    EXPECT_TRUE(combo.Tag.isEmpty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Servidor no disponible"});
    EXPECT_TRUE(db.Llamadas().empty());
}

TEST_F(CombosTest, PrepararComboEmptiesWithoutAskingTheServer)
{
    combo.AgregarItem({"QUETZALES", "GTQ"});
    combo.Seleccionar(0);
    PrepararCombo(&combo);
    EXPECT_EQ(combo.Cantidad(), 0);
    EXPECT_TRUE(combo.Tag.isEmpty());
    EXPECT_TRUE(combo.Texto().isEmpty());
    EXPECT_TRUE(db.Llamadas().empty());
}

TEST_F(CombosTest, CargarMonedaBaseShowsTheBaseCurrencyWithoutTouchingTheList)
{
    combo.AgregarItem({"DOLARES", "USD"});
    combo.AgregarItem({"QUETZALES", "GTQ"});
    db.Responder("qorGetMonedas", "03",
                 ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{Valor("GTQ"), Valor("QUETZALES")}}));
    CargarMonedaBase(&combo);
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetMonedas @Opcion=Texto:'03'"});
    EXPECT_EQ(combo.Tag, "GTQ");
    EXPECT_EQ(combo.Texto(), "QUETZALES");
    // Both rows are still there, so Tag and text were set without a refill.
    EXPECT_EQ(combo.Cantidad(), 2);
    EXPECT_EQ(db.Cierres(), 1);
}

TEST_F(CombosTest, WithoutABaseCurrencyTheUserIsToldAndTheDropDownStaysAsItWas)
{
    combo.AgregarItem({"DOLARES", "USD"});
    combo.Seleccionar(0);
    db.Responder("qorGetMonedas", "03", ScriptedDb::Filas({"IdMoneda", "Descripcion"}));
    CargarMonedaBase(&combo);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No hay una moneda base definida en el sistema"});
    EXPECT_EQ(combo.Tag, "USD");
    EXPECT_EQ(combo.Texto(), "DOLARES");
}

} // namespace
