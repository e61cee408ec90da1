/*
 * Checks Decimal by writing values as text, running one operation and comparing mostly the text
 * that comes back. Text is compared because equality ignores trailing zeros, so 1.50 equals 1.5
 * and only texto() shows how many places a result carries. The rounding tests build on each other:
 * redondeado is checked mode by mode, the named roundings are held to it, and division is then
 * held to the rounded value of its quotient. Further tests cover reading, the limit of 38 digits,
 * comparison across scales, and the conversions to textoVB and to double.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text/Decimal.h"
#include "support/Pruebas.h"

using tramonta::Decimal;
using tramonta::pruebas::D;

namespace
{

// One row: valor rounded to decimales places, with the text expected when a tie goes to the even
// digit (par) and when it goes away from zero (lejos).
struct CasoRedondeo {
    const char* valor;
    int decimales;
    const char* par;
    const char* lejos;
};

TEST(Decimal, TheTwoRoundings)
{
    // The two columns differ on exact ties whose kept digit is even: 2.345 gives 2.34 or 2.35,
    // while 2.355 gives 2.36 both ways. 2.3451 is past the half, so both go up, and the zeros
    // ending 1.00500 leave it a tie. Rounding does not pad: 7 to two places stays "7".
    for (const auto& c : {CasoRedondeo{"2.345", 2, "2.34", "2.35"}, CasoRedondeo{"2.355", 2, "2.36", "2.36"},
                          CasoRedondeo{"-2.345", 2, "-2.34", "-2.35"}, CasoRedondeo{"0.5", 0, "0", "1"},
                          CasoRedondeo{"1.5", 0, "2", "2"}, CasoRedondeo{"2.3451", 2, "2.35", "2.35"},
                          CasoRedondeo{"7", 2, "7", "7"}, CasoRedondeo{"1.00500", 2, "1.00", "1.01"}}) {
        EXPECT_EQ(D(c.valor).redondeadoPar(c.decimales).texto(), c.par) << c.valor;
        EXPECT_EQ(D(c.valor).redondeadoLejos(c.decimales).texto(), c.lejos) << c.valor;
    }
}

TEST(Decimal, ArithmeticIsExact)
{
    EXPECT_EQ((D("0.1") + D("0.2")), D("0.3"));
    EXPECT_EQ((D("100.00") - D("0.01")).texto(), "99.99");
    EXPECT_EQ((D("7.5") * D("1.15")).texto(), "8.625");
    // A quotient has no exact end in general, so the number of places is passed in, and the last
    // one is rounded: 2/3 to two places is 0.67, not 0.66.
    EXPECT_EQ(D("10").dividido(D("3"), 5).texto(), "3.33333");
    EXPECT_EQ(D("2").dividido(D("3"), 2).texto(), "0.67");
    EXPECT_THROW(D("1").dividido(D("0")), std::domain_error);
    EXPECT_TRUE(D("1.50") == D("1.5"));
    EXPECT_LT(D("-0.01"), D("0"));
    // 30 digits before the point and 8 after it make 38, the most a value can hold.
    EXPECT_EQ(D("123456789012345678901234567890.12345678").texto(),
              "123456789012345678901234567890.12345678");
}

TEST(Decimal, Reading)
{
    // A plus sign is accepted, and digits may be absent on one side of the point, though not on
    // both.
    for (const char* bueno : {"12", "-1.5", "+0.25", ".5", "3."})
        EXPECT_TRUE(Decimal::leer(bueno).has_value()) << bueno;
    for (const char* malo : {"", "-", ".", "1,000", "1e3", " 1", "abc", "1.2.3"})
        EXPECT_FALSE(Decimal::leer(malo).has_value()) << malo;
    EXPECT_EQ(D(".5").texto(), "0.5");
    // conEscala pads with zeros up to the places asked for, which rounding does not do.
    EXPECT_EQ(D("-0.05").conEscala(4).texto(), "-0.0500");
    // The sum of the doubles is slightly above 0.3; ten places cut that excess away, and the zeros
    // left behind are not written.
    EXPECT_EQ(Decimal::desdeDouble(0.1 + 0.2, 10).texto(), "0.3");
}

// A short text is read by a path of its own; the same digits with zeros ahead of them, too long for
// it, are read by the general one, and both must give the same value with the same places.
TEST(Decimal, AShortNumberReadsAsTheSameDigitsBehindLeadingZeros)
{
    // The fixed seed gives the same texts on each run, so a failure can be repeated; SCOPED_TRACE
    // shows the text that caused it.
    std::mt19937 azar(20261217);
    // Ten of the sixteen characters are digits and the point appears twice, so many texts are
    // valid numbers while misplaced signs, second points and stray letters still turn up often.
    const std::string letras = "0123456789..-+x ";
    for (int caso = 0; caso < 200000; ++caso) {
        std::string t(azar() % 19, ' ');
        for (char& c : t)
            c = letras[azar() % letras.size()];
        SCOPED_TRACE(t);
        const auto corto = Decimal::leer(t);
        // A text without digits has to be refused and then skipped: the zeros added below would
        // give it digits, turning a lone "-" into a readable zero.
        if (t.find_first_of("0123456789") == std::string::npos) {
            EXPECT_FALSE(corto.has_value());
            continue;
        }
        // The zeros must go behind the sign, as "-1.5" has to become "-000…01.5"; put in front,
        // they would make the text invalid.
        const size_t signo = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
        // At most 18 characters plus 20 zeros make 38, so the long form does not run into the
        // refusal of 39 digits.
        const auto largo = Decimal::leer(t.substr(0, signo) + std::string(20, '0') + t.substr(signo));
        ASSERT_EQ(corto.has_value(), largo.has_value());
        if (corto) {
            ASSERT_EQ(corto->texto(), largo->texto());
        }
    }
}

TEST(Decimal, EveryStepThatWouldPassThirtyEightDigitsThrowsInsteadOfWrapping)
{
    using tramonta::ErrorDesbordeDecimal;
    // 38 nines is the largest magnitude held, so adding one already needs a 39th digit.
    const Decimal treintaYOcho = D(std::string(38, '9').c_str());
    const Decimal treintaYCuatro = D(std::string(34, '9').c_str());
    const Decimal tasa = D("7.82345");
    EXPECT_THROW(treintaYOcho + Decimal(1), ErrorDesbordeDecimal);
    EXPECT_THROW(-treintaYOcho - Decimal(1), ErrorDesbordeDecimal);
    // Two more places multiply the digits held by 100, which would make 40 of them.
    EXPECT_THROW(treintaYOcho.conEscala(2), ErrorDesbordeDecimal); // an amount shown with cents
    // The fifth power of the rate is about 29308, so the product is near 2.9 × 10^38, past the
    // limit even with no decimals kept.
    EXPECT_THROW(treintaYCuatro * tasa * tasa * tasa * tasa * tasa, ErrorDesbordeDecimal);
    // The quotient is about 1.28 × 10^33, which has 34 digits; five places more make 39.
    EXPECT_THROW(treintaYCuatro.dividido(tasa, 5), ErrorDesbordeDecimal);
    EXPECT_THROW(treintaYOcho * treintaYOcho, ErrorDesbordeDecimal); // past 128 bits
    // A negative scale appends zeros: 1 with -38 is a one and 38 zeros, 39 digits in total, while
    // -37 below still fits.
    EXPECT_THROW(Decimal::desdeMantisa(1, -38), ErrorDesbordeDecimal);
    EXPECT_THROW(Decimal::desdeDouble(1e300, 2), ErrorDesbordeDecimal);
    EXPECT_THROW(Decimal::desdeDouble(-1e39, 0), ErrorDesbordeDecimal);
    // Right at the edge the value stays what it is.
    EXPECT_EQ((treintaYOcho - Decimal(1) + Decimal(1)).texto(), std::string(38, '9'));
    EXPECT_EQ(treintaYCuatro.conEscala(2).texto(), std::string(34, '9') + ".00");
    EXPECT_EQ(Decimal::desdeMantisa(1, -37).texto(), "1" + std::string(37, '0'));
    // Reading reports a number that is too long as an empty optional, where arithmetic throws.
    EXPECT_FALSE(Decimal::leer(std::string(39, '9')).has_value());
    // Places far past the 28 carried round to nothing rather than failing.
    EXPECT_TRUE(Decimal::desdeMantisa(123, 300).esCero());
    EXPECT_TRUE(D("1").dividido(treintaYOcho, 2).esCero());
    // The exact product needs 29 places. It is half of the last place carried, falls to zero, and
    // the 28 places remain in the text.
    EXPECT_EQ((D("0.0000000000000000000000000001") * D("0.5")).texto(), "0." + std::string(28, '0'));
}

TEST(Decimal, ComparisonsNeverFailAcrossScales)
{
    // Bringing 37 whole digits to 28 places would take 65 digits, so a comparison that simply
    // rescaled one side would throw here.
    const Decimal grande = D(std::string(37, '9').c_str());
    const Decimal fraccion = D("0.0000000000000000000000000001");
    EXPECT_GT(grande, fraccion);
    EXPECT_LT(-grande, fraccion);
    EXPECT_LT(fraccion, grande);
    EXPECT_GT(-fraccion, -grande);
    EXPECT_NE(grande, fraccion);
    EXPECT_LT(-grande, -fraccion);
    EXPECT_EQ(D("1.50"), D("1.5"));
}

} // namespace

namespace
{

TEST(Decimal, HalfEvenAgainstHalfAway)
{
    // 2.675 and 1.005 have no exact double and would fall just below the half; as decimals they
    // are true ties. A negative value that rounds to zero loses its sign: -0.005 gives 0.00 under
    // half even and -0.01 under half away.
    for (const auto& c :
         {CasoRedondeo{"0.125", 2, "0.12", "0.13"}, CasoRedondeo{"2.675", 2, "2.68", "2.68"},
          CasoRedondeo{"1.005", 2, "1.00", "1.01"}, CasoRedondeo{"0.005", 2, "0.00", "0.01"},
          CasoRedondeo{"0.015", 2, "0.02", "0.02"}, CasoRedondeo{"-0.125", 2, "-0.12", "-0.13"},
          CasoRedondeo{"-2.675", 2, "-2.68", "-2.68"}, CasoRedondeo{"-1.005", 2, "-1.00", "-1.01"},
          CasoRedondeo{"-0.005", 2, "0.00", "-0.01"}, CasoRedondeo{"2.5", 0, "2", "3"},
          CasoRedondeo{"-2.5", 0, "-2", "-3"}, CasoRedondeo{"1.234565", 5, "1.23456", "1.23457"}}) {
        EXPECT_EQ(D(c.valor).redondeadoPar(c.decimales).texto(), c.par) << c.valor;
        EXPECT_EQ(D(c.valor).redondeadoLejos(c.decimales).texto(), c.lejos) << c.valor;
    }
}

// Each rounding mode on a half, on less and more than a half, on either sign, on a value already
// within its places and on the last of 28 places; the named roundings are the modes they name.
TEST(Decimal, EveryRoundingModeOnEveryKindOfRemainder)
{
    using R = Decimal::Redondeo;
    struct Caso {
        const char* valor;
        int decimales;
        const char* mitadPar;
        const char* mitadLejos;
        // Toward plus infinity, so a negative value moves toward zero: -1.283 gives -1.28.
        const char* arriba;
        // Toward minus infinity, so a negative value grows in size: -1.283 gives -1.29.
        const char* abajo;
        const char* haciaCero;
    };
    // A negative number of places acts as zero: 0.5 to -1 gives 1 under half away, where rounding
    // to tens would give 0. In the two long rows the remainder is a single unit in the 28th place,
    // which still has to move Arriba or Abajo by a whole step.
    const Caso casos[] = {
        {"2.345", 2, "2.34", "2.35", "2.35", "2.34", "2.34"},
        {"-2.345", 2, "-2.34", "-2.35", "-2.34", "-2.35", "-2.34"},
        {"2.355", 2, "2.36", "2.36", "2.36", "2.35", "2.35"},
        {"1.283", 2, "1.28", "1.28", "1.29", "1.28", "1.28"},
        {"-1.283", 2, "-1.28", "-1.28", "-1.28", "-1.29", "-1.28"},
        {"1.287", 2, "1.29", "1.29", "1.29", "1.28", "1.28"},
        {"-1.287", 2, "-1.29", "-1.29", "-1.28", "-1.29", "-1.28"},
        {"0.001", 2, "0.00", "0.00", "0.01", "0.00", "0.00"},
        {"-0.001", 2, "0.00", "0.00", "0.00", "-0.01", "0.00"},
        {"2.5", 0, "2", "3", "3", "2", "2"},
        {"-2.5", 0, "-2", "-3", "-2", "-3", "-2"},
        {"0.5", -1, "0", "1", "1", "0", "0"},
        {"1.234565", 5, "1.23456", "1.23457", "1.23457", "1.23456", "1.23456"},
        {"1.30", 2, "1.30", "1.30", "1.30", "1.30", "1.30"},
        {"7", 2, "7", "7", "7", "7", "7"},
        {"1234567890.0000000000000000000000000001", 0, "1234567890", "1234567890", "1234567891", "1234567890",
         "1234567890"},
        {"-0.0000000000000000000000000001", 27, "0.000000000000000000000000000",
         "0.000000000000000000000000000", "0.000000000000000000000000000", "-0.000000000000000000000000001",
         "0.000000000000000000000000000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " to " + std::to_string(c.decimales));
        const Decimal v = D(c.valor);
        EXPECT_EQ(v.redondeado(R::MitadPar, c.decimales).texto(), c.mitadPar);
        EXPECT_EQ(v.redondeado(R::MitadLejos, c.decimales).texto(), c.mitadLejos);
        EXPECT_EQ(v.redondeado(R::Arriba, c.decimales).texto(), c.arriba);
        EXPECT_EQ(v.redondeado(R::Abajo, c.decimales).texto(), c.abajo);
        EXPECT_EQ(v.redondeado(R::HaciaCero, c.decimales).texto(), c.haciaCero);
        EXPECT_EQ(v.redondeadoPar(c.decimales), v.redondeado(R::MitadPar, c.decimales));
        EXPECT_EQ(v.redondeadoLejos(c.decimales), v.redondeado(R::MitadLejos, c.decimales));
        EXPECT_EQ(v.truncado(c.decimales), v.redondeado(R::HaciaCero, c.decimales));
    }
}

// A quotient rounds by the mode it is given exactly as the value it equals does: an exact tie one place
// further, a remainder below or above the half, and a quotient too small for its places.
TEST(Decimal, DivisionRoundsByTheModeItIsGiven)
{
    using R = Decimal::Redondeo;
    struct Caso {
        const char* dividendo;
        const char* divisor;
        int decimales;
        const char* exacto; // the quotient written out, to be rounded as a value
    };
    // Endless quotients are cut at ten places, which leaves them on the same side of the half and
    // with a remainder, so each mode decides as it would on the full quotient.
    const Caso casos[] = {
        {"1", "8", 2, "0.125"},
        {"-1", "8", 2, "-0.125"},
        {"5", "2", 0, "2.5"},
        {"-5", "2", 0, "-2.5"},
        {"7", "2", 0, "3.5"},
        {"2", "3", 2, "0.6666666666"},
        {"-2", "3", 2, "-0.6666666666"},
        {"1", "3", 2, "0.3333333333"},
        {"100.05", "7.70", 2, "12.9935064935"},
        {"1", "4", 1, "0.25"},
        {"3", "1", 2, "3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.dividendo) + " / " + c.divisor);
        const Decimal a = D(c.dividendo), b = D(c.divisor), q = D(c.exacto);
        // Division returns the places asked for, 3/1 giving 3.00, while rounding leaves 3 as it
        // is; conEscala evens out the two texts.
        for (R modo : {R::MitadPar, R::MitadLejos, R::Arriba, R::Abajo, R::HaciaCero})
            EXPECT_EQ(a.dividido(b, c.decimales, modo).texto(),
                      q.redondeado(modo, c.decimales).conEscala(c.decimales).texto());
    }
    // With no mode given, division rounds half to even; half away would give 0.13.
    EXPECT_EQ(D("1").dividido(D("8"), 2).texto(), "0.12");
    // Below the smallest place: zero, or that place where the mode rounds every remainder away.
    const Decimal enorme = D("10000000000000000000000000000000000000");
    EXPECT_EQ(D("1").dividido(enorme, 2, R::Arriba).texto(), "0.01");
    EXPECT_EQ(D("-1").dividido(enorme, 2, R::Abajo).texto(), "-0.01");
    EXPECT_TRUE(D("1").dividido(enorme, 2, R::MitadLejos).esCero());
    // Arriba takes a tiny negative quotient up to zero, the mirror of Abajo just above.
    EXPECT_TRUE(D("-1").dividido(enorme, 2, R::Arriba).esCero());
}

TEST(Decimal, RatesWithFiveDecimalsTimesAmounts)
{
    const Decimal tasa = D("7.85432");
    const Decimal monto = D("1234.56");
    // The places of the factors add up, 2 + 5 = 7, and the product stays unrounded until a
    // rounding is asked for.
    EXPECT_EQ((monto * tasa).texto(), "9696.6292992");
    EXPECT_EQ((monto * tasa).redondeadoPar(2).texto(), "9696.63");
    EXPECT_EQ(monto.dividido(tasa, 2).texto(), "157.18");
}

struct CasoTextoVB {
    const char* valor;
    const char* texto;
};

TEST(Decimal, TextAsTheOldRuntimeWroteIt)
{
    // At most 15 significant digits are written, without trailing zeros. The choice of form comes
    // after that rounding: 999999999999999.5 becomes 10^15 and is written 1E+15. Small values turn
    // to an exponent when plain notation would need more than 15 places, so 0.000000000001 stays
    // plain while 0.0333… becomes 3.33333333333333E-02.
    for (const auto& c : {
             CasoTextoVB{"0", "0"},
             CasoTextoVB{"0.00", "0"},
             CasoTextoVB{"1500.00", "1500"},
             CasoTextoVB{"0.5", "0.5"},
             CasoTextoVB{"-0.5", "-0.5"},
             CasoTextoVB{"12.50000", "12.5"},
             CasoTextoVB{"-1234567.891", "-1234567.891"},
             CasoTextoVB{"123456789012345", "123456789012345"},
             CasoTextoVB{"1234567890123456", "1.23456789012346E+15"},
             CasoTextoVB{"1000000000000000", "1E+15"},
             CasoTextoVB{"999999999999999.5", "1E+15"},
             CasoTextoVB{"12345678901.23456789", "12345678901.2346"},
             CasoTextoVB{"0.3333333333333333333", "0.333333333333333"},
             CasoTextoVB{"0.0333333333333333333", "3.33333333333333E-02"},
             CasoTextoVB{"0.000000000001", "0.000000000001"},
             CasoTextoVB{"-0.0000000000000000000000000001", "-1E-28"},
             CasoTextoVB{"2.675", "2.675"},
         })
        EXPECT_EQ(D(c.valor).textoVB(), c.texto) << c.valor;
}

// A value becomes the double nearest it, the one its digits read back give, whether the mantissa and
// the power of ten are exact as doubles or not.
TEST(Decimal, AsADoubleIsTheNearestOne)
{
    // Doubles hold whole numbers exactly up to 2^53 = 9007199254740992 and powers of ten up to
    // 10^22. Past either limit, a plain division of mantissa by power may round more than once and
    // miss the nearest double.
    for (const char* v :
         {"0", "-0.00", "0.1", "0.3", "2.675", "-1234567.891", "12345.67", "9007199254740991",
          "-9007199254740991", "9007199254740993", "0.9007199254740993", "1.0000000000000000000001",
          "0.0000000000000000000001", "0.00000000000000000000001", "123456789012345678901234567890.5"}) {
        const auto d = Decimal::leer(v);
        ASSERT_TRUE(d.has_value()) << v;
        EXPECT_EQ(d->aDouble(), std::strtod(d->texto().c_str(), nullptr)) << v;
        // The comparison is exact, with no tolerance, but it does not tell -0.0 from 0.0. strtod
        // takes its decimal separator from the C locale, so these checks need one that uses a
        // point.
        EXPECT_EQ(d->aDouble(), std::strtod(v, nullptr)) << v;
    }
}

} // namespace
