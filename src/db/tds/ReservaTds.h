#pragma once
// The sessions held between operations, as a pooled provider keeps them. For the other files of the
// back end only: the program reaches it through ConexionTds.h.
#include <QByteArray>
#include <memory>

#include "db/tds/SesionTds.h"

namespace tramonta::tds
{

// The latest held session of `clave` (what the login and the settings hash to) that passes its check,
// or null. Those that fail it, and those of another login or other settings, are closed.
std::unique_ptr<SesionTds> TomarSesionRetenida(const QByteArray& clave);

// Lends `sesion` to one operation, whose commands get `tiempo` seconds where they give none: closing
// the answer hands it back, held under `clave` for `retener` seconds (closed at once when 0).
std::shared_ptr<ConexionAbierta> PrestarSesion(std::unique_ptr<SesionTds> sesion, int tiempo,
                                               const QByteArray& clave, int retener);

} // namespace tramonta::tds
