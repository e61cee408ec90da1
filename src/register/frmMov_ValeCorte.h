#pragma once
// A voucher against what a register holds in one currency: the opener puts the register's number
// into Tag (and may put the date of the operation into lMoneda's Tag, sent as it is); every
// activation lists the register's currencies and shows the first one's availability. "Grabar"
// records the voucher and prints it from its preview. Nothing in the program opens this screen yet.
// Closing it shows the menu.
#include <QComboBox>
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmMov_ValeCorte : public Pantalla
{
    Q_OBJECT
public:
    frmMov_ValeCorte();

    Etiqueta* lMoneda;
    QComboBox* cbMoneda;
    Etiqueta* Disponible;
    Etiqueta* xMon;
    CajaTexto* Valor;
    CajaTexto* Razon;
    CajaTexto* Nombre;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // Lists the register's currencies, chooses the first and loads its availability.
    void GetMon();
    // "Grabar": the checks, then the voucher.
    void Grabar();

protected:
    void Activate() override;
    void Unload() override;

private:
    void GetDispMon();
    void GrabarVale(const Decimal& valor);
    // The first five characters of the chosen entry: the padded currency id.
    QString monedaElegida() const;
    // False (told) when the chosen currency's id is longer than the 5 characters sent for it.
    bool monedaEnviable();

    // What the register holds in the chosen currency, as the server answered it: the label shows it
    // rounded to cents.
    Decimal disponible_;
};

} // namespace tramonta
