/*
 * Checks the password dialog on its own and then the whole way from the login window through the
 * version step to the menu. ConMenu wires the program and records its end; one derived fixture
 * answers from a script, the other reads a SQLite file in a temporary folder. The state that links
 * the windows is Sesion.CambiarClave: while it is true the dialog comes up after the login, and
 * leaving it ends the program. A successful change clears it and opens the way to the menu.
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
#include "shell/Version.h"
#include "shell/fLogin.h"
#include "shell/frmMenu.h"
#include "shell/frmSys_Password.h"
#include "shell/zCommon.h"
#include "suitedb/SuiteDb.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The one-row answer to a password change: 1 means it was made, while 0 or a null means the
// current password was wrong.
Recordset Resultado(const Valor& error)
{
    return ScriptedDb::Filas({"ERROR"}, {{error}});
}

// The program's wiring of the menu and the login, with the end of the program recorded.
class ConMenu : public ::testing::Test
{
protected:
    // The globals are reset before ConectarMenu wires the menu. The program folder points to the
    // temporary directory, so settings and database are found there.
    void SetUp() override
    {
        Sesion = RegistroSesion();
        Sesion.CodigoModulo = "TQ";
        Sesion.VersionPrograma = "1.0.0.550";
        FijarCarpetaPrograma(dir.ruta());
        previo = InstalarTerminar([this](int c) { terminado.push_back(c); });
        // Starting another process is replaced by a function that just reports failure, so a test
        // launches nothing.
        iniciadorPrevio = InstalarIniciadorProceso([](const QString&, const QStringList&) { return false; });
        ConectarMenu();
    }
    // Undone roughly in reverse: the screens are unloaded while the handlers still exist, then the
    // login steps, the password option and the way back are cleared, and the former handlers
    // return before this object, which the recorder captures, is destroyed.
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesarTresRondas();
        PasosIngreso() = PasosDelIngreso();
        RegistrarOpcion(OpcionCambiarClave, {});
        FijarVolverAlMenu({});
        InstalarIniciadorProceso(iniciadorPrevio);
        InstalarTerminar(previo);
        FijarCarpetaPrograma({});
        Sesion = RegistroSesion();
        SYSDATA = RegistroSysData();
    }

    // Declared first and therefore destroyed last among these members, so the folder is still
    // there while the others go.
    TempDir dir;
    ScriptedDialogs cajas;
    std::vector<int> terminado;
    FuncionTerminar previo;
    IniciadorProceso iniciadorPrevio;
};

class frmSys_PasswordTest : public ConMenu
{
protected:
    void SetUp() override
    {
        ConMenu::SetUp();
        Sesion.IdUsuario = "demo";
        // The menu asks for its groups when it loads. An empty list is enough here, because the
        // dialog is opened by its code and not by a click.
        db.Responder("qorGetMenu", "A", ScriptedDb::Filas({"IdMenu", "Nombre"}));
    }
    // Opened from the menu, as the option "ZZZ" does.
    frmSys_Password* Abrir()
    {
        // The menu is shown first, so that the dialog has something to hide and to return to. The
        // result is null if the dialog did not open, so callers check it before use.
        frmMenu* m = Pantallas::de<frmMenu>();
        m->Mostrar();
        m->EjecutarOpcion(OpcionCambiarClave);
        procesarTresRondas();
        return Pantallas::cargada<frmSys_Password>();
    }
    // setText skips the lower-casing done on typed keys, so these tests can put capitals and
    // spaces into the boxes exactly as written.
    static void Escribir(frmSys_Password* p, const QString& anterior, const QString& nueva,
                         const QString& verificacion)
    {
        p->cAnterior->setText(anterior);
        p->cActual->setText(nueva);
        p->cActual2->setText(verificacion);
    }

    ScriptedDb db;
};

TEST_F(frmSys_PasswordTest, ItsBoxesHideWhatIsTypedAndTheNewPasswordIsTypedAsTheLoginTakesIt)
{
    frmSys_Password* p = Abrir();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Caption(), "Cambiar Clave");
    for (CajaTexto* c : {p->cAnterior, p->cActual, p->cActual2}) {
        EXPECT_EQ(c->echoMode(), QLineEdit::Password);
        EXPECT_EQ(c->maxLength(), 20);
        EXPECT_TRUE(c->text().isEmpty());
    }
    // The login lower-cases typed capitals; the new password must be what the login can send.
    struct Caso {
        CajaTexto* caja;
        const char* tecleado;
        const char* queda;
    } casos[] = {
        {p->cAnterior, "AbC", "AbC"},
        {p->cActual, "Otra2025", "otra2025"},
        {p->cActual2, "ÑANDÚ x", "ñandÚ x"},
    };
    // Real key strokes are needed, since the conversion works on keys. The old password keeps its
    // capitals. In the new one A to Z and Ñ change but the accented Ú does not: "ÑANDÚ x" ends as
    // "ñandÚ x".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        c.caja->setFocus();
        QTest::keyClicks(c.caja, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(c.caja->text(), QString::fromUtf8(c.queda));
    }
    EXPECT_EQ(p->btActualizar->text(), "Grabar");
    EXPECT_EQ(p->btRegresar->text(), "Salir");
    EXPECT_FALSE(Pantallas::de<frmMenu>()->isVisible());
}

TEST_F(frmSys_PasswordTest, RefusalsKeepTheDialogAndWhatWasTyped)
{
    // The cases follow the order of the checks. A new password equal to the old one is refused
    // first, with outer spaces ignored: " vieja" equals "vieja  ". Next the two new entries must
    // agree, capitals included. Only then is the server asked, so " Nueva1 " and "Nueva1" pass the
    // comparison and reach it.
    struct Caso {
        const char* anterior;
        const char* nueva;
        const char* verificacion;
        Valor error;      // the server's answer, when it is asked
        const char* caja; // what the user sees
        bool llamaServidor;
    } casos[] = {
        {"vieja", "vieja", "vieja", Valor(1), "Error: La clave no puede ser la misma que la actual", false},
        {" vieja", "vieja  ", "vieja  ", Valor(1), "Error: La clave no puede ser la misma que la actual",
         false},
        {"vieja", "Nueva1", "nueva1", Valor(1), "Tramonta Caja: LA NUEVA CLAVE NO CONCUERDA", false},
        {"otra", "Nueva1", " Nueva1 ", Valor(0), "Error: CLAVE ACTUAL INVALIDA", true},
        {"otra", "Nueva1", "Nueva1", Valor::Nulo(Valor::Tipo::Entero), "Error: CLAVE ACTUAL INVALIDA", true},
    };
    // The server's answers in the order they are asked for.
    for (const auto& c : casos)
        if (c.llamaServidor)
            db.Responder("qorSetUsuarios", "02", Resultado(c.error));
    // The dialog opens once and serves all five cases, so each refusal must leave it usable for
    // the next.
    frmSys_Password* p = Abrir();
    ASSERT_NE(p, nullptr);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja);
        cajas.Olvidar();
        // Clears the recorded calls but not the answers still waiting, which is why those can be
        // scripted before the loop.
        db.Olvidar();
        Escribir(p, c.anterior, c.nueva, c.verificacion);

        p->btActualizar->click();
        procesarTresRondas();

        EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8(c.caja)});
        // A local refusal must not reach the server; the other two cases make exactly one call.
        EXPECT_EQ(db.LlamadasA("qorSetUsuarios").size(), c.llamaServidor ? 1u : 0u);
        // Fatal on purpose: if the dialog were gone, p would no longer point to a live window.
        ASSERT_EQ(Pantallas::cargada<frmSys_Password>(), p);
        EXPECT_TRUE(p->isVisible());
        // What was typed stays as it was, outer spaces included; trimming touches just the value
        // that is sent.
        EXPECT_EQ(p->cAnterior->text(), c.anterior);
        EXPECT_EQ(p->cActual->text(), c.nueva);
        EXPECT_EQ(p->cActual2->text(), c.verificacion);
    }
    EXPECT_TRUE(terminado.empty());
}

TEST_F(frmSys_PasswordTest, ASuccessfulChangeSendsTheNewPasswordTrimmedAndMeetsTheDemand)
{
    // Starts with the demand standing, so that the change can be seen to clear it.
    Sesion.CambiarClave = true;
    db.Responder("qorSetUsuarios", "02", Resultado(Valor(1)));
    frmSys_Password* p = Abrir();
    ASSERT_NE(p, nullptr);
    Escribir(p, " Vieja ", "  NuevaClave ", "NuevaClave");

    p->btActualizar->click();
    procesarTresRondas();

    auto l = db.LlamadasA("qorSetUsuarios", "02");
    ASSERT_EQ(l.size(), 1u);
    // The current password goes out with its spaces and the new one without them: " Vieja " stays,
    // "  NuevaClave " becomes "NuevaClave".
    EXPECT_EQ(l[0].describir(), "qorSetUsuarios @IDUSUARIO=Texto:'demo' @CLAVE=Texto:' Vieja ' "
                                "@NUEVA=Texto:'NuevaClave' @OPCION=Texto:'02'");
    // The demand has to be cleared for the closing dialog to lead to the menu; while it stands,
    // closing ends the program.
    EXPECT_FALSE(Sesion.CambiarClave);
    EXPECT_EQ(Pantallas::cargada<frmSys_Password>(), nullptr);
    frmMenu* m = Pantallas::de<frmMenu>();
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(m->isEnabled());
    EXPECT_EQ(Pantallas::activa(), m);
    EXPECT_TRUE(terminado.empty());
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(frmSys_PasswordTest, ClosingWithoutAChangeEndsTheProgramOnlyWhileTheDemandStands)
{
    // Without a demand: back to the menu, by the button or by the close box.
    for (bool boton : {true, false}) {
        // Opened anew in each round, because the previous one was unloaded when it closed.
        frmSys_Password* p = Abrir();
        ASSERT_NE(p, nullptr);
        if (boton)
            p->btRegresar->click();
        else
            p->close();
        procesarTresRondas();
        EXPECT_EQ(Pantallas::cargada<frmSys_Password>(), nullptr);
        EXPECT_TRUE(Pantallas::de<frmMenu>()->isVisible());
        EXPECT_TRUE(terminado.empty());
    }

    // The same close box as before; just the demand makes it end the program, with code 0.
    Sesion.CambiarClave = true;
    frmSys_Password* p = Abrir();
    ASSERT_NE(p, nullptr);
    p->close();
    procesarTresRondas();
    EXPECT_EQ(terminado, std::vector<int>{0});
    EXPECT_TRUE(db.LlamadasA("qorSetUsuarios").empty());
}

// The whole road on the stand-in database: the login window, the company settings, the version
// step, the menu, and the password demand.
class IngresoAlMenu : public ConMenu
{
protected:
    // The base part runs first because it sets the temporary folder that the database and the
    // settings are written to. The entry names the SQLite file as its server and leaves DATABASE
    // empty.
    void SetUp() override
    {
        ConMenu::SetUp();
        PrepararSuiteDb();
        const QString base = dir.archivo("suite.db");
        EscribirArchivo(dir.archivo("Velora.ini"),
                        "[GENERAL]\r\nCONEXIONES=1\r\n[CONEXION1]\r\nNOMBRE=Demostración\r\nSERVER=sqlite:" +
                            base.toUtf8() + "\r\nDATABASE=\r\nWEBSERVICE=0\r\n",
                        0644);
    }
    // Goes through fLogin, and opening the dialog or the menu is left to the program's own steps.
    // The result is not returned, so each test looks up which window is loaded.
    void Ingresar(const QString& usuario, const QString& clave)
    {
        fLogin* f = Pantallas::de<fLogin>();
        f->Mostrar();
        procesarTresRondas();
        f->tUsuario->setText(usuario);
        f->tClave->setText(clave);
        f->cLogIn->click();
        procesarTresRondas();
    }
};

TEST_F(IngresoAlMenu, TheDemoUserReachesTheMenuWithItsGroupsAndStatusBar)
{
    Ingresar("demo", "demo2024");
    // A box shown here means the login stopped; the fatal check prints its text and spares the
    // later lines from using a menu that never opened.
    ASSERT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();

    EXPECT_EQ(Pantallas::cargada<fLogin>(), nullptr);
    frmMenu* m = Pantallas::cargada<frmMenu>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(Pantallas::cargada<frmSys_Password>(), nullptr);
    // Four groups from the database and the favourites, which the menu puts last.
    ASSERT_EQ(m->lvMenu->Cantidad(), 5);
    EXPECT_EQ(m->lvMenu->Texto(4, 0), "FV");
    EXPECT_EQ(m->SBMain->Panel(1), "Supervisor de Demostración");
    // The name of the connection entry, accent included, so the settings file is read as UTF-8.
    EXPECT_EQ(m->SBMain->Panel(2), "Demostración");
    EXPECT_EQ(m->SBMain->Panel(3), "1.0.0.550");
    EXPECT_FALSE(m->lEmpresa->Caption().isEmpty());
    EXPECT_TRUE(Pantallas::de<zCommon>()->timerVersion->isActive());
    EXPECT_TRUE(terminado.empty());

    // Every option of the module is in a group the demo user sees.
    QStringList codigos;
    // Rows 0 to 3 are the database's groups; row 4, the favourites, is left out so that a code
    // counts just when it belongs to a real group.
    for (int g = 0; g < 4; ++g) {
        QTest::mouseClick(m->lvMenu->viewport(), Qt::LeftButton, {},
                          m->lvMenu->visualItemRect(m->lvMenu->topLevelItem(g)).center());
        procesarTresRondas();
        for (int i = 0; i < m->lvOpciones->Cantidad(); ++i)
            codigos << m->lvOpciones->Texto(i, 1);
    }
    for (const char* c : {"XC00", "XC01", "XC02", "XC03", "XM00", "XM01", "XM02", "XM03", "XM04", "XM05",
                          "XM06", "XM07", "XM08", "XR00", "XR01", "XR02", "XR03", "ZZZ"})
        EXPECT_TRUE(codigos.contains(QString::fromLatin1(c))) << c;
}

TEST_F(IngresoAlMenu, ALoginThatDemandsANewPasswordOpensTheDialogFirst)
{
    Ingresar("nuevo", "nuevo2024");
    ASSERT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    // The demand comes from this user's row in the database, as the test itself does not set it.
    EXPECT_TRUE(Sesion.CambiarClave);
    frmSys_Password* p = Pantallas::cargada<frmSys_Password>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    // The menu must stay hidden until the change is made, or the demand could be passed by.
    EXPECT_FALSE(Pantallas::de<frmMenu>()->isVisible());

    // These entries skip the keyboard, so the new password keeps its capital; the next test covers
    // typing it.
    p->cAnterior->setText("nuevo2024");
    p->cActual->setText("Otra2025");
    p->cActual2->setText("Otra2025");
    p->btActualizar->click();
    procesarTresRondas();
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_FALSE(Sesion.CambiarClave);
    EXPECT_TRUE(Pantallas::de<frmMenu>()->isVisible());
    EXPECT_TRUE(terminado.empty());
}

TEST_F(IngresoAlMenu, ANewPasswordTypedWithCapitalsLetsItsUserInAgain)
{
    Ingresar("nuevo", "nuevo2024");
    frmSys_Password* p = Pantallas::cargada<frmSys_Password>();
    ASSERT_NE(p, nullptr);
    p->cAnterior->setText("nuevo2024");
    // Typed key by key, so both boxes receive the lower-case form and that is what gets stored.
    for (CajaTexto* c : {p->cActual, p->cActual2}) {
        c->setFocus();
        QTest::keyClicks(c, "Otra2025");
    }
    p->btActualizar->click();
    procesarTresRondas();
    ASSERT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_TRUE(Pantallas::de<frmMenu>()->isVisible());

    // The next login, typed the same way.
    Pantallas::descargarTodas();
    // Unloading the windows stands for leaving the program: the database file keeps the new
    // password, and no end of program is recorded.
    procesarTresRondas();
    fLogin* f = Pantallas::de<fLogin>();
    f->Mostrar();
    procesarTresRondas();
    f->tUsuario->setFocus();
    QTest::keyClicks(f->tUsuario, "nuevo");
    f->tClave->setFocus();
    // The login lower-cases the same keys in the same way, so the typed text matches the stored
    // password although neither was typed in lower case.
    QTest::keyClicks(f->tClave, "Otra2025");
    f->cLogIn->click();
    procesarTresRondas();
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<fLogin>(), nullptr);
    // The menu and not the dialog: the change also cleared the demand in the database, so the
    // second login does not meet it again.
    EXPECT_TRUE(Pantallas::de<frmMenu>()->isVisible());
    EXPECT_TRUE(terminado.empty());
}

TEST_F(IngresoAlMenu, LeavingTheDemandedChangeEndsTheProgram)
{
    Ingresar("nuevo", "nuevo2024");
    frmSys_Password* p = Pantallas::cargada<frmSys_Password>();
    ASSERT_NE(p, nullptr);
    // The button behaves like the close box here: with the demand still standing, leaving by
    // either one ends the program with code 0.
    p->btRegresar->click();
    procesarTresRondas();
    EXPECT_EQ(terminado, std::vector<int>{0});
}

} // namespace
