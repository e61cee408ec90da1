/*
 * Takes a card payment for the order open on the collection screen. Each activation loads the
 * order's totals, shows the balance with its tax split and lists the card payments already made,
 * or closes the screen when nothing is owed. Aplicar checks the amount and the authorisation
 * number, then sends the payment together with the balance the cashier was looking at. The outcome
 * is handled through callbacks, most of which load the order again. The balance kept in saldo_
 * links the two halves: loading sets it, and applying uses it both as the upper limit and as the
 * balance expected at the server.
 */
#include "collections/frmMov_CobrosTC.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "collections/Importes.h"
#include "collections/ReglasCobro.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Ini.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString AvisoIdentificacion = QStringLiteral(
    "ES RESPONSABILIDAD DEL CAJERO IDENTIFICAR A LA PERSONA QUE ESTA PAGANDO CON TARJETA DE "
    "CREDITO/DEBITO PIDIENDO IDENTIFICACION OFICIAL Y VERIFICANDO QUE EL NOMBRE DE LA TARJETA SEA EL "
    "MISMO DE LA IDENTIFICACION Y QUE LA PERSONA QUE APARECE EN LA FOTOGRAFIA DE LA IDENTIFICACION ES LA "
    "PERSONA PRESENTE REALIZANDO EL PAGO");

// Shared by the three text boxes of the screen, so they all have the same limit of 20 characters.
CajaTexto* caja(const QString& nombre, QWidget* padre)
{
    auto* c = new CajaTexto(nombre, padre);
    c->setMaxLength(20);
    return c;
}

// The split labels show a formatted zero until the first load fills them.
Etiqueta* montoEnCero(const QString& nombre, QWidget* padre)
{
    auto* e = new Etiqueta(nombre, padre, ImporteCero());
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

// Builds the controls and sets the keyboard path: amount, authorisation, Aplicar, list. Figures
// are loaded on activation, not here.
frmMov_CobrosTC::frmMov_CobrosTC() : Pantalla(QStringLiteral("frmMov_CobrosTC"))
{
    Caption(QStringLiteral("Cobro con Tarjeta de Credito"));
    // Customised window hints leave a title and a close button only, with no minimise or maximise
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label8 = new Etiqueta(QStringLiteral("Label8"), this, QStringLiteral("Saldo Actual:"));
    Saldo = caja(QStringLiteral("Saldo"), this);
    Saldo->setAlignment(Qt::AlignRight);
    Saldo->setReadOnly(true);
    Label10 = new Etiqueta(QStringLiteral("Label10"), this, QStringLiteral("Monto a Cancelar:"));
    Valor = caja(QStringLiteral("Valor"), this);
    Valor->setAlignment(Qt::AlignRight);
    Valor->SeleccionarAlEnfocar(true);
    Valor->FiltroTecla = FiltroImporte;
    Label9 = new Etiqueta(QStringLiteral("Label9"), this, QStringLiteral("No. de Autorización:"));
    TCAutorizacion = caja(QStringLiteral("TCAutorizacion"), this);
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("Monto Sin Impuestos:"));
    lblNeto = montoEnCero(QStringLiteral("lblNeto"), this);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Impuestos:"));
    lblImpuesto = montoEnCero(QStringLiteral("lblImpuesto"), this);
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Total con Impuesto:"));
    lblBruto = montoEnCero(QStringLiteral("lblBruto"), this);
    lvData = new Lista(QStringLiteral("lvData"), this);
    // The zero width hides the payment's id while keeping it in its row.
    lvData->AgregarColumna(QStringLiteral("IDTabla"), 0);
    lvData->AgregarColumna(QStringLiteral("Tarjeta"), 2200);
    lvData->AgregarColumna(QStringLiteral("Cobro"), 1500, {}, Qt::AlignRight);
    cAplicar = Nombrado(new QPushButton(QStringLiteral("Aplicar"), this), "cAplicar");
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, AvisoIdentificacion);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background-color: rgb(255, 255, 192);"));

    auto* campos = new QGridLayout;
    int fila = 0;
    // The first pair spells out its type as QWidget pointers so that text boxes and labels can
    // share one list.
    for (auto [titulo, control] : {std::pair<QWidget*, QWidget*>{Label8, Saldo},
                                   {Label10, Valor},
                                   {Label9, TCAutorizacion},
                                   {Label4, lblNeto},
                                   {Label2, lblImpuesto},
                                   {Label3, lblBruto}}) {
        campos->addWidget(titulo, fila, 0);
        campos->addWidget(control, fila, 1);
        ++fila;
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cAplicar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addLayout(campos);
    todo->addWidget(lvData, 1);
    todo->addLayout(botones);
    resize(480, 460);
    setTabOrder(Valor, TCAutorizacion);
    setTabOrder(TCAutorizacion, cAplicar);
    setTabOrder(cAplicar, lvData);
    // The Tab key passes over the read-only balance, which can still be clicked to select or copy
    // its text.
    Saldo->setFocusPolicy(Qt::ClickFocus);

    MoverConEnterYEsc(true);
    // Leaving the box rewrites the amount in its display form. Aplicar does not depend on this and
    // parses the text again itself.
    connect(Valor, &CajaTexto::perdioFoco, this, [this] { Valor->setText(ImporteAlSalir(Valor->text())); });
    connect(cAplicar, &QPushButton::clicked, this, &frmMov_CobrosTC::Aplicar);
}

void frmMov_CobrosTC::Activate()
{
    CargarTarjeta();
}

// Gets the totals, from the collection screen or the server, derives the balance and its split,
// and then either lists the card payments or closes the screen. A load that gets through puts the
// full balance in Valor, replacing whatever amount was typed there.
void frmMov_CobrosTC::CargarTarjeta()
{
    // Without a collection screen loaded, the order is asked for with an empty series and number
    // 0.
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    const QString serie = cobro ? cobro->Serie->Caption() : QString();
    const long long numero = cobro ? cobro->NumeroPedido() : 0;
    std::optional<TotalesPedido> leidos;
    // The exchange comes first in the condition, so the flag is cleared even when there is no
    // collection screen. Only the first load can reuse the totals on display; later ones read the
    // server, since a payment may have changed them.
    if (std::exchange(recienAbierta_, false) && cobro)
        leidos = cobro->TotalesMostrados();
    // The split of the balance needs the order's tax rate.
    if (leidos && !leidos->impuesto)
        leidos.reset();
    {
        // Opened only for what must still be read.
        std::optional<Operacion> op;
        // Opens the operation on first use and returns the same one's state afterwards. When the
        // totals are reused and the balance is zero, no operation is opened at all.
        auto abierta = [&] {
            if (!op)
                op.emplace();
            return op->Abierta();
        };
        if (!leidos) {
            if (!abierta())
                return;
            Recordset rs = op->Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                            .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                            .Param(QStringLiteral("@SERIE"), serie)
                                            .Param(QStringLiteral("@NUMERO"), numero));
            // Leaves before any label or saldo_ is touched, so a missing order does not turn into
            // a balance of zero and close the screen.
            if (rs.Fin())
                return op->MostrarError(
                    QStringLiteral("No se encontro el pedido %1-%2").arg(serie).arg(numero));
            leidos = LeerTotalesPedido(rs);
            // A Null tax rate counts as zero, so the value is present whenever the totals come
            // from this read.
            leidos->impuesto = NoNulo(rs["Impuesto"], Decimal());
            rs.Cerrar();
        }
        // The balance is worked out in cents before the split, so the box, the three tax figures
        // and the limit in Aplicar all start from the same amount.
        const Decimal saldo = SaldoEnCentavos(leidos->valor, leidos->cobrado);
        const DesgloseSaldo desglose = DesglosarSaldo(saldo, leidos->impuesto.value_or(Decimal()));
        Saldo->setText(FormatoImporte(saldo));
        Valor->setText(FormatoImporte(saldo));
        lblNeto->Caption(FormatoImporte(desglose.neto));
        lblImpuesto->Caption(FormatoImporte(desglose.impuesto));
        lblBruto->Caption(FormatoImporte(desglose.bruto));
        // This stored balance, not the text of the Saldo box, is what Aplicar compares against.
        saldo_ = saldo;
        // A paid balance closes the screen: the card payments would not be seen.
        if (saldo_.signo() > 0) {
            if (!abierta())
                return;
            Recordset pagos = Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                                    .Param(QStringLiteral("@OPCION"), QStringLiteral("E"))
                                                    .Param(QStringLiteral("@SERIE"), serie)
                                                    .Param(QStringLiteral("@NUMERO"), numero));
            // Old rows are removed only after the new query has been run, just before its rows are
            // added.
            lvData->Limpiar();
            for (; !pagos.Fin(); pagos.Siguiente()) {
                const auto& id = pagos["IDTABLA"];
                lvData->AgregarItem(TextoMostrado(id), {TextoMostrado(pagos["TCNumero"]),
                                                        FormatoImporte(NoNulo(pagos["Valor"], Decimal()))});
            }
        }
    }
    // Placed after the block so that the operation has ended before the screen closes. A negative
    // balance closes it just as zero does.
    if (saldo_.signo() <= 0) {
        // The collection screen shows the totals just read.
        if (cobro && leidos)
            cobro->VolverConTotales(*leidos);
        Cerrar();
    } else {
        // Valor selects its text on focus, so a partial amount can be typed straight over the
        // proposed full balance.
        Valor->setFocus();
    }
}

// Checks run from the amount to the authorisation number, and the first one to fail shows its
// message, puts the focus on the box concerned and stops. Nothing has been sent by then.
void frmMov_CobrosTC::Aplicar()
{
    // The value sent is the value shown, in cents, even when "Aplicar" comes before the box is left.
    const auto valor = ImporteEnCentavos(Valor->text());
    // No value means the text could not be taken as an amount. The typed text stays in the box for
    // the cashier to correct.
    if (!valor) {
        MensajeError(MensajeImporteRechazado(Valor->text(), MensajeImporteExcesivo));
        Valor->setFocus();
        return;
    }
    // The box is rewritten before the remaining checks, so a message about the amount refers to
    // the figure now on display.
    Valor->setText(FormatoImporte(*valor));
    // Nothing at or below zero is a card payment, typed or pasted ("-50", "&HFFFF").
    if (valor->signo() <= 0) {
        MensajeError(QStringLiteral("EL COBRO NO PUEDE SER CERO"));
        Valor->setFocus();
        return;
    }
    // Paying the exact balance is allowed. With 60.00 owed, 60.00 passes and 60.01 is refused.
    if (*valor > saldo_) {
        MensajeError(QStringLiteral("No puede cobrar mas del saldo actual en esta forma de pago"));
        Valor->setFocus();
        return;
    }
    // The test is on the numeric value, so "000" is refused like a single zero. The payment itself
    // carries the text as typed, which keeps any leading zeros.
    if (ValorNumerico(TCAutorizacion->text()).esCero()) {
        MensajeError(QStringLiteral("El numero de autorizacion es obligatorio"));
        TCAutorizacion->setFocus();
        return;
    }
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    Comando pago = Comando::Procedimiento(QStringLiteral("qorSetCajas"));
    pago.Param(QStringLiteral("@OPCION"), QStringLiteral("13"));
    // This parameter is added only under this condition; in every other case the command goes
    // without @NUMERO. Its value comes from the ini file, with "0" as the default.
    if (SYSDATA.IdCliente == 23 && (!cobro || cobro->fParam->Caption().isEmpty()))
        pago.Param(QStringLiteral("@NUMERO"), LeerIni(Sesion.ArchivoIni, QStringLiteral("CAJA"),
                                                      QStringLiteral("CAJA"), QStringLiteral("0")));
    pago.Param(QStringLiteral("@SERIE_F"), cobro ? cobro->Serie->Caption() : QString())
        .Param(QStringLiteral("@NUMERO_F"), cobro ? cobro->NumeroPedido() : 0LL)
        .Param(QStringLiteral("@VALOR"), *valor)
        .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)
        .Param(QStringLiteral("@TCAutorizacion"), TCAutorizacion->text());
    // What the order owes is read again on the session the payment goes on: another till's payment,
    // or an earlier press whose answer was lost, is never paid over.
    const Decimal saldoMostrado = saldo_;
    // These must name the same order as @SERIE_F and @NUMERO_F above, or the balance checked would
    // belong to another order than the payment.
    const QString serie = cobro ? cobro->Serie->Caption() : QString();
    const long long numero = cobro ? cobro->NumeroPedido() : 0;
    // The balance goes in as a separate copy because the callbacks below may reload the order and
    // overwrite saldo_ while the outcome is still being handled.
    const EnvioSobreSaldo envio = EnviarSobreSaldo(pago, serie, numero, saldoMostrado);
    // The authorisation belongs to the payment stored; one not stored keeps both as typed.
    ReaccionarAlEnvio(envio, saldoMostrado,
                      {.titulo = QStringLiteral("Error"),
                       .trasSaldoCambiado = [this] { CargarTarjeta(); },
                       .releer = [this] { CargarTarjeta(); },
                       .saldo = [this] { return saldo_; },
                       .monto = [this] { return Valor->text(); },
                       .reponerMonto = [this](const QString& t) { Valor->setText(t); },
                       .trasOtroSaldo = [this] { TCAutorizacion->clear(); },
                       .trasPago =
                           [this] {
                               // The code is cleared before the reload, which may close the screen
                               // if the payment settled the order. After a partial payment the
                               // screen stays open with the remaining balance proposed, and the
                               // next payment needs its own authorisation.
                               TCAutorizacion->clear();
                               CargarTarjeta();
                           }});
}

} // namespace tramonta
