// The demo's Guatemala FEL certifier: its signing service (POST /sign_solicitud_firmas/firma_xml)
// and its certification service (POST /fel/certificacion/v2/dte/), over HTTPS on loopback.
//
//     par-fel --puerto 8441 --certificado s.pem --clave s.key --credenciales archivo
//             --esquemas tests/einvoice/sat --usuario DEMO_FEL
//
// The signer takes the company's alias (--usuario) and its signing key (`fel_llave_firma` of the
// credentials file) and returns the document with an issuer signature. The certifier takes the
// same user and its certification key (`fel_llave_certificacion`), checks the signed document
// against the tax authority's schemas and answers its authorisation number (UUID), series and
// number; a document that does not validate is refused with the schema's errors. A reference
// (header `identificador`) certified once gets the same answer again, as with a real certifier.
#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUuid>
#include <cstdio>
#include <map>
#include <mutex>

#include "demo/EsquemaFel.h"
#include "demo/ParDemo.h"

using namespace tramonta::demo;

namespace
{

const char* const kNombre = "par-fel";

// What both services check callers against: `usuario` is the signer's "alias" and the certifier's
// "usuario" header, while each service has a key of its own.
struct Cuenta {
    std::string usuario;
    std::string llaveFirma;
    std::string llaveCertificacion;
};

// One entry of "descripcion_errores"; the two members left blank keep the shape of the answer
// constant.
Json errorEntrada(const std::string& fuente, const std::string& categoria, const std::string& mensaje)
{
    return Json{{"resultado", false}, {"fuente", fuente}, {"categoria", categoria},
                {"numeral", ""},      {"validacion", ""}, {"mensaje_error", mensaje}};
}

// `errores` must be an array, since its size is sent as the error count. Refusals go out with
// ResponderJson's default status 200, so a client has to look at "resultado", not at the HTTP
// status.
Json rechazo(const std::string& descripcion, const Json& errores)
{
    Json r;
    r["resultado"] = false;
    r["fecha"] = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    r["origen"] = "Certificador";
    r["descripcion"] = descripcion;
    r["cantidad_errores"] = errores.size();
    r["descripcion_errores"] = errores;
    return r;
}

// Parsing without exceptions gives a discarded value on bad JSON, which is not an object; arrays
// and plain values are refused through the same test.
Json leerPedido(const httplib::Request& req, bool& ok)
{
    Json j = Json::parse(req.body, nullptr, false);
    ok = j.is_object();
    return j;
}

// Signs after the SAT element: a digest of the document and a value keyed by the signing key.
QByteArray firmar(const QByteArray& documento, const std::string& llave)
{
    // The digest covers the document's bytes exactly as received, before the signature is
    // inserted.
    const QByteArray digesto = QCryptographicHash::hash(documento, QCryptographicHash::Sha256).toBase64();
    // HMAC-SHA256 over the Base64 text of the digest, not over its raw bytes; the 32 bytes that
    // result become 44 characters.
    const QByteArray valor = QMessageAuthenticationCode::hash(digesto, QByteArray::fromStdString(llave),
                                                              QCryptographicHash::Sha256)
                                 .toBase64();
    const QByteArray firma =
        "\r\n  <ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo>"
        "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">"
        "</ds:CanonicalizationMethod>"
        "<ds:SignatureMethod "
        "Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"></ds:SignatureMethod>"
        "<ds:Reference URI=\"#DatosEmision\">"
        "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"></ds:DigestMethod>"
        "<ds:DigestValue>" +
        digesto + "</ds:DigestValue></ds:Reference></ds:SignedInfo><ds:SignatureValue>" + valor +
        "</ds:SignatureValue></ds:Signature>";
    QByteArray r = documento;
    const QByteArray sat = "</dte:SAT>";
    // Relies on atenderFirma having found this tag: indexOf would give -1 without it.
    r.insert(r.indexOf(sat) + sat.size(), firma);
    return r;
}

// Checks run from the credentials to the document, and the first that fails answers with its
// reason and an empty "archivo", also with status 200. "codigo" and "es_anulacion" are checked but
// do not change the signature.
void atenderFirma(const Cuenta& cuenta, const httplib::Request& req, httplib::Response& res)
{
    auto fallo = [&](const std::string& descripcion) {
        ResponderJson(res, Json{{"resultado", false}, {"descripcion", descripcion}, {"archivo", ""}});
    };
    bool ok = false;
    const Json p = leerPedido(req, ok);
    if (!ok)
        return fallo("La solicitud no es un objeto JSON");
    if (!IgualesSecreto(Cadena(p, "alias"), cuenta.usuario) ||
        !IgualesSecreto(Cadena(p, "llave"), cuenta.llaveFirma))
        return fallo("El alias o la llave de firma no son válidos");
    if (Cadena(p, "codigo").empty())
        return fallo("Falta el código del documento");
    if (Cadena(p, "es_anulacion") != "N" && Cadena(p, "es_anulacion") != "S")
        return fallo("es_anulacion debe ser N o S");
    QByteArray documento;
    // DeBase64 accepts a missing or empty "archivo" as zero bytes, hence the second test.
    if (!DeBase64(Cadena(p, "archivo"), documento) || documento.isEmpty())
        return fallo("El archivo no está en Base64");
    if (!documento.contains("</dte:SAT>"))
        return fallo("El archivo no es un documento FEL (falta dte:SAT)");
    ResponderJson(res, Json{{"resultado", true},
                            {"descripcion", "Documento firmado correctamente"},
                            {"archivo", Base64(firmar(documento, cuenta.llaveFirma))}});
}

// Certifies signed documents and remembers its answers by reference. The web library runs handlers
// on several threads, so the map is touched only under `m_`; the account and the schema are just
// read.
class Certificador
{
public:
    Certificador(Cuenta cuenta, const EsquemaFel& esquema) : cuenta_(std::move(cuenta)), esquema_(esquema) {}

    // Each check answers and returns on its own failure, so certificar sees only documents that
    // passed them all. The order matters: credentials come before the lookup of earlier answers,
    // and the schema check before the search for the issuer in the text.
    void Atender(const httplib::Request& req, httplib::Response& res)
    {
        if (!IgualesSecreto(req.get_header_value("usuario"), cuenta_.usuario) ||
            !IgualesSecreto(req.get_header_value("llave"), cuenta_.llaveCertificacion))
            return ResponderJson(
                res, rechazo("Credenciales no válidas",
                             Json::array({errorEntrada("Certificador", "Autenticación",
                                                       "El usuario o la llave no son válidos")})));
        const std::string referencia = req.get_header_value("identificador");
        if (referencia.empty())
            return ResponderJson(
                res, rechazo("Falta el identificador",
                             Json::array({errorEntrada("Certificador", "Solicitud",
                                                       "El encabezado identificador está vacío")})));
        {
            // The lock covers the lookup alone, so slow schema checks do not hold up other
            // requests. A known reference is answered before the body is parsed, whatever document
            // comes with it this time.
            std::lock_guard<std::mutex> l(m_);
            const auto previo = certificados_.find(referencia);
            if (previo != certificados_.end())
                return ResponderJson(res, previo->second);
        }
        bool ok = false;
        const Json p = leerPedido(req, ok);
        QByteArray documento;
        if (!ok || !DeBase64(Cadena(p, "xml_dte"), documento) || documento.isEmpty())
            return ResponderJson(
                res, rechazo("Solicitud no válida",
                             Json::array({errorEntrada("Certificador", "Solicitud",
                                                       "xml_dte no es un documento en Base64")})));
        Json errores = Json::array();
        // Each schema error becomes an entry of its own, so the count in the refusal is the number
        // of texts Validar returned.
        for (const std::string& e : esquema_.Validar(documento))
            errores.push_back(errorEntrada("SAT", "Esquema XML", e));
        if (!errores.empty())
            return ResponderJson(res, rechazo("El documento no cumple el esquema de la SAT", errores));
        const QRegularExpression nit(QStringLiteral("NITEmisor=\"([^\"]*)\""));
        // Latin-1 turns each byte into one character, so accented UTF-8 text cannot make the
        // conversion fail, and the ASCII attribute is found as written. With NITEmisor="1234567"
        // the request's "nit_emisor" must be exactly 1234567; a missing one reads as "".
        const auto hallado = nit.match(QString::fromLatin1(documento));
        if (!hallado.hasMatch() || hallado.captured(1).toStdString() != Cadena(p, "nit_emisor"))
            return ResponderJson(res,
                                 rechazo("El emisor no coincide",
                                         Json::array({errorEntrada("Certificador", "Emisor",
                                                                   "El NIT del emisor del documento no es el "
                                                                   "NIT de la solicitud")})));
        // Looks for the element that firmar inserts, with its "ds" prefix.
        if (!documento.contains("<ds:Signature"))
            return ResponderJson(
                res, rechazo("Documento sin firma",
                             Json::array({errorEntrada("Certificador", "Firma",
                                                       "El documento no trae la firma del emisor")})));
        const Json respuesta = certificar(documento);
        std::lock_guard<std::mutex> l(m_);
        // Only successes are stored, so a refused document can be corrected and sent again under
        // the same reference. The answers live in memory and are gone when the process ends.
        certificados_.emplace(referencia, respuesta);
        ResponderJson(res, respuesta);
    }

private:
    // The authorisation number is a UUID; its first 8 hexadecimal digits are the series and the
    // next 8, read as a number, the number.
    Json certificar(QByteArray documento)
    {
        // A UUID in upper case without braces has groups of 8-4-4-4-12 digits, so the second group
        // starts at 9 and the third at 14. For 1A2B3C4D-5E6F-4A7B-... the series is 1A2B3C4D and
        // the number is 5E6F4A7B in hexadecimal, 1584351867. Eight hexadecimal digits always fit
        // the 32-bit unsigned value.
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QString serie = uuid.left(8);
        const QString numero = QString::number(uuid.mid(9, 4).append(uuid.mid(14, 4)).toUInt(nullptr, 16));
        // A fixed offset of six hours behind UTC, whatever the machine's time zone: 18:00 UTC is
        // written as 12:00:00-06:00.
        const QString ahora = QDateTime::currentDateTime().toOffsetFromUtc(-6 * 3600).toString(Qt::ISODate);
        const QByteArray certificacion =
            "<dte:Certificacion><dte:NITCertificador>99999999</dte:NITCertificador>"
            "<dte:NombreCertificador>CERTIFICADOR DE DEMOSTRACION</dte:NombreCertificador>"
            "<dte:NumeroAutorizacion Numero=\"" +
            numero.toLatin1() + "\" Serie=\"" + serie.toLatin1() + "\">" + uuid.toLatin1() +
            "</dte:NumeroAutorizacion><dte:FechaHoraCertificacion>" + ahora.toLatin1() +
            "</dte:FechaHoraCertificacion></dte:Certificacion>";
        // The block goes in as the last child of dte:DTE, after the schema check has run, and
        // `documento` is this method's own copy. Without that closing tag the document is returned
        // as it came.
        const qsizetype fin = documento.indexOf("</dte:DTE>");
        if (fin >= 0)
            documento.insert(fin, certificacion);
        Json r;
        r["resultado"] = true;
        r["fecha"] = ahora.toStdString();
        r["origen"] = "Certificador";
        r["descripcion"] = "Documento certificado";
        r["cantidad_errores"] = 0;
        r["descripcion_errores"] = Json::array();
        r["uuid"] = uuid.toStdString();
        r["serie"] = serie.toStdString();
        r["numero"] = numero.toStdString();
        r["xml_certificado"] = Base64(documento);
        return r;
    }

    Cuenta cuenta_;
    // Held by reference: the schema must be loaded before the first request and outlive this
    // object.
    const EsquemaFel& esquema_;
    std::mutex m_;
    // Successful answers by the "identificador" header, guarded by `m_`; entries are never
    // removed.
    std::map<std::string, Json> certificados_;
};

} // namespace

// Options, keys and schemas are all settled before the port is opened, so the "PUERTO" line tells
// a waiting script that the peer is ready to certify. Missing options or credentials exit with 2,
// unreadable schemas or a port that cannot be opened with 1.
int main(int argc, char** argv)
{
    const OpcionesPar o = LeerOpciones(argc, argv, kNombre);
    if (o.usuario.empty() || o.esquemas.empty()) {
        std::fprintf(stderr, "%s: faltan --usuario y --esquemas\n", kNombre);
        return 2;
    }
    const Cuenta cuenta{o.usuario, Credencial(o, "fel_llave_firma"),
                        Credencial(o, "fel_llave_certificacion")};
    EsquemaFel esquema;
    std::string error;
    if (!esquema.Cargar(o.esquemas, error)) {
        std::fprintf(stderr, "%s: %s\n", kNombre, error.c_str());
        return 1;
    }
    Certificador certificador(cuenta, esquema);
    auto servidor = CrearServidor(o, kNombre);
    // The handlers capture main's locals by reference, which holds because Servir returns only
    // once serving has ended, and `servidor`, declared last, is destroyed first.
    servidor->Post(
        "/sign_solicitud_firmas/firma_xml",
        [&](const httplib::Request& req, httplib::Response& res) { atenderFirma(cuenta, req, res); });
    servidor->Post("/fel/certificacion/v2/dte/", [&](const httplib::Request& req, httplib::Response& res) {
        certificador.Atender(req, res);
    });
    return Servir(*servidor, o, kNombre);
}
