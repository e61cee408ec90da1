/*
 * Fetches the company's logo from the shared icon list by its configured index.
 */
#include "register/LogoEmpresa.h"

#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/zCommon.h"

namespace tramonta
{

QImage LogoEmpresa()
{
    return Pantallas::de<zCommon>()->ListaDeIconos.Imagen(SYSDATA.LOGO_INDEX);
}

} // namespace tramonta
