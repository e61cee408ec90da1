#include <gtest/gtest.h>

#include "platform/net/AjustesRed.h"
#include "platform/settings/ArchivoIni.h"
#include "support/TempDir.h"

namespace tramonta
{
namespace
{

TEST(AjustesRed, SeLeenDeLaSeccionRedYLoInservibleQuedaEnSuValorPorDefecto)
{
    pruebas::TempDir dir;
    const AjustesRed defecto;
    {
        ArchivoIni ini(dir.archivo(QStringLiteral("falta.ini")));
        AjustesRed a = LeerAjustesRed(ini);
        EXPECT_TRUE(a.archivoCA.isEmpty());
        EXPECT_EQ(a.segundosConexion, defecto.segundosConexion);
        EXPECT_EQ(a.segundosTotal, defecto.segundosTotal);
        EXPECT_EQ(a.segundosLentitud, defecto.segundosLentitud);
    }
    pruebas::EscribirArchivo(
        dir.archivo(QStringLiteral("Velora.ini")),
        "[red]\r\nca = /etc/tramonta/ca.pem\r\nConexion=5\r\nTOTAL=90\r\nLENTITUD=0\r\n");
    AjustesRed a = LeerAjustesRed(ArchivoIni(dir.archivo(QStringLiteral("Velora.ini"))));
    EXPECT_EQ(a.archivoCA, QStringLiteral("/etc/tramonta/ca.pem"));
    EXPECT_EQ(a.segundosConexion, 5);
    EXPECT_EQ(a.segundosTotal, 90);
    EXPECT_EQ(a.segundosLentitud, defecto.segundosLentitud); // 0 would mean no limit at all
}

TEST(AjustesRed, LosServiciosDeRedSePuedenUsarEnEsteEquipo)
{
    auto f = ComprobarServiciosRed();
    EXPECT_FALSE(f.has_value()) << (f ? f->descripcion.toStdString() : "");
}

} // namespace
} // namespace tramonta
