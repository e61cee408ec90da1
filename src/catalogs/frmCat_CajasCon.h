#pragma once
// The cash-register list: the registers found by a search text, the way to the edit screen of one
// register and to the workstations authorised for it.
#include <functional>

#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmCat_CajasCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_CajasCon();

    CajaTexto* Consulta;
    BarraHerramientas* Toolbar1;
    Rejilla* vsData;

    // Reload: the registers that match the search text, exactly as typed.
    void GetDataCajasCat();

    // The workstation screen of a register ("Equipos"): created on first use, it takes the register
    // id in its Tag and its caption from the list. Filled where that screen is wired in.
    static inline std::function<Pantalla*()> PantallaEquipos;

protected:
    void Activate() override;
    void Unload() override;
    void KeyPress(Tecla& tecla) override;
    void KeyUp(Tecla& tecla) override;

private:
    void Boton(const QString& clave);
    void Nuevo();
    void Modificar();
    void Equipos();
};

} // namespace tramonta
