// Cost of one procedure call through the database layer on the embedded back end, against the raw
// sqlite3 calls that do the same work. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "Razones.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"

using namespace tramonta;

namespace
{

// Made in preparar and deleted by main once the benchmarks are over; its destructor removes the
// folder with the database in it, so ruta is good only until then.
QTemporaryDir* carpeta;
QString ruta;

// Shared by both sides so that they run the same SQL. Its only parameter gets SQLite's index 1,
// the one Crudo binds.
const char* kConsulta = "SELECT IdCaja, Descripcion, Fondo FROM Cajas WHERE IdCaja = @IdCaja";

void preparar()
{
    carpeta = new QTemporaryDir;
    ruta = carpeta->filePath("bench.db");
    RegistrarCreacionBase([](sqlite3* db) {
        EjecutarScriptSqlite(
            db, "CREATE TABLE Cajas (IdCaja INTEGER PRIMARY KEY, Descripcion TEXT, Fondo DECIMAL);"
                "INSERT INTO Cajas VALUES (1, 'Caja Uno', '150.25');");
    });
    RegistrarProcedimiento("qorGetCajas", [](ContextoProcedimiento& c) {
        return c.Consultar(QString::fromLatin1(kConsulta), {{"@IdCaja", Valor(c.Entero("@IdCaja"))}});
    });
    // The creation script and the procedure are registered before this first opening. Opening and
    // closing once here keeps the database's creation out of the timings, and Crudo needs the file
    // to exist because it opens without SQLITE_OPEN_CREATE.
    Sesion.CadenaConexion = QStringLiteral("Data Source=sqlite:") + ruta;
    AbrirConexion();
    CerrarConexion();
}

// The operation's shape: open, one call, read, close.
void Capa(benchmark::State& st)
{
    for (auto _ : st) {
        AbrirConexion();
        Recordset rs = Conexion.Ejecutar(
            Comando::Procedimiento("qorGetCajas").Param("@Opcion", QStringLiteral("01")).Param("@IdCaja", 1));
        benchmark::DoNotOptimize(rs["Descripcion"].aTexto());
        rs.Cerrar();
        CerrarConexion();
    }
}

void Crudo(benchmark::State& st)
{
    // Converted once outside the loop; the array must outlive the pointer handed to each open.
    QByteArray r = ruta.toUtf8();
    for (auto _ : st) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(r.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // SQLite keeps this setting per connection, so every pass has to issue it again.
        sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, kConsulta, -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 1);
        // Result columns count from 0, unlike parameters, so 1 is Descripcion, the column Capa
        // reads too. The key matches one row.
        while (sqlite3_step(s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
}

} // namespace

BENCHMARK(Capa);
BENCHMARK(Crudo);

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    QCoreApplication app(argc, argv);
    preparar();
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    // No goal is given, so the ratio is only reported.
    razones.Agregar("Capa", "Crudo", "layer / raw per call");
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    delete carpeta;
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
