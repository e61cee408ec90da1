// Menu options of the currency catalogues, the system banks and the collection exchange rates.
#include "app/Opciones.h"
#include "catalogs/frmCat_BancosSis.h"
#include "catalogs/frmCat_MonedasCon.h"
#include "catalogs/frmMov_TasaCobro.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

void RegistrarOpcionesMonedas()
{
    RegistrarOpcion(QStringLiteral("XC00"), [] { Pantallas::de<frmCat_MonedasCon>()->Mostrar(); });
    RegistrarOpcion(QStringLiteral("XC01"), [] { Pantallas::de<frmCat_BancosSis>()->Mostrar(); });
    RegistrarOpcion(QStringLiteral("XM08"), [] { Pantallas::de<frmMov_TasaCobro>()->Mostrar(); });
}

} // namespace tramonta
