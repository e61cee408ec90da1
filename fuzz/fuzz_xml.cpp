// The escaping of values written into XML documents: whatever the value (as UTF-16 from the input,
// lone surrogates and controls included), the element, the attribute and the CDATA sections built
// from it parse under a strict reader, and read back as the value less what XML cannot carry.
#include <QString>
#include <QXmlStreamReader>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/Xml.h"

using namespace tramonta;

namespace
{

bool cabe(char16_t c)
{
    return !((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF);
}

// What a reader must give back: the value without the characters XML cannot carry, as it comes
// through UTF-8 (which replaces lone surrogates).
QString esperado(const QString& valor)
{
    QString r;
    for (QChar c : valor)
        if (cabe(c.unicode()))
            r += c;
    // A mark in front, since a byte order mark that begins UTF-8 text is not read as a character.
    return QString::fromUtf8((QStringLiteral("|") + r).toUtf8()).mid(1);
}

// The text of the root element `<d a="...">...</d>` and its attribute; aborts when it does not parse.
void leer(const QString& documento, QString& texto, QString& atributo)
{
    QXmlStreamReader xml(documento.toUtf8());
    texto.clear();
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement)
            atributo = xml.attributes().value(QLatin1String("a")).toString();
        else if (t == QXmlStreamReader::Characters)
            texto += xml.text();
    }
    if (xml.hasError())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    std::u16string unidades(largo / 2, u'\0');
    std::memcpy(unidades.data(), datos, unidades.size() * 2);
    const QString valor = QString::fromStdU16String(unidades);
    const QString bien = esperado(valor);
    QString texto, atributo;

    leer(QStringLiteral("<d a=\"") + EscaparAtributoXml(valor) + QStringLiteral("\">") + EscaparXml(valor) +
             QStringLiteral("</d>"),
         texto, atributo);
    if (texto != bien || atributo != bien)
        std::abort();

    // CDATA keeps no character reference: a reader turns its line ends into line feeds.
    leer(QStringLiteral("<d><![CDATA[") + SepararCdata(valor) + QStringLiteral("]]></d>"), texto, atributo);
    QString cdata = bien;
    cdata.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (texto != cdata)
        std::abort();
    return 0;
}
