#pragma once
// The collection screen: one pending order with its value, what has been collected, the balance and
// the change; cash and card payments, clearing them, and turning the paid order into an invoice.
// The opener writes Serie, Numero and Cliente before showing it; the register comes from the Tag of
// the pending-orders screen.
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <optional>

#include "db/Comando.h"
#include "db/Recordset.h"
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

// The order's exchange rate in one collection currency, as the server gave it.
struct TasaDelPedido {
    Decimal tasa;
    // The order's own currency as the server names it.
    QString monedaVenta;
};

// The order's totals as qorGetPedidosPos "B" answers them.
struct TotalesPedido {
    QString idTipoPago;
    QString fPago;
    Decimal valor;
    Decimal cobrado;
    // The order's tax rate, when the answer carries it.
    std::optional<Decimal> impuesto;
};

// The current row of a qorGetPedidosPos "B" answer.
TotalesPedido LeerTotalesPedido(const Recordset& rs);

class Operacion;

// The order's totals read on the operation's session, as a payment screen reads them right before it
// sends a payment on that same session; nothing when the server does not find the order. Throws
// ErrorBaseDatos.
std::optional<TotalesPedido> ReleerTotalesPedido(Operacion& op, const QString& serie, long long numero);

// A payment sent only on the balance it was reckoned on: what the order owes is read again on the
// session the payment goes on (another till may have paid it since, or an earlier press whose answer
// was lost may have been stored), and `pago` is sent only when that is still `saldoMostrado`.
struct EnvioSobreSaldo {
    bool hecho = false;                 // false: it stopped, and the failure has been shown
    bool enviado = false;               // the payment went out (its outcome is unknown when `hecho` is false)
    std::optional<Decimal> saldoActual; // what the order owes now, once read
};
EnvioSobreSaldo EnviarSobreSaldo(const Comando& pago, const QString& serie, long long numero,
                                 const Decimal& saldoMostrado);
// The same, with what the order owes read by `releer` (a screen that reads it through another call);
// `releer` answers nothing when the server does not find the order.
EnvioSobreSaldo EnviarSobreSaldo(const Comando& pago, const QString& serie, long long numero,
                                 const Decimal& saldoMostrado,
                                 const std::function<std::optional<TotalesPedido>(Operacion&)>& releer);

// What a payment screen says when the order's balance changed since it was shown (another till's
// payment, or a payment whose answer was lost): nothing was sent, and the balance now (in `moneda`
// when one is given).
QString TextoSaldoCambiado(const QString& moneda, const Decimal& saldo);

// What a payment screen does once EnviarSobreSaldo has answered, the same on the three screens. A
// balance changed before the payment went out is told in a box (`moneda`, `titulo`), then
// `trasSaldoCambiado`. A payment sent whose answer was lost may have been stored: `releer` reads the
// screen's payments and balance again (`saldo` answers it then); when the balance stayed as shown the
// payment was not stored and the amount typed in `monto` (when the screen keeps it) is put back,
// otherwise the amount typed belongs to no balance any more and `trasOtroSaldo` runs. A stopped send
// whose failure was shown leaves the screen as it is. A payment that went through runs `trasPago`.
struct PasosTrasEnvio {
    QString moneda;
    QString titulo;
    std::function<void()> trasSaldoCambiado;
    std::function<void()> releer;
    std::function<Decimal()> saldo;
    std::function<QString()> monto;
    std::function<void(const QString&)> reponerMonto;
    std::function<void()> trasOtroSaldo;
    std::function<void()> trasPago;
};
void ReaccionarAlEnvio(const EnvioSobreSaldo& envio, const Decimal& saldoMostrado,
                       const PasosTrasEnvio& pasos);

class frmMov_CobrosData : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosData();

    Etiqueta* Serie;
    Etiqueta* Numero;
    Etiqueta* Cliente;
    // Caption: the payment type's name; Tag: its id.
    Etiqueta* fPago;
    Etiqueta* Valor;
    Etiqueta* Cobrado;
    Etiqueta* Saldo;
    Etiqueta* Cambio;
    Etiqueta* Label1;
    Etiqueta* Label2;
    Etiqueta* Label3;
    Etiqueta* Label4;
    Etiqueta* Label5;
    QRadioButton* DocFactura;
    QRadioButton* DocCF;
    QPushButton* cFacturar;
    BarraHerramientas* Toolbar1;
    // Hidden; read by the card screen.
    Etiqueta* fParam;

    // The order as the payment screens send it: its number caption read as a whole number.
    long long NumeroPedido() const;

    // The order's rate in a collection currency holds for the whole collection: the payment screens
    // read it once and keep it here. Nothing while none was kept for this order and currency.
    std::optional<TasaDelPedido> TasaGuardada(const QString& moneda) const;
    void GuardarTasa(const QString& moneda, const TasaDelPedido& tasa);

    // A payment screen that closes itself right after reading the order's totals hands them over:
    // the activation that follows in the same step shows them instead of reading them again.
    void VolverConTotales(const TotalesPedido& totales);

    // The totals on screen, for a payment screen opened from here: nothing changes them between this
    // screen's last read and the opening, so it starts from them. Nothing once the server re-priced
    // the order or while the labels name another order.
    std::optional<TotalesPedido> TotalesMostrados() const;

    void CargarCobro();
    // F9, on the totals read again right before it: totals that changed since they were shown are
    // shown afresh with nothing cleared.
    void LimpiarCobros();
    void AbrirEfectivo();
    // The card payment. The order's totals are read first: one that owes nothing is neither
    // re-priced nor switched to card, and totals that changed since they were shown are shown
    // afresh with nothing sent.
    void AbrirTarjeta();
    // The invoicing, on the totals read again right before it: totals that changed since they were
    // shown are shown afresh with nothing sent.
    void Facturar();

protected:
    void Load() override;
    void Activate() override;
    void KeyPress(Tecla& tecla) override;
    void KeyUp(Tecla& tecla) override;

private:
    void botonBarra(const QString& clave);
    void mostrarTotales(const TotalesPedido& t);
    // The totals the server holds now equal those on screen for this order.
    bool comoLosMostrados(const TotalesPedido& ahora) const;
    // Reads the totals again and, when `enviar` and they are those shown with a balance left,
    // switches the order to card payment: true when the switch went through. Otherwise the totals
    // read are shown and the cashier told why nothing was sent.
    bool cambiarATarjeta(bool enviar);
    // After an invoicing whose answer was lost: reads back whether the order was invoiced and hands
    // the invoice found to the output step, or says where the order stands.
    void comprobarFactura();

    // An invoicing went out and its outcome is not known yet: FACTURAR, F9 and F12 read it back
    // instead of sending anything.
    bool facturaIncierta_ = false;

    std::optional<TotalesPedido> totalesAlVolver_;
    // What Saldo shows.
    Decimal saldo_;

    struct TotalesDe {
        QString serie;
        QString numero;
        TotalesPedido totales;
    };
    std::optional<TotalesDe> mostrados_;

    struct TasaGuardadaDe {
        QString serie;
        QString numero;
        QString moneda;
        TasaDelPedido tasa;
    };
    std::optional<TasaGuardadaDe> tasa_;
};

// The hand-over of an order to the collection screen: the screen loaded with the order in its labels
// Serie, Numero and Cliente, not yet shown (the opener shows it).
frmMov_CobrosData* EntregarPedidoACobro(const QString& serie, const QString& numero, const QString& cliente);

// The register the collection works at: the Tag of the pending-orders screen (empty when that
// screen is not loaded).
QString IdCajaCobro();

// The order on the loaded collection screen: its series and number; nothing while it is not loaded.
QString SeriePedidoEnCobro();
long long NumeroPedidoEnCobro();

// Unloads the collection screen when it is loaded.
void CerrarCobro();

} // namespace tramonta
