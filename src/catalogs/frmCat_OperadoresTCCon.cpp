/*
 * Lists the credit card operators in a grid and opens a modal screen to add or modify one. The
 * grid is filled once in Load through getOperadoresTC, while toolbar clicks arrive as key letters
 * in Boton. Nuevo and Modificar set NuevoRegistro before opening the edit screen, and Modificar
 * also passes the operator's identifier in a caption. Closing the screen leads back to the menu
 * through Unload.
 */
#include "catalogs/frmCat_OperadoresTCCon.h"

#include <QVBoxLayout>

#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_OperadoresTCData.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

frmCat_OperadoresTCCon::frmCat_OperadoresTCCon() : Pantalla(QStringLiteral("frmCat_OperadoresTCCon"))
{
    Caption(QStringLiteral("Operadores Tarjetas de Credito"));
    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Nuevo"), QStringLiteral("Agregar Registro"));
    Toolbar1->AgregarBoton(QStringLiteral("M"), QStringLiteral("Modificar"),
                           QStringLiteral("Modificar Registro"));
    Toolbar1->AgregarBoton(QStringLiteral("E"), QStringLiteral("Eliminar"),
                           QStringLiteral("Eliminar Registro"));
    Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Salida"));
    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(3);
    vsData->FijarFilas(1);
    vsData->FijarAnchoColumna(0, 105);
    vsData->FijarTexto(0, 1, QStringLiteral("IdOperador"));
    vsData->FijarTexto(0, 2, QStringLiteral("Operador"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Toolbar1);
    l->addWidget(vsData, 1);
    resize(520, 420);
    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmCat_OperadoresTCCon::Boton);
    // A double click takes the same path as the "M" button, including its check for a current row.
    connect(vsData, &Rejilla::dobleClic, this, &frmCat_OperadoresTCCon::Modificar);
}

void frmCat_OperadoresTCCon::Load()
{
    getOperadoresTC();
}

// Cutting the grid to its heading row first lets this be called again without duplicating
// operators; if the operation does not open, the grid stays empty. Columns are fitted last, once
// the texts they must hold are in place.
void frmCat_OperadoresTCCon::getOperadoresTC()
{
    vsData->FijarFilas(1);
    {
        Operacion op;
        if (!op.Abierta())
            return;
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajasOperadoresTC"))
                                       .Param(QStringLiteral("@Opcion"), QStringLiteral("01")));
        for (; !rs.Fin(); rs.Siguiente())
            vsData->AgregarFila({TextoMostrado(rs["IdOperadorTC"]), TextoMostrado(rs["Nombre"])});
    }
    vsData->AjustarColumnas(1);
}

// The letters must match the keys given to AgregarBoton in the constructor; a key with no branch
// does nothing.
void frmCat_OperadoresTCCon::Boton(const QString& clave)
{
    if (clave == QLatin1String("N"))
        Nuevo();
    else if (clave == QLatin1String("M"))
        Modificar();
    else if (clave == QLatin1String("S"))
        Cerrar();
    // "E": the catalogue defines no deletion of an operator.
}

void frmCat_OperadoresTCCon::Nuevo()
{
    // Set before abrirModal, so that the edit screen finds the right mode from the start;
    // Modificar sets the opposite value at the same point.
    NuevoRegistro = true;
    Pantallas::abrirModal(this, Pantallas::de<frmCat_OperadoresTCData>());
}

void frmCat_OperadoresTCCon::Modificar()
{
    // Without a current row there is no identifier to pass, so the edit screen does not open.
    if (!vsData->HayFilaActual())
        return;
    auto* datos = Pantallas::de<frmCat_OperadoresTCData>();
    // Column 1 holds IdOperadorTC as loaded by getOperadoresTC; only this identifier is handed
    // over, not the name.
    datos->IdOperadorTC->Caption(vsData->Texto(vsData->FilaActual(), 1));
    NuevoRegistro = false;
    Pantallas::abrirModal(this, datos);
}

void frmCat_OperadoresTCCon::Unload()
{
    VolverAlMenu();
}

} // namespace tramonta
