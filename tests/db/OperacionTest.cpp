/*
 * Runs scripted database work through EjecutarOperacion, Consultar, ConsultarEnSilencio and a
 * hand-made Operacion, and checks what the user sees and what is left behind. ScriptedDb supplies
 * rows or failures and counts opens and closes, while ScriptedDialogs records each box. A test
 * therefore scripts its answers first, runs the operation, then reads the boxes and counters.
 * OperacionTest adds a check after each of its tests that neither the shared connection nor an
 * override cursor is left. The two LeerRechazo tests need no connection, since they only turn a
 * ready Recordset into a refusal or an acceptance.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <functional>
#include <stdexcept>

#include "db/Operacion.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Qt answers null when no override cursor is set, so the pointer is tested before its shape.
bool cursorDeEspera()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

// The option is what tells calls to the one procedure apart: an answer or failure scripted for "B"
// leaves a call with "A" untouched.
Comando llamada(const char* opcion = "A")
{
    return Comando::Procedimiento("qorGetX").Param("@Opcion", QString::fromUtf8(opcion));
}

// Tests of this fixture share its checks in TearDown, which gtest runs before the members are
// destroyed, so db and cajas are still in place then.
class OperacionTest : public ::testing::Test
{
protected:
    ScriptedDb db;
    ScriptedDialogs cajas;
    // Whether the wait cursor was up while each box was shown.
    QList<bool> esperaAlMostrar;

    void SetUp() override
    {
        // The cursor is sampled at the moment a box appears, because after the operation it is
        // gone in either case. An entry of false thus proves that the cursor was taken down before
        // the box went up.
        cajas.AlMostrar([this](const CajaMostrada&) { esperaAlMostrar << cursorDeEspera(); });
    }
    void TearDown() override
    {
        // A test that ends with the connection open or a cursor still stacked fails here, even if
        // its own expectations held.
        EXPECT_FALSE(Conexion.Abierta());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
};

TEST_F(OperacionTest, StepsRunUnderTheWaitCursorAndTheConnectionClosesAfter)
{
    db.Responder("qorGetX", "A", ScriptedDb::Filas({"N"}, {{Valor(1)}, {Valor(2)}}));
    QList<long long> leidos;
    bool bajoEspera = false;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        // Both states exist only while the steps run, so they are noted here and checked once the
        // operation has returned.
        bajoEspera = cursorDeEspera() && Conexion.Abierta();
        for (Recordset rs = op.Ejecutar(llamada()); !rs.Fin(); rs.Siguiente())
            leidos << rs["N"].aEntero();
    }));
    EXPECT_TRUE(bajoEspera);
    EXPECT_EQ(leidos, (QList<long long>{1, 2}));
    EXPECT_EQ(db.Cierres(), 1);
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(OperacionTest, AFailedOpenIsShownOnceAndNoStepRuns)
{
    // Three failures are scripted for the three opens below: EjecutarOperacion, Consultar and the
    // bare Operacion. Each shows its own box, which gives the three equal entries expected at the
    // end.
    db.FallarApertura("Servidor no encontrado", 3);
    bool corrio = false;
    EXPECT_FALSE(EjecutarOperacion([&](Operacion&) { corrio = true; }));
    EXPECT_FALSE(Consultar(llamada()).has_value());
    {
        // A failed open does not throw out of the constructor. Code that builds its own Operacion
        // has to ask Abierta() before it runs a command.
        Operacion op;
        EXPECT_FALSE(op.Abierta());
        EXPECT_TRUE(op.Detenida());
    }
    EXPECT_FALSE(corrio);
    EXPECT_TRUE(db.Llamadas().empty());
    EXPECT_EQ(cajas.Informaciones(), QStringList(3, "Error: Servidor no encontrado"));
}

TEST_F(OperacionTest, AFailedCommandIsShownOnceWithTheCursorBackAndStopsTheSteps)
{
    // Only "B" fails. "A" has no script and still answers without an error, so the list of
    // finished steps shows exactly where the work stopped: the failing Ejecutar throws and "B" is
    // not added.
    db.FallarComando("qorGetX", "B", "Violación de llave");
    QStringList hechos;
    EXPECT_FALSE(EjecutarOperacion([&](Operacion& op) {
        op.Ejecutar(llamada("A"));
        hechos << "A";
        op.Ejecutar(llamada("B"));
        hechos << "B";
    }));
    EXPECT_EQ(hechos, QStringList{"A"});
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Violación de llave"});
    // One entry means one box, and false means the wait cursor was already down when it appeared.
    EXPECT_EQ(esperaAlMostrar, QList<bool>{false});
    EXPECT_EQ(db.Cierres(), 1);
}

TEST_F(OperacionTest, AMissingColumnIsAFailedReadShownLikeAFailedCommand)
{
    db.Responder("qorGetX", ScriptedDb::Filas({"N"}, {{Valor(1)}}));
    // The command itself succeeds here; it is the lookup of a column absent from the answer that
    // fails, and it takes the same path to a box and a false result.
    EXPECT_FALSE(EjecutarOperacion([&](Operacion& op) { op.Ejecutar(llamada())["NOMBRE"]; }));
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Error");
}

TEST_F(OperacionTest, AStepThatShowsItsOwnErrorStopsTheOperation)
{
    EXPECT_FALSE(EjecutarOperacion([&](Operacion& op) {
        // The unscripted answer has no rows, so Fin() holds at once and the step leaves through
        // MostrarError. The ADD_FAILURE below marks the path that a row would open.
        if (op.Ejecutar(llamada()).Fin())
            return op.MostrarError("No se encontro el pedido");
        ADD_FAILURE();
    }));
    // The second argument replaces the default title "Error", which is why the second entry below
    // starts with "ERROR".
    EXPECT_FALSE(EjecutarOperacion([&](Operacion& op) { op.MostrarError("Moneda sin tasa", "ERROR"); }));
    EXPECT_EQ(cajas.Informaciones(),
              (QStringList{"Error: No se encontro el pedido", "ERROR: Moneda sin tasa"}));
    EXPECT_EQ(esperaAlMostrar, (QList<bool>{false, false}));
}

TEST_F(OperacionTest, OtherFailuresPassOnAfterTheConnectionIsClosed)
{
    // Only database failures become boxes. Another exception reaches the caller unchanged, but the
    // connection must still be closed on its way out.
    EXPECT_THROW(EjecutarOperacion([](Operacion&) { throw std::logic_error("fallo"); }), std::logic_error);
    EXPECT_EQ(db.Cierres(), 1);
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(OperacionTest, AScreenWithItsOwnHandlingGetsTheFailedCommand)
{
    db.FallarComando("qorGetX", "A", "Tiempo de espera agotado");
    QString recibido;
    {
        Operacion op;
        ASSERT_TRUE(op.Abierta());
        try {
            // With no EjecutarOperacion around it, the exception arrives here and no box is shown;
            // telling the user is left to the screen.
            op.Ejecutar(llamada());
        } catch (const ErrorBaseDatos& e) {
            recibido = e.mensaje();
        }
        // The failed command does not close the connection. That happens when op goes out of
        // scope, hence the single close counted after the block.
        EXPECT_TRUE(Conexion.Abierta());
    }
    EXPECT_EQ(recibido, "Tiempo de espera agotado");
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(db.Cierres(), 1);
}

TEST_F(OperacionTest, ConsultaRowsStayReadableAfterTheConnectionIsClosed)
{
    db.Responder("qorGetX", "A", ScriptedDb::Filas({"NOMBRE"}, {{Valor("Banco Uno")}, {Valor("Banco Dos")}}));
    // "S" asks for a server-side open, and the 10 is used both as the command and as the
    // connection timeout, as the recorded opening shows below.
    auto rs = Consultar(llamada(), "S", 10);
    ASSERT_TRUE(rs.has_value());
    EXPECT_FALSE(Conexion.Abierta());
    EXPECT_EQ(db.Cierres(), 1);
    EXPECT_EQ(rs->Filas(), 2);
    EXPECT_EQ((*rs)["NOMBRE"].aTexto(), "Banco Uno");
    ASSERT_EQ(db.Aperturas().size(), 1u);
    EXPECT_TRUE(db.Aperturas()[0].ladoServidor);
    EXPECT_EQ(db.Aperturas()[0].tiempoComando, 10);
    EXPECT_EQ(db.Aperturas()[0].tiempoConexion, 10);
}

TEST_F(OperacionTest, AServerDateReadInsideTheStepsLeavesTheirRowsIntact)
{
    db.Responder("qorGetX", ScriptedDb::Filas({"N"}, {{Valor(1)}, {Valor(2)}}));
    int leidos = 0;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        for (Recordset rs = op.Ejecutar(llamada()); !rs.Fin(); rs.Siguiente()) {
            // The date is read while rs is halfway through its rows. The sum 1 + 2 = 3 proves that
            // the loop still saw both rows, each once.
            EXPECT_TRUE(FechaServidor().isValid());
            leidos += int(rs["N"].aEntero());
        }
    }));
    EXPECT_EQ(leidos, 3);
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(OperacionTest, ASaveAnsweredByItsErrorColumnShowsItsRefusalOnce)
{
    const QString sinFila = "El servidor no confirmó que la caja fuera grabada.";
    struct Caso {
        const char* nombre;
        Recordset respuesta;
        bool aceptado;
        QStringList mostrado;
    };
    // An empty error text accepts the save, a text refuses it with that reason, and an answer
    // without rows counts as a refusal worded by the caller's sentence, so silence from the server
    // is not taken for success.
    for (const Caso& c :
         {Caso{"accepted", ScriptedDb::Error(""), true, {}},
          Caso{"refused", ScriptedDb::Error("Caja duplicada"), false, {"Error: Caja duplicada"}},
          Caso{"no row", ScriptedDb::Filas({"Error"}), false, {"Error: " + sinFila}}}) {
        db.Responder("qorSetX", c.respuesta);
        // Boxes of the previous case are dropped, so the list compared below belongs to this case
        // alone.
        cajas.Olvidar();
        EXPECT_EQ(EjecutarYComprobar(Comando::Procedimiento("qorSetX"), sinFila), c.aceptado) << c.nombre;
        EXPECT_EQ(cajas.Informaciones(), c.mostrado) << c.nombre;
    }
    db.FallarComando("qorSetX", "", "Sin permiso");
    cajas.Olvidar();
    EXPECT_FALSE(EjecutarYComprobar(Comando::Procedimiento("qorSetX"), sinFila));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Sin permiso"});
    // Three answered cases and the failed command make four operations, each closing its
    // connection once.
    EXPECT_EQ(db.Cierres(), 4);
}

// A caller that must stay silent gets every way of not getting the rows as a value, and no box: the
// connection of its own is closed each time, the shared one never opened.
TEST_F(OperacionTest, ASilentQueryAnswersItsFailureOrRefusalAsAValueAndShowsNothing)
{
    // No value means accepted, a text means refused. On an answer with rows but no ERR column the
    // lookup itself fails, which the last case below expects as a failure and not as a refusal.
    const LectorRechazo leerErr = [](const Recordset& rs) -> std::optional<QString> {
        if (rs.Fin() || rs["ERR"].textoONada().isEmpty())
            return std::nullopt;
        return rs["ERR"].textoONada();
    };
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        bool conFilas;
        QString texto;
        bool rechazo;
    };
    // Each case scripts the database just before its own query, as they share one ScriptedDb. An
    // empty texto in a case without rows asks only for some reason, without fixing its wording.
    const Caso casos[] = {
        {"accepted",
         [&] {
             db.Responder("qorGetX", "A", ScriptedDb::Filas({"ERR", "N"}, {{Valor(""), Valor(7)}}));
         },
         true, "", false},
        {"refused in its rows",
         [&] {
             db.Responder("qorGetX", "A",
                          ScriptedDb::Filas({"ERR", "N"}, {{Valor("Caja cerrada"), Valor(7)}}));
         },
         false, "Caja cerrada", true},
        {"not opened", [&] { db.FallarApertura("Servidor no encontrado"); }, false, "Servidor no encontrado",
         false},
        {"failed", [&] { db.FallarComando("qorGetX", "A", "Tiempo de espera agotado"); }, false,
         "Tiempo de espera agotado", false},
        {"an answer without the refusal's column",
         [&] { db.Responder("qorGetX", "A", ScriptedDb::Filas({"N"}, {{Valor(7)}})); }, false, "", false},
    };
    for (const Caso& c : casos) {
        c.preparar();
        // The counter runs over the whole test, so only the difference belongs to this case: 0
        // when the open failed, as there was nothing to close, and 1 otherwise.
        const int cierres = db.Cierres();
        bool bajoEspera = false;
        const Resultado<Recordset> r = ConsultarEnSilencio(llamada(), [&](const Recordset& rs) {
            // The reader is called before the wait cursor is taken down; the flag stays false if
            // it is not called.
            bajoEspera = cursorDeEspera();
            return leerErr(rs);
        });
        EXPECT_EQ(bool(r), c.conFilas) << c.nombre;
        if (r) {
            EXPECT_TRUE(bajoEspera) << c.nombre;
            EXPECT_EQ((*r)["N"].aEntero(), 7) << c.nombre;
        } else {
            // The flag separates an answer the reader turned down from a query that gave no usable
            // answer, though both arrive as an error text.
            EXPECT_EQ(r.falla().rechazo, c.rechazo) << c.nombre;
            if (!c.texto.isEmpty())
                EXPECT_EQ(r.error(), c.texto) << c.nombre;
            else
                EXPECT_FALSE(r.error().isEmpty()) << c.nombre;
        }
        EXPECT_EQ(db.Cierres() - cierres, QString(c.nombre) == "not opened" ? 0 : 1) << c.nombre;
        EXPECT_FALSE(Conexion.Abierta()) << c.nombre;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.nombre;
    }
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// The shared connection's operation gets the same values; Consultar shows what it got.
TEST_F(OperacionTest, AnOperationTriesACommandAndConsultarShowsTheFailureItGot)
{
    db.FallarComando("qorGetX", "B", "Violación de llave");
    db.Responder("qorGetX", "A", ScriptedDb::Filas({"N"}, {{Valor(1)}}));
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        Resultado<Recordset> bien = op.Intentar(llamada("A"));
        ASSERT_TRUE(bien);
        EXPECT_EQ((*bien)["N"].aEntero(), 1);
        // Unlike Ejecutar, Intentar hands the failure back and lets the steps go on: the next
        // attempt still runs and the whole operation ends as true.
        Resultado<Recordset> mal = op.Intentar(llamada("B"));
        ASSERT_FALSE(mal);
        EXPECT_EQ(mal.error(), "Violación de llave");
        EXPECT_FALSE(mal.falla().rechazo);
        // The same "A" that succeeded above is now turned down by its reader, so the result
        // carries the reader's text and no rows.
        Resultado<Recordset> negada = op.Intentar(
            llamada("A"), [](const Recordset&) { return std::optional<QString>("No autorizado"); });
        ASSERT_FALSE(negada);
        EXPECT_TRUE(negada.falla().rechazo);
        EXPECT_EQ(negada.error(), "No autorizado");
    }));
    EXPECT_TRUE(cajas.Mostradas().empty());
    // No box had been shown up to here, so the single one expected next comes from Consultar.
    EXPECT_FALSE(Consultar(llamada("B")).has_value());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Violación de llave"});
    EXPECT_EQ(esperaAlMostrar, QList<bool>{false});
}

// In esperado, no value stands for accepted, while a text, even an empty one, stands for refused.
struct CasoRechazo {
    const char* nombre;
    Recordset respuesta;
    std::optional<QString> esperado;
};

// The column is found as "Error" or "ERROR", and later rows do not count: with "" first and "otra"
// second the answer is accepted. A missing column throws instead of passing for an acceptance.
TEST(LeerRechazo, TextErrorColumnOfTheFirstRow)
{
    const QString sinFila = "El servidor no confirmó la operación";
    for (const CasoRechazo& c : {
             CasoRechazo{"empty text", ScriptedDb::Error(""), std::nullopt},
             CasoRechazo{"null", ScriptedDb::Filas({"Error"}, {{Valor::Nulo(Valor::Tipo::Texto)}}),
                         std::nullopt},
             CasoRechazo{"reason", ScriptedDb::Error("La caja está cerrada"),
                         QString("La caja está cerrada")},
             CasoRechazo{"only the first row", ScriptedDb::Filas({"ERROR"}, {{Valor("")}, {Valor("otra")}}),
                         std::nullopt},
             CasoRechazo{"no row", ScriptedDb::Filas({"Error"}), sinFila},
         })
        EXPECT_EQ(LeerRechazo(c.respuesta, sinFila), c.esperado) << c.nombre;
    EXPECT_THROW(LeerRechazo(ScriptedDb::Filas({"Otro"}, {{Valor("")}}), sinFila), ErrorBaseDatos);
}

// The number alone decides: 0 and null accept, while 1, 5 and -2 refuse. A refusal whose
// description is null still comes back as an empty text, so a caller must test whether there is a
// value, not whether the text is empty.
TEST(LeerRechazo, NumberedErrorWithItsDescription)
{
    const QString sinFila = "No se obtuvo la tasa de cambio de la moneda USD";
    // The description is filled in even for the accepted numbers, which shows that its presence
    // does not cause a refusal.
    auto fila = [](const char* error, const char* desc, Valor numero) {
        return ScriptedDb::Filas({error, desc}, {{numero, Valor("Moneda sin tasa")}});
    };
    for (const CasoRechazo& c : {
             CasoRechazo{"zero", fila("ERROR", "ERRDESC", Valor(0)), std::nullopt},
             CasoRechazo{"null", fila("ERROR", "ERRDESC", Valor::Nulo(Valor::Tipo::Entero)), std::nullopt},
             CasoRechazo{"refused", fila("ERROR", "ERRDESC", Valor(1)), QString("Moneda sin tasa")},
             CasoRechazo{"negative is refused", fila("ERROR", "ERRDESC", Valor(-2)),
                         QString("Moneda sin tasa")},
             CasoRechazo{"mixed case", fila("Error", "ErrDesc", Valor(5)), QString("Moneda sin tasa")},
             CasoRechazo{
                 "refused without reason",
                 ScriptedDb::Filas({"ERROR", "ERRDESC"}, {{Valor(1), Valor::Nulo(Valor::Tipo::Texto)}}),
                 QString("")},
             CasoRechazo{"no row", ScriptedDb::Filas({"ERROR", "ERRDESC"}), sinFila},
         })
        EXPECT_EQ(LeerRechazoErrDesc(c.respuesta, sinFila), c.esperado) << c.nombre;
}

// The values arrive as text and fail only when converted. IDMONEDA is read first without trouble,
// so the message has to name the column of the failed value, not simply the first or the last one
// read.
TEST_F(OperacionTest, AServerValueOfTheWrongTypeIsShownWithItsColumnInReadableSpanish)
{
    db.Responder("qorGetX", "A",
                 ScriptedDb::Filas({"IDMONEDA", "VALOR", "FECHA", "ACTIVO"},
                                   {{Valor("GTQ"), Valor("abc"), Valor("mañana"), Valor("quizá")}}));
    struct Caso {
        const char* columna;
        std::function<void(const Valor&)> leer;
        const char* esperado;
    } casos[] = {
        {"VALOR", [](const Valor& v) { (void)v.aDecimal(); },
         "Error: No coinciden los tipos en la columna 'VALOR': 'abc' no es un número"},
        {"VALOR", [](const Valor& v) { (void)v.aEntero(); },
         "Error: No coinciden los tipos en la columna 'VALOR': 'abc' no es un número"},
        {"FECHA", [](const Valor& v) { (void)v.aFechaHora(); },
         "Error: No coinciden los tipos en la columna 'FECHA': 'mañana' no es una fecha"},
        {"ACTIVO", [](const Valor& v) { (void)v.aBooleano(); },
         "Error: No coinciden los tipos en la columna 'ACTIVO': 'quizá' no es un valor lógico"},
    };
    for (const Caso& c : casos) {
        cajas.Olvidar();
        EXPECT_FALSE(EjecutarOperacion([&](Operacion& op) {
            Recordset rs = op.Ejecutar(llamada());
            (void)rs["IDMONEDA"].aTexto();
            c.leer(rs[c.columna]);
        }));
        EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8(c.esperado)}) << c.columna;
    }
}

TEST_F(OperacionTest, AValueNoLongerInItsRowNamesNoColumn)
{
    db.Responder("qorGetX", "A", ScriptedDb::Filas({"VALOR"}, {{Valor("abc")}}));
    Valor copia;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(llamada());
        // Copying converts nothing, so the operation ends well. The copy outlives its row, and its
        // later failure can report the value 'abc' but no column.
        copia = rs["VALOR"];
    }));
    try {
        (void)copia.aDecimal();
        ADD_FAILURE() << "read as a number";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.mensaje(), QString::fromUtf8("No coinciden los tipos: 'abc' no es un número"));
    }
}

} // namespace
