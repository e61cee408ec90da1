#pragma once
// One procedure of the suite answers many options ("01", "08", "A"...), and those options belong to
// different areas of the stand-in. Each area registers its own options here; the procedure itself
// gets one handler that dispatches on the option, so no area overwrites another's.
#include <QString>

#include "db/sqlite/ConexionSqlite.h"

namespace tramonta
{

// Registers `manejador` for `opcion` of `procedimiento` (both compared without regard to case). The
// option is read from @Opcion, else from @Query. An option registered twice is refused (ErrorBaseDatos
// naming both), so that no area silently replaces another's handler.
void RegistrarOpcionProcedimiento(const QString& procedimiento, const QString& opcion,
                                  ManejadorProcedimiento manejador);

// The option of a call as the dispatcher reads it.
QString OpcionDeLlamada(const ContextoProcedimiento& ctx);

} // namespace tramonta
