#pragma once
// The JSON document of one El Salvador electronic tax document (DTE) for an invoice: what the
// signing service signs and the tax authority's reception receives. It reads the document's data
// with qorGetFESalvador and stores and sends nothing.
//
// Types: "01" invoice, "03" tax credit voucher, "04" remittance note, "05" credit note, "07"
// retention voucher, "11" export invoice, "14" excluded-subject invoice. Amounts are exact
// decimals: sums never rounded while they grow, then rounded half to even where the document asks.
#include <QString>
#include <optional>

#include "platform/net/ObjetoJson.h"

namespace tramonta
{

// The root object of the document, or nullopt when it could not be built: the connection did not
// open, the server answered no row, a column is missing, or a value that feeds a number or a date is
// Null or not a number. The reason has been shown through MensajeError.
// `ambiente` is the environment code (setting FESVAmbiente) the certification read at its start.
std::optional<ObjetoJson> ConstruirDTE(const QString& serie, int numero, const QString& tipoDte,
                                       const QString& ambiente);

} // namespace tramonta
