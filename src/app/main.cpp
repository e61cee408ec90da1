#include "app/Opciones.h"
#include "platform/forms/Aplicacion.h"
#include "shell/Inicio.h"
#include "shell/frmCat_Conexiones.h"
#include "shell/frmMenu.h"
#include "suitedb/SuiteDb.h"

int main(int argc, char** argv)
{
    tramonta::Aplicacion app(argc, argv);
    tramonta::PrepararSuiteDb();
    tramonta::ConectarMenu();
    tramonta::ConectarConexiones();
    tramonta::RegistrarOpcionesMonedas();
    tramonta::RegistrarOpcionesCajas();
    tramonta::RegistrarOpcionesOperadores();
    tramonta::RegistrarOpcionesCobros();
    tramonta::EnlazarCobro();
    tramonta::Main();
    return app.exec();
}
