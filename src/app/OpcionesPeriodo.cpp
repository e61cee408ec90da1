// The screens of the register's period that the register selector hands a register to.
#include "app/Opciones.h"
#include "catalogs/frmMov_CajasSel.h"
#include "platform/forms/Pantallas.h"
#include "register/frmMov_CajasAbrir.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CajasCerrarConfirma.h"

namespace tramonta
{

void RegistrarPantallasPeriodo()
{
    RegistrarPantallaDeCaja(QStringLiteral("frmMov_CajasAbrir"),
                            [] { return Pantallas::de<frmMov_CajasAbrir>(); });
    RegistrarPantallaDeCaja(QStringLiteral("frmMov_CajasCerrar"),
                            [] { return Pantallas::de<frmMov_CajasCerrar>(); });
    RegistrarPantallaDeCaja(QStringLiteral("frmMov_CajasCerrarConfirma"),
                            [] { return Pantallas::de<frmMov_CajasCerrarConfirma>(); });
}

} // namespace tramonta
