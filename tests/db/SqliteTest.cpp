/*
 * Runs the SQLite back end through the program's own connection calls and checks what comes back.
 * The fixture points the session's connection string at a file in a temporary directory, then
 * registers the script that fills that file and a procedure handler; a test opens the connection,
 * executes a Comando and reads the Recordset. Registration has to come before AbrirConexion,
 * because the tables come from the registered script. Connection string, connection and
 * registrations are shared by the whole process, so they are set again before each test. The later
 * tests write rows of their own and check how stored text turns into typed values according to the
 * column's declared type.
 */
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class SqliteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion.CadenaConexion =
            QStringLiteral("Provider=SQLOLEDB.1;Data Source=sqlite:") + dir.archivo("b.db");
        // Row 1 has a value in each column and row 2 has Null for the amount and the date, so the
        // tests can read both cases from one table.
        RegistrarCreacionBase([](sqlite3* db) {
            EjecutarScriptSqlite(
                db, "CREATE TABLE Cajas (IdCaja INTEGER PRIMARY KEY, Descripcion TEXT, "
                    "Fondo DECIMAL(18,2), Abierta BIT, Apertura DATETIME);"
                    "INSERT INTO Cajas VALUES (1, 'Caja Uno', '150.25', 1, '2024-07-30 08:00:00');"
                    "INSERT INTO Cajas VALUES (2, 'Cajá Dos ñ', NULL, 0, NULL);");
        });
        // The handler asks for "@idcaja" and "opcion" while the caller sends "@IdCaja" and
        // "@OPCION", so parameters must be found whatever their case and with or without the at
        // sign. The comparison with '03' also checks the type: had the text become the number 3,
        // no row would come back.
        RegistrarProcedimiento("qorGetCajasPrueba", [](ContextoProcedimiento& c) {
            return c.Consultar(
                "SELECT IdCaja, Descripcion, Fondo FROM Cajas WHERE IdCaja = @IdCaja AND @Opcion = '03'",
                {{"@IdCaja", Valor(c.Entero("@idcaja"))}, {"@Opcion", Valor(c.Texto("opcion"))}});
        });
    }
    void TearDown() override
    {
        // The connection closes here, before the fixture's members are destroyed, so the temporary
        // directory is still there while the file is open.
        CerrarConexion();
        RegistrarCreacionBase({});
    }
    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(SqliteTest, ARegisteredHandlerRunsWithTypedParametersWhateverTheCase)
{
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Procedimiento("QORGETCAJASPRUEBA")
                                         .Param("@OPCION", QStringLiteral("03"))
                                         .Param("@IdCaja", 1));
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["descripcion"].aTexto(), "Caja Uno");
    EXPECT_EQ(rs["Fondo"].tipo(), Valor::Tipo::Decimal);
    EXPECT_EQ(rs["Fondo"].aDecimal(), *Decimal::leer("150.25"));
}

TEST_F(SqliteTest, AParameterisedStatementBindsItsValues)
{
    ASSERT_TRUE(AbrirConexion());
    // The statement says @d and the parameter is given as @D: names are matched without regard to
    // case. The accented search text must also reach the file unchanged, or no row is found.
    Recordset rs = Conexion.Ejecutar(
        Comando::Sentencia("SELECT Descripcion, Fondo, Abierta, Apertura FROM Cajas WHERE Descripcion = @d")
            .Param("@D", QStringLiteral("Cajá Dos ñ")));
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["Descripcion"].aTexto(), "Cajá Dos ñ");
    EXPECT_TRUE(rs["Fondo"].esNulo());
    EXPECT_EQ(rs["Abierta"].aBooleano(), false);
    EXPECT_TRUE(rs["Apertura"].esNulo());
    Recordset uno = Conexion.Ejecutar(
        Comando::Sentencia("SELECT Apertura, Abierta FROM Cajas WHERE IdCaja = @Id").Param("@Id", 1));
    EXPECT_EQ(uno["Apertura"].aFechaHora(), QDateTime(QDate(2024, 7, 30), QTime(8, 0)));
    // SQLite has no boolean storage and keeps a 1 here; the type has to come from the column's
    // declaration as BIT.
    EXPECT_EQ(uno["Abierta"].tipo(), Valor::Tipo::Booleano);
}

TEST_F(SqliteTest, AValueNeverBecomesPartOfTheStatement)
{
    ASSERT_TRUE(AbrirConexion());
    // Spliced into the text, this value would make the condition true for both rows and the count
    // 2. Bound as a value it is compared as one odd description, and the count is 0.
    Recordset rs =
        Conexion.Ejecutar(Comando::Sentencia("SELECT COUNT(*) AS N FROM Cajas WHERE Descripcion = @d")
                              .Param("@d", QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(rs["N"].aEntero(), 0);
}

TEST_F(SqliteTest, ServerDateAnswersTheMachineTime)
{
    // The second of margin on each side allows for an answer in whole seconds: asked at
    // 10:00:00.900 and answered 10:00:00, it is still later than 09:59:59.900.
    QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    QDateTime f = FechaServidor();
    EXPECT_GE(f, antes);
    EXPECT_LE(f, QDateTime::currentDateTime().addSecs(1));
    // No test code opened a connection before asking for the date, and the call must not leave one
    // open behind it.
    EXPECT_FALSE(Conexion.Abierta());
}

// The program leaves the stand-in's set-up to the first file it opens: a set-up that never ran would
// leave the file without its tables and the calls without their handlers.
TEST_F(SqliteTest, WhatIsLeftToBePreparedRunsOnceRightBeforeTheFirstFileOpens)
{
    int veces = 0;
    // The lambda counts its runs in a local variable, so it has to run before this test ends; the
    // opening below sees to that.
    PrepararAntesDeAbrir([&] {
        ++veces;
        RegistrarCreacionBase([](sqlite3* db) {
            EjecutarScriptSqlite(db, "CREATE TABLE Preparada (N INTEGER); INSERT INTO Preparada VALUES (7);");
        });
        RegistrarProcedimiento("qorPreparadaPrueba", [](ContextoProcedimiento& c) {
            return c.Consultar("SELECT N FROM Preparada");
        });
    });
    EXPECT_EQ(veces, 0);
    EXPECT_FALSE(ProcedimientoRegistrado("qorPreparadaPrueba"));
    ASSERT_TRUE(AbrirConexion());
    EXPECT_EQ(veces, 1);
    EXPECT_EQ(Conexion.Ejecutar(Comando::Procedimiento("qorPreparadaPrueba"))["N"].aEntero(), 7);
    // Closing and opening again must find the same file with its row. A second run of the creation
    // script would fail, since its CREATE TABLE has no IF NOT EXISTS.
    CerrarConexion();
    ASSERT_TRUE(AbrirConexion());
    EXPECT_EQ(Conexion.Ejecutar(Comando::Procedimiento("qorPreparadaPrueba"))["N"].aEntero(), 7);
    EXPECT_EQ(veces, 1);
}

TEST_F(SqliteTest, AnUnknownProcedureOrAMissingParameterFailsTheCommand)
{
    ASSERT_TRUE(AbrirConexion());
    EXPECT_THROW(Conexion.Ejecutar(Comando::Procedimiento("qorNoExiste")), ErrorBaseDatos);
    // SQLite by itself treats a parameter left unbound as Null, which would quietly match no row;
    // the back end must report it as an error instead.
    EXPECT_THROW(Conexion.Ejecutar(Comando::Sentencia("SELECT * FROM Cajas WHERE IdCaja = @Id")),
                 ErrorBaseDatos);
}

TEST_F(SqliteTest, ReadRowsOutliveTheConnectionBeingReplaced)
{
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT IdCaja FROM Cajas ORDER BY IdCaja"));
    // Opens again without closing first, then closes: the rows already read must depend on neither
    // connection.
    ASSERT_TRUE(AbrirConexion());
    CerrarConexion();
    EXPECT_EQ(rs["IdCaja"].aEntero(), 1);
    rs.Siguiente();
    EXPECT_EQ(rs["IdCaja"].aEntero(), 2);
}

// Every value of a column read row after row as it is stored, whatever the rows before it held:
// texts that repeat or differ in one character, accents, blanks, Null, and dates and amounts written
// in each way the file may hold them.
TEST_F(SqliteTest, EachRowReadsItsOwnValues)
{
    ASSERT_TRUE(AbrirConexion());
    // SQLite gives a declared type containing TEXT text affinity, so "12." and ".5" stay in the
    // file as written. A plain DECIMAL column would turn them into numbers before they could be
    // read back.
    Conexion.Ejecutar(Comando::Sentencia(
        "CREATE TABLE Filas (N INTEGER PRIMARY KEY, T TEXT, F DATETIME, D DECIMAL_TEXT(18,2))"));
    // The text, date and amount as written to the file, followed by the date and amount expected
    // on reading.
    struct Caso {
        Valor t;
        const char* f;
        const char* d;
        QDateTime fecha;
        const char* decimal;
    };
    const QDateTime ocho(QDate(2024, 7, 30), QTime(8, 0));
    // The order matters, as neighbouring rows are meant to be confused if a value is carried over:
    // "PC" follows a Null, and "PCA" follows "PCA " with its trailing blank. Dates may be
    // surrounded by spaces, a tab, a line feed or a no-break space; ".250" adds 250 milliseconds,
    // and a date alone reads as midnight.
    const std::vector<Caso> casos = {
        {QStringLiteral("PCA"), "2024-07-30 08:00:00", "150.25", ocho, "150.25"},
        {QStringLiteral("PCA"), "2024-07-30 08:00:00", "150.25", ocho, "150.25"},
        {QStringLiteral("PCB"), "2024-07-30T08:00:00", "-0.5", ocho, "-0.5"},
        {QStringLiteral("PCÁ"), " 2024-07-30 08:00:00.250 ", "12.", ocho.addMSecs(250), "12"},
        {QStringLiteral("PCÁ"), "2024-07-30", ".5", QDateTime(QDate(2024, 7, 30), QTime(0, 0)), "0.5"},
        {QStringLiteral(""), "\t2024-07-30 08:00:01\n", "0", ocho.addSecs(1), "0"},
        {QStringLiteral(""), "\u00a02024-07-30 08:00:02", "7", ocho.addSecs(2), "7"},
        {Valor(), "2024-07-30 08:00:02", "7", ocho.addSecs(2), "7"},
        {QStringLiteral("PC"), "2024-07-30 08:00:02", "7", ocho.addSecs(2), "7"},
        {QStringLiteral("PCA "), "2024-07-30 08:00:02", "7", ocho.addSecs(2), "7"},
        {QStringLiteral("PCA"), "2024-07-30 08:00:02", "7", ocho.addSecs(2), "7"},
    };
    // The index is stored as N, so ORDER BY N returns the rows in the order of the list they are
    // compared with.
    for (size_t i = 0; i < casos.size(); ++i)
        Conexion.Ejecutar(Comando::Sentencia("INSERT INTO Filas VALUES (@n, @t, @f, @d)")
                              .Param("@n", int(i))
                              .Param("@t", casos[i].t)
                              .Param("@f", QString::fromUtf8(casos[i].f))
                              .Param("@d", QString::fromUtf8(casos[i].d)));
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT T, F, D FROM Filas ORDER BY N"));
    ASSERT_EQ(rs.Filas(), int(casos.size()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(rs["T"], c.t);
        EXPECT_EQ(rs["F"], Valor(c.fecha));
        EXPECT_EQ(rs["D"], Valor(*Decimal::leer(c.decimal)));
        rs.Siguiente();
    }
}

// A long answer whose texts keep changing, as names do: each reads as stored, compares with the same
// text held any other way, converts as text does, and a cell copied out of the answer outlives it
// and its connection.
TEST_F(SqliteTest, TheTextsOfALongAnswerReadAsStoredAndOutliveIt)
{
    ASSERT_TRUE(AbrirConexion());
    Conexion.Ejecutar(Comando::Sentencia("CREATE TABLE Nombres (N INTEGER PRIMARY KEY, T TEXT)"));
    std::vector<QString> guardados;
    for (int i = 0; i < 3000; ++i) {
        QString t;
        // The first matching branch wins: row 3 holds "39", row 5 is empty, and row 38, which
        // meets both conditions, holds "494". Row 1500 leaves remainders 2 and 4, so it does reach
        // the long text.
        if (i % 7 == 3)
            t = QString::number(i * 13); // a number kept as text
        else if (i % 11 == 5)
            t = QStringLiteral("");
        else if (i == 1500)
            t = QString(70000, QLatin1Char('x')) + QStringLiteral("ñ"); // longer than any block
        else
            t = QStringLiteral("CLIENTE Ñandú %1 de Peñas").arg(i);
        guardados.push_back(t);
    }
    for (size_t i = 0; i < guardados.size(); ++i)
        Conexion.Ejecutar(Comando::Sentencia("INSERT INTO Nombres VALUES (@n, @t)")
                              .Param("@n", int(i))
                              .Param("@t", guardados[i]));
    // Bytes that are not UTF-8 read as the replacement character, so two such texts are equal.
    Conexion.Ejecutar(Comando::Sentencia("INSERT INTO Nombres VALUES (3000, CAST(X'41FF' AS TEXT))"));
    // Keys 3000 and 3001 sort after the 3000 texts numbered from 0, so the loop below ends exactly
    // on the first of these two rows.
    Conexion.Ejecutar(Comando::Sentencia("INSERT INTO Nombres VALUES (3001, CAST(X'41FE' AS TEXT))"));
    std::vector<std::pair<size_t, Valor>> copias;
    {
        // The answer lives only in this block; the copies are checked after it is gone and the
        // connection closed.
        Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT T FROM Nombres ORDER BY N"));
        ASSERT_EQ(rs.Filas(), int(guardados.size()) + 2);
        for (size_t i = 0; i < guardados.size(); ++i, rs.Siguiente()) {
            const QString& esperado = guardados[i];
            const Valor& t = rs["T"];
            ASSERT_EQ(t.aTexto(), esperado) << "row " << i;
            // Equality is tried with the cell on either side, and then against a text one
            // character longer, which must differ.
            EXPECT_TRUE(t == Valor(esperado)) << "row " << i;
            EXPECT_TRUE(Valor(esperado) == t) << "row " << i;
            EXPECT_FALSE(t == Valor(esperado + QLatin1Char('.'))) << "row " << i;
            if (i % 7 == 3) {
                EXPECT_EQ(t.aEntero(), static_cast<long long>(i) * 13);
            }
            // Takes every hundredth row, the long text of row 1500 among them.
            if (i % 100 == 0 || i == 1500)
                copias.emplace_back(i, t);
        }
        // Copied by value because the recordset moves on to the next row before the two are
        // compared.
        const Valor a = rs["T"];
        rs.Siguiente();
        EXPECT_EQ(a.aTexto(), QStringLiteral("A\uFFFD"));
        EXPECT_TRUE(a == rs["T"]);
        EXPECT_FALSE(a == Valor(QStringLiteral("A")));
    }
    CerrarConexion();
    for (const auto& [i, v] : copias)
        EXPECT_EQ(v.aTexto(), guardados[i]) << "row " << i;
}

// A value the column's type cannot hold: an amount that is not a number stays text, a date that is
// not one fails the read.
TEST_F(SqliteTest, AValueItsColumnCannotHoldIsTextOrAFailure)
{
    ASSERT_TRUE(AbrirConexion());
    Conexion.Ejecutar(Comando::Sentencia("CREATE TABLE Malas (F DATETIME, D DECIMAL_TEXT(18,2))"));
    Conexion.Ejecutar(Comando::Sentencia("INSERT INTO Malas VALUES ('2024-07-30', 'doce')"));
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT D FROM Malas"));
    EXPECT_EQ(rs["D"], Valor(QStringLiteral("doce")));
    // Each text breaks one rule: a day that does not exist, an hour of one digit, the day written
    // first, a fraction of one digit where ".250" is read, no date at all, a letter after the date
    // where a blank is accepted, and an hour, minute or second past its range.
    for (const char* fecha :
         {"2024-02-30", "2024-07-30 8:00:00", "30-07-2024", "2024-07-30 08:00:00.5", "fecha",
          "2024-07-30\u00e1", "2024-07-30 24:00:00", "2024-07-30 23:60:00", "2024-07-30 23:59:60"}) {
        SCOPED_TRACE(fecha);
        // The update stands outside the expectation because storing the text must succeed; it is
        // the later SELECT that throws, already on execution and before any cell is asked for. The
        // connection must remain usable for the next text.
        Conexion.Ejecutar(
            Comando::Sentencia("UPDATE Malas SET F = @f").Param("@f", QString::fromUtf8(fecha)));
        EXPECT_THROW(Conexion.Ejecutar(Comando::Sentencia("SELECT F FROM Malas")), ErrorBaseDatos);
    }
}

} // namespace
