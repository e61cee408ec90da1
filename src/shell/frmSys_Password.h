#pragma once
// The logged-in user's password change. When the login demanded a new password, closing the dialog
// without a successful change ends the program.
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmSys_Password : public Pantalla
{
    Q_OBJECT
public:
    frmSys_Password();

    CajaTexto* cAnterior; // the current password
    CajaTexto* cActual;   // the new one
    CajaTexto* cActual2;  // the new one again
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    void Grabar();

protected:
    void Unload() override;
};

} // namespace tramonta
