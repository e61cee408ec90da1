// Menu option of the cash-register catalogue.
#include "app/Opciones.h"
#include "catalogs/frmCat_CajasCon.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

void RegistrarOpcionesCajas()
{
    RegistrarOpcion(QStringLiteral("XC02"), [] { Pantallas::de<frmCat_CajasCon>()->Mostrar(); });
}

} // namespace tramonta
