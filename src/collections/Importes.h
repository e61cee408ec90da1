#pragma once
// Amount arithmetic the collection screens share.
#include <QString>
#include <optional>

#include "platform/text/Decimal.h"

namespace tramonta
{

// The exact quotient rounded to `decimales` places with a half going away from zero: the amount a
// display format shows for it. A divisor of 0 gives 0.
Decimal CocienteLejos(const Decimal& dividendo, const Decimal& divisor, int decimales);

// An amount as the screens show it: "##,##0.00".
QString Importe(const Decimal& monto);

// An amount typed into a box, read as ValorNumerico reads it; nullopt when it cannot be carried as
// typed: beyond what the exact type holds, more significant digits than are kept, or too long to be
// written with its cents.
std::optional<Decimal> ImporteTecleado(const QString& texto);

// What an amount box says about such an amount.
extern const QString MensajeImporteExcesivo;

} // namespace tramonta
