#pragma once
// The receipt tickets of a certified Guatemala FEL invoice (formats 301 and 250), on the receipt
// printer of the point of sale (PRNFACTURAS of section "POS"). The ticket shows what the
// certification stored: the series and number it assigned, the authorisation number and its date.
// Failures are shown in a plain box and the ticket goes on; nothing reaches the caller.
#include <QString>
#include <QStringList>

#include "db/Comando.h"
#include "printformats/MaquetaLineas.h"

namespace tramonta
{

// The invoice as certified, with its items: qorGetEDocumento "01".
Comando LecturaEDocumento(const QString& serie, long long numero);

// What tells the tickets of this family apart.
struct VarianteTicketFEL {
    // The legend lines of the issuer block (bold on the one-copy ticket, in the larger font on the
    // two-copy ticket).
    QStringList leyendas;
    // The customer-service footer after the closing notice ("Califica nuestro servicio" and the two
    // configured lines PIE1 and PIE2 of section "FORMATO250"); the two-copy ticket always has it.
    bool pieServicio = false;
    // False: the amount paid is not read and the payment and change lines carry no amount.
    bool conCobrado = true;
};

VarianteTicketFEL VarianteFormato301();
VarianteTicketFEL VarianteFormato250();
VarianteTicketFEL VarianteFormato251();

// What every FEL layout reads from the first row before printing. A failed read leaves the value as
// it started (the amounts at 0); the change is what was paid over the total, never negative.
struct CertificacionFEL {
    Decimal cobrado;
    Decimal total;
    Decimal cambio;
    QString cae;
    QDateTime fechaCert{QDate(1899, 12, 30), QTime(0, 0)};
    // The invoice's currency (column Moneda); quetzales where the read carries none.
    MonedaTicket moneda;
};
CertificacionFEL LeerCertificacionFEL(MaquetaLineas& m, bool conCobrado = true);

// A total line of the FEL layouts: the label, then the amount right-aligned in 15 columns (an amount
// too long for them prints unpadded).
QString TotalFEL(const QString& etiqueta, const Decimal& importe);

// The quantity and amounts line of the FEL invoices: quantity in 8 columns, price and line total in
// `anchoImporte` each, under the currency's `signo`. An amount too long for its columns fails the
// line.
QString LineaImportesFEL(MaquetaLineas& m, int anchoImporte, const QString& signo);

void ImprimirTicketFEL(const QString& serie, long long numero, const VarianteTicketFEL& variante);

void ImprimirFormato301(const QString& serie, long long numero);
// Format 301 with the withholding-agent legend and the customer-service footer.
void ImprimirFormato250(const QString& serie, long long numero);
// The two-copy ticket: the 250 ticket's data in its own order, fonts and carriage returns, ending
// with the copy label.
void ImprimirTicketCopiaFEL(const QString& serie, long long numero, const QString& copia,
                            const VarianteTicketFEL& variante);
void ImprimirFormato251(const QString& serie, long long numero, const QString& copia);

} // namespace tramonta
