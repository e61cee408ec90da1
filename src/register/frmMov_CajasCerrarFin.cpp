#include "register/frmMov_CajasCerrarFin.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "db/Conexion.h"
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
    QStringLiteral("El servidor no devolvió la apertura abierta de esta caja; no se "
                   "puede cerrar. Salga y vuelva a grabar el conteo.");
const QString ConteoDeOtroEquipo =
    QStringLiteral("Otro equipo grabó un conteo de cierre de esta caja: el conteo que tiene el servidor no "
                   "es el que grabó este equipo, y la caja no se cierra con él. Salga y vuelva a grabar su "
                   "conteo.");
const QString CierreSinConfirmar = QStringLiteral(
    "No se pudo confirmar si la caja quedó cerrada: se perdió la respuesta del servidor y no se "
    "pudo leer la apertura. Presione \"Cerrar\" cuando vuelva la conexión: antes de enviar nada "
    "se revisará si la caja ya quedó cerrada.");
const QString ResultadoReleido = QStringLiteral(
    "Los pedidos que esperaban ya se facturaron: el resultado se leyo de nuevo con sus cobros. "
    "Reviselo y presione \"Cerrar\" otra vez para cerrar la caja.");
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
    todo->addWidget(Picture1);
    resize(720, 420);

    connect(btActualizar, &QPushButton::clicked, this, [this] { CerrarCaja(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_CajasCerrarFin::Load()
{
    cerrada_ = false;
}

void frmMov_CajasCerrarFin::Activate()
{
    CargarPeriodo();
    CargarResultado();
    if (idAperturaCierre_ == 0)
        return;
    conteoPropio();
    // Said before the cashier reads a result that leaves out a collection still in course.
    enEspera_ = PedidosEnEspera();
    if (!enEspera_.empty()) {
        mostrarEspera();
        MensajeError(TextoEspera(enEspera_));
    }
}

std::vector<frmMov_CajasCerrarFin::PedidoEnEspera> frmMov_CajasCerrarFin::PedidosEnEspera() const
{
    std::vector<PedidoEnEspera> r;
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    if (!conteo)
        return r;
    // What cannot be read here is left to the server, which refuses the close while an order waits. The
    // register goes as the pending-orders list sends it, as the text the register selector wrote.
    const Resultado<Recordset> pendientes =
        ConsultarEnSilencio(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                .Param(QStringLiteral("@IDCAJA"), Valor(conteo->idCaja->Caption()))
                                .Param(QStringLiteral("@OPCION"), QStringLiteral("07")));
    if (!pendientes || pendientes->Fin() || !TextoDeCelda((*pendientes)["ERR"]).trimmed().isEmpty())
        return r;
    for (Recordset rs = *pendientes; !rs.Fin(); rs.Siguiente()) {
        const QString serie = TextoDeCelda(rs["SERIE"]).trimmed();
        const long long numero = ValorNumerico(TextoDeCelda(rs["NUMERO"])).parteEntera();
        const Resultado<Recordset> cobro =
            ConsultarEnSilencio(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                    .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                    .Param(QStringLiteral("@SERIE"), serie)
                                    .Param(QStringLiteral("@NUMERO"), numero));
        if (!cobro || cobro->Fin() || ValorNumerico(TextoDeCelda((*cobro)["COBRADO"])).signo() <= 0)
            continue;
        PedidoEnEspera e;
        e.pedido = serie + QLatin1Char('-') + QString::number(numero);
        // The server's check of its invoicing says where it is to be finished: at the till that took
        // its payment, which it names when it is another one.
        const Resultado<Recordset> valida =
            ConsultarEnSilencio(Comando::Procedimiento(QStringLiteral("qorValidaCobroCaja"))
                                    .Param(QStringLiteral("@Serie"), serie)
                                    .Param(QStringLiteral("@Numero"), numero));
        if (valida && !valida->Fin()) {
            e.donde = TextoDeCelda((*valida)["Error"]).trimmed();
            if (e.donde.isEmpty())
                e.donde = QStringLiteral("se cobro en este equipo: facturelo aqui");
        }
        r.push_back(e);
    }
    return r;
}

QString frmMov_CajasCerrarFin::TextoEspera(const std::vector<PedidoEnEspera>& pedidos)
{
    QStringList nombres, lineas;
    for (const PedidoEnEspera& e : pedidos) {
        nombres << e.pedido;
        lineas << (e.donde.isEmpty() ? e.pedido : e.pedido + QStringLiteral(": ") + e.donde);
    }
    const QString cabeza =
        pedidos.size() == 1
            ? QStringLiteral("No se puede cerrar la caja: el pedido %1 tiene pagos y no ha sido facturado.")
            : QStringLiteral(
                  "No se puede cerrar la caja: los pedidos %1 tienen pagos y no han sido facturados.");
    return cabeza.arg(nombres.join(QStringLiteral(", "))) + QLatin1Char('\n') +
           lineas.join(QLatin1Char('\n')) +
           QStringLiteral("\nEl resultado no cuenta esos cobros mientras no se facturen. Su conteo queda "
                          "guardado: cuando esten facturados, presione \"Cerrar\" (se lee el resultado de "
                          "nuevo) o \"Salir\" y vuelva a grabar el conteo, sin contarlo otra vez.");
}

bool frmMov_CajasCerrarFin::revisarEspera()
{
    const bool esperaba = !enEspera_.empty();
    enEspera_ = PedidosEnEspera();
    if (!enEspera_.empty()) {
        mostrarEspera();
        MensajeError(TextoEspera(enEspera_));
        return false;
    }
    // The result shown left the collections of the orders now invoiced out: it is read anew for the
    // cashier to look at before closing.
    if (esperaba) {
        CargarResultado();
        MensajeError(ResultadoReleido);
        return false;
    }
    return true;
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

void frmMov_CajasCerrarFin::CargarResultado()
{
    vsData->FijarFilas(1);
    Decimal suma;
    lblEstado->Caption(QString());
    lDiferencia->Caption(QString());
    diferencia_ = Decimal();
    if (idAperturaCierre_ == 0)
        return;
    auto rs = Consultar(Cajas19("13").Param(QStringLiteral("@IdAperturaCierre"), idAperturaCierre_));
    if (!rs)
        return;
    for (; !rs->Fin(); rs->Siguiente()) {
        const Decimal linea = ValorNumerico((*rs)["Respaldos"]) - ValorNumerico((*rs)["Total"]);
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
    // An order known to wait is read again before anything is asked.
    if (!enEspera_.empty() && !revisarEspera())
        return;
    if (!Dialogos::PreguntarSiNo(PreguntaCerrar, QStringLiteral("Cerrar?")))
        return;
    if (!revisarEspera())
        return;
    // Read again right before the close: another till may have counted since the result was shown.
    if (!conteoPropio())
        return;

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
