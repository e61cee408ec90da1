// Opening the cut screen with 5,000, 50,000 and 200,000 invoices in the register's period, on the
// stand-in database through the real database layer: the whole open (the screen made and loaded, its
// sales read and shown with the column widths fitted), the grid's fill alone with the same texts, and
// two anchors: the screen's whole work done with the least code (the stand-in's statement on SQLite
// itself with each total split into value and tax in whole cents, the period's total summed, and a
// QTableView over a model that makes a row's texts when the view asks for them), and, only shown
// beside it, the bare anchor that does less (the bare SQLite query of the same rows and a QTableView
// over a minimal model of the texts the grid shows, made beforehand). Both views have the screen's
// hidden columns hidden and the shown ones fitted. No side's teardown is timed.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QTableView>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <string>
#include <tuple>
#include <vector>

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

// The sales grid's texts as stored and as shown, row by row from column 1, per count of invoices;
// each count has a stand-in database of its own.
struct Periodo {
    QString cadena;
    QByteArray ruta;
    std::vector<QStringList> guardados;
    std::vector<QStringList> mostrados;
};
std::map<int, Periodo> periodos;
QStringList encabezados;
std::vector<int> ocultas; // from 0, as the bare table counts them

void ejecutar(const Comando& c)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(c);
}

void descargar()
{
    Pantallas::descargarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void preparar(const QString& carpeta, int facturas)
{
    Periodo& p = periodos[facturas];
    const QString ruta = carpeta + QStringLiteral("/suite%1.db").arg(facturas);
    p.cadena = CadenaSuiteDb(ruta);
    p.ruta = ruta.toUtf8();
    Sesion.CadenaConexion = p.cadena;
    // Register 1 (open since the demo's first day) belongs to this workstation.
    ejecutar(Comando::Sentencia(QStringLiteral("UPDATE Cajas SET IdEquipo = @e WHERE IdCaja = 1"))
                 .Param(QStringLiteral("@e"), Valor(NombreDeEsteEquipo())));
    ejecutar(Comando::Sentencia(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < @n)
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
SELECT 'FBN', 700000 + i, 'FAC',
       datetime((SELECT FechaApertura FROM CajasAperturaCierre WHERE IdAperturaCierre = 1), '+' || i || ' minutes'),
       'PBN', 700000 + i, 1, 'bench', NULL, printf('CLIENTE DE MOSTRADOR NÚMERO %d', i), 'GTQ',
       printf('%d.%02d', 25 + (i * 7919) % 24000, i % 100), '12', 1
FROM n)"))
                 .Param(QStringLiteral("@n"), Valor(facturas)));
    auto* pantalla = Pantallas::de<frmMov_CortesCaja>();
    Rejilla* g = pantalla->vsData;
    encabezados.clear();
    ocultas.clear();
    for (int c = 1; c < g->Columnas(); ++c) {
        encabezados << g->Texto(0, c);
        if (g->ColumnaOculta(c))
            ocultas.push_back(c - 1);
    }
    for (int f = 1; f < g->Filas(); ++f) {
        QStringList guardado, mostrado;
        for (int c = 1; c < g->Columnas(); ++c) {
            guardado << g->Texto(f, c);
            mostrado << g->TextoMostrado(f, c);
        }
        p.guardados.push_back(guardado);
        p.mostrados.push_back(mostrado);
    }
    descargar();
    if (int(p.guardados.size()) < facturas) {
        std::fprintf(stderr, "expected at least %d invoices, got %zu\n", facturas, p.guardados.size());
        std::abort();
    }
}

const Periodo& periodo(const benchmark::State& state)
{
    const Periodo& p = periodos.at(int(state.range(0)));
    Sesion.CadenaConexion = p.cadena;
    return p;
}

void BM_AbrirCorte(benchmark::State& state)
{
    const Periodo& p = periodo(state);
    for (auto _ : state) {
        auto* pantalla = Pantallas::de<frmMov_CortesCaja>();
        benchmark::DoNotOptimize(pantalla->vsData->Filas());
        state.PauseTiming();
        descargar();
        state.ResumeTiming();
    }
    state.counters["filas"] = double(p.guardados.size());
}
BENCHMARK(BM_AbrirCorte)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The grid alone, filled as the screen fills it (its columns' formats and alignments included).
void BM_LlenarRejilla(benchmark::State& state)
{
    const Periodo& p = periodo(state);
    auto* pantalla = Pantallas::de<frmMov_CortesCaja>();
    Rejilla* g = pantalla->vsData;
    for (auto _ : state) {
        state.PauseTiming();
        g->FijarFilas(1);
        state.ResumeTiming();
        g->AgregarFilas(p.guardados);
        g->AjustarColumnas(1);
        benchmark::DoNotOptimize(g->Filas());
    }
    descargar();
}
BENCHMARK(BM_LlenarRejilla)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The texts the grid shows, nothing more: no formats, alignments or marks.
class ModeloMinimo : public QAbstractTableModel
{
public:
    explicit ModeloMinimo(const std::vector<QStringList>& filas) : filas_(filas) {}
    int rowCount(const QModelIndex& = {}) const override { return int(filas_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(encabezados.size()); }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol != Qt::DisplayRole)
            return {};
        return filas_[size_t(i.row())].value(i.column());
    }
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (rol != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? QVariant(encabezados.value(seccion)) : QVariant(seccion + 1);
    }

private:
    const std::vector<QStringList>& filas_;
};

// A connection of its own, opened as the program opens its own: used by one thread only, so without
// SQLite's lock around every call on it, which would cost the anchor more than the rows it reads.
void abrirCruda(const Periodo& p, sqlite3*& db)
{
    if (sqlite3_open_v2(p.ruta.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        std::abort();
}

// The stand-in's statement for the period's sales of register 1, prepared on SQLite itself.
sqlite3_stmt* ventasDeLaCaja(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, R"(
SELECT f.Serie, f.Numero, f.Fecha, COALESCE(c.Nit, 'CF') AS tNit, COALESCE(c.Nombre, f.Nombre) AS tNombre,
       f.Valor, f.Impuesto, f.Otros, f.Estado
FROM Facturas f LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
WHERE f.IdCaja = ?1
ORDER BY f.Fecha, f.Serie, f.Numero)",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, 1);
    return s;
}

// That statement, every cell of every row read.
void consultaCruda(const Periodo& p)
{
    sqlite3* db = nullptr;
    abrirCruda(p, db);
    sqlite3_stmt* s = ventasDeLaCaja(db);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < 9; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
}

// A bare view of the shown texts, the screen's hidden columns hidden and the others fitted; it goes
// (untimed) with its model when the caller deletes it.
QTableView* vistaMinima(const Periodo& p)
{
    auto* t = new QTableView;
    t->setModel(new ModeloMinimo(p.mostrados));
    t->model()->setParent(t);
    for (int c : ocultas)
        t->setColumnHidden(c, true);
    for (int c = 0; c < int(encabezados.size()); ++c)
        if (!t->isColumnHidden(c))
            t->resizeColumnToContents(c);
    benchmark::DoNotOptimize(t->columnWidth(0));
    return t;
}

void BM_Ancla(benchmark::State& state)
{
    const Periodo& p = periodo(state);
    for (auto _ : state) {
        consultaCruda(p);
        QTableView* t = vistaMinima(p);
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Ancla)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The anchor's two halves, each on its own.
void BM_AnclaConsulta(benchmark::State& state)
{
    const Periodo& p = periodo(state);
    for (auto _ : state)
        consultaCruda(p);
}
BENCHMARK(BM_AnclaConsulta)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_AnclaVista(benchmark::State& state)
{
    const Periodo& p = periodo(state);
    for (auto _ : state) {
        QTableView* t = vistaMinima(p);
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnclaVista)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The anchor that does the screen's work with the least code: the stand-in's statement on SQLite
// itself, each row read once, its total split into the value before tax and the tax in whole cents
// (half to even, as the stand-in splits it), the period's total summed; then a bare view over a model
// that makes a row's texts only when the view asks for them, the screen's hidden columns hidden and
// the others fitted.
// A row: its texts as bytes in the rows' one buffer (where each starts and how long it is), its
// amounts in cents.
struct VentaCruda {
    enum { Serie, Fecha, Nit, Nombre, Estado, Textos };
    std::array<std::pair<unsigned, unsigned>, Textos> texto{};
    long long numero = 0;
    long long valor = 0, iva = 0, total = 0, otros = 0;
};
struct VentasCrudas {
    std::string bytes;
    std::vector<VentaCruda> filas;
    QString texto(const VentaCruda& v, int t) const
    {
        return QString::fromUtf8(bytes.data() + v.texto[size_t(t)].first,
                                 qsizetype(v.texto[size_t(t)].second));
    }
};

// A stored amount ("1234.5", "12") in whole cents.
long long centavos(const unsigned char* t)
{
    if (!t)
        return 0;
    long long entero = 0, fraccion = 0;
    int cifras = 0;
    bool negativo = false, punto = false;
    for (; *t; ++t) {
        if (*t == '-')
            negativo = true;
        else if (*t == '.')
            punto = true;
        else if (!punto)
            entero = entero * 10 + (*t - '0');
        else if (cifras < 2) {
            fraccion = fraccion * 10 + (*t - '0');
            ++cifras;
        }
    }
    for (; cifras < 2; ++cifras)
        fraccion *= 10;
    const long long c = entero * 100 + fraccion;
    return negativo ? -c : c;
}

QString textoCentavos(long long c)
{
    const bool negativo = c < 0;
    if (negativo)
        c = -c;
    QString entero = QString::number(c / 100);
    for (qsizetype i = entero.size() - 3; i > 0; i -= 3)
        entero.insert(i, QLatin1Char(','));
    return (negativo ? QStringLiteral("-") : QString()) + entero + QLatin1Char('.') +
           QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

class ModeloDiferido : public QAbstractTableModel
{
public:
    explicit ModeloDiferido(VentasCrudas ventas) : ventas_(std::move(ventas)) {}
    int rowCount(const QModelIndex& = {}) const override { return int(ventas_.filas.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(encabezados.size()); }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol != Qt::DisplayRole)
            return {};
        const VentaCruda& v = ventas_.filas[size_t(i.row())];
        switch (i.column()) {
        case 0:
            return ventas_.texto(v, VentaCruda::Serie);
        case 1:
            return QString::number(v.numero);
        case 2:
            return QDateTime::fromString(ventas_.texto(v, VentaCruda::Fecha), Qt::ISODate)
                .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss AP"));
        case 3:
            return ventas_.texto(v, VentaCruda::Nit);
        case 4:
            return ventas_.texto(v, VentaCruda::Nombre);
        case 5:
            return textoCentavos(v.valor);
        case 6:
            return textoCentavos(v.iva);
        case 7:
            return textoCentavos(v.total);
        case 8:
            return textoCentavos(v.otros);
        case 9:
            return textoCentavos(v.total + v.otros);
        case 10:
            return ventas_.texto(v, VentaCruda::Estado) == QLatin1String("A") ? QStringLiteral("Anulada")
                                                                              : QStringLiteral("Activa");
        default:
            return {};
        }
    }
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (rol != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? QVariant(encabezados.value(seccion)) : QVariant(seccion + 1);
    }

private:
    VentasCrudas ventas_;
};

// The period's rows read and split, and their total; the period starts at `apertura` (as stored).
VentasCrudas ventasCrudas(const Periodo& p, long long& suma)
{
    sqlite3* db = nullptr;
    abrirCruda(p, db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT FechaApertura FROM CajasAperturaCierre WHERE IdCaja = 1 AND Estado = 'ABIERTA'", -1, &s,
        nullptr);
    QByteArray apertura;
    if (sqlite3_step(s) == SQLITE_ROW)
        apertura = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    s = ventasDeLaCaja(db);
    VentasCrudas r;
    suma = 0;
    const auto guardar = [&](VentaCruda& v, int t, int c) {
        const auto* b = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        const int n = sqlite3_column_bytes(s, c);
        v.texto[size_t(t)] = {unsigned(r.bytes.size()), unsigned(n)};
        if (b)
            r.bytes.append(b, size_t(n));
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        const char* fecha = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        if (!fecha || std::strcmp(fecha, apertura.constData()) < 0)
            continue;
        VentaCruda v;
        guardar(v, VentaCruda::Serie, 0);
        guardar(v, VentaCruda::Fecha, 2);
        guardar(v, VentaCruda::Nit, 3);
        guardar(v, VentaCruda::Nombre, 4);
        guardar(v, VentaCruda::Estado, 8);
        v.numero = sqlite3_column_int64(s, 1);
        v.total = centavos(sqlite3_column_text(s, 5));
        const long long tasa = centavos(sqlite3_column_text(s, 6)); // the rate in hundredths of a percent
        v.otros = centavos(sqlite3_column_text(s, 7));
        // The value before tax: total / (1 + rate), to the cent, half to even.
        const long long n = v.total * 10000, d = 10000 + tasa;
        long long q = n / d;
        const long long resto = n % d < 0 ? -(n % d) : n % d;
        if (resto * 2 > d || (resto * 2 == d && q % 2 != 0))
            q += n < 0 ? -1 : 1;
        v.valor = q;
        v.iva = v.total - q;
        suma += v.total + v.otros;
        r.filas.push_back(v);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return r;
}

void BM_AnclaCompleta(benchmark::State& state)
{
    const Periodo& p = periodo(state);
    long long suma = 0;
    int filas = 0;
    for (auto _ : state) {
        auto* t = new QTableView;
        t->setModel(new ModeloDiferido(ventasCrudas(p, suma)));
        t->model()->setParent(t);
        for (int c : ocultas)
            t->setColumnHidden(c, true);
        for (int c = 0; c < int(encabezados.size()); ++c)
            if (!t->isColumnHidden(c))
                t->resizeColumnToContents(c);
        benchmark::DoNotOptimize(t->columnWidth(0));
        benchmark::DoNotOptimize(textoCentavos(suma));
        filas = t->model()->rowCount();
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
    if (suma == 0 || size_t(filas) != p.guardados.size()) {
        std::fprintf(stderr, "the anchor read %d rows, the screen shows %zu\n", filas, p.guardados.size());
        std::abort();
    }
}
BENCHMARK(BM_AnclaCompleta)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    PrepararSuiteDb();
    FijarRutaPerfilUsuario(carpeta.path() + QStringLiteral("/Perfil.ini"));
    Sesion.IdUsuario = QStringLiteral("bench");
    // The smoke run under ctest stays brief: the largest period is measured only when run whole.
    for (int n : {5000, 50000, 200000})
        if (n < 200000 || !humo)
            preparar(carpeta.path(), n);
    bench::IniciarBenchmark(argc, argv, humo, "--benchmark_filter=-/200000");
    bench::Razones razones;
    for (const auto& [n, facturas, meta] :
         {std::tuple{"5000", "5,000", 0.0}, std::tuple{"50000", "50,000", 1.05},
          std::tuple{"200000", "200,000", 1.05}}) {
        razones.Agregar(std::string("BM_AbrirCorte/") + n, std::string("BM_AnclaCompleta/") + n,
                        std::string("cut screen open / bare query split in cents, summed, texts made when "
                                    "shown, ") +
                            facturas + " invoices",
                        meta);
        // The bare anchor skips the tax split, the kept rows and the period's totals: shown, no goal.
        razones.Agregar(std::string("BM_AbrirCorte/") + n, std::string("BM_Ancla/") + n,
                        std::string("cut screen open / bare query and minimal view, ") + facturas +
                            " invoices");
        razones.Agregar(std::string("BM_LlenarRejilla/") + n, std::string("BM_AnclaVista/") + n,
                        std::string("grid fill / minimal view, ") + facturas + " invoices");
        razones.Agregar(std::string("BM_AnclaConsulta/") + n, std::string("BM_Ancla/") + n,
                        std::string("bare query / bare query and minimal view, ") + facturas + " invoices");
    }
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    descargar();
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
