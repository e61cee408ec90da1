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
    EXPECT_EQ(a.bytesRespuesta, 16LL * 1024 * 1024);
}

TEST(AjustesRed, ElMaximoDeUnaRespuestaEnMegabytes)
{
    pruebas::TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral("Velora.ini"));
    const struct {
        const char* valor;
        long long bytes;
    } casos[] = {{"1", 1LL << 20},     {"64", 64LL << 20}, {"1024", 1024LL << 20}, {"0", 16LL << 20},
                 {"1025", 16LL << 20}, {"-3", 16LL << 20}, {"2.5", 16LL << 20},    {"mucho", 16LL << 20}};
    for (const auto& c : casos) {
        pruebas::EscribirArchivo(ruta, QByteArray("[RED]\nRESPUESTA=") + c.valor + "\n");
        EXPECT_EQ(LeerAjustesRed(ArchivoIni(ruta)).bytesRespuesta, c.bytes) << c.valor;
    }
}

TEST(AjustesRed, LosServiciosDeRedSePuedenUsarEnEsteEquipo)
{
    auto f = ComprobarServiciosRed();
    EXPECT_FALSE(f.has_value()) << (f ? f->descripcion.toStdString() : "");
}

} // namespace
} // namespace tramonta
