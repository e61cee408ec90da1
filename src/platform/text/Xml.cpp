#include "platform/text/Xml.h"

namespace tramonta
{

namespace
{

bool fueraDeXml(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

// What a value cannot carry as it is: markup, the double quote, controls (tab and line feed too, which
// only attributes change) and the two non-characters.
bool especial(char16_t c)
{
    return c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c >= 0xFFFE;
}

} // namespace

// Runs of plain characters are copied whole: most values have nothing to escape.
void AgregarEscapadoXml(QString& destino, const QString& valor, bool atributo)
{
    const char16_t* d = reinterpret_cast<const char16_t*>(valor.constData());
    const qsizetype n = valor.size();
    qsizetype tramo = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i];
        if (!especial(c))
            continue;
        destino.append(valor.constData() + tramo, i - tramo);
        tramo = i + 1;
        switch (c) {
        case u'&':
            destino += QLatin1String("&amp;");
            break;
        case u'<':
            destino += QLatin1String("&lt;");
            break;
        case u'>':
            destino += QLatin1String("&gt;");
            break;
        case u'"':
            destino += QLatin1String("&quot;");
            break;
        case u'\t':
            destino += atributo ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case u'\n':
            destino += atributo ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case u'\r':
            destino += QLatin1String("&#13;"); // a parser reads a bare CR as a line feed
            break;
        default:
            if (!fueraDeXml(c))
                destino += QChar(c);
        }
    }
    if (tramo == 0)
        destino += valor;
    else
        destino.append(valor.constData() + tramo, n - tramo);
}

QString EscaparXml(const QString& valor)
{
    QString r;
    AgregarEscapadoXml(r, valor, false);
    return r;
}

QString EscaparAtributoXml(const QString& valor)
{
    QString r;
    AgregarEscapadoXml(r, valor, true);
    return r;
}

void AgregarCdataSeparado(QString& destino, const QString& valor)
{
    const char16_t* d = reinterpret_cast<const char16_t*>(valor.constData());
    const qsizetype n = valor.size();
    // The characters left out go first: what closes a section may only show once they are gone.
    for (qsizetype i = 0; i < n; ++i)
        if (fueraDeXml(d[i])) {
            QString limpio;
            limpio.reserve(n);
            for (qsizetype j = 0; j < n; ++j)
                if (!fueraDeXml(d[j]))
                    limpio += QChar(d[j]);
            AgregarCdataSeparado(destino, limpio);
            return;
        }
    qsizetype tramo = 0;
    for (qsizetype i = 0; i + 2 < n; ++i) {
        if (d[i] != u']' || d[i + 1] != u']' || d[i + 2] != u'>')
            continue;
        destino.append(valor.constData() + tramo, i - tramo);
        destino += QLatin1String("]]]]><![CDATA[>");
        i += 2;
        tramo = i + 1;
    }
    if (tramo == 0)
        destino += valor;
    else
        destino.append(valor.constData() + tramo, n - tramo);
}

QString SepararCdata(const QString& valor)
{
    QString r;
    AgregarCdataSeparado(r, valor);
    return r;
}

} // namespace tramonta
