/*
 * Logs a user in against the chosen entry's own catalogue and then starts the menu. Load fills the
 * combo and two parallel lists from the settings file; Ingresar uses the combo's position to pick
 * server and catalogue from them, builds the connection string and looks for the user's row. Once
 * the row is found it fills the session, and the remaining steps run in a fixed order through the
 * hooks of PasosIngreso. The flag ingresado_ tells Unload whether closing means the login is done
 * or the program should end.
 */
#include "shell/frmLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/forms/Terminar.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/Inicio.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/fLogin.h"

namespace tramonta
{

namespace
{

// The connection string of the entry's own catalogue, without any password: the password of the
// shared login comes from the credentials file when the connection opens.
QString cadenaConexion(const QString& servidor, const QString& catalogo)
{
    // Both values go in as they are, and a semicolon inside one would begin another key; Ingresar
    // tests them before calling. The network library named at the end is the TCP/IP one.
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=qor;Initial Catalog=") +
           catalogo + QStringLiteral(";Data Source=") + servidor +
           QStringLiteral(";Network Library=dbmssocn");
}

} // namespace

frmLogin::frmLogin() : Pantalla(QStringLiteral("frmLogin"))
{
    Caption(QStringLiteral("Tramonta Caja ®"));
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("Tramonta Caja"));
    EstiloTituloIngreso(Label1);
    tVersion = new Etiqueta(QStringLiteral("tVersion"), this);
    tFecha = new Etiqueta(QStringLiteral("tFecha"), this);

    tUsuario = CajaDeIngreso(QStringLiteral("tUsuario"), this, false);
    tClave = CajaDeIngreso(QStringLiteral("tClave"), this, true);
    tConexion = new ComboCodigo(QStringLiteral("tConexion"), this);
    cIngresar = Nombrado(new QPushButton(QStringLiteral("Ingresar"), this), "cIngresar");
    cSalir = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "cSalir");
    cIngresar->setDefault(true);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Usuario:"), this), 0, 0);
    campos->addWidget(tUsuario, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Clave:"), this), 1, 0);
    campos->addWidget(tClave, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Conectarse a:"), this), 2, 0);
    campos->addWidget(tConexion, 2, 1);
    campos->setColumnStretch(1, 1);
    auto* version = new QHBoxLayout;
    version->addWidget(tVersion);
    version->addStretch(1);
    version->addWidget(tFecha);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cIngresar);
    botones->addWidget(cSalir);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addSpacing(12);
    todo->addLayout(campos);
    todo->addLayout(version);
    todo->addSpacing(12);
    todo->addLayout(botones);
    setMinimumWidth(420);
    setTabOrder(tUsuario, tClave);
    setTabOrder(tClave, tConexion);
    setTabOrder(tConexion, cIngresar);
    setTabOrder(cIngresar, cSalir);

    MoverConEnterYEsc(true);
    connect(cIngresar, &QPushButton::clicked, this, &frmLogin::Ingresar);
    connect(cSalir, &QPushButton::clicked, this, [] { Terminar(0); });
}

void frmLogin::Load()
{
    tVersion->Caption(QStringLiteral("Version: ") + Sesion.VersionPrograma);
    tFecha->Caption(QStringLiteral("De fecha: ") + Sesion.FechaVersion);
    Sesion.ArchivoIni = RutaVeloraIni();
    // The combo and both lists are emptied together, because an entry is known by having the same
    // position in the three of them.
    tConexion->Limpiar();
    Servidores.clear();
    BasesDatos.clear();
    for (const DatosConexion& d : LeerConexiones(Sesion.ArchivoIni)) {
        tConexion->AgregarItem({d.NOMBRE});
        Servidores << d.SERVER;
        BasesDatos << d.DATABASE;
    }
    // With no entries in the file there is nothing to select, and Ingresar then stops at its range
    // check.
    tConexion->Seleccionar(0);
}

void frmLogin::Activate()
{
    // Another value than 1 leaves the window waiting for the user to type.
    if (Sesion.AutoIngreso != 1)
        return;
    tUsuario->setText(Sesion.UsuarioCmd);
    tClave->setText(Sesion.ClaveCmd);
    // The command line gives the entry as text, and its whole part is used as a position from 0:
    // "0" is the first entry and "2" the third.
    tConexion->Seleccionar(int(ValorNumerico(Sesion.ConexionCmd).parteEntera()));
    Ingresar();
}

void frmLogin::Ingresar()
{
    if (!ServiciosComprobados())
        return;
    const int k = tConexion->Indice();
    // The position is checked against the lists before they are indexed; a negative one means that
    // no entry is selected.
    if (k < 0 || k >= Servidores.size()) {
        MensajeError(QStringLiteral("No hay una conexión seleccionada."));
        return;
    }
    const QString servidor = Servidores[k];
    const QString nombreConexion = tConexion->Texto();
    // The settings file may have been edited by hand: its values are checked again here.
    if (!ValorConexionAceptable(servidor) || !ValorConexionAceptable(BasesDatos[k])) {
        MensajeError(MensajeServidorNoValido);
        return;
    }
    // Set before the operation below starts, because the query has to go to the catalogue of this
    // entry.
    Sesion.CadenaConexion = cadenaConexion(servidor, BasesDatos[k]);

    auto ingreso = [&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Sentencia(SentenciaUsuario)
                                       .Param(QStringLiteral("@IdUsuario"), Valor(tUsuario->text()))
                                       .Param(QStringLiteral("@Clave"), Valor(tClave->text())));
        // No row means that the user or the password did not match, and the message does not say
        // which. The recordset is closed before the connection it came from, and the next try sets
        // its own connection string.
        if (rs.Fin()) {
            rs.Cerrar();
            CerrarConexion();
            return op.MostrarError(QStringLiteral("USUARIO O CLAVE INVALIDA"), QStringLiteral("ERROR"));
        }
        // The session takes the user's name, id and server after a row was found, so a refused
        // login does not overwrite them.
        Sesion.NombreUsuario = TextoMostrado(rs["Nombre"]);
        Sesion.IdUsuario = tUsuario->text();
        Sesion.Servidor = servidor;
    };
    // On failure the window stays open with ingresado_ still false, and the user can try again.
    if (!EjecutarOperacion(ingreso))
        return;

    CursorEspera espera;
    PasosDelIngreso& pasos = PasosIngreso();
    // The company settings come first, since the menu takes its logo and company name from SYSDATA
    // when it becomes active.
    if (!CargarSysData())
        return;
    // A missing step counts as passed; a step that is there and returns false stops the chain
    // before the menu is shown.
    if (pasos.VerificarActualizacion && !pasos.VerificarActualizacion())
        return;
    if (pasos.BarraDeEstado)
        pasos.BarraDeEstado(Sesion.NombreUsuario, nombreConexion, Sesion.VersionPrograma);
    // The wait cursor is ended by hand here, as the object would otherwise keep it until this
    // method returns, with the menu already on screen.
    espera.Terminar();
    if (pasos.MostrarMenu)
        pasos.MostrarMenu();
    // Must come before Cerrar: Unload reads it, and a false value there would end the program just
    // after a good login.
    ingresado_ = true;
    Cerrar();
}

void frmLogin::Unload()
{
    // Closing the window without logging in leaves nothing on screen: the program ends.
    if (!ingresado_)
        Terminar(0);
}

} // namespace tramonta
