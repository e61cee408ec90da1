// The cut screen: the sales totals with their rounding and annulment rules and the perception
// columns by the parameter CCF, the collections with their rate and one bold total row however often
// the tab is shown, the backing documents read when their tab is chosen, their deletion, and the
// import of a deposit slip that gives the screen back with its documents refilled.
#include "register/frmMov_CortesCaja.h"

#include <ctime>

#include "Comun.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "register/ListaRespaldos.h"
#include "register/frmMov_BoletasCon.h"
#include "register/frmMov_CajasRespaldos.h"
#include "support/PruebaGuionada.h"

namespace tramonta::pruebas
{
namespace
{

using Cortes = frmMov_CortesCaja;

// The loading test spells this text out again, followed by the bound value CCF, so a change to the
// query has to be made in both places.
const char* const ConsultaParametro = "SELECT Valor FROM Parametros WHERE Parametro = @Parametro";

// Answers to the sales read. Rows are matched to these names by position, so `venta` must list its
// values in the same order. An empty vector gives the columns with no rows, which is how a period
// without invoices is played.
Recordset ventas(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas(
        {"Serie", "Numero", "Fecha", "tNit", "tNombre", "Valor", "Iva", "Total", "Otros", "Estado"},
        std::move(filas));
}

// An invoice of `total` plus `otros` in state `estado` (Null when null).
Recordset::Fila venta(long long numero, const char* total, const char* otros, const char* estado)
{
    // The amount fills both Valor and Total with Iva at zero, and `otros` carries the perception.
    // Amounts are passed as text through `D`, so cases such as 0.004 or 10.125 reach the screen as
    // written and the rounding checks stay meaningful.
    return {Valor("FCT"),
            Valor(numero),
            Valor(QDateTime(QDate(2024, 8, 6), QTime(9, 0))),
            Valor("1234567-8"),
            Valor("FERRETERIA EL MARTILLO, S.A."),
            D(total),
            D("0"),
            D(total),
            D(otros),
            estado ? Valor(estado) : Valor::Nulo(Valor::Tipo::Texto)};
}

// Valor is the amount in its own currency and Total what it is worth in the count's currency. No
// rate is sent: the screen derives it from the two, as 385.005 / 50.00 = 7.7001.
Recordset cobrosCorte(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas({"IdMoneda", "Tipo", "Valor", "Total"}, std::move(filas));
}

// Fixture for the cut screen. The screen reads the sales and the parameter as soon as it is
// loaded, so each test scripts its answers for "07" and calls `ccf` before `abrir`. The base class
// supplies `db` and `llamadas`, which looks up the recorded calls by procedure and option.
class CortesCaja : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("cajero");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
    }
    void TearDown() override
    {
        // Cleared before the screens are unloaded: the callback captures this fixture and closing
        // a cut screen runs it, so it must not outlive the test.
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    // Scripts the one-row answer to the parameter query. It has to run before the screen loads,
    // because the value is read then and not again when the screen is shown.
    void ccf(const char* valor)
    {
        db.ResponderSentencia(ConsultaParametro, ScriptedDb::Filas({"Valor"}, {{Valor(valor)}}));
    }
    // As the register selector hands the register over: the caption, then shown.
    Cortes* abrir()
    {
        // Loading happens here if the screen is not loaded yet, so the sales are already read when
        // the caption is written. If it is loaded, the same screen comes back and nothing is read
        // again.
        auto* c = Pantallas::de<Cortes>();
        c->Caption(QStringLiteral("Corte Caja -> CAJA PRINCIPAL"));
        c->Mostrar();
        procesar();
        return c;
    }
    // Stored texts of row `f`, leaving out column 0. These are not the displayed ones: an amount
    // reads "5070" here, while `TextoMostrado` would give it with its format.
    static QStringList fila(Rejilla* g, int f)
    {
        QStringList r;
        for (int c = 1; c < g->Columnas(); ++c)
            r << g->Texto(f, c);
        return r;
    }

    ScriptedDialogs cajas;
    // Times the screen handed control back to the menu: one after closing the cut, none when a
    // screen opened from it returns to it.
    int vueltasAlMenu = 0;
};

// The dates of a fill's rows, shown one after another: each row shows what its own date shows
// alone, whether the short date shows a time of day or not and whether its day has a clock change;
// a time the zone skips fails as it does alone.
TEST(FechasDeCeldas, EachRowShowsWhatItsOwnDateShowsAlone)
{
    // The zone and the short date are process-wide, so both are saved here and put back at the
    // end. Whether TZ was set is kept apart from its value, since an empty TZ is not the same as
    // none. The checks are all EXPECT, so a failed one still reaches the restoring lines.
    const QByteArray antes = qgetenv("TZ");
    const bool habia = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const RegionFormato region = RegionFormatoActual();
    const auto fecha = [](int a, int m, int d, int h, int mi, int s = 0) {
        return Valor(FechaSinZona{QDate(a, m, d), QTime(h, mi, s)});
    };
    // The order matters, because one object formats them in turn. Berlin skips 02:00 to 03:00 on
    // 31 March 2024 and repeats that hour on 27 October, so times fall before and after the jump
    // and inside the repeated hour. A null and a date sent as text stand between dates of the same
    // day, and the last two differ by a minute, which only a pattern with minutes reveals.
    const Valor fechas[] = {fecha(2024, 3, 30, 8, 0),
                            fecha(2024, 3, 30, 23, 59, 59),
                            fecha(2024, 3, 31, 1, 0),
                            fecha(2024, 3, 31, 10, 0),
                            Valor(QDateTime(QDate(2024, 4, 1), QTime(9, 0))),
                            fecha(2024, 4, 1, 0, 0),
                            Valor::Nulo(Valor::Tipo::FechaHora),
                            fecha(2024, 4, 1, 13, 5),
                            Valor("2024-04-01 14:00:00"),
                            fecha(2024, 10, 27, 2, 30),
                            fecha(2024, 10, 28, 12, 0),
                            fecha(2024, 10, 28, 12, 1)};
    // The first and last patterns show no time of day, the middle two do.
    for (const char* patron : {"dd/MM/yyyy", "d/m/yyyy h:nn AM/PM", "dd/mm/yy hh:nn:ss", "dddd d"}) {
        SCOPED_TRACE(patron);
        FijarFechaCorta(QString::fromLatin1(patron));
        // Built after the pattern is set and used for the whole list, so anything wrongly kept
        // from one date would show in the next.
        FechasDeCelda celdas;
        for (const Valor& v : fechas) {
            SCOPED_TRACE(v.describir().toStdString());
            EXPECT_EQ(celdas(v), FechaDeCelda(v));
        }
        // 02:30 does not exist on this day. The object has already formatted 01:00 and 10:00 of
        // the same date, and must still refuse this time.
        const Valor saltada = fecha(2024, 3, 31, 2, 30);
        EXPECT_THROW(FechaDeCelda(saltada), ErrorBaseDatos);
        EXPECT_THROW(celdas(saltada), ErrorBaseDatos);
    }
    FijarRegionFormato(region);
    if (habia)
        qputenv("TZ", antes);
    else
        qunsetenv("TZ");
    // The C library keeps the zone it last read, so restoring the variable alone would leave
    // Berlin in force for later tests.
    tzset();
}

TEST_F(CortesCaja, LoadingReadsTheSalesThenTheParameterAndShowsTheSalesTab)
{
    db.Responder("qorGetCajas19", "07", ventas({venta(101, "1680.00", "0", "I")}));
    ccf("N");
    // Loaded without being shown, to separate what loading reads from what showing does.
    auto* c = Pantallas::de<Cortes>();
    // Read before the selector writes the caption.
    EXPECT_EQ(
        db.Descripciones(),
        (QStringList{"qorGetCajas19 @Opcion=Texto:'07'",
                     "SELECT Valor FROM Parametros WHERE Parametro = @Parametro @Parametro=Texto:'CCF'"}));
    EXPECT_EQ(c->Caption(), "Corte de caja");
    c = abrir();
    EXPECT_EQ(c->SSTab1->currentIndex(), 0);
    EXPECT_EQ(c->SSTab1->tabText(0), "Detalle de Ventas");
    EXPECT_EQ(c->SSTab1->tabText(1), "Detalle de Cobros");
    EXPECT_EQ(c->SSTab1->tabText(2), "Respaldos / Cortes");
    EXPECT_EQ(c->Label1->Caption(), "Sub Total Ventas:");
    EXPECT_EQ(c->Label2->Caption(), "(-) Anulaciones:");
    EXPECT_EQ(c->Label3->Caption(), "Total:");
    EXPECT_EQ(c->cNuevo->text(), "Nuevo Respaldo");
    EXPECT_EQ(c->cEliminar->text(), "Eliminar Respaldo");
    EXPECT_EQ(c->cImportar->text(), "Importar Deposito");
    // Showing reads nothing more.
    EXPECT_EQ(db.Descripciones().size(), 2);
    for (const auto& ap : db.Aperturas()) {
        EXPECT_EQ(ap.cursor, "");
        EXPECT_EQ(ap.tiempoComando, 0);
    }
    // One closing for each of the two reads.
    EXPECT_EQ(db.Cierres(), 2);
    ASSERT_EQ(c->vsData->Filas(), 2);
    EXPECT_EQ(c->vsData->Columnas(), 12);
    EXPECT_EQ(c->vsData->Texto(1, Cortes::Serie), "FCT");
    // The display format keeps the decimal point of a whole amount, hence "1,680." with nothing
    // after it.
    EXPECT_EQ(c->vsData->TextoMostrado(1, Cortes::TotalVenta), "1,680.");
    EXPECT_EQ(c->vsData->Texto(1, Cortes::Estado), "Activa");
}

TEST_F(CortesCaja, SalesTotalsCases)
{
    // The amounts are the captions as displayed, and `estados` has one entry per invoice in row
    // order. `parametro` also decides whether the perception columns are expected to show.
    struct Caso {
        const char* nombre;
        std::vector<Recordset::Fila> filas;
        const char* parametro;
        const char* subTotal;
        const char* anulaciones;
        const char* total;
        QStringList estados;
    };
    // Worked figures: in the state case 100 + 40 + 10 + 5 + 1 = 156, of which 56 is annulled. In
    // the rounding case three active and three annulled 0.004 each become 0.00 in the subtotal,
    // while the annulments add up to 0.012, so the total is -0.01. Half to even turns 10.125 into
    // 10.12 and 10.135 into 10.14, giving 20.26; rounding halves up would give 20.27. With
    // perception, 3360 + 30 + 100 + 2.50 = 3,492.50.
    const Caso casos[] = {
        {"no invoices", {}, "S", "0.00", "0.00", "0.00", {}},
        {"only \"I\" is active",
         {venta(1, "100.00", "0", "I"), venta(2, "40.00", "0", "i"), venta(3, "10.00", "0", nullptr),
          venta(4, "5.00", "0", "A"), venta(5, "1.00", "0", " I")},
         "S",
         "156.00",
         "56.00",
         "100.00",
         {"Activa", "Anulada", "Anulada", "Anulada", "Anulada"}},
        // Each invoice is rounded into the subtotal; the annulments add what the server sent.
        {"rounding",
         {venta(1, "0.004", "0", "I"), venta(2, "0.004", "0", "I"), venta(3, "0.004", "0", "I"),
          venta(4, "0.004", "0", "A"), venta(5, "0.004", "0", "A"), venta(6, "0.004", "0", "A")},
         "N",
         "0.00",
         "0.01",
         "-0.01",
         {"Activa", "Activa", "Activa", "Anulada", "Anulada", "Anulada"}},
        {"half to even per invoice",
         {venta(1, "10.125", "0", "I"), venta(2, "10.135", "0", "I")},
         "S",
         "20.26",
         "0.00",
         "20.26",
         {"Activa", "Activa"}},
        // The perception counts whether its columns show or not.
        {"perception shown",
         {venta(1, "3360.00", "30.00", "I"), venta(2, "100.00", "2.50", "A")},
         "S",
         "3,492.50",
         "102.50",
         "3,390.00",
         {"Activa", "Anulada"}},
        {"perception hidden",
         {venta(1, "3360.00", "30.00", "I"), venta(2, "100.00", "2.50", "A")},
         "s",
         "3,492.50",
         "102.50",
         "3,390.00",
         {"Activa", "Anulada"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        db.Responder("qorGetCajas19", "07", ventas(c.filas));
        ccf(c.parametro);
        auto* s = abrir();
        EXPECT_EQ(s->subTotal->Caption(), c.subTotal);
        EXPECT_EQ(s->Anulaciones->Caption(), c.anulaciones);
        EXPECT_EQ(s->Total->Caption(), c.total);
        QStringList estados;
        for (int f = 1; f < s->vsData->Filas(); ++f)
            estados << s->vsData->Texto(f, Cortes::Estado);
        EXPECT_EQ(estados, c.estados);
        // Only a capital "S" shows the columns; the "s" case expects them hidden with the same
        // totals.
        const bool visibles = QString::fromLatin1(c.parametro) == "S";
        EXPECT_EQ(s->vsData->ColumnaOculta(Cortes::Percepcion), !visibles);
        EXPECT_EQ(s->vsData->ColumnaOculta(Cortes::TotalCobrado), !visibles);
        // Closing unloads the screen. Otherwise the next case would get the one already loaded,
        // with the previous sales in it.
        s->Cerrar();
        procesar();
    }
}

TEST_F(CortesCaja, TheCollectedColumnAddsThePerception)
{
    db.Responder("qorGetCajas19", "07", ventas({venta(21, "3360.00", "30.00", "I")}));
    ccf("S");
    auto* c = abrir();
    EXPECT_EQ(c->vsData->Texto(1, Cortes::Percepcion), "30");
    EXPECT_EQ(c->vsData->Texto(1, Cortes::TotalCobrado), "3390");
    EXPECT_EQ(c->vsData->TextoMostrado(1, Cortes::TotalCobrado), "3,390.");
    EXPECT_FALSE(c->vsData->Texto(1, Cortes::Fecha).isEmpty());
}

TEST_F(CortesCaja, CollectionsShowTheRateAndOneBoldTotalRow)
{
    db.Responder("qorGetCajas19", "07", ventas({}));
    ccf("N");
    // The totals add up to 6379.005 and the total row is expected to hold 6379, to the cent. The
    // third row has a zero value, which would be a division by zero if a rate were derived for it.
    db.Responder("qorGetCajas19", "08",
                 cobrosCorte({{Valor("GTQ"), Valor("EFECTIVO"), D("5070.00"), D("5070.00")},
                              {Valor("USD"), Valor("EFECTIVO"), D("50.00"), D("385.005")},
                              {Valor("GTQ"), Valor("TARJETA"), D("0"), D("924.00")}}));
    db.Responder("qorGetCajas19", "09", respaldosDelPeriodo({}));
    auto* c = abrir();
    db.Olvidar();
    c->SSTab1->setCurrentIndex(1);
    procesar();
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetCajas19 @Opcion=Texto:'08'"});
    auto* g = c->vsCobros;
    // The header, three collections, a blank row and the total.
    ASSERT_EQ(g->Filas(), 6);
    EXPECT_EQ(fila(g, 1), (QStringList{"GTQ", "EFECTIVO", "5070", "1", "5070"}));
    EXPECT_EQ(g->Texto(2, Cortes::Tasa), "7.7001");
    EXPECT_EQ(g->TextoMostrado(2, Cortes::Tasa), "7.7");
    // No value, no rate.
    EXPECT_EQ(g->Texto(3, Cortes::Tasa), "");
    EXPECT_EQ(fila(g, 4), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(fila(g, 5), (QStringList{"TOTAL", "", "", "", "6379"}));
    for (int col = 1; col < g->Columnas(); ++col)
        EXPECT_TRUE(g->EsNegrita(5, col));
    EXPECT_FALSE(g->EsNegrita(1, 1));

    // Back through another tab: read again, shown once.
    c->SSTab1->setCurrentIndex(2);
    procesar();
    c->SSTab1->setCurrentIndex(0);
    procesar();
    c->SSTab1->setCurrentIndex(1);
    procesar();
    // The calls were forgotten after loading, so these counts cover the tab changes alone: two
    // visits to the collections, and no new sales read on returning to the first tab.
    EXPECT_EQ(llamadas("qorGetCajas19", "08").size(), 2);
    EXPECT_EQ(llamadas("qorGetCajas19", "07").size(), 0);
    EXPECT_EQ(g->Filas(), 6);
    int totales = 0;
    for (int f = 1; f < g->Filas(); ++f)
        totales += g->Texto(f, Cortes::Moneda) == "TOTAL";
    EXPECT_EQ(totales, 1);
}

TEST_F(CortesCaja, NoCollectionsShowAnEmptyRowAndAZeroTotal)
{
    db.Responder("qorGetCajas19", "07", ventas({}));
    ccf("");
    db.Responder("qorGetCajas19", "08", cobrosCorte({}));
    auto* c = abrir();
    c->SSTab1->setCurrentIndex(1);
    procesar();
    // With no collections the blank row and the total still follow the header, and the total is
    // "0", not empty.
    ASSERT_EQ(c->vsCobros->Filas(), 3);
    EXPECT_EQ(fila(c->vsCobros, 2), (QStringList{"TOTAL", "", "", "", "0"}));
    EXPECT_TRUE(c->vsCobros->EsNegrita(2, 1));
}

TEST_F(CortesCaja, TheDocumentsTabReadsTheDocumentsAndDeletesTheCurrentOne)
{
    db.Responder("qorGetCajas19", "07", ventas({}));
    ccf("N");
    db.Responder("qorGetCajas19", "09", respaldosDelPeriodo({7, 9}));
    // Called without arguments, this answer reports no error: the deletion goes on to the refill
    // and no message is shown.
    db.Responder("qorSetCajas19", "08", ScriptedDb::Error());
    auto* c = abrir();
    db.Olvidar();
    c->SSTab1->setCurrentIndex(2);
    procesar();
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetCajas19 @Opcion=Texto:'09'"});
    ASSERT_EQ(c->vsRespaldos->Filas(), 3);
    EXPECT_TRUE(c->vsRespaldos->Editable());
    // Row 0 is the header, so row 2 is the second document, whose id 9 must appear in the delete.
    c->vsRespaldos->FijarFilaActual(2);
    db.Olvidar();
    c->cEliminar->click();
    procesar();
    EXPECT_EQ(db.Descripciones(), (QStringList{"qorSetCajas19 @Opcion=Texto:'08' @IdTabla=Entero:9",
                                               "qorGetCajas19 @Opcion=Texto:'09'"}));
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(CortesCaja, DeletingWithoutADocumentDoesNothing)
{
    db.Responder("qorGetCajas19", "07", ventas({}));
    ccf("N");
    db.Responder("qorGetCajas19", "09", respaldosDelPeriodo({}));
    auto* c = abrir();
    c->SSTab1->setCurrentIndex(2);
    procesar();
    // Drops the read made by choosing the tab, so the empty list below proves that the click sent
    // neither a delete nor a refill.
    db.Olvidar();
    c->cEliminar->click();
    procesar();
    EXPECT_TRUE(db.Descripciones().isEmpty());
}

TEST_F(CortesCaja, ImportOpensTheSlipsInModeXAndRefillsOnTheWayBack)
{
    db.Responder("qorGetCajas19", "07", ventas({}));
    ccf("N");
    db.Responder("qorGetCajas19", "09", respaldosDelPeriodo({}));
    db.Responder(
        "qorGetCajas19", "10",
        ScriptedDb::Filas({"IdTabla", "IdMoneda", "Caja", "Fecha", "Estado", "Moneda", "Banco", "Cuenta",
                           "NumeroBoleta", "ValorEfe", "ValorChp", "ValorCho", "Total"},
                          {{Valor(31LL), Valor("GTQ"), Valor("CAJA PRINCIPAL"), Valor(""), Valor("VALIDADA"),
                            Valor("QUETZALES"), Valor("BANCO INDUSTRIAL"), Valor("001-012345-6"),
                            Valor("40012345"), D("2500"), D("350"), D("0"), D("2850")}}));
    db.Responder("qorGetTasas", "A",
                 ScriptedDb::Filas({"ERROR", "ERRDESC", "TASA"}, {{Valor(0LL), Valor(""), D("1")}}));
    db.Responder("qorSetCajas19", "09", ScriptedDb::Error());
    auto* c = abrir();
    c->SSTab1->setCurrentIndex(2);
    procesar();
    db.Olvidar();
    c->cImportar->click();
    procesar();
    auto* b = Pantallas::cargada<frmMov_BoletasCon>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Tag, "X");
    // The cut stays loaded but disabled while the slips are open, and is enabled again when they
    // close.
    EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetCajas19 @Opcion=Texto:'10'"});

    db.Olvidar();
    b->Toolbar1->Pulsar("IM");
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_BoletasCon>(), nullptr);
    EXPECT_TRUE(c->isEnabled());
    // The order is the rule here: the rate for the slip's currency is asked first, then the slip
    // is stored with that rate and its id 31, and only then are the documents read, so that the
    // list includes the import.
    EXPECT_EQ(db.Descripciones(),
              (QStringList{"qorGetTasas @OPCION=Texto:'A' @DE=Texto:'GTQ' @IdTipoPago=Entero:1",
                           "qorSetCajas19 @Opcion=Texto:'09' @Tasa=Decimal:1 @IdTabla=Entero:31",
                           "qorGetCajas19 @Opcion=Texto:'09'"}));
    EXPECT_EQ(vueltasAlMenu, 0);

    // Leaving the slips without importing refills the documents too.
    c->cImportar->click();
    procesar();
    // Forgotten after the slips have opened, so their own list read does not mix with the refill
    // expected on leaving.
    db.Olvidar();
    Pantallas::cargada<frmMov_BoletasCon>()->Toolbar1->Pulsar("S");
    procesar();
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(db.Descripciones(), QStringList{"qorGetCajas19 @Opcion=Texto:'09'"});
    EXPECT_EQ(vueltasAlMenu, 0);
}

TEST_F(CortesCaja, ClosingShowsTheMenuAndTheNextOpeningReadsTheSalesAgain)
{
    db.Responder("qorGetCajas19", "07", ventas({}));
    ccf("N");
    auto* c = abrir();
    c->close();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 1);
    EXPECT_EQ(Pantallas::cargada<Cortes>(), nullptr);
    abrir();
    // Nothing was forgotten in between, so the count covers both openings: closing unloaded the
    // screen, and the second opening had to load a new one.
    EXPECT_EQ(llamadas("qorGetCajas19", "07").size(), 2);
}

} // namespace
} // namespace tramonta::pruebas

namespace tramonta::pruebas
{
namespace
{

TEST_F(CortesCaja, NewOpensTheBackingDocumentEntryForANewDocument)
{
    db.Responder("qorGetCajas19", "07", ventas({}));
    ccf("N");
    db.Responder("qorGetCajas19", "09", respaldosDelPeriodo({}));
    auto* c = abrir();
    c->SSTab1->setCurrentIndex(2);
    procesar();
    c->cNuevo->click();
    procesar();
    auto* r = Pantallas::cargada<frmMov_CajasRespaldos>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Parametro->Caption(), "1");
    EXPECT_FALSE(c->isEnabled());
    // Leaving it without a save gives the cut back as it was.
    db.Olvidar();
    r->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);
    EXPECT_TRUE(c->isEnabled());
    // Unlike the way back from the deposit slips, returning without a save reads no documents.
    EXPECT_TRUE(llamadas("qorGetCajas19", "09").isEmpty());
}

} // namespace
} // namespace tramonta::pruebas
