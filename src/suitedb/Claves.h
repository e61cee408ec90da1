#pragma once
// Users' passwords in the stand-in are kept as a salted, slow hash (PBKDF2 with HMAC-SHA-256),
// never as they were typed. Procedures that check or change a password go through here.
#include <QByteArray>
#include <QString>

struct sqlite3;

namespace tramonta
{

inline constexpr int IteracionesClave = 20000;

// The hash of `clave` with `sal`, as lower-case hex.
QString HashClave(const QString& clave, const QByteArray& sal, int iteraciones = IteracionesClave);

// True when `clave` is the stored password of `usuario` (an unknown user is never correct).
bool ClaveCorrecta(sqlite3* db, const QString& usuario, const QString& clave);

// Stores a new password for `usuario` with a fresh salt; false when the user does not exist.
bool GuardarClave(sqlite3* db, const QString& usuario, const QString& clave);

} // namespace tramonta
