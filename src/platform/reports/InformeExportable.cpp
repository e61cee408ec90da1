/*
 * Lets one report serve as a preview and as a spreadsheet export, with the text of a marker
 * control as the switch. ToolbarClick sets the marker and runs the report again; PageStart and
 * ReportEnd read it during that run, and ReportEnd tells ToolbarClick through exportado_ whether a
 * file was written.
 */
#include "platform/reports/InformeExportable.h"

#include "platform/dialogs/Dialogos.h"
#include "platform/reports/ExportarXls.h"

namespace tramonta
{

InformeExportable::InformeExportable(QString caption, ConfigExportacion config)
    : Informe(std::move(caption)), config_(std::move(config))
{
}

// Null when the layout has no such control or it is of another class; ModoExportacion then answers
// false and ReportEnd asks for no file.
EtiquetaInforme* InformeExportable::marcador() const
{
    Control* c = Buscar(QStringLiteral("Exported"));
    if (c && (c->clase() == Control::Clase::EtiquetaInforme || c->clase() == Control::Clase::Campo))
        return static_cast<EtiquetaInforme*>(c);
    return nullptr;
}

bool InformeExportable::ModoExportacion() const
{
    const EtiquetaInforme* m = marcador();
    return m && m->Text != QLatin1String("0");
}

void InformeExportable::NuevaEjecucion()
{
    if (EtiquetaInforme* m = marcador())
        m->Text = QStringLiteral("0");
    for (const QString& n : config_.seccionesOcultas)
        if (Seccion* s = SeccionPorNombre(n))
            s->Visible = true;
    // PageStart hides the page header but does not show it again, so it is put back here.
    PageHeader.Visible = true;
}

void InformeExportable::ReportStart()
{
    Margenes = {360, 360, 360, 360};
    AgregarHerramienta(config_.herramienta);
}

void InformeExportable::PageStart()
{
    const EtiquetaInforme* m = marcador();
    if (m && m->Text == QLatin1String("1") && PageNumber() >= 2)
        PageHeader.Visible = false;
}

void InformeExportable::ToolbarClick(const QString& caption)
{
    if (caption != config_.herramienta)
        return;
    for (const QString& n : config_.seccionesOcultas)
        if (Seccion* s = SeccionPorNombre(n))
            s->Visible = false;
    if (EtiquetaInforme* m = marcador())
        m->Text = QStringLiteral("1");
    // Cleared before Run(), because ReportEnd sets it during that run; clearing it afterwards
    // would show a preview already closed.
    exportado_ = false;
    // The run's report end may already have exported and closed the preview.
    if (Run() && !exportado_)
        Show();
}

void InformeExportable::ReportEnd()
{
    if (!ModoExportacion())
        return;
    QString archivo = Dialogos::GuardarArchivo(QString(), config_.nombrePropuesto, config_.tipoArchivo);
    if (archivo.isEmpty())
        return;
    if (!archivo.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        archivo += QStringLiteral(".xls");
    if (const Resultado<void> exportado = ExportarXls(*this, archivo); !exportado) {
        MensajeError(exportado.error());
        return;
    }
    ultimo_ = archivo;
    exportado_ = true;
    CerrarVista();
}

} // namespace tramonta
