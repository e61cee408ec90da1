#pragma once
// Amount arithmetic the collection screens share.
#include <QString>
#include <optional>

#include "platform/text/Decimal.h"
#include "shell/ImportesTecleados.h"

namespace tramonta
{

// The exact quotient rounded to `decimales` places with a half going away from zero: the amount a
// display format shows for it. A divisor of 0 gives 0.
Decimal CocienteLejos(const Decimal& dividendo, const Decimal& divisor, int decimales);

// An amount as the screens show it: "##,##0.00".
QString Importe(const Decimal& monto);

} // namespace tramonta
