#pragma once
// How a font name asked by a layout becomes a face on paper. The fonts that live in receipt and
// dot-matrix printers have no file of their own here: one table maps each to a monospace face drawn
// at the printer's exact pitch, and the page fonts to their metric twins.
#include <QFont>
#include <QString>

namespace tramonta
{

// The font settings a layout gives the printer.
struct EstadoFuente {
    QString nombre = QStringLiteral("Arial");
    double tamano = 10; // points; printer-resident fonts ignore it
    bool negrita = false;
    bool cursiva = false;

    bool operator==(const EstadoFuente&) const = default;
};

// A font ready to draw and to measure.
struct FuenteResuelta {
    QFont fuente;
    // Twips from one character to the next for printer-resident fonts; 0 = the face's own widths.
    double paso = 0;
    // Twips from one printed line to the next.
    double altoLinea = 0;

    bool residente() const { return paso > 0; }
};

// One row of the font table.
struct FilaFuente {
    const char* nombre;  // as layouts ask for it (compared without regard to case)
    const char* cara;    // face that draws it
    double cpi;          // characters per inch; 0 = the face's own widths
    double puntos;       // size of the face; 0 = the size the layout set
    double interlineado; // points from line to line; 0 = the face's own line spacing
};

// The table's row for a name (trimmed, any case); null for a name the table does not hold, which is
// then asked of the system by that name at the layout's size.
const FilaFuente* BuscarFuente(const QString& nombre);

FuenteResuelta ResolverFuente(const EstadoFuente& estado);

// Width of a text in twips, as it prints.
double AnchoTexto(const FuenteResuelta& fuente, const QString& texto);

} // namespace tramonta
