#pragma once
// The supervisor's confirmation of a closing. The register selector (mode "20") only shows it: at its
// first activation the server says which closing awaits confirmation (none: "El cierre ya fue
// validado" and the screen closes), the period id goes into Tag and its backing documents are
// listed. A document row (double-click or Enter) opens the backing-document entry in mode 2 to
// attach its PDF; "Confirmar" confirms the closing after a question. Closing it shows the menu.
#include <QLabel>
#include <QPushButton>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class ListaRespaldos;

class frmMov_CajasCerrarConfirma : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CajasCerrarConfirma();

    Etiqueta* Label1;
    Etiqueta* idCaja;
    Etiqueta* Label2;
    Etiqueta* Fecha;
    Etiqueta* Label3;
    Rejilla* vsRespaldos;
    QFrame* Picture1;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // Refills the backing documents of the period in Tag (also after a save in the entry screen).
    void getRespaldos();
    void CargarCierre();
    void AbrirRespaldo();
    // "Confirmar".
    void Confirmar();

protected:
    void Load() override;
    void Activate() override;
    void KeyPress(Tecla& tecla) override;
    void Unload() override;

private:
    ListaRespaldos* respaldos_;
    bool primeraActivacion_ = true;
};

} // namespace tramonta
