// Menu option of the card-operator catalogue, and the register list's way to the workstations
// authorised for a register.
#include "app/Opciones.h"
#include "catalogs/frmCat_CajasCon.h"
#include "catalogs/frmCat_CajasEquipos.h"
#include "catalogs/frmCat_OperadoresTCCon.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

void RegistrarOpcionesOperadores()
{
    RegistrarOpcion(QStringLiteral("XC03"), [] { Pantallas::de<frmCat_OperadoresTCCon>()->Mostrar(); });
    frmCat_CajasCon::PantallaEquipos = []() -> Pantalla* { return Pantallas::de<frmCat_CajasEquipos>(); };
}

} // namespace tramonta
