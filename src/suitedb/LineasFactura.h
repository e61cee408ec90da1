#pragma once
// What the invoice readings of the stand-in share: parameters by name, a Null amount read as zero,
// and an invoice's lines with their article.
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Ayudas.h"

namespace tramonta::lineas_factura
{

using ayudas_suite::decimal;
using ayudas_suite::p;

// The invoice's lines in their order: Linea, Descripcion, Cantidad, Precio, the line's own tax rate
// (Tasa, Null where the invoice's rate applies) and its article: IdArticulo, Tipo, Empaque, Medida.
// A line without an article row reads "ART-" and its line number, no type, "UNIDAD" twice.
inline Recordset LineasConArticulo(ContextoProcedimiento& ctx, const Valor& serie, const Valor& numero)
{
    return ctx.Consultar(QStringLiteral(R"(
SELECT d.Linea, d.Descripcion, d.Cantidad, d.Precio, t.Tasa,
       COALESCE(a.IdArticulo, printf('ART-%03d', d.Linea)) AS IdArticulo, COALESCE(a.Tipo, '') AS Tipo,
       COALESCE(a.Empaque, 'UNIDAD') AS Empaque, COALESCE(a.Medida, 'UNIDAD') AS Medida
FROM FacturasDetalle d
LEFT JOIN FacturasDetalleArticulos a ON a.Serie = d.Serie AND a.Numero = d.Numero AND a.Linea = d.Linea
LEFT JOIN FacturasLineasTasa t ON t.Serie = d.Serie AND t.Numero = d.Numero AND t.Linea = d.Linea
WHERE d.Serie = @s AND d.Numero = @n ORDER BY d.Linea)"),
                         {p("@s", serie), p("@n", numero)});
}

} // namespace tramonta::lineas_factura
