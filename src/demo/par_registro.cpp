// The demo's older electronic-invoice registration: the SOAP 1.1 operation RegistraFactura, over
// HTTPS on loopback (any path).
//
//     par-registro --puerto 8443 --certificado s.pem --clave s.key
//
// It checks the envelope (SOAPAction = the operation's namespace + "/RegistraFactura", the
// invoice document FACTURA inside RegistraFactura in that namespace) and the document (series,
// number, date, total and lines present and readable, the lines adding up to the total) and
// answers the seven values the program reads: pResultado, pDescripcion, pIdSat, pIdSerieSat,
// pCae, pSerie, pNoDocumento. An invoice registered once gets the same answer again.
#include <QDate>
#include <QString>
#include <cmath>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <map>
#include <mutex>
#include <optional>

#include "demo/ParDemo.h"

using namespace tramonta::demo;

namespace
{

const char* const kNombre = "par-registro";
// Serves both ways: incoming envelopes are compared with it and outgoing ones declare it.
const char* const kSoap = "http://schemas.xmlsoap.org/soap/envelope/";

// Makes text fit for XML element content in a single pass, so the ampersand of an inserted entity
// is not escaped again: "a<b&c" becomes "a&lt;b&amp;c".
std::string escapar(const std::string& s)
{
    std::string r;
    for (char c : s) {
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        default:
            r += c;
        }
    }
    return r;
}

// The body is inserted as it comes, so callers must pass finished markup with its values already
// escaped.
std::string sobre(const std::string& ns, const std::string& cuerpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap=\"" +
           std::string(kSoap) + "\"><soap:Body><RegistraFacturaResponse xmlns=\"" + escapar(ns) + "\">" +
           cuerpo + "</RegistraFacturaResponse></soap:Body></soap:Envelope>";
}

// For requests that are not the expected call. SOAP 1.1 sends a fault over HTTP with status 500,
// while an invoice with wrong data gets a normal 200 answer from Atender.
void falla(httplib::Response& res, const std::string& texto)
{
    res.status = 500;
    res.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" +
                        std::string(kSoap) +
                        "\"><soap:Body><soap:Fault><faultcode>soap:Client</faultcode><faultstring>" +
                        escapar(texto) + "</faultstring></soap:Fault></soap:Body></soap:Envelope>",
                    "text/xml; charset=utf-8");
}

// Compares the namespace by its URI, so the sender may choose any prefix. A null node or an
// element without a namespace gives false, which lets Atender chain its lookups without testing
// each step.
bool es(const xmlNode* n, const char* nombre, const std::string& ns)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nombre) == 0 && n->ns &&
           ns == reinterpret_cast<const char*>(n->ns->href);
}

// Skips the text nodes that line breaks and indentation leave between elements.
const xmlNode* primerElemento(const xmlNode* n)
{
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// Matches by local name alone, without regard to namespace, and returns the first match. Null in
// gives null out, so calls can be nested.
const xmlNode* hijo(const xmlNode* n, const char* nombre)
{
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST nombre) == 0)
            return c;
    return nullptr;
}

// Text of the node and its descendants without the blanks around it; a missing node and a blank
// one both give "". libxml2 hands over an allocated copy that has to be released with xmlFree.
std::string texto(const xmlNode* n)
{
    if (!n)
        return {};
    xmlChar* t = xmlNodeGetContent(n);
    std::string r = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    const auto a = r.find_first_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : r.substr(a, r.find_last_not_of(" \t\r\n") - a + 1);
}

// Amounts become whole cents so that sums are exact. Rounding is needed because 19.99 * 100 falls
// just below 1999 in binary and truncation would give 1998. Empty text, a decimal comma,
// infinities and NaN give nullopt, and the limit of 1e12 keeps the result well within a long long.
std::optional<long long> centavos(const std::string& s)
{
    bool ok = false;
    const double v = QString::fromStdString(s).toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e12)
        return std::nullopt;
    return std::llround(v * 100);
}

// What is wrong with the invoice document; "" when it can be registered.
std::string revisar(const xmlNode* factura)
{
    const xmlNode* enc = hijo(factura, "ENCABEZADO");
    if (!enc)
        return "Falta ENCABEZADO";
    for (const char* c :
         {"RESOLUCION", "IDSERIE", "NOFACTURA", "FECHAEMISION", "TOTAL", "NOMBRECONTRIBUYENTE"})
        if (texto(hijo(enc, c)).empty())
            return std::string("ENCABEZADO/") + c + " está vacío o falta";
    bool ok = false;
    // Unreadable text converts to 0, so it is refused together with zero and negative numbers.
    if (QString::fromStdString(texto(hijo(enc, "NOFACTURA"))).toLongLong(&ok) <= 0 || !ok)
        return "NOFACTURA no es un número de factura";
    // The date must exist in the calendar: 31/02/2024 has the right form and is still refused.
    if (!QDate::fromString(QString::fromStdString(texto(hijo(enc, "FECHAEMISION"))),
                           QStringLiteral("dd/MM/yyyy"))
             .isValid())
        return "FECHAEMISION no es una fecha dd/mm/aaaa";
    const auto total = centavos(texto(hijo(enc, "TOTAL")));
    if (!total)
        return "TOTAL no es un importe";
    const xmlNode* detalle = hijo(factura, "DETALLE");
    long long suma = 0;
    int lineas = 0;
    // A missing DETALLE leaves the loop without a turn and is reported below as having no lines.
    for (const xmlNode* l = detalle ? detalle->children : nullptr; l; l = l->next) {
        if (l->type != XML_ELEMENT_NODE)
            continue;
        ++lineas;
        const auto v = centavos(texto(hijo(l, "VALOR")));
        // Any element other than LINEA is an error too. The number in the message counts elements
        // from 1.
        if (xmlStrcmp(l->name, BAD_CAST "LINEA") != 0 || !v || texto(hijo(l, "DESCRIPCION")).empty())
            return "La línea " + std::to_string(lineas) + " del detalle no es válida";
        suma += *v;
    }
    if (lineas == 0)
        return "El detalle no tiene líneas";
    // Allows one cent of rounding per line: three lines of 33.33 add up to 9999 against a total of
    // 10000, a difference of 1, which is within 3.
    if (std::llabs(suma - *total) > lineas)
        return "La suma de las líneas no es el TOTAL de la factura";
    return {};
}

// Atender checks the call first and the invoice second, and only an invoice that passes both
// reaches registrar, which holds the shared state.
class Registro
{
public:
    void Atender(const httplib::Request& req, httplib::Response& res)
    {
        // Tests only the beginning, so a charset parameter after the type is accepted.
        if (req.get_header_value("Content-Type").rfind("text/xml", 0) != 0)
            return falla(res, "Se espera Content-Type text/xml");
        const std::string accion = req.get_header_value("SOAPAction");
        const std::string sufijo = "/RegistraFactura";
        // The size test comes first to keep the subtraction from wrapping around, and it also
        // refuses an action with no namespace before the suffix.
        if (accion.size() <= sufijo.size() ||
            accion.compare(accion.size() - sufijo.size(), sufijo.size(), sufijo))
            return falla(res, "SOAPAction no es una operación RegistraFactura");
        // From "urn:a/RegistraFactura" this leaves "urn:a", the namespace the elements must carry
        // and the one the answer uses.
        const std::string ns = accion.substr(0, accion.size() - sufijo.size());
        // No DTD is loaded and no entity is substituted; nothing is fetched.
        xmlDocPtr doc = xmlReadMemory(req.body.data(), int(req.body.size()), "sobre.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            return falla(res, "El cuerpo no es XML bien formado");
        const xmlNode* raiz = xmlDocGetRootElement(doc);
        // Each step yields null when the one before did not match, so a single test of factura
        // covers the whole path.
        const xmlNode* cuerpo = es(raiz, "Envelope", kSoap) ? hijo(raiz, "Body") : nullptr;
        const xmlNode* operacion = primerElemento(cuerpo);
        const xmlNode* factura = es(operacion, "RegistraFactura", ns) ? primerElemento(operacion) : nullptr;
        if (!es(factura, "FACTURA", ns)) {
            xmlFreeDoc(doc);
            return falla(res, "Se espera soap:Envelope/soap:Body/RegistraFactura/FACTURA en " + ns);
        }
        // Everything needed from the invoice is copied into strings here, because the nodes belong
        // to doc and are gone after xmlFreeDoc.
        const std::string error = revisar(factura);
        const xmlNode* enc = hijo(factura, "ENCABEZADO");
        const std::string serie = texto(hijo(enc, "IDSERIE"));
        const std::string numero = texto(hijo(enc, "NOFACTURA"));
        xmlFreeDoc(doc);
        res.status = 200;
        // A refused invoice is not stored, so it can be corrected and sent again under the same
        // series and number.
        if (!error.empty())
            return res.set_content(sobre(ns, "<RegistraFacturaResult>false</RegistraFacturaResult>"
                                             "<pResultado>false</pResultado><pDescripcion>" +
                                                 escapar(error) + "</pDescripcion>"),
                                   "text/xml; charset=utf-8");
        res.set_content(sobre(ns, registrar(serie, numero)), "text/xml; charset=utf-8");
    }

private:
    // The lock covers lookup and insertion together, so two simultaneous requests for one invoice
    // get the same pCae instead of two random ones.
    std::string registrar(const std::string& serie, const std::string& numero)
    {
        std::lock_guard<std::mutex> l(m_);
        // The line break keeps series and number apart: without it "A1" with "2" and "A" with "12"
        // would share one key.
        const std::string clave = serie + "\n" + numero;
        const auto previo = registradas_.find(clave);
        if (previo != registradas_.end())
            return previo->second;
        // Entries are never removed, so the size grows by one with each registration and the
        // numbers do not repeat: 100001, 100002 and so on.
        const std::string idSat = std::to_string(100001 + registradas_.size());
        const std::string r =
            "<RegistraFacturaResult>true</RegistraFacturaResult><pResultado>true</pResultado>"
            "<pDescripcion>Factura registrada</pDescripcion><pIdSat>" +
            idSat + "</pIdSat><pIdSerieSat>FACE-63-" + escapar(serie) + "-001</pIdSerieSat><pCae>" +
            HexAleatorio(32) + "</pCae><pSerie>" + escapar(serie) + "</pSerie><pNoDocumento>" +
            escapar(numero) + "</pNoDocumento>";
        registradas_.emplace(clave, r);
        return r;
    }

    std::mutex m_;
    // From series and number to the complete answer body, ready to be sent again unchanged.
    std::map<std::string, std::string> registradas_;
};

} // namespace

int main(int argc, char** argv)
{
    const OpcionesPar o = LeerOpciones(argc, argv, kNombre);
    // libxml2 asks for this in the main thread before other threads use the parser, so it comes
    // before the server starts.
    xmlInitParser();
    Registro registro;
    auto servidor = CrearServidor(o, kNombre);
    servidor->Post(R"(/.*)",
                   [&](const httplib::Request& req, httplib::Response& res) { registro.Atender(req, res); });
    return Servir(*servidor, o, kNombre);
}
