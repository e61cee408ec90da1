#pragma once
// The certified Guatemala FEL invoices printed on the invoice printer of their series (PRNFACTURAS of
// the section named like the series) in TrueType fonts: the page invoice (format 300, "Arial Narrow"
// and "Courier New") and the Consolas invoice (format 304). Both read qorGetEDocumento "01", show
// their failures in a plain box and go on; nothing reaches the caller.
#include <QString>

namespace tramonta
{

void ImprimirFormato300(const QString& serie, long long numero, const QString& copia);
void ImprimirFormato304(const QString& serie, long long numero, const QString& copia);

} // namespace tramonta
