#pragma once
// The spreadsheet export of a report: an Excel 97-2003 workbook (BIFF8 in an OLE2 compound file,
// the container written by libgsf) with one sheet. Each printed line of the report's pages becomes
// a row, in page order; each distinct left edge of the texts becomes a column. Numbers that the
// report shows from a number (bound numeric columns, sums) are number cells, everything else text.
// Sections that were not printed (invisible) are not in the pages and so not in the file.
#include <QString>
#include <vector>

#include "platform/reports/Informe.h"
#include "platform/text/Resultado.h"

namespace tramonta
{

struct CeldaXls {
    int fila = 0;
    int columna = 0;
    bool numero = false;
    double valor = 0;
    QString texto;
    bool dosDecimales = false;
};

// The cells the export of these pages writes.
std::vector<CeldaXls> CeldasDeInforme(const std::vector<Pagina>& paginas);

// Writes the workbook; the failure is its text. A file is only left behind when it was written whole.
Resultado<void> EscribirXls(const QString& archivo, const std::vector<CeldaXls>& celdas,
                            const QString& hoja = {});

// Both steps for a report that has run.
Resultado<void> ExportarXls(const Informe& informe, const QString& archivo);

} // namespace tramonta
