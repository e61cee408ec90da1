#pragma once
// The El Salvador DTE report forms: format 40 (tax-credit voucher with its promissory note), 41
// (invoice) and 42 (export invoice). Each call fills a form of its own from qorGetFESalvador, with
// the QR code of the public consultation link, and either prints its labelled copies on the
// series' printer (pago exactly 1) or opens it in the viewer. The lines (unit prices and amounts to
// four decimals), the sums and the total in words are those the document's DTE states, computed from
// the reads the DTE is built from (its header, option 6, and its items, option 7); so are the issuer
// and the customer the form names. The form's own read gives the date, the generation code, the user
// and, for the promissory note, the customer who signs it, the payee and the due date.
//
// Settings: the consultation page's base address is CONSULTAPUBLICA of section "FESV" in the
// settings file (default https://admin.factura.gob.sv).
#include <QString>
#include <QStringList>

#include "platform/text/Decimal.h"
#include "printformats/FormasReporte.h"

namespace tramonta
{

// The form of one format; its members are found by name (lLetras, lblOriginal, QRCode...).
class arFormatoDTE : public FormaFactura
{
public:
    enum class Tipo { CreditoFiscal, Factura, Exportacion };
    explicit arFormatoDTE(Tipo tipo);
    Tipo tipo() const { return tipo_; }

private:
    Tipo tipo_;
};

// The consultation link the QR code carries.
QString EnlaceConsultaDTE(const QString& idDocumento, const QDateTime& fecha);

// Copy labels in print order.
QStringList CopiasFormato40();
QStringList CopiasFormato41();
QStringList CopiasFormato42();

void ImprimirFormato40(const QString& serie, long long numero, const Decimal& pago);
void ImprimirFormato41(const QString& serie, long long numero, const Decimal& pago);
void ImprimirFormato42(const QString& serie, long long numero, const Decimal& pago);

} // namespace tramonta
