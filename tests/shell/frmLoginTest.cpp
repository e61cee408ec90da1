/*
 * Drives the login window through its boxes and buttons, then judges a login by the traces it
 * leaves: recorded database calls, message boxes, the globals Sesion and SYSDATA, and the list
 * pasos, where the replaced follow-up steps write their names in the order they run. A test first
 * scripts the server's answers, opens the window, and then calls Ingresar, because a login reads
 * the database during the click itself. One test swaps the scripted answers for a SQLite file, so
 * that the same path runs on real rows.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "Ingreso.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/fLogin.h"
#include "shell/frmLogin.h"
#include "suitedb/SuiteDb.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The answers are scripted under the statement's exact text, so taking the shared constant keeps
// script and window on the same key.
const QString Lectura = SentenciaUsuario;

// The server's answer when the id and the password match a row.
Recordset FilaUsuario(const QString& nombre)
{
    return ScriptedDb::Filas({"Nombre"}, {{Valor(nombre)}});
}

// The column is kept and just the row is left out, so a refusal comes from an empty result and not
// from an unknown column name.
Recordset SinFilas()
{
    return ScriptedDb::Filas({"Nombre"});
}

// The settings hold two entries that differ on purpose: the second has a comma inside its server
// name and an empty DATABASE, so reading the wrong entry or dropping an empty value shows up in
// the tests.
class frmLoginTest : public PruebaIngreso<frmLogin>
{
protected:
    frmLoginTest()
        : PruebaIngreso("[GENERAL]\r\nCONEXIONES=2\r\n"
                        "[CONEXION1]\r\nNOMBRE=Central\r\nSERVER=srv01\r\nDATABASE=Empresa1\r\n"
                        "[CONEXION2]\r\nNOMBRE=Sucursal\r\nSERVER=srv02,1433\r\nDATABASE=\r\n")
    {
    }

    // The base part runs first, and the steps set here then replace what is in PasosIngreso. The
    // version step notes whether the connection is open at that moment and returns true so that
    // the chain goes on.
    void SetUp() override
    {
        PruebaIngreso::SetUp();
        Sesion.FechaVersion = "30-JUL-2024";
        PasosDelIngreso& p = PasosIngreso();
        p.CargarMenu = [this] { pasos << "cargar"; };
        p.VerificarActualizacion = [this] {
            pasos << QStringLiteral("version %1").arg(Conexion.Abierta());
            return true;
        };
    }

    // The entrada value counts from zero, so 1 picks "Sucursal". Text goes in by setText, which
    // bypasses the keyboard, so capitals reach the login as given.
    void Ingresar(frmLogin* f, const QString& usuario, const QString& clave, int entrada = 0)
    {
        f->tUsuario->setText(usuario);
        f->tClave->setText(clave);
        f->tConexion->Seleccionar(entrada);
        f->cIngresar->click();
        procesarTresRondas();
    }
};

// Adds the scripted database and the company row that a successful login reads after the user.
// Tests on the plain fixture have no script in place and reach the SQLite file instead.
class frmLoginGuion : public frmLoginTest
{
protected:
    void SetUp() override
    {
        frmLoginTest::SetUp();
        db = std::make_unique<ScriptedDb>();
        db->ResponderSentencia("SELECT * FROM SYSDATA", FilaSysData());
    }
    // The script goes away before the base part takes down its own set-up, the reverse of SetUp.
    void TearDown() override
    {
        db.reset();
        frmLoginTest::TearDown();
    }
    // Held by pointer so that its life starts and ends inside SetUp and TearDown, not with the
    // fixture object.
    std::unique_ptr<ScriptedDb> db;
};

TEST_F(frmLoginGuion, ShowsTheVersionAndTheEntriesOfTheSettingsFile)
{
    frmLogin* f = Abrir();
    EXPECT_EQ(f->Caption(), QString::fromUtf8("Tramonta Caja ®"));
    EXPECT_EQ(f->Label1->Caption(), "Tramonta Caja");
    EXPECT_EQ(f->tVersion->Caption(), "Version: 1.0.0.550");
    EXPECT_EQ(f->tFecha->Caption(), "De fecha: 30-JUL-2024");
    ASSERT_EQ(f->tConexion->Cantidad(), 2);
    EXPECT_EQ(f->tConexion->Indice(), 0);
    EXPECT_EQ(f->tConexion->Texto(), "Central");
    // Both lists run parallel to the combo box: index 1 gives "srv02,1433" and an empty catalogue.
    // An empty value must keep its place, or later entries would shift.
    EXPECT_EQ(f->Servidores, (QStringList{"srv01", "srv02,1433"}));
    EXPECT_EQ(f->BasesDatos, (QStringList{"Empresa1", ""}));
    EXPECT_EQ(f->tUsuario->maxLength(), 20);
    EXPECT_EQ(f->tClave->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(db->Llamadas().empty());
}

TEST_F(frmLoginGuion, ALoginReadsTheUserByAParameterAndRunsTheChain)
{
    db->ResponderSentencia(Lectura, FilaUsuario(QString::fromUtf8("Ana Pérez")));
    // Set beforehand so that the check further down can tell "left alone" from "never set".
    Sesion.CambiarClave = true;
    frmLogin* f = Abrir();
    Ingresar(f, "ana", "secreta", 0);

    // At least two calls are required because the next lines index the first two: the user, then
    // the company row.
    ASSERT_GE(db->Llamadas().size(), 2u);
    const LlamadaRegistrada& lectura = db->Llamadas()[0];
    EXPECT_FALSE(lectura.procedimiento);
    // The suite's own statement: the row of that id and password, both typed parameters.
    EXPECT_EQ(lectura.describir(), "SELECT Nombre FROM USUARIOS WHERE idUSUARIO = @IdUsuario AND "
                                   "CLAVE = @Clave @IdUsuario=Texto:'ana' @Clave=Texto:'secreta'");
    EXPECT_FALSE(lectura.apertura.ladoServidor);
    EXPECT_EQ(lectura.apertura.tiempoComando, 0);
    EXPECT_EQ(lectura.apertura.tiempoConexion, 0);
    EXPECT_EQ(db->Llamadas()[1].texto, "SELECT * FROM SYSDATA");

    // The order matters: the version step runs with the connection already closed (0), the status
    // bar is filled next, and the menu is shown last. "cargar" is not in the list, so this
    // window's chain does not run that step.
    EXPECT_EQ(pasos, (QStringList{"version 0", QString::fromUtf8("barra Ana Pérez|Central|1.0.0.550"),
                                  "mostrar 1"}));
    EXPECT_EQ(Pantallas::cargada<frmLogin>(), nullptr);
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(terminado.empty());
    EXPECT_EQ(Sesion.NombreUsuario, QString::fromUtf8("Ana Pérez"));
    EXPECT_EQ(Sesion.IdUsuario, "ana");
    EXPECT_EQ(Sesion.Servidor, "srv01");
    EXPECT_TRUE(Sesion.CambiarClave); // not this window's business
    EXPECT_EQ(SYSDATA.NOMCORP, "Empresa Demo");

    auto cadena = LeerCadenaConexion(Sesion.CadenaConexion);
    EXPECT_EQ(cadena.value("provider"), "SQLOLEDB.1");
    EXPECT_EQ(cadena.value("persist security info"), "True");
    EXPECT_EQ(cadena.value("user id"), "qor");
    EXPECT_EQ(cadena.value("initial catalog"), "Empresa1");
    EXPECT_EQ(cadena.value("data source"), "srv01");
    EXPECT_EQ(cadena.value("network library"), "dbmssocn");
    // The connection string kept in the session carries no password key.
    EXPECT_FALSE(cadena.contains("password"));
}

TEST_F(frmLoginGuion, TheCatalogueIsTheEntrysOwnEvenWhenEmpty)
{
    // An answer without rows ends the login after the first read, which leaves one opening to
    // inspect.
    db->ResponderSentencia(Lectura, SinFilas());
    frmLogin* f = Abrir();
    Ingresar(f, "ana", "x", 1);
    ASSERT_EQ(db->Aperturas().size(), 1u);
    auto cadena = LeerCadenaConexion(db->Aperturas()[0].cadena);
    // The key is checked apart from its value, since looking up an absent key would give an empty
    // text too.
    EXPECT_TRUE(cadena.contains("initial catalog"));
    EXPECT_EQ(cadena.value("initial catalog"), "");
    EXPECT_EQ(cadena.value("data source"), "srv02,1433");
}

TEST_F(frmLoginGuion, AWrongUserOrPasswordIsRefusedAndTheWindowStays)
{
    struct Caso {
        const char* nombre;
        Recordset respuesta;
        const char* usuario;
        const char* clave;
    } casos[] = {
        {"unknown user or wrong password", SinFilas(), "nadie", "x"},
        {"empty boxes are sent all the same", SinFilas(), "", ""},
    };
    // One window serves both cases, which also shows that a refusal leaves it ready for another
    // try.
    frmLogin* f = Abrir();
    for (const Caso& c : casos) {
        // Recorded calls and boxes are cleared for each case, so the counts of one below belong to
        // this attempt alone.
        db->Olvidar();
        cajas.Olvidar();
        db->ResponderSentencia(Lectura, c.respuesta);
        Ingresar(f, c.usuario, c.clave);
        ASSERT_EQ(cajas.Mostradas().size(), 1u) << c.nombre;
        EXPECT_EQ(cajas.Mostradas()[0].texto, "USUARIO O CLAVE INVALIDA") << c.nombre;
        EXPECT_EQ(cajas.Mostradas()[0].titulo, "ERROR") << c.nombre;
        ASSERT_EQ(db->Llamadas().size(), 1u) << c.nombre;
        EXPECT_EQ(db->Llamadas()[0].parametro("@IdUsuario")->aTexto(), c.usuario) << c.nombre;
        EXPECT_EQ(db->Llamadas()[0].parametro("@Clave")->aTexto(), c.clave) << c.nombre;
        EXPECT_FALSE(Conexion.Abierta()) << c.nombre;
        EXPECT_EQ(Pantallas::cargada<frmLogin>(), f) << c.nombre;
        EXPECT_EQ(f->tUsuario->text(), c.usuario) << c.nombre;
    }
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_TRUE(Sesion.IdUsuario.isEmpty());
}

TEST_F(frmLoginGuion, AFailedOpenStopsTheLogin)
{
    frmLogin* f = Abrir();
    // The failure strikes at the opening, before a statement can be sent, so the call list stays
    // empty. Informaciones joins title and text as "title: text".
    db->FallarApertura("No se pudo conectar con srv01");
    Ingresar(f, "ana", "x");
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se pudo conectar con srv01"});
    EXPECT_TRUE(db->Llamadas().empty());
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_EQ(Pantallas::cargada<frmLogin>(), f);
}

TEST_F(frmLoginGuion, TheAutomaticLoginRunsOnActivation)
{
    // These fields must be set before the window opens, because the login starts by itself on
    // activation. The connection "1" counts from zero and so leads to the second entry, srv02.
    Sesion.AutoIngreso = 1;
    Sesion.UsuarioCmd = "Ana";
    Sesion.ClaveCmd = "Secreta";
    Sesion.ConexionCmd = "1";
    db->ResponderSentencia(Lectura, FilaUsuario("Ana"));
    Abrir();
    ASSERT_FALSE(db->Llamadas().empty());
    EXPECT_EQ(db->Llamadas()[0].parametro("@IdUsuario")->aTexto(), "Ana");
    EXPECT_EQ(Sesion.Servidor, "srv02,1433");
    EXPECT_EQ(Pantallas::cargada<frmLogin>(), nullptr);
}

TEST_F(frmLoginGuion, SalirAndTheCloseBoxEndTheProgram)
{
    frmLogin* f = Abrir();
    f->cSalir->click();
    // The recorder notes the exit code without ending the process, so the window is still there to
    // be closed and a second 0 follows.
    EXPECT_EQ(terminado, std::vector<int>{0});
    f->close();
    procesarTresRondas();
    EXPECT_EQ(terminado, (std::vector<int>{0, 0}));
}

TEST_F(frmLoginTest, TheDemoUsersLogInOnTheStandInDatabase)
{
    PrepararSuiteDb();
    // The settings are written again before the window opens, so its list is filled from this
    // single entry.
    EscribirArchivo(dir.archivo("Velora.ini"),
                    "[GENERAL]\r\nCONEXIONES=1\r\n[CONEXION1]\r\nNOMBRE=Demo\r\nSERVER=sqlite:" +
                        dir.archivo("suite.db").toUtf8() + "\r\nDATABASE=TramontaOne\r\n",
                    0644);
    frmLogin* f = Abrir();
    Ingresar(f, "demo", "demo2025");
    EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: USUARIO O CLAVE INVALIDA"});
    EXPECT_TRUE(pasos.isEmpty());

    // A wrong user with a valid password, then a valid user with one capital too many: the
    // comparison is case-sensitive.
    for (const auto& [usuario, clave] : {std::pair{"nadie", "demo2024"}, std::pair{"demo", "Demo2024"}}) {
        cajas.Olvidar();
        Ingresar(f, usuario, clave);
        EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: USUARIO O CLAVE INVALIDA"}) << usuario << clave;
    }

    cajas.Olvidar();
    Ingresar(f, "demo", "demo2024");
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmLogin>(), nullptr);
    EXPECT_EQ(Sesion.IdUsuario, "demo");
    EXPECT_EQ(Sesion.NombreUsuario, QString::fromUtf8("Supervisor de Demostración"));
    EXPECT_FALSE(SYSDATA.NOMCORP.isEmpty());
    // The same number of steps as in the scripted login, so both databases lead through the whole
    // chain.
    EXPECT_EQ(pasos.size(), 3);
}

} // namespace
