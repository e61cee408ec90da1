/*
 * Keeps the images in a vector in position order and finds them by position, counted from 1, or by
 * key; inserting or removing one shifts the positions after it.
 */
#include "shell/ListaImagenes.h"

namespace tramonta
{

bool ListaImagenes::Agregar(int indice, const QString& clave, const QImage& imagen)
{
    // With 3 images, position 4 is accepted and inserts at the vector's end; 0 and 5 are refused.
    if (indice < 1 || indice > Cantidad() + 1)
        return false;
    if (!clave.isEmpty() && !Imagen(clave).isNull())
        return false;
    imagenes_.insert(imagenes_.begin() + (indice - 1), Elemento{clave, imagen});
    return true;
}

QImage ListaImagenes::Imagen(int indice) const
{
    if (indice < 1 || indice > Cantidad())
        return {};
    return imagenes_[size_t(indice - 1)].imagen;
}

QImage ListaImagenes::Imagen(const QString& clave) const
{
    // An empty key matches nothing, so images without one are reached by position only.
    for (const auto& e : imagenes_)
        if (!clave.isEmpty() && e.clave == clave)
            return e.imagen;
    return {};
}

QString ListaImagenes::Clave(int indice) const
{
    if (indice < 1 || indice > Cantidad())
        return {};
    return imagenes_[size_t(indice - 1)].clave;
}

void ListaImagenes::Quitar(int indice)
{
    if (indice >= 1 && indice <= Cantidad())
        imagenes_.erase(imagenes_.begin() + (indice - 1));
}

} // namespace tramonta
