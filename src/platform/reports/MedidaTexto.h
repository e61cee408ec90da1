#pragma once
// Measuring report texts as they print: the printer layer's fonts, measured on a surface where one
// dot is one twip, kept per font so that a long report does not measure its fonts again per row.
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "platform/printing/Fuentes.h"
#include "platform/reports/Informe.h"

namespace tramonta
{

struct MedidaFuente {
    FuenteResuelta fuente;
    std::unique_ptr<QFontMetricsF> medidas;
    double altoLinea = 0;
    double blanco = 0; // a blank's width
    double ancho(const QString& texto) const;
    // A width the text cannot exceed, from its characters' own advances and without shaping it;
    // negative when a character is outside Latin-1.
    double cota(const QString& texto) const;
    std::array<float, 256> avances{}; // of the Latin-1 characters, filled when the font is first asked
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
// Twips a text keeps clear of a side of its box that carries a border line.
inline constexpr double Sangria = 60;
// The smallest letter a text steps down to, and the step, in points.
inline constexpr double TamanoMinimo = 4;
inline constexpr double PasoTamano = 0.5;

// A text fitted to its box: the letter it prints in and its lines, and how far its lines keep from
// the box's left and right sides.
struct TextoAjustado {
    EstadoFuente fuente;
    QStringList lineas;
    double izquierda = 0;
    double derecha = 0;
    double anchoUnico = -1; // the width of a text that fits on one line as it is, measured
};

// Fits a text to a box `ancho` twips wide. A word never breaks inside: lines wrap at blanks, and a
// word (an amount, a line that must not wrap) wider than the room steps the letter down until it
// fits. Only a word that the smallest letter cannot hold either is cut, and an amount is never cut
// (it runs past its box's left side instead).
TextoAjustado AjustarTexto(const EstadoFuente& fuente, const QString& texto, double ancho,
                           Alineacion alineacion, const Bordes& bordes, bool ajustar);

// Fills the element's lines and letter from its text, font, alignment and box: the first line always
// prints, further ones while they fit in the box whole.
void ColocarLineas(Elemento& e);
// The same from the element's text already fitted to its box (AjustarTexto with the same text, font,
// width, alignment and borders).
void ColocarLineas(Elemento& e, const TextoAjustado& ajuste);

} // namespace tramonta
