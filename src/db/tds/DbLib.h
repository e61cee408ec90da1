#pragma once
// FreeTDS's db-lib, opened the first time the program connects to a SQL Server (the program on the
// stand-in database never loads it, nor the TLS and Kerberos libraries it brings). For the other
// files of the back end only.
#include <QString>

#include <sybfront.h> // must come before sybdb.h

#include <sybdb.h>

namespace tramonta::tds
{

// The db-lib functions the back end calls, named and typed as the library's header declares them
// (the header's dbopen is tdsdbopen with a last argument of 0, its DBSETL* are dbsetlname and
// dbsetlversion: DBSETLHOST, the login's host name, is dbsetlname with DBSETHOST).
struct FuncionesDbLib {
    decltype(&::dbanydatecrack) dbanydatecrack;
    decltype(&::dbcancel) dbcancel;
    decltype(&::dbclose) dbclose;
    decltype(&::dbcmd) dbcmd;
    decltype(&::dbcolname) dbcolname;
    decltype(&::dbcoltype) dbcoltype;
    decltype(&::dbconvert) dbconvert;
    decltype(&::dbconvert_ps) dbconvert_ps;
    decltype(&::dbdata) dbdata;
    decltype(&::dbdatlen) dbdatlen;
    decltype(&::dbdead) dbdead;
    decltype(&::dberrhandle) dberrhandle;
    decltype(&::dbinit) dbinit;
    decltype(&::dbiordesc) dbiordesc;
    decltype(&::dblogin) dblogin;
    decltype(&::dbloginfree) dbloginfree;
    decltype(&::dbmsghandle) dbmsghandle;
    decltype(&::dbnextrow) dbnextrow;
    decltype(&::dbnumcols) dbnumcols;
    decltype(&::tdsdbopen) tdsdbopen;
    decltype(&::dbresults) dbresults;
    decltype(&::dbrpcinit) dbrpcinit;
    decltype(&::dbrpcparam) dbrpcparam;
    decltype(&::dbrpcsend) dbrpcsend;
    decltype(&::dbsetifile) dbsetifile;
    decltype(&::dbsetlogintime) dbsetlogintime;
    decltype(&::dbsetopt) dbsetopt;
    decltype(&::dbsqlexec) dbsqlexec;
    decltype(&::dbsqlok) dbsqlok;
    decltype(&::dbsetlname) dbsetlname;
    decltype(&::dbsetlversion) dbsetlversion;
};

// Loads db-lib (once for the process); false, with the reason in the user's words in `error`, when
// it cannot be loaded.
bool CargarDbLib(QString& error);
// The functions, loading db-lib when it is not yet; throws ErrorBaseDatos when it cannot be.
const FuncionesDbLib& dblib();

} // namespace tramonta::tds
