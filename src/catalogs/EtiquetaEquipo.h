#pragma once
// The line the register screens show where this computer's host name is not the name the registers
// know it by (cut to 15 characters, or without its domain): that name, which is the one to authorise.
#include <QLabel>

namespace tramonta
{

// A label named "NombreEsteEquipo" saying "Este equipo se autoriza como <name> (se llama <host>)",
// hidden where the host name is the workstation's name itself.
QLabel* EtiquetaNombreEsteEquipo(QWidget* padre);

} // namespace tramonta
