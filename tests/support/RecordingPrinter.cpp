/*
 * Records what a test prints by putting its own provider in place of the installed printers, and
 * checks the result. After PintarEnPdf a second provider sends the same calls to the PDF printer
 * as well and notes the texts with their page. When such a document ends, its PDF and texts join a
 * shared list, which PaginasFieles later compares. Free functions compare a text with a golden
 * file and read page sizes and font names out of a PDF.
 */
#include "support/RecordingPrinter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/printing/ImpresoraQt.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

RecordingPrinter::RecordingPrinter(QStringList impresoras, QString porDefecto)
    : grabador_(std::make_shared<ImpresorasGrabadas>(std::move(impresoras), std::move(porDefecto)))
{
    // What was installed before is kept for the destructor. PintarEnPdf installs another provider
    // without touching previo_, so the way back stays the same.
    previo_ = InstalarImpresoras(grabador_);
}

// The documents painted beside the transcript: each ended one's PDF and the prints it received.
struct RecordingPrinter::Pintados {
    struct Documento {
        QString archivo;
        std::vector<std::pair<int, Trazo>> trazos;
        bool rollo = false; // painted as a strip of receipt roll
    };
    TempDir dir;
    QString carpetaPrevia;
    std::vector<Documento> terminados;
    // Once set it stays set, and PaginasFieles then fails whatever else was painted.
    QString error;
};

namespace
{

// Passes what is printed to the recorded document first, then to the painted one. The texts
// collected here are handed over by Terminar alone, so an aborted document is not among those
// PaginasFieles checks.
class DocumentoDoble : public DocumentoImpresion
{
public:
    DocumentoDoble(std::unique_ptr<DocumentoImpresion> grabado, std::unique_ptr<DocumentoImpresion> pintado,
                   std::function<void(std::vector<std::pair<int, Trazo>>&&)> terminado)
        : grabado_(std::move(grabado)), pintado_(std::move(pintado)), terminado_(std::move(terminado))
    {
    }
    QSizeF AreaImprimible() const override { return grabado_->AreaImprimible(); }
    void Escribir(const Trazo& t) override
    {
        grabado_->Escribir(t);
        pintado_->Escribir(t);
        // A text written before the first PaginaNueva gets page 0, one written after it page 1.
        trazos_.emplace_back(pagina_, t);
    }
    void Dibujar(const Figura& f) override
    {
        grabado_->Dibujar(f);
        pintado_->Dibujar(f);
    }
    void PaginaNueva(bool automatica) override
    {
        grabado_->PaginaNueva(automatica);
        pintado_->PaginaNueva(automatica);
        ++pagina_;
    }
    void CambiarPapel(const QSizeF& mm) override
    {
        grabado_->CambiarPapel(mm);
        pintado_->CambiarPapel(mm);
    }
    void Terminar() override
    {
        grabado_->Terminar();
        pintado_->Terminar();
        // Must come after pintado_ has ended, as the callback looks for its PDF in the folder. If
        // either Terminar above throws, the document is not listed.
        terminado_(std::move(trazos_));
    }
    void Abortar() override
    {
        grabado_->Abortar();
        pintado_->Abortar();
    }

private:
    std::unique_ptr<DocumentoImpresion> grabado_;
    std::unique_ptr<DocumentoImpresion> pintado_;
    std::function<void(std::vector<std::pair<int, Trazo>>&&)> terminado_;
    std::vector<std::pair<int, Trazo>> trazos_;
    int pagina_ = 0;
};

class ImpresorasDobles : public ProveedorImpresoras
{
public:
    ImpresorasDobles(std::shared_ptr<ImpresorasGrabadas> grabador,
                     std::shared_ptr<RecordingPrinter::Pintados> pintados)
        : grabador_(std::move(grabador)), pintados_(std::move(pintados))
    {
    }
    QStringList Instaladas() override { return grabador_->Instaladas(); }
    QString PorDefecto() override { return grabador_->PorDefecto(); }
    std::unique_ptr<DocumentoImpresion> Abrir(const PedidoDocumento& pedido) override
    {
        auto grabado = grabador_->Abrir(pedido);
        // Whatever printer the layout chose, the page is painted as the PDF printer paints it.
        PedidoDocumento comoPdf = pedido;
        comoPdf.impresora = ImpresoraPdf;
        auto pintado = sistema_->Abrir(comoPdf);
        // The callback shares ownership of the list and its folder, so both last even if a
        // document outlives the RecordingPrinter.
        auto pintados = pintados_;
        const bool rollo = pedido.rollo;
        return std::make_unique<DocumentoDoble>(
            std::move(grabado), std::move(pintado),
            [pintados, rollo](std::vector<std::pair<int, Trazo>>&& trazos) {
                QDir carpeta(pintados->dir.ruta());
                const QStringList todos =
                    carpeta.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
                QString nuevo;
                // The new PDF is the one not listed yet. The names come newest first and the loop
                // runs to the end, so among several unlisted files the oldest is taken.
                for (const QString& n : todos) {
                    const QString ruta = carpeta.filePath(n);
                    const bool conocido = std::any_of(
                        pintados->terminados.begin(), pintados->terminados.end(),
                        [&](const RecordingPrinter::Pintados::Documento& d) { return d.archivo == ruta; });
                    if (!conocido)
                        nuevo = ruta;
                }
                if (nuevo.isEmpty())
                    pintados->error = QStringLiteral("a document left no PDF");
                pintados->terminados.push_back({nuevo, std::move(trazos), rollo});
            });
    }

private:
    std::shared_ptr<ImpresorasGrabadas> grabador_;
    std::shared_ptr<RecordingPrinter::Pintados> pintados_;
    std::shared_ptr<ProveedorImpresoras> sistema_ = CrearImpresorasSistema();
};

} // namespace

RecordingPrinter::~RecordingPrinter()
{
    InstalarImpresoras(previo_);
    if (pintados_)
        FijarCarpetaPdf(pintados_->carpetaPrevia);
}

void RecordingPrinter::PintarEnPdf()
{
    // Without this return a second call would save the temporary folder as carpetaPrevia, and the
    // destructor would restore that one.
    if (pintados_)
        return;
    pintados_ = std::make_shared<Pintados>();
    pintados_->carpetaPrevia = CarpetaPdf();
    FijarCarpetaPdf(pintados_->dir.ruta());
    InstalarImpresoras(std::make_shared<ImpresorasDobles>(grabador_, pintados_));
}

::testing::AssertionResult RecordingPrinter::PaginasFieles(const std::vector<SolapeAdmitido>& admitidos) const
{
    if (!pintados_)
        return ::testing::AssertionFailure() << "PintarEnPdf was not called";
    if (!pintados_->error.isEmpty())
        return ::testing::AssertionFailure() << pintados_->error.toStdString();
    // A test that printed nothing must not pass for want of anything to compare.
    if (pintados_->terminados.empty())
        return ::testing::AssertionFailure() << "no document was printed";
    for (const auto& d : pintados_->terminados) {
        std::vector<TextoPuesto> puestos = TextosDeTrazos(d.trazos);
        if (d.rollo) {
            // On the roll the lines start inside its margins, and one wider than the roll is printed
            // smaller until it fits.
            constexpr double puntosPorMm = 72 / 25.4;
            // Width between the side margins, in points. A roll of 80 mm with margins of 5 mm
            // would give (80 - 10) * 72 / 25.4, about 198.
            const double ancho = (RolloPdf.ancho - 2 * RolloPdf.margenLateral) * puntosPorMm;
            for (TextoPuesto& t : puestos) {
                // Boxes are still measured from the margin here, so the cut comes before the
                // shift. With a width of 198, a box from 150 to 220 ends at 198; one starting past
                // 198 gets width 0.
                if (t.caja.right() > ancho)
                    t.caja.setWidth(std::max(0.0, ancho - t.caja.left()));
                t.caja.translate(RolloPdf.margenLateral * puntosPorMm, RolloPdf.margenSuperior * puntosPorMm);
            }
        }
        // The qualified name is needed, since the plain one finds this member function. The first
        // document that fails ends the check.
        auto r = tramonta::pruebas::PaginasFieles(puestos, d.archivo, admitidos);
        if (!r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CoincideConDorado(const QString& texto, const QString& archivo)
{
    const char* actualizar = std::getenv("TRAMONTA_ACTUALIZAR_DORADOS");
    if (actualizar && QByteArray(actualizar) == "1") {
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << archivo.toStdString();
        f.write(texto.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no golden file " << archivo.toStdString()
                                             << " (TRAMONTA_ACTUALIZAR_DORADOS=1 writes it); got:\n"
                                             << texto.toStdString();
    // Neither opening uses text mode, so line ends count: a golden file with CRLF differs from a
    // text with LF.
    const QString esperado = QString::fromUtf8(f.readAll());
    if (esperado == texto)
        return ::testing::AssertionSuccess();
    const QStringList a = esperado.split(QLatin1Char('\n'));
    const QStringList b = texto.split(QLatin1Char('\n'));
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure()
           << archivo.toStdString() << ": first difference at line " << (i + 1)
           << "\n  expected: " << (i < a.size() ? a[i].toStdString() : std::string("<end>"))
           << "\n  actual:   " << (i < b.size() ? b[i].toStdString() : std::string("<end>"))
           << "\nwhole text:\n"
           << texto.toStdString();
}

PaginasPdf LeerPaginasPdf(const QString& archivo)
{
    PaginasPdf r;
    QFile f(archivo);
    // An unreadable file gives an empty result, not an error, so callers have to check that sizes
    // came back.
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Latin-1 turns each byte into one character, so binary streams do not upset the decoding.
    // Page and font entries are found only where the PDF holds them uncompressed.
    const QString pdf = QString::fromLatin1(f.readAll());
    // Each page object carries its own MediaBox; the tree of pages ("/Type /Pages") does not count.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    static const QRegularExpression caja(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    static const QRegularExpression fuente(QStringLiteral("/BaseFont\\s*/([^\\s/\\]>]+)"));
    for (auto m = pagina.globalMatch(pdf); m.hasNext();) {
        const auto p = m.next();
        // The search starts after the page's mark, so the MediaBox has to follow the /Type entry.
        const auto c = caja.match(pdf, p.capturedEnd());
        // The box gives two corners: [0 0 595 842] makes 595 x 842 points, and [10 10 110 210]
        // makes 100 x 200.
        if (c.hasMatch())
            r.medidas << QSizeF(c.captured(3).toDouble() - c.captured(1).toDouble(),
                                c.captured(4).toDouble() - c.captured(2).toDouble());
    }
    for (auto m = fuente.globalMatch(pdf); m.hasNext();) {
        const QString n = m.next().captured(1);
        if (!r.fuentes.contains(n))
            r.fuentes << n;
    }
    return r;
}

} // namespace tramonta::pruebas
