/*
 * Shows the login window and takes the user from typed credentials to the main menu. Load fills
 * the company list from the settings file, and Activate, which needs that list, can log in by
 * itself with the session's command-line values. Ingresar checks the fields and picks the kind of
 * login; IngresarSistema asks the server, records the user in Sesion and runs the steps other code
 * has placed in PasosIngreso. Sesion carries the result to the rest of the program, and ingresado_
 * tells Unload whether closing the window ends it.
 */
#include "shell/fLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Empresa.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Ini.h"
#include "shell/Inicio.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Column positions in the company list. The order must match the values CargarConexiones passes to
// AgregarItem, or the server would be read from another column.
enum Columna { NOMBRE, SERVER, DATABASE, WS1, WS2, WEBSERVICE };

} // namespace

// One shared set of steps for the whole run. Each step may be unset, so it is tested before it is
// called.
PasosDelIngreso& PasosIngreso()
{
    static PasosDelIngreso p;
    return p;
}

// The server goes into the text as it is, and a ";" in it would start another property, so
// IngresarSistema checks the value before calling this. "dbmssocn" selects TCP/IP.
QString CadenaConexionCatalogo(const QString& servidor)
{
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=qor;Initial Catalog=TramontaOne;Data Source=") +
           servidor + QStringLiteral(";Network Library=dbmssocn");
}

void EstiloTituloIngreso(Etiqueta* titulo)
{
    QFont f = titulo->font();
    // Relative to the label's own font: 10 points become 16.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
}

CajaTexto* CajaDeIngreso(const QString& nombre, QWidget* padre, bool esClave)
{
    auto* caja = new CajaTexto(nombre, padre);
    caja->setMaxLength(20);
    if (esClave)
        caja->setEchoMode(QLineEdit::Password);
    caja->FiltroTecla = FiltroMinusculas;
    caja->SeleccionarAlEnfocar(true);
    return caja;
}

fLogin::fLogin() : Pantalla(QStringLiteral("fLogin"))
{
    Modulo = new Etiqueta(QStringLiteral("Modulo"), this);
    EstiloTituloIngreso(Modulo);
    // Said on the window itself, not in a box: an automatic login must not wait on a click.
    lblEquipo = new Etiqueta(QStringLiteral("lblEquipo"), this, AvisoNombreEquipo());
    lblEquipo->setWordWrap(true);
    // A hidden label takes no room in the layout, so the window closes up when there is nothing to
    // say.
    lblEquipo->setVisible(!lblEquipo->Caption().isEmpty());

    IdConexion = new ComboCodigo(QStringLiteral("IdConexion"), this);
    tUsuario = CajaDeIngreso(QStringLiteral("tUsuario"), this, false);
    tClave = CajaDeIngreso(QStringLiteral("tClave"), this, true);
    cLogIn = Nombrado(new QPushButton(QStringLiteral("Ingresar"), this), "cLogIn");
    cEmpresas = Nombrado(new QPushButton(QStringLiteral("Administrar Empresas"), this), "cEmpresas");
    cSalir = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "cSalir");
    cLogIn->setDefault(true);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    campos->addWidget(IdConexion, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Usuario:"), this), 1, 0);
    campos->addWidget(tUsuario, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Contraseña:"), this), 2, 0);
    campos->addWidget(tClave, 2, 1);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cEmpresas);
    botones->addStretch(1);
    botones->addWidget(cLogIn);
    botones->addWidget(cSalir);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Modulo);
    todo->addWidget(lblEquipo);
    todo->addSpacing(12);
    todo->addLayout(campos);
    todo->addSpacing(12);
    todo->addLayout(botones);
    setMinimumWidth(460);
    // Each call places the second control after the first, so the pairs must stay chained in this
    // order. Tab goes from the password to "Ingresar" first, although "Administrar Empresas"
    // stands to its left.
    setTabOrder(IdConexion, tUsuario);
    setTabOrder(tUsuario, tClave);
    setTabOrder(tClave, cLogIn);
    setTabOrder(cLogIn, cEmpresas);
    setTabOrder(cEmpresas, cSalir);

    MoverConEnterYEsc(true);
    connect(cLogIn, &QPushButton::clicked, this, &fLogin::Ingresar);
    connect(cEmpresas, &QPushButton::clicked, this, &fLogin::AbrirEmpresas);
    connect(cSalir, &QPushButton::clicked, this, [] { Terminar(0); });
}

void fLogin::Load()
{
    CargarConexiones();
    // Clears what an earlier login may have left; only an accepted login sets it again.
    Sesion.CambiarClave = false;
}

void fLogin::CargarConexiones()
{
    // Emptied first, so loading again does not double the entries.
    IdConexion->Limpiar();
    Sesion.ArchivoIni = RutaVeloraIni();
    // Each column is kept as read, so a ";" inside a value cannot shift the server into another column.
    for (const DatosConexion& d : LeerConexiones(Sesion.ArchivoIni))
        IdConexion->AgregarItem({d.NOMBRE, d.SERVER, d.DATABASE, d.WS1, d.WS2, d.WEBSERVICE});
    IdConexion->Seleccionar(0);
}

void fLogin::Activate()
{
    if (Sesion.AutoIngreso != 1)
        return;
    tUsuario->setText(Sesion.UsuarioCmd);
    tClave->setText(Sesion.ClaveCmd);
    // Positions count from 0, so "2" picks the third entry. Text that holds no number is read as 0
    // and picks the first.
    IdConexion->Seleccionar(int(ValorNumerico(Sesion.ConexionCmd).parteEntera()));
    Ingresar();
}

// The checks run in order and the first that fails ends the attempt, leaving the window open. An
// automatic login passes through the same checks.
void fLogin::Ingresar()
{
    if (!ServiciosComprobados())
        return;
    if (tUsuario->text().isEmpty()) {
        MensajeError(QStringLiteral("Ingrese codigo de usuario"));
        tUsuario->setFocus();
        return;
    }
    if (tClave->text().isEmpty()) {
        MensajeError(QStringLiteral("Ingrese su contraseña"));
        tClave->setFocus();
        return;
    }
    // The list can be empty when the settings file holds no connections, so a selection cannot be
    // assumed.
    if (IdConexion->Indice() < 0) {
        MensajeError(
            QStringLiteral("No hay una empresa seleccionada. Agréguela con \"Administrar Empresas\"."));
        return;
    }
    // Compared as a number: an empty or unreadable column counts as 0 and leads to the ordinary
    // login.
    if (!ValorNumerico(IdConexion->Columna(IdConexion->Indice(), WEBSERVICE)).esCero())
        IngresarWebService();
    else
        IngresarSistema();
}

void fLogin::IngresarWebService()
{
    MensajeError(QStringLiteral("No implementado"));
}

// Every early return leaves ingresado_ false and the window open, so the user can try again unless
// the program is already ending.
void fLogin::IngresarSistema()
{
    const int entrada = IdConexion->Indice();
    const QString servidor = IdConexion->Columna(entrada, SERVER);
    const QString nombreConexion = IdConexion->Columna(entrada, NOMBRE);
    PasosDelIngreso& pasos = PasosIngreso();
    // The settings file may have been edited by hand: its value is checked again here.
    if (!ValorConexionAceptable(servidor)) {
        MensajeError(MensajeServidorNoValido);
        return;
    }
    Sesion.CadenaConexion = CadenaConexionCatalogo(servidor);

    auto ingreso = [&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetUsuarios"))
                                       .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("03")))
                                       .Param(QStringLiteral("@IdUsuario"), Valor(tUsuario->text()))
                                       .Param(QStringLiteral("@Contrasena"), Valor(tClave->text()))
                                       .Param(QStringLiteral("@Modulo"), Valor(Sesion.CodigoModulo)));
        // An answer that does not say "accepted" is no acceptance.
        if (rs.Fin() || !rs.TieneColumna(QStringLiteral("Error")) || rs["Error"].esNulo())
            return op.MostrarError(QStringLiteral("El servidor no devolvió la respuesta del ingreso."));
        // An empty text means accepted; anything else is the server's reason for refusing. The
        // session's user fields are written only after this point, so a refusal leaves them as
        // they were.
        if (const QString error = rs["Error"].aTexto(); !error.isEmpty())
            return op.MostrarError(error);
        Sesion.NombreUsuario = TextoMostrado(rs["Usuario"]);
        Sesion.IdUsuario = tUsuario->text();
        Sesion.Servidor = servidor;
        // A Null is read as 0, so no password change is asked for.
        Sesion.CambiarClave = ValorNumerico(rs["ResetPassword"]) == Decimal(1);
        rs.Cerrar();
        // Called once the session holds the user, so the step can rely on those fields.
        if (pasos.CargarMenu)
            pasos.CargarMenu();
    };
    if (!EjecutarOperacion(ingreso, QStringLiteral("S"), 10))
        return;

    // The wait cursor lasts through the two steps below, and its scope ends it on the early
    // returns as well.
    CursorEspera espera;

    if (!CargarSysData())
        return;
    // An unset step counts as passed. The check in Version.cpp reads the user, password and entry
    // from this window, so it must come before Cerrar.
    if (pasos.VerificarActualizacion && !pasos.VerificarActualizacion())
        return;
    if (pasos.BarraDeEstado)
        pasos.BarraDeEstado(Sesion.NombreUsuario, nombreConexion, Sesion.VersionPrograma);
    // Ended by hand, since the menu would otherwise appear while the wait cursor is still on.
    espera.Terminar();
    if (pasos.MostrarMenu)
        pasos.MostrarMenu();
    // Must be set before Cerrar, because Unload ends the program while it is false.
    ingresado_ = true;
    Cerrar();
    // Runs after the window is closed and uses only Sesion and the shared steps, not the window's
    // controls.
    if (Sesion.CambiarClave && pasos.PedirCambioClave)
        pasos.PedirCambioClave();
}

void fLogin::AbrirEmpresas()
{
    // Two things can be absent: the step itself, and the screen it answers. In both cases nothing
    // opens.
    if (!PasosIngreso().ListaConexiones)
        return;
    if (Pantalla* lista = PasosIngreso().ListaConexiones())
        Pantallas::abrirModal(this, lista);
}

void fLogin::Unload()
{
    // Closing the login window without logging in leaves nothing on screen: the program ends.
    if (!ingresado_)
        Terminar(0);
}

} // namespace tramonta
