/*
 * Keeps an answer's cells in blocks of 512 rows, with a current row and lookup by column name.
 * Both constructors with arguments end in the one taking CeldasLeidas, which checks the cells
 * against the columns and takes over the blocks without copying them. A read by name finds the
 * column with indice, then valor checks the row, notes the column for later conversion errors and
 * returns a reference into the block. A row's place is worked out from its number, so every block
 * but the last must be full.
 */
#include "db/Recordset.h"

#include <algorithm>

#include "db/ColumnaLeida.h"

namespace tramonta
{

// Gives each row exactly one cell per column: with 3 columns, a row of 2 gains a default cell and
// a row of 4 loses its last.
Recordset::Recordset(QStringList columnas, std::vector<Fila> filas) : columnas_(std::move(columnas))
{
    CeldasLeidas celdas(size_t(columnas_.size()), filas.size());
    for (Fila& f : filas) {
        if (celdas.Columnas() == 0)
            celdas.FilaSinColumnas();
        for (size_t c = 0; c < celdas.Columnas(); ++c) {
            if (c < f.size())
                celdas.Agregar(std::move(f[c]));
            else
                celdas.Agregar();
        }
    }
    *this = Recordset(std::move(columnas_), std::move(celdas));
}

// Members are initialised in the order the class declares them, so the rows are counted before the
// blocks are moved out of `celdas`. Declaring bloques_ ahead of filas_ would break the count.
Recordset::Recordset(QStringList columnas, CeldasLeidas celdas)
    : columnas_(std::move(columnas)), ancho_(celdas.Columnas()), filas_(celdas.Filas()),
      bloques_(std::move(celdas.bloques_))
{
    // A reader made for other columns than those named would read past its rows.
    if (ancho_ != size_t(columnas_.size()))
        throw ErrorBaseDatos(QStringLiteral("La respuesta no tiene tantas columnas como nombra."));
    // Checking the last block is enough, as EmpezarFila opens a new one only when the last holds
    // 512 whole rows. With 3 columns, 7 cells leave 7 % 3 = 1 and throw.
    if (ancho_ > 0 && !bloques_.empty() && bloques_.back().size() % ancho_ != 0)
        throw ErrorBaseDatos(QStringLiteral("La respuesta tiene una fila incompleta."));
}

size_t Recordset::FilasReservadas() const
{
    if (ancho_ == 0)
        return filas_;
    size_t celdas = 0;
    for (const auto& b : bloques_)
        celdas += b.capacity();
    return celdas / ancho_;
}

int Recordset::indice(const QString& columna) const
{
    // Where two columns share a name, the first one is found.
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(columna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace
{

// `nombre` against an ASCII name without regard to case, with QString's own comparison wherever
// `nombre` holds anything else.
bool mismoNombre(const QString& nombre, const char* ascii)
{
    const QChar* q = nombre.constData();
    const qsizetype n = nombre.size();
    qsizetype i = 0;
    for (; ascii[i]; ++i) {
        if (i >= n)
            return false;
        const char16_t a = q[i].unicode();
        if (a >= 0x80)
            return nombre.compare(QLatin1StringView(ascii), Qt::CaseInsensitive) == 0;
        const auto bajo = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (bajo(a) != bajo(char16_t(ascii[i])))
            return false;
    }
    // The ASCII name has ended; `nombre` must end here too, or "ErrorDesc" would match "Error".
    return i == n;
}

} // namespace

int Recordset::indice(const char* columna) const
{
    for (const char* c = columna; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return indice(QString::fromUtf8(columna));
    // Rows are read column by column many times over: the name is not made a QString each time.
    for (int i = 0; i < columnas_.size(); ++i)
        if (mismoNombre(columnas_[i], columna))
            return i;
    return -1;
}

const Valor& Recordset::valor(int i, const QString& columna) const
{
    // A missing column is reported ahead of a missing row, so a wrong name shows even on an empty
    // answer.
    if (i < 0)
        throw ErrorBaseDatos(
            QStringLiteral("No se encontró la columna '%1' en la respuesta del servidor.").arg(columna));
    if (Fin())
        throw ErrorBaseDatos(QStringLiteral("El servidor no devolvió ninguna fila."));
    const Valor& v = fila(actual_)[size_t(i)];
    AnotarColumnaLeida(&v, columnas_[i]);
    return v;
}

const Valor& Recordset::operator[](const QString& columna) const
{
    return valor(indice(columna), columna);
}

const Valor& Recordset::operator[](const char* columna) const
{
    const int i = indice(columna);
    // valor uses the name only in its missing-column message, so it is converted only then.
    return valor(i, i < 0 ? QString::fromUtf8(columna) : QString());
}

void Recordset::QuedarseConPrimeras(size_t filas)
{
    if (filas >= filas_)
        return;
    filas_ = filas;
    // A current row beyond the cut moves to the new end, where Fin() is true.
    actual_ = std::min(actual_, filas_);
    if (ancho_ == 0)
        return;
    // Rounded up to the blocks still needed: 600 rows give (600 + 511) / 512 = 2, and the second
    // block keeps 600 - 512 = 88 rows. For 0 rows every block goes and there is no last one to
    // trim.
    const size_t bloques = (filas + FilasPorBloque - 1) / FilasPorBloque;
    bloques_.erase(bloques_.begin() + std::ptrdiff_t(bloques), bloques_.end());
    if (!bloques_.empty()) {
        std::vector<Valor>& ultimo = bloques_.back();
        ultimo.erase(ultimo.begin() + std::ptrdiff_t((filas - (bloques - 1) * FilasPorBloque) * ancho_),
                     ultimo.end());
    }
}

// Lets go of the connection; the cells and the current row stay as they are and can still be read.
void Recordset::Cerrar()
{
    abierto_ = false;
    conexion_.reset();
}

} // namespace tramonta
