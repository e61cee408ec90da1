#include "db/Recordset.h"

namespace tramonta {

Recordset::Recordset(QStringList columnas, std::vector<Fila> filas)
    : columnas_(std::move(columnas)), filas_(std::move(filas))
{
    for (auto& f : filas_)
        f.resize(columnas_.size());
}

int Recordset::indice(const QString& columna) const
{
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(columna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Valor& Recordset::operator[](const QString& columna) const
{
    int i = indice(columna);
    if (i < 0)
        throw ErrorBaseDatos(QStringLiteral("No se encontró la columna '%1' en la respuesta del servidor.").arg(columna));
    if (Fin())
        throw ErrorBaseDatos(QStringLiteral("El servidor no devolvió ninguna fila."));
    return filas_[actual_][i];
}

void Recordset::Cerrar()
{
    abierto_ = false;
    conexion_.reset();
}

} // namespace tramonta
