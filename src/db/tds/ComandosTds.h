#pragma once
// The commands of a SQL Server session over db-lib, and what db-lib reports (on a command or at the
// login). For the other files of the back end only: the program reaches it through ConexionTds.h.
#include <QString>

#include "db/tds/ConexionTds.h"
#include "db/tds/DbLib.h"

namespace tramonta::tds
{

// db-lib reports through global handlers, on the thread that made the call: each session's calls
// run on a thread of its own, so what they report is kept per thread. The cashier's text of the
// first error (or the server's message) since the last clear.
QString& ultimoError();
// The number of the first db-lib error since the last clear.
int& primerNumero();

// What the calls on this thread are about, for the texts the handlers write: the server, the limit
// in seconds, and whether it is the login (and whether that demands encryption).
struct ContextoTds {
    QString servidor;
    int segundos = 0;
    bool login = false;
    bool cifradoExigido = false;
};
ContextoTds& contexto();

// Starts db-lib and sets its handlers, once for the process.
void iniciarDbLib();
// Throws ErrorBaseDatos with what db-lib reported, or `defecto` when it reported nothing.
[[noreturn]] void fallar(const QString& defecto);

// Runs one command on an open process and reads its whole answer. Runs on the session's thread.
Recordset ejecutarEn(DBPROCESS* proc, const Comando& comando);
// Asks a new session for whole nvarchar(max) and varbinary(max) values. False when it failed.
bool prepararSesion(DBPROCESS* proc);

} // namespace tramonta::tds
