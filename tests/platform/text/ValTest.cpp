/*
 * Checks how Val reads a number from the front of a text and returns it as an exact Decimal. Most
 * cases are table rows pairing an input with the expected value as decimal text, which
 * Decimal::leer parses, so no expectation passes through binary floating point. Input that yields
 * no number gives 0 instead of an error. The last test covers the optional second argument, which
 * tells a true 0 or a shortened figure from one that could not be held.
 */
#include <gtest/gtest.h>

#include "platform/text/Val.h"

using tramonta::Decimal;
using tramonta::Val;

namespace
{

// valor is parsed with Decimal::leer and dereferenced unchecked, so each row must hold a valid
// decimal text.
struct CasoVal {
    const char* texto;
    const char* valor;
};

TEST(Val, ReadsTheNumberAtTheStart)
{
    // Reading stops at the first character that cannot continue the number and keeps what came
    // before it: "1.2.3" ends at the second point and gives 1.2, while "--5" has no digit yet when
    // it stops and gives 0.
    for (const auto& c : {
             CasoVal{"", "0"},
             CasoVal{"abc", "0"},
             CasoVal{"Q 15.00", "0"},
             CasoVal{"$5", "0"},
             CasoVal{"15.00 Q", "15"},
             CasoVal{"12abc", "12"},
             CasoVal{"1.2.3", "1.2"},
             CasoVal{"1,234.50", "1"}, // the comma is no separator for Val itself
             CasoVal{".5", "0.5"},
             CasoVal{"-.5", "-0.5"},
             CasoVal{"12.", "12"},
             CasoVal{"+7", "7"},
             CasoVal{"--5", "0"},
             CasoVal{"-0", "0"},
             CasoVal{"0.1", "0.1"},
             CasoVal{"1234.50", "1234.5"},
         })
        EXPECT_EQ(Val(QString::fromUtf8(c.texto)), *Decimal::leer(c.valor)) << c.texto;
}

TEST(Val, SkipsBlanksTabsAndLineFeedsAnywhere)
{
    // Skipping also works inside a number, between sign, digits and point: "- 3 . 5" reads as
    // -3.5, and "1e 2" still finds its exponent and gives 100.
    for (const auto& c : {
             CasoVal{"12 345", "12345"}, CasoVal{"  -3.5", "-3.5"}, CasoVal{"- 3 . 5", "-3.5"},
             CasoVal{"\t1\n2", "12"}, CasoVal{"1e 2", "100"}, CasoVal{"   ", "0"},
             CasoVal{"12\r3", "12"}, // a carriage return is not among the skipped characters
         })
        EXPECT_EQ(Val(QString::fromUtf8(c.texto)), *Decimal::leer(c.valor)) << c.texto;
}

TEST(Val, Exponents)
{
    // E and D both open an exponent. One without digits is dropped and the mantissa kept, so "1E+"
    // is 1.
    for (const auto& c : {
             CasoVal{"1E3", "1000"},
             CasoVal{"1.5e-2", "0.015"},
             CasoVal{"2D2", "200"},
             CasoVal{"2d+2", "200"},
             CasoVal{"1E", "1"},
             CasoVal{"1E+", "1"},
             CasoVal{"-2.5E1x", "-25"},
             CasoVal{"1E400", "0"},  // beyond what an amount can hold
             CasoVal{"1E-400", "0"}, // below the smallest place kept
             CasoVal{"5E-28", "0.0000000000000000000000000005"},
         })
        EXPECT_EQ(Val(QString::fromUtf8(c.texto)), *Decimal::leer(c.valor)) << c.texto;
}

TEST(Val, HexadecimalAndOctalAsTheOldRuntimeSizedThem)
{
    // The sign depends on the narrowest size that fits: &H8000 is 32768 - 65536 = -32768, while
    // &H10000 needs a 17th bit, is read as 32 bits and stays 65536. &H100000000 exceeds 32 bits
    // and gives 0.
    for (const auto& c : {
             CasoVal{"&H1F", "31"},
             CasoVal{"&h1f", "31"},
             CasoVal{"&HFFFF", "-1"}, // fits 16 bits: a signed 16-bit number
             CasoVal{"&H8000", "-32768"},
             CasoVal{"&H10000", "65536"},
             CasoVal{"&HFFFFFFFF", "-1"}, // fits 32 bits: a signed 32-bit number
             CasoVal{"&H100000000", "0"},
             CasoVal{"&O17", "15"},
             CasoVal{"&O8", "0"},
             CasoVal{"&X1", "0"},
             CasoVal{"& H 1 F", "31"},
             CasoVal{"&H", "0"},
         })
        EXPECT_EQ(Val(QString::fromUtf8(c.texto)), *Decimal::leer(c.valor)) << c.texto;
}

TEST(Val, IsExactForAmounts)
{
    // With binary doubles 0.1 + 0.2 differs from 0.3, so this equality holds only for decimal
    // arithmetic.
    EXPECT_EQ(Val("0.1") + Val("0.2"), Val("0.3"));
    EXPECT_EQ(Val("1234567890123.45").texto(), "1234567890123.45");
    EXPECT_EQ(Val("2.675").texto(), "2.675");
}

TEST(Val, TellsWhenTheNumberReadIsNotTheNumberWritten)
{
    struct Caso {
        QString texto;
        const char* valor;
        bool inexacto;
    };
    const Caso casos[] = {
        {QStringLiteral("1234.50"), "1234.5", false},
        {QString(30, u'9'), "999999999999999999999999999999", false},
        {QStringLiteral("1") + QString(37, u'0'), "10000000000000000000000000000000000000", false},
        {QString(34, u'9'), "9999999999999999999999999999990000", true}, // digits past the 30th dropped
        {QString(39, u'9'), "0", true},                                  // beyond 38 digits
        {QStringLiteral("1E40"), "0", true},
        {QStringLiteral("&H1FFFFFFFF"), "0", true},
        {QStringLiteral("&HFFFF"), "-1", false},
        {QStringLiteral("abc"), "0", false},
    };
    for (const auto& c : casos) {
        // Starts as the opposite of the expected flag, so a Val that left it untouched would fail
        // in the true cases and in the false ones.
        bool inexacto = !c.inexacto;
        EXPECT_EQ(Val(c.texto, &inexacto), *Decimal::leer(c.valor)) << c.texto.toStdString();
        EXPECT_EQ(inexacto, c.inexacto) << c.texto.toStdString();
    }
}

} // namespace
