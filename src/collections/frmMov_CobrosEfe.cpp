#include "collections/frmMov_CobrosEfe.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "collections/AyudasCobro.h"
#include "collections/Importes.h"
#include "collections/ReglasCobro.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Conexion.h"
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

// The largest banknote of `moneda` in the denominations catalogue; the largest coin when it lists no
// note; nullopt when it lists nothing. Throws ErrorBaseDatos.
std::optional<Decimal> mayorDenominacion(Operacion& op, const QString& moneda)
{
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("C"))
                                   .Param(QStringLiteral("@IDMONEDA"), moneda));
    std::optional<Decimal> billete, pieza;
    for (; !rs.Fin(); rs.Siguiente()) {
        const Decimal valor = NoNulo(rs["VALOR"], Decimal());
        auto& mayor =
            TextoMostrado(rs["TIPO"]).trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
                ? billete
                : pieza;
        if (!mayor || *mayor < valor)
            mayor = valor;
    }
    return billete ? billete : pieza;
}

} // namespace

frmMov_CobrosEfe::frmMov_CobrosEfe() : Pantalla(QStringLiteral("frmMov_CobrosEfe"))
{
    Caption(QStringLiteral("Efectivo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new Etiqueta(QStringLiteral("Label1"), this,
                          QStringLiteral("Seleccione Moneda en que recibira el Pago:"));
    IdMoneda = new ComboCodigo(QStringLiteral("IdMoneda"), this);
    Label5 = new Etiqueta(QStringLiteral("Label5"), this, QStringLiteral("Moneda Cobro"));
    MonC = new Etiqueta(QStringLiteral("MonC"), this);
    Label6 = new Etiqueta(QStringLiteral("Label6"), this, QStringLiteral("Moneda Venta"));
    MonV = new Etiqueta(QStringLiteral("MonV"), this);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Saldo..:"));
    SaldoC = EtiquetaMonto(QStringLiteral("SaldoC"), this);
    SaldoV = EtiquetaMonto(QStringLiteral("SaldoV"), this);
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Cobro..:"));
    CobroC = new CajaTexto(QStringLiteral("CobroC"), this);
    CobroC->setAlignment(Qt::AlignRight);
    CobroC->setFont(QFont(QStringLiteral("Courier New"), 12, QFont::Bold));
    CobroC->SeleccionarAlEnfocar(true);
    CobroC->FiltroTecla = FiltroImporte;
    // As the other amount boxes; a longer paste is taken whole, so that it is refused rather than cut.
    CobroC->setMaxLength(20);
    CobroC->PegarEntero(true);
    CobroV = EtiquetaMonto(QStringLiteral("CobroV"), this);
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("Cambio.:"));
    CambioC = EtiquetaMonto(QStringLiteral("CambioC"), this);
    CambioV = EtiquetaMonto(QStringLiteral("CambioV"), this);
    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->AgregarColumna(QStringLiteral("IDTabla"), 0);
    lvData->AgregarColumna(QStringLiteral("Moneda"), 1000);
    lvData->AgregarColumna(QStringLiteral("Cobro"), 1300, {}, Qt::AlignRight);
    lvData->AgregarColumna(QStringLiteral("Tasa"), 1200, {}, Qt::AlignRight);
    lvData->AgregarColumna(QStringLiteral("Valor"), 1300);
    cAplicar = Nombrado(new QPushButton(QStringLiteral("Aplicar"), this), "cAplicar");

    auto* monedas = new QGridLayout;
    monedas->addWidget(Label5, 0, 1);
    monedas->addWidget(Label6, 0, 2);
    monedas->addWidget(MonC, 1, 1, Qt::AlignRight);
    monedas->addWidget(MonV, 1, 2, Qt::AlignRight);
    monedas->addWidget(Label2, 2, 0);
    monedas->addWidget(SaldoC, 2, 1);
    monedas->addWidget(SaldoV, 2, 2);
    monedas->addWidget(Label3, 3, 0);
    monedas->addWidget(CobroC, 3, 1);
    monedas->addWidget(CobroV, 3, 2);
    monedas->addWidget(Label4, 4, 0);
    monedas->addWidget(CambioC, 4, 1);
    monedas->addWidget(CambioV, 4, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cAplicar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addWidget(IdMoneda);
    todo->addLayout(monedas);
    todo->addWidget(lvData, 1);
    todo->addLayout(botones);
    resize(520, 420);
    setTabOrder(IdMoneda, CobroC);
    setTabOrder(CobroC, cAplicar);
    setTabOrder(cAplicar, lvData);

    MoverConEnterYEsc(true);
    connect(IdMoneda, &ComboCodigo::elegido, this, [this](int) { cambioDeMoneda(); });
    connect(CobroC, &CajaTexto::perdioFoco, this, &frmMov_CobrosEfe::Convertir);
    connect(cAplicar, &QPushButton::clicked, this, &frmMov_CobrosEfe::Aplicar);
}

void frmMov_CobrosEfe::Load()
{
    LlenarCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("08")),
                false, {}, {});
    IdMoneda->Seleccionar(0);
}

void frmMov_CobrosEfe::Activate()
{
    activar();
}

void frmMov_CobrosEfe::activar()
{
    totalesLeidos_.reset();
    pagosLeidos_ = false;
    activando_ = true;
    const bool tasa = CargarTasa();
    activando_ = false;
    if (!tasa)
        return;
    mostrarCobro({}, {});
    CobroC->setText(ImporteCero());
    if (saldoC_.signo() <= 0) {
        auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
        if (cobro && totalesLeidos_)
            cobro->VolverConTotales(*totalesLeidos_);
        Cerrar();
    }
}

bool frmMov_CobrosEfe::rechazarTasa(const QString& texto)
{
    Dialogos::Informar(texto, QStringLiteral("ERROR"));
    Cerrar();
    return false;
}

bool frmMov_CobrosEfe::CargarTasa()
{
    const QString moneda = IdMoneda->Tag;
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    if (const auto guardada = cobro ? cobro->TasaGuardada(moneda) : std::nullopt)
        return tomarTasa(moneda, *guardada);
    Recordset rs;
    {
        Operacion op;
        if (!op.Abierta())
            return true;
        try {
            rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetTasas"))
                                 .Param(QStringLiteral("@OPCION"), QStringLiteral("01"))
                                 .Param(QStringLiteral("@DE"), moneda)
                                 .Param(QStringLiteral("@SERIE"), SeriePedidoEnCobro())
                                 .Param(QStringLiteral("@NUMERO"), NumeroPedidoEnCobro()));
        } catch (const ErrorBaseDatos&) {
            // Passed over: the balance check that follows works on what the screen shows.
            return true;
        }
    }
    if (rs.Fin())
        return rechazarTasa(QStringLiteral("No se obtuvo la tasa de cambio de la moneda %1").arg(moneda));
    if (NoNulo(rs["ERROR"], 0LL) != 0)
        return rechazarTasa(TextoMostrado(rs["ERRDESC"]));
    const Decimal tasa = NoNulo(rs["TASA"], Decimal());
    // Every conversion divides by the rate.
    if (tasa.signo() <= 0)
        return rechazarTasa(QStringLiteral("La tasa de cambio de la moneda %1 no es valida").arg(moneda));
    const TasaDelPedido leida{tasa, TextoMostrado(rs["MONEDA_V"])};
    if (cobro)
        cobro->GuardarTasa(moneda, leida);
    return tomarTasa(moneda, leida);
}

bool frmMov_CobrosEfe::tomarTasa(const QString& moneda, const TasaDelPedido& tasa)
{
    TASA = tasa.tasa;
    MonV->Caption(tasa.monedaVenta);
    MonC->Caption(moneda);
    CargarSaldos();
    return true;
}

void frmMov_CobrosEfe::CargarSaldos()
{
    std::optional<TotalesPedido> totales;
    bool listados = false;
    if (conservarLeidos_) {
        totales = totalesLeidos_;
        listados = pagosLeidos_;
    }
    totalesLeidos_.reset();
    pagosLeidos_ = listados;
    if (std::exchange(recienAbierta_, false))
        if (auto* cobro = Pantallas::cargada<frmMov_CobrosData>())
            totales = cobro->TotalesMostrados();
    // Opened only for what must still be read.
    std::optional<Operacion> op;
    auto abierta = [&] {
        if (!op)
            op.emplace();
        return op->Abierta();
    };
    try {
        if (!totales) {
            if (!abierta())
                return;
            Recordset rs = op->Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                            .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                            .Param(QStringLiteral("@SERIE"), SeriePedidoEnCobro())
                                            .Param(QStringLiteral("@NUMERO"), NumeroPedidoEnCobro()));
            if (!rs.Fin())
                totales = LeerTotalesPedido(rs);
            rs.Cerrar();
        }
        if (totales) {
            totalesLeidos_ = totales;
            const Decimal saldoV = SaldoEnCentavos(totales->valor, totales->cobrado);
            const Decimal saldoC = SaldoQueCubre(saldoV, TASA);
            SaldoV->Caption(FormatoImporte(saldoV));
            SaldoC->Caption(FormatoImporte(saldoC));
            saldoV_ = saldoV;
            saldoC_ = saldoC;
        }
        if (activando_ && saldoC_.signo() <= 0)
            return;
        if (pagosLeidos_)
            return;
        if (!abierta())
            return;
        Recordset pagos = op->Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas"))
                                           .Param(QStringLiteral("@OPCION"), QStringLiteral("H"))
                                           .Param(QStringLiteral("@SERIE"), SeriePedidoEnCobro())
                                           .Param(QStringLiteral("@NUMERO"), NumeroPedidoEnCobro()));
        lvData->Limpiar();
        for (; !pagos.Fin(); pagos.Siguiente()) {
            const auto& id = pagos["IDTABLA"];
            lvData->AgregarItem(TextoMostrado(id), {TextoMostrado(pagos["IDMONEDA"]),
                                                    FormatoImporte(NoNulo(pagos["PAGO"], Decimal())),
                                                    TasaMostrada(NoNulo(pagos["TASA"], Decimal())),
                                                    FormatoImporte(NoNulo(pagos["TOTAL"], Decimal()))});
        }
        pagosLeidos_ = true;
    } catch (const ErrorBaseDatos&) {
        // Passed over, as a failed read of the rate is.
    }
}

bool frmMov_CobrosEfe::Convertir()
{
    // In cents, as the box shows it once converted.
    const auto tecleado = ImporteDeCaja(*CobroC);
    try {
        if (tecleado) {
            const Decimal cobroC = *tecleado;
            const Decimal cobroV = CobroEnVenta(cobroC, TASA);
            mostrarCobro(cobroV, CambioDe(cobroC, saldoC_, cobroV, saldoV_));
            // What "Aplicar" sends is what these labels show: each must show its amount whole.
            for (const Decimal* v : {&cobroV_, &cambio_.enCobro, &cambio_.enVenta})
                if (!ImporteRepresentable(*v))
                    throw ErrorDesbordeDecimal();
            CobroC->setText(FormatoImporte(cobroC));
            return true;
        }
    } catch (const ErrorDesbordeDecimal&) {
    }
    // Left as typed, so the cashier sees what "Aplicar" refuses.
    mostrarCobro({}, {});
    return false;
}

void frmMov_CobrosEfe::mostrarCobro(const Decimal& cobroV, const CambioDelCobro& cambio)
{
    CobroV->Caption(FormatoImporte(cobroV));
    CambioC->Caption(FormatoImporte(cambio.enCobro));
    CambioV->Caption(FormatoImporte(cambio.enVenta));
    cobroV_ = cobroV;
    cambio_ = cambio;
}

void frmMov_CobrosEfe::cambioDeMoneda()
{
    // The amount tendered now counts in the new currency: what "Aplicar" sends is converted at the
    // rate it sends. Only the rate belongs to the currency: the order's totals and payments, read
    // with nothing written since, are shown at the new rate without being read again.
    conservarLeidos_ = true;
    const bool tasa = CargarTasa();
    conservarLeidos_ = false;
    if (tasa)
        Convertir();
}

void frmMov_CobrosEfe::Aplicar()
{
    if (!Convertir()) {
        Dialogos::Informar(MensajeImporteRechazado(CobroC->text(), MensajeImporteExcesivo),
                           QStringLiteral("ERROR"));
        return;
    }
    // A pasted negative amount ("-50", "&HFFFF") is no payment either.
    if (ValorNumerico(CobroC->text()).signo() <= 0) {
        Dialogos::Informar(QStringLiteral("EL COBRO NO PUEDE SER CERO"), QStringLiteral("ERROR"));
        return;
    }
    if (!CambioPosible())
        return;
    Comando pago = Comando::Procedimiento(QStringLiteral("qorSetCajas"));
    pago.Param(QStringLiteral("@OPCION"), QStringLiteral("07"));
    if (SYSDATA.IdCliente == 23)
        pago.Param(QStringLiteral("@NUMERO"), LeerIni(Sesion.ArchivoIni, QStringLiteral("CAJA"),
                                                      QStringLiteral("CAJA"), QStringLiteral("0")));
    pago.Param(QStringLiteral("@SERIE_F"), SeriePedidoEnCobro())
        .Param(QStringLiteral("@NUMERO_F"), NumeroPedidoEnCobro())
        .Param(QStringLiteral("@IDMONEDA"), MonC->Caption())
        .Param(QStringLiteral("@TASA"), TASA)
        // The amounts with the places they need, as the figures shown read.
        .Param(QStringLiteral("@VALOR"), saldoV_.normalizado())
        .Param(QStringLiteral("@PAGO"), cobroV_.normalizado())
        .Param(QStringLiteral("@USUARIO"), Sesion.IdUsuario)
        .Param(QStringLiteral("@CAMBIO"), cambio_.enVenta.normalizado());
    // Another till may have paid the order since its balance was read, or an earlier press whose
    // answer was lost may have been stored: what it owes is read again on the session the payment
    // goes on, and a payment reckoned on another balance is never sent.
    const Decimal saldoMostrado = saldoV_;
    const EnvioSobreSaldo envio =
        EnviarSobreSaldo(pago, SeriePedidoEnCobro(), NumeroPedidoEnCobro(), saldoMostrado);
    // Reading the payments again leaves the amount received as typed.
    const auto empezar = [this] {
        IdMoneda->setFocus();
        activar();
    };
    ReaccionarAlEnvio(envio, saldoMostrado,
                      {.moneda = MonV->Caption(),
                       .titulo = QStringLiteral("ERROR"),
                       .trasSaldoCambiado = empezar,
                       .releer = [this] { CargarSaldos(); },
                       .saldo = [this] { return saldoV_; },
                       .trasOtroSaldo = empezar,
                       .trasPago = empezar});
}

bool frmMov_CobrosEfe::CambioPosible()
{
    const Decimal cambio = cambio_.enCobro;
    if (cambio.signo() <= 0)
        return true;
    const QString moneda = MonC->Caption();
    std::optional<Decimal> mayor;
    if (!EjecutarOperacion([&](Operacion& op) { mayor = mayorDenominacion(op, moneda); }))
        return false;
    if (!mayor) {
        // Nothing catalogued says how large a note of this currency can be: a change up to the balance
        // is plainly cash; a larger one may be a large note for a small balance (a 20 for 3.00), or a
        // slip of the cashier: it is asked. A code a scanner typed is no cash at all.
        const Decimal& saldo = saldoC_;
        if (cambio <= saldo)
            return true;
        const Decimal recibido = ValorNumerico(CobroC->text());
        const QString texto =
            QStringLiteral("EL CAMBIO (%1 %2) ES MAYOR QUE EL SALDO (%1 %3) Y NO HAY BILLETES "
                           "DE %1 EN EL CATALOGO")
                .arg(moneda, FormatoImporte(cambio), FormatoImporte(saldo));
        if (PareceCodigoLeido(recibido)) {
            Dialogos::Informar(texto + QStringLiteral(": REVISE EL MONTO RECIBIDO"), QStringLiteral("ERROR"));
            return false;
        }
        if (Dialogos::PreguntarSiNo(
                texto + QStringLiteral(". ¿RECIBIO %1 %2 DEL CLIENTE?").arg(moneda, FormatoImporte(recibido)),
                QStringLiteral("CONFIRMAR")))
            return true;
        CobroC->setFocus();
        CobroC->selectAll();
        return false;
    }
    if (cambio <= *mayor)
        return true;
    Dialogos::Informar(
        QStringLiteral(
            "EL CAMBIO (%1 %2) ES MAYOR QUE EL BILLETE MAS GRANDE (%1 %3): REVISE EL MONTO RECIBIDO")
            .arg(moneda, FormatoImporte(cambio), FormatoImporte(*mayor)),
        QStringLiteral("ERROR"));
    return false;
}

void frmMov_CobrosEfe::KeyPress(Tecla& tecla)
{
    // Esc in the currency list leaves the screen; elsewhere it goes back one control.
    if (tecla.caracter == QChar(27) && tecla.control == IdMoneda) {
        tecla.caracter = QChar();
        Cerrar();
    }
}

} // namespace tramonta
