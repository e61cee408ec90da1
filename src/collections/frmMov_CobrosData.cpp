#include "collections/frmMov_CobrosData.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

#include "collections/AyudasCobro.h"
#include "collections/Importes.h"
#include "collections/ReglasCobro.h"
#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosEfe.h"
#include "collections/frmMov_CobrosTC.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Card orders carry this payment type; any other type is re-priced before a card payment.
constexpr int TipoPagoTarjeta = 6;

const QString TextoRecargoTarjeta =
    QStringLiteral("El cliente no opto pago con tarjeta de credito al ordenar,\r"
                   "de continuar se ajustara el total y los precios a la nueva forma de pago\r"
                   "si el cliente opta por no pagar con tarjeta de credito luego de aplicado\r"
                   "el recargo, se le debe liberar el pedido para que regrese a atencion al cliente\r"
                   "para que le regrese el tipo de pago a efectivo, antes de continuar, explique al\r"
                   "cliente este procedimiento.\r"
                   "\r"
                   "Desea continuar?\r");

QString pedidoTexto(const QString& serie, long long numero)
{
    return serie + u'-' + QString::number(numero);
}

// The totals as the cashier reads them on screen.
QString cifras(const TotalesPedido& t)
{
    const SaldoYCambio r = SaldoYCambioDelPedido(t.valor, t.cobrado);
    return QStringLiteral("valor %1, cobrado %2, saldo %3")
        .arg(FormatoImporte(t.valor), FormatoImporte(t.cobrado), FormatoImporte(r.saldo));
}

// Why F12 does not re-price an order that owes nothing.
QString textoYaPagado(const QString& serie, long long numero, const TotalesPedido& t)
{
    return QStringLiteral("El pedido %1 ya esta pagado (%2): no se cambia a pago con tarjeta ni se "
                          "ajusta su precio.")
        .arg(pedidoTexto(serie, numero), cifras(t));
}

// What the screen says when the server's totals are not those it showed: another till's payment, a
// cleared payment or a re-price came in between. `queNo` says what was not sent.
QString textoTotalesCambiados(const QString& serie, long long numero, const TotalesPedido& t,
                              const QString& queNo)
{
    return QStringLiteral("Los totales del pedido %1 cambiaron mientras cobraba (otro cobro o un cambio de "
                          "precio): ahora %2. %3")
        .arg(pedidoTexto(serie, numero), cifras(t), queNo);
}

Comando validarCobro(const QString& serie, long long numero)
{
    return Comando::Procedimiento(QStringLiteral("qorValidaCobroCaja"))
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero);
}

// The server's reason why the order may not be invoiced here (another till took its payment, for
// instance); empty when it may be, or when the server could not be asked.
QString motivoDelServidor(const QString& serie, long long numero)
{
    const auto r = ConsultarEnSilencio(validarCobro(serie, numero),
                                       [](const Recordset& rs) { return LeerRechazo(rs, QString()); });
    if (r || !r.falla().rechazo)
        return {};
    return r.falla().texto;
}

struct FacturaHecha {
    QString serie;
    long long numero = 0;
};

// The invoice made of the order at register `caja`, among the register's invoices of these days
// (the newest first), each known by the order its print data names; nothing when none is of it.
// Throws ErrorBaseDatos.
std::optional<FacturaHecha> facturaDelPedido(Operacion& op, const QString& serie, long long numero,
                                             const QString& caja)
{
    // A day either side: the server's day may not be this computer's.
    const QDate hoy = QDate::currentDate();
    Recordset lista = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorRepCajaCobros"))
                                      .Param(QStringLiteral("@opcion"), QStringLiteral("02"))
                                      .Param(QStringLiteral("@fini"), hoy.addDays(-1).toString(Qt::ISODate))
                                      .Param(QStringLiteral("@ffinal"), hoy.addDays(1).toString(Qt::ISODate))
                                      .Param(QStringLiteral("@idcaja"), ValorNumerico(caja).parteEntera()));
    std::vector<FacturaHecha> hechas;
    for (; !lista.Fin(); lista.Siguiente())
        if (!lista["SERIE"].esNulo() && !lista["NUMERO"].esNulo())
            hechas.push_back(
                {lista["SERIE"].aTexto().trimmed(), ValorNumerico(lista["NUMERO"]).parteEntera()});
    lista.Cerrar();
    for (auto f = hechas.rbegin(); f != hechas.rend(); ++f) {
        Recordset datos = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas"))
                                          .Param(QStringLiteral("@Opcion"), QStringLiteral("09"))
                                          .Param(QStringLiteral("@Serie"), f->serie)
                                          .Param(QStringLiteral("@Numero"), f->numero));
        if (!datos.Fin() && TextoMostrado(datos["SERIE_PED"]).trimmed() == serie.trimmed() &&
            ValorNumerico(datos["NUMERO_PED"]).parteEntera() == numero)
            return *f;
    }
    return std::nullopt;
}

} // namespace

QString IdCajaCobro()
{
    auto* pendientes = Pantallas::cargada<frmMov_CobrosCon>();
    return pendientes ? pendientes->Tag : QString();
}

QString SeriePedidoEnCobro()
{
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    return cobro ? cobro->Serie->Caption() : QString();
}

long long NumeroPedidoEnCobro()
{
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    return cobro ? cobro->NumeroPedido() : 0;
}

void CerrarCobro()
{
    if (auto* cobro = Pantallas::cargada<frmMov_CobrosData>())
        cobro->Cerrar();
}

frmMov_CobrosData* EntregarPedidoACobro(const QString& serie, const QString& numero, const QString& cliente)
{
    auto* cobro = Pantallas::de<frmMov_CobrosData>();
    cobro->Serie->Caption(serie);
    cobro->Numero->Caption(numero);
    cobro->Cliente->Caption(cliente);
    return cobro;
}

frmMov_CobrosData::frmMov_CobrosData() : Pantalla(QStringLiteral("frmMov_CobrosData"))
{
    Caption(QStringLiteral("Detalle de Cobro"));
    // Left with Esc or the toolbar's "ESC" only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Serie = new Etiqueta(QStringLiteral("Serie"), this);
    Numero = new Etiqueta(QStringLiteral("Numero"), this);
    Cliente = new Etiqueta(QStringLiteral("Cliente"), this);
    fPago = new Etiqueta(QStringLiteral("fPago"), this);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Valor...:"));
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Cobrado.:"));
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("Saldo...:"));
    Label5 = new Etiqueta(QStringLiteral("Label5"), this, QStringLiteral("Cambio..:"));
    Valor = EtiquetaMonto(QStringLiteral("Valor"), this, 14, 180);
    Cobrado = EtiquetaMonto(QStringLiteral("Cobrado"), this, 14, 180);
    Saldo = EtiquetaMonto(QStringLiteral("Saldo"), this, 14, 180);
    Cambio = EtiquetaMonto(QStringLiteral("Cambio"), this, 14, 180);
    for (Etiqueta* e : {Label2, Label3, Label4, Label5})
        e->setFont(QFont(QStringLiteral("Courier New"), 14, QFont::Bold));
    for (Etiqueta* e : {Saldo, Label4}) {
        QPalette rojoOscuro = e->palette();
        rojoOscuro.setColor(QPalette::WindowText, QColor(128, 0, 0));
        e->setPalette(rojoOscuro);
    }
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("DOCUMENTO:"));
    DocFactura = Nombrado(new QRadioButton(QStringLiteral("FACTURA"), this), "DocFactura");
    DocCF = Nombrado(new QRadioButton(QStringLiteral("CREDITO FISCAL"), this), "DocCF");
    DocFactura->setChecked(true);
    cFacturar = Nombrado(new QPushButton(QStringLiteral("FACTURAR"), this), "cFacturar");
    fParam = new Etiqueta(QStringLiteral("fParam"), this);
    fParam->setVisible(false);

    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    Toolbar1->AgregarBoton(QStringLiteral("F9"), QStringLiteral("F9"),
                           QStringLiteral("Limpiar datos de cobro y cobrar denuevo"));
    Toolbar1->AgregarBoton(QStringLiteral("F10"), QStringLiteral("F10"),
                           QStringLiteral("Operar pagos en efectivo"));
    Toolbar1->AgregarBoton(QStringLiteral("F11"), QStringLiteral("F11"),
                           QStringLiteral("Operar pago con Cheque"));
    Toolbar1->AgregarBoton(QStringLiteral("F12"), QStringLiteral("F12"),
                           QStringLiteral("Operar cobro con Tarjeta de Credito/Debito"));
    Toolbar1->AgregarBoton(QStringLiteral("ESC"), QStringLiteral("ESC"),
                           QStringLiteral("Salir a la seleccion de documento"));

    auto* pedido = new QGridLayout;
    pedido->addWidget(Serie, 0, 0);
    pedido->addWidget(Numero, 0, 1);
    pedido->addWidget(fPago, 0, 2, Qt::AlignRight);
    pedido->addWidget(Cliente, 1, 0, 1, 3);
    pedido->setColumnStretch(2, 1);
    auto* montos = new QGridLayout;
    int fila = 0;
    for (auto [titulo, monto] : {std::pair{Label2, Valor}, std::pair{Label3, Cobrado},
                                 std::pair{Label4, Saldo}, std::pair{Label5, Cambio}}) {
        montos->addWidget(titulo, fila, 0);
        montos->addWidget(monto, fila, 1);
        ++fila;
    }
    montos->setColumnStretch(2, 1);
    auto* documento = new QHBoxLayout;
    documento->addWidget(Label1);
    documento->addWidget(DocFactura);
    documento->addWidget(DocCF);
    documento->addStretch(1);
    documento->addWidget(cFacturar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Toolbar1);
    todo->addLayout(pedido);
    todo->addLayout(montos);
    todo->addLayout(documento);
    todo->addWidget(fParam);
    resize(560, 300);

    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmMov_CobrosData::botonBarra);
    connect(cFacturar, &QPushButton::clicked, this, &frmMov_CobrosData::Facturar);
}

void frmMov_CobrosData::Load()
{
    // Only El Salvador issues tax-credit documents; elsewhere the invoice is the only choice.
    DocFactura->setChecked(true);
    if (SYSDATA.IdAgencia.trimmed() != QLatin1String("sv")) {
        DocFactura->setEnabled(false);
        DocCF->setEnabled(false);
        DocCF->setVisible(false);
    }
}

TotalesPedido LeerTotalesPedido(const Recordset& rs)
{
    TotalesPedido t{TextoMostrado(rs["IdTipoPago"]), TextoMostrado(rs["fPago"]),
                    NoNulo(rs["VALOR"], Decimal()), NoNulo(rs["COBRADO"], Decimal()), std::nullopt};
    if (rs.TieneColumna(QStringLiteral("Impuesto")))
        t.impuesto = NoNulo(rs["Impuesto"], Decimal());
    return t;
}

std::optional<TotalesPedido> ReleerTotalesPedido(Operacion& op, const QString& serie, long long numero)
{
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                   .Param(QStringLiteral("@SERIE"), serie)
                                   .Param(QStringLiteral("@NUMERO"), numero));
    if (rs.Fin())
        return std::nullopt;
    return LeerTotalesPedido(rs);
}

EnvioSobreSaldo EnviarSobreSaldo(const Comando& pago, const QString& serie, long long numero,
                                 const Decimal& saldoMostrado)
{
    return EnviarSobreSaldo(pago, serie, numero, saldoMostrado,
                            [&](Operacion& op) { return ReleerTotalesPedido(op, serie, numero); });
}

EnvioSobreSaldo EnviarSobreSaldo(const Comando& pago, const QString& serie, long long numero,
                                 const Decimal& saldoMostrado,
                                 const std::function<std::optional<TotalesPedido>(Operacion&)>& releer)
{
    EnvioSobreSaldo r;
    r.hecho = EjecutarOperacion([&](Operacion& op) {
        const auto totales = releer(op);
        if (!totales)
            return op.MostrarError(QStringLiteral("No se encontro el pedido %1-%2").arg(serie).arg(numero));
        // To the cent, as the screens show it: a server may keep money to more places.
        r.saldoActual = SaldoEnCentavos(totales->valor, totales->cobrado);
        if (*r.saldoActual != saldoMostrado)
            return;
        r.enviado = true;
        op.Ejecutar(pago);
    });
    return r;
}

QString TextoSaldoCambiado(const QString& moneda, const Decimal& saldo)
{
    const QString importe = moneda.isEmpty() ? FormatoImporte(saldo) : moneda + u' ' + FormatoImporte(saldo);
    const QString ahora = saldo.signo() > 0 ? QStringLiteral("SALDO ACTUAL: ") + importe
                                            : QStringLiteral("EL PEDIDO YA ESTA PAGADO");
    return QStringLiteral("OTRO PAGO DEL PEDIDO SE REGISTRO MIENTRAS COBRABA: ESTE COBRO NO SE APLICO. ") +
           ahora;
}

void ReaccionarAlEnvio(const EnvioSobreSaldo& envio, const Decimal& saldoMostrado,
                       const PasosTrasEnvio& pasos)
{
    if (envio.saldoActual && !envio.enviado) {
        Dialogos::Informar(TextoSaldoCambiado(pasos.moneda, *envio.saldoActual), pasos.titulo);
        pasos.trasSaldoCambiado();
        return;
    }
    if (!envio.hecho) {
        if (!envio.enviado)
            return;
        const QString tecleado = pasos.monto ? pasos.monto() : QString();
        pasos.releer();
        if (pasos.saldo() != saldoMostrado)
            pasos.trasOtroSaldo();
        else if (pasos.reponerMonto)
            pasos.reponerMonto(tecleado);
        return;
    }
    pasos.trasPago();
}

void frmMov_CobrosData::Activate()
{
    if (totalesAlVolver_) {
        const TotalesPedido t = *totalesAlVolver_;
        totalesAlVolver_.reset();
        mostrarTotales(t);
        return;
    }
    CargarCobro();
}

void frmMov_CobrosData::VolverConTotales(const TotalesPedido& totales)
{
    totalesAlVolver_ = totales;
}

std::optional<TotalesPedido> frmMov_CobrosData::TotalesMostrados() const
{
    if (!mostrados_ || mostrados_->serie != Serie->Caption() || mostrados_->numero != Numero->Caption())
        return std::nullopt;
    return mostrados_->totales;
}

long long frmMov_CobrosData::NumeroPedido() const
{
    return ValorNumerico(Numero->Caption()).parteEntera();
}

std::optional<TasaDelPedido> frmMov_CobrosData::TasaGuardada(const QString& moneda) const
{
    // Another order written into the labels is another collection.
    if (!tasa_ || tasa_->serie != Serie->Caption() || tasa_->numero != Numero->Caption() ||
        tasa_->moneda != moneda)
        return std::nullopt;
    return tasa_->tasa;
}

void frmMov_CobrosData::GuardarTasa(const QString& moneda, const TasaDelPedido& tasa)
{
    tasa_ = TasaGuardadaDe{Serie->Caption(), Numero->Caption(), moneda, tasa};
}

void frmMov_CobrosData::CargarCobro()
{
    totalesAlVolver_.reset();
    mostrados_.reset();
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                   .Param(QStringLiteral("@SERIE"), Serie->Caption())
                                   .Param(QStringLiteral("@NUMERO"), NumeroPedido()));
    if (rs.Fin()) {
        op.MostrarError(
            QStringLiteral("No se encontro el pedido %1-%2").arg(Serie->Caption(), Numero->Caption()));
        return;
    }
    mostrarTotales(LeerTotalesPedido(rs));
}

void frmMov_CobrosData::mostrarTotales(const TotalesPedido& t)
{
    mostrados_ = TotalesDe{Serie->Caption(), Numero->Caption(), t};
    fPago->Tag = t.idTipoPago;
    fPago->Caption(t.fPago.toUpper());
    const SaldoYCambio r = SaldoYCambioDelPedido(t.valor, t.cobrado);
    Valor->Caption(FormatoImporte(t.valor));
    Cobrado->Caption(FormatoImporte(t.cobrado));
    Cambio->Caption(FormatoImporte(r.cambio));
    Saldo->Caption(FormatoImporte(r.saldo));
    saldo_ = r.saldo;
}

void frmMov_CobrosData::LimpiarCobros()
{
    // The payments of an order that may have been invoiced are not touched before it is known.
    if (facturaIncierta_) {
        comprobarFactura();
        return;
    }
    const QString serie = Serie->Caption();
    const long long numero = NumeroPedido();
    // The payments cleared are those the cashier sees: totals that changed since they were shown
    // (another till's payment or re-price) are shown first, and nothing is cleared. They are read on
    // the session the clearing goes on.
    std::optional<TotalesPedido> cambiados;
    EjecutarOperacion([&](Operacion& op) {
        const auto ahora = ReleerTotalesPedido(op, serie, numero);
        if (!ahora)
            return op.MostrarError(
                QStringLiteral("No se encontro el pedido %1").arg(pedidoTexto(serie, numero)));
        if (!comoLosMostrados(*ahora)) {
            cambiados = ahora;
            return;
        }
        mostrados_.reset();
        op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetCajas"))
                        .Param(QStringLiteral("@Opcion"), QStringLiteral("03"))
                        .Param(QStringLiteral("@Serie_F"), serie)
                        .Param(QStringLiteral("@Numero_F"), numero));
    });
    if (cambiados) {
        mostrarTotales(*cambiados);
        InformarError(
            textoTotalesCambiados(serie, numero, *cambiados, QStringLiteral("No se limpiaron sus pagos.")));
        return;
    }
    // Also after a failure: one whose answer was lost may have cleared them, and the screen shows
    // what the server holds before anything is sent again.
    CargarCobro();
}

void frmMov_CobrosData::AbrirEfectivo()
{
    Pantallas::abrirModal(this, Pantallas::de<frmMov_CobrosEfe>());
}

bool frmMov_CobrosData::comoLosMostrados(const TotalesPedido& ahora) const
{
    const auto vistos = TotalesMostrados();
    return vistos && vistos->valor == ahora.valor && vistos->cobrado == ahora.cobrado &&
           vistos->idTipoPago == ahora.idTipoPago;
}

void frmMov_CobrosData::AbrirTarjeta()
{
    if (facturaIncierta_) {
        comprobarFactura();
        return;
    }
    if (ValorNumerico(fPago->Tag) != Decimal(TipoPagoTarjeta)) {
        // An order shown as paid is read again and not offered the surcharge.
        if (saldo_.signo() <= 0) {
            cambiarATarjeta(false);
            return;
        }
        if (!Dialogos::PreguntarSiNo(TextoRecargoTarjeta, QStringLiteral("Continuar?")))
            return;
        if (!cambiarATarjeta(true))
            return;
    }
    Pantallas::abrirModal(this, Pantallas::de<frmMov_CobrosTC>());
}

bool frmMov_CobrosData::cambiarATarjeta(bool enviar)
{
    const QString serie = Serie->Caption();
    const long long numero = NumeroPedido();
    // The surcharge re-prices the order: never money already taken, nor totals the cashier has not
    // seen. What the order owes is read on the session the re-price goes on.
    std::optional<TotalesPedido> ahora;
    bool enviado = false;
    const bool hecho = EjecutarOperacion([&](Operacion& op) {
        ahora = ReleerTotalesPedido(op, serie, numero);
        if (!ahora)
            return op.MostrarError(
                QStringLiteral("No se encontro el pedido %1").arg(pedidoTexto(serie, numero)));
        if (!enviar || !comoLosMostrados(*ahora) ||
            SaldoYCambioDelPedido(ahora->valor, ahora->cobrado).saldo.signo() <= 0)
            return;
        // The server switches the order to card payment and re-prices it: its rate and totals are
        // read afresh.
        tasa_.reset();
        mostrados_.reset();
        enviado = true;
        op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetPedidosPos"))
                        .Param(QStringLiteral("@Opcion"), QStringLiteral("D"))
                        .Param(QStringLiteral("@IdTipoPago"), TipoPagoTarjeta)
                        .Param(QStringLiteral("@Serie"), serie)
                        .Param(QStringLiteral("@Numero"), numero));
    });
    if (!hecho) {
        // One whose answer was lost may have re-priced the order: its type and totals are shown as
        // the server holds them before the cashier is asked again.
        if (enviado)
            CargarCobro();
        return false;
    }
    if (enviado)
        return true;
    const bool cambiados = !comoLosMostrados(*ahora);
    mostrarTotales(*ahora);
    QString texto;
    if (saldo_.signo() <= 0) {
        texto = textoYaPagado(serie, numero, *ahora);
        // Paid at another till since it was shown: the server may say where.
        if (cambiados)
            if (const QString donde = motivoDelServidor(serie, numero); !donde.isEmpty())
                texto += u' ' + donde;
    } else {
        texto = textoTotalesCambiados(serie, numero, *ahora,
                                      QStringLiteral("No se cambio su tipo de pago ni su precio."));
    }
    InformarError(texto);
    return false;
}

void frmMov_CobrosData::Facturar()
{
    if (saldo_.signo() > 0) {
        AbrirEfectivo();
        return;
    }
    if (facturaIncierta_) {
        comprobarFactura();
        return;
    }
    const QString serie = Serie->Caption();
    const long long numero = NumeroPedido();
    const QString caja = IdCajaCobro();
    // The invoice is made of what the server holds: a re-price or a payment at another till since
    // the totals were shown is shown first, and nothing is sent.
    std::optional<TotalesPedido> ahora;
    if (!EjecutarOperacion([&](Operacion& op) {
            ahora = ReleerTotalesPedido(op, serie, numero);
            if (!ahora)
                op.MostrarError(
                    QStringLiteral("No se encontro el pedido %1").arg(pedidoTexto(serie, numero)));
        }))
        return;
    if (!comoLosMostrados(*ahora)) {
        mostrarTotales(*ahora);
        InformarError(textoTotalesCambiados(serie, numero, *ahora, QStringLiteral("No se facturo.")));
        return;
    }
    if (!EjecutarYComprobar(validarCobro(serie, numero),
                            QStringLiteral("El servidor no respondio a la validacion del cobro")))
        return;
    if (SYSDATA.IdAgencia.trimmed() == QLatin1String("gt") && SYSDATA.IdCliente == 1 &&
        !EjecutarYComprobar(Comando::Procedimiento(QStringLiteral("qorValidaFacturaEGT"))
                                .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
                                .Param(QStringLiteral("@IdCaja"), ValorNumerico(caja).parteEntera()),
                            QStringLiteral("El servidor no respondio a la validacion de la factura")))
        return;
    // One attempt per opening: after a refusal a second one needs the order opened again. Only a
    // lost answer read back as nothing invoiced gives the button back.
    cFacturar->setEnabled(false);
    QString serieFactura;
    long long numeroFactura = 0;
    {
        Operacion op;
        if (!op.Abierta())
            return;
        Recordset rs;
        try {
            rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetPedidos"))
                                 .Param(QStringLiteral("@OPCION"), QStringLiteral("K"))
                                 .Param(QStringLiteral("@SERIE"), serie)
                                 .Param(QStringLiteral("@NUMERO"), numero)
                                 .Param(QStringLiteral("@USUARIO"), Sesion.IdUsuario)
                                 .Param(QStringLiteral("@TALK"), QStringLiteral("S"))
                                 .Param(QStringLiteral("@POS"), 1)
                                 .Param(QStringLiteral("@IdCaja"), caja)
                                 .Param(QStringLiteral("@DocFactura"),
                                        DocCF->isChecked() ? QStringLiteral("C") : QStringLiteral("F")));
        } catch (const ErrorBaseDatos& e) {
            // The request went out: the server may have made the invoice. The failure is told, and
            // what the server holds is read back before anything is sent again.
            op.MostrarError(e.mensaje());
            facturaIncierta_ = true;
        }
        if (!facturaIncierta_) {
            if (auto rechazo = LeerRechazoErrDesc(
                    rs, QStringLiteral("El servidor no respondio a la facturacion del pedido"))) {
                op.MostrarError(*rechazo);
                return;
            }
            if (rs["Serie"].esNulo() || rs["Numero"].esNulo()) {
                op.MostrarError(QStringLiteral("El servidor no devolvio la serie y el numero de la factura"));
                return;
            }
            serieFactura = rs["Serie"].aTexto();
            numeroFactura = rs["Numero"].aEntero();
        }
    }
    if (facturaIncierta_) {
        comprobarFactura();
        return;
    }
    EjecutarSalidaFactura(serieFactura, numeroFactura);
}

void frmMov_CobrosData::comprobarFactura()
{
    const QString serie = Serie->Caption();
    const long long numero = NumeroPedido();
    const QString caja = IdCajaCobro();
    const QString pedido = pedidoTexto(serie, numero);
    // The server says whether the order may still be invoiced; one it refuses is looked for among
    // the register's invoices.
    std::optional<QString> rechazo;
    std::optional<FacturaHecha> factura;
    const bool leido = EjecutarOperacion([&](Operacion& op) {
        rechazo = LeerRechazo(op.Ejecutar(validarCobro(serie, numero)),
                              QStringLiteral("El servidor no respondio a la validacion del cobro"));
        if (rechazo)
            factura = facturaDelPedido(op, serie, numero, caja);
    });
    if (!leido) {
        cFacturar->setEnabled(true);
        InformarError(QStringLiteral("No se pudo comprobar si el pedido %1 quedo facturado. No lo facture en "
                                     "otra caja: pulse FACTURAR de nuevo para comprobarlo; si la factura "
                                     "existe, se imprime entonces.")
                          .arg(pedido));
        return;
    }
    if (factura) {
        facturaIncierta_ = false;
        cFacturar->setEnabled(false);
        Dialogos::Informar(QStringLiteral("El pedido %1 quedo facturado como %2 aunque la respuesta del "
                                          "servidor se perdio: la factura se imprime ahora.")
                               .arg(pedido, factura->serie + u'-' + QString::number(factura->numero)),
                           Caption());
        EjecutarSalidaFactura(factura->serie, factura->numero);
        return;
    }
    if (!rechazo) {
        facturaIncierta_ = false;
        cFacturar->setEnabled(true);
        InformarError(QStringLiteral("El pedido %1 no se facturo: puede facturarlo de nuevo con FACTURAR.")
                          .arg(pedido));
        return;
    }
    // Refused, and no invoice of it among the register's: it stays to be checked again.
    cFacturar->setEnabled(true);
    InformarError(QStringLiteral("No se sabe si el pedido %1 quedo facturado: el servidor ya no lo deja "
                                 "facturar (%2) y no hay factura de el entre las de la caja %3 de estos "
                                 "dias. No lo facture en otra caja: pulse FACTURAR de nuevo para "
                                 "comprobarlo.")
                      .arg(pedido, *rechazo, caja));
}

void frmMov_CobrosData::KeyPress(Tecla& tecla)
{
    if (tecla.caracter == QChar(27)) {
        tecla.caracter = QChar();
        Cerrar();
    }
}

void frmMov_CobrosData::KeyUp(Tecla& tecla)
{
    // A key taken here goes no further: a control that ignored it would hand it on to this screen.
    if (tecla.Es(Qt::Key_F9)) {
        tecla.Cancelar();
        LimpiarCobros();
    } else if (tecla.Es(Qt::Key_F10)) {
        tecla.Cancelar();
        AbrirEfectivo();
    } else if (tecla.Es(Qt::Key_F11)) {
        tecla.Cancelar();
    } else if (tecla.Es(Qt::Key_F12)) {
        tecla.Cancelar();
        AbrirTarjeta();
    }
}

void frmMov_CobrosData::botonBarra(const QString& clave)
{
    if (clave == QLatin1String("F9"))
        LimpiarCobros();
    else if (clave == QLatin1String("F10"))
        AbrirEfectivo();
    else if (clave == QLatin1String("F12"))
        AbrirTarjeta();
    else if (clave == QLatin1String("ESC"))
        Cerrar();
}

} // namespace tramonta
