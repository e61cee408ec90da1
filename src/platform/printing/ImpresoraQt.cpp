#include "platform/printing/ImpresoraQt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files/ArchivoCompleto.h"

namespace tramonta
{

namespace
{

QPageSize tamanoPagina(const QSizeF& milimetros)
{
    // Exact: a form's paper must not be rounded to the nearest standard size.
    return QPageSize(milimetros, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// A document is kept as its steps and painted on the printer only at its end: a document that is
// dropped never reaches the spooler or leaves a file behind.
//
// A ticket on the PDF printer (`rollo`) is a strip of receipt roll: its page is as long as its lines,
// and a text still wider than the roll (a word the printer object could not cut at a blank) is
// printed smaller until it fits, so that nothing falls outside what a receipt printer prints.
class DocumentoQt : public DocumentoImpresion
{
public:
    DocumentoQt(std::unique_ptr<QPrinter> printer, QString impresora, QString carpetaPdf, bool rollo)
        : printer_(std::move(printer)), impresora_(std::move(impresora)), carpetaPdf_(std::move(carpetaPdf)),
          rollo_(rollo)
    {
        inicial_ = printer_->pageLayout();
        medirArea();
    }

    QSizeF AreaImprimible() const override { return area_; }
    double AnchoRollo() const override { return rollo_ ? area_.width() : 0; }

    void Escribir(const Trazo& trazo) override { pasos_.push_back({Paso::Texto, trazo, {}}); }

    void Dibujar(const Figura& figura) override
    {
        Paso p{Paso::Figura, {}, {}};
        p.figura = figura;
        pasos_.push_back(std::move(p));
    }

    void PaginaNueva(bool) override
    {
        pasos_.push_back({Paso::Pagina, {}, {}});
        if (pendiente_ && !rollo_) {
            printer_->setPageSize(tamanoPagina(*pendiente_));
            pendiente_.reset();
            medirArea();
        }
    }

    void CambiarPapel(const QSizeF& milimetros) override
    {
        // The roll has one width, and its length is what was printed.
        if (rollo_)
            return;
        pasos_.push_back({Paso::Papel, {}, milimetros});
        pendiente_ = milimetros;
    }

    void Terminar() override
    {
        // A PDF is painted under a temporary name and takes its own only once it is whole.
        std::optional<ArchivoTemporal> temporal;
        if (!carpetaPdf_.isNull()) {
            temporal.emplace(carpetaNueva(), QStringLiteral(".pdf"));
            if (!temporal->Abierto())
                throw ErrorImpresora(
                    TextoFallaArchivo(nombreBase() + QStringLiteral(".pdf"), temporal->Causa()));
            printer_->setOutputFileName(temporal->Ruta());
        }
        const QString archivo = temporal ? temporal->Ruta() : QString();
        printer_->setPageLayout(inicial_);
        const std::vector<double> largos = largosRollo();
        size_t pagina = 0;
        if (rollo_)
            printer_->setPageSize(tamanoPagina(QSizeF(RolloPdf.ancho, largos[0])));
        QPainter pintor;
        if (!pintor.begin(printer_.get()))
            fallar(archivo);
        for (const Paso& paso : pasos_) {
            switch (paso.clase) {
            case Paso::Texto:
                dibujar(pintor, paso.trazo);
                break;
            case Paso::Figura:
                dibujar(pintor, paso.figura);
                break;
            case Paso::Pagina:
                if (rollo_ && ++pagina < largos.size())
                    printer_->setPageSize(tamanoPagina(QSizeF(RolloPdf.ancho, largos[pagina])));
                if (!printer_->newPage()) {
                    pintor.end();
                    fallar(archivo);
                }
                break;
            case Paso::Papel:
                // Takes effect on the page that follows.
                printer_->setPageSize(tamanoPagina(paso.papel));
                break;
            }
        }
        if (!pintor.end())
            fallar(archivo);
        if (temporal)
            colocar(*temporal);
    }

    void Abortar() override { pasos_.clear(); }

private:
    struct Paso {
        enum Clase { Texto, Pagina, Papel, Figura } clase;
        Trazo trazo;
        QSizeF papel;
        tramonta::Figura figura;
    };

    // The length of each page of a roll, in millimetres: its margins and the lines printed on it.
    std::vector<double> largosRollo() const
    {
        std::vector<double> fondos(1, 0.0); // twips
        for (const Paso& paso : pasos_) {
            if (paso.clase == Paso::Pagina)
                fondos.push_back(0);
            else if (paso.clase == Paso::Texto)
                fondos.back() = std::max(fondos.back(), paso.trazo.y + paso.trazo.fuente.altoLinea);
            else if (paso.clase == Paso::Figura)
                fondos.back() =
                    std::max(fondos.back(), paso.figura.clase == Figura::Clase::Linea
                                                ? std::max(paso.figura.linea.y1(), paso.figura.linea.y2())
                                                : paso.figura.rect.bottom());
        }
        std::vector<double> largos;
        for (double fondo : fondos)
            largos.push_back(std::min(RolloPdf.largoMaximo, RolloPdf.margenSuperior +
                                                                RolloPdf.margenInferior +
                                                                std::ceil(fondo / TwipsPorCentimetro * 10)));
        return largos;
    }

    void medirArea()
    {
        const QRectF r = printer_->pageLayout().paintRect(QPageLayout::Point);
        area_ = r.size() * 20.0;
    }

    [[noreturn]] void fallar(const QString& archivo)
    {
        // The temporary file is removed as the exception leaves Terminar.
        if (!archivo.isEmpty())
            throw ErrorImpresora(
                QStringLiteral("No se pudo escribir el archivo %1").arg(nombreBase() + ".pdf"));
        throw ErrorImpresora(QStringLiteral("No se pudo imprimir en %1").arg(impresora_));
    }

    // The invoices' PDFs are tax documents: a folder the printer makes is its owner's only (0700, also
    // the folders made on the way to it) and each file its owner's only too. A folder that is there
    // already is left as its owner set it (a firm's shared folder, or one a link leads to).
    QString carpetaNueva() const
    {
        if (!crearCarpetaPrivada(carpetaPdf_))
            throw ErrorImpresora(QStringLiteral("No se pudo crear la carpeta %1").arg(carpetaPdf_));
        return carpetaPdf_;
    }

    QString nombreBase() const
    {
        return QDir(carpetaPdf_)
            .filePath(NombreArchivoSeguro(
                printer_->docName().trimmed().left(80) + QLatin1Char('-') +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    }

    // Qt's PDF engine says nothing of a write that failed: the file is whole only when it ends with
    // its trailer. It then takes a name no other file has.
    void colocar(ArchivoTemporal& temporal) const
    {
        const QString base = nombreBase();
        if (!temporal.ComprobarPdf())
            throw ErrorImpresora(TextoFallaArchivo(base + QStringLiteral(".pdf"), temporal.Causa()));
        for (int n = 1; n < 10000; ++n) {
            const QString ruta =
                n == 1 ? base + QStringLiteral(".pdf") : base + QStringLiteral("-%1.pdf").arg(n);
            if (temporal.Colocar(ruta, Colocacion::SinReemplazar))
                return;
            if (temporal.Numero() != EEXIST)
                throw ErrorImpresora(TextoFallaArchivo(ruta, temporal.Causa()));
        }
        throw ErrorImpresora(QStringLiteral("No se pudo crear un archivo en la carpeta %1").arg(carpetaPdf_));
    }

    static bool crearCarpetaPrivada(const QString& ruta)
    {
        const QString absoluta = QDir::cleanPath(QDir(ruta).absolutePath());
        QStringList faltan;
        for (QString r = absoluta; !QFileInfo::exists(r); r = QFileInfo(r).path()) {
            faltan.prepend(r);
            if (r == QFileInfo(r).path())
                break;
        }
        for (const QString& r : faltan) {
            const QByteArray nombre = QFile::encodeName(r);
            if (::mkdir(nombre.constData(), 0700) == 0) {
                // The umask may have taken more than the others' bits.
                if (::chmod(nombre.constData(), 0700) != 0)
                    return false;
            } else if (errno != EEXIST) {
                return false;
            }
        }
        return QFileInfo(absoluta).isDir();
    }

    void dibujar(QPainter& pintor, const Figura& f)
    {
        const double k = printer_->resolution() / TwipsPorPulgada;
        pintor.save();
        switch (f.clase) {
        case Figura::Clase::Linea:
            pintor.setPen(QPen(f.color, std::max(1.0, f.grosor * k)));
            pintor.drawLine(QLineF(f.linea.p1() * k, f.linea.p2() * k));
            break;
        case Figura::Clase::Marco:
            pintor.setPen(QPen(f.color, std::max(1.0, f.grosor * k)));
            pintor.setBrush(Qt::NoBrush);
            pintor.drawRect(QRectF(f.rect.topLeft() * k, f.rect.size() * k));
            break;
        case Figura::Clase::Relleno:
            pintor.fillRect(QRectF(f.rect.topLeft() * k, f.rect.size() * k), f.color);
            break;
        case Figura::Clase::Imagen: {
            QRectF r(f.rect.topLeft() * k, f.rect.size() * k);
            if (!f.estirar && !f.imagen.isNull()) {
                QSizeF s = QSizeF(f.imagen.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRectF(r.topLeft(), s);
            }
            pintor.drawImage(r, f.imagen);
            break;
        }
        }
        pintor.restore();
    }

    void dibujar(QPainter& pintor, const Trazo& trazo)
    {
        const QString texto = trazo.visible();
        if (texto.isEmpty())
            return;
        const double puntosPorTwip = printer_->resolution() / TwipsPorPulgada;
        pintor.setFont(trazo.fuente.fuente);
        pintor.setPen(trazo.color);
        const QFontMetricsF medidas(trazo.fuente.fuente, printer_.get());
        pintor.save();
        pintor.translate(trazo.x * puntosPorTwip, trazo.y * puntosPorTwip + medidas.ascent());
        const double natural = medidas.horizontalAdvance(texto);
        double ancho = natural;
        if (trazo.fuente.residente()) {
            // The printer's own pitch, whatever the face's widths.
            ancho = trazo.fuente.paso * puntosPorTwip * texto.size();
            if (natural > 0)
                pintor.scale(ancho / natural, 1.0);
        }
        const double cabe = (area_.width() - trazo.x) * puntosPorTwip;
        if (rollo_ && ancho > cabe && cabe > 0) {
            const double k = cabe / ancho;
            pintor.scale(k, k);
        }
        pintor.drawText(QPointF(0, 0), texto);
        pintor.restore();
    }

    std::unique_ptr<QPrinter> printer_;
    QString impresora_;
    QString carpetaPdf_; // null for a CUPS queue
    bool rollo_;
    QPageLayout inicial_;
    QSizeF area_;
    std::optional<QSizeF> pendiente_;
    std::vector<Paso> pasos_;
};

class ImpresorasSistema : public ProveedorImpresoras
{
public:
    QStringList Instaladas() override
    {
        QStringList r = QPrinterInfo::availablePrinterNames();
        r << ImpresoraPdf;
        return r;
    }

    QString PorDefecto() override
    {
        const QString d = QPrinterInfo::defaultPrinterName();
        return d.isEmpty() ? ImpresoraPdf : d;
    }

    std::unique_ptr<DocumentoImpresion> Abrir(const PedidoDocumento& pedido) override
    {
        std::unique_ptr<QPrinter> printer;
        QString carpeta;
        // The virtual printer answers to its name even when a CUPS queue has the same one.
        const bool pdf = pedido.impresora == ImpresoraPdf;
        const bool rollo = pdf && pedido.rollo;
        if (pdf) {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            if (rollo) {
                // Its length is set at the end, from what was printed.
                printer->setPageSize(tamanoPagina(QSizeF(RolloPdf.ancho, RolloPdf.largoMaximo)));
                printer->setPageMargins(QMarginsF(RolloPdf.margenLateral, RolloPdf.margenSuperior,
                                                  RolloPdf.margenLateral, RolloPdf.margenInferior),
                                        QPageLayout::Millimeter);
            } else {
                printer->setPageSize(QPageSize(QPageSize::Letter));
                printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            }
            carpeta = CarpetaPdf();
        } else {
            const QPrinterInfo info = QPrinterInfo::printerInfo(pedido.impresora);
            if (info.isNull())
                throw ErrorImpresora(
                    QStringLiteral("La impresora %1 no está disponible").arg(pedido.impresora));
            printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        }
        printer->setFullPage(false);
        printer->setDocName(pedido.titulo.trimmed().isEmpty() ? QStringLiteral("Documento") : pedido.titulo);
        if (pedido.papel && !rollo)
            printer->setPageSize(tamanoPagina(*pedido.papel));
        return std::make_unique<DocumentoQt>(std::move(printer), pedido.impresora, carpeta, rollo);
    }
};

} // namespace

std::shared_ptr<ProveedorImpresoras> CrearImpresorasSistema()
{
    return std::make_shared<ImpresorasSistema>();
}

} // namespace tramonta
