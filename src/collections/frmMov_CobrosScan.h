#pragma once
// Calls up one order of the register's order series by its number, typed or scanned, and hands it to
// the collection screen. Opened with F1 from the pending orders, which it gives back to (enabled,
// focused, refreshing again) when it closes without handing an order over.
#include <optional>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmMov_CobrosScan : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosScan();

    // The order series searched in, filled on load.
    Etiqueta* Serie;
    // The order number: at most 10 characters, digits and backspace only.
    CajaTexto* Numero;
    Etiqueta* Label1;

    // True once an order has been handed to the collection screen, right before this screen closes.
    bool PedidoSeleccionado = false;

    void CargarSerie();
    void BuscarPedido();

protected:
    void Load() override;
    void KeyPress(Tecla& tecla) override;
    void Unload() override;
};

// What the search screens share when they leave: the collection screen is shown with the return to
// the pending orders passed on to it, or, without a hand-over, the pending orders come back.
void SalirDeBusqueda(Pantalla* busqueda, bool pedidoSeleccionado);

// The server takes an order number as a whole number of its own size; a larger one is refused here.
bool NumeroPedidoValido(const QString& texto);
inline const QString TextoNumeroNoValido = QStringLiteral("El numero de pedido no es valido");

// The order a search hands to the collection screen, as the server answers it: its customer, or
// why it cannot be collected (not found, the server's refusal, a failed call), to be shown.
struct PedidoACobrar {
    QString error;
    QString cliente;
};
// Nullopt when the connection could not be opened (the reason has been shown).
std::optional<PedidoACobrar> LeerPedidoACobrar(const QString& serie, const QString& numero);

// Whether the order waits among the pending orders of register `caja` (qorGetCajas "07"); nullopt
// when that could not be read (the reason has been shown).
std::optional<bool> PendienteEnCaja(const QString& caja, const QString& serie, long long numero);

} // namespace tramonta
