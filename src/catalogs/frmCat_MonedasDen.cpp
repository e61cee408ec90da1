/*
 * Shows the denominations of one currency in a list and opens a modal screen to add or change one.
 * The currency comes in through lMoneda's Tag, which must be set before activation because it is
 * the query's parameter; Tag and caption are then handed on to the edit screen. Each activation
 * empties the list and reads it again from the server. Nothing is saved here: Agregar and
 * Modificar only fill the edit screen's controls and Tags and open it. Column widths are read on
 * Load and written on Unload under the same list code.
 */
#include "catalogs/frmCat_MonedasDen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "catalogs/AnchosColumnas.h"
#include "catalogs/frmCat_MonedasDenData.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
const QString CodigoListaDenominaciones = QStringLiteral("-CMD");
} // namespace

frmCat_MonedasDen::frmCat_MonedasDen() : Pantalla(QStringLiteral("frmCat_MonedasDen"))
{
    Caption(QStringLiteral("Denominaciones Monedas"));
    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral("  Denominaciones Monedas"));
    QFont f = lMoneda->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lMoneda->setFont(f);
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("INSTRUCCIONES"));
    Label2 = new Etiqueta(
        QStringLiteral("Label2"), this,
        QStringLiteral("[Ins] - Agregar     [Del ó Supr] - Eliminar     [Enter ó Intro] - Modificar"));

    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->AgregarColumna(QStringLiteral("idTabla"), 0);
    lvData->AgregarColumna(QStringLiteral("Denominacion"), 1440, QStringLiteral("C1"));
    lvData->AgregarColumna(QStringLiteral("Valor"), 1440, QStringLiteral("C2"), Qt::AlignRight);
    lvData->AgregarColumna(QStringLiteral("Tipo"), 1440, QStringLiteral("C3"));

    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lMoneda);
    todo->addWidget(Label1);
    todo->addWidget(Label2);
    todo->addWidget(lvData, 1);
    todo->addLayout(pie);
    resize(560, 400);

    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmCat_MonedasDen::Load()
{
    LeerAnchosColumnas(lvData, CodigoListaDenominaciones);
    // Column 0 holds the IDTABLA key, so it goes back to width zero after the stored widths are
    // applied, whatever they say about it.
    lvData->FijarAnchoColumna(0, 0);
}

void frmCat_MonedasDen::Activate()
{
    CargarDenominaciones();
}

void frmCat_MonedasDen::CargarDenominaciones()
{
    lvData->Limpiar();
    lvData->FijarAnchoColumna(0, 0);
    // The list is already empty at this point, so an operation that does not open leaves no rows
    // of an earlier currency behind.
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("C"))
                                   .Param(QStringLiteral("@IDMONEDA"), lMoneda->Tag));
    // IDTABLA is the item text and the braces fill columns 1 to 3, the same numbers Modificar
    // reads back. A null VALOR is listed as a formatted zero.
    for (; !rs.Fin(); rs.Siguiente())
        lvData->AgregarItem(TextoMostrado(rs["IDTABLA"]),
                            {TextoMostrado(rs["DENOMINACION"]),
                             Formato(NoNulo(rs["VALOR"], Decimal()), PatronImporte),
                             TextoMostrado(rs["TIPO"])});
}

void frmCat_MonedasDen::KeyDown(Tecla& tecla)
{
    // Enter on the focused "Salir" button belongs to the button.
    if (tecla.EsEnter() && tecla.control != btRegresar) {
        tecla.Cancelar();
        Modificar();
    } else if (tecla.Es(Qt::Key_Insert)) {
        tecla.Cancelar();
        Agregar();
    }
    // Delete removes nothing: no removal of a denomination exists.
}

// The row travels as displayed text, without another query. All of it has to be in place before
// abrirModal, since the edit screen picks its type from cbTipo's Tag when it becomes active. With
// an empty list nothing opens.
void frmCat_MonedasDen::Modificar()
{
    if (lvData->Cantidad() < 1)
        return;
    const int item = lvData->Seleccionado();
    auto* datos = Pantallas::de<frmCat_MonedasDenData>();
    datos->Tag = QStringLiteral("D");
    datos->btActualizar->Tag = lvData->Texto(item, 0);
    datos->lMoneda->Tag = lMoneda->Tag;
    datos->lMoneda->Caption(lMoneda->Caption());
    datos->Descripcion->setText(lvData->Texto(item, 1));
    datos->Valor->setText(Formato(ValorNumerico(lvData->Texto(item, 2)), PatronImporte));
    datos->cbTipo->Tag = lvData->Texto(item, 3);
    Pantallas::abrirModal(this, datos);
}

// Option "C" and the currency are all that a new denomination needs from this screen; no row of
// the list is read, so it also works when the list is empty.
void frmCat_MonedasDen::Agregar()
{
    auto* datos = Pantallas::de<frmCat_MonedasDenData>();
    datos->Tag = QStringLiteral("C");
    datos->lMoneda->Tag = lMoneda->Tag;
    datos->lMoneda->Caption(lMoneda->Caption());
    Pantallas::abrirModal(this, datos);
}

void frmCat_MonedasDen::Unload()
{
    EscribirAnchosColumnas(lvData, CodigoListaDenominaciones);
}

} // namespace tramonta
