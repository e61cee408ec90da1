#pragma once
// The system's printers: CUPS queues through QPrinter, and the virtual printer "PDF".
#include <memory>

#include "platform/printing/Impresora.h"

namespace tramonta
{

std::shared_ptr<ProveedorImpresoras> CrearImpresorasSistema();

} // namespace tramonta
