#pragma once
// The result of a closing count: the open period's result lines per currency and type, each line's
// total against its backing and their difference, the overall difference (to the cent) as
// SOBRANTE, FALTANTE or CAJA CUADRADA in the screen's colour. "Cerrar" closes the period for good
// after a question and shows the closing report; "Salir" goes back to a cleared closing count. A close
// whose answer was lost is read back (the register's open period) before anything is sent again: a
// period found closed ends as a confirmed close does, its report shown once. While an order of the
// register took a payment and is not invoiced, the screen says so up front, naming the order and the
// till that is to finish it, in place of a verdict, and does not close.
// Opened by the closing count, which waits disabled behind it.
#include <QFrame>
#include <QPushButton>
#include <optional>
#include <vector>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"
#include "platform/text/Decimal.h"
#include "register/ReporteCierre.h"

namespace tramonta
{

class frmMov_CajasCerrarFin : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CajasCerrarFin();

    Rejilla* vsData;
    Etiqueta* lblEstado;
    Etiqueta* lDiferencia;
    QFrame* Picture1;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    void CargarPeriodo();
    void CargarResultado();
    // "Cerrar".
    void CerrarCaja();

    // An order of the register that took a payment and is not invoiced yet: the period cannot close
    // under it. `donde`: where it is to be finished, as the server's check of its invoicing says (the
    // till that collected it), or empty when that could not be read.
    struct PedidoEnEspera {
        QString pedido; // "SERIE-NUMERO"
        QString donde;
    };
    // Read through the register's pending orders (qorGetCajas "07"), each one's amount collected
    // (qorGetPedidosPos "B") and, for one that took a payment, qorValidaCobroCaja. Nothing shown.
    std::vector<PedidoEnEspera> PedidosEnEspera() const;
    static QString TextoEspera(const std::vector<PedidoEnEspera>& pedidos);
    const std::vector<PedidoEnEspera>& EnEspera() const { return enEspera_; }

    long long IdAperturaCierre() const { return idAperturaCierre_; }
    // The overall difference, rounded to the cent.
    Decimal Diferencia() const { return diferencia_; }
    bool Cerrada() const { return cerrada_; }
    QColor ColorFondo() const;

    static const QColor ColorSobrante;
    static const QColor ColorFaltante;
    static const QColor ColorCuadrada;

protected:
    void Load() override;
    void Activate() override;
    void QueryUnload(bool& cancelar) override;
    void Unload() override;

private:
    EncabezadoCierre encabezadoReporte() const;
    // Whether the closing count the server holds for the period is the one the closing count screen
    // stored (read again each time); false, shown, when another workstation's count took its place
    // or was mixed into it, or when it could not be read.
    bool conteoPropio();
    // After a close whose answer was lost: whether the period is closed, read back from the server
    // (the register's open period is no longer this one); nullopt when it could not be read.
    std::optional<bool> periodoCerrado();
    // The close went through: the report is shown once and both period screens close.
    void terminarCierre();
    // The waiting orders in place of the verdict, the screen in its plain colour.
    void mostrarEspera();
    // Right before a close: the waiting orders read again. False when the close must not go on: an
    // order still waits (said), or none waits any more and the result shown had left one out (read
    // again, said).
    bool revisarEspera();

    long long idAperturaCierre_ = 0;
    Decimal diferencia_;
    bool cerrada_ = false;
    // A close was sent and its outcome is not known yet.
    bool cierreIncierto_ = false;
    // Found closed as the screen was left: the report shown once both period screens have closed.
    std::optional<EncabezadoCierre> reporteAlSalir_;
    // The orders the last reading found waiting; the result shown leaves their collections out.
    std::vector<PedidoEnEspera> enEspera_;
};

} // namespace tramonta
