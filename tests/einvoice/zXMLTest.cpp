// The XML test screen against a loopback listener: the exact request, what is posted for text that
// is no XML or declares a DTD, answers at any status, and a listener that does not answer.
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "einvoice/zXML.h"
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "support/PeerHttp.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Pastes text into the zXML window, clicks its InCae button and checks both the request that
// reaches PeerHttp on the loopback and the answer shown in rXML. SetUp uses a temporary program
// folder and writes the listener's address to the ini; a test can rewrite it between clicks and
// the next click follows it. Answers are scripted before the click and served in order, the last
// one serving further requests too. TearDown unloads the window before clearing the program
// folder.
class ZXml : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FijarCarpetaPrograma(programa.ruta());
        Listener(peer.Url(QStringLiteral("/listener/ingface")) + QStringLiteral("?wsdl"));
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        FijarCarpetaPrograma({});
    }
    static void Listener(const QString& url)
    {
        EscribirIni(RutaVeloraIni(), QStringLiteral("INCAE"), QStringLiteral("LISTENER"), url);
    }
    // One click of "InCae" with `texto` pasted.
    zXML* Enviar(const QString& texto)
    {
        // While the window stays loaded this is the same one each time, so a pointer kept from an
        // earlier click also shows the later answers.
        auto* z = Pantallas::de<zXML>();
        z->txtXML->setPlainText(texto);
        // The exchange is over when the click returns: callers read rXML and the boxes at once,
        // without waiting.
        QTest::mouseClick(z->cInfile, Qt::LeftButton);
        return z;
    }

    TempDir programa;
    PeerHttp peer;
    ScriptedDialogs cajas;
};

TEST_F(ZXml, TheScreenAsDesigned)
{
    auto* z = Pantallas::de<zXML>();
    EXPECT_EQ(z->Caption(), "InCae");
    EXPECT_EQ(z->SSTab1->count(), 2);
    EXPECT_EQ(z->SSTab1->tabText(0), "OutXML");
    EXPECT_EQ(z->SSTab1->tabText(1), "Response");
    EXPECT_EQ(z->cG4S->text(), "G4SProcess");
    EXPECT_EQ(z->Decode->text(), "Base64Decode");
    EXPECT_EQ(z->cInfile->text(), "InCae");
    EXPECT_EQ(z->cInNit->text(), "InNit");
    EXPECT_EQ(z->cBuscarXML->text(), "Buscar XML");
    // Only "InCae" does anything.
    for (QPushButton* b : {z->cG4S, z->Decode, z->cInNit, z->cBuscarXML})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(peer.Peticiones().empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(ZXml, PostsTheParsedRequestWithItsHeadersAndShowsTheAnswer)
{
    peer.Responder({200, "<respuesta><estado>OK</estado></respuesta>", "text/xml"});
    auto* z =
        Enviar(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
                              "  <soap:Body><nit a=\"1\">12&amp;3 Ñ</nit></soap:Body>\n"
                              "</soap:Envelope>"));
    const auto p = peer.Peticiones();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].metodo, "POST");
    EXPECT_EQ(p[0].ruta, "/listener/ingface");
    EXPECT_EQ(p[0].consulta, "wsdl");
    EXPECT_EQ(p[0].Encabezado("Content-Type"), "text/xml; charset=utf-8");
    // SOAPAction carries the listener's whole address, query included, and not an action name.
    EXPECT_EQ(p[0].Encabezado("SOAPAction"),
              peer.Url(QStringLiteral("/listener/ingface?wsdl")).toStdString());
    // The body is written again from the parsed document: the line breaks and indentation between
    // elements are gone, the space inside the text stays, &amp; is still escaped and Ñ travels as
    // the UTF-8 bytes C3 91.
    EXPECT_EQ(p[0].cuerpo, "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                           "<soap:Body><nit a=\"1\">12&amp;3 \xc3\x91</nit></soap:Body></soap:Envelope>");
    EXPECT_EQ(z->rXML->toPlainText(), "<respuesta><estado>OK</estado></respuesta>");
    EXPECT_TRUE(cajas.Mostradas().empty());

    // Where a person can look at it: TRAMONTA_CAPTURA=<folder> keeps a picture of both tabs.
    const QString captura = qEnvironmentVariable("TRAMONTA_CAPTURA");
    if (!captura.isEmpty()) {
        z->show();
        for (int tab : {0, 1}) {
            z->SSTab1->setCurrentIndex(tab);
            // Lets the tab change be laid out and painted before the picture is taken.
            QCoreApplication::processEvents();
            z->grab().save(captura + QStringLiteral("/zXML-%1.png").arg(tab));
        }
    }
}

TEST_F(ZXml, TextThatIsNoXmlOrDeclaresADtdIsPostedAsAnEmptyBody)
{
    peer.Responder({200, "vacio"});
    // The first three do not parse. The others are well formed but carry a DOCTYPE and are refused
    // whole, so neither a local file's content nor expanded text, here four times "xx", reaches
    // the listener.
    const char* casos[] = {
        "",
        "no es xml",
        "<a><b></a>",
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;&x;&x;\">]><a>&y;</a>",
        "<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a/>",
    };
    for (const char* c : casos) {
        SCOPED_TRACE(c);
        auto* z = Enviar(QString::fromUtf8(c));
        EXPECT_EQ(peer.Peticiones().back().cuerpo, "");
        EXPECT_EQ(z->rXML->toPlainText(), "vacio");
    }
    // Each click posts exactly once, also when the body is empty.
    EXPECT_EQ(peer.Peticiones().size(), std::size(casos));
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(ZXml, AnyStatusIsAnAnswerAndEachClickReplacesTheLast)
{
    peer.Responder({500, "<soap:Fault>mal</soap:Fault>", "text/xml"});
    peer.Responder({200, "segunda"});
    auto* z = Enviar(QStringLiteral("<a/>"));
    // A 500 is shown like any other answer, with no error box.
    EXPECT_EQ(z->rXML->toPlainText(), "<soap:Fault>mal</soap:Fault>");
    Enviar(QStringLiteral("<a/>"));
    EXPECT_EQ(z->rXML->toPlainText(), "segunda");
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(ZXml, AListenerThatDoesNotAnswerIsSaidAndTheLastAnswerStays)
{
    peer.Responder({200, "anterior"});
    auto* z = Enviar(QStringLiteral("<a/>"));
    // Two ways to get no answer: a port where nobody listens and an empty address. Both must give
    // the same message.
    for (const QString& url :
         {QStringLiteral("http://127.0.0.1:%1/listener/ingface?wsdl").arg(PuertoCerrado()), QString()}) {
        SCOPED_TRACE(url.toStdString());
        cajas.Olvidar();
        Listener(url);
        Enviar(QStringLiteral("<a/>"));
        // Stops the test here if there is no box, since the checks below index the first one.
        ASSERT_EQ(cajas.Informaciones().size(), 1);
        EXPECT_TRUE(cajas.Informaciones()[0].startsWith(QStringLiteral("Error: No se obtuvo respuesta")))
            << cajas.Informaciones()[0].toStdString();
        // The message must not repeat the listener's address; its query serves as the telltale.
        EXPECT_FALSE(cajas.Informaciones()[0].contains(QStringLiteral("wsdl")));
        EXPECT_EQ(z->rXML->toPlainText(), "anterior");
    }
}

} // namespace
