#pragma once
// The invoice issue's layouts: one member per layout procedure, named like it, with the file it is
// written in. EmitirFactura reads them only from the current table (MaquetasActuales) and maps each
// format number to its member in one switch; tests install recording stand-ins with
// InstalarMaquetas. MaquetasDelPrograma() fills every member. A member left empty (only a stand-in
// table has one) is said as a format not available, before anything is certified.
//
// The dot-matrix forms of the collection screen have a table of the same shape:
// collection_outputs/MaquetasMatriz.h.
#include <QString>
#include <functional>

#include "platform/text/Decimal.h"

namespace tramonta
{

// Series and number.
using MaquetaFactura = std::function<void(const QString& serie, long long numero)>;
// Series, number and the copy label ("ORIGINAL - CLIENTE", "COPIA - ARCHIVO" or "").
using MaquetaCopia = std::function<void(const QString& serie, long long numero, const QString& copia)>;
// Series, number and the amount the report form decides by (format 311 the total, 40 to 42 the
// amount paid).
using MaquetaImporte = std::function<void(const QString& serie, long long numero, const Decimal& importe)>;

struct Maquetas {
    MaquetaFactura ImprimirFormato1;   // formats 1 and 32; TicketsRegionales
    MaquetaCopia ImprimirFormato29;    // TicketsRegionales
    MaquetaImporte ImprimirFormato40;  // FormasSalvador
    MaquetaImporte ImprimirFormato41;  // FormasSalvador
    MaquetaImporte ImprimirFormato42;  // FormasSalvador
    MaquetaFactura ImprimirFormato250; // TicketsFEL
    MaquetaCopia ImprimirFormato251;   // TicketsFEL
    MaquetaCopia ImprimirFormato300;   // FacturasFEL
    MaquetaFactura ImprimirFormato301; // TicketsFEL
    MaquetaCopia ImprimirFormato304;   // FacturasFEL
    MaquetaCopia ImprimirFormato310;   // TicketsRegionales
    MaquetaImporte ImprimirFormato311; // FormaCambiaria
};

// The layouts built into the program.
Maquetas MaquetasDelPrograma();

// The table the dispatcher uses; MaquetasDelPrograma() until replaced.
const Maquetas& MaquetasActuales();
// Replaces the table (tests); answers the previous one.
Maquetas InstalarMaquetas(Maquetas maquetas);

} // namespace tramonta
