// What the cashier reads when a web service cannot be reached: each class of failure in Spanish,
// naming the service, the library's own text after it in brackets. And `[RED] CA` alone decides
// which authorities count.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/net/HttpCliente.h"
#include "support/EscuchaLoopback.h"
#include "support/PeerHttp.h"
#include "support/TempDir.h"

namespace tramonta
{
namespace
{

using pruebas::PeerHttp;

// The empty default leaves `archivoCA` blank for the plain http cases; the TLS cases pass the file
// to trust.
AjustesRed ajustesFallas(const QString& ca = {})
{
    AjustesRed a;
    // The expected timeout text quotes both limits ("2 s para conectar, 2 s en total"), so a
    // change here must be made there too.
    a.segundosConexion = 2;
    a.segundosTotal = 2;
    a.archivoCA = ca;
    return a;
}

// Takes one connection, reads the request and hangs up without a word.
class PeerQueCuelga
{
public:
    PeerQueCuelga()
    {
        const pruebas::EscuchaLoopback e = pruebas::EscucharEnLoopback(1);
        escucha_ = e.socket;
        puerto_ = e.puerto;
        // The thread starts last, once the socket it reads through `this` is set. It serves one
        // connection and ends, so an object is good for a single request.
        hilo_ = std::thread([this] {
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0)
                return;
            // The request is read before the close because, on Linux, closing a TCP socket with
            // unread data sends a reset, and the client would report that instead of the "Empty
            // reply" expected below.
            char pedido[4096];
            (void)::recv(c, pedido, sizeof pedido, 0);
            ::close(c);
        });
    }
    // The order matters: shutdown wakes a thread still blocked in accept, join waits for it, and
    // close comes last so that the descriptor's number cannot be reused while the thread may still
    // need it. Without the shutdown, join would hang if no client had come.
    ~PeerQueCuelga()
    {
        ::shutdown(escucha_, SHUT_RDWR);
        hilo_.join();
        ::close(escucha_);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/firma").arg(puerto_); }

private:
    int escucha_ = -1;
    int puerto_ = 0;
    std::thread hilo_;
};

TEST(HttpFallas, CadaClaseDeFallaTieneSuTextoEnEspanolConElServidor)
{
    pruebas::TempDir dir;
    QDir().mkpath(dir.archivo("propio"));
    QDir().mkpath(dir.archivo("ajeno"));
    QDir().mkpath(dir.archivo("otro"));
    const auto propio = pruebas::CrearCertificadoPrueba(dir.archivo("propio"), {"127.0.0.1"});
    const auto ajeno = pruebas::CrearCertificadoPrueba(dir.archivo("ajeno"), {"127.0.0.1"});
    const auto otroNombre = pruebas::CrearCertificadoPrueba(dir.archivo("otro"), {"certificador.example"});
    PeerHttp claro;
    PeerHttp mudo;
    mudo.Mudo(true);
    PeerQueCuelga cuelga;
    PeerHttp tlsAjeno(PeerHttp::ConTls{ajeno});
    PeerHttp tlsOtroNombre(PeerHttp::ConTls{otroNombre});
    const QString cerrado = QStringLiteral("http://127.0.0.1:%1/firma").arg(pruebas::PuertoCerrado());
    // Just the scheme changes; the port still speaks plain http. The client's TLS greeting gets
    // back bytes that are no TLS record, which OpenSSL calls "wrong version number".
    QString alClaro = claro.Url(QStringLiteral("/firma"));
    alClaro.replace(QStringLiteral("http://"), QStringLiteral("https://"));

    struct Caso {
        const char* clase;
        QString url;
        QString ca;
        QString motivo;  // what the cashier reads after "No se obtuvo respuesta de <url>: "
        QString detalle; // a piece of the library's text, in the brackets that follow
    };
    const Caso casos[] = {
        {"connection refused",
         cerrado,
         {},
         QStringLiteral("el servidor no acepta la conexión"),
         QStringLiteral("connect")},
        {"connection lost",
         cuelga.Url(),
         {},
         QStringLiteral("el servidor cerró la conexión sin responder"),
         QStringLiteral("Empty reply")},
        {"timed out",
         mudo.Url(QStringLiteral("/firma")),
         {},
         QStringLiteral("el servidor no respondió a tiempo (límites: 2 s para conectar, 2 s en total)"),
         QStringLiteral("timed out")},
        {"TLS refused: no TLS service there", alClaro, propio.certificado,
         QStringLiteral("el servidor no responde con conexión segura: en esa dirección no hay un servicio "
                        "https"),
         QStringLiteral("wrong version number")},
        {"TLS refused: an authority not in the CA file", tlsAjeno.Url(QStringLiteral("/firma")),
         propio.certificado,
         QStringLiteral("el certificado del servidor no es de confianza: no lo firma una autoridad del "
                        "archivo %1 (clave CA de la sección RED); no se le envió nada")
             .arg(propio.certificado),
         QStringLiteral("certificate")},
        {"TLS refused: a certificate for another name", tlsOtroNombre.Url(QStringLiteral("/firma")),
         otroNombre.certificado,
         QStringLiteral("el certificado del servidor es de otro nombre; no se le envió nada"),
         QStringLiteral("127.0.0.1")},
    };
    for (const auto& c : casos) {
        HttpCliente http(ajustesFallas(c.ca));
        EXPECT_FALSE(http.PostTexto(c.url, QStringLiteral("{}"))) << c.clase;
        const QString e = http.TextoError();
        // Both values go in through one `arg` call, which substitutes in a single pass, so a
        // percent sign in the URL or in the CA path cannot be taken for a placeholder.
        const QString inicio = QStringLiteral("No se obtuvo respuesta de %1: %2 (").arg(c.url, c.motivo);
        EXPECT_TRUE(e.startsWith(inicio))
            << c.clase << "\n  got:  " << e.toStdString() << "\n  want: " << inicio.toStdString() << "...";
        EXPECT_TRUE(e.endsWith(QStringLiteral(").")));
        EXPECT_TRUE(e.mid(inicio.size()).contains(c.detalle, Qt::CaseInsensitive))
            << c.clase << ": " << e.toStdString();
    }
    // The refusal has to come during the handshake: the message tells the cashier that nothing was
    // sent, and the peers' own records must agree.
    EXPECT_TRUE(tlsAjeno.Peticiones().empty());
    EXPECT_TRUE(tlsOtroNombre.Peticiones().empty());
}

// libcurl's built-in CA folder (Debian's build: the system's hashed certificate folder).
const char* const kCarpetaCa = "/etc/ssl/certs";

// Inside a private mount namespace whose CA folder holds only a second authority: the client,
// told to trust a file of another authority, posts to a peer of that second one and prints what
// came of it.
int hijoCarpetaCa()
{
    AjustesRed a = ajustesFallas(qEnvironmentVariable("TRAMONTA_HIJO_CA"));
    HttpCliente http(a);
    const auto r = http.PostTexto(qEnvironmentVariable("TRAMONTA_HIJO_URL"), QStringLiteral("{}"));
    // The leading newline puts the marker on a line of its own after whatever the test framework
    // has printed, which is how the parent finds it.
    std::printf("\nRESULTADO %s\n", r ? "RESPUESTA" : ("FALLA " + http.TextoError().toUtf8()).constData());
    // The parent reads this through a pipe, where stdout is block-buffered, and the caller leaves
    // through `_Exit`, which need not flush; the result could be lost without this.
    std::fflush(stdout);
    return 0;
}

TEST(HttpFallas, ConElArchivoDeAutoridadesNoCuentaLaCarpetaDeLaBiblioteca)
{
    // The same test runs as parent and as child. The variable marks the child, which must leave
    // here, before it would create certificates and start a child of its own.
    if (qEnvironmentVariableIsSet("TRAMONTA_HIJO_URL"))
        std::_Exit(hijoCarpetaCa());
    if (!QDir(QLatin1String(kCarpetaCa)).exists())
        GTEST_SKIP() << kCarpetaCa << " does not exist: this libcurl has no CA folder of its own";

    pruebas::TempDir dir;
    QDir().mkpath(dir.archivo("propia"));
    QDir().mkpath(dir.archivo("carpeta"));
    const auto propia = pruebas::CrearCertificadoPrueba(dir.archivo("propia"), {"127.0.0.1"});
    // A second authority, of a name of its own, and the peer's certificate it signs; the authority,
    // under its hashed name, is all the CA folder holds.
    auto openssl = [](const QStringList& argumentos) {
        QProcess p;
        p.start(QStringLiteral("openssl"), argumentos);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    const QString ca = dir.archivo("carpeta/segunda.pem");
    const pruebas::CertificadoPrueba segunda{dir.archivo("servidor.pem"), dir.archivo("servidor.key")};
    pruebas::EscribirArchivo(dir.archivo("ext"), "subjectAltName=IP:127.0.0.1\n");
    ASSERT_TRUE(openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                         "-days", "2", "-subj", "/CN=Segunda autoridad", "-addext",
                         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign",
                         "-keyout", dir.archivo("segunda.key"), "-out", ca}));
    ASSERT_TRUE(openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
                         "/CN=127.0.0.1", "-keyout", segunda.clave, "-out", dir.archivo("servidor.csr")}));
    ASSERT_TRUE(openssl({"x509", "-req", "-in", dir.archivo("servidor.csr"), "-CA", ca, "-CAkey",
                         dir.archivo("segunda.key"), "-CAcreateserial", "-days", "2", "-extfile",
                         dir.archivo("ext"), "-out", segunda.certificado}));
    // OpenSSL looks up a folder's authorities by a file name derived from the subject's hash.
    // Without these links the authority would go unnoticed, and the second run would be refused
    // even by a client that did consult the folder.
    ASSERT_TRUE(openssl({"rehash", dir.archivo("carpeta")}));
    PeerHttp peer(PeerHttp::ConTls{segunda});

    // Runs the child trusting `ca`. Gives true and the text after the marker, or false and all the
    // output if no marker was printed.
    auto correr = [&](const QString& ca) {
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TRAMONTA_HIJO_URL"), peer.Url(QStringLiteral("/firma")));
        entorno.insert(QStringLiteral("TRAMONTA_HIJO_CA"), ca);
        hijo.setProcessEnvironment(entorno);
        // Being root in a new user namespace lets an ordinary user do the bind mount. The network
        // is not unshared, so the child still reaches the parent's peer. The second "sh" is `$0`;
        // then come the prepared folder, the system folder and this program. The `&&` keeps the
        // test from running over the real folder if the mount fails.
        hijo.start(QStringLiteral("unshare"),
                   {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                    QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral(
                        "mount --bind \"$1\" \"$2\" && exec \"$3\" "
                        "--gtest_filter=HttpFallas.ConElArchivoDeAutoridadesNoCuentaLaCarpetaDeLaBiblioteca"),
                    QStringLiteral("sh"), dir.archivo("carpeta"), QLatin1String(kCarpetaCa),
                    QCoreApplication::applicationFilePath()});
        hijo.waitForFinished(60000);
        const QString salida = QString::fromUtf8(hijo.readAllStandardOutput());
        const qsizetype i = salida.indexOf(QLatin1String("\nRESULTADO "));
        if (i < 0)
            return std::make_pair(false, salida + QString::fromUtf8(hijo.readAllStandardError()));
        // 11 is the marker's length: a newline, the nine letters of RESULTADO and a space.
        return std::make_pair(true, salida.mid(i + 11).trimmed());
    };
    // Trusting the second authority's own file, the peer is reached: the child's set-up works.
    const auto [corrio, control] = correr(ca);
    if (!corrio)
        GTEST_SKIP() << "no private mount namespace here: " << control.toStdString();
    ASSERT_EQ(control, QStringLiteral("RESPUESTA"));

    // Trusting another file, the folder's authority does not count.
    const auto [corrio2, salida] = correr(propia.certificado);
    // No skip this time: the same set-up has just worked, so a missing result is a failure.
    ASSERT_TRUE(corrio2) << salida.toStdString();
    EXPECT_TRUE(salida.startsWith(QStringLiteral("FALLA No se obtuvo respuesta de %1: el certificado del "
                                                 "servidor no es de confianza")
                                      .arg(peer.Url(QStringLiteral("/firma")))))
        << salida.toStdString();
    EXPECT_EQ(peer.Peticiones().size(), 1u) << "only the control's request arrived";
}

} // namespace
} // namespace tramonta
