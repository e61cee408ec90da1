#include "collections/frmMov_Recibos.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "collections/AyudasCobro.h"
#include "collections/GrabarRecibo.h"
#include "collections/Importes.h"
#include "collections/ImprimirRecibo.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Combos.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"

namespace tramonta
{

namespace
{

const QString FormatoFechaRecibo = QStringLiteral("dd-MM-yyyy");

Comando getCajas(const QString& opcion)
{
    return Comando::Procedimiento(QStringLiteral("qorGetCajas")).Param(QStringLiteral("@Opcion"), opcion);
}

QDate fechaDe(const CajaMascara* caja)
{
    return QDate::fromString(caja->Texto(), FormatoFechaRecibo);
}

Rejilla* rejilla(const QString& nombre, QWidget* padre, const QStringList& encabezados)
{
    auto* r = new Rejilla(nombre, padre);
    r->FijarColumnas(int(encabezados.size()) + 1);
    r->FijarFilas(1);
    for (int c = 1; c < r->Columnas(); ++c)
        r->FijarTexto(0, c, encabezados[c - 1]);
    r->OcultarColumna(1);
    r->AjustarColumnas(2);
    return r;
}

// The focus went to another control of this screen (not to a box over it or another window).
bool focoSigueEn(const QWidget* pantalla)
{
    const QWidget* f = QApplication::focusWidget();
    return f && f->window() == pantalla;
}

} // namespace

frmMov_Recibos::frmMov_Recibos() : Pantalla(QStringLiteral("frmMov_Recibos"))
{
    Caption(QStringLiteral("Recibos de Caja"));

    Cxc_Transaccion = new Etiqueta(QStringLiteral("Cxc_Transaccion"), this,
                                   QStringLiteral("DESCRIPCION DE LA TRANSACCION"));
    QFont negrita = Cxc_Transaccion->font();
    negrita.setBold(true);
    Cxc_Transaccion->setFont(negrita);
    SSTab1 = Nombrado(new QTabWidget(this), "SSTab1");

    // ---- "[F6] Generales"
    auto* generales = new QWidget(SSTab1);
    Numero = new CajaTexto(QStringLiteral("Numero"), generales);
    Numero->setReadOnly(true);
    Fecha = new CajaMascara(QStringLiteral("Fecha"), generales);
    Fecha->FijarMascara(QStringLiteral("##-##-####"));
    IdCliente = new CajaTexto(QStringLiteral("IdCliente"), generales);
    IdCliente->setReadOnly(true);
    IdCliente->setStyleSheet(QStringLiteral("background-color: #FFFFE1;"));
    IdCliente->setToolTip(QStringLiteral("F1 o doble clic: buscar cliente"));
    Concepto = new ComboCodigo(QStringLiteral("Concepto"), generales);
    Notas = new CajaTexto(QStringLiteral("Notas"), generales);
    Notas->setMaxLength(50);
    Valor = new CajaTexto(QStringLiteral("Valor"), generales);
    Valor->setReadOnly(true);
    Valor->setAlignment(Qt::AlignRight);
    cImprimir = Nombrado(new QPushButton(QStringLiteral("Imprimir"), generales), "cImprimir");
    cSalida = Nombrado(new QPushButton(QStringLiteral("Salida"), generales), "cSalida");
    {
        auto* g = new QGridLayout(generales);
        const std::pair<const char*, QWidget*> filas[] = {{"Numero:", Numero},     {"Fecha:", Fecha},
                                                          {"Cliente:", IdCliente}, {"Concepto:", Concepto},
                                                          {"Notas:", Notas},       {"Valor:", Valor}};
        int f = 0;
        for (const auto& [etiqueta, control] : filas) {
            g->addWidget(new QLabel(QString::fromUtf8(etiqueta), generales), f, 0);
            g->addWidget(control, f++, 1, 1, 2);
        }
        g->addWidget(cImprimir, f, 1);
        g->addWidget(cSalida, f, 2);
        g->setColumnStretch(1, 1);
        g->setRowStretch(f + 1, 1);
    }

    // ---- "[F7] Efectivo" and "[F8] Cheques"
    auto* efectivo = new QWidget(SSTab1);
    IdMonedaEfe = new ComboCodigo(QStringLiteral("IdMonedaEfe"), efectivo);
    ValorEfe = new CajaTexto(QStringLiteral("ValorEfe"), efectivo);
    TasaEfe = new CajaTexto(QStringLiteral("TasaEfe"), efectivo);
    TotalEfe = new CajaTexto(QStringLiteral("TotalEfe"), efectivo);
    EfeAdd = Nombrado(new QPushButton(QStringLiteral("+"), efectivo), "EfeAdd");
    vsEfectivo = rejilla(QStringLiteral("vsEfectivo"), efectivo,
                         {QStringLiteral("IdMoneda"), QStringLiteral("Moneda"), QStringLiteral("Valor"),
                          QStringLiteral("Tasa"), QStringLiteral("Total")});
    {
        auto* g = new QGridLayout(efectivo);
        const std::pair<const char*, QWidget*> campos[] = {
            {"Moneda:", IdMonedaEfe}, {"Valor:", ValorEfe}, {"Tasa:", TasaEfe}, {"Total:", TotalEfe}};
        int c = 0;
        for (const auto& [etiqueta, control] : campos) {
            g->addWidget(new QLabel(QString::fromUtf8(etiqueta), efectivo), 0, c);
            g->addWidget(control, 1, c++);
        }
        g->addWidget(EfeAdd, 1, c);
        g->addWidget(vsEfectivo, 2, 0, 1, c + 1);
        g->setColumnStretch(0, 2);
    }

    auto* cheques = new QWidget(SSTab1);
    BancoSistema = new ComboCodigo(QStringLiteral("BancoSistema"), cheques);
    NumeroCh = new CajaTexto(QStringLiteral("NumeroCh"), cheques);
    IdMonedaCh = new ComboCodigo(QStringLiteral("IdMonedaCh"), cheques);
    ValorCh = new CajaTexto(QStringLiteral("ValorCh"), cheques);
    TasaCh = new CajaTexto(QStringLiteral("TasaCh"), cheques);
    TotalCh = new CajaTexto(QStringLiteral("TotalCh"), cheques);
    chAdd = Nombrado(new QPushButton(QStringLiteral("+"), cheques), "chAdd");
    vsCheques = rejilla(QStringLiteral("vsCheques"), cheques,
                        {QStringLiteral("IdMoneda"), QStringLiteral("Banco"), QStringLiteral("Numero"),
                         QStringLiteral("Moneda"), QStringLiteral("Valor"), QStringLiteral("Tasa"),
                         QStringLiteral("Total")});
    {
        auto* g = new QGridLayout(cheques);
        g->addWidget(new QLabel(QStringLiteral("Banco:"), cheques), 0, 0);
        g->addWidget(BancoSistema, 1, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Numero:"), cheques), 0, 2);
        g->addWidget(NumeroCh, 1, 2, 1, 2);
        const std::pair<const char*, QWidget*> campos[] = {
            {"Moneda:", IdMonedaCh}, {"Valor:", ValorCh}, {"Tasa:", TasaCh}, {"Total:", TotalCh}};
        int c = 0;
        for (const auto& [etiqueta, control] : campos) {
            g->addWidget(new QLabel(QString::fromUtf8(etiqueta), cheques), 2, c);
            g->addWidget(control, 3, c++);
        }
        g->addWidget(chAdd, 3, c);
        g->addWidget(vsCheques, 4, 0, 1, c + 1);
        g->setColumnStretch(0, 2);
    }

    // ---- "[F9] Abonos"
    auto* abonos = new QWidget(SSTab1);
    vsSaldos = rejilla(QStringLiteral("vsSaldos"), abonos,
                       {QStringLiteral("Cxc"), QStringLiteral("Transaccion"), QStringLiteral("Numero"),
                        QStringLiteral("Fecha"), QStringLiteral("Saldo"), QStringLiteral("Aplicar")});
    vsSaldos->AlinearColumna(SalAplicar, Rejilla::Alineacion::Centro);
    vsSaldos->AlinearEncabezado(SalAplicar, Rejilla::Alineacion::Centro);
    // Only the mark that applies a document can change.
    vsSaldos->FijarEditable(true);
    vsSaldos->AntesDeEditar = [](int, int columna, bool& cancelar) { cancelar = columna != SalAplicar; };
    (new QVBoxLayout(abonos))->addWidget(vsSaldos);

    for (int c : {EfeValor, EfeTasa, EfeTotal})
        vsEfectivo->AlinearColumna(c, Rejilla::Alineacion::Derecha);
    for (int c : {ChValor, ChTasa, ChTotal})
        vsCheques->AlinearColumna(c, Rejilla::Alineacion::Derecha);
    vsSaldos->AlinearColumna(SalSaldo, Rejilla::Alineacion::Derecha);

    SSTab1->addTab(generales, QStringLiteral("[F6] Generales"));
    SSTab1->addTab(efectivo, QStringLiteral("[F7] Efectivo"));
    SSTab1->addTab(cheques, QStringLiteral("[F8] Cheques"));
    SSTab1->addTab(abonos, QStringLiteral("[F9] Abonos"));

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Cxc_Transaccion);
    todo->addWidget(SSTab1, 1);
    resize(720, 460);

    efectivo_ = {IdMonedaEfe, ValorEfe, TasaEfe, TotalEfe, EfeAdd};
    cheque_ = {IdMonedaCh, ValorCh, TasaCh, TotalCh, chAdd};
    prepararLinea(efectivo_);
    prepararLinea(cheque_);

    MoverConEnterYEsc(true);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmMov_Recibos::cambioDePestana);
    connect(IdCliente, &QLineEdit::textChanged, this, &frmMov_Recibos::clienteCambiado);
    connect(IdCliente, &CajaTexto::dobleClic, this, &frmMov_Recibos::ConsultarCliente);
    connect(Fecha, &CajaTexto::perdioFoco, this, &frmMov_Recibos::salirDeFecha);
    connect(EfeAdd, &QPushButton::clicked, this, &frmMov_Recibos::AgregarEfectivo);
    connect(chAdd, &QPushButton::clicked, this, &frmMov_Recibos::AgregarCheque);
    connect(cImprimir, &QPushButton::clicked, this, &frmMov_Recibos::Imprimir);
    connect(cSalida, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_Recibos::prepararLinea(const Linea& l)
{
    l.valor->FiltroTecla = FiltroImporte;
    l.tasa->FiltroTecla = FiltroImporte;
    l.valor->setAlignment(Qt::AlignRight);
    l.tasa->setAlignment(Qt::AlignRight);
    l.total->setAlignment(Qt::AlignRight);
    l.total->setReadOnly(true);
    connect(l.valor, &CajaTexto::perdioFoco, this, [this, l] { salirDeValor(l); });
    connect(l.tasa, &CajaTexto::perdioFoco, this, [this, l] { salirDeTasa(l); });
}

void frmMov_Recibos::Load()
{
    const Comando monedas = Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                .Param(QStringLiteral("@Opcion"), QStringLiteral("A"));
    LlenarCombo(IdMonedaEfe, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"), monedas, false, {},
                {});
    LlenarCombo(IdMonedaCh, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"), monedas, false, {},
                {});
    LlenarCombo(Concepto, QStringLiteral("Descripcion"), QStringLiteral("Codigo"),
                getCajas(QStringLiteral("13")), false, {}, {});
    LlenarCombo(BancoSistema, QStringLiteral("Nombre"), QStringLiteral("Codigo"),
                getCajas(QStringLiteral("14")), false, {}, {});
    for (Rejilla* r : {vsEfectivo, vsCheques, vsSaldos})
        r->FijarFilas(1);
    SSTab1->setCurrentIndex(TabGenerales);
    if (!CargarDatosCaja())
        return;
    CargarMonedaBase(IdMonedaEfe);
    CargarMonedaBase(IdMonedaCh);
    ClienteCambiado = false;
    Fecha->FijarTexto(QDate::currentDate().toString(FormatoFechaRecibo));
    Numero->setText(QStringLiteral("Auto..."));
    Valor->setText(FormatoImporte(Decimal()));
}

bool frmMov_Recibos::CargarDatosCaja()
{
    Recordset rs;
    bool leido = ConsultarA(getCajas(QStringLiteral("15")).Param(QStringLiteral("@IdCaja"), idCaja()), &rs);
    if (leido) {
        if (auto rechazo =
                LeerRechazo(rs, QStringLiteral("No se encontraron los datos de la caja %1").arg(idCaja()))) {
            InformarError(*rechazo);
            leido = false;
        }
    }
    if (!leido) {
        // Without the register's receipt type nothing can be stored here.
        Cerrar();
        return false;
    }
    Cxc_Transaccion->Caption(TextoMostrado(rs["Descripcion"]));
    Cxc_Transaccion->Tag = TextoMostrado(rs["Codigo"]);
    MonedaCaja = TextoMostrado(rs["Moneda"]).trimmed();
    return true;
}

long long frmMov_Recibos::idCaja() const
{
    return ValorNumerico(IdCajaCobro()).parteEntera();
}

void frmMov_Recibos::Activate()
{
    // Back from the customer lookup with another customer of the same name: the text did not
    // change, the customer did.
    if (!ClienteCambiado && IdCliente->Tag != clienteSaldos_)
        clienteCambiado();
}

void frmMov_Recibos::Unload()
{
    if (auto* pendientes = Pantallas::cargada<frmMov_CobrosCon>()) {
        pendientes->setEnabled(true);
        pendientes->tRefresh->start();
        pendientes->DarFoco();
    }
}

// ---------------------------------------------------------------- keys and tabs

void frmMov_Recibos::KeyDown(Tecla& tecla)
{
    if (tecla.Es(Qt::Key_Delete)) {
        for (Rejilla* r : {vsEfectivo, vsCheques}) {
            if (tecla.control == r && r->HayFilaActual()) {
                r->QuitarFila(r->FilaActual());
                CalcularValorRecibo();
                tecla.Cancelar();
            }
        }
    }
}

void frmMov_Recibos::KeyUp(Tecla& tecla)
{
    switch (tecla.codigo) {
    case Qt::Key_F6:
        mostrarPestana(TabGenerales, Numero);
        break;
    case Qt::Key_F7:
        mostrarPestana(TabEfectivo, IdMonedaEfe);
        break;
    case Qt::Key_F8:
        mostrarPestana(TabCheques, BancoSistema);
        break;
    case Qt::Key_F9:
        mostrarPestana(TabAbonos, vsSaldos);
        break;
    case Qt::Key_F1:
        if (tecla.control == IdCliente)
            ConsultarCliente();
        break;
    default:
        break;
    }
}

void frmMov_Recibos::mostrarPestana(int indice, QWidget* foco)
{
    SSTab1->setCurrentIndex(indice);
    if (SSTab1->currentIndex() == indice)
        foco->setFocus();
}

void frmMov_Recibos::cambioDePestana(int indice)
{
    if (cambiandoPestana_)
        return;
    if (indice == TabAbonos && IdCliente->Tag.isEmpty()) {
        InformarError(QStringLiteral("Debe seleccionar un cliente"));
        cambiandoPestana_ = true;
        SSTab1->setCurrentIndex(TabGenerales);
        cambiandoPestana_ = false;
        return;
    }
    CargarSaldosCliente();
}

// ---------------------------------------------------------------- customer and balances

void frmMov_Recibos::ConsultarCliente()
{
    ParametrosConsulta.TipoConsulta = 9;
    ParametrosConsulta.ModoConsulta = QStringLiteral("TAG");
    ParametrosConsulta.FormaLlamadora = this;
    ParametrosConsulta.ControlDestino = IdCliente;
    MostrarConsulta();
}

void frmMov_Recibos::clienteCambiado()
{
    // The marks belonged to the previous customer's documents.
    ClienteCambiado = true;
    limpiarSaldos();
}

void frmMov_Recibos::limpiarSaldos()
{
    vsSaldos->FijarFilas(1);
    clienteSaldos_.clear();
}

void frmMov_Recibos::CargarSaldosCliente()
{
    if (ClienteCambiado) {
        limpiarSaldos();
        Recordset rs;
        const QString cliente = IdCliente->Tag;
        if (!ConsultarA(Comando::Procedimiento(QStringLiteral("qorGetClientes"))
                            .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
                            .Param(QStringLiteral("@IdCliente"), cliente)
                            .Param(QStringLiteral("@IdMoneda"), MonedaCaja),
                        &rs))
            return; // still to be loaded at the next tab change
        for (; !rs.Fin(); rs.Siguiente()) {
            const QDateTime fecha = NoNulo(rs["Fecha"], QDateTime());
            const int f = vsSaldos->AgregarFila(
                {TextoMostrado(rs["CxC_Transaccion"]), TextoMostrado(rs["Descripcion"]),
                 TextoMostrado(rs["Numero"]), fecha.isValid() ? FormatoFecha(fecha.date()) : QString(),
                 FormatoImporte(NoNulo(rs["Saldo"], Decimal()))});
            vsSaldos->FijarCasilla(f, SalAplicar, false);
        }
        clienteSaldos_ = cliente;
        ClienteCambiado = false;
    }
    vsSaldos->AjustarColumnas(1);
}

void frmMov_Recibos::SumarAbonos()
{
    TotalAbonos = Decimal();
    for (int f = 1; f < vsSaldos->Filas(); ++f)
        if (vsSaldos->Casilla(f, SalAplicar))
            TotalAbonos += ValorNumerico(vsSaldos->Texto(f, SalSaldo));
}

// ---------------------------------------------------------------- payment lines

void frmMov_Recibos::salirDeValor(const Linea& l)
{
    // An amount that cannot be carried stays as typed, for "+" to refuse.
    const auto valor = ImporteTecleado(l.valor->text());
    if (!valor)
        return;
    if (l.moneda->Tag == MonedaCaja) {
        l.tasa->setText(QStringLiteral("1.00000"));
        l.total->setText(FormatoImporte(*valor));
        if (focoSigueEn(this))
            l.agregar->setFocus();
    }
    l.valor->setText(FormatoImporte(*valor));
}

void frmMov_Recibos::salirDeTasa(const Linea& l)
{
    const auto tasa = ImporteTecleado(l.tasa->text());
    if (!tasa)
        return;
    try {
        l.total->setText(FormatoImporte(*tasa * ValorNumerico(l.valor->text())));
        l.tasa->setText(FormatoTasa(*tasa));
    } catch (const ErrorDesbordeDecimal&) {
        l.total->clear();
    }
}

std::optional<frmMov_Recibos::LineaRevisada> frmMov_Recibos::revisarLinea(const Linea& l)
{
    // A line without a currency would be stored as nobody's money.
    if (l.moneda->Tag.isEmpty()) {
        InformarError(QStringLiteral("Debe seleccionar una moneda"));
        return std::nullopt;
    }
    const auto valor = ImporteTecleado(l.valor->text());
    const auto tasa = ImporteTecleado(l.tasa->text());
    if (!valor || !tasa) {
        InformarError(
            MensajeImporteRechazado(valor ? l.tasa->text() : l.valor->text(), MensajeImporteExcesivo));
        return std::nullopt;
    }
    // A pasted minus sign gets past the key filter. A negative rate is no rate, and a negative
    // amount is no payment even where a negative rate makes its total positive.
    if ((l.moneda->Tag != MonedaCaja && tasa->esCero()) || tasa->signo() < 0) {
        InformarError(QStringLiteral("Debe ingresar una tasa de cambio"));
        return std::nullopt;
    }
    LineaRevisada r;
    try {
        r.valor = valor->redondeadoLejos(2);
        r.tasa = tasa->redondeadoLejos(5);
        r.total = (*valor * *tasa).redondeadoLejos(2);
        r.textoValor = FormatoImporte(r.valor);
        r.textoTasa = FormatoTasa(r.tasa);
        r.textoTotal = FormatoImporte(r.total);
        // The receipt's amount must still be carried once this line is added.
        if (!ImporteRepresentable(r.total) || !ImporteRepresentable(ValorNumerico(Valor->text()) + r.total))
            throw ErrorDesbordeDecimal();
    } catch (const ErrorDesbordeDecimal&) {
        InformarError(MensajeImporteExcesivo);
        return std::nullopt;
    }
    l.total->setText(r.textoTotal);
    if (r.total.signo() <= 0 || valor->signo() < 0) {
        InformarError(QStringLiteral("Debe ingresar un valor mayor a cero"));
        return std::nullopt;
    }
    return r;
}

void frmMov_Recibos::AgregarEfectivo()
{
    const auto l = revisarLinea(efectivo_);
    if (!l)
        return;
    vsEfectivo->AgregarFila(
        {IdMonedaEfe->Tag, IdMonedaEfe->Texto(), l->textoValor, l->textoTasa, l->textoTotal});
    IdMonedaEfe->setFocus();
    ValorEfe->clear();
    TasaEfe->clear();
    TotalEfe->clear();
    CalcularValorRecibo();
}

void frmMov_Recibos::AgregarCheque()
{
    if (BancoSistema->Texto().isEmpty()) {
        InformarError(QStringLiteral("Debe selccionar un banco"));
        return;
    }
    if (NumeroCh->text().trimmed().isEmpty()) {
        InformarError(QStringLiteral("Debe ingresar un numero de cheque válido"));
        return;
    }
    const auto l = revisarLinea(cheque_);
    if (!l)
        return;
    vsCheques->AgregarFila({IdMonedaCh->Tag, BancoSistema->Texto(), NumeroCh->text(), IdMonedaCh->Texto(),
                            l->textoValor, l->textoTasa, l->textoTotal});
    ValorCh->clear();
    TasaCh->clear();
    TotalCh->clear();
    NumeroCh->clear();
    BancoSistema->Seleccionar(-1);
    BancoSistema->setFocus();
    CalcularValorRecibo();
}

void frmMov_Recibos::CalcularValorRecibo()
{
    Decimal suma;
    for (int f = 1; f < vsEfectivo->Filas(); ++f)
        suma += ValorNumerico(vsEfectivo->Texto(f, EfeTotal));
    for (int f = 1; f < vsCheques->Filas(); ++f)
        suma += ValorNumerico(vsCheques->Texto(f, ChTotal));
    Valor->setText(FormatoImporte(suma));
}

void frmMov_Recibos::salirDeFecha()
{
    if (validandoFecha_ || !focoSigueEn(this) || fechaDe(Fecha).isValid())
        return;
    validandoFecha_ = true;
    InformarError(QStringLiteral("Ingrese una fecha Valida"));
    Fecha->setFocus();
    validandoFecha_ = false;
}

// ---------------------------------------------------------------- the save

void frmMov_Recibos::Imprimir()
{
    const Decimal valor = ValorNumerico(Valor->text());
    if (valor.signo() <= 0) {
        InformarError(QStringLiteral("No se puede ingresar un recibo sin valor"));
        return;
    }
    if (IdCliente->Tag.isEmpty()) {
        InformarError(QStringLiteral("No se puede ingresar un recibo sin cliente"));
        return;
    }
    if (!fechaDe(Fecha).isValid()) {
        InformarError(QStringLiteral("Ingrese una fecha Válida"));
        return;
    }
    if (Concepto->Texto().isEmpty()) {
        InformarError(QStringLiteral("Debe seleccionar un concepto"));
        return;
    }
    // Documents listed for another customer apply nothing to this one.
    if (IdCliente->Tag != clienteSaldos_)
        limpiarSaldos();
    SumarAbonos();
    if (valor < TotalAbonos) {
        InformarError(QStringLiteral("No puede abonar mas que el valor del recibo"));
        return;
    }
    if (valor > TotalAbonos) {
        InformarError(
            QStringLiteral("Debe abonar el recibo por completo no se pueden hacer abonos parciales"));
        return;
    }
    if (!guardar())
        return;
    ImprimirRecibo(Cxc_Transaccion->Tag, ValorNumerico(Numero->text()).parteEntera());
    Cerrar();
}

std::optional<Recibo> frmMov_Recibos::armarRecibo()
{
    Recibo r;
    r.transaccion = Cxc_Transaccion->Tag;
    r.fecha = fechaDe(Fecha);
    r.idCliente = IdCliente->Tag;
    r.monedaCaja = MonedaCaja;
    r.idUsuario = Sesion.IdUsuario;
    r.concepto = Concepto->Tag;
    r.descripcion = Notas->text();
    r.idCaja = idCaja();
    // Every amount is read from what the grids show, and checked there: a cell the program wrote is
    // no more trusted than a typed box.
    bool legible = true;
    bool positivo = true;
    auto leer = [&](const QString& texto) {
        const auto v = ImporteTecleado(texto);
        if (!v) {
            legible = false;
            return Decimal();
        }
        if (v->signo() <= 0)
            positivo = false;
        return *v;
    };
    r.valor = leer(Valor->text());
    for (int f = 1; f < vsEfectivo->Filas(); ++f)
        r.efectivo.push_back({vsEfectivo->Texto(f, EfeMoneda),
                              leer(vsEfectivo->Texto(f, EfeValor)),
                              leer(vsEfectivo->Texto(f, EfeTasa)),
                              leer(vsEfectivo->Texto(f, EfeTotal)),
                              {},
                              {}});
    for (int f = 1; f < vsCheques->Filas(); ++f)
        r.cheques.push_back({vsCheques->Texto(f, ChMoneda), leer(vsCheques->Texto(f, ChValor)),
                             leer(vsCheques->Texto(f, ChTasa)), leer(vsCheques->Texto(f, ChTotal)),
                             vsCheques->Texto(f, ChBanco), vsCheques->Texto(f, ChNumero)});
    for (int f = 1; f < vsSaldos->Filas(); ++f)
        if (vsSaldos->Casilla(f, SalAplicar))
            r.abonos.push_back({vsSaldos->Texto(f, SalCxc),
                                ValorNumerico(vsSaldos->Texto(f, SalNumero)).parteEntera(),
                                ValorNumerico(vsSaldos->Texto(f, SalSaldo))});
    if (!legible) {
        InformarError(MensajeImporteExcesivo);
        return std::nullopt;
    }
    if (!positivo) {
        InformarError(QStringLiteral("Debe ingresar un valor mayor a cero"));
        return std::nullopt;
    }
    return r;
}

bool frmMov_Recibos::guardar()
{
    const auto recibo = armarRecibo();
    if (!recibo)
        return false;
    const ReciboGrabado hecho = GrabarRecibo(*recibo);
    if (hecho.numero != 0)
        Numero->setText(QString::number(hecho.numero));
    // A receipt stored in part cannot be saved again from here: that would store a second one.
    if (hecho.estado == ReciboGrabado::Estado::Incompleto)
        cImprimir->setEnabled(false);
    return hecho.estado == ReciboGrabado::Estado::Completo;
}

} // namespace tramonta
