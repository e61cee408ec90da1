// The closing result's check of the waiting orders over a distant SQL Server: the stand-in served by
// the TDS bridge through a loopback proxy that holds every chunk 25 ms each way, with 30 and 300
// pending orders on the register, none paid. Measured: the real screen from its opening until its
// check has read every order (the figures on screen first, the orders' reads spread over several
// sessions on timer ticks). Anchor: the same reads as the check made them before, one after another,
// each on a connection of its own (the pending orders, then "B" per order and the invoicing check of
// a paid one). Printed beside the ratio: when the figures were on screen, and the longest wait
// between two progress updates of the check.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "Razones.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "db/tds/ConexionTds.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CajasCerrarFin.h"
#include "shell/PendientesDeCaja.h"
#include "shell/Rutinas.h"
#include "suitedb/SuiteDb.h"
#include "support/ProxyRetardo.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

constexpr int Retardo = 25; // ms each way

// A stand-in database per count of pending orders on register 1 (CAJA PRINCIPAL, open in the demo).
std::map<int, QString> bases;
// When the figures were on screen after each opening, and the longest wait between two progress
// updates, in ms.
std::map<int, std::vector<double>> cifras, esperas;

PuenteTds* puente;
ProxyRetardo* proxy;

void preparar(const QString& carpeta, int n)
{
    const QString ruta = carpeta + QStringLiteral("/cierre%1.db").arg(n);
    OpcionesApertura op;
    op.cadena = QStringLiteral("Data Source=sqlite:") + ruta;
    auto c = AbrirSqlite(ruta, op);
    c->Ejecutar(Comando::Sentencia(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = 1")));
    const QDateTime fecha(QDate(2024, 7, 1), QTime(8, 0));
    for (int i = 0; i < n; ++i)
        c->Ejecutar(
            Comando::Sentencia(QStringLiteral("INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, "
                                              "IdMoneda, Valor, IdCaja) VALUES ('PCA', @n, @f, 'C00002', "
                                              "'FERRETERIA EL MARTILLO, S.A.', 'GTQ', @v, 1)"))
                .Param(QStringLiteral("@n"), 50000LL + i)
                .Param(QStringLiteral("@f"), fecha.addSecs(i * 60))
                .Param(QStringLiteral("@v"), Decimal::desdeMantisa(10050 + i, 2)));
    c->Cerrar();
    bases[n] = ruta;
}

// The bridge serves the database of `n` orders, and the closing count of register 1 is loaded.
frmMov_CajasCerrar* servir(int n)
{
    Pantallas::descargarTodas();
    QCoreApplication::processEvents();
    CerrarSesionesRetenidas();
    puente->Servir(bases.at(n));
    auto* conteo = Pantallas::de<frmMov_CajasCerrar>();
    conteo->idCaja->Caption(QStringLiteral("1"));
    conteo->Descripcion->Caption(QStringLiteral("CAJA PRINCIPAL"));
    return conteo;
}

// When a label was first painted, and with what text.
struct PrimeraPintura : QObject {
    PrimeraPintura(QWidget* etiqueta, const QElapsedTimer& reloj) : etiqueta_(etiqueta), reloj_(reloj)
    {
        etiqueta->installEventFilter(this);
    }
    ~PrimeraPintura() override
    {
        if (etiqueta_)
            etiqueta_->removeEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && ms < 0) {
            ms = double(reloj_.nsecsElapsed()) / 1e6;
            texto = static_cast<QLabel*>(o)->text();
        }
        return false;
    }
    QPointer<QWidget> etiqueta_;
    const QElapsedTimer& reloj_;
    double ms = -1;
    QString texto;
};

// The screen opened, its figures painted, its check run to its end.
void BM_RevisionEnPantalla(benchmark::State& st)
{
    const int n = int(st.range(0));
    servir(n);
    for (auto _ : st) {
        QElapsedTimer reloj;
        reloj.start();
        auto* fin = Pantallas::de<frmMov_CajasCerrarFin>();
        PrimeraPintura pintura(fin->lDiferencia, reloj);
        fin->Mostrar();
        while (pintura.ms < 0 && reloj.elapsed() < 60000)
            QCoreApplication::processEvents();
        const double enPantalla = pintura.ms;
        if (pintura.texto.isEmpty())
            st.SkipWithError("the result shows no figures");
        QString avance = fin->lblRevision->Caption();
        double ultimo = enPantalla, mayor = 0;
        while (fin->Revisando()) {
            QCoreApplication::processEvents();
            if (fin->lblRevision->Caption() != avance) {
                avance = fin->lblRevision->Caption();
                const double ahora = double(reloj.nsecsElapsed()) / 1e6;
                mayor = std::max(mayor, ahora - ultimo);
                ultimo = ahora;
            }
        }
        st.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
        if (fin->lblRevision->Caption() != QStringLiteral("Pedidos pendientes revisados: %1").arg(n))
            st.SkipWithError(("the check ended with: " + fin->lblRevision->Caption()).toStdString().c_str());
        cifras[n].push_back(enPantalla);
        esperas[n].push_back(mayor);
        fin->Cerrar();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RevisionEnPantalla)
    ->Arg(30)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The anchor: the same reads one after another, each on a connection of its own.
void BM_AnclaUnaTrasOtra(benchmark::State& st)
{
    const int n = int(st.range(0));
    servir(n);
    for (auto _ : st) {
        QElapsedTimer reloj;
        reloj.start();
        const Resultado<Recordset> pendientes =
            ConsultarEnSilencio(ConsultaPendientesDeCaja(QStringLiteral("1")), RechazoPendientesDeCaja);
        int leidos = 0;
        if (pendientes)
            for (Recordset rs = *pendientes; !rs.Fin(); rs.Siguiente()) {
                const PedidoDeCaja p = PedidoDeLaFila(rs);
                const Resultado<Recordset> cobro =
                    ConsultarEnSilencio(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                            .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                            .Param(QStringLiteral("@SERIE"), p.serie)
                                            .Param(QStringLiteral("@NUMERO"), p.numero));
                leidos += cobro ? 1 : 0;
                if (cobro && !cobro->Fin() && ValorNumerico((*cobro)["COBRADO"]).signo() > 0)
                    (void)ConsultarEnSilencio(Comando::Procedimiento(QStringLiteral("qorValidaCobroCaja"))
                                                  .Param(QStringLiteral("@Serie"), p.serie)
                                                  .Param(QStringLiteral("@Numero"), p.numero));
            }
        st.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
        if (leidos != n)
            st.SkipWithError("the anchor did not read every order");
    }
}
BENCHMARK(BM_AnclaUnaTrasOtra)
    ->Arg(30)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    PrepararSuiteDb();
    FijarRutaPerfilUsuario(carpeta.path() + QStringLiteral("/Perfil.ini"));
    Sesion.IdUsuario = QStringLiteral("demo");
    Sesion.ArchivoIni = carpeta.path() + QStringLiteral("/Velora.ini");
    // A box the check might show is recorded, never waited on.
    ScriptedDialogs cajas;
    // The smoke run under ctest stays brief: 300 orders are measured only when run whole.
    for (int n : {30, 300})
        if (n < 300 || !humo)
            preparar(carpeta.path(), n);
    PuenteTds elPuente;
    ProxyRetardo elProxy(elPuente.Peer().Puerto(), Retardo);
    puente = &elPuente;
    proxy = &elProxy;
    Sesion.CadenaConexion = elPuente.Cadena().replace(elPuente.Peer().Origen(), elProxy.Origen());
    InstalarAbridor([](const OpcionesApertura& op) { return puente->Abrir(op); });
    bench::IniciarBenchmark(argc, argv, humo, "--benchmark_filter=-/300");
    bench::Razones razones;
    for (const auto& [n, texto] : {std::pair{"30", "30"}, std::pair{"300", "300"}})
        razones.Agregar(std::string("BM_RevisionEnPantalla/") + n, std::string("BM_AnclaUnaTrasOtra/") + n,
                        std::string("closing result's whole check / the same reads one after another, ") +
                            texto + " pending orders (25 ms each way)",
                        std::string(n) == "300" ? 0.33 : 0, bench::Reloj::Real);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    Pantallas::descargarTodas();
    QCoreApplication::processEvents();
    const bool medidas = razones.Imprimir();
    for (const auto& [n, v] : cifras)
        razones.Meta("figures on screen after the opening, " + std::to_string(n) + " pending orders",
                     mediana(v), 1000, "ms");
    for (const auto& [n, v] : esperas)
        razones.Meta("longest wait between two progress updates, " + std::to_string(n) + " pending orders",
                     mediana(v), 1000, "ms");
    if (!cajas.Informaciones().isEmpty())
        std::printf("boxes shown: %s\n", cajas.Informaciones().join(" | ").toUtf8().constData());
    InstalarAbridor({});
    CerrarSesionesRetenidas();
    return razones.Salida(medidas, humo);
}
