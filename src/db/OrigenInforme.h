#pragma once
// A report layout's data source: its procedure call, run on the shared connection `Conexion` at
// each run of the layout. The report layer sits below the database layer and only sees the rows.
#include "db/Comando.h"
#include "db/Recordset.h"
#include "platform/reports/DatosInforme.h"

namespace tramonta
{

// One operation (wait cursor, `Conexion` opened, or the run stops with the failure shown once;
// closed on every path) that runs the command.
// A failed command stops the run with the server's text, which the layout shows.
OrigenDatos OrigenComando(Comando comando, const QString& cursor = {}, int tiempo = 0);

// The rows of a result set as the layout reads them: numbers as numbers, dates as dates, Null kept.
TablaDatos TablaDesde(const Recordset& rs);

} // namespace tramonta
