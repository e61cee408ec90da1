#pragma once
// What the register tests on the demo database share: a suite database of their own in a temporary
// folder, the test's user, the menu's return counted, the menu options and register screens the test
// wires taken away again, and every screen unloaded at the end.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "Comun.h"
#include "catalogs/frmMov_CajasSel.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

class PruebaCajaDemo : public ::testing::Test
{
protected:
    explicit PruebaCajaDemo(const char* usuario) : usuario_(QString::fromLatin1(usuario)) {}

    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.IdUsuario = usuario_;
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
    }
    void TearDown() override
    {
        for (const QString& p : pantallas_)
            RegistrarPantallaDeCaja(p, {});
        for (const QString& o : opciones_)
            RegistrarOpcion(o, {});
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }

    // The menu option `codigo` opens as `abrir` says, as the program's start wires it.
    void opcion(const QString& codigo, AbridorOpcion abrir)
    {
        opciones_ << codigo;
        RegistrarOpcion(codigo, std::move(abrir));
    }
    // The register selector opens the screen `nombre` through `crear`.
    void pantallaDeCaja(const QString& nombre, CreadorPantalla crear)
    {
        pantallas_ << nombre;
        RegistrarPantallaDeCaja(nombre, std::move(crear));
    }

    TempDir dir;
    ScriptedDialogs cajas;
    int vueltasAlMenu = 0;

private:
    QString usuario_;
    QStringList opciones_;
    QStringList pantallas_;
};

} // namespace tramonta::pruebas
