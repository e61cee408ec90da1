/*
 * Drives the exchange-rate history screen and its add screen against a scripted database, then
 * checks the stored-procedure calls recorded, the message boxes shown and the texts on screen. A
 * test calls abrir() first, which registers the history reply and loads the list; agregar() then
 * presses N on that list and returns the add screen. procesar() follows the actions so that their
 * effects are in place before they are checked. The recorded calls in db and the messages in cajas
 * pile up during a test, so counts include what loading did.
 */
#include "Comun.h"
#include "catalogs/frmMov_TasaAdd.h"
#include "catalogs/frmMov_TasaCobro.h"
#include "platform/text/Formato.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The parameterized TasaLargaTest derives from this fixture, so a change to its setup or helpers
// reaches those cases too. `lista` stays null until abrir() has run, and agregar() dereferences
// it.
class TasaCobroTest : public PruebaCatalogo
{
protected:
    // The region is fixed because expected texts such as "1,234.5" and the PM mark depend on it.
    // The currency reply is registered here since the add screen asks for it with option 10.
    void SetUp() override
    {
        PruebaCatalogo::SetUp();
        FijarRegionFormato(RegionFormato::Espanol());
        db.Responder("qorGetMonedas", "10",
                     ScriptedDb::Filas({"IdMoneda", "Descripcion"},
                                       {fila({"USD", "DOLARES"}), fila({"EUR", "EUROS"})}));
    }
    // Two rows that land in grid rows 1 and 2, row 0 being the header. One rate uses all five
    // decimals and the other passes one thousand, so both precision and digit grouping show.
    static Recordset historial()
    {
        return ScriptedDb::Filas({"IdTabla", "Fecha", "IdMoneda", "Tasa", "IdUsuario"},
                                 {fila({12, QDateTime(QDate(2024, 7, 30), QTime(14, 5, 9)), "USD",
                                        *Decimal::leer("7.71234"), "super"}),
                                  fila({11, QDateTime(QDate(2024, 7, 29), QTime(8, 0, 0)), "USD",
                                        *Decimal::leer("1234.5"), "cajero"})});
    }
    // The reply must be registered before Mostrar(), because loading the screen already reads the
    // history. A test passes its own recordset to replace the two default rows.
    void abrir(Recordset respuesta = historial())
    {
        db.Responder("qorGetCajasTasa", "01", respuesta);
        lista = Pantallas::de<frmMov_TasaCobro>();
        lista->Mostrar();
        procesar();
    }
    // Gives null when the add screen did not load, so a test that is about the opening itself
    // asserts on the result before using it.
    frmMov_TasaAdd* agregar()
    {
        lista->Toolbar1->Pulsar("N");
        procesar();
        return Pantallas::cargada<frmMov_TasaAdd>();
    }
    frmMov_TasaCobro* lista = nullptr;
};

TEST_F(TasaCobroTest, TheHistoryIsReadOnLoading)
{
    abrir();
    EXPECT_EQ(lista->Caption(), "Tasa de Cambio Transacciones");
    EXPECT_EQ(llamadas("qorGetCajasTasa"), QStringList{"qorGetCajasTasa @Opcion=Texto:'01'"});
    EXPECT_TRUE(lista->gSQL->isHidden());
    auto* vs = lista->vsData;
    ASSERT_EQ(vs->Filas(), 3);
    // The hidden column keeps the row's IdTabla, which stays readable through Texto: 12 for the
    // first row.
    EXPECT_TRUE(vs->ColumnaOculta(1));
    EXPECT_EQ(vs->Texto(0, 2), "Fecha");
    EXPECT_EQ(vs->Texto(0, 5), "Usuario");
    EXPECT_EQ(vs->Texto(1, 1), "12");
    EXPECT_EQ(vs->Texto(1, 2),
              Formato(QDateTime(QDate(2024, 7, 30), QTime(14, 5, 9)), "dd-MMM-yyyy hh:mm:ss"));
    // The month's abbreviation is left to Formato; these two checks pin the day, year and 24-hour
    // time independently of it.
    EXPECT_TRUE(vs->Texto(1, 2).startsWith("30-")) << vs->Texto(1, 2).toStdString();
    EXPECT_TRUE(vs->Texto(1, 2).endsWith("-2024 14:05:09")) << vs->Texto(1, 2).toStdString();
    EXPECT_EQ(vs->Texto(1, 3), "USD");
    EXPECT_EQ(vs->TextoMostrado(1, 4), "7.71234");
    // The shown text groups thousands but adds no zeros: 1234.5 reads "1,234.5", unlike the add
    // screen, which pads to five decimals.
    EXPECT_EQ(vs->TextoMostrado(2, 4), "1,234.5");
    EXPECT_EQ(vs->Texto(2, 5), "cajero");
    EXPECT_TRUE(vs->AlineacionMostrada(1, 2) & Qt::AlignHCenter);
    EXPECT_TRUE(vs->AlineacionMostrada(1, 4) & Qt::AlignRight);
}

TEST_F(TasaCobroTest, AnEmptyHistoryShowsTheHeaderOnlyAndFiltroDoesNothing)
{
    abrir(ScriptedDb::Filas({"IdTabla", "Fecha", "IdMoneda", "Tasa", "IdUsuario"}));
    EXPECT_EQ(lista->vsData->Filas(), 1);
    lista->Toolbar1->Pulsar("F");
    procesar();
    // The single call is the history read made on loading, so F queried nothing.
    EXPECT_EQ(db.Llamadas().size(), 1u);
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(lista->isEnabled());
}

TEST_F(TasaCobroTest, TheAddScreenOpensWithTheCurrenciesAndTheServersTime)
{
    const QDateTime ahora(QDate(2024, 8, 5), QTime(15, 4, 3));
    // Registered before N is pressed, since the add screen takes its date from this statement.
    // 15:04:03 must come out as 03:04:03 with the PM mark.
    db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}, {fila({ahora})}));
    abrir();
    auto* add = agregar();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Caption(), "Adicionar Tasa");
    EXPECT_FALSE(lista->isEnabled());
    EXPECT_EQ(llamadas("qorGetMonedas"), QStringList{"qorGetMonedas @Opcion=Texto:'10'"});
    ASSERT_EQ(add->IdMoneda->Cantidad(), 2);
    EXPECT_EQ(add->IdMoneda->Columna(1, 0), "EUROS");
    // Column 0 of the combo holds the description and column 1 the code; the code is what goes to
    // the database.
    EXPECT_EQ(add->IdMoneda->Columna(1, 1), "EUR");
    EXPECT_EQ(add->IdMoneda->Indice(), -1) << "nothing picked";
    EXPECT_TRUE(add->IdMoneda->Tag.isEmpty());
    EXPECT_EQ(add->Fecha->text(), Formato(ahora, "dd-MMM-yyyy HH:MM:SS AMPM"));
    EXPECT_TRUE(add->Fecha->text().startsWith("05-")) << add->Fecha->text().toStdString();
    EXPECT_TRUE(add->Fecha->text().endsWith("-2024 03:04:03 " + RegionFormatoActual().pm))
        << add->Fecha->text().toStdString();
    EXPECT_TRUE(add->Fecha->isReadOnly());
}

TEST_F(TasaCobroTest, ChecksComeInOrderAndPutTheFocusOnTheFieldAtFault)
{
    abrir();
    auto* add = agregar();
    // A valid rate leaves the missing currency as the one reason to refuse.
    add->Tasa->setText("7.5");
    add->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe seleccionar una moneda"});
    EXPECT_EQ(QApplication::focusWidget(), add->IdMoneda);

    add->IdMoneda->setCurrentIndex(0);
    // Qt does not emit activated when the index is set from code, so the user's pick is completed
    // by hand. Tag then carries the code of the chosen currency.
    emit add->IdMoneda->activated(0);
    EXPECT_EQ(add->IdMoneda->Tag, "USD");
    for (const char* tasa : {"", "0", "0.00000", "-2"}) {
        // Messages are forgotten on each pass, so the check below expects exactly one for this
        // rate.
        cajas.Olvidar();
        add->Tasa->setText(tasa);
        add->btActualizar->click();
        procesar();
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Debe ingresar una tasa válida"}) << tasa;
        EXPECT_EQ(QApplication::focusWidget(), add->Tasa);
    }
    EXPECT_EQ(cuantas("qorSetCajasTasa"), 0);
    EXPECT_NE(Pantallas::cargada<frmMov_TasaAdd>(), nullptr);
}

TEST_F(TasaCobroTest, ARateIsAddedThenTheHistoryReloadsAndTheListGetsTheFocusBack)
{
    abrir();
    auto* add = agregar();
    add->IdMoneda->setCurrentIndex(1);
    emit add->IdMoneda->activated(1);
    add->Tasa->setFocus();
    // The letter and the second point are dropped as they are typed, leaving 8.45.
    QTest::keyClicks(add->Tasa, "8a.4.5");
    EXPECT_EQ(add->Tasa->text(), "8.45");
    // Moving the focus away is what triggers the five-decimal formatting, so it has to happen
    // before the text is checked.
    add->btActualizar->setFocus();
    procesar();
    EXPECT_EQ(add->Tasa->text(), "8.45000") << "formatted when the focus leaves";
    add->btActualizar->click();
    procesar();
    EXPECT_EQ(llamadas("qorSetCajasTasa"),
              QStringList{"qorSetCajasTasa @Opcion=Texto:'01' @IdMoneda=Texto:'EUR' @Tasa=Decimal:8.45 "
                          "@IdUsuario=Texto:'super'"});
    // One read comes from loading and one from the reload after the add.
    EXPECT_EQ(cuantas("qorGetCajasTasa", "01"), 2) << "getTasaCAja after the add";
    EXPECT_EQ(Pantallas::cargada<frmMov_TasaAdd>(), nullptr);
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// The rate sent is the rate shown, to five places; one the exact decimal cannot carry is refused.
TEST_F(TasaCobroTest, TheRateSentIsTheRateShown)
{
    abrir();
    auto* add = agregar();
    add->IdMoneda->setCurrentIndex(1);
    emit add->IdMoneda->activated(1);
    // Neither length is reformatted when the focus leaves, and both are refused on saving with the
    // same message.
    for (const QString& tasa : {QString(38, u'9'), QString(40, u'9')}) {
        cajas.Olvidar();
        add->Tasa->setFocus();
        add->Tasa->setText(tasa);
        add->btActualizar->setFocus();
        procesar();
        EXPECT_EQ(add->Tasa->text(), tasa) << "left as typed";
        add->btActualizar->click();
        procesar();
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{"Error: EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR"});
        EXPECT_EQ(cuantas("qorSetCajasTasa"), 0);
    }
    cajas.Olvidar();
    add->Tasa->setFocus();
    // The sixth decimal rounds the fifth up, 8.123456 to 8.12346, and the rounded figure is the
    // one sent.
    add->Tasa->setText("8.123456");
    add->btActualizar->setFocus();
    procesar();
    EXPECT_EQ(add->Tasa->text(), "8.12346");
    add->btActualizar->click();
    procesar();
    EXPECT_EQ(llamadas("qorSetCajasTasa"),
              QStringList{"qorSetCajasTasa @Opcion=Texto:'01' @IdMoneda=Texto:'EUR' @Tasa=Decimal:8.12346 "
                          "@IdUsuario=Texto:'super'"});
}

TEST_F(TasaCobroTest, WhenTheConnectionCannotOpenNothingIsLost)
{
    abrir();
    auto* add = agregar();
    add->IdMoneda->Seleccionar(0);
    add->Tasa->setText("7.5");
    // Set after both screens have loaded, so that saving is the step that meets the failure.
    db.FallarApertura("sin red");
    add->btActualizar->click();
    procesar();
    EXPECT_EQ(cuantas("qorSetCajasTasa"), 0);
    ASSERT_EQ(cajas.Informaciones().size(), 1u);
    EXPECT_NE(Pantallas::cargada<frmMov_TasaAdd>(), nullptr) << "what was typed stays";
    EXPECT_EQ(add->Tasa->text(), "7.5");
}

TEST_F(TasaCobroTest, SalirLeavesTheAddScreenAndSalidaReturnsToTheMenu)
{
    abrir();
    auto* add = agregar();
    add->btRegresar->click();
    procesar();
    EXPECT_EQ(cuantas("qorSetCajasTasa"), 0);
    // Still the one read from loading: leaving without adding does not reload the history.
    EXPECT_EQ(cuantas("qorGetCajasTasa"), 1);
    EXPECT_TRUE(lista->isEnabled());
    lista->Toolbar1->Pulsar("S");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_TasaCobro>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

// The rate box's limit binds typing only: a rate whose formatted text is longer than the limit is
// shown and sent whole.
struct CasoTasa {
    const char* tecleado;
    const char* mostrado;
    // Compared as a decimal and not as text, so trailing zeros in the shown rate do not matter.
    const char* enviado;

    // The case's name in ctest: what is typed, stable from build to build.
    friend void PrintTo(const CasoTasa& c, std::ostream* os) { *os << "tecleado " << c.tecleado; }
};

class TasaLargaTest : public TasaCobroTest, public ::testing::WithParamInterface<CasoTasa>
{
};

TEST_P(TasaLargaTest, ARateLongerOnceFormattedIsShownAndSentWhole)
{
    const auto& c = GetParam();
    abrir();
    auto* add = agregar();
    ASSERT_NE(add, nullptr);
    add->IdMoneda->setCurrentIndex(1);
    emit add->IdMoneda->activated(1);
    add->Tasa->setFocus();
    QTest::keyClicks(add->Tasa, c.tecleado);
    add->btActualizar->setFocus();
    procesar();
    EXPECT_EQ(add->Tasa->text(), c.mostrado);
    add->btActualizar->click();
    procesar();
    const auto grabados = db.LlamadasA("qorSetCajasTasa");
    // Stops the test here when nothing was sent, because the next line indexes the first call.
    ASSERT_EQ(grabados.size(), 1u);
    EXPECT_EQ(grabados[0].parametro("@Tasa")->aDecimal(), *Decimal::leer(c.enviado));
}

// "1234567.5" grows from 9 characters to 15 once grouped and padded, and "12345.678" from 9 to 12.
// The last case keeps its length and serves as the plain comparison.
INSTANTIATE_TEST_SUITE_P(Casos, TasaLargaTest,
                         ::testing::Values(CasoTasa{"1234567.5", "1,234,567.50000", "1234567.5"},
                                           CasoTasa{"12345.678", "12,345.67800", "12345.678"},
                                           CasoTasa{"7.71234", "7.71234", "7.71234"}));

} // namespace
