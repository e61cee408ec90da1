/*
 * Shows the currencies and opens the screens that work on them. The edit screen learns its mode
 * from the shared NuevoRegistro flag and, for a modification, its currency from the code box; the
 * other three receive code and description through their lMoneda label. These values are written
 * before the screen is shown. A save in the edit screen starts tRefresh, whose single tick reloads
 * the list. Column widths are read on load and written back on unload.
 */
#include "catalogs/frmCat_MonedasCon.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "catalogs/AnchosColumnas.h"
#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_MonedasData.h"
#include "catalogs/frmCat_MonedasDen.h"
#include "catalogs/frmCat_MonedasTasas.h"
#include "catalogs/frmCat_MonedasVal.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
// Key the column widths are stored under; reading and writing share it, so the widths saved on
// closing are the ones found at the next load.
const QString CodigoListaMonedas = QStringLiteral("-CMO");
}

frmCat_MonedasCon::frmCat_MonedasCon() : Pantalla(QStringLiteral("frmCat_MonedasCon"))
{
    Caption(QStringLiteral("Monedas"));
    lCatalogos = new Etiqueta(QStringLiteral("lCatalogos"), this, QStringLiteral("  Monedas"));
    QFont f = lCatalogos->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lCatalogos->setFont(f);

    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->AgregarColumna(QStringLiteral("CODIGO"), 1440, QStringLiteral("C1"));
    lvData->AgregarColumna(QStringLiteral("MONEDA"), 1440, QStringLiteral("C2"));

    cNuevo = Nombrado(new QPushButton(QStringLiteral("Nuevo"), this), "cNuevo");
    cModificar = Nombrado(new QPushButton(QStringLiteral("Modificar"), this), "cModificar");
    cDenominaciones = Nombrado(new QPushButton(QStringLiteral("Denom."), this), "cDenominaciones");
    cDenominaciones->setToolTip(QStringLiteral("Denominaciones de Moneda"));
    cTasas = Nombrado(new QPushButton(QStringLiteral("Tasas"), this), "cTasas");
    cValores = Nombrado(new QPushButton(QStringLiteral("Valores"), this), "cValores");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    tRefresh = new QTimer(this);
    tRefresh->setObjectName(QStringLiteral("tRefresh"));
    // Only the interval is set here. The timer is a repeating one, and Refrescar makes it fire
    // once per start by stopping it.
    tRefresh->setInterval(500);

    auto* botones = new QVBoxLayout;
    for (QPushButton* b : {cNuevo, cModificar, cDenominaciones, cTasas, cValores})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(btRegresar);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(lvData, 1);
    cuerpo->addLayout(botones);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lCatalogos);
    todo->addLayout(cuerpo, 1);
    resize(560, 380);

    connect(cNuevo, &QPushButton::clicked, this, &frmCat_MonedasCon::Nuevo);
    connect(cModificar, &QPushButton::clicked, this, &frmCat_MonedasCon::Modificar);
    // The row passed by the signal is ignored: Modificar works on the list's own selection, the
    // same as its button.
    connect(lvData, &Lista::dobleClic, this, [this](int) { Modificar(); });
    connect(cDenominaciones, &QPushButton::clicked, this, [this] { AbrirSubpantalla<frmCat_MonedasDen>(); });
    connect(cTasas, &QPushButton::clicked, this, [this] { AbrirSubpantalla<frmCat_MonedasTasas>(); });
    connect(cValores, &QPushButton::clicked, this, [this] { AbrirSubpantalla<frmCat_MonedasVal>(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
    connect(tRefresh, &QTimer::timeout, this, &frmCat_MonedasCon::Refrescar);
}

void frmCat_MonedasCon::Load()
{
    LeerAnchosColumnas(lvData, CodigoListaMonedas);
    CargarMonedas();
}

void frmCat_MonedasCon::CargarMonedas()
{
    // Cleared before the connection is tried, so a failure leaves an empty list and no duplicates
    // follow from a reload.
    lvData->Limpiar();
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("B")));
    for (; !rs.Fin(); rs.Siguiente())
        lvData->AgregarItem(TextoMostrado(rs["IDMONEDA"]), {TextoMostrado(rs["DESCRIPCION"])});
}

void frmCat_MonedasCon::Refrescar()
{
    // Stopped first: the reload may show a connection failure while the timer would tick on.
    tRefresh->stop();
    CargarMonedas();
}

void frmCat_MonedasCon::Nuevo()
{
    // Set before the screen is shown, because its activation reads the flag: when true, it neither
    // locks the code box nor loads a currency.
    NuevoRegistro = true;
    auto* datos = Pantallas::de<frmCat_MonedasData>();
    // The list stays usable; the edit screen still gives it the focus back when it closes.
    Pantallas::abrirModal(this, datos);
    setEnabled(true);
}

void frmCat_MonedasCon::Modificar()
{
    if (lvData->Cantidad() < 1)
        return;
    NuevoRegistro = false;
    auto* datos = Pantallas::de<frmCat_MonedasData>();
    // The edit screen queries the server by the text of this box when it activates, so the code
    // has to be there first.
    datos->IdMoneda->setText(lvData->Texto(lvData->Seleccionado()));
    Pantallas::abrirModal(this, datos);
}

// T can be any screen with an lMoneda label. The definition can stay in this source file because
// the constructor's connections, which instantiate it, are here too.
template <class T> void frmCat_MonedasCon::AbrirSubpantalla()
{
    if (lvData->Cantidad() < 1)
        return;
    const int item = lvData->Seleccionado();
    auto* sub = Pantallas::de<T>();
    // Text 0 is the code and text 1 the description: a row "USD", "Dolar" gives Tag "USD" and
    // caption "Dolar".
    sub->lMoneda->Tag = lvData->Texto(item, 0);
    sub->lMoneda->Caption(lvData->Texto(item, 1));
    Pantallas::abrirModal(this, sub);
}

void frmCat_MonedasCon::Unload()
{
    // A save may have left a tick pending; stopping it keeps a reload from running once the list
    // has closed.
    tRefresh->stop();
    EscribirAnchosColumnas(lvData, CodigoListaMonedas);
    VolverAlMenu();
}

} // namespace tramonta
