#pragma once
// The embedded stand-in of the suite's database: schema, demo data and the procedures the screens
// call, each an area of its own (AreaSuite) so that subsystems add theirs without touching others.
#include <QString>
#include <functional>

struct sqlite3;

namespace tramonta
{

struct AreaSuite {
    QString nombre;
    // Tables and demo data; runs once when the database file is created.
    std::function<void(sqlite3*)> crear;
    // Registers the area's procedure handlers.
    std::function<void()> registrar;
};

// Registers every area with the SQLite back end. Safe to call more than once.
void PrepararSuiteDb();

// The connection string of the stand-in database kept in `ruta`.
QString CadenaSuiteDb(const QString& ruta);

} // namespace tramonta
