/*
 * Shows the history of exchange rates in a grid and opens the screen that adds one. Load stores
 * the procedure and its option in the hidden label gSQL, and getTasaCAja builds its query from
 * that label each time it runs, so the label must be filled first. The add screen calls
 * getTasaCAja after a save, which keeps the grid current without any work in Boton.
 */
#include "catalogs/frmMov_TasaCobro.h"

#include <QVBoxLayout>

#include "catalogs/frmMov_TasaAdd.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
// These are grid column numbers. They start at 1 because column 0 carries no data, which is why
// the grid is given six columns for five fields.
enum ColumnaTasaCobro { IdTabla = 1, Fecha = 2, Moneda = 3, Tasa = 4, Usuario = 5 };
}

frmMov_TasaCobro::frmMov_TasaCobro() : Pantalla(QStringLiteral("frmMov_TasaCobro"))
{
    Caption(QStringLiteral("Tasa de Cambio Transacciones"));
    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    Toolbar1->AgregarBoton(QStringLiteral("F"), QStringLiteral("Filtro"),
                           QStringLiteral("Filtrar Registros"));
    Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Adicionar"),
                           QStringLiteral("Adicionar nueva tasa"));
    Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Salida"));

    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(6);
    // The single row is the heading, row 0; getTasaCAja returns to this state before it fills the
    // grid.
    vsData->FijarFilas(1);
    vsData->FijarAnchoColumna(0, 105);
    vsData->OcultarColumna(IdTabla);
    vsData->FijarTexto(0, Fecha, QStringLiteral("Fecha"));
    vsData->FijarTexto(0, Moneda, QStringLiteral("Moneda"));
    vsData->FijarTexto(0, Tasa, QStringLiteral("Tasa"));
    vsData->FijarTexto(0, Usuario, QStringLiteral("Usuario"));
    vsData->AlinearColumna(Fecha, Rejilla::Alineacion::Centro);
    vsData->AlinearColumna(Moneda, Rejilla::Alineacion::Izquierda);
    vsData->AlinearColumna(Tasa, Rejilla::Alineacion::Derecha);
    vsData->AlinearColumna(Usuario, Rejilla::Alineacion::Izquierda);
    // The cells receive the full decimal as text, and this function shortens it to the brief rate
    // pattern.
    vsData->FormatoColumna(Tasa, [](const QString& t) { return Formato(t, PatronTasaBreve); });

    gSQL = new Etiqueta(QStringLiteral("gSQL"), this);
    gSQL->hide();

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(Toolbar1);
    todo->addWidget(vsData, 1);
    resize(620, 420);

    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmMov_TasaCobro::Boton);
}

void frmMov_TasaCobro::Load()
{
    // Caption and Tag must both be set before the call below, which reads them.
    gSQL->Caption(QStringLiteral("qorGetCajasTasa"));
    gSQL->Tag = QStringLiteral("01");
    getTasaCAja();
}

void frmMov_TasaCobro::getTasaCAja()
{
    // Drops the old rows first, so if the connection cannot be opened only the heading remains,
    // not outdated rates.
    vsData->FijarFilas(1);
    {
        // The inner block ends the operation and its recordset before the columns are adjusted.
        Operacion op;
        if (!op.Abierta())
            return;
        Recordset rs =
            op.Ejecutar(Comando::Procedimiento(gSQL->Caption()).Param(QStringLiteral("@Opcion"), gSQL->Tag));
        for (; !rs.Fin(); rs.Siguiente()) {
            const int f = vsData->AgregarFila();
            vsData->FijarTexto(f, IdTabla, TextoMostrado(rs["IdTabla"]));
            const Valor& fecha = rs["Fecha"];
            // A Null date gives an empty cell, as a Null rate does further down.
            vsData->FijarTexto(f, Fecha,
                               fecha.esNulo()
                                   ? QString()
                                   : Formato(fecha.aFechaHora(), QStringLiteral("dd-MMM-yyyy hh:mm:ss")));
            vsData->FijarTexto(f, Moneda, TextoMostrado(rs["IdMoneda"]));
            vsData->FijarTexto(f, Tasa, rs["Tasa"].esNulo() ? QString() : rs["Tasa"].aDecimal().qtexto());
            vsData->FijarTexto(f, Usuario, TextoMostrado(rs["IdUsuario"]));
        }
    }
    vsData->AjustarColumnas(1);
}

void frmMov_TasaCobro::Boton(const QString& clave)
{
    // No reload is needed here after the add screen closes, because a successful save has already
    // run getTasaCAja.
    if (clave == QLatin1String("N"))
        Pantallas::abrirModal(this, Pantallas::de<frmMov_TasaAdd>());
    else if (clave == QLatin1String("S"))
        Cerrar();
    // "F": no filter of the history is defined.
}

void frmMov_TasaCobro::Unload()
{
    VolverAlMenu();
}

} // namespace tramonta
