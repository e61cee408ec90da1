/*
 * Fills a grid with the workstations authorised for one cash register and lets the user add a name
 * or remove the current one. The register's id travels in Tag, which must be set before the screen
 * activates, because the query and both changes take @IdCaja from it. Toolbar keys reach a single
 * dispatcher that starts an addition, a removal or the close. The grid is not edited in place
 * after a change: it is read again from the server, so it shows what is stored there.
 */
#include "catalogs/frmCat_CajasEquipos.h"

#include <QVBoxLayout>

#include "catalogs/EtiquetaEquipo.h"
#include "catalogs/frmCat_CajasCon.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
// Grid columns, counted from 1 because column 0 gets no data here. The order has to match the
// texts CargarEquipos passes to AgregarFila, and Eliminar reads the name back through Equipo.
enum ColumnaEquipo { Equipo = 1, AsignadoPor = 2, FechaAsignacion = 3 };
}

frmCat_CajasEquipos::frmCat_CajasEquipos() : Pantalla(QStringLiteral("frmCat_CajasEquipos"))
{
    Caption(QStringLiteral("Equipos autorizados a la caja: "));
    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Nuevo"), QStringLiteral("Agregar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("E"), QStringLiteral("Eliminar"), QStringLiteral("Eliminar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Salir"), QStringLiteral("Menu Principal"));
    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(4);
    // Row 0 is the heading row, so a count of 1 means a grid without data.
    vsData->FijarFilas(1);
    vsData->FijarAnchoColumna(0, 105);
    vsData->FijarTexto(0, Equipo, QStringLiteral("Equipo"));
    vsData->FijarTexto(0, AsignadoPor, QStringLiteral("Asignado por"));
    vsData->FijarTexto(0, FechaAsignacion, QStringLiteral("Fecha"));
    NombreEsteEquipo = EtiquetaNombreEsteEquipo(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Toolbar1);
    l->addWidget(NombreEsteEquipo);
    l->addWidget(vsData, 1);
    resize(560, 380);
    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmCat_CajasEquipos::Boton);
}

void frmCat_CajasEquipos::CargarEquipos()
{
    // Cutting back to the heading row drops the old names before the query. If the connection does
    // not open, the grid stays empty instead of showing another state as current.
    vsData->FijarFilas(1);
    {
        // The inner block ends the recordset and the operation before the columns are fitted.
        Operacion op;
        if (!op.Abierta())
            return;
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                       .Param(QStringLiteral("@OPCION"), QStringLiteral("44"))
                                       .Param(QStringLiteral("@IdCaja"), ValorNumerico(Tag).parteEntera()));
        for (; !rs.Fin(); rs.Siguiente()) {
            // A row without a creation date gets an empty cell; only a date that is present is
            // formatted.
            const Valor& fecha = rs["FechaCrea"];
            vsData->AgregarFila({TextoMostrado(rs["IdEquipo"]), TextoMostrado(rs["IdUsuarioCrea"]),
                                 fecha.esNulo() ? QString() : FormatoFechaHora(fecha.aFechaHora())});
        }
    }
    vsData->AjustarColumnas(1);
}

void frmCat_CajasEquipos::Activate()
{
    // The load belongs here and not in the constructor, which runs before an opener can write Tag.
    CargarEquipos();
}

void frmCat_CajasEquipos::Boton(const QString& clave)
{
    if (clave == QLatin1String("N"))
        Agregar();
    else if (clave == QLatin1String("E"))
        Eliminar();
    else if (clave == QLatin1String("S"))
        Cerrar();
}

void frmCat_CajasEquipos::Agregar()
{
    // The prompt is given this computer's name, but the text that comes back is what gets
    // authorised, so another workstation can be entered from here.
    const QString equipo = Dialogos::PedirTexto(QStringLiteral("Ingrese nombre del equipo"),
                                                QStringLiteral("Equipos"), NombreEquipo());
    // An empty text authorises nothing; the grid is still read again.
    if (equipo.isEmpty()) {
        CargarEquipos();
        return;
    }
    // Without an answer row the addition cannot be confirmed: treated as a refusal.
    if (!EjecutarYComprobar(Comando::Procedimiento(QStringLiteral("qorSetCajas"))
                                .Param(QStringLiteral("@Opcion"), QStringLiteral("30"))
                                .Param(QStringLiteral("@IdEquipo"), equipo)
                                .Param(QStringLiteral("@IdCaja"), ValorNumerico(Tag).parteEntera())
                                .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario),
                            QStringLiteral("El servidor no confirmó que el equipo fuera autorizado.")))
        return;
    // Reached only after a confirmed addition; a refusal leaves the rows as they were.
    CargarEquipos();
}

void frmCat_CajasEquipos::Eliminar()
{
    if (!vsData->HayFilaActual())
        return;
    // Read before the question is asked, so the name removed is the one that was current when the
    // button was pressed.
    const QString equipo = vsData->Texto(vsData->FilaActual(), Equipo);
    if (!Dialogos::PreguntarSiNo(QStringLiteral("Desea eliminar el registro seleccionado?"),
                                 QStringLiteral("Eliminar?")))
        return;
    // The answer is not read: the reload shows what the server kept.
    if (!Consultar(Comando::Procedimiento(QStringLiteral("qorSetCajas"))
                       .Param(QStringLiteral("@Opcion"), QStringLiteral("31"))
                       .Param(QStringLiteral("@IdEquipo"), equipo)
                       .Param(QStringLiteral("@IdCaja"), ValorNumerico(Tag).parteEntera())
                       .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)))
        return;
    CargarEquipos();
}

void frmCat_CajasEquipos::Unload()
{
    // The register list is given back by the layer when it opened this screen; otherwise here.
    auto* lista = Pantallas::cargada<frmCat_CajasCon>();
    // A list that is not loaded needs nothing, and one that is the caller is left to the layer.
    if (lista && lista != Llamador()) {
        lista->setEnabled(true);
        lista->DarFoco();
    }
}

} // namespace tramonta
