// The web-turn and identity-document search: F2 from the pending orders, the day's turn prefix, the
// two searches, and "Facturar" handing the turn's order to the collection screen.
#include "BusquedasPruebas.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The same text scripts the answer and finds the recorded call, so the statement the screen sends
// has to match it.
const char* const SerieDeCaja = "SELECT SeriePedido FROM Cajas WHERE IdCaja = @IdCaja";

// The rows in turno and turnoNegado fill these nine columns by position, so a column added or
// moved here has to change in both.
const QStringList ColumnasTurno = {"ErrNum",     "Error",     "Turno", "Nombre", "Dpi",
                                   "FechaTurno", "HoraTurno", "Serie", "Numero"};

// A found turn, with ErrNum 0. The error text is set apart from the number, so a row can carry a
// whole turn and a message too, which is the case that shows the turn but leaves "Facturar" off.
Recordset turno(const char* error = "", const char* nombre = "JUAN PEREZ")
{
    return ScriptedDb::Filas(
        ColumnasTurno, {{Valor(0LL), Valor(error), Valor("A-7-15"), Valor(nombre), Valor("2450000000001"),
                         Valor("2024-07-05"), Valor("09:14"), Valor("A"), Valor(1015LL)}});
}

// A refusal has ErrNum 1 and its text, with the seven turn columns left without a value.
Recordset turnoNegado(const char* error)
{
    return ScriptedDb::Filas(ColumnasTurno, {{Valor(1LL), Valor(error), Valor(), Valor(), Valor(), Valor(),
                                              Valor(), Valor(), Valor()}});
}

// SetUp scripts what the search reads as it opens: the register's series, the server's date and
// the day's serial. From these comes the prefix "A-7-". Each test then presses F2 on the list
// through abrirBusqueda, scripts the answer of the next search, and compares the seven result
// labels with TurnoMostrado or with empty strings.
class CobrosSearchTest : public PruebaBusqueda
{
protected:
    void SetUp() override
    {
        PruebaBusqueda::SetUp();
        db.ResponderSentencia(SerieDeCaja, ScriptedDb::Filas({"SeriePedido"}, {{Valor("A")}}));
        // The time is one minute before midnight, yet the serial must be asked for 2024-07-05:
        // only the date part may reach the server, with no rounding to the next day.
        db.ResponderSentencia(
            "SELECT GETDATE() AS FECHA",
            ScriptedDb::Filas({"FECHA"}, {{Valor(QDateTime(QDate(2024, 7, 5), QTime(23, 59)))}}));
        db.Responder("qorGetSerialFecha", ScriptedDb::Filas({"Serializado"}, {{Valor(7LL)}}));
    }
    frmMov_CobrosSearch* abrirBusqueda(frmMov_CobrosCon* con)
    {
        pulsar(con->lvData, Qt::Key_F2);
        procesar();
        auto* s = Pantallas::cargada<frmMov_CobrosSearch>();
        EXPECT_NE(s, nullptr);
        if (s) {
            EXPECT_TRUE(s->isVisible());
            EXPECT_TRUE(s->Turno->hasFocus());
        }
        return s;
    }
    // The labels come in the same order as the values in TurnoMostrado; changing one order without
    // the other breaks the comparisons.
    static QStringList resultado(const frmMov_CobrosSearch* s)
    {
        return {s->lTurno->Caption(), s->lNombre->Caption(), s->lDPI->Caption(),  s->lFecha->Caption(),
                s->lHora->Caption(),  s->Serie->Caption(),   s->Numero->Caption()};
    }
    static const QStringList TurnoMostrado;
};

const QStringList CobrosSearchTest::TurnoMostrado = {"A-7-15", "JUAN PEREZ", "2450000000001", "2024-07-05",
                                                     "09:14",  "A",          "1015"};

TEST_F(CobrosSearchTest, TheTurnPrefixIsTheRegistersSeriesAndTheDaysSerialAndTheTurnSearchAddsTheDigits)
{
    auto* con = abrirPendientes();
    auto* s = abrirBusqueda(con);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Caption(), "Busqueda de turnos web");
    EXPECT_EQ(s->SSTab1->currentIndex(), 0);
    EXPECT_EQ(s->Serializado->Caption(), "A-7-");
    EXPECT_EQ(s->SeriePedido, "A");
    EXPECT_FALSE(s->Facturar->isEnabled());
    // An ASSERT, because the next line indexes the first call and would read past the end if there
    // were none.
    ASSERT_EQ(db.LlamadasA(SerieDeCaja).size(), 1u);
    EXPECT_EQ(db.LlamadasA(SerieDeCaja)[0].describir(), QString(SerieDeCaja) + " @IdCaja=Entero:1");
    EXPECT_EQ(llamadas("qorGetSerialFecha"), (QStringList{"qorGetSerialFecha @Fecha=Texto:'2024-07-05'"}));

    db.Responder("qorGetTurnosGel", "01", turno());
    escribir(s->Turno, "15");
    enter(s->Turno);
    procesar();
    // Only "15" was typed; the screen puts its prefix "A-7-" in front and sends "A-7-15" as one
    // text.
    EXPECT_EQ(llamadas("qorGetTurnosGel"),
              (QStringList{"qorGetTurnosGel @Opcion=Texto:'01' @Turno=Texto:'A-7-15'"}));
    EXPECT_EQ(resultado(s), TurnoMostrado);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_TRUE(s->Facturar->isEnabled());
    EXPECT_TRUE(s->Facturar->hasFocus());
}

TEST_F(CobrosSearchTest, FacturarHandsTheOrderOverWithTheOrdersCustomerAndTheSearchCloses)
{
    auto* con = abrirPendientes();
    auto* s = abrirBusqueda(con);
    ASSERT_NE(s, nullptr);
    db.Responder("qorGetTurnosGel", "01", turno());
    escribir(s->Turno, "15");
    enter(s->Turno);
    procesar();
    // The order's customer is deliberately not the turn's "JUAN PEREZ", so the check at the end
    // shows which of the two names reached the collection screen.
    db.Responder("qorGetPedidosPos", "05", PedidoAceptado("JUAN ANTONIO PEREZ GOMEZ"));
    // Enter on the focused button.
    enter(s->Facturar);
    procesar();
    EXPECT_EQ(llamadas("qorGetPedidosPos", "05"),
              (QStringList{"qorGetPedidosPos @Opcion=Texto:'05' @Serie=Texto:'A' @Numero=Entero:1015"}));
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosSearch>(), nullptr);
    esperarEntregado(con, "A", "1015", "JUAN ANTONIO PEREZ GOMEZ");
}

TEST_F(CobrosSearchTest, TheIdentityDocumentSearchSendsTheRegistersSeriesAndNoPrefix)
{
    auto* con = abrirPendientes();
    auto* s = abrirBusqueda(con);
    ASSERT_NE(s, nullptr);
    pulsar(s->Turno, Qt::Key_F3);
    EXPECT_EQ(s->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(s->DPI->hasFocus());
    db.Responder("qorGetTurnosGel", "02", turno());
    escribir(s->DPI, "2450000000001");
    enter(s->DPI);
    procesar();
    // The document goes out as typed, without "A-7-". The series travels as its own parameter,
    // taken from the register.
    EXPECT_EQ(
        llamadas("qorGetTurnosGel"),
        (QStringList{"qorGetTurnosGel @Opcion=Texto:'02' @DPI=Texto:'2450000000001' @Serie=Texto:'A'"}));
    EXPECT_EQ(resultado(s), TurnoMostrado);
    EXPECT_TRUE(s->Facturar->isEnabled());

    // A refused order: the message, the focus back in the box of the tab shown, the turn stays.
    db.Responder("qorGetPedidosPos", "05", PedidoNegado("El pedido A-1015 ya fue facturado"));
    // The document tab is the one shown, so after the refusal the focus must go to DPI and not to
    // Turno.
    s->Facturar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: El pedido A-1015 ya fue facturado"}));
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosSearch>(), s);
    EXPECT_TRUE(s->DPI->hasFocus());
    EXPECT_EQ(resultado(s), TurnoMostrado);
    EXPECT_TRUE(s->Facturar->isEnabled());
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    EXPECT_FALSE(con->isEnabled());
}

TEST_F(CobrosSearchTest, ARefusalEmptiesTheResultAndAMessageWithATurnLeavesFacturarOff)
{
    auto* con = abrirPendientes();
    auto* s = abrirBusqueda(con);
    ASSERT_NE(s, nullptr);
    db.Responder("qorGetTurnosGel", "01", turno());
    escribir(s->Turno, "15");
    enter(s->Turno);
    procesar();
    // The button has to be on at this point, or finding it off after the refusal would prove
    // nothing.
    ASSERT_TRUE(s->Facturar->isEnabled());

    db.Responder("qorGetTurnosGel", "01", turnoNegado("No existe el turno A-7-16"));
    // The successful search left the focus on "Facturar", so the test returns to the box first.
    // Setting the text replaces the old "15" whole.
    s->Turno->setFocus();
    s->Turno->setText("16");
    enter(s->Turno);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: No existe el turno A-7-16"}));
    // Seven empty strings, one for each label: nothing of turn A-7-15 may remain beside the
    // message about A-7-16.
    EXPECT_EQ(resultado(s), QStringList(7, QString()));
    EXPECT_FALSE(s->Facturar->isEnabled());
    EXPECT_TRUE(s->Turno->hasFocus());

    // Forgetting the first message lets the next comparison hold the new one alone.
    cajas.Olvidar();
    // This row has ErrNum 0 and a message: the seven labels fill again, but the message alone is
    // enough to keep "Facturar" off.
    db.Responder("qorGetTurnosGel", "01", turno("El pedido del turno ya fue cobrado"));
    enter(s->Turno);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), (QStringList{"Error: El pedido del turno ya fue cobrado"}));
    EXPECT_EQ(resultado(s), TurnoMostrado);
    EXPECT_FALSE(s->Facturar->isEnabled());
}

TEST_F(CobrosSearchTest, EscOnFacturarReturnsToTheSearchBoxOfTheTabShown)
{
    auto* con = abrirPendientes();
    auto* s = abrirBusqueda(con);
    ASSERT_NE(s, nullptr);
    db.Responder("qorGetTurnosGel", "01", turno());
    escribir(s->Turno, "15");
    enter(s->Turno);
    procesar();
    ASSERT_TRUE(s->Facturar->hasFocus());
    // Esc on the button only steps back to the box, while Esc in either box closes the search, as
    // the last test checks.
    esc(s->Facturar);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosSearch>(), s);
    EXPECT_TRUE(s->Turno->hasFocus());
    EXPECT_EQ(cuantas("qorGetPedidosPos", "05"), 0);
}

TEST_F(CobrosSearchTest, F2AndF3SwitchTabsAndSelectTheWholeBoxAndTheBoxesTakeOnlyTheirDigits)
{
    auto* con = abrirPendientes();
    auto* s = abrirBusqueda(con);
    ASSERT_NE(s, nullptr);
    // The letter and the point are skipped, and of the digits 1, 2, 3, 4 and 5 the box keeps the
    // first four.
    escribir(s->Turno, "1a2.345");
    EXPECT_EQ(s->Turno->text(), "1234");
    pulsar(s->Turno, Qt::Key_F3);
    EXPECT_EQ(s->SSTab1->currentIndex(), 1);
    // Fourteen digits are typed and thirteen stay, so the final 4 is lost.
    escribir(s->DPI, "12345678901234");
    EXPECT_EQ(s->DPI->text(), "1234567890123");
    pulsar(s->DPI, Qt::Key_F2);
    EXPECT_EQ(s->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(s->Turno->hasFocus());
    EXPECT_EQ(s->Turno->selectedText(), "1234");
    pulsar(s->Turno, Qt::Key_F3);
    EXPECT_TRUE(s->DPI->hasFocus());
    EXPECT_EQ(s->DPI->selectedText(), "1234567890123");
}

TEST_F(CobrosSearchTest, ClosingWithoutAHandOverGivesThePendingOrdersBack)
{
    // Round 0 presses Esc in the turn box, round 1 presses it in the document box after F3, and
    // round 2 uses the close box. All three must unload the search and give the list back.
    for (int forma = 0; forma < 3; ++forma) {
        SCOPED_TRACE(forma);
        auto* con = abrirPendientes();
        auto* s = abrirBusqueda(con);
        ASSERT_NE(s, nullptr);
        if (forma == 0) {
            esc(s->Turno);
        } else if (forma == 1) {
            pulsar(s->Turno, Qt::Key_F3);
            esc(s->DPI);
        } else {
            s->close();
        }
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosSearch>(), nullptr);
        esperarDevueltos(con);
        Pantallas::descargarTodas();
        procesar();
    }
}

} // namespace
