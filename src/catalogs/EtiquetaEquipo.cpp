#include "catalogs/EtiquetaEquipo.h"

#include "db/Conexion.h"

namespace tramonta
{

QLabel* EtiquetaNombreEsteEquipo(QWidget* padre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QStringLiteral("NombreEsteEquipo"));
    // The name a login gives is the one the server matches: authorising the full host name would
    // give this computer no register.
    const bool otro = !AvisoNombreEquipo().isEmpty();
    if (otro)
        l->setText(QStringLiteral("Este equipo se autoriza como %1 (se llama %2)")
                       .arg(NombreDeEsteEquipo(), NombreHostDeEsteEquipo()));
    l->setVisible(otro);
    return l;
}

} // namespace tramonta
