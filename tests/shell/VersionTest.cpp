/*
 * Exercises the version check made at login and repeated on a timer. VerificarActualizacion reads
 * TQVER from SYSDATA first: a greater value starts the updater and ends the program, anything else
 * leaves the verdict to the procedure qorGetVersion, whose Timer answer schedules the next
 * question. Database, message boxes, process start and program end are replaced by doubles, so a
 * test queues its answers, runs the check and then reads what was recorded. Sesion and the
 * installed handlers are shared by the whole process, so the fixture sets them before a test and
 * puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Ini.h"
#include "shell/Version.h"
#include "shell/fLogin.h"
#include "shell/zCommon.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

Recordset Esperada(const Valor& tqver)
{
    return ScriptedDb::Filas({"TQVER"}, {{tqver}});
}

// An empty Error means acceptance, any text is a refusal to be shown. Timer is in milliseconds,
// since the tests read the same number back from QTimer::interval().
Recordset Respuesta(const QString& error, const Valor& timer)
{
    return ScriptedDb::Filas({"Error", "Timer"}, {{Valor(error), timer}});
}

struct ProcesoIniciado {
    QString programa;
    QStringList argumentos;
};

class VersionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion = RegistroSesion();
        Sesion.CodigoModulo = "TQ";
        Sesion.VersionPrograma = "1.0.0.550";
        // The blanks around the server are deliberate: the updater test expects "srv01,1433" after
        // "/s", so the value must be trimmed on its way there.
        Sesion.Servidor = "  srv01,1433 ";
        FijarCarpetaPrograma(dir.ruta());
        // The exit code is recorded instead of ending the process, so the code under test runs on
        // after asking to end and its return value can still be checked.
        terminarPrevio = InstalarTerminar([this](int c) { terminado.push_back(c); });
        iniciadorPrevio = InstalarIniciadorProceso([this](const QString& p, const QStringList& a) {
            iniciados.push_back({p, a});
            // Read at the moment of the call, so a test may set iniciaBien to false after SetUp to
            // simulate an updater that does not start.
            return iniciaBien;
        });
    }
    void TearDown() override
    {
        // Windows go first, while the doubles are still in place. The handlers capture this
        // fixture, so they must be replaced before it is destroyed.
        Pantallas::descargarTodas();
        QApplication::processEvents();
        AlVencerTimerVersion() = {};
        InstalarIniciadorProceso(iniciadorPrevio);
        InstalarTerminar(terminarPrevio);
        FijarCarpetaPrograma({});
        Sesion = RegistroSesion();
    }

    // The login window as the user left it when the login was accepted.
    void Ingreso(const QString& usuario, const QString& clave, int entrada)
    {
        fLogin* f = Pantallas::de<fLogin>();
        f->IdConexion->Limpiar();
        // Three entries, so that index 2 can be selected and is told apart from a default of 0 in
        // the "/c" argument.
        for (const char* n : {"Central", "Sucursal", "Norte"})
            f->IdConexion->AgregarItem({QString::fromLatin1(n), "srv", "", "", "", "0"});
        f->tUsuario->setText(usuario);
        f->tClave->setText(clave);
        f->IdConexion->Seleccionar(entrada);
    }
    QTimer* Timer() { return Pantallas::de<zCommon>()->timerVersion; }

    TempDir dir;
    ScriptedDb db;
    ScriptedDialogs cajas;
    std::vector<int> terminado;
    std::vector<ProcesoIniciado> iniciados;
    bool iniciaBien = true;
    FuncionTerminar terminarPrevio;
    IniciadorProceso iniciadorPrevio;
};

TEST(CompararVersiones, ComparesCharacterByCharacterWithoutRegardToNumbers)
{
    struct Caso {
        const char* guardada;
        int signo; // of the stored version against "1.0.0.550"
    } casos[] = {
        {"1.0.0.6", 1},     {"1.0.0.1000", -1}, {"1.0.0.550", 0},  {"1.0.0.550 ", 1},
        {" 1.0.0.550", -1}, {"1.0.0.55", -1},   {"1.0.0.5500", 1}, {"", -1},
        {"1.0.1", 1},       {"1.0.0.550a", 1},  {"1.0.0.55 ", -1},
    };
    for (const auto& c : casos) {
        int r = CompararVersiones(QString::fromLatin1(c.guardada), QStringLiteral("1.0.0.550"));
        // Reduces the result to -1, 0 or 1, so the test depends on the sign alone and not on the
        // size of the difference.
        EXPECT_EQ((r > 0) - (r < 0), c.signo) << "'" << c.guardada << "'";
    }
}

TEST_F(VersionTest, ANewerVersionInTheDatabaseStartsTheUpdaterWithItsArgumentListAndEnds)
{
    Ingreso("Ana", "p w /x", 2);
    db.ResponderSentencia("SELECT TQVER FROM SYSDATA", Esperada(Valor("1.0.0.6")));

    EXPECT_FALSE(VerificarActualizacion());

    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0].programa, QDir(dir.ruta()).filePath("Quendal"));
    // Each value is an element of its own, so a password with blanks and a slash such as "p w /x"
    // arrives whole and needs no quoting.
    EXPECT_EQ(iniciados[0].argumentos,
              (QStringList{"/s", "srv01,1433", "/m", "5", "/u", "Ana", "/p", "p w /x", "/c", "2"}));
    EXPECT_EQ(terminado, std::vector<int>{0});
    EXPECT_TRUE(db.LlamadasA("qorGetVersion").empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
    ASSERT_EQ(db.Llamadas().size(), 1u);
    EXPECT_FALSE(db.Llamadas()[0].apertura.ladoServidor);
    EXPECT_EQ(db.Llamadas()[0].apertura.tiempoComando, 0);
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(VersionTest, AnUpdaterThatCannotStartIsReportedAndTheProgramStillEnds)
{
    Ingreso("ana", "clave", 0);
    iniciaBien = false;
    // One trailing blank is enough to count as newer, which leads into the updater branch.
    db.ResponderSentencia("SELECT TQVER FROM SYSDATA", Esperada(Valor("1.0.0.550 ")));

    EXPECT_FALSE(VerificarActualizacion());

    ASSERT_EQ(iniciados.size(), 1u);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: No se pudo iniciar"));
    // The password is among the updater's arguments, so a message that listed the command line
    // would reveal it.
    EXPECT_FALSE(cajas.Informaciones()[0].contains("clave"));
    EXPECT_EQ(terminado, std::vector<int>{0});
}

TEST_F(VersionTest, AnOlderOrEqualVersionLeavesItToTheServersCheck)
{
    for (const Valor& guardada : {Valor("1.0.0.1000"), Valor("1.0.0.550"), Valor::Nulo()}) {
        SCOPED_TRACE(guardada.describir().toStdString());
        // Exactly one qorGetVersion call is expected per round, so the calls of the round before
        // must not be counted again.
        db.Olvidar();
        db.ResponderSentencia("SELECT TQVER FROM SYSDATA", Esperada(guardada));
        db.Responder("qorGetVersion", Respuesta("", Valor(60000)));

        EXPECT_TRUE(VerificarActualizacion());

        EXPECT_TRUE(iniciados.empty());
        EXPECT_TRUE(terminado.empty());
        auto llamadas = db.LlamadasA("qorGetVersion");
        ASSERT_EQ(llamadas.size(), 1u);
        EXPECT_EQ(llamadas[0].describir(), "qorGetVersion @IdModulo=Texto:'TQ' @Version=Texto:'1.0.0.550'");
        EXPECT_FALSE(llamadas[0].apertura.ladoServidor);
        EXPECT_EQ(llamadas[0].apertura.tiempoConexion, 0);
        EXPECT_TRUE(Timer()->isActive());
        EXPECT_EQ(Timer()->interval(), 60000);
    }
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(VersionTest, ASysDataWithoutRowsIsRefusedWithAMessage)
{
    db.ResponderSentencia("SELECT TQVER FROM SYSDATA", ScriptedDb::Filas({"TQVER"}));
    EXPECT_FALSE(VerificarActualizacion());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: No se encontró la configuración de la empresa (SYSDATA)."});
    EXPECT_TRUE(db.LlamadasA("qorGetVersion").empty());
    EXPECT_TRUE(iniciados.empty());
    // A missing SYSDATA row gives a message and false, but does not itself ask the program to end,
    // unlike a refusal by the server.
    EXPECT_TRUE(terminado.empty());
}

TEST_F(VersionTest, ARefusalIsShownAndEndsTheProgram)
{
    db.Responder("qorGetVersion", Respuesta("Versión no autorizada", Valor(60000)));
    EXPECT_FALSE(ValidaVersion("TQ", "1.0.0.550"));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Versión no autorizada"});
    EXPECT_EQ(terminado, std::vector<int>{0});
    // The refusal came with a Timer of 60000; it must not schedule another check.
    EXPECT_FALSE(Timer()->isActive());
}

TEST_F(VersionTest, TimerZeroStopsTheChecksAndEachAnswerSetsTheCadenceAnew)
{
    db.Responder("qorGetVersion", Respuesta("", Valor(30000)));
    db.Responder("qorGetVersion", Respuesta("", Valor(0)));
    ASSERT_TRUE(ValidaVersion("TQ", "1.0.0.550"));
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_EQ(Timer()->interval(), 30000);

    ASSERT_TRUE(ValidaVersion("TQ", "1.0.0.550"));
    // Zero has to stop the timer rather than become its interval, because a running QTimer with
    // interval 0 fires on every pass of the event loop.
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_TRUE(terminado.empty());
}

TEST_F(VersionTest, AnAnswerWithoutRowsIsNoAcceptance)
{
    db.Responder("qorGetVersion", ScriptedDb::Filas({"Error", "Timer"}));
    EXPECT_FALSE(ValidaVersion("TQ", "1.0.0.550"));
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    // No row is treated like a refusal: one message, then the end of the program.
    EXPECT_EQ(terminado, std::vector<int>{0});
}

TEST_F(VersionTest, ARefusalOnALaterTickEndsTheProgramWithoutComparingAgain)
{
    db.ResponderSentencia("SELECT TQVER FROM SYSDATA", Esperada(Valor("1.0.0.550")));
    // The first answer serves the check at login and the next two serve ticks 20 ms apart, the
    // last being the refusal.
    db.Responder("qorGetVersion", Respuesta("", Valor(20)));
    db.Responder("qorGetVersion", Respuesta("", Valor(20)));
    db.Responder("qorGetVersion", Respuesta("La versión fue retirada", Valor(20)));
    ASSERT_TRUE(VerificarActualizacion());

    // Keeps the event loop running while it waits, without which the timer could not fire.
    QTRY_COMPARE_WITH_TIMEOUT(terminado.size(), size_t(1), 5000);

    EXPECT_EQ(db.LlamadasA("qorGetVersion").size(), 3u);
    // Counts plain statements, that is, calls that are not procedures. One means TQVER was read at
    // login and not again on the ticks.
    int sentencias = 0;
    for (const auto& l : db.Llamadas())
        sentencias += l.procedimiento ? 0 : 1;
    EXPECT_EQ(sentencias, 1);
    EXPECT_TRUE(iniciados.empty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La versión fue retirada"});
    EXPECT_FALSE(Timer()->isActive());
}

TEST_F(VersionTest, ATickUsesAConnectionOfItsOwnAndLeavesTheSharedOneAlone)
{
    db.Responder("qorGetVersion", Respuesta("", Valor(60000)));
    ASSERT_TRUE(AbrirConexion());
    ASSERT_TRUE(ValidaVersion("TQ", "1.0.0.550"));
    EXPECT_TRUE(Conexion.Abierta());
    // One opening is the shared connection and the other the check's own; the single close belongs
    // to the latter.
    EXPECT_EQ(db.Aperturas().size(), 2u);
    EXPECT_EQ(db.Cierres(), 1);
    CerrarConexion();
}

TEST_F(VersionTest, AServerThatCannotBeReachedOnATickIsShownAndAskedAgainLater)
{
    db.Responder("qorGetVersion", Respuesta("", Valor(45000)));
    ASSERT_TRUE(ValidaVersion("TQ", "1.0.0.550"));

    db.FallarApertura("No se pudo conectar con el servidor srv01");
    EXPECT_FALSE(ValidaVersion("TQ", "1.0.0.550"));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se pudo conectar con el servidor srv01"});
    EXPECT_TRUE(terminado.empty());
    EXPECT_TRUE(Timer()->isActive());
    // A failed opening leaves the earlier cadence of 45000 ms running, so the next tick asks
    // again.
    EXPECT_EQ(Timer()->interval(), 45000);

    // At login nothing was scheduled yet: nothing is.
    Timer()->stop();
    db.FallarComando("qorGetVersion", "", "Procedimiento no encontrado");
    EXPECT_FALSE(ValidaVersion("TQ", "1.0.0.550"));
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_TRUE(terminado.empty());
}

} // namespace
