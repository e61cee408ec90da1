// The collection's money rules on their own, each against a table of cases and a property that holds
// whatever the case: the balance and change of an order, the covering balance in another currency,
// the conversion of an amount tendered, its change, and the split of a card balance.
#include <gtest/gtest.h>
#include <string>

#include "collections/ReglasCobro.h"
#include "support/Pruebas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

std::string texto(const Decimal& d)
{
    return d.texto();
}

TEST(ReglasCobro, TheOrdersBalanceOrChangeInCentsOneOfThemZero)
{
    // Each case is scored twice: as two parts never below zero, and as the signed difference they
    // come from.
    struct Caso {
        const char* valor;
        const char* cobrado;
        const char* saldo;
        const char* cambio;
    };
    // The difference is taken first and then rounded, a half going away from zero: 10.005 less 10
    // leaves 0.005, which is owed as 0.01, and 10 less 10.005 gives 0.01 back. 0.004 rounds to
    // nothing on either side.
    const Caso casos[] = {
        {"290.64", "0", "290.64", "0"},
        {"290.64", "300", "0", "9.36"},
        {"100", "100", "0", "0"},
        {"100", "99.99", "0.01", "0"},
        {"10.004", "10", "0", "0"},
        {"10", "10.005", "0", "0.01"},
        {"10.005", "10", "0.01", "0"},
        {"0", "0", "0", "0"},
        {"1234567.891", "0.001", "1234567.89", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " - " + c.cobrado);
        const SaldoYCambio r = SaldoYCambioDelPedido(D(c.valor), D(c.cobrado));
        EXPECT_EQ(r.saldo, D(c.saldo)) << texto(r.saldo);
        EXPECT_EQ(r.cambio, D(c.cambio)) << texto(r.cambio);
        EXPECT_TRUE(r.saldo.esCero() || r.cambio.esCero());
        // Owed less what is given back is the difference, in cents.
        EXPECT_EQ(r.saldo - r.cambio, (D(c.valor) - D(c.cobrado)).redondeadoLejos(2));
        // The one-number form keeps the sign, so 290.64 with 300 collected is -9.36 here where the
        // pair holds a change of 9.36.
        EXPECT_EQ(SaldoEnCentavos(D(c.valor), D(c.cobrado)), (D(c.valor) - D(c.cobrado)).redondeadoLejos(2));
    }
}

TEST(ReglasCobro, TheBalanceInTheCollectionCurrencyIsTheLeastCentThatCoversIt)
{
    struct Caso {
        const char* saldoVenta;
        const char* tasa;
        const char* saldo;
    };
    // The product is rounded up, not to the nearest cent: 290.64 at 0.1299 is 37.754136 and gives
    // 37.76. Upwards also holds below zero, where -1.287 gives -1.28 although -1.29 is nearer.
    const Caso casos[] = {
        {"10.00", "0.1283", "1.29"}, // 1.28 converts back to less than 10.00
        {"10.00", "7.83", "78.30"},  // exact: no cent added
        {"10.00", "1", "10.00"},       {"100.00", "0.12835", "12.84"}, {"0.01", "0.0001", "0.01"},
        {"0", "0.1283", "0"},          {"-10.00", "0.1283", "-1.28"},  {"-10.00", "0.1287", "-1.28"},
        {"290.64", "0.1299", "37.76"}, {"1.00", "0.125", "0.13"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.saldoVenta) + " x " + c.tasa);
        const Decimal exacto = D(c.saldoVenta) * D(c.tasa);
        const Decimal r = SaldoQueCubre(D(c.saldoVenta), D(c.tasa));
        EXPECT_EQ(r, D(c.saldo)) << texto(r);
        EXPECT_EQ(r, r.redondeadoPar(2)) << "in cents";
        EXPECT_GE(r, exacto) << "covers";
        // Together with the check before it, this fixes the result as the smallest possible: for
        // 1.283, 1.29 covers it and 1.28 falls short.
        EXPECT_LT(r - Decimal::desdeMantisa(1, 2), exacto) << "a cent less would not";
    }
}

TEST(ReglasCobro, AnAmountTenderedConvertsToTheCentAHalfToTheEvenCent)
{
    struct Caso {
        const char* cobro;
        const char* tasa;
        const char* enVenta;
    };
    // Here the tendered amount is divided by the rate. 0.25 / 2 is 0.125 and goes down to 0.12,
    // while 0.35 / 2 is 0.175 and goes up to 0.18, the even cent each time. A zero or negative
    // rate gives 0 instead of dividing.
    const Caso casos[] = {
        {"2.00", "0.1283", "15.59"}, {"1.29", "0.1283", "10.05"}, {"10", "1", "10.00"}, {"0.25", "2", "0.12"},
        {"0.35", "2", "0.18"},       {"-0.25", "2", "-0.12"},     {"5", "0", "0"},      {"5", "-1", "0"},
        {"78.30", "7.83", "10.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cobro) + " / " + c.tasa);
        const Decimal r = CobroEnVenta(D(c.cobro), D(c.tasa));
        EXPECT_EQ(r, D(c.enVenta)) << texto(r);
    }
}

TEST(ReglasCobro, ChangeInBothCurrenciesOnlyForAnAmountBeyondTheBalance)
{
    struct Caso {
        const char* cobro;
        const char* saldo;
        const char* cobroVenta;
        const char* saldoVenta;
        const char* cambio;
        const char* cambioVenta;
    };
    // Each change is subtracted in its own currency: 2.00 less 1.29 is 0.71 and 15.59 less 10.00
    // is 5.59, where converting 0.71 at 0.1283 would give 5.53. The second case converts to 10.05,
    // five hundredths over the sale balance, yet gives no change because the amount tendered does
    // not exceed the balance in its own currency.
    const Caso casos[] = {
        {"2.00", "1.29", "15.59", "10.00", "0.71", "5.59"},
        {"1.29", "1.29", "10.05", "10.00", "0", "0"}, // the amount shown: no change
        {"1.00", "1.29", "7.79", "10.00", "0", "0"},  // a part of the balance
        {"300", "290.64", "300.00", "290.64", "9.36", "9.36"},
        {"10.00", "1.29", "77.94", "10.00", "8.71", "67.94"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cobro) + " over " + c.saldo);
        const CambioDelCobro r = CambioDe(D(c.cobro), D(c.saldo), D(c.cobroVenta), D(c.saldoVenta));
        EXPECT_EQ(r.enCobro, D(c.cambio)) << texto(r.enCobro);
        EXPECT_EQ(r.enVenta, D(c.cambioVenta)) << texto(r.enVenta);
    }
}

TEST(ReglasCobro, ACardBalanceSplitsIntoAmountWithoutTaxesAndTaxes)
{
    struct Caso {
        const char* saldo;
        const char* impuesto;
        const char* neto;
        const char* impuestos;
    };
    // The net amount is the balance divided by one plus the rate: 100.00 at 12 is 89.2857, so
    // 89.29. The tax is what remains, 10.71, and is not rounded by itself: 0.25 at 100 would
    // otherwise give 0.13 twice and add up to 0.26. A negative rate counts as no tax.
    const Caso casos[] = {
        {"112.00", "12", "100.00", "12.00"},   {"100.00", "12", "89.29", "10.71"},
        {"100.00", "0", "100.00", "0"},        {"100.00", "-5", "100.00", "0"},
        {"0.25", "100", "0.13", "0.12"}, // a half goes up
        {"305.17", "12.5", "271.26", "33.91"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.saldo) + " at " + c.impuesto + "%");
        const DesgloseSaldo r = DesglosarSaldo(D(c.saldo), D(c.impuesto));
        EXPECT_EQ(r.neto, D(c.neto)) << texto(r.neto);
        EXPECT_EQ(r.impuesto, D(c.impuestos)) << texto(r.impuesto);
        EXPECT_EQ(r.bruto, D(c.saldo));
        EXPECT_EQ(r.neto + r.impuesto, r.bruto) << "the parts add up to the balance";
    }
}

} // namespace
