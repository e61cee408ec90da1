/*
 * Turns a folder of schemas into one compiled libxml2 schema and checks documents against it.
 * Cargar writes two files into a temporary folder, the rewritten document schema and a small
 * wrapper that imports it and the complements, and parses the wrapper. Validar relies on a Cargar
 * that succeeded: it cuts the addendum, parses the bytes and validates the tree under a lock.
 * Schema, parser and validation errors all go through one callback, which fills a vector of texts.
 */
#include "demo/EsquemaFel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <mutex>

namespace tramonta::demo
{

namespace
{

const char* const kDocumento = "GT_Documento-0.2.1.xsd";
const char* const kFirmas = "xmldsig-core-schema.xsd";
const char* const kFirmasW3c = "http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd";

// One complement schema: its namespace and its file in the folder. Cargar writes an import for
// each entry of the table below, so a new complement needs its line there.
struct Complemento {
    const char* ns;
    const char* archivo;
};
const Complemento kComplementos[] = {
    {"http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0",
     "GT_Complemento_Referencia_Nota-0.1.0.xsd"},
    {"http://www.sat.gob.gt/face2/ComplementoFacturaEspecial/0.1.0", "GT_Complemento_Fac_Especial-0.1.0.xsd"},
    {"http://www.sat.gob.gt/face2/ComplementoExportaciones/0.1.0", "GT_Complemento_Exportaciones-0.1.0.xsd"},
    {"http://www.sat.gob.gt/dte/fel/CompCambiaria/0.1.0", "GT_Complemento_Cambiaria-0.1.0.xsd"},
};

// Drops an anchor only at the edge of the pattern, an alternative or a group: "^(CF|[0-9]+)$"
// becomes "(CF|[0-9]+)", while the "^" of "[^0-9]" stays. Neighbours are read from the input, not
// from the result.
QByteArray sinAnclas(const QByteArray& patron)
{
    QByteArray r;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        const char c = patron[i];
        if (c == '^' && (i == 0 || patron[i - 1] == '|' || patron[i - 1] == '('))
            continue;
        if (c == '$' && (i == patron.size() - 1 || patron[i + 1] == '|' || patron[i + 1] == ')'))
            continue;
        r += c;
    }
    return r;
}

// Works on the raw text and copies all but the pattern values byte for byte. A value without a
// closing quote ends the loop, and the rest is copied as it is.
QByteArray derivar(const QByteArray& original)
{
    const QByteArray marca = "<xs:pattern value=\"";
    QByteArray r;
    qsizetype desde = 0;
    for (qsizetype i = original.indexOf(marca); i >= 0; i = original.indexOf(marca, desde)) {
        const qsizetype valor = i + marca.size();
        const qsizetype fin = original.indexOf('"', valor);
        if (fin < 0)
            break;
        r += original.mid(desde, valor - desde);
        r += sinAnclas(original.mid(valor, fin - valor));
        // The closing quote belongs to the next copy, so no byte is lost or doubled.
        desde = fin;
    }
    r += original.mid(desde);
    return r;
}

void juntarError(void* datos, xmlError* e)
{
    auto* errores = static_cast<std::vector<std::string>*>(datos);
    if (errores->size() >= 20)
        return;
    std::string m = e->message ? e->message : "error";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' '))
        m.pop_back();
    errores->push_back(e->line > 0 ? "línea " + std::to_string(e->line) + ": " + m : m);
}

// When either tag is missing the bytes come back unchanged, and the schema judges them as they
// are.
QByteArray sinAdenda(QByteArray d)
{
    const qsizetype inicio = d.indexOf("<dte:Adenda>");
    if (inicio < 0)
        return d;
    const QByteArray fin = "</dte:Adenda>";
    const qsizetype f = d.indexOf(fin, inicio);
    if (f < 0)
        return d;
    d.remove(inicio, f + fin.size() - inicio);
    return d;
}

} // namespace

struct EsquemaFel::Estado {
    QTemporaryDir copia;
    xmlSchemaPtr esquema = nullptr;
    mutable std::mutex m;
};

EsquemaFel::EsquemaFel() : e_(std::make_unique<Estado>())
{
    xmlInitParser();
}

EsquemaFel::~EsquemaFel()
{
    if (e_->esquema)
        xmlSchemaFree(e_->esquema);
}

bool EsquemaFel::Cargar(const std::string& carpeta, std::string& error)
{
    const QDir sat(QString::fromStdString(carpeta));
    auto url = [&](const char* archivo) {
        return QUrl::fromLocalFile(sat.absoluteFilePath(QLatin1String(archivo))).toEncoded();
    };
    QFile f(sat.absoluteFilePath(QLatin1String(kDocumento)));
    if (!e_->copia.isValid() || !f.open(QIODevice::ReadOnly)) {
        error = "no se pudo leer " + sat.absoluteFilePath(QLatin1String(kDocumento)).toStdString();
        return false;
    }
    QByteArray documento = derivar(f.readAll());
    // The copy lives in another folder and nothing is fetched from the network, so the signature
    // schema needs an absolute local URL.
    documento.replace(kFirmasW3c, url(kFirmas));
    const QString derivado = e_->copia.filePath(QLatin1String(kDocumento));
    QByteArray envoltura =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
        "  <xs:import namespace=\"http://www.sat.gob.gt/dte/fel/0.2.0\" schemaLocation=\"" +
        QUrl::fromLocalFile(derivado).toEncoded() + "\"/>\n";
    for (const auto& c : kComplementos)
        envoltura += QByteArray("  <xs:import namespace=\"") + c.ns + "\" schemaLocation=\"" +
                     url(c.archivo) + "\"/>\n";
    envoltura += "</xs:schema>\n";
    const QString rutaEnvoltura = e_->copia.filePath(QStringLiteral("fel.xsd"));
    QFile d(derivado), w(rutaEnvoltura);
    if (!d.open(QIODevice::WriteOnly) || d.write(documento) != documento.size() ||
        !w.open(QIODevice::WriteOnly) || w.write(envoltura) != envoltura.size()) {
        error = "no se pudo escribir la copia del esquema";
        return false;
    }
    // Closing flushes the buffered bytes to disk before libxml2 opens the files by name.
    d.close();
    w.close();

    std::vector<std::string> errores;
    // This loader is set for the whole process, not just for this parser, and stays in force
    // afterwards.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(QFile::encodeName(rutaEnvoltura).constData());
    xmlSchemaSetParserStructuredErrors(p, juntarError, &errores);
    e_->esquema = xmlSchemaParse(p);
    xmlSchemaFreeParserCtxt(p);
    if (!e_->esquema) {
        error = "el esquema no se pudo leer" + (errores.empty() ? std::string() : ": " + errores.front());
        return false;
    }
    return true;
}

std::vector<std::string> EsquemaFel::Validar(const QByteArray& documento) const
{
    std::lock_guard<std::mutex> l(e_->m);
    std::vector<std::string> errores;
    const QByteArray texto = sinAdenda(documento);
    // No DTD is loaded and no entity is substituted; nothing is fetched.
    xmlSetStructuredErrorFunc(&errores, juntarError);
    xmlDocPtr doc =
        xmlReadMemory(texto.constData(), int(texto.size()), "documento.xml", nullptr, XML_PARSE_NONET);
    // The handler points at this call's local vector, so it must be removed before returning.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        if (errores.empty())
            errores.push_back("el documento no es XML bien formado");
        return errores;
    }
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(e_->esquema);
    xmlSchemaSetValidStructuredErrors(v, juntarError, &errores);
    const int r = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    xmlFreeDoc(doc);
    // Parser errors stay in the list even when a tree was built. A non-zero result without a text
    // still adds one, because callers take an empty list as valid.
    if (r != 0 && errores.empty())
        errores.push_back("el documento no cumple el esquema");
    return errores;
}

} // namespace tramonta::demo
