// One reload of the pending-orders list with 1,000 orders waiting at the register, through the real
// database layer on the stand-in database, run on the user-interface thread as the refresh runs it:
// the steady tick (nothing changed), a tick after the first order left (every row below moves up),
// and the first fill of an empty list; beside them the database layer's share alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "collections/frmMov_CobrosCon.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;

namespace
{

constexpr int Pedidos = 1000;
frmMov_CobrosCon* pantalla = nullptr;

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
    Sesion.CadenaConexion = CadenaSuiteDb(carpeta + QStringLiteral("/suite.db"));
    ejecutar(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = 1"));
    ejecutar(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT 'PCA', 50000 + i, datetime('2024-07-01 08:00:00', '+' || (i * 37) || ' seconds'), 'C00002',
       'FERRETERIA EL MARTILLO, S.A.', CASE WHEN i % 4 = 0 THEN 'USD' ELSE 'GTQ' END,
       ((i * 13757) % 250000 + 1550) / 100.0, 1
FROM n)"));
    pantalla = Pantallas::de<frmMov_CobrosCon>();
    pantalla->Tag = QStringLiteral("1");
    pantalla->Mostrar();
    pantalla->tRefresh->stop(); // the benchmark drives the reloads itself
    if (pantalla->lvData->Cantidad() != Pedidos) {
        std::fprintf(stderr, "expected %d rows, got %d\n", Pedidos, pantalla->lvData->Cantidad());
        std::abort();
    }
}

// The database layer's share of a reload: the same call, open to close, without the screen.
void BM_SoloConsulta(benchmark::State& state)
{
    for (auto _ : state) {
        if (!AbrirConexion())
            std::abort();
        CierreConexion cierre;
        Recordset rs = Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                             .Param(QStringLiteral("@IDCAJA"), Valor(QStringLiteral("1")))
                                             .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("07"))));
        benchmark::DoNotOptimize(rs.Filas());
    }
}
BENCHMARK(BM_SoloConsulta)->Unit(benchmark::kMillisecond);

void BM_RecargaSinCambios(benchmark::State& state)
{
    for (auto _ : state)
        pantalla->CargarPendientes();
    state.counters["filas"] = pantalla->lvData->Cantidad();
}
BENCHMARK(BM_RecargaSinCambios)->Unit(benchmark::kMillisecond);

void BM_RecargaTrasSalirElPrimero(benchmark::State& state)
{
    bool fuera = false;
    for (auto _ : state) {
        state.PauseTiming();
        fuera = !fuera;
        ejecutar(fuera ? QStringLiteral(
                             "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Serie = 'PCA' AND Numero = 50001")
                       : QStringLiteral(
                             "UPDATE Pedidos SET Estado = 'CAJA' WHERE Serie = 'PCA' AND Numero = 50001"));
        state.ResumeTiming();
        pantalla->CargarPendientes();
    }
    ejecutar(QStringLiteral("UPDATE Pedidos SET Estado = 'CAJA' WHERE Serie = 'PCA' AND Numero = 50001"));
}
BENCHMARK(BM_RecargaTrasSalirElPrimero)->Unit(benchmark::kMillisecond);

void BM_PrimerLlenado(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        pantalla->lvData->Limpiar();
        state.ResumeTiming();
        pantalla->CargarPendientes();
    }
}
BENCHMARK(BM_PrimerLlenado)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    preparar(carpeta.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Pantallas::descargarTodas();
    return 0;
}
