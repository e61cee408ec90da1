/*
 * Draws report pages that are already laid out, either through a painter at a chosen resolution or
 * as a document on the shared printer. Positions and line breaks arrive fixed in twips, so nothing
 * here wraps or moves text. The painter route scales each coordinate itself, while the printer
 * route switches the printer to twips and passes coordinates unchanged. Elements are drawn in
 * their stored order, so a later one covers an earlier one. Printing a report lays it out first if
 * needed, then sends the whole set of pages once per copy.
 */
#include "platform/reports/PintarInforme.h"

#include <QFontMetricsF>
#include <optional>

#include "platform/dialogs/Dialogos.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/MedidaTexto.h"

namespace tramonta
{

namespace
{

// The thin borders of a label, as lines on its sides.
template <class F> void bordes(const Elemento& e, F&& linea)
{
    // Works in twips and leaves the drawing to `linea`, so the painter and the printer share one
    // choice of sides.
    const QRectF& r = e.rect;
    if (e.bordes.arriba)
        linea(QLineF(r.topLeft(), r.topRight()));
    if (e.bordes.abajo)
        linea(QLineF(r.bottomLeft(), r.bottomRight()));
    if (e.bordes.izquierda)
        linea(QLineF(r.topLeft(), r.bottomLeft()));
    if (e.bordes.derecha)
        linea(QLineF(r.topRight(), r.bottomRight()));
}

// Where the painter puts an image: the whole box when stretched, otherwise the largest size of the
// same proportions, held at the box's top left. A 200 x 100 image in a 1000 x 1000 box takes 1000
// x 500.
QRectF rectImagen(const Elemento& e)
{
    if (e.estirar || e.imagen.isNull())
        return e.rect;
    return QRectF(e.rect.topLeft(), QSizeF(e.imagen.size()).scaled(e.rect.size(), Qt::KeepAspectRatio));
}

} // namespace

void PintarPagina(QPainter& pintor, const Pagina& pagina, double ppp)
{
    // Device dots per twip: at 96 dots per inch, 1440 twips become 96 dots.
    const double k = ppp / 1440.0;
    auto R = [k](const QRectF& r) { return QRectF(r.topLeft() * k, r.size() * k); };
    // A pen is at least one dot wide, so thin lines survive low resolutions: 15 twips are 1 dot at
    // 96 per inch, but would be 0.75 at 72.
    auto pluma = [&](const QColor& c, double grosor) { return QPen(c, std::max(1.0, grosor * k)); };
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, false);
    pintor.setRenderHint(QPainter::TextAntialiasing, true);
    // A page sets few fonts and colours: the painter's are changed only when an element needs others.
    const EstadoFuente* fuente = nullptr;
    // Already in device dots, unlike the twips of the elements, so it is added after scaling.
    double ascenso = 0;
    std::optional<QColor> plumaTexto; // the pen is a text's colour, or a line's when empty
    for (const Elemento& e : pagina.elementos) {
        switch (e.clase) {
        case Elemento::Clase::Fondo:
            pintor.fillRect(R(e.rect), e.fondo);
            break;
        case Elemento::Clase::Caja:
            if (e.fondo.isValid())
                pintor.fillRect(R(e.rect), e.fondo);
            pintor.setPen(pluma(e.color, e.grosor));
            plumaTexto.reset();
            pintor.setBrush(Qt::NoBrush);
            pintor.drawRect(R(e.rect));
            break;
        case Elemento::Clase::Linea:
            pintor.setPen(pluma(e.color, e.grosor));
            plumaTexto.reset();
            pintor.drawLine(QLineF(e.linea.p1() * k, e.linea.p2() * k));
            break;
        case Elemento::Clase::Imagen:
            pintor.drawImage(R(rectImagen(e)), e.imagen);
            break;
        case Elemento::Clase::Texto: {
            if (e.fondo.isValid())
                pintor.fillRect(R(e.rect), e.fondo);
            if (e.bordes.alguno()) {
                pintor.setPen(pluma(Qt::black, 15));
                // The borders leave the pen black; forgetting the text colour makes the text below
                // set its own again.
                plumaTexto.reset();
                bordes(e, [&](const QLineF& l) { pintor.drawLine(QLineF(l.p1() * k, l.p2() * k)); });
            }
            if (e.lineas.empty())
                break;
            if (!fuente || !(*fuente == e.fuente)) {
                const MedidaFuente& m = MedidaTexto::De(e.fuente);
                pintor.setFont(m.fuente.fuente);
                // The layout stores the top of each line, but drawText takes the baseline, so the
                // ascent is measured on the device being painted.
                ascenso = QFontMetricsF(m.fuente.fuente, pintor.device()).ascent();
                fuente = &e.fuente;
            }
            if (plumaTexto != e.color) {
                pintor.setPen(e.color);
                plumaTexto = e.color;
            }
            for (const auto& l : e.lineas)
                pintor.drawText(QPointF(l.x * k, l.y * k + ascenso), l.texto);
            break;
        }
        }
    }
    pintor.restore();
}

QImage ImagenPagina(const Pagina& pagina, double ppp)
{
    const double k = ppp / 1440.0;
    // At least one dot each way, since an image with a zero side is null and cannot be painted on.
    QImage img(qMax(1, qRound(pagina.papel.width() * k)), qMax(1, qRound(pagina.papel.height() * k)),
               QImage::Format_RGB32);
    // Dots per metre: 96 per inch gives 3780. It is set before the painter opens, because font
    // metrics on this image depend on its resolution.
    const int ppm = qRound(ppp / 0.0254);
    img.setDotsPerMeterX(ppm);
    img.setDotsPerMeterY(ppm);
    img.fill(Qt::white);
    QPainter p(&img);
    PintarPagina(p, pagina, ppp);
    p.end();
    return img;
}

void ImprimirPaginas(const std::vector<Pagina>& paginas, const QString& titulo)
{
    Impresora& pr = Printer;
    pr.KillDoc();
    if (paginas.empty())
        return;
    // The layout's paper serves this document only; the printer keeps its own for the next jobs.
    const std::optional<QSizeF> previo = pr.Papel();
    // Puts back the text colour and the paper on every way out, including an exception. It holds
    // references, so `previo` must be declared before it; an empty `previo` means no paper had
    // been fixed.
    struct Restaurar {
        Impresora& pr;
        const std::optional<QSizeF>& previo;
        ~Restaurar()
        {
            pr.ForeColor(Qt::black);
            if (previo)
                pr.FijarPapel(*previo);
            else
                pr.QuitarPapel();
        }
    } restaurar{pr, previo};
    // Twips to inches to millimetres: 12240 twips are 8.5 inches, or 215.9 mm. The first page's
    // paper serves the whole document.
    pr.FijarPapel(paginas.front().papel / TwipsPorPulgada * 25.4);
    pr.TituloDocumento(titulo);
    pr.ScaleMode(Escala::Twips);
    auto linea = [&](const QLineF& l, const QColor& c, double grosor) {
        Figura f;
        f.clase = Figura::Clase::Linea;
        f.linea = l;
        f.color = c;
        f.grosor = grosor;
        pr.Dibujar(f);
    };
    auto rect = [&](Figura::Clase clase, const QRectF& r, const QColor& c, double grosor = 15) {
        Figura f;
        f.clase = clase;
        f.rect = r;
        f.color = c;
        f.grosor = grosor;
        pr.Dibujar(f);
    };
    try {
        for (size_t i = 0; i < paginas.size(); ++i) {
            // Called between pages only: three pages make two calls, with no blank sheet at the
            // end.
            if (i > 0)
                pr.NewPage();
            for (const Elemento& e : paginas[i].elementos) {
                switch (e.clase) {
                case Elemento::Clase::Fondo:
                    rect(Figura::Clase::Relleno, e.rect, e.fondo);
                    break;
                case Elemento::Clase::Caja:
                    if (e.fondo.isValid())
                        rect(Figura::Clase::Relleno, e.rect, e.fondo);
                    rect(Figura::Clase::Marco, e.rect, e.color, e.grosor);
                    break;
                case Elemento::Clase::Linea:
                    linea(e.linea, e.color, e.grosor);
                    break;
                case Elemento::Clase::Imagen: {
                    // Takes the full box and the stretch flag, not the rectangle from rectImagen.
                    Figura f;
                    f.clase = Figura::Clase::Imagen;
                    f.rect = e.rect;
                    f.imagen = e.imagen;
                    f.estirar = e.estirar;
                    pr.Dibujar(f);
                    break;
                }
                case Elemento::Clase::Texto:
                    if (e.fondo.isValid())
                        rect(Figura::Clase::Relleno, e.rect, e.fondo);
                    bordes(e, [&](const QLineF& l) { linea(l, Qt::black, 15); });
                    if (e.lineas.empty())
                        break;
                    // The letter set by ColocarLineas, which may be smaller than the designed one.
                    pr.FontName(e.fuente.nombre);
                    pr.FontSize(e.fuente.tamano);
                    pr.FontBold(e.fuente.negrita);
                    pr.FontItalic(e.fuente.cursiva);
                    pr.ForeColor(e.color);
                    for (const auto& l : e.lineas) {
                        // Each line is placed explicitly by its top, with no ascent added as in
                        // PintarPagina.
                        pr.CurrentX(l.x);
                        pr.CurrentY(l.y);
                        pr.Print(l.texto, Salto::Ninguno);
                    }
                    break;
                }
            }
        }
    } catch (const ErrorImpresora&) {
        // Half a report is not carried into the printer's next document.
        pr.KillDoc();
        // Passed on so that PrintReport can show the message and stop the remaining copies.
        throw;
    }
    pr.EndDoc();
}

// Returns false when the layout fails or the printer reports an error. Each copy is a complete
// document, so two copies come out as two full sets; zero copies print nothing and still return
// true.
bool Informe::PrintReport(int copias)
{
    if (!generado_ && !Run())
        return false;
    const QString previa = Printer.DeviceName();
    // An empty DeviceName keeps the current printer.
    const bool otra = !DeviceName.isEmpty() && DeviceName != previa;
    if (otra)
        Printer.Elegir(DeviceName);
    bool bien = true;
    try {
        for (int i = 0; i < copias; ++i)
            ImprimirPaginas(paginas_, Caption);
    } catch (const ErrorImpresora& e) {
        MensajeError(e.mensaje());
        bien = false;
    }
    // Placed after the catch, so the earlier printer is chosen again after a printer error too.
    if (otra)
        Printer.Elegir(previa);
    return bien;
}

} // namespace tramonta
