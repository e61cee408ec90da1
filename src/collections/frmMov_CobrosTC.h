#pragma once
// Card payments for the order of the collection screen: the amount charged and the card's
// authorisation number, the balance split into its amount without taxes, the taxes and the total,
// and the card payments already taken. Closes by itself once the balance is paid.
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmMov_CobrosTC : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosTC();

    Etiqueta* Label8;
    CajaTexto* Saldo;
    Etiqueta* Label10;
    CajaTexto* Valor;
    Etiqueta* Label9;
    CajaTexto* TCAutorizacion;
    Etiqueta* Label4;
    Etiqueta* lblNeto;
    Etiqueta* Label2;
    Etiqueta* lblImpuesto;
    Etiqueta* Label3;
    Etiqueta* lblBruto;
    Lista* lvData;
    QPushButton* cAplicar;
    Etiqueta* Label1;

    void CargarTarjeta();
    void Aplicar();

protected:
    void Activate() override;

private:
    // What Saldo shows.
    Decimal saldo_;
    // The first balance is the one the collection screen shows as this screen opens.
    bool recienAbierta_ = true;
};

} // namespace tramonta
