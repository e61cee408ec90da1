#include "catalogs/AnchosCatalogos.h"

namespace tramonta
{

// Call points for LeerAnchosColumnas(lista, codigo) and EscribirAnchosColumnas(lista, codigo).
void LeerAnchosCatalogo(Lista*, const QString&) {}
void EscribirAnchosCatalogo(Lista*, const QString&) {}

} // namespace tramonta
