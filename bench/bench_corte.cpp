// Opening the cut screen with 5,000 invoices in the register's period, on the stand-in database
// through the real database layer: the whole open (the screen made and loaded, its sales read and
// shown with the column widths fitted), the grid's fill alone with the same texts, and the anchor:
// a bare QTableWidget given the texts the grid shows, its columns fitted to them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "Razones.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "register/frmMov_CortesCaja.h"
#include "suitedb/Ayudas.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;

namespace
{

constexpr int Facturas = 5000;
// The sales grid's texts as stored and as shown, row by row from column 1.
std::vector<QStringList> guardados;
std::vector<QStringList> mostrados;
QStringList encabezados;

void ejecutar(const Comando& c)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(c);
}

void preparar(const QString& carpeta)
{
    PrepararSuiteDb();
    FijarRutaPerfilUsuario(carpeta + QStringLiteral("/Perfil.ini"));
    Sesion.IdUsuario = QStringLiteral("bench");
    Sesion.CadenaConexion = CadenaSuiteDb(carpeta + QStringLiteral("/suite.db"));
    // Register 1 (open since the demo's first day) belongs to this workstation.
    ejecutar(Comando::Sentencia(QStringLiteral("UPDATE Cajas SET IdEquipo = @e WHERE IdCaja = 1"))
                 .Param(QStringLiteral("@e"), Valor(ayudas_suite::equipoQueLlama())));
    ejecutar(Comando::Sentencia(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
SELECT 'FBN', 700000 + i, 'FAC',
       datetime((SELECT FechaApertura FROM CajasAperturaCierre WHERE IdAperturaCierre = 1), '+' || i || ' minutes'),
       'PBN', 700000 + i, 1, 'bench', NULL, printf('CLIENTE DE MOSTRADOR NÚMERO %d', i), 'GTQ',
       printf('%d.%02d', 25 + (i * 7919) % 24000, i % 100), '12', 1
FROM n)")));
    auto* p = Pantallas::de<frmMov_CortesCaja>();
    Rejilla* g = p->vsData;
    for (int c = 1; c < g->Columnas(); ++c)
        encabezados << g->Texto(0, c);
    for (int f = 1; f < g->Filas(); ++f) {
        QStringList guardado, mostrado;
        for (int c = 1; c < g->Columnas(); ++c) {
            guardado << g->Texto(f, c);
            mostrado << g->TextoMostrado(f, c);
        }
        guardados.push_back(guardado);
        mostrados.push_back(mostrado);
    }
    Pantallas::descargarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (int(guardados.size()) < Facturas) {
        std::fprintf(stderr, "expected at least %d invoices, got %zu\n", Facturas, guardados.size());
        std::abort();
    }
}

void BM_AbrirCorte(benchmark::State& state)
{
    for (auto _ : state) {
        auto* p = Pantallas::de<frmMov_CortesCaja>();
        benchmark::DoNotOptimize(p->vsData->Filas());
        state.PauseTiming();
        Pantallas::descargarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["filas"] = double(guardados.size());
}
BENCHMARK(BM_AbrirCorte)->Unit(benchmark::kMillisecond);

// The grid alone, filled as the screen fills it (its columns' formats and alignments included).
void BM_LlenarRejilla(benchmark::State& state)
{
    auto* p = Pantallas::de<frmMov_CortesCaja>();
    Rejilla* g = p->vsData;
    for (auto _ : state) {
        g->FijarFilas(1);
        g->AgregarFilas(guardados);
        g->AjustarColumnas(1);
        benchmark::DoNotOptimize(g->Filas());
    }
    Pantallas::descargarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_LlenarRejilla)->Unit(benchmark::kMillisecond);

// The anchor: the shown texts in a bare table, made and filled in one go, columns fitted.
void BM_TablaSimple(benchmark::State& state)
{
    for (auto _ : state) {
        QTableWidget t;
        t.setColumnCount(int(encabezados.size()));
        t.setHorizontalHeaderLabels(encabezados);
        t.setRowCount(int(mostrados.size()));
        for (int f = 0; f < int(mostrados.size()); ++f)
            for (int c = 0; c < mostrados[size_t(f)].size(); ++c)
                t.setItem(f, c, new QTableWidgetItem(mostrados[size_t(f)].at(c)));
        t.resizeColumnsToContents();
        benchmark::DoNotOptimize(t.columnWidth(0));
    }
}
BENCHMARK(BM_TablaSimple)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::PrepararComoElPrograma();
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    preparar(carpeta.path());
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    razones.Agregar("BM_AbrirCorte", "BM_TablaSimple", "cut screen open / bare table, 5,000 invoices", 1.5);
    razones.Agregar("BM_LlenarRejilla", "BM_TablaSimple", "grid fill / bare table", 1.5);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    Pantallas::descargarTodas();
    return razones.Imprimir() ? 0 : 1;
}
