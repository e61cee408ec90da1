#pragma once
// An image list as the screens use it: images counted from 1, each with an optional key.
#include <QImage>
#include <QString>
#include <vector>

namespace tramonta
{

class ListaImagenes
{
public:
    int Cantidad() const { return int(imagenes_.size()); }
    // Inserts at position `indice` (1 = first; Cantidad() + 1 appends). False when the position
    // is outside the list or the key is already in use.
    bool Agregar(int indice, const QString& clave, const QImage& imagen);
    // A null image outside 1..Cantidad() or for an unknown key.
    QImage Imagen(int indice) const;
    QImage Imagen(const QString& clave) const;
    QString Clave(int indice) const;
    void Quitar(int indice);

private:
    struct Elemento {
        QString clave;
        QImage imagen;
    };
    std::vector<Elemento> imagenes_;
};

} // namespace tramonta
