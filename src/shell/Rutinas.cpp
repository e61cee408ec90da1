/*
 * Turns database values into text, numbers and words for screens and layouts. TextoDeValor is the
 * base: the text forms of ValorNumerico, Rellenar and NoNulo go through it, and because it throws
 * on Null, ValorNumerico and NoNulo test for Null first. Amounts in words are built upwards, from
 * single digits to groups of three, then six digits, then the million powers in NumeroALetras. The
 * one piece of changeable state is the account mask's source, which has to be set before the
 * one-argument FormatoCuenta can give any text.
 */
#include "shell/Rutinas.h"

#include "db/Conexion.h"
#include "platform/text/Formato.h"
#include "platform/text/Val.h"

namespace tramonta
{

QString TextoDeValor(const Valor& valor)
{
    if (valor.esNulo())
        throw ErrorUsoNulo();
    switch (valor.tipo()) {
    case Valor::Tipo::Decimal:
        return valor.aDecimal().qtextoVB();
    case Valor::Tipo::FechaHora:
        return Formato(valor.aFechaHora(), QStringLiteral("General Date"));
    default:
        return valor.aTexto();
    }
}

// ---------------------------------------------------------------- numbers from text

Decimal ValorNumerico(const QString& texto)
{
    // The comma is taken as a grouping mark, never as a decimal point: "1,234.50" is read as
    // 1234.50, and "12,5" as 125.
    QString t = texto;
    t.remove(u',');
    return Val(t);
}

Decimal ValorNumerico(const Valor& valor)
{
    // Null has to leave here, since TextoDeValor below would throw and this routine must not fail.
    if (valor.esNulo())
        return Decimal();
    switch (valor.tipo()) {
    case Valor::Tipo::Decimal:
    case Valor::Tipo::Entero:
        // Numbers skip the trip through text, which would cut a long Decimal to 15 significant
        // digits.
        return valor.aDecimal();
    case Valor::Tipo::Booleano:
        return Decimal(); // its text, "True" or "False", holds no number
    default:
        return ValorNumerico(TextoDeValor(valor));
    }
}

// ---------------------------------------------------------------- fixed-width columns

QString Rellenar(const Valor& valor, int ancho, const QString& lado)
{
    const QString t = TextoDeValor(valor).trimmed();
    // Checked before the blanks are counted, so the count below cannot be negative. A text exactly
    // as wide as the column passes with no padding; "ABC" in 5 gives "ABC  " for "D" and "  ABC"
    // otherwise.
    if (ancho < t.size())
        throw ErrorArgumentoNoValido();
    const QString blancos(ancho - t.size(), u' ');
    return lado == u"D" ? t + blancos : blancos + t;
}

// ---------------------------------------------------------------- amounts in words

namespace
{
// Indexed by digit minus one. The first entry is the form for exactly 100; LetrasGrupo adds "TO"
// for 101 to 199.
const char* const Centenas[] = {"CIEN",        "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS", "QUINIENTOS",
                                "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};
const char* const DiezQuince[] = {"DIEZ", "ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE"};
const char* const Decenas[] = {"DIEZ",    "VEINTE",  "TREINTA", "CUARENTA", "CINCUENTA",
                               "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const Unidades[] = {"UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
} // namespace

QString LetrasCentenas(int c)
{
    // Out-of-range digits, 0 included, give an empty text, so callers can join the pieces without
    // testing each one.
    if (c < 1 || c > 9)
        return QString();
    return QString::fromLatin1(Centenas[c - 1]);
}

QString LetrasDiezQuince(int n)
{
    if (n < 10 || n > 15)
        return QString();
    return QString::fromLatin1(DiezQuince[n - 10]);
}

QString LetrasUnidades(int u)
{
    if (u < 1 || u > 9)
        return QString();
    return QString::fromLatin1(Unidades[u - 1]);
}

// The tens word depends on the units digit: 1 and 2 fuse with the unit ("DIECI", "VEINTI"), while
// 3 to 9 take " Y " when a unit follows. For 4 and 7 it gives "CUARENTA Y ", and the caller adds
// "SIETE".
QString LetrasDecenas(int d, int u)
{
    if (d == 1)
        return u > 0 ? QStringLiteral("DIECI") : QStringLiteral("DIEZ");
    if (d == 2)
        return u > 0 ? QStringLiteral("VEINTI") : QStringLiteral("VEINTE");
    if (d >= 3 && d <= 9)
        return QString::fromLatin1(Decenas[d - 1]) + (u > 0 ? QStringLiteral(" Y ") : QString());
    return QString();
}

// Must not be used for 11 to 15: 1 and 2 would give "DIECIDOS". LetrasGrupo sends that range to
// LetrasDiezQuince first.
QString LetrasDecenasUnidades(int d, int u)
{
    return (d > 0 ? LetrasDecenas(d, u) : QString()) + LetrasUnidades(u);
}

// For 115, c is 1 and r is 15: "CIEN", then "TO", a blank and "QUINCE" make "CIENTO QUINCE".
// Exactly 100 stays "CIEN", and 0 gives an empty text.
QString LetrasGrupo(int n)
{
    const int c = n / 100;
    const int r = n % 100;
    QString t = LetrasCentenas(c);
    if (c == 1 && r > 0)
        t += QStringLiteral("TO");
    if (c > 0 && r > 0)
        t += u' ';
    if (r >= 10 && r <= 15)
        t += LetrasDiezQuince(r);
    else if (r > 0)
        t += LetrasDecenasUnidades(r / 10, r % 10);
    return t;
}

namespace
{
// Up to 999,999 in words: the thousands, " MIL", a blank, the rest; nothing for 0.
QString letrasSeisCifras(int n)
{
    // 1250 splits into 1 and 250, giving "UN MIL DOSCIENTOS CINCUENTA"; 500000 has no rest, so it
    // ends at "MIL" without a trailing blank.
    const int t1 = n / 1000, t2 = n % 1000;
    QString t;
    if (t1 > 0)
        t += LetrasGrupo(t1) + QStringLiteral(" MIL");
    if (t1 > 0 && t2 > 0)
        t += u' ';
    if (t2 > 0)
        t += LetrasGrupo(t2);
    return t;
}
} // namespace

QString NumeroALetras(Decimal& monto)
{
    // Rounding comes first so that words and cents describe the same amount, and so that the
    // caller's variable receives it: 2.345 becomes 2.34 and 2.355 becomes 2.36.
    monto = monto.redondeadoPar(2);
    const Decimal::Mantisa m = monto.mantisa() < 0 ? -monto.mantisa() : monto.mantisa();
    const int escala = monto.escala();
    // The cents depend on how many decimals the mantissa carries: 12.5 is 125 with scale 1, so its
    // last digit 5 becomes 50. A whole number has scale 0 and gives "00".
    const int cent = escala == 2 ? int(m % 100) : (escala == 1 ? int(m % 10) * 10 : 0);
    const QString centavos = QStringLiteral("%1").arg(cent, 2, 10, QLatin1Char('0'));

    Decimal::Mantisa total = m;
    for (int i = 0; i < escala; ++i)
        total /= 10;
    // A negative amount counts as below 1: its whole part reads "CERO" while its cents stay, so
    // -12.50 gives "CERO CON 50/100".
    if (monto.signo() < 0)
        total = 0;

    QString letras;
    if (total < 1) {
        letras = QStringLiteral("CERO");
    } else {
        // Each million power (long scale) over six digits of its own; the plural follows that whole
        // count, so a thousand millions are "MIL MILLONES". A blank always follows the word.
        static const char* const Escalas[] = {"MILLON",     "BILLON",     "TRILLON",
                                              "CUATRILLON", "QUINTILLON", "SEXTILLON"};
        Decimal::Mantisa potencia = 1;
        int mayor = 0;
        // Finds the highest million power in the amount. Testing mayor first keeps potencia at
        // 10^36 or less and keeps the index within the six names.
        while (mayor < 6 && total / (potencia * 1000000) > 0) {
            potencia *= 1000000;
            ++mayor;
        }
        for (int k = mayor; k >= 1; --k, potencia /= 1000000) {
            const int cuenta = int((total / potencia) % 1000000);
            // An empty group is left out with its name, but the loop step still lowers potencia:
            // 1,000,000,000,005 gives "UN BILLON CINCO".
            if (cuenta == 0)
                continue;
            letras += letrasSeisCifras(cuenta) + u' ' + QString::fromLatin1(Escalas[k - 1]);
            if (cuenta > 1)
                letras += QStringLiteral("ES");
            // With no digits below the million this blank meets the one in " CON ", so 2,000,000
            // gives two blanks: "DOS MILLONES  CON 00/100".
            letras += u' ';
        }
        letras += letrasSeisCifras(int(total % 1000000));
    }
    return letras + QStringLiteral(" CON ") + centavos + QStringLiteral("/100");
}

QString NumeroALetras(const Decimal& monto)
{
    // The named copy picks the overload that takes a changeable Decimal; passing monto itself
    // would call this function again without end.
    Decimal copia = monto;
    return NumeroALetras(copia);
}

// ---------------------------------------------------------------- dates

QString NombreMes(int mes, bool espanol)
{
    // The padding is part of what callers receive. FechaLarga strips it before building its
    // sentence.
    static const char* const Es[] = {"Enero     ", "Febrero   ", "Marzo     ", "Abril     ",
                                     "Mayo      ", "Junio     ", "Julio     ", "Agosto    ",
                                     "Septiembre", "Octubre  ",  "Noviembre ", "Diciembre "};
    static const char* const En[] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
    if (mes < 1 || mes > 12)
        return QString();
    return QString::fromLatin1(espanol ? Es[mes - 1] : En[mes - 1]);
}

QString NombreDia(int dia, bool espanol)
{
    static const char* const Es[] = {"Domingo", "Lunes",   "Martes", "Miercoles",
                                     "Jueves",  "Viernes", "Sabado"};
    static const char* const En[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
    if (dia < 1 || dia > 7)
        return QString();
    return QString::fromLatin1(espanol ? Es[dia - 1] : En[dia - 1]);
}

namespace
{
QString sinBlancosFinales(QString t)
{
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}
} // namespace

QString FechaLarga(const QDate& fecha)
{
    if (!fecha.isValid())
        return QString();
    // Qt counts Monday as 1 and Sunday as 7, while NombreDia starts at Sunday: 7 becomes 1, 1
    // becomes 2 and 6 becomes 7.
    const int dia = fecha.dayOfWeek() % 7 + 1; // Sunday first
    return sinBlancosFinales(NombreDia(dia, true)) + QStringLiteral(", ") + QString::number(fecha.day()) +
           QStringLiteral(" de ") + sinBlancosFinales(NombreMes(fecha.month(), true)) +
           QStringLiteral(" de ") + QString::number(fecha.year()).rightJustified(4, u'0');
}

QString FechaLarga(const QDateTime& fecha)
{
    return FechaLarga(fecha.date());
}

// ---------------------------------------------------------------- Null defaults

Valor NoNulo(const Valor& valor, const Valor& defecto)
{
    return valor.esNulo() ? defecto : valor;
}
QString NoNulo(const Valor& valor, const QString& defecto)
{
    return valor.esNulo() ? defecto : TextoDeValor(valor);
}
// Needed for string literals: without this overload a literal default would convert to bool and
// select the Boolean form.
QString NoNulo(const Valor& valor, const char* defecto)
{
    return NoNulo(valor, QString::fromUtf8(defecto));
}
int NoNulo(const Valor& valor, int defecto)
{
    return valor.esNulo() ? defecto : int(valor.aEntero());
}
long long NoNulo(const Valor& valor, long long defecto)
{
    return valor.esNulo() ? defecto : valor.aEntero();
}
Decimal NoNulo(const Valor& valor, const Decimal& defecto)
{
    return valor.esNulo() ? defecto : valor.aDecimal();
}
bool NoNulo(const Valor& valor, bool defecto)
{
    return valor.esNulo() ? defecto : valor.aBooleano();
}
QDateTime NoNulo(const Valor& valor, const QDateTime& defecto)
{
    return valor.esNulo() ? defecto : valor.aFechaHora();
}

// ---------------------------------------------------------------- text

int UltimoEspacio(const QString& texto)
{
    // lastIndexOf counts from 0 and answers -1 for no match, so adding 1 covers both cases: "AB
    // CD" gives 3, "ABCD" gives 0.
    return int(texto.lastIndexOf(u' ') + 1);
}

bool EnLista(const QString& lista, const QString& valor)
{
    // Blanks around elements count: "A, B" contains " B" but not "B", and "A,,B" contains the
    // empty text.
    return lista.split(u',', Qt::KeepEmptyParts).contains(valor, Qt::CaseSensitive);
}

QString QuitarFormato(const QString& texto)
{
    QString t = texto;
    t.remove(u'-');
    t.remove(u'_');
    return t;
}

// ---------------------------------------------------------------- ledger accounts

namespace
{
// Kept inside a function so that it exists at first use, whatever the order in which other files
// initialise. It is empty until FijarMascaraCuentas fills it.
std::function<QString()>& fuenteMascara()
{
    static std::function<QString()> f;
    return f;
}
} // namespace

void FijarMascaraCuentas(std::function<QString()> mascara)
{
    fuenteMascara() = std::move(mascara);
}

QString FormatoCuenta(const QString& cuenta)
{
    // The source is asked on each call, so a mask that changes later is picked up. With no source
    // the mask is empty, and so is the result.
    return FormatoCuenta(cuenta, fuenteMascara() ? fuenteMascara()() : QString());
}

// With mask "#-##-##", account "101" fills "1-01" and stops at the second separator. Account "10"
// runs out inside the second group and gives "Error", as does "123456", which has more digits than
// the mask.
QString FormatoCuenta(const QString& cuenta, const QString& mascara)
{
    if (mascara.isEmpty())
        return QString();
    // A trailing separator is never written.
    const qsizetype n = mascara.endsWith(u'#') ? mascara.size() : mascara.size() - 1;
    qsizetype k = 0;
    QString r;
    for (qsizetype i = 0; i < n; ++i) {
        if (mascara[i] == u'#') {
            // k counts mask positions, even past the account's last digit. That overshoot is how
            // an account ending inside a group is noticed: k never equals its size again.
            ++k;
            if (k <= cuenta.size())
                r += cuenta[k - 1];
        } else {
            if (k == cuenta.size())
                return r; // the account ends here, at a group's end
            r += mascara[i];
        }
    }
    // Reached when no separator ended the account, so only one that fills the mask exactly is
    // accepted.
    return k == cuenta.size() ? r : QStringLiteral("Error");
}

// ---------------------------------------------------------------- this workstation

QString NombreEquipo()
{
    // The old platform answered the NetBIOS computer name; the connections' logins name the same.
    return NombreDeEsteEquipo();
}

} // namespace tramonta
