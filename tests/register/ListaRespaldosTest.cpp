// The backing-documents list: its columns and formats, the refill from either query, Null bank and
// account, a refill that replaces rather than adds, a failed query, and the id of the current row
// that every row action reads.
#include "register/ListaRespaldos.h"

#include <QWidget>

#include "Comun.h"

namespace tramonta::pruebas
{
namespace
{

using L = ListaRespaldos;

// The order is that of the values in bolsa() and cierrePos(), which are matched by position. The
// grid has one more column, the fixed column 0, so answer column 0 (IdTabla) is grid column 1 and
// the last one (TTotal) is grid column 13.
const QStringList ColumnasRespuesta = {"IdTabla", "IdMoneda",     "Tipo",     "NumeroBolsa", "Banco",
                                       "Cuenta",  "NumeroBoleta", "ValorEFE", "ValorCHP",    "ValorCHO",
                                       "Total",   "Tasa",         "TTotal"};

// An empty vector gives an answer with its columns and no rows, which is a successful query and
// not a failed one.
Recordset respaldos(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas(ColumnasRespuesta, std::move(filas));
}

// A bag in quetzales: 1,500.00 cash + 0.00 + 250.50 in other cheques = 1,750.50, and at rate 1 the
// total is the same. The boleta is empty text, not Null.
Recordset::Fila bolsa()
{
    return {Valor(1045LL),
            Valor("GTQ"),
            Valor("Transporte de Valores"),
            Valor("TV-118"),
            Valor("BANCO INDUSTRIAL"),
            Valor("001-012345-6"),
            Valor(""),
            D("1500.00"),
            D("0.00"),
            D("250.5"),
            D("1750.50"),
            D("1.00000"),
            D("1750.50")};
}

// A card closing in dollars: 80.00 x 7.68125 = 614.50. Bank and account are Null here, where the
// bag carries both.
Recordset::Fila cierrePos()
{
    return {Valor(1046LL),   Valor("USD"), Valor("Cierre de POS TC"),
            Valor(""),       Valor(),      Valor(),
            Valor("889900"), D("80.00"),   D("0"),
            D("0"),          D("80.00"),   D("7.68125"),
            D("614.50")};
}

// Builds the list over a bare grid in a window of its own, with no screen around it; the tests
// fill it and then read the grid.
class ListaRespaldosPrueba : public ::testing::Test
{
protected:
    ListaRespaldosPrueba() : vsRespaldos(new Rejilla(QStringLiteral("vsRespaldos"), &ventana))
    {
        lista = new ListaRespaldos(vsRespaldos, &ventana);
        ventana.resize(900, 300);
        ventana.show();
    }
    // The row as painted, after formatting, where Texto gives the stored value. It starts at
    // column 1, so the hidden id comes first and the list has 13 entries.
    QStringList fila(int f) const
    {
        QStringList r;
        for (int c = 1; c < L::NumeroColumnas; ++c)
            r << vsRespaldos->TextoMostrado(f, c);
        return r;
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    // Must stay declared before vsRespaldos: members are built in declaration order, and the
    // grid's constructor receives this window.
    QWidget ventana;
    Rejilla* vsRespaldos;
    ListaRespaldos* lista;
};

TEST_F(ListaRespaldosPrueba, TieneLasCatorceColumnasConSusEncabezadosAnchosYAlineaciones)
{
    struct Esperada {
        int columna;
        const char* encabezado;
        int ancho;
        bool derecha;
    };
    // Column 1 is missing because it is the hidden id, checked apart from these.
    const Esperada esperadas[] = {
        {0, "", 150, false},
        {2, "Moneda", 960, false},
        {3, "Tipo", 960, false},
        {4, "Bolsa No.", 960, false},
        {5, "Banco", 960, false},
        {6, "Cuenta", 960, false},
        {7, "Boleta", 960, false},
        {8, "Efectivo", 960, true},
        {9, "Cheques Propios", 1425, true},
        {10, "Cheques Otros", 1455, true},
        {11, "Sub Total", 960, true},
        {12, "Tasa", 960, true},
        {13, "Total", 960, true},
    };
    ASSERT_EQ(vsRespaldos->Columnas(), 14);
    // The heading counts as a row, so an empty list has one row and the first document is row 1.
    EXPECT_EQ(vsRespaldos->Filas(), 1);
    EXPECT_EQ(vsRespaldos->Texto(0, L::IdTabla), "IdTabla");
    EXPECT_TRUE(vsRespaldos->ColumnaOculta(L::IdTabla));
    for (const auto& e : esperadas) {
        SCOPED_TRACE(e.columna);
        EXPECT_EQ(vsRespaldos->Texto(0, e.columna), QString::fromLatin1(e.encabezado));
        EXPECT_EQ(vsRespaldos->AnchoColumna(e.columna), e.ancho);
        EXPECT_FALSE(vsRespaldos->ColumnaOculta(e.columna));
    }
    // Amounts and the rate sit right, header and cells alike; text columns follow "general".
    db.Responder("qorGetCajas19", "09", respaldos({bolsa()}));
    // Cell alignment can be asked of a data row only, so one document is loaded first.
    lista->LlenarDelCorte();
    for (const auto& e : esperadas) {
        if (e.columna == 0)
            continue;
        SCOPED_TRACE(e.columna);
        EXPECT_EQ(bool(vsRespaldos->AlineacionMostrada(1, e.columna) & Qt::AlignRight), e.derecha);
    }
    // The model does not count the fixed column, hence one less than the grid's column number.
    EXPECT_TRUE(qvariant_cast<Qt::Alignment>(
                    vsRespaldos->model()->headerData(L::Total - 1, Qt::Horizontal, Qt::TextAlignmentRole)) &
                Qt::AlignRight);
}

TEST_F(ListaRespaldosPrueba, ElCorteLlenaConLaOpcion09EnElOrdenDelServidorYConLosFormatos)
{
    db.Responder("qorGetCajas19", "09", respaldos({bolsa(), cierrePos()}));
    lista->LlenarDelCorte();

    ASSERT_EQ(db.LlamadasA("qorGetCajas19").size(), 1u);
    EXPECT_EQ(db.LlamadasA("qorGetCajas19")[0].describir(), "qorGetCajas19 @Opcion=Texto:'09'");
    // The heading and two documents.
    ASSERT_EQ(vsRespaldos->Filas(), 3);
    EXPECT_EQ(vsRespaldos->Texto(1, L::IdTabla), "1045");
    EXPECT_EQ(vsRespaldos->Texto(2, L::IdTabla), "1046");
    // The format drops trailing zeros but keeps the decimal point: 1500.00 shows as "1,500.",
    // 250.5 keeps its one decimal, and zero is left as a lone point.
    EXPECT_EQ(fila(1), QStringList({"1045", "GTQ", "Transporte de Valores", "TV-118", "BANCO INDUSTRIAL",
                                    "001-012345-6", "", "1,500.", ".", "250.5", "1,750.5", "1.", "1,750.5"}));
    // The rate keeps five decimals, the amounts two; a Null bank and account give empty cells.
    EXPECT_EQ(fila(2), QStringList({"1046", "USD", "Cierre de POS TC", "", "", "", "889900", "80.", ".", ".",
                                    "80.", "7.68125", "614.5"}));
    EXPECT_EQ(db.Cierres(), 1);
}

// Amounts beyond the old runtime's 15 digits keep every digit, and what the cell cannot format is
// shown as it came rather than stopping the painting.
TEST_F(ListaRespaldosPrueba, LosImportesGrandesSeMuestranExactos)
{
    // A 1 with twenty zeros still gets its thousands separators; the 38 nines below come out
    // without them, as they came.
    const Decimal grande = D("100000000000000000000");
    const Decimal enorme = D("99999999999999999999999999999999999999");
    db.Responder("qorGetCajas19", "09",
                 respaldos({{Valor(7LL), Valor("GTQ"), Valor("Deposito a Cuenta"), Valor(""), Valor(),
                             Valor(), Valor("1"), grande, D("0.5"), enorme, grande, D("7.68125"), grande}}));
    lista->LlenarDelCorte();
    ASSERT_EQ(vsRespaldos->Filas(), 2);
    EXPECT_EQ(fila(1),
              QStringList({"7", "GTQ", "Deposito a Cuenta", "", "", "", "1", "100,000,000,000,000,000,000.",
                           ".5", QString(38, u'9'), "100,000,000,000,000,000,000.", "7.68125",
                           "100,000,000,000,000,000,000."}));
    vsRespaldos->FijarFilaActual(1);
    // The rate is compared as a Decimal, so it comes back exact and not through the displayed
    // text.
    EXPECT_EQ(lista->TasaActual(), std::optional<Decimal>(D("7.68125")));
}

TEST_F(ListaRespaldosPrueba, ElCierreLlenaConLaOpcion19YElPeriodoComoNumero)
{
    db.Responder("qorGetCajas19", "19", respaldos({cierrePos()}));
    lista->LlenarDelPeriodo(41);
    // The period travels as an integer, while the option stays text with its two digits.
    ASSERT_EQ(db.LlamadasA("qorGetCajas19").size(), 1u);
    EXPECT_EQ(db.LlamadasA("qorGetCajas19")[0].describir(),
              "qorGetCajas19 @Opcion=Texto:'19' @IdAperturaCierre=Entero:41");
    EXPECT_EQ(vsRespaldos->Filas(), 2);
}

TEST_F(ListaRespaldosPrueba, RellenarReemplazaLasFilasEnVezDeAgregarlas)
{
    db.Responder("qorGetCajas19", "09", respaldos({bolsa(), cierrePos()}));
    lista->LlenarDelCorte();
    lista->LlenarDelCorte();
    // Three rows again and not five: the second fill clears the first one's documents before
    // adding its own.
    ASSERT_EQ(vsRespaldos->Filas(), 3);
    EXPECT_EQ(vsRespaldos->Texto(2, L::IdTabla), "1046");

    db.Responder("qorGetCajas19", "09", respaldos({}));
    lista->LlenarDelCorte();
    EXPECT_EQ(vsRespaldos->Filas(), 1);
    // With the heading alone there is no current document, and the id is empty text.
    EXPECT_EQ(lista->IdTablaActual(), "");
    // An empty answer is not an error, so no box is shown.
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(ListaRespaldosPrueba, UnaConsultaFallidaSeMuestraYDejaSoloElEncabezado)
{
    // The first fill puts a document in the grid; without it the single row expected below would
    // not show that a failed refill clears the old rows.
    db.Responder("qorGetCajas19", "09", respaldos({bolsa()}));
    lista->LlenarDelCorte();
    db.FallarComando("qorGetCajas19", "09", "Timeout expired");
    lista->LlenarDelCorte();
    EXPECT_EQ(vsRespaldos->Filas(), 1);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains("Timeout expired"));
}

TEST_F(ListaRespaldosPrueba, ElIdDeLaFilaActualSaleDeLaColumnaOculta)
{
    db.Responder("qorGetCajas19", "19", respaldos({bolsa(), cierrePos()}));
    lista->LlenarDelPeriodo(7);
    // After a fill the current row is the first document, with no selection made by the test.
    EXPECT_EQ(lista->IdTablaActual(), "1045");
    vsRespaldos->FijarFilaActual(2);
    EXPECT_EQ(lista->IdTablaActual(), "1046");
    // Fitting the widths keeps the id hidden.
    EXPECT_TRUE(vsRespaldos->ColumnaOculta(L::IdTabla));
}

} // namespace
} // namespace tramonta::pruebas
