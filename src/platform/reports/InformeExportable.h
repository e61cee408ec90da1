#pragma once
// A layout whose preview offers a spreadsheet export through a tool of its own. The layout names
// the tool, the sections that leave the export, the save dialog's file type and proposed name; its
// report header holds the marker label `Exported` ("0" normal preview, anything else = export).
//
//   Report start: margins 360 twips on all four sides, the tool on the preview's toolbar.
//   Page start: with the marker "1", the page header is hidden from page 2 on.
//   Tool click (exact caption): the listed sections hidden, the marker "1", the report run again
//   and the preview shown again; that run's report end asks for the file (blocking save dialog),
//   appends ".xls" when the name lacks it, writes the file and closes the preview. A cancelled
//   dialog changes nothing (the preview stays in export mode); a failed write is shown.
//
// A subclass that overrides a hook calls this class's one first. A caller preparing a new run from
// its screen calls NuevaEjecucion(), which puts the marker and the hidden sections back.
#include <QString>
#include <QStringList>

#include "platform/reports/Informe.h"

namespace tramonta
{

struct ConfigExportacion {
    QString herramienta;          // tool caption, compared exactly
    QStringList seccionesOcultas; // section names hidden in export mode
    QString tipoArchivo;          // the save dialog's file type, e.g. "Archivo de Excel (*.xls)"
    QString nombrePropuesto;      // proposed file name
};

class InformeExportable : public Informe
{
public:
    InformeExportable(QString caption, ConfigExportacion config);

    const ConfigExportacion& Config() const { return config_; }
    // Marker "0", hidden sections visible again.
    void NuevaEjecucion();
    bool ModoExportacion() const;

    void ReportStart() override;
    void PageStart() override;
    void ReportEnd() override;
    void ToolbarClick(const QString& caption) override;

    // Where the last export went ("" when none).
    const QString& UltimoArchivo() const { return ultimo_; }

private:
    EtiquetaInforme* marcador() const;
    ConfigExportacion config_;
    QString ultimo_;
    bool exportado_ = false;
};

} // namespace tramonta
