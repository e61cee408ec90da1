#pragma once
// The login window: the connection entries of the settings file, user and password, the database
// login and the start-up chain that follows it (company settings, version check, menu). It logs
// in by itself, each time it becomes active, when the command line gave user, password and entry.
// The title and the user and password boxes are built here for the other login window too.
#include <QPushButton>
#include <functional>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

// The steps of the chain that belong to other screens; src/app fills them at start-up. An empty
// step is skipped.
struct PasosDelIngreso {
    // Loads the menu screen (it lists its groups as it loads), right after the login is accepted.
    std::function<void()> CargarMenu;
    // The version check; false when the program is ending (updater started or version refused).
    std::function<bool()> VerificarActualizacion;
    // Panels 1 to 3 of the menu's status bar.
    std::function<void(const QString& usuario, const QString& conexion, const QString& version)>
        BarraDeEstado;
    std::function<void()> MostrarMenu;
    // Runs after the menu is shown when the server demands a new password (Sesion.CambiarClave).
    std::function<void()> PedirCambioClave;
    // Creates (or finds) the connection list; the login window then disables itself and shows it.
    // The list reloads the login window's entries (CargarConexiones) when it closes, before the
    // login window is active again, so an automatic login then uses the mended list.
    std::function<Pantalla*()> ListaConexiones;
};
PasosDelIngreso& PasosIngreso();

// What both login windows build alike: the title in large bold letters, centred; and the user and
// password boxes, 20 characters typed in lower case and selected whole when entered, the password's
// hidden.
void EstiloTituloIngreso(Etiqueta* titulo);
CajaTexto* CajaDeIngreso(const QString& nombre, QWidget* padre, bool esClave);

// The connection string of the main catalogue on `servidor`, without any password: the password
// of the shared login comes from the credentials file when the connection opens.
QString CadenaConexionCatalogo(const QString& servidor);

class fLogin : public Pantalla
{
    Q_OBJECT
public:
    fLogin();

    // Columns NOMBRE, SERVER, DATABASE, WS1, WS2, WEBSERVICE; only the first is shown.
    ComboCodigo* IdConexion;
    CajaTexto* tUsuario;
    CajaTexto* tClave;
    QPushButton* cLogIn;
    QPushButton* cEmpresas;
    QPushButton* cSalir;
    Etiqueta* Modulo;
    // Which name the registers know this computer by, where its host name is not that name.
    Etiqueta* lblEquipo;

    // (Re)fills IdConexion from the settings file and selects the first entry.
    void CargarConexiones();
    void IngresarSistema();
    void IngresarWebService();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;

private:
    void Ingresar();
    void AbrirEmpresas();
    bool ingresado_ = false;
};

} // namespace tramonta
