#pragma once
// Exact decimal numbers for amounts and rates. Binary floating point never carries money here.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <QString>

namespace tramonta
{

// A value or the result of a step that does not fit in 38 digits: never a wrapped number.
class ErrorDesbordeDecimal : public std::overflow_error
{
public:
    ErrorDesbordeDecimal() : std::overflow_error("El número excede los 38 dígitos que se pueden representar.")
    {
    }
};

// Every value and every step's result holds at most 38 digits (what the server's decimal carries)
// with at most 28 of them after the point; a step whose exact result would need more whole digits
// throws ErrorDesbordeDecimal.
class Decimal
{
public:
    __extension__ typedef __int128 Mantisa;
    static constexpr int EscalaMaxima = 28;
    static constexpr int DigitosMaximos = 38;

    Decimal() = default;
    Decimal(long long entero) : mantisa_(entero), escala_(0) {}
    Decimal(int entero) : mantisa_(entero), escala_(0) {}
    static Decimal desdeMantisa(Mantisa mantisa, int escala);

    // "-1234.500", "+0.5", ".5", "12." are read; anything else (blanks, letters, thousands
    // separators, exponents) is not a number and answers nullopt.
    static std::optional<Decimal> leer(std::string_view texto);
    static std::optional<Decimal> leer(const QString& texto)
    {
        return leer(std::string_view(texto.toStdString()));
    }
    static std::optional<Decimal> leer(const char* texto) { return leer(std::string_view(texto)); }
    // Nearest decimal with at most `decimales` places; for values that come from outside as double.
    // A value beyond 38 digits throws ErrorDesbordeDecimal; infinities and NaN read 0.
    static Decimal desdeDouble(double valor, int decimales = 10);

    Mantisa mantisa() const { return mantisa_; }
    int escala() const { return escala_; }
    bool esCero() const { return mantisa_ == 0; }
    int signo() const { return mantisa_ > 0 ? 1 : (mantisa_ < 0 ? -1 : 0); }

    // How a value loses the places beyond those it keeps.
    enum class Redondeo {
        MitadPar,   // to the nearest, a half to the even neighbour
        MitadLejos, // to the nearest, a half away from zero
        Arriba,     // toward plus infinity: the least value of those places not below it
        Abajo,      // toward minus infinity: the greatest value of those places not above it
        HaciaCero,  // cut: the places beyond dropped
    };
    // The value with at most `decimales` places, rounded by `modo`.
    Decimal redondeado(Redondeo modo, int decimales) const;

    // Half to the even neighbour: the explicit rounding of amounts.
    Decimal redondeadoPar(int decimales) const { return redondeado(Redondeo::MitadPar, decimales); }
    // Half away from zero: what a display format does.
    Decimal redondeadoLejos(int decimales) const { return redondeado(Redondeo::MitadLejos, decimales); }
    // Cut toward zero.
    Decimal truncado(int decimales) const { return redondeado(Redondeo::HaciaCero, decimales); }
    // Same value written with exactly `decimales` places (rounding half to even when it shrinks).
    Decimal conEscala(int decimales) const;
    // Trailing zeros of the fraction dropped.
    Decimal normalizado() const;

    Decimal operator-() const { return desdeMantisa(-mantisa_, escala_); }
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Quotient with `decimales` places, rounded by `modo` (half to even unless told). Division by zero
    // throws.
    Decimal dividido(const Decimal& divisor, int decimales = 10, Redondeo modo = Redondeo::MitadPar) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

    // Plain digits with a '.' and exactly escala() places, '-' in front when negative.
    std::string texto() const;
    QString qtexto() const;
    // The number as the old runtime wrote it into text: at most 15 significant digits (rounded half
    // away from zero), trailing zeros dropped, no point for whole numbers, "0." before a fraction, and
    // the exponent form ("1E+15", "3.33333333333333E-02") once the plain form would need more than 15
    // digits.
    std::string textoVB() const;
    QString qtextoVB() const { return QString::fromStdString(textoVB()); }
    double aDouble() const;
    // Whole part, cut toward zero; values beyond 64 bits are clamped.
    long long parteEntera() const;

private:
    // Eight-byte alignment keeps a Decimal, and every database value that may hold one, small: a
    // fetched answer holds tens of thousands of them.
    __extension__ typedef __int128 MantisaGuardada __attribute__((aligned(8)));

    MantisaGuardada mantisa_ = 0;
    int escala_ = 0;
};

} // namespace tramonta
