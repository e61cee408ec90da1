#pragma once
// What the stand-in's area tests share: a fresh demo database of the test's own, opened as the
// program opens the suite's server, and one call at a time on the shared connection.
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "suitedb/SuiteDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

class PruebaArea : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaSuiteDb(dir.archivo("suite.db"));
    }
    Recordset llamar(const Comando& c)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }

    TempDir dir;
    ScriptedDialogs cajas;
};

} // namespace tramonta::pruebas
