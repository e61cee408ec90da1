// The demo's programs as the demo script starts them. A peer binds its port alone: started on a
// port another program listens on, it says so and ends, instead of sharing the port and taking part
// of the connections. The demo database, which holds password hashes and the certifier's keys, is
// made readable by its owner only.
#include <QFileInfo>
#include <QProcess>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace
{

QString programaDemo(const char* nombre)
{
    return QStringLiteral(TRAMONTA_BIN_DIR "/") + QLatin1String(nombre);
}

// A loopback listener as any program opens one, with the sharing option the web library sets.
struct EscuchaOcupada {
    int s = -1;
    int puerto = 0;
    explicit EscuchaOcupada(bool compartida)
    {
        s = ::socket(AF_INET, SOCK_STREAM, 0);
        const int si = 1;
        ::setsockopt(s, SOL_SOCKET, compartida ? SO_REUSEPORT : SO_REUSEADDR, &si, sizeof si);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), largo) == 0 && ::listen(s, 4) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) == 0)
            puerto = ntohs(a.sin_port);
    }
    ~EscuchaOcupada() { ::close(s); }
};

TEST(DemoPuerto, UnParEnUnPuertoOcupadoNoArrancaYDiceQueLaDireccionEstaEnUso)
{
    struct Caso {
        const char* quien;
        bool compartida;
    };
    // Another peer of the demo (whose library shares ports unless told not to), and any other program.
    const Caso casos[] = {{"a listener that allows sharing the port", true},
                          {"a listener that does not", false}};
    for (const auto& c : casos) {
        EscuchaOcupada ocupado(c.compartida);
        ASSERT_GT(ocupado.puerto, 0) << c.quien;
        QProcess par;
        par.start(programaDemo("par-registro"),
                  {QStringLiteral("--puerto"), QString::number(ocupado.puerto)});
        ASSERT_TRUE(par.waitForStarted(5000));
        const bool terminado = par.waitForFinished(10000);
        if (!terminado) {
            par.kill();
            par.waitForFinished(5000);
        }
        EXPECT_TRUE(terminado) << c.quien << ": the peer went on listening";
        EXPECT_EQ(par.exitCode(), 1) << c.quien;
        EXPECT_FALSE(par.readAllStandardOutput().contains("PUERTO")) << c.quien << ": it announced the port";
        const QString error = QString::fromUtf8(par.readAllStandardError());
        EXPECT_EQ(error.trimmed().toStdString(),
                  QStringLiteral("par-registro: no se pudo abrir 127.0.0.1:%1: la dirección ya está en uso "
                                 "(address in use): otro programa escucha en ese puerto")
                      .arg(ocupado.puerto)
                      .toStdString())
            << c.quien;
    }
}

TEST(DemoArranque, LaBaseDeLaDemostracionSeCreaSoloParaSuDueno)
{
    tramonta::pruebas::TempDir dir;
    const QString base = dir.archivo("suite-demo.db");
    const mode_t previa = ::umask(022); // the usual one, which would leave it readable by all
    QProcess p;
    p.start(programaDemo("base-demo"), {base});
    const bool hecho = p.waitForFinished(60000);
    ::umask(previa);
    ASSERT_TRUE(hecho);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    struct stat s {
    };
    ASSERT_EQ(::stat(base.toLocal8Bit().constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    EXPECT_GT(QFileInfo(base).size(), 0) << "the demo data is in it";
}

} // namespace
