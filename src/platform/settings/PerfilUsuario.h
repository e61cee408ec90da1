#pragma once
// The workstation's default settings profile: a store of sections and keys with the same rules as
// the program's settings file, kept apart from Velora.ini in the configuration folder of the
// computer's account, for what the program remembers per user of the program (list column widths).
#include <QString>

namespace tramonta
{

// "<configuration folder>/TramontaCaja/Perfil.ini" unless a test has set another file.
QString RutaPerfilUsuario();
void FijarRutaPerfilUsuario(const QString& ruta); // empty = the default place again

// The key's value; the default when the store, the section or the key is missing, or when a name
// cannot be a section or key name ("[", "]", line breaks, "=" in a key).
QString LeerPerfil(const QString& seccion, const QString& clave, const QString& defecto);

// Writes the value, creating the folder, the store, the section or the key when missing. False when
// a name is not acceptable or the store cannot be written; nothing is changed then.
bool EscribirPerfil(const QString& seccion, const QString& clave, const QString& valor);

} // namespace tramonta
