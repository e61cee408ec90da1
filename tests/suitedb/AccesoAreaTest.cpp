/*
 * Exercises the login, permission and workstation checks of the test database through the real
 * connection layer. SetUp prepares a database file in a temporary directory and points the
 * session's connection string at it, so the helpers must run after it. Ingresar and Permiso build
 * a procedure call and pass it to Llamar, which opens the connection for that one command. Tests
 * change rows with plain SQL and then ask the procedures again, so state passes from call to call
 * only through the database file.
 */
#include <gtest/gtest.h>

#include <QSysInfo>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "suitedb/SuiteDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class AccesoArea : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaSuiteDb(dir.archivo("acceso.db"));
    }
    void TearDown() override { CerrarConexion(); }

    Recordset Llamar(const Comando& c)
    {
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function that
        // returns a Recordset cannot compile.
        EXPECT_TRUE(AbrirConexion());
        // Lives until the function ends. The returned Recordset is built before locals are
        // destroyed, so the command has already run when this guard goes.
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }
    Recordset Ingresar(const QString& usuario, const QString& clave)
    {
        return Llamar(Comando::Procedimiento("qorGetUsuarios")
                          .Param("@Opcion", QStringLiteral("03"))
                          .Param("@IdUsuario", usuario)
                          .Param("@Contrasena", clave)
                          .Param("@Modulo", QStringLiteral("TQ")));
    }
    // Answers the ERROR column as a number, where 1 means granted and 0 refused, the reverse of
    // what the column's name suggests.
    long long Permiso(const QString& usuario, const QString& opcion, const QString& especial = {})
    {
        Recordset rs = Llamar(Comando::Procedimiento("qorPermisos")
                                  .Param("@USUARIO", usuario)
                                  .Param("@IDMENU", opcion)
                                  .Param("@Especial", especial));
        return rs["ERROR"].aEntero();
    }

    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(AccesoArea, TheLoginChecksTheHashedPassword)
{
    Recordset ok = Ingresar("demo", "demo2024");
    EXPECT_EQ(ok["Error"].aTexto(), "");
    EXPECT_EQ(ok["Usuario"].aTexto(), QString::fromUtf8("Supervisor de Demostración"));
    EXPECT_EQ(ok["ResetPassword"].aEntero(), 0);
    EXPECT_EQ(Ingresar("nuevo", "nuevo2024")["ResetPassword"].aEntero(), 1);

    // A wrong password and an unknown user get the same answer.
    QString mala = Ingresar("demo", "demo2025")["Error"].aTexto();
    // Without this check the comparisons below would also pass if every login were accepted with
    // an empty error.
    EXPECT_FALSE(mala.isEmpty());
    EXPECT_EQ(Ingresar("nadie", "demo2024")["Error"].aTexto(), mala);
    EXPECT_EQ(Ingresar("demo", "")["Error"].aTexto(), mala);

    // Nothing in the table reads as the password itself.
    Recordset filas = Llamar(Comando::Sentencia("SELECT * FROM Usuarios"));
    // The passwords used in these tests end in 2024, so one substring is enough to look for them
    // in every column of every user.
    for (; !filas.Fin(); filas.Siguiente())
        for (const QString& col : filas.Columnas())
            EXPECT_FALSE(filas[col].textoONada().contains("2024")) << col.toStdString();
}

TEST_F(AccesoArea, AnInactiveUserIsRefused)
{
    Llamar(Comando::Sentencia("UPDATE Usuarios SET Activo = 0 WHERE IdUsuario = 'cajero'"));
    EXPECT_TRUE(Ingresar("cajero", "caja2024")["Error"].aTexto().contains("inactivo"));
    // The same question gets 1 in the next test while the user is active, so the 0 comes from the
    // update above.
    EXPECT_EQ(Permiso("cajero", "XM01"), 0);
}

TEST_F(AccesoArea, PermissionsFollowTheUsersRights)
{
    EXPECT_EQ(Permiso("demo", "XC00"), 1);
    // User and option are matched without regard to case.
    EXPECT_EQ(Permiso("DEMO", "xe01"), 1);
    EXPECT_EQ(Permiso("cajero", "XM01"), 1);
    EXPECT_EQ(Permiso("cajero", "XC00"), 0);
    // The user holds the plain option XM01, but naming a special right on it asks for more and is
    // refused.
    EXPECT_EQ(Permiso("cajero", "XM01", "ANULAR"), 0);
    EXPECT_EQ(Permiso("nadie", "XM01"), 0);
}

TEST_F(AccesoArea, TheLastLoginStampRunsWithTheServersClock)
{
    // One second of slack covers a stamp stored without its fraction: 10:00:05.700 kept as
    // 10:00:05 is still later than 10:00:04.700.
    QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    Llamar(Comando::Sentencia("UPDATE Usuarios SET LastLogin = GETDATE() WHERE IdUsuario = @IdUsuario")
               .Param("@IdUsuario", QStringLiteral("cajero")));
    Recordset rs = Llamar(Comando::Sentencia("SELECT IdUsuario, LastLogin FROM Usuarios ORDER BY IdUsuario"));
    for (; !rs.Fin(); rs.Siguiente()) {
        if (rs["IdUsuario"].aTexto() == "cajero")
            EXPECT_GE(rs["LastLogin"].aFechaHora(), antes);
        else
            EXPECT_TRUE(rs["LastLogin"].esNulo());
    }
}

TEST_F(AccesoArea, ThisWorkstationIsAuthorisedAsARegister)
{
    // Host name up to its first dot, in capitals, at most 15 characters: "caja-01.local" becomes
    // "CAJA-01".
    QString equipo = QSysInfo::machineHostName().section(u'.', 0, 0).toUpper().left(15);
    auto validar = [&](const QString& nombre) {
        return Llamar(Comando::Procedimiento("qorGetCajas")
                          .Param("@Opcion", QStringLiteral("42"))
                          .Param("@IdEquipo", nombre))["Error"]
            .aTexto();
    };
    EXPECT_EQ(validar(equipo), "");
    EXPECT_EQ(validar(equipo.toLower()), "");
    EXPECT_TRUE(validar("OTRO-EQUIPO").contains("OTRO-EQUIPO"));
    EXPECT_EQ(Llamar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", QStringLiteral("03")))["Error"]
                  .aTexto(),
              "");
}

} // namespace
