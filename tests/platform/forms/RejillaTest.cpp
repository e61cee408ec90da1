/*
 * Checks the grid through a small count-entry screen: its texts, widths, formats, marks, selection
 * and cell editing. The grid's own calls count the header as row 0 and the fixed column as column
 * 0, while Qt's model holds only the data cells, so grid cell (r, c) is model index (r - 1, c -
 * 1). Several tests fill a second grid, gemela, by another route and require equal texts, widths
 * and even painted pixels. The screen records keys and finished edits, so the editing tests can
 * follow one key press from the editor to the recalculated value.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "platform/forms/Pantalla.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Rejilla.h"
#include "platform/forms/Twips.h"
#include "support/Pruebas.h"

using namespace tramonta;
using tramonta::pruebas::procesar;

namespace
{

// A count grid: fixed column, id (hidden), face value (hidden), kind, name, quantity, value.
class frmMuestra_Conteo : public Pantalla
{
public:
    // The hooks and the signal connection are in place before the two data rows are added, and the
    // rows bring four texts each, so quantity and value start empty.
    frmMuestra_Conteo() : Pantalla(QStringLiteral("frmMuestra_Conteo"))
    {
        auto* l = new QVBoxLayout(this);
        vsData = new Rejilla(QStringLiteral("vsData"), this);
        l->addWidget(vsData);
        // Seven counts the fixed column 0, which leaves data columns 1 to 6. One row is the header
        // alone.
        vsData->FijarColumnas(7);
        vsData->FijarFilas(1);
        const QStringList cabeceras{"IdDen", "Valor", "Tipo", "Denominacion", "Cantidad", "Valor"};
        for (int c = 1; c <= 6; ++c)
            vsData->FijarTexto(0, c, cabeceras.at(c - 1));
        // Hidden columns keep their texts: the edit handler below reads the face value from column
        // 2.
        vsData->OcultarColumna(1);
        vsData->OcultarColumna(2);
        vsData->FijarEditable(true);
        // Only the quantity may be edited. The answer goes back through cancelar, and the same
        // hook decides whether a check box may be toggled.
        vsData->AntesDeEditar = [](int, int columna, bool& cancelar) { cancelar = columna != 5; };
        // Each key is recorded before it is filtered, so teclas also holds the refused ones. A key
        // is refused by replacing it with the null character; 8 is backspace, which has to pass
        // for corrections.
        vsData->TeclaEnEdicion = [this](int fila, int columna, QChar& c) {
            teclas << QStringLiteral("%1,%2:%3").arg(fila).arg(columna).arg(c);
            if (!c.isDigit() && c.unicode() != 8)
                c = QChar();
        };
        QObject::connect(vsData, &Rejilla::despuesDeEditar, this, [this](int fila, int columna) {
            // Only a new quantity leads to a new value. The write to column 6 below would stop
            // here even if it raised the signal itself.
            if (columna != 5)
                return;
            ediciones << QStringLiteral("%1,%2").arg(fila).arg(columna);
            // Quantity times face value, with needless zeros dropped: 12 times 0.25 is stored as
            // "3", not "3.00".
            vsData->FijarTexto(fila, 6,
                               (vsData->Valor(fila, 5) * vsData->Valor(fila, 2)).normalizado().qtexto());
        });
        vsData->AgregarFila({"10", "0.25", "M", "VEINTICINCO CENTAVOS"});
        vsData->AgregarFila({"11", "100", "B", "CIEN"});
    }
    Rejilla* vsData;
    QStringList teclas, ediciones, vistas;

protected:
    // Receives keys typed in the grid and in its cell editor, and keeps the name of the control
    // each one is reported for.
    void KeyPress(Tecla& t) override { vistas << t.control->objectName(); }
};

// Shows the screen at a fixed size before each test, because clicks are aimed at cell rectangles
// and those need a laid-out, visible grid.
class RejillaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f = Pantallas::de<frmMuestra_Conteo>();
        f->resize(800, 400);
        f->Mostrar();
        procesar();
        vs = f->vsData;
    }
    void TearDown() override
    {
        // The registry shares one instance of the screen, so it is unloaded here; otherwise the
        // next test would get this one's rows and records.
        Pantallas::descargarTodas();
        procesar();
    }
    // A grid laid out as the screen's (its columns, header and hidden columns), with no rows.
    Rejilla* gemelaDeLaRejilla()
    {
        // The screen is the parent and so destroys the twin with itself. The twin is not in the
        // layout, so tests that compare widths or pixels must size it themselves.
        auto* gemela = new Rejilla(QStringLiteral("gemela"), f);
        gemela->FijarColumnas(7);
        gemela->FijarFilas(1);
        for (int c = 1; c <= 6; ++c)
            gemela->FijarTexto(0, c, vs->Texto(0, c));
        gemela->OcultarColumna(1);
        gemela->OcultarColumna(2);
        return gemela;
    }
    // Takes grid coordinates of a data cell and gives the middle of its rectangle in the viewport.
    // Row 0 or column 0 would make an invalid index.
    QPoint centro(int fila, int columna) const
    {
        return vs->visualRect(vs->model()->index(fila - 1, columna - 1)).center();
    }
    // A plain click comes first, as it does when a user double-clicks, so the row is already
    // current when the double-click arrives.
    void dobleClic(int fila, int columna)
    {
        QTest::mouseClick(vs->viewport(), Qt::LeftButton, {}, centro(fila, columna));
        QTest::mouseDClick(vs->viewport(), Qt::LeftButton, {}, centro(fila, columna));
        procesar();
    }
    frmMuestra_Conteo* f;
    Rejilla* vs;
};

TEST_F(RejillaTest, RowZeroAndColumnZeroAreFixed)
{
    // The header and the two rows added by the constructor.
    EXPECT_EQ(vs->Filas(), 3);
    EXPECT_EQ(vs->Columnas(), 7);
    EXPECT_EQ(vs->Texto(0, 4), "Denominacion");
    EXPECT_EQ(vs->Texto(1, 0), "") << "the fixed column does not number the rows";
    // Qt's default header data would number the sections from 1, so an empty text here shows that
    // the grid replaces it.
    EXPECT_EQ(vs->verticalHeader()->model()->headerData(0, Qt::Vertical).toString(), "");
    EXPECT_EQ(vs->Texto(2, 4), "CIEN");
    EXPECT_EQ(vs->Texto(2, 5), "") << "cells not written are empty";

    vs->FijarFilas(1);
    EXPECT_EQ(vs->Filas(), 1);
    EXPECT_EQ(vs->Texto(0, 4), "Denominacion") << "the header survives the cut";
    // The return value is the new row's number in grid counting: with only the header left, the
    // first row added is row 1.
    EXPECT_EQ(vs->AgregarFila({"12"}), 1);
    EXPECT_EQ(vs->Texto(1, 1), "12");
}

TEST_F(RejillaTest, RowsAddedAtOnceAreTheRowsAddedOneByOne)
{
    // The lists cover the uneven lengths: one shorter than the columns, one with a seventh text
    // for six data columns, one empty and one with a single text.
    const std::vector<QStringList> filas{
        {"12", "0.05", "M", "CINCO CENTAVOS"},
        {"13", "200", "B", "DOSCIENTOS QUETZALES DE LA SERIE NUEVA", "3", "600", "sobra"},
        {},
        {"14"},
    };
    // A twin of the screen's grid, filled row by row.
    Rejilla* gemela = gemelaDeLaRejilla();
    gemela->resize(vs->size());
    // A child created after its parent was shown stays hidden until it is shown itself.
    gemela->show();
    // Compares both grids cell by cell, then fits both and compares widths. ASSERT_EQ leaves only
    // this lambda when the row counts differ, which keeps the loops from reading rows that one of
    // the grids lacks.
    const auto iguales = [&](const char* caso) {
        ASSERT_EQ(vs->Filas(), gemela->Filas()) << caso;
        for (int r = 0; r < vs->Filas(); ++r)
            for (int c = 0; c < vs->Columnas(); ++c)
                EXPECT_EQ(vs->Texto(r, c), gemela->Texto(r, c)) << caso << " " << r << "," << c;
        EXPECT_EQ(vs->FilaActual(), gemela->FilaActual()) << caso;
        EXPECT_EQ(vs->model()->rowCount(), gemela->model()->rowCount()) << caso;
        vs->AjustarColumnas(1);
        gemela->AjustarColumnas(1);
        for (int c = 1; c < vs->Columnas(); ++c)
            EXPECT_EQ(vs->AnchoColumna(c), gemela->AnchoColumna(c)) << caso << " column " << c;
    };

    // After the rows already there, then into a grid cut down to its header row.
    for (const QStringList& f :
         {QStringList{"10", "0.25", "M", "VEINTICINCO CENTAVOS"}, QStringList{"11", "100", "B", "CIEN"}})
        gemela->AgregarFila(f);
    // Two rows are already there, so the four lists become rows 3 to 6: the long name is in row 4,
    // the empty list in row 5 and "14" in row 6.
    vs->AgregarFilas(filas);
    for (const QStringList& f : filas)
        gemela->AgregarFila(f);
    iguales("appended");
    EXPECT_EQ(vs->Texto(4, 4), "DOSCIENTOS QUETZALES DE LA SERIE NUEVA");
    EXPECT_EQ(vs->Texto(6, 1), "14");
    EXPECT_EQ(vs->Texto(5, 0), "") << "the fixed column does not number the rows";
    EXPECT_EQ(vs->verticalHeader()->model()->headerData(4, Qt::Vertical).toString(), "");

    vs->FijarFilas(1);
    gemela->FijarFilas(1);
    // An empty batch must change nothing, not even the current row, which is still none.
    vs->AgregarFilas({});
    iguales("none");
    vs->AgregarFilas(filas);
    for (const QStringList& f : filas)
        gemela->AgregarFila(f);
    iguales("into an empty grid");
    EXPECT_EQ(vs->FilaActual(), 1);

    // The view shows what was added: the new rows have their place and are painted (each grid
    // drawn with the focus, which marks the current cell).
    gemela->setGeometry(vs->geometry());
    vs->setFocus();
    procesar();
    // Model index (3, 3) is grid row 4, column 4.
    EXPECT_TRUE(vs->visualRect(vs->model()->index(3, 3)).isValid());
    // grab renders the widget itself, so the twin lying over it with the same geometry does not
    // get into the picture.
    const QImage pintada = vs->grab().toImage();
    gemela->setFocus();
    procesar();
    EXPECT_EQ(pintada, gemela->grab().toImage());
}

// Rows whose texts are lists, handed to the grid as a source that counts the texts it makes.
class FilasContadas : public FilasDiferidas
{
public:
    // The lists are taken by value and moved in, so the source has its own texts and does not
    // depend on the test's vector.
    explicit FilasContadas(std::vector<QStringList> filas, int columnas)
        : filas_(std::move(filas)), columnas_(columnas)
    {
    }
    size_t Filas() const override { return filas_.size(); }
    int Columnas() const override { return columnas_; }
    // Rows count from 0 here and columns from 1, as the fixed column is no part of a source. A row
    // out of range throws, while a column past the end of its list gives an empty text.
    QString Texto(size_t fila, int columna) const override
    {
        ++hechos;
        return filas_.at(fila).value(columna - 1);
    }
    // Mutable because Texto is const. It counts the texts asked for, which lets a test see that
    // adding rows makes none.
    mutable int hechos = 0;

private:
    std::vector<QStringList> filas_;
    int columnas_;
};

// The same rows go in as a source on one side and as lists on the other, and the two grids must be
// told apart by nothing: stored text, shown text, alignment, number, width or pixels. Changes are
// then made to both, and at the end the source's lifetime is followed.
TEST_F(RejillaTest, RowsFromASourceMakeTheirTextsWhenReadAndShowWhatTheirListsWould)
{
    const std::vector<QStringList> filas{
        {"12", "0.05", "M", "CINCO CENTAVOS", "", ""},
        {"13", "200", "B", "DOSCIENTOS QUETZALES DE LA SERIE NUEVA", "3", "600"},
        {"14", "1", "B", "UN QUETZAL", "1,234.50", "x"},
    };
    Rejilla* gemela = gemelaDeLaRejilla();
    gemela->setGeometry(vs->geometry());
    gemela->show();

    vs->FijarFilas(1);
    auto fuente = std::make_shared<FilasContadas>(filas, 6);
    // Watches the source without keeping it alive, so expired tells when the grid has dropped its
    // last hold on it.
    std::weak_ptr<FilasContadas> queda = fuente;
    vs->AgregarFilasDiferidas(fuente);
    gemela->AgregarFilas(filas);
    // Has to be checked before AjustarColumnas, because measuring the columns may read texts.
    EXPECT_EQ(fuente->hechos, 0) << "no text is made before a cell is read";
    EXPECT_EQ(vs->FilaActual(), 1);
    vs->AjustarColumnas(1);
    gemela->AjustarColumnas(1);
    for (int c = 1; c < vs->Columnas(); ++c)
        EXPECT_EQ(vs->AnchoColumna(c), gemela->AnchoColumna(c)) << "column " << c;
    for (int r = 0; r < vs->Filas(); ++r)
        for (int c = 0; c < vs->Columnas(); ++c) {
            EXPECT_EQ(vs->Texto(r, c), gemela->Texto(r, c)) << r << "," << c;
            EXPECT_EQ(vs->TextoMostrado(r, c), gemela->TextoMostrado(r, c)) << r << "," << c;
            EXPECT_EQ(vs->AlineacionMostrada(r, c), gemela->AlineacionMostrada(r, c)) << r << "," << c;
        }
    EXPECT_EQ(vs->Valor(3, 5), gemela->Valor(3, 5));
    vs->setFocus();
    procesar();
    const QImage pintada = vs->grab().toImage();
    gemela->setFocus();
    procesar();
    EXPECT_EQ(pintada, gemela->grab().toImage());

    // A row told a text keeps its other cells; marks and cut columns act as on a list's row.
    for (Rejilla* g : {vs, gemela}) {
        g->FijarTexto(2, 4, "CAMBIADA");
        g->FilaEnNegrita(3);
        // Five columns leave 0 to 4, so data columns 5 and 6 are cut from each row and come back
        // without their texts.
        g->FijarColumnas(5);
        g->FijarColumnas(7);
    }
    for (int r = 1; r < vs->Filas(); ++r)
        for (int c = 1; c < vs->Columnas(); ++c) {
            // Compares the model's values and not Texto, which gives "" both for an empty text and
            // for a cell with no text at all.
            const QModelIndex i = vs->model()->index(r - 1, c - 1);
            const QModelIndex j = gemela->model()->index(r - 1, c - 1);
            EXPECT_EQ(i.data(Qt::DisplayRole), j.data(Qt::DisplayRole)) << r << "," << c;
            EXPECT_EQ(vs->EsNegrita(r, c), gemela->EsNegrita(r, c)) << r << "," << c;
        }
    EXPECT_EQ(vs->Texto(2, 4), "CAMBIADA");
    EXPECT_EQ(vs->Texto(2, 3), "B");

    // The grid lets the source go once no row of it is left.
    fuente.reset();
    vs->QuitarFila(1);
    EXPECT_FALSE(queda.expired()) << "rows of it are still shown";
    vs->FijarFilas(1);
    EXPECT_TRUE(queda.expired());
}

// Follows a source's rows while others are removed and added around them. The twin holds the same
// rows from lists, and any slip in matching a grid row to its row in the source shows as a wrong
// text in iguales.
TEST_F(RejillaTest, RowsOfASourceKeepTheirPlaceAsRowsAreTakenFromTheBottomOrAddedAfterThem)
{
    const std::vector<QStringList> primeras{{"1", "0.01", "M", "UN CENTAVO"},
                                            {"2", "0.05", "M", "CINCO"},
                                            {"3", "0.10", "M", "DIEZ"},
                                            {"4", "0.25", "M", "VEINTICINCO"}};
    const std::vector<QStringList> segundas{{"5", "1", "B", "UNO"}, {"6", "5", "B", "CINCO QUETZALES"}};
    Rejilla* gemela = gemelaDeLaRejilla();
    const auto iguales = [&](const char* caso) {
        ASSERT_EQ(vs->Filas(), gemela->Filas()) << caso;
        for (int r = 0; r < vs->Filas(); ++r)
            for (int c = 0; c < vs->Columnas(); ++c) {
                EXPECT_EQ(vs->Texto(r, c), gemela->Texto(r, c)) << caso << " " << r << "," << c;
                EXPECT_EQ(vs->EsNegrita(r, c), gemela->EsNegrita(r, c)) << caso << " " << r << "," << c;
            }
    };
    vs->FijarFilas(1);
    auto fuente = std::make_shared<FilasContadas>(primeras, 4);
    std::weak_ptr<FilasContadas> queda = fuente;
    vs->AgregarFilasDiferidas(fuente);
    // From here the grid is the only owner, and queda shows when it lets go.
    fuente.reset();
    gemela->AgregarFilas(primeras);
    iguales("a source's rows");

    // Taken from the bottom one by one and by count, the rows above keep their own texts.
    vs->QuitarFila(4);
    gemela->QuitarFila(4);
    iguales("the last row taken");
    // Three rows are the header and two data rows, so "1" and "2" remain from the first source.
    vs->FijarFilas(3);
    gemela->FijarFilas(3);
    iguales("cut to two rows");

    // Rows after them, from a list or a second source, come below them in the order added.
    vs->AgregarFila({"9", "9", "X", "DE UNA LISTA"});
    gemela->AgregarFila({"9", "9", "X", "DE UNA LISTA"});
    // The rows are now 1 and 2 from the first source, 3 from the list, and 4 and 5 from the second
    // source.
    vs->AgregarFilasDiferidas(std::make_shared<FilasContadas>(segundas, 4));
    gemela->AgregarFilas(segundas);
    iguales("rows added after them");
    // Row 5 is the second row of the second source, and row 4, changed next, is its first.
    vs->FilaEnNegrita(5);
    gemela->FilaEnNegrita(5);
    vs->FijarTexto(4, 4, "OTRA");
    gemela->FijarTexto(4, 4, "OTRA");
    iguales("the second source's rows told a mark and a text");

    // A row taken from among them leaves the rest in order; emptied, the grid lets its sources go.
    vs->QuitarFila(2);
    gemela->QuitarFila(2);
    iguales("a row taken from among them");
    EXPECT_FALSE(queda.expired());
    vs->FijarFilas(1);
    EXPECT_TRUE(queda.expired());
}

TEST_F(RejillaTest, ACellHoldsATextOnlyOnceGivenOneAndKeepsWhatElseItWasTold)
{
    // Reads the model directly: an invalid value means the cell was never given a text, which
    // Texto cannot tell from an empty one.
    const auto texto = [this](int fila, int columna) {
        return vs->model()->data(vs->model()->index(fila - 1, columna - 1), Qt::DisplayRole);
    };
    // Row 1 came with four texts: a text written past them leaves the cell between without one.
    vs->FijarTexto(1, 6, "x");
    EXPECT_EQ(vs->Texto(1, 6), "x");
    EXPECT_EQ(texto(1, 4).toString(), "VEINTICINCO CENTAVOS");
    EXPECT_FALSE(texto(1, 5).isValid());
    EXPECT_EQ(vs->Texto(1, 5), "");
    // A cell made bold or checkable has no text until one is written, even an empty one.
    vs->FijarNegrita(2, 5, 2, 5);
    vs->FijarCasilla(2, 6, true);
    EXPECT_TRUE(vs->EsNegrita(2, 5));
    EXPECT_FALSE(vs->EsNegrita(2, 4));
    EXPECT_TRUE(vs->Casilla(2, 6));
    EXPECT_FALSE(texto(2, 5).isValid());
    EXPECT_EQ(vs->Texto(2, 4), "CIEN");
    // Writing an empty text counts as giving one, and the bold mark set earlier stays.
    vs->FijarTexto(2, 5, "");
    EXPECT_TRUE(texto(2, 5).isValid());
    EXPECT_TRUE(vs->EsNegrita(2, 5));
    vs->FijarNegrita(2, 5, 2, 5, false);
    EXPECT_FALSE(vs->EsNegrita(2, 5));
    // Columns cut away take their cells with them; columns added again start without texts.
    vs->FijarColumnas(5);
    vs->FijarColumnas(7);
    EXPECT_EQ(vs->Texto(1, 4), "VEINTICINCO CENTAVOS");
    EXPECT_FALSE(texto(1, 6).isValid());
    EXPECT_FALSE(vs->Casilla(2, 6));
    EXPECT_EQ(vs->Texto(0, 6), "");
}

TEST_F(RejillaTest, ACellOutsideTheGridThrows)
{
    // Rows run from 0 to 2 and columns from 0 to 6, so row 3 and column 7 are the first ones
    // outside.
    EXPECT_THROW(vs->Texto(3, 1), std::out_of_range);
    EXPECT_THROW(vs->FijarTexto(1, 7, "x"), std::out_of_range);
    EXPECT_THROW(vs->Texto(-1, 0), std::out_of_range);
    vs->FijarFilas(1);
    EXPECT_THROW(vs->Texto(1, 1), std::out_of_range);
}

TEST_F(RejillaTest, ValueReadsEmptyAndNonNumbersAsZero)
{
    // Each pair is a cell text and the number expected from it. Blanks at the ends, including the
    // no-break space and the tab, and commas in any place do not count: ",,5," is 5. What is left
    // must be a number as a whole, so "12abc" and "1 ,5", with a blank inside, give 0. The texts
    // of 120 characters check that length alone changes nothing.
    const std::vector<std::pair<QString, QString>> casos{
        {"", "0"},
        {"12.5", "12.5"},
        {"1,234.50", "1234.50"},
        {" 3 ", "3"},
        {"-2", "-2"},
        {"abc", "0"},
        {"12abc", "0"},
        {"0.25", "0.25"},
        {"\u00a012\t", "12"},
        {",,5,", "5"},
        {"1 ,5", "0"},
        {"12\u00e1", "0"},
        {",", "0"},
        {"+.5", "0.5"},
        {QString(120, u'0') + "7", "7"},
        {QString(120, u'1') + ",x", "0"},
    };
    for (const auto& [texto, valor] : casos) {
        vs->FijarTexto(1, 5, texto);
        // The expected text is parsed and dereferenced, so the second member of each pair must
        // itself be a readable number.
        EXPECT_EQ(vs->Valor(1, 5), *Decimal::leer(valor)) << texto.toStdString();
    }
}

TEST_F(RejillaTest, HiddenColumnsStayHiddenWhenWidthsAreFitted)
{
    // Both columns start equally narrow, so a difference afterwards can only come from the
    // fitting.
    vs->FijarAnchoColumna(3, 100);
    vs->FijarAnchoColumna(4, 100);
    vs->AjustarColumnas(1);
    EXPECT_TRUE(vs->ColumnaOculta(1));
    EXPECT_TRUE(vs->ColumnaOculta(2));
    EXPECT_FALSE(vs->ColumnaOculta(4));
    EXPECT_GT(vs->AnchoColumna(4), vs->AnchoColumna(3)) << "fitted to 'VEINTICINCO CENTAVOS'";
    const int ancho = vs->AnchoColumna(4);
    vs->FijarTexto(1, 4, "X");
    vs->FijarTexto(2, 4, "Y");
    // Fits columns 1 to 3, the last one included. Column 4 now holds short texts but was not asked
    // for, so it keeps its width.
    vs->AjustarColumnas(1, 3);
    EXPECT_EQ(vs->AnchoColumna(4), ancho) << "only the columns asked for";
}

// Fitted columns are as wide as the view's own measure of their cells, with texts repeated down the
// rows: a repeated text that is bold, has a check box or is shown through a format in one row only
// is measured as it shows there.
TEST_F(RejillaTest, AFittedColumnIsAsWideAsItsWidestCellAsShownWhenTextsRepeat)
{
    vs->FijarFilas(1);
    // Only "7" is shown longer than it is stored. The 40 equal rows all show the long form, and
    // the "8" added last shows as itself.
    vs->FormatoColumna(6, [](const QString& t) { return t == "7" ? QStringLiteral("7 7 7 7 7 7 7") : t; });
    for (int i = 0; i < 40; ++i)
        vs->AgregarFila({"1", "2", "MMMM", "MMMM", "7", "7"});
    // One cell in the middle of equal texts: a width remembered by text alone would miss the bold
    // in row 20 and the check box in row 30.
    vs->FijarNegrita(20, 3, 20, 3);
    vs->FijarCasilla(30, 4, true);
    vs->AgregarFila({"1", "2", "MMMM", "MMMM", "7", "8"});
    // The view's measure of a column, taken cell by cell as it fits one itself.
    const auto medida = [this](int c) {
        // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so it is
        // called through the base class.
        const QAbstractItemView* vista = vs;
        return std::max(vista->sizeHintForColumn(c - 1), vs->horizontalHeader()->sectionSizeHint(c - 1));
    };
    vs->AjustarColumnas(1);
    for (int c = 3; c <= 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(vs->columnWidth(c - 1), medida(c));
    }
    // The bold and the checked cell make their columns wider than the same text alone.
    const int negrita = vs->columnWidth(2), casilla = vs->columnWidth(3);
    vs->FijarNegrita(20, 3, 20, 3, false);
    // With the bold gone, column 3 holds plain "MMMM" alone, the text that column 4 also shows
    // next to a check box, so it must be narrower than both earlier widths.
    vs->AjustarColumnas(3, 3);
    EXPECT_LT(vs->columnWidth(2), negrita);
    EXPECT_LT(vs->columnWidth(2), casilla);
    EXPECT_EQ(vs->columnWidth(2), medida(3));
}

TEST_F(RejillaTest, WidthsAreInTwips)
{
    // 1440 twips are one inch.
    vs->FijarAnchoColumna(3, 1440);
    EXPECT_EQ(vs->columnWidth(2), TwipsAPixeles(1440));
    EXPECT_EQ(vs->AnchoColumna(3), 1440);
    vs->FijarAnchoColumna(0, 300);
    // Qt keeps widths in whole pixels, so the expected value takes the same trip to pixels and
    // back instead of being a plain 300.
    EXPECT_EQ(vs->AnchoColumna(0), PixelesATwips(TwipsAPixeles(300)));
    vs->FijarAnchoColumna(4, 0);
    EXPECT_EQ(vs->columnWidth(3), 0);
}

TEST_F(RejillaTest, GeneralAlignmentPutsNumbersRightAndTextLeft)
{
    vs->FijarTexto(1, 5, "12");
    EXPECT_TRUE(vs->AlineacionMostrada(1, 5) & Qt::AlignRight);
    EXPECT_TRUE(vs->AlineacionMostrada(1, 4) & Qt::AlignLeft);
    // An alignment set for a column wins over the general rule, which looks at the text: column 4
    // holds words and still goes right.
    vs->AlinearColumna(4, Rejilla::Alineacion::Derecha);
    EXPECT_TRUE(vs->AlineacionMostrada(1, 4) & Qt::AlignRight);
    vs->AlinearColumna(5, Rejilla::Alineacion::Centro);
    EXPECT_TRUE(vs->AlineacionMostrada(1, 5) & Qt::AlignHCenter);
    // The header has an alignment of its own: column 5 was just centred, and its header, section 4
    // in Qt's counting, goes right.
    vs->AlinearEncabezado(5, Rejilla::Alineacion::Derecha);
    EXPECT_TRUE(
        qvariant_cast<Qt::Alignment>(vs->model()->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole)) &
        Qt::AlignRight);
}

TEST_F(RejillaTest, ADisplayFormatChangesWhatIsShownNotWhatIsStored)
{
    // The function is handed empty texts too, so it passes them through; otherwise an empty cell
    // would show "<>".
    vs->FormatoColumna(6, [](const QString& t) { return t.isEmpty() ? t : QStringLiteral("<%1>").arg(t); });
    vs->FijarTexto(1, 6, "3");
    EXPECT_EQ(vs->Texto(1, 6), "3");
    EXPECT_EQ(vs->TextoMostrado(1, 6), "<3>");
    EXPECT_EQ(vs->TextoMostrado(2, 6), "");
    // The header text is shown as stored, not as "<Valor>": the format applies to data rows.
    EXPECT_EQ(vs->TextoMostrado(0, 6), "Valor");
}

TEST_F(RejillaTest, BoldCellsAndRows)
{
    vs->FilaEnNegrita(2);
    for (int c = 1; c <= 6; ++c)
        EXPECT_TRUE(vs->EsNegrita(2, c)) << c;
    EXPECT_FALSE(vs->EsNegrita(1, 3));
    // From row 1, column 3 to row 1, column 4, both ends included.
    vs->FijarNegrita(1, 3, 1, 4);
    EXPECT_TRUE(vs->EsNegrita(1, 3));
    EXPECT_TRUE(vs->EsNegrita(1, 4));
    EXPECT_FALSE(vs->EsNegrita(1, 5));
    vs->FilaEnNegrita(2, false);
    EXPECT_FALSE(vs->EsNegrita(2, 6));
}

TEST_F(RejillaTest, SelectionIsOneWholeRowAndACurrentRowExistsWithData)
{
    EXPECT_EQ(vs->FilaActual(), 1) << "row 1 once the first row is added";
    EXPECT_TRUE(vs->HayFilaActual());
    QTest::mouseClick(vs->viewport(), Qt::LeftButton, {}, centro(2, 4));
    EXPECT_EQ(vs->FilaActual(), 2);
    const auto seleccion = vs->selectionModel()->selectedIndexes();
    ASSERT_FALSE(seleccion.isEmpty());
    // Model row 1 is grid row 2, the one clicked, and the selection must hold no cell of another
    // row.
    for (const QModelIndex& i : seleccion)
        EXPECT_EQ(i.row(), 1);
    EXPECT_EQ(vs->selectionModel()->selectedRows().size(), 1);

    vs->FijarFilas(1);
    // Zero means no current row, as row 0 is the header and can never be current.
    EXPECT_EQ(vs->FilaActual(), 0);
    EXPECT_FALSE(vs->HayFilaActual());
    // A row added without texts is still a data row, so it becomes the current one.
    vs->AgregarFila();
    EXPECT_EQ(vs->FilaActual(), 1);
}

TEST_F(RejillaTest, OnlyTheColumnBeforeEditAllowsCanBeEdited)
{
    dobleClic(1, 4);
    EXPECT_FALSE(vs->Editando()) << "column 4 is refused";
    EXPECT_EQ(vs->Texto(1, 4), "VEINTICINCO CENTAVOS");

    dobleClic(1, 5);
    ASSERT_TRUE(vs->Editando());
    // An open cell editor takes the focus, which is how the test gets hold of it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The filter lets 1 and 2 through and drops a and -, so "12" is left in the cell.
    QTest::keyClicks(editor, "1a2-");
    QTest::keyClick(editor, Qt::Key_Return);
    procesar();
    EXPECT_EQ(vs->Texto(1, 5), "12");
    EXPECT_EQ(vs->Texto(1, 6), "3") << "12 x 0.25";
    EXPECT_EQ(f->ediciones, QStringList{"1,5"});
    // All typed keys were offered to the filter, the two refused ones and the closing Return
    // included.
    EXPECT_EQ(f->teclas, (QStringList{"1,5:1", "1,5:a", "1,5:2", "1,5:-", "1,5:\r"}));
    EXPECT_TRUE(f->vistas.contains("vsData")) << "the screen sees the editor's keys as the grid's";
}

TEST_F(RejillaTest, TypingIntoACellOpensItAndEscAbandonsTheEdit)
{
    vs->setFocus();
    vs->FijarFilaActual(2);
    // Qt's own call counts from 0 without the fixed parts, so (1, 4) is grid row 2, column 5, the
    // editable one.
    vs->setCurrentCell(1, 4);
    // The typed 7 opens the editor. Esc then drops it, so the cell stays empty and no finished
    // edit is reported.
    QTest::keyClick(vs, Qt::Key_7);
    ASSERT_TRUE(vs->Editando());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    procesar();
    EXPECT_EQ(vs->Texto(2, 5), "");
    EXPECT_TRUE(f->ediciones.isEmpty());

    QTest::keyClick(vs, Qt::Key_Escape);
    EXPECT_FALSE(vs->Editando()) << "Esc opens no cell";
}

TEST_F(RejillaTest, ANonEditableGridOpensNoCellButReportsDoubleClicks)
{
    vs->FijarEditable(false);
    int dobles = 0;
    QObject::connect(vs, &Rejilla::dobleClic, [&] { ++dobles; });
    dobleClic(2, 5);
    EXPECT_FALSE(vs->Editando());
    EXPECT_EQ(dobles, 1);
    EXPECT_EQ(vs->FilaActual(), 2);

    // Section 3 of the header is grid column 4; five pixels in keeps the point within the section.
    QTest::mouseDClick(vs->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(vs->horizontalHeader()->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(dobles, 1) << "the header row is no row to act on";

    vs->FijarEditable(true);
    dobleClic(1, 5);
    EXPECT_EQ(dobles, 2) << "also when the double-click opens the cell";
}

TEST_F(RejillaTest, TheFocusComesBackToTheGridNotToItsOldCellEditor)
{
    struct frmOtra : Pantalla {
        frmOtra() : Pantalla("frmOtra") {}
    };
    // Leaves a cell editor open with the focus in it. That editor is the widget that had the focus
    // when the child opens, so the return has to fall back to the grid.
    dobleClic(2, 5);
    ASSERT_TRUE(vs->Editando());
    auto* otra = Pantallas::de<frmOtra>();
    Pantallas::abrirModal(f, otra);
    procesar();
    otra->Cerrar();
    procesar();
    EXPECT_EQ(QApplication::focusWidget(), vs);
}

TEST_F(RejillaTest, CheckBoxCellsToggleUnderTheEditRules)
{
    vs->FijarCasilla(1, 5, false);
    vs->FijarCasilla(1, 4, false);
    vs->FijarEditable(true);
    // Makes the cell current and presses the space bar, the keyboard way of toggling a check box.
    auto marcar = [&](int fila, int columna) {
        vs->setFocus();
        vs->setCurrentCell(fila - 1, columna - 1);
        QTest::keyClick(vs, Qt::Key_Space);
    };
    marcar(1, 5);
    EXPECT_TRUE(vs->Casilla(1, 5));
    // Toggling counts as an edit and raises despuesDeEditar, just as typing a quantity does.
    EXPECT_EQ(f->ediciones, QStringList{"1,5"});
    marcar(1, 4);
    EXPECT_FALSE(vs->Casilla(1, 4)) << "refused before the edit";
    vs->FijarEditable(false);
    // The mark was set by the first toggle, so finding it still set means that this key press
    // changed nothing.
    marcar(1, 5);
    EXPECT_TRUE(vs->Casilla(1, 5)) << "a grid that is not editable keeps its marks";
}

} // namespace
