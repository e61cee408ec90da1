#pragma once
// The edit screen of one connection entry of the list: a new entry is appended to the list's grid,
// a modified one rewrites its grid row (held in Tag). Nothing reaches the settings file from here;
// the list writes it when it closes.
#include <QCheckBox>
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_ConexionesData : public Pantalla
{
    Q_OBJECT
public:
    frmCat_ConexionesData();

    CajaTexto* Correlativo;
    CajaTexto* Descripcion;
    CajaTexto* Servidor;
    CajaTexto* WS1;
    CajaTexto* WS2;
    QCheckBox* WebService;
    Etiqueta* pTag; // "N" new entry, "M" modify the grid row in Tag
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // "Grabar": the two length checks, then into the list's grid.
    void Grabar();
};

} // namespace tramonta
