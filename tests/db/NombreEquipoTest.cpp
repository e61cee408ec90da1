// This computer's workstation name: the host name's first label in capitals, at most 15 characters,
// as the registers know it; where the host name is not that name itself, a sentence says which name is
// used.
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "support/ScriptedDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class NombreEquipo : public ::testing::Test
{
protected:
    void TearDown() override { FijarNombreHost({}); }
};

struct CasoNombre {
    const char* host;
    const char* nombre;
    bool avisa; // the host name is not the workstation's name itself
};

const CasoNombre Casos[] = {
    {"caja1", "CAJA1", false},
    {"CAJA1", "CAJA1", false},
    {"sucursal-centr1", "SUCURSAL-CENTR1", false}, // fifteen characters
    {"sucursal-centro-caja1", "SUCURSAL-CENTRO", true},
    {"sucursal-centro-caja2", "SUCURSAL-CENTRO", true},
    {"sucursal-centro-caja9.tienda.local", "SUCURSAL-CENTRO", true},
    {"caja1.tienda.local", "CAJA1", true},
};

TEST_F(NombreEquipo, TheNameIsTheFirstLabelInCapitalsCutTo15Characters)
{
    for (const CasoNombre& c : Casos) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(NombreEquipoDeHost(QString::fromLatin1(c.host)).toStdString(), c.nombre);
        FijarNombreHost(QString::fromLatin1(c.host));
        EXPECT_EQ(NombreHostDeEsteEquipo().toStdString(), c.host);
        EXPECT_EQ(NombreDeEsteEquipo().toStdString(), c.nombre);
    }
}

// Three tills named sucursal-centro-caja1, -caja2 and -caja9.tienda.local are one workstation to the
// registers: each says at its start the name it goes by, with its own host name.
TEST_F(NombreEquipo, AHostNameThatIsNotItsWorkstationNameIsSaidWithBothNames)
{
    for (const CasoNombre& c : Casos) {
        SCOPED_TRACE(c.host);
        FijarNombreHost(QString::fromLatin1(c.host));
        const QString aviso = AvisoNombreEquipo();
        if (!c.avisa) {
            EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
            continue;
        }
        EXPECT_EQ(aviso.toStdString(),
                  QString::fromUtf8(
                      "Este equipo se llama \"%1\"; el programa y las cajas lo conocen como \"%2\" "
                      "(la primera parte del nombre, en mayúsculas y hasta 15 caracteres), que es el "
                      "nombre que se autoriza en cada caja. Otro equipo cuyo nombre dé el mismo sería "
                      "la misma caja: dé a cada caja un nombre distinto de hasta 15 caracteres.")
                      .arg(QString::fromLatin1(c.host), QString::fromLatin1(c.nombre))
                      .toStdString());
    }
}

// The name a connection speaks for is the same workstation name the sentence gives.
TEST_F(NombreEquipo, AConnectionSpeaksForTheWorkstationName)
{
    ScriptedDb db;
    FijarNombreHost(QStringLiteral("sucursal-centro-caja1.tienda.local"));
    ASSERT_TRUE(AbrirConexion());
    CerrarConexion();
    ASSERT_EQ(db.Aperturas().size(), 1u);
    EXPECT_EQ(db.Aperturas()[0].equipo, "SUCURSAL-CENTRO");
}

} // namespace
