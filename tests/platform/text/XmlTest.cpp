/*
 * Checks the three ways of writing a value into XML: as element text, as an attribute and inside a
 * CDATA section. One table gives the exact output expected of each function and the value a parser
 * should recover. The first test compares the outputs literally; the second puts all three into
 * one small document and reads it back with QXmlStreamReader. Together they show that the escapes
 * are the intended ones and that they keep the meaning.
 */
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "platform/text/Xml.h"

using namespace tramonta;

namespace
{

// leido differs from valor only where characters that XML cannot carry are left out.
struct CasoXml {
    QString valor;
    const char* texto;
    const char* atributo;
    const char* cdata;
    QString leido; // what a parser reads back
};

// U+0001, U+001F and U+FFFF are not allowed in XML 1.0 even as character references, so all three
// are dropped and "ab" remains.
const QString kControl =
    QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x1F) + QChar(0xFFFF);

std::vector<CasoXml> casos()
{
    // A "]]>" inside CDATA is cut between "]]" and ">", with the section closed and reopened
    // there: "a]]>b" becomes "a]]", "]]><![CDATA[" and ">b". Tabs and line feeds are escaped only
    // in attributes, where a parser would otherwise turn them into spaces.
    return {
        {"", "", "", "", ""},
        {"Pan & Cia", "Pan &amp; Cia", "Pan &amp; Cia", "Pan & Cia", "Pan & Cia"},
        {"<b>", "&lt;b&gt;", "&lt;b&gt;", "<b>", "<b>"},
        {"\"El\" 'Sol'", "&quot;El&quot; 'Sol'", "&quot;El&quot; 'Sol'", "\"El\" 'Sol'", "\"El\" 'Sol'"},
        {"a]]>b", "a]]&gt;b", "a]]&gt;b", "a]]]]><![CDATA[>b", "a]]>b"},
        {"]]>]]>", "]]&gt;]]&gt;", "]]&gt;]]&gt;", "]]]]><![CDATA[>]]]]><![CDATA[>", "]]>]]>"},
        {"&amp;", "&amp;amp;", "&amp;amp;", "&amp;", "&amp;"},
        {"a\tb\nc", "a\tb\nc", "a&#9;b&#10;c", "a\tb\nc", "a\tb\nc"},
        {"x\ry", "x&#13;y", "x&#13;y", "x\ry", "x\ry"},
        {QString::fromUtf8("ñandú €"), "ñandú €", "ñandú €", "ñandú €", QString::fromUtf8("ñandú €")},
        {kControl, "ab", "ab", "ab", "ab"},
        // A control left out can bring a section's end together; one "]" too many stays in front.
        {QStringLiteral("a]]") + QChar(0x01) + QStringLiteral(">b"), "a]]&gt;b", "a]]&gt;b",
         "a]]]]><![CDATA[>b", "a]]>b"},
        {"]]]>", "]]]&gt;", "]]]&gt;", "]]]]]><![CDATA[>", "]]]>"},
    };
}

TEST(Xml, EscapesTextAttributesAndSplitsCdata)
{
    for (const auto& c : casos()) {
        EXPECT_EQ(EscaparXml(c.valor), QString::fromUtf8(c.texto)) << c.valor.toStdString();
        EXPECT_EQ(EscaparAtributoXml(c.valor), QString::fromUtf8(c.atributo)) << c.valor.toStdString();
        EXPECT_EQ(SepararCdata(c.valor), QString::fromUtf8(c.cdata)) << c.valor.toStdString();
    }
}

TEST(Xml, AParserReadsBackTheValue)
{
    for (const auto& c : casos()) {
        // The same value travels three ways in one document, so a wrong escape in any of them
        // either breaks the parse or shows up in its own comparison.
        const QString doc = QStringLiteral("<r a=\"") + EscaparAtributoXml(c.valor) +
                            QStringLiteral("\"><t>") + EscaparXml(c.valor) +
                            QStringLiteral("</t><c><![CDATA[") + SepararCdata(c.valor) +
                            QStringLiteral("]]></c></r>");
        QXmlStreamReader r(doc);
        QString atributo, texto, cdata;
        // atEnd() is also true after a parse error, so malformed output ends the loop and is
        // reported by hasError() below.
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("r"))
                atributo = r.attributes().value(QStringLiteral("a")).toString();
            else if (r.name() == QLatin1String("t"))
                texto = r.readElementText();
            else if (r.name() == QLatin1String("c"))
                cdata = r.readElementText();
        }
        ASSERT_FALSE(r.hasError()) << c.valor.toStdString() << ": " << r.errorString().toStdString();
        EXPECT_EQ(atributo, c.leido) << c.valor.toStdString();
        EXPECT_EQ(texto, c.leido) << c.valor.toStdString();
        // Inside CDATA a carriage return is read as a line feed; nothing can be done about that there.
        QString esperado = c.leido;
        // XML parsers normalise line ends, and a character reference such as &#13; is not
        // recognised inside CDATA.
        esperado.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        EXPECT_EQ(cdata, esperado) << c.valor.toStdString();
    }
}

} // namespace
