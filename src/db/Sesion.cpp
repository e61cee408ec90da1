/*
 * Defines the one login record that the program shares through its extern declaration.
 */
#include "db/Sesion.h"

namespace tramonta
{
RegistroSesion Sesion;
}
