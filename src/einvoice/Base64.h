#pragma once
// The Base64 form of a document as the FEL signing request carries it: the text as ISO-8859-1 bytes
// (what the document's declaration states), encoded with the standard alphabet of RFC 4648, "=" as
// fill, on one line however long.
#include <QByteArray>
#include <QString>

namespace tramonta
{

QString CodificarBase64(const QString& texto);

// One byte per UTF-16 unit: 0 to 255 as itself, anything above as "?" (63), so a character outside
// ISO-8859-1 never turns into bytes that the declared encoding would read as something else.
QByteArray TextoABytes(const QString& texto);

} // namespace tramonta
