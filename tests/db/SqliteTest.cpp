#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace {

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sesion.CadenaConexion = QStringLiteral("Provider=SQLOLEDB.1;Data Source=sqlite:") + dir.archivo("b.db");
        RegistrarCreacionBase([](sqlite3* db) {
            EjecutarScriptSqlite(db, "CREATE TABLE Cajas (IdCaja INTEGER PRIMARY KEY, Descripcion TEXT, "
                                     "Fondo DECIMAL(18,2), Abierta BIT, Apertura DATETIME);"
                                     "INSERT INTO Cajas VALUES (1, 'Caja Uno', '150.25', 1, '2024-07-30 08:00:00');"
                                     "INSERT INTO Cajas VALUES (2, 'Cajá Dos ñ', NULL, 0, NULL);");
        });
        RegistrarProcedimiento("qorGetCajasPrueba", [](ContextoProcedimiento& c) {
            return c.Consultar("SELECT IdCaja, Descripcion, Fondo FROM Cajas WHERE IdCaja = @IdCaja AND @Opcion = '03'",
                               {{"@IdCaja", Valor(c.Entero("@idcaja"))}, {"@Opcion", Valor(c.Texto("opcion"))}});
        });
    }
    void TearDown() override
    {
        CerrarConexion();
        RegistrarCreacionBase({});
    }
    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(SqliteTest, ARegisteredHandlerRunsWithTypedParametersWhateverTheCase)
{
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(
        Comando::Procedimiento("QORGETCAJASPRUEBA").Param("@OPCION", QStringLiteral("03")).Param("@IdCaja", 1));
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["descripcion"].aTexto(), "Caja Uno");
    EXPECT_EQ(rs["Fondo"].tipo(), Valor::Tipo::Decimal);
    EXPECT_EQ(rs["Fondo"].aDecimal(), *Decimal::leer("150.25"));
}

TEST_F(SqliteTest, AParameterisedStatementBindsItsValues)
{
    ASSERT_TRUE(AbrirConexion());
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
    EXPECT_EQ(uno["Abierta"].tipo(), Valor::Tipo::Booleano);
}

TEST_F(SqliteTest, AValueNeverBecomesPartOfTheStatement)
{
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT COUNT(*) AS N FROM Cajas WHERE Descripcion = @d")
                                         .Param("@d", QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(rs["N"].aEntero(), 0);
}

TEST_F(SqliteTest, ServerDateAnswersTheMachineTime)
{
    QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    QDateTime f = FechaServidor();
    EXPECT_GE(f, antes);
    EXPECT_LE(f, QDateTime::currentDateTime().addSecs(1));
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(SqliteTest, AnUnknownProcedureOrAMissingParameterFailsTheCommand)
{
    ASSERT_TRUE(AbrirConexion());
    EXPECT_THROW(Conexion.Ejecutar(Comando::Procedimiento("qorNoExiste")), ErrorBaseDatos);
    EXPECT_THROW(Conexion.Ejecutar(Comando::Sentencia("SELECT * FROM Cajas WHERE IdCaja = @Id")), ErrorBaseDatos);
}

TEST_F(SqliteTest, ReadRowsOutliveTheConnectionBeingReplaced)
{
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT IdCaja FROM Cajas ORDER BY IdCaja"));
    ASSERT_TRUE(AbrirConexion());
    CerrarConexion();
    EXPECT_EQ(rs["IdCaja"].aEntero(), 1);
    rs.Siguiente();
    EXPECT_EQ(rs["IdCaja"].aEntero(), 2);
}

} // namespace
