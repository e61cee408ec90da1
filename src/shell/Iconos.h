#pragma once
// The program's own icons for menus and lists: 26 images of 32 by 32 pixels drawn on a transparent
// ground, each with a key naming what it shows.
#include <QImage>
#include <QString>
#include <vector>

namespace tramonta
{

struct Icono {
    QString clave;
    QImage imagen;
};

std::vector<Icono> IconosDelPrograma();

} // namespace tramonta
