#pragma once
// The rows of one command, fully fetched. Columns are found by name without regard to case. A
// result set keeps the connection it came from alive until it is closed.
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "db/Valor.h"

namespace tramonta
{

class Recordset
{
public:
    using Fila = std::vector<Valor>;

    Recordset() = default;
    Recordset(QStringList columnas, std::vector<Fila> filas);

    bool Fin() const { return actual_ >= filas_.size(); }
    void Siguiente()
    {
        if (!Fin())
            ++actual_;
    }
    void Primero() { actual_ = 0; }
    int Filas() const { return static_cast<int>(filas_.size()); }

    // Column of the current row. A missing column, or a read past the last row, throws ErrorBaseDatos.
    const Valor& operator[](const QString& columna) const;
    const Valor& operator[](const char* columna) const;
    bool TieneColumna(const QString& columna) const { return indice(columna) >= 0; }
    const QStringList& Columnas() const { return columnas_; }
    const std::vector<Fila>& TodasLasFilas() const { return filas_; }
    // The rows handed over, for a caller that makes its own answer of them; none are left here.
    std::vector<Fila> TomarFilas()
    {
        actual_ = 0;
        return std::exchange(filas_, {});
    }

    // Releases the rows and the connection they came from.
    void Cerrar();
    bool Abierto() const { return abierto_; }

    void RetenerConexion(std::shared_ptr<void> conexion) { conexion_ = std::move(conexion); }

private:
    int indice(const QString& columna) const;
    int indice(const char* columna) const;
    const Valor& valor(int indice, const QString& columna) const;

    QStringList columnas_;
    std::vector<Fila> filas_;
    size_t actual_ = 0;
    bool abierto_ = true;
    std::shared_ptr<void> conexion_;
};

} // namespace tramonta
