/*
 * Turns decimal numbers and dates into text as a pattern such as "#,##0.00;(#,##0.00)" or
 * "dd/MM/yyyy hh:mm" asks. The Formato overloads are the way in: a text is first read as a Decimal
 * and a QDate is taken as midnight of its day. A pattern is cut into typed pieces, which are kept
 * per thread, and a second step walks those pieces to write the value. Day and month names, date
 * and time separators and the default date and time patterns come from one region shared by the
 * whole program and looked up while writing, so changing it needs no clearing of the kept pieces.
 * Numbers do not consult the region: they use ',' and '.'.
 */
#include "platform/text/Formato.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace tramonta
{

// ---------------------------------------------------------------- regional settings

RegionFormato RegionFormato::Espanol()
{
    RegionFormato r;
    r.meses = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
               "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    r.mesesAbreviados = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};
    // The lists of days start on Sunday, because they are indexed with diaSemana() - 1; the lists
    // of months are indexed with the month number less one.
    r.dias = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
    r.diasAbreviados = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    r.am = QStringLiteral("a.m.");
    r.pm = QStringLiteral("p.m.");
    r.fechaCorta = QStringLiteral("dd/MM/yyyy");
    // The "mm" counts as minutes because it follows an hour, and AMPM puts the hour on the
    // twelve-hour clock: 14:05:09 gives 02, 05, 09 and "p.m.".
    r.horaLarga = QStringLiteral("hh:mm:ss AMPM");
    return r;
}

RegionFormato RegionFormato::Ingles()
{
    RegionFormato r;
    r.meses = {"January", "February", "March",     "April",   "May",      "June",
               "July",    "August",   "September", "October", "November", "December"};
    r.mesesAbreviados = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    r.dias = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    r.diasAbreviados = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    r.am = QStringLiteral("AM");
    r.pm = QStringLiteral("PM");
    r.fechaCorta = QStringLiteral("M/d/yyyy");
    r.horaLarga = QStringLiteral("h:mm:ss AMPM");
    return r;
}

namespace
{
RegionFormato& region()
{
    // Built on first use, so code that formats while other files' static values are still being
    // set up already finds a region.
    static RegionFormato r = RegionFormato::Espanol();
    return r;
}
} // namespace

void FijarRegionFormato(const RegionFormato& r)
{
    region() = r;
}
const RegionFormato& RegionFormatoActual()
{
    // This is the live object, not a copy: a reference kept by the caller shows whatever is set
    // later.
    return region();
}
void FijarFechaCorta(const QString& patron)
{
    // Replaces the short date alone. FijarRegionFormato overwrites the whole region, this pattern
    // included, so a short date of one's own has to be set after it.
    region().fechaCorta = patron;
}

namespace
{

// Splits a format into its ";" sections; quotes and "\" protect a ";".
QStringList secciones(const QString& patron)
{
    // Quotes and backslashes stay in the sections, since piezasNumero needs them to tell literals
    // from placeholders. The result has at least one section, even for an empty pattern, which is
    // why Formato can use the first without checking.
    QStringList r;
    QString actual;
    bool comillas = false;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        QChar c = patron[i];
        if (c == u'"')
            comillas = !comillas;
        else if (c == u'\\' && !comillas && i + 1 < patron.size()) {
            // Keeps the backslash and moves on to the character it protects, which is added below
            // without being tested: "\;" does not end the section and "\"" does not open a quote.
            actual += c;
            c = patron[++i];
        } else if (c == u';' && !comillas) {
            r << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    r << actual;
    return r;
}

// ---------------------------------------------------------------- numbers

struct PiezaNumero {
    // Cero is a "0", which shows a digit or a zero; Almohadilla is a "#", which shows a digit or
    // nothing. The text is filled in for Literal alone.
    enum Clase { Cero, Almohadilla, Punto, Coma, Literal } clase;
    QString texto;
    bool esDigito() const { return clase == Cero || clase == Almohadilla; }
};

std::vector<PiezaNumero> piezasNumero(const QString& s, bool& porciento)
{
    std::vector<PiezaNumero> r;
    bool punto = false;
    porciento = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == u'"') {
            qsizetype fin = s.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            if (fin < 0)
                fin = s.size();
            r.push_back({PiezaNumero::Literal, s.mid(i + 1, fin - i - 1)});
            i = fin;
        } else if (c == u'\\') {
            if (i + 1 < s.size())
                r.push_back({PiezaNumero::Literal, QString(s[++i])});
        } else if (c == u'0') {
            r.push_back({PiezaNumero::Cero, {}});
        } else if (c == u'#') {
            r.push_back({PiezaNumero::Almohadilla, {}});
        } else if (c == u'.' && !punto) {
            // The first point is the decimal one; a later one falls through to the last branch and
            // is written as a literal.
            punto = true;
            r.push_back({PiezaNumero::Punto, {}});
        } else if (c == u',') {
            r.push_back({PiezaNumero::Coma, {}});
        } else {
            // An unquoted "%" does two things: it makes the value be multiplied by 100 and it is
            // still written where it stands. Quoted or after a backslash it is just text.
            if (c == u'%')
                porciento = true;
            r.push_back({PiezaNumero::Literal, QString(c)});
        }
    }
    return r;
}

QString agrupar(const QString& digitos)
{
    QString r;
    const qsizetype n = digitos.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits left, itself
        // included: in "1234567" that is at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567".
        // Expects bare digits, without sign or point.
        if (i > 0 && (n - i) % 3 == 0)
            r += u',';
        r += digitos[i];
    }
    return r;
}

// One section of a number pattern, read.
struct SeccionNumero {
    QString texto;
    std::vector<PiezaNumero> piezas;
    bool porciento = false;
};

// What a pattern is read into, kept per pattern and thread: a report or a list formats every row of
// a column with the same pattern. A caller keeps what it got alive while a nested format reads others.
template <class Leido, class Leer> std::shared_ptr<const Leido> leidoUnaVez(const QString& patron, Leer leer)
{
    // There is one map for each pair of Leido and Leer types, not for each function passed: two
    // plain readers with the same signature and the same Leido would share their entries. Give a
    // new reader its own result type or a lambda.
    thread_local std::unordered_map<QString, std::shared_ptr<const Leido>> leidas;
    const auto i = leidas.find(patron);
    if (i != leidas.end())
        return i->second;
    // Keeps the map bounded when patterns are built on the fly. All entries go at once, and those
    // still needed are read again at their next use.
    if (leidas.size() >= 64)
        leidas.clear();
    auto r = std::make_shared<const Leido>(leer(patron));
    leidas.emplace(patron, r);
    return r;
}

// The sections of a number pattern, each with its pieces.
std::shared_ptr<const std::vector<SeccionNumero>> seccionesGuardadas(const QString& patron)
{
    return leidoUnaVez<std::vector<SeccionNumero>>(patron, [](const QString& texto) {
        std::vector<SeccionNumero> r;
        for (const QString& t : secciones(texto)) {
            SeccionNumero& sec = r.emplace_back();
            sec.texto = t;
            sec.piezas = piezasNumero(t, sec.porciento);
        }
        return r;
    });
}

// Writes |valor| (already the value of this section) with one section's pieces.
QString formatearSeccion(Decimal valor, const SeccionNumero& leida, bool menos)
{
    // The sign comes apart in `menos` because the caller has already chosen the section and passes
    // the value without it.
    const QString& seccion = leida.texto;
    const bool porciento = leida.porciento;
    const std::vector<PiezaNumero>& p = leida.piezas;
    const size_t n = p.size();
    // With no decimal point `punto` stays at n, so the loops over the whole part cover every piece
    // and those over the decimals none.
    size_t punto = n;
    for (size_t i = 0; i < n; ++i)
        if (p[i].clase == PiezaNumero::Punto)
            punto = i;

    // The whole part's placeholders, its grouping comma and its scaling commas.
    std::vector<size_t> enteros;
    for (size_t i = 0; i < punto; ++i)
        if (p[i].esDigito())
            enteros.push_back(i);
    bool agrupa = false;
    int escalas = 0;
    if (!enteros.empty()) {
        // A comma between two whole-part placeholders asks for grouping, whatever its position:
        // "#,##0" and "#,#" group alike.
        for (size_t i = enteros.front() + 1; i < enteros.back(); ++i)
            if (p[i].clase == PiezaNumero::Coma)
                agrupa = true;
        // Commas straight after the last whole-part placeholder each divide by a thousand:
        // "#,##0,," shows millions. Any other piece in between ends the count.
        for (size_t i = enteros.back() + 1; i < punto && p[i].clase == PiezaNumero::Coma; ++i)
            ++escalas;
    }
    int decimales = 0, cerosDecimales = 0;
    for (size_t i = punto + 1; i < n; ++i)
        if (p[i].esDigito()) {
            ++decimales;
            // Remembers the place of the last "0", not how many there are: "0.0#" keeps at least
            // one decimal, while "0.#0" keeps both.
            if (p[i].clase == PiezaNumero::Cero)
                cerosDecimales = decimales;
        }

    // Multiplied before rounding, so that the decimals of the pattern apply to the percentage:
    // 0.12345 with "0.00%" gives "12.35%".
    if (porciento)
        valor = valor * Decimal(100);
    // Past 38 places every value we carry would vanish: such a pattern is refused, not divided.
    if (3 * escalas > Decimal::DigitosMaximos)
        throw ErrorFormato(
            QStringLiteral("El formato \"%1\" divide el número por más de 10^38.").arg(seccion));
    // Divides by raising the scale, leaving the digits alone: 1234567 with "0," becomes 1234.567
    // and is written "1235".
    if (escalas > 0)
        valor = Decimal::desdeMantisa(valor.mantisa(), valor.escala() + 3 * escalas);
    // The order matters. redondeadoLejos takes 0.125 to 0.13 at two places, where conEscala alone
    // would round the half to even and give 0.12. conEscala then pads with zeros, 5 to 5.00, so
    // that the text has a point whenever decimals are asked for.
    const Decimal redondeado = valor.redondeadoLejos(decimales).conEscala(decimales);
    if (redondeado.esCero())
        menos = false; // a value that rounds to nothing carries no sign
    QString texto = redondeado.qtexto();
    if (texto.startsWith(u'-'))
        texto.remove(0, 1);
    QString digitosEnteros = decimales > 0 ? texto.left(texto.indexOf(u'.')) : texto;
    QString digitosDecimales = decimales > 0 ? texto.mid(texto.indexOf(u'.') + 1) : QString();
    // A whole part of zero is shown only where a "0" placeholder asks for it: 0.5 gives ".5" with
    // "#.0" and "0.5" with "0.0".
    if (digitosEnteros == u"0")
        digitosEnteros.clear();
    // Drops the trailing zeros that fall on "#" places: 1.5 with "0.00##" leaves "50".
    while (digitosDecimales.size() > cerosDecimales && digitosDecimales.endsWith(u'0'))
        digitosDecimales.chop(1);

    QString r = menos ? QStringLiteral("-") : QString();
    if (agrupa) {
        // When grouping, the "0" placeholders only set a least number of digits, filled before the
        // commas go in: 12 with "0,000" gives "0,012".
        int ceros = 0;
        for (size_t i : enteros)
            if (p[i].clase == PiezaNumero::Cero)
                ++ceros;
        QString d = digitosEnteros;
        while (d.size() < ceros)
            d.prepend(u'0');
        const QString bloque = agrupar(d);
        for (size_t i = 0; i < punto; ++i) {
            // The whole number is written at the first placeholder, so a literal standing between
            // placeholders comes out after it.
            if (i == enteros.front())
                r += bloque;
            else if (p[i].clase == PiezaNumero::Literal)
                r += p[i].texto;
        }
    } else if (enteros.empty()) {
        // ".00" turns 12.5 into "12.50". A zero section made of a quoted "-" shows just the dash,
        // since the digits of a zero were cleared above.
        for (size_t i = 0; i < punto; ++i)
            if (p[i].clase == PiezaNumero::Literal)
                r += p[i].texto;
        r += digitosEnteros; // the whole part still shows when the format has no place for it
    } else {
        // Digits fill the placeholders from the right; the leftmost takes all that remain.
        const qsizetype total = qsizetype(enteros.size());
        qsizetype k = 0;
        for (size_t i = 0; i < punto; ++i) {
            if (p[i].clase == PiezaNumero::Literal) {
                r += p[i].texto;
            } else if (p[i].esDigito()) {
                // The digit that belongs to the k-th placeholder, negative when the number is too
                // short to reach it. 12 in "000" gives -1, 0, 1 and so "012"; 1234 in "#-##"
                // starts at 1, the first placeholder takes "12", and the result is "12-34".
                const qsizetype indice = digitosEnteros.size() - total + k;
                if (k == 0 && indice >= 0)
                    r += digitosEnteros.left(indice + 1);
                else if (indice >= 0)
                    r += digitosEnteros[indice];
                else if (p[i].clase == PiezaNumero::Cero)
                    r += u'0';
                ++k;
            }
        }
    }
    if (punto < n) {
        // The point is written even if no decimal is left after it: 5 with "0.##" gives "5.".
        r += u'.';
        qsizetype k = 0;
        for (size_t i = punto + 1; i < n; ++i) {
            if (p[i].clase == PiezaNumero::Literal)
                r += p[i].texto;
            else if (p[i].esDigito()) {
                // Places past the digits that were kept write nothing, but literals among them
                // still appear.
                if (k < digitosDecimales.size())
                    r += digitosDecimales[k];
                ++k;
            }
        }
    }
    return r;
}

// ---------------------------------------------------------------- dates

struct PiezaFecha {
    enum Clase {
        Literal,
        Dia,
        Dia2,
        DiaAbrev,
        DiaNombre,
        FechaCorta,
        DiaSemana,
        Semana,
        Mes,
        Mes2,
        MesAbrev,
        MesNombre,
        // Comes from "n", or from an "m" that the last pass of piezasFecha finds beside an hour or
        // a second.
        Minuto,
        Minuto2,
        Trimestre,
        DiaAnio,
        Anio2,
        Anio4,
        Hora,
        Hora2,
        Segundo,
        Segundo2,
        AmPmRegion,
        AmPm,
        AP,
        SepFecha,
        SepHora,
        FechaGeneral,
        HoraLarga
    } clase;
    QString texto; // literal text, or the case model of AM/PM and A/P
};

bool esClaseHora(PiezaFecha::Clase c)
{
    return c == PiezaFecha::Hora || c == PiezaFecha::Hora2;
}
bool esClaseSegundo(PiezaFecha::Clase c)
{
    return c == PiezaFecha::Segundo || c == PiezaFecha::Segundo2;
}

std::vector<PiezaFecha> piezasFecha(const QString& s)
{
    std::vector<PiezaFecha> r;
    // Length of the run of one letter from i, upper and lower case taken as the same: "Mm" is a
    // run of two.
    auto racha = [&](qsizetype i) {
        qsizetype j = i;
        while (j < s.size() && s[j].toLower() == s[i].toLower())
            ++j;
        return int(j - i);
    };
    auto empieza = [&](qsizetype i, const char* t) {
        return s.mid(i, qsizetype(qstrlen(t))).compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar l = c.toLower();
        if (c == u'"') {
            qsizetype fin = s.indexOf(u'"', i + 1);
            if (fin < 0)
                fin = s.size();
            r.push_back({PiezaFecha::Literal, s.mid(i + 1, fin - i - 1)});
            i = fin + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < s.size())
                r.push_back({PiezaFecha::Literal, QString(s[i + 1])});
            i += 2;
            continue;
        }
        // The AM/PM markers are looked for before the single letters; otherwise their "m" would be
        // read as a month.
        if (empieza(i, "ampm")) {
            r.push_back({PiezaFecha::AmPmRegion, {}});
            i += 4;
            continue;
        }
        if (empieza(i, "am/pm")) {
            r.push_back({PiezaFecha::AmPm, s.mid(i, 5)});
            i += 5;
            continue;
        }
        if (empieza(i, "a/p")) {
            r.push_back({PiezaFecha::AP, s.mid(i, 3)});
            i += 3;
            continue;
        }
        const int k = racha(i);
        // How much of the run the piece takes. Runs of "d" and "m" are taken whole; for the other
        // letters the rest is read again as a new piece, so "hhh" is a two-digit hour followed by
        // a plain one.
        int usados = k;
        PiezaFecha::Clase clase = PiezaFecha::Literal;
        switch (l.unicode()) {
        case u'd':
            clase = k == 1   ? PiezaFecha::Dia
                    : k == 2 ? PiezaFecha::Dia2
                    : k == 3 ? PiezaFecha::DiaAbrev
                    : k == 4 ? PiezaFecha::DiaNombre
                             : PiezaFecha::FechaCorta;
            break;
        case u'w':
            clase = k == 1 ? PiezaFecha::DiaSemana : PiezaFecha::Semana;
            usados = std::min(k, 2);
            break;
        case u'm':
            clase = k == 1   ? PiezaFecha::Mes
                    : k == 2 ? PiezaFecha::Mes2
                    : k == 3 ? PiezaFecha::MesAbrev
                             : PiezaFecha::MesNombre;
            break;
        case u'q':
            clase = PiezaFecha::Trimestre;
            usados = 1;
            break;
        case u'y':
            clase = k == 1 ? PiezaFecha::DiaAnio : k < 4 ? PiezaFecha::Anio2 : PiezaFecha::Anio4;
            // "yyy" is the two-digit year followed by the day of the year; from the fourth letter
            // on, four are taken for the full year.
            usados = k == 3 ? 2 : std::min(k, 4);
            break;
        case u'h':
            clase = k == 1 ? PiezaFecha::Hora : PiezaFecha::Hora2;
            usados = std::min(k, 2);
            break;
        case u'n':
            clase = k == 1 ? PiezaFecha::Minuto : PiezaFecha::Minuto2;
            usados = std::min(k, 2);
            break;
        case u's':
            clase = k == 1 ? PiezaFecha::Segundo : PiezaFecha::Segundo2;
            usados = std::min(k, 2);
            break;
        case u'c':
            clase = PiezaFecha::FechaGeneral;
            usados = 1;
            break;
        case u't':
            // Fewer than five are plain letters, written one at a time by the literal branch
            // below.
            if (k >= 5) {
                clase = PiezaFecha::HoraLarga;
                usados = 5;
            }
            break;
        case u'/':
            clase = PiezaFecha::SepFecha;
            usados = 1;
            break;
        case u':':
            clase = PiezaFecha::SepHora;
            usados = 1;
            break;
        default:
            break;
        }
        if (clase == PiezaFecha::Literal) {
            r.push_back({PiezaFecha::Literal, QString(c)});
            i += 1;
        } else {
            r.push_back({clase, {}});
            i += usados;
        }
    }
    // "m" and "mm" are the minute right after an hour or right before a second.
    for (size_t i = 0; i < r.size(); ++i) {
        if (r[i].clase != PiezaFecha::Mes && r[i].clase != PiezaFecha::Mes2)
            continue;
        bool minuto = false;
        // Only the nearest piece that is neither literal nor separator decides. In "dd/MM/yyyy
        // hh:mm" the first pair has a day before it and a year after it and stays a month; the
        // second follows the hour and becomes minutes.
        for (size_t j = i; j-- > 0;)
            if (r[j].clase != PiezaFecha::Literal && r[j].clase != PiezaFecha::SepFecha &&
                r[j].clase != PiezaFecha::SepHora) {
                minuto = esClaseHora(r[j].clase);
                break;
            }
        for (size_t j = i + 1; !minuto && j < r.size(); ++j)
            if (r[j].clase != PiezaFecha::Literal && r[j].clase != PiezaFecha::SepFecha &&
                r[j].clase != PiezaFecha::SepHora) {
                minuto = esClaseSegundo(r[j].clase);
                break;
            }
        if (minuto)
            r[i].clase = r[i].clase == PiezaFecha::Mes ? PiezaFecha::Minuto : PiezaFecha::Minuto2;
    }
    return r;
}

QString dosDigitos(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Appends what dosDigitos(n) gives, without a text of its own for the common case.
void anadirDosDigitos(QString& r, int n)
{
    // Two-digit parts of a date fit in 0 to 99, except the remainder of a negative year, which is
    // negative.
    if (n < 0 || n > 99) {
        r += dosDigitos(n);
        return;
    }
    r += QChar(u'0' + n / 10);
    r += QChar(u'0' + n % 10);
}

int diaSemana(const QDate& d)
{
    // Qt numbers Monday 1 to Sunday 7; this gives Sunday 1, Monday 2 and Saturday 7.
    return d.dayOfWeek() % 7 + 1;
} // Sunday = 1

// Declared here because it and formatearFecha call each other.
QString fechaGeneral(const QDateTime& f);

// The pieces of a date pattern.
std::shared_ptr<const std::vector<PiezaFecha>> piezasGuardadas(const QString& patron)
{
    return leidoUnaVez<std::vector<PiezaFecha>>(patron, piezasFecha);
}

QString formatearFecha(const QDateTime& f, const QString& patron)
{
    const RegionFormato& reg = region();
    const std::shared_ptr<const std::vector<PiezaFecha>> guardadas = piezasGuardadas(patron);
    const std::vector<PiezaFecha>& p = *guardadas;
    // A marker anywhere in the pattern, even after the hour, changes the clock, so it is looked
    // for before writing. Hour 0 becomes 12, 12 stays and 13 becomes 1.
    bool doceHoras = false;
    for (const auto& x : p)
        if (x.clase == PiezaFecha::AmPmRegion || x.clase == PiezaFecha::AmPm || x.clase == PiezaFecha::AP)
            doceHoras = true;
    const QDate d = f.date();
    const QTime t = f.time();
    const bool tarde = t.hour() >= 12;
    int hora = t.hour();
    if (doceHoras) {
        hora %= 12;
        if (hora == 0)
            hora = 12;
    }
    QString r;
    r.reserve(2 * p.size() + 8);
    for (const auto& x : p) {
        switch (x.clase) {
        case PiezaFecha::Literal:
            r += x.texto;
            break;
        case PiezaFecha::Dia:
            r += QString::number(d.day());
            break;
        case PiezaFecha::Dia2:
            anadirDosDigitos(r, d.day());
            break;
        case PiezaFecha::DiaAbrev:
            r += reg.diasAbreviados.value(diaSemana(d) - 1);
            break;
        case PiezaFecha::DiaNombre:
            r += reg.dias.value(diaSemana(d) - 1);
            break;
        case PiezaFecha::FechaCorta:
            // The regional short date is a pattern in its own right, so it must not contain
            // "ddddd", which would lead back here; the same goes for "ttttt" in the regional long
            // time.
            r += formatearFecha(f, reg.fechaCorta);
            break;
        case PiezaFecha::DiaSemana:
            r += QString::number(diaSemana(d));
            break;
        case PiezaFecha::Semana: {
            // Weeks start on Sunday; week 1 holds 1 January.
            const int primero = diaSemana(QDate(d.year(), 1, 1));
            // In a year starting on a Monday `primero` is 2: Saturday 6 January gives 6 / 7 + 1 =
            // 1 and Sunday 7 January gives 7 / 7 + 1 = 2.
            r += QString::number((d.dayOfYear() - 1 + primero - 1) / 7 + 1);
            break;
        }
        case PiezaFecha::Mes:
            r += QString::number(d.month());
            break;
        case PiezaFecha::Mes2:
            anadirDosDigitos(r, d.month());
            break;
        case PiezaFecha::MesAbrev:
            r += reg.mesesAbreviados.value(d.month() - 1);
            break;
        case PiezaFecha::MesNombre:
            r += reg.meses.value(d.month() - 1);
            break;
        case PiezaFecha::Minuto:
            r += QString::number(t.minute());
            break;
        case PiezaFecha::Minuto2:
            anadirDosDigitos(r, t.minute());
            break;
        case PiezaFecha::Trimestre:
            r += QString::number((d.month() - 1) / 3 + 1);
            break;
        case PiezaFecha::DiaAnio:
            r += QString::number(d.dayOfYear());
            break;
        case PiezaFecha::Anio2:
            anadirDosDigitos(r, d.year() % 100);
            break;
        case PiezaFecha::Anio4:
            r += QString::number(d.year()).rightJustified(4, u'0');
            break;
        case PiezaFecha::Hora:
            r += QString::number(hora);
            break;
        case PiezaFecha::Hora2:
            anadirDosDigitos(r, hora);
            break;
        case PiezaFecha::Segundo:
            r += QString::number(t.second());
            break;
        case PiezaFecha::Segundo2:
            anadirDosDigitos(r, t.second());
            break;
        case PiezaFecha::AmPmRegion:
            r += tarde ? reg.pm : reg.am;
            break;
        case PiezaFecha::AmPm: {
            // The half is cut from the marker as it was typed, so "am/pm" writes small letters and
            // "AM/PM" capitals, whatever the region.
            const QString s = tarde ? x.texto.mid(3, 2) : x.texto.left(2);
            r += s;
            break;
        }
        case PiezaFecha::AP:
            r += tarde ? x.texto.mid(2, 1) : x.texto.left(1);
            break;
        case PiezaFecha::SepFecha:
            r += reg.separadorFecha;
            break;
        case PiezaFecha::SepHora:
            r += reg.separadorHora;
            break;
        case PiezaFecha::FechaGeneral:
            r += fechaGeneral(f);
            break;
        case PiezaFecha::HoraLarga:
            r += formatearFecha(f, reg.horaLarga);
            break;
        }
    }
    return r;
}

// The old runtime's plain date: the date alone at midnight, the time alone on its day zero.
QString fechaGeneral(const QDateTime& f)
{
    const RegionFormato& reg = region();
    const bool sinHora = f.time() == QTime(0, 0);
    const bool sinFecha = f.date() == QDate(1899, 12, 30);
    // Tested before the day zero, so midnight of 30 December 1899 is written as a date and the
    // result is never empty for lack of both parts.
    if (sinHora)
        return formatearFecha(f, reg.fechaCorta);
    if (sinFecha)
        return formatearFecha(f, reg.horaLarga);
    return formatearFecha(f, reg.fechaCorta) + u' ' + formatearFecha(f, reg.horaLarga);
}

} // namespace

QString Formato(const Decimal& numero, const QString& patron)
{
    if (patron.isEmpty())
        return numero.qtextoVB();
    const std::shared_ptr<const std::vector<SeccionNumero>> leidas = seccionesGuardadas(patron);
    const std::vector<SeccionNumero>& s = *leidas;
    const int signo = numero.signo();
    const Decimal absoluto = signo < 0 ? -numero : numero;
    // A negative section carries its own marks and gets no minus: -5 with "0.00;(0.00)" gives
    // "(5.00)". If that section is missing or empty, the first one is used with a "-" in front.
    if (signo < 0 && s.size() >= 2 && !s[1].texto.isEmpty())
        return formatearSeccion(absoluto, s[1], false);
    // The section is chosen by the exact value, before rounding: 0.004 with "0.00;;\z" is not zero
    // and is written "0.00".
    if (signo == 0 && s.size() >= 3 && !s[2].texto.isEmpty())
        return formatearSeccion(absoluto, s[2], false);
    return formatearSeccion(absoluto, s[0], signo < 0);
}

QString Formato(const QDateTime& fecha, const QString& patron)
{
    if (!fecha.isValid())
        return QString();
    // Named formats are compared before anything is cut into pieces, since letters such as "h",
    // "d" or "s" in a name would be read as parts of a date. Trimming serves the comparison only;
    // a real pattern keeps its spaces.
    const QString nombre = patron.trimmed();
    if (nombre.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0)
        return formatearFecha(fecha, region().fechaCorta);
    if (nombre.isEmpty() || nombre.compare(QLatin1String("General Date"), Qt::CaseInsensitive) == 0)
        return fechaGeneral(fecha);
    return formatearFecha(fecha, patron);
}

QString Formato(const QDate& fecha, const QString& patron)
{
    // Midnight makes the general format show the date alone. An invalid date gives an invalid date
    // and time, and so an empty text.
    return Formato(QDateTime(fecha, QTime(0, 0)), patron);
}

QString Formato(const QString& texto, const QString& patron)
{
    QString limpio = texto.trimmed();
    // Takes out grouping commas wherever they stand, so "1,234.50" is read as 1234.50.
    limpio.remove(u',');
    const auto numero = Decimal::leer(limpio);
    // What is not a number, or has more digits than a Decimal holds, comes back exactly as given,
    // blanks and commas included.
    if (!numero)
        return texto;
    return Formato(*numero, patron);
}

} // namespace tramonta
