/*
 * Draws the icons in code, so no image files are needed. Each entry pairs a key with a small
 * drawing function, which receives a painter already prepared on a blank 32 by 32 canvas and works
 * in pixel coordinates from the top left. Shapes are painted in order, later ones covering earlier
 * ones, so the sequence inside a drawing matters. Every icon has its own painter, so a pen or
 * brush set for one never carries over to the next. Each call draws the whole set again.
 */
#include "shell/Iconos.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace tramonta
{

namespace
{

const QColor Tinta(0x26, 0x32, 0x38);
const QColor Azul(0x1E, 0x63, 0xB5);
const QColor Verde(0x2E, 0x7D, 0x32);
const QColor Rojo(0xC6, 0x28, 0x28);
const QColor Oro(0xF2, 0xB1, 0x34);
const QColor Gris(0x90, 0xA4, 0xAE);
const QColor Papel(0xFA, 0xFA, 0xFA);

QImage dibujar(const std::function<void(QPainter&)>& f)
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill the ground would show leftovers
    // instead of being transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The default outline; a drawing that sets no pen of its own gets this thin dark line around
    // its shapes.
    p.setPen(QPen(Tinta, 1.5));
    f(p);
    return img;
}

// The head's base and the shaft meet at y 16. Pointing up, the arrow runs from y 4 to 27; pointing
// down, from 5 to 28, its mirror image.
void flecha(QPainter& p, bool arriba, const QColor& c)
{
    QPolygonF punta = arriba ? QPolygonF({QPointF(16, 4), QPointF(27, 16), QPointF(5, 16)})
                             : QPolygonF({QPointF(16, 28), QPointF(27, 16), QPointF(5, 16)});
    p.setBrush(c);
    p.drawPolygon(punta);
    p.drawRect(arriba ? QRectF(11, 16, 10, 11) : QRectF(11, 5, 10, 11));
}

} // namespace

std::vector<Icono> IconosDelPrograma()
{
    std::vector<Icono> r;
    // Draws at once and appends, so the order of the calls below is the order of the returned
    // list.
    auto agregar = [&](const char* clave, const std::function<void(QPainter&)>& f) {
        r.push_back({QString::fromLatin1(clave), dibujar(f)});
    };
    agregar("carpeta", [](QPainter& p) {
        p.setBrush(Oro);
        p.drawRoundedRect(QRectF(3, 9, 26, 18), 2, 2);
        p.drawRect(QRectF(3, 6, 10, 4));
    });
    agregar("documento", [](QPainter& p) {
        p.setBrush(Papel);
        p.drawRect(QRectF(7, 3, 18, 26));
        // Gives four text lines, at y 9, 13, 17 and 21.
        for (int y = 9; y <= 23; y += 4)
            p.drawLine(QPointF(10, y), QPointF(22, y));
    });
    agregar("moneda", [](QPainter& p) {
        p.setBrush(Oro);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawEllipse(QRectF(9, 9, 14, 14));
    });
    agregar("billete", [](QPainter& p) {
        p.setBrush(QColor(0xA5, 0xD6, 0xA7));
        p.drawRect(QRectF(2, 8, 28, 16));
        p.setBrush(Verde);
        p.drawEllipse(QRectF(12, 11, 8, 10));
    });
    agregar("caja", [](QPainter& p) {
        p.setBrush(Gris);
        p.drawRect(QRectF(4, 14, 24, 14));
        p.setBrush(Papel);
        p.drawRect(QRectF(8, 4, 16, 9));
        p.setBrush(Tinta);
        p.drawRect(QRectF(8, 18, 4, 3));
        p.drawRect(QRectF(14, 18, 4, 3));
        p.drawRect(QRectF(20, 18, 4, 3));
    });
    agregar("tarjeta", [](QPainter& p) {
        p.setBrush(Azul);
        p.drawRoundedRect(QRectF(2, 7, 28, 19), 3, 3);
        p.setBrush(Tinta);
        p.drawRect(QRectF(2, 11, 28, 4));
        p.setBrush(Oro);
        p.drawRect(QRectF(6, 18, 7, 5));
    });
    agregar("usuario", [](QPainter& p) {
        p.setBrush(Azul);
        p.drawEllipse(QRectF(10, 3, 12, 12));
        // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0
        // to 180 * 16 is the upper half of the circle: shoulders from y 17 to 29.
        p.drawChord(QRectF(4, 17, 24, 24), 0, 180 * 16);
    });
    agregar("llave", [](QPainter& p) {
        p.setBrush(Oro);
        p.drawEllipse(QRectF(3, 9, 13, 13));
        p.drawRect(QRectF(15, 14, 14, 4));
        p.drawRect(QRectF(24, 18, 3, 5));
    });
    agregar("candado", [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        // The half arc ends at mid-height of its rectangle, y 3 + 16 / 2 = 11; the two lines carry
        // it down to the body's top at y 14.
        p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
        p.drawLine(QPointF(9, 11), QPointF(9, 14));
        p.drawLine(QPointF(23, 11), QPointF(23, 14));
        p.setBrush(Oro);
        p.drawRect(QRectF(6, 14, 20, 15));
    });
    agregar("impresora", [](QPainter& p) {
        p.setBrush(Papel);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(Gris);
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        // Painted after the body so that the printed sheet covers its lower edge.
        p.setBrush(Papel);
        p.drawRect(QRectF(9, 20, 14, 9));
    });
    agregar("calendario", [](QPainter& p) {
        p.setBrush(Papel);
        p.drawRect(QRectF(4, 6, 24, 22));
        p.setBrush(Rojo);
        p.drawRect(QRectF(4, 6, 24, 6));
        p.setBrush(Tinta);
        // Two rows (y 15 and 20) of three day marks (x 8, 13 and 18); the next steps, 25 and 23,
        // pass the limits.
        for (int y = 15; y <= 23; y += 5)
            for (int x = 8; x <= 22; x += 5)
                p.drawRect(QRectF(x, y, 2, 2));
    });
    agregar("grafica", [](QPainter& p) {
        p.setBrush(Azul);
        // Top plus height is 28 for each of the three bars, which keeps them on one baseline: 18 +
        // 10, 10 + 18, 4 + 24.
        p.drawRect(QRectF(5, 18, 5, 10));
        p.setBrush(Verde);
        p.drawRect(QRectF(13, 10, 5, 18));
        p.setBrush(Oro);
        p.drawRect(QRectF(21, 4, 5, 24));
    });
    agregar("aceptar", [](QPainter& p) {
        p.setPen(QPen(Verde, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
    });
    agregar("cancelar", [](QPainter& p) {
        p.setPen(QPen(Rojo, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
    });
    agregar("favorito", [](QPainter& p) {
        QPolygonF estrella;
        // Ten corners 36 degrees apart, alternating between the outer radius 13 and the inner 5.5.
        // The quarter turn subtracted puts the first tip straight up, as y grows downwards: i = 0
        // gives (16, 4). The centre sits at y 17 because the lower tips reach only about 27.5,
        // which balances the star in the square.
        for (int i = 0; i < 10; ++i) {
            double radio = i % 2 ? 5.5 : 13.0;
            double a = 3.14159265 / 5 * i - 3.14159265 / 2;
            estrella << QPointF(16 + radio * std::cos(a), 17 + radio * std::sin(a));
        }
        p.setBrush(Oro);
        p.drawPolygon(estrella);
    });
    agregar("configuracion", [](QPainter& p) {
        p.setBrush(Gris);
        for (int i = 0; i < 8; ++i) {
            // Save and restore keep each tooth's shift and turn from adding to the next one's, and
            // leave the circles below in plain coordinates.
            p.save();
            p.translate(16, 16);
            p.rotate(45 * i);
            p.drawRect(QRectF(-2.5, -14, 5, 6));
            p.restore();
        }
        // Drawn over the teeth: they reach inwards to 8 from the centre and the disc has radius
        // 10, so their inner ends are hidden.
        p.drawEllipse(QRectF(6, 6, 20, 20));
        p.setBrush(Papel);
        p.drawEllipse(QRectF(12, 12, 8, 8));
    });
    agregar("buscar", [](QPainter& p) {
        p.setBrush(QColor(0xBB, 0xDE, 0xFB));
        p.drawEllipse(QRectF(4, 4, 17, 17));
        // Changed only after the lens is drawn, which keeps its thin outline while the handle gets
        // a thick, round-ended stroke.
        p.setPen(QPen(Tinta, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(27, 27));
    });
    agregar("salir", [](QPainter& p) {
        p.setBrush(QColor(0x8D, 0x6E, 0x63));
        p.drawRect(QRectF(6, 3, 16, 26));
        p.setBrush(Oro);
        p.drawEllipse(QRectF(17, 15, 3, 3));
        p.setPen(QPen(Rojo, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 16), QPointF(30, 16));
    });
    agregar("agregar", [](QPainter& p) {
        p.setBrush(Verde);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        // The disc already has its dark outline; from here the pale pen draws only the strokes of
        // the sign.
        p.setPen(QPen(Papel, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 9), QPointF(16, 23));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
    });
    agregar("quitar", [](QPainter& p) {
        p.setBrush(Rojo);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(QPen(Papel, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
    });
    agregar("subir", [](QPainter& p) { flecha(p, true, Azul); });
    agregar("bajar", [](QPainter& p) { flecha(p, false, Azul); });
    agregar("grabar", [](QPainter& p) {
        p.setBrush(Azul);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Papel);
        p.drawRect(QRectF(9, 4, 14, 8));
        p.drawRect(QRectF(8, 17, 16, 11));
    });
    agregar("actualizar", [](QPainter& p) {
        p.setPen(QPen(Verde, 4, Qt::SolidLine, Qt::RoundCap));
        // Starts at 30 degrees and sweeps 280, ending at 310, which leaves an 80 degree gap on the
        // right. The arrowhead below sits at the starting end.
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 280 * 16);
        // Back to the thin pen, or the arrowhead would get a thick green border.
        p.setPen(QPen(Tinta, 1.5));
        p.setBrush(Verde);
        p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(29, 8), QPointF(21, 13)}));
    });
    agregar("inicio", [](QPainter& p) {
        p.setBrush(Rojo);
        p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 15), QPointF(2, 15)}));
        p.setBrush(Papel);
        // The walls begin at y 15, exactly where the roof's base lies.
        p.drawRect(QRectF(6, 15, 20, 14));
        p.setBrush(QColor(0x8D, 0x6E, 0x63));
        p.drawRect(QRectF(13, 20, 6, 9));
    });
    agregar("reporte", [](QPainter& p) {
        p.setBrush(Papel);
        p.drawRect(QRectF(6, 3, 20, 26));
        p.setBrush(Azul);
        // These bars share the baseline y 25, inside the page that ends at 29: 18 + 7, 13 + 12, 9
        // + 16.
        p.drawRect(QRectF(10, 18, 3, 7));
        p.setBrush(Verde);
        p.drawRect(QRectF(15, 13, 3, 12));
        p.setBrush(Oro);
        p.drawRect(QRectF(20, 9, 3, 16));
    });
    return r;
}

} // namespace tramonta
