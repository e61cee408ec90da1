#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Ini.h"
#include "shell/Inicio.h"
#include "shell/fLogin.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

struct CasoLinea {
    QStringList palabras;
    const char* usuario;
    const char* clave;
    const char* conexion;
    bool automatico;
};

TEST(LineaComandos, SwitchesAndTheirValues)
{
    const CasoLinea casos[] = {
        {{}, "", "", "", false},
        {{"-u", "Ana", "-p", "Secreta", "-c", "1"}, "Ana", "Secreta", "1", true},
        {{"-U", "Ana", "/P", "x", "/C", "0"}, "Ana", "x", "0", true},   // any case, "/" forms, values kept
        {{"/u", "ana", "/p", "x"}, "ana", "x", "", false},              // no connection switch: no login
        {{"-u", "", "ana", "-p", "x", "-c", "0"}, "", "x", "0", false}, // an empty word is the value
        {{"-u", "-p", "x", "-c", "0"}, "-p", "", "0", false},           // the value is never a switch
        {{"-u", "uno", "-u", "dos", "-p", "x", "-c", "2"}, "dos", "x", "2", true},
        {{"otra", "-u", "ana", "cosa", "-p", "x", "-c", "0"}, "ana", "x", "0", true},
        {{"-u", "ana", "-p", "x", "-c"}, "ana", "x", "", false}, // a trailing switch gets an empty value
        {{"-p"}, "", "", "", false},
    };
    for (const auto& c : casos) {
        ValoresLineaComandos v = LeerLineaComandos(c.palabras);
        SCOPED_TRACE(c.palabras.join(' ').toStdString());
        EXPECT_EQ(v.UsuarioCmd, QString::fromUtf8(c.usuario));
        EXPECT_EQ(v.ClaveCmd, QString::fromUtf8(c.clave));
        EXPECT_EQ(v.ConexionCmd, QString::fromUtf8(c.conexion));
        EXPECT_EQ(!v.UsuarioCmd.isEmpty() && !v.ClaveCmd.isEmpty() && !v.ConexionCmd.isEmpty(), c.automatico);
    }
}

TEST(LineaComandos, ThePasswordWordIsBlankedOutInTheArgumentVectorAndNothingElse)
{
    const struct {
        std::vector<std::string> palabras;
        std::vector<std::string> quedan;
    } casos[] = {
        {{"-u", "Ana", "-p", "Secreta", "-c", "1"}, {"-u", "Ana", "-p", "", "-c", "1"}},
        {{"/P", "x1", "-P", "x2"}, {"/P", "", "-P", ""}},
        {{"-u", "-p", "x", "-c", "0"}, {"-u", "-p", "x", "-c", "0"}}, // "-p" is the user id here
        {{"-p", "-u", "ana"}, {"-p", "", "ana"}},                     // the password "-u"
        {{"otra", "-p"}, {"otra", "-p"}},                             // no password word
        {{"-px", "clave"}, {"-px", "clave"}},
    };
    for (const auto& c : casos) {
        std::vector<std::string> almacen = c.palabras;
        std::vector<char*> argv{const_cast<char*>("tramonta-caja")};
        for (auto& w : almacen)
            argv.push_back(w.data());
        QStringList antes;
        for (const auto& w : c.palabras)
            antes << QString::fromStdString(w);

        OcultarClaveCmd(int(argv.size()), argv.data());

        SCOPED_TRACE(antes.join(' ').toStdString());
        EXPECT_STREQ(argv[0], "tramonta-caja");
        for (size_t i = 0; i < c.quedan.size(); ++i) {
            EXPECT_EQ(std::string(argv[i + 1]), c.quedan[i]) << i;
            EXPECT_EQ(almacen[i].size(), c.palabras[i].size()); // overwritten in place
        }
    }
}

// The program as started from a shell: its process list entry no longer shows the password once it
// is up, while the other words stay.
TEST(LineaComandos, TheRunningProgramDoesNotShowItsPasswordInTheProcessList)
{
    const QString programa = QCoreApplication::applicationDirPath() + "/../bin/tramonta-caja";
    ASSERT_TRUE(QFileInfo::exists(programa)) << programa.toStdString();
    TempDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.ruta());
    p.start(programa, {"-u", "demo", "-p", "Secreta9", "-x"});
    ASSERT_TRUE(p.waitForStarted(10000));
    const QString ruta = QStringLiteral("/proc/%1/cmdline").arg(p.processId());
    QByteArray linea;
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 15000 && p.state() == QProcess::Running) {
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            linea = f.readAll();
        if (!linea.isEmpty() && !linea.contains("Secreta9"))
            break;
        QThread::msleep(50);
    }
    const bool vivo = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(5000);
    ASSERT_TRUE(vivo);
    EXPECT_FALSE(linea.contains("Secreta9"));
    const QList<QByteArray> palabras = linea.split('\0');
    ASSERT_GE(palabras.size(), 6);
    EXPECT_EQ(palabras.mid(1, 3), (QList<QByteArray>{"-u", "demo", "-p"}));
    EXPECT_TRUE(linea.contains(QByteArray("\0-x\0", 4)));
}

class MainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion = RegistroSesion();
        FijarCarpetaPrograma(dir.ruta());
        previo = InstalarTerminar([this](int codigo) { terminado.push_back(codigo); });
        InstalarComprobacionServicios([] { return std::optional<FalloInicio>(); });
        // A host name that is its own workstation name, whatever this machine's is.
        FijarNombreHost(QStringLiteral("caja1"));
    }
    void TearDown() override
    {
        FijarNombreHost({});
        Pantallas::descargarTodas();
        QApplication::processEvents();
        InstalarTerminar(previo);
        InstalarComprobacionServicios({});
        FijarCarpetaPrograma({});
        Sesion = RegistroSesion();
    }

    // One case of the settings-file checks: nothing of the last one left, a login the server refuses,
    // and a settings file naming another server written at `ruta` with `modo`.
    void empezarCasoDeAjustes(const QString& ruta, int modo)
    {
        Pantallas::descargarTodas();
        QApplication::processEvents();
        cajas.Olvidar();
        db.Olvidar();
        db.Responder("qorGetUsuarios", "03", ScriptedDb::Error("Clave incorrecta"));
        terminado.clear();
        Sesion = RegistroSesion();
        EscribirArchivo(ruta, "[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=Otro\nSERVER=srv.ajeno\n", modo);
    }
    // The start was refused with one box saying `nombrado`, and nothing was sent.
    void ajustesRechazados(const QString& nombrado)
    {
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: " + nombrado});
        EXPECT_EQ(terminado, std::vector<int>{1});
        EXPECT_EQ(Pantallas::cargada<fLogin>(), nullptr);
        EXPECT_TRUE(db.Llamadas().empty()) << "nothing was sent";
        EXPECT_TRUE(Sesion.CadenaConexion.isEmpty());
    }

    TempDir dir;
    ScriptedDb db;
    ScriptedDialogs cajas;
    std::vector<int> terminado;
    FuncionTerminar previo;
};

TEST_F(MainTest, FillsTheStartValuesAndShowsTheLoginWindow)
{
    Main({"-u", "Ana", "-p", "x"});
    EXPECT_EQ(Sesion.CodigoModulo, "TQ");
    EXPECT_EQ(Sesion.VersionPrograma, "1.0.0.550");
    EXPECT_EQ(Sesion.FechaVersion, "30-JUL-2024");
    EXPECT_EQ(Sesion.UsuarioCmd, "Ana");
    EXPECT_EQ(Sesion.AutoIngreso, 0);
    fLogin* f = Pantallas::cargada<fLogin>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Caption(),
              QString::fromUtf8("Tramonta Caja ®") + QString(90, ' ') + "Version: 1.0.0.550 del 30-JUL-2024");
    EXPECT_EQ(f->Modulo->Caption(), QString::fromUtf8("Tramonta Caja ®"));
    EXPECT_EQ(Sesion.ArchivoIni, dir.ruta() + "/Velora.ini");
    EXPECT_TRUE(terminado.empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(db.Llamadas().empty());
}

TEST_F(MainTest, AllThreeSwitchesLogInAsTheWindowShows)
{
    EscribirArchivo(dir.archivo("Velora.ini"),
                    "[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=Demo\nSERVER=srv\n", 0644);
    db.Responder("qorGetUsuarios", "03", ScriptedDb::Error("Clave incorrecta"));
    Main({"/U", "Ana", "-P", "Clave", "/c", "0"});
    EXPECT_EQ(Sesion.AutoIngreso, 1);
    ASSERT_EQ(db.LlamadasA("qorGetUsuarios", "03").size(), 1u);
    EXPECT_EQ(db.Llamadas()[0].parametro("@IdUsuario")->aTexto(), "Ana");
    EXPECT_EQ(db.Llamadas()[0].parametro("@Contrasena")->aTexto(), "Clave");
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Clave incorrecta"});
    EXPECT_NE(Pantallas::cargada<fLogin>(), nullptr);
}

TEST_F(MainTest, WhenTheWebServicesCannotBeUsedItSaysSoAndEnds)
{
    InstalarComprobacionServicios([] {
        return std::optional<FalloInicio>(FalloInicio{2, "Failed initialization"});
    });
    Main({});
    ASSERT_EQ(cajas.Informaciones(), QStringList{"Error: error: 2\r\ndetalle: Failed initialization"});
    EXPECT_EQ(terminado, std::vector<int>{1});
    EXPECT_EQ(Pantallas::cargada<fLogin>(), nullptr);
}

TEST_F(MainTest, AnyOtherStartFailureIsShownWithNumberAndDetailAndEnds)
{
    InstalarComprobacionServicios(
        []() -> std::optional<FalloInicio> { throw std::runtime_error("sin memoria"); });
    Main({});
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: error: 1\r\ndetalle: sin memoria"});
    EXPECT_EQ(terminado, std::vector<int>{1});
}

// Another account that can rewrite the settings could send the next login, the shared SQL login and
// the user's password to a server of its own: such a file is not read, and the program ends saying
// which file and how to mend it. The owner's own file is read.
TEST_F(MainTest, ASettingsFileOrFolderOtherAccountsCanWriteIsRefusedAndTheProgramEnds)
{
    const QString ruta = dir.archivo("Velora.ini");
    const struct {
        const char* caso;
        int archivo, carpeta;
        QString nombrado; // null: read
    } casos[] = {
        {"group and others write the file", 0666, 0700,
         QString::fromUtf8("El archivo de ajustes %1 puede ser "
                           "modificado por otros usuarios; "
                           "déjelo modificable solo para su "
                           "dueño (chmod go-w %1).")
             .arg(ruta)},
        {"others write the folder", 0644, 0777,
         QString::fromUtf8("La carpeta %1 del archivo de ajustes %2 puede ser modificada por otros usuarios; "
                           "déjela modificable solo para su dueño (chmod go-w %1).")
             .arg(dir.ruta(), ruta)},
        {"only the owner writes", 0644, 0755, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        empezarCasoDeAjustes(ruta, 0600);
        ::chmod(QFile::encodeName(ruta).constData(), mode_t(c.archivo));
        ::chmod(QFile::encodeName(dir.ruta()).constData(), mode_t(c.carpeta));
        Main({"-u", "ana", "-p", "clave", "-c", "0"});
        ::chmod(QFile::encodeName(dir.ruta()).constData(), 0700);
        if (c.nombrado.isNull()) {
            EXPECT_TRUE(terminado.empty());
            ASSERT_NE(Pantallas::cargada<fLogin>(), nullptr);
            EXPECT_EQ(db.LlamadasA("qorGetUsuarios", "03").size(), 1u) << "the entry of the file was used";
            EXPECT_TRUE(Sesion.CadenaConexion.contains("srv.ajeno"));
            continue;
        }
        ajustesRechazados(c.nombrado);
    }
}

// A settings file another account owns, or one in a folder it owns, is its to rewrite whatever the
// mode shows (0644 in a 0755 folder): it is refused with a box naming it and its owner, and no login
// is sent; the same file given to root is read. (Only root can give a file to another account.)
TEST_F(MainTest, ASettingsFileOrFolderAnotherAccountOwnsIsRefusedAndNoLoginIsSent)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another account";
    const uid_t ajena = 54321;
    const QString carpeta = dir.archivo("programa");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    ::chmod(QFile::encodeName(carpeta).constData(), 0755);
    FijarCarpetaPrograma(carpeta);
    const QString ruta = carpeta + "/Velora.ini";
    const struct {
        const char* caso;
        uid_t archivo, carpeta;
        QString nombrado; // null: read
    } casos[] = {
        {"another account's file", ajena, 0,
         QString::fromUtf8("El archivo de ajustes %1 pertenece a la cuenta 54321, que no es la que usa el "
                           "programa (root) ni root; désela a una de ellas (chown root %1).")
             .arg(ruta)},
        {"a file in another account's folder", 0, ajena,
         QString::fromUtf8(
             "La carpeta %1 del archivo de ajustes %2 pertenece a la cuenta 54321, que no es la "
             "que usa el programa (root) ni root; désela a una de ellas (chown root %1).")
             .arg(carpeta, ruta)},
        {"root's file in root's folder", 0, 0, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        empezarCasoDeAjustes(ruta, 0644);
        ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), c.archivo, gid_t(-1)), 0);
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), c.carpeta, gid_t(-1)), 0);
        Main({"-u", "ana", "-p", "clave", "-c", "0"});
        ::chown(QFile::encodeName(carpeta).constData(), 0, gid_t(-1));
        if (c.nombrado.isNull()) {
            EXPECT_TRUE(terminado.empty());
            EXPECT_TRUE(cajas.Informaciones() == QStringList{"Error: Clave incorrecta"})
                << cajas.Informaciones().join(" | ").toStdString();
            EXPECT_EQ(db.LlamadasA("qorGetUsuarios", "03").size(), 1u) << "the entry of the file was used";
            continue;
        }
        ajustesRechazados(c.nombrado);
    }
}

// A till whose host name is longer than 15 characters, or carries a domain, is known to the
// registers by a name other computers may share: the login window says which, and no box stops an
// automatic login to say it.
TEST_F(MainTest, AHostNameThatIsNotItsWorkstationNameIsSaidOnTheLoginWindow)
{
    FijarNombreHost(QStringLiteral("sucursal-centro-caja1"));
    Main({});
    EXPECT_TRUE(cajas.Mostradas().empty());
    auto* login = Pantallas::cargada<fLogin>();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->lblEquipo->isHidden());
    EXPECT_EQ(login->lblEquipo->Caption(), AvisoNombreEquipo());
    EXPECT_TRUE(login->lblEquipo->Caption().contains("\"SUCURSAL-CENTRO\""));
    EXPECT_TRUE(login->lblEquipo->Caption().contains("\"sucursal-centro-caja1\""));
    EXPECT_TRUE(terminado.empty());

    Pantallas::descargarTodas();
    FijarNombreHost(QStringLiteral("caja1"));
    Main({});
    login = Pantallas::cargada<fLogin>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->lblEquipo->isHidden()) << "a host name that is its own workstation name";
    EXPECT_TRUE(login->lblEquipo->Caption().isEmpty());
}

TEST(ServiciosWeb, CanBeUsedOnThisMachine)
{
    auto fallo = ComprobarServiciosWeb();
    EXPECT_FALSE(fallo.has_value()) << (fallo ? fallo->descripcion.toStdString() : "");
}

} // namespace
