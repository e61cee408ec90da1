#pragma once
// Amount arithmetic the collection screens share.
#include <QString>
#include <optional>

#include "platform/text/Decimal.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"

namespace tramonta
{

// A rate as the payment lists show it: one below 1 as its reciprocal, so the rate shown is never
// below 1, with five decimals; nothing for a rate that is not above 0.
QString TasaMostrada(const Decimal& tasa);

} // namespace tramonta
