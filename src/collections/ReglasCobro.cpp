/*
 * Turns order values, collected amounts and rates into the figures a payment screen shows, keeping
 * no state between calls. SaldoYCambioDelPedido builds on SaldoEnCentavos and swaps its arguments
 * so that neither result is negative.
 */
#include "collections/ReglasCobro.h"

#include "collections/Importes.h"

namespace tramonta
{

Decimal SaldoEnCentavos(const Decimal& valor, const Decimal& cobrado)
{
    return (valor - cobrado).redondeadoLejos(2);
}

SaldoYCambio SaldoYCambioDelPedido(const Decimal& valor, const Decimal& cobrado)
{
    if (cobrado >= valor)
        return {Decimal(), SaldoEnCentavos(cobrado, valor)};
    return {SaldoEnCentavos(valor, cobrado), Decimal()};
}

Decimal SaldoQueCubre(const Decimal& saldoVenta, const Decimal& tasa)
{
    // Rounding up keeps the balance covered: 10.00 at 0.1283 is 1.283 and gives 1.29, where 1.28
    // would convert back to 9.98.
    return (saldoVenta * tasa).redondeado(Decimal::Redondeo::Arriba, 2);
}

Decimal CobroEnVenta(const Decimal& cobro, const Decimal& tasa)
{
    return tasa.signo() > 0 ? cobro.dividido(tasa, 2) : Decimal();
}

CambioDelCobro CambioDe(const Decimal& cobro, const Decimal& saldo, const Decimal& cobroVenta,
                        const Decimal& saldoVenta)
{
    if (saldo < cobro)
        return {cobro - saldo, cobroVenta - saldoVenta};
    return {};
}

bool PareceCodigoLeido(const Decimal& recibido)
{
    return recibido >= Decimal(10000000) && recibido.truncado(0) == recibido;
}

DesgloseSaldo DesglosarSaldo(const Decimal& saldo, const Decimal& tasaImpuesto)
{
    if (tasaImpuesto.signo() <= 0)
        return {saldo, Decimal(), saldo};
    // Two decimals more than the rate has hold the hundredth exactly: 12 gives 1.12, so 100.00
    // splits into 89.29 and 10.71.
    const Decimal factor = tasaImpuesto.dividido(Decimal(100), tasaImpuesto.escala() + 2) + Decimal(1);
    // Half away from zero, as the amount's display shows it.
    const Decimal neto = saldo.dividido(factor, 2, Decimal::Redondeo::MitadLejos);
    return {neto, saldo - neto, saldo};
}

} // namespace tramonta
