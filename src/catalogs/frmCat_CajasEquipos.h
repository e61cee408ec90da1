#pragma once
// The workstations (computer names) authorised to work as one cash register: the check that lets
// this computer act as a register is decided by the server against these lists. Names are added
// and taken away here, without an edit screen.
#include <QLabel>

#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmCat_CajasEquipos : public Pantalla
{
    Q_OBJECT
public:
    frmCat_CajasEquipos();

    // Buttons by key: "N" Nuevo, "E" Eliminar, "S" Salir.
    BarraHerramientas* Toolbar1;
    // Columns: 1 Equipo (IdEquipo), 2 Asignado por (IdUsuarioCrea), 3 Fecha (FechaCrea).
    Rejilla* vsData;
    // The name this computer is authorised by, where its host name is not that name.
    QLabel* NombreEsteEquipo;

    // Reload: the workstations of the register whose id is in Tag.
    void CargarEquipos();

protected:
    void Activate() override;
    void Unload() override;

private:
    void Boton(const QString& clave);
    void Agregar();
    void Eliminar();
};

} // namespace tramonta
