/*
 * Takes a cheque against the order in collection and sends it to the server in the order's
 * currency. Each activation and each change of currency loads the rate first and the balances
 * after it, because the balance in the cheque's currency is worked out from the rate. Tasa,
 * saldoV_ and saldoC_ carry that result over to Aplicar, which checks the entries, converts the
 * amount and sends it against the balance shown. After an accepted payment the same loading runs
 * again, and it closes the screen once the balance is zero.
 */
#include "collections/frmMov_CobrosChe.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>
#include <optional>

#include "collections/AyudasCobro.h"
#include "collections/Importes.h"
#include "collections/ReglasCobro.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Combos.h"
#include "shell/Empresa.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Ini.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString TituloErrorCheque = QStringLiteral("ERROR");

// Looked up afresh at each call instead of being kept, since the collection screen may not be
// loaded; callers test the result for null.
frmMov_CobrosData* cobro()
{
    return Pantallas::cargada<frmMov_CobrosData>();
}

// Both the loading of the balances and the re-read before a payment build their commands here, so
// they ask about the same order.
Comando delPedido(const QString& procedimiento, const QString& opcion)
{
    return Comando::Procedimiento(procedimiento)
        .Param(QStringLiteral("@OPCION"), opcion)
        .Param(QStringLiteral("@SERIE"), SeriePedidoEnCobro())
        .Param(QStringLiteral("@NUMERO"), NumeroPedidoEnCobro());
}

} // namespace

frmMov_CobrosChe::frmMov_CobrosChe() : Pantalla(QStringLiteral("frmMov_CobrosChe"))
{
    Caption(QStringLiteral("Cheque"));
    // With CustomizeWindowHint Qt adds no default title bar buttons, so the window has a title and
    // a close button but none to minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new Etiqueta(QStringLiteral("Label1"), this,
                          QStringLiteral("Seleccione Moneda en que recibira el Pago:"));
    IdMoneda = new ComboCodigo(QStringLiteral("IdMoneda"), this);
    Label5 = new Etiqueta(QStringLiteral("Label5"), this, QStringLiteral("Moneda Cobro"));
    MonC = new Etiqueta(QStringLiteral("MonC"), this);
    SaldoC = EtiquetaMonto(QStringLiteral("SaldoC"), this);
    Label6 = new Etiqueta(QStringLiteral("Label6"), this, QStringLiteral("Moneda Venta"));
    MonV = new Etiqueta(QStringLiteral("MonV"), this);
    SaldoV = EtiquetaMonto(QStringLiteral("SaldoV"), this);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Saldo..:"));
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Banco:"));
    cbBanco = Nombrado(new QComboBox(this), "cbBanco");
    cbBanco->setEditable(false);
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("Numero Cheque:"));
    Numero_Ch = new CajaTexto(QStringLiteral("Numero_Ch"), this);
    Numero_Ch->setMaxLength(20);
    Numero_Ch->SeleccionarAlEnfocar(true);
    Label7 = new Etiqueta(QStringLiteral("Label7"), this, QStringLiteral("Valor:"));
    Valor = new CajaTexto(QStringLiteral("Valor"), this);
    Valor->setMaxLength(20);
    Valor->setAlignment(Qt::AlignRight);
    Valor->SeleccionarAlEnfocar(true);
    Valor->FiltroTecla = FiltroImporte;
    Label8 = new Etiqueta(QStringLiteral("Label8"), this, QStringLiteral("Autorización:"));
    Autorizacion = new CajaTexto(QStringLiteral("Autorizacion"), this);
    Autorizacion->setMaxLength(20);
    Autorizacion->FiltroTecla = FiltroEnteros;
    cAplicar = Nombrado(new QPushButton(QStringLiteral("Aplicar"), this), "cAplicar");
    lvData = new Lista(QStringLiteral("lvData"), this);
    // The row's key sits in a column of zero width. CargarSaldos passes it first and then six
    // texts in the order of the columns below, so a column added or moved here has to be matched
    // there.
    lvData->AgregarColumna(QStringLiteral("IDTabla"), 0);
    lvData->AgregarColumna(QStringLiteral("Banco"), 1800);
    lvData->AgregarColumna(QStringLiteral("Numero"), 1300);
    lvData->AgregarColumna(QStringLiteral("Moneda"), 900);
    lvData->AgregarColumna(QStringLiteral("Cobro"), 1300, {}, Qt::AlignRight);
    lvData->AgregarColumna(QStringLiteral("Tasa"), 1200, {}, Qt::AlignRight);
    lvData->AgregarColumna(QStringLiteral("Valor"), 1300, {}, Qt::AlignRight);

    auto* saldos = new QGridLayout;
    saldos->addWidget(Label5, 0, 1, Qt::AlignRight);
    saldos->addWidget(Label6, 0, 2, Qt::AlignRight);
    saldos->addWidget(MonC, 1, 1, Qt::AlignRight);
    saldos->addWidget(MonV, 1, 2, Qt::AlignRight);
    saldos->addWidget(Label2, 2, 0);
    saldos->addWidget(SaldoC, 2, 1);
    saldos->addWidget(SaldoV, 2, 2);
    auto* cheque = new QGridLayout;
    cheque->addWidget(Label3, 0, 0);
    cheque->addWidget(cbBanco, 0, 1);
    cheque->addWidget(Label4, 1, 0);
    cheque->addWidget(Numero_Ch, 1, 1);
    cheque->addWidget(Label7, 2, 0);
    cheque->addWidget(Valor, 2, 1);
    cheque->addWidget(Label8, 3, 0);
    cheque->addWidget(Autorizacion, 3, 1);
    cheque->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cAplicar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addWidget(IdMoneda);
    todo->addLayout(saldos);
    todo->addLayout(cheque);
    todo->addLayout(botones);
    todo->addWidget(lvData, 1);
    resize(600, 520);
    setTabOrder(IdMoneda, cbBanco);
    setTabOrder(cbBanco, Numero_Ch);
    setTabOrder(Numero_Ch, Valor);
    setTabOrder(Valor, Autorizacion);
    setTabOrder(Autorizacion, cAplicar);
    setTabOrder(cAplicar, lvData);

    MoverConEnterYEsc(true);
    connect(IdMoneda, &ComboCodigo::elegido, this, [this](int) { cambioDeMoneda(); });
    // An amount that reads as zero is replaced by the whole balance in the cheque's currency. Both
    // cases then pass through ImporteAlSalir, so the box ends up in the same format whether it was
    // refilled or typed.
    connect(Valor, &CajaTexto::perdioFoco, this, [this] {
        if (ValorNumerico(Valor->text()).esCero())
            Valor->setText(FormatoImporte(saldoC_));
        Valor->setText(ImporteAlSalir(Valor->text()));
    });
    connect(cAplicar, &QPushButton::clicked, this, &frmMov_CobrosChe::Aplicar);
}

void frmMov_CobrosChe::Load()
{
    LlenarCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("08")),
                false, {}, {});
    // CargarTasa takes the currency from IdMoneda's Tag, so one has to be selected before the
    // first rate is asked for.
    IdMoneda->Seleccionar(0);
    CargarBancos();
}

void frmMov_CobrosChe::CargarBancos()
{
    // Emptied first, so that loading the banks again does not list them twice.
    cbBanco->clear();
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetBancosSis"))
                                       .Param(QStringLiteral("@OPCION"), QStringLiteral("A")));
        for (; !rs.Fin(); rs.Siguiente())
            cbBanco->addItem(TextoMostrado(rs["NOMBRE"]));
    });
    if (cbBanco->count() > 0)
        cbBanco->setCurrentIndex(0);
}

void frmMov_CobrosChe::Activate()
{
    activar();
}

// A false from CargarTasa means that the screen is already closing, so nothing more is loaded.
// Testing saldoC_ is enough to know that the order is paid: it is rounded up, so at a rate above
// zero even a balance of 0.01 leaves at least 0.01 in the cheque's currency.
void frmMov_CobrosChe::activar()
{
    if (!CargarTasa())
        return;
    CargarSaldos();
    // Nothing left to collect. A negative balance stays on screen.
    if (saldoC_.esCero())
        Cerrar();
}

// The result is false in every case, which lets CargarTasa tell the user, close the screen and
// stop its caller in a single return. Tasa and the currency labels keep their former values.
bool frmMov_CobrosChe::rechazarTasa(const QString& texto)
{
    Dialogos::Informar(texto, TituloErrorCheque);
    Cerrar();
    return false;
}

bool frmMov_CobrosChe::CargarTasa()
{
    const QString moneda = IdMoneda->Tag;
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    // A rate the collection screen already holds for this currency is used without asking the
    // server, so further cheques in that currency go at the same rate. When that screen is not
    // loaded there is nothing saved and the query runs.
    if (const auto guardada = cobro ? cobro->TasaGuardada(moneda) : std::nullopt)
        return tomarTasa(moneda, *guardada);
    auto rs = Consultar(Comando::Procedimiento(QStringLiteral("qorGetTasas"))
                            .Param(QStringLiteral("@OPCION"), QStringLiteral("01"))
                            .Param(QStringLiteral("@DE"), moneda)
                            .Param(QStringLiteral("@SERIE"), SeriePedidoEnCobro())
                            .Param(QStringLiteral("@NUMERO"), NumeroPedidoEnCobro()));
    // A call that did not run ends this step; the balances are loaded all the same.
    if (!rs)
        return true;
    // The answer may carry a refusal in place of a rate, so that is looked for before TASA is
    // read.
    if (auto rechazo = LeerRechazoErrDesc(
            *rs, QStringLiteral("No se obtuvo la tasa de cambio de la moneda %1").arg(moneda)))
        return rechazarTasa(*rechazo);
    const Decimal tasa = NoNulo((*rs)["TASA"], Decimal());
    // The cheque's amount is divided by the rate.
    if (tasa.signo() <= 0)
        return rechazarTasa(QStringLiteral("La tasa de cambio de la moneda %1 no es valida").arg(moneda));
    const TasaDelPedido leida{tasa, TextoMostrado((*rs)["MONEDA_V"])};
    // Saved only after both checks above, so a refused rate is asked for again the next time.
    if (cobro)
        cobro->GuardarTasa(moneda, leida);
    return tomarTasa(moneda, leida);
}

// The rate and the labels change together, so MonC names the currency Tasa belongs to. Aplicar
// sends MonC and not the Tag of the list: if the rate of a newly chosen currency could not be
// read, the currency and the rate sent still match.
bool frmMov_CobrosChe::tomarTasa(const QString& moneda, const TasaDelPedido& tasa)
{
    Tasa = tasa.tasa;
    MonV->Caption(tasa.monedaVenta);
    MonC->Caption(moneda);
    return true;
}

void frmMov_CobrosChe::CargarSaldos()
{
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(delPedido(QStringLiteral("qorGetPedidos"), QStringLiteral("08")));
        // Without the order the step ends here, and the balances, the amount and the cheques on
        // screen stay as they were.
        if (rs.Fin())
            return op.MostrarError(QStringLiteral("No se encontro el pedido %1-%2")
                                       .arg(SeriePedidoEnCobro())
                                       .arg(NumeroPedidoEnCobro()));
        const Decimal saldoV =
            SaldoEnCentavos(NoNulo(rs["VALOR"], Decimal()), NoNulo(rs["COBRADO"], Decimal()));
        rs.Cerrar();
        // Derived from the rounded balance, not from the raw totals, so both figures on screen
        // agree: 10.00 at 7.7512 is 77.512 and shows as 77.52.
        const Decimal saldoC = SaldoQueCubre(saldoV, Tasa);
        SaldoV->Caption(FormatoImporte(saldoV));
        SaldoC->Caption(FormatoImporte(saldoC));
        // Aplicar checks and sends against these members, never the captions, so they must be set
        // along with the labels.
        saldoV_ = saldoV;
        saldoC_ = saldoC;
        Valor->setText(FormatoImporte(saldoC));

        Recordset cheques = op.Ejecutar(delPedido(QStringLiteral("qorGetFacturas"), QStringLiteral("I")));
        // Emptied only once the query has answered; if the query throws, the earlier rows stay in
        // view.
        lvData->Limpiar();
        for (; !cheques.Fin(); cheques.Siguiente())
            lvData->AgregarItem(TextoMostrado(cheques["IDTABLA"]),
                                {TextoMostrado(cheques["BANCO"]), TextoMostrado(cheques["NUMERO_CH"]),
                                 TextoMostrado(cheques["IDMONEDA"]),
                                 FormatoImporte(NoNulo(cheques["PAGO"], Decimal())),
                                 TasaMostrada(NoNulo(cheques["TASA"], Decimal())),
                                 FormatoImporte(NoNulo(cheques["TOTAL"], Decimal()))});
    });
}

// Unlike activar, this does not close the screen at a zero balance.
void frmMov_CobrosChe::cambioDeMoneda()
{
    // The amount typed belonged to the previous currency: the balances refill it in the new one.
    if (CargarTasa())
        CargarSaldos();
}

// Every check returns before anything is sent and leaves the entries in place for correction. The
// amount is settled first in the cheque's currency, and converted only when all the checks have
// passed.
void frmMov_CobrosChe::Aplicar()
{
    if (Numero_Ch->text().trimmed().isEmpty()) {
        Dialogos::Informar(QStringLiteral("DEBE INGRESAR UN NUMERO DE CHEQUE"), TituloErrorCheque);
        return;
    }
    // The cheque counts as the box shows it, in cents, also when "Aplicar" comes before the box is
    // left; an amount beyond the exact decimal is no cheque.
    const auto centavos = ImporteEnCentavos(Valor->text());
    if (!centavos) {
        Dialogos::Informar(MensajeImporteRechazado(Valor->text(), MensajeImporteExcesivo), TituloErrorCheque);
        return;
    }
    const Decimal valor = *centavos;
    // A pasted negative amount is no cheque either.
    if (valor.signo() <= 0) {
        Dialogos::Informar(QStringLiteral("EL VALOR DEL CHEQUE NO PUEDE SER CERO"), TituloErrorCheque);
        return;
    }
    // Both sides are in cents of the cheque's currency, and the full balance is allowed: against
    // 77.52, a cheque of 77.52 passes and one of 77.53 does not.
    if (saldoC_ < valor) {
        Dialogos::Informar(QStringLiteral("EL VALOR DEL CHEQUE NO PUEDE SER MAYOR AL SALDO"),
                           TituloErrorCheque);
        return;
    }
    // Kept as a Decimal until its range is known: 2147483647 passes and 2147483648 is refused.
    // Only then does parteEntera make the integer that is sent.
    const Decimal autorizacion = ValorNumerico(Autorizacion->text());
    if (autorizacion.esCero()) {
        MensajeError(QStringLiteral("La autorización es Obligatoria"));
        Autorizacion->setFocus();
        return;
    }
    // The server takes it as a whole number of its own size.
    if (autorizacion > Decimal(static_cast<long long>(std::numeric_limits<int>::max()))) {
        MensajeError(QStringLiteral("El numero de autorización no es valido"));
        Autorizacion->setFocus();
        return;
    }
    // Tasa is the divisor below. CargarTasa also returns true when its query did not run, leaving
    // Tasa untouched, so the rate is checked again here.
    if (Tasa.signo() <= 0) {
        Dialogos::Informar(
            QStringLiteral("No se obtuvo la tasa de cambio de la moneda %1").arg(IdMoneda->Tag),
            TituloErrorCheque);
        return;
    }
    // The box is brought to the cents being sent, because the reaction to the sending reads and
    // refills its text through monto and reponerMonto.
    Valor->setText(FormatoImporte(valor));
    // Back to the order's currency, to the cent: 77.52 at 7.7512 is 10.001 and goes out as 10.00.
    const Decimal enVenta = valor.dividido(Tasa, 2);
    Comando pago = Comando::Procedimiento(QStringLiteral("qorSetCajas"));
    pago.Param(QStringLiteral("@OPCION"), QStringLiteral("08"));
    // Only for IdCliente 23, and only while the collection screen is loaded with an empty fParam,
    // does the command carry @NUMERO, read from the ini file. Otherwise the parameter is left out
    // altogether.
    if (SYSDATA.IdCliente == 23 && cobro() && cobro()->fParam->Caption().isEmpty())
        pago.Param(QStringLiteral("@NUMERO"), LeerIni(Sesion.ArchivoIni, QStringLiteral("CAJA"),
                                                      QStringLiteral("CAJA"), QStringLiteral("0")));
    // @VALOR and @PAGO both carry the amount in the order's currency, while @IDMONEDA and @TASA
    // tell the cheque's own. @CAMBIO is zero because an amount above the balance was refused
    // earlier.
    pago.Param(QStringLiteral("@BANCO"), cbBanco->currentText())
        .Param(QStringLiteral("@NUMERO_CH"), Numero_Ch->text())
        .Param(QStringLiteral("@SERIE_F"), SeriePedidoEnCobro())
        .Param(QStringLiteral("@NUMERO_F"), NumeroPedidoEnCobro())
        .Param(QStringLiteral("@IDMONEDA"), MonC->Caption())
        .Param(QStringLiteral("@TASA"), Tasa)
        .Param(QStringLiteral("@VALOR"), enVenta)
        .Param(QStringLiteral("@PAGO"), enVenta)
        .Param(QStringLiteral("@TCAutorizacion"), autorizacion.parteEntera())
        .Param(QStringLiteral("@CAMBIO"), 0);
    // What the order owes is read again on the session the cheque goes on: another till's payment,
    // or an earlier press whose answer was lost, is never paid over.
    const Decimal saldoMostrado = saldoV_;
    // saldoMostrado has to be a copy: the callbacks below reload saldoV_, and the balance the user
    // saw when pressing the button must remain available beside the new one.
    const EnvioSobreSaldo envio = EnviarSobreSaldo(
        pago, SeriePedidoEnCobro(), NumeroPedidoEnCobro(), saldoMostrado,
        [this](Operacion& op) -> std::optional<TotalesPedido> {
            // The same query and columns as in CargarSaldos, so the balance shown and the one read
            // again are comparable. An order not found gives nullopt, which is not the same as an
            // order with zero totals.
            Recordset rs = op.Ejecutar(delPedido(QStringLiteral("qorGetPedidos"), QStringLiteral("08")));
            if (rs.Fin())
                return std::nullopt;
            TotalesPedido t;
            t.valor = NoNulo(rs["VALOR"], Decimal());
            t.cobrado = NoNulo(rs["COBRADO"], Decimal());
            return t;
        });
    // Goes back to the first control and reloads rate and balances, ready for another cheque. The
    // focus is set first because activar may close the screen.
    const auto empezar = [this] {
        IdMoneda->setFocus();
        activar();
    };
    // Three of the outcomes start over through empezar, which may close the screen; releer only
    // reloads the balances. The initialisers must keep the order in which the structure declares
    // its fields, or this does not compile.
    ReaccionarAlEnvio(envio, saldoMostrado,
                      {.moneda = MonV->Caption(),
                       .titulo = TituloErrorCheque,
                       .trasSaldoCambiado = empezar,
                       .releer = [this] { CargarSaldos(); },
                       .saldo = [this] { return saldoV_; },
                       .monto = [this] { return Valor->text(); },
                       .reponerMonto = [this](const QString& t) { Valor->setText(t); },
                       .trasOtroSaldo = empezar,
                       .trasPago = empezar});
}

void frmMov_CobrosChe::KeyPress(Tecla& tecla)
{
    // Esc in the currency list leaves the screen; elsewhere it goes back one control.
    if (tecla.caracter == QChar(27) && tecla.control == IdMoneda) {
        // Blanked before closing, so that no later handling of the key sees an Esc and also moves
        // back one control.
        tecla.caracter = QChar();
        Cerrar();
    }
}

void frmMov_CobrosChe::Unload()
{
    // The collection screen is enabled before it is given the focus, since a disabled Qt widget
    // cannot take it. If that screen is no longer loaded there is nothing to give back.
    if (auto* datos = cobro()) {
        datos->setEnabled(true);
        datos->DarFoco();
    }
}

} // namespace tramonta
