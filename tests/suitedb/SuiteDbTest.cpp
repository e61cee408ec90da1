#include <gtest/gtest.h>

#include <QFileInfo>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "suitedb/SuiteDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

TEST(SuiteDb, IsCreatedWithItsDemoDataOnFirstUse)
{
    TempDir dir;
    ScriptedDialogs cajas;
    PrepararSuiteDb();
    QString ruta = dir.archivo("demo.db");
    Sesion.CadenaConexion = CadenaSuiteDb(ruta);
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT * FROM SYSDATA"));
    CerrarConexion();
    EXPECT_TRUE(QFileInfo::exists(ruta));
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_FALSE(rs["NOMCORP"].aTexto().isEmpty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

} // namespace
