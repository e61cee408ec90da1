/*
 * Puts a spreadsheet-like grid, with header row 0 and fixed column 0, over a Qt table view whose
 * indexes start at the first ordinary cell, so calls shift by one on the way in and out. Texts and
 * marks live in the model, while column formats and alignments live in the grid and are applied by
 * the delegate when a cell is painted or measured. Editing passes through edit(), which asks
 * AntesDeEditar first, and ends in despuesDeEditar once the model holds the new value. The
 * per-column lists must keep the model's column count, which FijarColumnas sees to.
 */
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
    // "1,234.50" leaves the seven characters "1234.50" in the buffer; a text of nothing but blanks
    // and commas leaves none and is no number.
    for (const QChar c : QStringView(texto).trimmed()) {
        if (c == QLatin1Char(','))
            continue;
        if (c.unicode() >= 0x80)
            return std::nullopt; // no number holds it
        // A text with more characters than the buffer holds is read again whole through a string,
        // so nothing is cut off.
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
    // General is the one case that looks at the content: numbers go right, other texts left.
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
        // The base call fills in the model's raw text and alignment, so the grid's own must be set
        // after it. A cell without a text has no HasDisplay and gets none here.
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
        // The filter lives in the editor, so it holds a guarded pointer to the grid. It looks up
        // TeclaEnEdicion at each character, so a handler set while the editor is open is used too.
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
        // The model is written first, so whoever hears the signal already reads the new text. The
        // signal comes even when the text is the same as before.
        QStyledItemDelegate::setModelData(editor, modelo, i);
        emit rejilla_->despuesDeEditar(i.row() + 1, i.column() + 1);
    }

    // While the columns are fitted nothing in the grid changes: the measure of a plain text cell is
    // kept by its text, so that a text repeated down the rows (a series, a day, a state) is laid out
    // once. Only a cell whose every other measured setting is that of the first one kept for its
    // column is answered from what was kept.
    void MedirConMemoria(bool si)
    {
        // Emptied on switching off as well as on, so no measure outlives the fitting and meets a
        // text, font or format changed since.
        medidas_.clear();
        base_.reset();
        conMemoria_ = si;
    }

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& i) const override
    {
        if (!conMemoria_)
            return QStyledItemDelegate::sizeHint(opcion, i);
        // A size the model gives for a cell wins over any measuring, as in the base class.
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
            // The first plain cell of a column becomes the reference for the rest. With 500 alike
            // cells holding three different texts, the style measures three times.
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
        // Icon and check state need no comparing, because sizeHint has already sent cells with
        // either of them to the style. A new setting that affects a cell's size belongs in this
        // list.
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

Rejilla::Rejilla(const QString& nombre, QWidget* padre) : QTableView(padre), modelo_(new ModeloRejilla(this))
{
    setModel(modelo_);
    setObjectName(nombre);
    setItemDelegate(new DelegadoRejilla(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the grid for the next control
    setWordWrap(false);
    // Lets a column be set as narrow as zero, which the style's own minimum would prevent.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    // Rows share one height taken from the font, so no row has to be measured, and no text of a
    // deferred row made, to lay them out.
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
    // Takes the view's numbering, from 0. A pair such as (-1, -1) gives an invalid index, which
    // clears the current cell.
    setCurrentIndex(modelo_->index(fila, columna));
}

void Rejilla::verificar(int fila, int columna) const
{
    // Row 0 and column 0 are valid here. The methods about a whole column pass row 0, so that only
    // the column is really tested.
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
    // The current cell goes in the first visible column; with every column hidden, column 0
    // serves. A row that is already current is left alone.
    int c = 0;
    while (c < columnCount() && isColumnHidden(c))
        ++c;
    setCurrentCell(0, c < columnCount() ? c : 0);
}

void Rejilla::FijarFilas(int filas)
{
    // The count includes the header row: 5 gives four rows in the model, and both 1 and 0 give
    // none.
    modelo_->fijarFilas(std::max(0, filas - 1));
    asegurarFilaActual();
}

void Rejilla::FijarColumnas(int columnas)
{
    const int antes = columnCount();
    const int n = std::max(0, columnas - 1);
    // The model grows first, because AlinearEncabezado checks its column against the new count.
    // Going from 2 model columns to FijarColumnas(5) makes n 4 and aligns headers 3 and 4; when
    // shrinking, the loop does not run and the lists are just cut.
    modelo_->fijarColumnas(n);
    alineaciones_.resize(n, Alineacion::General);
    formatos_.resize(n);
    for (int c = antes; c < n; ++c)
        AlinearEncabezado(c + 1, Alineacion::General);
}

int Rejilla::AgregarFila(const QStringList& desdeColumna1)
{
    // The count before inserting is the new row's index in the model, and one more is its grid
    // row: with three rows present it goes in at 3 and 4 is returned.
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
    // The model shares ownership of the source, which has to outlive the call because its texts
    // are read later.
    modelo_->insertarDiferidas(std::move(filas));
    asegurarFilaActual();
}

void Rejilla::QuitarFila(int fila)
{
    // The header row cannot be removed. The rows below move up by one, so a caller removing
    // several by number should go from the bottom.
    if (fila < 1 || fila >= Filas())
        throw std::out_of_range(
            QStringLiteral("%1: no hay fila %2").arg(objectName()).arg(fila).toStdString());
    modelo_->quitar(fila - 1, 1);
}

QString Rejilla::Texto(int fila, int columna) const
{
    verificar(fila, columna);
    // The corner has no cell in the model, so its text is kept here; FijarTexto makes the same
    // split.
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
    // Reads the stored text, not the formatted one, so a column's format never alters the value. A
    // text that is no number gives a default Decimal.
    return numeroDe(Texto(fila, columna)).value_or(Decimal());
}

QString Rejilla::TextoMostrado(int fila, int columna) const
{
    const QString t = Texto(fila, columna);
    // Header and fixed cells have no format, and column 0 has no entry in the list, which starts
    // at column 1.
    if (fila == 0 || columna == 0)
        return t;
    const Formato& f = formatos_.at(columna - 1);
    return f ? f(t) : t;
}

void Rejilla::FijarFilaActual(int fila)
{
    // A row out of range, the header row included, clears the current cell instead of throwing.
    if (fila < 1 || fila >= Filas()) {
        setCurrentCell(-1, -1);
        return;
    }
    // The current column is kept if it can be seen; otherwise the first visible one is taken. The
    // loop stops at the last column, so the index stays in range even when all are hidden.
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
    // The fixed column is the view's vertical header, not a model column, so hiding it and setting
    // its width take a separate path.
    if (columna == 0)
        verticalHeader()->setVisible(!oculta);
    else
        setColumnHidden(columna - 1, oculta);
}

bool Rejilla::ColumnaOculta(int columna) const
{
    verificar(0, columna);
    // isHidden() tells whether the header itself was hidden; a test of visibility would also fail
    // while the grid's window is not yet on screen.
    return columna == 0 ? verticalHeader()->isHidden() : isColumnHidden(columna - 1);
}

int Rejilla::AnchoColumna(int columna) const
{
    verificar(0, columna);
    // Widths are held in whole pixels, so the twips read back may differ a little from those set.
    // A hidden column from 1 on reads as zero, since Qt gives a hidden section no size.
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
    // Column 0 is accepted without effect. The model does not know this list, so nothing tells the
    // view of the change and the repaint below has to be asked for.
    if (columna > 0)
        alineaciones_.at(columna - 1) = alineacion;
    viewport()->update();
}

void Rejilla::AlinearEncabezado(int columna, Alineacion alineacion)
{
    verificar(0, columna);
    // Header alignment is held by the model. General always means left here, even above a column
    // of numbers.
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
    // Under General each cell decides for itself from its stored text: "1,200" goes right and
    // "abc" left in the same column, whatever the format shows.
    return alineacionQt(alineaciones_.at(columna - 1), numeroDe(Texto(fila, columna)).has_value());
}

void Rejilla::AjustarColumnas(int desde, int hasta)
{
    // A negative or too large end means the last column, and a start below 1 is raised to 1, so
    // the fixed column is never fitted.
    if (hasta < 0 || hasta >= Columnas())
        hasta = Columnas() - 1;
    auto* delegado = dynamic_cast<DelegadoRejilla*>(itemDelegate());
    // Ends the delegate's memory on every way out, including an exception thrown by a column's
    // format while a cell is measured.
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
    // Both corners are checked before the first mark, so a bad range changes nothing. They may
    // come in any order: (3, 2) and (1, 4) cover rows 1 to 3 and columns 2 to 4.
    verificar(fila1, columna1);
    verificar(fila2, columna2);
    for (int f = std::min(fila1, fila2); f <= std::max(fila1, fila2); ++f) {
        for (int c = std::min(columna1, columna2); c <= std::max(columna1, columna2); ++c) {
            if (f == 0 && c == 0)
                continue;
            if (negrita)
                modelo_->marcar(f, c, ModeloRejilla::ConFuente | ModeloRejilla::Negrita, 0, {Qt::FontRole});
            else
                modelo_->marcar(f, c, ModeloRejilla::ConFuente, ModeloRejilla::Negrita, {Qt::FontRole});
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
    return (m & ModeloRejilla::ConFuente) && (m & ModeloRejilla::Negrita);
}

void Rejilla::FijarCasilla(int fila, int columna, bool marcada)
{
    verificar(fila, columna);
    if (fila == 0 || columna == 0)
        return;
    // Writes through the same model call as the delegate's toggle, but does not emit
    // despuesDeEditar, so a box set from code is not reported as a user's edit.
    modelo_->setData(modelo_->index(fila - 1, columna - 1), int(marcada ? Qt::Checked : Qt::Unchecked),
                     Qt::CheckStateRole);
}

bool Rejilla::Casilla(int fila, int columna) const
{
    verificar(fila, columna);
    // False stands both for an unticked box and for a cell that has none.
    const quint8 m = fila > 0 && columna > 0 ? modelo_->marca(fila, columna) : 0;
    return (m & ModeloRejilla::ConCasilla) && (m & ModeloRejilla::Marcada);
}

void Rejilla::FijarEditable(bool editable)
{
    // The flag is kept besides the triggers because a check box toggles without them; edit() needs
    // it to put such a toggle back.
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

    if (modelo_->marca(f, c) & ModeloRejilla::ConCasilla) {
        // A check box toggles through the delegate; undo a toggle the grid does not allow.
        const bool antes = Casilla(f, c);
        const bool hecho = QTableView::edit(indice, disparo, evento);
        if (Casilla(f, c) != antes) {
            // The box has already changed when AntesDeEditar is asked, so the handler reads the
            // new state in Casilla(); a refusal restores the old one.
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

    // The view also calls edit() for events that open nothing, such as a plain click, so
    // AntesDeEditar is asked only when an editor would really open. AllEditTriggers is what Qt
    // passes when code asks for the edit.
    const bool abriria =
        editable_ && state() != EditingState && (disparo == AllEditTriggers || (disparo & editTriggers()));
    if (!abriria)
        return QTableView::edit(indice, disparo, evento);
    if (disparo == AnyKeyPressed) {
        // Only a typed character opens a cell (Esc or a control key does not).
        auto* tecla =
            evento && evento->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(evento) : nullptr;
        // Tested before AntesDeEditar, so a key that opens nothing never reaches the handler.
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
    // The cell is looked up before the base class handles the event, since an edit begun there may
    // change the grid under the pointer. A double click on the empty area gives no signal.
    const bool enCelda = indexAt(e->position().toPoint()).isValid();
    QTableView::mouseDoubleClickEvent(e);
    if (enCelda)
        emit dobleClic();
}

} // namespace tramonta
