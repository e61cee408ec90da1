#pragma once
// Whether a settings file can be trusted: the settings name the servers the shared SQL login and
// the users' passwords are sent to, so a file (or a folder above it) that an account other than the
// one running the program and root owns, or can change, is not read.
#include <QString>
#include <optional>

namespace tramonta
{

// Nullopt when the file at `ruta` and every folder above it (those of the path it is named by and,
// through a link, those of the file it leads to) are owned by the running account or root and can be
// changed by no other account; otherwise a message for the user naming the file or folder, its owner
// where that is what fails, and the fix. A folder above the file's own may be root's with the sticky
// bit (as /tmp). A missing file is judged by its folders alone, where another account could create
// it. Group write counts as the owner's alone only in the owner's own group (the owner's primary
// group, listing no one else but root) and without an access list.
std::optional<QString> ComprobarPermisosAjustes(const QString& ruta);

} // namespace tramonta
