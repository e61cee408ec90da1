#include "collections/SalidaFactura.h"

namespace tramonta
{

namespace
{

SalidaFactura& salida()
{
    static SalidaFactura s;
    return s;
}

} // namespace

void FijarSalidaFactura(SalidaFactura s)
{
    salida() = std::move(s);
}

void EjecutarSalidaFactura(const QString& serie, long long numero)
{
    // A copy: the step may close the screen that called it, and with it whatever it owns.
    SalidaFactura s = salida();
    if (s)
        s(serie, numero);
}

} // namespace tramonta
