#pragma once
// One cash payment for the order of the collection screen, in a currency the cashier picks: the
// balance in both currencies at the order's rate, the amount tendered converted into the order's
// currency, the change in both. Closes by itself once the balance is paid.
#include <QPushButton>

#include "collections/ReglasCobro.h"
#include "collections/frmMov_CobrosData.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmMov_CobrosEfe : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosEfe();

    Etiqueta* Label1;
    // The currencies; Tag = the chosen one's id.
    ComboCodigo* IdMoneda;
    Etiqueta* Label5;
    Etiqueta* MonC;
    Etiqueta* Label6;
    Etiqueta* MonV;
    Etiqueta* Label2;
    Etiqueta* SaldoC;
    Etiqueta* SaldoV;
    Etiqueta* Label3;
    CajaTexto* CobroC;
    Etiqueta* CobroV;
    Etiqueta* Label4;
    Etiqueta* CambioC;
    Etiqueta* CambioV;
    Lista* lvData;
    QPushButton* cAplicar;

    // Collection-currency units one unit of the order's currency is worth.
    Decimal TASA;

    // False when the rate was refused: the screen is closing.
    bool CargarTasa();
    void CargarSaldos();
    // The amount tendered into the order's currency, and the change.
    // False when the amount tendered cannot be carried through the conversion.
    bool Convertir();
    void Aplicar();
    // False, with a box, when the change is more than the currency's largest banknote in the
    // denominations catalogue: the customer would have handed over a note the order did not need, so
    // the amount is a slip or a scanned code, not cash. With no denomination listed nothing says how
    // large a note can be: a change larger than the balance in that currency is sent only once the
    // cashier confirms the amount received, and one that a scanner could have typed is refused.
    bool CambioPosible();

protected:
    void Load() override;
    void Activate() override;
    void KeyPress(Tecla& tecla) override;

private:
    void activar();
    void cambioDeMoneda();
    bool rechazarTasa(const QString& texto);
    bool tomarTasa(const QString& moneda, const TasaDelPedido& tasa);

    // The amount tendered in the order's currency and the change, shown and kept.
    void mostrarCobro(const Decimal& cobroV, const CambioDelCobro& cambio);

    // What the labels of the same names show, as the amounts sent.
    Decimal saldoV_;
    Decimal saldoC_;
    Decimal cobroV_;
    CambioDelCobro cambio_;
    // The order's totals this activation read, for the collection screen when this one closes.
    std::optional<TotalesPedido> totalesLeidos_;
    // The payments of the order listed since the last activation or write.
    bool pagosLeidos_ = false;
    // A change of currency: the totals and payments already read still hold.
    bool conservarLeidos_ = false;
    // The first balance is the one the collection screen shows as this screen opens.
    bool recienAbierta_ = true;
    // An activation closes the screen on a paid balance: the payments would not be seen.
    bool activando_ = false;
};

} // namespace tramonta
