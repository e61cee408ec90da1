#pragma once
// Drawing placed report pages: on any QPainter (the preview) and on the program's printer.
#include <QImage>
#include <QPainter>

#include "platform/reports/Informe.h"

namespace tramonta
{

// Paints a page onto a painter whose device has `puntosPorPulgada` dots to the inch, from (0,0).
void PintarPagina(QPainter& pintor, const Pagina& pagina, double puntosPorPulgada);
// A page as a picture at `puntosPorPulgada`, white paper.
QImage ImagenPagina(const Pagina& pagina, double puntosPorPulgada);

// Sends the pages to the current Printer as one document; throws ErrorImpresora.
void ImprimirPaginas(const std::vector<Pagina>& paginas, const QString& titulo);

} // namespace tramonta
