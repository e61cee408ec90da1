#pragma once
// The receipt ticket of the older electronic invoice: letterhead by the series' format, customer,
// the invoice as the service registered it, the lines, totals with payment and change, the amount in
// words, the authorisation code, the resolution text, the cashier and the footer.
//
// The firm's texts are installation settings of the settings file:
//   [TICKETPOS]        FIRMA1-2, CONTACTO1-2 (web, e-mail), LEGAL1-5, SERVICIO1-2 (footer)
//   [TICKETPOS<fmt>]   SUCURSAL1..n, the branch lines of one format (n as LineasSucursal says)
// A missing key prints an empty line.
#include <QString>
#include <QStringList>

#include "collection_outputs/FacturaRegistro.h"

namespace tramonta
{

// Width of the resolution text's lines.
inline constexpr int AnchoResolucion = 40;

// Branch lines of a format's letterhead; 0 for a format without one.
int LineasSucursal(int formato);
// The branch lines of `formato` as configured (112 and 113 keep their fixed blank line).
QStringList SucursalTicket(int formato);

struct DatosTicketRegistro {
    QString serie;
    long long numero = 0;
    RespuestaRegistro respuesta;
    QString cobrado; // captions of the collection screen
    QString cambio;
    QString usuario;
};

// Prints the ticket on the current printer from the print data (taken back to its first row) and
// ends the job. The data is left after its last row.
void ImprimirTicketRegistro(Recordset& datos, const DatosTicketRegistro& t, UnidadesRegistro& unidades);

} // namespace tramonta
