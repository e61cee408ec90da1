#pragma once
// An answer's rows as its reader fetched them, before any Valor is made: each cell's kind and
// bytes. For a consumer that reads the same answer again and again (a list refreshed every few
// seconds) and compares each row with what it kept of the last one: it makes cells only for the
// rows that differ. A back end that cannot hand its rows so answers a Recordset as always.
//
//   class MiLector : public LectorFilas { ... };
//   MiLector lector;
//   Recordset rs = conexion.Ejecutar(comando, lector); // rows to `lector` (Empezar was called),
//                                                      // or in `rs` as always
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/Valor.h"

namespace tramonta
{

// One cell as fetched: how the back end holds it and its bytes, valid until the next row. A whole
// number or a floating one is given by its own eight bytes.
struct CeldaCruda {
    enum class Tipo : uint8_t { Nulo, Entero, Real, Texto, Bytes };
    Tipo tipo = Tipo::Nulo;
    std::string_view bytes;
    long long entero = 0;
    double real = 0;

    static CeldaCruda DeEntero(long long n)
    {
        CeldaCruda c;
        c.tipo = Tipo::Entero;
        c.entero = n;
        return c;
    }
    static CeldaCruda DeReal(double d)
    {
        CeldaCruda c;
        c.tipo = Tipo::Real;
        c.real = d;
        return c;
    }
    static CeldaCruda DeBytes(Tipo tipo, std::string_view b)
    {
        CeldaCruda c;
        c.tipo = tipo;
        c.bytes = b;
        return c;
    }
};

// The Valor a cell of column `columna` becomes, made as the reader makes it for a Recordset. It may
// be kept and called after the answer is over, with cells kept as bytes (FilaGuardada).
using HacerValor = std::function<Valor(size_t columna, const CeldaCruda& celda)>;

// Takes an answer's rows raw. Empezar comes once before the first row (also for an answer without
// rows); a failure of the read is thrown after it, and the consumer then keeps nothing of it.
class LectorFilas
{
public:
    virtual ~LectorFilas() = default;
    // The columns; `forma` tells how their cells become values (two answers of the same `forma`
    // make the same value of the same bytes); `hacer` makes one.
    virtual void Empezar(const QStringList& columnas, const QByteArray& forma, HacerValor hacer) = 0;
    virtual void Fila(std::span<const CeldaCruda> celdas) = 0;
};

// Rows kept as their cells' kinds and bytes, one after another in one buffer: what a consumer keeps
// of the last answer to compare the next one with, byte for byte. Two rows whose kept bytes are
// equal hold the same cells.
class FilasEnBytes
{
public:
    // Appends a row of the cells at `cuales` (places in `celdas`).
    void Agregar(std::span<const CeldaCruda> celdas, std::span<const size_t> cuales)
    {
        for (size_t c : cuales)
            escribir(celdas[c]);
        inicios_.push_back(uint32_t(bytes_.size()));
    }
    // Appends a row kept before, as Fila gave it.
    void AgregarCrudo(std::string_view fila)
    {
        bytes_.append(fila.data(), fila.size());
        inicios_.push_back(uint32_t(bytes_.size()));
    }
    // The kept bytes of row `i`.
    std::string_view Fila(size_t i) const
    {
        const uint32_t desde = i == 0 ? 0 : inicios_[i - 1];
        return {bytes_.data() + desde, size_t(inicios_[i] - desde)};
    }
    // Whether the cells at `cuales` are those of row `i`, without writing them anywhere.
    bool Igual(size_t i, std::span<const CeldaCruda> celdas, std::span<const size_t> cuales) const
    {
        const std::string_view f = Fila(i);
        const char* p = f.data();
        const char* const fin = p + f.size();
        for (size_t c : cuales) {
            const CeldaCruda& celda = celdas[c];
            if (p == fin || *p != char(celda.tipo))
                return false;
            ++p;
            const std::string_view b = contenido(celda);
            uint32_t largo;
            if (size_t(fin - p) < sizeof largo)
                return false;
            std::memcpy(&largo, p, sizeof largo);
            p += sizeof largo;
            if (largo != b.size() || size_t(fin - p) < largo ||
                (largo > 0 && std::memcmp(p, b.data(), largo) != 0))
                return false;
            p += largo;
        }
        return p == fin;
    }
    // The cell `k` of row `i` as it was fetched (its bytes point into this buffer).
    CeldaCruda Celda(size_t i, size_t k) const
    {
        const std::string_view f = Fila(i);
        const char* p = f.data();
        for (size_t j = 0;; ++j) {
            const auto tipo = CeldaCruda::Tipo(*p++);
            uint32_t largo;
            std::memcpy(&largo, p, sizeof largo);
            p += sizeof largo;
            if (j == k) {
                CeldaCruda c = CeldaCruda::DeBytes(tipo, {p, largo});
                if (tipo == CeldaCruda::Tipo::Entero)
                    std::memcpy(&c.entero, p, sizeof c.entero);
                else if (tipo == CeldaCruda::Tipo::Real)
                    std::memcpy(&c.real, p, sizeof c.real);
                if (tipo == CeldaCruda::Tipo::Entero || tipo == CeldaCruda::Tipo::Real)
                    c.bytes = {};
                return c;
            }
            p += largo;
        }
    }
    void Reservar(size_t filas, size_t bytes)
    {
        inicios_.reserve(filas);
        bytes_.reserve(bytes);
    }
    size_t Filas() const { return inicios_.size(); }
    size_t Bytes() const { return bytes_.size(); }
    void Limpiar()
    {
        bytes_.clear();
        inicios_.clear();
    }
    // Gives back memory held beyond what the rows use, when it is far more than they use.
    void Ajustar()
    {
        if (bytes_.capacity() > 2 * bytes_.size() + 4096)
            bytes_.shrink_to_fit();
        if (inicios_.capacity() > 2 * inicios_.size() + 1024)
            inicios_.shrink_to_fit();
    }
    void swap(FilasEnBytes& o) noexcept
    {
        bytes_.swap(o.bytes_);
        inicios_.swap(o.inicios_);
    }

private:
    // A number's bytes are its own; a text's or a blob's those fetched.
    static std::string_view contenido(const CeldaCruda& c)
    {
        switch (c.tipo) {
        case CeldaCruda::Tipo::Entero:
            return {reinterpret_cast<const char*>(&c.entero), sizeof c.entero};
        case CeldaCruda::Tipo::Real:
            return {reinterpret_cast<const char*>(&c.real), sizeof c.real};
        case CeldaCruda::Tipo::Nulo:
            return {};
        default:
            return c.bytes;
        }
    }
    void escribir(const CeldaCruda& c)
    {
        const std::string_view b = contenido(c);
        const uint32_t largo = uint32_t(b.size());
        bytes_.push_back(char(c.tipo));
        bytes_.append(reinterpret_cast<const char*>(&largo), sizeof largo);
        bytes_.append(b.data(), b.size());
    }

    std::string bytes_;
    std::vector<uint32_t> inicios_; // where each row ends
};

} // namespace tramonta
