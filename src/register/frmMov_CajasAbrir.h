#pragma once
// The opening of one cash register's period with its initial fund. The register selector (mode
// "01") writes the chosen register's id and description into the labels idCaja and Descripcion and
// shows the screen. Every activation asks the server for the id of the period this opening creates
// and reloads the denomination count; "Grabar" records the opening and then one line per counted
// denomination, each a call of its own, and closes the screen. Closing it shows the menu again.
#include <QFrame>
#include <QPushButton>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"
#include "register/ConteoDenominaciones.h"

namespace tramonta
{

// The printer chosen for the opening ticket: the last confirmed choice of this run, empty at start.
extern QString NombreImpresora;

class frmMov_CajasAbrir : public Pantalla, public PantallaConteo
{
    Q_OBJECT
public:
    frmMov_CajasAbrir();

    Etiqueta* IdAperturaCierre;

    void CargarIdApertura();
    void CargarDenominaciones() { conteo_->CargarDenominaciones(); }
    void CalcularFondo() { conteo_->CalcularFondo(); }
    // The count total (the sum shown in lFondoInicial).
    Decimal Fondo() const { return conteo_->Fondo(); }

    // "Grabar".
    void Grabar();

    // The opening's ticket on a printer chosen in the printer dialog. No step of the opening runs
    // it; a failing step is skipped and nothing is reported.
    void ImprimirApertura();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;

private:
    bool grabarLineas();
};

} // namespace tramonta
