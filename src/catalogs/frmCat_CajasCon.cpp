/*
 * Searches the cash registers by a text and shows them in a grid whose current row feeds the other
 * actions. Activate and Enter in the search box both go through GetDataCajasCat. Modificar and
 * Equipos take the id from column 1 of the current row and hand it to another screen before
 * showing that screen modally. Nuevo and Modificar also set the shared NuevoRegistro flag first,
 * because the edit screen decides by it whether to read an existing register.
 */
#include "catalogs/frmCat_CajasCon.h"

#include <QVBoxLayout>

#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_CajasData.h"
#include "catalogs/frmCat_CajasSubCon.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

frmCat_CajasCon::frmCat_CajasCon() : Pantalla(QStringLiteral("frmCat_CajasCon"))
{
    Caption(QStringLiteral("Cajas"));
    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Nuevo"), QStringLiteral("Agregar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("M"), QStringLiteral("Modificar"),
                           QStringLiteral("Modificar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("E"), QStringLiteral("Eliminar"), QStringLiteral("Eliminar Rango"));
    Toolbar1->AgregarBoton(QStringLiteral("EQ"), QStringLiteral("Equipos"));
    Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Salir"), QStringLiteral("Menu Principal"));
    Consulta = new CajaTexto(QStringLiteral("Consulta"), this);
    Consulta->setMaxLength(100);
    Consulta->SeleccionarAlEnfocar(true);
    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(3);
    // Row 0 holds the headings, so a grid of one row means no registers: three found give Filas()
    // of 4.
    vsData->FijarFilas(1);
    vsData->FijarTexto(0, 1, QStringLiteral("Codigo"));
    vsData->FijarTexto(0, 2, QStringLiteral("Descripcion"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addWidget(Consulta);
    l->addWidget(vsData);
    resize(520, 420);
    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmCat_CajasCon::Boton);
    connect(vsData, &Rejilla::dobleClic, this, &frmCat_CajasCon::Modificar);
}

void frmCat_CajasCon::GetDataCajasCat()
{
    // Cutting back to the heading row drops the earlier answer, even when the operation then fails
    // to open.
    vsData->FijarFilas(1);
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("08"))
                                   .Param(QStringLiteral("@Consulta"), Consulta->text()));
    for (; !rs.Fin(); rs.Siguiente())
        vsData->AgregarFila({TextoMostrado(rs["IdCaja"]), TextoMostrado(rs["Descripcion"])});
    rs.Cerrar();
    vsData->AjustarColumnas(1);
}

void frmCat_CajasCon::Activate()
{
    GetDataCajasCat();
}

void frmCat_CajasCon::Unload()
{
    VolverAlMenu();
}

void frmCat_CajasCon::Boton(const QString& clave)
{
    if (clave == QLatin1String("N"))
        Nuevo();
    else if (clave == QLatin1String("M"))
        Modificar();
    else if (clave == QLatin1String("EQ"))
        Equipos();
    else if (clave == QLatin1String("SC")) // no button carries this key
        frmCat_CajasSubCon::Abrir(this);
    else if (clave == QLatin1String("S"))
        Cerrar();
    // "E": the catalogue has no deletion of a register.
}

void frmCat_CajasCon::Nuevo()
{
    NuevoRegistro = true;
    auto* datos = Pantallas::de<frmCat_CajasData>();
    // Only a placeholder for the user: with NuevoRegistro true, the edit screen neither looks the
    // register up nor sends @IdCaja, so this text is never turned into a number.
    datos->idCaja->setText(QStringLiteral("Auto.."));
    Pantallas::abrirModal(this, datos);
}

void frmCat_CajasCon::Modificar()
{
    // Double click and Enter in the grid also lead here, and the grid may hold nothing but its
    // headings.
    if (!vsData->HayFilaActual())
        return;
    NuevoRegistro = false;
    auto* datos = Pantallas::de<frmCat_CajasData>();
    // Must be written before the screen is shown: its first activation reads the register by this
    // text.
    datos->idCaja->setText(vsData->Texto(vsData->FilaActual(), 1));
    Pantallas::abrirModal(this, datos);
}

void frmCat_CajasCon::Equipos()
{
    // An unassigned std::function throws when called, so until PantallaEquipos is filled the
    // button does nothing.
    if (!vsData->HayFilaActual() || !PantallaEquipos)
        return;
    const int f = vsData->FilaActual();
    Pantalla* equipos = PantallaEquipos();
    equipos->Tag = vsData->Texto(f, 1);
    equipos->Caption(QStringLiteral("Equipos autorizados a la caja: ") + vsData->Texto(f, 2));
    Pantallas::abrirModal(this, equipos);
}

void frmCat_CajasCon::KeyPress(Tecla& t)
{
    // 13 is Enter and 27 is Escape. The character is blanked before each action so that the key
    // counts as used and is not also handled as typed input by the control.
    const ushort c = t.caracter.unicode();
    if (t.control == Consulta && c == 13) {
        t.caracter = QChar();
        GetDataCajasCat();
    } else if (t.control == vsData && c == 13) {
        t.caracter = QChar();
        Modificar();
    } else if (t.control == vsData && c == 27) {
        t.caracter = QChar();
        Consulta->setFocus();
    }
}

// Down arrow leaves the search box only when Filas() exceeds 1, that is, when at least one
// register stands below the headings.
void frmCat_CajasCon::KeyUp(Tecla& t)
{
    // Into the grid without moving its current cell.
    if (t.control == Consulta && t.Es(Qt::Key_Down) && vsData->Filas() > 1)
        vsData->setFocus();
}

} // namespace tramonta
