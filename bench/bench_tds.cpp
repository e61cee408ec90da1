// Cost of one operation on the SQL Server back end (open, one procedure call, read, close) against
// the same call on a connection that is already open, both against the loopback TDS peer. The
// ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/tds/ConexionTds.h"
#include "support/PeerTds.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

PeerTds* peer;
double tiempoOperacion = 0, tiempoLlamada = 0;

Comando llamada()
{
    return Comando::Procedimiento("qorGetCajas").Param("@Opcion", QStringLiteral("01")).Param("@IdCaja", 1);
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
    peer = new PeerTds;
    peer->Aceptar("qor", "clave-de-prueba");
    peer->Responder("qorGetCajas",
                    RespuestaTds().Resultado({{"IdCaja", TipoTds::Int},
                                              {"Descripcion", TipoTds::NVarChar},
                                              {"Fondo", TipoTds::Decimal, 18, 2}},
                                             {{QString("1"), QString("Caja Uno"), QString("150.25")}}));
    Sesion.CadenaConexion = "User ID=qor;Initial Catalog=TramontaOne;Data Source=" + peer->Origen();
}

// The operation's shape: open, one call, read, close.
void Operacion(benchmark::State& st)
{
    for (auto _ : st) {
        if (!AbrirConexion())
            st.SkipWithError("no se pudo abrir");
        Recordset rs = Conexion.Ejecutar(llamada());
        benchmark::DoNotOptimize(rs["Descripcion"].aTexto());
        rs.Cerrar();
        CerrarConexion();
    }
    peer->Olvidar();
}

void LlamadaRetenida(benchmark::State& st)
{
    auto c = AbrirConexionPropia();
    if (!c) {
        st.SkipWithError("no se pudo abrir");
        return;
    }
    for (auto _ : st) {
        Recordset rs = c->Ejecutar(llamada());
        benchmark::DoNotOptimize(rs["Descripcion"].aTexto());
    }
    c->Cerrar();
    peer->Olvidar();
}

class Informe : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The median when repetitions are asked for, else the single run.
        for (const auto& r : runs) {
            std::string n = r.benchmark_name();
            if (n == "Operacion" || n == "Operacion_median")
                tiempoOperacion = r.GetAdjustedRealTime();
            if (n == "LlamadaRetenida" || n == "LlamadaRetenida_median")
                tiempoLlamada = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(Operacion);
BENCHMARK(LlamadaRetenida);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir carpeta;
    preparar(carpeta);
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    if (tiempoLlamada > 0)
        std::printf("open+call+close / held-connection call: %.2f\n", tiempoOperacion / tiempoLlamada);
    delete peer;
    return 0;
}
