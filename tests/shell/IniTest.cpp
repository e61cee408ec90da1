/*
 * Exercises the settings file through EscribirIni and LeerIni, the list of connections built on
 * them, and the path of the file, using temporary folders where something is written.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "shell/Ini.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

TEST(Ini, ReadsAndWritesThroughTheSettingsFileRules)
{
    TempDir dir;
    QString ini = dir.archivo("Velora.ini");
    EXPECT_EQ(LeerIni(ini, "GENERAL", "CONEXIONES", "0"), "0"); // no file
    // Carriage return and line feed each become one space, which gives the two spaces read back
    // and keeps the value on one line.
    EscribirIni(ini, "POS", "PRNFACTURAS", "EPSON\r\nTM-T20");
    EXPECT_EQ(LeerIni(ini, "pos", "prnfacturas", ""), "EPSON  TM-T20");
    EscribirIni(ini, "Caja", "Caja", "");
    EXPECT_EQ(LeerIni(ini, "CAJA", "CAJA", "0"), ""); // present but empty
    EscribirIni(ini, "[FEL]", "DEBUG", "1");          // refused name: nothing written
    EXPECT_EQ(LeerIni(ini, "FEL", "DEBUG", "0"), "0");
}

TEST(Ini, ConnectionEntriesFollowTheCount)
{
    TempDir dir;
    QString ini = dir.archivo("Velora.ini");
    EscribirIni(ini, "GENERAL", "CONEXIONES", "2");
    EscribirIni(ini, "CONEXION1", "NOMBRE", "Central");
    EscribirIni(ini, "CONEXION1", "SERVER", "srv01");
    EscribirIni(ini, "CONEXION2", "NOMBRE", "Sucursal");
    EscribirIni(ini, "CONEXION3", "NOMBRE", "Vieja"); // above the count: never read
    // CONEXIONES is 2, so sections 1 and 2 are read in order, and a missing WEBSERVICE comes back
    // empty.
    auto entradas = LeerConexiones(ini);
    ASSERT_EQ(entradas.size(), 2u);
    EXPECT_EQ(entradas[0].NOMBRE, "Central");
    EXPECT_EQ(entradas[0].SERVER, "srv01");
    EXPECT_EQ(entradas[0].WEBSERVICE, "");
    EXPECT_EQ(entradas[1].NOMBRE, "Sucursal");
    EXPECT_EQ(DatosConexion::Seccion(12), "CONEXION12");
    // Here the caller's own default, "0", fills the missing entry.
    EXPECT_EQ(DatosConexion::Leer(ini, 2, "0").WEBSERVICE, "0");
    EXPECT_TRUE(LeerConexiones(dir.archivo("falta.ini")).empty());
}

TEST(Ini, TheSettingsFileLivesInTheProgramFolder)
{
    FijarCarpetaPrograma("/opt/tramonta");
    EXPECT_EQ(RutaVeloraIni(), "/opt/tramonta/Velora.ini");
    // The folder is kept between calls; an empty one drops the fixed path, so later tests do not
    // inherit it.
    FijarCarpetaPrograma({});
    EXPECT_TRUE(RutaVeloraIni().endsWith("/Velora.ini"));
    EXPECT_FALSE(RutaVeloraIni().startsWith("/opt/tramonta"));
}

} // namespace
