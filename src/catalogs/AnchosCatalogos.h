#pragma once
// Where the catalogue lists read and write their per-user column widths (list codes "-CMO", "-CMV",
// "-CBS", "-CMD"). The shared routines LeerAnchosColumnas / EscribirAnchosColumnas are not in the
// tree yet: until they are, the lists keep the design widths (1440 twips for every tagged column,
// which is also what a user's first opening shows) and nothing is written.
#include <QString>

namespace tramonta
{

class Lista;

void LeerAnchosCatalogo(Lista* lista, const QString& codigo);
void EscribirAnchosCatalogo(Lista* lista, const QString& codigo);

} // namespace tramonta
