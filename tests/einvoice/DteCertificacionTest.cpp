// The El Salvador certification through loopback signer, token and reception peers on the demo
// database: each state the server reports, each way the exchange can fail, the texts stored in
// their order, and the requests as the peers received them.
#include <QFile>
#include <QSet>
#include <functional>

#include "DtePruebas.h"
#include "einvoice/DteCertificacion.h"
#include "einvoice/zJSON.h"
#include "platform/net/HttpCliente.h"
#include "support/ProxyRegistro.h"
#include "support/ScriptedDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;
using nlohmann::ordered_json;

namespace
{

const QString Serie = QStringLiteral("FSV");
const long long Numero = 1001;
const QString Tipo = QStringLiteral("01");

std::vector<std::string> miembros(const ordered_json& j)
{
    std::vector<std::string> n;
    for (auto it = j.begin(); it != j.end(); ++it)
        n.push_back(it.key());
    return n;
}

class DteCertificacion : public PruebaDte
{
protected:
    bool certificar() { return CertificarDTE(Serie, Numero, Tipo).certificada; }
    size_t llamadas() const
    {
        return firmador->Peticiones().size() + token->Peticiones().size() + recepcion->Peticiones().size();
    }
    // A case of a table of reception answers: whether the reception received what was sent.
    struct CasoRecepcion {
        const char* nombre;
        std::string cuerpo;
        bool recibido;
    };
    // The document certified on a fresh database, signed and with its token, the reception answering
    // `respuesta`.
    bool CertificarConRecepcion(RespuestaPeer respuesta)
    {
        Reiniciar(false);
        firmador->Responder({200, FirmaOk()});
        token->Responder({200, TokenOk()});
        recepcion->Responder(std::move(respuesta));
        return certificar();
    }
    // The four texts of a transmission stored, the reception's answer `cuerpo` as it came; in `g`.
    void GuardadaLaRespuesta(const std::string& cuerpo, std::vector<Guardado>& g)
    {
        EXPECT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3}));
        g = Guardados();
        ASSERT_EQ(g.size(), 4u);
        EXPECT_EQ(g[3].JSonRespuesta.aTexto().toStdString(), cuerpo);
    }
    // A reception that received nothing: stored with no stamp, the document still signed, `aviso`
    // said, and the viewer (in `v`) on the answer, beside what was sent.
    void RecibidaSinSello(const std::vector<Guardado>& g, const QString& aviso, zJSON*& v)
    {
        EXPECT_EQ(g[3].Respuesta.aTexto(), EstadoSinSello);
        EXPECT_TRUE(g[3].Recibido.aTexto().isEmpty());
        EXPECT_EQ(Estado(Serie, Numero, Tipo), 3);
        EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("Error: ") + aviso});
        v = Pantallas::cargada<zJSON>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->SSTab1->currentIndex(), zJSON::PestanaRecibido);
        EXPECT_EQ(v->jsonE->toPlainText(), g[2].JSonEnviado.aTexto());
    }
};

// ------------------------------------------------------------------ the states of qorGetFESalvador 5

TEST_F(DteCertificacion, EachStateDoesWhatItSays)
{
    struct Caso {
        const char* nombre;
        std::optional<long long> fError; // nullopt: Null
        bool resultado;
        std::vector<long long> guardados;
        size_t firmas, tokens, recepciones;
        QStringList cajas;
    };
    const std::vector<Caso> casos = {
        {"0", 0, false, {}, 0, 0, 0, {}},
        {"1", 1, false, {}, 0, 0, 0, {"Error: El documento esta anulado"}},
        {"2", 2, true, {5, 2, 4, 3}, 1, 1, 1, {}},
        {"3", 3, true, {2, 4, 3}, 0, 1, 1, {}}, // the 2 is the earlier signing
        {"4", 4, true, {}, 0, 0, 0, {}},
        {"7", 7, false, {}, 0, 0, 0, {}},
        {"Null", std::nullopt, false, {}, 0, 0, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reiniciar();
        PeerHttp& f = *firmador;
        PeerHttp& t = *token;
        PeerHttp& r = *recepcion;
        if (c.fError == 3)
            FirmadoAntes(Serie, Numero, Tipo, QStringLiteral(R"({"status":"OK","body":"firma-anterior"})"));
        else
            FijarEstado(Serie, Numero, Tipo, c.fError ? Valor(*c.fError) : Valor(),
                        QStringLiteral("El documento esta anulado"));

        EXPECT_EQ(certificar(), c.resultado);
        EXPECT_EQ(Opciones(), c.guardados);
        EXPECT_EQ(f.Peticiones().size(), c.firmas);
        EXPECT_EQ(t.Peticiones().size(), c.tokens);
        EXPECT_EQ(r.Peticiones().size(), c.recepciones);
        EXPECT_EQ(cajas.Informaciones(), c.cajas);
        EXPECT_FALSE(Conexion.Abierta());
        if (c.fError == 3) {
            // Nothing built, nothing signed: the earlier signature is what the reception gets.
            ASSERT_EQ(r.Peticiones().size(), 1u);
            EXPECT_EQ(ordered_json::parse(r.Peticiones()[0].cuerpo)["documento"], "firma-anterior");
        }
        if (c.resultado && c.fError != 4) {
            EXPECT_EQ(Estado(Serie, Numero, Tipo), 4);
        }
    }
}

TEST_F(DteCertificacion, AnInvoiceNeverSignedIsSignedTransmittedAndStoredInOrder)
{
    // No state row: the stand-in reports the existing document as still to be signed.
    EXPECT_EQ(Estado(Serie, Numero, Tipo), 2);
    ASSERT_TRUE(certificar());
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(Pantallas::cargada<zJSON>(), nullptr);

    // The signing request: indented, its members in order, the document as an object.
    ASSERT_EQ(firmador->Peticiones().size(), 1u);
    const PeticionHttp pf = firmador->Peticiones()[0];
    EXPECT_EQ(pf.metodo, "POST");
    EXPECT_EQ(pf.ruta, "/firmardocumento/");
    EXPECT_EQ(pf.Encabezado("Content-Type"), "application/json");
    EXPECT_FALSE(pf.TieneEncabezado("Authorization"));
    EXPECT_FALSE(pf.TieneEncabezado("User-Agent"));
    EXPECT_NE(pf.cuerpo.find("\n  \"nit\": \"06142803901121\",\n  \"activo\": true,"), std::string::npos);
    const ordered_json firma = ordered_json::parse(pf.cuerpo);
    EXPECT_EQ(miembros(firma), (std::vector<std::string>{"nit", "activo", "passwordPri", "dteJson"}));
    EXPECT_EQ(firma["nit"], NitPrueba.toStdString());
    EXPECT_EQ(firma["activo"], true);
    EXPECT_EQ(firma["passwordPri"], ClavePrueba.toStdString());
    ASSERT_TRUE(firma["dteJson"].is_object());
    EXPECT_EQ(firma["dteJson"]["identificacion"]["ambiente"], "00");
    EXPECT_EQ(firma["dteJson"]["identificacion"]["codigoGeneracion"], "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01");

    const std::vector<Guardado> g = Guardados();
    ASSERT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3}));
    for (const Guardado& x : g) {
        EXPECT_EQ(x.tipo, Tipo);
        EXPECT_EQ(x.serie, Serie);
        EXPECT_EQ(x.numero, Numero);
    }
    // 5: the same document in compact form, and nothing else.
    const QString dte = g[0].JSonDTE.aTexto();
    EXPECT_FALSE(dte.contains(u'\n'));
    EXPECT_TRUE(dte.startsWith(QStringLiteral("{\"identificacion\":{")));
    EXPECT_EQ(ordered_json::parse(dte.toStdString()), firma["dteJson"]);
    EXPECT_TRUE(g[0].JSonFirmado.esNulo() && g[0].JSonRespuesta.esNulo() && g[0].JSonEnviado.esNulo());
    // 2: the signer's answer as received.
    EXPECT_EQ(g[1].JSonFirmado.aTexto().toStdString(), FirmaOk());

    // The token request: empty, the client's name, the default content type, nothing else.
    ASSERT_EQ(token->Peticiones().size(), 1u);
    const PeticionHttp pt = token->Peticiones()[0];
    EXPECT_EQ(pt.cuerpo, "");
    EXPECT_EQ(pt.Encabezado("User-Agent"), "Tramonta");
    EXPECT_EQ(pt.Encabezado("Content-Type"), HttpCliente::TipoPorDefecto.toStdString());
    EXPECT_FALSE(pt.TieneEncabezado("Authorization"));

    // The reception request: the token as received, the stored 4 byte for byte.
    ASSERT_EQ(recepcion->Peticiones().size(), 1u);
    const PeticionHttp pr = recepcion->Peticiones()[0];
    EXPECT_EQ(pr.Encabezado("Authorization"), TokenPrueba);
    EXPECT_EQ(pr.Encabezado("User-Agent"), "Tramonta");
    EXPECT_EQ(pr.Encabezado("Content-Type"), "application/json");
    EXPECT_EQ(pr.cuerpo, g[2].JSonEnviado.aTexto().toStdString());
    EXPECT_NE(pr.cuerpo.find("\n  \"idEnvio\": 20240730140509,\n"), std::string::npos) << pr.cuerpo;
    const ordered_json envio = ordered_json::parse(pr.cuerpo);
    EXPECT_EQ(miembros(envio), (std::vector<std::string>{"ambiente", "idEnvio", "version", "tipoDte",
                                                         "documento", "codigoGeneracion"}));
    EXPECT_EQ(envio["ambiente"], "00");
    EXPECT_TRUE(envio["idEnvio"].is_number_integer());
    EXPECT_EQ(envio["idEnvio"].get<long long>(), 20240730140509LL);
    EXPECT_EQ(envio["version"], 1);
    EXPECT_EQ(envio["tipoDte"], "01");
    EXPECT_EQ(envio["documento"], FirmaPrueba);
    EXPECT_EQ(envio["codigoGeneracion"], "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01");

    // 3: the whole answer, its estado and its stamp.
    EXPECT_EQ(g[3].JSonRespuesta.aTexto().toStdString(), Procesado());
    EXPECT_EQ(g[3].Respuesta.aTexto(), "PROCESADO");
    EXPECT_EQ(g[3].Recibido.aTexto(), "2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8");

    // Certified now: a second issue asks nobody.
    EXPECT_TRUE(certificar());
    EXPECT_EQ(llamadas(), 3u);
    EXPECT_EQ(Guardados().size(), 4u);
}

// ------------------------------------------------------------------ the ways it fails

TEST_F(DteCertificacion, EachFailureStoresWhatReachedItAndReturnsFalse)
{
    struct Caso {
        const char* nombre;
        std::optional<RespuestaPeer> firma, tok, recep; // nullopt: the usual good answer
        const char* cerrado;                            // the setting pointed at a closed port, or ""
        std::vector<long long> guardados;
        size_t tokens, recepciones;
        bool visor;
        bool caja; // the transport error of the signer
    };
    const RespuestaPeer errorFirma{
        400, R"({"status":"ERROR","body":{"codigo":"809","mensaje":["Llave invalida"]}})"};
    const std::vector<Caso> casos = {
        {"signer closed", {}, {}, {}, "FESVFirmador", {5, 1}, 0, 0, false, true},
        {"signer without address", {}, {}, {}, "-FESVFirmador", {5, 1}, 0, 0, false, true},
        {"signer answering an error",
         errorFirma,
         {},
         RespuestaPeer{400, Rechazado()},
         "",
         {5, 2, 4, 3},
         1,
         1,
         true,
         false},
        {"token ok in lower case",
         {},
         RespuestaPeer{200, R"({"status":"ok","body":{"token":"x"}})"},
         {},
         "",
         {5, 2},
         1,
         0,
         false,
         false},
        {"token not JSON",
         {},
         RespuestaPeer{200, "<html>Servicio no disponible</html>", "text/html"},
         {},
         "",
         {5, 2},
         1,
         0,
         false,
         false},
        {"token closed", {}, {}, {}, "FESVToken", {5, 2}, 0, 0, false, false},
        {"reception refusing with 400",
         {},
         {},
         RespuestaPeer{400, Rechazado()},
         "",
         {5, 2, 4, 3},
         1,
         1,
         true,
         false},
        {"reception closed", {}, {}, {}, "FESVRecepcion", {5, 2, 4, 3}, 1, 0, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reiniciar(false);
        firmador->Responder(c.firma.value_or(RespuestaPeer{200, FirmaOk()}));
        token->Responder(c.tok.value_or(RespuestaPeer{200, TokenOk()}));
        recepcion->Responder(c.recep.value_or(RespuestaPeer{200, Procesado()}));
        const QString cerrado = QLatin1String(c.cerrado);
        if (cerrado.startsWith(u'-'))
            FijarParametro(c.cerrado + 1, QString());
        else if (!cerrado.isEmpty())
            FijarParametro(c.cerrado, QStringLiteral("https://127.0.0.1:%1/x").arg(PuertoCerrado()));

        EXPECT_FALSE(certificar());
        EXPECT_EQ(Opciones(), c.guardados);
        EXPECT_EQ(token->Peticiones().size(), c.tokens);
        EXPECT_EQ(recepcion->Peticiones().size(), c.recepciones);
        EXPECT_EQ(Pantallas::cargada<zJSON>() != nullptr, c.visor);
        EXPECT_EQ(cajas.Informaciones().size(), c.caja ? 1 : 0)
            << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_FALSE(Conexion.Abierta());

        const std::vector<Guardado> g = Guardados();
        if (c.caja) {
            ASSERT_EQ(g.size(), 2u);
            // The box and the stored text are the same error text, and it is not empty.
            EXPECT_FALSE(g[1].JSonRespuesta.aTexto().isEmpty());
            EXPECT_EQ(cajas.Informaciones().value(0),
                      QStringLiteral("Error: ") + g[1].JSonRespuesta.aTexto());
            EXPECT_TRUE(g[0].JSonDTE.aTexto().startsWith(u'{'));
        }
        if (c.visor) {
            zJSON* v = Pantallas::cargada<zJSON>();
            ASSERT_NE(v, nullptr);
            ASSERT_EQ(g.size(), 4u);
            EXPECT_TRUE(v->isVisible());
            EXPECT_EQ(v->SSTab1->currentIndex(), zJSON::PestanaRecibido);
            EXPECT_EQ(v->Referencia->Caption(), "DTE-01-FSV-1001");
            EXPECT_EQ(v->txtXML->toPlainText(), "");
            EXPECT_EQ(v->jsonE->toPlainText(), g[2].JSonEnviado.aTexto());
            EXPECT_TRUE(g[3].Recibido.aTexto().isEmpty());
            EXPECT_FALSE(g[3].Recibido.esNulo());
            if (c.recepciones == 0) {
                // No answer: empty answer stored and shown.
                EXPECT_EQ(g[3].JSonRespuesta.aTexto(), "");
                EXPECT_EQ(g[3].Respuesta.aTexto(), "");
                EXPECT_EQ(v->jsonR->toPlainText(), "");
            } else {
                EXPECT_EQ(g[3].JSonRespuesta.aTexto().toStdString(), Rechazado());
                EXPECT_EQ(g[3].Respuesta.aTexto(), "RECHAZADO");
                // The answer re-written indented.
                EXPECT_TRUE(v->jsonR->toPlainText().startsWith(QStringLiteral("{\n  \"version\": 2,\n")));
                EXPECT_EQ(ordered_json::parse(v->jsonR->toPlainText().toStdString()),
                          ordered_json::parse(Rechazado()));
            }
        }
        if (c.firma) {
            // Stored whole; with no signature in it the reception gets an empty document.
            EXPECT_EQ(g[1].JSonFirmado.aTexto().left(17), QStringLiteral("{\"status\":\"ERROR\""));
            EXPECT_EQ(ordered_json::parse(recepcion->Peticiones().back().cuerpo)["documento"], "");
        }
        // Nothing certified: the server still reports the document as to be signed or signed.
        EXPECT_NE(Estado(Serie, Numero, Tipo), 4);
    }
}

// "PROCESADO" counts only with a stamp of the tax authority's shape (40 characters: the year, then
// capital letters and digits). Without one the reception failed: said, shown in the viewer, stored
// with the answer as received and no stamp, and the server still has the document as signed.
TEST_F(DteCertificacion, AProcessedAnswerWithoutAStampOfItsShapeIsAFailedReception)
{
    auto procesado = [](const std::string& sello) {
        return R"({"version":2,"ambiente":"00","estado":"PROCESADO",)"
               R"("codigoGeneracion":"5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01",)"
               R"("selloRecibido":)" +
               sello + R"(,"descripcionMsg":"RECIBIDO","observaciones":[]})";
    };
    const std::string q = "\"";
    const std::string bueno = "2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8";
    const CasoRecepcion casos[] = {
        {"a stamp of its shape", procesado(q + bueno + q), true},
        {"a null stamp", procesado("null"), false},
        {"an empty stamp", procesado(q + q), false},
        {"no stamp at all", R"({"version":2,"estado":"PROCESADO","observaciones":[]})", false},
        {"a 5000-character stamp", procesado(q + "2024" + std::string(4996, 'A') + q), false},
        {"a stamp one short", procesado(q + bueno.substr(0, 39) + q), false},
        {"a stamp one long", procesado(q + bueno + "A" + q), false},
        {"a stamp in small letters", procesado(q + "2024a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f8" + q), false},
        {"a stamp without its year", procesado(q + "ABCD" + bueno.substr(4) + q), false},
        {"a stamp with a blank", procesado(q + bueno.substr(0, 20) + " " + bueno.substr(21) + q), false},
        {"a stamp as a number", procesado("2024123456789012345678901234567890123456"), false},
    };
    const QString aviso = RecepcionSinSello.arg(QStringLiteral("01 FSV-1001"));
    for (const CasoRecepcion& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(CertificarConRecepcion({200, c.cuerpo}), c.recibido);
        std::vector<Guardado> g;
        // The answer is kept as it came, whatever it holds.
        ASSERT_NO_FATAL_FAILURE(GuardadaLaRespuesta(c.cuerpo, g));
        if (c.recibido) {
            EXPECT_EQ(g[3].Respuesta.aTexto(), "PROCESADO");
            EXPECT_EQ(g[3].Recibido.aTexto().toStdString(), bueno);
            EXPECT_EQ(Estado(Serie, Numero, Tipo), 4);
            EXPECT_TRUE(cajas.Informaciones().isEmpty());
            EXPECT_EQ(Pantallas::cargada<zJSON>(), nullptr);
            continue;
        }
        zJSON* v = nullptr;
        ASSERT_NO_FATAL_FAILURE(RecibidaSinSello(g, aviso, v));
        EXPECT_TRUE(v->isVisible());
        // The answer, re-written (numbers with 15 significant digits, as the viewer writes them).
        const ordered_json visto = ordered_json::parse(v->jsonR->toPlainText().toStdString());
        EXPECT_EQ(miembros(visto), miembros(ordered_json::parse(c.cuerpo)));
        EXPECT_EQ(visto["estado"], "PROCESADO");
    }
}

// "PROCESADO" with a stamp is a reception of what was sent only when it names the code of generation
// and the environment sent: an answer about another document, or from another environment, receives
// nothing. Said, shown in the viewer, stored as received with no stamp; the server still has the
// document as signed, so it stays among the unsigned ones.
TEST_F(DteCertificacion, AProcessedAnswerForAnotherDocumentOrEnvironmentIsAFailedReception)
{
    const std::string codigo = "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01";
    auto procesado = [](const std::string& miembros) {
        return R"({"version":2,)" + miembros +
               R"("estado":"PROCESADO","selloRecibido":"2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8",)"
               R"("descripcionMsg":"RECIBIDO","observaciones":[]})";
    };
    auto ambos = [&](const std::string& ambiente, const std::string& cg) {
        return procesado(R"("ambiente":)" + ambiente + R"(,"codigoGeneracion":)" + cg + ",");
    };
    const std::string q = "\"";
    const CasoRecepcion casos[] = {
        {"the code and environment sent", ambos(q + "00" + q, q + codigo + q), true},
        {"another document and another environment",
         ambos(q + "01" + q, q + "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D" + q), false},
        {"another document", ambos(q + "00" + q, q + "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D" + q), false},
        {"another environment", ambos(q + "01" + q, q + codigo + q), false},
        {"the code in small letters", ambos(q + "00" + q, q + "5d1e7a52-3c8b-4f0e-9a41-0b6c2d9e1f01" + q),
         false},
        {"the environment as a number", ambos("0", q + codigo + q), false},
        {"no code", procesado(R"("ambiente":"00",)"), false},
        {"no environment", procesado(R"("codigoGeneracion":")" + codigo + R"(",)"), false},
        {"a null code", ambos(q + "00" + q, "null"), false},
    };
    const QString aviso = RecepcionDeOtroDocumento.arg(QStringLiteral("01 FSV-1001"),
                                                       QString::fromStdString(codigo), QStringLiteral("00"));
    for (const CasoRecepcion& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(CertificarConRecepcion({200, c.cuerpo}), c.recibido);
        ASSERT_EQ(recepcion->Peticiones().size(), 1u);
        EXPECT_EQ(ordered_json::parse(recepcion->Peticiones()[0].cuerpo)["codigoGeneracion"], codigo);
        std::vector<Guardado> g;
        ASSERT_NO_FATAL_FAILURE(GuardadaLaRespuesta(c.cuerpo, g));
        if (c.recibido) {
            EXPECT_EQ(g[3].Respuesta.aTexto(), "PROCESADO");
            EXPECT_EQ(Estado(Serie, Numero, Tipo), 4);
            EXPECT_TRUE(cajas.Informaciones().isEmpty());
            continue;
        }
        zJSON* v = nullptr;
        ASSERT_NO_FATAL_FAILURE(RecibidaSinSello(g, aviso, v));
    }
}

// A proxy that the environment names (common on firm networks, e.g. in /etc/environment) gets
// nothing of a certification: not the signing request with the key's password, nor the token, nor
// the reception. The signer's own answer is what is stored.
TEST_F(DteCertificacion, AProxyOfTheEnvironmentGetsNothingOfTheCertification)
{
    ProxyRegistro proxy;
    const ProxiesDelAmbiente variables(proxy.Url());
    EXPECT_TRUE(certificar());
    std::string visto;
    for (const auto& c : proxy.Conexiones())
        visto += c.cabeza + c.resto;
    EXPECT_EQ(visto, "");
    ASSERT_EQ(firmador->Peticiones().size(), 1u);
    EXPECT_EQ(ordered_json::parse(firmador->Peticiones()[0].cuerpo)["passwordPri"],
              ClavePrueba.toStdString());
    EXPECT_EQ(token->Peticiones().size(), 1u);
    EXPECT_EQ(recepcion->Peticiones().size(), 1u);
    const std::vector<Guardado> g = Guardados();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[1].JSonFirmado.aTexto().toStdString(), FirmaOk());
}

TEST_F(DteCertificacion, TheReceptionVersionFollowsTheArgumentAndTheDateIsANumber)
{
    // An unlisted type, for the version's absence.
    Sentencia(
        QStringLiteral("INSERT INTO DteDocumentos (Serie, Numero, TipoDTE, FESVTipoDTE, IdDocumento, Fecha) "
                       "VALUES ('ZSV', 9001, '99', '99', 'ID-99', '2024-01-02 03:04:05.000')"));
    struct Caso {
        const char* serie;
        long long numero;
        const char* tipo;
        std::optional<int> version;
        long long idEnvio;
    };
    for (const Caso& c : std::vector<Caso>{{"CSV", 2001, "03", 3, 20240730094100LL},
                                           {"XSV", 5001, "11", 1, 20240801162000LL},
                                           {"FSV", 1001, "01", 1, 20240730140509LL},
                                           {"ZSV", 9001, "99", std::nullopt, 20240102030405LL}}) {
        SCOPED_TRACE(c.tipo);
        FirmadoAntes(QLatin1String(c.serie), c.numero, QLatin1String(c.tipo),
                     QStringLiteral(R"({"status":"OK","body":"firma-%1"})").arg(QLatin1String(c.tipo)));
        // A reception that names this document's code of generation.
        auto codigo = Consultar(Comando::Sentencia(QStringLiteral("SELECT IdDocumento FROM DteDocumentos "
                                                                  "WHERE Serie = @s AND Numero = @n"))
                                    .Param(QStringLiteral("@s"), Valor(QString::fromLatin1(c.serie)))
                                    .Param(QStringLiteral("@n"), Valor(c.numero)));
        ASSERT_TRUE(codigo && !codigo->Fin());
        std::string procesado = Procesado();
        const std::string propio = "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01";
        procesado.replace(procesado.find(propio), propio.size(),
                          (*codigo)["IdDocumento"].aTexto().toStdString());
        PeerHttp recibe(TlsComun());
        recibe.Responder({200, procesado});
        FijarParametro("FESVRecepcion", recibe.Url(QStringLiteral("/fesv/recepciondte")));
        EXPECT_TRUE(CertificarDTE(QLatin1String(c.serie), c.numero, QLatin1String(c.tipo)));
        ASSERT_EQ(recibe.Peticiones().size(), 1u);
        const ordered_json envio = ordered_json::parse(recibe.Peticiones().back().cuerpo);
        EXPECT_EQ(envio.contains("version"), c.version.has_value());
        if (c.version) {
            EXPECT_TRUE(envio["version"].is_number_integer());
            EXPECT_EQ(envio["version"], *c.version);
        }
        EXPECT_EQ(envio["idEnvio"].get<long long>(), c.idEnvio);
        EXPECT_EQ(envio["tipoDte"], c.tipo);
        EXPECT_EQ(envio["documento"], std::string("firma-") + c.tipo);
    }
    EXPECT_TRUE(firmador->Peticiones().empty());
}

TEST_F(DteCertificacion, EachTransmissionAsksForANewToken)
{
    EXPECT_FALSE(CertificarConRecepcion({400, Rechazado()}));
    // The server reports it signed now; the retry transmits again without signing.
    EXPECT_EQ(Estado(Serie, Numero, Tipo), 3);
    recepcion->Responder({200, Procesado()});
    EXPECT_TRUE(certificar());
    EXPECT_EQ(firmador->Peticiones().size(), 1u);
    EXPECT_EQ(token->Peticiones().size(), 2u);
    EXPECT_EQ(recepcion->Peticiones().size(), 2u);
    EXPECT_EQ(recepcion->Peticiones()[0].cuerpo, recepcion->Peticiones()[1].cuerpo);
    EXPECT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3, 4, 3}));
}

TEST_F(DteCertificacion, MissingSecretsAreSaidAndNothingIsSentOrStored)
{
    for (const char* contenido : {"clave_sql = x\nnit_dte = 06142803901121\n", "clave_firma_dte = abc\n"}) {
        SCOPED_TRACE(contenido);
        cajas.Olvidar();
        EscribirArchivo(credenciales, contenido);
        EXPECT_FALSE(certificar());
        ASSERT_EQ(cajas.Informaciones().size(), 1);
        EXPECT_TRUE(cajas.Informaciones()[0].contains(QStringLiteral("no tiene la clave")));
    }
    // A file others may read is refused before anything is read from it.
    cajas.Olvidar();
    EscribirArchivo(credenciales, ("nit_dte = 1\nclave_firma_dte = " + ClavePrueba + "\n").toUtf8(), 0644);
    EXPECT_FALSE(certificar());
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_FALSE(cajas.Informaciones()[0].contains(ClavePrueba));
    EXPECT_EQ(llamadas(), 0u);
    EXPECT_TRUE(Guardados().empty());
}

TEST_F(DteCertificacion, AStateQueryWithoutRowOrADocumentWithoutDataIsSaid)
{
    // A document the server does not know: state 1 with the stand-in's reason.
    EXPECT_FALSE(CertificarDTE(QStringLiteral("NOEX"), 1, Tipo));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No existe el documento electrónico 01 NOEX-1"});
    EXPECT_EQ(llamadas(), 0u);
    EXPECT_TRUE(Guardados().empty());

    // State 2 for a document whose data the builder cannot find: said, nothing stored or sent.
    cajas.Olvidar();
    FijarEstado(QStringLiteral("NOEX"), 1, Tipo, Valor(2LL));
    EXPECT_FALSE(CertificarDTE(QStringLiteral("NOEX"), 1, Tipo));
    EXPECT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_EQ(llamadas(), 0u);
    EXPECT_TRUE(Guardados().empty());

    // State 3 with no document to read back: said after the token, nothing stored or posted.
    cajas.Olvidar();
    FijarEstado(QStringLiteral("NOEX"), 1, Tipo, Valor(3LL));
    EXPECT_FALSE(CertificarDTE(QStringLiteral("NOEX"), 1, Tipo));
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: El servidor no devolvio el documento firmado 01 NOEX-1"});
    EXPECT_EQ(recepcion->Peticiones().size(), 0u);
    EXPECT_TRUE(Guardados().empty());
}

// ------------------------------------------------------------------ addresses and answer sizes

// The signer may be plain http on this machine's loopback; anything else carrying the password or
// the token must be https. A refused address sends nothing; the signer's is said in a box, a token
// or reception refused is left to the dispatcher's one message.
TEST_F(DteCertificacion, OnlyTheLoopbackSignerMaySpeakPlainHttp)
{
    PeerHttp claro;
    claro.Responder({200, TokenOk()});
    struct Caso {
        const char* nombre;
        const char* parametro;
        std::function<QString()> direccion; // asked after the fresh peers are up
        std::vector<long long> guardados;
        size_t firmas, tokens, recepciones;
        bool visor;
    };
    const std::vector<Caso> casos = {
        {"signer on localhost",
         "FESVFirmador",
         [&] { return firmador->Url(QStringLiteral("/firmardocumento/"), QStringLiteral("localhost")); },
         {5, 2, 4, 3},
         1,
         1,
         1,
         false},
        {"signer elsewhere over http",
         "FESVFirmador",
         [] { return QStringLiteral("http://firmador.example/firmardocumento/"); },
         {5, 1},
         0,
         0,
         0,
         false},
        {"token over http",
         "FESVToken",
         [&] { return claro.Url(QStringLiteral("/seguridad/auth")); },
         {5, 2},
         1,
         0,
         0,
         false},
        {"reception over http",
         "FESVRecepcion",
         [&] { return claro.Url(QStringLiteral("/fesv/recepciondte")); },
         {5, 2, 4, 3},
         1,
         1,
         0,
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reiniciar();
        FijarParametro(c.parametro, c.direccion());
        const bool bien = c.guardados.size() == 4 && !c.visor;
        EXPECT_EQ(certificar(), bien);
        EXPECT_EQ(Opciones(), c.guardados);
        EXPECT_EQ(firmador->Peticiones().size(), c.firmas);
        EXPECT_EQ(token->Peticiones().size(), c.tokens);
        EXPECT_EQ(recepcion->Peticiones().size(), c.recepciones);
        EXPECT_EQ(Pantallas::cargada<zJSON>() != nullptr, c.visor);
        if (bien || c.parametro != std::string("FESVFirmador")) {
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        } else {
            ASSERT_EQ(cajas.Informaciones().size(), 1);
            EXPECT_TRUE(cajas.Informaciones()[0].contains(QStringLiteral("debe empezar por https://")))
                << cajas.Informaciones()[0].toStdString();
        }
    }
    EXPECT_TRUE(claro.Peticiones().empty());
}

// An answer above the limit is never stored nor shown; what is stored for a missing answer is
// stored. The signer's is said in a box, a token's or reception's by the dispatcher alone.
TEST_F(DteCertificacion, AnAnswerAboveTheLimitIsSaidAndNotStored)
{
    ConfianzaTls propia;
    AjustesRed a = AjustesRedActuales();
    a.bytesRespuesta = 64 * 1024;
    FijarAjustesRed(a);
    const std::string enorme = R"({"status":"ERROR","body":")" + std::string(200 * 1024, 'z') + "\"}";
    struct Caso {
        const char* nombre;
        int cual; // 0 signer, 1 token, 2 reception
        std::vector<long long> guardados;
        bool visor;
    };
    for (const Caso& c : {Caso{"signer", 0, {5, 1}, false}, Caso{"token", 1, {5, 2}, false},
                          Caso{"reception", 2, {5, 2, 4, 3}, true}}) {
        SCOPED_TRACE(c.nombre);
        Reiniciar(false);
        firmador->Responder({200, c.cual == 0 ? enorme : FirmaOk()});
        token->Responder({200, c.cual == 1 ? enorme : TokenOk()});
        recepcion->Responder({200, c.cual == 2 ? enorme : Procesado()});
        EXPECT_FALSE(certificar());
        EXPECT_EQ(Opciones(), c.guardados);
        if (c.cual == 0) {
            ASSERT_EQ(cajas.Informaciones().size(), 1);
            EXPECT_TRUE(
                cajas.Informaciones()[0].contains(QStringLiteral("es demasiado grande: pasa de 0.0625 MB")))
                << cajas.Informaciones()[0].toStdString();
        } else {
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        }
        for (const Guardado& g : Guardados())
            for (const Valor* v :
                 {&g.JSonDTE, &g.JSonFirmado, &g.JSonRespuesta, &g.JSonEnviado, &g.Respuesta, &g.Recibido})
                EXPECT_FALSE(v->textoONada().contains(QStringLiteral("zzzz")));
        EXPECT_EQ(Pantallas::cargada<zJSON>() != nullptr, c.visor);
        if (auto* v = Pantallas::cargada<zJSON>()) {
            EXPECT_FALSE(v->jsonR->toPlainText().contains(QStringLiteral("zzzz")));
        }
    }
}

// The short texts of qorSetFESalvador are cut to the 4000 characters their parameters hold; the
// JSON documents are stored whole.
TEST_F(DteCertificacion, ShortStoredTextsAreCutToTheirParameters)
{
    ASSERT_TRUE(
        GuardarDTE(3, Serie, Numero, Tipo, QString(9000, u'j'), QString(4500, u'e'), QString(4001, u's')));
    const std::vector<Guardado> g = Guardados();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].JSonRespuesta.aTexto().size(), 9000);
    EXPECT_EQ(g[0].Respuesta.aTexto(), QString(4000, u'e'));
    EXPECT_EQ(g[0].Recibido.aTexto(), QString(4000, u's'));
}

// ------------------------------------------------------------------ the calls as the server receives them

TEST(DteCertificacionLlamadas, TheProceduresGetTheirParametersInOrderWithTheirTypes)
{
    ScriptedDb db;
    ScriptedDialogs cajas;
    Sesion.IdUsuario = QStringLiteral("cajero1");
    ConfianzaTls confianza;
    PeerHttp token(TlsComun()), recepcion(TlsComun());
    token.Responder({200, TokenOk()});
    // Processed in the environment the parameters name.
    std::string procesado = Procesado();
    procesado.replace(procesado.find(R"("ambiente":"00")"), 15, R"("ambiente":"01")");
    recepcion.Responder({200, procesado});
    const QString parametro = QStringLiteral("SELECT Valor FROM Parametros WHERE Parametro = @Parametro");
    for (const QString& v : {QStringLiteral(""), QStringLiteral("01"), token.Url(), recepcion.Url()})
        db.ResponderSentencia(parametro, ScriptedDb::Filas({"Valor"}, {{Valor(v)}}));
    db.Responder("qorGetFESalvador", "5", ScriptedDb::Filas({"fError", "Error"}, {{Valor(3LL), Valor()}}));
    db.Responder("qorGetFESalvador", "8",
                 ScriptedDb::Filas({"JSonFirmado", "Fecha", "Tipo", "IdDocumento"},
                                   {{Valor(QStringLiteral(R"({"body":"f"})")),
                                     Valor(QDateTime(QDate(2024, 7, 30), QTime(14, 5, 9))), Valor("01"),
                                     Valor("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01")}}));

    EXPECT_TRUE(CertificarDTE(QStringLiteral("FSV"), 1001, QStringLiteral("01")));

    QStringList procedimientos;
    for (const LlamadaRegistrada& l : db.Llamadas())
        if (l.procedimiento)
            procedimientos << l.describir();
    const std::string enviado = recepcion.Peticiones().at(0).cuerpo;
    EXPECT_EQ(
        procedimientos,
        (QStringList{
            "qorGetFESalvador @Opcion=Entero:5 @IdUsuario=Texto:'cajero1' @Serie=Texto:'FSV' "
            "@Numero=Entero:1001 @TipoDTE=Texto:'01'",
            "qorGetFESalvador @Opcion=Entero:8 @Serie=Texto:'FSV' @Numero=Entero:1001 @TipoDte=Texto:'01'",
            QStringLiteral("qorSetFESalvador @Opcion=Entero:4 @TipoDTE=Texto:'01' @Serie=Texto:'FSV' "
                           "@Numero=Entero:1001 @JSonEnviado=Texto:'%1'")
                .arg(QString::fromStdString(enviado)),
            QStringLiteral("qorSetFESalvador @Opcion=Entero:3 @TipoDTE=Texto:'01' @Serie=Texto:'FSV' "
                           "@Numero=Entero:1001 @JSonRespuesta=Texto:'%1' @Respuesta=Texto:'PROCESADO' "
                           "@Recibido=Texto:'2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8'")
                .arg(QString::fromStdString(procesado)),
        }));
    EXPECT_EQ(ordered_json::parse(enviado)["ambiente"], "01");
    // Every database step had a connection of its own, closed again.
    EXPECT_EQ(db.Aperturas().size(), size_t(db.Cierres()));
    EXPECT_FALSE(Conexion.Abierta());
}

TEST(DteCertificacionLlamadas, GuardarDTESendsEachOptionsOwnTextsWhole)
{
    ScriptedDb db;
    ScriptedDialogs cajas;
    const QString json = QStringLiteral("{\n  \"a\": \"x'y\\\"z\"\n}");
    struct Caso {
        int opcion;
        QString propios;
    };
    for (const Caso& c : std::vector<Caso>{
             {5, QStringLiteral("@JSonDTE=Texto:'%1'").arg(json)},
             {2, QStringLiteral("@JSonFirmado=Texto:'%1'").arg(json)},
             {1, QStringLiteral("@JSonRespuesta=Texto:'%1'").arg(json)},
             {4, QStringLiteral("@JSonEnviado=Texto:'%1'").arg(json)},
             {3, QStringLiteral("@JSonRespuesta=Texto:'%1' @Respuesta=Texto:'RECHAZADO' @Recibido=Texto:''")
                     .arg(json)},
         }) {
        SCOPED_TRACE(c.opcion);
        db.Olvidar();
        EXPECT_TRUE(GuardarDTE(c.opcion, QStringLiteral("CSV"), 2001, QStringLiteral("03"), json,
                               QStringLiteral("RECHAZADO"), QString()));
        ASSERT_EQ(db.Llamadas().size(), 1u);
        EXPECT_EQ(db.Llamadas()[0].describir(),
                  QStringLiteral("qorSetFESalvador @Opcion=Entero:%1 @TipoDTE=Texto:'03' @Serie=Texto:'CSV' "
                                 "@Numero=Entero:2001 ")
                          .arg(c.opcion) +
                      c.propios);
    }
    db.Olvidar();
    EXPECT_FALSE(GuardarDTE(6, QStringLiteral("CSV"), 2001, QStringLiteral("03"), json));
    EXPECT_TRUE(db.Llamadas().empty());

    // A store that fails is said, and answers false so that nothing goes on after it.
    db.FallarComando("qorSetFESalvador", "4", QStringLiteral("Tiempo de espera agotado"));
    EXPECT_FALSE(GuardarDTE(4, QStringLiteral("CSV"), 2001, QStringLiteral("03"), json));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Tiempo de espera agotado"});
}

} // namespace
