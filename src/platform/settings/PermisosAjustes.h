#pragma once
// Whether a settings file can be trusted: the settings name the servers the shared SQL login and
// the users' passwords are sent to, so a file (or a folder holding it) that an account other than
// its owner and root can change is not read.
#include <QString>
#include <optional>

namespace tramonta
{

// Nullopt when neither the file at `ruta` nor its folder (the folder it is named in and, through a
// link, the folder of the file it leads to) can be changed by an account other than their owner and
// root; otherwise a message for the user naming the file or folder and the fix. A missing file is
// judged by its folder alone, where another account could create it. Group write counts as the
// owner's alone only in the owner's own group (the owner's primary group, listing no one else but
// root) and without an access list.
std::optional<QString> ComprobarPermisosAjustes(const QString& ruta);

} // namespace tramonta
