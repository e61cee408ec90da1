/*
 * Lists the sub-registers of one master register and starts the creation of new ones. The opening
 * step copies the master's id from the register list into Tag; the reload filters by that id, and
 * a new sub-register receives it through the edit screen's IdCajaMaster. Tag therefore has to be
 * set before the screen is shown. The rows are read again on activation, which is also how a newly
 * saved sub-register gets into the grid.
 */
#include "catalogs/frmCat_CajasSubCon.h"

#include <QVBoxLayout>

#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_CajasCon.h"
#include "catalogs/frmCat_CajasData.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

frmCat_CajasSubCon::frmCat_CajasSubCon() : Pantalla(QStringLiteral("frmCat_CajasSubCon"))
{
    Caption(QStringLiteral("Sub Cajas"));
    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Nuevo"), QStringLiteral("Agregar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("M"), QStringLiteral("Modificar"),
                           QStringLiteral("Modificar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("E"), QStringLiteral("Eliminar"), QStringLiteral("Eliminar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Salir"), QStringLiteral("Menu Principal"));
    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(3);
    vsData->FijarFilas(1);
    vsData->FijarAnchoColumna(0, 105);
    vsData->FijarTexto(0, 1, QStringLiteral("Codigo"));
    vsData->FijarTexto(0, 2, QStringLiteral("Descripcion"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Toolbar1);
    l->addWidget(vsData, 1);
    resize(520, 420);
    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmCat_CajasSubCon::Boton);
}

void frmCat_CajasSubCon::Abrir(frmCat_CajasCon* lista)
{
    // No list, or no current row in it, means there is no master to work with, so nothing opens.
    if (!lista || !lista->vsData->HayFilaActual())
        return;
    const int f = lista->vsData->FilaActual();
    auto* sub = Pantallas::de<frmCat_CajasSubCon>();
    // Must come before abrirModal, since the reload on activation reads it. With a current row of
    // code 7, Tag becomes "7" and the query later asks for @IdCajaMaster 7.
    sub->Tag = lista->vsData->Texto(f, 1);
    sub->Caption(QStringLiteral("Sub Cajas de: ") + lista->vsData->Texto(f, 2));
    Pantallas::abrirModal(lista, sub);
}

void frmCat_CajasSubCon::GetSubCajasCat()
{
    // Only the heading row is kept, so a repeated load does not add the same rows twice, and a
    // failed connection leaves no rows of an earlier master.
    vsData->FijarFilas(1);
    {
        Operacion op;
        if (!op.Abierta())
            return;
        // Same procedure as the workstation list uses, with another option and the master's id in
        // place of the register's own.
        Recordset rs =
            op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                            .Param(QStringLiteral("@OPCION"), QStringLiteral("39"))
                            .Param(QStringLiteral("@IdCajaMaster"), ValorNumerico(Tag).parteEntera()));
        for (; !rs.Fin(); rs.Siguiente())
            vsData->AgregarFila({TextoMostrado(rs["IdCaja"]), TextoMostrado(rs["Descripcion"])});
    }
    vsData->AjustarColumnas(1);
}

void frmCat_CajasSubCon::Activate()
{
    // Tag is already written by the time this runs, unlike in the constructor.
    GetSubCajasCat();
}

void frmCat_CajasSubCon::Boton(const QString& clave)
{
    if (clave == QLatin1String("N"))
        Nuevo();
    else if (clave == QLatin1String("S"))
        Cerrar();
    // "M" and "E": nothing is defined for a sub-register here.
}

void frmCat_CajasSubCon::Nuevo()
{
    // This list stays enabled: the edit screen gives it the focus back when it closes, because it
    // carries a master register.
    NuevoRegistro = true;
    auto* datos = Pantallas::de<frmCat_CajasData>();
    // Set before Mostrar so that the edit screen already carries the master when it appears.
    datos->IdCajaMaster->Caption(Tag);
    datos->Mostrar();
}

void frmCat_CajasSubCon::Unload()
{
    // The register list is given back by the layer when it opened this screen; otherwise here.
    auto* lista = Pantallas::cargada<frmCat_CajasCon>();
    // Skipped when the list is the caller, so it is not enabled and focused here as well.
    if (lista && lista != Llamador()) {
        lista->setEnabled(true);
        lista->DarFoco();
    }
}

} // namespace tramonta
