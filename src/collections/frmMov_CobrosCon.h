#pragma once
// The orders waiting at one cash register, the cashier's working list. The register selector writes
// the register id into Tag (it stays there while the screen exists: the collection road reads it).
// The list reloads on every activation, on "Actualizar" and every 5 seconds; from it Enter hands the
// highlighted order to the collection screen, F1 and F2 open the two order searches, F12 releases
// the highlighted order back to sales (not one with payments: the list says why). The refresh is paused while
// a key is held down in the list and while a screen opened from here is open; that screen's hand-back (every
// close path) enables this one, gives it the focus (which reloads the list) and restarts the refresh.
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "collections/PedidosPendientes.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

// The screens this one opens, the later steps of the collection road in this same library: they start
// as the real screens, and a test may put its own in their place. Each answers its program-wide screen loaded
// and with the hand-over written (the collection screen: captions of its labels Serie, Numero and Cliente),
// not yet shown; the pending orders then disable themselves and show it through Pantallas::abrirModal. A
// search that hands an order on to the collection screen passes the return on with Pantallas::traspasar, so
// the refresh stays paused until the collection screen closes. One left empty is told to the user as a screen
// not available in this build, and the refresh goes on.
struct PantallasDelCobro {
    std::function<Pantalla*(const QString& serie, const QString& numero, const QString& cliente)> CobrosData;
    std::function<Pantalla*()> CobrosScan;   // F1, order by number
    std::function<Pantalla*()> CobrosSearch; // F2, order by web turn or identity document
};
PantallasDelCobro& PantallasCobro();
// The real screens, as PantallasCobro() starts: what a test puts back once it is done.
PantallasDelCobro PantallasCobroDelPrograma();

inline const QString TextoPantallaNoDisponible =
    QStringLiteral("Esta opción no está disponible en esta versión.");

class frmMov_CobrosCon : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosCon();
    ~frmMov_CobrosCon() override;

    // One row per pending order, in the server's order: SERIE, NUMERO, FECHA, CLIENTE, MONEDA, VALOR.
    Lista* lvData;
    QPushButton* cActualizar;
    QPushButton* btRegresar;
    Etiqueta* Label1;
    Etiqueta* Label2;
    Etiqueta* Label3;
    // 5000 ms, running from the load.
    QTimer* tRefresh;

    static constexpr int IntervaloRefresco = 5000;

    // Reloads the list from the server in place: rows keep their widgets, the highlight stays on the
    // same order (or on the row that took its place when it left). A refusal of the server is shown
    // and closes the screen; a technical failure leaves the list as it was, without a message
    // (a connection that cannot be opened is reported here, though not on a tick).
    void CargarPendientes();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyDown(Tecla& tecla) override;
    void KeyPress(Tecla& tecla) override;
    void KeyUp(Tecla& tecla) override;

private:
    // A tick's reload (enSilencio) does not even report a connection that cannot be opened.
    void recargar(bool enSilencio);
    void alVencer();
    void reanudar();
    void entregarPedido();
    void liberarPedido();
    void abrirBusqueda(const std::function<Pantalla*()>& abrir);
    void abrirHija(Pantalla* hija);
    // Brings the list to the model's rows.
    void mostrarFilas();

    // The last reload's orders; a tick that brings the same rows keeps them as they are.
    PedidosPendientes pedidos_;
    // The list shows the model's rows as mostrarFilas left them (any change to its rows clears this).
    bool listaAlDia_ = false;
};

// What F12 says of an order with payments, which is not handed back to sales.
QString TextoPedidoConPagos(const QString& serie, long long numero, const Decimal& cobrado);

} // namespace tramonta
