/*
 * Drives the currency, denomination, exchange rate, bank and collection rate procedures through
 * the database layer and checks what they leave stored. A test builds a Comando, sends it with
 * llamar and judges the save by reading the data back with the matching query procedure, not just
 * by the save's own answer. An option code picks the action within a procedure, so one procedure
 * name stands for several operations. The expected names and counts come from the demo data, and
 * ids given by the server are looked up by name before they are used.
 */
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class AreaMonedas : public PruebaArea
{
protected:
    // std::move makes the end of the Param chain an rvalue, so the returned Comando can be built
    // from it by move. Callers go on chaining their own parameters after @OPCION.
    static Comando proc(const char* nombre, const char* opcion)
    {
        return std::move(Comando::Procedimiento(nombre).Param("@OPCION", opcion));
    }

    // Walks its own by-value Recordset to the end. The monval lambda below reads its rs after
    // calling this, so the caller's cursor must stay where it was.
    QStringList columna(Recordset rs, const char* nombre)
    {
        QStringList r;
        for (; !rs.Fin(); rs.Siguiente())
            r << rs[nombre].textoONada();
        return r;
    }

    // Serves both saves: the tests send option E to create a currency and F to change an existing
    // one.
    Comando guardarMoneda(const char* opcion, const char* id, const char* desc, const char* signo,
                          const char* acepta = "S")
    {
        return std::move(Comando::Procedimiento("qorSetMonedas")
                             .Param("@IDMONEDA", id)
                             .Param("@DESCRIPCION", desc)
                             .Param("@SIGNO", signo)
                             .Param("@ACEPTA_CAJA", acepta)
                             .Param("@OPCION", opcion));
    }
};

TEST_F(AreaMonedas, ANewCurrencyIsSavedAndAModificationChangesIt)
{
    Recordset r = llamar(guardarMoneda("E", "HNL", "LEMPIRAS", "L", "N"));
    ASSERT_EQ(r.Filas(), 1);
    EXPECT_EQ(r["ERROR"].aEntero(), 0);
    EXPECT_TRUE(columna(llamar(proc("qorGetMonedas", "B")), "IDMONEDA").contains("HNL"));

    // Description, sign and cash flag all differ from the first save, so an update that skipped
    // one of these columns would show up below.
    EXPECT_EQ(llamar(guardarMoneda("F", "HNL", "LEMPIRAS HONDURENOS", "L.", "S"))["ERROR"].aEntero(), 0);
    Recordset una = llamar(proc("qorGetMonedas", "D").Param("@IDMONEDA", "HNL"));
    ASSERT_EQ(una.Filas(), 1);
    EXPECT_EQ(una["DESCRIPCION"].aTexto(), "LEMPIRAS HONDURENOS");
    EXPECT_EQ(una["SIGNO"].aTexto(), "L.");
    EXPECT_EQ(una["ACEPTA_CAJA"].aTexto(), "S");
}

TEST_F(AreaMonedas, RefusedCurrencySavesAnswerANumberAndAText)
{
    // One reason for refusal per row: creating an id that exists, changing one that does not, an
    // id of blanks only, and an id of six characters.
    struct Caso {
        const char* opcion;
        const char* id;
        const char* desc;
    } casos[] = {
        {"E", "USD", "OTRA"}, {"F", "XYZ", "NO EXISTE"}, {"E", "   ", "BLANCOS"}, {"E", "ABCDEF", "LARGO"}};
    for (const auto& c : casos) {
        Recordset r = llamar(guardarMoneda(c.opcion, c.id, c.desc, "$"));
        ASSERT_EQ(r.Filas(), 1) << c.id;
        EXPECT_GT(r["ERROR"].aEntero(), 0) << c.id;
        EXPECT_FALSE(r["ERRDESC"].aTexto().isEmpty()) << c.id;
    }
    // The refused creation sent OTRA for USD. Reading the old description back shows that the
    // refusal did not overwrite the row.
    Recordset usd = llamar(proc("qorGetMonedas", "D").Param("@IDMONEDA", "USD"));
    EXPECT_EQ(usd["DESCRIPCION"].aTexto(), "DOLARES AMERICANOS");
}

TEST_F(AreaMonedas, DenominationsAreAddedAndChangedWithinTheirCurrency)
{
    llamar(proc("qorSetMonedas", "C")
               .Param("@IDMONEDA", "USD")
               .Param("@DENOMINACION", "MONEDA NUEVA DE 0.25")
               .Param("@VALOR", D("0.25"))
               .Param("@TIPO", "M")
               .Param("@IDTABLA", 0));
    Recordset rs = llamar(proc("qorGetMonedas", "C").Param("@IDMONEDA", "USD"));
    // The save is sent with @IDTABLA 0, so the real id has to be found by name. Zero marks not
    // found: the ASSERT_GT after the loop then stops the test, which also covers the case where
    // the checks inside the loop did not run.
    long long id = 0;
    for (; !rs.Fin(); rs.Siguiente())
        if (rs["DENOMINACION"].aTexto() == "MONEDA NUEVA DE 0.25") {
            id = rs["IDTABLA"].aEntero();
            EXPECT_EQ(rs["VALOR"].aDecimal(), D("0.25"));
            EXPECT_EQ(rs["TIPO"].aTexto(), "M");
        }
    ASSERT_GT(id, 0);

    // Option D with the id found above changes that row. The two name checks that follow tell a
    // rename from a second row being added.
    llamar(proc("qorSetMonedas", "D")
               .Param("@IDMONEDA", "USD")
               .Param("@DENOMINACION", "CUARTO DE DOLAR")
               .Param("@VALOR", D("0.25"))
               .Param("@TIPO", "M")
               .Param("@IDTABLA", id));
    QStringList nombres =
        columna(llamar(proc("qorGetMonedas", "C").Param("@IDMONEDA", "USD")), "DENOMINACION");
    EXPECT_TRUE(nombres.contains("CUARTO DE DOLAR"));
    EXPECT_FALSE(nombres.contains("MONEDA NUEVA DE 0.25"));
    // The notes come first, largest first; the demo's cent is the smallest coin.
    EXPECT_EQ(nombres.first(), "BILLETE DE 100");
    EXPECT_EQ(nombres.last(), "MONEDA DE 0.01");
}

TEST_F(AreaMonedas, ADenominationOfValueZeroIsNotStored)
{
    // The row count is compared rather than the name, so a zero denomination stored under another
    // text would be noticed too.
    int antes = llamar(proc("qorGetMonedas", "C").Param("@IDMONEDA", "USD")).Filas();
    llamar(proc("qorSetMonedas", "C")
               .Param("@IDMONEDA", "USD")
               .Param("@DENOMINACION", "NADA")
               .Param("@VALOR", D("0"))
               .Param("@TIPO", "B")
               .Param("@IDTABLA", 0));
    EXPECT_EQ(llamar(proc("qorGetMonedas", "C").Param("@IDMONEDA", "USD")).Filas(), antes);
}

TEST_F(AreaMonedas, WorthLessMarksShowBetweenHyphensInEveryOtherCurrencysRow)
{
    // Option E lists the currencies other than the one asked for, and MONVAL carries the marks of
    // the one asked for. The first row is enough to read it; with no rows the result is an empty
    // string.
    auto monval = [&](const char* actual) {
        Recordset rs = llamar(proc("qorGetMonedas", "E").Param("@IDMONEDA", actual));
        EXPECT_FALSE(columna(rs, "IDMONEDA").contains(actual));
        return rs.Fin() ? QString() : rs["MONVAL"].aTexto();
    };
    EXPECT_EQ(monval("USD"), "-GTQ-MXN-");
    llamar(proc("qorSetMonedas", "H").Param("@IDMONEDA", "USD").Param("@IDMONEDA2", "GTQ"));
    EXPECT_EQ(monval("USD"), "-MXN-");
    llamar(proc("qorSetMonedas", "G").Param("@IDMONEDA", "USD").Param("@IDMONEDA2", "GTQ"));
    // The same mark is set twice on purpose. The expected text is still -GTQ-MXN-, with GTQ in it
    // once.
    llamar(proc("qorSetMonedas", "G").Param("@IDMONEDA", "USD").Param("@IDMONEDA2", "GTQ"));
    EXPECT_EQ(monval("USD"), "-GTQ-MXN-");
    // A currency without marks gives an empty text, not a pair of bare hyphens.
    EXPECT_EQ(monval("MXN"), "");
}

TEST_F(AreaMonedas, RatesBySellingAndBuyingDirectionWithPaddedTargetCodes)
{
    llamar(proc("qorSetTasas", "A")
               .Param("@DE", "USD")
               .Param("@A", "EUR  ")
               .Param("@IDTIPOPAGO", 2)
               .Param("@TASA", D("0.91234"))
               .Param("@IDUSUARIO", "admin"));
    llamar(proc("qorSetTasas", "A")
               .Param("@DE", "EUR  ")
               .Param("@A", "USD")
               .Param("@IDTIPOPAGO", 2)
               .Param("@TASA", D("1.09"))
               .Param("@IDUSUARIO", "admin"));
    // The two saves went in opposite directions. Asked from USD to EUR, the row of payment type 2
    // shows the first as TASA_V, 0.91234, and the second as TASA_C, 1.09.
    Recordset rs = llamar(proc("qorGetTasas", "B").Param("@DE", "USD").Param("@A", "EUR  "));
    ASSERT_EQ(rs.Filas(), 4);
    // Payment types without a saved rate are listed as well, with 0 as their rate, so type 1 comes
    // first and Siguiente is needed to reach type 2.
    EXPECT_EQ(rs["IDTIPOPAGO"].aEntero(), 1);
    EXPECT_EQ(rs["TASA_V"].aDecimal(), D("0"));
    rs.Siguiente();
    EXPECT_EQ(rs["DESCRIPCION"].aTexto(), "TARJETA DE CREDITO");
    EXPECT_EQ(rs["TASA_V"].aDecimal(), D("0.91234"));
    EXPECT_EQ(rs["TASA_C"].aDecimal(), D("1.09"));

    // A second save of the same direction replaces the rate.
    llamar(proc("qorSetTasas", "A")
               .Param("@DE", "USD")
               .Param("@A", "EUR")
               .Param("@IDTIPOPAGO", 2)
               .Param("@TASA", D("0.95"))
               .Param("@IDUSUARIO", "admin"));
    // The code goes without padding here, yet it must reach the row first saved as EUR with two
    // blanks.
    rs = llamar(proc("qorGetTasas", "B").Param("@DE", "USD").Param("@A", "EUR"));
    rs.Siguiente();
    EXPECT_EQ(rs["TASA_V"].aDecimal(), D("0.95"));
}

TEST_F(AreaMonedas, BanksAreAddedRenamedAndDeleted)
{
    llamar(proc("qorSetBancosSis", "C").Param("@NOMBRE", "BANCO NUEVO"));
    Recordset rs = llamar(proc("qorGetBancosSis", "A"));
    long long codigo = 0;
    for (; !rs.Fin(); rs.Siguiente())
        if (rs["NOMBRE"].aTexto() == "BANCO NUEVO")
            codigo = rs["CODIGO"].aEntero();
    // The demo data has four banks, so a code above 4 belongs to the new one. A bank that was not
    // found leaves 0 and stops the test before anything is renamed or deleted.
    ASSERT_GT(codigo, 4);
    // The blanks around the name are deliberate: the list must give them back untrimmed.
    llamar(proc("qorSetBancosSis", "A").Param("@CODIGO", codigo).Param("@NOMBRE", " BANCO RENOMBRADO "));
    EXPECT_TRUE(columna(llamar(proc("qorGetBancosSis", "A")), "NOMBRE").contains(" BANCO RENOMBRADO "));
    llamar(proc("qorSetBancosSis", "B").Param("@CODIGO", codigo));
    EXPECT_EQ(llamar(proc("qorGetBancosSis", "A")).Filas(), 4);
}

TEST_F(AreaMonedas, CollectionRatesAreDatedByTheServerNewestFirst)
{
    Recordset antes = llamar(Comando::Procedimiento("qorGetCajasTasa").Param("@Opcion", "01"));
    llamar(Comando::Procedimiento("qorSetCajasTasa")
               .Param("@Opcion", "01")
               .Param("@IdMoneda", "USD")
               .Param("@Tasa", D("7.71234"))
               .Param("@IdUsuario", "cajero"));
    // A rate of 0 is not stored.
    llamar(Comando::Procedimiento("qorSetCajasTasa")
               .Param("@Opcion", "01")
               .Param("@IdMoneda", "USD")
               .Param("@Tasa", D("0"))
               .Param("@IdUsuario", "cajero"));
    Recordset rs = llamar(Comando::Procedimiento("qorGetCajasTasa").Param("@Opcion", "01"));
    // Two saves were sent but just one row is added, because the zero rate is dropped. The cursor
    // stands on the first row, which must be the newest.
    ASSERT_EQ(rs.Filas(), antes.Filas() + 1);
    EXPECT_EQ(rs["IdMoneda"].aTexto(), "USD");
    EXPECT_EQ(rs["Tasa"].aDecimal(), D("7.71234"));
    EXPECT_EQ(rs["IdUsuario"].aTexto(), "cajero");
    // No date was sent with the save, so the stored one is compared with this machine's clock,
    // allowing 60 seconds either way.
    EXPECT_LE(qAbs(rs["Fecha"].aFechaHora().secsTo(QDateTime::currentDateTime())), 60);

    QStringList monedas =
        columna(llamar(Comando::Procedimiento("qorGetMonedas").Param("@Opcion", "10")), "IdMoneda");
    EXPECT_EQ(monedas, QStringList{"USD"});
}

} // namespace
