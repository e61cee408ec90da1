#pragma once
// The old runtime's Val: reads the number at the start of a text and never fails.
#include <QString>

#include "platform/text/Decimal.h"

namespace tramonta
{

// Blanks, tabs and line feeds are skipped wherever they stand; then an optional sign, digits with at
// most one "." and an optional exponent ("E" or "D", optional sign, digits); or "&H" / "&O" with
// hexadecimal / octal digits (a value that fits 16 bits is read as a signed 16-bit number, one that
// fits 32 bits as a signed 32-bit number, as the old runtime did). Reading stops at the first
// character that cannot continue the number; no number, or one beyond what Decimal carries, is 0.
// The "," is not a separator here: "1,5" reads 1.
// `inexacto`, when given, tells whether the number read is not the number written: one beyond what
// Decimal carries (read as 0), or one whose significant digits past the 30th are not all zeros
// (they are dropped).
Decimal Val(const QString& texto, bool* inexacto = nullptr);

} // namespace tramonta
