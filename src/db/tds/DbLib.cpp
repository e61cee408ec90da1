/*
 * Fills one process-wide table of db-lib function pointers from the library, the first time a
 * caller needs it. CargarDbLib does the load and reports the outcome as a bool with a text;
 * dblib() builds on it and turns a failure into an exception. The table is written only during
 * that load, so threads that got it through dblib() read it without a lock.
 */
#include "db/tds/DbLib.h"

#include <mutex>

#include "db/Valor.h"
#include "platform/loader/BibliotecaDinamica.h"

namespace tramonta::tds
{

namespace
{

FuncionesDbLib funcionesDbLib{};

bool buscarDbLib(BibliotecaDinamica& b, FuncionesDbLib& f)
{
    // The chain stops at the first name not found, leaving the later pointers null; the false
    // result keeps dblib() from handing out such a half-filled table.
    return b.Abrir() && b.Buscar(f.dbanydatecrack, "dbanydatecrack") && b.Buscar(f.dbcancel, "dbcancel") &&
           b.Buscar(f.dbclose, "dbclose") && b.Buscar(f.dbcmd, "dbcmd") &&
           b.Buscar(f.dbcolname, "dbcolname") && b.Buscar(f.dbcoltype, "dbcoltype") &&
           b.Buscar(f.dbconvert, "dbconvert") && b.Buscar(f.dbconvert_ps, "dbconvert_ps") &&
           b.Buscar(f.dbdata, "dbdata") && b.Buscar(f.dbdatlen, "dbdatlen") && b.Buscar(f.dbdead, "dbdead") &&
           b.Buscar(f.dberrhandle, "dberrhandle") && b.Buscar(f.dbinit, "dbinit") &&
           b.Buscar(f.dbiordesc, "dbiordesc") && b.Buscar(f.dblogin, "dblogin") &&
           b.Buscar(f.dbloginfree, "dbloginfree") && b.Buscar(f.dbmsghandle, "dbmsghandle") &&
           b.Buscar(f.dbnextrow, "dbnextrow") && b.Buscar(f.dbnumcols, "dbnumcols") &&
           b.Buscar(f.tdsdbopen, "tdsdbopen") && b.Buscar(f.dbresults, "dbresults") &&
           b.Buscar(f.dbrpcinit, "dbrpcinit") && b.Buscar(f.dbrpcparam, "dbrpcparam") &&
           b.Buscar(f.dbrpcsend, "dbrpcsend") && b.Buscar(f.dbsetifile, "dbsetifile") &&
           b.Buscar(f.dbsetlogintime, "dbsetlogintime") && b.Buscar(f.dbsetopt, "dbsetopt") &&
           b.Buscar(f.dbsqlexec, "dbsqlexec") && b.Buscar(f.dbsqlok, "dbsqlok") &&
           b.Buscar(f.dbsetlname, "dbsetlname") && b.Buscar(f.dbsetlversion, "dbsetlversion");
}

} // namespace

bool CargarDbLib(QString& error)
{
    static std::once_flag una;
    // Global: the encryption guard (ConexionTds.cpp) passes GnuTLS's calls on to the library found
    // after the program in the global search order, which the TLS library db-lib brings must join.
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_SYBDB, "la biblioteca de SQL Server (FreeTDS db-lib)", true);
    static bool cargada = false;
    // Threads that arrive during the first load wait here until it ends. A false result stays too:
    // later calls do not search again.
    std::call_once(una, [] { cargada = buscarDbLib(b, funcionesDbLib); });
    if (!cargada)
        error = b.Error();
    return cargada;
}

const FuncionesDbLib& dblib()
{
    QString sinBiblioteca;
    if (!CargarDbLib(sinBiblioteca))
        throw ErrorBaseDatos(sinBiblioteca);
    return funcionesDbLib;
}

} // namespace tramonta::tds
