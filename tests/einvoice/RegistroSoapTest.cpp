// The registration client against a loopback SOAP peer, the tag reader and the error log.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "einvoice/RegistroSoap.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "support/DiscoLleno.h"
#include "support/PeerHttp.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

const QString Espacio = QStringLiteral("http://certificador.example/WebService");
const char* const kSieteTags[] = {"pResultado", "pDescripcion", "pIdSat",      "pIdSerieSat",
                                  "pCae",       "pSerie",       "pNoDocumento"};

class RegistroSoap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FijarCarpetaPrograma(programa_.ruta());
        FijarCarpetaLog(log_.ruta());
        EscribirIni(RutaVeloraIni(), QStringLiteral("REGISTRO"), QStringLiteral("NAMESPACE"), Espacio);
        anterior_ = SYSDATA.eServicio;
    }
    void TearDown() override
    {
        SYSDATA.eServicio = anterior_;
        FijarCarpetaLog({});
        FijarCarpetaPrograma({});
    }

    // The lines of today's log, decoded.
    QStringList LineasLog() const
    {
        QFile f(log_.archivo(NombreLog(QDate::currentDate())));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        EXPECT_TRUE(b.startsWith("\xFF\xFE"));
        const QString texto =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
        return texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The certifier is reached over https only.
    ConfianzaTls confianza_;
    TempDir programa_;
    TempDir log_;
    QString anterior_;
};

TEST_F(RegistroSoap, EnvelopeAndHeadersExactlyAndCallerHoldsTheEnvelope)
{
    PeerHttp peer(TlsComun());
    peer.Responder({200, "<r><pResultado>1</pResultado></r>", "text/xml"});
    SYSDATA.eServicio = peer.Url(QStringLiteral("/ws/registro.asmx"));

    QString documento = QStringLiteral("<FACTURA><NIT>123&amp;4</NIT><Nombre>Juan</Nombre></FACTURA>");
    const QString original = documento;
    const QString respuesta = EnviarRegistraFactura(documento);

    EXPECT_EQ(respuesta, QStringLiteral("<r><pResultado>1</pResultado></r>"));
    EXPECT_EQ(documento, SobreRegistraFactura(original, Espacio));
    EXPECT_EQ(documento, "<?xml version=\"1.0\" encoding=\"utf-8\"?> \r\n"
                         "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
                         "<soap:Body>\r\n"
                         "<RegistraFactura xmlns=\"http://certificador.example/WebService\">\r\n" +
                             original +
                             "</RegistraFactura>\r\n"
                             "</soap:Body>\r\n"
                             "</soap:Envelope>");

    const auto peticiones = peer.Peticiones();
    ASSERT_EQ(peticiones.size(), 1u);
    const PeticionHttp& p = peticiones[0];
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.ruta, "/ws/registro.asmx");
    EXPECT_EQ(p.Encabezado("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(p.Encabezado("SOAPAction"), "http://certificador.example/WebService/RegistraFactura");
    // The parsed envelope, as the XML library writes it: same elements, the document untouched.
    EXPECT_EQ(p.cuerpo, "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                        "<soap:Body><RegistraFactura xmlns=\"http://certificador.example/WebService\">"
                        "<FACTURA><NIT>123&amp;4</NIT><Nombre>Juan</Nombre></FACTURA>"
                        "</RegistraFactura></soap:Body></soap:Envelope>");
    EXPECT_TRUE(LineasLog().isEmpty());
}

TEST_F(RegistroSoap, DocumentThatIsNoXmlIsPostedAsEmptyBodyAndLogged)
{
    PeerHttp peer(TlsComun());
    peer.Responder({200, "ok", "text/xml"});
    SYSDATA.eServicio = peer.Url(QStringLiteral("/ws"));
    for (const char* malo :
         {"<FACTURA><a></FACTURA>",
          "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><FACTURA>&e;</FACTURA>"}) {
        SCOPED_TRACE(malo);
        QString documento = QString::fromUtf8(malo);
        EXPECT_EQ(EnviarRegistraFactura(documento), QStringLiteral("ok"));
        EXPECT_EQ(peer.Peticiones().back().cuerpo, "");
    }
    const QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas[0].contains(QStringLiteral(" - 1 , "))) << lineas[0].toStdString();
}

TEST_F(RegistroSoap, SoapFaultWithStatus500IsTheAnswerAndAttributedTagsGiveNA)
{
    PeerHttp peer(TlsComun());
    const std::string falla =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Error interno</faultstring>"
        "</soap:Fault></soap:Body></soap:Envelope>";
    peer.Responder({500, falla, "text/xml"});
    SYSDATA.eServicio = peer.Url(QStringLiteral("/ws"));
    QString documento = QStringLiteral("<FACTURA/>");
    const QString respuesta = EnviarRegistraFactura(documento);
    EXPECT_EQ(respuesta, QString::fromStdString(falla));
    EXPECT_EQ(ValorTag(QStringLiteral("faultstring"), respuesta), QStringLiteral("Error interno"));
    for (const char* tag : kSieteTags)
        EXPECT_EQ(ValorTag(QString::fromLatin1(tag), respuesta), QStringLiteral("N/A")) << tag;
    // Qualified or attributed start tags are not the tag.
    EXPECT_EQ(ValorTag(QStringLiteral("Fault"), respuesta), QStringLiteral("N/A"));
    EXPECT_TRUE(LineasLog().isEmpty());
}

TEST_F(RegistroSoap, ClosedPortGivesEmptyAnswerSevenNAAndLogLines)
{
    SYSDATA.eServicio = QStringLiteral("https://127.0.0.1:%1/ws").arg(PuertoCerrado());
    QString documento = QStringLiteral("<FACTURA/>");
    const QString respuesta = EnviarRegistraFactura(documento);
    EXPECT_EQ(respuesta, QString());
    for (const char* tag : kSieteTags)
        EXPECT_EQ(ValorTag(QString::fromLatin1(tag), respuesta), QStringLiteral("N/A")) << tag;
    const QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 2);
    for (const QString& l : lineas)
        EXPECT_TRUE(l.endsWith(QStringLiteral(" , EnviarRegistraFactura"))) << l.toStdString();
    EXPECT_TRUE(lineas[0].contains(QStringLiteral(" - 2 , ")));
    EXPECT_TRUE(lineas[1].contains(QStringLiteral(" - 3 , El servicio no dio respuesta , ")));
}

// A plain http service address, even on this machine, gets nothing: the refusal is the log's line
// and the answer is empty, so the seven fields read "N/A".
TEST_F(RegistroSoap, APlainHttpAddressIsRefusedAndLogged)
{
    PeerHttp claro;
    claro.Responder({200, "<r><pResultado>1</pResultado></r>", "text/xml"});
    SYSDATA.eServicio = claro.Url(QStringLiteral("/ws"));
    QString documento = QStringLiteral("<FACTURA/>");
    EXPECT_EQ(EnviarRegistraFactura(documento), QString());
    EXPECT_TRUE(claro.Peticiones().empty());
    const QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(
        lineas[0].contains(QStringLiteral(" - 2 , No se envió nada a %1: la dirección del servicio debe "
                                          "empezar por https://")
                               .arg(claro.Url(QStringLiteral("/ws")))))
        << lineas[0].toStdString();
}

TEST_F(RegistroSoap, TwoErrorsOnOneDayLeaveTwoLinesInOrder)
{
    ASSERT_TRUE(EscribirLog(5, QStringLiteral("primero"), QStringLiteral("A")));
    ASSERT_TRUE(EscribirLog(6, QStringLiteral("segundo"), QStringLiteral("B")));
    const QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 2);
    const QRegularExpression forma(QStringLiteral(R"(^\d\d-\S+-\d{4} \d\d:\d\d:\d\d - 5 , primero , A$)"));
    EXPECT_TRUE(forma.match(lineas[0]).hasMatch()) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].endsWith(QStringLiteral(" - 6 , segundo , B")));
}

// A full disk: the line that does not fit is not left in part, so the earlier lines stay as they
// were, and the failure is told once for the two lines the refused call logs.
TEST_F(RegistroSoap, AFullDiskKeepsTheEarlierLinesWholeAndIsToldInOneBox)
{
    ScriptedDialogs cajas;
    ASSERT_TRUE(EscribirLog(5, QStringLiteral("primero"), QStringLiteral("A")));
    const QString ruta = log_.archivo(NombreLog(QDate::currentDate()));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    PeerHttp claro;
    SYSDATA.eServicio = claro.Url(QStringLiteral("/ws"));
    {
        // Room for part of the next line only.
        DiscoLleno disco{rlim_t(antes.size() + 40)};
        QString documento = QStringLiteral("<FACTURA/>");
        EXPECT_EQ(EnviarRegistraFactura(documento), QString());
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se pudo escribir el archivo " + ruta +
                                                 ": el archivo es más grande de lo que el sistema permite"});
    ASSERT_EQ(LineasLog().size(), 1);
    EXPECT_TRUE(LineasLog()[0].endsWith(QStringLiteral(" - 5 , primero , A")));
}

TEST(RegistroSoapLog, FileNamesWithoutLeadingZeros)
{
    EXPECT_EQ(NombreLog(QDate(2026, 7, 5)), QStringLiteral("202675.Log"));
    EXPECT_EQ(NombreLog(QDate(2026, 12, 15)), QStringLiteral("20261215.Log"));
    EXPECT_EQ(NombreLog(QDate(2026, 11, 5)), NombreLog(QDate(2026, 1, 15)));
}

TEST(RegistroSoapLog, ExisteArchivoCountsNormalFilesOnly)
{
    TempDir d;
    EscribirArchivo(d.archivo(QStringLiteral("a.Log")), "x");
    EscribirArchivo(d.archivo(QStringLiteral(".oculto")), "x");
    QDir(d.ruta()).mkdir(QStringLiteral("carpeta"));
    EXPECT_TRUE(ExisteArchivo(d.archivo(QStringLiteral("a.Log"))));
    EXPECT_FALSE(ExisteArchivo(d.archivo(QStringLiteral(".oculto"))));
    EXPECT_FALSE(ExisteArchivo(d.archivo(QStringLiteral("carpeta"))));
    EXPECT_FALSE(ExisteArchivo(d.archivo(QStringLiteral("falta.Log"))));
    EXPECT_FALSE(ExisteArchivo(QString()));
}

TEST(ValorTagLectura, LiteralCaseInsensitiveRule)
{
    struct Caso {
        const char* tag;
        const char* texto;
        const char* valor;
    };
    const Caso casos[] = {
        {"pCae", "<r><pcae>AbC-12</pcae></r>", "AbC-12"},
        {"pCae", "<r><PCAE> Valor </PCAE></r>", " Valor "},
        {"pcae", "<pCae>x</PCAE>", "x"},
        {"pCae", "<pCae id=\"1\">x</pCae>", "N/A"},
        {"pCae", "<ns:pCae>x</ns:pCae>", "N/A"},
        {"pCae", "x</pCae>", "N/A"},
        {"pCae", "<pCae>x", "N/A"},
        {"pCae", "<pCae>uno</pCae><pCae>dos</pCae>", "uno"},
        {"pCae", "</pCae><pCae>x", "N/A"},
        {"pCae", "<pCae></pCae>", ""},
        {"pCae", "", "N/A"},
        // Letters whose upper case is longer ("ß", "ﬁ") neither move nor hide the other fields.
        {"pCae", "<r><pDescripcion>Straße</pDescripcion><pCae>AbC-12</pCae></r>", "AbC-12"},
        {"pDescripcion", "<r><pDescripcion>Straße ﬁnal</pDescripcion></r>", "Straße ﬁnal"},
        {"pIdSat", "<ﬁ>ß</ﬁ><pidsat>77</PIDSAT>", "77"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValorTag(QString::fromUtf8(c.tag), QString::fromUtf8(c.texto)), QString::fromUtf8(c.valor))
            << c.tag << " in " << c.texto;
}

} // namespace
