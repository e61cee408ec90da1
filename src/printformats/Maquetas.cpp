/*
 * Binds each invoice layout function to its member of the table the dispatcher prints through,
 * building that table on the first request and letting a caller swap it for another.
 */
#include "printformats/Maquetas.h"

#include "printformats/FacturasFEL.h"
#include "printformats/FormaCambiaria.h"
#include "printformats/FormasSalvador.h"
#include "printformats/TablaMaquetas.h"
#include "printformats/TicketsFEL.h"
#include "printformats/TicketsRegionales.h"

namespace tramonta
{

Maquetas MaquetasDelPrograma()
{
    // A member not assigned here stays an empty std::function.
    Maquetas m;
    m.ImprimirFormato1 = ImprimirFormato1;
    m.ImprimirFormato29 = ImprimirFormato29;
    m.ImprimirFormato40 = ImprimirFormato40;
    m.ImprimirFormato41 = ImprimirFormato41;
    m.ImprimirFormato42 = ImprimirFormato42;
    m.ImprimirFormato250 = ImprimirFormato250;
    m.ImprimirFormato251 = ImprimirFormato251;
    m.ImprimirFormato300 = ImprimirFormato300;
    m.ImprimirFormato301 = ImprimirFormato301;
    m.ImprimirFormato304 = ImprimirFormato304;
    m.ImprimirFormato310 = ImprimirFormato310;
    m.ImprimirFormato311 = ImprimirFormato311;
    return m;
}

const Maquetas& MaquetasActuales()
{
    // Names the same template arguments as InstalarMaquetas, since each instantiation keeps its
    // own static table.
    return TablaMaquetas<Maquetas, MaquetasDelPrograma>::Actual();
}

Maquetas InstalarMaquetas(Maquetas maquetas)
{
    return TablaMaquetas<Maquetas, MaquetasDelPrograma>::Instalar(std::move(maquetas));
}

} // namespace tramonta
