#pragma once
// The day's calls on the register being closed, which the older closing layouts and the
// collected-versus-cut screen share.
#include <QString>

#include "db/Comando.h"

namespace tramonta
{

// The register id shown on the closing count (0 when it is not loaded) and today's date as the
// workstation's short date, as `@IDCAJA`, `@FINI` and `@FFIN` of qorGetCajas `opcion` ("27", "28").
Comando CortesDelDia(const QString& opcion);

} // namespace tramonta
