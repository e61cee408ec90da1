// The pending orders' two searches: F1 the order by number, F2 the order by web turn or identity
// document. Each is opened afresh, loaded, and shown by the pending orders.
#include "app/Opciones.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosScan.h"
#include "collections/frmMov_CobrosSearch.h"
#include "platform/forms/Pantallas.h"

namespace tramonta
{

void EnlazarBusquedasCobro()
{
    PantallasCobro().CobrosScan = []() -> Pantalla* { return Pantallas::de<frmMov_CobrosScan>(); };
    PantallasCobro().CobrosSearch = []() -> Pantalla* { return Pantallas::de<frmMov_CobrosSearch>(); };
}

} // namespace tramonta
