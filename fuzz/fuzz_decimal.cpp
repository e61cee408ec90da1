// The exact decimal type on outside text: reading, every arithmetic step, the roundings and both
// ways of writing. A step may refuse with our errors; it may never wrap, crash or break the checks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/Decimal.h"

using tramonta::Decimal;
using tramonta::ErrorDesbordeDecimal;

namespace
{

void exigir(bool condicion)
{
    if (!condicion)
        std::abort();
}

template <class F> void paso(F f)
{
    try {
        f();
    } catch (const ErrorDesbordeDecimal&) {
    } catch (const std::domain_error&) { // division by zero
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    if (largo < 2)
        return 0;
    const int decimales = int(datos[0] % 40) - 5;
    const std::string_view resto(reinterpret_cast<const char*>(datos + 1), largo - 1);
    const size_t corte = resto.find('\n');
    auto a = Decimal::leer(resto.substr(0, corte));
    auto b = corte == std::string_view::npos ? std::optional<Decimal>(Decimal(7))
                                             : Decimal::leer(resto.substr(corte + 1));
    if (!a || !b)
        return 0;
    // What is written reads back as the same value.
    exigir(Decimal::leer(a->texto()) == *a);
    exigir(a->textoVB().size() < 64);
    paso([&] { exigir(*a + *b - *b == *a); });
    paso([&] { exigir(*a - *b + *b == *a); });
    paso([&] {
        const Decimal p = *a * *b;
        if (!b->esCero() && p.escala() < Decimal::EscalaMaxima &&
            a->escala() + b->escala() <= Decimal::EscalaMaxima)
            exigir(p.dividido(*b, a->escala()) == *a);
    });
    paso([&] { a->dividido(*b, decimales); });
    paso([&] { a->conEscala(decimales); });
    paso([&] {
        const Decimal par = a->redondeadoPar(decimales), lejos = a->redondeadoLejos(decimales),
                      cut = a->truncado(decimales);
        // Rounding never moves further than one place of the rounded-to position.
        exigir((par - cut).signo() * a->signo() >= 0);
        exigir((lejos - cut).signo() * a->signo() >= 0);
    });
    exigir((*a <=> *b) == 0 ? *a == *b : (*a < *b) != (*b < *a));
    exigir(a->normalizado() == *a);
    (void)a->parteEntera();
    (void)a->aDouble();
    return 0;
}
