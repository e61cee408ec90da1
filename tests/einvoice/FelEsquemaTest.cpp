// The golden FEL documents checked against the tax authority's own schemas with xmllint, offline:
// a local catalog stands in for the W3C address of the signature schema, a wrapper schema imports
// the complements (the document's complement slot is a strict xs:any), and the document schema is
// used as a derived copy without the Perl-style "^" and "$" of some patterns, which XSD reads as
// literal characters, so that valid NITs and "CF" pass. The unsigned document gets a placeholder
// signature where the schema requires one; the addendum, which this schema version does not
// declare, is checked for well-formedness on its own and left out of the schema check.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include "FelPruebas.h"
#include "demo/EsquemaFel.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

const QString kSat = QStringLiteral(TRAMONTA_GOLDEN_DIR "/../sat");
const QString kDocumento = QStringLiteral("GT_Documento-0.2.1.xsd");
const QString kFirmas = QStringLiteral("xmldsig-core-schema.xsd");
const QString kFirmasW3c =
    QStringLiteral("http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd");

// A syntactically valid signature: what the signer adds after the SAT element.
const QByteArray kFirmaProvisional =
    "<ds:Signature><ds:SignedInfo>"
    "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">"
    "</ds:CanonicalizationMethod>"
    "<ds:SignatureMethod "
    "Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"></ds:SignatureMethod>"
    "<ds:Reference URI=\"#DatosEmision\">"
    "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"></ds:DigestMethod>"
    "<ds:DigestValue>AAAA</ds:DigestValue></ds:Reference></ds:SignedInfo>"
    "<ds:SignatureValue>AAAA</ds:SignatureValue></ds:Signature>\r\n";

struct Resultado {
    int codigo = -1;
    QString salida;
};

class FelEsquema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        ASSERT_FALSE(xmllint.isEmpty()) << "xmllint is missing (Debian package libxml2-utils)";
        const QString sat = QDir(kSat).absolutePath();
        original = LeerArchivo(sat + QLatin1Char('/') + kDocumento);
        ASSERT_FALSE(original.isEmpty());
        derivado = demo::DerivarEsquemaFel(original);
        escribir(kDocumento, derivado);

        escribir(QStringLiteral("catalogo.xml"),
                 QStringLiteral("<?xml version=\"1.0\"?>\n"
                                "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
                                "  <system systemId=\"%1\" uri=\"%2\"/>\n"
                                "  <uri name=\"%1\" uri=\"%2\"/>\n"
                                "</catalog>\n")
                     .arg(kFirmasW3c, QUrl::fromLocalFile(sat + QLatin1Char('/') + kFirmas).toString())
                     .toUtf8());
        escribir(QStringLiteral("fel.xsd"),
                 envoltura(QUrl::fromLocalFile(dir.archivo(kDocumento)).toString()));
        escribir(QStringLiteral("fel-publicado.xsd"),
                 envoltura(QUrl::fromLocalFile(sat + QLatin1Char('/') + kDocumento).toString()));
    }

    QByteArray envoltura(const QString& documento) const
    {
        const QString sat = QDir(kSat).absolutePath();
        QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n");
        t += QStringLiteral(
                 "  <xs:import namespace=\"http://www.sat.gob.gt/dte/fel/0.2.0\" schemaLocation=\"%1\"/>\n")
                 .arg(documento);
        for (const auto& c : demo::ComplementosFel())
            t += QStringLiteral("  <xs:import namespace=\"%1\" schemaLocation=\"%2\"/>\n")
                     .arg(QLatin1String(c.ns),
                          QUrl::fromLocalFile(sat + QLatin1Char('/') + QLatin1String(c.archivo)).toString());
        t += QStringLiteral("</xs:schema>\n");
        return t.toUtf8();
    }

    void escribir(const QString& nombre, const QByteArray& contenido)
    {
        QFile f(dir.archivo(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }

    // xmllint without network, the catalog as the only way to the W3C schema.
    Resultado validar(const QByteArray& documento, const QString& esquema = QStringLiteral("fel.xsd"))
    {
        escribir(QStringLiteral("documento.xml"), documento);
        QStringList args{QStringLiteral("--nonet"), QStringLiteral("--noout")};
        if (!esquema.isEmpty())
            args << QStringLiteral("--schema") << dir.archivo(esquema);
        args << dir.archivo(QStringLiteral("documento.xml"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XML_CATALOG_FILES"), dir.archivo(QStringLiteral("catalogo.xml")));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(xmllint, args);
        Resultado r;
        if (!p.waitForFinished(60000))
            return r;
        r.codigo = p.exitCode();
        r.salida = QString::fromUtf8(p.readAll());
        return r;
    }

    TempDir dir;
    QString xmllint;
    QByteArray original;
    QByteArray derivado;
};

// The document as the certifier gets it back from the signer, without the addendum.
QByteArray paraEsquema(QByteArray documento)
{
    const qsizetype inicio = documento.indexOf("<dte:Adenda>");
    if (inicio >= 0) {
        const QByteArray fin = "</dte:Adenda>\r\n";
        documento.remove(inicio, documento.indexOf(fin, inicio) + fin.size() - inicio);
    }
    const QByteArray sat = "  </dte:SAT>\r\n";
    documento.insert(documento.indexOf(sat) + sat.size(), kFirmaProvisional);
    return documento;
}

TEST_F(FelEsquema, TheDerivedSchemaDiffersFromThePublishedOneOnlyInPatternAnchors)
{
    const QList<QByteArray> a = original.split('\n');
    const QList<QByteArray> b = derivado.split('\n');
    ASSERT_EQ(a.size(), b.size());
    int cambiadas = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++cambiadas;
        EXPECT_TRUE(a[i].contains("<xs:pattern value=\"")) << "line " << i + 1;
        // The derived line is the published one with some "^" and "$" taken out, nothing else.
        qsizetype j = 0;
        for (char c : a[i]) {
            if (j < b[i].size() && b[i][j] == c)
                ++j;
            else
                EXPECT_TRUE(c == '^' || c == '$') << "line " << i + 1 << ": '" << c << "' removed";
        }
        EXPECT_EQ(j, b[i].size()) << "line " << i + 1;
        EXPECT_FALSE(b[i].contains("|^") || b[i].contains("(^") || b[i].contains("$)") ||
                     b[i].contains("$\"") || b[i].contains("\"^"))
            << "line " << i + 1;
    }
    // Three NIT types and the four no-blank patterns of the transport data.
    EXPECT_EQ(cambiadas, 7);
    // A negated class is no anchor and stays.
    EXPECT_EQ(original.count("[^\\s]"), derivado.count("[^\\s]"));
    EXPECT_GT(derivado.count("[^\\s]"), 0);
}

TEST_F(FelEsquema, ThePublishedSchemaRejectsValidNitsAndCfOnlyThroughThoseAnchors)
{
    const QByteArray cf = paraEsquema(LeerArchivo(RutaDorado(QStringLiteral("fact_cf.xml"))));
    const Resultado publicado = validar(cf, QStringLiteral("fel-publicado.xsd"));
    EXPECT_NE(publicado.codigo, 0);
    const QStringList errores =
        publicado.salida.split(QLatin1Char('\n')).filter(QStringLiteral("validity error"));
    ASSERT_EQ(errores.size(), 2) << publicado.salida.toStdString(); // NITEmisor and IDReceptor "CF"
    for (const QString& e : errores)
        EXPECT_TRUE(e.contains(QLatin1String("[facet 'pattern']")) && e.contains(QLatin1String(")$'")))
            << e.toStdString();
    const Resultado r = validar(cf);
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
}

TEST_F(FelEsquema, EveryGoldenDocumentValidates)
{
    const QStringList dorados =
        QDir(QStringLiteral(TRAMONTA_GOLDEN_DIR)).entryList({QStringLiteral("*.xml")}, QDir::Files);
    int documentos = 0;
    for (const QString& nombre : dorados) {
        const QByteArray documento = LeerArchivo(RutaDorado(nombre));
        if (!documento.contains("<dte:GTDocumento "))
            continue; // another document's golden
        ++documentos;
        EXPECT_EQ(documento.contains("<dte:Adenda>"), nombre.contains(QLatin1String("adenda")))
            << nombre.toStdString();
        const Resultado forma = validar(documento, {});
        EXPECT_EQ(forma.codigo, 0) << nombre.toStdString() << "\n" << forma.salida.toStdString();
        const Resultado r = validar(paraEsquema(documento));
        EXPECT_EQ(r.codigo, 0) << nombre.toStdString() << "\n" << r.salida.toStdString();
    }
    EXPECT_GE(documentos, 15);
}

TEST_F(FelEsquema, TheCheckCatchesABrokenDocumentAndAMissingSignature)
{
    const QByteArray base = LeerArchivo(RutaDorado(QStringLiteral("fcam_exportacion.xml")));
    struct Caso {
        const char* cambio;
        QByteArray documento;
    };
    QByteArray abono = paraEsquema(base);
    abono.replace("<cfc:NumeroAbono>1<", "<cfc:NumeroAbono>uno<");
    QByteArray incoterm = paraEsquema(base);
    incoterm.replace("<cex:INCOTERM>CIF<", "<cex:INCOTERM>XYZ<");
    QByteArray pais = paraEsquema(base);
    pais.replace("<dte:Pais>GT<", "<dte:Pais>ZZ<");
    for (const auto& c : {Caso{"unsigned", base}, Caso{"instalment number", abono},
                          Caso{"incoterm", incoterm}, Caso{"country", pais}}) {
        const Resultado r = validar(c.documento);
        EXPECT_NE(r.codigo, 0) << c.cambio;
        EXPECT_TRUE(r.salida.contains(QLatin1String("validity error"))) << c.cambio << "\n"
                                                                        << r.salida.toStdString();
    }
}

} // namespace
