#pragma once
// The edit screen of one currency: new or modified according to NuevoRegistro when it becomes active.
#include <QCheckBox>
#include <QPushButton>
#include <optional>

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

    // The sign the server holds for the currency being modified: saved unchanged, it is not weighed
    // against the rule for a sign typed now.
    std::optional<QString> signoGuardado_;
};

} // namespace tramonta
