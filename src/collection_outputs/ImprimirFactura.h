#pragma once
// The output step after invoicing at the collection screen: the series' print format chooses whether
// the new invoice is printed on a dot-matrix form, registered with the older electronic-invoice
// service with its receipt ticket, or handed to the invoice issue. It is the collection screen's
// output hook (FijarSalidaFactura), set at start-up.
#include <QString>

#include "collection_outputs/MaquetasMatriz.h"

namespace tramonta
{

// What a format number leads to.
enum class SalidaDeFormato {
    Ninguna, // not issued from the collection screen: the screen stays open
    FormaMatriz,
    TicketPOS, // the older electronic invoice (EmitirTicketPOS)
    Emision,   // the invoice issue (EmitirFactura) with three zero amounts
};

struct RutaDeFactura {
    SalidaDeFormato salida = SalidaDeFormato::Ninguna;
    MaquetaMatriz layout; // FormaMatriz only
    // The collection screen is closed once the output is done (by the output itself, or by the
    // output step after the invoice issue).
    bool cierraCobro = false;
};

RutaDeFactura RutaDeFormato(int formato);

// Reads the page length and format of `serie` (qorGetFacturas "A") and runs the one output its
// format names. A series without a format row or with no format says so and leaves the screen open.
void ImprimirFactura(const QString& serie, long long numero);

} // namespace tramonta
