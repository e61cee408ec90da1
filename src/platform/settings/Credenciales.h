#pragma once
// Installation secrets: a "clave = valor" file outside the program folder that only its owner may
// read (~/.config/tramonta-caja/credenciales, or the path in TRAMONTA_CREDENCIALES).
#include <QString>
#include <optional>

namespace tramonta
{

// The shared SQL login's password.
inline const QString ClaveSql = QStringLiteral("clave_sql");
// The document server's FTP password.
inline const QString ClaveFtp = QStringLiteral("clave_ftp");

QString RutaCredenciales();

// The value of `clave`; nullopt with a message for the user in `error` when the file is missing,
// readable by others, or has no such key. The message never carries a secret.
std::optional<QString> LeerCredencial(const QString& clave, QString* error = nullptr);

} // namespace tramonta
