#pragma once
// What the stand-in's area tests share: a fresh demo database of the test's own, opened as the
// program opens the suite's server, and one call at a time on the shared connection.
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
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

// The register period's calls (qorGetCajas19 / qorSetCajas19 by option) and the demo's quetzal
// denominations by name.
class PruebaAreaPeriodo : public PruebaArea
{
protected:
    static Comando get(const char* opcion)
    {
        return Comando::Procedimiento("qorGetCajas19").Param("@Opcion", opcion);
    }
    static Comando set(const char* opcion)
    {
        return Comando::Procedimiento("qorSetCajas19").Param("@Opcion", opcion);
    }
    long long denominacion(const char* nombre)
    {
        return llamar(
                   Comando::Sentencia("SELECT IdTabla FROM MonedasDenominaciones WHERE IdMoneda = 'GTQ' AND "
                                      "Denominacion = @d")
                       .Param("@d", nombre))["IdTabla"]
            .aEntero();
    }
};

} // namespace tramonta::pruebas
