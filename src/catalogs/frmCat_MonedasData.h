#pragma once
// The edit screen of one currency: new or modified according to NuevoRegistro when it becomes active.
#include <QCheckBox>
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_MonedasData : public Pantalla
{
    Q_OBJECT
public:
    frmCat_MonedasData();

    Etiqueta* lMoneda;
    CajaTexto* IdMoneda;
    CajaTexto* Descripcion;
    CajaTexto* Signo;
    QCheckBox* chkCaja;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

protected:
    void Activate() override;

private:
    void CargarMoneda();
    void Grabar();
};

} // namespace tramonta
