// The FEL certification against loopback signing and certification peers on the demo database:
// every outcome, what is stored for it, the exact requests, the viewer, and keys that never show.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FelPruebas.h"
#include "einvoice/Base64.h"
#include "einvoice/FelCertificacion.h"
#include "einvoice/FelDocumento.h"
#include "einvoice/zJSON.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/net/AjustesRed.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "support/PeerHttp.h"
#include "support/ScriptedDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The two keys are texts that the expected boxes, requests and answers hold nowhere else, so a
// plain search for one of them is enough to tell whether it has come out somewhere.
const QString LlaveFirma = QStringLiteral("ll4ve-de-firma-QX7");
const QString LlaveCertificacion = QStringLiteral("ll4ve-certif-ZZ9");
// Kind, series and number joined by dashes. The same text is the "codigo" of the signing body, the
// "identificador" header of the certification, the viewer's caption and the start of the names of
// its saved files.
const char* const kReferencia = "FACT-FA-1001";
// The stored description when the signer did answer but the answer is not accepted. The signer's
// own words are not used for it.
const char* const kSinCertificacion = "No se logro certificacion del FACE InFile";
// After a refusal of FA-1001, where the invoice waits.
const QString kEnEspera = QStringLiteral(
    "La factura FA-1001 no quedo certificada: queda en \"Facturas sin firma electronica\", desde donde "
    "puede emitirse de nuevo.");

// The signing answer of a signer that signs: `archivo` is what the certification request carries on.
const char* const kFirmado = R"({"resultado": "true", "descripcion": "Firmado", "archivo": "RklSTUFETw=="})";

// The document of FA-1001 as the program builds and sends it.
QString DocumentoFa()
{
    // Built again at each call through the same function whose output the viewer is compared with,
    // so the tests follow the demo data. They check how the document travels and is compared, not
    // what is written in it.
    return ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FA"), 1001).xml;
}

// The series and number are the authorisation's (its first 8 hexadecimal digits; the next 8, 0x499643E8,
// in decimal), and the certified document is FA-1001's naming it.
std::string CertificadoFaB64()
{
    // The authorisation, series and number have to agree with each other and the document has to
    // be FA-1001's own. Change one of them alone and the certification refuses the answer, which
    // is what the later mismatch cases rely on.
    return CertificadoB64("9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F", "9A3B1C2D", "1234584552", DocumentoFa());
}
// The certifier's full success answer. "numero" is a JSON number while "serie" and "uuid" are
// texts, so a success also shows that the number is stored as its digits. The Base64 text goes
// between the quotes as it is, since none of its characters needs escaping in JSON.
std::string CertificadoFa()
{
    return R"({
  "resultado": "true",
  "fecha": "2024-08-06T12:00:00-06:00",
  "origen": "Certificador",
  "descripcion": "Documento certificado correctamente",
  "serie": "9A3B1C2D",
  "numero": 1234584552,
  "uuid": "9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F",
  "xml_certificado": ")" +
           CertificadoFaB64() + R"("
})";
}

// One stored attempt, as the stand-in recorded the qorSetFEL call.
struct Intento {
    // Intentos() fills these by position, so their order here must stay the order of its
    // initialiser. Two fields swapped would still compile, all of them being QString.
    QString Opcion, Serie, Resultado, Descripcion, IdSat, IdSerieSat, cae, IdUsuario, RespuestaB64;
    // Kept last and with a default, so that the initialiser can list the texts alone and the
    // number is set afterwards.
    long long Numero = 0;
    // One line to compare a whole attempt with. An empty field shows as two bars together and a
    // null one as "<null>". Numero is not part of it, so a test that cares about the number must
    // check it separately.
    QString todo() const
    {
        return QStringList{Opcion,     Serie, Resultado, Descripcion, IdSat,
                           IdSerieSat, cae,   IdUsuario, RespuestaB64}
            .join(u'|');
    }
};

// Runs the certification of FA-1001 against two TLS peers on this machine, one that signs and one
// that certifies. Their addresses are written to the ini file and the keys to the Parametros
// table; a case then queues the peers' answers, calls Certificar() and looks at the requests
// received, the attempts in FelIntentos, the boxes shown and the viewer. Cases that loop call
// Olvidar() first, because a stored certification would make the next call send nothing.
class CertificacionFel : public PruebaFelDemo
{
protected:
    void SetUp() override
    {
        PruebaFelDemo::SetUp();
        // Set before the first Ini() call, which writes to whatever path the session holds at that
        // moment.
        Sesion.ArchivoIni = dir.archivo(QStringLiteral("Velora.ini"));
        Ini(QStringLiteral("FIRMA"), firma.Url(QStringLiteral("/sign_solicitud_firmas/firma_xml")));
        Ini(QStringLiteral("CERTIFICACION"), certificacion.Url(QStringLiteral("/fel/certificacion/v2/dte/")));
        Ini(QStringLiteral("CONEXION"), QStringLiteral("5"));
        Ini(QStringLiteral("TOTAL"), QStringLiteral("20"));
        // The numbering runs against the order of the requests: password and user 1 belong to the
        // certifier, which is asked second, and 2 to the signer, which is asked first.
        Parametro(QStringLiteral("FelPassword1"), LlaveCertificacion);
        Parametro(QStringLiteral("FelPassword2"), LlaveFirma);
        Parametro(QStringLiteral("FelUsuario1"), QStringLiteral("USUARIO_CERT"));
        // The hook runs while Certificar() is still at work, so the count it takes says what was
        // stored before the box: 0 means that the box came first.
        Parametro(QStringLiteral("FelUsuario2"), QStringLiteral("ALIAS_FIRMA"));
        // Every box records how many attempts were stored when it came up.
        cajas.AlMostrar([this](const CajaMostrada&) { guardadosAlMostrar.push_back(Intentos().size()); });
    }
    // With DEBUG 1 a refused answer leaves the viewer loaded. Left there, it would be found by the
    // next test that expects no viewer.
    void TearDown() override { Pantallas::descargarTodas(); }

    // Peers of a case's own: a peer's answers queue up.
    void Servicios(PeerHttp& f, PeerHttp& c)
    {
        // Only the two addresses change. The peers are passed by reference and kept by the caller,
        // so they have to live until the certification has returned. The fixture's own peers stay
        // up but are no longer asked.
        Ini(QStringLiteral("FIRMA"), f.Url(QStringLiteral("/sign_solicitud_firmas/firma_xml")));
        Ini(QStringLiteral("CERTIFICACION"), c.Url(QStringLiteral("/fel/certificacion/v2/dte/")));
    }
    // Changes one key of the FEL section. The new value counts from the next Certificar() on,
    // which lets a loop switch DEBUG or an address between cases without a new fixture.
    void Ini(const QString& clave, const QString& valor)
    {
        EscribirIni(Sesion.ArchivoIni, QStringLiteral("FEL"), clave, valor);
    }
    // Inserting or replacing lets a case set again what SetUp stored. The ASSERT leaves this
    // helper only, not the test that called it, though the failure is still recorded.
    void Parametro(const QString& nombre, const QString& valor)
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Conexion.Ejecutar(
            Comando::Sentencia(QStringLiteral("INSERT OR REPLACE INTO Parametros (Parametro, Valor) "
                                              "VALUES (@p, @v)"))
                .Param(QStringLiteral("@p"), Valor(nombre))
                .Param(QStringLiteral("@v"), Valor(valor)));
    }
    // Reads the attempts in the order they were stored, so g[0] is the oldest. When the connection
    // does not open the list comes back empty, which is why callers assert the size before they
    // index it.
    std::vector<Intento> Intentos()
    {
        std::vector<Intento> r;
        if (!AbrirConexion())
            return r;
        CierreConexion cierre;
        Recordset rs = Conexion.Ejecutar(Comando::Sentencia(QStringLiteral(
            "SELECT Opcion, Serie, Numero, Resultado, Descripcion, IdSat, IdSerieSat, cae, IdUsuario, "
            "RespuestaB64 FROM FelIntentos ORDER BY IdIntento")));
        for (; !rs.Fin(); rs.Siguiente()) {
            // A null column is turned into a visible text. Read as an empty string it could not be
            // told from a value stored empty, and the checks for "01false" would accept both.
            auto t = [&](const char* c) {
                return rs[QLatin1String(c)].esNulo() ? QStringLiteral("<null>")
                                                     : rs[QLatin1String(c)].aTexto();
            };
            Intento i{t("Opcion"),     t("Serie"), t("Resultado"), t("Descripcion"), t("IdSat"),
                      t("IdSerieSat"), t("cae"),   t("IdUsuario"), t("RespuestaB64")};
            i.Numero = rs["Numero"].aEntero();
            r.push_back(i);
        }
        return r;
    }
    // Before the next case: no attempt stored, no box, no viewer.
    void Olvidar()
    {
        // Clears what one case leaves in the database, the boxes and the viewer. Ini keys,
        // parameters, the requests the fixture's peers have counted and the answers they still
        // hold stay as they are, so a case that depends on those must set them itself or bring its
        // own peers.
        ASSERT_TRUE(AbrirConexion());
        {
            CierreConexion cierre;
            Conexion.Ejecutar(Comando::Sentencia(QStringLiteral("DELETE FROM FelIntentos")));
            // An FA row left by a certified case would make the next Certificar() answer true
            // without sending anything, and that case would test nothing.
            Conexion.Ejecutar(
                Comando::Sentencia(QStringLiteral("DELETE FROM FacturasFEL WHERE Serie = 'FA'")));
        }
        cajas.Olvidar();
        // Cleared together with the boxes: the tests expect exactly one count for each box shown
        // since then.
        guardadosAlMostrar.clear();
        Pantallas::descargarTodas();
    }
    // Takes only the yes or no of the result, for the one invoice that the whole fixture works
    // with.
    bool Certificar() { return CertificarFEL(QStringLiteral("FAC"), QStringLiteral("FA"), 1001).certificada; }

    // The document as the signer must receive it.
    static QString Archivo()
    {
        // The signer gets the document as Base64 of the built XML. It is built anew here, so the
        // comparison holds only while the invoice's data are those the certification saw.
        return CodificarBase64(ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FA"), 1001).xml);
    }
    // The key is a parameter because the same text is expected in two places: with the real key in
    // what the signer received, and with MascaraClave in what the viewer shows. The comparison is
    // exact, so member order, two-space indent and LF ends all count. The key goes in without JSON
    // escaping, so only a key that needs none can be used here.
    static std::string PedidoFirma(const QString& llave)
    {
        return ("{\n"
                "  \"llave\": \"" +
                llave +
                "\",\n"
                "  \"archivo\": \"" +
                Archivo() +
                "\",\n"
                "  \"codigo\": \"FACT-FA-1001\",\n"
                "  \"alias\": \"ALIAS_FIRMA\",\n"
                "  \"es_anulacion\": \"N\"\n"
                "}")
            .toStdString();
    }
    // "xml_dte" is the "archivo" of kFirmado carried on unchanged, not the document that was
    // built. The certifier's key travels in a header, so the body has nothing to mask and the
    // viewer shows it just as it was sent.
    static std::string PedidoCertificacion()
    {
        return "{\n"
               "  \"nit_emisor\": \"12345678\",\n"
               "  \"correo_copia\": \"facturacion@tramonta.example\",\n"
               "  \"xml_dte\": \"RklSTUFETw==\"\n"
               "}";
    }
    // Everything a person or a file could see: the boxes, the stored attempts, the viewer.
    QString TodoLoVisible()
    {
        // The viewer is added only when it is loaded, so the text is shorter after a success or
        // with DEBUG 0. Callers look for a key in the joined text instead of checking each place
        // on its own.
        QStringList t = cajas.Informaciones();
        for (const Intento& i : Intentos())
            t << i.todo();
        if (auto* v = Pantallas::cargada<zJSON>())
            t << v->Referencia->Caption() << v->txtXML->toPlainText() << v->jsonE->toPlainText()
              << v->jsonR->toPlainText();
        return t.join(u'\n');
    }

    // The certifier is reached over https only.
    ConfianzaTls confianza;
    // Both peers are members and so exist before SetUp runs, which needs their addresses, port
    // included, to write them to the ini file.
    PeerHttp firma{TlsComun()};
    PeerHttp certificacion{TlsComun()};
    // One entry for each box, in the order shown, with the number of attempts stored at that
    // moment.
    std::vector<size_t> guardadosAlMostrar;
};

// The headers a request carries beyond those every HTTP request has.
std::vector<std::pair<std::string, std::string>> Propios(const PeticionHttp& p)
{
    // The pairs keep the order in which the request holds them, and the tests compare them with a
    // vector, so order matters as well as content.
    std::vector<std::pair<std::string, std::string>> r;
    for (const auto& [n, v] : p.encabezados) {
        // Header names do not depend on case, so the name is lowered for the comparison only; the
        // pair is returned with the name as it was sent.
        const QString nombre = QString::fromStdString(n).toLower();
        if (nombre != "host" && nombre != "accept" && nombre != "content-length")
            r.emplace_back(n, v);
    }
    return r;
}

// Certifies the invoice twice: the first call shows what is sent and stored, and the second that a
// stored certification is enough to send nothing more.
TEST_F(CertificacionFel, ASuccessSendsBothRequestsExactlyAndStoresTheCertifiersValues)
{
    firma.Responder({200, kFirmado});
    certificacion.Responder({200, CertificadoFa()});
    ASSERT_TRUE(Certificar());
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(Pantallas::cargada<zJSON>(), nullptr);

    const auto f = firma.Peticiones();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].metodo, "POST");
    EXPECT_EQ(f[0].ruta, "/sign_solicitud_firmas/firma_xml");
    // Compared as one text, so a member added, renamed or moved fails here even if a JSON reader
    // would take both bodies as equal.
    EXPECT_EQ(f[0].cuerpo, PedidoFirma(LlaveFirma));
    // Content type and nothing else of its own: the certifier's headers belong to the other request.
    EXPECT_EQ(Propios(f[0]),
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"}}));

    const auto c = certificacion.Peticiones();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].ruta, "/fel/certificacion/v2/dte/");
    EXPECT_EQ(c[0].cuerpo, PedidoCertificacion());
    // The certifier is told who asks through headers: the reference, FelPassword1 and FelUsuario1.
    // Signing has its key and alias in the body instead.
    EXPECT_EQ(Propios(c[0]),
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"},
                                                                {"identificador", kReferencia},
                                                                {"llave", LlaveCertificacion.toStdString()},
                                                                {"usuario", "USUARIO_CERT"}}));

    // The certifier's series and number (a JSON number), not the invoice's; uuid as the cae.
    const auto g = Intentos();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].todo().toStdString(), "01|FA|true|Documento certificado correctamente|1234584552|9A3B1C2D|"
                                         "9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F|cajero1|" +
                                             CertificadoFaB64());
    EXPECT_EQ(g[0].Numero, 1001);

    // Certified now: the next issue asks the server and sends nothing.
    ASSERT_TRUE(Certificar());
    // The counts are totals since the start of the test, so 1 in each means that the second call
    // added no request and no attempt.
    EXPECT_EQ(firma.Peticiones().size(), 1u);
    EXPECT_EQ(certificacion.Peticiones().size(), 1u);
    EXPECT_EQ(Intentos().size(), 1u);
}

// Both 1 and 2 in Existe count as certified, so the check cannot be narrowed to exactly 1.
TEST_F(CertificacionFel, AlreadyCertifiedAnswersTrueWithNoTrafficAndNothingStored)
{
    for (long long existe : {1LL, 2LL}) {
        SCOPED_TRACE(existe);
        // A new scripted database for each value, so that the call counts below start from zero
        // each time.
        ScriptedDb db;
        db.Responder(QStringLiteral("qorGetFel"), QStringLiteral("02"),
                     ScriptedDb::Filas({"Existe"}, {{Valor(existe)}}));
        EXPECT_TRUE(Certificar());
        EXPECT_TRUE(db.LlamadasA(QStringLiteral("qorSetFEL")).empty());
        EXPECT_TRUE(db.LlamadasA(QStringLiteral("qorGetFelV2")).empty());
        ASSERT_EQ(db.LlamadasA(QStringLiteral("qorGetFel")).size(), 1u);
        EXPECT_EQ(db.LlamadasA(QStringLiteral("qorGetFel"))[0].describir(),
                  "qorGetFel @Opcion=Texto:'02' @Serie=Texto:'FA' @Numero=Entero:1001");
        // As many closes as opens: the early way out must not leave the connection open.
        EXPECT_EQ(db.Aperturas().size(), size_t(db.Cierres()));
    }
    EXPECT_TRUE(firma.Peticiones().empty());
    EXPECT_TRUE(certificacion.Peticiones().empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// Columns without a row are not the same as a row that says the invoice is not certified. Taken
// for that, the missing answer would send out an invoice that may already have its certification.
// So the call fails with one box, before the signer is asked and without a stored attempt.
TEST_F(CertificacionFel, ACheckWithoutARowIsARefusalAndNothingIsSent)
{
    ScriptedDb db;
    db.Responder(QStringLiteral("qorGetFel"), QStringLiteral("02"), ScriptedDb::Filas({"Existe"}));
    EXPECT_FALSE(Certificar());
    EXPECT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(db.LlamadasA(QStringLiteral("qorSetFEL")).empty());
    EXPECT_TRUE(firma.Peticiones().empty());
}

// Each refused or missing signing answer: one stored failure, no certification request, and the
// viewer only after an answer (DEBUG 1).
TEST_F(CertificacionFel, SigningThatFailsStoresOneFailureAndNeverAsksTheCertifier)
{
    // With sinRespuesta the address points to a closed port and respuesta is not used.
    struct Caso {
        const char* nombre;
        RespuestaPeer respuesta;
        bool sinRespuesta;
    };
    // The signer's yes is the text "true" in small letters, as in kFirmado. "True" and "true "
    // with a blank after it are refusals, the first even though it brings an "archivo". A page of
    // HTML is an answer too, only not an accepted one; the closed port alone counts as no answer.
    const Caso casos[] = {
        {"resultado false", {200, R"({"resultado": false, "descripcion": "x"})"}, false},
        {"resultado \"True\"", {200, R"({"resultado": "True", "archivo": "QQ=="})"}, false},
        {"resultado \"true \"", {200, R"({"resultado": "true "})"}, false},
        {"no resultado", {200, R"({"archivo": "QQ=="})"}, false},
        {"HTML 500", {500, "<html><body>Internal Server Error</body></html>", "text/html"}, false},
        {"closed port", {}, true},
    };
    // Six cases with DEBUG 0 and 1 make twelve runs. Only the viewer may differ between the two
    // settings; the box and the stored attempt are the same.
    for (int debug : {0, 1}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + " DEBUG " + std::to_string(debug));
            Olvidar();
            Ini(QStringLiteral("DEBUG"), QString::number(debug));
            // A peer for this run alone, so no answer waits from an earlier case and its request
            // count can be compared with 1.
            PeerHttp peer(TlsComun());
            peer.Responder(c.respuesta);
            Ini(QStringLiteral("FIRMA"),
                c.sinRespuesta ? QStringLiteral("https://127.0.0.1:%1/sign_solicitud_firmas/firma_xml")
                                     .arg(PuertoCerrado())
                               : peer.Url(QStringLiteral("/sign_solicitud_firmas/firma_xml")));

            EXPECT_FALSE(Certificar());
            EXPECT_TRUE(certificacion.Peticiones().empty());
            const auto g = Intentos();
            ASSERT_EQ(g.size(), 1u);
            const QStringList cajasVistas = cajas.Informaciones();
            ASSERT_EQ(cajasVistas.size(), 1);
            // The box first, then the store.
            EXPECT_EQ(guardadosAlMostrar, std::vector<size_t>{0});
            // Without an answer the stored description is the text of the box less its "Error: ",
            // and there is no viewer even with DEBUG 1, as there is nothing received to show.
            if (c.sinRespuesta) {
                EXPECT_TRUE(cajasVistas[0].startsWith(QStringLiteral("Error: No se obtuvo respuesta")))
                    << cajasVistas[0].toStdString();
                EXPECT_EQ(QStringLiteral("Error: ") + g[0].Descripcion, cajasVistas[0]);
                EXPECT_EQ(Pantallas::cargada<zJSON>(), nullptr);
            } else {
                EXPECT_EQ(peer.Peticiones().size(), 1u);
                // The box adds where the invoice waits. The stored description ends before that,
                // since the advice is meant for the person at the screen.
                EXPECT_EQ(cajasVistas[0], QStringLiteral("Error: ") + kSinCertificacion + "\n\n" + kEnEspera);
                EXPECT_EQ(g[0].Descripcion, kSinCertificacion);
                auto* v = Pantallas::cargada<zJSON>();
                if (debug == 0) {
                    EXPECT_EQ(v, nullptr);
                } else {
                    ASSERT_NE(v, nullptr);
                    EXPECT_TRUE(v->isVisible());
                    EXPECT_EQ(v->Referencia->Caption(), kReferencia);
                    // The built XML has CRLF line ends, while a Qt text widget gives its plain
                    // text back with LF, so the expected text is converted first.
                    EXPECT_EQ(v->txtXML->toPlainText(),
                              ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FA"), 1001)
                                  .xml.replace("\r\n", "\n"));
                    // Equal to the request sent except for the key: the viewer must show the mask
                    // where the signer got the real one.
                    EXPECT_EQ(v->jsonE->toPlainText().toStdString(), PedidoFirma(MascaraClave));
                    // The answer is shown as received, also when it is HTML and not JSON.
                    EXPECT_EQ(v->jsonR->toPlainText().toStdString(), c.respuesta.cuerpo);
                }
            }
            // Six columns in one comparison: option "01", result "false" and the other four empty.
            // A null would appear as "<null>", so this also requires empty texts to be stored.
            EXPECT_EQ(g[0].Opcion + g[0].Resultado + g[0].IdSat + g[0].IdSerieSat + g[0].cae +
                          g[0].RespuestaB64,
                      QStringLiteral("01false"));
            EXPECT_FALSE(TodoLoVisible().contains(LlaveFirma));
            EXPECT_FALSE(TodoLoVisible().contains(LlaveCertificacion));
        }
    }
}

// Each refused or missing certification answer: its boxes first, then one stored failure, then the
// viewer when DEBUG is 1 and an answer came.
TEST_F(CertificacionFel, CertificationThatFailsShowsItsErrorsThenStoresOneFailure)
{
    // cajas and descripcion are what an answer must lead to. They are not read for the closed
    // port, whose wording is compared only by its beginning and with the stored text.
    struct Caso {
        const char* nombre;
        RespuestaPeer respuesta;
        bool sinRespuesta;
        QStringList cajas;
        QString descripcion;
    };
    // Each entry of "descripcion_errores" gives its own box, and the line on where the invoice
    // waits follows the last one. With no entry that line is the whole box. The stored description
    // comes from the answer's "descripcion", not from the entries, and is empty when the answer is
    // not JSON. "TRUE" in capitals is no success here either.
    const Caso casos[] = {
        {"three errors",
         {200, R"({"resultado": false, "descripcion": "Se encontraron 3 errores", "descripcion_errores": [
            {"resultado": false, "fuente": "SAT", "categoria": "1", "numeral": "1", "validacion": "1",
             "mensaje_error": "El NIT del receptor no es valido"},
            {"mensaje_error": "La fecha de emision no es valida"},
            {"mensaje_error": "El total \"GranTotal\" no cuadra"}]})"},
         false,
         // The certifier's texts as given; where the invoice waits after the last of them.
         {"Error: El NIT del receptor no es valido", "Error: La fecha de emision no es valida",
          "Error: El total \"GranTotal\" no cuadra\n\n" + kEnEspera},
         QStringLiteral("Se encontraron 3 errores")},
        // Without a text of the certifier's, where the invoice waits alone.
        {"no array",
         {200, R"({"resultado": "false", "descripcion": "Sin detalle"})"},
         false,
         {"Error: " + kEnEspera},
         QStringLiteral("Sin detalle")},
        {"empty array",
         {200, R"({"resultado": "TRUE", "descripcion": "Vacio", "descripcion_errores": []})"},
         false,
         {"Error: " + kEnEspera},
         QStringLiteral("Vacio")},
        {"non-JSON", {503, "Service Unavailable", "text/plain"}, false, {"Error: " + kEnEspera}, QString()},
        {"closed port", {}, true, {}, QString()},
    };
    for (int debug : {0, 1}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + " DEBUG " + std::to_string(debug));
            Olvidar();
            Ini(QStringLiteral("DEBUG"), QString::number(debug));
            // Signing succeeds in each run, so whatever fails is the certifier's part.
            firma.Responder({200, kFirmado});
            PeerHttp peer(TlsComun());
            peer.Responder(c.respuesta);
            Ini(QStringLiteral("CERTIFICACION"),
                c.sinRespuesta
                    ? QStringLiteral("https://127.0.0.1:%1/fel/certificacion/v2/dte/").arg(PuertoCerrado())
                    : peer.Url(QStringLiteral("/fel/certificacion/v2/dte/")));

            EXPECT_FALSE(Certificar());
            const auto g = Intentos();
            ASSERT_EQ(g.size(), 1u);
            auto* v = Pantallas::cargada<zJSON>();
            // The same rule as for signing: no answer means one box, its text stored as the
            // description, and no viewer whatever DEBUG says.
            if (c.sinRespuesta) {
                ASSERT_EQ(cajas.Informaciones().size(), 1);
                EXPECT_TRUE(
                    cajas.Informaciones()[0].startsWith(QStringLiteral("Error: No se obtuvo respuesta")));
                EXPECT_EQ(QStringLiteral("Error: ") + g[0].Descripcion, cajas.Informaciones()[0]);
                EXPECT_EQ(v, nullptr);
            } else {
                EXPECT_EQ(cajas.Informaciones(), c.cajas);
                EXPECT_EQ(g[0].Descripcion, c.descripcion);
                ASSERT_EQ(peer.Peticiones().size(), 1u);
                EXPECT_EQ(peer.Peticiones()[0].cuerpo, PedidoCertificacion());
                if (debug == 0) {
                    EXPECT_EQ(v, nullptr);
                } else {
                    ASSERT_NE(v, nullptr);
                    EXPECT_EQ(v->Referencia->Caption(), kReferencia);
                    // After a refused certification the viewer holds the certification exchange,
                    // not the signing one that went before it.
                    EXPECT_EQ(v->jsonE->toPlainText().toStdString(), PedidoCertificacion());
                    EXPECT_EQ(v->jsonR->toPlainText().toStdString(), c.respuesta.cuerpo);
                }
            }
            // As many zeros as boxes. The case of three errors expects {0, 0, 0}: the attempt is
            // stored only after the third box, not between them.
            EXPECT_EQ(guardadosAlMostrar, std::vector<size_t>(size_t(cajas.Informaciones().size()), 0));
            EXPECT_EQ(g[0].Opcion + g[0].Resultado + g[0].IdSat + g[0].IdSerieSat + g[0].cae +
                          g[0].RespuestaB64,
                      QStringLiteral("01false"));
            EXPECT_FALSE(TodoLoVisible().contains(LlaveFirma));
            EXPECT_FALSE(TodoLoVisible().contains(LlaveCertificacion));
        }
    }
}

// The reference is the certifier's guard against a second certification: every attempt for one
// invoice sends the same one, also the one that finally succeeds.
TEST_F(CertificacionFel, EveryAttemptForOneInvoiceSendsTheSameReference)
{
    // The peer goes on giving its last answer, so one signing answer serves the three calls. The
    // certifier's refusal serves the first two, and the success queued after them the third.
    firma.Responder({200, kFirmado});
    certificacion.Responder({200, R"({"resultado": false, "descripcion": "Tiempo agotado en SAT"})"});
    EXPECT_FALSE(Certificar());
    EXPECT_FALSE(Certificar());
    certificacion.Responder({200, CertificadoFa()});
    EXPECT_TRUE(Certificar());

    const auto f = firma.Peticiones();
    const auto c = certificacion.Peticiones();
    ASSERT_EQ(f.size(), 3u);
    ASSERT_EQ(c.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Equal bodies mean that building the document again gives the same text. Something in it
        // that changed from one attempt to the next, such as the current time, would fail here.
        EXPECT_EQ(f[i].cuerpo, f[0].cuerpo);
        EXPECT_EQ(c[i].Encabezado("identificador"), kReferencia);
        EXPECT_EQ(c[i].cuerpo, c[0].cuerpo);
    }
    const auto g = Intentos();
    ASSERT_EQ(g.size(), 3u);
    // Each attempt is a row of its own: the success does not replace the two failures before it.
    EXPECT_EQ(g[0].Resultado + g[1].Resultado + g[2].Resultado, QStringLiteral("falsefalsetrue"));
}

// The saved files of the viewer carry a fixed mask, so they look the same whatever the key.
TEST_F(CertificacionFel, SavedExchangeFilesNeverHoldAKeyNorTellItsLength)
{
    Ini(QStringLiteral("DEBUG"), QStringLiteral("1"));
    firma.Responder({200, R"({"resultado": "false", "descripcion": "Llave invalida"})"});
    QList<QByteArray> enviados;
    // Keys of 3 and 75 characters. A mask that followed the length of the key would make the two
    // saved requests differ.
    for (const QString& llave : {QStringLiteral("k#7"), QString(64, u'Q') + QStringLiteral("llave-larga")}) {
        SCOPED_TRACE(llave.toStdString());
        Olvidar();
        Parametro(QStringLiteral("FelPassword2"), llave);
        EXPECT_FALSE(Certificar());
        auto* v = Pantallas::cargada<zJSON>();
        ASSERT_NE(v, nullptr);
        // A new folder for each key, so the listing holds only what this call saved.
        TempDir carpeta;
        // Only the folder of this answer matters: the files are named after the reference, and
        // none is called "x".
        cajas.ResponderArchivo(carpeta.archivo(QStringLiteral("x")));
        v->Grabar();
        const QStringList archivos = QDir(carpeta.ruta()).entryList(QDir::Files);
        EXPECT_EQ(archivos,
                  QStringList({"FACT-FA-1001-JsonE.json", "FACT-FA-1001-JsonR.json", "FACT-FA-1001.xml"}));
        for (const QString& a : archivos)
            EXPECT_FALSE(LeerArchivo(carpeta.archivo(a)).contains(llave.toUtf8())) << a.toStdString();
        enviados << LeerArchivo(carpeta.archivo(QStringLiteral("FACT-FA-1001-JsonE.json")));
        // The signer itself got the real key.
        EXPECT_NE(firma.Peticiones().back().cuerpo.find(llave.toStdString()), std::string::npos);
    }
    ASSERT_EQ(enviados.size(), 2);
    // Byte for byte the same although the keys differ, so the saved request tells neither the key
    // nor how long it is.
    EXPECT_EQ(enviados[0].toStdString(), enviados[1].toStdString());
    EXPECT_TRUE(enviados[0].contains("\"llave\": \"********\""));
}

// An empty address takes the path of a peer that does not answer: one box, the same text stored as
// a failed attempt, and no viewer in spite of DEBUG 1.
TEST_F(CertificacionFel, AnEmptyAddressIsTheNoAnswerOutcome)
{
    Ini(QStringLiteral("FIRMA"), QString());
    Ini(QStringLiteral("DEBUG"), QStringLiteral("1"));
    EXPECT_FALSE(Certificar());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: No se obtuvo respuesta: la dirección del servicio está vacía."});
    ASSERT_EQ(Intentos().size(), 1u);
    EXPECT_EQ(Intentos()[0].Descripcion, "No se obtuvo respuesta: la dirección del servicio está vacía.");
    EXPECT_EQ(Pantallas::cargada<zJSON>(), nullptr);
}

// What GuardarFEL sends for each status and kind.
TEST(GuardarFel, OptionsAndParametersByStatusAndKind)
{
    // GuardarFEL is not given the user, so @IdUsuario can only come from the session.
    Sesion.IdUsuario = QStringLiteral("cajero1");
    // The parameters that each stored call has in common, in the order they are passed. Only the
    // option and, for a credit note, @IdNCR go before them.
    const QString resto = QStringLiteral(
        "@Serie=Texto:'A' @Numero=Entero:7 @Resultado=Texto:'r' @Descripcion=Texto:'d' @IdSat=Texto:'s' "
        "@IdSerieSat=Texto:'ss' @cae=Texto:'c' @IdUsuario=Texto:'cajero1' @RespuestaB64=Texto:'b'");
    struct Caso {
        const char* estado;
        const char* tipo;
        QString esperado; // "" = nothing stored
    };
    // "CER" picks the option by kind: 01 for FAC, 04 for FESP, 03 for NCDA with its number as
    // @IdNCR too. The status is compared with its case, so "cer" is treated like "ANU" and gives
    // 02 even for FESP. An annulled NCDA stores nothing.
    const Caso casos[] = {
        {"CER", "FAC", "qorSetFEL @Opcion=Texto:'01' " + resto},
        {"CER", "FESP", "qorSetFEL @Opcion=Texto:'04' " + resto},
        {"CER", "NCDA", "qorSetFEL @Opcion=Texto:'03' @IdNCR=Entero:7 " + resto},
        {"ANU", "FAC", "qorSetFEL @Opcion=Texto:'02' " + resto},
        {"cer", "FESP", "qorSetFEL @Opcion=Texto:'02' " + resto},
        {"ANU", "NCDA", QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estado) + " " + c.tipo);
        ScriptedDb db;
        GuardarFEL(QLatin1String(c.estado), QLatin1String(c.tipo), QStringLiteral("A"), 7,
                   QStringLiteral("r"), QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("ss"),
                   QStringLiteral("c"), QStringLiteral("b"));
        EXPECT_EQ(db.Descripciones(), c.esperado.isEmpty() ? QStringList() : QStringList{c.esperado});
        // Holds also for the case that stores nothing: whatever was opened has been closed.
        EXPECT_EQ(db.Aperturas().size(), size_t(db.Cierres()));
    }
}

// A credit note has no series here, so the number 501 goes to the check as @IdNCR, without @Serie
// or @Numero. The scripted row says that it is already certified, so no peer is needed.
TEST(CertificarFelNota, ACreditNoteIsCheckedByItsIdWithOption07)
{
    ScriptedDb db;
    ScriptedDialogs cajas;
    db.Responder(QStringLiteral("qorGetFel"), QStringLiteral("07"),
                 ScriptedDb::Filas({"Existe"}, {{Valor(1)}}));
    EXPECT_TRUE(CertificarFEL(QStringLiteral("NCDA"), QString(), 501));
    ASSERT_EQ(db.LlamadasA(QStringLiteral("qorGetFel")).size(), 1u);
    EXPECT_EQ(db.LlamadasA(QStringLiteral("qorGetFel"))[0].describir(),
              "qorGetFel @Opcion=Texto:'07' @IdNCR=Entero:501");
}

// Whatever an answer echoes of a key (as a value, a word inside a text, escaped), no box, stored
// attempt, viewer or saved file shows it.
TEST_F(CertificacionFel, KeysEchoedByTheCertifierAreMaskedEverywhere)
{
    Ini(QStringLiteral("DEBUG"), QStringLiteral("1"));
    const std::string lf = LlaveFirma.toStdString();
    const std::string lc = LlaveCertificacion.toStdString();
    // An empty certificacion marks a case that ends at the signer, where the certifier is never
    // asked.
    struct Caso {
        const char* nombre;
        std::string firma;
        std::string certificacion;
    };
    // The key stands next to different characters on purpose: after "=", before "-", in brackets,
    // after a colon and as a whole value. Masking only whole values, or only words between blanks,
    // would miss some of these.
    const Caso casos[] = {
        {"signing refusal",
         R"({"resultado": "false", "descripcion": "llave=)" + lf + R"( )" + lf +
             R"x(-expirada", "detalle": "()x" + lf + R"x()"})x",
         ""},
        {"certification refusal", kFirmado,
         R"({"resultado": "false", "descripcion": "La llave )" + lc +
             R"( no corresponde",)"
             R"( "descripcion_errores": [{"mensaje_error": "La llave )" +
             lc + R"( no corresponde"}, {"mensaje_error": "usuario:)" + lc + R"("}]})"},
        // Not what a certifier answers: a failure, its answer shown with the key masked.
        {"\"certified\", with the key for series and authorisation", kFirmado,
         R"({"resultado": "true", "descripcion": "ok )" + lc + R"(", "serie": ")" + lc +
             R"(", "numero": 1, "uuid": "u-)" + lc + R"(", "xml_certificado": "PD94"})"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Olvidar();
        firma.Responder({200, c.firma});
        // An answer queued but not used would stay in the peer and be given to the next case in
        // place of its own.
        if (!c.certificacion.empty())
            certificacion.Responder({200, c.certificacion});
        // The result is not checked in this loop: what counts is where the answer's texts end up.
        Certificar();
        EXPECT_FALSE(Intentos().empty());
        const QString visible = TodoLoVisible();
        EXPECT_FALSE(visible.contains(LlaveFirma)) << visible.toStdString();
        EXPECT_FALSE(visible.contains(LlaveCertificacion)) << visible.toStdString();
        // Shows that the echoed text did reach a visible place. Without it the two checks above
        // would also pass if nothing of the answer were shown at all.
        EXPECT_TRUE(visible.contains(MascaraClave)) << visible.toStdString();
        if (auto* v = Pantallas::cargada<zJSON>()) {
            TempDir carpeta;
            cajas.ResponderArchivo(carpeta.archivo(QStringLiteral("x")));
            v->Grabar();
            for (const QString& a : QDir(carpeta.ruta()).entryList(QDir::Files)) {
                const QByteArray b = LeerArchivo(carpeta.archivo(a));
                EXPECT_FALSE(b.contains(LlaveFirma.toUtf8()) || b.contains(LlaveCertificacion.toUtf8()))
                    << a.toStdString();
            }
        }
    }
    // Boxes of the certification refusal: the certifier's words, the key masked.
    Olvidar();
    // The second case once more, now for its exact words: only the key gives way to the mask and
    // the text around it stays.
    firma.Responder({200, kFirmado});
    certificacion.Responder({200, casos[1].certificacion});
    EXPECT_FALSE(Certificar());
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: La llave ******** no corresponde",
                                                  "Error: usuario:********\n\n" + kEnEspera}));
    ASSERT_EQ(Intentos().size(), 1u);
    // The stored text is the answer's "descripcion". The texts of the single errors are shown in
    // boxes but not stored.
    EXPECT_EQ(Intentos()[0].Descripcion, "La llave ******** no corresponde");
}

// The keys travel in the requests: a plain http address is refused before anything is sent, said
// and stored as the no-answer outcome, even on this machine's loopback.
TEST_F(CertificacionFel, PlainHttpAddressesAreRefusedBeforeAnythingIsSent)
{
    // It would answer with a valid signature, so a request sent to it by mistake would carry the
    // certification on and be seen in its count.
    PeerHttp claro;
    claro.Responder({200, kFirmado});
    // One address at a time is plain http; the other keeps https. In the second round the invoice
    // is therefore signed before the certifier's address is refused.
    for (const char* clave : {"FIRMA", "CERTIFICACION"}) {
        SCOPED_TRACE(clave);
        Olvidar();
        firma.Responder({200, kFirmado});
        Ini(QStringLiteral("FIRMA"), firma.Url(QStringLiteral("/sign_solicitud_firmas/firma_xml")));
        Ini(QStringLiteral("CERTIFICACION"), certificacion.Url(QStringLiteral("/fel/certificacion/v2/dte/")));
        const QString url = claro.Url(QStringLiteral("/servicio"), QStringLiteral("localhost"));
        // The address carries a key in its query. The expected message names the address only up
        // to the "?", so what follows is neither shown nor stored.
        Ini(QLatin1String(clave), url + QStringLiteral("?llave=") + LlaveFirma);
        EXPECT_FALSE(Certificar());
        const QString texto =
            QStringLiteral("No se envió nada a %1: la dirección del servicio debe empezar por "
                           "https://, para que lo enviado no viaje sin cifrar.")
                .arg(url);
        EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("Error: ") + texto});
        ASSERT_EQ(Intentos().size(), 1u);
        EXPECT_EQ(Intentos()[0].Resultado + u'|' + Intentos()[0].Descripcion,
                  QStringLiteral("false|") + texto);
        EXPECT_EQ(Pantallas::cargada<zJSON>(), nullptr);
    }
    EXPECT_TRUE(claro.Peticiones().empty());
    // The count covers both rounds: none while the signer's own address was refused, and one in
    // the round for the certifier's.
    EXPECT_EQ(firma.Peticiones().size(), 1u) << "the signing went to its https address";
    EXPECT_TRUE(certificacion.Peticiones().empty());
}

// An answer above the limit is a failure of its own: said and stored as the no-answer outcome, its
// text neither shown in the viewer nor stored.
TEST_F(CertificacionFel, AnAnswerAboveTheLimitIsSaidAndNeverReachesTheViewerOrTheDatabase)
{
    ConfianzaTls confianza;
    AjustesRed a = AjustesRedActuales();
    // 64 KiB is 65536 bytes, or 64/1024 = 0.0625 MB, the figure the box must give. The answer
    // below holds 200 KiB of text and so passes it well.
    a.bytesRespuesta = 64 * 1024;
    FijarAjustesRed(a);
    Ini(QStringLiteral("DEBUG"), QStringLiteral("1"));
    const std::string enorme =
        R"({"resultado": "false", "descripcion": ")" + std::string(200 * 1024, 'x') + "\"}";
    for (const char* servicio : {"firma", "certificacion"}) {
        SCOPED_TRACE(servicio);
        Olvidar();
        const bool enFirma = servicio == std::string("firma");
        // The round decides which service sends too much. In the second one the signer answers as
        // usual, so that the certifier is reached.
        firma.Responder({200, enFirma ? enorme : std::string(kFirmado)});
        certificacion.Responder({200, enorme});
        EXPECT_FALSE(Certificar());
        ASSERT_EQ(cajas.Informaciones().size(), 1);
        EXPECT_TRUE(
            cajas.Informaciones()[0].contains(QStringLiteral("es demasiado grande: pasa de 0.0625 MB")))
            << cajas.Informaciones()[0].toStdString();
        ASSERT_EQ(Intentos().size(), 1u);
        EXPECT_EQ(QStringLiteral("Error: ") + Intentos()[0].Descripcion, cajas.Informaciones()[0]);
        EXPECT_EQ(Pantallas::cargada<zJSON>(), nullptr);
        // Signing that fails this way stops the certification before its second request, so the
        // total is still 0 after the first round and 1 after the second.
        EXPECT_EQ(certificacion.Peticiones().size(), enFirma ? 0u : 1u);
    }
}

// What qorSetFEL's texts can hold: the description is cut and the keys masked in it; the certifier's
// values and the certified document are stored exactly as given, whatever they hold.
TEST(GuardarFel, TheDescriptionIsCutAndMaskedTheCertifiersValuesAreStoredAsGiven)
{
    Sesion.IdUsuario = QStringLiteral("cajero1");
    // ParametrosFEL is shared by the whole process. The copy is put back before the first ASSERT,
    // so that a failure cannot leave these keys behind for later tests.
    const auto previos = ParametrosFEL;
    ParametrosFEL.FelPassword1 = QStringLiteral("Llave-Uno-77");
    ParametrosFEL.FelPassword2 = QStringLiteral("Llave-Dos-88");
    ScriptedDb db;
    // The key is placed across the limit: after 3990 letters and a blank it takes positions 3991
    // to 4002, counted from 0. Cut at 4000 first, its first nine characters would remain and no
    // longer match the key.
    const QString largo = QString(3990, u'd') + QStringLiteral(" Llave-Uno-77 ") + QString(5000, u'e');
    // A document of 100012 characters that ends in a key: it must be neither cut nor masked, or it
    // could not be decoded again.
    const QString documento = QString(100000, u'B') + QStringLiteral("Llave-Dos-88");
    GuardarFEL(QStringLiteral("CER"), QStringLiteral("FAC"), QStringLiteral("A"), 7, QStringLiteral("false"),
               largo, QString(4001, u's'), QStringLiteral("ss"), QStringLiteral("cae Llave-Dos-88"),
               documento);
    ParametrosFEL = previos;
    ASSERT_EQ(db.LlamadasA(QStringLiteral("qorSetFEL")).size(), 1u);
    const LlamadaRegistrada l = db.LlamadasA(QStringLiteral("qorSetFEL"))[0];
    // Masked first, then cut: 3990 letters, a blank, the eight asterisks and a blank make exactly
    // 4000, so none of the final letters is left.
    EXPECT_EQ(l.parametro(QStringLiteral("@Descripcion"))->aTexto(),
              (QString(3990, u'd') + u' ' + MascaraClave + u' ' + QString(5000, u'e')).left(4000));
    // The limit applies here as well: of the 4001 characters given, 4000 are stored.
    EXPECT_EQ(l.parametro(QStringLiteral("@IdSat"))->aTexto().size(), 4000);
    EXPECT_EQ(l.parametro(QStringLiteral("@cae"))->aTexto(), QStringLiteral("cae Llave-Dos-88"));
    EXPECT_EQ(l.parametro(QStringLiteral("@RespuestaB64"))->aTexto(), documento);
}

// The certified document is stored as the certifier sent it, also when its Base64 text happens to
// hold a key (a short one does, now and then): the printed invoice and the server read it back.
TEST_F(CertificacionFel, TheCertifiedDocumentAndValuesAreStoredAsTheCertifierSentThem)
{
    // Base64 groups of four encode three bytes: "fOj" after 24 bytes is "Zk9q" in the text.
    const QString corta = QStringLiteral("Zk9q");
    // FA-1001's certified document with "fOj" in a comment that starts a group of three bytes.
    QByteArray xml = QByteArray::fromBase64(QByteArray::fromStdString(CertificadoFaB64()));
    // Just after the XML declaration, which has to stay at the very start of the document.
    const qsizetype inicio = xml.indexOf("?>") + 2;
    QByteArray comentario = "<!--";
    // Pads with blanks until the next byte starts a group of three. If the declaration ended at
    // 45, the four bytes of "<!--" would lead to 49 and two blanks would make it 51. Off that
    // boundary the three letters would be encoded differently and the key would not appear.
    while ((inicio + comentario.size()) % 3 != 0)
        comentario += ' ';
    // The addition is an XML comment, so the certified document is still the one sent and the
    // answer is accepted.
    xml.insert(inicio, comentario + "fOj-->");
    const std::string b64 = xml.toBase64().toStdString();
    // Makes sure that the text really holds the short key. Otherwise the test would pass without
    // having tried anything.
    ASSERT_NE(b64.find(corta.toStdString()), std::string::npos) << b64;
    for (const char* cual : {"FelPassword1", "FelPassword2"}) {
        SCOPED_TRACE(cual);
        Olvidar();
        // Both keys are set back before one is replaced, so each round has a single short key and
        // shows which of the two would be masked by mistake.
        Parametro(QStringLiteral("FelPassword1"), LlaveCertificacion);
        Parametro(QStringLiteral("FelPassword2"), LlaveFirma);
        Parametro(QLatin1String(cual), corta);
        PeerHttp firma(TlsComun()), certificacion(TlsComun());
        Servicios(firma, certificacion);
        firma.Responder({200, kFirmado});
        const std::string respuesta =
            R"({"resultado": "true", "descripcion": "Certificado", "serie": "9A3B1C2D",)"
            R"( "numero": 1234584552, "uuid": "9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F",)"
            R"( "xml_certificado": ")" +
            b64 + "\"}";
        certificacion.Responder({200, respuesta});
        ASSERT_TRUE(Certificar());
        const auto g = Intentos();
        ASSERT_EQ(g.size(), 1u);
        const auto enviada = nlohmann::json::parse(respuesta);
        // Compared with what a JSON reader takes from the answer, so the expectation does not
        // depend on how the answer was put together.
        EXPECT_EQ(g[0].RespuestaB64.toStdString(), enviada["xml_certificado"].get<std::string>());
        EXPECT_EQ(QByteArray::fromBase64(g[0].RespuestaB64.toLatin1()), xml);
        EXPECT_EQ(g[0].cae.toStdString(), enviada["uuid"].get<std::string>());
        EXPECT_EQ(g[0].IdSerieSat.toStdString(), enviada["serie"].get<std::string>());
        // dump() writes the JSON number as its digits, which is the form stored in IdSat.
        EXPECT_EQ(g[0].IdSat.toStdString(), enviada["numero"].dump());
    }
}

// A certification's series and number come from its authorisation (the first 8 hexadecimal digits;
// the next 8 in decimal) and its certified document names it: an answer that says "true" with values
// that are not one certification's is a failed attempt, said and stored as such, and nothing certifies.
TEST_F(CertificacionFel, AnAnswerWhoseValuesAreNotItsAuthorisationsIsAFailedAttempt)
{
    const std::string u = "9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F";
    const std::string s = "9A3B1C2D";
    const std::string n = "1234584552";
    // The number goes in without quotes, as a JSON number. The document's text is not escaped, so
    // a line break in it must come already written as a JSON escape.
    auto respuesta = [](const std::string& serie, const std::string& numero, const std::string& uuid,
                        const std::string& b64) {
        return R"({"resultado": "true", "descripcion": "Certificado", "serie": ")" + serie +
               R"(", "numero": )" + numero + R"(, "uuid": ")" + uuid + R"(", "xml_certificado": ")" + b64 +
               R"("})";
    };
    auto b64 = [](const std::string& texto) {
        return QByteArray::fromStdString(texto).toBase64().toStdString();
    };
    std::string envuelto = CertificadoB64(u, s, n, DocumentoFa());
    // Breaks the Base64 after each 76 characters. What is inserted is four characters, the JSON
    // escapes for CR and LF, so the next break is 76 + 4 = 80 further on.
    for (size_t i = 76; i < envuelto.size(); i += 80)
        envuelto.insert(i, "\\r\\n");
    QString minusculas = QString::fromStdString(u).toLower();
    struct Caso {
        const char* nombre;
        std::string cuerpo;
        bool certifica;
    };
    // Each refused case breaks one link between answer, authorisation and document. 2587565101 is
    // the decimal value of 9A3B1C2D, the first eight digits, where the number has to come from the
    // next eight. The last three cases differ only in letter case or in line breaks within the
    // Base64, and still certify.
    const Caso casos[] = {
        {"another document's series and number",
         respuesta("ZZZZ9999", "1", u, CertificadoB64(u, s, n, DocumentoFa())), false},
        {"a series one digit off", respuesta("9A3B1C2E", n, u, CertificadoB64(u, s, n, DocumentoFa())),
         false},
        {"a number one off", respuesta(s, "1234584553", u, CertificadoB64(u, s, n, DocumentoFa())), false},
        {"the series taken from the next digits",
         respuesta("499643E8", n, u, CertificadoB64(u, s, n, DocumentoFa())), false},
        {"the number read from the first digits",
         respuesta(s, "2587565101", u, CertificadoB64(u, s, n, DocumentoFa())), false},
        {"a document naming another authorisation",
         respuesta(s, n, u, CertificadoB64("1B2C3D4E-4996-43E8-A5B2-1A2B3C4D5E6F", s, n, DocumentoFa())),
         false},
        {"a document naming it with another series",
         respuesta(s, n, u, CertificadoB64(u, "ZZZZ9999", n, DocumentoFa())), false},
        {"a document naming it with another number",
         respuesta(s, n, u, CertificadoB64(u, s, "1", DocumentoFa())), false},
        {"a document without the authorisation",
         respuesta(s, n, u, b64("<?xml version=\"1.0\"?><dte:GTDocumento><dte:SAT/></dte:GTDocumento>")),
         false},
        {"a document holding the authorisation only as text",
         respuesta(s, n, u, b64("<?xml version=\"1.0\"?><dte:GTDocumento>" + u + "</dte:GTDocumento>")),
         false},
        {"a document that is not XML", respuesta(s, n, u, b64("NumeroAutorizacion " + u)), false},
        {"a text that is not Base64", respuesta(s, n, u, "<dte:NumeroAutorizacion>" + u), false},
        {"the series in small letters", respuesta("9a3b1c2d", n, u, CertificadoB64(u, s, n, DocumentoFa())),
         true},
        {"the document naming it in small letters",
         respuesta(s, n, u, CertificadoB64(minusculas.toStdString(), s, n, DocumentoFa())), true},
        {"the document's Base64 in lines", respuesta(s, n, u, envuelto), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Olvidar();
        PeerHttp firma(TlsComun()), certificacion(TlsComun());
        Servicios(firma, certificacion);
        firma.Responder({200, kFirmado});
        certificacion.Responder({200, c.cuerpo});

        EXPECT_EQ(Certificar(), c.certifica);
        const auto g = Intentos();
        ASSERT_EQ(g.size(), 1u);
        ASSERT_TRUE(AbrirConexion());
        // Asked of FacturasFEL itself, because a failed attempt is also a row of FelIntentos; only
        // this count tells whether the invoice is held as certified.
        long long certificadas = 0;
        {
            CierreConexion cierre;
            Recordset rs = Conexion.Ejecutar(Comando::Sentencia(QStringLiteral(
                "SELECT COUNT(*) AS n FROM FacturasFEL WHERE Serie = 'FA' AND Numero = 1001")));
            certificadas = rs["n"].aEntero();
            rs.Cerrar();
        }
        if (c.certifica) {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(u'\n').toStdString();
            // The stored authorisation is in capitals in each accepted case, also when the
            // document writes it in small letters: it is taken from the answer's "uuid".
            EXPECT_EQ(g[0].Resultado + u'|' + g[0].cae, QStringLiteral("true|") + QString::fromStdString(u));
            EXPECT_EQ(certificadas, 1);
            continue;
        }
        const QString texto = RespuestaFelDiscordante.arg(QString::fromStdString(u));
        EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("Error: ") + texto});
        // The three empty fields after the text are IdSat, IdSerieSat and cae, and the last one
        // after the user is the document. Nothing of the refused answer is stored as if it were a
        // certification's.
        EXPECT_EQ(g[0].todo(), QStringLiteral("01|FA|false|") + texto + QStringLiteral("||||cajero1|"));
        EXPECT_EQ(certificadas, 0);
    }
}

// The certified document counts only when it is the document sent, with its authorisation: another
// invoice's certified document (another receiver, total, date, issuer or lines), or one holding only the
// authorisation, is a failed attempt, said once, stored as such, and nothing is certified.
TEST_F(CertificacionFel, ACertifiedDocumentOtherThanTheOneSentIsAFailedAttempt)
{
    const std::string u = "9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F";
    const std::string s = "9A3B1C2D";
    const std::string n = "1234584552";
    const QString propio = DocumentoFa();
    // Changes the document sent and wraps the result with a matching authorisation, series and
    // number, so only the comparison of the documents can refuse it. The pattern must match first:
    // left unchanged, the document would rightly be certified. The dot also matches line ends,
    // because an item covers several lines.
    auto cambiado = [&](const char* patron, const char* por) {
        QString d = propio;
        const QRegularExpression re(QString::fromLatin1(patron),
                                    QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(re.match(d).hasMatch()) << patron;
        d.replace(re, QString::fromLatin1(por));
        return CertificadoB64(u, s, n, d);
    };
    std::string soloUuid = "<?xml version=\"1.0\"?><NumeroAutorizacion>" + u + "</NumeroAutorizacion>\n";
    // 21 for the declaration, 20 and 21 for the two tags, 36 for the authorisation and 1 for the
    // line end make 99, the size the case's name gives.
    ASSERT_EQ(soloUuid.size(), 99u);
    // The certified document of another customer (or FA-1001's own) with `copia` put in at `donde`.
    auto conCopia = [&](const QString& documento, const char* donde, const QString& copia) {
        // Works on the decoded XML and puts the copy right after the first place where `donde` is
        // found, then encodes it again. The authorisation around it stays valid.
        QByteArray xml =
            QByteArray::fromBase64(QByteArray::fromStdString(CertificadoB64(u, s, n, documento)));
        const qsizetype i = xml.indexOf(donde);
        EXPECT_GE(i, 0) << donde;
        xml.insert(i + qsizetype(qstrlen(donde)), copia.toLatin1());
        return xml.toBase64().toStdString();
    };
    const QString otro = DocumentoDeOtroCliente(propio);
    // The declaration is taken off because XML allows it only at the start of a document; inside
    // the Adenda it would make the whole text unreadable as XML.
    const QString enAdenda =
        QStringLiteral("<dte:Adenda>") + SinDeclaracion(propio) + QStringLiteral("</dte:Adenda>");
    const QString datosPropios = ElementoDe(propio, QStringLiteral("dte:DatosEmision"));
    struct Caso {
        const char* nombre;
        std::string b64;
    };
    // The pattern for the lines asks for a blank after "<dte:Item", so it does not take
    // "<dte:Items>", and it stops at the first closing tag, so the items go one by one. In the
    // cases with a copy the right data are in the text, but not where the certified document has
    // them: a search of the whole text would wrongly accept these.
    const Caso casos[] = {
        {"another customer's document", CertificadoB64(u, s, n, DocumentoDeOtroCliente(propio))},
        {"another receiver", cambiado("IDReceptor=\"[^\"]*\"", "IDReceptor=\"99999999\"")},
        {"another grand total", cambiado("<dte:GranTotal>[^<]*<", "<dte:GranTotal>1.00<")},
        {"another date of issue",
         cambiado("FechaHoraEmision=\"[^\"]*\"", "FechaHoraEmision=\"2020-01-01T00:00:00-06:00\"")},
        {"another issuer", cambiado("NITEmisor=\"[^\"]*\"", "NITEmisor=\"87654321\"")},
        {"a line's amount changed", cambiado("<dte:Cantidad>[^<]*<", "<dte:Cantidad>99<")},
        {"its lines left out", cambiado("<dte:Item [^>]*>(?:(?!</dte:Item>).)*</dte:Item>", "")},
        {"a 99-byte document holding only the authorisation",
         QByteArray::fromStdString(soloUuid).toBase64().toStdString()},
        // Only the DTE's own DatosEmision, in its place and namespace, is the document certified: a copy
        // of the one sent anywhere else certifies nothing.
        {"another customer's document with the one sent in an Adenda ahead of its DTE",
         conCopia(otro, "<dte:SAT ClaseDocumento=\"dte\">", enAdenda)},
        {"another customer's document with the one sent in an Adenda after its DTE",
         conCopia(otro, "</dte:DTE>", enAdenda)},
        {"another customer's document with the one sent's DatosEmision in another namespace ahead of it",
         conCopia(otro, "Version=\"0.1\" xsi:schemaLocation=\"http://www.sat.gob.gt/dte/fel/0.2.0\">",
                  QStringLiteral("<x:Copia xmlns:x=\"urn:otro\">") + datosPropios +
                      QStringLiteral("</x:Copia>"))},
        {"the document sent under a second DTE of another customer",
         conCopia(propio, "</dte:DTE>",
                  QStringLiteral("<dte:DTE ID=\"DatosCertificados\">") +
                      ElementoDe(otro, QStringLiteral("dte:DatosEmision")) + QStringLiteral("</dte:DTE>"))},
        {"the document sent in another namespace",
         cambiado("xmlns:dte=\"http://www.sat.gob.gt/dte/fel/0.2.0\"", "xmlns:dte=\"urn:otro\"")},
    };
    // Another text than for values that do not agree: here the authorisation is in order and the
    // document is not the one sent.
    const QString texto = RespuestaFelOtroDocumento.arg(QString::fromStdString(u));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Olvidar();
        PeerHttp firma(TlsComun()), certificacion(TlsComun());
        Servicios(firma, certificacion);
        firma.Responder({200, kFirmado});
        certificacion.Responder({200, R"({"resultado": "true", "descripcion": "Certificado", "serie": ")" +
                                          s + R"(", "numero": )" + n + R"(, "uuid": ")" + u +
                                          R"(", "xml_certificado": ")" + c.b64 + R"("})"});

        EXPECT_FALSE(Certificar());
        EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("Error: ") + texto});
        const auto g = Intentos();
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].todo(), QStringLiteral("01|FA|false|") + texto + QStringLiteral("||||cajero1|"));
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Recordset rs = Conexion.Ejecutar(Comando::Sentencia(
            QStringLiteral("SELECT COUNT(*) AS n FROM FacturasFEL WHERE Serie = 'FA' AND Numero = 1001")));
        EXPECT_EQ(rs["n"].aEntero(), 0);
        rs.Cerrar();
    }
}

// A certifier may write the certified document in another form than the one sent (XML's own freedoms and
// what signing adds): each such difference alone, and several at once, leaves it this invoice's
// certification.
TEST_F(CertificacionFel, AFormOnlyDifferenceFromTheDocumentSentIsStillItsCertification)
{
    const std::string u = "9A3B1C2D-4996-43E8-A5B2-1A2B3C4D5E6F";
    const std::string s = "9A3B1C2D";
    const std::string n = "1234584552";
    // FA-1001's certified document as text, as the certifier returns it before any rewriting.
    const QString certificado = QString::fromLatin1(
        QByteArray::fromBase64(QByteArray::fromStdString(CertificadoB64(u, s, n, DocumentoFa()))));
    const QString firma =
        QStringLiteral("<ds:Signature Id=\"%1\"><ds:SignedInfo><ds:CanonicalizationMethod "
                       "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></ds:SignedInfo>"
                       "<ds:SignatureValue>AAAA</ds:SignatureValue></ds:Signature>");
    using Cambio = std::function<QString(QString)>;
    // Returns a change to be applied later. It records a failure when its pattern finds nothing,
    // since a case that changes nothing would only repeat "as sent".
    auto regex = [](const char* patron, const char* por) -> Cambio {
        return [patron, por](QString d) {
            const QRegularExpression re(QString::fromLatin1(patron));
            EXPECT_TRUE(re.match(d).hasMatch()) << patron;
            return d.replace(re, QString::fromLatin1(por));
        };
    };
    auto texto = [](const QString& de, const QString& por) -> Cambio {
        return [de, por](QString d) {
            EXPECT_TRUE(d.contains(de)) << de.toStdString();
            return d.replace(de, por);
        };
    };
    // Applies the changes in the order given, each to the result of the one before. The list is
    // copied into the function returned, so it may be built from temporaries.
    auto cadena = [](std::vector<Cambio> cambios) -> Cambio {
        return [cambios](QString d) {
            for (const Cambio& c : cambios)
                d = c(d);
            return d;
        };
    };
    // Opening tags, closing tags and the declaration of the prefix have to change together; with
    // one of them left out the text would no longer be well-formed with its namespace.
    const Cambio otroPrefijo =
        cadena({texto("<dte:", "<sat:"), texto("</dte:", "</sat:"), texto("xmlns:dte=", "xmlns:sat=")});
    const Cambio sinPrefijo =
        cadena({texto("<dte:", "<"), texto("</dte:", "</"), texto("xmlns:dte=", "xmlns=")});
    const Cambio sinBlancos = regex(">\\s+<", "><");
    // Only sections without "]", "<" or "&" are opened up. The last two would need escaping as
    // plain text, and the change would then be more than one of form.
    const Cambio sinCdata = regex("<!\\[CDATA\\[([^\\]<&]*)\\]\\]>", "\\1");
    const Cambio sinDeclaracion = regex("^<\\?xml[^>]*\\?>\\s*", "");
    const Cambio lf = texto("\r\n", "\n");
    struct Caso {
        const char* nombre;
        Cambio cambio;
        // Says in which encoding the bytes are made. It has to agree with the declaration in the
        // text, so it is set in the case that rewrites the declaration to UTF-8.
        bool utf8 = false;
    };
    // None of these alters what the document says to an XML reader that compares names by
    // namespace. For instance, &#x47; is G and &#65; is A, so the rewritten text is still
    // GUATEMALA. A comparison of bytes, or of names with their prefix, would refuse several of
    // them.
    const Caso casos[] = {
        {"as sent", [](QString d) { return d; }},
        {"another prefix for the FEL namespace", otroPrefijo},
        {"the FEL namespace as the default one", sinPrefijo},
        {"the first two attributes of every element swapped",
         regex("<(dte:\\w+) (\\w+=\"[^\"]*\") (\\w+=\"[^\"]*\")", "<\\1 \\3 \\2")},
        {"no blanks between elements", sinBlancos},
        {"blanks around texts", regex(">([^<\\s][^<]*)</dte:", ">\n   \\1  \n</dte:")},
        {"LF line ends", lf},
        {"attribute values in single quotes", regex(" (\\w+)=\"([^\"']*)\"", " \\1='\\2'")},
        {"empty elements self-closed", regex("<(dte:\\w+)([^>]*)></\\1>", "<\\1\\2/>")},
        {"letters as character references", texto(">GUATEMALA<", ">&#x47;UATEMAL&#65;<")},
        {"CDATA sections as plain text", sinCdata},
        {"comments among the elements",
         cadena({texto("<dte:Items>", "<!-- lineas --><dte:Items>"),
                 texto("<dte:DatosGenerales", "<!-- generales -->\r\n<dte:DatosGenerales")})},
        {"the issuer's and the certifier's signatures",
         texto("</dte:GTDocumento>", firma.arg(QStringLiteral("FirmaEmisor")) +
                                         firma.arg(QStringLiteral("FirmaCertificador")) +
                                         QStringLiteral("</dte:GTDocumento>"))},
        {"DatosEmision under a prefix of its own for the same namespace",
         cadena({texto("<dte:DatosEmision ID=",
                       "<fel:DatosEmision xmlns:fel=\"http://www.sat.gob.gt/dte/fel/0.2.0\" ID="),
                 texto("</dte:DatosEmision>", "</fel:DatosEmision>")})},
        {"declarations of the certifier's own on the root",
         texto("<dte:GTDocumento ", "<dte:GTDocumento xmlns:cer=\"urn:certificador\" cer:Lote=\"7\" ")},
        {"in UTF-8", texto("encoding=\"iso-8859-1\"", "encoding=\"UTF-8\""), true},
        {"canonical form: no declaration, LF, no CDATA, no blanks between elements",
         cadena({sinDeclaracion, lf, sinCdata, sinBlancos})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Olvidar();
        PeerHttp firmador(TlsComun()), certificador(TlsComun());
        Servicios(firmador, certificador);
        firmador.Responder({200, kFirmado});
        const QString xml = c.cambio(certificado);
        // The encoding is chosen after the change, as the last step before Base64, so the
        // replacements themselves never deal with bytes.
        const std::string b64 = (c.utf8 ? xml.toUtf8() : xml.toLatin1()).toBase64().toStdString();
        certificador.Responder({200, R"({"resultado": "true", "descripcion": "Certificado", "serie": ")" + s +
                                         R"(", "numero": )" + n + R"(, "uuid": ")" + u +
                                         R"(", "xml_certificado": ")" + b64 + R"("})"});
        EXPECT_TRUE(Certificar());
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(u'\n').toStdString();
        const auto g = Intentos();
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].Resultado + u'|' + g[0].cae, QStringLiteral("true|") + QString::fromStdString(u));
    }
}

// A key echoed in any writing (JSON escapes of every kind, an address, XML entities, Base64) is
// masked in the boxes, the stored description, the viewer and the files it saves.
TEST_F(CertificacionFel, AnEchoedKeyInAnyWritingIsMaskedInBoxesDescriptionViewerAndFiles)
{
    Ini(QStringLiteral("DEBUG"), QStringLiteral("1"));
    struct Llave {
        const char* parametro;
        QString valor;
    };
    // What each kind of writer makes of a key.
    auto formas = [](const QString& k) {
        QString todas, seguras, mixtas, entidades;
        for (QChar c : k) {
            // The character's code as four hexadecimal digits in small letters: "&" gives 0026.
            const QString h = QStringLiteral("%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            todas += QStringLiteral("\\u") + h;
            // Mixes the case of the digits: 00fa becomes 00fA. A search for the escape in only
            // small or only capital letters would not find it.
            mixtas += QStringLiteral("\\u") + h.left(3) + h.mid(3).toUpper();
            // The form of a writer that escapes just the characters special to HTML and leaves the
            // others as they are.
            seguras += QStringLiteral("&<>").contains(c) ? QStringLiteral("\\u") + h : QString(c);
            entidades += c == u'&' ? QStringLiteral("&amp;") : QStringLiteral("&#x%1;").arg(h);
        }
        // Address and Base64 forms come twice, from the UTF-8 and from the Latin-1 bytes. For a
        // letter such as U+00FA they differ: %C3%BA in one and %FA in the other.
        return QStringList{seguras,
                           todas,
                           mixtas,
                           QString::fromLatin1(QUrl::toPercentEncoding(k)),
                           QString::fromLatin1(k.toLatin1().toPercentEncoding()),
                           entidades,
                           QString::fromLatin1(k.toUtf8().toBase64()),
                           QString::fromLatin1(k.toLatin1().toBase64())};
    };
    // Holds characters that JSON, XML and addresses write in their own way, and one letter outside
    // ASCII. The certifier's key is ASCII only, so for that one the UTF-8 and Latin-1 forms are
    // the same.
    const QString llaveFirma = QStringLiteral("Ll&ve<a-\u00fa9");
    const QString llaveCert = QStringLiteral("K&y<Cert7");
    Parametro(QStringLiteral("FelPassword2"), llaveFirma);
    Parametro(QStringLiteral("FelPassword1"), llaveCert);
    QStringList prohibidas = formas(llaveFirma) + formas(llaveCert);
    prohibidas << llaveFirma << llaveCert;
    // Looks for each form of both keys, whichever service echoed, and in both encodings, since the
    // bytes may come from a saved file in either.
    auto ninguna = [&](const QByteArray& bytes, const char* donde) {
        for (const QString& f : prohibidas)
            EXPECT_FALSE(bytes.contains(f.toUtf8()) || bytes.contains(f.toLatin1()))
                << donde << " holds " << f.toStdString() << "\n"
                << bytes.toStdString();
    };
    for (bool enFirma : {true, false}) {
        for (const QString& f : formas(enFirma ? llaveFirma : llaveCert)) {
            SCOPED_TRACE((enFirma ? "signing: " : "certification: ") + f.toStdString());
            Olvidar();
            PeerHttp firma(TlsComun()), certificacion(TlsComun());
            Servicios(firma, certificacion);
            const std::string eco = f.toStdString();
            const std::string respuesta = R"({"resultado": "false", "descripcion": "La llave )" + eco +
                                          R"( no corresponde", "llave": ")" + eco +
                                          R"(", "descripcion_errores": [{"mensaje_error": ")" + eco +
                                          R"("}]})";
            firma.Responder({200, enFirma ? respuesta : std::string(kFirmado)});
            certificacion.Responder({200, respuesta});
            EXPECT_FALSE(Certificar());
            const auto g = Intentos();
            ASSERT_EQ(g.size(), 1u);
            ninguna(cajas.Informaciones().join(u'\n').toUtf8(), "boxes");
            ninguna(g[0].Descripcion.toUtf8(), "description");
            // Checked for the certifier only: its description is what gets stored, while a refused
            // signing stores the program's own text.
            if (!enFirma) {
                EXPECT_EQ(g[0].Descripcion, QStringLiteral("La llave ******** no corresponde"));
                EXPECT_EQ(cajas.Informaciones(),
                          QStringList{QStringLiteral("Error: ********\n\n") + kEnEspera});
            }
            auto* v = Pantallas::cargada<zJSON>();
            ASSERT_NE(v, nullptr);
            ninguna((v->jsonE->toPlainText() + v->jsonR->toPlainText()).toUtf8(), "viewer");
            // The answer's other members and words as the certifier wrote them.
            EXPECT_EQ(v->jsonR->toPlainText().toStdString(),
                      R"({"resultado": "false", "descripcion": "La llave ******** no corresponde", )"
                      R"("llave": "********", "descripcion_errores": [{"mensaje_error": "********"}]})");
            TempDir carpeta;
            cajas.ResponderArchivo(carpeta.archivo(QStringLiteral("x")));
            v->Grabar();
            for (const QString& a : QDir(carpeta.ruta()).entryList(QDir::Files))
                ninguna(LeerArchivo(carpeta.archivo(a)), a.toUtf8().constData());
        }
    }
}

// The text a box's label paints: the document it lays out when it reads its text as rich text,
// else the text as it stands.
QString TextoPintado(const QMessageBox& caja)
{
    // Qt gives the label that holds a message box's text this object name, which is how it is told
    // from other labels of the box.
    const auto* etiqueta = caja.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // A label not found gives an empty text. The caller also requires the text not to be empty, so
    // this cannot pass for a box that hides the key.
    if (!etiqueta)
        return {};
    if (const auto* documento = etiqueta->findChild<QTextDocument*>())
        return documento->toPlainText();
    return etiqueta->text();
}

// A certifier's error that writes the key with an HTML entity, or splits it with a tag, is shown in
// the program's own box with nothing a person could read the key from.
TEST_F(CertificacionFel, AKeyWrittenAsHtmlInACertifiersErrorIsNotReadableInTheBoxAsShown)
{
    // The letter U+00F1 is 241 in decimal and "ntilde" by name in HTML, so it can be written in
    // ways that share no bytes with the key itself.
    const QString llave = QStringLiteral("Ll4ve\u00f1Cert7");
    Parametro(QStringLiteral("FelPassword1"), llave);
    // None of these holds the key as one plain run of characters, but each would read as the key
    // once laid out as rich text. That is why the painted text is checked and not the one handed
    // to the box.
    const char* ecos[] = {
        "<b>Rechazo</b>: la llave Ll4ve&ntilde;Cert7 no corresponde",
        "La llave Ll4<i></i>ve&ntilde;Cert7 no corresponde",
        "La llave Ll4<i></i>ve\u00f1Cert7 no corresponde",
        "<p>La llave Ll4ve&#241;Cert7</p>",
    };
    // The program's own boxes, read as they come up.
    const auto previas = Dialogos::Instalar(nullptr);
    for (const char* eco : ecos) {
        SCOPED_TRACE(eco);
        Olvidar();
        PeerHttp firma(TlsComun()), certificacion(TlsComun());
        Servicios(firma, certificacion);
        firma.Responder({200, kFirmado});
        // Built with the JSON library, which takes care of the quoting of each echo, rather than
        // joined by hand.
        nlohmann::json respuesta = nlohmann::json::object();
        respuesta["resultado"] = "false";
        respuesta["descripcion"] = "Rechazado";
        respuesta["descripcion_errores"] =
            nlohmann::json::array({nlohmann::json::object({{"mensaje_error", eco}})});
        certificacion.Responder({200, respuesta.dump()});
        QStringList pintados;
        // The program's own box is modal, so Certificar() does not return until it closes. The
        // timer fires inside the box's event loop, the only place from which the test can read and
        // close it.
        QTimer vigia;
        vigia.setInterval(5);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box that is not up yet is left for the next tick, five milliseconds later.
            if (!caja || !caja->isVisible())
                return;
            // Read before closing, while the label still has its layout.
            pintados << TextoPintado(*caja);
            caja->close();
        });
        vigia.start();
        EXPECT_FALSE(Certificar());
        vigia.stop();
        // Exactly one box: none would leave nothing to check, and the index below needs the entry.
        ASSERT_EQ(pintados.size(), 1);
        EXPECT_FALSE(pintados[0].contains(llave)) << pintados[0].toStdString();
        EXPECT_FALSE(pintados[0].isEmpty());
    }
    // Puts back the dialogs that were installed before the test, so later boxes go to them again.
    Dialogos::Instalar(previas);
}

} // namespace
