#include "platform/printing/Fuentes.h"

#include <QFontMetricsF>
#include <QImage>

namespace tramonta
{

namespace
{

// Receipt printers: font A is 12 x 24 dots and font B 9 x 17 dots at 180 dpi (15 and 20 characters
// to the inch); the digits after the letter are the width and height multipliers, and "[255]" is
// the same font with the extended character page. Line feed is the printer's 1/6 inch, twice that
// for double-height fonts. Dot-matrix draft fonts print at their named pitch with 1/6 inch lines.
const FilaFuente kTabla[] = {
    {"FontA11", "Liberation Mono", 15, 9, 12},
    {"FontA21", "Liberation Mono", 7.5, 9, 12},
    {"FontB11", "Liberation Mono", 20, 7, 12},
    {"FontB11[255]", "Liberation Mono", 20, 7, 12},
    {"FontB12", "Liberation Mono", 20, 14, 24},
    {"FontB12[255]", "Liberation Mono", 20, 14, 24},
    {"FontB22", "Liberation Mono", 10, 14, 24},
    {"Draft 6cpi", "Liberation Mono", 6, 10, 12},
    {"Draft 20cpi", "Liberation Mono", 20, 10, 12},
    {"Arial", "Liberation Sans", 0, 0, 0},
    {"Arial Narrow", "Liberation Sans Narrow", 0, 0, 0},
    {"Courier New", "Liberation Mono", 0, 0, 0},
    {"Consolas", "Liberation Mono", 0, 0, 0},
};

constexpr double kTwipsPorPunto = 20;
constexpr double kTwipsPorPulgada = 1440;

// Text is measured on a surface of 1440 dots to the inch, so one dot is one twip.
const QImage& superficieTwips()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int puntosPorMetro = qRound(kTwipsPorPulgada / 0.0254);
        i.setDotsPerMeterX(puntosPorMetro);
        i.setDotsPerMeterY(puntosPorMetro);
        return i;
    }();
    return img;
}

} // namespace

const FilaFuente* BuscarFuente(const QString& nombre)
{
    const QString n = nombre.trimmed();
    for (const FilaFuente& f : kTabla)
        if (n.compare(QLatin1String(f.nombre), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

FuenteResuelta ResolverFuente(const EstadoFuente& estado)
{
    FuenteResuelta r;
    const FilaFuente* fila = BuscarFuente(estado.nombre);
    QFont f;
    if (fila) {
        f.setFamilies({QString::fromLatin1(fila->cara), QStringLiteral("DejaVu Sans Mono")});
        if (fila->cpi > 0)
            f.setStyleHint(QFont::Monospace);
    } else {
        f.setFamilies({estado.nombre.trimmed()});
    }
    const double puntos = fila && fila->puntos > 0 ? fila->puntos : estado.tamano;
    f.setPointSizeF(puntos > 0 ? puntos : 10);
    f.setBold(estado.negrita);
    f.setItalic(estado.cursiva);
    f.setKerning(false);
    // Glyph widths must scale with the size, not snap to screen pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    r.fuente = f;

    if (fila && fila->cpi > 0)
        r.paso = kTwipsPorPulgada / fila->cpi;
    if (fila && fila->interlineado > 0)
        r.altoLinea = fila->interlineado * kTwipsPorPunto;
    else
        r.altoLinea = QFontMetricsF(f, &superficieTwips()).lineSpacing();
    return r;
}

double AnchoTexto(const FuenteResuelta& fuente, const QString& texto)
{
    if (fuente.residente())
        return fuente.paso * texto.size();
    return QFontMetricsF(fuente.fuente, &superficieTwips()).horizontalAdvance(texto);
}

} // namespace tramonta
