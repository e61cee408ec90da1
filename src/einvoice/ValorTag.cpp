#include "einvoice/RegistroSoap.h"

namespace tramonta
{

QString ValorTag(const QString& tag, const QString& texto)
{
    // Compared without regard to case in place: upper-casing the answer could change its length
    // ("ß" becomes "SS") and move every position taken from it.
    const QString inicio = QStringLiteral("<") + tag + QStringLiteral(">");
    const QString fin = QStringLiteral("</") + tag + QStringLiteral(">");
    const qsizetype a = texto.indexOf(inicio, 0, Qt::CaseInsensitive);
    const qsizetype b = texto.indexOf(fin, 0, Qt::CaseInsensitive);
    if (a < 0 || b < 0)
        return QStringLiteral("N/A");
    const qsizetype desde = a + inicio.size();
    if (b < desde)
        return QStringLiteral("N/A");
    return texto.mid(desde, b - desde);
}

} // namespace tramonta
