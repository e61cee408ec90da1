// Which requests go through a web proxy: with a logging proxy named by every proxy variable of the
// environment, nothing reaches it, plain or https, loopback or not; the proxy of the settings gets the
// https requests to other machines and sees of them a CONNECT and the tunnel's ciphered bytes only.
#include <gtest/gtest.h>

#include "platform/net/AjustesRed.h"
#include "platform/net/HttpCliente.h"
#include "platform/net/SubidaFtp.h"
#include "platform/settings/ArchivoIni.h"
#include "support/PeerFtp.h"
#include "support/PeerHttp.h"
#include "support/ProxyRegistro.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Llave travels as a header and Cuerpo as the body of each request sent through enviar. The tunnel
// test looks for pieces of Cuerpo by literal text, so a change here must be repeated in its list
// of secrets, or that search would pass without proving anything.
const char* const Llave = "llave-secreta-Qz81xW";
const char* const Cuerpo = R"({"passwordPri":"clave-de-firma-7Hq2","dteJson":{}})";

// Limits of a few seconds, so that a request that gets stuck fails its test soon. The authority
// file and the proxy stay at their defaults; each test sets what it needs.
AjustesRed rapidos()
{
    AjustesRed a;
    a.segundosConexion = 2;
    a.segundosTotal = 5;
    return a;
}

// A new HttpCliente for each call keeps headers and settings of one case out of the next. On
// failure the optional is empty and the reason is in error, which is written on success too and
// may be left null.
std::optional<RespuestaHttp> enviar(const QString& url, const AjustesRed& a, QString* error = nullptr)
{
    HttpCliente http(a);
    http.FijarEncabezado(QStringLiteral("llave"), QLatin1String(Llave));
    auto r = http.PostTexto(url, QStringLiteral("application/json"), QLatin1String(Cuerpo));
    if (error)
        *error = http.TextoError();
    return r;
}

// Joins head and remainder of each connection with nothing in between, so a secret that straddles
// the two is still found by a search. It also serves as the text shown when a proxy received
// something it should not have.
std::string todo(const std::vector<ProxyRegistro::Conexion>& c)
{
    std::string t;
    for (const auto& x : c)
        t += x.cabeza + x.resto;
    return t;
}

TEST(ProxyOfTheEnvironment, NeverGetsALoopbackRequestPlainOrHttpsWhateverTheSettingsProxy)
{
    ProxyRegistro ambiente;
    ProxyRegistro ajustes;
    // Named, so that it lives until the test ends; an unnamed temporary would be destroyed before
    // the first request.
    const ProxiesDelAmbiente variables(ambiente.Url());
    PeerHttp plano;
    PeerHttp seguro(TlsComun());
    struct Caso {
        const char* nombre;
        QString url;
        bool proxyEnAjustes;
    };
    // The last two rows repeat the addresses of the first and third with a proxy in the settings:
    // being loopback has to win over that proxy.
    const Caso casos[] = {
        {"the signer on 127.0.0.1", plano.Url(QStringLiteral("/firmardocumento/")), false},
        {"the signer on localhost",
         plano.Url(QStringLiteral("/firmardocumento/"), QStringLiteral("localhost")), false},
        {"an https peer on 127.0.0.1", seguro.Url(QStringLiteral("/fesv/recepciondte")), false},
        {"the signer, a proxy in the settings", plano.Url(QStringLiteral("/firmardocumento/")), true},
        {"an https peer on 127.0.0.1, a proxy in the settings",
         seguro.Url(QStringLiteral("/fesv/recepciondte")), true},
    };
    // Requests expected so far at both peers together. After the third case plano holds 2 and
    // seguro 1, which makes 3; a request that was lost, or sent twice, breaks the sum.
    size_t recibidas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        AjustesRed a = rapidos();
        a.archivoCA = CertificadoComun().certificado;
        if (c.proxyEnAjustes)
            a.proxy = ajustes.Url();
        QString error;
        const auto r = enviar(c.url, a, &error);
        ASSERT_TRUE(r) << error.toStdString();
        EXPECT_EQ(r->estado, 200);
        ++recibidas;
        // An ASSERT, not an EXPECT, because back() below must not be called on an empty list.
        ASSERT_EQ(plano.Peticiones().size() + seguro.Peticiones().size(), recibidas)
            << todo(ambiente.Conexiones());
        const PeticionHttp p =
            c.url.startsWith(QLatin1String("https")) ? seguro.Peticiones().back() : plano.Peticiones().back();
        EXPECT_EQ(p.cuerpo, Cuerpo);
        EXPECT_EQ(p.Encabezado("llave"), Llave);
        EXPECT_TRUE(ambiente.Conexiones().empty()) << todo(ambiente.Conexiones());
        // Holds for the rows that set a.proxy as well, which is what tells "loopback goes direct"
        // from "no proxy was configured".
        EXPECT_TRUE(ajustes.Conexiones().empty()) << todo(ajustes.Conexiones());
    }
}

// A peer named as a distant certifier is ("certificador.prueba"); the proxy of the settings opens its
// tunnel to the loopback peer, which holds a certificate for that name.
TEST(ProxyOfTheSettings, GetsAnHttpsRequestToAnotherMachineAsAConnectAndCipheredBytesOnly)
{
    TempDir dir;
    const CertificadoPrueba certificado = CrearCertificadoPrueba(dir.ruta(), {"certificador.prueba"});
    PeerHttp peer(PeerHttp::ConTls{certificado});
    ProxyRegistro ambiente;
    ProxyRegistro ajustes;
    // The environment names a different proxy from the settings, so the test also shows which of
    // the two wins.
    const ProxiesDelAmbiente variables(ambiente.Url());
    AjustesRed a = rapidos();
    a.archivoCA = certificado.certificado;
    a.proxy = ajustes.Url();
    const QString url =
        QStringLiteral("https://certificador.prueba:%1/fel/certificacion/v2/dte/").arg(peer.Puerto());

    QString error;
    const auto r = enviar(url, a, &error);
    ASSERT_TRUE(r) << error.toStdString();
    EXPECT_EQ(r->estado, 200);
    ASSERT_EQ(peer.Peticiones().size(), 1u);
    EXPECT_EQ(peer.Peticiones()[0].cuerpo, Cuerpo);
    EXPECT_EQ(peer.Peticiones()[0].Encabezado("llave"), Llave);

    EXPECT_TRUE(ambiente.Conexiones().empty()) << todo(ambiente.Conexiones());
    const auto conexiones = ajustes.Conexiones();
    // Exactly one connection, which also makes the index 0 below valid.
    ASSERT_EQ(conexiones.size(), 1u);
    const std::string destino = "certificador.prueba:" + std::to_string(peer.Puerto());
    // rfind with position 0 can match only at the start of the string, so a result of 0 means
    // "begins with"; anything else gives npos.
    EXPECT_EQ(conexiones[0].cabeza.rfind("CONNECT " + destino + " HTTP/1.1\r\n", 0), 0u)
        << conexiones[0].cabeza;
    // Host and port are left out of this list because the CONNECT line has to show them. The path,
    // the key and the body belong inside the tunnel.
    for (const std::string& secreto : {std::string(Llave), std::string("clave-de-firma-7Hq2"),
                                       std::string("passwordPri"), std::string("/fel/certificacion")})
        EXPECT_EQ(todo(conexiones).find(secreto), std::string::npos) << secreto;
    // What followed the CONNECT is TLS: records of type handshake (22) first.
    ASSERT_FALSE(conexiones[0].resto.empty());
    EXPECT_EQ(static_cast<unsigned char>(conexiones[0].resto[0]), 22);
}

// Without a proxy in the settings, none: an https address of another machine is reached directly
// (here: it is not, since the test network's address answers nobody) and the environment's proxy
// gets nothing.
TEST(ProxyOfTheEnvironment, NeverGetsAnHttpsRequestWhenTheSettingsNameNoProxy)
{
    ProxyRegistro ambiente;
    const ProxiesDelAmbiente variables(ambiente.Url());
    AjustesRed a = rapidos();
    // If the network drops the packets without a reply, this limit is what ends the attempt, so
    // the test waits about one second.
    a.segundosConexion = 1;
    QString error;
    // 192.0.2.0/24 is reserved for documentation: nothing answers there.
    EXPECT_FALSE(enviar(QStringLiteral("https://192.0.2.1:9/fel/certificacion/v2/dte/"), a, &error));
    // Failing is expected with or without a proxy, so it proves little alone; the empty record of
    // the environment's proxy is the check that decides.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ambiente.Conexiones().empty()) << todo(ambiente.Conexiones());
}

TEST(ProxyOfTheEnvironment, NeverGetsAnFtpUploadNorItsPassword)
{
    PeerFtp ftp;
    TempDir local;
    ProxyRegistro ambiente;
    const ProxiesDelAmbiente variables(ambiente.Url());
    const QByteArray pdf("%PDF-1.4\n%%EOF\n");
    EscribirArchivo(local.archivo(QStringLiteral("r.pdf")), pdf);
    // Not rapidos(): its 2 seconds to connect are too tight for FTP, where that limit also covers
    // the login.
    AjustesRed a;
    a.segundosConexion = 10;
    a.segundosLentitud = 5;
    a.archivoCA = CertificadoComun().certificado;
    // The last field of DestinoFtp, which asks for plain FTP, is left at its default.
    const ResultadoFtp r = SubirArchivoFtp(
        DestinoFtp{QStringLiteral("127.0.0.1"), ftp.Puerto(), ftp.Usuario(), ftp.Clave()},
        QStringLiteral("1.gt"), QStringLiteral("7.pdf"), local.archivo(QStringLiteral("r.pdf")), a);
    EXPECT_TRUE(r.exito) << r.mensaje.toStdString();
    EXPECT_EQ(ftp.Leer(QStringLiteral("1.gt/7.pdf")), pdf);
    EXPECT_TRUE(ambiente.Conexiones().empty()) << todo(ambiente.Conexiones());
}

TEST(ProxyOfTheSettings, IsReadFromTheNetworkSectionAndServesOnlyHttpsToOtherMachines)
{
    TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral("Velora.ini"));
    // The spaces around the value are deliberate: the address must come out trimmed.
    EscribirArchivo(ruta, "[RED]\nPROXY= http://proxy.empresa.gt:3128 \n");
    const AjustesRed a = LeerAjustesRed(ArchivoIni(ruta));
    EXPECT_EQ(a.proxy, QStringLiteral("http://proxy.empresa.gt:3128"));
    EscribirArchivo(ruta, "[RED]\nCA=/x\n");
    // A section without the key gives an empty proxy. The file is opened anew to see the rewritten
    // text, while a keeps the first proxy for the table below.
    EXPECT_EQ(LeerAjustesRed(ArchivoIni(ruta)).proxy, QString());

    struct Caso {
        const char* url;
        bool porProxy;
    };
    const Caso casos[] = {
        {"https://certificador.com.gt/fel/certificacion/v2/dte/", true},
        {"https://10.1.2.3:8443/x", true},
        {"HTTPS://Certificador.com.gt/x", true},
        {"http://certificador.com.gt/x", false},
        {"http://127.0.0.1:8113/firmardocumento/", false},
        {"https://127.0.0.1:8442/fesv/recepciondte", false},
        {"https://127.9.9.9/x", false},
        {"https://localhost:8442/x", false},
        {"https://LOCALHOST/x", false},
        {"https://[::1]:8442/x", false},
        {"ftp://certificador.com.gt/x", false},
        {"", false},
        {"no es una direccion", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        // ProxyPara is static and only decides, so the hosts of the table need not exist.
        EXPECT_EQ(HttpCliente::ProxyPara(QLatin1String(c.url), a), c.porProxy ? a.proxy : QString());
        EXPECT_EQ(HttpCliente::ProxyPara(QLatin1String(c.url), AjustesRed{}), QString());
    }
}

} // namespace
