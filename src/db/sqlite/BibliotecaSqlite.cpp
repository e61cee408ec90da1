/*
 * Fills one process-wide table of SQLite functions from a library opened at run time. Sqlite3() in
 * the header uses the atomic pointer when it is set and otherwise comes to CargarSqlite(), which
 * fills the table once and publishes its address only when every lookup succeeded. After a failed
 * load the pointer stays null, so each later call comes back here and throws.
 */
#include "db/sqlite/BibliotecaSqlite.h"

#include <mutex>

#include "db/Valor.h"
#include "platform/loader/BibliotecaDinamica.h"

namespace tramonta
{

namespace
{

FuncionesSqlite funcionesSqlite{};

// The && chain opens the library before any lookup and stops at the first name not found, so on
// false the table may be part filled and must not be published.
bool buscarSqlite(BibliotecaDinamica& b, FuncionesSqlite& f)
{
    return b.Abrir() && b.Buscar(f.auto_extension, "sqlite3_auto_extension") &&
           b.Buscar(f.bind_blob, "sqlite3_bind_blob") && b.Buscar(f.bind_int, "sqlite3_bind_int") &&
           b.Buscar(f.bind_int64, "sqlite3_bind_int64") && b.Buscar(f.bind_null, "sqlite3_bind_null") &&
           b.Buscar(f.bind_parameter_count, "sqlite3_bind_parameter_count") &&
           b.Buscar(f.bind_parameter_name, "sqlite3_bind_parameter_name") &&
           b.Buscar(f.bind_text, "sqlite3_bind_text") && b.Buscar(f.busy_timeout, "sqlite3_busy_timeout") &&
           b.Buscar(f.changes, "sqlite3_changes") && b.Buscar(f.close_v2, "sqlite3_close_v2") &&
           b.Buscar(f.column_count, "sqlite3_column_count") &&
           b.Buscar(f.column_decltype, "sqlite3_column_decltype") &&
           b.Buscar(f.column_name, "sqlite3_column_name") &&
           b.Buscar(f.column_value, "sqlite3_column_value") &&
           b.Buscar(f.create_function, "sqlite3_create_function") &&
           b.Buscar(f.db_filename, "sqlite3_db_filename") && b.Buscar(f.errmsg, "sqlite3_errmsg") &&
           b.Buscar(f.exec, "sqlite3_exec") && b.Buscar(f.finalize, "sqlite3_finalize") &&
           b.Buscar(f.free, "sqlite3_free") && b.Buscar(f.last_insert_rowid, "sqlite3_last_insert_rowid") &&
           b.Buscar(f.open_v2, "sqlite3_open_v2") && b.Buscar(f.prepare_v2, "sqlite3_prepare_v2") &&
           b.Buscar(f.result_text, "sqlite3_result_text") && b.Buscar(f.step, "sqlite3_step") &&
           b.Buscar(f.value_blob, "sqlite3_value_blob") && b.Buscar(f.value_bytes, "sqlite3_value_bytes") &&
           b.Buscar(f.value_double, "sqlite3_value_double") &&
           b.Buscar(f.value_int64, "sqlite3_value_int64") && b.Buscar(f.value_text, "sqlite3_value_text") &&
           b.Buscar(f.value_type, "sqlite3_value_type");
}

} // namespace

namespace detalle
{

std::atomic<const FuncionesSqlite*> sqliteCargada{nullptr};

const FuncionesSqlite& CargarSqlite()
{
    static std::once_flag una;
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_SQLITE, "la biblioteca SQLite");
    // Threads that arrive together wait here for the first. A false result also uses up the flag:
    // the load is not tried again.
    std::call_once(una, [] {
        // The release store pairs with the acquire loads: whoever sees the pointer sees the filled
        // table.
        if (buscarSqlite(b, funcionesSqlite))
            sqliteCargada.store(&funcionesSqlite, std::memory_order_release);
    });
    if (const FuncionesSqlite* f = sqliteCargada.load(std::memory_order_acquire))
        return *f;
    throw ErrorBaseDatos(b.Error());
}

} // namespace detalle

} // namespace tramonta
