#pragma once
// The embedded back end: a SQLite file that stands in for the suite's database. Plain statements
// run on the file with bound parameters; procedure calls go to handlers registered by name.
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

#include "db/Conexion.h"

struct sqlite3;

namespace tramonta
{

// What a procedure handler gets: the open file, the call as the caller made it and the workstation
// the connection speaks for.
class ContextoProcedimiento
{
public:
    // `crudas`: the caller takes the answer's rows raw (ConexionAbierta::EjecutarCrudas).
    ContextoProcedimiento(sqlite3* db, const Comando& comando, const QString& equipo = {},
                          LectorFilas* crudas = nullptr)
        : db_(db), comando_(comando), equipo_(equipo.isEmpty() ? NombreDeEsteEquipo() : equipo),
          crudas_(crudas)
    {
    }
    sqlite3* db() const { return db_; }
    const Comando& comando() const { return comando_; }
    // The calling workstation, as a server knows it from the login (OpcionesApertura::equipo).
    const QString& Equipo() const { return equipo_; }
    // The parameter of that name ("@" optional, any case); Null text when the caller left it out.
    Valor Param(const QString& nombre) const;
    QString Texto(const QString& nombre) const;    // Null reads ""
    long long Entero(const QString& nombre) const; // Null or non-number reads 0
    Decimal Numero(const QString& nombre) const;   // Null or non-number reads 0

    Recordset Consultar(const QString& sql, const std::vector<Parametro>& parametros = {}) const;
    // The same, each row given to `revisar` as soon as it is read, which may change its values in
    // place; a row it answers false for is left out.
    Recordset Consultar(const QString& sql, const std::vector<Parametro>& parametros,
                        const std::function<bool(std::span<Valor> fila)>& revisar) const;
    // The handler's answer, read by a statement: its rows go raw to a caller that takes them so (the
    // Recordset returned then holds none, and the answer's revision has seen its columns and first
    // row), into the Recordset otherwise.
    Recordset Responder(const QString& sql, const std::vector<Parametro>& parametros = {});
    // Whether Responder handed the rows raw.
    bool RespondioCrudas() const { return respondioCrudas_; }
    // Runs a statement that answers no rows; the number of rows it changed.
    int Ejecutar(const QString& sql, const std::vector<Parametro>& parametros = {}) const;
    long long UltimoId() const;

private:
    sqlite3* db_;
    const Comando& comando_;
    QString equipo_;
    LectorFilas* crudas_;
    bool respondioCrudas_ = false;
};

using ManejadorProcedimiento = std::function<Recordset(ContextoProcedimiento&)>;

// Procedure names are compared without regard to case.
void RegistrarProcedimiento(const QString& nombre, ManejadorProcedimiento manejador);
bool ProcedimientoRegistrado(const QString& nombre);
// A statement the stand-in answers itself instead of running it on the file (compared by its text,
// blanks simplified and without regard to case); its parameters are read as a procedure's are.
void RegistrarSentencia(const QString& texto, ManejadorProcedimiento manejador);
// Sees every procedure's answer before its caller reads it, and may change or refuse it (the suite
// stand-in's strict mode keeps there only the columns the real suite answers). A later one replaces it.
using RevisionRespuesta = std::function<void(const Comando&, Recordset&)>;
void FijarRevisionRespuestas(RevisionRespuesta revisar);
// Runs once on a file that did not exist yet (schema and demo data), inside one transaction.
void RegistrarCreacionBase(std::function<void(sqlite3*)> crear);
// Runs `preparar` once, right before the next file is opened, whatever thread opens it (the others
// wait for it): what registers the handlers and the creation above is then run only by a process that
// uses the stand-in. `preparar` must not open a file itself.
void PrepararAntesDeAbrir(std::function<void()> preparar);

std::shared_ptr<ConexionAbierta> AbrirSqlite(const QString& ruta, const OpcionesApertura& opciones);

// Statement helpers on an open file. Column types follow the declared type: INTEGER whole
// numbers, DECIMAL/NUMERIC/MONEY exact decimals, DATETIME/DATE date-times, BIT/BOOLEAN Booleans.
Recordset ConsultarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros = {});
// Each row given to `revisar` as ContextoProcedimiento::Consultar gives it.
Recordset ConsultarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros,
                          const std::function<bool(std::span<Valor> fila)>& revisar);
// The columns a revision of an answer keeps, given the answer's first row (none without rows); it
// may refuse the answer by throwing.
using RevisionColumnas = std::function<QStringList(const Recordset& primera)>;
// The rows handed raw to `lector` as they are fetched, only the columns `revisar` keeps (all
// without it); the values `lector` is given to make are those the Recordset above holds.
void ConsultarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros,
                     LectorFilas& lector, const RevisionColumnas& revisar = {});
int EjecutarSqlite(sqlite3* db, const QString& sql, const std::vector<Parametro>& parametros = {});
// Runs a script of several statements without parameters (schema).
void EjecutarScriptSqlite(sqlite3* db, const QString& script);

} // namespace tramonta
