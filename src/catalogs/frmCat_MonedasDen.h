#pragma once
// The denominations of one currency, driven by keys: Insert adds, Enter modifies.
#include <QPushButton>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_MonedasDen : public Pantalla
{
    Q_OBJECT
public:
    frmCat_MonedasDen();

    // Tag = the currency code, caption = its description (written by the currency list).
    Etiqueta* lMoneda;
    Etiqueta* Label1;
    Etiqueta* Label2;
    // Item text IDTABLA (hidden column), then DENOMINACION, VALOR, TIPO.
    Lista* lvData;
    QPushButton* btRegresar;

    void CargarDenominaciones();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyDown(Tecla& tecla) override;

private:
    void Agregar();
    void Modificar();
};

} // namespace tramonta
