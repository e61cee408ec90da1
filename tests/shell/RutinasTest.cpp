/*
 * Pins down the exact output of the general text routines: amounts in Spanish words, captions read
 * as numbers, padding, month and day names, long dates, Null defaults, list lookup and account
 * masks. Most tests run a table of inputs and expected texts, where blanks and letter case count.
 * The amount words are also checked the other way round, by a small reader that turns them back
 * into a number for random amounts of each size. Tests that depend on the regional format or the
 * company mask set that global state themselves before calling.
 */
#include <QStringList>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "platform/text/Formato.h"
#include "shell/Rutinas.h"
#include "support/Pruebas.h"

using namespace tramonta;
using tramonta::pruebas::D;

namespace
{

// The amount is kept as text and parsed into a Decimal, so a case such as 2.675 is an exact tie
// and not the nearest binary fraction.
struct CasoLetras {
    const char* monto;
    const char* letras;
};

TEST(NumeroALetras, ExamplesAndEdges)
{
    // Rounding to cents comes before the words, so 2.999 carries into the whole part and reads
    // TRES CON 00/100. A negative amount loses its whole part but keeps its cents: -5.5 reads CERO
    // CON 50/100. One is written UN, also before MIL, so 1000 is UN MIL.
    for (const auto& c : {
             CasoLetras{"0", "CERO CON 00/100"},
             CasoLetras{"0.5", "CERO CON 50/100"},
             CasoLetras{"1", "UN CON 00/100"},
             CasoLetras{"10", "DIEZ CON 00/100"},
             CasoLetras{"15", "QUINCE CON 00/100"},
             CasoLetras{"16", "DIECISEIS CON 00/100"},
             CasoLetras{"20", "VEINTE CON 00/100"},
             CasoLetras{"21", "VEINTIUN CON 00/100"},
             CasoLetras{"29", "VEINTINUEVE CON 00/100"},
             CasoLetras{"30", "TREINTA CON 00/100"},
             CasoLetras{"31", "TREINTA Y UN CON 00/100"},
             CasoLetras{"100", "CIEN CON 00/100"},
             CasoLetras{"101", "CIENTO UN CON 00/100"},
             CasoLetras{"115", "CIENTO QUINCE CON 00/100"},
             CasoLetras{"200", "DOSCIENTOS CON 00/100"},
             CasoLetras{"999", "NOVECIENTOS NOVENTA Y NUEVE CON 00/100"},
             CasoLetras{"1000", "UN MIL CON 00/100"},
             CasoLetras{"1001", "UN MIL UN CON 00/100"},
             CasoLetras{"1234.5", "UN MIL DOSCIENTOS TREINTA Y CUATRO CON 50/100"},
             CasoLetras{"1250.75", "UN MIL DOSCIENTOS CINCUENTA CON 75/100"},
             CasoLetras{"21345.67", "VEINTIUN MIL TRESCIENTOS CUARENTA Y CINCO CON 67/100"},
             CasoLetras{"1500000", "UN MILLON QUINIENTOS MIL CON 00/100"},
             CasoLetras{"2000050.10", "DOS MILLONES CINCUENTA CON 10/100"},
             CasoLetras{"1000001", "UN MILLON UN CON 00/100"},
             CasoLetras{"-5.5", "CERO CON 50/100"},
             CasoLetras{"-0.005", "CERO CON 00/100"},
             CasoLetras{"2.999", "TRES CON 00/100"},
             CasoLetras{"2147483647.99",
                        "DOS MIL CIENTO CUARENTA Y SIETE MILLONES CUATROCIENTOS OCHENTA Y TRES MIL "
                        "SEISCIENTOS CUARENTA Y SIETE CON 99/100"},
         })
        EXPECT_EQ(NumeroALetras(D(c.monto)), QString::fromUtf8(c.letras)) << c.monto;
}

TEST(NumeroALetras, WholeMillionsLeaveTwoBlanksBeforeCon)
{
    // When nothing follows the scale word, two blanks stand before CON; 1000001 above has single
    // blanks throughout. Only exact comparisons like these guard that spacing, because LeerLetras
    // skips empty parts.
    for (const auto& c : {
             CasoLetras{"1000000", "UN MILLON  CON 00/100"},
             CasoLetras{"2000000", "DOS MILLONES  CON 00/100"},
             CasoLetras{"5000000.25", "CINCO MILLONES  CON 25/100"},
         })
        EXPECT_EQ(NumeroALetras(D(c.monto)), QString::fromUtf8(c.letras)) << c.monto;
}

TEST(NumeroALetras, CentsAreRoundedHalfToEven)
{
    // A tie goes to the even cent: 0.125 gives 12 but 0.135 gives 14, and 2.675 gives 68 because 7
    // is odd. The sign does not change this, as -5.555 gives 56.
    for (const auto& c : {
             CasoLetras{"0.125", "CERO CON 12/100"},
             CasoLetras{"0.135", "CERO CON 14/100"},
             CasoLetras{"1.005", "UN CON 00/100"},
             CasoLetras{"2.675", "DOS CON 68/100"},
             CasoLetras{"0.005", "CERO CON 00/100"},
             CasoLetras{"-5.555", "CERO CON 56/100"},
         })
        EXPECT_EQ(NumeroALetras(D(c.monto)), QString::fromUtf8(c.letras)) << c.monto;
}

TEST(NumeroALetras, LeavesTheRoundedAmountInTheCallersVariable)
{
    // A variable that can be written to is rounded in place, so the caller goes on with 2.68. A
    // const amount keeps its 2.675, and callers that still need the unrounded value must pass it
    // that way.
    Decimal monto = D("2.675");
    EXPECT_EQ(NumeroALetras(monto), "DOS CON 68/100");
    EXPECT_EQ(monto.texto(), "2.68");
    const Decimal fijo = D("2.675");
    NumeroALetras(fijo);
    EXPECT_EQ(fijo.texto(), "2.675");
}

// From a thousand millions on, the plural of each million power follows its whole count, and every
// amount a Decimal holds has its words: none is refused.
TEST(NumeroALetras, AThousandMillionsAndBeyondHaveTheirWords)
{
    // Scale words step by a million, with MIL counting inside each step, so 10^12 is UN BILLON and
    // 10^9 is UN MIL MILLONES. The plural looks at the whole count: 2001 millions take MILLONES
    // although the count ends in UN. 2147483647.995 ties at 99.5 cents, goes to the even 100 and
    // carries into the whole part.
    for (const auto& c : {
             CasoLetras{"1000000000.00", "UN MIL MILLONES  CON 00/100"},
             CasoLetras{"2001000000.00", "DOS MIL UN MILLONES  CON 00/100"},
             CasoLetras{"3000000000.00", "TRES MIL MILLONES  CON 00/100"},
             CasoLetras{"1001000001", "UN MIL UN MILLONES UN CON 00/100"},
             CasoLetras{"2147483648", "DOS MIL CIENTO CUARENTA Y SIETE MILLONES CUATROCIENTOS OCHENTA Y "
                                      "TRES MIL SEISCIENTOS CUARENTA Y OCHO CON 00/100"},
             CasoLetras{"2147483647.995", "DOS MIL CIENTO CUARENTA Y SIETE MILLONES CUATROCIENTOS OCHENTA Y "
                                          "TRES MIL SEISCIENTOS CUARENTA Y OCHO CON 00/100"},
             CasoLetras{"1000000000000", "UN BILLON  CON 00/100"},
             CasoLetras{"1000001000000", "UN BILLON UN MILLON  CON 00/100"},
             CasoLetras{"2000000000005.10", "DOS BILLONES CINCO CON 10/100"},
             CasoLetras{"922337203685477.58",
                        "NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL "
                        "DOSCIENTOS TRES MILLONES SEISCIENTOS OCHENTA Y CINCO MIL "
                        "CUATROCIENTOS SETENTA Y SIETE CON 58/100"},
             CasoLetras{"1000000000000000000", "UN TRILLON  CON 00/100"},
             CasoLetras{"99000000000000000000000000000000000000", "NOVENTA Y NUEVE SEXTILLONES  CON 00/100"},
             CasoLetras{"-3000000000", "CERO CON 00/100"},
         })
        EXPECT_EQ(NumeroALetras(D(c.monto)), QString::fromUtf8(c.letras)) << c.monto;
}

// The words read back as a number, word by word; -1 for a word it does not know or a plural that
// does not match its count.
Decimal::Mantisa LeerLetras(const QString& letras, int* centavos)
{
    // The position in each table gives the value: index + 1 for units, times ten for tens and
    // times a hundred for hundreds, while especiales starts at 11. The order of the entries must
    // therefore stay as it is.
    static const QStringList unidades = {"UN",   "DOS",   "TRES", "CUATRO", "CINCO",
                                         "SEIS", "SIETE", "OCHO", "NUEVE"};
    static const QStringList decenas = {"DIEZ",    "VEINTE",  "TREINTA", "CUARENTA", "CINCUENTA",
                                        "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
    static const QStringList especiales = {"ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE"};
    static const QStringList centenas = {"CIENTO",        "DOSCIENTOS",  "TRESCIENTOS",
                                         "CUATROCIENTOS", "QUINIENTOS",  "SEISCIENTOS",
                                         "SETECIENTOS",   "OCHOCIENTOS", "NOVECIENTOS"};
    // Index k stands for 10^(6(k+1)), from 10^6 for MILLON to 10^36 for SEXTILLON.
    static const QStringList escalas = {"MILLON",     "BILLON",     "TRILLON",
                                        "CUATRILLON", "QUINTILLON", "SEXTILLON"};
    Decimal::Mantisa total = 0;
    // grupo gathers the current three digits and seis the thousands already closed by MIL;
    // together they are the count before a scale word. For DOS MIL UN MILLONES, grupo is 2, MIL
    // moves 2000 into seis, UN makes grupo 1, and the scale word takes 2001.
    long long seis = 0, grupo = 0;
    // Skipping empty parts absorbs the double blank after a whole number of millions.
    const QStringList palabras = letras.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < palabras.size(); ++i) {
        QString w = palabras[i];
        // The word after CON looks like 50/100, and its first two characters are the cents.
        // Without CON, the caller's variable keeps its starting value.
        if (w == QLatin1String("CON")) {
            *centavos = palabras.value(i + 1).left(2).toInt();
            break;
        }
        // Y only joins tens to units and CERO adds nothing, so neither changes the count.
        if (w == QLatin1String("Y") || w == QLatin1String("CERO"))
            continue;
        if (w == QLatin1String("CIEN")) {
            grupo += 100;
        } else if (w == QLatin1String("MIL")) {
            // A MIL with no count before it is read as one thousand.
            seis += (grupo == 0 ? 1 : grupo) * 1000;
            grupo = 0;
        } else if (w.startsWith(QLatin1String("DIECI")) || w.startsWith(QLatin1String("VEINTI"))) {
            // Cutting the prefix leaves the unit: DIECISEIS without its five letters is SEIS, so
            // 10 + 6. DIEZ and VEINTE do not begin with these prefixes and are found among the
            // tens.
            const bool diez = w.startsWith(QLatin1String("DIECI"));
            grupo += (diez ? 10 : 20) + unidades.indexOf(w.mid(diez ? 5 : 6)) + 1;
        } else if (const qsizetype u = unidades.indexOf(w); u >= 0) {
            grupo += u + 1;
        } else if (const qsizetype d = decenas.indexOf(w); d >= 0) {
            grupo += (d + 1) * 10;
        } else if (const qsizetype e = especiales.indexOf(w); e >= 0) {
            grupo += e + 11;
        } else if (const qsizetype c = centenas.indexOf(w); c >= 0) {
            grupo += (c + 1) * 100;
        } else {
            // The plural stands for a count above one, the singular for one.
            const bool plural = w.endsWith(QLatin1String("ONES"));
            // Dropping ES turns MILLONES into MILLON, the form kept in escalas.
            if (plural)
                w.chop(2);
            const qsizetype k = escalas.indexOf(w);
            if (k < 0 || plural != (seis + grupo > 1))
                return -1;
            Decimal::Mantisa potencia = 1;
            // Runs k + 1 times, so MILLON at index 0 gives one factor of a million.
            for (qsizetype j = 0; j <= k; ++j)
                potencia *= 1000000;
            total += (seis + grupo) * potencia;
            // The count now belongs to this scale; left in place, it would be added again to the
            // next one.
            seis = grupo = 0;
        }
    }
    // The last six digits have no scale word, so what is still in seis and grupo is added here.
    return total + seis + grupo;
}

// Read back, the words give the amount's whole part and its cents, at every size up to the 38 digits
// a Decimal holds.
TEST(NumeroALetras, TheWordsReadBackAsTheAmountAtEverySize)
{
    // The fixed seed makes each run try the same amounts, so a failure can be repeated.
    std::mt19937_64 azar(72);
    for (int digitos = 1; digitos <= 38; ++digitos) {
        for (int vez = 0; vez < 40; ++vez) {
            std::string cifras(size_t(digitos), '0');
            for (char& c : cifras)
                c = char('0' + azar() % 10);
            // The first round at each size is all nines, the largest amount with that many digits;
            // the other rounds are random and may begin with zeros.
            if (vez == 0)
                cifras.assign(size_t(digitos), '9');
            // Two of the digits as cents where there is room for a whole part.
            const std::string texto =
                digitos > 2 ? cifras.substr(0, cifras.size() - 2) + "." + cifras.substr(cifras.size() - 2)
                            : cifras;
            SCOPED_TRACE(texto);
            const Decimal monto = *Decimal::leer(texto);
            const QString letras = NumeroALetras(monto);
            // Starts at a value no cents can have, so a text without CON fails the check below.
            int centavos = -1;
            const Decimal::Mantisa leido = LeerLetras(letras, &centavos);
            // The mantissa holds the digits without the point. Dividing by ten once per decimal
            // place leaves the whole part: 99999 with scale 2 becomes 999. Cutting is enough, as
            // the amounts have at most two places and nothing is rounded.
            Decimal::Mantisa entero = monto.mantisa();
            for (int i = 0; i < monto.escala(); ++i)
                entero /= 10;
            EXPECT_TRUE(leido == entero) << letras.toStdString();
            EXPECT_EQ(centavos, monto.escala() == 2 ? int(monto.mantisa() % 100) : 0) << letras.toStdString();
        }
    }
}

TEST(NumeroALetras, Pieces)
{
    EXPECT_EQ(LetrasGrupo(0), "");
    EXPECT_EQ(LetrasGrupo(110), "CIENTO DIEZ");
    EXPECT_EQ(LetrasGrupo(117), "CIENTO DIECISIETE");
    EXPECT_EQ(LetrasCentenas(0), "");
    EXPECT_EQ(LetrasDecenas(4, 0), "CUARENTA");
    // With a unit to follow, the tens end in the joiner and a blank, ready for the unit's word;
    // with 0 they stand alone.
    EXPECT_EQ(LetrasDecenas(4, 2), "CUARENTA Y ");
    EXPECT_EQ(LetrasDecenasUnidades(0, 7), "SIETE");
    EXPECT_EQ(LetrasUnidades(0), "");
    EXPECT_EQ(LetrasDiezQuince(12), "DOCE");
}

struct CasoNumerico {
    Valor valor;
    const char* numero;
};

TEST(ValorNumerico, ReadsCaptionsAsTheOldRuntimeDid)
{
    // Commas and blanks inside the number are skipped, and reading stops at the first character
    // that does not fit: "1.2.3" gives 1.2 and "15.00 Q" gives 15, but "Q 15.00" gives 0. E and D
    // both mark a power of ten, so 2D-2 is 0.02, and &H reads hexadecimal. Null and true count as
    // 0 instead of raising an error.
    for (const auto& c : {
             CasoNumerico{Valor("1,234.50"), "1234.5"},
             CasoNumerico{Valor("12 345"), "12345"},
             CasoNumerico{Valor("Q 15.00"), "0"},
             CasoNumerico{Valor("15.00 Q"), "15"},
             CasoNumerico{Valor(""), "0"},
             CasoNumerico{Valor("1.2.3"), "1.2"},
             CasoNumerico{Valor("  1,500.00  "), "1500"},
             CasoNumerico{Valor("-1,234.56"), "-1234.56"},
             CasoNumerico{Valor("1.5E3"), "1500"},
             CasoNumerico{Valor("2D-2"), "0.02"},
             CasoNumerico{Valor("&H10"), "16"},
             CasoNumerico{Valor("$100"), "0"},
             CasoNumerico{Valor("abc"), "0"},
             CasoNumerico{Valor(), "0"},
             CasoNumerico{Valor::Nulo(Valor::Tipo::Decimal), "0"},
             CasoNumerico{Valor(D("12.345")), "12.345"},
             CasoNumerico{Valor(42), "42"},
             CasoNumerico{Valor(true), "0"},
         })
        EXPECT_EQ(ValorNumerico(c.valor), D(c.numero)) << c.valor.describir().toStdString();
    EXPECT_EQ(ValorNumerico(QStringLiteral("1,234.50")), D("1234.5"));
}

TEST(TextoDeValor, AsTheOldRuntimeWroteValues)
{
    // The date's text follows the regional format, so it is fixed first. At midnight only the date
    // is written.
    FijarRegionFormato(RegionFormato::Espanol());
    EXPECT_EQ(TextoDeValor(Valor(D("12.50"))), "12.5");
    EXPECT_EQ(TextoDeValor(Valor(7)), "7");
    EXPECT_EQ(TextoDeValor(Valor(true)), "True");
    EXPECT_EQ(TextoDeValor(Valor(QDateTime(QDate(2024, 8, 5), QTime(0, 0)))), "05/08/2024");
    // Null has no text here and throws, unlike in ValorNumerico, where it counts as 0.
    EXPECT_THROW(TextoDeValor(Valor()), ErrorUsoNulo);
}

struct CasoRellenar {
    const char* texto;
    int ancho;
    const char* lado;
    const char* resultado;
};

TEST(Rellenar, PadsTheTrimmedText)
{
    // The text is trimmed before it is measured. Only a capital D puts the blanks after it; the
    // other sides tried, lowercase d among them, put them in front. A text exactly as wide as the
    // field comes back unchanged.
    for (const auto& c : {
             CasoRellenar{"  12.50 ", 8, "I", "   12.50"},
             CasoRellenar{"  12.50 ", 8, "D", "12.50   "},
             CasoRellenar{"  12.50 ", 8, "d", "   12.50"},
             CasoRellenar{"  12.50 ", 8, "", "   12.50"},
             CasoRellenar{"12.50", 5, "D", "12.50"},
             CasoRellenar{"", 3, "D", "   "},
             CasoRellenar{"   ", 0, "I", ""},
         })
        EXPECT_EQ(Rellenar(QString::fromUtf8(c.texto), c.ancho, QString::fromUtf8(c.lado)),
                  QString::fromUtf8(c.resultado))
            << c.texto << "|" << c.lado;
    // A Valor is turned into text first: 12.50 becomes "12.5", four characters, so two blanks fill
    // the width of 6.
    EXPECT_EQ(Rellenar(Valor(D("12.50")), 6, "I"), "  12.5");
}

TEST(Rellenar, SignalsATextTooLongAndNull)
{
    // A text that does not fit is refused, not cut: "1,234.50" has eight characters and the width
    // is 7.
    EXPECT_THROW(Rellenar(QStringLiteral("1,234.50"), 7, "I"), ErrorArgumentoNoValido);
    EXPECT_THROW(Rellenar(QStringLiteral("abc"), -1, "D"), ErrorArgumentoNoValido);
    EXPECT_THROW(Rellenar(Valor(), 8, "I"), ErrorUsoNulo);
    try {
        Rellenar(QStringLiteral("demasiado"), 3, "I");
        // Without this, a call that threw nothing would let the test pass.
        FAIL();
    } catch (const ErrorRutina& e) {
        EXPECT_FALSE(e.mensaje().isEmpty());
    }
}

TEST(NombreMes, SpanishPaddedEnglishPlain)
{
    // Spanish names are filled with blanks to ten characters, except October, which has nine. The
    // table keeps that difference and the size check below repeats it, so evening out the padding
    // fails both.
    const char* es[] = {"Enero     ", "Febrero   ", "Marzo     ", "Abril     ", "Mayo      ", "Junio     ",
                        "Julio     ", "Agosto    ", "Septiembre", "Octubre  ",  "Noviembre ", "Diciembre "};
    const char* en[] = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(NombreMes(m, true), QString::fromLatin1(es[m - 1]));
        EXPECT_EQ(NombreMes(m, false), QString::fromLatin1(en[m - 1]));
    }
    EXPECT_EQ(NombreMes(10, true).size(), 9);
    // A month outside 1 to 12 gives an empty text, not an error.
    for (int fuera : {0, 13, -1}) {
        EXPECT_EQ(NombreMes(fuera, true), "");
        EXPECT_EQ(NombreMes(fuera, false), "");
    }
}

TEST(NombreDia, SundayFirst)
{
    // Days count from Sunday as 1 to Saturday as 7. Qt's dayOfWeek starts at Monday as 1, so its
    // result cannot be passed on unchanged.
    const char* es[] = {"Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"};
    const char* en[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(NombreDia(d, true), QString::fromLatin1(es[d - 1]));
        EXPECT_EQ(NombreDia(d, false), QString::fromLatin1(en[d - 1]));
    }
    EXPECT_EQ(NombreDia(0, true), "");
    EXPECT_EQ(NombreDia(8, false), "");
}

TEST(FechaLarga, WeekdayDayMonthYear)
{
    // The month appears without the padding that NombreMes gives it. The Sunday case guards the
    // change of week numbering, as Qt numbers that day 7.
    EXPECT_EQ(FechaLarga(QDate(2024, 8, 5)), "Lunes, 5 de Agosto de 2024");
    EXPECT_EQ(FechaLarga(QDate(2024, 8, 4)), "Domingo, 4 de Agosto de 2024");
    EXPECT_EQ(FechaLarga(QDate(2024, 10, 1)), "Martes, 1 de Octubre de 2024");
    EXPECT_EQ(FechaLarga(QDate(2024, 9, 18)), "Miercoles, 18 de Septiembre de 2024");
    EXPECT_EQ(FechaLarga(QDateTime(QDate(2024, 8, 10), QTime(23, 59))), "Sabado, 10 de Agosto de 2024");
}

TEST(NoNulo, DefaultOnlyForNull)
{
    // The default replaces Null only; an empty text or a zero is a value and stays. The default
    // also sets the type of the result: an int, a Decimal, a bool or a whole Valor.
    EXPECT_EQ(NoNulo(Valor(), ""), "");
    EXPECT_EQ(NoNulo(Valor(), "x"), "x");
    EXPECT_EQ(NoNulo(Valor(""), "x"), ""); // empty is not Null
    EXPECT_EQ(NoNulo(Valor("gt"), QString()), "gt");
    EXPECT_EQ(NoNulo(Valor::Nulo(Valor::Tipo::Entero), 0), 0);
    EXPECT_EQ(NoNulo(Valor(23), 0), 23);
    EXPECT_EQ(NoNulo(Valor::Nulo(Valor::Tipo::Decimal), Decimal()), Decimal());
    EXPECT_EQ(NoNulo(Valor(D("1.5")), Decimal()), D("1.5"));
    EXPECT_TRUE(NoNulo(Valor(), true));
    EXPECT_TRUE(NoNulo(Valor(), Valor("d")) == Valor("d"));
    EXPECT_TRUE(NoNulo(Valor(""), Valor("d")) == Valor(""));
}

TEST(UltimoEspacio, PositionOfTheLastBlank)
{
    // Positions count from 1, so that 0 can mean no blank at all: in "abc def ghi" the last blank
    // has index 7 and the answer is 8.
    EXPECT_EQ(UltimoEspacio("abc def ghi"), 8);
    EXPECT_EQ(UltimoEspacio("abc "), 4);
    EXPECT_EQ(UltimoEspacio(" abc"), 1);
    EXPECT_EQ(UltimoEspacio("abc"), 0);
    EXPECT_EQ(UltimoEspacio(""), 0);
}

TEST(EnLista, ExactElements)
{
    // Elements are compared whole, with case and blanks counting: "01" is not found in "012", nor
    // "02" in "01, 02", where the element is " 02".
    EXPECT_TRUE(EnLista("01,02,03", "02"));
    EXPECT_TRUE(EnLista("01,02,03", "03"));
    EXPECT_TRUE(EnLista("01,02,03", "01"));
    EXPECT_FALSE(EnLista("01, 02", "02"));
    EXPECT_TRUE(EnLista("01, 02", " 02"));
    EXPECT_FALSE(EnLista("ab,cd", "AB"));
    EXPECT_TRUE(EnLista("", ""));
    EXPECT_FALSE(EnLista("", "01"));
    EXPECT_TRUE(EnLista("01,,02", ""));
    EXPECT_FALSE(EnLista("012", "01"));
}

TEST(QuitarFormato, DropsHyphensAndUnderscores)
{
    EXPECT_EQ(QuitarFormato("1-23_456"), "123456");
    // Points and blanks are kept; only the hyphen and the underscore go.
    EXPECT_EQ(QuitarFormato("1.2 3"), "1.2 3");
    EXPECT_EQ(QuitarFormato("--__"), "");
}

// The mask comes first here, while FormatoCuenta takes the account first.
struct CasoCuenta {
    const char* mascara;
    const char* cuenta;
    const char* resultado;
};

TEST(FormatoCuenta, WritesTheAccountWithTheMask)
{
    // An account must end where a level of the mask ends. #-##-### has levels of 1, 2 and 3
    // digits, so lengths 1, 3 and 6 are accepted, while 2, 4 and 7 give the text "Error", which is
    // returned and not thrown.
    for (const auto& c : {
             CasoCuenta{"#-##-###", "1", "1"},
             CasoCuenta{"#-##-###", "123", "1-23"},
             CasoCuenta{"#-##-###", "123456", "1-23-456"},
             CasoCuenta{"#-##-###", "12", "Error"},
             CasoCuenta{"#-##-###", "1234567", "Error"},
             CasoCuenta{"#-##-###", "", "Error"},
             CasoCuenta{"#-##-###", "1234", "Error"},
             CasoCuenta{"#-##-", "123", "1-23"}, // a trailing separator is never written
             CasoCuenta{"#-##-", "1", "1"},
             CasoCuenta{"#-##-##-###", "12345", "1-23-45"},
             CasoCuenta{"", "123", ""},
             CasoCuenta{"", "", ""},
         })
        EXPECT_EQ(FormatoCuenta(QString::fromUtf8(c.cuenta), QString::fromUtf8(c.mascara)),
                  QString::fromUtf8(c.resultado))
            << c.mascara << " " << c.cuenta;
}

TEST(FormatoCuenta, TakesTheCompanyMask)
{
    // With one argument, FormatoCuenta takes its mask from the function set here. It is global, so
    // it is cleared again, and the last check shows that without it the result is empty.
    FijarMascaraCuentas([] { return QStringLiteral("#-##-###"); });
    EXPECT_EQ(FormatoCuenta("123"), "1-23");
    FijarMascaraCuentas({});
    EXPECT_EQ(FormatoCuenta("123"), "");
}

TEST(NombreEquipo, NetBiosForm)
{
    // The name depends on the machine, so only its form is checked: at most 15 characters, the
    // NetBIOS limit, in capitals and without a domain part.
    const QString n = NombreEquipo();
    EXPECT_FALSE(n.isEmpty());
    EXPECT_LE(n.size(), 15);
    EXPECT_EQ(n, n.toUpper());
    EXPECT_FALSE(n.contains(u'.'));
}

} // namespace
