#pragma once
// The day's exchange rate of a currency (`qorGetTasas` "02"): the units of the register's currency one
// unit of the currency is worth, the rate stored beside a backing document's `Total` and `TTotal`.
// The denomination count and the backing-document entry read it here, with one set of checks, and
// value an amount at it the one way.
//
//   Resultado<Decimal> tasa = LeerTasaDelDia(op, "USD");   // throws ErrorBaseDatos
//   if (!tasa) return op.MostrarError(tasa.error(), "ERROR");
//   std::optional<Decimal> enCaja = ValorarATasa(monto, *tasa);  // nothing: cannot be carried
#include <QString>
#include <optional>

#include "platform/text/Decimal.h"
#include "platform/text/Resultado.h"

namespace tramonta
{

class Operacion;

// The rate of `moneda` on the operation's session, or why there is none, as a refusal: the server's
// `ERRDESC` when its `ERROR` is not 0, or a sentence naming the currency for an answer without a row,
// without `TASA`, or with one not above zero. Throws ErrorBaseDatos when the call fails.
Resultado<Decimal> LeerTasaDelDia(Operacion& op, const QString& moneda);

// `monto` at `tasa`, to the cent (half away from zero); nothing when the result cannot be carried as
// an amount with its cents.
std::optional<Decimal> ValorarATasa(const Decimal& monto, const Decimal& tasa);

} // namespace tramonta
