#pragma once
// SQLite, opened the first time a stand-in file is opened (a workstation on SQL Server never loads it,
// and the login window does not wait for it). For the stand-in's back end and its areas only: a call
// into SQLite goes through this table, a direct call fails to link.
#include <atomic>
#include <sqlite3.h>

namespace tramonta
{

// The SQLite functions the stand-in calls, named after the library's own (sqlite3_step is step) and
// typed as its header declares them.
struct FuncionesSqlite {
    decltype(&::sqlite3_auto_extension) auto_extension;
    decltype(&::sqlite3_bind_blob) bind_blob;
    decltype(&::sqlite3_bind_int) bind_int;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_bind_null) bind_null;
    decltype(&::sqlite3_bind_parameter_count) bind_parameter_count;
    decltype(&::sqlite3_bind_parameter_name) bind_parameter_name;
    decltype(&::sqlite3_bind_text) bind_text;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_changes) changes;
    decltype(&::sqlite3_close_v2) close_v2;
    decltype(&::sqlite3_column_count) column_count;
    decltype(&::sqlite3_column_decltype) column_decltype;
    decltype(&::sqlite3_column_name) column_name;
    decltype(&::sqlite3_column_value) column_value;
    decltype(&::sqlite3_create_function) create_function;
    decltype(&::sqlite3_db_filename) db_filename;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_exec) exec;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_free) free;
    decltype(&::sqlite3_last_insert_rowid) last_insert_rowid;
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_result_text) result_text;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_value_blob) value_blob;
    decltype(&::sqlite3_value_bytes) value_bytes;
    decltype(&::sqlite3_value_double) value_double;
    decltype(&::sqlite3_value_int64) value_int64;
    decltype(&::sqlite3_value_text) value_text;
    decltype(&::sqlite3_value_type) value_type;
};

namespace detalle
{
// Set once SQLite is loaded. Every read of a row's values asks for the table again: once loaded, that
// costs one load, as a call through the loader's own table does.
extern std::atomic<const FuncionesSqlite*> sqliteCargada;
const FuncionesSqlite& CargarSqlite();
} // namespace detalle

// The functions, loading SQLite when it is not yet (once for the process, whatever thread asks first);
// throws ErrorBaseDatos, naming the library, when it cannot be loaded.
inline const FuncionesSqlite& Sqlite3()
{
    if (const FuncionesSqlite* f = detalle::sqliteCargada.load(std::memory_order_acquire))
        return *f;
    return detalle::CargarSqlite();
}

} // namespace tramonta
