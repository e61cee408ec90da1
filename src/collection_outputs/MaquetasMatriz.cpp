/*
 * Keeps the form layouts in one replaceable table, where readers go through the current table and
 * installing another hands back the former one.
 */
#include "collection_outputs/MaquetasMatriz.h"

#include "collection_outputs/FormatosMatriz.h"
#include "printformats/TablaMaquetas.h"

namespace tramonta
{

MaquetasMatriz MaquetasMatrizDelPrograma()
{
    // A member not assigned here stays an empty function, and RutaDeFormato then finds no form for
    // its number.
    MaquetasMatriz m;
    m.ImprimirFormato11 = ImprimirFormato11;
    m.ImprimirFormato15 = ImprimirFormato15;
    m.ImprimirFormato19 = ImprimirFormato19;
    m.ImprimirFormato25 = ImprimirFormato25;
    m.ImprimirFormato35 = ImprimirFormato35;
    m.ImprimirFormato37 = ImprimirFormato37;
    m.ImprimirFormato38 = ImprimirFormato38;
    return m;
}

const MaquetasMatriz& MaquetasMatrizActuales()
{
    return TablaMaquetas<MaquetasMatriz, MaquetasMatrizDelPrograma>::Actual();
}

MaquetasMatriz InstalarMaquetasMatriz(MaquetasMatriz maquetas)
{
    return TablaMaquetas<MaquetasMatriz, MaquetasMatrizDelPrograma>::Instalar(std::move(maquetas));
}

} // namespace tramonta
