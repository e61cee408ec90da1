#include "register/frmMov_CajasCerrarFin.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "db/Conexion.h"
#include "db/LecturasSimultaneas.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "register/ReporteCierre.h"
#include "register/frmMov_CajasCerrar.h"
#include "shell/Empresa.h"
#include "shell/ImportesTecleados.h"
#include "shell/PendientesDeCaja.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/zCommon.h"

namespace tramonta
{

const QColor frmMov_CajasCerrarFin::ColorSobrante(255, 255, 192);
const QColor frmMov_CajasCerrarFin::ColorFaltante(255, 192, 192);
const QColor frmMov_CajasCerrarFin::ColorCuadrada(192, 255, 192);

namespace
{

const QString SinPeriodoAbierto =
    QStringLiteral("El servidor no devolvio la apertura abierta de esta caja; no se "
                   "puede cerrar. Salga y vuelva a grabar el conteo.");
const QString ConteoDeOtroEquipo =
    QStringLiteral("Otro equipo grabo un conteo de cierre de esta caja: el conteo que tiene el servidor no "
                   "es el que grabo este equipo, y la caja no se cierra con el. Salga y vuelva a grabar su "
                   "conteo.");
const QString CierreSinConfirmar = QStringLiteral(
    "No se pudo confirmar si la caja quedo cerrada: se perdio la respuesta del servidor y no se "
    "pudo leer la apertura. Presione \"Cerrar\" cuando vuelva la conexion: antes de enviar nada "
    "se revisara si la caja ya quedo cerrada.");
const QString ResultadoReleido = QStringLiteral(
    "Los pedidos que esperaban ya se facturaron: el resultado se leyo de nuevo con sus cobros. "
    "Reviselo y presione \"Cerrar\" otra vez para cerrar la caja.");
// The check before the close could not read every order: nothing is closed on a check that did not
// see them all.
const QString SinRevisar = QStringLiteral(
    "No se pudo revisar si %1: %2\nLa caja no se cierra sin revisarlos. Presione \"Cerrar\" otra vez.");
const QString PreguntaCerrar = QStringLiteral("Se procede a cerrar la caja, este proceso\n\r"
                                              "no tiene ni anulacion ni reversion, revise\n\r"
                                              "muy bien su informacion antes de proceder.\n\r");

} // namespace

frmMov_CajasCerrarFin::frmMov_CajasCerrarFin() : Pantalla(QStringLiteral("frmMov_CajasCerrarFin"))
{
    Caption(QStringLiteral("Cierre de Caja"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    setAutoFillBackground(true);

    vsData = new Rejilla(QStringLiteral("vsData"), this);
    enum Columna { Moneda = 1, Tipo, ValorC, Tasa, Total, Respaldos, DiferenciaC, NumeroColumnas };
    vsData->FijarColumnas(NumeroColumnas);
    vsData->FijarFilas(1);
    const char* encabezados[] = {"", "Moneda", "Tipo", "Valor", "Tasa", "Total", "Respaldos", "Diferencia"};
    const int anchos[] = {150, 960, 1365, 960, 960, 1605, 960, 960};
    for (int c = 0; c < NumeroColumnas; ++c) {
        vsData->FijarTexto(0, c, QString::fromLatin1(encabezados[c]));
        vsData->FijarAnchoColumna(c, anchos[c]);
    }
    for (int c = Tipo; c < NumeroColumnas; ++c)
        vsData->FormatoColumna(c, [](const QString& t) { return FormatoDeCelda(t, FormatoImporteCelda); });
    for (int c = Tasa; c < NumeroColumnas; ++c) {
        vsData->AlinearColumna(c, Rejilla::Alineacion::Derecha);
        vsData->AlinearEncabezado(c, Rejilla::Alineacion::Derecha);
    }
    vsData->FijarEditable(false);

    lblEstado = new Etiqueta(QStringLiteral("lblEstado"), this);
    QFont estado = font();
    estado.setPointSizeF(18);
    estado.setBold(true);
    lblEstado->setFont(estado);
    lDiferencia = new Etiqueta(QStringLiteral("lDiferencia"), this);
    QFont dif = font();
    dif.setPointSizeF(12);
    dif.setBold(true);
    lDiferencia->setFont(dif);
    lDiferencia->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRevision = new Etiqueta(QStringLiteral("lblRevision"), this);
    tRevision = Nombrado(new QTimer(this), "tRevision");
    tRevision->setSingleShot(true);
    tRevision->setInterval(0);

    Picture1 = Nombrado(new QFrame(this), "Picture1");
    Picture1->setFrameShape(QFrame::StyledPanel);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Cerrar"), Picture1), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), Picture1), "btRegresar");
    auto* botones = new QHBoxLayout(Picture1);
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);

    auto* resultado = new QHBoxLayout;
    resultado->addWidget(lblEstado, 1);
    resultado->addWidget(lDiferencia);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(vsData, 1);
    todo->addLayout(resultado);
    todo->addWidget(lblRevision);
    todo->addWidget(Picture1);
    resize(720, 420);

    connect(btActualizar, &QPushButton::clicked, this, [this] { CerrarCaja(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
    connect(tRevision, &QTimer::timeout, this, [this] { pasoRevision(); });
}

// A check under way: the orders listed, how far their reads went, what was found, and the
// connections it reads on.
struct frmMov_CajasCerrarFin::Revision {
    MotivoRevision motivo = MotivoRevision::Apertura;
    bool esperaba = false; // orders were known to wait when it started
    std::vector<PedidoDeCaja> pedidos;
    size_t leidos = 0;
    std::vector<PedidoEnEspera> enEspera;
    // Orders whose amount collected could not be read, and the last reason; or the list itself.
    QStringList sinLeer;
    QString falla;
    bool sinLista = false;
    LecturasSimultaneas lecturas{ConexionesRevision};
};

frmMov_CajasCerrarFin::~frmMov_CajasCerrarFin() = default;

void frmMov_CajasCerrarFin::Load()
{
    cerrada_ = false;
}

void frmMov_CajasCerrarFin::Activate()
{
    detenerRevision();
    enEspera_.clear();
    lblRevision->Caption(QString());
    CargarPeriodo();
    CargarResultado();
    if (idAperturaCierre_ == 0)
        return;
    conteoPropio();
    // The result is on screen; the orders that may leave a collection out of it are read after.
    iniciarRevision(MotivoRevision::Apertura);
}

void frmMov_CajasCerrarFin::iniciarRevision(MotivoRevision motivo)
{
    detenerRevision();
    revision_ = std::make_unique<Revision>();
    revision_->motivo = motivo;
    revision_->esperaba = !enEspera_.empty();
    // Without the count that opened it the register is unknown: there is nothing to read.
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    if (!conteo)
        return terminarRevision();
    if (motivo != MotivoRevision::Apertura)
        btActualizar->setEnabled(false);
    const Resultado<Recordset> pendientes =
        ConsultarEnSilencio(ConsultaPendientesDeCaja(conteo->idCaja->Caption()), RechazoPendientesDeCaja);
    if (!pendientes) {
        revision_->sinLista = true;
        revision_->falla = pendientes.error();
        return terminarRevision();
    }
    try {
        for (Recordset rs = *pendientes; !rs.Fin(); rs.Siguiente())
            revision_->pedidos.push_back(PedidoDeLaFila(rs));
    } catch (const ErrorBaseDatos& e) {
        // An answer that does not name its orders lists none of them.
        revision_->pedidos.clear();
        revision_->sinLista = true;
        revision_->falla = e.mensaje();
        return terminarRevision();
    }
    if (revision_->pedidos.empty())
        return terminarRevision();
    mostrarAvance();
    pasoTrasPintar_ = true;
    tRevision->start(EsperaPrimerPaso);
}

void frmMov_CajasCerrarFin::paintEvent(QPaintEvent* evento)
{
    Pantalla::paintEvent(evento);
    // The figures and the check's progress are painted: its first reads may begin.
    if (pasoTrasPintar_ && tRevision->isActive()) {
        pasoTrasPintar_ = false;
        tRevision->start(0);
    }
}

void frmMov_CajasCerrarFin::pasoRevision()
{
    pasoTrasPintar_ = false;
    tRevision->setInterval(0);
    if (!revision_)
        return;
    Revision& r = *revision_;
    const size_t desde = r.leidos;
    const size_t hasta = std::min(r.pedidos.size(), desde + PedidosPorPaso);
    // Each order's reads on one connection: its amount collected, and for one that took a payment
    // what the server says of its invoicing. Each slot is its order's alone.
    struct Lectura {
        Resultado<Recordset> cobro = Falla{};
        Decimal cobrado;
        std::optional<Resultado<Recordset>> valida;
    };
    std::vector<Lectura> lecturas(hasta - desde);
    const std::vector<PedidoDeCaja>& pedidos = r.pedidos;
    r.lecturas.Repartir(desde, hasta, [&](size_t i, const LecturasSimultaneas::Leer& leer) {
        const PedidoDeCaja& p = pedidos[i];
        Lectura& l = lecturas[i - desde];
        l.cobro = leer(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                           .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                           .Param(QStringLiteral("@SERIE"), p.serie)
                           .Param(QStringLiteral("@NUMERO"), p.numero));
        if (!l.cobro || l.cobro->Fin())
            return;
        try {
            l.cobrado = ValorNumerico((*l.cobro)["COBRADO"]);
        } catch (const ErrorBaseDatos& e) {
            // An answer without the amount collected tells nothing of the order.
            l.cobro = Falla{e.mensaje(), false};
            return;
        }
        if (l.cobrado.signo() > 0)
            l.valida = leer(Comando::Procedimiento(QStringLiteral("qorValidaCobroCaja"))
                                .Param(QStringLiteral("@Serie"), p.serie)
                                .Param(QStringLiteral("@Numero"), p.numero));
    });
    for (size_t i = desde; i < hasta; ++i) {
        const Lectura& l = lecturas[i - desde];
        if (!l.cobro) {
            r.sinLeer << pedidos[i].nombre();
            r.falla = l.cobro.error();
            continue;
        }
        // No row: the server no longer has the order pending.
        if (l.cobro->Fin() || l.cobrado.signo() <= 0)
            continue;
        PedidoEnEspera e;
        e.pedido = pedidos[i].nombre();
        e.cobrado = l.cobrado;
        if (l.valida && *l.valida && !(*l.valida)->Fin() &&
            (*l.valida)->TieneColumna(QStringLiteral("Error")))
            e.validacion = TextoDeCelda((**l.valida)["Error"]).trimmed();
        r.enEspera.push_back(e);
    }
    r.leidos = hasta;
    if (r.leidos < r.pedidos.size()) {
        mostrarAvance();
        tRevision->start();
        return;
    }
    terminarRevision();
}

void frmMov_CajasCerrarFin::mostrarAvance()
{
    if (!revision_)
        return;
    const QString texto = revision_->motivo == MotivoRevision::Cerrar
                              ? QStringLiteral("Revisando los pedidos pendientes antes de cerrar: %1 de %2")
                              : QStringLiteral("Revisando los pedidos pendientes: %1 de %2");
    lblRevision->Caption(texto.arg(revision_->leidos).arg(revision_->pedidos.size()));
}

void frmMov_CajasCerrarFin::detenerRevision()
{
    tRevision->stop();
    pasoTrasPintar_ = false;
    revision_.reset();
    btActualizar->setEnabled(true);
}

void frmMov_CajasCerrarFin::terminarRevision()
{
    tRevision->stop();
    // Its connections are handed back before anything is said or sent.
    const std::unique_ptr<Revision> r = std::move(revision_);
    btActualizar->setEnabled(true);
    const size_t leidos = r->pedidos.size() - size_t(r->sinLeer.size());
    if (r->sinLista)
        lblRevision->Caption(QStringLiteral("No se pudieron leer los pedidos pendientes de la caja."));
    else if (r->sinLeer.isEmpty())
        lblRevision->Caption(QStringLiteral("Pedidos pendientes revisados: %1").arg(leidos));
    else
        lblRevision->Caption(QStringLiteral("Pedidos pendientes revisados: %1 de %2; no se pudieron leer %3")
                                 .arg(leidos)
                                 .arg(r->pedidos.size())
                                 .arg(r->sinLeer.size()));
    if (!r->enEspera.empty()) {
        enEspera_ = r->enEspera;
        mostrarEspera();
        MensajeError(TextoEspera(enEspera_));
        return;
    }
    // A check that did not see every order finds nothing: no close on it, and no word that the
    // orders known to wait were invoiced.
    if (r->motivo != MotivoRevision::Apertura && (r->sinLista || !r->sinLeer.isEmpty())) {
        const QString cuales =
            r->sinLista ? QStringLiteral("los pedidos pendientes de la caja tienen pagos")
            : r->sinLeer.size() == 1
                ? QStringLiteral("el pedido %1 tiene pagos").arg(r->sinLeer.front())
                : QStringLiteral("los pedidos %1 tienen pagos").arg(r->sinLeer.join(QStringLiteral(", ")));
        MensajeError(SinRevisar.arg(cuales, r->falla));
        return;
    }
    enEspera_.clear();
    // The result shown was read while an order waited: it is read anew for the cashier to look at
    // before closing.
    if (r->esperaba) {
        CargarResultado();
        MensajeError(ResultadoReleido);
        return;
    }
    if (r->motivo != MotivoRevision::Cerrar)
        return;
    enviarCierre();
}

QString frmMov_CajasCerrarFin::TextoEspera(const std::vector<PedidoEnEspera>& pedidos)
{
    QStringList nombres, lineas;
    for (const PedidoEnEspera& e : pedidos) {
        nombres << e.pedido;
        // What was read: the order, its amount collected and the server's word on its invoicing.
        QString linea = e.pedido + QStringLiteral(": cobrado ") + FormatoImporte(e.cobrado);
        if (e.validacion)
            linea += QStringLiteral("; ") + (e.validacion->isEmpty()
                                                 ? QStringLiteral("el servidor indica que se puede facturar")
                                                 : *e.validacion);
        lineas << linea;
    }
    const QString cabeza =
        pedidos.size() == 1
            ? QStringLiteral("No se puede cerrar la caja: el pedido %1 tiene pagos y no ha sido facturado.")
            : QStringLiteral(
                  "No se puede cerrar la caja: los pedidos %1 tienen pagos y no han sido facturados.");
    return cabeza.arg(nombres.join(QStringLiteral(", "))) + QLatin1Char('\n') +
           lineas.join(QLatin1Char('\n')) +
           QStringLiteral(
               "\nSu conteo queda guardado: cuando esten facturados, presione \"Cerrar\" (se lee el "
               "resultado de nuevo) o \"Salir\" y vuelva a grabar el conteo, sin contarlo otra vez.");
}

void frmMov_CajasCerrarFin::mostrarEspera()
{
    // No verdict on a result that leaves a collection out: the screen says what it waits for instead.
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(fondo);
    lblEstado->Caption(enEspera_.size() == 1 ? QStringLiteral("PEDIDO SIN FACTURAR")
                                             : QStringLiteral("PEDIDOS SIN FACTURAR"));
    QStringList nombres;
    for (const PedidoEnEspera& e : enEspera_)
        nombres << e.pedido;
    lDiferencia->Caption(nombres.join(QStringLiteral(", ")));
}

bool frmMov_CajasCerrarFin::conteoPropio()
{
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    if (!conteo || !conteo->ConteoGrabado())
        return true;
    auto rs = Consultar(Cajas19("14").Param(QStringLiteral("@IdAperturaCierre"), idAperturaCierre_));
    if (!rs)
        return false;
    // A server whose answer does not give the counted pieces leaves nothing to compare.
    if (!rs->TieneColumna(QStringLiteral("cCantidad")))
        return true;
    // Face value and pieces of every counted line, in one order on both sides.
    auto texto = [](const Decimal& valor, const Decimal& cantidad) {
        return valor.normalizado().qtexto() + QLatin1Char('x') + cantidad.normalizado().qtexto();
    };
    QStringList delServidor, propio;
    for (; !rs->Fin(); rs->Siguiente()) {
        const Decimal cantidad = ValorNumerico((*rs)["cCantidad"]);
        if (!cantidad.esCero())
            delServidor << texto(ValorNumerico((*rs)["Valor"]), cantidad);
    }
    for (const auto& l : *conteo->ConteoGrabado())
        propio << texto(l.valor, l.cantidad);
    delServidor.sort();
    propio.sort();
    if (delServidor == propio)
        return true;
    MensajeError(ConteoDeOtroEquipo);
    return false;
}

void frmMov_CajasCerrarFin::CargarPeriodo()
{
    idAperturaCierre_ = 0;
    auto rs = Consultar(Cajas19("11"));
    if (!rs)
        return;
    if (rs->Fin() || (*rs)["IdAperturaCierre"].esNulo()) {
        MensajeError(SinPeriodoAbierto);
        return;
    }
    idAperturaCierre_ = ValorNumerico((*rs)["IdAperturaCierre"]).parteEntera();
}

namespace
{

// One line of "13": its backings less its total, both in the register's currency.
Decimal diferenciaDeLinea(const Recordset& rs)
{
    return ValorNumerico(rs["Respaldos"]) - ValorNumerico(rs["Total"]);
}

const QString ResultadoCambiado = QStringLiteral(
    "El resultado del cierre cambio desde que se mostro (otro respaldo o conteo de esta "
    "apertura): revise el resultado nuevo y presione \"Cerrar\" otra vez. No se cerro la caja.");

} // namespace

void frmMov_CajasCerrarFin::CargarResultado()
{
    vsData->FijarFilas(1);
    Decimal suma;
    lblEstado->Caption(QString());
    lDiferencia->Caption(QString());
    diferencia_ = Decimal();
    resultadoLeido_ = false;
    if (idAperturaCierre_ == 0)
        return;
    auto rs = Consultar(Cajas19("13").Param(QStringLiteral("@IdAperturaCierre"), idAperturaCierre_));
    if (!rs)
        return;
    for (; !rs->Fin(); rs->Siguiente()) {
        const Decimal linea = diferenciaDeLinea(*rs);
        vsData->AgregarFila({TextoDeCelda((*rs)["IdMoneda"]), TextoDeCelda((*rs)["Tipo"]),
                             TextoDeCelda((*rs)["Valor"]), TextoDeCelda((*rs)["Tasa"]),
                             TextoDeCelda((*rs)["Total"]), TextoDeCelda((*rs)["Respaldos"]), linea.qtexto()});
        // Total and Respaldos are both in the register's currency: the result is their plain sum.
        suma = suma + linea;
    }
    vsData->AjustarColumnas(1);
    // Compared, coloured and sent as the cashier reads it: to the cent.
    diferencia_ = suma.redondeadoLejos(2);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, ColorFondo());
    setPalette(fondo);
    const int signo = diferencia_.signo();
    lblEstado->Caption(signo > 0   ? QStringLiteral("SOBRANTE")
                       : signo < 0 ? QStringLiteral("FALTANTE")
                                   : QStringLiteral("CAJA CUADRADA"));
    lDiferencia->Caption(QStringLiteral("Diferencia: ") + FormatoImporte(diferencia_));
    resultadoLeido_ = true;
}

QColor frmMov_CajasCerrarFin::ColorFondo() const
{
    const int signo = diferencia_.signo();
    return signo > 0 ? ColorSobrante : signo < 0 ? ColorFaltante : ColorCuadrada;
}

void frmMov_CajasCerrarFin::CerrarCaja()
{
    if (idAperturaCierre_ == 0) {
        MensajeError(SinPeriodoAbierto);
        return;
    }
    // A close whose answer was lost may have gone through: the period is read back before anything is
    // sent again.
    if (cierreIncierto_) {
        const std::optional<bool> cerrado = periodoCerrado();
        if (!cerrado) {
            MensajeError(CierreSinConfirmar);
            return;
        }
        if (*cerrado)
            return terminarCierre();
    }
    // A result that could not be read is no difference of zero: it is read again and shown, and the
    // close is asked for once the cashier has seen it.
    if (!resultadoLeido_) {
        CargarResultado();
        return;
    }
    // The check as the screen opened is overtaken by the ones below.
    detenerRevision();
    // An order known to wait is read again before anything is asked.
    if (!enEspera_.empty())
        return iniciarRevision(MotivoRevision::Revisar);
    if (!Dialogos::PreguntarSiNo(PreguntaCerrar, QStringLiteral("Cerrar?")))
        return;
    // Every pending order is read again, and the close sent at the end of that check when nothing
    // waits: a payment taken at another till since the first check is found before the close.
    iniciarRevision(MotivoRevision::Cerrar);
}

void frmMov_CajasCerrarFin::enviarCierre()
{
    // Read again right before the close: another till may have counted since the result was shown.
    if (!resultadoLeido_ || !conteoPropio())
        return;
    // The difference sent is the one the server holds now, not the one read when the screen opened:
    // a backing document entered since then is shown to the cashier before anything is closed.
    {
        const Resultado<Recordset> ahora =
            ConsultarEnSilencio(Cajas19("13").Param(QStringLiteral("@IdAperturaCierre"), idAperturaCierre_));
        if (!ahora) {
            MensajeError(ahora.error());
            return;
        }
        Decimal suma;
        try {
            for (Recordset rs = *ahora; !rs.Fin(); rs.Siguiente())
                suma = suma + diferenciaDeLinea(rs);
        } catch (const ErrorBaseDatos& e) {
            MensajeError(e.mensaje());
            return;
        }
        if (suma.redondeadoLejos(2) != diferencia_) {
            CargarResultado();
            MensajeError(ResultadoCambiado);
            return;
        }
    }

    // The close goes first: a refused or failed close is shown, the screens stay and no report of
    // a closing that did not happen is shown.
    std::optional<Recordset> rs;
    QString falla;
    {
        Operacion op;
        if (!op.Abierta())
            return;
        try {
            rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                                 .Param(QStringLiteral("@Opcion"), QStringLiteral("12"))
                                 .Param(QStringLiteral("@IdAperturaCierre"), idAperturaCierre_)
                                 .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)
                                 .Param(QStringLiteral("@Diferencia"), diferencia_));
        } catch (const ErrorBaseDatos& e) {
            falla = e.mensaje();
        }
    }
    if (!falla.isNull()) {
        // The close went out: it may have run although its answer never came back.
        cierreIncierto_ = true;
        const std::optional<bool> cerrado = periodoCerrado();
        if (cerrado && *cerrado)
            return terminarCierre();
        MensajeError(falla);
        if (!cerrado)
            MensajeError(CierreSinConfirmar);
        return;
    }
    if (!rs->Fin() && rs->TieneColumna(QStringLiteral("Error"))) {
        const QString error = TextoDeCelda((*rs)["Error"]).trimmed();
        if (!error.isEmpty()) {
            MensajeError(error);
            return;
        }
    }
    terminarCierre();
}

std::optional<bool> frmMov_CajasCerrarFin::periodoCerrado()
{
    const Resultado<Recordset> rs = ConsultarEnSilencio(Cajas19("11"));
    if (!rs)
        return std::nullopt;
    cierreIncierto_ = false;
    // The register's open period is another one, or none: this one was closed.
    return rs->Fin() || (*rs)["IdAperturaCierre"].esNulo() ||
           ValorNumerico((*rs)["IdAperturaCierre"]).parteEntera() != idAperturaCierre_;
}

void frmMov_CajasCerrarFin::terminarCierre()
{
    // The report is shown once both period screens have closed and the menu is back, so that it is
    // the newest window, in front of the menu; its header is read while the closing count is there.
    const EncabezadoCierre e = encabezadoReporte();
    cerrada_ = true;
    Cerrar();
    MostrarReporteCierre(e);
}

EncabezadoCierre frmMov_CajasCerrarFin::encabezadoReporte() const
{
    EncabezadoCierre e;
    e.idAperturaCierre = idAperturaCierre_;
    e.nomCorp = SYSDATA.NOMCORP;
    e.logo = Pantallas::de<zCommon>()->ListaDeIconos.Imagen(SYSDATA.LOGO_INDEX);
    if (auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>())
        e.caja = conteo->Descripcion->Caption();
    e.usuario = Sesion.IdUsuario;
    const QDateTime ahora = FechaServidor();
    if (ahora.isValid())
        e.fechaReporte = FormatoFechaHora(ahora);
    return e;
}

void frmMov_CajasCerrarFin::QueryUnload(bool& cancelar)
{
    (void)cancelar;
    if (!cierreIncierto_ || cerrada_)
        return;
    // Left while a close's outcome is unknown: read back once more, so that a period found closed ends
    // as a confirmed close does instead of leaving a count screen on a closed register.
    const std::optional<bool> cerrado = periodoCerrado();
    if (cerrado && *cerrado) {
        reporteAlSalir_ = encabezadoReporte();
        cerrada_ = true;
    }
}

void frmMov_CajasCerrarFin::Unload()
{
    detenerRevision();
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    if (!conteo)
        return;
    if (cerrada_) {
        conteo->Cerrar();
        if (const std::optional<EncabezadoCierre> e = std::exchange(reporteAlSalir_, std::nullopt))
            MostrarReporteCierre(*e);
        return;
    }
    conteo->setEnabled(true);
    conteo->DarFoco();
}

} // namespace tramonta
