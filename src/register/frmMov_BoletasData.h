#pragma once
// A new deposit slip: the currency, the bank and account it was paid into, the slip's number and the
// amounts in cash and cheques. Opened by the deposit-slip list's "Nuevo" after the register check;
// closing it in any way gives the list its focus back, and the list refills itself.
#include <QPushButton>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmMov_BoletasData : public Pantalla
{
    Q_OBJECT
public:
    frmMov_BoletasData();

    Etiqueta* Label1; // "Moneda:"
    Etiqueta* Label2; // "Banco:"
    Etiqueta* Label3; // "Cuenta:"
    Etiqueta* Label4; // "Boleta:"
    Etiqueta* Label5; // "Efectivo:"
    Etiqueta* Label6; // "Cheques Propios:"
    Etiqueta* Label7; // "Cheques Otros:"
    ComboCodigo* IdMoneda;
    ComboCodigo* IdBanco;
    ComboCodigo* IdCuenta;
    CajaTexto* NumeroBoleta;
    CajaTexto* ValorEfe;
    CajaTexto* ValorChP;
    CajaTexto* ValorChO;
    QPushButton* btActualizar; // "Grabar"
    QPushButton* btRegresar;   // "Salir"

    // "Grabar": the checks, then the server's save; closes when it is accepted.
    void Grabar();

protected:
    void Load() override;

private:
    void elegirMoneda();
    void elegirBanco();
};

} // namespace tramonta
