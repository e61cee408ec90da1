#pragma once
// The result of a closing count: the open period's result lines per currency and type, each line's
// total against its backing and their difference, the overall difference (to the cent) as
// SOBRANTE, FALTANTE or CAJA CUADRADA in the screen's colour. "Cerrar" closes the period for good
// after a question and shows the closing report; "Salir" goes back to a cleared closing count. A close
// whose answer was lost is read back (the register's open period) before anything is sent again: a
// period found closed ends as a confirmed close does, its report shown once. While an order of the
// register took a payment and is not invoiced, the screen says so, naming the order, what it has
// collected and what the server answers about its invoicing, in place of a verdict, and does not
// close. That check reads every pending order of the register: the result is shown first and the
// check goes on in steps on a timer, its reads spread over several connections, `lblRevision` saying
// how far it is; after "Cerrar" and Yes it runs once more, and the close is sent only at its end.
// Opened by the closing count, which waits disabled behind it.
#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include <memory>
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
    ~frmMov_CajasCerrarFin() override;

    Rejilla* vsData;
    Etiqueta* lblEstado;
    Etiqueta* lDiferencia;
    // How far the check of the waiting orders went.
    Etiqueta* lblRevision;
    // Each tick reads the next orders of the check.
    QTimer* tRevision;
    QFrame* Picture1;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    void CargarPeriodo();
    void CargarResultado();
    // "Cerrar".
    void CerrarCaja();

    // An order of the register that took a payment and is not invoiced yet (listed by qorGetCajas
    // "07", COBRADO of qorGetPedidosPos "B" above 0): the period cannot close under it.
    struct PedidoEnEspera {
        QString pedido; // "SERIE-NUMERO"
        Decimal cobrado;
        // The `Error` of qorValidaCobroCaja: empty when the server says it may be invoiced (its text
        // names the till that is to finish it, where the server names one); nullopt when unread.
        std::optional<QString> validacion;
    };
    static QString TextoEspera(const std::vector<PedidoEnEspera>& pedidos);
    const std::vector<PedidoEnEspera>& EnEspera() const { return enEspera_; }
    // The check of the waiting orders is under way (its next step comes on a tick of tRevision).
    bool Revisando() const { return revision_ != nullptr; }
    // Connections the check reads on at once: as many as the SQL Server back end holds between
    // operations, so that the check before the close logs in no more.
    static constexpr int ConexionesRevision = 4;
    // Orders read at each tick: a few reads per connection, so that the screen answers between ticks.
    static constexpr size_t PedidosPorPaso = 16;
    // A check's first step comes once the screen has painted what it shows (its reads hold the screen
    // a while), or after this many ms when no paint comes.
    static constexpr int EsperaPrimerPaso = 200;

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
    void paintEvent(QPaintEvent* evento) override;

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
    // Why a check of the waiting orders runs, which says what its end does: as the screen opens (says
    // what it found), on "Cerrar" while orders were known to wait (says what it found, or reads the
    // result again when none waits any more), or after "Cerrar" and Yes (the close goes at its end when
    // nothing waits and every order was read).
    enum class MotivoRevision { Apertura, Revisar, Cerrar };
    // Starts a check: the register's pending orders read now, each one's reads on the ticks after.
    void iniciarRevision(MotivoRevision motivo);
    // One tick: the next orders' reads, spread over the check's connections.
    void pasoRevision();
    void terminarRevision();
    void mostrarAvance();
    // Stops a check under way; what it read is let go.
    void detenerRevision();
    // The close itself, once the check before it found nothing.
    void enviarCierre();

    long long idAperturaCierre_ = 0;
    Decimal diferencia_;
    // The result was read and is on screen: only then is a close sent with its difference.
    bool resultadoLeido_ = false;
    bool cerrada_ = false;
    // A close was sent and its outcome is not known yet.
    bool cierreIncierto_ = false;
    // Found closed as the screen was left: the report shown once both period screens have closed.
    std::optional<EncabezadoCierre> reporteAlSalir_;
    // The orders the last whole check found waiting.
    std::vector<PedidoEnEspera> enEspera_;
    struct Revision;
    std::unique_ptr<Revision> revision_;
    // The check's first step waits for the next paint.
    bool pasoTrasPintar_ = false;
};

} // namespace tramonta
