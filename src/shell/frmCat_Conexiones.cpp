/*
 * Keeps the list of connection entries in a grid and writes it back to the settings file as one
 * block. Load fills the grid from the file and clears the change flag in Tag; the buttons then
 * edit grid rows alone, directly or through the detail window, and set the flag. Unload is where a
 * changed list reaches the file, after which the login window rereads its entries from that file.
 * Row 0 is the heading, so row numbers, section numbers and the "#" column agree from 1 upward.
 */
#include "shell/frmCat_Conexiones.h"

#include <QVBoxLayout>

#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/ArchivoIni.h"
#include "shell/Ini.h"
#include "shell/fLogin.h"
#include "shell/frmCat_ConexionesData.h"

namespace tramonta
{

namespace
{

// The two values of the flag in Tag. The detail window writes the letter "S" itself when it stores
// a row, so a change of letter here has to be made there too.
const QString CambiosNo = QStringLiteral("N");
const QString CambiosSi = QStringLiteral("S");

} // namespace

void ConectarConexiones()
{
    // The window is looked up when the hook is called, so filling the hook at start-up builds
    // nothing.
    PasosIngreso().ListaConexiones = []() -> Pantalla* { return Pantallas::de<frmCat_Conexiones>(); };
}

frmCat_Conexiones::frmCat_Conexiones() : Pantalla(QStringLiteral("frmCat_Conexiones"))
{
    Caption(QStringLiteral("Empresas"));
    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Nueva"), QStringLiteral("Agregar Conexion"));
    Toolbar1->AgregarBoton(QStringLiteral("M"), QStringLiteral("Modificar"),
                           QStringLiteral("Modificar Conexion"));
    Toolbar1->AgregarBoton(QStringLiteral("E"), QStringLiteral("Eliminar"),
                           QStringLiteral("Eliminar Conexion"));
    Toolbar1->AgregarBoton(QStringLiteral("U"), QStringLiteral("Subir"), QStringLiteral("Subir Prioriodad"));
    Toolbar1->AgregarBoton(QStringLiteral("B"), QStringLiteral("Bajar"), QStringLiteral("Bajar Prioridad"));
    Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Regresar"), QStringLiteral("Regresar"));

    vsData = new Rejilla(QStringLiteral("vsData"), this);
    // Column 0 is the narrow one without a title; the six others are those of the Columna enum,
    // which starts at 1.
    vsData->FijarColumnas(7);
    // The heading counts as a row. Three entries therefore make Filas() 4, and the last entry is
    // row Filas() - 1.
    vsData->FijarFilas(1);
    const struct {
        const char* titulo;
        int ancho;
    } columnas[] = {{"", 135},    {"#", 645},   {"Empresa", 1065},  {"Servidor", 1575},
                    {"WS1", 960}, {"WS2", 960}, {"WebService", 960}};
    // The position in the table is the grid column, so a new column needs a line here, a value in
    // Columna and a higher count in FijarColumnas.
    for (int c = 0; c < int(std::size(columnas)); ++c) {
        vsData->FijarTexto(0, c, QString::fromUtf8(columnas[c].titulo));
        vsData->FijarAnchoColumna(c, columnas[c].ancho);
    }

    auto* l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addWidget(vsData);
    resize(640, 360);
    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmCat_Conexiones::Boton);
}

void frmCat_Conexiones::Load()
{
    // A freshly read list has nothing to save; without this reset a change from an earlier opening
    // could make Unload write again.
    Tag = CambiosNo;
    GetConexiones();
}

void frmCat_Conexiones::GetConexiones()
{
    Sesion.ArchivoIni = RutaVeloraIni();
    // Cutting the grid back to the heading drops the rows of an earlier fill, which would
    // otherwise stay above the new ones.
    vsData->FijarFilas(1);
    int numero = 0;
    for (const DatosConexion& d : LeerConexiones(Sesion.ArchivoIni)) {
        // The values follow the order of Columna from colNumero on. The last is blank because the
        // web service column shows a tick box, set apart from the text.
        const int f =
            vsData->AgregarFila({QString::number(++numero), d.NOMBRE, d.SERVER, d.WS1, d.WS2, QString()});
        // An entry without the key counts as "0": only "1" ticks the box.
        vsData->FijarCasilla(f, colWebService, d.WEBSERVICE == QLatin1String("1"));
    }
    vsData->AjustarColumnas(1);
}

bool frmCat_Conexiones::GuardarConexiones()
{
    Sesion.ArchivoIni = RutaVeloraIni();
    // The settings file's own writer, so that a file that cannot be written is noticed. The whole
    // list goes in one write: a value the file cannot carry leaves it as it was, not half rewritten.
    ArchivoIni ini(Sesion.ArchivoIni);
    std::vector<ArchivoIni::Asignacion> asignaciones;
    // The heading is taken off: 4 grid rows give n = 3 and the sections of entries 1 to 3. An
    // empty list gives n = 0, and the count is then the sole value written.
    const int n = vsData->Filas() - 1;
    for (int i = 1; i <= n; ++i) {
        const QString s = DatosConexion::Seccion(i);
        asignaciones.push_back({s, QStringLiteral("NOMBRE"), vsData->Texto(i, colEmpresa)});
        asignaciones.push_back({s, QStringLiteral("SERVER"), vsData->Texto(i, colServidor)});
        // The grid has no column for the catalogue, so each entry is written with this name,
        // whatever the file held for it before.
        asignaciones.push_back({s, QStringLiteral("DATABASE"), QStringLiteral("TramontaOne")});
        asignaciones.push_back({s, QStringLiteral("WS1"), vsData->Texto(i, colWS1)});
        asignaciones.push_back({s, QStringLiteral("WS2"), vsData->Texto(i, colWS2)});
        asignaciones.push_back(
            {s, QStringLiteral("WEBSERVICE"),
             vsData->Casilla(i, colWebService) ? QStringLiteral("1") : QStringLiteral("0")});
    }
    // The count has to match the sections written above. After going from 4 entries to 3 it
    // becomes 3, while the section of entry 4 gets no assignment here.
    asignaciones.push_back({QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QString::number(n)});
    const bool escrito = ini.EscribirTodo(asignaciones);
    if (!escrito)
        MensajeError(QStringLiteral("No se pudo grabar el archivo de configuración %1; "
                                    "los cambios de la lista de empresas no se guardaron.")
                         .arg(Sesion.ArchivoIni));
    // This runs after a failed write too, so the login window shows what the file really holds and
    // not the unsaved grid. If that window is not loaded there is nothing to refresh.
    if (fLogin* login = Pantallas::cargada<fLogin>())
        login->CargarConexiones();
    return escrito;
}

void frmCat_Conexiones::Boton(const QString& clave)
{
    // The keys are the ones given to AgregarBoton in the constructor; a key without a branch here
    // does nothing.
    if (clave == QLatin1String("N"))
        NuevaConexion();
    else if (clave == QLatin1String("M"))
        ModificarConexion();
    else if (clave == QLatin1String("E"))
        EliminarConexion();
    else if (clave == QLatin1String("U"))
        SubirPrioridad();
    else if (clave == QLatin1String("B"))
        BajarPrioridad();
    else if (clave == QLatin1String("S"))
        Cerrar();
}

void frmCat_Conexiones::NuevaConexion()
{
    auto* datos = Pantallas::de<frmCat_ConexionesData>();
    // Filas() includes the heading, so it is already the number of the next entry: with 3 entries
    // it gives 4.
    datos->Correlativo->setText(QString::number(vsData->Filas()));
    // Grabar reads this mark to choose between adding and rewriting a row, so it is set before the
    // window opens.
    datos->pTag->Caption(QStringLiteral("N"));
    Pantallas::abrirModal(this, datos);
}

void frmCat_Conexiones::ModificarConexion()
{
    if (!vsData->HayFilaActual())
        return;
    const int f = vsData->FilaActual();
    auto* datos = Pantallas::de<frmCat_ConexionesData>();
    datos->pTag->Caption(QStringLiteral("M"));
    // The row travels as text in the detail window's Tag, and Grabar turns it back into a number
    // and checks its range before using it.
    datos->Tag = QString::number(f);
    datos->Correlativo->setText(vsData->Texto(f, colNumero));
    datos->Descripcion->setText(vsData->Texto(f, colEmpresa));
    datos->Servidor->setText(vsData->Texto(f, colServidor));
    datos->WS1->setText(vsData->Texto(f, colWS1));
    datos->WS2->setText(vsData->Texto(f, colWS2));
    datos->WebService->setChecked(vsData->Casilla(f, colWebService));
    Pantallas::abrirModal(this, datos);
}

void frmCat_Conexiones::EliminarConexion()
{
    if (!vsData->HayFilaActual())
        return;
    const int f = vsData->FilaActual();
    // The question comes before the first change, so a refusal leaves both the grid and the flag
    // as they were.
    if (!Dialogos::PreguntarSiNo(QStringLiteral("Desea eliminar la conexion [") +
                                     vsData->Texto(f, colEmpresa) + QStringLiteral("]?"),
                                 QStringLiteral("Eliminar?")))
        return;
    vsData->QuitarFila(f);
    // The rows below have moved up but kept their old "#". Removing the second of four leaves 1,
    // 3, 4, which becomes 1, 2, 3.
    Renumerar();
    Tag = CambiosSi;
}

void frmCat_Conexiones::Renumerar()
{
    for (int f = 1; f < vsData->Filas(); ++f)
        vsData->FijarTexto(f, colNumero, QString::number(f));
}

void frmCat_Conexiones::Intercambiar(int fila1, int fila2)
{
    // Starting after colNumero leaves the position numbers in place, and stopping before
    // colWebService leaves out the tick box, whose state is not cell text.
    for (int c = colEmpresa; c < colWebService; ++c) {
        const QString t = vsData->Texto(fila1, c);
        vsData->FijarTexto(fila1, c, vsData->Texto(fila2, c));
        vsData->FijarTexto(fila2, c, t);
    }
    // Kept before the next line overwrites it; otherwise both rows would end with the second row's
    // tick.
    const bool marcada = vsData->Casilla(fila1, colWebService);
    vsData->FijarCasilla(fila1, colWebService, vsData->Casilla(fila2, colWebService));
    vsData->FijarCasilla(fila2, colWebService, marcada);
}

void frmCat_Conexiones::SubirPrioridad()
{
    const int f = vsData->FilaActual();
    // Row 1 is already at the top, and going on from it would swap an entry with the heading.
    if (f < 2 || f >= vsData->Filas())
        return;
    Intercambiar(f, f - 1);
    // The selection follows the moved entry, so pressing the button again moves the same one
    // further.
    vsData->FijarFilaActual(f - 1);
    Tag = CambiosSi;
}

void frmCat_Conexiones::BajarPrioridad()
{
    const int f = vsData->FilaActual();
    // With 3 entries Filas() is 4: row 3 is the last and stops here, while row 2 can still go down
    // to 3.
    if (f < 1 || f >= vsData->Filas() - 1)
        return;
    Intercambiar(f, f + 1);
    vsData->FijarFilaActual(f + 1);
    Tag = CambiosSi;
}

void frmCat_Conexiones::Unload()
{
    // Saving comes before the reload below, since the login window reads its entries from the file
    // and not from this grid.
    if (Tag == CambiosSi)
        GuardarConexiones();
    fLogin* login = Pantallas::cargada<fLogin>();
    if (!login)
        return;
    // Reloaded before the login window is active again: its automatic login (when the command line
    // asked for one) then uses the list as it is now.
    login->CargarConexiones();
    // Opened through the login window's button the forms layer gives the login window back; opened
    // any other way, the list does it itself.
    if (login != Llamador()) {
        // Enabled first, because a disabled window cannot take the keyboard focus.
        login->setEnabled(true);
        login->DarFoco();
    }
}

} // namespace tramonta
