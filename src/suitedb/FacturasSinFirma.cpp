// The invoices of the FEL formats that have no certification yet, and of the El Salvador formats
// that the tax authority has not received yet: what the unsigned-invoices screen lists, by register
// or by user. The demo holds two FEL invoices and the El Salvador invoice FSV-1001 on register 1,
// and one of another register made by the cross-register user.
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

const char* const Consulta = R"(
SELECT f.Serie, f.Numero, f.Fecha, c.Nit AS tNit, COALESCE(c.Nombre, f.Nombre) AS tNombre, f.Valor AS Total
FROM Facturas f
JOIN SeriesFacturas s ON s.Serie = f.Serie
LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
LEFT JOIN FacturasFEL e ON e.Serie = f.Serie AND e.Numero = f.Numero
WHERE ((s.Formato IN (250, 251, 300, 301, 304) AND e.Serie IS NULL)
       OR (s.Formato IN (40, 41, 42) AND NOT EXISTS (SELECT 1 FROM DteEstados d
           WHERE d.Serie = f.Serie AND d.Numero = f.Numero AND d.fError = 4))) AND )";

// qorGetEDocumento "02": by @IdCaja, or by @IdUsuario when that is given.
Recordset sinFirma(ContextoProcedimiento& ctx)
{
    if (!ctx.Param(QStringLiteral("@IdUsuario")).esNulo())
        return ctx.Consultar(QString::fromLatin1(Consulta) +
                                 QStringLiteral("f.IdUsuario = @u ORDER BY f.Fecha"),
                             {{QStringLiteral("@u"), ctx.Texto(QStringLiteral("@IdUsuario"))}});
    return ctx.Consultar(QString::fromLatin1(Consulta) + QStringLiteral("f.IdCaja = @c ORDER BY f.Fecha"),
                         {{QStringLiteral("@c"), ctx.Entero(QStringLiteral("@IdCaja"))}});
}

void crearTablasFacturasSinFirma(sqlite3* db)
{
    EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago) VALUES
    ('FELB', 2, 'F', '2024-08-06 09:02:11', 'PCB', 9003, 1, 'cajero', 'C00002', 'FERRETERIA EL MARTILLO, S.A.',
     'GTQ', '1005.00', 12, 1),
    ('FELT', 2, 'F', '2024-08-06 09:30:40', 'PCA', 9004, 1, 'cajero', 'C00001', 'CONSUMIDOR FINAL',
     'GTQ', '45.25', 12, 1),
    ('FELB', 3, 'F', '2024-08-06 10:12:05', 'PCB', 9005, 2, 'jbrenal', 'C00001', 'CONSUMIDOR FINAL',
     'GTQ', '12500.00', 12, 1),
    ('FSV', 1001, 'F', '2024-07-30 14:05:09', 'PCA', 9006, 1, 'cajero', NULL, 'MARÍA JOSÉ HERNÁNDEZ',
     'USD', '26.05', 13, 1);
INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio) VALUES
    ('FELB', 2, 1, 'CEMENTO GRIS UGC 42.5 KG', '10', '100.50'),
    ('FELT', 2, 1, 'GUANTES DE CUERO', '1', '45.25'),
    ('FELB', 3, 1, 'LAMINA GALVANIZADA CAL 26', '50', '250.00');
)"));
}

} // namespace

AreaSuite AreaFacturasSinFirma()
{
    AreaSuite a;
    a.nombre = QStringLiteral("facturas-sin-firma");
    a.crear = crearTablasFacturasSinFirma;
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetEDocumento"), QStringLiteral("02"), sinFirma);
    };
    return a;
}

} // namespace tramonta
