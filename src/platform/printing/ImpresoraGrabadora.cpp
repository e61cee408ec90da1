/*
 * Records print operations as text lines instead of printing them. Abrir writes the document's
 * opening lines, then hands the new document shared pointers to the provider's line list, ended
 * counter and pending end failure. Documents therefore append to one transcript in call order, and
 * it stays readable after they are destroyed. Numbers and texts pass through NumeroTranscripcion
 * and TextoTranscripcion, which keep the output stable and each operation on one line.
 */
#include "platform/printing/ImpresoraGrabadora.h"

#include <cmath>
#include <optional>

namespace tramonta
{

namespace
{

constexpr double kTwipsPorMilimetro = TwipsPorPulgada / 25.4;

QString papelTexto(const QSizeF& mm)
{
    return QStringLiteral("papel %1x%2mm")
        .arg(NumeroTranscripcion(mm.width(), 2), NumeroTranscripcion(mm.height(), 2));
}

class DocumentoGrabado : public DocumentoImpresion
{
public:
    DocumentoGrabado(std::shared_ptr<QStringList> lineas, std::shared_ptr<int> terminados,
                     std::shared_ptr<QString> fallaTerminar, const std::optional<QSizeF>& papel)
        : lineas_(std::move(lineas)), terminados_(std::move(terminados)),
          fallaTerminar_(std::move(fallaTerminar))
    {
        // Without paper the area is Letter: 215.9 mm / 25.4 = 8.5 inches, or 12240 twips at 1440
        // to the inch.
        fijarArea(papel.value_or(QSizeF(215.9, 279.4)));
    }

    QSizeF AreaImprimible() const override { return area_; }

    void Escribir(const Trazo& t) override
    {
        // ultima_ starts empty in each document, so its first text is preceded by a font line even
        // when the previous document ended in the same font.
        if (!ultima_ || !(*ultima_ == t.estado)) {
            QString l =
                QStringLiteral("fuente %1 %2")
                    .arg(TextoTranscripcion(t.estado.nombre), NumeroTranscripcion(t.estado.tamano, 2));
            if (t.estado.negrita)
                l += QStringLiteral(" negrita");
            if (t.estado.cursiva)
                l += QStringLiteral(" cursiva");
            *lineas_ << l;
            ultima_ = t.estado;
        }
        const bool cm = t.escala == Escala::Centimetros;
        // Centimetres need more places than twips: 0.01 cm is about 5.7 twips, so two decimals
        // would hide small shifts in position.
        const int d = cm ? 4 : 2;
        QString l = QStringLiteral("texto %1,%2%3 %4")
                        .arg(NumeroTranscripcion(t.xEscala, d), NumeroTranscripcion(t.yEscala, d),
                             cm ? QStringLiteral(" cm") : QString(), TextoTranscripcion(t.texto));
        if (t.salto == Salto::Ninguno)
            l += QLatin1Char(';');
        if (t.color != QColor(Qt::black))
            l += QLatin1Char(' ') + t.color.name();
        *lineas_ << l;
    }

    void Dibujar(const Figura& f) override
    {
        auto n = [](double v) { return NumeroTranscripcion(v, 2); };
        switch (f.clase) {
        case Figura::Clase::Linea:
            *lineas_ << QStringLiteral("linea %1,%2 %3,%4 %5")
                            .arg(n(f.linea.x1()), n(f.linea.y1()), n(f.linea.x2()), n(f.linea.y2()),
                                 f.color.name());
            break;
        case Figura::Clase::Marco:
        case Figura::Clase::Relleno:
            *lineas_ << QStringLiteral("%1 %2,%3 %4x%5 %6")
                            .arg(f.clase == Figura::Clase::Marco ? QStringLiteral("marco")
                                                                 : QStringLiteral("relleno"),
                                 n(f.rect.x()), n(f.rect.y()), n(f.rect.width()), n(f.rect.height()),
                                 f.color.name());
            break;
        case Figura::Clase::Imagen:
            *lineas_ << QStringLiteral("imagen %1,%2 %3x%4 %5x%6")
                            .arg(n(f.rect.x()), n(f.rect.y()), n(f.rect.width()), n(f.rect.height()))
                            .arg(f.imagen.width())
                            .arg(f.imagen.height());
            break;
        }
    }

    void PaginaNueva(bool automatica) override
    {
        *lineas_ << (automatica ? QStringLiteral("pagina nueva (llena)") : QStringLiteral("pagina nueva"));
        // The area changes here and not in CambiarPapel, because the current page keeps its size.
        // If the paper is changed twice on one page, both lines are written but the last size
        // wins.
        if (pendiente_) {
            fijarArea(*pendiente_);
            pendiente_.reset();
        }
    }

    void CambiarPapel(const QSizeF& mm) override
    {
        *lineas_ << papelTexto(mm);
        pendiente_ = mm;
    }

    void Terminar() override
    {
        if (!fallaTerminar_->isEmpty()) {
            const QString m = *fallaTerminar_;
            // Cleared before the throw so that the failure happens once. A failed end writes no
            // "fin" and is not counted. Since the message is shared, it can be set even after the
            // document was opened.
            fallaTerminar_->clear();
            throw ErrorImpresora(m);
        }
        *lineas_ << QStringLiteral("fin");
        ++*terminados_;
    }

    void Abortar() override { *lineas_ << QStringLiteral("cancelado"); }

private:
    void fijarArea(const QSizeF& mm) { area_ = mm * kTwipsPorMilimetro; }

    std::shared_ptr<QStringList> lineas_;
    std::shared_ptr<int> terminados_;
    std::shared_ptr<QString> fallaTerminar_;
    std::optional<EstadoFuente> ultima_;
    std::optional<QSizeF> pendiente_;
    QSizeF area_;
};

} // namespace

QString NumeroTranscripcion(double valor, int decimales)
{
    QString s = QString::number(valor, 'f', decimales);
    // Zeros are cut only after a decimal point: "12.50" becomes "12.5" and "240.00" becomes "240",
    // while 100 with no decimals must stay "100".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative rounds to a signed zero: -0.001 at two places gives "-0.00", trimmed to
    // "-0". Dropping the sign keeps rounding noise out of comparisons.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString TextoTranscripcion(const QString& texto)
{
    QString r = QStringLiteral("\"");
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'"':
            r += QStringLiteral("\\\"");
            break;
        // The backslash is escaped too, so a real tab (\t) and a typed backslash followed by "t"
        // (\\t) stay distinct.
        case u'\\':
            r += QStringLiteral("\\\\");
            break;
        case u'\r':
            r += QStringLiteral("\\r");
            break;
        case u'\n':
            r += QStringLiteral("\\n");
            break;
        case u'\t':
            r += QStringLiteral("\\t");
            break;
        default:
            // Remaining control characters are padded to two hex digits, so 0x07 is written as
            // \x07.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    return r + QLatin1Char('"');
}

ImpresorasGrabadas::ImpresorasGrabadas(QStringList impresoras, QString porDefecto)
    : impresoras_(std::move(impresoras)), porDefecto_(std::move(porDefecto))
{
}

QString ImpresorasGrabadas::PorDefecto()
{
    // A configured default is returned without checking that it is in the list; with no default
    // and no printers the result is empty.
    if (!porDefecto_.isEmpty() || impresoras_.isEmpty())
        return porDefecto_;
    return impresoras_.front();
}

std::unique_ptr<DocumentoImpresion> ImpresorasGrabadas::Abrir(const PedidoDocumento& pedido)
{
    // Checked before any line is written, so a failed opening leaves no trace in the transcript.
    // Like the end failure, it is used up by one document.
    if (!fallaAbrir_.isEmpty()) {
        const QString m = fallaAbrir_;
        fallaAbrir_.clear();
        throw ErrorImpresora(m);
    }
    QString l = QStringLiteral("documento ") + TextoTranscripcion(pedido.impresora);
    if (!pedido.titulo.isEmpty())
        l += QLatin1Char(' ') + TextoTranscripcion(pedido.titulo);
    *lineas_ << l;
    // The opening paper is written here because the document's constructor only sets its area.
    if (pedido.papel)
        *lineas_ << papelTexto(*pedido.papel);
    return std::make_unique<DocumentoGrabado>(lineas_, terminados_, fallaTerminar_, pedido.papel);
}

QString ImpresorasGrabadas::Transcripcion() const
{
    QString r;
    for (const QString& l : *lineas_)
        r += l + QLatin1Char('\n');
    return r;
}

void ImpresorasGrabadas::Olvidar()
{
    // Emptied in place, not replaced: a document still open holds the same list and counter and
    // goes on writing to them. Failures already requested stay pending.
    lineas_->clear();
    *terminados_ = 0;
}

} // namespace tramonta
