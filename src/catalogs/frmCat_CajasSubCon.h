#pragma once
// The sub-registers of one master register, and the way to create a new one through the register
// edit screen, which records the master's id with it.
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmCat_CajasCon;

class frmCat_CajasSubCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_CajasSubCon();

    // Buttons by key: "N" Nuevo, "M" Modificar, "E" Eliminar, "S" Salir.
    BarraHerramientas* Toolbar1;
    // Columns: 1 Codigo (IdCaja), 2 Descripcion.
    Rejilla* vsData;

    // Reload: the sub-registers of the master whose id is in Tag.
    void GetSubCajasCat();

    // The register list's opening step (its key "SC"): with a register selected there, writes its id
    // into Tag and its description into the caption, disables the list and shows this screen.
    static void Abrir(frmCat_CajasCon* lista);

protected:
    void Activate() override;
    void Unload() override;

private:
    void Boton(const QString& clave);
    void Nuevo();
};

} // namespace tramonta
