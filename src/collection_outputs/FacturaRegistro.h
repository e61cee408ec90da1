#pragma once
// The older electronic invoice: the invoice document FACTURA sent to the registration service, the
// seven fields of its answer, the stored answer, and EmitirTicketPOS, which runs the whole road from
// the invoice read to the closing of the collection screen.
//
// Its failure style is its own: every unit that fails (a document line, an answer field, a printed
// line or font setting, a database call) is shown in a plain box with its description, recorded with
// the invoice (qorSetFacturas "01" with the description), and the work goes on with the next unit;
// the failed unit's effect is lost.
#include <QString>
#include <functional>
#include <optional>

#include "db/Recordset.h"
#include "platform/forms/CursorEspera.h"

namespace tramonta
{

// Runs the units of one invoice's registration under the failure style above.
class UnidadesRegistro
{
public:
    UnidadesRegistro(QString serie, long long numero);

    // One unit; false when it failed (shown and recorded).
    bool Unidad(const std::function<void()>& unidad);
    // One printing unit. Once the printer could not even start the ticket, the printing units that
    // follow are skipped: they would only fail again the same way, one box each.
    bool UnidadImpresion(const std::function<void()>& unidad);
    // A failure found without a unit (a read that found no invoice): shown and recorded.
    void Fallar(const QString& descripcion);

    int Fallos() const { return fallos_; }

private:
    void fallo(const QString& descripcion, bool mostrado);

    QString serie_;
    long long numero_;
    int fallos_ = 0;
    bool impresoraPerdida_ = false;
    std::optional<CursorEspera> espera_;
};

// Writes `descripcion` as the failure record of the invoice. A record that cannot be written says so
// once and goes no further.
void RegistrarFalloFactura(const QString& serie, long long numero, const QString& descripcion);

// The document FACTURA from the invoice print data (qorGetFacturas "09", one row per line, the
// header on every row): its header and optional blocks from the first row, one LINEA per row. Text
// outside CDATA is escaped and "]]>" inside a CDATA section is split, so the document is always
// well formed. The data is left after its last row.
QString DocumentoFactura(Recordset& datos, long long numero, const QString& caja, const QString& usuario,
                         UnidadesRegistro& unidades);

// The answer's fields; "N/A" where the answer lacks the tag.
struct RespuestaRegistro {
    QString pResultado = QStringLiteral("N/A");
    QString pDescripcion = QStringLiteral("N/A");
    QString pIdSat = QStringLiteral("N/A");
    QString pIdSerieSat = QStringLiteral("N/A");
    QString pCae = QStringLiteral("N/A");
    QString pSerie = QStringLiteral("N/A");
    QString pNoDocumento = QStringLiteral("N/A");
};
RespuestaRegistro LeerRespuestaRegistro(const QString& respuesta, UnidadesRegistro& unidades);

// qorSetFacturas "01" with the answer and the user.
void GuardarRespuestaRegistro(const QString& serie, long long numero, const RespuestaRegistro& r,
                              UnidadesRegistro& unidades);

// Registers the invoice, prints its receipt ticket on the receipt printer (section POS, key
// PRNFACTURAS), stores the answer and closes the collection screen. The ticket is printed and the
// answer stored whatever the service said; an invoice that cannot be read is said, recorded, and
// nothing is sent. The server's time is read once for the document and the ticket.
void EmitirTicketPOS(const QString& serie, long long numero);

} // namespace tramonta
