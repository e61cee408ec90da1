#include "platform/forms/Rejilla.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/forms/CajaTexto.h"
#include "platform/forms/Tecla.h"
#include "platform/forms/Twips.h"

namespace tramonta
{

namespace
{

// Every cell is read through this when it is painted or measured: a number's characters are
// copied to the stack, not into new strings.
std::optional<Decimal> numeroDe(const QString& texto)
{
    std::array<char, 96> b;
    size_t n = 0;
    for (const QChar c : QStringView(texto).trimmed()) {
        if (c == QLatin1Char(','))
            continue;
        if (c.unicode() >= 0x80)
            return std::nullopt; // no number holds it
        if (n == b.size()) {
            QString t = texto.trimmed();
            t.remove(QLatin1Char(','));
            return Decimal::leer(t);
        }
        b[n++] = char(c.unicode());
    }
    if (n == 0)
        return std::nullopt;
    return Decimal::leer(std::string_view(b.data(), n));
}

Qt::Alignment alineacionQt(Rejilla::Alineacion a, bool numero)
{
    switch (a) {
    case Rejilla::Alineacion::Izquierda:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Rejilla::Alineacion::Centro:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Rejilla::Alineacion::Derecha:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Rejilla::Alineacion::General:
        break;
    }
    return (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Shows cells through their column's format and alignment; edits them in a CajaTexto whose typed
// characters go through the grid's TeclaEnEdicion.
class DelegadoRejilla : public QStyledItemDelegate
{
public:
    explicit DelegadoRejilla(Rejilla* rejilla) : QStyledItemDelegate(rejilla), rejilla_(rejilla) {}

    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const int f = i.row() + 1, c = i.column() + 1;
        if (o->features & QStyleOptionViewItem::HasDisplay)
            o->text = rejilla_->TextoMostrado(f, c);
        o->displayAlignment = rejilla_->AlineacionMostrada(f, c);
    }

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& i) const override
    {
        auto* caja = new CajaTexto(QString(), padre);
        caja->setFrame(false);
        const int f = i.row() + 1, c = i.column() + 1;
        QPointer<Rejilla> rejilla = rejilla_;
        caja->FiltroTecla = [rejilla, f, c](QChar caracter, CajaTexto&) {
            if (rejilla && rejilla->TeclaEnEdicion)
                rejilla->TeclaEnEdicion(f, c, caracter);
            return caracter;
        };
        return caja;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& i) const override
    {
        QStyledItemDelegate::setModelData(editor, modelo, i);
        emit rejilla_->despuesDeEditar(i.row() + 1, i.column() + 1);
    }

    // While the columns are fitted nothing in the grid changes: the measure of a plain text cell is
    // kept by its text, so that a text repeated down the rows (a series, a day, a state) is laid out
    // once. Only a cell whose every other measured setting is that of the first one kept for its
    // column is answered from what was kept.
    void MedirConMemoria(bool si)
    {
        medidas_.clear();
        base_.reset();
        conMemoria_ = si;
    }

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& i) const override
    {
        if (!conMemoria_)
            return QStyledItemDelegate::sizeHint(opcion, i);
        const QVariant propio = i.data(Qt::SizeHintRole);
        if (propio.isValid())
            return qvariant_cast<QSize>(propio);
        QStyleOptionViewItem o = opcion;
        initStyleOption(&o, i);
        const QWidget* w = o.widget;
        QStyle* estilo = w ? w->style() : QApplication::style();
        const bool simple =
            !(o.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator));
        if (!simple)
            return estilo->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w);
        if (!base_ || i.column() != columna_) {
            // Kept per column: a column has its own format and alignment.
            medidas_.clear();
            base_.emplace(o);
            columna_ = i.column();
        } else if (!mismaMedida(*base_, o))
            return estilo->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w);
        const auto hecha = medidas_.constFind(o.text);
        if (hecha != medidas_.constEnd())
            return hecha.value();
        const QSize medida = estilo->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w);
        medidas_.insert(o.text, medida);
        return medida;
    }

private:
    // Everything of a cell's option that its measure may depend on, but its text.
    static bool mismaMedida(const QStyleOptionViewItem& a, const QStyleOptionViewItem& b)
    {
        return a.features == b.features && a.font == b.font && a.displayAlignment == b.displayAlignment &&
               a.decorationAlignment == b.decorationAlignment &&
               a.decorationPosition == b.decorationPosition && a.decorationSize == b.decorationSize &&
               a.textElideMode == b.textElideMode && a.state == b.state && a.direction == b.direction &&
               a.rect == b.rect && a.viewItemPosition == b.viewItemPosition &&
               a.fontMetrics.height() == b.fontMetrics.height() && a.styleObject == b.styleObject &&
               a.widget == b.widget;
    }

    Rejilla* rejilla_;
    bool conMemoria_ = false;
    mutable std::optional<QStyleOptionViewItem> base_;
    mutable int columna_ = -1;
    mutable QHash<QString, QSize> medidas_;
};

} // namespace

// The rows as they were given: each keeps the list of texts it came with (shared, not copied, with
// the caller's), its fixed cell's text and, only once one of its cells is told more than a text, a
// mark per cell. A cell has a text when it was given or written one (a cell only made bold or
// checkable has none), and may have a font and a check box; the header row is kept apart.
class Rejilla::Modelo : public QAbstractTableModel
{
public:
    enum Marca : quint8 {
        ConTexto = 1,
        ConFuente = 2,
        Negrita = 4,
        ConCasilla = 8,
        Marcada = 16,
    };

    explicit Modelo(QObject* padre) : QAbstractTableModel(padre) {}

    int filas() const { return int(filas_.size() + cola_.cuantas); }
    int columnas() const { return columnas_; }

    // Cells in the grid's numbering: row 0 the header row, column 0 the fixed column; there is no
    // cell (0, 0).
    quint8 marca(int fila, int columna) const
    {
        if (fila == 0)
            return encabezados_[size_t(columna - 1)].marca;
        if (enCola(fila)) {
            if (columna == 0)
                return ConTexto;
            return columna - 1 < std::min(cola_.fuente->Columnas(), columnas_) ? ConTexto : 0;
        }
        const Fila& x = filas_[size_t(fila - 1)];
        if (columna == 0)
            return x.marcaFija;
        const qsizetype i = columna - 1;
        if (!conMarcas(x))
            return i < cuantosTextos(x) ? ConTexto : 0;
        return x.aparte->marcas[size_t(i)];
    }
    QString texto(int fila, int columna) const
    {
        if (!(marca(fila, columna) & ConTexto))
            return {};
        if (fila == 0)
            return encabezados_[size_t(columna - 1)].texto;
        if (enCola(fila))
            return columna == 0 ? QString()
                                : diferido(cola_.fuente, size_t(fila - 1) - filas_.size(), columna);
        const Fila& x = filas_[size_t(fila - 1)];
        if (columna == 0)
            return x.aparte ? x.aparte->fija : QString();
        return x.fuente ? diferido(x.fuente, x.indice, columna) : x.textos.at(columna - 1);
    }

    void fijarTexto(int fila, int columna, const QString& t)
    {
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

    void marcar(int fila, int columna, quint8 poner, quint8 quitar, const QList<int>& roles)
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

    void fijarAlineacion(int columna, Qt::Alignment a)
    {
        Encabezado& e = encabezados_[size_t(columna - 1)];
        e.alineacion = a;
        e.conAlineacion = true;
        avisar(0, columna);
    }

    // `n` rows at `desde` (from 0), their cells from column 1 taken from `textos` when given.
    void insertar(int desde, int n, const QStringList* textos = nullptr)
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

    // The source's rows at the bottom, each reading its texts from it.
    void insertarDiferidas(std::shared_ptr<const FilasDiferidas> fuente)
    {
        const size_t n = fuente->Filas();
        if (n == 0)
            return;
        conRegistros();
        const int desde = filas();
        beginInsertRows(QModelIndex(), desde, desde + int(n) - 1);
        cola_ = {fuente.get(), n};
        fuentes_.push_back(std::move(fuente));
        endInsertRows();
    }

    void quitar(int desde, int n)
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
        if (filas() == 0) {
            fuentes_.clear();
            ultima_ = {};
        }
        endRemoveRows();
    }

    void fijarFilas(int n)
    {
        if (n > filas())
            insertar(filas(), n - filas());
        else
            quitar(n, filas() - n);
    }

    // Columns are added or taken at the right; new header cells hold an empty text.
    void fijarColumnas(int n)
    {
        if (n == columnas_)
            return;
        const bool crecen = n > columnas_;
        if (crecen)
            beginInsertColumns(QModelIndex(), columnas_, n - 1);
        else
            beginRemoveColumns(QModelIndex(), n, columnas_ - 1);
        conRegistros();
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

    // Tells the view the cell (grid numbering) changed.
    void avisar(int fila, int columna, const QList<int>& roles = {})
    {
        if (fila == 0)
            emit headerDataChanged(Qt::Horizontal, columna - 1, columna - 1);
        else if (columna == 0)
            emit headerDataChanged(Qt::Vertical, fila - 1, fila - 1);
        else
            emit dataChanged(index(fila - 1, columna - 1), index(fila - 1, columna - 1), roles);
    }

    int rowCount(const QModelIndex& padre = QModelIndex()) const override
    {
        return padre.isValid() ? 0 : filas();
    }
    int columnCount(const QModelIndex& padre = QModelIndex()) const override
    {
        return padre.isValid() ? 0 : columnas_;
    }

    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (!i.isValid() || i.row() >= filas() || i.column() >= columnas_)
            return {};
        return valor(i.row() + 1, i.column() + 1, rol);
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (seccion < 0 || seccion >= (o == Qt::Horizontal ? columnas_ : filas()))
            return {};
        if (o == Qt::Horizontal && rol == Qt::TextAlignmentRole) {
            const Encabezado& e = encabezados_[size_t(seccion)];
            return e.conAlineacion ? QVariant::fromValue(e.alineacion) : QVariant();
        }
        return o == Qt::Horizontal ? valor(0, seccion + 1, rol) : valor(seccion + 1, 0, rol);
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        if (!i.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
               Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }

    // What an editor or a check box writes.
    bool setData(const QModelIndex& i, const QVariant& v, int rol) override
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
            if (v.toInt() == Qt::Checked)
                marcar(f, c, ConCasilla | Marcada, 0, {Qt::CheckStateRole});
            else
                marcar(f, c, ConCasilla, Marcada, {Qt::CheckStateRole});
            return true;
        default:
            return false;
        }
    }

private:
    // What few rows have, kept apart so that a grid of many rows stays small.
    struct Aparte {
        std::vector<quint8> marcas; // empty while every cell has only what `textos` says
        QString fija;               // the fixed column's text: empty, so the rows are not numbered
    };
    struct Fila {
        QStringList textos; // from column 1; a cell past its end has no text
        std::unique_ptr<Aparte> aparte;
        const FilasDiferidas* fuente = nullptr; // when set, the texts are its row `indice`'s
        quint32 indice = 0;
        quint8 marcaFija = ConTexto;
    };

    static bool conMarcas(const Fila& x) { return x.aparte && !x.aparte->marcas.empty(); }
    static Aparte& aparte(Fila& x)
    {
        if (!x.aparte)
            x.aparte = std::make_unique<Aparte>();
        return *x.aparte;
    }
    struct Encabezado {
        QString texto;
        quint8 marca = ConTexto;
        bool conAlineacion = false;
        Qt::Alignment alineacion;
    };

    // The row's cells get marks of their own, holding what its texts said so far.
    void marcasPropias(Fila& x)
    {
        if (conMarcas(x) || columnas_ == 0)
            return;
        std::vector<quint8>& marcas = aparte(x).marcas;
        marcas.assign(size_t(columnas_), 0);
        for (qsizetype i = 0; i < cuantosTextos(x) && i < columnas_; ++i)
            marcas[size_t(i)] = ConTexto;
    }

    qsizetype cuantosTextos(const Fila& x) const
    {
        return x.fuente ? std::min<qsizetype>(x.fuente->Columnas(), columnas_) : x.textos.size();
    }

    // A row read from a source gets texts of its own before one of them changes.
    void propios(Fila& x)
    {
        if (!x.fuente)
            return;
        const qsizetype n = cuantosTextos(x);
        QStringList t;
        t.reserve(n);
        for (qsizetype c = 1; c <= n; ++c)
            t.append(diferido(x.fuente, x.indice, int(c)));
        x.textos = std::move(t);
        x.fuente = nullptr;
    }

    // A painted or measured cell is read several times in a row (its text, its shown text, its
    // alignment): the last cell made is kept.
    QString diferido(const FilasDiferidas* fuente, size_t indice, int columna) const
    {
        if (ultima_.fuente != fuente || ultima_.indice != indice || ultima_.columna != columna)
            ultima_ = {fuente, indice, columna, fuente->Texto(indice, columna)};
        return ultima_.texto;
    }

    // The row (grid numbering, from 1) is one of the source's at the bottom that have no record.
    bool enCola(int fila) const { return size_t(fila - 1) >= filas_.size(); }
    // Gives the rows at the bottom their records, before one of them, or a row around them, changes.
    void conRegistros()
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

    QVariant valor(int fila, int columna, int rol) const
    {
        const quint8 m = marca(fila, columna);
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m & ConTexto ? QVariant(texto(fila, columna)) : QVariant();
        case Qt::FontRole:
            if (m & ConFuente) {
                QFont f;
                f.setBold(m & Negrita);
                return f;
            }
            return {};
        case Qt::CheckStateRole:
            return m & ConCasilla ? QVariant(int(m & Marcada ? Qt::Checked : Qt::Unchecked)) : QVariant();
        default:
            return {};
        }
    }

    int columnas_ = 0;
    std::vector<Fila> filas_;
    // The rows of the last source added, after those of `filas_`, while none of them has needed a
    // record: a grid of a source's many rows costs a record for none of them.
    struct Cola {
        const FilasDiferidas* fuente = nullptr;
        size_t cuantas = 0;
    };
    Cola cola_;
    std::vector<Encabezado> encabezados_;
    std::vector<std::shared_ptr<const FilasDiferidas>> fuentes_;
    struct Ultima {
        const FilasDiferidas* fuente = nullptr;
        size_t indice = 0;
        int columna = 0;
        QString texto;
    };
    mutable Ultima ultima_;
};

Rejilla::Rejilla(const QString& nombre, QWidget* padre) : QTableView(padre), modelo_(new Modelo(this))
{
    setModel(modelo_);
    setObjectName(nombre);
    setItemDelegate(new DelegadoRejilla(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the grid for the next control
    setWordWrap(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FijarAnchoColumna(0, 300);
}

int Rejilla::rowCount() const
{
    return modelo_->filas();
}

int Rejilla::columnCount() const
{
    return modelo_->columnas();
}

void Rejilla::setCurrentCell(int fila, int columna)
{
    setCurrentIndex(modelo_->index(fila, columna));
}

void Rejilla::verificar(int fila, int columna) const
{
    if (fila < 0 || fila >= Filas() || columna < 0 || columna >= Columnas())
        throw std::out_of_range(QStringLiteral("%1: la celda (%2, %3) está fuera de la rejilla de %4 x %5")
                                    .arg(objectName())
                                    .arg(fila)
                                    .arg(columna)
                                    .arg(Filas())
                                    .arg(Columnas())
                                    .toStdString());
}

void Rejilla::asegurarFilaActual()
{
    if (currentRow() >= 0 || rowCount() == 0)
        return;
    int c = 0;
    while (c < columnCount() && isColumnHidden(c))
        ++c;
    setCurrentCell(0, c < columnCount() ? c : 0);
}

void Rejilla::FijarFilas(int filas)
{
    modelo_->fijarFilas(std::max(0, filas - 1));
    asegurarFilaActual();
}

void Rejilla::FijarColumnas(int columnas)
{
    const int antes = columnCount();
    const int n = std::max(0, columnas - 1);
    modelo_->fijarColumnas(n);
    alineaciones_.resize(n, Alineacion::General);
    formatos_.resize(n);
    for (int c = antes; c < n; ++c)
        AlinearEncabezado(c + 1, Alineacion::General);
}

int Rejilla::AgregarFila(const QStringList& desdeColumna1)
{
    const int r = rowCount();
    modelo_->insertar(r, 1, &desdeColumna1);
    asegurarFilaActual();
    return r + 1;
}

void Rejilla::AgregarFilas(const std::vector<QStringList>& desdeColumna1)
{
    if (desdeColumna1.empty())
        return;
    // The view hears of the block once, not of every cell.
    modelo_->insertar(rowCount(), int(desdeColumna1.size()), desdeColumna1.data());
    asegurarFilaActual();
}

void Rejilla::AgregarFilasDiferidas(std::shared_ptr<const FilasDiferidas> filas)
{
    if (!filas || filas->Filas() == 0)
        return;
    modelo_->insertarDiferidas(std::move(filas));
    asegurarFilaActual();
}

void Rejilla::QuitarFila(int fila)
{
    if (fila < 1 || fila >= Filas())
        throw std::out_of_range(
            QStringLiteral("%1: no hay fila %2").arg(objectName()).arg(fila).toStdString());
    modelo_->quitar(fila - 1, 1);
}

QString Rejilla::Texto(int fila, int columna) const
{
    verificar(fila, columna);
    if (fila == 0 && columna == 0)
        return esquina_;
    return modelo_->texto(fila, columna);
}

void Rejilla::FijarTexto(int fila, int columna, const QString& texto)
{
    verificar(fila, columna);
    if (fila == 0 && columna == 0)
        esquina_ = texto;
    else
        modelo_->fijarTexto(fila, columna, texto);
}

Decimal Rejilla::Valor(int fila, int columna) const
{
    return numeroDe(Texto(fila, columna)).value_or(Decimal());
}

QString Rejilla::TextoMostrado(int fila, int columna) const
{
    const QString t = Texto(fila, columna);
    if (fila == 0 || columna == 0)
        return t;
    const Formato& f = formatos_.at(columna - 1);
    return f ? f(t) : t;
}

void Rejilla::FijarFilaActual(int fila)
{
    if (fila < 1 || fila >= Filas()) {
        setCurrentCell(-1, -1);
        return;
    }
    int c = currentColumn();
    if (c < 0 || isColumnHidden(c)) {
        c = 0;
        while (c < columnCount() - 1 && isColumnHidden(c))
            ++c;
    }
    setCurrentCell(fila - 1, c);
}

void Rejilla::OcultarColumna(int columna, bool oculta)
{
    verificar(0, columna);
    if (columna == 0)
        verticalHeader()->setVisible(!oculta);
    else
        setColumnHidden(columna - 1, oculta);
}

bool Rejilla::ColumnaOculta(int columna) const
{
    verificar(0, columna);
    return columna == 0 ? verticalHeader()->isHidden() : isColumnHidden(columna - 1);
}

int Rejilla::AnchoColumna(int columna) const
{
    verificar(0, columna);
    return PixelesATwips(columna == 0 ? verticalHeader()->width() : columnWidth(columna - 1));
}

void Rejilla::FijarAnchoColumna(int columna, int twips)
{
    verificar(0, columna);
    const int px = TwipsAPixeles(std::max(0, twips));
    if (columna == 0)
        verticalHeader()->setFixedWidth(px);
    else
        setColumnWidth(columna - 1, px);
}

void Rejilla::AlinearColumna(int columna, Alineacion alineacion)
{
    verificar(0, columna);
    if (columna > 0)
        alineaciones_.at(columna - 1) = alineacion;
    viewport()->update();
}

void Rejilla::AlinearEncabezado(int columna, Alineacion alineacion)
{
    verificar(0, columna);
    if (columna > 0)
        modelo_->fijarAlineacion(columna, alineacionQt(alineacion, false));
}

void Rejilla::FormatoColumna(int columna, Formato formato)
{
    verificar(0, columna);
    if (columna > 0)
        formatos_.at(columna - 1) = std::move(formato);
    viewport()->update();
}

Qt::Alignment Rejilla::AlineacionMostrada(int fila, int columna) const
{
    verificar(fila, columna);
    if (fila == 0 || columna == 0)
        return Qt::AlignLeft | Qt::AlignVCenter;
    return alineacionQt(alineaciones_.at(columna - 1), numeroDe(Texto(fila, columna)).has_value());
}

void Rejilla::AjustarColumnas(int desde, int hasta)
{
    if (hasta < 0 || hasta >= Columnas())
        hasta = Columnas() - 1;
    auto* delegado = dynamic_cast<DelegadoRejilla*>(itemDelegate());
    struct Memoria {
        DelegadoRejilla* d;
        ~Memoria()
        {
            if (d)
                d->MedirConMemoria(false);
        }
    } memoria{delegado};
    if (delegado)
        delegado->MedirConMemoria(true);
    for (int c = std::max(1, desde); c <= hasta; ++c)
        if (!isColumnHidden(c - 1))
            resizeColumnToContents(c - 1);
}

void Rejilla::FijarNegrita(int fila1, int columna1, int fila2, int columna2, bool negrita)
{
    verificar(fila1, columna1);
    verificar(fila2, columna2);
    for (int f = std::min(fila1, fila2); f <= std::max(fila1, fila2); ++f) {
        for (int c = std::min(columna1, columna2); c <= std::max(columna1, columna2); ++c) {
            if (f == 0 && c == 0)
                continue;
            if (negrita)
                modelo_->marcar(f, c, Modelo::ConFuente | Modelo::Negrita, 0, {Qt::FontRole});
            else
                modelo_->marcar(f, c, Modelo::ConFuente, Modelo::Negrita, {Qt::FontRole});
        }
    }
}

void Rejilla::FilaEnNegrita(int fila, bool negrita)
{
    if (Columnas() > 1)
        FijarNegrita(fila, 1, fila, Columnas() - 1, negrita);
}

bool Rejilla::EsNegrita(int fila, int columna) const
{
    verificar(fila, columna);
    if (fila == 0 && columna == 0)
        return false;
    const quint8 m = modelo_->marca(fila, columna);
    return (m & Modelo::ConFuente) && (m & Modelo::Negrita);
}

void Rejilla::FijarCasilla(int fila, int columna, bool marcada)
{
    verificar(fila, columna);
    if (fila == 0 || columna == 0)
        return;
    modelo_->setData(modelo_->index(fila - 1, columna - 1), int(marcada ? Qt::Checked : Qt::Unchecked),
                     Qt::CheckStateRole);
}

bool Rejilla::Casilla(int fila, int columna) const
{
    verificar(fila, columna);
    const quint8 m = fila > 0 && columna > 0 ? modelo_->marca(fila, columna) : 0;
    return (m & Modelo::ConCasilla) && (m & Modelo::Marcada);
}

void Rejilla::FijarEditable(bool editable)
{
    editable_ = editable;
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void Rejilla::SeleccionarPorFilas(bool porFilas)
{
    setSelectionBehavior(porFilas ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

bool Rejilla::edit(const QModelIndex& indice, EditTrigger disparo, QEvent* evento)
{
    if (!indice.isValid())
        return QTableView::edit(indice, disparo, evento);
    const int f = indice.row() + 1, c = indice.column() + 1;

    if (modelo_->marca(f, c) & Modelo::ConCasilla) {
        // A check box toggles through the delegate; undo a toggle the grid does not allow.
        const bool antes = Casilla(f, c);
        const bool hecho = QTableView::edit(indice, disparo, evento);
        if (Casilla(f, c) != antes) {
            bool cancelar = !editable_;
            if (!cancelar && AntesDeEditar)
                AntesDeEditar(f, c, cancelar);
            if (cancelar)
                FijarCasilla(f, c, antes);
            else
                emit despuesDeEditar(f, c);
        }
        return hecho;
    }

    const bool abriria =
        editable_ && state() != EditingState && (disparo == AllEditTriggers || (disparo & editTriggers()));
    if (!abriria)
        return QTableView::edit(indice, disparo, evento);
    if (disparo == AnyKeyPressed) {
        // Only a typed character opens a cell (Esc or a control key does not).
        auto* tecla =
            evento && evento->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(evento) : nullptr;
        const QChar caracter = tecla ? CaracterDeTecla(tecla) : QChar();
        if (caracter.isNull() || !caracter.isPrint())
            return false;
    }
    bool cancelar = false;
    if (AntesDeEditar)
        AntesDeEditar(f, c, cancelar);
    if (cancelar)
        return false;
    return QTableView::edit(indice, disparo, evento);
}

void Rejilla::mouseDoubleClickEvent(QMouseEvent* e)
{
    const bool enCelda = indexAt(e->position().toPoint()).isValid();
    QTableView::mouseDoubleClickEvent(e);
    if (enCelda)
        emit dobleClic();
}

} // namespace tramonta
