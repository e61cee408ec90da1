#include "platform/text/Xml.h"

namespace tramonta
{

namespace
{

bool fueraDeXml(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

QString escapar(const QString& valor, bool atributo)
{
    QString r;
    r.reserve(valor.size() + valor.size() / 8);
    for (QChar q : valor) {
        const char16_t c = q.unicode();
        switch (c) {
        case u'&':
            r += QLatin1String("&amp;");
            break;
        case u'<':
            r += QLatin1String("&lt;");
            break;
        case u'>':
            r += QLatin1String("&gt;");
            break;
        case u'"':
            r += QLatin1String("&quot;");
            break;
        case u'\t':
            r += atributo ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case u'\n':
            r += atributo ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case u'\r':
            r += QLatin1String("&#13;"); // a parser reads a bare CR as a line feed
            break;
        default:
            if (!fueraDeXml(c))
                r += q;
        }
    }
    return r;
}

} // namespace

QString EscaparXml(const QString& valor)
{
    return escapar(valor, false);
}

QString EscaparAtributoXml(const QString& valor)
{
    return escapar(valor, true);
}

QString SepararCdata(const QString& valor)
{
    QString r;
    r.reserve(valor.size());
    for (QChar q : valor)
        if (!fueraDeXml(q.unicode()))
            r += q;
    r.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return r;
}

} // namespace tramonta
