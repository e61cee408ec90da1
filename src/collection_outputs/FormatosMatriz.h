#pragma once
// The layouts of the pre-printed dot-matrix invoice forms, each in the file named for its format
// (formats 37 and 38 share Formatos37y38.cpp), plus the receipt-style layout that no format number
// selects (FormatoPOS.cpp). Each prints one invoice (series and number as invoicing returned them,
// page length in inches from the series) as one job and then unloads the collection screen, except
// format 19, which leaves it open. False when the invoice was not printed whole; the reason has been
// shown. The collection screen reaches them through MaquetasMatriz.h.
#include <QString>

namespace tramonta
{

bool ImprimirFormato11(const QString& serie, long long numero, double largo);
bool ImprimirFormato15(const QString& serie, long long numero, double largo);
bool ImprimirFormato19(const QString& serie, long long numero, double largo);
bool ImprimirFormato25(const QString& serie, long long numero, double largo);
bool ImprimirFormato35(const QString& serie, long long numero, double largo);
bool ImprimirFormato37(const QString& serie, long long numero, double largo);
bool ImprimirFormato38(const QString& serie, long long numero, double largo);
bool ImprimirFormatoPOS(const QString& serie, long long numero, double largo);

} // namespace tramonta
