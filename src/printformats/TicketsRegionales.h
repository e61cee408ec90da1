#pragma once
// The invoices of the Costa Rica (formats 1 and 32), Nicaragua (29) and Honduras (310) series,
// printed line by line in the receipt printer's resident fonts. Their failures reach the caller.
// The firm's letterhead lines are ENCABEZADO1.. of sections "FORMATO1", "FORMATO29" and "FORMATO310".
#include <QString>

namespace tramonta
{

void ImprimirFormato1(const QString& serie, long long numero);
void ImprimirFormato29(const QString& serie, long long numero, const QString& copia);
void ImprimirFormato310(const QString& serie, long long numero, const QString& copia);

// The text preceded by half the blanks it lacks to `ancho`; one too long is returned as it is.
QString CentrarTexto(const QString& texto, int ancho);

} // namespace tramonta
