// What a client can make the TDS bridge hold, seen from a raw socket on 127.0.0.1: open connections,
// one message's bytes, a silent connection's time, and a login sent in the clear to a bridge that
// serves TLS. Each bound is set small so that the loops that pass it stay short.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "db/Conexion.h"
#include "db/tds/ConexionTds.h"
#include "support/PuenteTds.h"
#include "support/TramaTds.h"

namespace tramonta::pruebas
{
namespace
{

// A client that writes TDS packets by hand.
class ClienteCrudo
{
public:
    explicit ClienteCrudo(quint16 puerto)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(puerto);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        conectado_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~ClienteCrudo()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ClienteCrudo(const ClienteCrudo&) = delete;
    ClienteCrudo& operator=(const ClienteCrudo&) = delete;

    bool conectado() const { return conectado_; }

    // One packet; false once the bridge has closed the connection.
    bool enviar(quint8 tipo, const QByteArray& cuerpo, bool finDeMensaje)
    {
        const int largo = int(cuerpo.size()) + 8;
        QByteArray p;
        p.append(char(tipo))
            .append(char(finDeMensaje ? 1 : 0))
            .append(char(largo >> 8))
            .append(char(largo & 0xFF));
        p.append(QByteArray(4, '\0')).append(cuerpo);
        for (qsizetype desde = 0; desde < p.size();) {
            const ssize_t k = ::send(fd_, p.constData() + desde, size_t(p.size() - desde), MSG_NOSIGNAL);
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                return false;
            desde += k;
        }
        return true;
    }

    // The body of the bridge's next message, or nothing when none whole comes within `ms`.
    std::optional<QByteArray> recibir(int ms)
    {
        QByteArray cuerpo;
        for (;;) {
            QByteArray cab;
            if (!leer(cab, 8, ms))
                return std::nullopt;
            const int largo = (quint8(cab[2]) << 8) | quint8(cab[3]);
            QByteArray d;
            if (largo < 8 || !leer(d, largo - 8, ms))
                return std::nullopt;
            cuerpo += d;
            if (cab[1] & 0x01)
                return cuerpo;
        }
    }

    // Whether the bridge ends the connection within `ms` (what arrives before is read and dropped).
    bool cerradaEn(int ms)
    {
        QElapsedTimer reloj;
        reloj.start();
        char buf[4096];
        while (reloj.elapsed() < ms) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(std::max<qint64>(1, ms - reloj.elapsed()))) <= 0)
                continue;
            const ssize_t k = ::recv(fd_, buf, sizeof buf, 0);
            if (k == 0 || (k < 0 && errno != EINTR && errno != EAGAIN))
                return true;
        }
        return false;
    }

private:
    bool leer(QByteArray& b, int n, int ms)
    {
        b.resize(n);
        for (int hecho = 0; hecho < n;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0)
                return false;
            const ssize_t k = ::recv(fd_, b.data() + hecho, size_t(n - hecho), 0);
            if (k <= 0)
                return false;
            hecho += int(k);
        }
        return true;
    }

    int fd_ = -1;
    bool conectado_ = false;
};

// A PRELOGIN that says the client cannot encrypt: VERSION, ENCRYPTION 0x02, the terminator.
QByteArray preloginSinCifrado()
{
    QByteArray cab = QByteArray::fromHex("00000b0006"
                                         "0100110001"
                                         "ff");
    return cab + QByteArray::fromHex("0f0000000000") + QByteArray(1, char(0x02));
}

// A LOGIN7 of TDS 7.4 carrying this host, user and password (scrambled as the protocol does).
QByteArray login7(const QString& host, const QString& usuario, const QString& clave)
{
    const QString campos[] = {host, usuario, clave, QStringLiteral("prueba"), QStringLiteral("127.0.0.1")};
    const int posiciones[] = {36, 40, 44, 48, 52};
    QByteArray fijo(94, '\0'), datos;
    auto u16 = [&](int en, int v) {
        fijo[en] = char(v & 0xFF);
        fijo[en + 1] = char(v >> 8);
    };
    for (size_t i = 0; i < std::size(campos); ++i) {
        QByteArray b;
        for (QChar c : campos[i])
            b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        if (posiciones[i] == 44)
            for (auto& x : b) {
                const quint8 v = quint8(x);
                x = char(quint8((v << 4) | (v >> 4)) ^ 0xA5);
            }
        u16(posiciones[i], 94 + int(datos.size()));
        u16(posiciones[i] + 2, int(campos[i].size()));
        datos += b;
    }
    QByteArray todo = fijo + datos;
    const quint32 largo = quint32(todo.size());
    for (int i = 0; i < 4; ++i)
        todo[i] = char((largo >> (8 * i)) & 0xFF);
    const quint32 version = 0x74000004, paquete = 4096;
    for (int i = 0; i < 4; ++i) {
        todo[4 + i] = char((version >> (8 * i)) & 0xFF);
        todo[8 + i] = char((paquete >> (8 * i)) & 0xFF);
    }
    return todo;
}

// Threads of this process now.
int hilosDelProceso()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Whether the bridge takes a login through the program's SQL Server back end, over TLS.
bool entraElPrograma(const PuenteTds& puente)
{
    OpcionesApertura op;
    op.cadena = puente.Cadena();
    op.equipo = QStringLiteral("CAJA1");
    try {
        puente.Abrir(op)->Cerrar();
        CerrarSesionesRetenidas();
        return true;
    } catch (const ErrorBaseDatos& e) {
        ADD_FAILURE() << e.mensaje().toStdString();
        CerrarSesionesRetenidas();
        return false;
    }
}

TEST(BridgeBounds, ConnectionsBeyondTheLimitAreClosedAsTheyArriveAndHoldNoThread)
{
    PuenteTds puente;
    puente.Peer().Limitar(4, kMaxMensajeTds);
    const int hilosAntes = hilosDelProceso();
    std::vector<std::unique_ptr<ClienteCrudo>> clientes;
    for (int i = 0; i < 12; ++i) {
        clientes.push_back(std::make_unique<ClienteCrudo>(puente.Peer().Puerto()));
        ASSERT_TRUE(clientes.back()->conectado());
    }
    int cerradas = 0;
    for (auto& c : clientes)
        cerradas += c->cerradaEn(500) ? 1 : 0;
    EXPECT_EQ(cerradas, 8);
    EXPECT_EQ(puente.Peer().ConexionesAbiertas(), 4);
    EXPECT_LE(hilosDelProceso() - hilosAntes, 4);
    // Once those end, the bridge serves a workstation again.
    clientes.clear();
    ASSERT_TRUE(puente.Peer().EsperarSinConexiones(5000));
    EXPECT_TRUE(entraElPrograma(puente));
}

TEST(BridgeBounds, AMessageThatNeverEndsEndsItsConnectionAtTheBound)
{
    PuenteTds puente;
    const qint64 limite = 64 * 1024;
    puente.Peer().Limitar(kMaxConexionesTds, limite);
    ClienteCrudo cliente(puente.Peer().Puerto());
    ASSERT_TRUE(cliente.conectado());
    // Packets of a batch, none marked as its message's last, up to four times the bound.
    const QByteArray trozo(4096 - 8, 'x');
    qint64 enviados = 0;
    while (enviados < 4 * limite && cliente.enviar(0x01, trozo, false))
        enviados += trozo.size();
    EXPECT_TRUE(cliente.cerradaEn(3000)) << enviados << " bytes sent and the connection still open";
    EXPECT_TRUE(puente.Peer().EsperarSinConexiones(3000));
    // A message under the bound still goes through.
    EXPECT_TRUE(entraElPrograma(puente));
}

TEST(BridgeBounds, ASilentConnectionIsClosedAndOneThatTalksIsNot)
{
    PuenteTds puente;
    puente.Peer().CerrarInactivas(300, 600);
    {
        ClienteCrudo mudo(puente.Peer().Puerto());
        ASSERT_TRUE(mudo.conectado());
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_TRUE(mudo.cerradaEn(5000));
        EXPECT_GE(reloj.elapsed(), 250);
    }
    {
        // A PRELOGIN every 150 ms for 1.5 s: never 300 ms without a byte.
        ClienteCrudo hablador(puente.Peer().Puerto());
        ASSERT_TRUE(hablador.conectado());
        ASSERT_TRUE(hablador.enviar(tds::kPrelogin, preloginSinCifrado(), true));
        ASSERT_TRUE(hablador.recibir(2000));
        for (int i = 0; i < 10; ++i) {
            EXPECT_FALSE(hablador.cerradaEn(150)) << "closed after " << i * 150 << " ms of talk";
            ASSERT_TRUE(hablador.enviar(0x01, QByteArray(4, '\0'), false));
        }
    }
    ASSERT_TRUE(puente.Peer().EsperarSinConexiones(5000));
    // A session logged in and then silent is closed after its own, longer, time.
    OpcionesApertura op;
    op.cadena = puente.Cadena();
    op.equipo = QStringLiteral("CAJA1");
    auto conexion = puente.Abrir(op);
    QElapsedTimer reloj;
    reloj.start();
    ASSERT_EQ(puente.Peer().ConexionesAbiertas(), 1);
    EXPECT_TRUE(puente.Peer().EsperarSinConexiones(5000));
    EXPECT_GE(reloj.elapsed(), 450);
    conexion.reset();
    CerrarSesionesRetenidas();
}

TEST(BridgeBounds, ALoginInTheClearIsRefusedWithoutLookingAtItsPassword)
{
    PuenteTds puente;
    ClienteCrudo cliente(puente.Peer().Puerto());
    ASSERT_TRUE(cliente.conectado());
    ASSERT_TRUE(cliente.enviar(tds::kPrelogin, preloginSinCifrado(), true));
    ASSERT_TRUE(cliente.recibir(2000));
    // The right user and password, in the clear.
    ASSERT_TRUE(cliente.enviar(tds::kLogin7,
                               login7(QStringLiteral("CAJA1"), QStringLiteral("qor"), puente.Clave()), true));
    const auto respuesta = cliente.recibir(3000);
    ASSERT_TRUE(respuesta);
    EXPECT_FALSE(respuesta->contains(char(tds::kLoginAck))) << respuesta->toHex().constData();
    EXPECT_TRUE(respuesta->startsWith(char(0xAA)))
        << "an error token first: " << respuesta->toHex().constData();
    EXPECT_TRUE(cliente.cerradaEn(3000));
    const auto logins = puente.Peer().Logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].usuario, "qor") << "the login was read as sent";
    EXPECT_FALSE(logins[0].cifrado);
    EXPECT_FALSE(logins[0].aceptado);
    // Over TLS the same login goes through.
    EXPECT_TRUE(entraElPrograma(puente));
}

} // namespace
} // namespace tramonta::pruebas
