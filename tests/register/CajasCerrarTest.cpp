// The closing count and its result: the count saved as the final fund and one line per counted
// row, the result's difference to the cent with its colour and words, the final close with its
// question, a refusal and a lost answer, an order waiting to be invoiced, and the way back to the count
// as typed.
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CajasCerrarFin.h"

#include <QLabel>
#include <map>

#include "Comun.h"
#include "db/Conexion.h"
#include "support/PruebaGuionada.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

// The answer of qorGetCajas19 "13": one line per currency and type.
Recordset resultado(std::vector<Recordset::Fila> filas)
{
    return ScriptedDb::Filas({"IdMoneda", "Tipo", "Valor", "Tasa", "Total", "Respaldos"}, std::move(filas));
}

Recordset::Fila linea(const char* tipo, Valor total, Valor respaldos)
{
    return {Valor("GTQ"), Valor(tipo), total, Valor(1LL), total, respaldos};
}

class CajasCerrar : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("cajero1");
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        db.Responder("qorGetMonedas", "09", denominacionesGtq());
        responderMonedas(db);
        db.Responder("qorSetCajas19", "11", ScriptedDb::Error());
        db.Responder("qorGetCajas19", "11", periodo(41));
        db.Responder("qorGetCajas19", ScriptedDb::Filas({"IdAperturaCierre"}));
    }
    // Answers are given out in order: each test scripts these once, before it starts.
    void guion(const QString& rechazoConteo = {}, const QString& rechazoCierre = {},
               std::vector<Recordset::Fila> lineas = {linea("EFECTIVO", D("100.00"), D("100.00")),
                                                      linea("TARJETA", D("50.00"), D("49.50"))})
    {
        db.Responder("qorSetCajas19", "10", ScriptedDb::Error(rechazoConteo));
        db.Responder("qorSetCajas19", "12", ScriptedDb::Error(rechazoCierre));
        db.Responder("qorGetCajas19", "13", resultado(std::move(lineas)));
    }
    void TearDown() override
    {
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    frmMov_CajasCerrar* abrir()
    {
        auto* c = Pantallas::de<frmMov_CajasCerrar>();
        c->idCaja->Caption("2");
        c->Descripcion->Caption("CAJA EXPRESS");
        c->Mostrar();
        procesar();
        teclado.vsData = c->vsData;
        return c;
    }
    frmMov_CajasCerrarFin* grabar(frmMov_CajasCerrar* c)
    {
        c->btActualizar->click();
        procesar();
        auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
        EsperarRevision(fin);
        return fin;
    }

    ScriptedDialogs cajas;
    Teclado teclado{nullptr};
    int vueltasAlMenu = 0;
};

TEST_F(CajasCerrar, GrabarSendsTheFundThenOneLinePerCountedRowAndWaitsBehindTheResult)
{
    guion();
    auto* c = abrir();
    EXPECT_EQ(c->Caption(), "Cierre de Caja");
    EXPECT_EQ(c->lMoneda->Caption(), "  Cierre de Caja");
    EXPECT_EQ(c->Label3->Caption(), "Fondo Final");
    teclado.escribir(3, C::Cantidad, "4");
    teclado.escribir(1, C::Cantidad, "2");
    db.Olvidar();

    auto* fin = grabar(c);

    EXPECT_EQ(
        llamadas("qorSetCajas19"),
        (QStringList{"qorSetCajas19 @OPCION=Texto:'10' @idUSUARIO=Texto:'cajero1' @Fondo=Decimal:201",
                     "qorSetCajas19 @Opcion=Texto:'11' @Cantidad=Decimal:2 @IdDenominacion=Entero:2",
                     "qorSetCajas19 @Opcion=Texto:'11' @Cantidad=Decimal:4 @IdDenominacion=Entero:10"}));
    EXPECT_TRUE(cajas.Mostradas().empty());
    ASSERT_NE(fin, nullptr);
    EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(fin->IdAperturaCierre(), 41);
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(CajasCerrar, WithNothingCountedOnlyTheFundIsSent)
{
    guion();
    auto* c = abrir();
    db.Olvidar();
    EXPECT_NE(grabar(c), nullptr);
    EXPECT_EQ(llamadas("qorSetCajas19"),
              QStringList{"qorSetCajas19 @OPCION=Texto:'10' @idUSUARIO=Texto:'cajero1' @Fondo=Decimal:0"});
}

TEST_F(CajasCerrar, ARefusedCountIsShownAndNothingElseHappens)
{
    guion("La caja no tiene apertura activa");
    auto* c = abrir();
    teclado.escribir(1, C::Cantidad, "2");
    EXPECT_EQ(grabar(c), nullptr);
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19", "11").empty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja no tiene apertura activa"});
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(c->vsData->Texto(1, C::Cantidad), "2");
}

TEST_F(CajasCerrar, ALineThatCouldNotRunKeepsTheResultClosed)
{
    guion();
    auto* c = abrir();
    teclado.escribir(1, C::Cantidad, "2");
    teclado.escribir(2, C::Cantidad, "1");
    db.FallarComando("qorSetCajas19", "11", "Tiempo de espera agotado");
    EXPECT_EQ(grabar(c), nullptr);
    EXPECT_EQ(db.LlamadasA("qorSetCajas19", "11").size(), 1u);
    ASSERT_EQ(cajas.Informaciones().size(), 2);
    EXPECT_TRUE(cajas.Informaciones()[1].startsWith("Error: No se grabo todo el detalle"));
    EXPECT_TRUE(c->isEnabled());
}

struct CasoResultado {
    const char* nombre;
    std::vector<Recordset::Fila> lineas;
    const char* estado;
    const char* diferencia;
    QColor color;
    const char* columna7Fila2; // as a number
};

TEST_F(CajasCerrar, TheResultIsTheDifferenceToTheCent)
{
    const CasoResultado casos[] = {
        {"faltante",
         {linea("EFECTIVO", D("100.00"), D("100.00")), linea("TARJETA", D("50.00"), D("49.50"))},
         "FALTANTE",
         "Diferencia: -0.50",
         frmMov_CajasCerrarFin::ColorFaltante,
         "-0.5"},
        {"se anulan",
         {linea("EFECTIVO", D("0"), D("10")), linea("TARJETA", D("10"), D("0"))},
         "CAJA CUADRADA",
         "Diferencia: 0.00",
         frmMov_CajasCerrarFin::ColorCuadrada,
         "-10"},
        {"sobrante",
         {linea("EFECTIVO", D("20.00"), D("45.25"))},
         "SOBRANTE",
         "Diferencia: 25.25",
         frmMov_CajasCerrarFin::ColorSobrante,
         nullptr},
        // Sums that would not balance as floating point do.
        {"flotantes",
         {linea("EFECTIVO", D("0"), D("0.1")), linea("CHEQUE", D("0"), D("0.2")),
          linea("TARJETA", D("0.3"), D("0"))},
         "CAJA CUADRADA",
         "Diferencia: 0.00",
         frmMov_CajasCerrarFin::ColorCuadrada,
         nullptr},
        {"medio centavo",
         {linea("EFECTIVO", D("10.000"), D("9.995"))},
         "FALTANTE",
         "Diferencia: -0.01",
         frmMov_CajasCerrarFin::ColorFaltante,
         nullptr},
        {"sin lineas",
         {},
         "CAJA CUADRADA",
         "Diferencia: 0.00",
         frmMov_CajasCerrarFin::ColorCuadrada,
         nullptr},
        // Total and Respaldos of every line are in the register's currency: Q 10.00 short and a dollar
        // line US$ 5.00 over at 7.70 (Q 77.00 against Q 115.50) are Q 28.50 over.
        {"dos monedas",
         {linea("EFECTIVO", D("100.30"), D("90.30")),
          {Valor("USD"), Valor("EFECTIVO"), D("10.00"), D("7.70"), D("77.00"), D("115.50")}},
         "SOBRANTE",
         "Diferencia: 28.50",
         frmMov_CajasCerrarFin::ColorSobrante,
         "38.5"},
        // US$ 1.00 short at 7.70 is Q 7.70 short: the rate is never applied a second time.
        {"dolar corto",
         {{Valor("USD"), Valor("EFECTIVO"), D("50.00"), D("7.70"), D("385.00"), D("377.30")},
          {Valor("USD"), Valor("TARJETA"), D("10.00"), D("7.70"), D("77.00"), D("77.00")}},
         "FALTANTE",
         "Diferencia: -7.70",
         frmMov_CajasCerrarFin::ColorFaltante,
         "0"},
        // A line with nothing collected: its rate values its backing, the line adds as it comes.
        {"nada cobrado",
         {linea("EFECTIVO", D("10.00"), D("10.00")),
          {Valor("USD"), Valor("EFECTIVO"), D("0.00"), D("7.70"), D("0.00"), D("38.50")}},
         "SOBRANTE",
         "Diferencia: 38.50",
         frmMov_CajasCerrarFin::ColorSobrante,
         "38.5"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ScriptedDb servidor;
        servidor.Responder("qorGetMonedas", "09", denominacionesGtq());
        responderMonedas(servidor);
        servidor.Responder("qorGetCajas19", "11", periodo(41));
        servidor.Responder("qorSetCajas19", "10", ScriptedDb::Error());
        servidor.Responder("qorGetCajas19", "13", resultado(caso.lineas));
        auto* fin = grabar(abrir());
        ASSERT_NE(fin, nullptr);
        EXPECT_EQ(fin->lblEstado->Caption(), caso.estado);
        EXPECT_EQ(fin->lDiferencia->Caption(), caso.diferencia);
        EXPECT_EQ(fin->palette().color(QPalette::Window), caso.color);
        EXPECT_EQ(fin->vsData->Filas(), static_cast<int>(caso.lineas.size()) + 1);
        if (caso.columna7Fila2) {
            EXPECT_EQ(fin->vsData->Valor(2, 7), D(caso.columna7Fila2));
        }
        Pantallas::descargarTodas();
        procesar();
    }
}

// Amounts beyond the old runtime's 15 digits keep every digit in the grid, as the difference does.
TEST_F(CajasCerrar, LargeAmountsAreShownExactly)
{
    ScriptedDb servidor;
    servidor.Responder("qorGetMonedas", "09", denominacionesGtq());
    responderMonedas(servidor);
    servidor.Responder("qorGetCajas19", "11", periodo(41));
    servidor.Responder("qorSetCajas19", "10", ScriptedDb::Error());
    servidor.Responder(
        "qorGetCajas19", "13",
        resultado({linea("EFECTIVO", D("100000000000000000000"), D("100000000000000000000.25"))}));
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(fin->vsData->TextoMostrado(1, 3), "100,000,000,000,000,000,000.");
    EXPECT_EQ(fin->vsData->TextoMostrado(1, 5), "100,000,000,000,000,000,000.");
    EXPECT_EQ(fin->vsData->TextoMostrado(1, 6), "100,000,000,000,000,000,000.25");
    EXPECT_EQ(fin->vsData->TextoMostrado(1, 7), ".25");
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: 0.25");
}

TEST_F(CajasCerrar, TheResultReadsTheOpenPeriodAndItsLines)
{
    guion();
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(llamadas("qorGetCajas19", "11"), QStringList{"qorGetCajas19 @Opcion=Texto:'11'"});
    EXPECT_EQ(llamadas("qorGetCajas19", "13"),
              QStringList{"qorGetCajas19 @Opcion=Texto:'13' @IdAperturaCierre=Entero:41"});
    EXPECT_EQ(fin->vsData->Texto(0, 7), "Diferencia");
    EXPECT_EQ(fin->vsData->Texto(2, 1), "GTQ");
    EXPECT_EQ(fin->vsData->Texto(2, 6), "49.5");
    EXPECT_EQ(fin->vsData->Valor(1, 7), Decimal());
}

// A result the server did not give is not a difference of zero: "Cerrar" sends no close, reads the
// result again and shows it, and only the next "Cerrar" asks and sends the difference shown.
TEST_F(CajasCerrar, AResultThatCouldNotBeReadIsReadAgainBeforeAnyCloseIsSent)
{
    guion();
    db.FallarComando("qorGetCajas19", "13", "Se perdio la conexion con el servidor");
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(fin->lblEstado->Caption(), "");
    cajas.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_TRUE(llamadas("qorSetCajas19", "12").isEmpty()) << "no close on a result never read";
    EXPECT_FALSE(fin->Cerrada());
    EXPECT_EQ(fin->lblEstado->Caption(), "");

    db.DejarDeFallar("qorGetCajas19", "13");
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_TRUE(llamadas("qorSetCajas19", "12").isEmpty()) << "the result is shown before the question";
    EXPECT_EQ(fin->lblEstado->Caption(), "FALTANTE");

    // The "Si" scripted above is the one this question takes: none was asked before.
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(llamadas("qorSetCajas19", "12"),
              QStringList{"qorSetCajas19 @Opcion=Texto:'12' @IdAperturaCierre=Entero:41 "
                          "@IdUsuario=Texto:'cajero1' @Diferencia=Decimal:-0.50"});
}

// The difference "12" sends is the server's at that moment: a backing entered after the result was
// shown changes it, and the new result is shown instead of closing on the old one.
TEST_F(CajasCerrar, AResultThatChangedSinceItWasShownIsShownAgainAndNoCloseIsSent)
{
    guion();
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    ASSERT_EQ(fin->lDiferencia->Caption(), "Diferencia: -0.50");
    db.Responder(
        "qorGetCajas19", "13",
        resultado({linea("EFECTIVO", D("100.00"), D("100.00")), linea("TARJETA", D("50.00"), D("50.25"))}));
    cajas.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_TRUE(llamadas("qorSetCajas19", "12").isEmpty());
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: 0.25");
    EXPECT_EQ(fin->lblEstado->Caption(), "SOBRANTE");
    ASSERT_FALSE(cajas.Informaciones().isEmpty());
    EXPECT_TRUE(cajas.Informaciones().back().contains("El resultado del cierre cambio"))
        << cajas.Informaciones().join('|').toStdString();

    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(llamadas("qorSetCajas19", "12"),
              QStringList{"qorSetCajas19 @Opcion=Texto:'12' @IdAperturaCierre=Entero:41 "
                          "@IdUsuario=Texto:'cajero1' @Diferencia=Decimal:0.25"});
}

TEST_F(CajasCerrar, AnsweringNoLeavesEverythingAsItWas)
{
    guion();
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    db.Olvidar();
    cajas.ResponderNo();
    fin->btActualizar->click();
    EsperarRevision(fin);
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Cerrar?");
    EXPECT_EQ(cajas.Mostradas()[0].texto,
              "Se procede a cerrar la caja, este proceso\n\rno tiene ni anulacion ni reversion, revise\n\r"
              "muy bien su informacion antes de proceder.\n\r");
    EXPECT_TRUE(db.Llamadas().empty());
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
    EXPECT_EQ(fin->lblEstado->Caption(), "FALTANTE");
}

TEST_F(CajasCerrar, ARefusedCloseIsShownAndNothingCountsAsClosed)
{
    guion({}, "El cierre ya fue registrado");
    auto* c = abrir();
    auto* fin = grabar(c);
    ASSERT_NE(fin, nullptr);
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(llamadas("qorSetCajas19", "12"),
              QStringList{"qorSetCajas19 @Opcion=Texto:'12' @IdAperturaCierre=Entero:41 "
                          "@IdUsuario=Texto:'cajero1' @Diferencia=Decimal:-0.50"});
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El cierre ya fue registrado"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
    EXPECT_FALSE(fin->Cerrada());
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), c);
    EXPECT_TRUE(db.LlamadasA("qorGetCajas19", "19").empty());
    EXPECT_EQ(vueltasAlMenu, 0);
}

// A close whose answer never came back is read back: a period the server no longer has open ends as a
// confirmed close does, with its report once and no failure box; one still open shows the failure and
// stays, and the close may be asked for again.
TEST_F(CajasCerrar, ACloseWhoseAnswerWasLostIsReadBackBeforeAnythingIsSaid)
{
    guion();
    db.FallarComando("qorSetCajas19", "12", "Se perdio la conexion con el servidor");
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    db.Olvidar();
    db.Responder("qorGetCajas19", "11", ScriptedDb::Filas({"IdAperturaCierre"}));
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(llamadas("qorSetCajas19", "12").size(), 1);
    EXPECT_EQ(llamadas("qorGetCajas19", "11"), QStringList{"qorGetCajas19 @Opcion=Texto:'11'"});
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), nullptr);
    EXPECT_EQ(db.LlamadasA("qorGetCajas19", "19").size(), 1u) << "the closing report, once";
}

TEST_F(CajasCerrar, ACloseWhoseAnswerWasLostOnAPeriodStillOpenShowsTheFailureAndCanBeAskedAgain)
{
    guion();
    db.FallarComando("qorSetCajas19", "12", "Se perdio la conexion con el servidor");
    auto* c = abrir();
    auto* fin = grabar(c);
    ASSERT_NE(fin, nullptr);
    db.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Se perdio la conexion con el servidor"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), c);
    EXPECT_TRUE(db.LlamadasA("qorGetCajas19", "19").empty());

    // The server said the period is open: the close did not run, and the next press asks and sends it
    // again as the first one did.
    db.Olvidar();
    cajas.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    ASSERT_FALSE(cajas.Mostradas().empty());
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Cerrar?");
    EXPECT_EQ(llamadas("qorSetCajas19", "12").size(), 1);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
}

// The count is kept, reloaded with the quantities typed, so that it is saved again and closed on
// without typing it anew.
TEST_F(CajasCerrar, SalirGoesBackToTheCountAsTyped)
{
    guion();
    guion();
    auto* c = abrir();
    teclado.escribir(1, C::Cantidad, "2");
    teclado.escribir(3, C::Cantidad, "3");
    auto* fin = grabar(c);
    ASSERT_NE(fin, nullptr);
    fin->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(db.LlamadasA("qorGetMonedas", "09").size(), 2u) << "the denominations read again";
    EXPECT_EQ(c->vsData->Texto(1, C::Cantidad), "2");
    EXPECT_EQ(c->vsData->Texto(2, C::Cantidad), "");
    EXPECT_EQ(c->vsData->Texto(3, C::Cantidad), "3");
    EXPECT_EQ(c->lFondoInicial->Caption(), "200.75");
    db.Olvidar();
    ASSERT_NE(grabar(c), nullptr);
    EXPECT_EQ(
        llamadas("qorSetCajas19", "10"),
        QStringList{"qorSetCajas19 @OPCION=Texto:'10' @idUSUARIO=Texto:'cajero1' @Fondo=Decimal:200.75"});
    EXPECT_EQ(llamadas("qorSetCajas19", "11").size(), 2);
    Pantallas::cargada<frmMov_CajasCerrarFin>()->btRegresar->click();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 0);
    c->btRegresar->click();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 1);
}

// Answers written from what the suite documents: the register's pending orders ("07" of qorGetCajas),
// each one's value and amount collected ("B" of qorGetPedidosPos), and the invoicing check of the one
// that took a payment, whose refusal names the till that collected it. The result screen says so as it
// opens, shows that order in place of a verdict, and "Cerrar" sends no close while it waits.
TEST_F(CajasCerrar, AnOrderPaidAndNotInvoicedIsSaidUpFrontWithTheTillThatIsToFinishIt)
{
    guion();
    const QStringList pendientes = {"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"};
    const QDateTime fecha(QDate(2024, 7, 30), QTime(9, 15));
    auto orden = [&](long long numero, const char* valor) {
        return Recordset::Fila{
            Valor(""),    Valor("PCA"), Valor(numero), Valor(fecha), Valor("CONSUMIDOR FINAL"),
            Valor("GTQ"), D(valor)};
    };
    const QStringList cobro = {"IdTipoPago", "fPago", "VALOR", "COBRADO", "Impuesto"};
    // The closing's refusal is the program's own (the pending orders read before the result); the till
    // it names is the text of a stand-in rule (invoicing at another workstation), scripted here as that
    // server answer.
    const QString otra =
        QStringLiteral("El pedido PCA-1002 se cobro en el equipo CAJA2: se factura en ese equipo");
    for (int vez = 0; vez < 2; ++vez) {
        db.Responder("qorGetCajas", "07",
                     ScriptedDb::Filas(pendientes, {orden(1001, "100.00"), orden(1002, "290.64")}));
        db.Responder("qorGetPedidosPos", "B",
                     ScriptedDb::Filas(cobro, {{Valor(1LL), Valor("E"), D("100.00"), D("0"), D("12")}}));
        db.Responder("qorGetPedidosPos", "B",
                     ScriptedDb::Filas(cobro, {{Valor(1LL), Valor("E"), D("290.64"), D("290.64"), D("12")}}));
        db.Responder("qorValidaCobroCaja", ScriptedDb::Error(otra));
    }
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    const QString aviso = "Error: No se puede cerrar la caja: el pedido PCA-1002 tiene pagos y no ha sido "
                          "facturado.\nPCA-1002: cobrado 290.64; " +
                          otra +
                          "\nSu conteo queda guardado: cuando esten facturados, presione \"Cerrar\" (se lee "
                          "el resultado de nuevo) o \"Salir\" y vuelva a grabar el conteo, sin contarlo otra "
                          "vez.";
    EXPECT_EQ(cajas.Informaciones(), QStringList{aviso});
    EXPECT_EQ(llamadas("qorGetCajas", "07"), QStringList{"qorGetCajas @IDCAJA=Texto:'2' @OPCION=Texto:'07'"});
    EXPECT_EQ(llamadas("qorGetPedidosPos", "B"),
              (QStringList{"qorGetPedidosPos @OPCION=Texto:'B' @SERIE=Texto:'PCA' @NUMERO=Entero:1001",
                           "qorGetPedidosPos @OPCION=Texto:'B' @SERIE=Texto:'PCA' @NUMERO=Entero:1002"}));
    EXPECT_EQ(llamadas("qorValidaCobroCaja"),
              QStringList{"qorValidaCobroCaja @Serie=Texto:'PCA' @Numero=Entero:1002"});
    EXPECT_EQ(fin->lblEstado->Caption(), "PEDIDO SIN FACTURAR");
    EXPECT_EQ(fin->lDiferencia->Caption(), "PCA-1002");

    cajas.Olvidar();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(cajas.Informaciones(), QStringList{aviso});
    EXPECT_TRUE(llamadas("qorSetCajas19", "12").isEmpty());
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
}

// The register's pending orders as "07" lists them, each with the "B" answer given for its number.
void responderPendientes(ScriptedDb& db, int cuantos, const std::map<long long, const char*>& cobrados = {})
{
    const QDateTime fecha(QDate(2024, 7, 30), QTime(9, 15));
    std::vector<Recordset::Fila> filas;
    for (int i = 0; i < cuantos; ++i)
        filas.push_back({Valor(""), Valor("PCA"), Valor(2001LL + i), Valor(fecha), Valor("CONSUMIDOR FINAL"),
                         Valor("GTQ"), D("100.00")});
    db.Responder(
        "qorGetCajas", "07",
        ScriptedDb::Filas({"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"}, filas));
    const QStringList cobro = {"IdTipoPago", "fPago", "VALOR", "COBRADO", "Impuesto"};
    db.Responder("qorGetPedidosPos", "B",
                 ScriptedDb::Filas(cobro, {{Valor(1LL), Valor("E"), D("100.00"), D("0"), D("12")}}));
    for (const auto& [numero, cobrado] : cobrados)
        db.ResponderSi(
            "qorGetPedidosPos", "B", "@NUMERO", QString::number(numero),
            ScriptedDb::Filas(cobro, {{Valor(1LL), Valor("E"), D("100.00"), D(cobrado), D("12")}}));
}

// An order collected in full whose invoicing check answers an empty Error: the server says it may be
// invoiced, and the words say that, with the order and its amount collected, as they were read.
TEST_F(CajasCerrar, AnEmptyInvoicingAnswerReadsAsMayBeInvoicedAndTheWordsSayWhatWasRead)
{
    guion();
    responderPendientes(db, 2, {{2002, "100.00"}});
    db.Responder("qorValidaCobroCaja", ScriptedDb::Error());
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    const QString aviso = cajas.Informaciones()[0];
    EXPECT_TRUE(aviso.contains("\nPCA-2002: cobrado 100.00; el servidor indica que se puede facturar\n"))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains("este equipo")) << aviso.toStdString();
    // Nothing about what the result's lines count.
    EXPECT_FALSE(aviso.contains("El resultado")) << aviso.toStdString();
    EXPECT_EQ(fin->lDiferencia->Caption(), "PCA-2002");
}

// The result's figures are on screen as it opens; the orders are read on the ticks after, and the
// screen says how far it went, then how many it read.
TEST_F(CajasCerrar, TheFiguresAreShownBeforeTheOrdersAreReadAndTheCheckSaysHowFarItWent)
{
    guion();
    responderPendientes(db, 40);
    auto* c = abrir();
    c->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: -0.50");
    EXPECT_EQ(fin->lblEstado->Caption(), "FALTANTE");
    auto* avance = fin->findChild<QLabel*>("lblRevision");
    ASSERT_NE(avance, nullptr);
    const int leidos = llamadas("qorGetPedidosPos", "B").size();
    EXPECT_LT(leidos, 40);
    EXPECT_EQ(avance->text(), QStringLiteral("Revisando los pedidos pendientes: %1 de 40").arg(leidos));
    ASSERT_TRUE(EsperarRevision(fin));
    EXPECT_EQ(llamadas("qorGetPedidosPos", "B").size(), 40);
    EXPECT_EQ(avance->text(), "Pedidos pendientes revisados: 40");
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(fin->lblEstado->Caption(), "FALTANTE");
}

// After Yes every order is read again; one whose amount collected cannot be read then keeps the
// close from being sent: a check that did not see every order finds nothing.
TEST_F(CajasCerrar, AnOrderWhoseAmountCollectedCouldNotBeReadKeepsTheCloseFromBeingSent)
{
    guion();
    responderPendientes(db, 3);
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    db.FallarComando("qorGetPedidosPos", "B", "Se perdio la conexion con el servidor");
    cajas.ResponderSi();
    fin->btActualizar->click();
    ASSERT_TRUE(EsperarRevision(fin));
    EXPECT_TRUE(llamadas("qorSetCajas19", "12").isEmpty());
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(
        cajas.Informaciones()[0],
        "Error: No se pudo revisar si los pedidos PCA-2001, PCA-2002, PCA-2003 tienen pagos: Se perdio "
        "la conexion con el servidor\nLa caja no se cierra sin revisarlos. Presione \"Cerrar\" otra vez.");
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
}

// The register's pending orders cannot be read after Yes: the close is not sent on a check that
// listed nothing.
TEST_F(CajasCerrar, APendingListThatCannotBeReadBeforeTheCloseKeepsTheCloseFromBeingSent)
{
    guion();
    responderPendientes(db, 2);
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    db.FallarComando("qorGetCajas", "07", "Tiempo de espera agotado");
    cajas.ResponderSi();
    fin->btActualizar->click();
    ASSERT_TRUE(EsperarRevision(fin));
    EXPECT_TRUE(llamadas("qorSetCajas19", "12").isEmpty());
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{"Error: No se pudo revisar si los pedidos pendientes de la caja tienen pagos: Tiempo de "
                    "espera agotado\nLa caja no se cierra sin revisarlos. Presione \"Cerrar\" otra vez."});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
}

// An order waits; on "Cerrar" the orders cannot be read: the screen says so, does not say the
// order was invoiced, keeps it named in place of a verdict, and asks nothing.
TEST_F(CajasCerrar, CerrarWhileAnOrderWaitsAndTheOrdersCannotBeReadDoesNotSayTheyWereInvoiced)
{
    guion();
    responderPendientes(db, 2, {{2002, "50.00"}});
    db.Responder("qorValidaCobroCaja", ScriptedDb::Error("El pedido tiene un saldo pendiente de 50.00"));
    auto* fin = grabar(abrir());
    ASSERT_NE(fin, nullptr);
    ASSERT_EQ(fin->lblEstado->Caption(), "PEDIDO SIN FACTURAR");
    db.FallarComando("qorGetPedidosPos", "B", "Se perdio la conexion con el servidor");
    cajas.Olvidar();
    fin->btActualizar->click();
    ASSERT_TRUE(EsperarRevision(fin));
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{"Error: No se pudo revisar si los pedidos PCA-2001, PCA-2002 tienen pagos: Se perdio "
                    "la conexion con el servidor\nLa caja no se cierra sin revisarlos. Presione \"Cerrar\" "
                    "otra vez."});
    EXPECT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(fin->lblEstado->Caption(), "PEDIDO SIN FACTURAR");
    EXPECT_EQ(fin->lDiferencia->Caption(), "PCA-2002");
    EXPECT_TRUE(llamadas("qorSetCajas19", "12").isEmpty());
}

} // namespace
} // namespace tramonta::pruebas
