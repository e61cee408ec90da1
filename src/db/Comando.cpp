/*
 * Finds a command's parameter by scanning them in the order added; the first match wins.
 */
#include "db/Comando.h"

namespace tramonta
{

const Valor* Comando::parametro(const QString& nombre) const
{
    QString buscado = nombre.startsWith(QLatin1Char('@')) ? nombre : QLatin1Char('@') + nombre;
    // The answer points into parametros_, so a later Param may invalidate it.
    for (const auto& p : parametros_)
        if (p.nombre.compare(buscado, Qt::CaseInsensitive) == 0)
            return &p.valor;
    return nullptr;
}

} // namespace tramonta
