/*
 * Checks that secrets are read by key from a file named by an environment variable. The fixture
 * points the variable into a fresh temporary folder; each test decides whether a file exists there
 * and with which mode.
 */
#include <gtest/gtest.h>

#include "platform/settings/Credenciales.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class CredencialesTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("TRAMONTA_CREDENCIALES", ruta.toUtf8()); }
    void TearDown() override { qunsetenv("TRAMONTA_CREDENCIALES"); }
    TempDir dir;
    // Must stay below dir: its initializer calls dir, and members are built in declaration order.
    QString ruta = dir.archivo("credenciales");
};

TEST_F(CredencialesTest, ReadsKeysOfAnOwnerOnlyFile)
{
    EscribirArchivo(ruta, "# instalacion\nclave_sql = uno = dos \nclave_ftp=ftp\n", 0600);
    QString error;
    EXPECT_EQ(LeerCredencial(ClaveSql, &error).value_or("?"), "uno = dos");
    EXPECT_EQ(LeerCredencial(ClaveFtp).value_or("?"), "ftp");
    EXPECT_FALSE(LeerCredencial("otra", &error).has_value());
    EXPECT_TRUE(error.contains("otra"));
}

TEST_F(CredencialesTest, RefusesAFileOthersCanRead)
{
    // 0640 opens the file to the group alone and 0604 to others alone, so either read bit is
    // enough for refusal.
    for (int permisos : {0644, 0640, 0604, 0660}) {
        EscribirArchivo(ruta, "clave_sql = secreto\n", permisos);
        QString error;
        EXPECT_FALSE(LeerCredencial(ClaveSql, &error).has_value()) << std::oct << permisos;
        EXPECT_TRUE(error.contains("chmod 600"));
        EXPECT_FALSE(error.contains("secreto"));
    }
}

TEST_F(CredencialesTest, AMissingFileIsSaidPlainly)
{
    QString error;
    EXPECT_FALSE(LeerCredencial(ClaveSql, &error).has_value());
    EXPECT_TRUE(error.contains(ruta));
}

} // namespace
