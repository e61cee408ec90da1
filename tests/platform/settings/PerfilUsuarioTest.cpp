// The workstation's settings profile: its own file, the private-profile rules of the settings file,
// and names that could open a section of their own refused.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/settings/PerfilUsuario.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class PerfilUsuarioTest : public ::testing::Test
{
protected:
    // The two folders are not made here, so the first write has to create them.
    void SetUp() override { FijarRutaPerfilUsuario(dir.archivo("cfg/TramontaCaja/Perfil.ini")); }
    // The path outlives the fixture object; left set, it would point later tests into a deleted
    // temporary folder.
    void TearDown() override { FijarRutaPerfilUsuario({}); }
    TempDir dir;
};

TEST_F(PerfilUsuarioTest, WritesCreateTheFolderAndReadBackIgnoringCase)
{
    EXPECT_EQ(LeerPerfil("super-CCC", "C1", "1440"), "1440");
    ASSERT_TRUE(EscribirPerfil("super-CCC", "C1", "2100"));
    ASSERT_TRUE(EscribirPerfil("super-CCC", "C2", "900"));
    EXPECT_TRUE(QFile::exists(RutaPerfilUsuario()));
    // Section and key differ in case from the write, yet 2100 must come back, not the default
    // 1440.
    EXPECT_EQ(LeerPerfil("SUPER-ccc", "c1", "1440"), "2100");
    EXPECT_EQ(LeerPerfil("super-CCC", "C2", "1440"), "900");
    EXPECT_EQ(LeerPerfil("otro-CCC", "C1", "1440"), "1440");
    ASSERT_TRUE(EscribirPerfil("super-CCC", "C1", "1800"));
    EXPECT_EQ(LeerPerfil("super-CCC", "C1", "1440"), "1800");
}

TEST_F(PerfilUsuarioTest, NamesThatWouldStartASectionAreRefused)
{
    // Written raw, "a]b-CCC" would close the header early and "a\nb-CCC" would break it over two
    // lines.
    for (const char* seccion : {"a]b-CCC", "[x-CCC", "a\nb-CCC", "a\rb-CCC", ""}) {
        EXPECT_FALSE(EscribirPerfil(QString::fromLatin1(seccion), "C1", "10")) << seccion;
        EXPECT_EQ(LeerPerfil(QString::fromLatin1(seccion), "C1", "1440"), "1440") << seccion;
    }
    EXPECT_FALSE(EscribirPerfil("super-CCC", "C1=2", "10"));
    // Holds because no write in this test succeeds: a refusal must leave no file behind, not even
    // an empty one.
    EXPECT_FALSE(QFile::exists(RutaPerfilUsuario()));
}

TEST(PerfilUsuarioLugar, LivesInTheAccountsConfigurationFolderNotBesideTheProgram)
{
    // An empty path selects the default location; the test only asks for its name and writes
    // nothing there.
    FijarRutaPerfilUsuario({});
    const QString ruta = RutaPerfilUsuario();
    EXPECT_TRUE(ruta.endsWith("/TramontaCaja/Perfil.ini")) << ruta.toStdString();
    EXPECT_FALSE(ruta.endsWith("Velora.ini"));
}

} // namespace
