#pragma once
// Screen measures of the old runtime: 1440 twips to one logical inch.
#include "platform/text/Medidas.h"

namespace tramonta
{

// Horizontal measures (column widths, x positions), rounded to whole pixels / twips.
int TwipsAPixeles(double twips);
int PixelesATwips(int pixeles);
// Vertical measures (heights, y positions).
int TwipsAPixelesVertical(double twips);
int PixelesATwipsVertical(int pixeles);

} // namespace tramonta
