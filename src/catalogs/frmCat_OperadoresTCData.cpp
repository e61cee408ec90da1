/*
 * Edits one card operator and saves it through a stored procedure. Load prepares the account
 * masks, Activate reads the record once when NuevoRegistro is false, and Grabar checks the boxes,
 * sends them, refreshes the list if it is loaded and closes. The opener must set NuevoRegistro,
 * and for an existing operator the caption of IdOperadorTC, before the screen activates, because
 * both the read and the save take the id from that caption. The lookups return their pick through
 * the shared ParametrosConsulta.
 */
#include "catalogs/frmCat_OperadoresTCData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_OperadoresTCCon.h"
#include "catalogs/zCuentasConta.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Permisos.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"

namespace tramonta
{

namespace
{

CajaTexto* cajaDeTasa(const QString& nombre, QWidget* padre)
{
    auto* caja = new CajaTexto(nombre, padre);
    caja->setMaxLength(6);
    caja->SeleccionarAlEnfocar(true);
    caja->FiltroTecla = FiltroImporte;
    // The typed text is written back with two decimals; an empty box stays empty.
    QObject::connect(caja, &CajaTexto::perdioFoco, caja,
                     [caja] { caja->setText(Formato(caja->text(), PatronImporte)); });
    return caja;
}

} // namespace

frmCat_OperadoresTCData::frmCat_OperadoresTCData() : Pantalla(QStringLiteral("frmCat_OperadoresTCData"))
{
    Caption(QStringLiteral("Operadores Tarjeta de Credito"));
    IdOperadorTC = new Etiqueta(QStringLiteral("IdOperadorTC"), this);
    Nombre = new CajaTexto(QStringLiteral("Nombre"), this);
    Nombre->setMaxLength(50);
    Nombre->SeleccionarAlEnfocar(true);
    Comision = cajaDeTasa(QStringLiteral("Comision"), this);
    IdCuentaComision = new CajaMascara(QStringLiteral("IdCuentaComision"), this);
    Retencion = cajaDeTasa(QStringLiteral("Retencion"), this);
    IdCuentaRetencion = new CajaMascara(QStringLiteral("IdCuentaRetencion"), this);
    IdBancoCuenta = new CajaTexto(QStringLiteral("IdBancoCuenta"), this);
    IdBancoCuenta->setMaxLength(100);
    // Read-only because the text is just a description: the code that gets saved sits in Tag, and
    // typing here would make the two disagree.
    IdBancoCuenta->setReadOnly(true);
    Auditoria = new CajaAuditoria(this);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    int fila = 0;
    // fila is captured by reference, so each call fills the next grid row.
    auto agregar = [&](const char* etiqueta, QWidget* control) {
        campos->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
        campos->addWidget(control, fila, 1);
        ++fila;
    };
    // The id takes row 0 without a title; fila++ hands over 0 and leaves 1 for Nombre.
    campos->addWidget(IdOperadorTC, fila++, 1);
    agregar("Nombre:", Nombre);
    agregar("% Comision:", Comision);
    agregar("Cta. Comision:", IdCuentaComision);
    agregar("% Retencion:", Retencion);
    agregar("Cta. Retencion:", IdCuentaRetencion);
    agregar("Cuenta Bancaria donde Deposita:", IdBancoCuenta);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(Auditoria);
    todo->addStretch(1);
    todo->addLayout(botones);
    resize(560, 360);
    QWidget* orden[] = {Nombre,        Comision,     IdCuentaComision, Retencion, IdCuentaRetencion,
                        IdBancoCuenta, btActualizar, btRegresar};
    // setTabOrder links two controls at a time, so the loop starts at 1 and chains each control to
    // the one before it.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    MoverConEnterYEsc(true);
    // A double-click opens the same lookups that KeyUp opens with F1.
    connect(IdCuentaComision, &CajaTexto::dobleClic, this, [this] { BuscarCuenta(IdCuentaComision); });
    connect(IdCuentaRetencion, &CajaTexto::dobleClic, this, [this] { BuscarCuenta(IdCuentaRetencion); });
    connect(IdBancoCuenta, &CajaTexto::dobleClic, this, &frmCat_OperadoresTCData::BuscarBancoCuenta);
    connect(btActualizar, &QPushButton::clicked, this, &frmCat_OperadoresTCData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmCat_OperadoresTCData::Load()
{
    // Cleared at each load so that the next Activate reads the operator again.
    cargado_ = false;
    IdCuentaComision->FijarMascara(SYSDATA.ContaFormatoCuentas);
    IdCuentaRetencion->FijarMascara(SYSDATA.ContaFormatoCuentas);
}

void frmCat_OperadoresTCData::Activate()
{
    // The screen can activate again, for example after a lookup closes, and a second read would
    // overwrite what the user has typed. The flag is set before the read, so a failed read is not
    // repeated either.
    if (!NuevoRegistro && !cargado_) {
        cargado_ = true;
        CargarOperador();
    }
}

void frmCat_OperadoresTCData::CargarOperador()
{
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(
        Comando::Procedimiento(QStringLiteral("qorGetCajasOperadoresTC"))
            .Param(QStringLiteral("@Opcion"), QStringLiteral("02"))
            .Param(QStringLiteral("@IdOperadorTC"), ValorNumerico(IdOperadorTC->Caption()).parteEntera()));
    // An id without a row gives a message and leaves the boxes untouched; the screen stays open.
    if (rs.Fin()) {
        op.MostrarError(QStringLiteral("No se encontró el operador %1").arg(IdOperadorTC->Caption()));
        return;
    }
    Nombre->setText(TextoMostrado(rs["Nombre"]));
    // A Null rate is shown as zero, which Grabar then accepts without asking for an account.
    Comision->setText(Formato(NoNulo(rs["Comision"], Decimal(0)), PatronImporte));
    Retencion->setText(Formato(NoNulo(rs["Retencion"], Decimal(0)), PatronImporte));
    IdCuentaComision->FijarTexto(TextoMostrado(rs["IdCuentaComision"]));
    IdCuentaRetencion->FijarTexto(TextoMostrado(rs["IdCuentaRetencion"]));
    // Tag and text must change together: Grabar sends the Tag, while the user sees only the
    // description.
    IdBancoCuenta->Tag = TextoMostrado(rs["IdBancoCuenta"]);
    IdBancoCuenta->setText(TextoMostrado(rs["BancoCuenta"]));
    Auditoria->Mostrar(rs);
}

void frmCat_OperadoresTCData::KeyUp(Tecla& t)
{
    if (!t.Es(Qt::Key_F1))
        return;
    if (t.control == IdCuentaComision)
        BuscarCuenta(IdCuentaComision);
    else if (t.control == IdCuentaRetencion)
        BuscarCuenta(IdCuentaRetencion);
    else if (t.control == IdBancoCuenta)
        BuscarBancoCuenta();
}

// The lookup gets its instructions from ParametrosConsulta, so all four fields are filled before
// it opens. Type 2 becomes option "05" in zCuentasConta::ConsultaCuentas, and mode "MED" makes
// zCuentasConta::Elegir write the picked account into destino.
void frmCat_OperadoresTCData::BuscarCuenta(CajaMascara* destino)
{
    ParametrosConsulta.TipoConsulta = 2;
    ParametrosConsulta.ModoConsulta = QStringLiteral("MED");
    ParametrosConsulta.FormaLlamadora = this;
    ParametrosConsulta.MascaraDestino = destino;
    MostrarCuentasConta();
}

// Works like BuscarCuenta but through the general lookup, with the target passed in ControlDestino
// instead of MascaraDestino.
void frmCat_OperadoresTCData::BuscarBancoCuenta()
{
    ParametrosConsulta.TipoConsulta = 25;
    ParametrosConsulta.ModoConsulta = QStringLiteral("TAG");
    ParametrosConsulta.FormaLlamadora = this;
    ParametrosConsulta.ControlDestino = IdBancoCuenta;
    MostrarConsulta();
}

// The checks run in order and the first one that fails shows its message and returns, so the
// command is built only from values that passed.
void frmCat_OperadoresTCData::Grabar()
{
    // The length counts every character typed, blanks included.
    if (Nombre->text().size() < 4) {
        MensajeError(QStringLiteral("Ingrese un nombre válido"));
        Nombre->setFocus();
        return;
    }
    // The percentages are sent as their boxes show them, in hundredths; a paste gets past the key
    // filter, so a negative one, or one the exact decimal cannot carry, is refused here.
    Decimal porcentajes[2];
    // Index 0 is the commission and index 1 the retention, in both arrays; the two constants after
    // the loop rely on this order.
    CajaTexto* cajas[] = {Comision, Retencion};
    for (int i = 0; i < 2; ++i) {
        const auto v = ImporteEnCentavos(cajas[i]->text());
        // No value means the text could not be carried as an exact amount; a value below zero,
        // such as a pasted -5, gets its own message.
        if (!v || v->signo() < 0) {
            MensajeError(v ? MensajeImporteNegativo
                           : MensajeImporteRechazado(cajas[i]->text(), MensajeImporteExcesivo));
            cajas[i]->setFocus();
            return;
        }
        porcentajes[i] = *v;
    }
    const Decimal comision = porcentajes[0];
    const Decimal retencion = porcentajes[1];
    // An account is required only for a rate above zero: 2.50 has its account checked, 0.00 goes
    // through with the account box empty. The retention follows the same rule.
    if (comision > Decimal(0) &&
        !ValidaCuenta(IdCuentaComision->Texto(), QStringLiteral("Cuenta de Comision"))) {
        IdCuentaComision->setFocus();
        return;
    }
    if (retencion > Decimal(0) &&
        !ValidaCuenta(IdCuentaRetencion->Texto(), QStringLiteral("Cuenta de Retencion"))) {
        IdCuentaRetencion->setFocus();
        return;
    }
    // Tests the Tag and not the visible text, because the Tag is what gets sent.
    if (ValorNumerico(IdBancoCuenta->Tag).esCero()) {
        MensajeError(QStringLiteral("Debe seleccionar una cuenta bancaria"));
        return;
    }
    Comando guardar = Comando::Procedimiento(QStringLiteral("qorSetCajasOperadoresTC"));
    // Option "01" adds and "02" changes. The id goes along only for a change, since a new operator
    // has none yet.
    guardar.Param(QStringLiteral("@Opcion"), NuevoRegistro ? QStringLiteral("01") : QStringLiteral("02"));
    if (!NuevoRegistro)
        guardar.Param(QStringLiteral("@IdOperadorTC"), ValorNumerico(IdOperadorTC->Caption()).parteEntera());
    // The accounts are sent without their mask formatting, and the rates as exact decimals instead
    // of text.
    guardar.Param(QStringLiteral("@Nombre"), Nombre->text())
        .Param(QStringLiteral("@Comision"), comision)
        .Param(QStringLiteral("@IdCuentaComision"), QuitarFormato(IdCuentaComision->Texto()))
        .Param(QStringLiteral("@Retencion"), retencion)
        .Param(QStringLiteral("@IdCuentaRetencion"), QuitarFormato(IdCuentaRetencion->Texto()))
        .Param(QStringLiteral("@IdBancoCuenta"), ValorNumerico(IdBancoCuenta->Tag).parteEntera())
        .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario);
    // Without an answer row the save cannot be confirmed: treated as a refusal, nothing typed is lost.
    if (!EjecutarYComprobar(guardar,
                            QStringLiteral("El servidor no confirmó que el operador fuera grabado.")))
        return;
    // The list is refreshed only if it is already loaded, and only after a confirmed save.
    if (auto* lista = Pantallas::cargada<frmCat_OperadoresTCCon>())
        lista->getOperadoresTC();
    Cerrar();
}

} // namespace tramonta
