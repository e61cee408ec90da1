#pragma once
// The receipt tickets of a certified Guatemala FEL invoice (formats 301 and 250), on the receipt
// printer of the point of sale (PRNFACTURAS of section "POS"). The ticket shows what the
// certification stored: the series and number it assigned, the authorisation number and its date.
// Failures are shown in a plain box and the ticket goes on; nothing reaches the caller.
#include <QString>
#include <QStringList>

#include "db/Comando.h"

namespace tramonta
{

// The invoice as certified, with its items: qorGetEDocumento "01".
Comando LecturaEDocumento(const QString& serie, long long numero);

// What tells the tickets of this family apart.
struct VarianteTicketFEL {
    // The bold legend lines of the issuer block.
    QStringList leyendas;
    // The customer-service footer after the closing notice ("Califica nuestro servicio" and the two
    // configured lines PIE1 and PIE2 of section "FORMATO250").
    bool pieServicio = false;
    // False: the amount paid is not read and the payment and change lines carry no amount.
    bool conCobrado = true;
};

VarianteTicketFEL VarianteFormato301();
VarianteTicketFEL VarianteFormato250();

void ImprimirTicketFEL(const QString& serie, long long numero, const VarianteTicketFEL& variante);

void ImprimirFormato301(const QString& serie, long long numero);
// Format 301 with the withholding-agent legend and the customer-service footer.
void ImprimirFormato250(const QString& serie, long long numero);

} // namespace tramonta
