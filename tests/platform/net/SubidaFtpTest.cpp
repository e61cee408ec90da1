/*
 * Uploads small files with SubirArchivoFtp to test FTP servers and checks both the result it
 * returns and what the server ended up holding. The first group covers the ordinary path: folder
 * creation, overwriting, empty files, refused names and logins, and servers that refuse or stay
 * silent. The second group puts a relay on the control connection, so that the bytes sent by the
 * client can be searched for the password. Throughout, fallaConexion separates failures up to the
 * login, whose message gets a fixed prefix with the address, from the later or local ones, whose
 * message stands alone.
 */
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/net/SubidaFtp.h"
#include "support/PeerFtp.h"
#include "support/PeerHttp.h"
#include "support/ProxyRetardo.h"
#include "support/TempDir.h"

namespace tramonta
{
namespace
{

using pruebas::PeerFtp;

// Trusts the certificate the test peers share; with another authority the upload is refused before
// the login, as a later test shows. The parameter is the limit for a stalled connection, which the
// silent-server test lowers to 1.
AjustesRed ajustesFtpRapidos(int lentitud = 5)
{
    AjustesRed a;
    // For FTP the connect limit covers the login too, and the peer answers a wrong password after 3 s.
    a.segundosConexion = 10;
    a.segundosLentitud = lentitud;
    a.archivoCA = pruebas::CertificadoComun().certificado;
    return a;
}

// Bytes that an ASCII-mode transfer or a text conversion would change.
QByteArray pdfDePrueba(int vuelta)
{
    QByteArray b("%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n");
    // 31 is odd, so each run of 256 steps yields all 256 byte values, NUL, CR and LF among them.
    // The argument shifts the sequence: with 1 it starts 1, 32, 63 and with 2 it starts 2, 33, 64,
    // so two documents differ from the first of these bytes on.
    for (int i = 0; i < 3000; ++i)
        b.append(char((i * 31 + vuelta) & 0xFF));
    // The length is given because the literal holds a NUL, where a plain append would stop. The
    // ten bytes are LF, NUL, CR, LF, the five of %%EOF and LF.
    b.append("\n\0\r\n%%EOF\n", 10);
    return b;
}

// GoogleTest builds the fixture anew for each test, so each one starts with an empty server and an
// empty local folder.
class SubidaFtp : public ::testing::Test
{
protected:
    PeerFtp ftp;
    pruebas::TempDir local;

    DestinoFtp destino() const
    {
        return DestinoFtp{QStringLiteral("127.0.0.1"), ftp.Puerto(), ftp.Usuario(), ftp.Clave()};
    }

    // Returns the path so that the call can stand directly as the local file argument of an
    // upload.
    QString escribir(const QString& nombre, const QByteArray& bytes)
    {
        QString ruta = local.archivo(nombre);
        pruebas::EscribirArchivo(ruta, bytes);
        return ruta;
    }
};

TEST_F(SubidaFtp, CreaLaCarpetaGuardaLosMismosBytesYSobrescribeEnLaSegunda)
{
    // A precondition: unless the folder is missing now, the first upload would not prove that it
    // gets created.
    ASSERT_FALSE(ftp.Existe(QStringLiteral("1.gt")));
    const QByteArray primero = pdfDePrueba(1);
    ResultadoFtp r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                                     escribir(QStringLiteral("respaldo.pdf"), primero), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    // Success leaves the message empty.
    EXPECT_TRUE(r.mensaje.isEmpty());
    EXPECT_EQ(ftp.Leer(QStringLiteral("1.gt/25.pdf")), primero);

    // A shorter file under the same name: nothing of the first is left.
    const QByteArray segundo = pdfDePrueba(2).left(500);
    r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                        escribir(QStringLiteral("otro.pdf"), segundo), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    // The first document has 3027 bytes and this one 500. Writing over the old file without
    // cutting it would leave 2527 stale bytes at the end and fail the comparison.
    EXPECT_EQ(ftp.Leer(QStringLiteral("1.gt/25.pdf")), segundo);

    // Another document of the same installation goes into the folder that now exists.
    r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("26.pdf"),
                        escribir(QStringLiteral("tercero.pdf"), primero), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    EXPECT_EQ(ftp.Leer(QStringLiteral("1.gt/26.pdf")), primero);
}

// An empty folder name is valid and means the login's top folder, unlike an empty file name, which
// is refused further down. A file of zero bytes must still be created.
TEST_F(SubidaFtp, UnArchivoVacioYLaCarpetaSuperior)
{
    ResultadoFtp r =
        SubirArchivoFtp(destino(), QString(), QStringLiteral("vacio.pdf"),
                        escribir(QStringLiteral("vacio.pdf"), QByteArray()), ajustesFtpRapidos());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    // Existence is checked apart, so the verdict does not rest on what Leer gives for a missing
    // file.
    EXPECT_TRUE(ftp.Existe(QStringLiteral("vacio.pdf")));
    EXPECT_TRUE(ftp.Leer(QStringLiteral("vacio.pdf")).isEmpty());
}

TEST_F(SubidaFtp, UnUsuarioRechazadoDaElMensajeDeConexionSinLaClave)
{
    DestinoFtp d = destino();
    // The user stays right and the password alone is wrong. Its text is unusual enough to be
    // searched for in the message.
    d.clave = QStringLiteral("clave-equivocada-77");
    ResultadoFtp r = SubirArchivoFtp(d, QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                                     escribir(QStringLiteral("a.pdf"), pdfDePrueba(1)), ajustesFtpRapidos());
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.fallaConexion);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("Error al conectarse a:127.0.0.1'. Description: ")))
        << r.mensaje.toStdString();
    EXPECT_TRUE(r.descripcion.contains(QStringLiteral("rechazó el usuario o la contraseña")))
        << r.mensaje.toStdString();
    // Full equality: beyond the prefix, the message may hold nothing that descripcion does not.
    EXPECT_EQ(r.mensaje, QStringLiteral("Error al conectarse a:127.0.0.1'. Description: ") + r.descripcion);
    EXPECT_FALSE(r.mensaje.contains(QStringLiteral("clave-equivocada-77")));
    // The login comes before any folder is made, so a refused one leaves no trace on the server.
    EXPECT_FALSE(ftp.Existe(QStringLiteral("1.gt")));
}

// Covers names that climb out of the folder, both kinds of slash, the dot names, an empty file
// name and a line break. The last matters because CR LF ends an FTP command: "25\r\nDELE x" would
// send a second command of its own.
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
    // Where "../25.pdf" inside 1.gt, or "25.pdf" inside ".", would have landed had the names been
    // accepted.
    EXPECT_FALSE(ftp.Existe(QStringLiteral("25.pdf")));
}

// The fault is on the till's side, so the message speaks of the file and carries no connection
// prefix.
TEST_F(SubidaFtp, UnArchivoLocalQueFaltaSeDiceSolo)
{
    ResultadoFtp r = SubirArchivoFtp(destino(), QStringLiteral("1.gt"), QStringLiteral("25.pdf"),
                                     local.archivo(QStringLiteral("no-existe.pdf")), ajustesFtpRapidos());
    EXPECT_FALSE(r.exito);
    EXPECT_FALSE(r.fallaConexion);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo leer el archivo ")))
        << r.mensaje.toStdString();
}

// The suite has a name of its own because GoogleTest does not allow TEST and TEST_F to share one.
// These tests need no FTP peer.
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
    // Pins the cause as well as the prefix, so that a refused port is not reported as a timeout or
    // a bad login.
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
    // Started after the peer and the file are ready, so that the upload alone is measured.
    reloj.start();
    ResultadoFtp r =
        SubirArchivoFtp(d, QStringLiteral("1.gt"), QStringLiteral("25.pdf"), ruta, ajustesFtpRapidos(1));
    // 10000 ms equals the connect limit of ajustesFtpRapidos. An upload that sat out that whole
    // limit would fail here, so the silence has to be cut sooner.
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.fallaConexion);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("Error al conectarse a:127.0.0.1'. Description: ")))
        << r.mensaje.toStdString();
}

} // namespace
} // namespace tramonta

namespace tramonta
{
namespace
{

// The control connection goes through a relay that keeps every byte the client sent; the data
// connections go straight to the server's passive port.
struct SubidaVigilada {
    // Must stay declared before relevo: members are built in the order of declaration, and relevo
    // takes its port from ftp.
    pruebas::PeerFtp ftp;
    pruebas::ProxyRetardo relevo;
    pruebas::TempDir local;
    QString ruta;

    explicit SubidaVigilada(pruebas::ModoFtpPeer modo = pruebas::ModoFtpPeer::Tls)
        : ftp(modo), relevo(ftp.Puerto(), 0)
    {
        ruta = local.archivo(QStringLiteral("r.pdf"));
        pruebas::EscribirArchivo(ruta, pdfDePrueba(7));
    }
    // Gives the relay's port instead of the server's, with the server's real user and password.
    // Passing true asks for plain FTP.
    DestinoFtp destino(bool sinCifrar = false) const
    {
        return DestinoFtp{QStringLiteral("127.0.0.1"), relevo.Puerto(), ftp.Usuario(), ftp.Clave(),
                          sinCifrar};
    }
    ResultadoFtp subir(const DestinoFtp& d, const AjustesRed& a = ajustesFtpRapidos())
    {
        return SubirArchivoFtp(d, QStringLiteral("1.gt"), QStringLiteral("9.pdf"), ruta, a);
    }
};

// Success alone would not show that the login was ciphered; what the relay kept does.
TEST(SubidaFtpCifrada, LaClaveYElUsuarioSoloCruzanLaRedDespuesDeAuthTls)
{
    SubidaVigilada s;
    const ResultadoFtp r = s.subir(s.destino());
    ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
    EXPECT_EQ(s.ftp.Leer(QStringLiteral("1.gt/9.pdf")), pdfDePrueba(7)) << "the same bytes arrived";
    const QByteArray visto = s.relevo.DelCliente();
    // AUTH TLS has to be the very first command. What follows it is ciphered, so neither the
    // commands of the login nor the password can be read in the relay's bytes.
    EXPECT_TRUE(visto.startsWith("AUTH TLS\r\n")) << visto.left(40).toStdString();
    EXPECT_FALSE(visto.contains(s.ftp.Clave().toUtf8())) << "the password never crossed in the clear";
    EXPECT_FALSE(visto.contains("USER ")) << "nor the login";
    EXPECT_FALSE(visto.contains("PASS "));
}

TEST(SubidaFtpCifrada, UnServidorQueNoCifraNiUnoQueNoSeConfiaRecibenLaClave)
{
    pruebas::TempDir ajeno;
    const pruebas::CertificadoPrueba otro = pruebas::CrearCertificadoPrueba(ajeno.ruta(), {"127.0.0.1"});
    AjustesRed desconfiado = ajustesFtpRapidos();
    desconfiado.archivoCA = otro.certificado;
    const struct {
        const char* caso;
        pruebas::ModoFtpPeer modo;
        AjustesRed ajustes;
        const char* motivo;
    } casos[] = {
        {"a plain server", pruebas::ModoFtpPeer::EnClaro, ajustesFtpRapidos(), "no ofrece conexión cifrada"},
        {"a certificate of another authority", pruebas::ModoFtpPeer::Tls, desconfiado, "no es de confianza"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new server and relay for each case, so the bytes searched below belong to this upload
        // alone.
        SubidaVigilada s(c.modo);
        const ResultadoFtp r = s.subir(s.destino(), c.ajustes);
        EXPECT_FALSE(r.exito);
        EXPECT_TRUE(r.fallaConexion);
        EXPECT_TRUE(r.descripcion.contains(QString::fromUtf8(c.motivo))) << r.mensaje.toStdString();
        EXPECT_FALSE(s.relevo.DelCliente().contains(s.ftp.Clave().toUtf8()));
        // Searched besides the password itself: the command must not be sent in the clear either,
        // whatever its argument.
        EXPECT_FALSE(s.relevo.DelCliente().contains("PASS "));
        EXPECT_FALSE(s.ftp.Existe(QStringLiteral("1.gt/9.pdf")));
    }
}

// A server that takes the encrypted login and then refuses PROT P has had the password, encrypted: the
// cashier is told that, and that the file was not sent, not that the password was kept back.
TEST(SubidaFtpCifrada, UnServidorQueRechazaProtPDespuesDelIngresoLoDiceAsi)
{
    SubidaVigilada s(pruebas::ModoFtpPeer::TlsSinProtP);
    const ResultadoFtp r = s.subir(s.destino());
    EXPECT_FALSE(r.exito);
    EXPECT_FALSE(r.fallaConexion) << "the login went through";
    // The comparison stops at the open parenthesis, so the detail that follows it may vary.
    EXPECT_TRUE(r.descripcion.startsWith(
        QStringLiteral("El servidor aceptó el inicio de sesión cifrado pero no cifrar la transferencia de "
                       "archivos (PROT P); no se le envió el archivo (")))
        << r.mensaje.toStdString();
    EXPECT_FALSE(r.descripcion.contains(QStringLiteral("no se le envió la contraseña")));
    // Equal because the login succeeded: without a connection failure no prefix with the address
    // is added.
    EXPECT_EQ(r.mensaje, r.descripcion);
    EXPECT_FALSE(s.relevo.DelCliente().contains(s.ftp.Clave().toUtf8())) << "the password went encrypted";
    EXPECT_FALSE(s.relevo.DelCliente().contains("PASS "));
    EXPECT_FALSE(s.ftp.Existe(QStringLiteral("1.gt/9.pdf")));
}

TEST(SubidaFtpCifrada, ElFtpEnClaroEsSoloElQueLosAjustesPiden)
{
    {
        // The inner block ends this server and its relay before the second ones start, and lets
        // the name s be used again.
        SubidaVigilada s(pruebas::ModoFtpPeer::EnClaro);
        const ResultadoFtp r = s.subir(s.destino(true));
        ASSERT_TRUE(r.exito) << r.mensaje.toStdString();
        EXPECT_EQ(s.ftp.Leer(QStringLiteral("1.gt/9.pdf")), pdfDePrueba(7));
    }
    // A server that demands TLS from a till set to plain FTP is not a wrong password.
    SubidaVigilada s(pruebas::ModoFtpPeer::Tls);
    const ResultadoFtp r = s.subir(s.destino(true));
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.descripcion.contains(QStringLiteral("exige conexión cifrada"))) << r.mensaje.toStdString();
    // Speaking of the password here would send the cashier to correct one that is right.
    EXPECT_FALSE(r.descripcion.contains(QStringLiteral("contraseña"))) << r.mensaje.toStdString();
}

} // namespace
} // namespace tramonta
