#pragma once
// A list view in report style: a header row with column titles, one line per item. Column 0 is the
// item's text, column n its sub-item n. Each column carries a header tag (the key of its remembered
// width) and a width in twips; a column of width 0 holds its values but is not seen.
// The list keeps one selected item whenever it holds items: the first item added becomes the selected
// one. Items keep the order they were added in, or, Ordenar(true), the order of a column's text.
// Check boxes: the user's marks emit `itemMarcado`; Marcar() from code emits nothing.
// A row painted once is kept as painted while it shows the same item in the same state, and copied
// where it shows next: rows that only moved up or down (an item taken out or put in above them) are
// not laid out and painted again. What shows is what painting them afresh shows.
#include <QHash>
#include <QImage>
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <memory>
#include <vector>

namespace tramonta
{

// The texts of a batch of items, made when an item's texts are first read (shown, asked for, or
// rewritten): a list filled with thousands of rows shows a few of them. Textos(k) answers the k-th
// item's text, then its sub-items, the same each time; it must not throw.
class TextosDiferidos
{
public:
    virtual ~TextosDiferidos() = default;
    virtual QStringList Textos(int fila) const = 0;
};

class Lista : public QTreeWidget
{
    Q_OBJECT
public:
    explicit Lista(const QString& nombre, QWidget* padre = nullptr);

    // Answers the new column's index.
    int AgregarColumna(const QString& titulo, int anchoTwips = 1440, const QString& etiqueta = {},
                       Qt::Alignment alineacion = Qt::AlignLeft);
    int Columnas() const { return columnCount(); }
    QString TituloColumna(int columna) const;
    QString EtiquetaColumna(int columna) const;
    int AnchoColumna(int columna) const;
    void FijarAnchoColumna(int columna, int twips);

    void Limpiar() { clear(); }
    // Answers the new item's index (its place, when the list is sorted).
    int AgregarItem(const QString& texto, const QStringList& subitems = {});
    // Puts the items (each: its text, then its sub-items) before item `lugar` (Cantidad(): at the
    // end) in one go, the way to fill a list with many items; a sorted list puts each at its place.
    void InsertarItems(int lugar, const std::vector<QStringList>& items);
    // The same with `cuantos` items whose texts `textos` makes when they are first read.
    void InsertarItems(int lugar, int cuantos, std::shared_ptr<const TextosDiferidos> textos);
    void QuitarItem(int item);
    // Takes out `cuantos` items from item `desde` on.
    void QuitarItems(int desde, int cuantos);
    int Cantidad() const { return topLevelItemCount(); }
    QString Texto(int item, int columna = 0) const;
    void FijarTexto(int item, int columna, const QString& texto);

    // The selected item, -1 when the list is empty.
    int Seleccionado() const;
    void Seleccionar(int item);

    void FijarCasillas(bool activas);
    bool Marcado(int item) const;
    void Marcar(int item, bool marcado);

    void Ordenar(bool ordenada, int columna = 0);

    // Whether rows are painted from and kept for later paints (they are unless told otherwise); told
    // not to, every paint paints its rows afresh.
    void GuardarFilasPintadas(bool guardar);

signals:
    // A button pressed over the list (`posicion` in pixels within the list's item area).
    void ratonAbajo(Qt::MouseButton boton, QPoint posicion);
    // A click on an item (left or right button); the item is the selected one by then.
    void clic(int item, Qt::MouseButton boton);
    void dobleClic(int item);
    void itemMarcado(int item, bool marcado);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyboardSearch(const QString&) override {}
    void paintEvent(QPaintEvent* e) override;
    void drawRow(QPainter* pintor, const QStyleOptionViewItem& opcion,
                 const QModelIndex& indice) const override;
    bool viewportEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // A row as it was painted, and everything its painting depended on besides the whole list's look.
    struct FilaPintada {
        QList<qint64> estado;
        QImage imagen;
        quint64 pintura = 0;
    };
    // What every row's painting depends on alike; when it changes no kept row is good any more.
    QList<qint64> aspecto() const;
    bool pintarGuardada(QPainter* pintor, const QStyleOptionViewItem& opcion,
                        const QModelIndex& indice) const;

    QTreeWidgetItem* item(int indice) const { return topLevelItem(indice); }
    // The alignments of the columns as the header has them now, for the items made next.
    QList<QVariant> alineaciones() const;
    mutable QList<QVariant> alineacionesHechas_;
    QTreeWidgetItem* nuevoItem(QStringList textos, const QList<QVariant>& alineaciones) const;
    // The item with the list's flags and, when it has check boxes, unmarked.
    QTreeWidgetItem* preparado(QTreeWidgetItem* it) const;
    void insertarNuevos(int lugar, const QList<QTreeWidgetItem*>& nuevos);
    int lugarOrdenado(const QString& clave) const;

    bool casillas_ = false;
    bool ordenada_ = false;
    int columnaOrden_ = 0;
    int marcandoDesdeCodigo_ = 0;
    QTreeWidgetItem* pulsado_ = nullptr;

    bool guardarFilas_ = true;
    // Set for a paint whose rows may be taken from and kept in filasPintadas_.
    bool pintaGuardando_ = false;
    quint64 pinturas_ = 0;
    QList<qint64> aspecto_;
    QString fuenteAspecto_;
    // By the item's number, twice over and one more when painted enabled: a row is kept as painted
    // in either state.
    mutable QHash<quint64, FilaPintada> filasPintadas_;
    // The item under the pointer as the view knows it (it follows the item when rows move).
    QPersistentModelIndex bajoElPuntero_;
};

} // namespace tramonta
