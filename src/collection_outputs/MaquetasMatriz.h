#pragma once
// The dot-matrix form layouts the collection screen's output step can print: one member per layout
// procedure, named like it (each written in the file named for its format, FormatosMatriz.h). The
// output step (RutaDeFormato) reads them only from the current table (MaquetasMatrizActuales) and
// maps each format number to its member in one switch; tests install recording stand-ins with
// InstalarMaquetasMatriz. MaquetasMatrizDelPrograma() fills every member. A member left empty (only a
// stand-in table has one) makes its number lead to no output.
//
// The invoice issue's layouts have a table of the same shape: printformats/Maquetas.h.
#include <QString>
#include <functional>

namespace tramonta
{

// Series and number as invoicing returned them, and the page length in inches. False when the
// invoice was not printed whole; the reason has been shown.
using MaquetaMatriz = std::function<bool(const QString& serie, long long numero, double largo)>;

struct MaquetasMatriz {
    MaquetaMatriz ImprimirFormato11;
    MaquetaMatriz ImprimirFormato15;
    MaquetaMatriz ImprimirFormato19;
    MaquetaMatriz ImprimirFormato25;
    MaquetaMatriz ImprimirFormato35;
    MaquetaMatriz ImprimirFormato37; // Formatos37y38
    MaquetaMatriz ImprimirFormato38; // Formatos37y38
};

// The layouts built into the program.
MaquetasMatriz MaquetasMatrizDelPrograma();

// The table the output step uses; MaquetasMatrizDelPrograma() until replaced.
const MaquetasMatriz& MaquetasMatrizActuales();
// Replaces the table (tests); answers the previous one.
MaquetasMatriz InstalarMaquetasMatriz(MaquetasMatriz maquetas);

} // namespace tramonta
