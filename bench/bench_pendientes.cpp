// One reload of the pending-orders list with 10,000, 50,000 and 200,000 orders waiting at the
// register, through the real database layer on the stand-in database, run on the user-interface
// thread as the refresh runs it: the steady tick (nothing changed), a tick after one order left or
// arrived (the first, or one in the middle, alternately out and back in), and the first fill (the
// screen opened afresh); the steady tick and the tick after a change once more on the timer's own
// path, the event loop processed, on a fresh profile; the steady tick after a till's day of arrivals
// (the list opened empty, 10,000 and 50,000 orders of distinct customers arriving 100 at a time);
// beside them the database layer's share alone,
// the bare SQLite query, and the anchor that does the steady tick's job with the least code (the
// bare query's answer kept as its cells' bytes and compared whole with the last one). Then the
// model's memory over a day of ticks: 20,000 answers of 1,000 orders, one order changed every 10th;
// and 20,000 answers of 10,000 orders, every 10th tick an order leaving or coming back; and the real
// timer path's resident memory, threads and descriptors over 20,000 ticks with orders arriving and
// leaving. The process is set up as the program sets itself up, nothing more.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Razones.h"

#include "collections/PedidosPendientes.h"
#include "collections/frmMov_CobrosCon.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;

namespace
{

frmMov_CobrosCon* pantalla = nullptr;
QString rutaBase;

// The register whose list holds `n` orders: register 1 has 10,000 waiting, register 2 50,000 and
// register 3 200,000.
int cajaDe(int n)
{
    return n == 10000 ? 1 : n == 50000 ? 2 : 3;
}

void ejecutar(const QString& sql)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(Comando::Sentencia(sql));
}

// The screen as the register selector shows it, the refresh stopped: the benchmark drives the reloads.
void abrirPantalla(const QString& caja)
{
    pantalla = Pantallas::de<frmMov_CobrosCon>();
    pantalla->Tag = caja;
    pantalla->Mostrar();
    pantalla->tRefresh->stop();
}

void cerrarPantalla()
{
    Pantallas::descargarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pantalla = nullptr;
}

void preparar(const QString& carpeta, const std::vector<int>& tamanos)
{
    PrepararSuiteDb();
    FijarRutaPerfilUsuario(carpeta + QStringLiteral("/Perfil.ini"));
    Sesion.IdUsuario = QStringLiteral("bench");
    rutaBase = carpeta + QStringLiteral("/suite.db");
    Sesion.CadenaConexion = CadenaSuiteDb(rutaBase);
    ejecutar(QStringLiteral(R"(
INSERT INTO Cajas (IdCaja, Descripcion, SeriePedido, SerieFactura, Cxc_Transaccion, SerieCF, IdEquipo,
                   IdCuentaEfectivo, IdSucursal, IdCentroCosto, IdSeccion, Estado, IdUsuarioEstado,
                   FechaEstado, IdUsuarioCrea, FechaCrea)
SELECT 3, 'CAJA BENCH', 'PCC', 'FELC', 'RCC', '', IdEquipo, IdCuentaEfectivo, IdSucursal, IdCentroCosto,
       IdSeccion, Estado, IdUsuarioEstado, FechaEstado, IdUsuarioCrea, FechaCrea
FROM Cajas WHERE IdCaja = 2)"));
    // Registers 4 and 5 take a day of arrivals (10,000 and 50,000 orders), 6 the timer's long day.
    for (int caja : {4, 5, 6})
        ejecutar(QStringLiteral(R"(
INSERT INTO Cajas (IdCaja, Descripcion, SeriePedido, SerieFactura, Cxc_Transaccion, SerieCF, IdEquipo,
                   IdCuentaEfectivo, IdSucursal, IdCentroCosto, IdSeccion, Estado, IdUsuarioEstado,
                   FechaEstado, IdUsuarioCrea, FechaCrea)
SELECT %1, 'CAJA BENCH %1', 'PC%1', 'FELC', 'RCC', '', IdEquipo, IdCuentaEfectivo, IdSucursal, IdCentroCosto,
       IdSeccion, Estado, IdUsuarioEstado, FechaEstado, IdUsuarioCrea, FechaCrea
FROM Cajas WHERE IdCaja = 2)")
                     .arg(caja));
    ejecutar(QStringLiteral("UPDATE Cajas SET Estado = 'ABIERTA' WHERE IdCaja IN (1, 2, 3, 4, 5, 6)"));
    ejecutar(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja IN (1, 2, 3, 4, 5, 6)"));
    for (int n : tamanos)
        ejecutar(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT 'PC%2', 100000 + i, datetime('2024-07-01 08:00:00', '+' || (i * 37) || ' seconds'), 'C00002',
       'FERRETERIA EL MARTILLO, S.A.', CASE WHEN i % 4 = 0 THEN 'USD' ELSE 'GTQ' END,
       ((i * 13757) % 250000 + 1550) / 100.0, %2
FROM n)")
                     .arg(n)
                     .arg(cajaDe(n)));
    abrirPantalla(QStringLiteral("1"));
}

// The list shows the register with `n` orders.
void cargarPedidos(int n)
{
    if (!pantalla)
        abrirPantalla(QString::number(cajaDe(n)));
    pantalla->Tag = QString::number(cajaDe(n));
    pantalla->CargarPendientes();
    if (pantalla->lvData->Cantidad() != n) {
        std::fprintf(stderr, "expected %d rows, got %d\n", n, pantalla->lvData->Cantidad());
        std::abort();
    }
}

// A till's day: the screen opened with nothing waiting at the register, then orders arriving 100 at a
// time, each under a customer of its own, a reload after each batch, until `n` wait (register 4 for
// 10,000, 5 for 50,000). Built once, before the first measurement of its size.
int cajaDelDia(int n)
{
    return n == 10000 ? 4 : 5;
}

// `cuantos` orders arriving at register `caja` after the `yaHay` there, each later than the last.
void llegan(int caja, int yaHay, int cuantos)
{
    ejecutar(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT 'PC%3', 100000 + i, datetime('2024-07-01 08:00:00', '+' || (i * 3) || ' seconds'),
       printf('C%06d', i), printf('CLIENTE DE MOSTRADOR NUMERO %d', i),
       CASE WHEN i % 4 = 0 THEN 'USD' ELSE 'GTQ' END, ((i * 13757) % 250000 + 1550) / 100.0, %3
FROM n)")
                 .arg(yaHay + 1)
                 .arg(yaHay + cuantos)
                 .arg(caja));
}

void diaDeLlegadas(int n)
{
    const int caja = cajaDelDia(n);
    if (pantalla && pantalla->Tag == QString::number(caja) && pantalla->lvData->Cantidad() == n)
        return;
    ejecutar(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = %1").arg(caja));
    cerrarPantalla();
    abrirPantalla(QString::number(caja));
    for (int hay = 0; hay < n; hay += 100) {
        llegan(caja, hay, 100);
        pantalla->CargarPendientes();
    }
    if (pantalla->lvData->Cantidad() != n) {
        std::fprintf(stderr, "expected %d rows after the day, got %d\n", n, pantalla->lvData->Cantidad());
        std::abort();
    }
}

// The database layer's share of a reload: the same call, open to close, without the screen.
void BM_SoloConsulta(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    for (auto _ : state) {
        if (!AbrirConexion())
            std::abort();
        CierreConexion cierre;
        Recordset rs = Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                             .Param(QStringLiteral("@IDCAJA"), Valor(pantalla->Tag))
                                             .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("07"))));
        benchmark::DoNotOptimize(rs.Filas());
    }
}
BENCHMARK(BM_SoloConsulta)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The list's query on SQLite itself, on a connection opened as the layer opens its own (without
// the library's lock around every call, which the layer does not take either).
sqlite3_stmt* consultaCruda(const QByteArray& ruta, long long caja, sqlite3*& db)
{
    if (sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        std::abort();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT '' AS ERR, Serie, Numero, Fecha, Nombre, IdMoneda, Valor FROM Pedidos "
                       "WHERE IdCaja = ?1 AND Estado = 'CAJA' ORDER BY Fecha, Serie, Numero",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, caja);
    return s;
}

// The same query on SQLite itself, opened and closed as the layer does.
void BM_SqlCrudo(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    const QByteArray ruta = rutaBase.toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_stmt* s = consultaCruda(ruta, cajaDe(int(state.range(0))), db);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
}
BENCHMARK(BM_SqlCrudo)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The steady tick's work done with the least code: the same query on SQLite itself, opened and
// closed as the layer does, every cell's bytes written one after another into one buffer, compared
// whole with the last answer's and kept in its place when it differs, so that the tick knows
// whether the list changed.
void anclaGuardada(benchmark::State& state, int caja)
{
    const QByteArray ruta = rutaBase.toUtf8();
    std::string anterior, actual;
    long long cambios = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_stmt* s = consultaCruda(ruta, caja, db);
        actual.clear();
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c) {
                const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                const int largo = sqlite3_column_bytes(s, c);
                // Each cell's length before its bytes, so that cells cannot run into each other.
                actual.append(reinterpret_cast<const char*>(&largo), sizeof largo);
                if (texto)
                    actual.append(texto, size_t(largo));
            }
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
        if (actual != anterior) {
            anterior.swap(actual);
            ++cambios;
        }
    }
    benchmark::DoNotOptimize(cambios);
}
void BM_AnclaGuardada(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    anclaGuardada(state, cajaDe(int(state.range(0))));
}
BENCHMARK(BM_AnclaGuardada)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The same anchor on the register of a day of arrivals.
void BM_AnclaLlegadas(benchmark::State& state)
{
    diaDeLlegadas(int(state.range(0)));
    anclaGuardada(state, cajaDelDia(int(state.range(0))));
}

void BM_RecargaSinCambios(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    for (auto _ : state)
        pantalla->CargarPendientes();
    state.counters["filas"] = pantalla->lvData->Cantidad();
}
BENCHMARK(BM_RecargaSinCambios)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_RecargaTrasLlegadas(benchmark::State& state)
{
    diaDeLlegadas(int(state.range(0)));
    for (auto _ : state)
        pantalla->CargarPendientes();
    state.counters["filas"] = pantalla->lvData->Cantidad();
}
// Each size's day is built once, for the reload and its anchor one after the other.
BENCHMARK(BM_RecargaTrasLlegadas)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnclaLlegadas)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecargaTrasLlegadas)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnclaLlegadas)->Arg(50000)->Unit(benchmark::kMillisecond);

// The first order (second argument 0) or the one in the middle (1) leaves, and on the next tick it
// is back: every tick is one after a change, half of them after one left, half after one arrived.
void BM_RecargaTrasUnCambio(benchmark::State& state)
{
    const int n = int(state.range(0));
    cargarPedidos(n);
    const int numero = 100000 + (state.range(1) == 0 ? 1 : n / 2);
    const QString cambiar =
        QStringLiteral("UPDATE Pedidos SET Estado = '%1' WHERE Serie = 'PC%2' AND Numero = %3");
    const int caja = cajaDe(n);
    bool fuera = false;
    for (auto _ : state) {
        state.PauseTiming();
        fuera = !fuera;
        ejecutar(
            cambiar.arg(fuera ? QStringLiteral("VENTAS") : QStringLiteral("CAJA")).arg(caja).arg(numero));
        state.ResumeTiming();
        pantalla->CargarPendientes();
    }
    ejecutar(cambiar.arg(QStringLiteral("CAJA")).arg(caja).arg(numero));
    pantalla->CargarPendientes();
}
BENCHMARK(BM_RecargaTrasUnCambio)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond);

// The timer's own path, the event loop processed as the running program processes it: the tick's
// reload and everything it posted (the column fit, the repaint) before the next tick. The screen is
// opened on a fresh profile, no width remembered, so every column fits its texts as on a first day.
void abrirConPerfilNuevo(int n)
{
    static int perfiles = 0;
    cerrarPantalla();
    FijarRutaPerfilUsuario(QFileInfo(rutaBase).path() + QStringLiteral("/Perfil%1.ini").arg(++perfiles));
    abrirPantalla(QString::number(cajaDe(n)));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    if (pantalla->lvData->Cantidad() != n)
        std::abort();
}

// One tick of the refresh timer, fired as the timer fires it, and the turns of the event loop that
// follow it until nothing posted is left.
void tickDelTemporizador()
{
    QTimer* t = pantalla->tRefresh;
    bool vencio = false;
    // Connected after the screen's own handler: it runs once the tick's reload is over.
    const auto c = QObject::connect(t, &QTimer::timeout, [&] {
        vencio = true;
        t->stop();
    });
    t->setInterval(0);
    t->start();
    while (!vencio)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QObject::disconnect(c);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_TickSinCambios(benchmark::State& state)
{
    abrirConPerfilNuevo(int(state.range(0)));
    for (auto _ : state)
        tickDelTemporizador();
    pantalla->tRefresh->stop();
}
BENCHMARK(BM_TickSinCambios)->Arg(10000)->Unit(benchmark::kMillisecond);

// The first order leaves, and on the next tick it is back.
void BM_TickTrasUnCambio(benchmark::State& state)
{
    const int n = int(state.range(0));
    abrirConPerfilNuevo(n);
    const QString cambiar =
        QStringLiteral("UPDATE Pedidos SET Estado = '%1' WHERE Serie = 'PC%2' AND Numero = 100001");
    const int caja = cajaDe(n);
    bool fuera = false;
    for (auto _ : state) {
        state.PauseTiming();
        fuera = !fuera;
        ejecutar(cambiar.arg(fuera ? QStringLiteral("VENTAS") : QStringLiteral("CAJA")).arg(caja));
        state.ResumeTiming();
        tickDelTemporizador();
    }
    ejecutar(cambiar.arg(QStringLiteral("CAJA")).arg(caja));
    tickDelTemporizador();
    pantalla->tRefresh->stop();
}
BENCHMARK(BM_TickTrasUnCambio)->Arg(10000)->Unit(benchmark::kMillisecond);

// The screen opened afresh on the register: made, loaded and shown, its list filled by its first
// reload. The screen before it is unloaded outside the timing.
void BM_PrimerLlenado(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        cerrarPantalla();
        state.ResumeTiming();
        abrirPantalla(QString::number(cajaDe(n)));
        benchmark::DoNotOptimize(pantalla->lvData->Cantidad());
    }
    if (pantalla->lvData->Cantidad() != n) {
        std::fprintf(stderr, "expected %d rows, got %d\n", n, pantalla->lvData->Cantidad());
        std::abort();
    }
}
BENCHMARK(BM_PrimerLlenado)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The resident set, in megabytes.
double megasResidentes()
{
    long paginas = 0, residentes = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f || std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2)
        std::abort();
    std::fclose(f);
    return double(residentes) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// An answer of `n` orders from `primero` on, read into blocks as the database layer reads one (it
// cannot know how many rows come).
Recordset respuestaDe(long long primero, int n)
{
    CeldasLeidas celdas(7);
    const QDateTime fecha(QDate(2024, 7, 1), QTime(8, 0));
    for (int i = 0; i < n; ++i) {
        celdas.Agregar(QStringLiteral("GTQ"));
        celdas.Agregar(QStringLiteral("PC1"));
        celdas.Agregar(primero + i);
        celdas.Agregar(fecha);
        celdas.Agregar(QStringLiteral("FERRETERIA EL MARTILLO, S.A."));
        celdas.Agregar(Decimal::desdeMantisa(155025, 2));
        celdas.Agregar(1);
    }
    return Recordset({"IDMONEDA", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "VALOR", "IDCAJA"},
                     std::move(celdas));
}

// The model's resident memory after 1,000 ticks and after `ticks`, one order invoiced and another
// arrived every 10th tick; what grows between them is memory the model keeps for good.
std::pair<double, double> memoriaDelDia(int ticks)
{
    PedidosPendientes pedidos;
    long long primero = 1;
    double tras1000 = 0;
    for (int t = 1; t <= ticks; ++t) {
        if (t % 10 == 0)
            ++primero;
        Recordset rs = respuestaDe(primero, 1000);
        pedidos.Leer(rs);
        if (t == 1000)
            tras1000 = megasResidentes();
    }
    return {tras1000, megasResidentes()};
}

// An answer of the `n` orders numbered from 1 that are not out, oldest first, read into blocks as
// the database layer reads one.
Recordset respuestaSin(const std::vector<char>& fuera)
{
    CeldasLeidas celdas(7);
    const QDateTime fecha(QDate(2024, 7, 1), QTime(8, 0));
    for (size_t i = 0; i < fuera.size(); ++i) {
        if (fuera[i])
            continue;
        celdas.Agregar(QStringLiteral("GTQ"));
        celdas.Agregar(QStringLiteral("PC1"));
        celdas.Agregar(100000LL + (long long)i);
        celdas.Agregar(fecha.addSecs(qint64(i) * 37));
        celdas.Agregar(QStringLiteral("FERRETERIA EL MARTILLO, S.A."));
        celdas.Agregar(Decimal::desdeMantisa(155025 + (long long)(i % 1000), 2));
        celdas.Agregar(1);
    }
    return Recordset({"IDMONEDA", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "VALOR", "IDCAJA"},
                     std::move(celdas));
}

// The resident memory of the model and of a list brought to it as the screen brings it, over a day
// with 10,000 orders waiting, after 1,000 ticks and after `ticks` more: every 10th tick an order
// leaves (sent back to sales) and on the next such tick it returns, a different order each time,
// spread over the list.
std::pair<double, double> memoriaConRegresos(int ticks)
{
    constexpr int n = 10000;
    std::vector<char> fuera(size_t(n), 0);
    PedidosPendientes pedidos;
    Lista lista(QStringLiteral("lvData"));
    for (const char* t : {"Serie", "Número", "Fecha", "Cliente", "Moneda", "Valor"})
        lista.AgregarColumna(QString::fromUtf8(t));
    double alEmpezar = 0;
    int cambios = 0;
    for (int t = 1; t <= 1000 + ticks; ++t) {
        if (t % 10 == 0) {
            const size_t pedido = size_t((cambios / 2) * 7919LL % n);
            fuera[pedido] = cambios % 2 == 0;
            ++cambios;
        }
        Recordset rs = respuestaSin(fuera);
        pedidos.Leer(rs);
        if (!pedidos.IgualQueAntes()) {
            const PedidosPendientes::Cambio c = pedidos.UltimoCambio();
            lista.QuitarItems(c.desde, c.viejas);
            if (c.nuevas > 0)
                lista.InsertarItems(c.desde, c.nuevas, pedidos.Entrantes(c.desde, c.nuevas));
        }
        if (t == 1000)
            alEmpezar = megasResidentes();
    }
    if (pedidos.Filas() != n - int(std::count(fuera.begin(), fuera.end(), 1)) ||
        lista.Cantidad() != pedidos.Filas())
        std::abort();
    return {alEmpezar, megasResidentes()};
}

// What the process holds: its threads and its open descriptors.
int contarEn(const char* carpeta)
{
    int n = 0;
    if (DIR* d = opendir(carpeta)) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

struct Huella {
    double megas = 0;
    int hilos = 0;
    int descriptores = 0;
};

Huella huella()
{
    return {megasResidentes(), contarEn("/proc/self/task"), contarEn("/proc/self/fd")};
}

// The real timer path over a day of register 6: 1,000 orders waiting, every 10th tick a new one
// arriving (a customer of its own) or the oldest leaving, in turn. The process's footprint after the
// first 1,000 ticks and after `ticks` more.
std::pair<Huella, Huella> diaDelTemporizador(int ticks)
{
    constexpr int caja = 6, n = 1000;
    ejecutar(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = %1").arg(caja));
    llegan(caja, 0, n);
    cerrarPantalla();
    abrirPantalla(QString::number(caja));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    int llegadas = n;
    Huella tras1000;
    for (int t = 1; t <= 1000 + ticks; ++t) {
        if (t % 10 == 0) {
            if ((t / 10) % 2 == 0)
                llegan(caja, llegadas++, 1);
            else
                ejecutar(
                    QStringLiteral("UPDATE Pedidos SET Estado = 'VENTAS' WHERE rowid = (SELECT rowid FROM "
                                   "Pedidos WHERE IdCaja = %1 AND Estado = 'CAJA' ORDER BY Fecha LIMIT 1)")
                        .arg(caja));
        }
        tickDelTemporizador();
        if (t == 1000)
            tras1000 = huella();
    }
    pantalla->tRefresh->stop();
    if (pantalla->lvData->Cantidad() < n - 1 || pantalla->lvData->Cantidad() > n + 1)
        std::abort();
    const Huella alFinal = huella();
    cerrarPantalla();
    return {tras1000, alFinal};
}

} // namespace

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    // The smoke run under ctest stays brief: the largest list is measured only when run whole.
    preparar(carpeta.path(), humo ? std::vector<int>{10000, 50000} : std::vector<int>{10000, 50000, 200000});
    bench::IniciarBenchmark(argc, argv, humo, "--benchmark_filter=-(/200000|Llegadas/50000)");
    bench::Razones razones;
    for (const auto& [n, filas] :
         {std::pair{"10000", "10,000"}, std::pair{"50000", "50,000"}, std::pair{"200000", "200,000"}}) {
        const std::string sin = std::string("BM_RecargaSinCambios/") + n;
        // The anchor that keeps the last answer and compares it whole does what the tick does.
        razones.Agregar(sin, std::string("BM_AnclaGuardada/") + n,
                        std::string("steady tick / bare SQLite query kept and compared whole, ") + filas +
                            " orders",
                        1.05);
        // The bare query keeps nothing and cannot tell whether the list changed: shown, no goal.
        razones.Agregar(sin, std::string("BM_SqlCrudo/") + n,
                        std::string("steady tick / bare SQLite query, ") + filas + " orders");
        if (n == std::string("200000"))
            continue;
        // The list as a till's day fills it: orders of distinct customers, arrived in batches.
        razones.Agregar(
            std::string("BM_RecargaTrasLlegadas/") + n, std::string("BM_AnclaLlegadas/") + n,
            std::string("steady tick after a day of arrivals / bare SQLite query kept and compared "
                        "whole, ") +
                filas + " orders",
            1.05);
        razones.Agregar(std::string("BM_RecargaTrasUnCambio/") + n + "/0", sin,
                        std::string("tick after the first order left or arrived / steady tick, ") + filas +
                            " orders",
                        2.0);
        razones.Agregar(std::string("BM_RecargaTrasUnCambio/") + n + "/1", sin,
                        std::string("tick after an order in the middle left or arrived / steady tick, ") +
                            filas + " orders",
                        2.0);
        razones.Agregar(std::string("BM_PrimerLlenado/") + n, std::string("BM_SqlCrudo/") + n,
                        std::string("first fill / bare SQLite query, ") + filas + " orders", 3.0);
        razones.Agregar(std::string("BM_SoloConsulta/") + n, sin,
                        std::string("database layer alone / steady tick, ") + filas + " orders");
    }
    razones.Agregar("BM_TickTrasUnCambio/10000", "BM_TickSinCambios/10000",
                    "timer path: tick after a change / steady tick, 10,000 orders", 1.5);
    razones.Agregar("BM_RecargaSinCambios/50000", "BM_RecargaSinCambios/10000",
                    "steady tick, 50,000 / 10,000 orders", 6.0);
    razones.Agregar("BM_PrimerLlenado/50000", "BM_PrimerLlenado/10000", "first fill, 50,000 / 10,000 orders",
                    6.0);
    razones.Agregar("BM_SqlCrudo/50000", "BM_SqlCrudo/10000", "bare SQLite query, 50,000 / 10,000 orders");
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    cerrarPantalla();
    const bool medidas = razones.Imprimir();
    const double tick = razones.Mediana("BM_RecargaSinCambios/10000", bench::Reloj::Real);
    if (tick > 0)
        razones.Meta("steady tick at 10,000 orders", tick * 1e3, 25, "ms");
    const int ticks = 20000;
    const auto [tras1000, alFinal] = memoriaDelDia(ticks);
    razones.Meta("model's RSS after 20,000 ticks with a change every 10th, over RSS after 1,000 (1,000 "
                 "orders)",
                 alFinal - tras1000, 2, "MB");
    // Orders coming back: each one's values arrive in an answer of their own.
    const int dia = humo ? 2000 : 20000;
    const auto [alEmpezar, trasElDia] = memoriaConRegresos(dia);
    razones.Meta("RSS of the model and its list over " + std::to_string(dia) +
                     " ticks after the first 1,000, 10,000 orders, every 10th tick one leaving or returning",
                 (trasElDia - alEmpezar) * 1024, 300, "KB");
    // The timer's own path over a day, the database, the screen and its list all real.
    const auto [primeros, ultimo] = diaDelTemporizador(dia);
    const std::string sobre = " over " + std::to_string(dia) +
                              " timer ticks after the first 1,000, 1,000 orders arriving and leaving";
    razones.Meta("RSS of the real timer path" + sobre, (ultimo.megas - primeros.megas) * 1024, 300, "KB");
    razones.Meta("threads of the real timer path" + sobre, ultimo.hilos - primeros.hilos, 0, "threads");
    razones.Meta("descriptors of the real timer path" + sobre, ultimo.descriptores - primeros.descriptores, 0,
                 "descriptors");
    return razones.Salida(medidas, humo);
}
