#include "catalogs/Catalogos.h"

namespace tramonta
{

bool NuevoRegistro = false;

} // namespace tramonta
