// The stand-in's deposit slips and cut reads: the lists of each mode, a slip's road from its entry to
// its import into the cut as a backing document, the server's refusals, the rate by payment type,
// the period's sales and collections, and the deletion of a document that gives its slip back.
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Helpers around the slip procedures. A slip moves from INGRESADA to SOLICITADA to VALIDADA and is
// then imported into the cut; grabar() creates it, paso() moves or deletes it and importar() turns
// it into a document. Those three return the Error text, empty when the step was accepted.
class AreaBoletas : public PruebaArea
{
protected:
    // The option picks the list: 04 the register's slips, 05 those waiting for validation, 10
    // those ready to import, 09 the cut's documents, 07 its sales and 08 its collections.
    Recordset lista(const char* opcion)
    {
        return llamar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", opcion));
    }
    // Reduces a list to "number state" in the order the server gives, so a comparison checks the
    // content, the state and the sorting at once.
    QStringList boletas(const char* opcion)
    {
        QStringList r;
        for (Recordset rs = lista(opcion); !rs.Fin(); rs.Siguiente())
            r << rs["NumeroBoleta"].aTexto() + " " + rs["Estado"].aTexto();
        return r;
    }
    // Looks the slip up by number alone. The same number may exist in two accounts, so use it only
    // with numbers that are unique in the test.
    long long idDe(const QString& numero)
    {
        return llamar(Comando::Sentencia("SELECT IdTabla FROM CajasBoletas WHERE NumeroBoleta = @n")
                          .Param("@n", numero))["IdTabla"]
            .aEntero();
    }
    // The number travels as a Decimal because slip numbers can have more digits than a 64-bit
    // integer holds. The three amounts are separate parts of one deposit, and the slip's total is
    // their sum.
    QString grabar(long long cuenta, const char* moneda, const Decimal& numero, const char* efe,
                   const char* chp = "0", const char* cho = "0")
    {
        return llamar(Comando::Procedimiento("qorSetCajas19")
                          .Param("@Opcion", "03")
                          .Param("@IdBancoCuenta", cuenta)
                          .Param("@IdMoneda", moneda)
                          .Param("@NumeroBoleta", numero)
                          .Param("@ValorEFE", D(efe))
                          .Param("@ValorCHP", D(chp))
                          .Param("@valorCHO", D(cho)))["Error"]
            .aTexto();
    }
    // Runs one step on a slip by its id: 04 sends it for validation, 05 deletes it and 06
    // validates it.
    QString paso(const char* opcion, long long id)
    {
        Comando c = Comando::Procedimiento("qorSetCajas19").Param("@Opcion", opcion).Param("@IdTabla", id);
        // Only the validation also carries a rate, here zero, and the user who validates. The real
        // rate is given later, at the import.
        if (QString::fromLatin1(opcion) == "06")
            c.Param("@Tasa", Decimal()).Param("@IdUsuario", "demo");
        return llamar(c)["Error"].aTexto();
    }
    // Takes the slip's id, not a document's. The rate is stored with the new document and converts
    // its total into quetzales.
    QString importar(long long id, const char* tasa)
    {
        return llamar(Comando::Procedimiento("qorSetCajas19")
                          .Param("@Opcion", "09")
                          .Param("@Tasa", D(tasa))
                          .Param("@IdTabla", id))["Error"]
            .aTexto();
    }
    Recordset tasa(const char* moneda, long long tipo)
    {
        return llamar(Comando::Procedimiento("qorGetTasas")
                          .Param("@OPCION", "A")
                          .Param("@DE", moneda)
                          .Param("@IdTipoPago", tipo));
    }
};

TEST_F(AreaBoletas, EachModeListsItsSlipsOfTheDemo)
{
    // The demo has one slip in each state, so the three lists show which states each mode lets
    // through.
    EXPECT_EQ(boletas("04"), (QStringList{"40012345 VALIDADA", "7700981 SOLICITADA", "118822 INGRESADA"}));
    EXPECT_EQ(boletas("05"), QStringList{"7700981 SOLICITADA"});
    EXPECT_EQ(boletas("10"), QStringList{"40012345 VALIDADA"});
    Recordset rs = lista("04");
    EXPECT_EQ(rs["Caja"].aTexto(), "CAJA PRINCIPAL");
    EXPECT_EQ(rs["Moneda"].aTexto(), "QUETZALES");
    EXPECT_EQ(rs["Banco"].aTexto(), "BANCO INDUSTRIAL");
    EXPECT_EQ(rs["Cuenta"].aTexto(), "001-012345-6");
    EXPECT_EQ(rs["IdMoneda"].aTexto(), "GTQ");
    EXPECT_EQ(rs["Total"].aDecimal(), D("2850"));
    // The date must arrive as a typed value and not as text.
    EXPECT_EQ(rs["Fecha"].tipo(), Valor::Tipo::FechaHora);
}

TEST_F(AreaBoletas, ASlipGoesFromItsEntryToTheCut)
{
    // Thirty digits, beyond a 64-bit integer and beyond the exact range of a double, so rounding
    // on the way in or out would change the text compared below. leer() gives something that must
    // be dereferenced, which is fine for this literal because it is a valid number.
    const Decimal numero = *Decimal::leer("123456789012345678901234567890");
    EXPECT_EQ(grabar(2, "USD", numero, "120.50", "0", "30"), "");
    // Kept exactly. Not necessarily last: before 08:30 the demo's slip of today sorts after it.
    EXPECT_TRUE(boletas("04").contains("123456789012345678901234567890 INGRESADA"));
    // Read back from the table, since grabar() returns only the error text and the later steps
    // need the id.
    const long long id = idDe("123456789012345678901234567890");
    EXPECT_EQ(paso("04", id), "");
    EXPECT_TRUE(boletas("05").contains("123456789012345678901234567890 SOLICITADA"));
    EXPECT_EQ(paso("06", id), "");
    EXPECT_FALSE(boletas("05").contains("123456789012345678901234567890 SOLICITADA"));
    EXPECT_TRUE(boletas("10").contains("123456789012345678901234567890 VALIDADA"));

    // Measured just before the import, so the test depends on the growth by one and not on how
    // many documents the demo holds.
    const int antes = lista("09").Filas();
    EXPECT_EQ(importar(id, "7.70"), "");
    // Only the number is searched, without a state, so the slip may not remain in these lists
    // under any state.
    EXPECT_FALSE(boletas("04").join(",").contains("123456789012345678901234567890"));
    EXPECT_FALSE(boletas("10").join(",").contains("123456789012345678901234567890"));
    Recordset docs = lista("09");
    ASSERT_EQ(docs.Filas(), antes + 1);
    // Finds the new document by its number, as its place in the list is not part of the rule. The
    // assertion after the loop stops the test if the end was reached, before any column is read.
    while (!docs.Fin() && docs["NumeroBoleta"].aTexto() != "123456789012345678901234567890")
        docs.Siguiente();
    ASSERT_FALSE(docs.Fin());
    EXPECT_EQ(docs["Tipo"].aTexto(), "Deposito a Cuenta");
    EXPECT_EQ(docs["IdMoneda"].aTexto(), "USD");
    EXPECT_EQ(docs["Cuenta"].aTexto(), "001-098765-4");
    // 120.50 in the first amount plus 30 in the third make 150.50, and 150.50 x 7.7 = 1158.85.
    EXPECT_EQ(docs["Total"].aDecimal(), D("150.50"));
    EXPECT_EQ(docs["Tasa"].aDecimal(), D("7.7"));
    EXPECT_EQ(docs["TTotal"].aDecimal(), D("1158.85"));

    // Deleting that document at the cut gives the slip back for another import.
    const long long doc = docs["IdTabla"].aEntero();
    // The id is the document's own, read from list 09, and not the slip's id used in the earlier
    // steps.
    llamar(Comando::Procedimiento("qorSetCajas19").Param("@Opcion", "08").Param("@IdTabla", doc));
    EXPECT_EQ(lista("09").Filas(), antes);
    EXPECT_TRUE(boletas("10").contains("123456789012345678901234567890 VALIDADA"));
}

TEST_F(AreaBoletas, TheServerRefusesWhatItCannotKeep)
{
    struct Caso {
        long long cuenta;
        const char* moneda;
        const char* numero;
        const char* efe;
        const char* cho;
        const char* error;
    };
    // Each row breaks one rule. In the sixth the amounts -10 and 10 add up to zero, yet the answer
    // is about the negative value, so the sign must be judged on each amount and before the sum.
    const Caso casos[] = {
        {2, "GTQ", "55", "10", "0", "La cuenta no es de la moneda GTQ"},
        {99, "GTQ", "55", "10", "0", "Debe seleccionar una cuenta"},
        {1, "XXX", "55", "10", "0", "La moneda XXX no existe"},
        {1, "GTQ", "0", "10", "0", "El numero de boleta no es valido"},
        {1, "GTQ", "55", "0", "0", "El valor del deposito no puede ser cero"},
        {1, "GTQ", "55", "-10", "10", "Los valores del deposito no pueden ser negativos"},
        {1, "GTQ", "40012345", "10", "0", "La boleta 40012345 ya fue ingresada para esa cuenta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(grabar(c.cuenta, c.moneda, D(c.numero), c.efe, "0", c.cho), c.error);
    }
    // Still the demo's three slips: no refused entry was stored.
    EXPECT_EQ(boletas("04").size(), 3);
    // The same number into another account is another slip.
    EXPECT_EQ(grabar(3, "GTQ", D("40012345"), "10"), "");
}

TEST_F(AreaBoletas, EachStepOnlyFromItsState)
{
    // The ids are read first because the steps below delete two of these slips.
    const long long ingresada = idDe("118822");
    const long long solicitada = idDe("7700981");
    const long long validada = idDe("40012345");
    EXPECT_NE(paso("06", ingresada), "");  // not sent yet
    EXPECT_NE(paso("04", solicitada), ""); // sent already
    EXPECT_NE(paso("05", validada), "");   // validated: stays
    EXPECT_NE(importar(solicitada, "1"), "");
    // A validated slip is in the right state, so this refusal is due to the zero rate.
    EXPECT_NE(importar(validada, "0"), "");
    // Deletion is allowed both before and after sending; only the validated slip is left at the
    // end.
    EXPECT_EQ(paso("05", solicitada), "");
    EXPECT_EQ(paso("05", ingresada), "");
    EXPECT_EQ(boletas("04"), QStringList{"40012345 VALIDADA"});
}

TEST_F(AreaBoletas, NoSlipWithoutAnOpenPeriod)
{
    // Closes every period directly in the table, which leaves the slips as they were. The
    // register's lists then come back empty because they depend on an open period, not because the
    // slips are gone.
    llamar(Comando::Sentencia("UPDATE CajasAperturaCierre SET Estado = 'CERRADA'"));
    EXPECT_EQ(grabar(1, "GTQ", D("991"), "10"),
              "La caja de este equipo no esta abierta, no se puede ingresar la boleta");
    EXPECT_TRUE(boletas("04").isEmpty());
    EXPECT_TRUE(boletas("10").isEmpty());
    // The supervisor still sees what waits for validation.
    EXPECT_EQ(boletas("05").size(), 1);
}

TEST_F(AreaBoletas, TheRateOfACurrencyByPaymentType)
{
    struct Caso {
        const char* moneda;
        long long tipo;
        long long error;
        const char* tasa;
    };
    // The dollar has a rate for each payment type, 7.70 for 1 and 7.65 for 2. A failure answers
    // rate 0 with a code: 1 for the unknown XXX and 2 for EUR, so callers can tell the two apart.
    const Caso casos[] = {{"GTQ", 1, 0, "1"}, {"USD", 1, 0, "7.70"}, {"USD", 2, 0, "7.65"},
                          {"EUR", 2, 2, "0"}, {"XXX", 1, 1, "0"},    {"", 1, 1, "0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.moneda);
        Recordset rs = tasa(c.moneda, c.tipo);
        EXPECT_EQ(rs["ERROR"].aEntero(), c.error);
        EXPECT_EQ(rs["TASA"].aDecimal(), D(c.tasa));
        // A description must be present exactly when the code is not zero.
        EXPECT_EQ(rs["ERRDESC"].aTexto().isEmpty(), c.error == 0);
    }
}

TEST_F(AreaBoletas, TheCutReadsTheSalesAndCollectionsOfThePeriod)
{
    Recordset rs = lista("07");
    QStringList ventas;
    for (; !rs.Fin(); rs.Siguiente()) {
        // Checked on every row, including series that the list below leaves out.
        EXPECT_EQ(rs["Valor"].aDecimal() + rs["Iva"].aDecimal(), rs["Total"].aDecimal());
        if (rs["Serie"].aTexto() == "FCT" || rs["Serie"].aTexto() == "CCF")
            ventas << QStringLiteral("%1-%2 %3 %4 %5")
                          .arg(rs["Serie"].aTexto())
                          .arg(rs["Numero"].aEntero())
                          .arg(rs["Total"].aDecimal().qtexto(), rs["Otros"].aDecimal().qtexto(),
                               rs["Estado"].aTexto());
    }
    // FCT-103 is annulled (A) but still listed. The amounts are compared as text, so 0.00 and 0
    // are different here, and a change in the stored decimals would fail the test.
    EXPECT_EQ(ventas,
              (QStringList{"FCT-101 1680.00 0.00 I", "FCT-102 385.00 0.00 I", "FCT-103 2240.00 0.00 A",
                           "FCT-104 924.00 0.00 I", "CCF-21 3360.00 30.00 I", "FCT-105 500.00 0 I",
                           "FCT-106 700.00 0 I", "FCT-107 250.00 0 I"}));

    QStringList cobros;
    // The figures agree with the sales above: without the annulled invoice they add up to 7799.00,
    // and with the 30.00 in Otros to 7829.00, which is 6520.00 + 924.00 + 385.00. Total is in
    // quetzales, so US$ 50.00 counts as 385.00.
    for (rs = lista("08"); !rs.Fin(); rs.Siguiente())
        cobros << QStringLiteral("%1 %2 %3 %4")
                      .arg(rs["IdMoneda"].aTexto(), rs["Tipo"].aTexto(), rs["Valor"].aDecimal().qtexto(),
                           rs["Total"].aDecimal().qtexto());
    // The annulled invoice's cheque is not collected; change is taken off.
    EXPECT_EQ(cobros, (QStringList{"GTQ EFECTIVO 6520.00 6520.00", "GTQ TARJETA 924.00 924.00",
                                   "USD EFECTIVO 50.00 385.00"}));

    llamar(Comando::Sentencia("UPDATE CajasAperturaCierre SET Estado = 'CERRADA'"));
    EXPECT_TRUE(lista("07").Fin());
    EXPECT_TRUE(lista("08").Fin());
}

} // namespace
