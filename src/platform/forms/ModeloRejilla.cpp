/*
 * Answers a table view from rows kept in up to three forms: rows with their own texts, rows with a
 * record that points into a source, and a tail of source rows with no record at all. The inner
 * methods count row 0 as the column headers and column 0 as the row headers, so cell (1, 1) is the
 * view's (0, 0). Reads go through `marca` first, since its bits decide whether a text, font or
 * check box exists. Writes to data rows call `conRegistros` to give the tail its records, then
 * copy out what they change. `fuentes_` owns the sources, while the tail and the records hold bare
 * pointers into them.
 */
#include "platform/forms/ModeloRejilla.h"

#include <QFont>
#include <algorithm>

namespace tramonta
{

// Row 0 and column 0 must not be asked for together: the header index would be -1.
quint8 ModeloRejilla::marca(int fila, int columna) const
{
    if (fila == 0)
        return encabezados_[size_t(columna - 1)].marca;
    if (enCola(fila)) {
        // Marked as having text although `texto` answers an empty one: the row header gives an
        // empty string, not an invalid value.
        if (columna == 0)
            return ConTexto;
        // A source may be narrower or wider than the grid: with 3 source columns and 5 in the
        // grid, columns 1 to 3 have text and 4 and 5 have none.
        return columna - 1 < std::min(cola_.fuente->Columnas(), columnas_) ? ConTexto : 0;
    }
    const Fila& x = filas_[size_t(fila - 1)];
    if (columna == 0)
        return x.marcaFija;
    const qsizetype i = columna - 1;
    // Without marks of its own a row has text in its first cells, as many as it has texts, and
    // nothing else set.
    if (!conMarcas(x))
        return i < cuantosTextos(x) ? ConTexto : 0;
    return x.aparte->marcas[size_t(i)];
}

QString ModeloRejilla::texto(int fila, int columna) const
{
    // Also the bounds check for `textos.at` below: a short row has no entry for its last columns.
    if (!(marca(fila, columna) & ConTexto))
        return {};
    if (fila == 0)
        return encabezados_[size_t(columna - 1)].texto;
    if (enCola(fila))
        return columna == 0 ? QString() : diferido(cola_.fuente, size_t(fila - 1) - filas_.size(), columna);
    const Fila& x = filas_[size_t(fila - 1)];
    if (columna == 0)
        return x.aparte ? x.aparte->fija : QString();
    return x.fuente ? diferido(x.fuente, x.indice, columna) : x.textos.at(columna - 1);
}

void ModeloRejilla::fijarTexto(int fila, int columna, const QString& t)
{
    // The mark is tested as well as the text, so that writing an empty text into a cell without
    // one still counts as a change.
    const quint8 m = marca(fila, columna);
    if ((m & ConTexto) && texto(fila, columna) == t)
        return;
    if (fila > 0)
        conRegistros();
    if (fila == 0) {
        encabezados_[size_t(columna - 1)].texto = t;
    } else if (columna == 0) {
        aparte(filas_[size_t(fila - 1)]).fija = t;
    } else {
        Fila& x = filas_[size_t(fila - 1)];
        propios(x);
        const qsizetype i = columna - 1;
        // The marks must be made before the texts grow, as they are counted from them. In a row of
        // 2 texts and 5 columns, writing column 4 gives i = 3: marks are set for columns 1 and 2,
        // the texts grow to 4, then column 4 is marked and column 3 stays without text.
        if (i >= x.textos.size()) {
            marcasPropias(x); // the cells between keep having no text
            x.textos.resize(i + 1);
        }
        x.textos[i] = t;
        if (conMarcas(x))
            x.aparte->marcas[size_t(i)] |= ConTexto;
    }
    avisar(fila, columna, {Qt::DisplayRole, Qt::EditRole});
}

// Sets the bits of `poner`, then clears those of `quitar`: a bit in both ends up cleared. Views
// are told only when the result differs.
void ModeloRejilla::marcar(int fila, int columna, quint8 poner, quint8 quitar, const QList<int>& roles)
{
    if (fila > 0)
        conRegistros();
    quint8* m;
    if (fila == 0) {
        m = &encabezados_[size_t(columna - 1)].marca;
    } else if (columna == 0) {
        m = &filas_[size_t(fila - 1)].marcaFija;
    } else {
        Fila& x = filas_[size_t(fila - 1)];
        marcasPropias(x);
        m = &x.aparte->marcas[size_t(columna - 1)];
    }
    const quint8 antes = *m;
    *m = quint8((*m | poner) & ~quitar);
    if (*m != antes)
        avisar(fila, columna, roles);
}

void ModeloRejilla::fijarAlineacion(int columna, Qt::Alignment a)
{
    Encabezado& e = encabezados_[size_t(columna - 1)];
    e.alineacion = a;
    e.conAlineacion = true;
    avisar(0, columna);
}

// `desde` counts data rows from 0, up to `filas()` for the end. `textos` is null or points to at
// least `n` lists; texts past the last column are dropped.
void ModeloRejilla::insertar(int desde, int n, const QStringList* textos)
{
    if (n <= 0)
        return;
    conRegistros();
    beginInsertRows(QModelIndex(), desde, desde + n - 1);
    std::vector<Fila>::iterator primera;
    if (desde == filas()) {
        filas_.resize(filas_.size() + size_t(n));
        primera = filas_.begin() + desde;
    } else {
        // Built apart and moved in, so that a row's record need not be copyable.
        std::vector<Fila> nuevas(static_cast<size_t>(n));
        primera = filas_.insert(filas_.begin() + desde, std::make_move_iterator(nuevas.begin()),
                                std::make_move_iterator(nuevas.end()));
    }
    if (textos)
        for (int r = 0; r < n; ++r) {
            const QStringList& t = textos[r];
            primera[r].textos = t.size() > columnas_ ? t.first(columnas_) : t;
        }
    endInsertRows();
}

void ModeloRejilla::insertarDiferidas(std::shared_ptr<const FilasDiferidas> fuente)
{
    const size_t n = fuente->Filas();
    if (n == 0)
        return;
    // There is one tail at most: an earlier source's rows get records before the new one takes its
    // place.
    conRegistros();
    const int desde = filas();
    beginInsertRows(QModelIndex(), desde, desde + int(n) - 1);
    // The bare pointer is taken before the next line moves `fuente` away.
    cola_ = {fuente.get(), n};
    fuentes_.push_back(std::move(fuente));
    endInsertRows();
}

// With 3 recorded rows and a tail of 5, quitar(6, 2) just shortens the tail to 3, quitar(2, 6)
// drops the tail and the last record, and quitar(1, 1) first gives the tail its records, because
// rows after the gap must keep their source index.
void ModeloRejilla::quitar(int desde, int n)
{
    if (n <= 0)
        return;
    beginRemoveRows(QModelIndex(), desde, desde + n - 1);
    const size_t conRegistro = filas_.size();
    if (desde + n == filas() && size_t(desde) >= conRegistro) {
        cola_.cuantas -= size_t(n); // the last rows of the source: none has a record to drop
    } else if (desde + n == filas()) {
        cola_ = {};
        filas_.erase(filas_.begin() + desde, filas_.end());
    } else {
        conRegistros();
        filas_.erase(filas_.begin() + desde, filas_.begin() + desde + n);
    }
    if (cola_.cuantas == 0)
        cola_ = {};
    // Sources are released only here, when no row can point at one. The remembered text goes too:
    // it is matched by address, and a later source could be given the same one.
    if (filas() == 0) {
        fuentes_.clear();
        ultima_ = {};
    }
    endRemoveRows();
}

void ModeloRejilla::fijarFilas(int n)
{
    if (n > filas())
        insertar(filas(), n - filas());
    else
        quitar(n, filas() - n);
}

void ModeloRejilla::fijarColumnas(int n)
{
    if (n == columnas_)
        return;
    const bool crecen = n > columnas_;
    if (crecen)
        beginInsertColumns(QModelIndex(), columnas_, n - 1);
    else
        beginRemoveColumns(QModelIndex(), n, columnas_ - 1);
    conRegistros();
    // Done while `columnas_` still holds the old count, which `propios` uses to know how many
    // texts to copy.
    for (Fila& x : filas_) {
        // Columns taken and then added again come back without text, as a list's would.
        if (x.fuente && x.fuente->Columnas() > n)
            propios(x);
        if (x.textos.size() > n)
            x.textos.resize(n);
        if (conMarcas(x))
            x.aparte->marcas.resize(size_t(n), 0);
    }
    encabezados_.resize(size_t(n));
    columnas_ = n;
    if (crecen)
        endInsertColumns();
    else
        endRemoveColumns();
}

void ModeloRejilla::avisar(int fila, int columna, const QList<int>& roles)
{
    if (fila == 0)
        emit headerDataChanged(Qt::Horizontal, columna - 1, columna - 1);
    else if (columna == 0)
        emit headerDataChanged(Qt::Vertical, fila - 1, fila - 1);
    else
        emit dataChanged(index(fila - 1, columna - 1), index(fila - 1, columna - 1), roles);
}

int ModeloRejilla::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : filas();
}

int ModeloRejilla::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : columnas_;
}

QVariant ModeloRejilla::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= filas() || i.column() >= columnas_)
        return {};
    return valor(i.row() + 1, i.column() + 1, rol);
}

QVariant ModeloRejilla::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (seccion < 0 || seccion >= (o == Qt::Horizontal ? columnas_ : filas()))
        return {};
    if (o == Qt::Horizontal && rol == Qt::TextAlignmentRole) {
        const Encabezado& e = encabezados_[size_t(seccion)];
        return e.conAlineacion ? QVariant::fromValue(e.alineacion) : QVariant();
    }
    return o == Qt::Horizontal ? valor(0, seccion + 1, rol) : valor(seccion + 1, 0, rol);
}

Qt::ItemFlags ModeloRejilla::flags(const QModelIndex& i) const
{
    if (!i.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
           Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool ModeloRejilla::setData(const QModelIndex& i, const QVariant& v, int rol)
{
    if (!i.isValid() || i.row() >= filas() || i.column() >= columnas_)
        return false;
    const int f = i.row() + 1, c = i.column() + 1;
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        fijarTexto(f, c, v.toString());
        return true;
    case Qt::CheckStateRole:
        // Any value other than Checked, a partial check included, leaves an unmarked box.
        if (v.toInt() == Qt::Checked)
            marcar(f, c, ConCasilla | Marcada, 0, {Qt::CheckStateRole});
        else
            marcar(f, c, ConCasilla, Marcada, {Qt::CheckStateRole});
        return true;
    default:
        return false;
    }
}

ModeloRejilla::Aparte& ModeloRejilla::aparte(Fila& x)
{
    if (!x.aparte)
        x.aparte = std::make_unique<Aparte>();
    return *x.aparte;
}

// Writes out the marks the row had by its count of texts, so that changing one cell's mark leaves
// the others as they were.
void ModeloRejilla::marcasPropias(Fila& x)
{
    if (conMarcas(x) || columnas_ == 0)
        return;
    std::vector<quint8>& marcas = aparte(x).marcas;
    marcas.assign(size_t(columnas_), 0);
    for (qsizetype i = 0; i < cuantosTextos(x) && i < columnas_; ++i)
        marcas[size_t(i)] = ConTexto;
}

qsizetype ModeloRejilla::cuantosTextos(const Fila& x) const
{
    return x.fuente ? std::min<qsizetype>(x.fuente->Columnas(), columnas_) : x.textos.size();
}

void ModeloRejilla::propios(Fila& x)
{
    if (!x.fuente)
        return;
    const qsizetype n = cuantosTextos(x);
    QStringList t;
    t.reserve(n);
    for (qsizetype c = 1; c <= n; ++c)
        t.append(diferido(x.fuente, x.indice, int(c)));
    // The source is let go last: until then `cuantosTextos` and `diferido` read from it, and
    // afterwards a null `fuente` sends readers to `textos`.
    x.textos = std::move(t);
    x.fuente = nullptr;
}

// Remembers the last text made, so asking for the same cell twice running, as `fijarTexto` may
// after a paint, calls the source once.
QString ModeloRejilla::diferido(const FilasDiferidas* fuente, size_t indice, int columna) const
{
    if (ultima_.fuente != fuente || ultima_.indice != indice || ultima_.columna != columna)
        ultima_ = {fuente, indice, columna, fuente->Texto(indice, columna)};
    return ultima_.texto;
}

// Changes no row count and no text, so views are told nothing. Numbering from 0 is right because
// `quitar` shortens a tail only at its end: its first row is still the source's row 0.
void ModeloRejilla::conRegistros()
{
    if (cola_.cuantas == 0)
        return;
    filas_.reserve(filas_.size() + cola_.cuantas);
    for (size_t r = 0; r < cola_.cuantas; ++r) {
        Fila& x = filas_.emplace_back();
        x.fuente = cola_.fuente;
        x.indice = quint32(r);
    }
    cola_ = {};
}

QVariant ModeloRejilla::valor(int fila, int columna, int rol) const
{
    const quint8 m = marca(fila, columna);
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m & ConTexto ? QVariant(texto(fila, columna)) : QVariant();
    case Qt::FontRole:
        // A font is answered once one was set, bold or not; otherwise the invalid value leaves the
        // view's own font.
        if (m & ConFuente) {
            QFont f;
            f.setBold(m & Negrita);
            return f;
        }
        return {};
    case Qt::CheckStateRole:
        // `flags` lets every cell be checked, but a box shows only where this answers a valid
        // value.
        return m & ConCasilla ? QVariant(int(m & Marcada ? Qt::Checked : Qt::Unchecked)) : QVariant();
    default:
        return {};
    }
}

} // namespace tramonta
