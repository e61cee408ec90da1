#include "platform/forms/Lista.h"

#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "platform/forms/Twips.h"

namespace tramonta
{

namespace
{
constexpr int RolEtiqueta = Qt::UserRole + 1;
constexpr int TipoFilaLista = QTreeWidgetItem::UserType + 1;

// Every item made, and every change to one, takes the next number: a row painted under a number shows
// what the item still shows while it keeps it.
quint64 ultimoSelloFila = 0;

// An item of the list. Its texts are held as they came, in one shared list, and its alignments in
// one list shared by every item made in the same go: an item keeps no per-column record until a
// text of it is rewritten, so filling a list with thousands of rows makes one small object per row.
// What it answers is what a plain item with those texts and alignments set would answer.
class FilaLista : public QTreeWidgetItem
{
public:
    FilaLista(QStringList textos, QList<QVariant> alineaciones)
        : QTreeWidgetItem(TipoFilaLista), textos_(std::move(textos)), alineaciones_(std::move(alineaciones))
    {
        guardarSobrantes();
    }
    // Its texts are the `fila`-th of `diferidos`, made when first read.
    FilaLista(std::shared_ptr<const TextosDiferidos> diferidos, int fila, QList<QVariant> alineaciones)
        : QTreeWidgetItem(TipoFilaLista), alineaciones_(std::move(alineaciones)),
          diferidos_(std::move(diferidos)), filaDiferida_(fila)
    {
    }

    quint64 sello() const { return sello_; }

    // The text of a column, without going through a QVariant.
    QString texto(int columna) const
    {
        if (propio(columna))
            return textos_.at(columna);
        return QTreeWidgetItem::data(columna, Qt::DisplayRole).toString();
    }

    QVariant data(int columna, int rol) const override
    {
        if ((rol == Qt::DisplayRole || rol == Qt::EditRole) && propio(columna))
            return textos_.at(columna);
        if (rol == Qt::TextAlignmentRole && columna >= 0 && columna < alineaciones_.size()) {
            QVariant fijada = QTreeWidgetItem::data(columna, rol);
            return fijada.isValid() ? fijada : alineaciones_.at(columna);
        }
        return QTreeWidgetItem::data(columna, rol);
    }

    void setData(int columna, int rol, const QVariant& valor) override
    {
        if ((rol == Qt::DisplayRole || rol == Qt::EditRole) && propio(columna)) {
            // The same text again changes nothing and says nothing, as with a plain item.
            if (valor.metaType() == QMetaType::fromType<QString>() && valor.toString() == textos_.at(columna))
                return;
            reescritas_ |= quint64(1) << columna;
            textos_[columna] = QString();
        }
        sello_ = ++ultimoSelloFila;
        QTreeWidgetItem::setData(columna, rol, valor);
    }

private:
    static constexpr qsizetype MaxPropias = 64;

    // The texts past the columns it can mark as rewritten are set as a plain item sets them.
    void guardarSobrantes() const
    {
        auto* yo = const_cast<FilaLista*>(this);
        while (textos_.size() > MaxPropias) {
            yo->QTreeWidgetItem::setData(int(textos_.size() - 1), Qt::DisplayRole, textos_.constLast());
            textos_.removeLast();
        }
    }

    bool propio(int columna) const
    {
        if (diferidos_) {
            textos_ = diferidos_->Textos(filaDiferida_);
            diferidos_.reset();
            // The texts were the item's all along: recording them is no change to report.
            const QSignalBlocker callado(treeWidget() ? treeWidget()->model() : nullptr);
            guardarSobrantes();
        }
        return columna >= 0 && columna < textos_.size() && !(reescritas_ & (quint64(1) << columna));
    }

    // Made when first read, by a reader that cannot change what the item answers.
    mutable QStringList textos_;
    QList<QVariant> alineaciones_;
    quint64 reescritas_ = 0; // the columns whose text a plain item's record now holds
    mutable std::shared_ptr<const TextosDiferidos> diferidos_;
    int filaDiferida_ = 0;
    quint64 sello_ = ++ultimoSelloFila;
};

} // namespace

Lista::Lista(const QString& nombre, QWidget* padre) : QTreeWidget(padre)
{
    setObjectName(nombre);
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setMinimumSectionSize(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int columna) {
        if (columna == 0 && casillas_ && marcandoDesdeCodigo_ == 0)
            emit itemMarcado(indexOfTopLevelItem(it), it->checkState(0) == Qt::Checked);
    });
}

int Lista::AgregarColumna(const QString& titulo, int anchoTwips, const QString& etiqueta,
                          Qt::Alignment alineacion)
{
    const int n = columnCount();
    setColumnCount(n + 1);
    QTreeWidgetItem* cabecera = headerItem();
    cabecera->setText(n, titulo);
    cabecera->setData(n, RolEtiqueta, etiqueta);
    cabecera->setTextAlignment(n, alineacion | Qt::AlignVCenter);
    FijarAnchoColumna(n, anchoTwips);
    return n;
}

QString Lista::TituloColumna(int columna) const
{
    return headerItem()->text(columna);
}

QString Lista::EtiquetaColumna(int columna) const
{
    return headerItem()->data(columna, RolEtiqueta).toString();
}

int Lista::AnchoColumna(int columna) const
{
    return PixelesATwips(columnWidth(columna));
}

void Lista::FijarAnchoColumna(int columna, int twips)
{
    setColumnWidth(columna, TwipsAPixeles(std::max(0, twips)));
}

int Lista::lugarOrdenado(const QString& clave) const
{
    // After the items with an equal key, so equal keys keep the order they came in.
    int bajo = 0, alto = topLevelItemCount();
    while (bajo < alto) {
        const int medio = (bajo + alto) / 2;
        if (QString::compare(topLevelItem(medio)->text(columnaOrden_), clave, Qt::CaseInsensitive) <= 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    return bajo;
}

QList<QVariant> Lista::alineaciones() const
{
    QList<QVariant> r;
    r.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        r.append(QVariant::fromValue(Qt::Alignment(headerItem()->textAlignment(c))));
    // The same as the last ones: the items share that list, so that rows put in one or two at a
    // time over a day do not each hold one of their own.
    if (r != alineacionesHechas_)
        alineacionesHechas_ = r;
    return alineacionesHechas_;
}

QTreeWidgetItem* Lista::nuevoItem(QStringList textos, const QList<QVariant>& alineaciones) const
{
    return preparado(new FilaLista(std::move(textos), alineaciones));
}

QTreeWidgetItem* Lista::preparado(QTreeWidgetItem* it) const
{
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                 (casillas_ ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    if (casillas_)
        it->setCheckState(0, Qt::Unchecked);
    return it;
}

int Lista::AgregarItem(const QString& texto, const QStringList& subitems)
{
    QStringList textos;
    textos.reserve(subitems.size() + 1);
    textos << texto << subitems;
    QTreeWidgetItem* it = nuevoItem(std::move(textos), alineaciones());
    const QString clave = columnaOrden_ == 0 ? texto : subitems.value(columnaOrden_ - 1);
    const int lugar = ordenada_ ? lugarOrdenado(clave) : topLevelItemCount();
    ++marcandoDesdeCodigo_;
    insertTopLevelItem(lugar, it);
    --marcandoDesdeCodigo_;
    if (!currentItem())
        setCurrentItem(it);
    // Its place is known: looking the item up would walk the list for every item added.
    return lugar;
}

void Lista::InsertarItems(int lugar, const std::vector<QStringList>& items)
{
    if (items.empty())
        return;
    if (ordenada_) {
        for (const QStringList& i : items)
            AgregarItem(i.value(0), i.mid(1));
        return;
    }
    QList<QTreeWidgetItem*> nuevos;
    nuevos.reserve(qsizetype(items.size()));
    const QList<QVariant> a = alineaciones();
    for (const QStringList& i : items)
        nuevos.append(nuevoItem(i.isEmpty() ? QStringList{QString()} : i, a));
    insertarNuevos(lugar, nuevos);
}

void Lista::InsertarItems(int lugar, int cuantos, std::shared_ptr<const TextosDiferidos> textos)
{
    if (cuantos <= 0)
        return;
    if (ordenada_) {
        // A sorted list needs each item's key to place it.
        std::vector<QStringList> items;
        items.reserve(size_t(cuantos));
        for (int k = 0; k < cuantos; ++k)
            items.push_back(textos->Textos(k));
        InsertarItems(lugar, items);
        return;
    }
    QList<QTreeWidgetItem*> nuevos;
    nuevos.reserve(cuantos);
    const QList<QVariant> a = alineaciones();
    for (int k = 0; k < cuantos; ++k)
        nuevos.append(preparado(new FilaLista(textos, k, a)));
    insertarNuevos(lugar, nuevos);
}

void Lista::insertarNuevos(int lugar, const QList<QTreeWidgetItem*>& nuevos)
{
    ++marcandoDesdeCodigo_;
    insertTopLevelItems(std::clamp(lugar, 0, topLevelItemCount()), nuevos);
    --marcandoDesdeCodigo_;
    if (!currentItem())
        setCurrentItem(nuevos.first());
}

void Lista::QuitarItem(int indice)
{
    QuitarItems(indice, 1);
}

void Lista::QuitarItems(int desde, int cuantos)
{
    const int total = topLevelItemCount();
    if (desde < 0 || desde >= total || cuantos <= 0)
        return;
    cuantos = std::min(cuantos, total - desde);
    if (cuantos == total && cuantos > 1) {
        clear();
        return;
    }
    const int elegido = Seleccionado();
    const bool eraElSeleccionado = elegido >= desde && elegido < desde + cuantos;
    // From the last one up, so that no item below a taken one moves more than once.
    for (int i = desde + cuantos - 1; i >= desde; --i)
        delete takeTopLevelItem(i);
    if (eraElSeleccionado || !currentItem())
        setCurrentItem(topLevelItem(std::min(desde, topLevelItemCount() - 1)));
}

QString Lista::Texto(int indice, int columna) const
{
    QTreeWidgetItem* it = item(indice);
    if (!it)
        return QString();
    if (it->type() == TipoFilaLista)
        return static_cast<const FilaLista*>(it)->texto(columna);
    return it->text(columna);
}

void Lista::FijarTexto(int indice, int columna, const QString& texto)
{
    if (QTreeWidgetItem* it = item(indice))
        it->setText(columna, texto);
}

int Lista::Seleccionado() const
{
    return currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
}

void Lista::Seleccionar(int indice)
{
    if (QTreeWidgetItem* it = item(indice))
        setCurrentItem(it);
}

void Lista::FijarCasillas(bool activas)
{
    casillas_ = activas;
    ++marcandoDesdeCodigo_;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = topLevelItem(i);
        it->setFlags(activas ? it->flags() | Qt::ItemIsUserCheckable
                             : it->flags() & ~Qt::ItemIsUserCheckable);
        if (activas)
            it->setCheckState(0, Qt::Unchecked);
        else
            it->setData(0, Qt::CheckStateRole, QVariant());
    }
    --marcandoDesdeCodigo_;
}

bool Lista::Marcado(int indice) const
{
    QTreeWidgetItem* it = item(indice);
    return it && casillas_ && it->checkState(0) == Qt::Checked;
}

void Lista::Marcar(int indice, bool marcado)
{
    QTreeWidgetItem* it = item(indice);
    if (!it || !casillas_)
        return;
    ++marcandoDesdeCodigo_;
    it->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    --marcandoDesdeCodigo_;
}

void Lista::Ordenar(bool ordenada, int columna)
{
    ordenada_ = ordenada;
    columnaOrden_ = columna;
    if (!ordenada || topLevelItemCount() < 2)
        return;
    QTreeWidgetItem* actual = currentItem();
    QList<QTreeWidgetItem*> items;
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [columna](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return QString::compare(a->text(columna), b->text(columna), Qt::CaseInsensitive) < 0;
    });
    ++marcandoDesdeCodigo_;
    addTopLevelItems(items);
    --marcandoDesdeCodigo_;
    if (actual)
        setCurrentItem(actual);
}

void Lista::GuardarFilasPintadas(bool guardar)
{
    guardarFilas_ = guardar;
}

QList<qint64> Lista::aspecto() const
{
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    const QWidget* vista = viewport();
    const QHeaderView* cabecera = header();
    // The window's activation, the list being enabled and the focus change each row's painting
    // apart (its colours, the focus frame): each row's own state answers for them.
    const QStyle::State sinActivacion =
        o.state & ~(QStyle::State_Active | QStyle::State_HasFocus | QStyle::State_Enabled);
    QList<qint64> a{qint64(quintptr(style())), qint64(quintptr(itemDelegate())), vista->width(),
                    qint64(sinActivacion), qint64(o.features), o.palette.cacheKey(), qint64(o.direction),
                    o.decorationSize.width(), o.decorationSize.height(), qint64(o.displayAlignment),
                    qint64(o.decorationAlignment), qint64(o.decorationPosition), qint64(o.textElideMode),
                    o.showDecorationSelected, indentation(), rootIsDecorated(), treePosition(),
                    allColumnsShowFocus(), qint64(selectionBehavior()), wordWrap(),
                    // In every state: the one the list is in now reaches each row through its colours.
                    qint64(vista->palette().color(QPalette::Active, vista->backgroundRole()).rgba64()),
                    qint64(vista->palette().color(QPalette::Inactive, vista->backgroundRole()).rgba64()),
                    qint64(vista->palette().color(QPalette::Disabled, vista->backgroundRole()).rgba64()),
                    cabecera->offset(), cabecera->count()};
    for (int v = 0; v < cabecera->count(); ++v) {
        const int c = cabecera->logicalIndex(v);
        a << c << cabecera->sectionSize(c) << cabecera->isSectionHidden(c)
          << qint64(quintptr(itemDelegateForColumn(c)));
    }
    return a;
}

void Lista::paintEvent(QPaintEvent* e)
{
    const QWidget* vista = viewport();
    QList<qint64> a = aspecto();
    const QString fuente = font().key() + QChar(0x1f) + vista->font().key();
    if (a != aspecto_ || fuente != fuenteAspecto_) {
        filasPintadas_.clear();
        aspecto_ = std::move(a);
        fuenteAspecto_ = fuente;
    }
    // Kept rows are painted on the list's own plain background, across the whole list, with the
    // view's own painting of items: only a paint of that kind takes them or keeps them.
    const QBrush fondo = vista->palette().brush(vista->backgroundRole());
    bool guardando = guardarFilas_ && vista->autoFillBackground() && fondo.style() == Qt::SolidPattern &&
                     fondo.isOpaque() && !alternatingRowColors() &&
                     itemDelegate()->metaObject() == &QStyledItemDelegate::staticMetaObject;
    for (const QRect& r : e->region())
        if (r.left() > 0 || r.right() < vista->width() - 1)
            guardando = false;
    for (int c = 0; c < columnCount() && guardando; ++c)
        guardando = itemDelegateForColumn(c) == nullptr;
    pintaGuardando_ = guardando;
    ++pinturas_;
    QTreeWidget::paintEvent(e);
    pintaGuardando_ = false;
    if (!guardando)
        return;
    // About as many as the list shows, enabled and disabled (a screen over it disables it and
    // gives it back): once there are more, those this paint did not show go.
    const int alto = std::max(1, topLevelItemCount() > 0 ? rowHeight(model()->index(0, 0)) : 1);
    const qsizetype cabenEnVista = vista->height() / alto + 2;
    if (filasPintadas_.size() > 2 * cabenEnVista)
        for (auto i = filasPintadas_.begin(); i != filasPintadas_.end();)
            i = i->pintura == pinturas_ ? std::next(i) : filasPintadas_.erase(i);
}

void Lista::drawRow(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    if (!pintaGuardando_ || !pintarGuardada(pintor, opcion, indice))
        QTreeWidget::drawRow(pintor, opcion, indice);
}

namespace
{

// The colours a row is painted in, after its state: the style takes them from the colour group the
// row's state names (disabled, or in an active or an inactive window), so that a row painted in an
// inactive window whose colours are those of the active one shows the same pixels. False for a
// brush that is not a plain colour: such a row is not kept.
bool agregarColores(QList<qint64>& estado, const QStyleOptionViewItem& o)
{
    const QPalette::ColorGroup grupo = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (o.state & QStyle::State_Active) ? QPalette::Active
                                                                          : QPalette::Inactive;
    estado.reserve(estado.size() + QPalette::NColorRoles);
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const QBrush& b = o.palette.brush(grupo, QPalette::ColorRole(r));
        if (b.style() != Qt::SolidPattern && b.style() != Qt::NoBrush)
            return false;
        estado << (b.style() == Qt::NoBrush ? qint64(-1) : qint64(b.color().rgba64()));
    }
    return true;
}

} // namespace

bool Lista::pintarGuardada(QPainter* pintor, const QStyleOptionViewItem& opcion,
                           const QModelIndex& indice) const
{
    const QTreeWidgetItem* it = itemFromIndex(indice);
    if (!it || it->type() != TipoFilaLista || it->parent() || it->childCount() > 0 ||
        itemDelegateForRow(indice.row()))
        return false;
    // Onto the window's image in whole pixels, so that copied pixels fall where painted ones would.
    QPaintEngine* motor = pintor->paintEngine();
    const QPaintDevice* destino = motor ? motor->paintDevice() : nullptr;
    if (!destino || destino->devType() != QInternal::Image)
        return false;
    const QImage& lienzo = *static_cast<const QImage*>(destino);
    const qreal escala = lienzo.devicePixelRatio();
    const QTransform t = pintor->deviceTransform();
    const auto entero = [](qreal x) { return x == std::round(x); };
    if (!entero(escala) || t.type() > QTransform::TxScale || t.m11() != escala || t.m22() != escala ||
        !entero(t.dx()) || !entero(t.dy()) || !pintor->transform().isIdentity() || pintor->opacity() != 1.0 ||
        pintor->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const int fila = indice.row();
    // The row under the pointer is painted as the view paints it: the view may know it otherwise.
    if (bajoElPuntero_.isValid() && bajoElPuntero_.row() == fila)
        return false;
    for (int c = 0; c < columnCount(); ++c)
        if (indexWidget(model()->index(fila, c)))
            return false;
    const quint64 sello = static_cast<const FilaLista*>(it)->sello();
    qint64 elegidas = 0;
    for (int c = 0; c < std::min(columnCount(), 63); ++c)
        if (selectionModel()->isSelected(model()->index(fila, c)))
            elegidas |= qint64(1) << c;
    const QModelIndex actual = currentIndex();
    QList<qint64> estado{
        qint64(sello),
        qint64(it->flags()),
        it->isFirstColumnSpanned(),
        qint64(opcion.state & ~QStyle::State_Active),
        qint64(opcion.features),
        opcion.rect.width(),
        opcion.rect.height(),
        qint64(lienzo.format()),
        qint64(escala),
        lienzo.dotsPerMeterX(),
        lienzo.dotsPerMeterY(),
        elegidas,
        actual.isValid() && actual.row() == fila ? actual.column() + 1 : 0,
        // The view draws its current row focused while it holds the focus.
        actual.isValid() && actual.row() == fila && (hasFocus() || viewport()->hasFocus()),
    };
    if (!agregarColores(estado, opcion))
        return false;
    // A row is kept as painted enabled and as painted disabled, each apart.
    const quint64 clave = sello * 2 + ((opcion.state & QStyle::State_Enabled) ? 1 : 0);
    const auto guardada = filasPintadas_.find(clave);
    if (guardada != filasPintadas_.end() && guardada->estado == estado) {
        guardada->pintura = pinturas_;
        pintor->drawImage(opcion.rect.topLeft(), guardada->imagen);
        return true;
    }
    // Painted as the view paints it on the list: on its background, with its pen and font.
    const QWidget* vista = viewport();
    QImage imagen(opcion.rect.size() * int(escala), lienzo.format());
    imagen.setDevicePixelRatio(escala);
    imagen.setDotsPerMeterX(lienzo.dotsPerMeterX());
    imagen.setDotsPerMeterY(lienzo.dotsPerMeterY());
    imagen.fill(vista->palette().color(vista->backgroundRole()));
    {
        QPainter p(&imagen);
        p.setPen(vista->palette().color(vista->foregroundRole()));
        p.setBackground(vista->palette().brush(vista->backgroundRole()));
        p.setFont(vista->font());
        p.setLayoutDirection(vista->layoutDirection());
        p.translate(-opcion.rect.topLeft());
        QTreeWidget::drawRow(&p, opcion, indice);
    }
    pintor->drawImage(opcion.rect.topLeft(), imagen);
    filasPintadas_.insert(clave, FilaPintada{std::move(estado), std::move(imagen), pinturas_});
    return true;
}

bool Lista::viewportEvent(QEvent* e)
{
    const bool hecho = QTreeWidget::viewportEvent(e);
    // As the view follows the pointer (a persistent index: it moves with its item).
    if (e->type() == QEvent::HoverMove || e->type() == QEvent::HoverEnter)
        bajoElPuntero_ = indexAt(static_cast<QHoverEvent*>(e)->position().toPoint());
    else if (e->type() == QEvent::HoverLeave)
        bajoElPuntero_ = QPersistentModelIndex();
    return hecho;
}

void Lista::changeEvent(QEvent* e)
{
    // A change of the window's activation or of the list being enabled reaches each row through its
    // state and colours: the rows whose painting it does not change are kept, and those painted in
    // the other state are kept for its return.
    if (e->type() != QEvent::ActivationChange && e->type() != QEvent::EnabledChange)
        filasPintadas_.clear();
    QTreeWidget::changeEvent(e);
}

void Lista::hideEvent(QHideEvent* e)
{
    filasPintadas_.clear();
    QTreeWidget::hideEvent(e);
}

void Lista::mousePressEvent(QMouseEvent* e)
{
    emit ratonAbajo(e->button(), e->position().toPoint());
    QTreeWidget::mousePressEvent(e);
    pulsado_ = itemAt(e->position().toPoint());
    // The right button also selects the item under the pointer, as the old list view did.
    if (pulsado_ && e->button() == Qt::RightButton)
        setCurrentItem(pulsado_);
}

void Lista::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeWidget::mouseReleaseEvent(e);
    QTreeWidgetItem* it = itemAt(e->position().toPoint());
    if (it && it == pulsado_)
        emit clic(indexOfTopLevelItem(it), e->button());
    pulsado_ = nullptr;
}

void Lista::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeWidget::mouseDoubleClickEvent(e);
    if (QTreeWidgetItem* it = itemAt(e->position().toPoint()))
        emit dobleClic(indexOfTopLevelItem(it));
}

} // namespace tramonta
