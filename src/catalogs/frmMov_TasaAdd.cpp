/*
 * Collects a currency and a rate and sends them as a new exchange rate. Load fills the currency
 * list and shows the server's clock; Grabar reads the currency from the combo's Tag, turns the
 * typed rate into an exact decimal, saves it, refreshes the rate history if that screen is loaded,
 * and closes. The date shown is not part of what is sent.
 */
#include "catalogs/frmMov_TasaAdd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "catalogs/frmMov_TasaCobro.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Combos.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

frmMov_TasaAdd::frmMov_TasaAdd() : Pantalla(QStringLiteral("frmMov_TasaAdd"))
{
    Caption(QStringLiteral("Adicionar Tasa"));
    IdMoneda = new ComboCodigo(QStringLiteral("IdMoneda"), this);
    Fecha = new CajaTexto(QStringLiteral("Fecha"), this);
    Fecha->setReadOnly(true);
    // Without focus the box is also left out of the Enter and Tab path, which goes from the
    // currency straight to the rate.
    Fecha->setFocusPolicy(Qt::NoFocus);
    Tasa = new CajaTexto(QStringLiteral("Tasa"), this);
    Tasa->setMaxLength(12);
    Tasa->FiltroTecla = FiltroImporte;
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Moneda:"), this), 0, 0);
    campos->addWidget(IdMoneda, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Fecha:"), this), 1, 0);
    campos->addWidget(Fecha, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Tasa:"), this), 2, 0);
    campos->addWidget(Tasa, 2, 1);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addStretch(1);
    todo->addLayout(botones);
    resize(420, 180);
    setTabOrder(IdMoneda, Tasa);
    setTabOrder(Tasa, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    MoverConEnterYEsc(true);
    // Leaving the box rewrites the rate in its standard format, so the user sees the value that
    // Grabar will read.
    connect(Tasa, &CajaTexto::perdioFoco, this, [this] {
        // One that cannot be carried stays as typed, for "Grabar" to refuse.
        if (const auto t = ImporteTecleado(Tasa->text()))
            Tasa->setText(FormatoTasa(*t));
    });
    connect(btActualizar, &QPushButton::clicked, this, &frmMov_TasaAdd::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_TasaAdd::Load()
{
    CargarMonedas();
    const QDateTime ahora = FechaServidor();
    // If the server gives no valid time, the box is simply not filled; saving does not depend on
    // it.
    if (ahora.isValid())
        Fecha->setText(FormatoFechaHora(ahora));
}

// The currencies a rate can be entered for: description shown, code hidden, nothing picked.
void frmMov_TasaAdd::CargarMonedas()
{
    // Lives until the method returns, so it covers the whole filling of the combo.
    CursorEspera espera;
    LlenarCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("10")),
                false, QString(), QString());
}

// Checks the currency, then whether the rate can be read, then its sign. Each failure gives a
// message, puts the focus on the box concerned and sends nothing.
void frmMov_TasaAdd::Grabar()
{
    // Tag holds the code of the picked currency, so it is empty until one is chosen.
    if (IdMoneda->Tag.isEmpty()) {
        MensajeError(QStringLiteral("Debe seleccionar una moneda"));
        IdMoneda->setFocus();
        return;
    }
    // Sent as the box shows it, to five places; a rate the exact decimal cannot carry is refused.
    const auto leida = ImporteTecleado(Tasa->text());
    if (!leida) {
        MensajeError(MensajeImporteRechazado(Tasa->text(), MensajeImporteExcesivo));
        Tasa->setFocus();
        return;
    }
    // Rounded before the sign is tested, so the test sees the figure that is sent, and a rate that
    // becomes zero at five places is refused too. For example, 7.123456 is sent as 7.12346.
    const Decimal tasa = leida->redondeadoLejos(5).normalizado();
    // A pasted negative rate is no rate either.
    if (tasa.signo() <= 0) {
        MensajeError(QStringLiteral("Debe ingresar una tasa válida"));
        Tasa->setFocus();
        return;
    }
    // A rate that could not be sent leaves the screen with what was typed.
    if (!Consultar(Comando::Procedimiento(QStringLiteral("qorSetCajasTasa"))
                       .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
                       .Param(QStringLiteral("@IdMoneda"), IdMoneda->Tag)
                       .Param(QStringLiteral("@Tasa"), tasa)
                       .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)))
        return;
    // The history reloads itself from the server, so the new row appears with the date stored
    // there. When that screen is not loaded there is nothing to refresh.
    if (auto* historial = Pantallas::cargada<frmMov_TasaCobro>())
        historial->getTasaCAja();
    Cerrar();
}

} // namespace tramonta
