#include "shell/LargoPapel.h"

#include <QSizeF>
#include <cmath>

#include "platform/printing/Impresora.h"

namespace tramonta
{

int LargoEnDecimasMm(double pulgadas)
{
    const double decimas = pulgadas * 254.0;
    if (!(decimas > 0))
        return 0;
    if (decimas >= LargoMaximoDecimasMm)
        return LargoMaximoDecimasMm;
    // nearbyint rounds in the floating-point unit's mode, which the program leaves at its default:
    // to nearest, a half to the even neighbour.
    return static_cast<int>(std::nearbyint(decimas));
}

void FijarLargoPapel(QWidget* ventana, double largo)
{
    (void)ventana;
    const int decimas = LargoEnDecimasMm(largo);
    if (decimas <= 0)
        return;
    Printer.FijarPapel(QSizeF(AnchoFormularioDecimasMm / 10.0, decimas / 10.0));
}

} // namespace tramonta
