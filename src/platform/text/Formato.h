#pragma once
// The old runtime's Format for numbers and dates, with the regional texts it took from the
// workstation (month and weekday names, AM/PM designators, short-date pattern) held in one setting.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/text/Decimal.h"

namespace tramonta
{

struct RegionFormato {
    QStringList meses;           // 12 full names, January first ("mmmm")
    QStringList mesesAbreviados; // 12 ("mmm")
    QStringList dias;            // 7 full names, Sunday first ("dddd")
    QStringList diasAbreviados;  // 7 ("ddd")
    QString am;                  // designators of "AMPM"
    QString pm;
    QString fechaCorta;          // pattern of "Short Date" and "ddddd", in the same codes as Formato
    QString horaLarga;           // pattern of the time in "General Date"
    QChar separadorFecha = u'/'; // what "/" writes
    QChar separadorHora = u':';  // what ":" writes

    static RegionFormato Espanol(); // the workstations' Spanish (Central America) settings
    static RegionFormato Ingles();
};

// Program-wide; Spanish until set. Tests pin it.
void FijarRegionFormato(const RegionFormato& region);
const RegionFormato& RegionFormatoActual();
// Only the short-date pattern, e.g. "dd/MM/yyyy".
void FijarFechaCorta(const QString& patron);

// A number pattern that cannot be applied (a run of scaling commas beyond what a number carries).
class ErrorFormato : public std::runtime_error
{
public:
    explicit ErrorFormato(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
};

// Numbers. Sections "positive;negative;zero" (the negative section carries its own signs), "0" a
// digit always written, "#" a digit written only when significant, "." the decimal point (written
// even when no decimal follows: 1500 with "#,###.##" is "1,500."), "," between digit placeholders
// groups thousands and right after them divides by 1000, "%" multiplies by 100, "\x" and "..." are
// literal; everything else is copied. Rounds half away from zero to the places the format shows. An
// empty format writes the number as the old runtime turned it into text. More than 12 scaling commas
// throw ErrorFormato; a result beyond 38 digits throws ErrorDesbordeDecimal.
QString Formato(const Decimal& numero, const QString& patron);

// Dates, codes without regard to case: d dd ddd dddd ddddd (short date), w, ww, m mm (the minute
// right after an hour or right before a second), mmm mmmm, q, y (day of the year), yy, yyyy, h hh
// (12-hour when the format has AM/PM, am/pm, A/P, a/p or AMPM), n nn, s ss, "/" and ":" (the
// regional separators), "\x" and "..." literal. Named formats "Short Date" and "General Date".
QString Formato(const QDateTime& fecha, const QString& patron);
QString Formato(const QDate& fecha, const QString& patron);

// Text: a text that reads as a number (blanks around it and "," thousands allowed) is formatted as
// that number, anything else comes back unchanged; as the old grids and Format treated text.
QString Formato(const QString& texto, const QString& patron);

} // namespace tramonta
