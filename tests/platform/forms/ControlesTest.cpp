/*
 * Drives the form controls inside a running Qt application, from code and with simulated mouse and
 * keyboard events, and compares what they answer, signal and show. The painting tests tell two
 * lists the same steps: one may reuse rows it has painted, the other paints them afresh. Their
 * pixels must match, while a counting style shows how much work the first one saved. Heap use, the
 * status bar's date and clock, the guard around handlers, the wait cursor and typing limits are
 * checked as well. Tests that change the regional format set the Spanish one again at their end,
 * because other tests count on it.
 */
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/text/Formato.h"
#include <stdexcept>

#include "Muestras.h"
#include "platform/forms/Aplicacion.h"
#include "platform/forms/BarraEstado.h"
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/CajaMascara.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/CursorEspera.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Twips.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// ---- Lista ----

class ListaTest : public ::testing::Test
{
protected:
    // The list is shown and its events handled before each test, so that rows have a place on
    // screen and simulated clicks reach them. The third column has width 0: it holds values
    // without being seen.
    void SetUp() override
    {
        lv.AgregarColumna("SERIE", 1440, "C1");
        lv.AgregarColumna("NUMERO", 800, "C2");
        lv.AgregarColumna("VALOR", 0, "C6", Qt::AlignRight);
        lv.resize(400, 300);
        lv.show();
        QCoreApplication::processEvents();
    }
    // The point is in the viewport's coordinates, so clicks made with it must be sent to
    // lv.viewport(), not to lv.
    QPoint centro(int item) { return lv.visualItemRect(lv.topLevelItem(item)).center(); }
    Lista lv{"lvData"};
};

// Widths go in and come back in twips through AnchoColumna, while Qt's own columnWidth answers in
// pixels.
TEST_F(ListaTest, ColumnsCarryTitlesTagsAndWidthsInTwips)
{
    EXPECT_EQ(lv.objectName(), "lvData");
    EXPECT_EQ(lv.Columnas(), 3);
    EXPECT_EQ(lv.TituloColumna(1), "NUMERO");
    EXPECT_EQ(lv.EtiquetaColumna(2), "C6");
    EXPECT_EQ(lv.AnchoColumna(0), 1440);
    EXPECT_EQ(lv.columnWidth(2), 0) << "width 0: holds values, not seen";
    lv.FijarAnchoColumna(1, 2880);
    EXPECT_EQ(lv.AnchoColumna(1), 2880);
    lv.AgregarItem("A", {"1", "10.00"});
    // The alignment may carry vertical flags as well, so only the AlignRight bit is compared. The
    // item takes it from its column, as no alignment was given for the item.
    EXPECT_EQ(lv.topLevelItem(0)->textAlignment(2) & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(ListaTest, TheFirstItemAddedIsSelectedAndOneStaysSelected)
{
    EXPECT_EQ(lv.Seleccionado(), -1);
    lv.AgregarItem("A", {"1"});
    lv.AgregarItem("B", {"2"});
    lv.AgregarItem("C", {"3"});
    EXPECT_EQ(lv.Seleccionado(), 0);
    EXPECT_EQ(lv.Texto(0, 1), "1");
    lv.Seleccionar(1);
    // With A, B and C in the list and B selected, taking out B moves C up to place 1, and C
    // becomes the selected item.
    lv.QuitarItem(1);
    EXPECT_EQ(lv.Seleccionado(), 1) << "the next item takes the selection";
    EXPECT_EQ(lv.Texto(lv.Seleccionado()), "C");
    // C was the last item, so no next one can take the selection and it falls back to the item
    // before it, A at place 0.
    lv.QuitarItem(1);
    EXPECT_EQ(lv.Seleccionado(), 0);
    lv.Limpiar();
    EXPECT_EQ(lv.Seleccionado(), -1);
    EXPECT_EQ(lv.Cantidad(), 0);
}

TEST_F(ListaTest, ServerOrderOrSortedByAColumn)
{
    for (const char* s : {"b", "C", "a"})
        lv.AgregarItem(s);
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the macro.
    EXPECT_EQ((QStringList{lv.Texto(0), lv.Texto(1), lv.Texto(2)}), (QStringList{"b", "C", "a"}));

    lv.Ordenar(true);
    EXPECT_EQ((QStringList{lv.Texto(0), lv.Texto(1), lv.Texto(2)}), (QStringList{"a", "b", "C"}));
    // The list holds a, b, C. "B" equals "b" when case is ignored and goes after it, so it lands
    // at place 2 and C moves to 3. AgregarItem answers the place taken, not the count.
    EXPECT_EQ(lv.AgregarItem("B"), 2) << "sorted without regard to case, after its equals";
    EXPECT_EQ(lv.Texto(0, 0), "a");

    Lista otra("otra");
    otra.AgregarColumna("X");
    otra.AgregarColumna("Y");
    // The order is set while the list is still empty and by the second column. "m" comes before
    // "z", so the item added last is placed first.
    otra.Ordenar(true, 1);
    otra.AgregarItem("1", {"z"});
    otra.AgregarItem("2", {"m"});
    EXPECT_EQ(otra.Texto(0), "2");
}

TEST_F(ListaTest, UserMarksAreReportedMarksFromCodeAreNot)
{
    lv.FijarCasillas(true);
    lv.AgregarItem("A");
    lv.AgregarItem("B");
    QSignalSpy marcas(&lv, &Lista::itemMarcado);
    // The spy is already listening, so the count of 0 shows that Marcar changes the mark without
    // emitting itemMarcado. A screen can restore marks without hearing its own changes.
    lv.Marcar(1, true);
    EXPECT_TRUE(lv.Marcado(1));
    EXPECT_EQ(marcas.count(), 0);

    // The user clicks the check box of item 0.
    QStyleOptionViewItem opcion;
    opcion.initFrom(&lv);
    const QRect fila = lv.visualItemRect(lv.topLevelItem(0));
    // Ten pixels in from the row's left edge falls on the check box; the row's middle would hit
    // its text instead.
    const QPoint casilla(fila.left() + 10, fila.center().y());
    QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, casilla);
    ASSERT_EQ(marcas.count(), 1);
    // The signal carries the item's place first and its new mark second.
    EXPECT_EQ(marcas.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(marcas.at(0).at(1).toBool());
    EXPECT_TRUE(lv.Marcado(0));
}

TEST_F(ListaTest, ClicksReportTheButtonAndSelectTheItem)
{
    lv.AgregarItem("A");
    lv.AgregarItem("B");
    QSignalSpy clics(&lv, &Lista::clic);
    QSignalSpy abajo(&lv, &Lista::ratonAbajo);
    QSignalSpy dobles(&lv, &Lista::dobleClic);
    // The right button must select the item too, so that what a screen does on a right click
    // applies to the row under the pointer.
    QTest::mouseClick(lv.viewport(), Qt::RightButton, {}, centro(1));
    EXPECT_EQ(lv.Seleccionado(), 1);
    ASSERT_EQ(clics.count(), 1);
    EXPECT_EQ(clics.at(0).at(1).value<Qt::MouseButton>(), Qt::RightButton);
    ASSERT_EQ(abajo.count(), 1);
    // ratonAbajo gives the position in the viewport's coordinates, the same ones centro() uses.
    EXPECT_EQ(abajo.at(0).at(1).toPoint(), centro(1));
    QTest::mouseDClick(lv.viewport(), Qt::LeftButton, {}, centro(0));
    ASSERT_EQ(dobles.count(), 1);
    EXPECT_EQ(dobles.at(0).at(0).toInt(), 0);

    // The spy still holds the earlier clicks, so it is emptied and the next count stands for the
    // click below alone.
    clics.clear();
    // Three pixels above the bottom of the viewport: two items do not reach that far down, so the
    // click falls on empty ground.
    QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, QPoint(5, lv.viewport()->height() - 3));
    EXPECT_EQ(clics.count(), 0) << "no click without an item";
}

// The list's items answer the view, a rewrite of a text and a reader as plain items with the same
// texts and the header's alignments would, whichever way they were put in.
// Texts made when first read, counting how many were made.
class TextosContados : public TextosDiferidos
{
public:
    explicit TextosContados(QList<QStringList> t) : textos(std::move(t)) {}
    // fila counts within the batch given to InsertarItems, not within the list: the batch put in
    // at place 4 is asked for row 1 when item 5 is read.
    QStringList Textos(int fila) const override
    {
        ++hechos;
        return textos.at(fila);
    }
    QList<QStringList> textos;
    // Mutable because Textos is const and still has to count its calls.
    mutable int hechos = 0;
};

// Does the same things to a Lista and to a plain QTreeWidget and compares them item by item. The
// plain one is the model: whatever shortcuts Lista takes in storing texts, its answers must not
// differ.
TEST_F(ListaTest, ItemsAnswerAsPlainItemsWithTheirTextsAndTheHeadersAlignments)
{
    lv.AgregarItem("A", {"1", "10.00"});
    // The batch holds a row shorter than the header, one with a fourth text although there are
    // three columns, and one with no text at all.
    lv.InsertarItems(1, {{"B", "2"}, {"C", "3", "30.00", "sobra"}, {}});
    auto diferidos = std::make_shared<TextosContados>(QList<QStringList>{{"D", "4", "40.00"}, {"E"}});
    // One item and then three are in already, so this batch takes places 4 and 5.
    lv.InsertarItems(4, 2, diferidos);
    EXPECT_EQ(diferidos->hechos, 0) << "nothing made before it is read";
    EXPECT_EQ(lv.Texto(5, 0), "E");
    EXPECT_EQ(diferidos->hechos, 1) << "only the item read";
    QTreeWidget plana;
    plana.setColumnCount(3);
    const QList<QStringList> textos = {{"A", "1", "10.00"}, {"B", "2"},          {"C", "3", "30.00", "sobra"},
                                       {QString()},         {"D", "4", "40.00"}, {"E"}};
    for (const QStringList& t : textos) {
        auto* it = new QTreeWidgetItem(&plana);
        for (int c = 0; c < t.size(); ++c)
            it->setText(c, t.at(c));
        // A plain item does not take its alignment from the header, so it is copied by hand for
        // the three columns.
        for (int c = 0; c < 3; ++c)
            it->setTextAlignment(c, Qt::Alignment(lv.headerItem()->textAlignment(c)));
    }
    const auto igualesALaPlana = [&](const char* cuando) {
        ASSERT_EQ(lv.Cantidad(), plana.topLevelItemCount()) << cuando;
        // Columns 3 and 4 lie beyond the header: column 3 holds the surplus text "sobra", and
        // column 4 is empty until "lejos" is written there.
        for (int i = 0; i < lv.Cantidad(); ++i)
            for (int c = 0; c < 5; ++c) {
                for (int rol : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::TextAlignmentRole),
                                int(Qt::CheckStateRole), int(Qt::ToolTipRole)})
                    EXPECT_EQ(lv.topLevelItem(i)->data(c, rol), plana.topLevelItem(i)->data(c, rol))
                        << cuando << ": item " << i << ", column " << c << ", role " << rol;
                EXPECT_EQ(lv.Texto(i, c), plana.topLevelItem(i)->text(c)) << cuando;
                // A null QString equals an empty one, so the comparison above cannot tell them
                // apart. Whether a text was ever set is checked by itself.
                EXPECT_EQ(lv.Texto(i, c).isNull(), plana.topLevelItem(i)->text(c).isNull()) << cuando;
            }
    };
    igualesALaPlana("as put in");

    QSignalSpy cambios(&lv, &QTreeWidget::itemChanged);
    QSignalSpy cambiosPlana(&plana, &QTreeWidget::itemChanged);
    // Writes to both lists, so that they stay comparable and their itemChanged signals can be
    // matched one by one.
    const auto fijar = [&](int i, int c, const QString& t) {
        lv.FijarTexto(i, c, t);
        plana.topLevelItem(i)->setText(c, t);
    };
    fijar(1, 1, "2");
    EXPECT_EQ(cambios.count(), 0) << "the same text again says nothing";
    fijar(1, 1, "22");
    fijar(2, 0, "");
    fijar(3, 4, "lejos");
    fijar(0, 2, "10.50");
    lv.topLevelItem(0)->setTextAlignment(2, Qt::AlignHCenter);
    plana.topLevelItem(0)->setTextAlignment(2, Qt::AlignHCenter);
    ASSERT_EQ(cambios.count(), cambiosPlana.count());
    // The signal's second argument is the column, so the changes must come for the same columns in
    // the same order, not just in the same number.
    for (int k = 0; k < cambios.count(); ++k)
        EXPECT_EQ(cambios.at(k).at(1).toInt(), cambiosPlana.at(k).at(1).toInt()) << "change " << k;
    igualesALaPlana("after the rewrites");
    EXPECT_EQ(lv.Texto(1, 0), "B") << "the texts not rewritten stay";
    // Two in all, for D and E, although both items were read many times over by the two
    // comparisons: a text made once is kept.
    EXPECT_EQ(diferidos->hechos, 2) << "each made once";

    // A sorted list places the items by their texts, so it makes them as they come in.
    lv.Ordenar(true);
    // The place 0 given here does not hold in a sorted list. The first texts become "", "", A, B,
    // B0, D, E, Z, so B0 is found at 4 and Z at the end.
    lv.InsertarItems(0, 2, std::make_shared<TextosContados>(QList<QStringList>{{"Z"}, {"B0"}}));
    EXPECT_EQ(lv.Texto(0), "");
    EXPECT_EQ(lv.Texto(3), "B");
    EXPECT_EQ(lv.Texto(4), "B0");
    EXPECT_EQ(lv.Texto(lv.Cantidad() - 1), "Z");
}

// The style of the list, counting the items it paints.
class EstiloContado : public QProxyStyle
{
public:
    void drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* pintor,
                     const QWidget* w) const override
    {
        // The view draws a cell with one such call, so a row of six columns adds six. The limits
        // in the tests are therefore written as rows times 6.
        if (elemento == CE_ItemViewItem)
            ++celdas;
        QProxyStyle::drawControl(elemento, opcion, pintor, w);
    }
    mutable int celdas = 0;
};

// Two lists side by side in one window, told the same: one keeps its painted rows, the other paints
// every row afresh, as the view paints it.
// Two lists side by side in one window, told the same: one keeps its painted rows, the other paints
// every row afresh, as the view paints it. Neither takes the focus unless a step gives it.
struct ListasGemelas {
    // List 0 keeps its painted rows and list 1 is the reference that paints afresh; the same index
    // holds for estilos, imagen and celdas.
    explicit ListasGemelas(bool casillas)
    {
        auto* l = new QHBoxLayout(&ventana);
        for (int k = 0; k < 2; ++k) {
            listas[k] = new Lista(QStringLiteral("lvData%1").arg(k), &ventana);
            // Each list has its own style object, otherwise their counts would run together.
            listas[k]->setStyle(&estilos[k]);
            listas[k]->setFocusPolicy(Qt::NoFocus);
            listas[k]->FijarCasillas(casillas);
            for (auto [titulo, ancho, alineacion] : {std::tuple{"SERIE", 800, Qt::AlignLeft},
                                                     {"NUMERO", 1100, Qt::AlignLeft},
                                                     {"FECHA", 2600, Qt::AlignLeft},
                                                     {"CLIENTE", 1500, Qt::AlignLeft},
                                                     {"MONEDA", 900, Qt::AlignLeft},
                                                     {"VALOR", 1300, Qt::AlignRight}})
                listas[k]->AgregarColumna(titulo, ancho, QString(), alineacion);
            // Both lists need the same size, because their images are compared pixel by pixel.
            listas[k]->setFixedSize(640, 400);
            l->addWidget(listas[k]);
        }
        listas[1]->GuardarFilasPintadas(false);
        ventana.resize(1300, 420);
        ventana.show();
        pintar();
    }
    // List k's turn: focused when asked (only one list can be), and painted afresh.
    void empezarTurno(int k, bool foco)
    {
        // The focus policy is opened just for this turn. acabarTurno closes it again, so that the
        // twin's turn does not begin with the focus on the wrong list.
        if (foco) {
            listas[k]->setFocusPolicy(Qt::StrongFocus);
            listas[k]->setFocus();
        }
        // The list is painted in its starting state before the caller sets the count to 0, so this
        // painting is not charged to the first step.
        listas[k]->viewport()->update();
        pintar();
    }
    // Its turn over: it takes no focus, as at the start.
    void acabarTurno(int k)
    {
        listas[k]->clearFocus();
        listas[k]->setFocusPolicy(Qt::NoFocus);
    }
    // Builds a row from i alone, so both lists, and a row put back later, get equal texts. For i =
    // 7: number 100007, "8/07/2024 08:07:00 a. m.", FERRETERIA (7 % 3 is 1), GTQ (7 % 4 is 3), and
    // 96299 / 100 = 962.99.
    static QStringList pedido(int i)
    {
        return {QStringLiteral("PC1"),
                QString::number(100000 + i),
                QStringLiteral("%1/07/2024 08:%2:00 a. m.").arg(1 + i % 28).arg(i % 60, 2, 10, QChar('0')),
                i % 3 ? QStringLiteral("FERRETERIA EL MARTILLO, S.A.") : QStringLiteral("JUAN PEREZ"),
                i % 4 ? QStringLiteral("GTQ") : QStringLiteral("USD"),
                QStringLiteral("%L1").arg((i * 13757) % 250000 / 100.0, 0, 'f', 2)};
    }
    // What each list shows after a step, and how many items it painted for it.
    struct Vistas {
        std::array<QImage, 2> imagen;
        std::array<int, 2> celdas{};
    };
    // The step done on both lists. Only one list can hold the focus: with `conFoco` each in turn takes
    // it, is told the step and shows it.
    Vistas hacer(const std::function<void(Lista&)>& paso, bool conFoco)
    {
        Vistas v;
        // Without the focus both lists can be told the step together and painted once. The counts
        // are set to 0 first, so they cover this step alone.
        if (!conFoco) {
            for (int k = 0; k < 2; ++k)
                estilos[k].celdas = 0;
            for (Lista* l : listas)
                paso(*l);
            pintar();
            for (int k = 0; k < 2; ++k) {
                v.imagen[size_t(k)] = vista(k);
                v.celdas[size_t(k)] = estilos[k].celdas;
            }
            return v;
        }
        for (int k = 0; k < 2; ++k) {
            listas[k]->setFocusPolicy(Qt::StrongFocus);
            listas[k]->setFocus();
            // Gaining the focus may paint rows by itself. That is done and shown before the count
            // starts, so celdas holds only what the step cost.
            pintar();
            estilos[k].celdas = 0;
            paso(*listas[k]);
            pintar();
            // If the step or another window took the focus away, the image would not show the
            // focused state this turn is meant to compare.
            EXPECT_TRUE(listas[k]->hasFocus());
            v.imagen[size_t(k)] = vista(k);
            v.celdas[size_t(k)] = estilos[k].celdas;
        }
        for (Lista* l : listas) {
            l->clearFocus();
            l->setFocusPolicy(Qt::NoFocus);
        }
        // Losing the focus changes what is shown, so it is painted here and not left for the next
        // step, whose count would include it.
        pintar();
        return v;
    }
    // Handling one event can post others, such as a repaint after a layout or a scroll, so the
    // queue is emptied three times before anything is grabbed or counted.
    static void pintar()
    {
        for (int k = 0; k < 3; ++k) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // The pixels are taken from the window as it stands. Rendering the widget into an image would
    // paint its rows again, adding to the counts and hiding a stale row. Only the viewport is
    // taken, without header or scroll bars.
    QImage vista(int k) const
    {
        const QRect r(listas[k]->viewport()->mapTo(&ventana, QPoint(0, 0)), listas[k]->viewport()->size());
        return QGuiApplication::primaryScreen()
            ->grabWindow(ventana.winId(), r.x(), r.y(), r.width(), r.height())
            .toImage();
    }
    // The styles are declared before the window because members are destroyed in reverse order:
    // the window deletes its lists first, while the styles they use still exist. setStyle does not
    // take ownership.
    EstiloContado estilos[2];
    QWidget ventana;
    Lista* listas[2] = {};
};

// Empty when both show the same pixels; otherwise where they differ.
std::string diferencias(const QImage& a, const QImage& b)
{
    // Two failed grabs would both be null and equal in size, so a null image counts as a
    // difference and not as a match.
    if (a.isNull() || a.size() != b.size())
        return "sizes differ";
    // Both are brought to one format, so that pixel() compares colours and not two ways of storing
    // them.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int distintos = 0;
    QPoint primero;
    // The count goes up only for a differing pixel, and primero is set when the count was still 0,
    // so it keeps the first one found, reading row by row from the top.
    for (int f = 0; f < x.height(); ++f)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, f) != y.pixel(c, f) && distintos++ == 0)
                primero = QPoint(c, f);
    if (distintos == 0)
        return {};
    return std::to_string(distintos) + " pixels differ, the first at (" + std::to_string(primero.x()) + ", " +
           std::to_string(primero.y()) + ")";
}

// The pending-orders list and a list with check boxes, through the changes a list goes through.
TEST(ListaPintada, RowsKeptFromAnEarlierPaintShowWhatPaintingThemAfreshShows)
{
    // One change made to both lists. filasMovidas adds limits on the number of cells painted;
    // without it only the pixels are compared.
    struct Paso {
        const char* que;
        std::function<void(Lista&)> hacer;
        bool filasMovidas = false; // rows in sight only moved: few are painted again
        bool conFoco = false;
    };
    // The steps run in order on the same two lists, each starting from what the earlier ones left.
    // Row numbers, scroll position and selection depend on that, so a step put in or moved changes
    // what the later ones act on.
    const std::vector<Paso> pasos = {
        {"filled",
         [](Lista& l) {
             std::vector<QStringList> filas;
             // 80 rows are more than the view can show, so there are always rows below to come
             // into sight when one is taken out.
             for (int i = 0; i < 80; ++i)
                 filas.push_back(ListasGemelas::pedido(i));
             l.InsertarItems(0, filas);
         }},
        {"the first row taken out", [](Lista& l) { l.QuitarItem(0); }, true},
        {"a row put in at the top", [](Lista& l) { l.InsertarItems(0, {ListasGemelas::pedido(0)}); }, true},
        {"another row selected", [](Lista& l) { l.Seleccionar(4); }},
        {"a row below the selected one taken out", [](Lista& l) { l.QuitarItem(6); }, true},
        {"a row selected without moving the current one",
         [](Lista& l) {
             // Select without Clear adds row 8 to the selection and leaves the current item where
             // it was, so selected and current rows differ from here on.
             l.selectionModel()->select(l.model()->index(8, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
         }},
        {"a text rewritten in sight", [](Lista& l) { l.FijarTexto(2, 3, QStringLiteral("OTRO CLIENTE")); }},
        {"a row marked", [](Lista& l) { l.Marcar(1, true); }},
        {"an item disabled", [](Lista& l) { l.topLevelItem(3)->setFlags(Qt::ItemIsSelectable); }},
        {"scrolled down", [](Lista& l) { l.verticalScrollBar()->setValue(10); }},
        {"a row above the view taken out", [](Lista& l) { l.QuitarItem(2); }},
        {"a column widened", [](Lista& l) { l.FijarAnchoColumna(3, 4000); }},
        {"scrolled sideways", [](Lista& l) { l.horizontalScrollBar()->setValue(40); }},
        {"the list disabled", [](Lista& l) { l.setEnabled(false); }},
        {"the list enabled", [](Lista& l) { l.setEnabled(true); }},
        {"the list focused", [](Lista&) {}, false, true},
        {"with the focus, a row above the selected one taken out", [](Lista& l) { l.QuitarItem(10); }, true,
         true},
        {"with the focus, another row selected", [](Lista& l) { l.Seleccionar(15); }, false, true},
        {"a column narrowed to nothing", [](Lista& l) { l.FijarAnchoColumna(4, 0); }},
        {"the pointer over a row",
         [](Lista& l) {
             // Row 15 was selected two steps before, so the pointer goes over row 17. The next
             // step takes out row 16, and another row slides under a pointer that has not moved.
             const QPoint sobre = l.visualItemRect(l.topLevelItem(l.Seleccionado() + 2)).center();
             // The hover event is sent straight to the viewport, so the result does not depend on
             // where the real pointer is.
             QHoverEvent e(QEvent::HoverMove, sobre, l.viewport()->mapToGlobal(sobre), QPoint(1, 1));
             QCoreApplication::sendEvent(l.viewport(), &e);
         }},
        {"a row above the pointer taken out", [](Lista& l) { l.QuitarItem(l.Seleccionado() + 1); }},
        {"another font", [](Lista& l) { l.setFont(QFont(QStringLiteral("Arial Narrow"), 9)); }},
        {"another palette",
         [](Lista& l) {
             QPalette p = l.palette();
             // setColor without a colour group changes the active, inactive and disabled colours
             // together.
             p.setColor(QPalette::Base, QColor(250, 240, 200));
             p.setColor(QPalette::Text, QColor(20, 40, 120));
             l.setPalette(p);
         }},
        {"emptied and filled anew",
         [](Lista& l) {
             // The new rows take the places of earlier ones but have other texts, so nothing kept
             // from the old rows may appear.
             l.Limpiar();
             l.InsertarItems(0, {ListasGemelas::pedido(7), ListasGemelas::pedido(8)});
         }},
    };
    for (bool casillas : {false, true}) {
        // New twins for each round, so the round with check boxes starts from empty lists as well.
        ListasGemelas gemelas(casillas);
        for (const Paso& paso : pasos) {
            const ListasGemelas::Vistas v = gemelas.hacer(paso.hacer, paso.conFoco);
            EXPECT_EQ(diferencias(v.imagen[0], v.imagen[1]), "")
                << paso.que << (casillas ? ", with check boxes" : "");
            if (paso.filasMovidas) {
                // More than 20 rows of six cells. This shows that the view was really painted
                // again; without it the low count below could come from nothing having been
                // painted at all.
                EXPECT_GT(v.celdas[1], 20 * 6) << paso.que << ": the whole view painted afresh";
                // Three rows of six cells, 18 at most: rows that only moved up or down must be
                // shown from what was kept.
                EXPECT_LE(v.celdas[0], 3 * 6) << paso.que << ": only the rows that changed painted";
            }
        }
    }
}

// Another window taking the activation from the list's and giving it back: rows whose texts and
// selection did not change are not painted again when their colours are the same in both states,
// and every row still shows what painting it afresh shows, with the list focused or not, and with a
// palette whose inactive colours differ.
TEST(ListaPintada, OnlyTheWindowsActivationChangingPaintsNoRowAgainWhoseColoursStayTheSame)
{
    for (const bool foco : {false, true})
        for (const bool otrosColores : {false, true}) {
            SCOPED_TRACE(std::string(foco ? "focused" : "not focused") +
                         (otrosColores ? ", inactive colours of their own" : ""));
            ListasGemelas gemelas(false);
            QWidget otra;
            otra.resize(200, 100);
            for (Lista* l : gemelas.listas) {
                if (otrosColores) {
                    QPalette p = l->palette();
                    // Only the inactive group is changed, so the selected row has one look while
                    // the window is active and another when it is not.
                    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 200, 200));
                    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 0, 0));
                    l->setPalette(p);
                }
                std::vector<QStringList> filas;
                for (int i = 0; i < 80; ++i)
                    filas.push_back(ListasGemelas::pedido(i));
                l->InsertarItems(0, filas);
                l->Seleccionar(4);
            }
            const auto activar = [](QWidget& w) {
                w.show();
                w.activateWindow();
                // activateWindow is only a request to the window system, which may refuse or delay
                // it; setActiveWindow makes Qt itself treat the window as the active one.
                QApplication::setActiveWindow(&w);
                ListasGemelas::pintar();
            };
            activar(gemelas.ventana);
            // Each list in turn, focused when asked (only one can be), sees the other window come
            // and go; what it shows then, and what it painted for it, is compared with its twin.
            std::array<std::array<QImage, 2>, 2> vistas;
            // The first index is the step (0 with the other window active, 1 with the list's
            // window back), the second is the list.
            std::array<std::array<int, 2>, 2> celdas{};
            for (int k = 0; k < 2; ++k) {
                Lista* l = gemelas.listas[k];
                gemelas.empezarTurno(k, foco);
                ASSERT_EQ(l->hasFocus(), foco);
                for (int paso = 0; paso < 2; ++paso) {
                    gemelas.estilos[k].celdas = 0;
                    activar(paso == 0 ? otra : gemelas.ventana);
                    // Had the activation not changed, the checks on pixels and counts would pass
                    // without having tried anything.
                    ASSERT_EQ(gemelas.ventana.isActiveWindow(), paso == 1);
                    // As when the window is uncovered: the whole list is painted again.
                    l->viewport()->update();
                    ListasGemelas::pintar();
                    vistas[size_t(paso)][size_t(k)] = gemelas.vista(k);
                    celdas[size_t(paso)][size_t(k)] = gemelas.estilos[k].celdas;
                }
                gemelas.acabarTurno(k);
            }
            for (int paso = 0; paso < 2; ++paso) {
                const char* que = paso == 0 ? "another window active" : "the list's window active again";
                EXPECT_EQ(diferencias(vistas[size_t(paso)][0], vistas[size_t(paso)][1]), "") << que;
                EXPECT_GT(celdas[size_t(paso)][1], 20 * 6) << que << ": the whole view painted afresh";
                // With inactive colours of their own, rows may have to be painted again, so no
                // upper limit is set then. The pixels must match in both cases.
                if (!otrosColores) {
                    EXPECT_LE(celdas[size_t(paso)][0], 2 * 6) << que << ": only the current row painted";
                }
            }
        }
}

// The list's window disabled (a screen opened over it) and enabled again, twice: the first time
// each state paints every row, afterwards the rows kept from that state are shown again, and every
// row still shows what painting it afresh shows, with the list focused or not.
TEST(ListaPintada, ARowPaintedOnceEnabledAndOnceDisabledIsNotPaintedAgainForEitherState)
{
    for (const bool foco : {false, true}) {
        SCOPED_TRACE(foco ? "focused" : "not focused");
        ListasGemelas gemelas(false);
        for (Lista* l : gemelas.listas) {
            std::vector<QStringList> filas;
            for (int i = 0; i < 80; ++i)
                filas.push_back(ListasGemelas::pedido(i));
            l->InsertarItems(0, filas);
            l->Seleccionar(4);
        }
        gemelas.ventana.activateWindow();
        QApplication::setActiveWindow(&gemelas.ventana);
        ListasGemelas::pintar();
        // Even steps disable the window and odd ones enable it, so each state is seen twice.
        constexpr int Pasos = 4;
        const char* que[Pasos] = {"disabled", "enabled again", "disabled again", "enabled once more"};
        std::array<std::array<QImage, 2>, Pasos> vistas;
        std::array<std::array<int, 2>, Pasos> celdas{};
        for (int k = 0; k < 2; ++k) {
            Lista* l = gemelas.listas[k];
            gemelas.empezarTurno(k, foco);
            for (int paso = 0; paso < Pasos; ++paso) {
                gemelas.estilos[k].celdas = 0;
                // The window is switched, not the list: a child widget is enabled or disabled
                // along with its parent.
                gemelas.ventana.setEnabled(paso % 2 == 1);
                // A widget that is disabled loses the focus, so it is given back after enabling.
                // Otherwise the focused round would go on without it.
                if (foco && paso % 2 == 1)
                    l->setFocus();
                l->viewport()->update();
                ListasGemelas::pintar();
                vistas[size_t(paso)][size_t(k)] = gemelas.vista(k);
                celdas[size_t(paso)][size_t(k)] = gemelas.estilos[k].celdas;
            }
            gemelas.acabarTurno(k);
        }
        for (int paso = 0; paso < Pasos; ++paso) {
            EXPECT_EQ(diferencias(vistas[size_t(paso)][0], vistas[size_t(paso)][1]), "") << que[paso];
            EXPECT_GT(celdas[size_t(paso)][1], 20 * 6) << que[paso] << ": the whole view painted afresh";
            // Step 0 is the first time the rows are painted disabled, so it has no limit. Step 1
            // already has one, because empezarTurno painted the enabled state before the loop.
            if (paso > 0) {
                EXPECT_LE(celdas[size_t(paso)][0], 2 * 6) << que[paso] << ": only the current row painted";
            }
        }
    }
}

// The heap in use, as glibc counts it (0 where it is not counted, as under a sanitizer).
size_t memoriaEnUso()
{
#if defined(__GLIBC__)
    // uordblks counts the bytes in blocks now handed out. Memory that was freed but is still held
    // by the heap is not included, so it cannot pass for growth of the list.
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

// A list whose orders come and go one at a time over a day holds no more at its end than at its
// start: a row put in alone costs what the row it replaced cost.
TEST(ListaMemoria, RowsTakenOutAndPutInOneAtATimeLeaveTheListHoldingWhatItHeld)
{
    // The list is never shown, so no painting adds to the memory measured.
    Lista l(QStringLiteral("lvData"));
    for (const char* t : {"SERIE", "NUMERO", "FECHA", "CLIENTE", "MONEDA", "VALOR"})
        l.AgregarColumna(QString::fromLatin1(t), 900, QString(), Qt::AlignRight);
    // The texts are made before counting, and shared by the rows put in.
    std::vector<QStringList> filas;
    for (int i = 0; i < 2000; ++i)
        filas.push_back(ListasGemelas::pedido(i));
    l.InsertarItems(0, filas);
    const size_t antes = memoriaEnUso();
    if (antes == 0)
        GTEST_SKIP() << "the heap in use is not counted here";
    for (int k = 0; k < 2000; ++k) {
        // 7 and 2000 have no common factor, so the 2000 rounds visit each place exactly once, in
        // scattered order: 0, 7, 14 and on to 1995, then 2, 9 and so on.
        const int lugar = k * 7 % 2000;
        l.QuitarItem(lugar);
        // The same texts go back to the same place, which is why item 1234 must still hold its own
        // row at the end.
        l.InsertarItems(lugar, {filas[size_t(lugar)]});
    }
    ASSERT_EQ(l.Cantidad(), 2000);
    EXPECT_EQ(l.Texto(1234, 1), filas[1234].at(1));
    // At most 16 bytes for each of the 2000 rows, 32000 in all. The sizes are turned into doubles
    // before subtracting, because a heap that shrank would wrap around as size_t and look like
    // huge growth.
    EXPECT_LE(double(memoriaEnUso()) - double(antes), 16.0 * 2000)
        << "bytes the list holds more after the day";
}

// ---- ComboCodigo ----

class ComboTest : public ::testing::Test
{
protected:
    // Fills the combo both ways: from a list of columns and from one text split at ";". The first
    // column is the description shown, the second the code that goes to Tag.
    void SetUp() override
    {
        cb.AgregarItem({"TODAS LAS CAJAS", "0"});
        cb.AgregarItemSeparado("Caja Uno;1");
        cb.AgregarItemSeparado("Caja Dos;2;extra");
        cb.show();
        cb.setFocus();
        QCoreApplication::processEvents();
    }
    ComboCodigo cb{"idCaja"};
};

TEST_F(ComboTest, AfterAFillNothingIsSelected)
{
    EXPECT_EQ(cb.Cantidad(), 3);
    // A plain QComboBox selects the first item put into it when empty. Here nothing may be chosen
    // until the user or the screen does so.
    EXPECT_EQ(cb.Indice(), -1);
    EXPECT_EQ(cb.Texto(), "");
    EXPECT_EQ(cb.Tag, "");
    EXPECT_EQ(cb.Columna(2, 2), "extra") << "a third column stays hidden as well";
    EXPECT_EQ(cb.itemText(1), "Caja Uno") << "only the description is shown";
}

TEST_F(ComboTest, ThePickedCodeGoesToTagBeforeTheScreenHearsOfIt)
{
    QString tagVisto;
    // The handler copies Tag at the moment of the signal, so the test fails if the code were
    // stored only after elegido is emitted.
    QObject::connect(&cb, &ComboCodigo::elegido, [&](int) { tagVisto = cb.Tag; });
    // Nothing is selected yet, so the first Down goes from -1 to item 0.
    QTest::keyClick(&cb, Qt::Key_Down);
    EXPECT_EQ(cb.Indice(), 0);
    EXPECT_EQ(cb.Tag, "0");
    EXPECT_EQ(tagVisto, "0");
    QTest::keyClick(&cb, Qt::Key_Down);
    EXPECT_EQ(cb.Texto(), "Caja Uno");
    EXPECT_EQ(cb.Tag, "1");
}

TEST_F(ComboTest, ClearingAndRefillingEmptyTextAndTag)
{
    cb.Seleccionar(2);
    EXPECT_EQ(cb.Tag, "2");
    EXPECT_EQ(cb.Texto(), "Caja Dos");
    cb.Limpiar();
    EXPECT_EQ(cb.Cantidad(), 0);
    EXPECT_EQ(cb.Texto(), "");
    EXPECT_EQ(cb.Tag, "");
    // Filling again must not bring back a selection or the code that Limpiar took away.
    cb.AgregarItemSeparado("Quetzal;GTQ");
    EXPECT_EQ(cb.Indice(), -1);
    EXPECT_EQ(cb.Tag, "");
}

TEST_F(ComboTest, ADescriptionWithTheSeparatorSplitsIntoTheNextColumn)
{
    // The text is cut at each ";", so the code column gets " Norte", with its blank kept, and not
    // the 7. A description given this way must not contain the separator; AgregarItem takes the
    // columns apart from each other.
    cb.AgregarItemSeparado("Caja; Norte;7");
    EXPECT_EQ(cb.Columna(3, 0), "Caja");
    EXPECT_EQ(cb.Columna(3, 1), " Norte");
}

TEST_F(ComboTest, TextAndTagCanBeWrittenWithoutAPick)
{
    QSignalSpy elegidos(&cb, &ComboCodigo::elegido);
    cb.Tag = "GTQ";
    // No item reads "Quetzal": the text is shown all the same and the index stays at -1.
    cb.FijarTexto("Quetzal");
    EXPECT_EQ(cb.Texto(), "Quetzal");
    EXPECT_EQ(cb.Indice(), -1);
    // This text is that of item 1, so the item becomes the current one, yet its code is not copied
    // to Tag.
    cb.FijarTexto("Caja Uno");
    EXPECT_EQ(cb.Indice(), 1);
    EXPECT_EQ(cb.Tag, "GTQ") << "writing the text leaves Tag as it is";
    // Place 9 is past the last item. It counts as choosing nothing and empties both text and Tag.
    cb.Seleccionar(9);
    EXPECT_EQ(cb.Texto(), "");
    EXPECT_EQ(cb.Tag, "");
    // None of these changes came from the user, so the screen hears of none.
    EXPECT_EQ(elegidos.count(), 0);
}

// ---- CajaMascara ----

struct CasoMascara {
    const char* mascara;
    const char* tecleado;
    // The text with its literals, where "_" stands for a digit not yet typed.
    const char* texto;
    const char* sinLiterales;

    // The case's name in ctest: the mask and what is typed, stable from build to build.
    friend void PrintTo(const CasoMascara& c, std::ostream* os)
    {
        *os << "mascara " << c.mascara << " tecleado " << (*c.tecleado ? c.tecleado : "nada");
    }
};

class MascaraTest : public ::testing::TestWithParam<CasoMascara>
{
};

TEST_P(MascaraTest, HashIsADigitAndTheRestAreLiterals)
{
    const CasoMascara& c = GetParam();
    CajaMascara caja("fechaInicial");
    caja.FijarMascara(c.mascara);
    caja.show();
    caja.setFocus();
    // The caret is put at the start, because typing goes in at the caret and must begin at the
    // first digit.
    caja.home(false);
    QTest::keyClicks(&caja, c.tecleado);
    EXPECT_EQ(caja.Texto(), c.texto);
    EXPECT_EQ(caja.TextoSinLiterales(), c.sinLiterales);
    // Literals and "_" do not count as content: the box is empty as long as no digit was typed.
    EXPECT_EQ(caja.Vacia(), QString(c.sinLiterales).isEmpty());
}

// "1a2b" shows that letters are dropped without using up a place. In "A#.#" the A is a literal,
// although in Qt's own input masks it would ask for a letter.
INSTANTIATE_TEST_SUITE_P(Casos, MascaraTest,
                         ::testing::Values(CasoMascara{"##-##-####", "01022024", "01-02-2024", "01022024"},
                                           CasoMascara{"##-##-####", "12", "12-__-____", "12"},
                                           CasoMascara{"##-##-####", "", "__-__-____", ""},
                                           CasoMascara{"##-##-####", "1a2b", "12-__-____", "12"},
                                           CasoMascara{"#-##-###", "123456", "1-23-456", "123456"},
                                           CasoMascara{"A#.#", "12", "A1.2", "12"}));

TEST(CajaMascara, TakesTextWithOrWithoutItsLiterals)
{
    CajaMascara caja("IdCuentaEfectivo");
    caja.FijarMascara("#-##-###");
    caja.FijarTexto("1-23-456");
    EXPECT_EQ(caja.TextoSinLiterales(), "123456");
    caja.FijarTexto("654321");
    EXPECT_EQ(caja.Texto(), "6-54-321");
    // Too few digits fill the mask from the left and leave the rest open.
    caja.FijarTexto("12");
    EXPECT_EQ(caja.Texto(), "1-2_-___");
    caja.FijarTexto("");
    EXPECT_TRUE(caja.Vacia());

    caja.FijarTexto("1-23");
    // The digits 123 move into the new mask from the left, so the groups change from 1-23 to 12-3.
    caja.FijarMascara("##-##-####"); // a new mask keeps the digits typed
    EXPECT_EQ(caja.Texto(), "12-3_-____");
    // An empty mask makes the box take any text, and with no literals left both readings give the
    // same.
    caja.FijarMascara("");
    caja.setText("libre");
    EXPECT_EQ(caja.Texto(), "libre");
    EXPECT_EQ(caja.TextoSinLiterales(), "libre");
}

// ---- Toolbar and status bar ----

TEST(BarraHerramientas, ButtonsAreToldApartByKeyAndShownByMode)
{
    BarraHerramientas t("Toolbar1");
    t.AgregarBoton("N", "Nuevo", "Agregar Rango", {"I"});
    t.AgregarBoton("E", "Eliminar", "Eliminar Rango", {"I"});
    t.AgregarBoton("V", "Validar", {}, {"V"});
    t.AgregarBoton("IM", "Importar", {}, {"X"});
    // A button with no list of modes is seen in every mode.
    t.AgregarBoton("S", "Salir", "Menu Principal");
    EXPECT_EQ(t.Claves(), (QStringList{"N", "E", "V", "IM", "S"}));
    EXPECT_EQ(t.Boton("N")->toolTip(), "Agregar Rango");

    const std::vector<std::pair<QString, QStringList>> modos{
        {"I", {"N", "E", "S"}}, {"V", {"V", "S"}}, {"X", {"IM", "S"}}};
    for (const auto& [modo, visibles] : modos) {
        t.AplicarModo(modo);
        QStringList vistos;
        for (const QString& k : t.Claves())
            if (t.BotonVisible(k))
                vistos << k;
        EXPECT_EQ(vistos, visibles) << modo.toStdString();
    }

    QStringList pulsados;
    QObject::connect(&t, &BarraHerramientas::botonPulsado, [&](const QString& k) { pulsados << k; });
    // The loop above ended in mode "X", where "IM" is visible. The hidden "N" and the unknown
    // "NADA" are both passed over without a signal or an error.
    t.Pulsar("IM");
    t.Pulsar("N"); // hidden in mode "X"
    t.Pulsar("NADA");
    EXPECT_EQ(pulsados, QStringList{"IM"});
}

TEST(BarraEstado, PanelsAreNumberedFromOne)
{
    BarraEstado sb("SBMain");
    sb.AgregarPanel("Usuario Conectado");
    sb.AgregarPanel("Base de Datos");
    sb.AgregarPanel("Version del Modulo");
    // AgregarPanel answers the number of the new panel, here 4 and then 5, so the caller need not
    // count.
    const int fecha = sb.AgregarPanel({}, BarraEstado::Estilo::Fecha);
    const int hora = sb.AgregarPanel({}, BarraEstado::Estilo::Hora);
    EXPECT_EQ(sb.Paneles(), 5);
    sb.FijarPanel(1, "Ana Perez");
    EXPECT_EQ(sb.Panel(1), "Ana Perez");
    EXPECT_EQ(sb.Panel(2), "Base de Datos");
    // This is the Spanish short date. The panel follows the regional setting, so a test that
    // changes the setting has to put it back or this one fails.
    EXPECT_EQ(sb.Panel(fecha), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(sb.Panel(hora).isEmpty());
    // With five panels the valid numbers run from 1 to 5; 0 and 6 throw and do not pass unnoticed.
    EXPECT_THROW(sb.Panel(0), std::out_of_range);
    EXPECT_THROW(sb.FijarPanel(6, "x"), std::out_of_range);
}

TEST(BarraEstado, TheDatePanelFollowsTheWorkstationsShortDate)
{
    // Qt writes these patterns with the same codes, so it gives the expected text by itself.
    for (const char* patron : {"dd/MM/yyyy", "yyyy-MM-dd", "MM.dd.yy"}) {
        SCOPED_TRACE(patron);
        // The pattern is set before the bar is built, so its panel is written with it from the
        // start.
        FijarFechaCorta(QString::fromLatin1(patron));
        BarraEstado sb("SBMain");
        const int fecha = sb.AgregarPanel({}, BarraEstado::Estilo::Fecha);
        const QDate hoy = QDate::currentDate();
        const QString texto = sb.Panel(fecha);
        // Midnight may pass between the filling of the panel and the reading of hoy, so the day
        // before is accepted too.
        EXPECT_TRUE(texto == hoy.toString(QString::fromLatin1(patron)) ||
                    texto == hoy.addDays(-1).toString(QString::fromLatin1(patron)))
            << texto.toStdString();
    }
    FijarRegionFormato(RegionFormato::Espanol());
}

TEST(BarraEstado, TheClockWritesMorningAndAfternoonAsTheRegionalSettingDoes)
{
    const struct {
        RegionFormato region;
        QStringList marcas;
    } casos[] = {
        {RegionFormato::Espanol(), {" a.m.", " p.m."}},
        {RegionFormato::Ingles(), {" AM", " PM"}},
    };
    for (const auto& c : casos) {
        FijarRegionFormato(c.region);
        BarraEstado sb("SBMain");
        const int hora = sb.AgregarPanel({}, BarraEstado::Estilo::Hora);
        const QString texto = sb.Panel(hora);
        SCOPED_TRACE(texto.toStdString());
        // The test may run at any hour, so either mark will do. The comparison below decides which
        // one is right.
        EXPECT_TRUE(texto.endsWith(c.marcas[0]) || texto.endsWith(c.marcas[1]));
        // The same text the lists' time formats give, read a minute apart at most.
        const QDateTime ahora = QDateTime::currentDateTime();
        EXPECT_TRUE(texto == Formato(ahora, "h:mm AMPM") ||
                    texto == Formato(ahora.addSecs(-60), "h:mm AMPM"));
    }
    // The checks above are EXPECT, not ASSERT, so a failure still lets the test go on to this line
    // and set the format for the others.
    FijarRegionFormato(RegionFormato::Espanol());
}

TEST(Etiqueta, CarriesACaptionATagAndItsClicks)
{
    Etiqueta menu("Label2", nullptr, "MENU");
    menu.Tag = "GTQ";
    EXPECT_EQ(menu.Caption(), "MENU");
    // Caption with a text writes it, without one reads it. Tags inside it must come out as plain
    // characters.
    menu.Caption("<b>no</b>");
    EXPECT_EQ(menu.text(), "<b>no</b>");
    EXPECT_EQ(menu.textFormat(), Qt::PlainText) << "captions from the server are shown as written";
    QSignalSpy clics(&menu, &Etiqueta::clic);
    menu.resize(100, 20);
    menu.show();
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clics.count(), 1);
}

// ---- Application, wait cursor, twips ----

TEST(Aplicacion, AFailureOfAHandlerIsShownNotFatal)
{
    // Takes the place of the real message boxes, which would wait for a user, and notes what would
    // have been shown.
    ScriptedDialogs cajas;
    EXPECT_TRUE(Aplicacion::Proteger([] { return true; }));
    EXPECT_FALSE(
        Aplicacion::Proteger([]() -> bool { throw std::runtime_error("No se encontró la columna"); }));
    // A thrown int carries no message, so a general text is shown. Proteger answers false for it
    // as well, and nothing leaves the guard.
    EXPECT_FALSE(Aplicacion::Proteger([]() -> bool { throw 42; }));
    // Two boxes for three calls: the handler that succeeded showed nothing.
    EXPECT_EQ(cajas.Informaciones(),
              (QStringList{"Error: No se encontró la columna", "Error: Error inesperado"}));
}

TEST(CursorEspera, NestsAndRestores)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CursorEspera uno;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        try {
            // The inner cursor goes away while the exception unwinds the block. Only its own level
            // may end, so the wait cursor of uno must still be there afterwards.
            CursorEspera dos;
            throw std::runtime_error("falla");
        } catch (const std::exception&) {
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        // Terminar ends the wait before the object's life does. The check after the block shows
        // that destroying it later leaves no cursor behind.
        uno.Terminar();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Twips, OneInchIs1440Twips)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    EXPECT_EQ(TwipsAPixeles(1440), qRound(dpi));
    // The pixels were already rounded, so the way back need not give 1440. At 96 dots per inch it
    // does; at 96.5 the inch is 97 pixels, and 1440 * 97 / 96.5 gives 1447.
    EXPECT_EQ(PixelesATwips(qRound(dpi)), qRound(1440.0 * qRound(dpi) / dpi));
    EXPECT_EQ(TwipsAPixeles(0), 0);
    EXPECT_EQ(PixelesATwips(TwipsAPixeles(2880)), 2880);
    // Vertical lengths use the screen's vertical resolution, which can differ from the horizontal
    // one. 720 twips are half an inch, 48 pixels at 96 dots per inch.
    EXPECT_EQ(TwipsAPixelesVertical(720),
              qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 2));
}

} // namespace

// A box's limit is a typing limit: text the program writes is kept whole, and what is typed or pasted
// past the limit is dropped.
struct CasoLimite {
    const char* nombre;
    int limite;
    QString escrito;                         // written by the program first (may be empty)
    std::function<void(CajaTexto&)> teclear; // then what the user does
    QString esperado;

    // Makes GoogleTest show the case by its name where it would otherwise print the bytes of the
    // struct.
    friend void PrintTo(const CasoLimite& c, std::ostream* os) { *os << c.nombre; }
};

class LimiteCajaTest : public ::testing::TestWithParam<CasoLimite>
{
};

TEST_P(LimiteCajaTest, TheLimitBindsTypingNotTheWrittenText)
{
    const auto& c = GetParam();
    CajaTexto caja(QStringLiteral("caja"));
    caja.setMaxLength(c.limite);
    // The limit is in force already. A plain QLineEdit would cut the text here, losing digits of
    // an amount the program wrote.
    caja.setText(c.escrito);
    EXPECT_EQ(caja.text(), c.escrito) << "written text is not cut";
    if (c.teclear)
        c.teclear(caja);
    EXPECT_EQ(caja.text(), c.esperado);
    // Making room for a long text must not be done by raising the limit and leaving it raised.
    EXPECT_EQ(caja.maxLength(), c.limite);
}

// "1,000.50" has 8 characters against a limit of 6. Backspace leaves 7, still over the limit and
// not cut, and a "9" typed at the end is dropped. Typed over the whole selection, "2000.75" starts
// from nothing and stops after 6 characters. Pasting at place 1 of "ab" leaves room for 4, so XYZW
// goes in and the "b" after the caret stays.
INSTANTIATE_TEST_SUITE_P(
    Casos, LimiteCajaTest,
    ::testing::Values(CasoLimite{"WrittenPastTheLimit", 6, QStringLiteral("1,000.50"), nullptr,
                                 QStringLiteral("1,000.50")},
                      CasoLimite{"TypingStopsAtTheLimit", 6, QString(),
                                 [](CajaTexto& b) { QTest::keyClicks(&b, QStringLiteral("12345678")); },
                                 QStringLiteral("123456")},
                      CasoLimite{"BackspaceOnAWrittenLongText", 6, QStringLiteral("1,000.50"),
                                 [](CajaTexto& b) {
                                     b.end(false);
                                     QTest::keyClick(&b, Qt::Key_Backspace);
                                 },
                                 QStringLiteral("1,000.5")},
                      CasoLimite{"NoGrowthPastAWrittenLongText", 6, QStringLiteral("1,000.50"),
                                 [](CajaTexto& b) {
                                     b.end(false);
                                     QTest::keyClicks(&b, QStringLiteral("9"));
                                 },
                                 QStringLiteral("1,000.50")},
                      CasoLimite{"RetypingOverTheSelection", 6, QStringLiteral("1,000.50"),
                                 [](CajaTexto& b) {
                                     b.selectAll();
                                     QTest::keyClicks(&b, QStringLiteral("2000.75"));
                                 },
                                 QStringLiteral("2000.7")},
                      CasoLimite{"PasteIsCutAtTheCaret", 6, QStringLiteral("ab"),
                                 [](CajaTexto& b) {
                                     QGuiApplication::clipboard()->setText(QStringLiteral("XYZWVU"));
                                     b.setCursorPosition(1);
                                     QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier);
                                 },
                                 QStringLiteral("aXYZWb")}),
    [](const auto& info) { return std::string(info.param.nombre); });
