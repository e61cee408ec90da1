#pragma once
// The printers of a test: installs the recording back end with the given installed printers, so
// that everything printed becomes a transcript (see platform/printing/ImpresoraGrabadora.h), and
// restores the system's printers afterwards.
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/printing/ImpresoraGrabadora.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{

class RecordingPrinter
{
public:
    explicit RecordingPrinter(QStringList impresoras = {ImpresoraPdf}, QString porDefecto = {});
    ~RecordingPrinter();
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    const QStringList& Lineas() const { return grabador_->Lineas(); }
    QString Transcripcion() const { return grabador_->Transcripcion(); }
    int Terminados() const { return grabador_->Terminados(); }
    void Olvidar() { grabador_->Olvidar(); }
    void FallarAlAbrir(const QString& mensaje) { grabador_->FallarAlAbrir(mensaje); }
    void FallarAlTerminar(const QString& mensaje) { grabador_->FallarAlTerminar(mensaje); }

    // From now on every document is also painted into a PDF of its own (the printer object starts
    // afresh), so that PaginasFieles can read back what reached the page.
    void PintarEnPdf();
    // Every document ended since PintarEnPdf, checked as PaginaPintada.h says.
    ::testing::AssertionResult PaginasFieles(const std::vector<SolapeAdmitido>& admitidos = {}) const;

    struct Pintados;

private:
    std::shared_ptr<ImpresorasGrabadas> grabador_;
    std::shared_ptr<ProveedorImpresoras> previo_;
    std::shared_ptr<Pintados> pintados_;
};

// Compares a text with a golden file. With TRAMONTA_ACTUALIZAR_DORADOS=1 in the environment the
// file is written instead (then read the diff before committing it).
::testing::AssertionResult CoincideConDorado(const QString& texto, const QString& archivo);

// What a PDF file says of its pages: their MediaBox sizes in points, in order, and the names of
// the fonts it embeds.
struct PaginasPdf {
    QList<QSizeF> medidas;
    QStringList fuentes;
};
PaginasPdf LeerPaginasPdf(const QString& archivo);

} // namespace tramonta::pruebas
