// What the screens and reports show for amounts, rates, dates and Null, read from the one place that
// says it.
#include <gtest/gtest.h>

#include "platform/text/Formato.h"
#include "shell/Presentacion.h"
#include "support/Pruebas.h"

using namespace tramonta;
using tramonta::pruebas::D;

namespace
{

TEST(Presentation, RatesShowFivePlacesAndStoredRatesOnlyThoseTheyCarry)
{
    // The fixed form fills up to five places; the brief one drops trailing zeros but keeps the
    // point, so 8 shows as "8.", and it writes no zero before the point. Both round a half upwards
    // here: 0.000005 becomes 0.00001, where half to even would give zero.
    const struct {
        const char* tasa;
        const char* fija;
        const char* breve;
    } casos[] = {
        {"7.8", "7.80000", "7.8"},
        {"8", "8.00000", "8."},
        {"12345.678901", "12,345.67890", "12,345.6789"},
        {"0.000005", "0.00001", ".00001"},
        {"0.1234567", "0.12346", ".12346"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tasa);
        EXPECT_EQ(FormatoTasa(D(c.tasa)), c.fija);
        EXPECT_EQ(Formato(D(c.tasa), PatronTasaBreve), c.breve);
    }
}

TEST(Presentation, AnAmountLabelStartsAtZeroInTheAmountsPattern)
{
    EXPECT_EQ(ImporteCero(), "0.00");
    EXPECT_EQ(ImporteCero(), FormatoImporte(D("0")));
    EXPECT_EQ(FormatoImporte(D("1234.5")), "1,234.50");
}

TEST(Presentation, DatesShowTheRegionalMonthAbbreviation)
{
    // The region is a global setting, so the test picks it before formatting and goes back to
    // Spanish at the end.
    FijarRegionFormato(RegionFormato::Espanol());
    EXPECT_EQ(FormatoFecha(QDate(2024, 8, 5)), "05-ago-2024");
    // The clock has twelve hours: 15:04:09 shows as 03:04:09 p.m.
    EXPECT_EQ(FormatoFechaHora(QDateTime(QDate(2024, 12, 31), QTime(15, 4, 9))), "31-dic-2024 03:04:09 p.m.");
    FijarRegionFormato(RegionFormato::Ingles());
    EXPECT_EQ(FormatoFecha(QDate(2024, 8, 5)), "05-Aug-2024");
    FijarRegionFormato(RegionFormato::Espanol());
}

TEST(Presentation, ANullShowsNothingAndAnyOtherValueItsText)
{
    EXPECT_EQ(TextoMostrado(Valor()), "");
    EXPECT_EQ(TextoMostrado(Valor::Nulo(Valor::Tipo::Decimal)), "");
    EXPECT_EQ(TextoMostrado(Valor("")), "");
    EXPECT_EQ(TextoMostrado(Valor("gt")), "gt");
    EXPECT_EQ(TextoMostrado(Valor(23)), "23");
    // No amount pattern is applied here, so the trailing zero of 1.50 is lost.
    EXPECT_EQ(TextoMostrado(Valor(D("1.50"))), "1.5");
}

} // namespace
