/*
 * Edits one cash register or creates a new one, as the shared NuevoRegistro flag says. Load fills
 * the drop-downs that depend on no other choice; the first Activate reads an existing register by
 * the id its caller left in idCaja; Grabar checks the fields, sends them in one command and closes
 * the screen once the server confirms. Each drop-down keeps its code in Tag and its description as
 * text, and the Tag is what gets saved. Branch, cost centre and section form a chain: a choice in
 * one fills the next.
 */
#include "catalogs/frmCat_CajasData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "catalogs/Catalogos.h"
#include "catalogs/EtiquetaEquipo.h"
#include "catalogs/frmCat_CajasCon.h"
#include "catalogs/zCuentasConta.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/Combos.h"
#include "shell/Empresa.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"

namespace tramonta
{

namespace
{

// Starts a command with its @Opcion set, leaving callers to chain the other parameters. The option
// travels as text, so "02" keeps its leading zero.
Comando llamada(const char* procedimiento, const char* opcion)
{
    return Comando::Procedimiento(QString::fromLatin1(procedimiento))
        .Param(QStringLiteral("@Opcion"), QString::fromLatin1(opcion));
}

// Rounds halves to the even neighbour before taking the whole part: "2.5" gives 2 and "3.5" gives
// 4. Cutting without rounding would give 3 for the second.
long long entero(const QString& texto)
{
    return ValorNumerico(texto).redondeadoPar(0).parteEntera();
}

// The code column into the drop-down's Tag, the shown column into its text.
void mostrarEnCombo(ComboCodigo* combo, const Recordset& rs, const char* codigo, const char* texto)
{
    // Code and text are set together because Grabar checks the text but sends the Tag; changing
    // one alone would show one choice and save another.
    combo->Tag = TextoMostrado(rs[codigo]);
    combo->FijarTexto(TextoMostrado(rs[texto]));
}

} // namespace

frmCat_CajasData::frmCat_CajasData() : Pantalla(QStringLiteral("frmCat_CajasData"))
{
    Caption(QStringLiteral("Cajas - Informacion General"));
    // Locked: nothing is typed here, so its five-character limit never applies; "Auto.." is written by
    // the list as it is.
    idCaja = new CajaTexto(QStringLiteral("idCaja"), this);
    idCaja->setReadOnly(true);
    Descripcion = new CajaTexto(QStringLiteral("Descripcion"), this);
    Descripcion->setMaxLength(20);
    Descripcion->SeleccionarAlEnfocar(true);
    Descripcion->FiltroTecla = [](QChar c, CajaTexto&) { return QChar(Mayusculas(c.unicode())); };
    SeriePedido = new ComboCodigo(QStringLiteral("SeriePedido"), this);
    SerieFactura = new ComboCodigo(QStringLiteral("SerieFactura"), this);
    SerieRecibos = new ComboCodigo(QStringLiteral("SerieRecibos"), this);
    SerieCF = new ComboCodigo(QStringLiteral("SerieCF"), this);
    IdEquipo = new CajaTexto(QStringLiteral("IdEquipo"), this);
    IdEquipo->setMaxLength(100);
    eqBuscar = Nombrado(new QPushButton(QStringLiteral("Este Equipo"), this), "eqBuscar");
    NombreEsteEquipo = EtiquetaNombreEsteEquipo(this);
    IdCuentaEfectivo = new CajaMascara(QStringLiteral("IdCuentaEfectivo"), this);
    IdSucursal = new ComboCodigo(QStringLiteral("IdSucursal"), this);
    IdCentroCosto = new ComboCodigo(QStringLiteral("IdCentroCosto"), this);
    IdSeccion = new ComboCodigo(QStringLiteral("IdSeccion"), this);
    // Holds the id of the master register when a sub-register is being created. Grabar sends it as
    // @IdCajaMaster, and Unload chooses by it the list that gets the focus back, with 0 standing
    // for a plain register.
    IdCajaMaster = new Etiqueta(QStringLiteral("IdCajaMaster"), this);
    Auditoria = new CajaAuditoria(this);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    int fila = 0;
    // fila is captured by reference, so the rows follow the order of the calls below. The optional
    // third widget goes to the right of the control.
    auto agregar = [&](const char* etiqueta, QWidget* control, QWidget* extra = nullptr) {
        campos->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
        campos->addWidget(control, fila, 1);
        if (extra)
            campos->addWidget(extra, fila, 2);
        ++fila;
    };
    agregar("Código:", idCaja, IdCajaMaster);
    agregar("Descripción:", Descripcion);
    agregar("Serie Pedidos:", SeriePedido);
    agregar("Serie Facturas:", SerieFactura);
    agregar("Serie Recibos:", SerieRecibos);
    agregar("Serie CF:", SerieCF);
    agregar("Equipo:", IdEquipo, eqBuscar);
    // Placed by hand because it has no title and spans columns 1 and 2. It takes row 7, and fila++
    // moves the count on so that the account lands in row 8.
    campos->addWidget(NombreEsteEquipo, fila++, 1, 1, 2);
    agregar("Cuenta Contable:", IdCuentaEfectivo);
    agregar("Sucursal:", IdSucursal);
    agregar("Centro de Costo:", IdCentroCosto);
    agregar("Seccion:", IdSeccion);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(Auditoria);
    todo->addLayout(botones);
    resize(560, 520);

    QWidget* orden[] = {Descripcion, SeriePedido,  SerieFactura,     SerieRecibos, SerieCF,
                        IdEquipo,    eqBuscar,     IdCuentaEfectivo, IdSucursal,   IdCentroCosto,
                        IdSeccion,   btActualizar, btRegresar};
    // setTabOrder links one pair at a time, so the loop starts at 1 and the 13 controls give 12
    // links. A control added to the screen needs a place in this array to be reached in order.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    MoverConEnterYEsc(true);
    connect(IdSucursal, &ComboCodigo::elegido, this, &frmCat_CajasData::SucursalElegida);
    connect(IdCentroCosto, &ComboCodigo::elegido, this, &frmCat_CajasData::CentroCostoElegido);
    connect(eqBuscar, &QPushButton::clicked, this, [this] { IdEquipo->setText(NombreEquipo()); });
    connect(IdCuentaEfectivo, &CajaTexto::dobleClic, this, &frmCat_CajasData::BuscarCuenta);
    connect(btActualizar, &QPushButton::clicked, this, &frmCat_CajasData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmCat_CajasData::Load()
{
    // Reset on each load, so that the next activation reads the register named in idCaja.
    cargada_ = false;
    idCaja->setEnabled(false);
    LlenarCombo(SeriePedido, QStringLiteral("Descripcion"), QStringLiteral("Serie"),
                llamada("qorGetPedidos", "02"), false, {}, {});
    LlenarCombo(SerieFactura, QStringLiteral("Descripcion"), QStringLiteral("Serie"),
                llamada("qorGetFacturas", "08"), false, {}, {});
    LlenarCombo(SerieRecibos, QStringLiteral("Descripcion"), QStringLiteral("Codigo"),
                llamada("qorGetCajas", "12"), false, {}, {});
    // Offers the same series as SerieFactura, from the same query, but the choice is kept apart
    // and saved as @SerieCF.
    LlenarCombo(SerieCF, QStringLiteral("Descripcion"), QStringLiteral("Serie"),
                llamada("qorGetFacturas", "08"), false, {}, {});
    // Set while loading, so the company's account format is in place before CargarCaja writes an
    // account into the box.
    IdCuentaEfectivo->FijarMascara(SYSDATA.ContaFormatoCuentas);
    LlenarCombo(IdSucursal, QStringLiteral("Sucursal"), QStringLiteral("IdSucursal"),
                llamada("qorGetContaSucursales", "03"), false, {}, {});
    // Left without rows here: their queries need a branch, and for sections a cost centre too, so
    // the two handlers of those choices fill them.
    PrepararCombo(IdCentroCosto);
    PrepararCombo(IdSeccion);
}

void frmCat_CajasData::Activate()
{
    // A new register has nothing to read. For an existing one the flag limits the reading to the
    // first activation; reading again on a later one, such as after the account search, would
    // overwrite what the user has typed.
    if (NuevoRegistro || cargada_)
        return;
    // Set before the reading, so a failed one is not repeated by the next activation.
    cargada_ = true;
    CargarCaja();
}

void frmCat_CajasData::CargarCaja()
{
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs =
        op.Ejecutar(llamada("qorGetCajas", "01").Param(QStringLiteral("@IdCaja"), entero(idCaja->text())));
    // With no row there is nothing to show: the message names the id asked for, and the controls
    // keep what they held.
    if (rs.Fin()) {
        op.MostrarError(QStringLiteral("No se encontró la caja %1").arg(idCaja->text()));
        return;
    }
    Descripcion->setText(TextoMostrado(rs["Descripcion"]));
    mostrarEnCombo(SeriePedido, rs, "SeriePedido", "dSeriePedido");
    mostrarEnCombo(SerieFactura, rs, "SerieFactura", "dSerieFactura");
    // The column names differ from the usual pattern: the code comes from Cxc_Transaccion and
    // SerieRecibos is the shown text. Grabar returns the code as @CxC_Transaccion.
    mostrarEnCombo(SerieRecibos, rs, "Cxc_Transaccion", "SerieRecibos");
    mostrarEnCombo(SerieCF, rs, "SerieCF", "dSerieCF");
    IdEquipo->setText(TextoMostrado(rs["IdEquipo"]));
    IdCuentaEfectivo->FijarTexto(TextoMostrado(rs["IdCuentaEfectivo"]));
    mostrarEnCombo(IdSucursal, rs, "IdSucursal", "Sucursal");
    mostrarEnCombo(IdCentroCosto, rs, "IdCentroCosto", "CentroCosto");
    mostrarEnCombo(IdSeccion, rs, "IdSeccion", "Seccion");
    Auditoria->Mostrar(rs);
}

void frmCat_CajasData::SucursalElegida()
{
    LlenarCombo(IdCentroCosto, QStringLiteral("CentroCosto"), QStringLiteral("IdCentroCosto"),
                llamada("qorGetContaCentroCosto", "03").Param(QStringLiteral("@IdSucursal"), IdSucursal->Tag),
                false, {}, {});
    // A section belongs to a cost centre of the branch: it cannot outlive the branch it was picked in.
    PrepararCombo(IdSeccion);
}

void frmCat_CajasData::CentroCostoElegido()
{
    // Sections are asked for by branch and cost centre together, so both Tags have to be current
    // when this runs.
    LlenarCombo(IdSeccion, QStringLiteral("Seccion"), QStringLiteral("IdSeccion"),
                llamada("qorGetContaSecciones", "03")
                    .Param(QStringLiteral("@IdSucursal"), IdSucursal->Tag)
                    .Param(QStringLiteral("@IdCentroCosto"), IdCentroCosto->Tag),
                false, {}, {});
}

void frmCat_CajasData::BuscarCuenta()
{
    // The search takes its settings from the shared ParametrosConsulta, so they are filled in
    // before it is shown. MascaraDestino points it at this screen's account box. Double click and
    // F1 both come through here.
    ParametrosConsulta.TipoConsulta = 2;
    ParametrosConsulta.ModoConsulta = QStringLiteral("MED");
    ParametrosConsulta.FormaLlamadora = this;
    ParametrosConsulta.MascaraDestino = IdCuentaEfectivo;
    MostrarCuentasConta();
}

void frmCat_CajasData::KeyUp(Tecla& t)
{
    if (t.control == IdCuentaEfectivo && t.Es(Qt::Key_F1))
        BuscarCuenta();
}

void frmCat_CajasData::Grabar()
{
    // Trimmed in the control itself, so a description of blanks counts as empty and the user sees
    // the same text that is sent.
    Descripcion->setText(Descripcion->text().trimmed());
    if (Descripcion->text().isEmpty()) {
        Dialogos::Informar(QStringLiteral("DEBE INGRESAR UNA DESCRIPCION VALIDA"), QStringLiteral("ERROR"));
        return;
    }
    // Client 23 can save without an order series or an invoice series; for the others both are
    // required. The receipt and CF series are not checked for anyone.
    if (SYSDATA.IdCliente != 23) {
        if (SeriePedido->Texto().trimmed().isEmpty()) {
            MensajeError(QStringLiteral("Debe seleccionar una serie de pedido"));
            return;
        }
        if (SerieFactura->Texto().trimmed().isEmpty()) {
            MensajeError(QStringLiteral("Debe seleccionar una serie de factura"));
            return;
        }
    }
    // Option "01" creates and "02" modifies. Only the second carries @IdCaja, since a new
    // register's box holds "Auto.." and not a number.
    Comando guardar = llamada("qorSetCajas", NuevoRegistro ? "01" : "02");
    if (!NuevoRegistro)
        guardar.Param(QStringLiteral("@IdCaja"), entero(idCaja->text()));
    // The drop-downs contribute their codes and not their texts, and the account passes through
    // QuitarFormato because the box holds it in the company's mask.
    guardar.Param(QStringLiteral("@Descripcion"), Descripcion->text())
        .Param(QStringLiteral("@SeriePedido"), SeriePedido->Tag)
        .Param(QStringLiteral("@SerieFactura"), SerieFactura->Tag)
        .Param(QStringLiteral("@CxC_Transaccion"), SerieRecibos->Tag)
        .Param(QStringLiteral("@SerieCF"), SerieCF->Tag)
        .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)
        .Param(QStringLiteral("@IdCajaMaster"), entero(IdCajaMaster->Caption()))
        .Param(QStringLiteral("@IdCuentaEfectivo"), QuitarFormato(IdCuentaEfectivo->Texto()))
        .Param(QStringLiteral("@IdSucursal"), IdSucursal->Tag)
        .Param(QStringLiteral("@IdSeccion"), IdSeccion->Tag)
        .Param(QStringLiteral("@IdCentroCosto"), IdCentroCosto->Tag);
    // Without an answer row the save cannot be confirmed: treated as a refusal, nothing typed is lost.
    if (!EjecutarYComprobar(guardar, QStringLiteral("El servidor no confirmó que la caja fuera grabada.")))
        return;
    // The register list may not be loaded, in which case there is nothing to refresh. Otherwise it
    // is read again before this screen closes, so it shows the saved data on return.
    if (auto* lista = Pantallas::cargada<frmCat_CajasCon>())
        lista->GetDataCajasCat();
    Cerrar();
}

void frmCat_CajasData::Unload()
{
    // The list this screen gives the focus back to: the register list, or the sub-register list when
    // a sub-register was being created. The one that opened it modally is given back by the layer.
    Pantalla* lista = nullptr;
    if (entero(IdCajaMaster->Caption()) == 0) {
        lista = Pantallas::cargada<frmCat_CajasCon>();
    } else {
        // Searched by object name among the loaded screens. If the sub-register list is not there,
        // lista stays null and the focus step below is skipped.
        for (Pantalla* p : Pantallas::todas())
            if (p->objectName() == QLatin1String("frmCat_CajasSubCon"))
                lista = p;
    }
    if (lista && lista != Llamador()) {
        // Enabled first because Qt gives no keyboard focus to a disabled widget.
        lista->setEnabled(true);
        lista->DarFoco();
    }
}

} // namespace tramonta
