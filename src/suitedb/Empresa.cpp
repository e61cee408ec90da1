// The company: its settings row and named parameters.
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"

namespace tramonta {

AreaSuite AreaEmpresa()
{
    AreaSuite a;
    a.nombre = QStringLiteral("empresa");
    a.crear = [](sqlite3* db) {
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE SYSDATA (
    NOMCORP TEXT, LOGO BLOB, LOGO_INDEX INTEGER, IdAgencia TEXT, IdCliente INTEGER,
    XHTTP TEXT, XFTP TEXT, ContaFormatoCuentas TEXT, eServicio TEXT, TQVER TEXT);
INSERT INTO SYSDATA (NOMCORP, IdAgencia, IdCliente, XHTTP, XFTP, ContaFormatoCuentas, eServicio, TQVER)
VALUES ('Distribuidora Tramonta, S.A.', 'gt', 5, '127.0.0.1', '127.0.0.1', '#-##-##-###', '', '1.0.0.550');

CREATE TABLE Parametros (Parametro TEXT PRIMARY KEY COLLATE NOCASE, Valor TEXT);

)"));
    };
    return a;
}

} // namespace tramonta
