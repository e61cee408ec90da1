#include "printformats/Maquetas.h"

#include <optional>

#include "printformats/FacturasFEL.h"
#include "printformats/FormaCambiaria.h"
#include "printformats/FormasSalvador.h"
#include "printformats/TicketsFEL.h"
#include "printformats/TicketsRegionales.h"

namespace tramonta
{

namespace
{

std::optional<Maquetas>& actuales()
{
    static std::optional<Maquetas> m;
    return m;
}

} // namespace

Maquetas MaquetasDelPrograma()
{
    Maquetas m;
    m.ImprimirFormato1 = ImprimirFormato1;
    m.ImprimirFormato29 = ImprimirFormato29;
    m.ImprimirFormato310 = ImprimirFormato310;
    m.ImprimirFormato40 = ImprimirFormato40;
    m.ImprimirFormato41 = ImprimirFormato41;
    m.ImprimirFormato42 = ImprimirFormato42;
    m.ImprimirFormato250 = ImprimirFormato250;
    m.ImprimirFormato251 = ImprimirFormato251;
    m.ImprimirFormato300 = ImprimirFormato300;

    m.ImprimirFormato301 = ImprimirFormato301;
    m.ImprimirFormato304 = ImprimirFormato304;
    m.ImprimirFormato311 = ImprimirFormato311;
    return m;
}

const Maquetas& MaquetasActuales()
{
    if (!actuales())
        actuales() = MaquetasDelPrograma();
    return *actuales();
}

Maquetas InstalarMaquetas(Maquetas maquetas)
{
    Maquetas previas = MaquetasActuales();
    actuales() = std::move(maquetas);
    return previas;
}

} // namespace tramonta
