#pragma once
// A report layout's data source: its procedure call, run on the shared connection `Conexion` at
// each run of the layout. The report layer sits below the database layer and only sees the rows.
#include "db/Comando.h"
#include "db/Recordset.h"
#include "platform/reports/DatosInforme.h"

namespace tramonta
{

// Opens `Conexion` (a failed open is shown once and the run stops), runs the command, closes.
// A failed command stops the run with the server's text, which the layout shows.
OrigenDatos OrigenComando(Comando comando, const QString& cursor = {}, int tiempo = 0);

// The rows of a result set as the layout reads them: numbers as numbers, dates as dates, Null kept.
TablaDatos TablaDesde(const Recordset& rs);

} // namespace tramonta
