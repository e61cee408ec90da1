#pragma once
// Menu options of the subsystems, registered at start-up (each subsystem adds its own function, and
// RegistrarOpciones calls it).

namespace tramonta
{

// Every option and hand-over below, as the program registers them at its start.
void RegistrarOpciones();

// "XC00" currencies, "XC01" system banks, "XM08" collection exchange rates.
void RegistrarOpcionesMonedas();
// "XC02" cash registers.
void RegistrarOpcionesCajas();

// "XM00".."XM04" the register operations through the register selector, and the pending orders.
void RegistrarOpcionesCobros();

// The register selector's hand-overs to the opening, the closing count and the confirmation.
void RegistrarPantallasPeriodo();

// "XC03" card operators; the register list's "Equipos" opens the authorised workstations.
void RegistrarOpcionesOperadores();

// "XM05" the invoices without electronic signature.
void RegistrarOpcionesFacturasSinFirma();

// "XR00" collections report, "XR01" / "XR02" collections by register (payments / invoices), "XR03"
// the closing report screen.
void RegistrarOpcionesReportesCobros();

// "XM06" / "XM07" deposit slips (entering / validating); the cut screen for the register selector.
void RegistrarOpcionesCortes();

} // namespace tramonta
