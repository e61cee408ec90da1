#pragma once
// Measuring report texts as they print: the printer layer's fonts, measured on a surface where one
// dot is one twip, kept per font so that a long report does not measure its fonts again per row.
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/printing/Fuentes.h"

namespace tramonta
{

struct Elemento;

struct MedidaFuente {
    FuenteResuelta fuente;
    std::unique_ptr<QFontMetricsF> medidas;
    double altoLinea = 0;
    double ancho(const QString& texto) const;
};

namespace MedidaTexto
{
const MedidaFuente& De(const EstadoFuente& estado);
} // namespace MedidaTexto

// Lines of a text in a box `ancho` twips wide: at line breaks, and with `ajustar` at the last blank
// that fits (a word wider than the box is cut where the box ends).
QStringList PartirTexto(const MedidaFuente& m, const QString& texto, double ancho, bool ajustar);

// Twips a right-aligned line keeps clear of its box's right side, as far as its box has room.
inline constexpr double MargenDerecho = 60;

// Fills the element's lines from its text, font, alignment and box: the first line always prints,
// further ones while they fit in the box whole.
void ColocarLineas(Elemento& e);

} // namespace tramonta
