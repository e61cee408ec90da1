// Building the FEL document of a 500-line invoice on the stand-in database through the real database
// layer, and its Base64 form for the signing request: the whole step as the certification runs it,
// each half on its own, and the database reads alone (header, phrases, lines and the addendum
// setting). The anchor is the same tree built and serialised by Python's lxml, run beside it, with
// and without the Base64 form of its bytes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "Razones.h"

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"
#include "shell/Empresa.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;

namespace
{

constexpr int Lineas = 500;
QString documento;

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
    Sesion.IdUsuario = QStringLiteral("bench");
    Sesion.CadenaConexion = CadenaSuiteDb(carpeta + QStringLiteral("/suite.db"));
    ejecutar(QStringLiteral(R"(
INSERT INTO FelDocumentos (IdDocumento, Clase, Serie, Numero, Tipo, Exportacion, TipoPrecio, Fecha, Moneda,
    tNit, tNombre, tDireccion, FEIdTipoDocumento, Referencia, NumeroPedido, tTipoPago, tVendedor,
    CodigoCliente, Usuario)
VALUES (9001, 'FAC', 'FB', 9001, 'FACT', 'NO', 'G', '2026-12-15 10:30:00', 'GTQ', '7654321K',
    'Ferretería El Martillo & Cía', '12 Calle 3-40 Zona 1, Mixco', 'NIT', 'PED-9001', '9001', 'CONTADO',
    'MARÍA PÉREZ', 'C-0042', 'bench'))"));
    ejecutar(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
INSERT INTO FelDocumentosLineas
SELECT 9001, i, printf('%d.00', 1 + i % 7), printf('ART-%05d', i), printf('Artículo de ferretería número %d', i),
       NULL, printf('%d.%02d', 10 + i % 90, i % 100), printf('%d.%02d', (1 + i % 7) * (10 + i % 90), i % 100),
       printf('%d.%02d', 9 + i % 80, i % 100), printf('%d.%02d', 1 + i % 10, i % 100)
FROM n)"));
    const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
    if (d.xml.count(QStringLiteral("<dte:Item ")) != Lineas) {
        std::fprintf(stderr, "expected %d lines\n", Lineas);
        std::abort();
    }
    documento = carpeta + QStringLiteral("/fel.xml");
    QFile f(documento);
    if (!f.open(QIODevice::WriteOnly) || f.write(d.xml.toLatin1()) < 0)
        std::abort();
}

void fijarAdendas(const char* valor)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(
        Comando::Sentencia(QStringLiteral("UPDATE Parametros SET Valor = @v WHERE Parametro = 'FelAdendas'"))
            .Param(QStringLiteral("@v"), Valor(QString::fromLatin1(valor))));
}

void porLinea(benchmark::State& state)
{
    state.counters["lineas"] = Lineas;
    state.counters["por_linea"] = benchmark::Counter(Lineas, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

void BM_ConstruirYCodificar(benchmark::State& state)
{
    fijarAdendas(state.range(0) ? "1" : "0");
    qsizetype largo = 0;
    for (auto _ : state) {
        const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
        const QString b = CodificarBase64(d.xml);
        largo = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    state.counters["base64"] = double(largo);
    porLinea(state);
}
BENCHMARK(BM_ConstruirYCodificar)->Arg(0)->Arg(1)->ArgName("adendas")->Unit(benchmark::kMillisecond);

void BM_Construir(benchmark::State& state)
{
    fijarAdendas("0");
    for (auto _ : state) {
        const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
        benchmark::DoNotOptimize(d.xml.constData());
    }
    porLinea(state);
}
BENCHMARK(BM_Construir)->Unit(benchmark::kMillisecond);

void BM_Codificar(benchmark::State& state)
{
    fijarAdendas("0");
    const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
    for (auto _ : state) {
        const QString b = CodificarBase64(d.xml);
        benchmark::DoNotOptimize(b.constData());
    }
    state.counters["xml"] = double(d.xml.size());
    porLinea(state);
}
BENCHMARK(BM_Codificar)->Unit(benchmark::kMillisecond);

// The reads of one build without writing anything: the database layer's share.
void BM_SoloLecturas(benchmark::State& state)
{
    fijarAdendas("0");
    for (auto _ : state) {
        for (int q : {1, 3, 2}) {
            if (!AbrirConexion())
                std::abort();
            CierreConexion cierre;
            Comando c = Comando::Procedimiento(QStringLiteral("qorGetFelV2"))
                            .Param(QStringLiteral("@Query"), Valor(q));
            if (q != 3)
                c.Param(QStringLiteral("@Serie"), Valor(QStringLiteral("FB")))
                    .Param(QStringLiteral("@Numero"), Valor(9001));
            Recordset rs = Conexion.Ejecutar(c);
            benchmark::DoNotOptimize(rs.Filas());
        }
        benchmark::DoNotOptimize(GetParametro(QStringLiteral("FelAdendas")));
    }
    porLinea(state);
}
BENCHMARK(BM_SoloLecturas)->Unit(benchmark::kMillisecond);

// The anchor: Python's lxml builds and serialises the same tree (checked against the program's
// document in canonical form before timing), and with base64:1 gives its bytes' Base64 form too;
// each iteration is the CPU time of one of its builds.
void BM_AnclaLxml(benchmark::State& state)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TRAMONTA_BENCH_DIR "/fel_lxml.py"), documento});
    if (!python.waitForReadyRead(30000) || python.readLine().trimmed() != "listo") {
        python.kill();
        python.waitForFinished();
        state.SkipWithError("the lxml build did not start (is python3-lxml installed?)");
        return;
    }
    const QByteArray pedido = state.range(0) ? "base64\n" : "\n";
    for (auto _ : state) {
        python.write(pedido);
        while (!python.canReadLine())
            if (!python.waitForReadyRead(30000)) {
                state.SkipWithError("the lxml build stopped answering");
                return;
            }
        const QList<QByteArray> r = python.readLine().trimmed().split(' ');
        state.SetIterationTime(r.value(0).toDouble());
    }
    python.closeWriteChannel();
    python.waitForFinished();
    porLinea(state);
}
BENCHMARK(BM_AnclaLxml)->Arg(0)->Arg(1)->ArgName("base64")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QCoreApplication app(argc, argv);
    QTemporaryDir carpeta;
    preparar(carpeta.path());
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    // The anchor's manual time is Python's CPU time of one build; the build is compared on CPU too.
    razones.Agregar("BM_Construir", "BM_AnclaLxml/base64:0", "FEL build / lxml build, 500 lines", 2.0,
                    bench::Reloj::Cpu, bench::Reloj::Real);
    razones.Agregar("BM_ConstruirYCodificar/adendas:0", "BM_AnclaLxml/base64:1",
                    "FEL build + Base64 / lxml build + base64, 500 lines", 2.0, bench::Reloj::Cpu,
                    bench::Reloj::Real);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
