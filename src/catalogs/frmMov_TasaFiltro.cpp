/*
 * Sets up a bare screen that has only a caption.
 */
#include "catalogs/frmMov_TasaFiltro.h"

namespace tramonta
{

frmMov_TasaFiltro::frmMov_TasaFiltro() : Pantalla(QStringLiteral("frmMov_TasaFiltro"))
{
    Caption(QStringLiteral("Filtrar Resultados"));
}

} // namespace tramonta
