/*
 * Drives the login window from its list of connections to the steps that follow an accepted login.
 * A click on cLogIn, or the automatic login on activation, checks the fields and the chosen entry,
 * asks qorGetUsuarios and, if accepted, loads the menu, reads SYSDATA, stamps LastLogin, checks
 * the version and shows the main window. The steps are replaceable functions that write to pasos,
 * which lets the tests check their order and how many database calls came before them. A refusal
 * at any early point must leave the window open and pasos empty.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Ingreso.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/fLogin.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Stands in for the connection list: another screen of the program.
class frmPrueba_Conexiones : public Pantalla
{
public:
    frmPrueba_Conexiones() : Pantalla(QStringLiteral("frmPrueba_Conexiones")) {}
};

// The entries differ on purpose: the first names a DATABASE that the login must ignore, the second
// has a port in its server and no WEBSERVICE key, and the third is marked as a web service, which
// the login does not support.
const QByteArray VeloraIni =
    "[GENERAL]\r\nCONEXIONES=3\r\n"
    "[CONEXION1]\r\nNOMBRE=Central\r\nSERVER=srv01\r\nDATABASE=Otra\r\nWEBSERVICE=0\r\n"
    "[CONEXION2]\r\nNOMBRE=Sucursal\r\nSERVER=srv02,1433\r\nDATABASE=\r\n"
    "[CONEXION3]\r\nNOMBRE=Web\r\nSERVER=srv03\r\nWEBSERVICE=1\r\n";

// By default there is no user name and no demand for a new password, which is all a refusal needs.
Recordset RespuestaIngreso(const QString& error, const QString& usuario = {}, int reset = 0)
{
    return ScriptedDb::Filas({"Error", "Usuario", "ResetPassword"},
                             {{Valor(error), Valor(usuario), Valor(reset)}});
}

class fLoginTest : public PruebaIngreso<fLogin>
{
protected:
    fLoginTest() : PruebaIngreso(VeloraIni) {}

    void SetUp() override
    {
        // The base goes first and the steps are replaced afterwards. The entries "barra",
        // "mostrar" and "clave" that appear in pasos are not written by this class.
        PruebaIngreso::SetUp();
        db.ResponderSentencia("SELECT * FROM SYSDATA", FilaSysData());
        PasosDelIngreso& p = PasosIngreso();
        p.CargarMenu = [this] {
            // Notes the number of database calls so far and whether the shared connection is open,
            // so "menu 1 1" means that just the login call was made and the connection is still
            // open.
            pasos << QStringLiteral("menu %1 %2").arg(db.Llamadas().size()).arg(Conexion.Abierta());
        };
        p.VerificarActualizacion = [this] {
            pasos << QStringLiteral("version %1").arg(db.Llamadas().size());
            // True lets the chain go on to the status bar and the main window.
            return true;
        };
        p.ListaConexiones = [] { return Pantallas::de<frmPrueba_Conexiones>(); };
    }

    void Escribir(fLogin* f, const QString& usuario, const QString& clave, int entrada = 0)
    {
        // setText sends no key events, so capitals stay as given here; typed letters are covered
        // by a test of their own.
        f->tUsuario->setText(usuario);
        f->tClave->setText(clave);
        f->IdConexion->Seleccionar(entrada);
    }

    ScriptedDb db;
};

TEST_F(fLoginTest, ListsTheEntriesOfTheSettingsFileAndSelectsTheFirst)
{
    fLogin* f = Abrir();
    ASSERT_EQ(f->IdConexion->Cantidad(), 3);
    EXPECT_EQ(f->IdConexion->Indice(), 0);
    EXPECT_EQ(f->IdConexion->Texto(), "Central");
    EXPECT_EQ(f->IdConexion->Columna(1, 1), "srv02,1433");
    EXPECT_EQ(f->IdConexion->Columna(2, 5), "1");
    EXPECT_EQ(Sesion.ArchivoIni, dir.archivo("Velora.ini"));
    EXPECT_FALSE(Sesion.CambiarClave);
    // Opening the window reads the settings file and must not touch the database.
    EXPECT_TRUE(db.Llamadas().empty());

    EscribirArchivo(dir.archivo("Velora.ini"), "[CONEXION1]\nNOMBRE=x\n", 0644); // no GENERAL section
    f->CargarConexiones();
    // The count comes from CONEXIONES in GENERAL. Without it the list is empty, even though a
    // CONEXION1 section exists.
    EXPECT_EQ(f->IdConexion->Cantidad(), 0);
}

TEST_F(fLoginTest, EmptyUserOrPasswordAndWebServiceEntriesNeverReachTheDatabase)
{
    fLogin* f = Abrir();
    struct Caso {
        const char* usuario;
        const char* clave;
        int entrada;
        const char* mensaje;
    } casos[] = {
        {"", "x", 0, "Error: Ingrese codigo de usuario"},
        {"ana", "", 0, "Error: Ingrese su contraseña"},
        {"ana", "x", 2, "Error: No implementado"},
    };
    // The window stays loaded after each message, so the same one serves all the cases. Index 2 is
    // the entry with WEBSERVICE=1.
    for (const auto& c : casos) {
        cajas.Olvidar();
        Escribir(f, c.usuario, c.clave, c.entrada);
        f->cLogIn->click();
        EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_TRUE(Pantallas::cargada<fLogin>());
    }
    EXPECT_TRUE(db.Aperturas().empty());
    EXPECT_TRUE(db.Llamadas().empty());
    EXPECT_TRUE(pasos.isEmpty());
}

TEST_F(fLoginTest, AServerValueEditedIntoTheFileThatWouldAddConnectionKeysIsRefused)
{
    // In a connection string ";" ends a pair and "=" separates key from value, so the first server
    // would bring its own User ID and Initial Catalog. The second has just the "=", which shows
    // that either character is enough. Writing the file directly goes round the entry form, so the
    // login has to check again.
    EscribirArchivo(dir.archivo("Velora.ini"),
                    "[GENERAL]\r\nCONEXIONES=2\r\n"
                    "[CONEXION1]\r\nNOMBRE=Central\r\nSERVER=host;User ID=sa;Initial Catalog=master\r\n"
                    "[CONEXION2]\r\nNOMBRE=Otra\r\nSERVER=srv02=1\r\n",
                    0644);
    fLogin* f = Abrir();
    for (int entrada : {0, 1}) {
        cajas.Olvidar();
        Escribir(f, "ana", "x", entrada);
        f->cLogIn->click();
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{"Error: El servidor no puede contener \";\", \"=\" ni caracteres de control"});
    }
    EXPECT_TRUE(db.Aperturas().empty()) << "nothing opens with such a connection string";
    EXPECT_TRUE(pasos.isEmpty());
}

TEST_F(fLoginTest, ALoginRunsTheChainInItsOrder)
{
    db.Responder("qorGetUsuarios", "03", RespuestaIngreso("", "Ana Pérez"));
    fLogin* f = Abrir();
    Escribir(f, "Ana", "secreta", 1);
    f->cLogIn->click();

    // Stops the test before the indexing below if a call is missing.
    ASSERT_GE(db.Llamadas().size(), 3u);
    const LlamadaRegistrada& login = db.Llamadas()[0];
    EXPECT_EQ(login.describir(), "qorGetUsuarios @Opcion=Texto:'03' @IdUsuario=Texto:'Ana' "
                                 "@Contrasena=Texto:'secreta' @Modulo=Texto:'TQ'");
    // The login query uses a server-side cursor and 10 seconds for both command and connection.
    EXPECT_TRUE(login.apertura.ladoServidor);
    EXPECT_EQ(login.apertura.tiempoComando, 10);
    EXPECT_EQ(login.apertura.tiempoConexion, 10);
    EXPECT_EQ(db.Llamadas()[1].texto, "SELECT * FROM SYSDATA");
    EXPECT_TRUE(db.Llamadas()[2].texto.startsWith("UPDATE Usuarios SET LastLogin"));
    EXPECT_EQ(db.Llamadas().size(), 3u);
    // The counts give the order: the menu loads after call 1, then SYSDATA and the LastLogin
    // update follow, and the version check sees all 3. The bar and the main window come last.
    EXPECT_EQ(pasos, (QStringList{"menu 1 1", "version 3",
                                  QString::fromUtf8("barra Ana Pérez|Sucursal|1.0.0.550"), "mostrar 1"}));
    EXPECT_EQ(Pantallas::cargada<fLogin>(), nullptr);
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(terminado.empty());

    EXPECT_EQ(Sesion.NombreUsuario, QString::fromUtf8("Ana Pérez"));
    EXPECT_EQ(Sesion.IdUsuario, "Ana");
    EXPECT_EQ(Sesion.Servidor, "srv02,1433");
    EXPECT_FALSE(Sesion.CambiarClave);
    EXPECT_EQ(SYSDATA.NOMCORP, "Empresa Demo");
    // The main catalogue whatever the entry's DATABASE says, and never a password.
    auto cadena = LeerCadenaConexion(Sesion.CadenaConexion);
    EXPECT_EQ(cadena.value("provider"), "SQLOLEDB.1");
    EXPECT_EQ(cadena.value("user id"), "qor");
    EXPECT_EQ(cadena.value("initial catalog"), "TramontaOne");
    EXPECT_EQ(cadena.value("data source"), "srv02,1433");
    EXPECT_EQ(cadena.value("network library"), "dbmssocn");
    EXPECT_FALSE(cadena.contains("password"));
    EXPECT_FALSE(Sesion.CadenaConexion.contains("secreta"));
}

TEST_F(fLoginTest, ANewPasswordDemandOpensThePasswordChangeAfterTheMenu)
{
    db.Responder("qorGetUsuarios", "03", RespuestaIngreso("", "Nuevo", 1));
    fLogin* f = Abrir();
    Escribir(f, "nuevo", "x");
    f->cLogIn->click();
    EXPECT_TRUE(Sesion.CambiarClave);
    ASSERT_GE(pasos.size(), 2);
    // The password change comes after the main window is shown, not in place of it.
    EXPECT_EQ(pasos.mid(pasos.size() - 2), (QStringList{"mostrar 1", "clave"}));
}

TEST_F(fLoginTest, ARefusedLoginShowsTheServersTextAndStays)
{
    db.Responder("qorGetUsuarios", "03", RespuestaIngreso("Usuario bloqueado, consulte al administrador"));
    fLogin* f = Abrir();
    Escribir(f, "ana", "mala");
    f->cLogIn->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Usuario bloqueado, consulte al administrador"});
    EXPECT_EQ(Pantallas::cargada<fLogin>(), f);
    // Both fields keep their text so the user can correct and retry, while the connection is
    // closed and no user is put into Sesion.
    EXPECT_EQ(f->tUsuario->text(), "ana");
    EXPECT_EQ(f->tClave->text(), "mala");
    EXPECT_EQ(db.Llamadas().size(), 1u);
    EXPECT_FALSE(Conexion.Abierta());
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_TRUE(Sesion.IdUsuario.isEmpty());
}

TEST_F(fLoginTest, AnUnreadableAnswerOrAFailedOpenStopsTheLogin)
{
    fLogin* f = Abrir();
    Escribir(f, "ana", "x");
    f->cLogIn->click(); // no row at all
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{QString::fromUtf8("Error: El servidor no devolvió la respuesta del ingreso.")});
    // Clears the first message so the second attempt, made from the same window, is judged by its
    // own.
    cajas.Olvidar();
    db.FallarApertura("No se pudo conectar con srv01");
    f->cLogIn->click();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se pudo conectar con srv01"});
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_EQ(Pantallas::cargada<fLogin>(), f);
}

TEST_F(fLoginTest, TheAutomaticLoginRunsOnActivationWithTheCommandLineValues)
{
    Sesion.AutoIngreso = 1;
    Sesion.UsuarioCmd = "Ana"; // capitals kept
    Sesion.ClaveCmd = "Clave";
    // A zero-based index into the list, sent as text: "1" is Sucursal, hence srv02,1433.
    Sesion.ConexionCmd = "1";
    db.Responder("qorGetUsuarios", "03", RespuestaIngreso("", "Ana"));
    // No click is needed: showing the window activates it, and that starts the login.
    Abrir();
    ASSERT_FALSE(db.Llamadas().empty());
    EXPECT_EQ(db.Llamadas()[0].parametro("@IdUsuario")->aTexto(), "Ana");
    EXPECT_EQ(db.Llamadas()[0].parametro("@Contrasena")->aTexto(), "Clave");
    EXPECT_EQ(Sesion.Servidor, "srv02,1433");
    EXPECT_EQ(Pantallas::cargada<fLogin>(), nullptr);
}

TEST_F(fLoginTest, AfterARefusalTheAutomaticLoginWaitsForTheNextActivation)
{
    Sesion.AutoIngreso = 1;
    Sesion.UsuarioCmd = "ana";
    Sesion.ClaveCmd = "mala";
    Sesion.ConexionCmd = "0";
    db.Responder("qorGetUsuarios", "03", RespuestaIngreso("Clave incorrecta"));
    fLogin* f = Abrir();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Clave incorrecta"});
    procesarTresRondas(); // the box has closed: no new attempt
    // Regaining the focus is not an activation in this sense. If it were, closing the refusal's
    // message box would start the next attempt and the messages would never end.
    f->DarFoco();
    procesarTresRondas();
    EXPECT_EQ(db.LlamadasA("qorGetUsuarios").size(), 1u);

    f->cEmpresas->click();
    auto* lista = Pantallas::cargada<frmPrueba_Conexiones>();
    ASSERT_NE(lista, nullptr);
    EXPECT_FALSE(f->isEnabled());
    // Opening the list disables the login window and must not start an attempt; closing the list
    // activates it again, and that does.
    EXPECT_EQ(db.LlamadasA("qorGetUsuarios").size(), 1u);
    lista->Cerrar();
    procesarTresRondas();
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(db.LlamadasA("qorGetUsuarios").size(), 2u);
    // The box log was not cleared, so this is the first refusal plus the message of the second
    // attempt.
    EXPECT_EQ(cajas.Informaciones().size(), 2);
}

TEST_F(fLoginTest, TypedLettersBecomeLowerCase)
{
    fLogin* f = Abrir();
    f->tUsuario->setFocus();
    // The "Ñ" checks that lower case also applies to letters outside ASCII.
    QTest::keyClicks(f->tUsuario, QString::fromUtf8("AnA Ñ"));
    EXPECT_EQ(f->tUsuario->text(), QString::fromUtf8("ana ñ"));
    QTest::keyClicks(f->tClave, "SeCreTa1");
    EXPECT_EQ(f->tClave->text(), "secreta1");
    EXPECT_EQ(f->tUsuario->maxLength(), 20);
    EXPECT_EQ(f->tClave->maxLength(), 20);
    EXPECT_EQ(f->tClave->echoMode(), QLineEdit::Password);
}

TEST_F(fLoginTest, SalirAndTheCloseBoxEndTheProgram)
{
    fLogin* f = Abrir();
    f->cSalir->click();
    EXPECT_EQ(terminado, std::vector<int>{0});
    f->close();
    procesarTresRondas();
    // Ending is only recorded here, so the window outlives the first request and its close box
    // adds a second one.
    EXPECT_EQ(terminado, (std::vector<int>{0, 0}));
}

} // namespace
