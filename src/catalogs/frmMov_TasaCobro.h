#pragma once
// The dated history of collection exchange rates; rates are only added, from frmMov_TasaAdd.
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmMov_TasaCobro : public Pantalla
{
    Q_OBJECT
public:
    frmMov_TasaCobro();

    // Buttons by key: "F" Filtro (no action), "N" Adicionar, "S" Salida.
    BarraHerramientas* Toolbar1;
    // Columns: 1 IdTabla (hidden), 2 Fecha, 3 Moneda, 4 Tasa, 5 Usuario.
    Rejilla* vsData;
    // Hidden: the history call that getTasaCAja runs, the procedure in its caption and the option in
    // its Tag.
    Etiqueta* gSQL;

    // Reloads the grid; run on loading and by the add screen after a save.
    void getTasaCAja();

protected:
    void Load() override;
    void Unload() override;

private:
    void Boton(const QString& clave);
};

} // namespace tramonta
