/*
 * Checks Formato, which writes numbers, texts and dates by a pattern, against tables of patterns
 * and expected texts. Numbers enter as Decimal, so their ties are exact, and are rounded before
 * signs, grouping and sections are written. Dates also depend on the region in force, which
 * FijarRegionFormato and FijarFechaCorta change for later calls. The tests therefore share that
 * setting, and the fixture puts the Spanish region back around each one.
 */
#include <gtest/gtest.h>

#include "platform/text/Formato.h"
#include "support/Pruebas.h"

using namespace tramonta;
using tramonta::pruebas::D;

namespace
{

// Tests that switch the region rely on this fixture to undo it. Setting the region also restores
// its short date: one test ends with yyyy-MM-dd in force, and the next expects 05/08/2024.
class FormatoTest : public ::testing::Test
{
protected:
    void SetUp() override { FijarRegionFormato(RegionFormato::Espanol()); }
    // Needed besides SetUp so that tests outside this fixture do not inherit a region left by the
    // last one here.
    void TearDown() override { FijarRegionFormato(RegionFormato::Espanol()); }
};

struct CasoNumero {
    const char* patron;
    const char* valor;
    const char* texto;
};

TEST_F(FormatoTest, NumberFormatsOfTheScreensAndLayouts)
{
    // A 0 forces a digit and a # shows one only if the value has it, so 0 under "#,###.##" leaves
    // just the point and under "###" nothing. The places before the point set no upper limit:
    // "##0.00" writes 1234567.50 in full. A comma among them turns on grouping by thousands
    // wherever it stands. Rounding comes before grouping, so 999.995 gains a digit and a comma:
    // 1,000.00.
    for (const auto& c : {
             CasoNumero{"##,##0.00", "0", "0.00"},
             CasoNumero{"##,##0.00", "0.5", "0.50"},
             CasoNumero{"##,##0.00", "1500", "1,500.00"},
             CasoNumero{"##,##0.00", "1234567.891", "1,234,567.89"},
             CasoNumero{"##,##0.00", "-1234.5", "-1,234.50"},
             CasoNumero{"##,##0.00", "123", "123.00"},
             CasoNumero{"#,##0.00", "999.995", "1,000.00"},
             CasoNumero{"#,##0.00", "12", "12.00"},
             CasoNumero{"##0.00", "1234567.5", "1234567.50"},
             CasoNumero{"##0.00", "-5.5", "-5.50"},
             CasoNumero{"##0.00", "0.07", "0.07"},
             CasoNumero{"#,###.##", "1500", "1,500."}, // the point stays, as it always did
             CasoNumero{"#,###.##", "1234.5", "1,234.5"},
             CasoNumero{"#,###.##", "1234.567", "1,234.57"},
             CasoNumero{"#,###.##", "0.5", ".5"},
             CasoNumero{"#,###.##", "0", "."},
             CasoNumero{"#,###.#####", "7.85", "7.85"},
             CasoNumero{"#,###.#####", "7.123456", "7.12346"},
             CasoNumero{"#,###.#####", "1", "1."},
             CasoNumero{"#,###", "2024", "2,024"},
             CasoNumero{"#,###", "1234567", "1,234,567"},
             CasoNumero{"#,###", "0", ""},
             CasoNumero{"#,###", "0.5", "1"},
             CasoNumero{"###", "30", "30"},
             CasoNumero{"###", "1234", "1234"},
             CasoNumero{"###", "0", ""},
             CasoNumero{"####", "2024", "2024"},
             CasoNumero{"##,##0.0000", "7.5", "7.5000"},
             CasoNumero{"##,##0.00000", "7.123456", "7.12346"},
             CasoNumero{"0.00", "-0.004", "0.00"}, // rounds to nothing: no sign
             CasoNumero{"00", "5", "05"},
         })
        EXPECT_EQ(Formato(D(c.valor), QString::fromUtf8(c.patron)), QString::fromUtf8(c.texto))
            << c.patron << " " << c.valor;
}

TEST_F(FormatoTest, NumberFormatsRoundHalfAwayFromZero)
{
    // Formato rounds ties away from zero, unlike Decimal's division, which goes to even when no
    // mode is given: 0.125 is written 0.13 here, while 1/8 to two places gives 0.12.
    for (const auto& c : {
             CasoNumero{"##,##0.00", "0.125", "0.13"},
             CasoNumero{"##,##0.00", "2.675", "2.68"},
             CasoNumero{"##,##0.00", "1.005", "1.01"},
             CasoNumero{"##,##0.00", "0.005", "0.01"},
             CasoNumero{"##,##0.00", "-0.005", "-0.01"},
             CasoNumero{"##,##0.00", "-0.125", "-0.13"},
             CasoNumero{"##,##0.00", "-2.675", "-2.68"},
             CasoNumero{"###", "2.5", "3"},
             CasoNumero{"###", "-2.5", "-3"},
         })
        EXPECT_EQ(Formato(D(c.valor), QString::fromUtf8(c.patron)), QString::fromUtf8(c.texto))
            << c.patron << " " << c.valor;
}

TEST_F(FormatoTest, SectionsLiteralsPercentAndScaling)
{
    // Sections split at semicolons into positive, negative and zero. The negative section writes
    // its own mark, so -5 becomes (5.00) without a minus; if it is empty, the first section is
    // used with a minus. A zero without a section of its own also uses the first. A semicolon
    // inside quotes does not split.
    for (const auto& c : {
             // Without a negative section the minus goes ahead of the literals, as in -$1,234.50.
             // A percent sign multiplies by 100 before rounding: 0.125 is 12.5 and gives 13%. A
             // comma after the last digit place divides by 1000: 1234567 is 1234.567 and gives
             // 1,235.
             CasoNumero{"0.00;(0.00);cero", "5", "5.00"},
             CasoNumero{"0.00;(0.00);cero", "-5", "(5.00)"},
             CasoNumero{"0.00;(0.00);cero", "0", "cero"},
             CasoNumero{"0.00;;", "-5", "-5.00"},
             CasoNumero{"0.00;(0.00)", "0", "0.00"},
             CasoNumero{"$#,##0.00", "1234.5", "$1,234.50"},
             CasoNumero{"$#,##0.00", "-1234.5", "-$1,234.50"},
             CasoNumero{"\\Q 0.00", "5", "Q 5.00"},
             CasoNumero{"\"Q;\" 0.00", "5", "Q; 5.00"},
             CasoNumero{"0%", "0.125", "13%"},
             CasoNumero{"#,##0,", "1234567", "1,235"},
             CasoNumero{"##-##", "1234", "12-34"},
             CasoNumero{".00", "12.5", "12.50"},
         })
        EXPECT_EQ(Formato(D(c.valor), QString::fromUtf8(c.patron)), QString::fromUtf8(c.texto))
            << c.patron << " " << c.valor;
}

TEST_F(FormatoTest, ALongRunOfScalingCommasIsRefusedNotDividedByZero)
{
    // Twelve commas divide by 10^36: still a number. One more has no place any value could keep.
    EXPECT_EQ(Formato(D("1234567"), "0" + QString(12, u',')), "0");
    // A comma just before the point scales as well: 1 becomes 0.001, which two places round to
    // 0.00.
    EXPECT_EQ(Formato(D("1"), "0,.00"), "0.00");
    // Thirteen commas would divide by 10^39, a number of 40 digits, so this is the first count
    // refused.
    for (int comas : {13, 40, 200})
        EXPECT_THROW(Formato(D("1"), "0" + QString(comas, u',')), tramonta::ErrorFormato) << comas;
    // The value is negative so that the second section is the one used, with its commas in front
    // of a point.
    EXPECT_THROW(Formato(D("-5"), "0.00;(0" + QString(50, u',') + ".00)"), tramonta::ErrorFormato);
    // A value whose cents cannot be written in 38 digits is our error too, never a wrapped number.
    EXPECT_THROW(Formato(D(std::string(38, '9').c_str()), "##,##0.00"), tramonta::ErrorDesbordeDecimal);
}

TEST_F(FormatoTest, EmptyFormatAndText)
{
    EXPECT_EQ(Formato(D("1500.00"), ""), "1500");
    // Text that reads as a number is formatted as one, and here thousands commas and surrounding
    // blanks are allowed, though Decimal::leer refuses both. Other text comes back as it was, and
    // empty text stays empty.
    EXPECT_EQ(Formato(QStringLiteral("1,500"), "##,##0.00"), "1,500.00");
    EXPECT_EQ(Formato(QStringLiteral(" 12.5 "), "#,###.##"), "12.5");
    EXPECT_EQ(Formato(QStringLiteral("ABC"), "##,##0.00"), "ABC");
    EXPECT_EQ(Formato(QString(), "##,##0.00"), "");
}

struct CasoFecha {
    const char* patron;
    const char* texto;
};

// Day 5, month 8, hour 3 of the afternoon, minute 7 and second 9 are different single digits, so a
// swapped field or a missing leading zero shows in the text.
const QDateTime Tarde(QDate(2024, 8, 5), QTime(15, 7, 9));

TEST_F(FormatoTest, DateFormatsOfTheScreensAndLayouts)
{
    // Letter case does not tell months from minutes; position does. MM is minutes after an hour or
    // before seconds, and the month otherwise, so YYYYMMDDHHMMSS uses it in both senses. A
    // half-day mark anywhere in the pattern switches the hours to twelve: AMPM writes the region's
    // own mark, while AM/PM and a/p keep the letters and case of the pattern.
    for (const auto& c : {
             // In the row "q y w ww" the values are quarter 3, day 218 of the year, weekday 2 and
             // week 32; Monday is 2 because the count starts on Sunday.
             CasoFecha{"dd-MMM-yyyy", "05-ago-2024"},
             CasoFecha{"dd-mmm-yyyy", "05-ago-2024"},
             CasoFecha{"dd-MMM-yyyy HH:MM:SS AMPM", "05-ago-2024 03:07:09 p.m."},
             CasoFecha{"dd-MMM-yyyy   HH:MM:SS", "05-ago-2024   15:07:09"},
             CasoFecha{"dd-MMM-yyyy HH:MM:SS", "05-ago-2024 15:07:09"},
             CasoFecha{"dd-MMM-yyyy hh:mm:ss", "05-ago-2024 15:07:09"},
             CasoFecha{"dd-MMM-yyyy  HH:MM AMPM", "05-ago-2024  03:07 p.m."},
             CasoFecha{"dd-mmm-yyyy hh:mm:ss AM/PM", "05-ago-2024 03:07:09 PM"},
             CasoFecha{"yyyy-MM-dd", "2024-08-05"},
             CasoFecha{"HH:MM:SS", "15:07:09"},
             CasoFecha{"HH:MM AMPM", "03:07 p.m."},
             CasoFecha{"h:mm AM/PM", "3:07 PM"},
             CasoFecha{"h:mm am/pm", "3:07 pm"},
             CasoFecha{"h:mm a/p", "3:07 p"},
             CasoFecha{"YYYYMMDDHHMMSS", "20240805150709"},
             CasoFecha{"DD/MM/YYYY", "05/08/2024"},
             CasoFecha{"DD-MM-yyyy", "05-08-2024"},
             CasoFecha{"mm:ss", "07:09"},
             CasoFecha{"d/m/yy", "5/8/24"},
             CasoFecha{"dddd d \"de\" mmmm", "lunes 5 de agosto"},
             CasoFecha{"ddd", "lun"},
             CasoFecha{"q y w ww", "3 218 2 32"},
             CasoFecha{"Short Date", "05/08/2024"},
             CasoFecha{"General Date", "05/08/2024 03:07:09 p.m."},
             CasoFecha{"\\d\\d dd", "dd 05"},
         })
        EXPECT_EQ(Formato(Tarde, QString::fromUtf8(c.patron)), QString::fromUtf8(c.texto)) << c.patron;
}

TEST_F(FormatoTest, TwelveHourClockAroundMidnightAndNoon)
{
    const QString patron = QStringLiteral("dd-MMM-yyyy HH:MM:SS AMPM");
    // Hour 0 is written as 12 a.m. and noon as 12 p.m.; without a mark, as in the last check,
    // midnight stays 00.
    EXPECT_EQ(Formato(QDateTime(QDate(2024, 1, 9), QTime(0, 5, 3)), patron), "09-ene-2024 12:05:03 a.m.");
    EXPECT_EQ(Formato(QDateTime(QDate(2024, 12, 31), QTime(12, 0, 0)), patron), "31-dic-2024 12:00:00 p.m.");
    EXPECT_EQ(Formato(QDateTime(QDate(2024, 5, 1), QTime(11, 59, 59)), patron), "01-may-2024 11:59:59 a.m.");
    EXPECT_EQ(Formato(QDateTime(QDate(2024, 5, 1), QTime(0, 5)), "HH:MM"), "00:05");
}

TEST_F(FormatoTest, RegionalSettingIsOneSwitch)
{
    FijarRegionFormato(RegionFormato::Ingles());
    EXPECT_EQ(Formato(Tarde, "dd-MMM-yyyy HH:MM:SS AMPM"), "05-Aug-2024 03:07:09 PM");
    EXPECT_EQ(Formato(Tarde, "Short Date"), "8/5/2024");
    FijarRegionFormato(RegionFormato::Espanol());
    // This must follow the change of region, since setting a region replaces the short date.
    FijarFechaCorta(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(Formato(Tarde.date(), "Short Date"), "2024-08-05");
    EXPECT_EQ(Formato(Tarde.date(), "General Date"), "2024-08-05"); // a date alone shows no time
    // A date-time that holds no date gives empty text instead of an error.
    EXPECT_EQ(Formato(QDateTime(), "dd-MMM-yyyy"), "");
}

// A pattern that names the region's short date or long time writes them as the region has them at
// each call, also when the same patterns were formatted before, around and inside it.
TEST_F(FormatoTest, ARegionsDateAndTimeInsideAPatternFollowTheRegionAtEachCall)
{
    // ddddd stands for the region's short date and ttttt for its long time, each with a pattern of
    // its own inside this one.
    const char* anidado = "ddddd \"a las\" ttttt";
    // The second round repeats the calls once each pattern has already been used, and must give
    // the same texts.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        EXPECT_EQ(Formato(Tarde, "dd/MM/yyyy"), "05/08/2024");
        EXPECT_EQ(Formato(Tarde, anidado), "05/08/2024 a las 03:07:09 p.m.");
        EXPECT_EQ(Formato(Tarde, "hh:mm:ss AMPM"), "03:07:09 p.m.");
    }
    FijarFechaCorta(QStringLiteral("yyyy-MM-dd"));
    // The pattern is the same as in the loop, so a result or expansion kept from there would still
    // show 05/08/2024.
    EXPECT_EQ(Formato(Tarde, anidado), "2024-08-05 a las 03:07:09 p.m.");
    FijarRegionFormato(RegionFormato::Ingles());
    // The English region replaces the short date set by hand and writes the hour without a leading
    // zero.
    EXPECT_EQ(Formato(Tarde, anidado), "8/5/2024 a las 3:07:09 PM");
}

} // namespace
