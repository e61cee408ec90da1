/*
 * Converts twips to pixels and back at the primary screen's logical density, read afresh on each
 * call and separately for each axis.
 */
#include "platform/forms/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tramonta
{

namespace
{

double puntosPorPulgada(bool vertical)
{
    if (QScreen* s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr)
        return vertical ? s->logicalDotsPerInchY() : s->logicalDotsPerInchX();
    return 96.0;
}

int aPixeles(double twips, bool vertical)
{
    // At 96 dots per inch, 100 twips are 6.67, rounded to 7 pixels, which aTwips() turns into 105:
    // a round trip can shift a measure.
    return static_cast<int>(std::lround(twips * puntosPorPulgada(vertical) / TwipsPorPulgada));
}

int aTwips(int pixeles, bool vertical)
{
    return static_cast<int>(std::lround(pixeles * TwipsPorPulgada / puntosPorPulgada(vertical)));
}

} // namespace

int TwipsAPixeles(double twips)
{
    return aPixeles(twips, false);
}
int PixelesATwips(int pixeles)
{
    return aTwips(pixeles, false);
}
int TwipsAPixelesVertical(double twips)
{
    return aPixeles(twips, true);
}
int PixelesATwipsVertical(int pixeles)
{
    return aTwips(pixeles, true);
}

} // namespace tramonta
