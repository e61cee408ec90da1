// Reading the registration service's answer: each field is "N/A" or a piece of the answer that
// stands right after the field's start tag, whatever the answer holds.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "einvoice/RegistroSoap.h"

using tramonta::ValorTag;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
    const QString etiquetas[] = {QStringLiteral("pResultado"),   QStringLiteral("pDescripcion"),
                                 QStringLiteral("pIdSat"),       QStringLiteral("pIdSerieSat"),
                                 QStringLiteral("pCae"),         QStringLiteral("pSerie"),
                                 QStringLiteral("pNoDocumento"), texto.section(u'|', 0, 0).left(16)};
    for (const QString& tag : etiquetas) {
        const QString v = ValorTag(tag, texto);
        if (v == QLatin1String("N/A"))
            continue;
        const QString inicio = QStringLiteral("<") + tag + QStringLiteral(">");
        const qsizetype a = texto.indexOf(inicio, 0, Qt::CaseInsensitive);
        if (a < 0 || texto.mid(a + inicio.size(), v.size()) != v ||
            texto.mid(a + inicio.size() + v.size(), tag.size() + 3)
                    .compare(QStringLiteral("</") + tag + u'>', Qt::CaseInsensitive) != 0)
            std::abort();
    }
    return 0;
}
