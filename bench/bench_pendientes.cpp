// One reload of the pending-orders list with 1,000 and with 10,000 orders waiting at the register,
// through the real database layer on the stand-in database, run on the user-interface thread as the
// refresh runs it: the steady tick (nothing changed), a tick after the first order left (every row
// below moves up), and the first fill of an empty list; beside them the database layer's share
// alone and the bare SQLite query. The tick must grow in step with the orders.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sqlite3.h>

#include "Razones.h"

#include "collections/frmMov_CobrosCon.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;

namespace
{

frmMov_CobrosCon* pantalla = nullptr;
QString rutaBase;

// The register whose list holds `n` orders: register 1 has 1,000 waiting, register 2 10,000.
int cajaDe(int n)
{
    return n == 1000 ? 1 : 2;
}

void ejecutar(const QString& sql)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(Comando::Sentencia(sql));
}

void preparar(const QString& carpeta)
{
    PrepararSuiteDb();
    FijarRutaPerfilUsuario(carpeta + QStringLiteral("/Perfil.ini"));
    Sesion.IdUsuario = QStringLiteral("bench");
    rutaBase = carpeta + QStringLiteral("/suite.db");
    Sesion.CadenaConexion = CadenaSuiteDb(rutaBase);
    ejecutar(QStringLiteral("UPDATE Cajas SET Estado = 'ABIERTA' WHERE IdCaja IN (1, 2)"));
    ejecutar(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja IN (1, 2)"));
    for (int n : {1000, 10000})
        ejecutar(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT 'PC%2', 50000 + i, datetime('2024-07-01 08:00:00', '+' || (i * 37) || ' seconds'), 'C00002',
       'FERRETERIA EL MARTILLO, S.A.', CASE WHEN i % 4 = 0 THEN 'USD' ELSE 'GTQ' END,
       ((i * 13757) % 250000 + 1550) / 100.0, %2
FROM n)")
                     .arg(n)
                     .arg(cajaDe(n)));
    pantalla = Pantallas::de<frmMov_CobrosCon>();
    pantalla->Tag = QStringLiteral("1");
    pantalla->Mostrar();
    pantalla->tRefresh->stop(); // the benchmark drives the reloads itself
}

// The list shows the register with `n` orders.
void cargarPedidos(int n)
{
    pantalla->Tag = QString::number(cajaDe(n));
    pantalla->CargarPendientes();
    if (pantalla->lvData->Cantidad() != n) {
        std::fprintf(stderr, "expected %d rows, got %d\n", n, pantalla->lvData->Cantidad());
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
BENCHMARK(BM_SoloConsulta)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same query on SQLite itself, opened and closed as the layer does.
void BM_SqlCrudo(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    const QByteArray ruta = rutaBase.toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT '' AS ERR, Serie, Numero, Fecha, Nombre, IdMoneda, Valor FROM Pedidos "
                           "WHERE IdCaja = ?1 AND Estado = 'CAJA' ORDER BY Fecha, Serie, Numero",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, cajaDe(int(state.range(0))));
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
}
BENCHMARK(BM_SqlCrudo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RecargaSinCambios(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    for (auto _ : state)
        pantalla->CargarPendientes();
    state.counters["filas"] = pantalla->lvData->Cantidad();
}
BENCHMARK(BM_RecargaSinCambios)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RecargaTrasSalirElPrimero(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    const QString primero =
        QStringLiteral("UPDATE Pedidos SET Estado = '%1' WHERE Serie = 'PC%2' AND Numero = 50001");
    const int caja = cajaDe(int(state.range(0)));
    bool fuera = false;
    for (auto _ : state) {
        state.PauseTiming();
        fuera = !fuera;
        ejecutar(primero.arg(fuera ? QStringLiteral("VENTAS") : QStringLiteral("CAJA")).arg(caja));
        state.ResumeTiming();
        pantalla->CargarPendientes();
    }
    ejecutar(primero.arg(QStringLiteral("CAJA")).arg(caja));
}
BENCHMARK(BM_RecargaTrasSalirElPrimero)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PrimerLlenado(benchmark::State& state)
{
    cargarPedidos(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        pantalla->lvData->Limpiar();
        state.ResumeTiming();
        pantalla->CargarPendientes();
    }
}
BENCHMARK(BM_PrimerLlenado)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::PrepararComoElPrograma();
    // A heap that glibc trims after every big answer is faulted in again by the next one: keep it, so
    // that each benchmark pays for its own work and not for the one before it.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    preparar(carpeta.path());
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    razones.Agregar("BM_RecargaSinCambios/10000", "BM_RecargaSinCambios/1000",
                    "steady tick, 10,000 / 1,000 orders", 8.0);
    razones.Agregar("BM_SqlCrudo/10000", "BM_SqlCrudo/1000", "bare SQLite query, 10,000 / 1,000 orders");
    razones.Agregar("BM_SoloConsulta/10000", "BM_RecargaSinCambios/10000",
                    "database layer alone / steady tick, 10,000 orders");
    razones.Agregar("BM_RecargaSinCambios/10000", "BM_SqlCrudo/10000",
                    "steady tick / bare SQLite query, 10,000 orders");
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    Pantallas::descargarTodas();
    const bool bien = razones.Imprimir();
    const double tick = razones.Mediana("BM_RecargaSinCambios/10000", bench::Reloj::Real);
    if (tick > 0)
        std::printf("steady tick at 10,000 orders: %.1f ms (goal <= 25 ms: %s)\n", tick * 1e3,
                    tick <= 0.025 ? "met" : "NOT met");
    return bien ? 0 : 1;
}
