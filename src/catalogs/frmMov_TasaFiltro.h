#pragma once
// A filter screen of the collection-rate history; it has no controls and nothing opens it.
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmMov_TasaFiltro : public Pantalla
{
    Q_OBJECT
public:
    frmMov_TasaFiltro();
};

} // namespace tramonta
