// The one list of what the subsystems register at start-up: main calls it, and so do the tests that
// check every option against the menu.
#include "app/Opciones.h"

namespace tramonta
{

void RegistrarOpciones()
{
    RegistrarOpcionesMonedas();
    RegistrarOpcionesCajas();
    RegistrarOpcionesOperadores();
    RegistrarOpcionesCobros();
    RegistrarOpcionesFacturasSinFirma();
    RegistrarPantallasPeriodo();
    RegistrarOpcionesReportesCobros();
    RegistrarOpcionesCortes();
}

} // namespace tramonta
