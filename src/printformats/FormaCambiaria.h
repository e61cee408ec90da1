#pragma once
// The Honduras bill-of-exchange invoice, format 311: a report form whose clause binds the customer
// to pay the invoice on its due date, drawn free of protest to the order of the issuing firm. Each
// call fills a form of its own from qorGetFacturaAI and either prints three labelled copies on the
// series' printer (total exactly 0) or opens it in the viewer.
//
// Settings: the payee's legal name is RAZONSOCIAL of section "FORMATO311" in the settings file
// (default the company's name).
#include <QString>
#include <QStringList>

#include "platform/text/Decimal.h"
#include "printformats/FormasReporte.h"

namespace tramonta
{

// The form; its members are found by name (lblProtesto, lblCopia, LogCorp...).
class arFormato311 : public FormaFactura
{
public:
    arFormato311();
};

// Copy labels in print order.
QStringList CopiasFormato311();

// The clause: due date (long form, upper case) and payee joined to the fixed text.
QString ClausulaCambiaria(const QDate& vence, const QString& beneficiario);

void ImprimirFormato311(const QString& serie, long long numero, const Decimal& total);

} // namespace tramonta
