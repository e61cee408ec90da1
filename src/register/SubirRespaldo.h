#pragma once
// The upload of a backing document's PDF to the document server, and its record in the database.
//
//   if (!SubirRespaldo(cRespaldoDoc->Tag, Tag)) ...   // the reason has been shown
//
// "XX" (the document already has its PDF and no new file was chosen) answers success with no
// transfer and no record. Otherwise the file must be a PDF; it is stored over FTP (TLS, passive, binary,
// replacing a file of the same name) as "<IdTabla>.pdf" in the folder "<IdCliente>.<IdAgencia>" of
// the account's top folder, created when missing, on the host SYSDATA.XFTP; then qorSetCajas19 "14"
// records it with the user's id. The document id must be a whole number and the country code
// letters and digits only, so no name built from them can leave that folder.
//
// Settings: Velora.ini section "FTP", keys "USUARIO" (the account, "ftpCajas"), "PUERTO" (21) and
// "CIFRADO" ("tls", the default: FTP with explicit TLS; "ninguno": plain FTP, for a server that cannot
// encrypt); the account's password is "clave_ftp" of the credentials file.
#include <QString>

namespace tramonta
{

inline const QString SinDocumentoNuevo = QStringLiteral("XX");

bool SubirRespaldo(const QString& archivo, const QString& idTabla);

// "<IdCliente>.<IdAgencia>"; empty when the country code is not letters and digits.
QString CarpetaRespaldos(int idCliente, const QString& idAgencia);

} // namespace tramonta
