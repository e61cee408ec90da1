#pragma once
// One cheque payment for the order of the collection screen: bank, cheque number, the currency the
// cheque is drawn in at the order's rate, the amount and the authorisation number; the order's
// balance in both currencies and the cheques already taken. Closes by itself once nothing is left
// to collect, and gives the collection screen back when it closes.
#include <QComboBox>
#include <QPushButton>

#include "collections/frmMov_CobrosData.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmMov_CobrosChe : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosChe();

    Etiqueta* Label1;
    // The currencies; Tag = the current one's code.
    ComboCodigo* IdMoneda;
    Etiqueta* Label5;
    Etiqueta* MonC;
    Etiqueta* SaldoC;
    Etiqueta* Label6;
    Etiqueta* MonV;
    Etiqueta* SaldoV;
    Etiqueta* Label2;
    Etiqueta* Label3;
    QComboBox* cbBanco;
    Etiqueta* Label4;
    CajaTexto* Numero_Ch;
    Etiqueta* Label7;
    CajaTexto* Valor;
    Etiqueta* Label8;
    CajaTexto* Autorizacion;
    QPushButton* cAplicar;
    Lista* lvData;

    // An amount in the order's currency times Tasa is the amount in the cheque's currency.
    Decimal Tasa;

    // False when the rate was refused: the screen is closing.
    bool CargarTasa();
    void CargarBancos();
    void CargarSaldos();
    void Aplicar();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyPress(Tecla& tecla) override;

private:
    void activar();
    void cambioDeMoneda();
    bool rechazarTasa(const QString& texto);
    bool tomarTasa(const QString& moneda, const TasaDelPedido& tasa);

    // What SaldoV and SaldoC show.
    Decimal saldoV_;
    Decimal saldoC_;
};

} // namespace tramonta
