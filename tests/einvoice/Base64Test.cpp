// The Base64 form of the document: RFC 4648 with one byte per character, "?" above 255.
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "FelPruebas.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

TEST(Base64, EncodesTheVectorsOfRfc4648AndThePartsExamples)
{
    struct Caso {
        QString texto;
        const char* base64;
    };
    // A text whose length leaves one byte over ends in "==", and one that leaves two ends in "=".
    // In the last case 0xFF stays a byte and 0x100 becomes "?" (0x3F), so FF 3F gives "/z8=".
    for (const auto& c : {
             Caso{"", ""},
             Caso{"f", "Zg=="},
             Caso{"fo", "Zm8="},
             Caso{"foo", "Zm9v"},
             Caso{"foob", "Zm9vYg=="},
             Caso{"fooba", "Zm9vYmE="},
             Caso{"foobar", "Zm9vYmFy"},
             Caso{"abc", "YWJj"},
             Caso{"ab", "YWI="},
             Caso{"a", "YQ=="},
             Caso{QString(QChar(0xF1)), "8Q=="},                  // ñ, its one ISO-8859-1 byte
             Caso{QString(QChar(0x20AC)), "Pw=="},                // the euro sign is no ISO-8859-1 character
             Caso{QString::fromUtf8("\xF0\x9F\x98\x80"), "Pz8="}, // two UTF-16 units, two question marks
             Caso{QString(QChar(0xFF)) + QChar(0x100), "/z8="},
         })
        EXPECT_EQ(CodificarBase64(c.texto), QLatin1String(c.base64)) << c.texto.toStdString();
}

TEST(Base64, EveryByteValueAndLengthDecodesBack)
{
    QString texto;
    for (int i = 0; i < 256; ++i)
        texto += QChar(i);
    // Doubled to 512 characters: 256 leaves remainder 1 when divided by 3, so each byte value also
    // falls at a second position within the three-byte groups.
    texto += texto;
    for (qsizetype n = 0; n <= texto.size(); ++n) {
        const QString parte = texto.left(n);
        const QString b = CodificarBase64(parte);
        // Each started group of three bytes takes four characters: n = 4 gives 4 * (6 / 3) = 8,
        // and n = 0 gives 0.
        EXPECT_EQ(b.size(), 4 * ((n + 2) / 3)) << n;
        // With this option a character outside the alphabet makes the decode fail instead of being
        // skipped.
        EXPECT_EQ(QByteArray::fromBase64(b.toLatin1(), QByteArray::AbortOnBase64DecodingErrors),
                  parte.toLatin1())
            << n;
        EXPECT_EQ(b, QString::fromLatin1(parte.toLatin1().toBase64())) << n;
    }
}

TEST(Base64, ALongTextStaysOnOneLine)
{
    // 100000 bytes make 33334 groups, the last of them padded, hence 133336 characters; line
    // breaks would also change this size.
    const QString b = CodificarBase64(QString(100000, QLatin1Char('x')));
    EXPECT_EQ(b.size(), 133336);
    EXPECT_FALSE(b.contains(QLatin1Char('\n')) || b.contains(QLatin1Char('\r')));
}

// Gives the document test a suite of its own, since GoogleTest does not let TEST and TEST_F share
// a suite name.
class Base64Documento : public PruebaFelDemo
{
};

// What the signer decodes is the document in the encoding its declaration names: a parser that
// follows the declaration reads back every accented character the build wrote.
TEST_F(Base64Documento, TheSignerDecodesTheLatin1DocumentItsDeclarationNames)
{
    const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FA"), 1001);
    // Without an accented letter in the document, the Latin-1 and UTF-8 bytes could be the same
    // and the checks below would prove little.
    ASSERT_TRUE(d.xml.contains(QString::fromUtf8("ANÓNIMA")));
    const QByteArray bytes =
        QByteArray::fromBase64(CodificarBase64(d.xml).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_EQ(bytes, LeerArchivo(RutaDorado(QStringLiteral("fact_nit.xml"))));
    EXPECT_EQ(QString::fromLatin1(bytes), d.xml);
    EXPECT_FALSE(bytes.contains("\xC3")); // no UTF-8 sequence of an accented letter

    // The reader gets bytes, not a QString, so it has to choose the decoding from the declaration.
    QXmlStreamReader r(bytes);
    QStringList leidos;
    // The loop also ends on a parse error, which is why hasError is checked after it.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartDocument()) {
            EXPECT_EQ(r.documentEncoding().toString(), QStringLiteral("iso-8859-1"));
        }
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("dte:Emisor"))
            leidos << r.attributes().value(QStringLiteral("NombreEmisor")).toString();
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("dte:Receptor"))
            leidos << r.attributes().value(QStringLiteral("NombreReceptor")).toString();
        // readElementText moves the reader on to the closing tag, so this check comes last in the
        // loop.
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("dte:Descripcion"))
            leidos << r.readElementText();
    }
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(leidos, (QStringList{QString::fromUtf8("DISTRIBUIDORA TRAMONTA, SOCIEDAD ANÓNIMA"),
                                   QString::fromUtf8("Comercial López & Hijos \"El Éxito\""),
                                   QString::fromUtf8("Café tostado molido 500 g"),
                                   QString::fromUtf8("Azúcar refinada <2 kg>"),
                                   QStringLiteral("Galletas surtidas 12 u.")}));
}

} // namespace
