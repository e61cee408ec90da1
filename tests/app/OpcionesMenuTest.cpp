// Every option the program registers is reachable as a user reaches it: the menu of the demo
// database lists it in its group for a demo user allowed to open it, and its screen gives the menu
// back when it closes. A new screen that misses one of these steps fails here, with the step named.
#include <QApplication>
#include <QHash>
#include <QSet>
#include <exception>
#include <gtest/gtest.h>

#include "app/Opciones.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/Empresa.h"
#include "shell/Permisos.h"
#include "shell/RegistroOpciones.h"
#include "shell/frmMenu.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class OptionsOfTheMenu : public CajaDemo
{
protected:
    OptionsOfTheMenu() : CajaDemo("demo") {}
    static void SetUpTestSuite()
    {
        ConectarMenu();
        RegistrarOpciones();
    }
    void SetUp() override
    {
        CajaDemo::SetUp();
        Sesion.CodigoModulo = QStringLiteral("TQ");
        FijarRutaPerfilUsuario(dir.archivo("Perfil.ini"));
        // Closing a screen goes back to the real menu here.
        FijarVolverAlMenu({});
    }
    void TearDown() override
    {
        CajaDemo::TearDown();
        FijarRutaPerfilUsuario({});
    }

    Recordset consultar(const Comando& c)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }

    // The stand-in menu's option rows: code -> its group.
    QHash<QString, QString> filasDelMenu()
    {
        QHash<QString, QString> r;
        Recordset rs = consultar(Comando::Sentencia(
            "SELECT IdMenu, IdPadre FROM Menu WHERE IdModulo = 'TQ' AND IdPadre IS NOT NULL "
            "AND IdPadre <> 'FV'"));
        for (; !rs.Fin(); rs.Siguiente())
            r.insert(rs["IdMenu"].aTexto(), rs["IdPadre"].aTexto());
        return r;
    }

    QStringList usuariosDemo()
    {
        QStringList r;
        Recordset rs = consultar(Comando::Sentencia("SELECT IdUsuario FROM Usuarios ORDER BY IdUsuario"));
        for (; !rs.Fin(); rs.Siguiente())
            r << rs["IdUsuario"].aTexto();
        return r;
    }

    // The codes the menu lists in `grupo` for `usuario`, as the menu asks for them.
    QStringList opcionesDelGrupo(const QString& grupo, const QString& usuario)
    {
        QStringList r;
        Recordset rs = consultar(Comando::Procedimiento("qorGetMenu")
                                     .Param("@Opcion", "B")
                                     .Param("@IdModulo", "TQ")
                                     .Param("@IdPadre", grupo)
                                     .Param("@IdUsuario", usuario));
        for (; !rs.Fin(); rs.Siguiente())
            r << rs["IdMenu"].aTexto();
        return r;
    }

    // The options a screen answers to, the password change aside: the menu adds that one itself.
    static QStringList opcionesDePantalla()
    {
        QStringList r = OpcionesRegistradas();
        r.removeAll(OpcionCambiarClave);
        return r;
    }
};

TEST_F(OptionsOfTheMenu, EveryRegisteredOptionHasAMenuRowAndADemoUserAllowedToOpenIt)
{
    const QStringList codigos = opcionesDePantalla();
    ASSERT_GE(codigos.size(), 17) << "the program's options are registered";
    const QHash<QString, QString> filas = filasDelMenu();
    const QStringList usuarios = usuariosDemo();
    ASSERT_FALSE(usuarios.isEmpty());
    for (const QString& codigo : codigos) {
        SCOPED_TRACE(codigo.toStdString());
        if (!filas.contains(codigo)) {
            ADD_FAILURE() << codigo.toStdString()
                          << " is registered but has no row in the menu: add it to the Menu table of "
                             "src/suitedb/Menu.cpp, under its group";
            continue;
        }
        QStringList permitidos;
        for (const QString& u : usuarios)
            if (TienePermiso(codigo, u, true, QString()))
                permitidos << u;
        if (permitidos.isEmpty()) {
            ADD_FAILURE() << codigo.toStdString()
                          << " may be opened by no demo user: add its permission to UsuariosPermisos in "
                             "src/suitedb/Usuarios.cpp";
            continue;
        }
        for (const QString& u : permitidos)
            EXPECT_TRUE(opcionesDelGrupo(filas.value(codigo), u).contains(codigo))
                << codigo.toStdString() << " is not listed in its group " << filas.value(codigo).toStdString()
                << " for " << u.toStdString() << ", who may open it";
    }
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("; ").toStdString();
}

TEST_F(OptionsOfTheMenu, EveryOptionTheMenuOffersOpensAScreen)
{
    const QStringList codigos = opcionesDePantalla();
    const QHash<QString, QString> filas = filasDelMenu();
    for (auto it = filas.cbegin(); it != filas.cend(); ++it)
        EXPECT_TRUE(codigos.contains(it.key()))
            << it.key().toStdString()
            << " is in the menu but no screen answers to it: register it in its subsystem's function of "
               "src/app/Opciones*.cpp, called from RegistrarOpciones (src/app/Opciones.cpp)";
}

TEST_F(OptionsOfTheMenu, ClosingEachOptionsScreenShowsTheMenuAgain)
{
    auto* menu = Pantallas::de<frmMenu>();
    menu->Mostrar();
    procesar();
    for (const QString& codigo : OpcionesRegistradas()) {
        SCOPED_TRACE(codigo.toStdString());
        cajas.Olvidar();
        // A procedure with no handler throws out of the screen's hooks (the program shows it); here it
        // names the step and the next option is still tried.
        try {
            menu->EjecutarOpcion(codigo);
            procesar();
        } catch (const std::exception& e) {
            ADD_FAILURE()
                << codigo.toStdString() << ": opening its screen failed with \"" << e.what()
                << "\": every procedure the screen calls needs a handler that an area of the stand-in "
                   "(src/suitedb) registers, the area declared in src/suitedb/Areas.h and listed in "
                   "PrepararSuiteDb (src/suitedb/SuiteDb.cpp)";
            Pantallas::descargarTodas();
            procesar();
            menu = Pantallas::de<frmMenu>();
            menu->Mostrar();
            procesar();
            continue;
        }
        Pantalla* pantalla = Pantallas::activa();
        ASSERT_NE(pantalla, nullptr);
        if (pantalla == menu) {
            ADD_FAILURE() << codigo.toStdString() << " opened no screen of its own; "
                          << cajas.Informaciones().join("; ").toStdString();
            continue;
        }
        EXPECT_FALSE(menu->isVisible()) << "the menu hides while " << codigo.toStdString() << " is open";
        const QString nombre = pantalla->objectName();
        ASSERT_TRUE(pantalla->Cerrar()) << nombre.toStdString();
        procesar();
        EXPECT_TRUE(menu->isVisible()) << codigo.toStdString() << ": closing " << nombre.toStdString()
                                       << " does not show the menu again: call VolverAlMenu() in its "
                                          "Unload()";
        menu->Mostrar();
        procesar();
    }
}

} // namespace
