#pragma once
// The output step that follows invoicing at the collection screen (print, register or issue the new
// invoice). It belongs to a higher subsystem, which supplies it at start-up; until it has, invoicing
// outputs nothing and the collection screen stays open.
#include <QString>
#include <functional>

namespace tramonta
{

using SalidaFactura = std::function<void(const QString& serie, long long numero)>;

// An empty function removes the step again.
void FijarSalidaFactura(SalidaFactura salida);
// Runs the step for the new invoice, or nothing when none has been supplied.
void EjecutarSalidaFactura(const QString& serie, long long numero);

} // namespace tramonta
