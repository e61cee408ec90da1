/*
 * Turns a format number into the function that prints its form, or a null pointer for other
 * numbers, so the result must be tested before it is called.
 */
#include "collection_outputs/FormatosMatriz.h"

namespace tramonta
{

LayoutMatriz LayoutDeFormato(int formato)
{
    switch (formato) {
    case 11:
        return ImprimirFormato11;
    case 15:
        return ImprimirFormato15;
    case 19:
        return ImprimirFormato19;
    case 25:
        return ImprimirFormato25;
    case 35:
        return ImprimirFormato35;
    case 37:
        return ImprimirFormato37;
    case 38:
        return ImprimirFormato38;
    default:
        return nullptr;
    }
}

} // namespace tramonta
