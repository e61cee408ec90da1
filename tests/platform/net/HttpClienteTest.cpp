#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/net/HttpCliente.h"
#include "platform/net/ObjetoJson.h"
#include "support/EscuchaLoopback.h"
#include "support/PeerHttp.h"
#include "support/TempDir.h"

namespace tramonta
{
namespace
{

using pruebas::PeerHttp;
using pruebas::RespuestaPeer;

AjustesRed ajustesHttpRapidos(int conexion = 2, int total = 2)
{
    AjustesRed a;
    a.segundosConexion = conexion;
    a.segundosTotal = total;
    return a;
}

std::string utf8(const QString& t)
{
    return t.toUtf8().toStdString();
}

TEST(HttpCliente, EncabezadosYCuerpoLleganTalCualYLaRespuestaSeEntregaConCualquierEstado)
{
    PeerHttp peer;
    peer.Responder({200, R"({"resultado":"true","descripcion":"ok"})"});
    peer.Responder({500, R"({"resultado":"false","descripcion":"Error interno"})"});

    HttpCliente http(ajustesHttpRapidos());
    EXPECT_TRUE(http.FijarEncabezado(QStringLiteral("usuario"), QStringLiteral("EMPRESA_DEMO")));
    EXPECT_TRUE(http.FijarEncabezado(QStringLiteral("llave"), QStringLiteral("ABCDEF0123456789")));
    EXPECT_TRUE(http.FijarEncabezado(QStringLiteral("identificador"), QStringLiteral("FACT-A-1532")));
    ObjetoJson pedido;
    pedido.AgregarTexto(QStringLiteral("nit_emisor"), QStringLiteral("1234567-8"));
    pedido.AgregarTexto(QStringLiteral("xml_dte"), QStringLiteral("PD94bWwg\"ñ\"\n"));
    pedido.FijarCompacto(false);
    const QString cuerpo = pedido.Emitir();

    auto r = http.PostTexto(peer.Url(QStringLiteral("/fel/certificacion/v2/dte/")),
                            QStringLiteral("application/json"), cuerpo);
    ASSERT_TRUE(r) << http.TextoError().toStdString();
    EXPECT_EQ(r->estado, 200);
    EXPECT_EQ(r->Texto(), QStringLiteral(R"({"resultado":"true","descripcion":"ok"})"));
    EXPECT_TRUE(http.TextoError().isEmpty());

    // The headers stay on the client for the next request.
    auto r2 =
        http.PostTexto(peer.Url(QStringLiteral("/otra")), QStringLiteral("application/json"), QString());
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->estado, 500);
    EXPECT_EQ(r2->Texto(), QStringLiteral(R"({"resultado":"false","descripcion":"Error interno"})"));

    auto p = peer.Peticiones();
    ASSERT_EQ(p.size(), 2u);
    for (const auto& q : p) {
        EXPECT_EQ(q.metodo, "POST");
        EXPECT_EQ(q.Encabezado("Content-Type"), "application/json");
        EXPECT_EQ(q.Encabezado("usuario"), "EMPRESA_DEMO");
        EXPECT_EQ(q.Encabezado("llave"), "ABCDEF0123456789");
        EXPECT_EQ(q.Encabezado("identificador"), "FACT-A-1532");
        EXPECT_FALSE(q.TieneEncabezado("Expect"));
    }
    EXPECT_EQ(p[0].ruta, "/fel/certificacion/v2/dte/");
    EXPECT_EQ(p[0].cuerpo, utf8(cuerpo));
    EXPECT_EQ(p[0].Encabezado("Content-Length"), std::to_string(utf8(cuerpo).size()));
    EXPECT_EQ(p[1].cuerpo, "");
}

TEST(HttpCliente, TipoPorDefectoYCuerpoVacioComoLaPeticionDelToken)
{
    PeerHttp peer;
    peer.Responder({200, R"({"status":"OK","body":{"token":"Bearer abc"}})"});
    HttpCliente http(ajustesHttpRapidos());
    http.FijarEncabezado(QStringLiteral("User-Agent"), QStringLiteral("Tramonta"));
    auto r = http.PostTexto(peer.Url(QStringLiteral("/seguridad/auth")), QString());
    ASSERT_TRUE(r) << http.TextoError().toStdString();
    ObjetoJson t;
    ASSERT_TRUE(t.Cargar(r->Texto()));
    EXPECT_EQ(t.TextoDe(QStringLiteral("body.token")), QStringLiteral("Bearer abc"));

    auto p = peer.Peticiones();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].metodo, "POST");
    EXPECT_EQ(p[0].cuerpo, "");
    EXPECT_EQ(p[0].Encabezado("Content-Length"), "0");
    EXPECT_EQ(p[0].Encabezado("Content-Type"), utf8(HttpCliente::TipoPorDefecto));
    EXPECT_EQ(p[0].Encabezado("User-Agent"), "Tramonta");
    EXPECT_FALSE(p[0].TieneEncabezado("Authorization"));
}

TEST(HttpCliente, ReglasDeLosEncabezados)
{
    PeerHttp peer;
    HttpCliente http(ajustesHttpRapidos());
    EXPECT_TRUE(http.FijarEncabezado(QString(), QString())); // changes nothing
    EXPECT_FALSE(http.FijarEncabezado(QString(), QStringLiteral("x")));
    EXPECT_TRUE(http.FijarEncabezado(QStringLiteral("Authorization"), QStringLiteral("primero")));
    EXPECT_TRUE(http.FijarEncabezado(QStringLiteral("authorization"), QStringLiteral("segundo")));
    EXPECT_TRUE(http.FijarEncabezado(QStringLiteral("Borrar"), QStringLiteral("v")));
    EXPECT_TRUE(http.FijarEncabezado(QStringLiteral("Borrar"), QString()));
    // A line break in a value (a token from outside, say) would add a header of its own.
    EXPECT_FALSE(http.FijarEncabezado(QStringLiteral("X-Token"), QStringLiteral("abc\r\nX-Inyectado: 1")));
    EXPECT_FALSE(http.FijarEncabezado(QStringLiteral("Mal:Nombre"), QStringLiteral("v")));
    // A Content-Type of the client is the default post's type; a post's own type wins over it.
    EXPECT_TRUE(
        http.FijarEncabezado(QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=utf-8")));
    ASSERT_TRUE(http.PostTexto(peer.Url(), QStringLiteral("<a/>")));
    ASSERT_TRUE(http.PostTexto(peer.Url(), QStringLiteral("application/json"), QStringLiteral("{}")));

    HttpCliente otro(ajustesHttpRapidos()); // a fresh client carries nothing
    ASSERT_TRUE(otro.PostTexto(peer.Url(), QStringLiteral("{}")));

    auto p = peer.Peticiones();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].Encabezado("Authorization"), "segundo");
    EXPECT_FALSE(p[0].TieneEncabezado("Borrar"));
    EXPECT_FALSE(p[0].TieneEncabezado("X-Token"));
    EXPECT_FALSE(p[0].TieneEncabezado("X-Inyectado"));
    EXPECT_EQ(p[0].Encabezado("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(p[1].Encabezado("Content-Type"), "application/json");
    EXPECT_FALSE(p[2].TieneEncabezado("Authorization"));
    EXPECT_EQ(p[2].Encabezado("Content-Type"), utf8(HttpCliente::TipoPorDefecto));
}

// What a failure text must never hold: the secrets of the address and of the headers.
void SinSecretos(const QString& error)
{
    for (const char* s :
         {"usuarioSecreto", "claveSecreta", "token=", "tok3n", "llave-secreta-123", "Tramonta"})
        EXPECT_FALSE(error.contains(QString::fromUtf8(s))) << s << " en: " << error.toStdString();
}

HttpCliente conSecretos(const AjustesRed& a)
{
    HttpCliente http(a);
    http.FijarEncabezado(QStringLiteral("llave"), QStringLiteral("llave-secreta-123"));
    http.FijarEncabezado(QStringLiteral("User-Agent"), QStringLiteral("Tramonta"));
    return http;
}

TEST(HttpCliente, PuertoCerradoFallaConUnTextoSinSecretos)
{
    const int puerto = pruebas::PuertoCerrado();
    HttpCliente http = conSecretos(ajustesHttpRapidos());
    const QString url =
        QStringLiteral("http://usuarioSecreto:claveSecreta@127.0.0.1:%1/firma?token=tok3n#x").arg(puerto);
    QElapsedTimer reloj;
    reloj.start();
    auto r = http.PostTexto(url, QStringLiteral("application/json"), QStringLiteral("{}"));
    EXPECT_FALSE(r);
    EXPECT_LT(reloj.elapsed(), 10000);
    const QString e = http.TextoError();
    EXPECT_TRUE(
        e.startsWith(QStringLiteral("No se obtuvo respuesta de http://127.0.0.1:%1/firma: ").arg(puerto)))
        << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("el servidor no acepta la conexión"))) << e.toStdString();
    SinSecretos(e);
}

TEST(HttpCliente, PeerMudoFallaAlVencerElTiempoTotalYNoSeReintenta)
{
    PeerHttp peer;
    peer.Mudo(true);
    HttpCliente http = conSecretos(ajustesHttpRapidos(2, 1));
    QElapsedTimer reloj;
    reloj.start();
    auto r = http.PostTexto(peer.Url(QStringLiteral("/recepciondte?clave=tok3n")),
                            QStringLiteral("application/json"), QStringLiteral("{\"a\":1}"));
    const qint64 ms = reloj.elapsed();
    EXPECT_FALSE(r);
    EXPECT_GE(ms, 900);
    EXPECT_LT(ms, 10000);
    const QString e = http.TextoError();
    EXPECT_TRUE(e.contains(QStringLiteral("no respondió a tiempo"))) << e.toStdString();
    EXPECT_TRUE(e.contains(peer.Url(QStringLiteral("/recepciondte")))) << e.toStdString();
    SinSecretos(e);
    // Sent once: the request the peer holds is the only one.
    EXPECT_EQ(peer.Peticiones().size(), 1u);
}

TEST(HttpCliente, UnaRedireccionNoSeSigue)
{
    PeerHttp destino;
    PeerHttp peer;
    peer.Responder(
        {302, "movido", "text/plain", {{"Location", destino.Url(QStringLiteral("/robar")).toStdString()}}});
    HttpCliente http = conSecretos(ajustesHttpRapidos());
    auto r = http.PostTexto(peer.Url(), QStringLiteral("application/json"), QStringLiteral("{}"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->estado, 302);
    EXPECT_EQ(r->Texto(), QStringLiteral("movido"));
    EXPECT_TRUE(destino.Peticiones().empty());
}

TEST(HttpCliente, DireccionesVaciasOInadmisibles)
{
    HttpCliente http(ajustesHttpRapidos());
    EXPECT_FALSE(http.PostTexto(QString(), QStringLiteral("{}")));
    EXPECT_EQ(http.TextoError(),
              QStringLiteral("No se obtuvo respuesta: la dirección del servicio está vacía."));
    for (const char* u : {"file:///etc/passwd", "ftp://127.0.0.1/x", "no es una dirección"}) {
        EXPECT_FALSE(http.PostTexto(QString::fromUtf8(u), QStringLiteral("{}"))) << u;
        EXPECT_FALSE(http.TextoError().isEmpty()) << u;
        EXPECT_FALSE(http.TextoError().contains(QStringLiteral("/etc/passwd")));
    }
}

TEST(HttpCliente, TlsConElCertificadoComprobadoContraElArchivoDeAutoridades)
{
    pruebas::TempDir dir;
    auto cert = pruebas::CrearCertificadoPrueba(dir.ruta(), {"localhost", "127.0.0.1"});
    PeerHttp peer(PeerHttp::ConTls{cert});
    peer.Responder({200, R"({"estado":"PROCESADO"})"});

    // Not in the trusted store: refused before anything is sent.
    HttpCliente sinCA(ajustesHttpRapidos());
    EXPECT_FALSE(sinCA.PostTexto(peer.Url(QStringLiteral("/recepcion")), QStringLiteral("application/json"),
                                 QStringLiteral("{}")));
    EXPECT_TRUE(sinCA.TextoError().contains(QStringLiteral("certificado")))
        << sinCA.TextoError().toStdString();
    EXPECT_TRUE(peer.Peticiones().empty());

    AjustesRed a = ajustesHttpRapidos();
    a.archivoCA = cert.certificado;
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        HttpCliente conCA(a);
        auto r = conCA.PostTexto(peer.Url(QStringLiteral("/recepcion"), host),
                                 QStringLiteral("application/json"), QStringLiteral("{\"x\":1}"));
        ASSERT_TRUE(r) << conCA.TextoError().toStdString();
        EXPECT_EQ(r->Texto(), QStringLiteral(R"({"estado":"PROCESADO"})"));
    }
    ASSERT_EQ(peer.Peticiones().size(), 2u);
    EXPECT_EQ(peer.Peticiones()[0].cuerpo, "{\"x\":1}");
}

TEST(HttpCliente, TlsRechazaUnCertificadoDeOtroNombre)
{
    pruebas::TempDir dir;
    auto cert = pruebas::CrearCertificadoPrueba(dir.ruta(), {"certificador.example"});
    PeerHttp peer(PeerHttp::ConTls{cert});
    AjustesRed a = ajustesHttpRapidos();
    a.archivoCA = cert.certificado;
    HttpCliente http(a);
    EXPECT_FALSE(http.PostTexto(peer.Url(), QStringLiteral("application/json"), QStringLiteral("{}")));
    EXPECT_TRUE(http.TextoError().contains(QStringLiteral("certificado"))) << http.TextoError().toStdString();
    EXPECT_TRUE(peer.Peticiones().empty());
}

// A peer that answers without announcing a length and streams `bytes` until it has sent them all
// or the client hangs up; it tells how many it got out.
class PeerTorrente
{
public:
    explicit PeerTorrente(long long bytes) : bytes_(bytes)
    {
        const pruebas::EscuchaLoopback e = pruebas::EscucharEnLoopback(1);
        escucha_ = e.socket;
        puerto_ = e.puerto;
        hilo_ = std::thread([this] { servir(); });
    }
    ~PeerTorrente()
    {
        ::shutdown(escucha_, SHUT_RDWR);
        hilo_.join();
        ::close(escucha_);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/firma").arg(puerto_); }
    long long Enviados() const { return enviados_; }

private:
    void servir()
    {
        const int c = ::accept(escucha_, nullptr, nullptr);
        if (c < 0)
            return;
        char pedido[4096];
        (void)::recv(c, pedido, sizeof pedido, 0);
        const std::string cabeza =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
        (void)::send(c, cabeza.data(), cabeza.size(), MSG_NOSIGNAL);
        const std::string bloque(64 * 1024, 'x');
        while (enviados_ < bytes_) {
            const ssize_t n = ::send(c, bloque.data(), bloque.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            enviados_ += n;
        }
        ::close(c);
    }
    long long bytes_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<long long> enviados_{0};
    std::thread hilo_;
};

TEST(HttpCliente, UnaRespuestaMasGrandeQueElMaximoEsUnaFallaPropiaYNoSeLee)
{
    AjustesRed a = ajustesHttpRapidos(2, 20);
    a.bytesRespuesta = 1000;
    PeerHttp peer;
    peer.Responder({200, std::string(1000, 'a')});
    peer.Responder({200, std::string(1001, 'b')});
    HttpCliente http(a);
    auto justa = http.PostTexto(peer.Url(QStringLiteral("/firma?llave=abc123")), QStringLiteral("{}"));
    ASSERT_TRUE(justa) << utf8(http.TextoError());
    EXPECT_EQ(justa->cuerpo.size(), 1000);
    EXPECT_FALSE(http.RespuestaExcedida());

    EXPECT_FALSE(http.PostTexto(peer.Url(QStringLiteral("/firma?llave=abc123")), QStringLiteral("{}")));
    EXPECT_TRUE(http.RespuestaExcedida());
    EXPECT_EQ(
        utf8(http.TextoError()),
        utf8(QStringLiteral("La respuesta de %1 es demasiado grande: pasa de 0.0009537 MB, el máximo que "
                            "se lee de un servicio (ajuste RESPUESTA de la sección RED). No se usó.")
                 .arg(peer.Url(QStringLiteral("/firma")))));

    // The next request of the same client starts afresh.
    peer.Responder({200, "{}"});
    EXPECT_TRUE(http.PostTexto(peer.Url(), QStringLiteral("{}")));
    EXPECT_FALSE(http.RespuestaExcedida());
    EXPECT_TRUE(http.TextoError().isEmpty());
}

// Without an announced length the answer is cut off as it arrives: the client hangs up long before
// the peer has sent it all, and never holds more than the limit.
TEST(HttpCliente, UnTorrenteSinLargoAnunciadoSeCortaAlLlegarAlMaximo)
{
    const long long total = 200LL * 1024 * 1024;
    PeerTorrente peer(total);
    AjustesRed a = ajustesHttpRapidos(2, 30);
    a.bytesRespuesta = 1024 * 1024;
    HttpCliente http(a);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(http.PostTexto(peer.Url(), QStringLiteral("{}")));
    EXPECT_TRUE(http.RespuestaExcedida()) << utf8(http.TextoError());
    EXPECT_TRUE(http.TextoError().contains(QStringLiteral("pasa de 1 MB"))) << utf8(http.TextoError());
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_LT(peer.Enviados(), total / 4);
}

TEST(HttpCliente, SoloHttpsSalvoElLoopbackDondeSePermite)
{
    const struct {
        const char* url;
        bool soloHttps, conLoopback;
    } casos[] = {
        {"https://certificador.example/fel", true, true},
        {"HTTPS://certificador.example/fel", true, true},
        {"http://certificador.example/fel", false, false},
        {"HTTP://127.0.0.1:8080/firma", false, true},
        {"http://127.0.0.1:8080/firma", false, true},
        {"http://127.45.0.9/firma", false, true},
        {"http://localhost:5000/firma", false, true},
        {"http://LOCALHOST/firma", false, true},
        {"http://[::1]:5000/firma", false, true},
        {"http://10.0.0.5/firma", false, false},
        {"http://127.0.0.1.example.com/firma", false, false},
        {"http://localhost.example.com/firma", false, false},
        {"http://[::ffff:10.0.0.5]/firma", false, false},
        {"http://0x7f000001/firma", false, true}, // 127.0.0.1 written in hex
        {"ftp://127.0.0.1/x", false, false},
        {"", false, false},
        {"certificador.example/fel", false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(HttpCliente::DireccionSegura(QString::fromUtf8(c.url), false), c.soloHttps) << c.url;
        EXPECT_EQ(HttpCliente::DireccionSegura(QString::fromUtf8(c.url), true), c.conLoopback) << c.url;
    }

    PeerHttp peer;
    peer.Responder({200, "{}"});
    HttpCliente estricto(ajustesHttpRapidos());
    estricto.ExigirHttps();
    EXPECT_FALSE(estricto.PostTexto(peer.Url(QStringLiteral("/firma?llave=abc123")), QStringLiteral("{}")));
    EXPECT_EQ(
        utf8(estricto.TextoError()),
        utf8(QStringLiteral("No se envió nada a %1: la dirección del servicio debe empezar por https://, "
                            "para que lo enviado no viaje sin cifrar.")
                 .arg(peer.Url(QStringLiteral("/firma")))));
    EXPECT_FALSE(estricto.RespuestaExcedida());
    EXPECT_TRUE(estricto.DireccionRechazada());
    EXPECT_TRUE(peer.Peticiones().empty());

    HttpCliente local(ajustesHttpRapidos());
    local.ExigirHttps(true);
    EXPECT_TRUE(local.PostTexto(peer.Url(QStringLiteral("/firma")), QStringLiteral("{}")))
        << utf8(local.TextoError());
    EXPECT_TRUE(local.PostTexto(peer.Url(QStringLiteral("/firma"), QStringLiteral("localhost")),
                                QStringLiteral("{}")))
        << utf8(local.TextoError());
    EXPECT_EQ(peer.Peticiones().size(), 2u);
    EXPECT_FALSE(local.DireccionRechazada());

    // A TLS peer is reached by a client that demands https.
    pruebas::TempDir dir;
    auto cert = pruebas::CrearCertificadoPrueba(dir.ruta(), {"127.0.0.1"});
    PeerHttp tls(PeerHttp::ConTls{cert});
    tls.Responder({200, "{}"});
    AjustesRed a = ajustesHttpRapidos();
    a.archivoCA = cert.certificado;
    HttpCliente seguro(a);
    seguro.ExigirHttps();
    EXPECT_TRUE(seguro.PostTexto(tls.Url(QStringLiteral("/fel")), QStringLiteral("{}")))
        << utf8(seguro.TextoError());
}

TEST(RedactarUrl, QuitaUsuarioClaveConsultaYFragmento)
{
    struct {
        const char* url;
        const char* esperado;
    } casos[] = {
        {"https://user:pass@fel.example.com:8443/ruta/x?llave=1&b=2#frag",
         "https://fel.example.com:8443/ruta/x"},
        {"http://127.0.0.1:5000/", "http://127.0.0.1:5000/"},
        {"https://api.example.com/fesv/recepciondte", "https://api.example.com/fesv/recepciondte"},
        {"  https://a.example/p?q  ", "https://a.example/p"},
        {"", "(sin dirección)"},
        {"sin esquema", "(dirección no válida)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RedactarUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.esperado)) << c.url;
}

// A certificate out of date, as a till with a wrong clock sees a sound one: told as such.
TEST(HttpCliente, TlsDiceSiElCertificadoEstaVencidoOAunNoEsValido)
{
    const struct {
        const char* caso;
        pruebas::VigenciaPrueba vigencia;
        const char* motivo;
    } casos[] = {
        {"expired", {-48 * 3600, -3600, false}, "está vencido"},
        {"not yet valid", {3600, 48 * 3600, false}, "aún no es válido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        pruebas::TempDir dir;
        auto cert = pruebas::CrearCertificadoPrueba(dir.ruta(), {"127.0.0.1"}, c.vigencia);
        PeerHttp peer(PeerHttp::ConTls{cert});
        AjustesRed a = ajustesHttpRapidos();
        a.archivoCA = cert.certificado;
        HttpCliente http(a);
        EXPECT_FALSE(http.PostTexto(peer.Url(), QStringLiteral("application/json"), QStringLiteral("{}")));
        EXPECT_TRUE(http.TextoError().contains(QString::fromUtf8(c.motivo))) << utf8(http.TextoError());
        EXPECT_FALSE(http.TextoError().contains(QStringLiteral("no lo firma"))) << utf8(http.TextoError());
        EXPECT_TRUE(peer.Peticiones().empty());
    }
}

// The client's own floor holds whatever OpenSSL's configuration allows: the case runs again in a
// process of its own under a configuration that lets TLS 1.0 and every suite through.
TEST(HttpClienteTls, SoloTls12OPosteriorConSecretoHaciaAdelanteAunqueOpenSslAdmitaMas)
{
    if (qEnvironmentVariableIsEmpty("TRAMONTA_OPENSSL_PERMISIVO")) {
        pruebas::TempDir dir;
        const QString conf = dir.archivo(QStringLiteral("openssl.cnf"));
        pruebas::EscribirArchivo(conf, "openssl_conf = inicio\n[inicio]\nssl_conf = ssl\n[ssl]\n"
                                       "system_default = sistema\n[sistema]\nMinProtocol = TLSv1\n"
                                       "CipherString = ALL:@SECLEVEL=0\n");
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("OPENSSL_CONF"), conf);
        entorno.insert(QStringLiteral("TRAMONTA_OPENSSL_PERMISIVO"), QStringLiteral("1"));
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=HttpClienteTls.SoloTls12OPosteriorConSecretoHaciaAdelante"
                                   "AunqueOpenSslAdmitaMas")});
        ASSERT_TRUE(hijo.waitForFinished(120000));
        const QString salida = QString::fromUtf8(hijo.readAll());
        EXPECT_EQ(hijo.exitCode(), 0) << utf8(salida);
        EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << utf8(salida);
        return;
    }
    pruebas::TempDir dir;
    QDir().mkpath(dir.archivo(QStringLiteral("ec")));
    QDir().mkpath(dir.archivo(QStringLiteral("rsa")));
    const auto ec = pruebas::CrearCertificadoPrueba(dir.archivo(QStringLiteral("ec")), {"127.0.0.1"});
    const auto rsa = pruebas::CrearCertificadoPrueba(dir.archivo(QStringLiteral("rsa")), {"127.0.0.1"},
                                                     {-3600, 3600, true});
    const struct {
        const char* caso;
        PeerHttp::ConTls tls;
        const char* motivo; // empty: it goes through
    } casos[] = {
        {"TLS 1.2 with a forward-secret AEAD suite", {ec, 0x0303, "ECDHE-ECDSA-AES128-GCM-SHA256"}, ""},
        {"TLS 1.0 alone", {ec, 0x0301, ""}, "anteriores a la 1.2"},
        {"TLS 1.1 alone", {ec, 0x0302, ""}, "anteriores a la 1.2"},
        {"CBC with SHA-1", {ec, 0x0303, "ECDHE-ECDSA-AES128-SHA"}, "cifrados que no se admiten"},
        {"no forward secrecy", {rsa, 0x0303, "AES128-GCM-SHA256"}, "cifrados que no se admiten"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        PeerHttp peer(c.tls);
        AjustesRed a = ajustesHttpRapidos();
        a.archivoCA = c.tls.certificado.certificado;
        HttpCliente http(a);
        const auto r = http.PostTexto(peer.Url(), QStringLiteral("application/json"), QStringLiteral("{}"));
        if (!*c.motivo) {
            EXPECT_TRUE(r) << utf8(http.TextoError());
            EXPECT_EQ(peer.Peticiones().size(), 1u);
            continue;
        }
        EXPECT_FALSE(r);
        EXPECT_TRUE(http.TextoError().contains(QString::fromUtf8(c.motivo))) << utf8(http.TextoError());
        EXPECT_TRUE(peer.Peticiones().empty()) << "nothing was sent through the weak link";
    }
}

} // namespace
} // namespace tramonta
