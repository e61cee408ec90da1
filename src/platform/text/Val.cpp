/*
 * Turns the start of a text into a Decimal without throwing on malformed input. Val first copies
 * the text without blanks, then hands "&H" and "&O" to leerBase or gathers a decimal mantissa and
 * a scale itself. The exponent only shifts that scale, so range is judged once, at the end, before
 * the Decimal is built.
 */
#include "platform/text/Val.h"

namespace tramonta
{

namespace
{

using M = Decimal::Mantisa;

// More digits than this are of no use for an amount; later whole digits only scale the value.
constexpr int MaxSignificativos = 30;
constexpr int MaxDigitosMantisa = 38;

bool esBlanco(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Answers -1 for a digit outside the base as well as for a non-digit, so "&O18" stops at the 8 and
// reads 1.
int valorDigito(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    return v < base ? v : -1;
}

Decimal leerBase(const QString& t, qsizetype i, int base, bool& desborde)
{
    unsigned long long v = 0;
    for (; i < t.size(); ++i) {
        int d = valorDigito(t[i], base);
        if (d < 0)
            break;
        v = v * unsigned(base) + unsigned(d);
        // Checked after every digit, so v enters each multiplication within 32 bits and the 64-bit
        // product cannot wrap.
        if (v > 0xFFFFFFFFull) {
            desborde = true;
            return Decimal(); // the old runtime overflowed here; unreadable reads 0
        }
    }
    // The size of the value picks the width, not the count of digits: "&HFFFF" and "&H0FFFF" both
    // read -1, while "&H10000" reads 65536.
    if (v <= 0xFFFFull)
        return Decimal(static_cast<long long>(static_cast<short>(static_cast<unsigned short>(v))));
    return Decimal(static_cast<long long>(static_cast<int>(static_cast<unsigned int>(v))));
}

int digitosDe(M m)
{
    int n = 0;
    for (; m != 0; m /= 10)
        ++n;
    return n;
}

} // namespace

Decimal Val(const QString& original, bool* inexacto)
{
    bool ignorado;
    bool& sobra = inexacto ? *inexacto : ignorado;
    sobra = false;

    QString t;
    t.reserve(original.size());
    for (QChar c : original)
        if (!esBlanco(c))
            t.append(c);

    qsizetype i = 0;
    if (t.size() >= 2 && t[0] == u'&') {
        QChar p = t[1].toUpper();
        if (p == u'H')
            return leerBase(t, 2, 16, sobra);
        if (p == u'O')
            return leerBase(t, 2, 8, sobra);
        return Decimal();
    }

    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negativo = t[i] == u'-';
        ++i;
    }
    M m = 0;
    int significativos = 0;
    int escala = 0; // may go negative when whole digits are beyond what we keep
    bool punto = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c == u'.' && !punto) {
            punto = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        // With the mantissa full, a dropped whole digit still counts as a power of ten through the
        // scale; a dropped decimal changes nothing.
        if (significativos >= MaxSignificativos) {
            if (c != u'0')
                sobra = true;
            if (!punto)
                --escala;
            continue;
        }
        // Leading zeros use up no significant digits, yet after the point they still raise the
        // scale: "0.05" gives m = 5, escala = 2.
        if (m != 0 || c != u'0')
            ++significativos;
        m = m * 10 + (c.unicode() - u'0');
        if (punto)
            ++escala;
    }
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        qsizetype j = i + 1;
        bool expNegativo = false;
        if (j < t.size() && (t[j] == u'-' || t[j] == u'+')) {
            expNegativo = t[j] == u'-';
            ++j;
        }
        int exponente = 0;
        // The cap keeps the int from overflowing; further digits are consumed without effect.
        for (; j < t.size() && t[j] >= u'0' && t[j] <= u'9'; ++j)
            if (exponente < 100000)
                exponente = exponente * 10 + (t[j].unicode() - u'0');
        // "1.5E3" arrives with m = 15 and escala = 1 and leaves with -2, which is 1500.
        escala += expNegativo ? exponente : -exponente;
    }
    // Zero leaves before the range test, which would otherwise flag "0E99" as inexact.
    if (m == 0)
        return Decimal();
    if (escala < 0) {
        // A negative scale appends that many zeros to the mantissa: "1E37" needs 38 digits and
        // passes, "1E38" needs 39 and reads 0.
        if (digitosDe(m) - escala > MaxDigitosMantisa) {
            sobra = true;
            return Decimal();
        }
    } else if (escala - Decimal::EscalaMaxima > digitosDe(m)) {
        return Decimal(); // below the smallest place we keep
    }
    return Decimal::desdeMantisa(negativo ? -m : m, escala).normalizado();
}

} // namespace tramonta
