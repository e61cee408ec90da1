#pragma once
// The orders waiting at one cash register, the cashier's working list. The register selector writes
// the register id into Tag (it stays there while the screen exists: the collection road reads it).
// The list reloads on every activation, on "Actualizar" and every 5 seconds; from it Enter hands the
// highlighted order to the collection screen, F1 and F2 open the two order searches, F12 releases
// the highlighted order back to sales. The refresh is paused while a key is held down in the list
// and while a screen opened from here is open; that screen's hand-back (every close path) enables
// this one, gives it the focus (which reloads the list) and restarts the refresh.
#include <QHash>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "db/Recordset.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

// The screens this one opens are later steps of the collection road; src/app fills these as each
// joins the program. Each answers its program-wide screen loaded and with the hand-over written (the
// collection screen: captions of its labels Serie, Numero and Cliente), not yet shown; the pending
// orders then disable themselves and show it through Pantallas::abrirModal. A search that hands an
// order on to the collection screen passes the return on with Pantallas::traspasar, so the refresh
// stays paused until the collection screen closes. While a hook is empty the user is told that the
// screen is not available in this build, and the refresh goes on.
struct PantallasDelCobro {
    std::function<Pantalla*(const QString& serie, const QString& numero, const QString& cliente)> CobrosData;
    std::function<Pantalla*()> CobrosScan;   // F1, order by number
    std::function<Pantalla*()> CobrosSearch; // F2, order by web turn or identity document
};
PantallasDelCobro& PantallasCobro();

// The values of orders as one answer brought them (see the screen's own source).
struct LotePedidos;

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
    // Brings vistas_ to the answer's rows as the list shows them; an answer without rows empties
    // them. Throws on an unusable answer (a missing column, a Null), leaving them as they were.
    // The answer's values stay in it, or are moved out of it, for the rows it brings.
    void leerFilas(Recordset& rs);
    // Brings the list to vistas_.
    void mostrarFilas();
    // Lets go the lotes no row reads, and gathers the rows into one when lotes kept for a few rows
    // each hold far more than the rows.
    void soltarLotes();

    // The last reload's values and texts of each order, in the answer's order; a tick that brings
    // the same rows keeps them as they are.
    // The values stay where the answer read them, row after row: a tick compares every one of
    // them, and with thousands of orders reading them in one run is most of its cost.
    // The texts are made when first needed (empty until then): most rows are never compared.
    struct FilaVista {
        const LotePedidos* lote = nullptr;
        size_t fila = 0;
        QStringList textos;
        const Valor& crudo(size_t c) const;
    };
    std::vector<FilaVista> vistas_;
    // The lotes some row of vistas_ reads from.
    std::vector<std::shared_ptr<const LotePedidos>> lotes_;
    // The last answer was the one before it, row for row; the list shows the last answer as
    // mostrarFilas left it (any change to its rows clears this).
    bool igualQueAntes_ = false;
    bool listaAlDia_ = false;
    // What the last leerFilas changed in vistas_: `nuevas` rows from `desde` on took the place of
    // `viejas` rows; the rows before and after them are the same, row for row.
    struct Cambio {
        int desde = 0;
        int viejas = 0;
        int nuevas = 0;
    };
    Cambio cambio_;
};

} // namespace tramonta
