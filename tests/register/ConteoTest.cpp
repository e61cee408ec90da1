// The denomination count grid as any period screen holds it: its design, its loading, what the
// cashier can type into it, the row values and the total, and what a save reads back.
#include "register/ConteoDenominaciones.h"

#include <QVBoxLayout>

#include "Comun.h"
#include "db/Conexion.h"
#include "shell/ImportesTecleados.h"
#include "shell/Rutinas.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

// A screen that holds nothing but the count, as the opening and the closing count hold it.
class frmPrueba_Conteo : public Pantalla
{
public:
    frmPrueba_Conteo() : Pantalla(QStringLiteral("frmPrueba_Conteo"))
    {
        vsData = new Rejilla(QStringLiteral("vsData"), this);
        lFondoInicial = new Etiqueta(QStringLiteral("lFondoInicial"), this);
        lFondoMonedas = new Etiqueta(QStringLiteral("lFondoMonedas"), this);
        idCaja = new Etiqueta(QStringLiteral("idCaja"), this, QStringLiteral("2"));
        conteo = new ConteoDenominaciones(vsData, lFondoInicial, idCaja, this);
        conteo->MostrarPorMoneda(lFondoMonedas);
        auto* l = new QVBoxLayout(this);
        l->addWidget(vsData);
        l->addWidget(lFondoInicial);
        l->addWidget(lFondoMonedas);
        resize(700, 400);
    }
    Rejilla* vsData;
    Etiqueta* lFondoInicial;
    Etiqueta* lFondoMonedas;
    Etiqueta* idCaja;
    ConteoDenominaciones* conteo;

protected:
    void Load() override { conteo->Reiniciar(); }
    void Activate() override { conteo->CargarDenominaciones(); }
};

class Conteo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        db.Responder("qorGetMonedas", "09", denominacionesGtq());
        responderMonedas(db);
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
    }
    frmPrueba_Conteo* abrir()
    {
        auto* p = Pantallas::de<frmPrueba_Conteo>();
        p->Mostrar();
        procesar();
        teclado.vsData = p->vsData;
        return p;
    }
    QStringList fila(frmPrueba_Conteo* p, int f) const
    {
        QStringList r;
        for (int c = 1; c < C::NumeroColumnas; ++c)
            r << p->vsData->Texto(f, c);
        return r;
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    Teclado teclado{nullptr};
};

TEST_F(Conteo, TheGridHasSevenColumnsWithIdAndFaceValueHidden)
{
    auto* p = abrir();
    Rejilla* g = p->vsData;
    EXPECT_EQ(g->Columnas(), 7);
    const QStringList encabezados = {"", "IdDen", "Valor", "Tipo", "Denominacion", "Cantidad", "Valor"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(g->Texto(0, c), encabezados[c]) << c;
    EXPECT_TRUE(g->ColumnaOculta(C::IdDen));
    EXPECT_TRUE(g->ColumnaOculta(C::ValorFacial));
    for (int c : {C::Tipo, C::Denominacion, C::Cantidad, C::ValorFila})
        EXPECT_FALSE(g->ColumnaOculta(c)) << c;
    EXPECT_EQ(g->AnchoColumna(0), 300);
    EXPECT_EQ(g->AlineacionMostrada(1, C::Cantidad) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g->AlineacionMostrada(1, C::Tipo) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(p->lFondoInicial->Caption(), "0.00");
}

TEST_F(Conteo, LoadingListsTheServersDenominationsInItsOrderWithEmptyQuantities)
{
    auto* p = abrir();
    EXPECT_EQ(db.Descripciones().last(), "qorGetMonedas @Opcion=Texto:'09'");
    EXPECT_FALSE(Conexion.Abierta());
    ASSERT_EQ(p->vsData->Filas(), 5);
    EXPECT_EQ(fila(p, 1), (QStringList{"2", "100", "GTQ BILLETE", "BILLETE DE 100", "", ""}));
    EXPECT_EQ(fila(p, 3), (QStringList{"10", "0.25", "GTQ MONEDA", "MONEDA DE 0.25", "", ""}));
    EXPECT_EQ(fila(p, 4), (QStringList{"13", "100", "USD BILLETE", "BILLETE DE 100", "", ""}));
    // Typing starts at the first quantity.
    EXPECT_EQ(p->vsData->FilaActual(), 1);
    EXPECT_EQ(p->vsData->ColumnaActual(), C::Cantidad);
}

TEST_F(Conteo, TwelveQuartersMakeThreeAndTheTotalFollowsEachEdit)
{
    auto* p = abrir();
    teclado.escribir(3, C::Cantidad, "12");
    EXPECT_EQ(p->vsData->Texto(3, C::Cantidad), "12");
    EXPECT_EQ(p->vsData->Valor(3, C::ValorFila), D("3"));
    EXPECT_EQ(p->lFondoInicial->Caption(), "3.00");
    EXPECT_EQ(p->conteo->Fondo(), D("3"));

    // 12 x 100 + 3 + 0.5 x ... : a total above a thousand shows its thousands comma.
    teclado.escribir(1, C::Cantidad, "12");
    teclado.escribir(2, C::Cantidad, "0");
    EXPECT_EQ(p->lFondoInicial->Caption(), "1,203.00");
    EXPECT_EQ(p->conteo->Fondo(), D("1203"));
    EXPECT_EQ(p->vsData->TextoMostrado(1, C::ValorFila), "1,200.");

    // Clearing a quantity takes its row out of the total.
    teclado.escribir(1, C::Cantidad, "");
    EXPECT_EQ(p->vsData->Valor(1, C::ValorFila), Decimal());
    EXPECT_EQ(p->lFondoInicial->Caption(), "3.00");
}

TEST_F(Conteo, OnlyDigitsAndBackspaceReachAQuantity)
{
    auto* p = abrir();
    struct Caso {
        const char* teclas;
        const char* queda;
    } casos[] = {
        {"1a2", "12"}, {"3.5", "35"}, {"1,000", "1000"}, {"-4", "4"}, {"+7e2", "72"}, {"x", ""}, {" 9 ", "9"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        teclado.escribir(2, C::Cantidad, QString::fromLatin1(c.teclas));
        EXPECT_EQ(p->vsData->Texto(2, C::Cantidad), QString::fromLatin1(c.queda));
    }
    // Backspace works inside the editor.
    ASSERT_TRUE(teclado.abrirCelda(2, C::Cantidad));
    QLineEdit* e = teclado.editor();
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, "123");
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Return);
    procesar();
    EXPECT_EQ(p->vsData->Texto(2, C::Cantidad), "12");
    EXPECT_EQ(p->lFondoInicial->Caption(), "600.00");
}

TEST_F(Conteo, ATypedCharacterOpensTheQuantityCellThroughTheSameFilter)
{
    auto* p = abrir();
    p->vsData->setFocus();
    p->vsData->setCurrentCell(0, C::Cantidad - 1);
    QTest::keyClick(p->vsData, Qt::Key_5);
    procesar();
    ASSERT_TRUE(p->vsData->Editando());
    ASSERT_NE(teclado.editor(), nullptr);
    EXPECT_EQ(teclado.editor()->text(), "5");
    QTest::keyClicks(teclado.editor(), "q.");
    QTest::keyClick(teclado.editor(), Qt::Key_Return);
    procesar();
    EXPECT_EQ(p->vsData->Texto(1, C::Cantidad), "5");
    EXPECT_EQ(p->lFondoInicial->Caption(), "500.00");
}

TEST_F(Conteo, NoOtherColumnCanBeEdited)
{
    auto* p = abrir();
    for (int c : {C::Tipo, C::Denominacion, C::ValorFila}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(teclado.abrirCelda(1, c));
        p->vsData->setCurrentCell(0, c - 1);
        QTest::keyClick(p->vsData, Qt::Key_7);
        procesar();
        EXPECT_FALSE(p->vsData->Editando());
    }
    EXPECT_EQ(fila(p, 1), (QStringList{"2", "100", "GTQ BILLETE", "BILLETE DE 100", "", ""}));
}

TEST_F(Conteo, AReloadEmptiesTheQuantitiesAndTheirTotal)
{
    auto* p = abrir();
    teclado.escribir(1, C::Cantidad, "4");
    EXPECT_EQ(p->lFondoInicial->Caption(), "400.00");
    p->conteo->CargarDenominaciones();
    EXPECT_EQ(p->vsData->Filas(), 5);
    EXPECT_EQ(p->vsData->Texto(1, C::Cantidad), "");
    EXPECT_EQ(p->vsData->Texto(1, C::ValorFila), "");
    EXPECT_EQ(p->lFondoInicial->Caption(), "0.00");
    EXPECT_TRUE(p->conteo->LineasContadas().empty());
}

TEST_F(Conteo, WithoutDenominationsOnlyTheHeaderRowStays)
{
    ScriptedDb vacia;
    vacia.Responder("qorGetMonedas", "09", denominaciones({}));
    responderMonedas(vacia);
    auto* p = abrir();
    EXPECT_EQ(p->vsData->Filas(), 1);
    EXPECT_EQ(p->lFondoInicial->Caption(), "0.00");
    EXPECT_TRUE(p->conteo->LineasContadas().empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(Conteo, AFailedReadIsShownAndLeavesAnEmptyGrid)
{
    ScriptedDb falla;
    responderMonedas(falla);
    falla.FallarComando("qorGetMonedas", "09", "No existe el procedimiento");
    auto* p = abrir();
    EXPECT_EQ(p->vsData->Filas(), 1);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No existe el procedimiento"});
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(Conteo, ALargeRowValueIsShownAndCountedExactly)
{
    auto* p = abrir();
    teclado.escribir(1, C::Cantidad, "10000000000000"); // 10^13 x 100: 16 digits
    teclado.escribir(3, C::Cantidad, "3");              // 0.75
    EXPECT_EQ(p->vsData->TextoMostrado(1, C::ValorFila), "1,000,000,000,000,000.");
    EXPECT_EQ(p->vsData->TextoMostrado(3, C::ValorFila), ".75");
    EXPECT_EQ(p->lFondoInicial->Caption(), "1,000,000,000,000,000.75");
    EXPECT_EQ(p->conteo->Fondo(), D("1000000000000000.75"));
    EXPECT_TRUE(p->conteo->RevisarConteo());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(Conteo, AQuantityWrittenByTheProgramIsCheckedBeforeASave)
{
    auto* p = abrir();
    teclado.escribir(1, C::Cantidad, "2");
    for (const char* malo : {"-5", "2.5", " 3", "1e3"}) {
        SCOPED_TRACE(malo);
        p->vsData->FijarTexto(3, C::Cantidad, QString::fromLatin1(malo));
        p->conteo->CalcularFondo();
        // The total never counts what no line will carry.
        EXPECT_EQ(p->lFondoInicial->Caption(), "200.00");
        EXPECT_FALSE(p->conteo->RevisarConteo());
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: " + MensajeCantidadNoEntera});
        EXPECT_EQ(p->vsData->FilaActual(), 3);
        cajas.Olvidar();
    }
}

TEST_F(Conteo, TheSaveReadsBackTheCountedRowsInOrder)
{
    auto* p = abrir();
    teclado.escribir(4, C::Cantidad, "2");
    teclado.escribir(1, C::Cantidad, "3");
    teclado.escribir(2, C::Cantidad, "0");
    const auto lineas = p->conteo->LineasContadas();
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0].cantidad, D("3"));
    EXPECT_EQ(lineas[0].idDenominacion, 2);
    EXPECT_EQ(lineas[1].cantidad, D("2"));
    EXPECT_EQ(lineas[1].idDenominacion, 13);
    // Q 300.00 and US$ 200.00 at 7.70.
    EXPECT_EQ(p->lFondoInicial->Caption(), "1,840.00");
}

// A server that answers only the columns the suite documents for its calls: the denominations ("09":
// id, face value, kind, name), the register's currency (qorGetCajas "15"), the currencies ("08"), each
// currency's denominations ("C") and its rate (qorGetTasas "02").
Recordset tasaDolar(const char* tasa)
{
    return ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(0LL), Valor(""), D(tasa)}});
}

struct ServidorMonedas {
    ScriptedDb db;
    explicit ServidorMonedas(bool conCentavo = true, const Recordset& tasa = tasaDolar("7.70"))
    {
        std::vector<Recordset::Fila> filas{
            {Valor(2LL), D("100.00"), Valor("GTQ BILLETE"), Valor("BILLETE DE 100")},
            {Valor(10LL), D("0.25"), Valor("GTQ MONEDA"), Valor("MONEDA DE 0.25")},
            {Valor(13LL), D("100.00"), Valor("USD BILLETE"), Valor("BILLETE DE 100")},
            {Valor(19LL), D("0.01"), Valor("USD MONEDA"), Valor("MONEDA DE 0.01")}};
        db.Responder("qorGetMonedas", "09", denominaciones(filas));
        responderMonedasDeCaja(db);
        const QStringList columnas{"IDTABLA", "DENOMINACION", "VALOR", "TIPO"};
        db.ResponderSi(
            "qorGetMonedas", "C", "@IDMONEDA", "GTQ",
            ScriptedDb::Filas(columnas, {{Valor(2LL), Valor("BILLETE DE 100"), D("100.00"), Valor("B")},
                                         {Valor(10LL), Valor("MONEDA DE 0.25"), D("0.25"), Valor("M")}}));
        std::vector<Recordset::Fila> usd{{Valor(13LL), Valor("BILLETE DE 100"), D("100.00"), Valor("B")}};
        if (conCentavo)
            usd.push_back({Valor(19LL), Valor("MONEDA DE 0.01"), D("0.01"), Valor("M")});
        db.ResponderSi("qorGetMonedas", "C", "@IDMONEDA", "USD", ScriptedDb::Filas(columnas, std::move(usd)));
        db.Responder("qorGetTasas", "02", tasa);
    }
};

// The total is each currency's count at its rate, to the cent, and a line shows each currency's own
// total unless only the register's was counted.
TEST_F(Conteo, ACountInSeveralCurrenciesIsTotalledAtTheirRatesAndShownPerCurrency)
{
    ServidorMonedas servidor;
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, const char*>> cantidades; // row, pieces
        const char* total;
        const char* porMoneda; // empty: the line is hidden
    };
    const Caso casos[] = {
        {"quetzales only", {{1, "3"}, {2, "12"}}, "303.00", ""},
        {"both", {{1, "3"}, {3, "2"}}, "1,840.00", "GTQ 300.00 + USD 200.00 (1,540.00)"},
        // US$ 0.01 is worth Q 0.077: the cent it rounds to, half away from zero.
        {"one cent of a dollar", {{4, "1"}}, "0.08", "USD 0.01 (0.08)"},
        {"coins of both", {{2, "12"}, {4, "3"}}, "3.23", "GTQ 3.00 + USD 0.03 (0.23)"},
    };
    auto* p = abrir();
    EXPECT_TRUE(cajas.Mostradas().empty());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (int f = 1; f < p->vsData->Filas(); ++f)
            teclado.escribir(f, C::Cantidad, "");
        for (const auto& [f, n] : c.cantidades)
            teclado.escribir(f, C::Cantidad, QString::fromLatin1(n));
        EXPECT_EQ(p->lFondoInicial->Caption(), c.total);
        EXPECT_EQ(p->conteo->Fondo(), ValorNumerico(QString::fromLatin1(c.total)));
        EXPECT_EQ(p->lFondoMonedas->isVisible(), *c.porMoneda != 0);
        EXPECT_EQ(p->lFondoMonedas->Caption(), c.porMoneda);
        // Each row still shows its own pieces at face value, and the lines sent are the pieces.
        EXPECT_EQ(p->conteo->LineasContadas().size(), c.cantidades.size());
        EXPECT_TRUE(p->conteo->RevisarConteo());
    }
    // Reloaded, nothing is counted: the total and the line are those of an empty count.
    p->conteo->CargarDenominaciones();
    EXPECT_EQ(p->lFondoInicial->Caption(), "0.00");
    EXPECT_FALSE(p->lFondoMonedas->isVisible());
}

// The currencies, their denominations and rates are read once per opening of the screen, before the
// first load of the count; a reload reads the denominations alone.
TEST_F(Conteo, TheCurrenciesAreReadOncePerOpeningOfTheScreen)
{
    ServidorMonedas servidor;
    const QStringList monedas{"qorGetCajas @Opcion=Texto:'15' @IdCaja=Entero:2",
                              "qorGetMonedas @Opcion=Texto:'08'",
                              "qorGetMonedas @OPCION=Texto:'C' @IDMONEDA=Texto:'GTQ'",
                              "qorGetMonedas @OPCION=Texto:'C' @IDMONEDA=Texto:'USD'",
                              "qorGetTasas @OPCION=Texto:'02' @DE=Texto:'USD'"};
    auto* p = abrir();
    EXPECT_EQ(servidor.db.Descripciones(), monedas + QStringList{"qorGetMonedas @Opcion=Texto:'09'"});
    servidor.db.Olvidar();
    p->conteo->CargarDenominaciones();
    EXPECT_EQ(servidor.db.Descripciones(), QStringList{"qorGetMonedas @Opcion=Texto:'09'"});
    EXPECT_FALSE(Conexion.Abierta());
    // Closed and opened again, the screen reads them anew.
    Pantallas::descargarTodas();
    procesar();
    servidor.db.Olvidar();
    abrir();
    EXPECT_EQ(servidor.db.Descripciones(), monedas + QStringList{"qorGetMonedas @Opcion=Texto:'09'"});
}

// A denomination that no listed currency holds is of the register's currency: counted at its face
// value, and the screen says so once per opening, however often the count is reloaded.
TEST_F(Conteo, ADenominationOfNoListedCurrencyIsTheRegistersAndTheScreenSaysSoOnce)
{
    ServidorMonedas servidor(false);
    auto* p = abrir();
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones().front().contains("USD MONEDA MONEDA DE 0.01"));
    EXPECT_TRUE(cajas.Informaciones().front().contains("moneda de la caja"));
    teclado.escribir(4, C::Cantidad, "7");
    teclado.escribir(3, C::Cantidad, "1");
    EXPECT_EQ(p->lFondoInicial->Caption(), "770.07");
    EXPECT_EQ(p->lFondoMonedas->Caption(), "USD 100.00 (770.00) + GTQ 0.07");
    p->conteo->CargarDenominaciones();
    p->conteo->CargarDenominaciones();
    EXPECT_EQ(cajas.Informaciones().size(), 1);
}

// With no currency list at all, every row is of the register's currency, said once.
TEST_F(Conteo, WithoutAnyCurrencyListedTheCountIsInTheRegistersCurrency)
{
    ScriptedDb servidor;
    servidor.Responder("qorGetMonedas", "09", denominacionesGtq());
    servidor.Responder("qorGetCajas", "15",
                       ScriptedDb::Filas({"Error", "Codigo", "Descripcion", "Moneda"},
                                         {{Valor(""), Valor("RC"), Valor("RECIBOS"), Valor("GTQ")}}));
    auto* p = abrir();
    EXPECT_EQ(cajas.Informaciones().size(), 1);
    teclado.escribir(4, C::Cantidad, "2");
    teclado.escribir(1, C::Cantidad, "3");
    EXPECT_EQ(p->lFondoInicial->Caption(), "500.00");
    EXPECT_FALSE(p->lFondoMonedas->isVisible());
    EXPECT_TRUE(p->conteo->RevisarConteo());
    EXPECT_EQ(cajas.Informaciones().size(), 1);
}

// A rate the server refuses is shown as it says it; a count of that currency is not valued, and not
// saved, while the register's currency still counts.
TEST_F(Conteo, ACurrencyWhoseRateIsRefusedIsShownAndItsCountCannotBeSaved)
{
    ServidorMonedas servidor(
        true, ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"},
                                {{Valor(3LL), Valor("No hay tasa de cambio del dia"), Valor()}}));
    auto* p = abrir();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: No hay tasa de cambio del dia"});
    cajas.Olvidar();
    teclado.escribir(1, C::Cantidad, "2");
    EXPECT_TRUE(p->conteo->RevisarConteo());
    teclado.escribir(3, C::Cantidad, "1");
    EXPECT_EQ(p->lFondoInicial->Caption(), "200.00");
    EXPECT_EQ(p->lFondoMonedas->Caption(), "GTQ 200.00 + USD 100.00 (sin tasa)");
    EXPECT_FALSE(p->conteo->RevisarConteo());
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones().front().contains("USD"));
}

} // namespace
} // namespace tramonta::pruebas
