#pragma once
// The Guatemala FEL document of one invoice, note or special invoice, written line by line from the
// server's rows (qorGetFelV2) in the exact form the certifier receives it.
#include <QString>
#include <stdexcept>

namespace tramonta
{

struct DocumentoFEL {
    QString xml;  // the whole text, CR LF after every line
    QString Tipo; // the header's FEL document type ("FACT", "FCAM", "NCRE"...)
};

// Why a document could not be built: no header row, a phrase without its two fields, an unknown
// kind, or a connection that could not be opened (`mostrado`: its message has been shown already).
// Database failures reach the caller as ErrorBaseDatos.
class ErrorDocumentoFEL : public std::runtime_error
{
public:
    explicit ErrorDocumentoFEL(const QString& mensaje, bool mostrado = false)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), mostrado_(mostrado)
    {
    }
    const QString& mensaje() const { return mensaje_; }
    bool mostrado() const { return mostrado_; }

private:
    QString mensaje_;
    bool mostrado_;
};

// `tipo` "FAC" (invoice by series and number), "NCDA" (note, `numero` = the note's id) or "FESP"
// (special invoice). Opens and closes the shared connection itself; nothing is trapped.
DocumentoFEL ConstruirFEL(const QString& tipo, const QString& serie, int numero);

} // namespace tramonta
