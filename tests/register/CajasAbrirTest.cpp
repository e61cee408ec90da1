// The opening screen: a new period id and a fresh count on every activation, "Grabar" with its
// question, the opening and then one line per counted row, a refusal, and the way back to the menu.
#include "register/frmMov_CajasAbrir.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "Comun.h"
#include "db/Conexion.h"
#include "shell/ImportesTecleados.h"
#include "support/PruebaGuionada.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

// A second screen of the program, so that the opening can lose and regain being the active one.
class frmPrueba_Otra : public Pantalla
{
public:
    frmPrueba_Otra() : Pantalla(QStringLiteral("frmPrueba_Otra")) {}
};

// Fixture shared by the opening tests. SetUp scripts a server that accepts everything, abrir()
// brings up the screen for register 2, and each test then types quantities, queues the answer to
// the question and presses "Grabar". What was sent is read back from db and what was shown from
// cajas.
class CajasAbrir : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("cajero1");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        // Counts the returns to the menu instead of showing one. The lambda holds this fixture, so
        // TearDown has to replace it before the fixture goes.
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        // Period 31 is the id the screen must show and repeat in every call it saves with.
        db.Responder("qorGetCajas", "45", periodo(31));
        db.Responder("qorGetMonedas", "09", denominacionesGtq());
        responderMonedas(db);
        // An Error with no text is the server's acceptance, for the opening ("01") and for each
        // line ("02").
        db.Responder("qorSetCajas19", "01", ScriptedDb::Error());
        db.Responder("qorSetCajas19", "02", ScriptedDb::Error());
    }
    void TearDown() override
    {
        // Comes before the unloading, so that screens closed by the cleanup no longer reach the
        // counter.
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    // As the register selector hands register 2 over.
    frmMov_CajasAbrir* abrir()
    {
        // The register's captions are filled before Mostrar() because activation already uses
        // them: the "15" query sends the number in idCaja as an integer. The keyboard helper is
        // pointed at the grid last, and again on every call, since a screen loaded afresh brings a
        // new grid.
        auto* a = Pantallas::de<frmMov_CajasAbrir>();
        a->idCaja->Caption("2");
        a->Descripcion->Caption("CAJA EXPRESS");
        a->Mostrar();
        procesar();
        teclado.vsData = a->vsData;
        return a;
    }
    // Holds "01" and "02" calls together in the order they were sent, so comparing the whole list
    // also checks that the opening goes before its lines.
    QStringList grabaciones() const { return llamadas("qorSetCajas19"); }

    ScriptedDialogs cajas;
    Teclado teclado{nullptr};
    int vueltasAlMenu = 0;
};

TEST_F(CajasAbrir, ActivationTakesANewPeriodIdThenLoadsTheCount)
{
    auto* a = abrir();
    EXPECT_EQ(a->Caption(), "Apertura de Caja");
    EXPECT_EQ(a->lMoneda->Caption(), "  Apertura de Caja");
    EXPECT_EQ(a->Label1->Caption(), "CAJA:");
    EXPECT_EQ(a->Label2->Caption(), "DESCRIPCION:");
    EXPECT_EQ(a->Label3->Caption(), "Fondo Inicial");
    EXPECT_EQ(a->btActualizar->text(), "Grabar");
    EXPECT_EQ(a->btRegresar->text(), "Salir");
    EXPECT_EQ(a->btActualizar->parentWidget(), a->Picture1);
    EXPECT_EQ(a->idCaja->Caption(), "2");
    EXPECT_EQ(a->Descripcion->Caption(), "CAJA EXPRESS");
    EXPECT_EQ(a->IdAperturaCierre->Caption(), "31");
    EXPECT_EQ(a->lFondoInicial->Caption(), "0.00");
    // Row 0 is the heading; the four denominations are rows 1 to 4, the numbers the tests type
    // into.
    EXPECT_EQ(a->vsData->Filas(), 5);
    // The currencies of the count are read once, before its denominations.
    EXPECT_EQ(db.Descripciones(),
              (QStringList{
                  "qorGetCajas @Opcion=Texto:'45'", "qorGetCajas @Opcion=Texto:'15' @IdCaja=Entero:2",
                  "qorGetMonedas @Opcion=Texto:'08'", "qorGetMonedas @OPCION=Texto:'C' @IDMONEDA=Texto:'GTQ'",
                  "qorGetMonedas @OPCION=Texto:'C' @IDMONEDA=Texto:'USD'",
                  "qorGetTasas @OPCION=Texto:'02' @DE=Texto:'USD'", "qorGetMonedas @Opcion=Texto:'09'"}));
    for (const auto& ap : db.Aperturas()) {
        EXPECT_EQ(ap.cursor, "");
        EXPECT_EQ(ap.tiempoComando, 0);
    }
    // Loading runs several queries and must leave no connection open behind it.
    EXPECT_FALSE(Conexion.Abierta());
}

// Rows are typed in the order 4, 1, 2, 3 but must be sent as 1, 3, 4: the grid decides the order,
// not the typing. Row 2 holds "0", which adds nothing to the fund and produces no line.
TEST_F(CajasAbrir, GrabarSendsTheOpeningThenOneLinePerCountedRowInRowOrder)
{
    auto* a = abrir();
    teclado.escribir(4, C::Cantidad, "1");  // USD 100
    teclado.escribir(1, C::Cantidad, "5");  // GTQ 100
    teclado.escribir(2, C::Cantidad, "0");  // nothing
    teclado.escribir(3, C::Cantidad, "12"); // 12 x 0.25
    // US$ 100.00 at 7.70 and Q 503.00.
    EXPECT_EQ(a->lFondoInicial->Caption(), "1,273.00");
    // Drops what loading recorded, so the connection counts below cover the save alone.
    db.Olvidar();
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    cajas.ResponderSi();

    a->btActualizar->click();
    procesar();

    // The fund is 5 x 100 + 12 x 0.25 + 1 x 100 x 7.70 = 500 + 3 + 770 = 1273, already in
    // quetzales. The lines carry pieces, not amounts: the dollar row sends Cantidad 1, with
    // neither its value nor its rate.
    EXPECT_EQ(
        grabaciones(),
        (QStringList{"qorSetCajas19 @OPCION=Texto:'01' @IDCAJA=Entero:2 @idUSUARIO=Texto:'cajero1' "
                     "@Fondo=Decimal:1273 @IdAperturaCierre=Entero:31",
                     "qorSetCajas19 @Opcion=Texto:'02' @IdAperturaCierre=Entero:31 @Cantidad=Decimal:5 "
                     "@IdDenominacion=Entero:2",
                     "qorSetCajas19 @Opcion=Texto:'02' @IdAperturaCierre=Entero:31 @Cantidad=Decimal:12 "
                     "@IdDenominacion=Entero:10",
                     "qorSetCajas19 @Opcion=Texto:'02' @IdAperturaCierre=Entero:31 @Cantidad=Decimal:1 "
                     "@IdDenominacion=Entero:13"}));
    // Each call on a connection of its own.
    EXPECT_EQ(db.Aperturas().size(), 4u);
    // One opening and three lines make four connections, and each one opened is closed again.
    EXPECT_EQ(db.Cierres(), 4);
    // Two boxes in all, the question and the success notice; Informaciones() below lists only the
    // second.
    ASSERT_EQ(cajas.Mostradas().size(), 2u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::SiNo);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Abrir Caja?");
    EXPECT_EQ(cajas.Mostradas()[0].texto, "Desea proceder con la apertura de esta caja?");
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Apertura: Caja aperturada exitosamente"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

// A count left blank is a valid opening with a fund of 0: the "01" call goes out and no "02"
// follows.
TEST_F(CajasAbrir, AnOpeningWithoutCountedRowsIsSentAsItIs)
{
    auto* a = abrir();
    db.Olvidar();
    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();
    EXPECT_EQ(grabaciones(),
              QStringList{"qorSetCajas19 @OPCION=Texto:'01' @IDCAJA=Entero:2 "
                          "@idUSUARIO=Texto:'cajero1' @Fondo=Decimal:0 @IdAperturaCierre=Entero:31"});
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Apertura: Caja aperturada exitosamente"});
}

// Every way a quantity reaches the first row (GTQ 100): what the cell and the total show, what the
// cashier is told and what "Grabar" sends. Only a whole number of pieces stays, and the fund sent is
// the sum of the lines sent.
TEST_F(CajasAbrir, WhateverWayAQuantityComesInTheFundIsTheSumOfTheLinesSent)
{
    const QString noEntera = "Error: " + MensajeCantidadNoEntera;
    const QString excesiva = "Error: " + MensajeImporteExcesivo;
    // Twenty nines do not fit a 64-bit integer and a double would round them, so this case shows
    // that the total is worked out exactly. Thirty-eight nines times 100 would need 40 digits, and
    // that is refused as excessive.
    const QString veinte(20, u'9');
    const QString treintaYOcho(38, u'9');
    const QString cuarenta(40, u'9');
    // The route decides what happens to a bad text. Typing drops the keys that do not belong, so
    // "-5" becomes 5 and "2.5" becomes 25, with no box. Pasting takes the text whole or refuses
    // it, clearing the cell with a box. Text set by the program stays in the cell, counts as 0.00
    // and is refused at "Grabar". An `enviado` of "0" is therefore an opening sent with no fund,
    // while an empty one means no call at all.
    struct Caso {
        Via via;
        QString entrada;
        QString celda;    // what the quantity cell holds afterwards
        QString fondo;    // lFondoInicial
        QString aviso;    // box shown on the way in or at "Grabar"; empty: none
        QString cantidad; // the line sent, empty: none; nothing at all is sent when `aviso` is a refusal at
                          // "Grabar"
        QString enviado;  // @Fondo sent; empty: nothing sent
    } casos[] = {
        {Via::Tecleada, "5", "5", "500.00", "", "5", "500"},
        {Via::Pegada, "5", "5", "500.00", "", "5", "500"},
        {Via::Tecleada, "-5", "5", "500.00", "", "5", "500"},
        {Via::Pegada, "-5", "", "0.00", noEntera, "", "0"},
        {Via::Pegada, "-12", "", "0.00", noEntera, "", "0"},
        {Via::Programa, "-5", "-5", "0.00", noEntera, "", ""},
        {Via::Tecleada, "2.5", "25", "2,500.00", "", "25", "2500"},
        {Via::Pegada, "2.5", "", "0.00", noEntera, "", "0"},
        {Via::Programa, "2.5", "2.5", "0.00", noEntera, "", ""},
        {Via::Pegada, "1,000", "", "0.00", noEntera, "", "0"},
        {Via::Pegada, "0", "0", "0.00", "", "", "0"},
        {Via::Tecleada, "abc", "", "0.00", "", "", "0"},
        {Via::Pegada, "abc", "", "0.00", noEntera, "", "0"},
        {Via::Pegada, "10000000000000", "10000000000000", "1,000,000,000,000,000.00", "", "10000000000000",
         "1000000000000000"},
        {Via::Pegada, veinte, veinte, "9,999,999,999,999,999,999,900.00", "", veinte,
         "9999999999999999999900"},
        {Via::Pegada, treintaYOcho, "", "0.00", excesiva, "", "0"},
        {Via::Pegada, cuarenta, "", "0.00", excesiva, "", "0"},
        {Via::Programa, treintaYOcho, treintaYOcho, "0.00", excesiva, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString() + " via " + std::to_string(int(c.via)));
        auto* a = abrir();
        db.Olvidar();
        if (c.via == Via::Tecleada)
            teclado.escribir(1, C::Cantidad, c.entrada);
        else if (c.via == Via::Pegada)
            teclado.pegar(1, C::Cantidad, c.entrada);
        else
            a->vsData->FijarTexto(1, C::Cantidad, c.entrada);
        EXPECT_EQ(a->vsData->Texto(1, C::Cantidad), c.celda);
        EXPECT_EQ(a->lFondoInicial->Caption(), c.fondo);
        // Typed and pasted texts are judged on entry, so their box is checked here and forgotten
        // before "Grabar" adds its own. The program's route has shown nothing yet and is checked
        // after the click.
        if (c.via != Via::Programa) {
            EXPECT_EQ(cajas.Informaciones(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
            cajas.Olvidar();
        }
        cajas.ResponderSi();
        a->btActualizar->click();
        procesar();
        QStringList esperadas;
        // An empty list is a real expectation: it requires that neither the opening nor a line was
        // sent.
        if (!c.enviado.isEmpty()) {
            esperadas << "qorSetCajas19 @OPCION=Texto:'01' @IDCAJA=Entero:2 @idUSUARIO=Texto:'cajero1' "
                         "@Fondo=Decimal:" +
                             c.enviado + " @IdAperturaCierre=Entero:31";
            if (!c.cantidad.isEmpty())
                esperadas
                    << "qorSetCajas19 @Opcion=Texto:'02' @IdAperturaCierre=Entero:31 @Cantidad=Decimal:" +
                           c.cantidad + " @IdDenominacion=Entero:2";
        }
        EXPECT_EQ(grabaciones(), esperadas);
        // The refusal must be the only notice, which also rules out a success message after it.
        if (c.via == Via::Programa) {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.aviso});
        }
        // A refused case leaves its screen loaded with the bad quantity; unloading it gives the
        // next case a fresh grid.
        Pantallas::descargarTodas();
        procesar();
        cajas.Olvidar();
    }
}

TEST_F(CajasAbrir, AnsweringNoSendsNothing)
{
    auto* a = abrir();
    teclado.escribir(1, C::Cantidad, "5");
    db.Olvidar();
    cajas.ResponderNo();
    a->btActualizar->click();
    procesar();
    // No call of any kind, so answering No does not even read from the server.
    EXPECT_TRUE(db.Llamadas().empty());
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), a);
    EXPECT_EQ(a->vsData->Texto(1, C::Cantidad), "5");
    EXPECT_EQ(vueltasAlMenu, 0);
}

TEST_F(CajasAbrir, ARefusalIsShownUnchangedAndNoLineIsSent)
{
    // A second server for this test, because answers are given out in order and the fixture's
    // already holds an acceptance for "01". It has to script the loading again, and the checks
    // must ask it rather than db.
    ScriptedDb servidor;
    servidor.Responder("qorGetCajas", "45", periodo(31));
    servidor.Responder("qorGetMonedas", "09", denominacionesGtq());
    responderMonedas(servidor);
    // The two blanks after "caja" are deliberate: the box must show the server's text without
    // tidying it.
    servidor.Responder("qorSetCajas19", "01",
                       ScriptedDb::Error("La caja  CAJA EXPRESS ya se encuentra aperturada!"));
    auto* a = abrir();
    teclado.escribir(1, C::Cantidad, "5");
    teclado.escribir(2, C::Cantidad, "2");
    cajas.ResponderSi();

    a->btActualizar->click();
    procesar();

    ASSERT_EQ(servidor.LlamadasA("qorSetCajas19").size(), 1u);
    EXPECT_TRUE(servidor.LlamadasA("qorSetCajas19", "02").empty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja  CAJA EXPRESS ya se encuentra aperturada!"});
    // The screen stays as it was, ready for another try.
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), a);
    // Still the first period id and the same quantities, so a refusal does not reload the screen.
    // The total is 5 x 100 + 2 x 50 = 600.00.
    EXPECT_EQ(a->IdAperturaCierre->Caption(), "31");
    EXPECT_EQ(a->vsData->Texto(2, C::Cantidad), "2");
    EXPECT_EQ(a->lFondoInicial->Caption(), "600.00");
    EXPECT_EQ(vueltasAlMenu, 0);
}

TEST_F(CajasAbrir, AnOpeningThatCouldNotRunSendsNoLine)
{
    auto* a = abrir();
    teclado.escribir(1, C::Cantidad, "5");
    // Here the command itself fails, unlike a refusal, which is an answer the server gives. Both
    // must stop before the lines.
    db.FallarComando("qorSetCajas19", "01", "Se perdió la conexión con el servidor");
    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();
    EXPECT_TRUE(db.LlamadasA("qorSetCajas19", "02").empty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Se perdió la conexión con el servidor"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), a);
    // The connection is closed on the failure path too.
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(CajasAbrir, ALineThatCouldNotRunIsNotReportedAsASuccess)
{
    auto* a = abrir();
    teclado.escribir(1, C::Cantidad, "5");
    teclado.escribir(2, C::Cantidad, "2");
    db.FallarComando("qorSetCajas19", "02", "Tiempo de espera agotado");
    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();
    // The first line failed: the rest is not tried, and the user is told the count is incomplete.
    EXPECT_EQ(db.LlamadasA("qorSetCajas19", "02").size(), 1u);
    const QStringList vistas = cajas.Informaciones();
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_EQ(vistas[0], "Error: Tiempo de espera agotado");
    EXPECT_TRUE(vistas[1].startsWith("Apertura: La caja quedo aperturada, pero no se grabo todo el detalle"));
    // The opening was accepted before the line failed, so the screen leaves as after a success
    // instead of staying for a second try at opening.
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CajasAbrir, ReactivationReadsANewPeriodIdAndClearsQuantitiesAndTotal)
{
    auto* a = abrir();
    teclado.escribir(1, C::Cantidad, "5");
    EXPECT_EQ(a->lFondoInicial->Caption(), "500.00");
    // Queued behind 31, which the first activation has already taken, so the next read of "45"
    // gets 32.
    db.Responder("qorGetCajas", "45", periodo(32));

    // Showing another screen takes the active state away, and DarFoco() gives it back to the same
    // loaded instance; this is a second activation, not a second load.
    auto* otra = Pantallas::de<frmPrueba_Otra>();
    otra->Mostrar();
    procesar();
    a->DarFoco();
    procesar();

    EXPECT_EQ(a->IdAperturaCierre->Caption(), "32");
    EXPECT_EQ(a->vsData->Texto(1, C::Cantidad), "");
    EXPECT_EQ(a->lFondoInicial->Caption(), "0.00");
    // Both the period id and the denominations are read once per activation.
    EXPECT_EQ(db.LlamadasA("qorGetCajas", "45").size(), 2u);
    EXPECT_EQ(db.LlamadasA("qorGetMonedas", "09").size(), 2u);
}

TEST_F(CajasAbrir, WithoutAPeriodIdNothingCanBeSaved)
{
    ScriptedDb servidor;
    // Columns but no rows: the query succeeds and brings no id, which must count as a failure to
    // obtain one.
    servidor.Responder("qorGetCajas", "45", ScriptedDb::Filas({"IdAperturaCierre"}));
    servidor.Responder("qorGetMonedas", "09", denominacionesGtq());
    responderMonedas(servidor);
    auto* a = abrir();
    EXPECT_EQ(a->IdAperturaCierre->Caption(), "");
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: No se obtuvo el numero de la apertura"));
    // With a Yes ready, the absence of calls cannot be put down to an unanswered question.
    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();
    EXPECT_TRUE(servidor.LlamadasA("qorSetCajas19").empty());
    // One notice on activation and another at "Grabar", so the attempt is refused aloud and not
    // silently ignored.
    EXPECT_EQ(cajas.Informaciones().size(), 2);
}

TEST_F(CajasAbrir, EveryWayOutShowsTheMenuAgain)
{
    abrir()->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);

    // Closing the window must count exactly as "Salir" does: one more return, neither none nor
    // two.
    abrir()->close();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 2);
    // The next use loads afresh.
    auto* a = abrir();
    EXPECT_EQ(a->lFondoInicial->Caption(), "0.00");
}

// The refusal of a pasted quantity in a real box, and the opening closed from the program while that
// box is up: the box goes with its screen, and nothing works on the screen's grid afterwards.
TEST_F(CajasAbrir, ClosingTheOpeningWhileItsRefusalIsUpLeavesNothingBehind)
{
    auto* a = abrir();
    // Becomes null when the screen is destroyed, so the timer and the loop below can ask whether
    // it still exists without touching a dead pointer.
    QPointer<frmMov_CajasAbrir> abierta = a;
    // Takes the scripted dialogs out and keeps them, to be put back once the real box is done
    // with.
    const auto guionadas = Dialogos::Instalar(nullptr); // Qt's own boxes
    int cerradaConCaja = 0;
    // A real modal box can hold up the paste that raised it, so the closing has to come from a
    // timer started beforehand.
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* caja = QApplication::activeModalWidget();
        if (!caja)
            return;
        // Only a box that belongs to the opening counts; closing its parent here is the situation
        // under test.
        if (abierta && caja->parentWidget() == abierta.data()) {
            ++cerradaConCaja;
            abierta->Cerrar();
        } else {
            caja->close(); // a box that outlives its screen would wait for a click
        }
    });
    vigia.start();
    teclado.pegar(1, C::Cantidad, "abc");
    // The screen may be destroyed some rounds after it closes, so events are processed until it is
    // gone, with a limit of 50 rounds so that a leak fails the test instead of hanging it.
    for (int i = 0; i < 50 && abierta; ++i)
        procesar();
    vigia.stop();
    Dialogos::Instalar(guionadas);
    // Zero would mean the refusal never appeared, and more than one that the box stayed up after
    // its screen was told to close.
    EXPECT_EQ(cerradaConCaja, 1);
    EXPECT_TRUE(abierta.isNull());
    EXPECT_TRUE(grabaciones().isEmpty());
}

} // namespace
} // namespace tramonta::pruebas
