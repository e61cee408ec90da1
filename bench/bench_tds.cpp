// The SQL Server back end against the loopback TDS peer with TLS, through a loopback proxy that
// delays every chunk by 25 ms each way (a till across a WAN from its server). Anchor: the bare call,
// one command on a connection already open (one round trip). Beside it: an operation on the held
// session (open, one call, read, close), the pending-orders tick's database work, and an operation
// that logs in anew (RETENER=0), each printed as a ratio to the anchor at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Razones.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/tds/ConexionTds.h"
#include "support/PeerHttp.h"
#include "support/PeerTds.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

constexpr auto Retraso = std::chrono::milliseconds(25);

// A loopback relay to `destino` that holds every chunk for `Retraso` before passing it on, in each
// direction, keeping their order.
class ProxyLento
{
public:
    explicit ProxyLento(quint16 destino) : destino_(destino)
    {
        escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0)
            std::abort();
        socklen_t n = sizeof a;
        ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &n);
        puerto_ = ntohs(a.sin_port);
        std::thread([this] { aceptar(); }).detach();
    }
    quint16 Puerto() const { return puerto_; }

private:
    struct Trozo {
        std::chrono::steady_clock::time_point sale;
        std::string datos;
    };
    struct Cola {
        std::mutex m;
        std::condition_variable cv;
        std::deque<Trozo> trozos;
        bool fin = false;
    };

    static int conectar(quint16 puerto)
    {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(puerto);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            std::abort();
        return s;
    }

    static void leer(int de, std::shared_ptr<Cola> cola)
    {
        char buf[65536];
        for (;;) {
            ssize_t k = ::recv(de, buf, sizeof buf, 0);
            std::lock_guard<std::mutex> g(cola->m);
            if (k <= 0) {
                cola->fin = true;
                cola->cv.notify_all();
                return;
            }
            cola->trozos.push_back({std::chrono::steady_clock::now() + Retraso, std::string(buf, size_t(k))});
            cola->cv.notify_all();
        }
    }

    static void escribir(int a, int de, std::shared_ptr<Cola> cola)
    {
        std::unique_lock<std::mutex> g(cola->m);
        for (;;) {
            cola->cv.wait(g, [&] { return cola->fin || !cola->trozos.empty(); });
            if (cola->trozos.empty()) {
                ::shutdown(a, SHUT_WR);
                ::shutdown(de, SHUT_RD);
                return;
            }
            Trozo t = std::move(cola->trozos.front());
            cola->trozos.pop_front();
            g.unlock();
            std::this_thread::sleep_until(t.sale);
            ::send(a, t.datos.data(), t.datos.size(), MSG_NOSIGNAL);
            g.lock();
        }
    }

    void aceptar()
    {
        for (;;) {
            int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            int s = conectar(destino_);
            int uno = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            for (auto [de, a] : {std::pair{c, s}, std::pair{s, c}}) {
                auto cola = std::make_shared<Cola>();
                std::thread(leer, de, cola).detach();
                std::thread(escribir, a, de, cola).detach();
            }
        }
    }

    quint16 destino_;
    quint16 puerto_ = 0;
    int escucha_ = -1;
};

PeerTds* peer;
ProxyLento* proxy;
QString ini;
QString certificado;

Comando llamada()
{
    return Comando::Procedimiento("qorGetBancosSis").Param("@Opcion", QStringLiteral("A"));
}

// What the pending-orders screen asks at every tick.
Comando tic()
{
    return Comando::Procedimiento("qorGetCajas")
        .Param("@IDCAJA", QStringLiteral("1"))
        .Param("@OPCION", QStringLiteral("07"));
}

void ajustes(int retener)
{
    QFile f(ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(
        QStringLiteral("[SQLSERVER]\nCERTIFICADO=%1\nRETENER=%2\n").arg(certificado).arg(retener).toUtf8());
}

void preparar(QTemporaryDir& carpeta)
{
    QString credenciales = carpeta.filePath("credenciales");
    QFile f(credenciales);
    f.open(QIODevice::WriteOnly);
    f.write("clave_sql = clave-de-prueba\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("TRAMONTA_CREDENCIALES", credenciales.toUtf8());
    qputenv("FREETDSCONF", carpeta.filePath("no-existe.conf").toUtf8());
    qputenv("HOME", carpeta.path().toUtf8());
    const CertificadoPrueba c = CrearCertificadoPrueba(carpeta.path(), {"127.0.0.1"});
    certificado = c.certificado;
    peer = new PeerTds;
    peer->Cifrar(CifradoPeerTds::Completo, c.certificado, c.clave);
    peer->Aceptar("qor", "clave-de-prueba");
    peer->Responder("qorGetBancosSis",
                    RespuestaTds().Resultado({{"IdBanco", TipoTds::Int},
                                              {"Descripcion", TipoTds::NVarChar},
                                              {"Fondo", TipoTds::Decimal, 18, 2}},
                                             {{QString("1"), QString("Banco Uno"), QString("150.25")}}));
    std::vector<FilaTds> pedidos;
    for (int i = 0; i < 20; ++i)
        pedidos.push_back({QString("PCA"), QString::number(50000 + i), QString("2024-07-01 08:00:00.000"),
                           QString("C00002"), QString("FERRETERIA EL MARTILLO, S.A."), QString("GTQ"),
                           QString("%1.50").arg(100 + i)});
    peer->Responder("qorGetCajas", RespuestaTds().Resultado({{"Serie", TipoTds::NVarChar},
                                                             {"Numero", TipoTds::Int},
                                                             {"Fecha", TipoTds::DateTime},
                                                             {"IdCliente", TipoTds::NVarChar},
                                                             {"Nombre", TipoTds::NVarChar},
                                                             {"IdMoneda", TipoTds::NVarChar},
                                                             {"Valor", TipoTds::Decimal, 18, 2}},
                                                            pedidos));
    proxy = new ProxyLento(peer->Puerto());
    ini = carpeta.filePath("Velora.ini");
    Sesion.ArchivoIni = ini;
    ajustes(60);
    Sesion.CadenaConexion = QStringLiteral("User ID=qor;Initial Catalog=TramontaOne;Data Source=127.0.0.1,%1")
                                .arg(proxy->Puerto());
}

// The anchor: one command on a connection that is already open.
void LlamadaDirecta(benchmark::State& st)
{
    auto c = AbrirConexionPropia();
    for (auto _ : st) {
        Recordset rs = c->Ejecutar(llamada());
        benchmark::DoNotOptimize(rs["Descripcion"].aTexto());
    }
    c->Cerrar();
}

// One operation a round: open, one call, read, close.
void operar(benchmark::State& st)
{
    for (auto _ : st) {
        if (!AbrirConexion())
            st.SkipWithError("no se pudo abrir");
        Recordset rs = Conexion.Ejecutar(llamada());
        benchmark::DoNotOptimize(rs["Descripcion"].aTexto());
        rs.Cerrar();
        CerrarConexion();
    }
}

// The operation's shape: open, one call, read, close, with the session held between operations.
void OperacionRetenida(benchmark::State& st)
{
    ajustes(60);
    operar(st);
}

// The pending-orders tick's database work: a connection of its own, the screen's command, close.
void TicPendientes(benchmark::State& st)
{
    ajustes(60);
    for (auto _ : st) {
        auto c = AbrirConexionPropia();
        Recordset rs = c->Ejecutar(tic());
        benchmark::DoNotOptimize(rs.Filas());
        rs.Cerrar();
        c->Cerrar();
    }
}

// The same operation with nothing held: TCP, pre-login, TLS handshake and login every time.
void OperacionSinRetener(benchmark::State& st)
{
    ajustes(0);
    CerrarSesionesRetenidas();
    operar(st);
    ajustes(60);
}

} // namespace

BENCHMARK(LlamadaDirecta)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OperacionRetenida)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TicPendientes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OperacionSinRetener)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir carpeta;
    preparar(carpeta);
    benchmark::Initialize(&argc, argv);
    // The wall clock: what the cashier waits is mostly the network's.
    bench::Razones razones;
    razones.Agregar("OperacionRetenida", "LlamadaDirecta",
                    "operation on the held session / bare call (25 ms each way, TLS)", 1.3,
                    bench::Reloj::Real);
    razones.Agregar("TicPendientes", "LlamadaDirecta",
                    "pending-orders tick's database work / one round trip (25 ms each way, TLS)", 1.3,
                    bench::Reloj::Real);
    razones.Agregar("OperacionSinRetener", "LlamadaDirecta",
                    "operation that logs in anew (RETENER=0) / bare call (25 ms each way, TLS)", 0,
                    bench::Reloj::Real);
    benchmark::RunSpecifiedBenchmarks(&razones);
    const bool bien = razones.Imprimir();
    CerrarSesionesRetenidas();
    return razones.Salida(bien, humo);
}
