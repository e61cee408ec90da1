#pragma once
// How a value is shown on screens and on paper, in one place for every subsystem: amounts, rates,
// dates and Null. A screen or layout that shows one of these goes through here rather than
// spelling the pattern again.
#include <QDateTime>
#include <QString>

#include "db/Valor.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

// Thousands grouped, two decimals (half away from zero): 0.5 shows 0.50.
inline const QString PatronImporte = QStringLiteral("##,##0.00");
// An exchange rate to five places: 7.8 shows 7.80000.
inline const QString PatronTasa = QStringLiteral("##,##0.00000");
// A stored rate with the places it carries, five at most: 7.8 shows 7.8 (and 8 shows "8.").
inline const QString PatronTasaBreve = QStringLiteral("#,###.#####");
// A date with the regional month abbreviation: 05-Ago-2024.
inline const QString PatronFecha = QStringLiteral("dd-MMM-yyyy");
// The same date with the time and the regional AM/PM designators.
inline const QString PatronFechaHora = PatronFecha + QStringLiteral(" HH:MM:SS AMPM");

// An amount in PatronImporte.
QString FormatoImporte(const Decimal& importe);
// What a label that shows an amount reads before it has one: zero in PatronImporte.
QString ImporteCero();
// A rate in PatronTasa.
QString FormatoTasa(const Decimal& tasa);
// A date in PatronFecha.
QString FormatoFecha(const QDate& fecha);
// A date and time in PatronFechaHora.
QString FormatoFechaHora(const QDateTime& fecha);

// A value as TextoDeValor writes it (the old runtime's text: 15 significant digits, the regional
// short date); nothing for a Null. Not Valor::textoONada, which gives the column's bare text.
QString TextoMostrado(const Valor& valor);

} // namespace tramonta
