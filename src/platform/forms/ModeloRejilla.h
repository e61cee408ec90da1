#pragma once
// The grid's rows and cells (Rejilla): a table model in the grid's own numbering behind the view's
// (row 0 the header row, column 0 the fixed column), which keeps each row as the list of texts it was
// given and makes a cell's shown text only when it is read. Only the grid drives it; its tests run it
// under QAbstractItemModelTester.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <vector>

namespace tramonta
{

// Rows whose cells' texts are made only when a cell is read (painted, measured, Texto()): for a grid
// of tens of thousands of rows shown from values already in memory. A row's texts never change
// while the grid shows it; a cell the grid is told a text for keeps its own from then on.
class FilasDiferidas
{
public:
    virtual ~FilasDiferidas() = default;
    virtual size_t Filas() const = 0;
    // The cells of every row, from column 1.
    virtual int Columnas() const = 0;
    // Row from 0, column from 1.
    virtual QString Texto(size_t fila, int columna) const = 0;
};

// The rows as they were given: each keeps the list of texts it came with (shared, not copied, with
// the caller's), its fixed cell's text and, only once one of its cells is told more than a text, a
// mark per cell. A cell has a text when it was given or written one (a cell only made bold or
// checkable has none), and may have a font and a check box; the header row is kept apart.
class ModeloRejilla : public QAbstractTableModel
{
public:
    enum Marca : quint8 {
        ConTexto = 1,
        ConFuente = 2,
        Negrita = 4,
        ConCasilla = 8,
        Marcada = 16,
    };

    explicit ModeloRejilla(QObject* padre) : QAbstractTableModel(padre) {}

    int filas() const { return int(filas_.size() + cola_.cuantas); }
    int columnas() const { return columnas_; }

    // Cells in the grid's numbering: row 0 the header row, column 0 the fixed column; there is no
    // cell (0, 0).
    quint8 marca(int fila, int columna) const;
    QString texto(int fila, int columna) const;

    void fijarTexto(int fila, int columna, const QString& t);

    void marcar(int fila, int columna, quint8 poner, quint8 quitar, const QList<int>& roles);

    void fijarAlineacion(int columna, Qt::Alignment a);

    // `n` rows at `desde` (from 0), their cells from column 1 taken from `textos` when given.
    void insertar(int desde, int n, const QStringList* textos = nullptr);

    // The source's rows at the bottom, each reading its texts from it.
    void insertarDiferidas(std::shared_ptr<const FilasDiferidas> fuente);

    void quitar(int desde, int n);

    void fijarFilas(int n);

    // Columns are added or taken at the right; new header cells hold an empty text.
    void fijarColumnas(int n);

    // Tells the view the cell (grid numbering) changed.
    void avisar(int fila, int columna, const QList<int>& roles = {});

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;

    QVariant data(const QModelIndex& i, int rol) const override;

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    Qt::ItemFlags flags(const QModelIndex& i) const override;

    // What an editor or a check box writes.
    bool setData(const QModelIndex& i, const QVariant& v, int rol) override;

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
    static Aparte& aparte(Fila& x);
    struct Encabezado {
        QString texto;
        quint8 marca = ConTexto;
        bool conAlineacion = false;
        Qt::Alignment alineacion;
    };

    // The row's cells get marks of their own, holding what its texts said so far.
    void marcasPropias(Fila& x);

    qsizetype cuantosTextos(const Fila& x) const;

    // A row read from a source gets texts of its own before one of them changes.
    void propios(Fila& x);

    // A painted or measured cell is read several times in a row (its text, its shown text, its
    // alignment): the last cell made is kept.
    QString diferido(const FilasDiferidas* fuente, size_t indice, int columna) const;

    // The row (grid numbering, from 1) is one of the source's at the bottom that have no record.
    bool enCola(int fila) const { return size_t(fila - 1) >= filas_.size(); }
    // Gives the rows at the bottom their records, before one of them, or a row around them, changes.
    void conRegistros();

    QVariant valor(int fila, int columna, int rol) const;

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

} // namespace tramonta
