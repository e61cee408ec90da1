#pragma once
// The rows of one command, fully fetched. Columns are found by name without regard to case. A
// result set keeps the connection it came from alive until it is closed.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "db/Valor.h"

namespace tramonta
{

// The cells of an answer as a reader takes them, row after row. An answer can hold tens of
// thousands of rows: they are kept in a few large blocks, not one allocation per row, and a block
// once filled is never moved.
class CeldasLeidas
{
public:
    static constexpr size_t FilasPorBloque = 512;

    // `filasPrevistas`: how many rows the caller knows will come, so that a few rows do not reserve a
    // whole block; a reader that cannot know leaves it.
    explicit CeldasLeidas(size_t columnas, size_t filasPrevistas = FilasPorBloque)
        : ancho_(columnas), previstas_(filasPrevistas)
    {
    }

    // The next cell, made in place; a row is whole after as many cells as there are columns.
    template <class... A> Valor& Agregar(A&&... a)
    {
        EmpezarFila();
        return AgregarEnFila(std::forward<A>(a)...);
    }
    // For a reader that adds a whole row at a time: room for the row is made once, and its cells
    // then go in through AgregarEnFila, as many as there are columns.
    void EmpezarFila()
    {
        if (bloques_.empty() || bloques_.back().size() == FilasPorBloque * ancho_)
            nuevoBloque();
    }
    template <class... A> Valor& AgregarEnFila(A&&... a)
    {
        return bloques_.back().emplace_back(std::forward<A>(a)...);
    }
    // For answers whose columns are none: the rows are counted all the same.
    void FilaSinColumnas() { ++sinColumnas_; }
    // The last whole row, for a reader that works on it while it is at hand; empty without one.
    std::span<Valor> UltimaFila()
    {
        if (ancho_ == 0 || bloques_.empty() || bloques_.back().size() < ancho_)
            return {};
        return {bloques_.back().data() + bloques_.back().size() - ancho_, ancho_};
    }
    // Drops the last whole row.
    void QuitarUltimaFila()
    {
        if (ancho_ == 0) {
            if (sinColumnas_ > 0)
                --sinColumnas_;
            return;
        }
        if (!bloques_.empty() && bloques_.back().size() >= ancho_)
            bloques_.back().erase(bloques_.back().end() - std::ptrdiff_t(ancho_), bloques_.back().end());
    }

    size_t Columnas() const { return ancho_; }
    size_t Filas() const
    {
        if (ancho_ == 0)
            return sinColumnas_;
        if (bloques_.empty())
            return 0;
        return (bloques_.size() - 1) * FilasPorBloque + bloques_.back().size() / ancho_;
    }

private:
    friend class Recordset;
    void nuevoBloque()
    {
        const size_t hechas = bloques_.size() * FilasPorBloque;
        const size_t filas =
            previstas_ > hechas ? std::min(previstas_ - hechas, FilasPorBloque) : FilasPorBloque;
        bloques_.emplace_back();
        bloques_.back().reserve(filas * ancho_);
    }

    size_t ancho_;
    size_t previstas_;
    size_t sinColumnas_ = 0;
    std::vector<std::vector<Valor>> bloques_;
};

class Recordset
{
public:
    using Fila = std::vector<Valor>;
    // One row's values in the columns' order, valid while the result set holds them.
    using VistaFila = std::span<const Valor>;

    // Every row, each seen as a VistaFila.
    class TodasLas
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = VistaFila;
            using difference_type = std::ptrdiff_t;
            iterator(const Recordset* rs, size_t i) : rs_(rs), i_(i) {}
            VistaFila operator*() const { return rs_->fila(i_); }
            iterator& operator++()
            {
                ++i_;
                return *this;
            }
            bool operator==(const iterator& o) const { return i_ == o.i_; }

        private:
            const Recordset* rs_;
            size_t i_;
        };
        explicit TodasLas(const Recordset& rs) : rs_(&rs) {}
        iterator begin() const { return {rs_, 0}; }
        iterator end() const { return {rs_, rs_->filas_}; }
        size_t size() const { return rs_->filas_; }
        bool empty() const { return rs_->filas_ == 0; }
        VistaFila operator[](size_t i) const { return rs_->fila(i); }

    private:
        const Recordset* rs_;
    };

    Recordset() = default;
    Recordset(const Recordset&) = default;
    Recordset& operator=(const Recordset&) = default;
    // A result set moved from is left without rows.
    Recordset(Recordset&& o) noexcept { *this = std::move(o); }
    Recordset& operator=(Recordset&& o) noexcept
    {
        if (this == &o)
            return *this;
        columnas_ = std::move(o.columnas_);
        ancho_ = std::exchange(o.ancho_, 0);
        filas_ = std::exchange(o.filas_, 0);
        bloques_ = std::move(o.bloques_);
        o.bloques_.clear();
        actual_ = std::exchange(o.actual_, 0);
        abierto_ = o.abierto_;
        conexion_ = std::move(o.conexion_);
        return *this;
    }
    Recordset(QStringList columnas, std::vector<Fila> filas);
    // The cells as the reader left them; the columns are as many as it was made for.
    Recordset(QStringList columnas, CeldasLeidas celdas);

    bool Fin() const { return actual_ >= filas_; }
    void Siguiente()
    {
        if (!Fin())
            ++actual_;
    }
    void Primero() { actual_ = 0; }
    int Filas() const { return static_cast<int>(filas_); }
    // The rows its memory holds room for: its rows, and what its last block reserved beyond them.
    size_t FilasReservadas() const;

    // Column of the current row. A missing column, or a read past the last row, throws ErrorBaseDatos.
    const Valor& operator[](const QString& columna) const;
    const Valor& operator[](const char* columna) const;
    bool TieneColumna(const QString& columna) const { return indice(columna) >= 0; }
    const QStringList& Columnas() const { return columnas_; }
    TodasLas TodasLasFilas() const { return TodasLas(*this); }
    // A cell by row and column place, for a caller that moves the values out into its own answer.
    Valor& Celda(size_t fila, size_t columna)
    {
        return bloques_[fila / FilasPorBloque][(fila % FilasPorBloque) * ancho_ + columna];
    }
    const Valor& Celda(size_t fila, size_t columna) const
    {
        return bloques_[fila / FilasPorBloque][(fila % FilasPorBloque) * ancho_ + columna];
    }

    // Keeps only the first `filas` rows: for a caller that moved the rows it keeps to the front.
    void QuedarseConPrimeras(size_t filas);

    // Releases the rows and the connection they came from.
    void Cerrar();
    bool Abierto() const { return abierto_; }

    void RetenerConexion(std::shared_ptr<void> conexion) { conexion_ = std::move(conexion); }

private:
    static constexpr size_t FilasPorBloque = CeldasLeidas::FilasPorBloque;

    VistaFila fila(size_t i) const
    {
        if (ancho_ == 0)
            return {};
        return {bloques_[i / FilasPorBloque].data() + (i % FilasPorBloque) * ancho_, ancho_};
    }
    int indice(const QString& columna) const;
    int indice(const char* columna) const;
    const Valor& valor(int indice, const QString& columna) const;

    QStringList columnas_;
    size_t ancho_ = 0;
    size_t filas_ = 0;
    std::vector<std::vector<Valor>> bloques_;
    size_t actual_ = 0;
    bool abierto_ = true;
    std::shared_ptr<void> conexion_;
};

} // namespace tramonta
