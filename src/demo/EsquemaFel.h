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
