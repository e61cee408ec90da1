#pragma once
// Paper of the continuous pre-printed invoice forms: 8 inches wide and as long as the invoice
// series says, which is no standard paper size.
class QWidget;

namespace tramonta
{

// 8 inches, in tenths of a millimetre.
inline constexpr int AnchoFormularioDecimasMm = 2032;
// The largest length a printer's settings can hold, in tenths of a millimetre.
inline constexpr int LargoMaximoDecimasMm = 32767;

// `pulgadas` × 254 rounded to a whole number, a half to the even neighbour; lengths beyond the
// largest one give the largest. 0 for a length that is not positive (or not a number).
int LargoEnDecimasMm(double pulgadas);

// Gives the current printer a paper 8 inches wide and `largo` inches long, for the document about
// to start or, in the middle of one, from its next page on. A length of 0 tenths of a millimetre
// or less leaves the paper as it was. `ventana` is the calling screen, the owner of the driver's
// settings where a driver shows any; nothing is shown here.
void FijarLargoPapel(QWidget* ventana, double largo);

} // namespace tramonta
