#pragma once
// How a value is shown on screens and on paper, in one place for every subsystem: amounts,
// date-times and Null. A screen or layout that shows one of these goes through here rather than
// spelling the pattern again.
#include <QDateTime>
#include <QString>

#include "db/Valor.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

// Thousands grouped, two decimals (half away from zero): 0.5 shows 0.50.
inline const QString PatronImporte = QStringLiteral("##,##0.00");
// With the regional month abbreviations and AM/PM designators.
inline const QString PatronFechaHora = QStringLiteral("dd-MMM-yyyy HH:MM:SS AMPM");

// An amount in PatronImporte.
QString FormatoImporte(const Decimal& importe);
// A date and time in PatronFechaHora.
QString FormatoFechaHora(const QDateTime& fecha);

// A value as TextoDeValor writes it (the old runtime's text: 15 significant digits, the regional
// short date); nothing for a Null. Not Valor::textoONada, which gives the column's bare text.
QString TextoMostrado(const Valor& valor);

} // namespace tramonta
