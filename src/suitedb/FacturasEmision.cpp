// What the invoice issue reads: the print format of an invoice series, and an invoice as its
// electronic certification left it (the series and number the certifier assigned, the
// authorisation number and its date, the issuer of the FEL documents), with its items. The demo holds a
// certified invoice of each FEL ticket format.
//
// FacturasFEL keeps one row per certified invoice: the certification stand-in writes it, the
// layouts read it. An invoice without a row there reads with Null certification columns.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Cobros.h"
#include "suitedb/LineasFactura.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

using lineas_factura::decimal;
using lineas_factura::p;

// qorGetFacturas2 "01": the series' print format; no row for a series that does not exist.
Recordset formatoSerie(ContextoProcedimiento& ctx)
{
    // For the series 'FELT' inserted below, this answers one row with 301.
    return ctx.Consultar(QStringLiteral("SELECT Formato FROM SeriesFacturas WHERE Serie = @s"),
                         {p("@s", ctx.Texto(QStringLiteral("@Serie")))});
}

// Names are matched to values by position: the first 18, up to Referencia, are filled by
// encabezado and the remaining 11, from Cantidad on, by the item loop. A column added or moved
// here needs the same change in the matching list, or later values land under the wrong name.
const QStringList ColumnasEDocumento = {
    QStringLiteral("Serie"),
    QStringLiteral("Numero"),
    QStringLiteral("Cobrado"),
    QStringLiteral("TOTAL"),
    QStringLiteral("Cae"),
    QStringLiteral("FechaCert"),
    QStringLiteral("NombreComercial"),
    QStringLiteral("Direccion"),
    QStringLiteral("RazonSocial"),
    QStringLiteral("Nit"),
    QStringLiteral("tNit"),
    QStringLiteral("tNombre"),
    QStringLiteral("tDireccion"),
    QStringLiteral("IdSerieSat"),
    QStringLiteral("IdSat"),
    QStringLiteral("SERIE_PED"),
    QStringLiteral("NUMERO_PED"),
    QStringLiteral("Referencia"),
    QStringLiteral("Cantidad"),
    QStringLiteral("IdArticulo"),
    QStringLiteral("Descripcion"),
    QStringLiteral("Tipo"),
    QStringLiteral("Empaque"),
    QStringLiteral("Medida"),
    QStringLiteral("Precio"),
    QStringLiteral("TLinea"),
    QStringLiteral("ItemCode"),
    QStringLiteral("dArticulo"),
    QStringLiteral("Moneda"),
};

// qorGetEDocumento "01": one row per item, each carrying the invoice's header columns.
Recordset documentoElectronico(ContextoProcedimiento& ctx)
{
    const QString serie = ctx.Texto(QStringLiteral("@Serie")).trimmed();
    const long long numero = ctx.Entero(QStringLiteral("@Numero"));
    // The left joins keep the invoice when its customer or certification row is absent, leaving
    // those columns Null. The customer's catalogue name wins over the name stored on the invoice.
    // Without a stored reference, the order stands in: FELB 1 reads as 'PCB-9001'.
    Recordset f = ctx.Consultar(QStringLiteral(R"(
SELECT f.Serie, f.Numero, f.Valor, f.IdMoneda, f.SeriePedido, f.NumeroPedido, COALESCE(c.Nombre, f.Nombre) AS tNombre,
       c.Nit AS tNit, c.Direccion AS tDireccion, e.IdSerieSat, e.IdSat, e.Cae, e.FechaCert,
       COALESCE(e.Referencia, f.SeriePedido || '-' || f.NumeroPedido) AS Referencia
FROM Facturas f
LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
LEFT JOIN FacturasFEL e ON e.Serie = f.Serie AND e.Numero = f.Numero
WHERE f.Serie = @s AND f.Numero = @n)"),
                                {p("@s", serie), p("@n", numero)});
    // An unknown invoice still answers with the full set of columns, just without rows.
    if (f.Fin())
        return Recordset(ColumnasEDocumento, {});
    // The issuer is a single set of data shared by the whole document, so one row is enough, and
    // it isn't tied to the invoice's series.
    Recordset emisor = ctx.Consultar(
        QStringLiteral("SELECT NombreComercial, Direccion, RazonSocial, Nit FROM FelEmisor LIMIT 1"));
    Recordset items = lineas_factura::LineasConArticulo(ctx, Valor(serie), Valor(numero));

    // What was tendered on the invoiced order; an invoice issued without a payment record counts as
    // paid exactly.
    const Decimal total = decimal(f["Valor"]);
    // Payments are looked up by the order's series and number, not the invoice's. The amount can
    // exceed the total, because invoicing refuses only an order with a balance still due. With
    // nothing collected on an invoice of 87.50, Cobrado becomes 87.50.
    Decimal cobrado = CobradoPedido(ctx, f["SeriePedido"].textoONada(), f["NumeroPedido"].aEntero());
    if (cobrado.esCero())
        cobrado = total;
    // With no issuer row, each of its four columns gets an empty Valor, so the invoice can still
    // be read.
    auto deEmisor = [&](const char* columna) {
        return emisor.Fin() ? Valor() : emisor[QString::fromLatin1(columna)];
    };
    // Built once, before the loop, and in the order of the first 18 names of ColumnasEDocumento.
    const Recordset::Fila encabezado = {
        f["Serie"],
        f["Numero"],
        Valor(cobrado.conEscala(2)),
        Valor(total),
        f["Cae"],
        f["FechaCert"],
        deEmisor("NombreComercial"),
        deEmisor("Direccion"),
        deEmisor("RazonSocial"),
        deEmisor("Nit"),
        f["tNit"],
        f["tNombre"],
        f["tDireccion"],
        f["IdSerieSat"],
        f["IdSat"],
        f["SeriePedido"],
        f["NumeroPedido"],
        f["Referencia"],
    };
    // Rows come only from items, so an invoice that has none gives the same empty answer as one
    // that doesn't exist.
    std::vector<Recordset::Fila> filas;
    for (; !items.Fin(); items.Siguiente()) {
        // Each row starts as its own copy of the header, which stays unchanged for the next item.
        Recordset::Fila fila = encabezado;
        const Decimal cantidad = decimal(items["Cantidad"]);
        const Decimal precio = decimal(items["Precio"]);
        // These follow the column order from Cantidad to Moneda. The article code and description
        // appear twice because ItemCode and dArticulo repeat them. TLinea is computed here, not
        // stored: 10 at 98.75 gives 987.50, and with 270.00 and 30.00 from the other two lines of
        // FELB 1 it reaches that invoice's 1287.50.
        for (const Valor& v :
             {Valor(cantidad.normalizado()), items["IdArticulo"], items["Descripcion"], items["Tipo"],
              items["Empaque"], items["Medida"], Valor(precio), Valor((cantidad * precio).redondeadoPar(2)),
              items["IdArticulo"], items["Descripcion"], f["IdMoneda"]})
            fila.push_back(v);
        filas.push_back(std::move(fila));
    }
    return Recordset(ColumnasEDocumento, std::move(filas));
}

// Needs SeriesFacturas, Facturas and FacturasDetalle to exist already, as it inserts into all
// three and creates none of them.
void crearTablasFacturasEmision(sqlite3* db)
{
    // Header, lines, article data and certification are joined by Serie and Numero, plus Linea for
    // the lines, so a demo invoice needs matching keys in every table. Valor is written by hand
    // and must equal the sum of its lines: 25.00, 37.50 and 25.00 make the 87.50 of FELT 1. The
    // last two inserts name no columns, so a column added to those tables breaks them. As new
    // invoices take the highest number plus one, the next FELB after this script is 2.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
-- The demo's certified invoices: one of the express register's series (format 250) and one of a
-- series of its own (format 301).
INSERT OR IGNORE INTO SeriesFacturas (Serie, Descripcion, Formato, Largo) VALUES
    ('FELT', 'FACTURA ELECTRONICA TICKET', 301, 11);

CREATE TABLE FacturasFEL (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL,
    IdSerieSat TEXT, IdSat INTEGER, Cae TEXT, FechaCert DATETIME, Referencia TEXT,
    PRIMARY KEY (Serie, Numero));
CREATE TABLE FacturasDetalleArticulos (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Linea INTEGER NOT NULL,
    IdArticulo TEXT, Tipo TEXT, Empaque TEXT, Medida TEXT,
    PRIMARY KEY (Serie, Numero, Linea));
-- A line taxed at a rate other than its invoice's (0: an exempt article).
CREATE TABLE FacturasLineasTasa (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Linea INTEGER NOT NULL, Tasa DECIMAL_TEXT(9,2) NOT NULL,
    PRIMARY KEY (Serie, Numero, Linea));

INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago) VALUES
    ('FELB', 1, 'F', '2024-08-05 10:14:02', 'PCB', 9001, 2, 'cajero', 'C00002', 'FERRETERIA EL MARTILLO, S.A.',
     'GTQ', '1287.50', 12, 1),
    ('FELT', 1, 'F', '2024-08-05 11:40:47', 'PCA', 9002, 1, 'cajero', 'C00001', 'CONSUMIDOR FINAL',
     'GTQ', '87.50', 12, 1);
INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio) VALUES
    ('FELB', 1, 1, 'CEMENTO GRIS UGC 42.5 KG', '10', '98.75'),
    ('FELB', 1, 2, 'VARILLA CORRUGADA 3/8 X 6 M GRADO 40', '12', '22.50'),
    ('FELB', 1, 3, 'ALAMBRE DE AMARRE CALIBRE 16', '2', '15.00'),
    ('FELT', 1, 1, 'TORNILLO GALVANIZADO 1/4 X 2', '2', '12.50'),
    ('FELT', 1, 2, 'CINTA AISLANTE NEGRA', '1', '37.50'),
    ('FELT', 1, 3, 'GUANTES DE CUERO REFORZADO TALLA GRANDE', '5', '5.00');
INSERT INTO FacturasDetalleArticulos VALUES
    ('FELB', 1, 1, 'CEM-425', '', 'SACO', 'UNIDAD'),
    ('FELB', 1, 2, 'VAR-038', 'OFERTA', 'VARILLA', 'UNIDAD'),
    ('FELB', 1, 3, 'ALA-016', '', 'ROLLO', 'LIBRA'),
    ('FELT', 1, 1, 'A-1001', '', 'CAJA', 'UNIDAD'),
    ('FELT', 1, 2, 'B-2002', 'OFERTA', 'ROLLO', 'UNIDAD'),
    ('FELT', 1, 3, 'C-3003', '', 'PAR', 'UNIDAD');
INSERT INTO FacturasFEL VALUES
    ('FELB', 1, '4F2A9C1E', 3141592653, '4F2A9C1E-BB57-4C3D-9A1F-0E5D6C7B8A90', '2024-08-05 10:15:30', NULL),
    ('FELT', 1, '7D1E3B5A', 2718281828, '7D1E3B5A-2C4D-4E6F-8A9B-1C2D3E4F5A6B', '2024-08-05 11:41:12', NULL);
)"));
}

} // namespace

AreaSuite AreaFacturasEmision()
{
    AreaSuite a;
    a.nombre = QStringLiteral("facturas-emision");
    // Has to run after the creation step of the invoices area, which makes the Facturas and
    // FacturasDetalle tables filled here.
    a.crear = crearTablasFacturasEmision;
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas2"), QStringLiteral("01"), formatoSerie);
        // Both registrations are reads: neither handler changes a table, so repeating a call is
        // harmless.
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetEDocumento"), QStringLiteral("01"),
                                     documentoElectronico);
    };
    return a;
}

} // namespace tramonta
