#pragma once
// The tax authority's FEL schemas, loaded once from the folder that holds them (GT_Documento and
// its complements, and the signature schema), checked with libxml2 without network. The document
// schema is used as a derived copy without the Perl-style "^" and "$" of some patterns, which XSD
// reads as literal characters (valid NITs and "CF" would fail), and with the signature schema
// taken from the folder instead of its W3C address.
#include <QByteArray>
#include <memory>
#include <string>
#include <vector>

namespace tramonta::demo
{

// The published document schema with the Perl-style "^" and "$" dropped from its patterns: a "^"
// that starts a branch and a "$" that ends one ("[^...]" stays). Byte by byte, so that everything
// else (the byte-order mark too) is left as published.
QByteArray DerivarEsquemaFel(const QByteArray& original);

// The complements the document's strict complement slot takes: namespace and schema file, for a
// wrapper schema that imports them.
struct ComplementoFel {
    const char* ns;
    const char* archivo;
};
const std::vector<ComplementoFel>& ComplementosFel();

class EsquemaFel
{
public:
    // False, with the reason in `error`, when the schemas cannot be read.
    bool Cargar(const std::string& carpeta, std::string& error);
    // The schema's errors for the document's bytes ("línea n: ..."); empty when it is valid. The
    // addendum, which this schema version does not declare, is left out of the check.
    std::vector<std::string> Validar(const QByteArray& documento) const;

    EsquemaFel();
    ~EsquemaFel();

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

} // namespace tramonta::demo
