#pragma once
// The money rules of a collection, as functions of the amounts: the payment screens show what these
// return and send what they showed, never an amount read back from a label.
#include "platform/text/Decimal.h"

namespace tramonta
{

// The order's balance as a screen shows and reckons with it: in cents, a half away from zero, as
// "##,##0.00" shows it.
Decimal SaldoEnCentavos(const Decimal& valor, const Decimal& cobrado);

// What an order still owes and what it gives back, in cents, from its value and what has been
// collected as the server returns them (compared as returned): one of the two is zero.
struct SaldoYCambio {
    Decimal saldo;
    Decimal cambio;
};
SaldoYCambio SaldoYCambioDelPedido(const Decimal& valor, const Decimal& cobrado);

// A balance of the order's currency in a collection currency worth `tasa` per unit of the order's:
// the least cent that covers the balance once converted back.
Decimal SaldoQueCubre(const Decimal& saldoVenta, const Decimal& tasa);

// An amount tendered in the collection currency in the order's currency, to the cent, a half to the
// even cent; zero at a rate that is not above zero.
Decimal CobroEnVenta(const Decimal& cobro, const Decimal& tasa);

// The change of an amount tendered beyond the balance, in the collection currency and in the
// order's; zero in both for an amount that does not exceed the balance.
struct CambioDelCobro {
    Decimal enCobro;
    Decimal enVenta;
};
CambioDelCobro CambioDe(const Decimal& cobro, const Decimal& saldo, const Decimal& cobroVenta,
                        const Decimal& saldoVenta);

// An amount received that a scanner could have typed into the box rather than the cashier: a whole
// number of eight digits or more, as the codes of products and documents are (EAN-8, UPC, EAN-13).
bool PareceCodigoLeido(const Decimal& recibido);

// A card balance split by the order's tax rate in percent: without taxes (to the cent, a half away
// from zero), the taxes in it, and the balance itself. A rate of zero or less is all without taxes.
struct DesgloseSaldo {
    Decimal neto;
    Decimal impuesto;
    Decimal bruto;
};
DesgloseSaldo DesglosarSaldo(const Decimal& saldo, const Decimal& tasaImpuesto);

} // namespace tramonta
