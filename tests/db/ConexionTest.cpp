/*
 * Exercises the database layer against scripted answers and recorded message boxes: opening and
 * closing, commands and their parameters, the server's date, and the values, columns and rows of
 * an answer. Tests that use the connection script the answers first, then open, run and close, and
 * compare what was recorded. Many others build values and Recordsets in memory and need no
 * connection. The connection is one object shared by the whole program, so a test that opens it
 * also closes it, and the tests that change the process's time zone put it back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <string>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Nothing passes these two objects to the connection; they take effect by existing. GoogleTest
// builds the fixture anew for each test, so scripted answers and recorded calls do not carry over
// from one to the next.
class ConexionTest : public ::testing::Test
{
protected:
    ScriptedDb db;
    ScriptedDialogs cajas;
};

TEST_F(ConexionTest, RecordsTheExactCallWithMixedTypesAndTheOptionAsText)
{
    ASSERT_TRUE(AbrirConexion());
    Conexion.Ejecutar(Comando::Procedimiento("qorSetCajas19")
                          .Param("@Opcion", QStringLiteral("03"))
                          .Param("@IdCaja", 5)
                          .Param("@Monto", *Decimal::leer("1250.50"))
                          .Param("@Fecha", QDateTime(QDate(2024, 7, 30), QTime(10, 5)))
                          .Param("@Activo", true)
                          .Param("@Nota", Valor::Nulo(Valor::Tipo::Decimal)));
    CerrarConexion();
    ASSERT_EQ(db.Llamadas().size(), 1u);
    // The kind is written beside each value, so a parameter sent with the wrong kind fails even
    // where its digits look right: '03' stays text with its leading zero, 1250.50 keeps both
    // decimals, and the null still carries the Decimal kind it was made with.
    EXPECT_EQ(db.Llamadas()[0].describir(),
              "qorSetCajas19 @Opcion=Texto:'03' @IdCaja=Entero:5 @Monto=Decimal:1250.50 "
              "@Fecha=FechaHora:2024-07-30 10:05:00.000 @Activo=Booleano:True @Nota=Nulo(Decimal)");
}

TEST_F(ConexionTest, ColumnsAreFoundWhateverTheirCaseAndNullStaysApartFromEmpty)
{
    // One row holds an empty text in the first column and a null in the second, so the two can be
    // told apart by the same reads.
    db.Responder("qorGetX", ScriptedDb::Filas({"Error", "NOMBRE"}, {{Valor(""), Valor()}}));
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Procedimiento("qorGetX"));
    EXPECT_FALSE(rs["ERROR"].esNulo());
    EXPECT_EQ(rs["error"].aTexto(), "");
    EXPECT_TRUE(rs["Nombre"].esNulo());
    // textoONada turns a null into an empty text, while aTexto throws on it; a caller that must
    // notice the null needs the second.
    EXPECT_EQ(rs["Nombre"].textoONada(), "");
    EXPECT_THROW(rs["Nombre"].aTexto(), ErrorBaseDatos);
    EXPECT_THROW(rs["NoExiste"], ErrorBaseDatos);
    rs.Siguiente();
    EXPECT_TRUE(rs.Fin());
    // Past the last row even a column that exists cannot be read.
    EXPECT_THROW(rs["Error"], ErrorBaseDatos);
    CerrarConexion();
}

TEST_F(ConexionTest, FailedOpenShowsTheDriverTextOnceAndRunsNoCommand)
{
    db.FallarApertura("[Microsoft][ODBC] Servidor no encontrado");
    bool abierta = AbrirConexion();
    // The command depends on the result of opening, as in a caller that gives up when the
    // connection fails; the empty list of calls below rests on this.
    if (abierta)
        Conexion.Ejecutar(Comando::Procedimiento("qorGetX"));
    EXPECT_FALSE(abierta);
    EXPECT_FALSE(Conexion.Abierta());
    // The box holds the driver's text after the prefix "Error: ", and the list has one entry, so
    // the failure is reported once.
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: [Microsoft][ODBC] Servidor no encontrado"});
    EXPECT_TRUE(db.Llamadas().empty());
    // On a closed connection a command throws instead of showing a box, so skipping the check on
    // opening cannot pass unnoticed.
    EXPECT_THROW(Conexion.Ejecutar(Comando::Procedimiento("qorGetX")), ErrorBaseDatos);
}

TEST_F(ConexionTest, CloseTwiceOrWithoutOpenShowsNothing)
{
    CerrarConexion();
    ASSERT_TRUE(AbrirConexion());
    CerrarConexion();
    CerrarConexion();
    EXPECT_TRUE(cajas.Mostradas().empty());
    // Three calls to close were made but only the one that found the connection open reached the
    // driver.
    EXPECT_EQ(db.Cierres(), 1);
}

struct CasoCursor {
    QString cursor;
    int tiempo;
    bool ladoServidor;
};

TEST_F(ConexionTest, CursorChoiceAndTimeOuts)
{
    // Only a capital "S" asks for a server-side cursor; "s", the empty text and "X" do not, though
    // each is still recorded as it was given. The one time-out serves both the command and the
    // connection.
    for (const CasoCursor& c : {CasoCursor{"S", 10, true}, CasoCursor{"s", 0, false},
                                CasoCursor{"", 0, false}, CasoCursor{"X", 7, false}}) {
        ASSERT_TRUE(AbrirConexion(c.cursor, c.tiempo));
        const auto& op = db.Aperturas().back();
        EXPECT_EQ(op.ladoServidor, c.ladoServidor) << c.cursor.toStdString();
        EXPECT_EQ(op.cursor, c.cursor);
        EXPECT_EQ(op.tiempoComando, c.tiempo);
        EXPECT_EQ(op.tiempoConexion, c.tiempo);
        CerrarConexion();
    }
}

TEST_F(ConexionTest, ServerDateDuringAnOuterReadLeavesThatReadIntact)
{
    QDateTime fecha(QDate(2026, 12, 15), QTime(8, 30));
    // This answer is scripted once and read three times, once for each row below: the last answer
    // scripted goes on being given.
    db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}, {{Valor(fecha)}}));
    db.Responder("qorGetFilas", ScriptedDb::Filas({"N"}, {{Valor(1)}, {Valor(2)}, {Valor(3)}}));
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Procedimiento("qorGetFilas"));
    QList<long long> leidos;
    while (!rs.Fin()) {
        leidos << rs["N"].aEntero();
        EXPECT_EQ(FechaServidor(), fecha);
        // Asking for the date leaves the program's connection closed while the outer rows are
        // still being read. The loop can go on because the Recordset holds its rows and does not
        // need the connection.
        EXPECT_FALSE(Conexion.Abierta());
        rs.Siguiente();
    }
    rs.Cerrar();
    CerrarConexion();
    EXPECT_EQ(leidos, (QList<long long>{1, 2, 3}));
    EXPECT_FALSE(Conexion.Abierta());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// One document carries one server time: inside it the server is asked once, and a failed read is
// not kept; each document asks afresh.
TEST_F(ConexionTest, ServerDateIsReadOnceForTheDocumentBeingMade)
{
    const QDateTime primera(QDate(2026, 12, 15), QTime(8, 30, 1));
    const QDateTime segunda(QDate(2026, 12, 15), QTime(8, 30, 2));
    const QDateTime tercera(QDate(2026, 12, 15), QTime(8, 30, 3));
    // The three answers are used in this order, so the date that comes back tells which read
    // produced it.
    for (const QDateTime& f : {primera, segunda, tercera})
        db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}, {{Valor(f)}}));
    // Counts the reads that reached the server, which equal dates alone would not prove.
    auto lecturas = [this] { return db.LlamadasA("SELECT GETDATE() AS FECHA").size(); };
    {
        MismaFechaServidor documento;
        EXPECT_EQ(FechaServidor(), primera);
        {
            // An inner scope takes the time already read by the outer one, and its end does not
            // drop that time: the call after it still gives the first date, with one read in all.
            MismaFechaServidor anidado;
            EXPECT_EQ(FechaServidor(), primera);
        }
        EXPECT_EQ(FechaServidor(), primera);
        EXPECT_EQ(lecturas(), 1u);
    }
    {
        MismaFechaServidor otro;
        // The scripted failure affects only the next opening, so the first call here fails and the
        // second succeeds.
        db.FallarApertura("sin red");
        EXPECT_FALSE(FechaServidor().isValid());
        // The failed attempt used up no scripted answer, since the second date is still the next
        // one given.
        EXPECT_EQ(FechaServidor(), segunda) << "a failed read is asked again";
        EXPECT_EQ(FechaServidor(), segunda);
    }
    EXPECT_EQ(FechaServidor(), tercera) << "outside a document every call asks";
    // One read for each document and one outside them. The failed opening is not counted because
    // no statement was run.
    EXPECT_EQ(lecturas(), 3u);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: sin red"});
}

TEST_F(ConexionTest, ServerDateWhenTheServerCannotBeReached)
{
    db.FallarApertura("sin red");
    // The caller learns of the failure from an invalid date, not an exception, so it must check
    // isValid before using the result.
    EXPECT_FALSE(FechaServidor().isValid());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: sin red"});
}

TEST_F(ConexionTest, AFailingCommandReachesTheCallerWithItsText)
{
    db.FallarComando("qorSetX", "01", "Violación de llave");
    ASSERT_TRUE(AbrirConexion());
    try {
        // The failure is scripted for option "01" of this procedure, so the command has to send
        // that option for it to apply.
        Conexion.Ejecutar(Comando::Procedimiento("qorSetX").Param("@Opcion", QStringLiteral("01")));
        FAIL();
    } catch (const ErrorBaseDatos& e) {
        // The text arrives as the server gave it, without the prefix that the box for a failed
        // opening adds, and no box takes its place.
        EXPECT_EQ(e.mensaje(), "Violación de llave");
    }
    CerrarConexion();
}

TEST(CadenaConexion, KeysAreReadWithoutRegardToCase)
{
    // The keys come back in lower case and are looked up that way. Spaces around a key and its
    // value are dropped, as with " Initial Catalog = TramontaOne", while the space inside the key
    // stays; the comma in "srv,1433" does not split the value.
    auto c = LeerCadenaConexion(
        "Provider=SQLOLEDB.1;User ID=qor; Initial Catalog = TramontaOne;Data Source=srv,1433;");
    EXPECT_EQ(c.value("provider"), "SQLOLEDB.1");
    EXPECT_EQ(c.value("user id"), "qor");
    EXPECT_EQ(c.value("initial catalog"), "TramontaOne");
    EXPECT_EQ(c.value("data source"), "srv,1433");
}

} // namespace

namespace
{

TEST(ScriptedDbRespuestas, AnAnswerScriptedAfterTheLastWasUsedReplacesIt)
{
    ScriptedDb db;
    db.Responder("qorGetX", ScriptedDb::Filas({"N"}, {{Valor(1)}}));
    db.Responder("qorGetX", ScriptedDb::Filas({"N"}, {{Valor(2)}}));
    auto leer = [] {
        AbrirConexion();
        Recordset rs = Conexion.Ejecutar(Comando::Procedimiento("qorGetX"));
        CerrarConexion();
        // The row is read after closing, which works because the answer does not depend on the
        // open connection.
        return rs["N"].aEntero();
    };
    EXPECT_EQ(leer(), 1);
    EXPECT_EQ(leer(), 2);
    // With no answers left in the queue, the last one used is repeated.
    EXPECT_EQ(leer(), 2);
    // Because 2 had already been given, the new answer comes next and does not wait behind the
    // repeated one.
    db.Responder("qorGetX", ScriptedDb::Filas({"N"}, {{Valor(3)}}));
    EXPECT_EQ(leer(), 3);
}

} // namespace

namespace
{

// A whole number reads as text with the digits Qt writes for it, both ends of its range included.
TEST(ValorTexto, AWholeNumberReadsAsTheDigitsQtWrites)
{
    // The lowest value is the delicate one: it has no positive counterpart in a long long, so
    // getting its digits by negating it first would overflow. Its neighbour, min + 1, is the
    // lowest that can be negated.
    for (long long n : {0LL, 7LL, -7LL, 10LL, -10LL, 99LL, 100LL, 700001LL, -123456789012LL,
                        std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(),
                        std::numeric_limits<long long>::min() + 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Valor(n).aTexto(), QString::number(n));
    }
}

TEST(ValorFechas, TextDatesAreReadInTheirIsoFormsOnly)
{
    struct Caso {
        const char* texto;
        QDateTime esperado;
    };
    const QDate d(2024, 7, 30);
    // A date alone reads as midnight, the separator may be a space or a T, surrounding spaces are
    // ignored, and a fraction has three digits.
    for (const auto& c : {Caso{"2024-07-30", QDateTime(d, QTime(0, 0))},
                          Caso{"2024-07-30 08:05:09", QDateTime(d, QTime(8, 5, 9))},
                          Caso{" 2024-07-30T08:05:09.250 ", QDateTime(d, QTime(8, 5, 9, 250))}})
        EXPECT_EQ(Valor(c.texto).aFechaHora(), c.esperado) << c.texto;
    // These fail for different reasons: a month or day the calendar lacks, the day written first,
    // an hour of one digit, a fraction of one digit, a wrong separator, and no date at all. Each
    // throws, so a bad date is not taken for a missing one.
    for (const char* malo : {"2024-13-01", "2024-02-30", "30-07-2024", "2024-07-30 8:05",
                             "2024-07-30 08:05:09.5", "2024-07-30x08:05:09", "fecha"})
        EXPECT_THROW(Valor(malo).aFechaHora(), ErrorBaseDatos) << malo;
}

// A date as a row holds it reads, shows and compares as the local QDateTime it stands for.
TEST(ValorFechas, ARowsDateIsTheLocalDateTimeItStandsFor)
{
    const QDate d(2024, 7, 30);
    for (const QTime& h : {QTime(0, 0), QTime(8, 5, 9), QTime(23, 59, 59, 999)}) {
        SCOPED_TRACE(h.toString().toStdString());
        // The same moment is held in two forms, as the date and time of a row and as a QDateTime.
        // Equality is checked from both sides because each form may be the one compared against.
        const Valor fila(FechaSinZona{d, h});
        const Valor local(QDateTime(d, h));
        EXPECT_EQ(fila.tipo(), Valor::Tipo::FechaHora);
        EXPECT_EQ(fila.aFechaHora(), QDateTime(d, h));
        EXPECT_EQ(fila.aFechaHora().timeSpec(), Qt::LocalTime);
        EXPECT_EQ(fila.aTexto(), local.aTexto());
        EXPECT_EQ(fila.describir(), local.describir());
        EXPECT_EQ(fila, local);
        EXPECT_EQ(local, fila);
        EXPECT_EQ(fila, Valor(FechaSinZona{d, h}));
        // A single millisecond makes the values differ. For 23:59:59.999 the addition wraps to
        // 00:00 of the same day, which is still another value.
        EXPECT_FALSE(fila == Valor(FechaSinZona{d, h.addMSecs(1)}));
        EXPECT_FALSE(fila == Valor(FechaSinZona{d.addDays(1), h}));
        EXPECT_FALSE(fila == Valor(QDateTime(d, h).addSecs(1)));
        EXPECT_FALSE(fila == Valor::Nulo(Valor::Tipo::FechaHora));
        // The kinds must match too: the text a date shows as is not equal to that date.
        EXPECT_FALSE(fila == Valor(local.aTexto()));
    }
}

// A time the local zone skips (the hour clocks go forward) is no date, whenever it is read.
TEST(ValorFechas, ATimeTheLocalZoneSkipsDoesNotRead)
{
    // The value and whether it was set are kept apart, since qgetenv gives an empty array both for
    // an unset variable and for an empty one.
    const QByteArray antes = qgetenv("TZ");
    const bool habia = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps the zone it read before, so it has to be told to read TZ again, here and
    // after restoring it.
    tzset();
    // In this zone the clocks went from 02:00 to 03:00 that day, so 02:30 did not exist. Building
    // the value does not fail; turning it into a local time does.
    const Valor saltada(FechaSinZona{QDate(2024, 3, 31), QTime(2, 30)});
    EXPECT_THROW(saltada.aFechaHora(), ErrorBaseDatos);
    EXPECT_THROW(saltada.aTexto(), ErrorBaseDatos);
    // Describing and comparing work on the stored date and time without going through the local
    // zone, so a skipped time can still be written to a log or compared.
    EXPECT_EQ(saltada.describir(), "FechaHora:2024-03-31 02:30:00.000");
    EXPECT_EQ(saltada, saltada);
    EXPECT_FALSE(saltada == Valor(FechaSinZona{QDate(2024, 3, 31), QTime(3, 30)}));
    EXPECT_EQ(Valor(FechaSinZona{QDate(2024, 3, 31), QTime(3, 30)}).aFechaHora(),
              QDateTime(QDate(2024, 3, 31), QTime(3, 30)));
    // A date that comes as text is held to the same rule as one held by a row.
    EXPECT_THROW(Valor("2024-03-31 02:30:00").aFechaHora(), ErrorBaseDatos);
    if (habia)
        qputenv("TZ", antes);
    else
        qunsetenv("TZ");
    tzset();
}

// A row's date is passed as surely readable only on a day without a clock change; on the days the
// clocks go forward or back every value is left to be read itself, and none that fails to read is
// ever passed. One checker goes over the days in turn, as a reload does.
TEST(ValorFechas, OnlyDaysWithoutAClockChangeArePassedUnread)
{
    const QByteArray antes = qgetenv("TZ");
    const bool habia = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    struct Caso {
        QDate dia;
        QTime hora;
        bool seguro;
    };
    // On a day with a change the answer is false for every hour tried, even 10:00 and 12:00, which
    // exist. The days alternate, 30 March then 31 then 30 again, so a result remembered from the
    // previous day would show. A null time is refused on an ordinary day as well.
    const Caso casos[] = {
        {QDate(2024, 3, 30), QTime(2, 30), true},   {QDate(2024, 3, 30), QTime(23, 59, 59), true},
        {QDate(2024, 3, 31), QTime(2, 30), false},  {QDate(2024, 3, 31), QTime(10, 0), false},
        {QDate(2024, 3, 30), QTime(8, 0), true},    {QDate(2024, 10, 27), QTime(2, 30), false},
        {QDate(2024, 10, 28), QTime(2, 30), true},  {QDate(2024, 10, 28), QTime(0, 0), true},
        {QDate(2024, 10, 27), QTime(12, 0), false}, {QDate(2024, 7, 1), QTime(), false},
    };
    DiasSinCambioDeHora dias;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia.toString(Qt::ISODate).toStdString() + " " + c.hora.toString().toStdString());
        const Valor v(FechaSinZona{c.dia, c.hora});
        EXPECT_EQ(dias.Seguro(v), c.seguro);
        // Being passed is a promise that the value reads, so each value passed is read here; a
        // false answer promises nothing, and some of those values do read.
        if (c.seguro) {
            EXPECT_EQ(v.aFechaHora(), QDateTime(c.dia, c.hora));
        }
    }
    EXPECT_FALSE(dias.Seguro(Valor::Nulo(Valor::Tipo::FechaHora)));
    EXPECT_FALSE(dias.Seguro(Valor(QStringLiteral("2024-03-30 08:00:00"))));
    // Only the form a row holds is passed. This moment is accepted in the table above as a
    // FechaSinZona, but not as a QDateTime, nor as text on the line before.
    EXPECT_FALSE(dias.Seguro(Valor(QDateTime(QDate(2024, 3, 30), QTime(8, 0)))));
    if (habia)
        qputenv("TZ", antes);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace

namespace
{

// A column asked for by a literal name is the one a QString name finds: any case, accents, names
// that begin alike, a name missing.
TEST(RecordsetColumnas, ALiteralNameFindsWhatTheSameNameAsTextFinds)
{
    // Each cell holds the position of its column counted from one, so the number read tells which
    // column was found, and 0 is free to mean a missing one.
    const Recordset rs({"Total", "TotalCobrado", "tNombre", "Año", "Kilos"},
                       {{Valor(1), Valor(2), Valor(3), Valor(4), Valor(5)}});
    struct Caso {
        const char* nombre;
        int esperado; // 0: missing
    };
    // "Total" must not stop at a shared beginning with "TotalCobrado", nor "Tota" match either.
    // Case is ignored beyond ASCII, so "AÑO" finds "Año", but "Ano" is a different name.
    for (const Caso& c :
         {Caso{"Total", 1}, Caso{"TOTAL", 1}, Caso{"total", 1}, Caso{"TotalCobrado", 2},
          Caso{"totalcobrado", 2}, Caso{"Tota", 0}, Caso{"TotalCobradoX", 0}, Caso{"TNOMBRE", 3},
          Caso{"Año", 4}, Caso{"AÑO", 4}, Caso{"Ano", 0}, Caso{"kilos", 5}, Caso{"", 0}, Caso{"@Total", 0}}) {
        SCOPED_TRACE(c.nombre);
        if (c.esperado == 0) {
            // The two lookups are separate overloads, one taking the literal and one a QString,
            // and they have to agree on misses as well as on finds.
            EXPECT_THROW(rs[c.nombre], ErrorBaseDatos);
            EXPECT_THROW(rs[QString::fromUtf8(c.nombre)], ErrorBaseDatos);
        } else {
            EXPECT_EQ(rs[c.nombre].aEntero(), c.esperado);
            EXPECT_EQ(rs[QString::fromUtf8(c.nombre)].aEntero(), c.esperado);
        }
    }
    try {
        rs["Falta"];
        FAIL();
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.mensaje(), "No se encontró la columna 'Falta' en la respuesta del servidor.");
    }
}

} // namespace

namespace
{

// Rows on either side of where the cells' blocks end read back whole and in order, however they
// are reached: by the cursor, as views, by place; short rows are filled with Null, long ones cut.
TEST(RecordsetFilas, RowsAcrossTheBlocksReadBackWhole)
{
    constexpr int porBloque = int(CeldasLeidas::FilasPorBloque);
    // The sizes are no rows, one row, one short of a full block, a full block, one row into the
    // next, and three blocks with part of a fourth.
    for (int n : {0, 1, porBloque - 1, porBloque, porBloque + 1, 3 * porBloque + 7}) {
        SCOPED_TRACE(n);
        std::vector<Recordset::Fila> filas;
        for (int i = 0; i < n; ++i) {
            // Rows 3, 8, 13 and so on hold one value for three columns; the others hold four, and
            // their last value, 9, must not appear anywhere.
            if (i % 5 == 3)
                filas.push_back({Valor(i)}); // short
            else
                filas.push_back({Valor(i), Valor(QStringLiteral("f%1").arg(i)), Valor(Decimal(i)), Valor(9)});
        }
        Recordset rs({"N", "T", "D"}, filas);
        ASSERT_EQ(rs.Filas(), n);
        int i = 0;
        for (; !rs.Fin(); rs.Siguiente(), ++i) {
            EXPECT_EQ(rs["N"].aEntero(), i);
            if (i % 5 == 3) {
                EXPECT_TRUE(rs["T"].esNulo());
                EXPECT_TRUE(rs["D"].esNulo());
            } else {
                EXPECT_EQ(rs["T"].aTexto(), QStringLiteral("f%1").arg(i));
                EXPECT_EQ(rs["D"].aDecimal(), Decimal(i));
            }
        }
        EXPECT_EQ(i, n);
        i = 0;
        for (const Recordset::VistaFila f : rs.TodasLasFilas()) {
            // Three cells whatever was supplied, so short and long rows have the same width once
            // stored.
            ASSERT_EQ(f.size(), 3u);
            EXPECT_EQ(f[0].aEntero(), i);
            EXPECT_EQ(rs.TodasLasFilas()[size_t(i)][0].aEntero(), i);
            ++i;
        }
        EXPECT_EQ(i, n);
        if (n > 0) {
            // This comes after all the other reads because moving from a cell may leave it without
            // its value.
            const Valor tomado = std::move(rs.Celda(size_t(n - 1), 0));
            EXPECT_EQ(tomado.aEntero(), n - 1);
        }
    }
}

// Keeping the first rows of an answer, on either side of where its blocks end: the rows kept read
// back as they were, by the cursor and by place, and the answer ends after them; asking to keep more
// than there are keeps them all.
TEST(RecordsetFilas, KeepingTheFirstRowsLeavesThemWholeAndEndsTheAnswerAfterThem)
{
    constexpr size_t porBloque = CeldasLeidas::FilasPorBloque;
    // The cuts fall one row before the end of a block, exactly on it and one row after, then at
    // the end of the third block and one row short of everything. The small cases keep none, some,
    // and more than there are.
    const struct {
        size_t filas, quedan;
    } casos[] = {{0, 0},
                 {5, 0},
                 {5, 3},
                 {5, 9},
                 {3 * porBloque + 7, porBloque - 1},
                 {3 * porBloque + 7, porBloque},
                 {3 * porBloque + 7, porBloque + 1},
                 {3 * porBloque + 7, 3 * porBloque},
                 {3 * porBloque + 7, 3 * porBloque + 6}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.filas) + " rows, " + std::to_string(c.quedan) + " kept");
        // Cells are added one after another with no mark between rows; the width of 2 given here
        // is what divides them into rows.
        CeldasLeidas celdas(2);
        for (size_t i = 0; i < c.filas; ++i) {
            celdas.Agregar(static_cast<long long>(i));
            celdas.Agregar(QStringLiteral("f%1").arg(i));
        }
        Recordset rs({"N", "T"}, std::move(celdas));
        rs.QuedarseConPrimeras(c.quedan);
        const size_t quedan = std::min(c.filas, c.quedan);
        ASSERT_EQ(rs.Filas(), int(quedan));
        size_t i = 0;
        for (; !rs.Fin(); rs.Siguiente(), ++i) {
            EXPECT_EQ(rs["N"].aEntero(), static_cast<long long>(i));
            EXPECT_EQ(rs["T"].aTexto(), QStringLiteral("f%1").arg(i));
            EXPECT_EQ(rs.Celda(i, 0).aEntero(), static_cast<long long>(i));
        }
        EXPECT_EQ(i, quedan);
        EXPECT_EQ(rs.TodasLasFilas().size(), quedan);
        // The cursor stands after the last row kept, and the rows cut off cannot be reached by
        // reading on.
        EXPECT_THROW((void)rs["N"], ErrorBaseDatos);
    }
    // A cursor past the rows kept stands at the end.
    Recordset rs({"N"}, std::vector<Recordset::Fila>{{Valor(1)}, {Valor(2)}, {Valor(3)}});
    // Two steps put the cursor on the third row, which the cut to one row removes. It has to end
    // up at the end and not on a row that is gone; going back to the first still works.
    rs.Siguiente();
    rs.Siguiente();
    rs.QuedarseConPrimeras(1);
    EXPECT_TRUE(rs.Fin());
    rs.Primero();
    EXPECT_EQ(rs["N"].aEntero(), 1);
}

// A reader that stops inside a row, or was made for other columns, has no answer.
TEST(RecordsetFilas, AReaderLeftInsideARowGivesNoAnswer)
{
    CeldasLeidas corta(2);
    corta.Agregar(Valor(1));
    corta.Agregar(Valor(2));
    // Three cells at two to a row leave the second row half filled, and building the Recordset
    // throws instead of filling it with a null.
    corta.Agregar(Valor(3));
    EXPECT_THROW(Recordset({"A", "B"}, std::move(corta)), ErrorBaseDatos);
    // The width alone is enough to refuse it: there are no cells, but the reader was made for
    // three columns and two names are given.
    CeldasLeidas otra(3);
    EXPECT_THROW(Recordset({"A", "B"}, std::move(otra)), ErrorBaseDatos);
    // With the right width, having no cells is a valid answer of no rows, already at its end.
    CeldasLeidas vacia(2);
    const Recordset rs({"A", "B"}, std::move(vacia));
    EXPECT_EQ(rs.Filas(), 0);
    EXPECT_TRUE(rs.Fin());
}

} // namespace
