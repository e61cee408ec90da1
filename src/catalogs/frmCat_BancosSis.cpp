/*
 * Keeps a two-column list of banks in step with the server through two stored procedures: one
 * reads, and the other changes, with @OPCION as A to rename, C to add and B to delete. Activating
 * the screen fills the list; KeyDown then turns Enter, Insert and Delete into the three private
 * actions. Each asks the user first, sends its command and touches the list only if Consultar
 * answers true. Adding and deleting reload the whole list, while a rename rewrites one cell.
 */
#include "catalogs/frmCat_BancosSis.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "catalogs/AnchosColumnas.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
// Joined to the user id to name the profile section, so user "super" gets "super-CBS". Load and
// Unload must use the same code, or the saved widths are not found again.
const QString CodigoListaBancos = QStringLiteral("-CBS");

// Shared by adding and renaming, so both give names in the same form: "Banco uno" comes back as
// "BANCO UNO". The callers take a blank answer as a request to do nothing.
QString PedirNombreBanco(const QString& defecto)
{
    return Dialogos::PedirTexto(QStringLiteral("Ingrese Nombre de Banco"), QStringLiteral("Bancos Sistema"),
                                defecto)
        .toUpper();
}
} // namespace

frmCat_BancosSis::frmCat_BancosSis() : Pantalla(QStringLiteral("frmCat_BancosSis"))
{
    Caption(QStringLiteral("Bancos del Sistema"));
    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral("  Bancos del Sistema"));
    QFont f = lMoneda->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lMoneda->setFont(f);
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("INSTRUCCIONES"));
    Label2 = new Etiqueta(
        QStringLiteral("Label2"), this,
        QStringLiteral("[Ins] - Agregar     [Del ó Supr] - Eliminar     [Enter ó Intro] - Modificar"));

    lvData = new Lista(QStringLiteral("lvData"), this);
    // Has no tag, so the width routines skip it and no stored width can bring the code column into
    // view. Renaming and deleting read the bank's code from here.
    lvData->AgregarColumna(QStringLiteral("Codigo"), 0);
    lvData->AgregarColumna(QStringLiteral("Banco"), 1440, QStringLiteral("C1"));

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
    resize(520, 400);

    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmCat_BancosSis::Load()
{
    LeerAnchosColumnas(lvData, CodigoListaBancos);
    lvData->FijarAnchoColumna(0, 0);
}

void frmCat_BancosSis::Activate()
{
    CargarBancos();
}

void frmCat_BancosSis::CargarBancos()
{
    // Emptied before the operation is opened, so a failed opening leaves an empty list and not
    // banks from an earlier reading.
    lvData->Limpiar();
    lvData->FijarAnchoColumna(0, 0);
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetBancosSis"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("A")));
    for (; !rs.Fin(); rs.Siguiente())
        lvData->AgregarItem(TextoMostrado(rs["CODIGO"]), {TextoMostrado(rs["NOMBRE"])});
}

void frmCat_BancosSis::KeyDown(Tecla& tecla)
{
    // Enter on the focused "Salir" button belongs to the button.
    if (tecla.EsEnter() && tecla.control != btRegresar) {
        tecla.Cancelar();
        Renombrar();
    } else if (tecla.Es(Qt::Key_Insert)) {
        tecla.Cancelar();
        Agregar();
    } else if (tecla.Es(Qt::Key_Delete)) {
        tecla.Cancelar();
        Eliminar();
    }
}

void frmCat_BancosSis::Renombrar()
{
    if (lvData->Cantidad() < 1)
        return;
    // The row is fixed before the input box opens, and the same index serves for the code sent and
    // for the cell rewritten afterwards.
    const int item = lvData->Seleccionado();
    nombre_ = PedirNombreBanco(lvData->Texto(item, 1));
    if (nombre_.trimmed().isEmpty())
        return;
    if (!Consultar(Comando::Procedimiento(QStringLiteral("qorSetBancosSis"))
                       .Param(QStringLiteral("@OPCION"), QStringLiteral("A"))
                       .Param(QStringLiteral("@CODIGO"), ValorNumerico(lvData->Texto(item, 0)).parteEntera())
                       .Param(QStringLiteral("@NOMBRE"), nombre_)))
        return;
    // Reached only after a successful save. Rewriting the cell in place spares a reload, which
    // would empty the list and lose the current row.
    lvData->FijarTexto(item, 1, nombre_);
}

void frmCat_BancosSis::Agregar()
{
    nombre_ = PedirNombreBanco(QString());
    if (nombre_.trimmed().isEmpty())
        return;
    // No @CODIGO goes with a new bank: its code is not known here, and the reload below brings it
    // into the hidden column.
    if (!Consultar(Comando::Procedimiento(QStringLiteral("qorSetBancosSis"))
                       .Param(QStringLiteral("@OPCION"), QStringLiteral("C"))
                       .Param(QStringLiteral("@NOMBRE"), nombre_)))
        return;
    CargarBancos();
}

void frmCat_BancosSis::Eliminar()
{
    if (lvData->Cantidad() < 1)
        return;
    // Taken once, so the name shown in the question and the code sent for deletion come from the
    // same row.
    const int item = lvData->Seleccionado();
    if (!Dialogos::PreguntarSiNo(QStringLiteral("Esta seguro de eliminar el banco: ") +
                                     lvData->Texto(item, 1),
                                 QStringLiteral("Eliminar")))
        return;
    if (!Consultar(
            Comando::Procedimiento(QStringLiteral("qorSetBancosSis"))
                .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                .Param(QStringLiteral("@CODIGO"), ValorNumerico(lvData->Texto(item, 0)).parteEntera())))
        return;
    CargarBancos();
}

void frmCat_BancosSis::Unload()
{
    EscribirAnchosColumnas(lvData, CodigoListaBancos);
    VolverAlMenu();
}

} // namespace tramonta
