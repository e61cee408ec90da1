#pragma once
// Adds one collection exchange rate: a currency, the rate and the user; the server dates it.
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmMov_TasaAdd : public Pantalla
{
    Q_OBJECT
public:
    frmMov_TasaAdd();

    // Shown column Descripcion, hidden IdMoneda; Tag = the picked code.
    ComboCodigo* IdMoneda;
    // The server's date and time, display only.
    CajaTexto* Fecha;
    CajaTexto* Tasa;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

protected:
    void Load() override;

private:
    void CargarMonedas();
    void Grabar();
};

} // namespace tramonta
