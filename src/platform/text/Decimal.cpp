#include "platform/text/Decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace tramonta
{

namespace
{

using M = Decimal::Mantisa;

// 10^0 .. 10^38; beyond that no mantissa is that large.
constexpr std::array<M, Decimal::DigitosMaximos + 1> tablaPotencias()
{
    std::array<M, Decimal::DigitosMaximos + 1> t{};
    t[0] = 1;
    for (size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}
// Constant, so that values built while other files start up already see it.
constexpr auto tabla = tablaPotencias();

M potencia10(int n)
{
    if (n < 0 || n > Decimal::DigitosMaximos)
        throw ErrorDesbordeDecimal();
    return tabla[size_t(n)];
}

constexpr M Limite = tabla[Decimal::DigitosMaximos]; // a mantissa stays below this

M comprobado(M m)
{
    if (m >= Limite || m <= -Limite)
        throw ErrorDesbordeDecimal();
    return m;
}

M multiplicar(M a, M b)
{
    M r;
    if (__builtin_mul_overflow(a, b, &r))
        throw ErrorDesbordeDecimal();
    return comprobado(r);
}

M sumar(M a, M b)
{
    M r;
    if (__builtin_add_overflow(a, b, &r))
        throw ErrorDesbordeDecimal();
    return comprobado(r);
}

// |m| * 10^n fits below the limit (for comparisons, which must never fail).
bool cabeEscalado(M m, int n)
{
    if (m == 0)
        return true;
    if (n > Decimal::DigitosMaximos)
        return false;
    M r;
    return !__builtin_mul_overflow(m, potencia10(n), &r) && r < Limite && r > -Limite;
}

// Divides with the given rounding of the remainder.
M dividirRedondeando(M n, M d, Decimal::Redondeo modo)
{
    using R = Decimal::Redondeo;
    M q = n / d;
    M r = n % d;
    if (r == 0 || modo == R::HaciaCero)
        return q;
    bool negativo = (n < 0) != (d < 0);
    // The quotient was cut toward zero: one step away from zero when the mode says so.
    bool subir;
    if (modo == R::Arriba) {
        subir = !negativo;
    } else if (modo == R::Abajo) {
        subir = negativo;
    } else {
        M ar = r < 0 ? -r : r;
        M ad = d < 0 ? -d : d;
        // Compare 2*|r| with |d| without overflow.
        M resto = ad - ar;
        bool masDeMitad = ar > resto;
        bool mitad = ar == resto;
        subir = masDeMitad || (mitad && (modo == R::MitadLejos || (q % 2 != 0)));
    }
    if (subir)
        q += negativo ? -1 : 1;
    return q;
}

} // namespace

Decimal Decimal::desdeMantisa(Mantisa mantisa, int escala)
{
    Decimal d;
    d.mantisa_ = mantisa;
    d.escala_ = escala;
    if (escala > EscalaMaxima) {
        d = d.redondeado(Redondeo::MitadPar, EscalaMaxima);
        comprobado(d.mantisa_);
        return d;
    }
    if (escala < 0) {
        if (mantisa != 0)
            d.mantisa_ = multiplicar(mantisa, potencia10(-escala));
        d.escala_ = 0;
    }
    comprobado(d.mantisa_);
    return d;
}

namespace
{

// The digits of `t` in an integer of type `Entero`, with their scale; false when it is no number.
// `ConLimites`: whether the text may be long enough to pass the digits or places carried; a shorter
// one is read without counting them.
template <bool ConLimites, typename Entero>
bool leerDigitos(std::string_view t, Entero& m, int& escala, bool& negativo)
{
    size_t i = 0;
    negativo = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negativo = t[i] == '-';
        ++i;
    }
    m = 0;
    escala = 0;
    bool punto = false;
    bool digitos = false;
    int significativos = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c == '.') {
            if (punto)
                return false;
            punto = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        digitos = true;
        if constexpr (ConLimites) {
            if (m != 0 || c != '0')
                ++significativos;
            if (significativos > 38)
                return false;
            if (punto && escala == Decimal::EscalaMaxima)
                continue; // places beyond what we carry are dropped
        }
        if (punto)
            ++escala;
        m = m * 10 + (c - '0');
    }
    return digitos;
}

} // namespace

std::optional<Decimal> Decimal::leer(std::string_view t)
{
    int escala = 0;
    bool negativo = false;
    // Most numbers (an amount, a rate) are short enough for their digits to fit in 64 bits, which
    // reads them without the wide arithmetic.
    // Below 19 characters no limit of digits or places can be reached: none is counted, and the
    // value needs no check.
    if (t.size() <= 18) {
        long long corto = 0;
        if (!leerDigitos<false>(t, corto, escala, negativo))
            return std::nullopt;
        Decimal d;
        d.mantisa_ = negativo ? -corto : corto;
        d.escala_ = escala;
        return d;
    }
    M m = 0;
    if (!leerDigitos<true>(t, m, escala, negativo))
        return std::nullopt;
    return desdeMantisa(negativo ? -m : m, escala);
}

Decimal Decimal::desdeDouble(double valor, int decimales)
{
    if (!std::isfinite(valor))
        return Decimal();
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimales, 0, EscalaMaxima), valor);
    auto d = leer(std::string_view(buf));
    if (!d)
        throw ErrorDesbordeDecimal();
    return d->normalizado();
}

Decimal Decimal::redondeado(Redondeo modo, int decimales) const
{
    if (decimales < 0)
        decimales = 0;
    if (decimales >= escala_)
        return *this;
    Decimal d;
    d.escala_ = decimales;
    if (escala_ - decimales > DigitosMaximos) {
        // Every mantissa is below 10^38, so less than half of the place it is rounded to: it goes to
        // zero, or one place away from it where the mode rounds every remainder that way.
        if ((modo == Redondeo::Arriba && mantisa_ > 0) || (modo == Redondeo::Abajo && mantisa_ < 0))
            d.mantisa_ = signo();
        return d;
    }
    d.mantisa_ = dividirRedondeando(mantisa_, potencia10(escala_ - decimales), modo);
    return d;
}

Decimal Decimal::conEscala(int decimales) const
{
    decimales = std::clamp(decimales, 0, EscalaMaxima);
    if (decimales <= escala_)
        return redondeadoPar(decimales);
    Decimal d;
    d.mantisa_ = mantisa_ == 0 ? 0 : multiplicar(mantisa_, potencia10(decimales - escala_));
    d.escala_ = decimales;
    return d;
}

Decimal Decimal::normalizado() const
{
    Decimal d = *this;
    // 64-bit steps while the digits fit: a grid of amounts normalizes hundreds of thousands of them.
    if (d.mantisa_ >= Mantisa(INT64_MIN) && d.mantisa_ <= Mantisa(INT64_MAX)) {
        int64_t m = int64_t(d.mantisa_);
        while (d.escala_ > 0 && m % 10 == 0) {
            m /= 10;
            --d.escala_;
        }
        d.mantisa_ = m;
        return d;
    }
    while (d.escala_ > 0 && d.mantisa_ % 10 == 0) {
        d.mantisa_ /= 10;
        --d.escala_;
    }
    return d;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    int e = std::max(escala_, o.escala_);
    return desdeMantisa(sumar(conEscala(e).mantisa_, o.conEscala(e).mantisa_), e);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    // Drop trailing zeros first so that the product's scale stays small.
    Decimal a = normalizado(), b = o.normalizado();
    M producto;
    if (__builtin_mul_overflow(a.mantisa_, b.mantisa_, &producto))
        throw ErrorDesbordeDecimal();
    // Places beyond the 28 we carry are rounded off before the 38 digits are checked.
    return desdeMantisa(producto, a.escala_ + b.escala_);
}

Decimal Decimal::dividido(const Decimal& divisor, int decimales, Redondeo modo) const
{
    if (divisor.mantisa_ == 0)
        throw std::domain_error("division por cero");
    decimales = std::clamp(decimales, 0, EscalaMaxima);
    Decimal a = normalizado(), b = divisor.normalizado();
    // a/b = (ma / mb) * 10^(eb - ea); scale the numerator so the quotient has `decimales` places.
    int desplazamiento = decimales + b.escala_ - a.escala_;
    M n = a.mantisa_, d = b.mantisa_;
    if (desplazamiento >= 0) {
        n = n == 0 ? 0 : multiplicar(n, potencia10(desplazamiento));
    } else if (!cabeEscalado(d, -desplazamiento)) {
        // The divisor scaled to the quotient's places exceeds 10^38 > 2|n|: the quotient rounds to 0,
        // or one place away from it where the mode rounds every remainder that way.
        Decimal cero;
        cero.escala_ = decimales;
        const bool negativo = (n < 0) != (d < 0);
        if (n != 0 && ((modo == Redondeo::Arriba && !negativo) || (modo == Redondeo::Abajo && negativo)))
            cero.mantisa_ = negativo ? -1 : 1;
        return cero;
    } else {
        d = multiplicar(d, potencia10(-desplazamiento));
    }
    Decimal r;
    r.mantisa_ = comprobado(dividirRedondeando(n, d, modo));
    r.escala_ = decimales;
    return r;
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const
{
    if (signo() != o.signo())
        return signo() <=> o.signo();
    int e = std::max(escala_, o.escala_);
    // Same sign: the one that cannot be scaled to the other's places is the larger in magnitude.
    if (!cabeEscalado(mantisa_, e - escala_))
        return signo() > 0 ? std::strong_ordering::greater : std::strong_ordering::less;
    if (!cabeEscalado(o.mantisa_, e - o.escala_))
        return signo() > 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    M a = conEscala(e).mantisa_, b = o.conEscala(e).mantisa_;
    if (a < b)
        return std::strong_ordering::less;
    if (a > b)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

namespace
{

// The plain text of mantisa * 10^-escala into `b` (room for 48), answering its length. Digits are taken
// with 64-bit division while the value fits: a grid of amounts writes hundreds of thousands of them.
int escribirPlano(Decimal::Mantisa mantisa, int escala, char* b)
{
    char digitos[48];
    int n = 0;
    Decimal::Mantisa m = mantisa < 0 ? -mantisa : mantisa;
    if (m <= Decimal::Mantisa(UINT64_MAX)) {
        uint64_t x = uint64_t(m);
        do {
            digitos[n++] = char('0' + int(x % 10));
            x /= 10;
        } while (x != 0);
    } else {
        do {
            digitos[n++] = char('0' + int(m % 10));
            m /= 10;
        } while (m != 0);
    }
    while (n <= escala)
        digitos[n++] = '0';
    int k = 0;
    if (mantisa < 0)
        b[k++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        b[k++] = digitos[i];
        if (i == escala && escala > 0)
            b[k++] = '.';
    }
    return k;
}

} // namespace

std::string Decimal::texto() const
{
    char b[48];
    return std::string(b, size_t(escribirPlano(mantisa_, escala_, b)));
}

QString Decimal::qtexto() const
{
    char b[48];
    return QString::fromLatin1(b, escribirPlano(mantisa_, escala_, b));
}

std::string Decimal::textoVB() const
{
    if (mantisa_ == 0)
        return "0";
    constexpr int Digitos = 15;
    M m = mantisa_ < 0 ? -mantisa_ : mantisa_;
    // exp10 counts the places the digits of m are shifted left: value = m * 10^exp10.
    int exp10 = -escala_;
    int n = 0;
    for (M t = m; t != 0; t /= 10)
        ++n;
    if (n > Digitos) {
        m = dividirRedondeando(m, potencia10(n - Digitos), Decimal::Redondeo::MitadLejos);
        exp10 += n - Digitos;
        if (m == potencia10(Digitos)) { // 999... rounded up to one more digit
            m /= 10;
            ++exp10;
        }
    }
    while (m % 10 == 0) {
        m /= 10;
        ++exp10;
    }
    std::string d;
    for (M t = m; t != 0; t /= 10)
        d.push_back(char('0' + int(t % 10)));
    std::reverse(d.begin(), d.end());
    const int largo = int(d.size());
    const int e = largo - 1 + exp10; // exponent of the first digit
    const bool cientifica = e >= Digitos || (e < 0 && (-e - 1 + largo) > Digitos);
    std::string r = mantisa_ < 0 ? "-" : "";
    if (cientifica) {
        r += d[0];
        if (largo > 1)
            r += "." + d.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        return r + exp;
    }
    if (exp10 >= 0)
        return r + d + std::string(size_t(exp10), '0');
    const int enteros = largo + exp10;
    if (enteros > 0)
        return r + d.substr(0, size_t(enteros)) + "." + d.substr(size_t(enteros));
    return r + "0." + std::string(size_t(-enteros), '0') + d;
}

double Decimal::aDouble() const
{
    // A mantissa and a power of ten that are both exact as doubles give, divided, the double nearest
    // the value, as reading its digits back would.
    constexpr Mantisa exacta = Mantisa(1) << 53;
    if (escala_ >= 0 && escala_ <= 22 && mantisa_ < exacta && mantisa_ > -exacta)
        return static_cast<double>(mantisa_) / static_cast<double>(potencia10(escala_));
    return std::strtod(texto().c_str(), nullptr);
}

long long Decimal::parteEntera() const
{
    M q = mantisa_ / potencia10(escala_);
    if (q > std::numeric_limits<long long>::max())
        return std::numeric_limits<long long>::max();
    if (q < std::numeric_limits<long long>::min())
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(q);
}

} // namespace tramonta
