#pragma once
// The edit screen of one denomination. Its Tag holds the save option ("C" new, "D" modification),
// btActualizar's Tag the key of the denomination being modified, cbTipo's Tag its type.
#include <QPushButton>

#include "catalogs/ControlesConTag.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_MonedasDenData : public Pantalla
{
    Q_OBJECT
public:
    frmCat_MonedasDenData();

    Etiqueta* lMoneda;
    ComboConTag* cbTipo;
    CajaTexto* Descripcion;
    CajaTexto* Valor;
    BotonConTag* btActualizar;
    QPushButton* btRegresar;

protected:
    void Activate() override;

private:
    void Grabar();
};

} // namespace tramonta
