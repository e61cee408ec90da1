// The collections report (the collected invoices grouped by register) with 10,000 and 60,000
// invoices, laid out for its export: its layout, the spreadsheet cells of its pages as the export
// writes them, and the workbook written from them, each on its own. The layout and the cells must
// grow with the rows: at six times the rows, at most 1.1 times six times the time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FacturasCobradas.h"
#include "Razones.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/reports/ExportarXls.h"
#include "register/InformesCobros.h"

using namespace tramonta;

namespace
{

const TablaDatos& tabla(int cuantas)
{
    return bench::FacturasCobradasGuardadas(cuantas, "FEL", "CAJA");
}

// Every box answered as cancelled: the run's end, which asks where to export, exports nothing.
class SinCajas : public ImplementacionDialogos
{
public:
    void informar(const QString&, const QString&) override {}
    void mensaje(const QString&) override {}
    bool preguntarSiNo(const QString&, const QString&) override { return false; }
    QString pedirTexto(const QString&, const QString&, const QString&) override { return {}; }
    QString abrirArchivo(const QString&, const QString&, const QString&) override { return {}; }
    QString guardarArchivo(const QString&, const QString&, const QString&) override { return {}; }
    QString elegirImpresora(const QStringList&, const QString&) override { return {}; }
};

// The report over `cuantas` invoices, laid out for the export as its tool lays it out: the marker
// set and the sections the spreadsheet leaves out hidden.
arRep_CobrosCaja& informe(int cuantas)
{
    arRep_CobrosCaja& r = InformeCobrosCaja();
    const TablaDatos* t = &tabla(cuantas);
    r.Origen = [t] { return *t; };
    r.NuevaEjecucion();
    for (const char* s : {"ReportHeader", "PageHeader", "ReportFooter", "PageFooter"})
        r.SeccionPorNombre(QString::fromLatin1(s))->Visible = false;
    static_cast<EtiquetaInforme*>(r.Buscar(QStringLiteral("Exported")))->Text = QStringLiteral("1");
    return r;
}

void BM_Maquetar(benchmark::State& st)
{
    arRep_CobrosCaja& r = informe(int(st.range(0)));
    for (auto _ : st) {
        r.Run();
        benchmark::DoNotOptimize(r.Pages().size());
    }
    st.counters["paginas"] = double(r.Pages().size());
}
BENCHMARK(BM_Maquetar)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The export runs once, right after the layout: the pages it reads are not in the processor's cache
// at any size. Between timed runs they are pushed out of it (untimed), so that a small report does
// not run from the cache while a large one cannot.
void vaciarCache(benchmark::State& st)
{
    static std::vector<char> otra(size_t(256) << 20);
    static char valor = 0;
    st.PauseTiming();
    std::memset(otra.data(), ++valor, otra.size());
    benchmark::DoNotOptimize(otra.data());
    st.ResumeTiming();
}

void BM_Celdas(benchmark::State& st)
{
    arRep_CobrosCaja& r = informe(int(st.range(0)));
    r.Run();
    size_t celdas = 0;
    for (auto _ : st) {
        vaciarCache(st);
        const std::vector<CeldaXls> c = CeldasDeInforme(r.Pages());
        celdas = c.size();
        benchmark::DoNotOptimize(c.data());
    }
    st.counters["celdas"] = double(celdas);
}
BENCHMARK(BM_Celdas)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The workbook written from the cells, container and file included.
void BM_Libro(benchmark::State& st)
{
    arRep_CobrosCaja& r = informe(int(st.range(0)));
    r.Run();
    const std::vector<CeldaXls> celdas = CeldasDeInforme(r.Pages());
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("cobros.xls"));
    for (auto _ : st) {
        vaciarCache(st);
        const Resultado<void> escrito = EscribirXls(archivo, celdas);
        if (!escrito) {
            st.SkipWithError(escrito.error().toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_Libro)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QApplication app(argc, argv);
    Dialogos::Instalar(std::make_shared<SinCajas>());
    // A layout of 60,000 rows takes a third of a second: run whole, each figure is taken over two
    // seconds of runs at least, unless told otherwise.
    std::vector<char*> argumentos(argv, argv + argc);
    char minimo[] = "--benchmark_min_time=2";
    if (!humo && std::none_of(argv, argv + argc,
                              [](const char* a) { return std::strncmp(a, "--benchmark_min_time", 20) == 0; }))
        argumentos.insert(argumentos.begin() + 1, minimo);
    argumentos.push_back(nullptr);
    int cuantos = int(argumentos.size()) - 1;
    benchmark::Initialize(&cuantos, argumentos.data());
    bench::Razones razones;
    razones.Agregar("BM_Maquetar/60000", "BM_Maquetar/10000",
                    "collections report layout, 60,000 / 10,000 rows", 6.6);
    razones.Agregar("BM_Celdas/60000", "BM_Celdas/10000",
                    "spreadsheet cells of its pages, 60,000 / 10,000 rows", 6.6);
    // The workbook's table of distinct texts outgrows the processor's cache at the larger size: shown,
    // no goal.
    razones.Agregar("BM_Libro/60000", "BM_Libro/10000", "workbook written, 60,000 / 10,000 rows");
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
