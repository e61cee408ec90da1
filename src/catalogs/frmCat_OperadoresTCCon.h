#pragma once
// The card-operator list: the companies that process the card payments, and the way to the edit
// screen of a new or a selected operator.
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmCat_OperadoresTCCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_OperadoresTCCon();

    // Buttons by key: "N" Nuevo, "M" Modificar, "E" Eliminar, "S" Salida.
    BarraHerramientas* Toolbar1;
    // Columns: 1 IdOperador (IdOperadorTC), 2 Operador (Nombre).
    Rejilla* vsData;

    // Reload; run when the list loads and by the edit screen after a successful save.
    void getOperadoresTC();

protected:
    void Load() override;
    void Unload() override;

private:
    void Boton(const QString& clave);
    void Nuevo();
    void Modificar();
};

} // namespace tramonta
