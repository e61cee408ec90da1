// Menu option of the invoices without electronic signature.
#include "app/Opciones.h"
#include "einvoice/frmMov_FacturasSinFirma.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

void RegistrarOpcionesFacturasSinFirma()
{
    RegistrarOpcion(QStringLiteral("XM05"), [] { Pantallas::de<frmMov_FacturasSinFirma>()->Mostrar(); });
}

} // namespace tramonta
