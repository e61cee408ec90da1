#pragma once
// The layouts the invoice issue can print, one entry per layout procedure. The dispatcher
// (EmitirFactura) reaches them only through this table, so tests put recording stand-ins in their
// place. A layout that is written adds its line to MaquetasDelPrograma() (Maquetas.cpp); an entry
// left empty is a format this program cannot print yet.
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
    MaquetaFactura ImprimirFormato1; // formats 1 and 32
    MaquetaCopia ImprimirFormato29;
    MaquetaImporte ImprimirFormato40;
    MaquetaImporte ImprimirFormato41;
    MaquetaImporte ImprimirFormato42;
    MaquetaFactura ImprimirFormato250;
    MaquetaCopia ImprimirFormato251;
    MaquetaCopia ImprimirFormato300;
    MaquetaFactura ImprimirFormato301;
    MaquetaCopia ImprimirFormato304;
    MaquetaCopia ImprimirFormato310;
    MaquetaImporte ImprimirFormato311;
};

// The layouts built into the program.
Maquetas MaquetasDelPrograma();

// The table the dispatcher uses; MaquetasDelPrograma() until replaced.
const Maquetas& MaquetasActuales();
// Replaces the table (tests); answers the previous one.
Maquetas InstalarMaquetas(Maquetas maquetas);

} // namespace tramonta
