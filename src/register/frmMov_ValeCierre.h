#pragma once
// A voucher against a cash cut: the cashier types the cut's number, sees its currency, its deposit
// slip and what it still has available, and records a voucher for a person with a new slip number;
// the voucher prints from its preview. Nothing in the program opens this screen yet; the opener
// may put the date of the operation into lMoneda's Tag (sent as it is). Closing it shows the menu.
#include <QLabel>
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmMov_ValeCierre : public Pantalla
{
    Q_OBJECT
public:
    frmMov_ValeCierre();

    Etiqueta* lMoneda;
    CajaTexto* IDCorte;
    Etiqueta* Boleta;
    CajaTexto* NuevaBoleta;
    Etiqueta* IdMoneda;
    Etiqueta* xMon;
    Etiqueta* Disponible;
    CajaTexto* Valor;
    CajaTexto* Razon;
    CajaTexto* Nombre;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // Loads the cut numbered in IDCorte into the labels. True when it is not a valid cash cut (the
    // labels are then emptied, so nothing of an earlier cut is left to record against).
    bool GetDisp();
    // "Grabar": the checks, then the voucher.
    void Grabar();

protected:
    void Unload() override;

private:
    void IDCorte_Validate();
    void GrabarVale(const Decimal& valor);
    void LimpiarCorte();

    Decimal corte_; // number of the cut in the labels
    // What the cut holds, as the server answered it: the label shows it rounded to cents.
    Decimal disponible_;
    bool corteRechazado_ = false;
};

} // namespace tramonta
