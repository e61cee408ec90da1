#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/net/SubidaFtp.h"
#include "support/PeerFtp.h"
#include "support/PeerHttp.h"
#include "support/TempDir.h"

namespace tramonta
{
namespace
{

using pruebas::PeerFtp;

AjustesRed ajustesFtpRapidos(int lentitud = 5)
{
    AjustesRed a;
    // For FTP the connect limit covers the login too, and the peer answers a wrong password after 3 s.
    a.segundosConexion = 10;
    a.segundosLentitud = lentitud;
    return a;
}

// Bytes that an ASCII-mode transfer or a text conversion would change.
QByteArray pdfDePrueba(int vuelta)
{
    QByteArray b("%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n");
    for (int i = 0; i < 3000; ++i)
        b.append(char((i * 31 + vuelta) & 0xFF));
    b.append("\n\0\r\n%%EOF\n", 10);
    return b;
}

class SubidaFtp : public ::testing::Test
{
protected:
    PeerFtp ftp;
    pruebas::TempDir local;

    DestinoFtp destino() const
    {
        return DestinoFtp{QStringLiteral("127.0.0.1"), ftp.Puerto(), ftp.Usuario(), ftp.Clave()};
    }

    QString escribir(const QString& nombre, const QByteArray& bytes)
    {
        QString ruta = local.archivo(nombre);
        pruebas::EscribirArchivo(ruta, bytes);
        return ruta;
    }
};

TEST_F(SubidaFtp, CreaLaCarpetaGuardaLosMismosBytesYSobrescribeEnLaSegunda)
{
    ASSERT_FALSE(ftp.Existe(QStringLiteral("1.gt")));
    const QByteArray primero = pdfDePrueba(1);
    ResultadoFtp r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                                     escribir(QStringLiteral("respaldo.pdf"), primero), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.isEmpty());
    EXPECT_EQ(ftp.Leer(QStringLiteral("1.gt/25.pdf")), primero);

    // A shorter file under the same name: nothing of the first is left.
    const QByteArray segundo = pdfDePrueba(2).left(500);
    r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                        escribir(QStringLiteral("otro.pdf"), segundo), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    EXPECT_EQ(ftp.Leer(QStringLiteral("1.gt/25.pdf")), segundo);

    // Another document of the same installation goes into the folder that now exists.
    r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("26.pdf"),
                        escribir(QStringLiteral("tercero.pdf"), primero), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    EXPECT_EQ(ftp.Leer(QStringLiteral("1.gt/26.pdf")), primero);
}

TEST_F(SubidaFtp, UnArchivoVacioYLaCarpetaSuperior)
{
    ResultadoFtp r =
        SubirArchivoFtp(destino(), QString(), QStringLiteral("vacio.pdf"),
                        escribir(QStringLiteral("vacio.pdf"), QByteArray()), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    EXPECT_TRUE(ftp.Existe(QStringLiteral("vacio.pdf")));
    EXPECT_TRUE(ftp.Leer(QStringLiteral("vacio.pdf")).isEmpty());
}

TEST_F(SubidaFtp, UnUsuarioRechazadoDaElMensajeDeConexionSinLaClave)
{
    DestinoFtp d = destino();
    d.clave = QStringLiteral("clave-equivocada-77");
    ResultadoFtp r = SubirArchivoFtp(d, QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                                     escribir(QStringLiteral("a.pdf"), pdfDePrueba(1)), ajustesFtpRapidos());
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.fallaConexion);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("Error al conectarse a:127.0.0.1'. Description: ")))
        << r.mensaje.toStdString();
    EXPECT_TRUE(r.descripcion.contains(QStringLiteral("rechazó el usuario o la contraseña")))
        << r.mensaje.toStdString();
    EXPECT_EQ(r.mensaje, QStringLiteral("Error al conectarse a:127.0.0.1'. Description: ") + r.descripcion);
    EXPECT_FALSE(r.mensaje.contains(QStringLiteral("clave-equivocada-77")));
    EXPECT_FALSE(ftp.Existe(QStringLiteral("1.gt")));
}

TEST_F(SubidaFtp, NombresQueNoSonUnSoloNombreSeRechazanSinConectar)
{
    const QString ruta = escribir(QStringLiteral("a.pdf"), pdfDePrueba(1));
    const std::pair<const char*, const char*> casos[] = {
        {"1.gt", "../25.pdf"}, {"..", "25.pdf"},         {"1.gt/x", "25.pdf"}, {"1.gt", "a\\b.pdf"},
        {"1.gt", ""},          {"1.gt", "25\r\nDELE x"}, {".", "25.pdf"},
    };
    for (const auto& [carpeta, nombre] : casos) {
        ResultadoFtp r = SubirArchivoFtp(destino(), QString::fromUtf8(carpeta), QString::fromUtf8(nombre),
                                         ruta, ajustesFtpRapidos());
        EXPECT_FALSE(r.exito) << carpeta << " " << nombre;
        EXPECT_FALSE(r.fallaConexion);
        EXPECT_EQ(r.mensaje,
                  QStringLiteral("El nombre de carpeta o de archivo para el servidor no es válido."));
    }
    EXPECT_FALSE(ftp.Existe(QStringLiteral("25.pdf")));
}

TEST_F(SubidaFtp, UnArchivoLocalQueFaltaSeDiceSolo)
{
    ResultadoFtp r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                                     local.archivo(QStringLiteral("no-existe.pdf")), ajustesFtpRapidos());
    EXPECT_FALSE(r.exito);
    EXPECT_FALSE(r.fallaConexion);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo leer el archivo ")))
        << r.mensaje.toStdString();
}

TEST(SubidaFtpSinServidor, UnPuertoRechazadoDaElMensajeDeConexion)
{
    pruebas::TempDir local;
    const QString ruta = local.archivo(QStringLiteral("a.pdf"));
    pruebas::EscribirArchivo(ruta, "x");
    DestinoFtp d{QStringLiteral("127.0.0.1"), pruebas::PuertoCerrado(), QStringLiteral("ftpCajas"),
                 QStringLiteral("clave-secreta-99")};
    ResultadoFtp r =
        SubirArchivoFtp(d, QStringLiteral("1.gt"), QStringLiteral("25.pdf"), ruta, ajustesFtpRapidos());
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.fallaConexion);
    EXPECT_TRUE(
        r.mensaje.startsWith(QStringLiteral("Error al conectarse a:127.0.0.1'. Description: El servidor no "
                                            "acepta la conexión")))
        << r.mensaje.toStdString();
    EXPECT_FALSE(r.mensaje.contains(QStringLiteral("clave-secreta-99")));
}

TEST(SubidaFtpSinServidor, UnServidorCalladoSeDejaAlVencerElPlazo)
{
    // A web peer takes the connection and waits for a request: to an FTP client it never greets.
    pruebas::PeerHttp callado;
    pruebas::TempDir local;
    const QString ruta = local.archivo(QStringLiteral("a.pdf"));
    pruebas::EscribirArchivo(ruta, "x");
    DestinoFtp d{QStringLiteral("127.0.0.1"), callado.Puerto(), QStringLiteral("ftpCajas"),
                 QStringLiteral("c")};
    QElapsedTimer reloj;
    reloj.start();
    ResultadoFtp r =
        SubirArchivoFtp(d, QStringLiteral("1.gt"), QStringLiteral("25.pdf"), ruta, ajustesFtpRapidos(1));
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.fallaConexion);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("Error al conectarse a:127.0.0.1'. Description: ")))
        << r.mensaje.toStdString();
}

} // namespace
} // namespace tramonta
