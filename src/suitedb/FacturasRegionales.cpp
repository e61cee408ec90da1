// The invoices of the Costa Rica, Nicaragua and Honduras series as their print layouts read them
// (qorGetFacturas "09", qorGetFacturasAPHN "01", qorGetFacturaAI 1 and 2), and the demo: one
// invoice of each of the print formats 1, 32, 29, 310 and 311, and a certified invoice of each of
// the FEL formats 300, 251 and 304 for qorGetEDocumento "01".
//
// Prices include the tax. A line's tax per unit is taken out of its price at the invoice's rate,
// unless FacturasLineasTasa gives the line a rate of its own (0: an exempt article). The Honduras
// series carry their printing authorisation (CAI) and range in SeriesHonduras.
#include <optional>

#include "suitedb/Areas.h"
#include "suitedb/LineasFactura.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

using lineas_factura::decimal;
using lineas_factura::p;

// These lists are joined to name the columns of each result, and the rows are joined from matching
// pieces. This one is matched cell by cell by `cliente`.
const QStringList ColumnasCliente = {QStringLiteral("tNit"), QStringLiteral("tNombre"),
                                     QStringLiteral("tDireccion"), QStringLiteral("SERIE_PED"),
                                     QStringLiteral("NUMERO_PED")};
// Matched by `datosHonduras`. Direccion here is the establishment's address; the customer's is
// tDireccion, so the two can stand in the same row.
const QStringList ColumnasHonduras = {QStringLiteral("NombreComercial"),
                                      QStringLiteral("Direccion"),
                                      QStringLiteral("CAI"),
                                      QStringLiteral("hnCorrelativoInicial"),
                                      QStringLiteral("hnCorrelativoFinal"),
                                      QStringLiteral("hnFechaFinal"),
                                      QStringLiteral("NumeroHN"),
                                      QStringLiteral("IdFactura")};
// Matched by the rows of `lineasRegionales`. Precio and Impuesto are per unit, while tlinea is the
// whole line with tax.
const QStringList ColumnasLinea = {
    QStringLiteral("Cantidad"), QStringLiteral("IdArticulo"), QStringLiteral("Descripcion"),
    QStringLiteral("Tipo"),     QStringLiteral("Empaque"),    QStringLiteral("Medida"),
    QStringLiteral("Precio"),   QStringLiteral("Impuesto"),   QStringLiteral("tlinea")};
// What the registration document and its receipt ticket read besides the customer and the lines.
const QStringList ColumnasRegistro = {
    QStringLiteral("eResolucion"), QStringLiteral("eSerie"),      QStringLiteral("eMoneda"),
    QStringLiteral("Fecha"),       QStringLiteral("IVA"),         QStringLiteral("VALOR"),
    QStringLiteral("TOTAL"),       QStringLiteral("eEmpresa"),    QStringLiteral("eSucursal"),
    QStringLiteral("eOperacion"),  QStringLiteral("eGeneracion"), QStringLiteral("IdCliente"),
    QStringLiteral("IdVendedor"),  QStringLiteral("Formato"),     QStringLiteral("eRes1"),
    QStringLiteral("eRes2")};
// Matched by `cambiaria`, for both the one-row header and the listing with items.
const QStringList ColumnasCambiaria = {QStringLiteral("Serie"), QStringLiteral("Numero"),
                                       QStringLiteral("Fecha"), QStringLiteral("Vence"),
                                       QStringLiteral("Total"), QStringLiteral("Usuario")};

// The invoice with its customer and order; no row for one that does not exist.
Recordset encabezadoRegional(ContextoProcedimiento& ctx)
{
    // The name on the customer's record goes before the one stored on the invoice, which serves
    // only when the record gives none. The salesperson falls back to the user who made the
    // invoice. The left joins keep an invoice whose series has no registration or whose order left
    // no conditions, but the joined tables must all exist, including those created by the other
    // invoice areas. IdFactura is SQLite's rowid.
    return ctx.Consultar(QStringLiteral(R"(
SELECT f.rowid AS IdFactura, f.Serie, f.Numero, f.Fecha, f.Valor, f.Impuesto AS Tasa, f.IdUsuario,
       f.SeriePedido, f.NumeroPedido, COALESCE(c.Nombre, f.Nombre) AS tNombre,
       COALESCE(c.Nit, 'CF') AS tNit, COALESCE(c.Direccion, 'CIUDAD') AS tDireccion, k.Vence,
       f.IdCliente, f.IdMoneda, COALESCE(k.IdVendedor, f.IdUsuario) AS IdVendedor, s.Formato,
       r.Resolucion, r.SerieRegistro, r.Empresa, r.Sucursal, r.Operacion, r.Generacion, r.Res1, r.Res2
FROM Facturas f
LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
LEFT JOIN FacturasCondiciones k ON k.Serie = f.Serie AND k.Numero = f.Numero
LEFT JOIN SeriesFacturas s ON s.Serie = f.Serie
LEFT JOIN SeriesRegistro r ON r.Serie = f.Serie
WHERE f.Serie = @s AND f.Numero = @n)"),
                         {p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
                          p("@n", ctx.Entero(QStringLiteral("@Numero")))});
}

// The item columns of each line, in line order; `iva` sums the tax taken out of each line amount.
std::vector<Recordset::Fila> lineasRegionales(ContextoProcedimiento& ctx, const Recordset& f,
                                              Decimal* iva = nullptr)
{
    // Takes the invoice from the header the caller has already read, so `f` must be on a row; the
    // callers test `Fin` first.
    Recordset rs = lineas_factura::LineasConArticulo(ctx, f["Serie"], f["Numero"]);
    const Decimal tasaFactura = decimal(f["Tasa"]);
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        const Decimal cantidad = decimal(rs["Cantidad"]);
        const Decimal precio = decimal(rs["Precio"]).conEscala(2);
        const Decimal tasa = rs["Tasa"].esNulo() ? tasaFactura : decimal(rs["Tasa"]);
        // The rate is a percentage, so 15 becomes a divisor of 1.15: 230.00 gives a net of 200.00
        // and a unit tax of 30.00. The ten decimals in the inner division keep the rate from being
        // cut before the price is divided.
        const Decimal neto = precio.dividido(Decimal(1) + tasa.dividido(Decimal(100), 10), 2);
        const Decimal importe = (cantidad * precio).redondeadoPar(2).conEscala(2);
        // Adds to the caller's sum without resetting it, so the caller must pass it starting at
        // zero. The tax comes from the line amount because unit tax in cents can lose part of it:
        // 5.25 at 12 % holds 0.5625 of tax per unit, which two decimals cannot carry, but 100
        // units make 525.00, whose net of 468.75 leaves exactly 56.25.
        if (iva)
            *iva += importe - importe.dividido(Decimal(1) + tasa.dividido(Decimal(100), 10), 2);
        // The cells follow the order of ColumnasLinea. The unit tax is the price less its rounded
        // net, so net and tax always add back to the printed price.
        filas.push_back({Valor(cantidad.normalizado()), rs["IdArticulo"], rs["Descripcion"], rs["Tipo"],
                         rs["Empaque"], rs["Medida"], Valor(precio), Valor((precio - neto).conEscala(2)),
                         Valor(importe)});
    }
    return filas;
}

// Name, tax number and address already carry the fallbacks of the header query; the order's series
// and number may still be null.
Recordset::Fila cliente(const Recordset& f)
{
    return {f["tNit"], f["tNombre"], f["tDireccion"], f["SeriePedido"], f["NumeroPedido"]};
}

// The header of the registration: the series' registration data (Null for a series that has none),
// the tax of the lines, and the net value that makes up the total with it.
Recordset::Fila registro(const Recordset& f, const Decimal& iva)
{
    // The total is the amount stored on the invoice, not a sum of the lines, and the net is what
    // remains after the tax. IVA and VALOR therefore always make up TOTAL. For the demo invoice
    // FTK 1 the lines give 14.40 + 2.40 + 7.20 = 24.00 of tax, so 224.00 leaves 200.00 net.
    const Decimal total = decimal(f["Valor"]).conEscala(2);
    return {f["Resolucion"],
            f["SerieRegistro"],
            f["IdMoneda"],
            f["Fecha"],
            Valor(iva.conEscala(2)),
            Valor((total - iva).conEscala(2)),
            Valor(total),
            f["Empresa"],
            f["Sucursal"],
            f["Operacion"],
            f["Generacion"],
            f["IdCliente"],
            f["IdVendedor"],
            f["Formato"],
            f["Res1"],
            f["Res2"]};
}

// qorGetFacturas "09": one row per item, each carrying the customer, the order and what the
// registration reads; the regional layouts read the same rows.
Recordset facturaRegional(ContextoProcedimiento& ctx)
{
    // The same sequence, customer, registration, line, has to be followed when the rows are put
    // together below.
    const QStringList columnas = ColumnasCliente + ColumnasRegistro + ColumnasLinea;
    Recordset f = encabezadoRegional(ctx);
    if (f.Fin())
        return Recordset(columnas, {});
    Decimal iva;
    // Must run before `registro`, which needs the tax of all the lines; that is why the lines are
    // collected first and joined to the header afterwards.
    std::vector<Recordset::Fila> ls = lineasRegionales(ctx, f, &iva);
    const Recordset::Fila r = registro(f, iva);
    std::vector<Recordset::Fila> filas;
    // An invoice without lines gives no rows at all, so its header data is not returned either.
    for (Recordset::Fila& l : ls) {
        Recordset::Fila fila = cliente(f);
        fila.insert(fila.end(), r.begin(), r.end());
        fila.insert(fila.end(), l.begin(), l.end());
        filas.push_back(std::move(fila));
    }
    return Recordset(columnas, std::move(filas));
}

// What the Honduras invoice adds: the establishment, the authorisation and the fiscal number.
std::optional<Recordset::Fila> datosHonduras(ContextoProcedimiento& ctx, const Recordset& f)
{
    // Serie is the primary key of SeriesHonduras, so there is one row at most.
    Recordset h = ctx.Consultar(
        QStringLiteral(
            "SELECT NombreComercial, Direccion, CAI, Prefijo, CorrelativoInicial, CorrelativoFinal, "
            "FechaFinal FROM SeriesHonduras WHERE Serie = @s"),
        {p("@s", f["Serie"])});
    // The empty result leaves the decision to the caller: `facturaHonduras` returns no rows, while
    // `cambiariaLineas` goes on with null cells.
    if (h.Fin())
        return std::nullopt;
    const QString prefijo = h["Prefijo"].aTexto();
    // Pads the number to eight digits behind the series' prefix: 42 with 000-001-01- becomes
    // 000-001-01-00000042. The width is a minimum, so a longer number is not cut. The two ends of
    // the range and the invoice's own number all pass through here and so share one format.
    auto correlativo = [&](long long n) {
        return prefijo + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    };
    // The last date goes out as text already in day/month/year order, such as 31/12/2026, and not
    // as a date value.
    return Recordset::Fila{h["NombreComercial"],
                           h["Direccion"],
                           h["CAI"],
                           Valor(correlativo(h["CorrelativoInicial"].aEntero())),
                           Valor(correlativo(h["CorrelativoFinal"].aEntero())),
                           Valor(h["FechaFinal"].aFechaHora().date().toString(QStringLiteral("dd/MM/yyyy"))),
                           Valor(correlativo(f["Numero"].aEntero())),
                           f["IdFactura"]};
}

// qorGetFacturasAPHN "01": the rows of "09" with the Honduras columns; no row for an invoice of a
// series without authorisation.
Recordset facturaHonduras(ContextoProcedimiento& ctx)
{
    // Has no registration block, so the tax total of the lines is not asked for below.
    const QStringList columnas = ColumnasCliente + ColumnasHonduras + ColumnasLinea;
    Recordset f = encabezadoRegional(ctx);
    if (f.Fin())
        return Recordset(columnas, {});
    // Read once for the invoice and copied into each row, since it does not depend on the line.
    const std::optional<Recordset::Fila> hn = datosHonduras(ctx, f);
    if (!hn)
        return Recordset(columnas, {});
    std::vector<Recordset::Fila> filas;
    // The loop works on the returned vector itself, which lives until the loop ends, so the
    // references to its rows stay valid.
    for (Recordset::Fila& l : lineasRegionales(ctx, f)) {
        Recordset::Fila fila = cliente(f);
        fila.insert(fila.end(), hn->begin(), hn->end());
        fila.insert(fila.end(), l.begin(), l.end());
        filas.push_back(std::move(fila));
    }
    return Recordset(columnas, std::move(filas));
}

// Builds the six header cells shared by options 1 and 2, so the form's header and its listing
// cannot disagree on the due date or the total.
Recordset::Fila cambiaria(const Recordset& f)
{
    // Without credit terms the bill falls due on the day of the invoice.
    const QDateTime fecha = f["Fecha"].aFechaHora();
    // The fallback drops the time of day: an invoice of 2024-08-05 10:30:15 without a stored due
    // date falls due at 2024-08-05 00:00. Only Vence is looked at; credit days kept without a date
    // do not move it, unlike in option "D" of qorGetFacturas.
    const QDateTime vence =
        f["Vence"].esNulo() ? QDateTime(fecha.date(), QTime(0, 0)) : f["Vence"].aFechaHora();
    return {f["Serie"],    f["Numero"], Valor(fecha), Valor(vence), Valor(decimal(f["Valor"]).conEscala(2)),
            f["IdUsuario"]};
}

// qorGetFacturaAI 2: the bill of exchange's header, one row.
Recordset cambiariaEncabezado(ContextoProcedimiento& ctx)
{
    // The lines are not read here, so an invoice without any still gives its one header row.
    Recordset f = encabezadoRegional(ctx);
    if (f.Fin())
        return Recordset(ColumnasCambiaria, {});
    return Recordset(ColumnasCambiaria, {cambiaria(f)});
}

// qorGetFacturaAI 1: what the bill-of-exchange form lists, one row per item with the header, the
// customer and the Honduras columns.
Recordset cambiariaLineas(ContextoProcedimiento& ctx)
{
    // The order of the four lists is the order in which the parts are appended in the loop below.
    const QStringList columnas = ColumnasCambiaria + ColumnasCliente + ColumnasHonduras + ColumnasLinea;
    Recordset f = encabezadoRegional(ctx);
    if (f.Fin())
        return Recordset(columnas, {});
    // For a series without authorisation the block is filled with as many nulls as
    // ColumnasHonduras has names. Leaving it out would shift the item cells under the Honduras
    // columns. IdFactura belongs to this block, so it is null as well in that case.
    const Recordset::Fila hn =
        datosHonduras(ctx, f).value_or(Recordset::Fila(ColumnasHonduras.size(), Valor()));
    std::vector<Recordset::Fila> filas;
    for (Recordset::Fila& l : lineasRegionales(ctx, f)) {
        Recordset::Fila fila = cambiaria(f);
        const Recordset::Fila c = cliente(f);
        // Goes through pointers so that the three parts are not copied into the list first; their
        // order must match `columnas`, after the header cells already in `fila`.
        for (const Recordset::Fila* parte : std::initializer_list<const Recordset::Fila*>{&c, &hn, &l})
            fila.insert(fila.end(), parte->begin(), parte->end());
        filas.push_back(std::move(fila));
    }
    return Recordset(columnas, std::move(filas));
}

// Creates only SeriesHonduras and fills tables that other areas own, so those must have been
// created first, FacturasCondiciones among them.
void crearTablasFacturasRegionales(sqlite3* db)
{
    // Series already present keep their own settings because of OR IGNORE; the other inserts are
    // plain and fail on a duplicate key. The invoice amounts are written out, not computed, so a
    // change to a demo line needs the same change in Valor: CR1 has 2 x 7345.00 + 3 x 1130.00 =
    // 18080.00. `registro` takes the net from that stored amount, so a mismatch would show up
    // there.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT OR IGNORE INTO SeriesFacturas (Serie, Descripcion, Formato, Largo) VALUES
    ('CR1', 'FACTURA COSTA RICA', 1, 11),
    ('CR32', 'FACTURA COSTA RICA CAJA EXPRESS', 32, 11),
    ('NIC', 'FACTURA NICARAGUA', 29, 11),
    ('HN1', 'FACTURA HONDURAS', 310, 11),
    ('HNC', 'FACTURA CAMBIARIA HONDURAS', 311, 11),
    ('FELP', 'FACTURA ELECTRONICA CARTA', 300, 11),
    ('FELD', 'FACTURA ELECTRONICA DOS COPIAS', 251, 11),
    ('FELC', 'FACTURA ELECTRONICA CONSOLAS', 304, 11);

CREATE TABLE SeriesHonduras (
    Serie TEXT PRIMARY KEY, NombreComercial TEXT, Direccion TEXT, CAI TEXT, Prefijo TEXT,
    CorrelativoInicial INTEGER, CorrelativoFinal INTEGER, FechaFinal DATETIME);
INSERT INTO SeriesHonduras VALUES
    ('HN1', 'FERRETERIA TRAMONTA', 'BOULEVARD MORAZAN, EDIFICIO TORRE LIBERTAD, LOCAL 5, TEGUCIGALPA',
     '35A1B2-C3D4E5-F60718-293A4B-5C6D7E-8F', '000-001-01-', 1, 5000, '2026-12-31 00:00:00'),
    ('HNC', 'FERRETERIA TRAMONTA', 'BOULEVARD MORAZAN, EDIFICIO TORRE LIBERTAD, LOCAL 5, TEGUCIGALPA',
     '9B8C7D-6E5F40-312A2B-3C4D5E-6F7081-92', '000-001-01-', 1, 2000, '2026-12-31 00:00:00');

INSERT INTO Clientes VALUES
    ('CR0001', 'COMERCIAL LA SABANA, S.A.', '3-101-123456', 'SAN JOSE, CALLE 5, AVENIDAS 2 Y 4'),
    ('NI0001', 'DISTRIBUIDORA LEON', 'J0310000012345', 'LEON, DE LA CATEDRAL 2 C. AL SUR'),
    ('HN0001', 'CONSTRUCCIONES DEL VALLE, S. DE R.L.', '08019012345678', 'COLONIA PALMIRA, TEGUCIGALPA');

INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago) VALUES
    ('CR1', 1, 'F', '2024-08-05 09:12:40', 'PCA', 9101, 1, 'vendedor1', 'CR0001', 'COMERCIAL LA SABANA, S.A.',
     'CRC', '18080.00', 13, 1),
    ('CR32', 1, 'F', '2024-08-05 09:40:02', 'PCB', 9102, 2, 'vendedor1', 'C00001', 'CONSUMIDOR FINAL',
     'CRC', '5650.00', 13, 1),
    ('NIC', 1, 'F', '2024-08-05 10:05:31', 'PCA', 9103, 1, 'vendedor2', 'NI0001', 'DISTRIBUIDORA LEON',
     'NIO', '1955.00', 15, 1),
    ('HN1', 42, 'F', '2024-08-05 10:30:15', 'PCA', 9104, 1, 'vendedor2', 'HN0001',
     'CONSTRUCCIONES DEL VALLE, S. DE R.L.', 'HNL', '1300.00', 15, 1),
    ('HNC', 7, 'F', '2024-07-31 16:20:45', 'PCA', 9105, 1, 'vendedor2', 'HN0001',
     'CONSTRUCCIONES DEL VALLE, S. DE R.L.', 'HNL', '7130.00', 15, 1),
    ('FELP', 1, 'F', '2024-08-05 11:02:10', 'PCA', 9106, 1, 'cajero', 'C00003', 'COMERCIAL LA ESPERANZA',
     'GTQ', '1512.50', 12, 1),
    ('FELD', 1, 'F', '2024-08-05 11:20:33', 'PCA', 9107, 1, 'cajero', 'C00004', 'MARIA JOSE PEREZ LOPEZ',
     'GTQ', '262.50', 12, 1),
    ('FELC', 1, 'F', '2024-08-05 11:45:09', 'PCA', 9108, 1, 'cajero', 'C00005', 'ABARROTERIA SAN JUAN',
     'GTQ', '645.00', 12, 1);

INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio) VALUES
    ('CR1', 1, 1, 'CEMENTO GRIS 50 KG', '2', '7345.00'),
    ('CR1', 1, 2, 'CLAVO DE 2 PULGADAS (KILO)', '3', '1130.00'),
    ('CR32', 1, 1, 'TUBO PVC 1/2 PULGADA X 6 M', '10', '565.00'),
    ('NIC', 1, 1, 'CEMENTO CANAL 42.5 KG', '4', '460.00'),
    ('NIC', 1, 2, 'ALAMBRE DE AMARRE (LIBRA)', '2', '57.50'),
    ('HN1', 42, 1, 'CEMENTO BIJAO 42.5 KG', '5', '230.00'),
    ('HN1', 42, 2, 'LIBRO ESCOLAR DE MATEMATICAS', '1', '150.00'),
    ('HNC', 7, 1, 'LAMINA DE ZINC CALIBRE 28 X 12 PIES', '20', '345.00'),
    ('HNC', 7, 2, 'CLAVO PARA LAMINA (LIBRA)', '5', '46.00'),
    ('FELP', 1, 1, 'CEMENTO GRIS UGC 42.5 KG', '10', '98.75'),
    ('FELP', 1, 2, 'BLOCK DE CONCRETO 15X20X40', '100', '5.25'),
    ('FELD', 1, 1, 'PINTURA LATEX BLANCA GALON', '2', '118.75'),
    ('FELD', 1, 2, 'BROCHA DE 3 PULGADAS', '1', '25.00'),
    ('FELC', 1, 1, 'ARROZ BLANCO QUINTAL', '1', '395.00'),
    ('FELC', 1, 2, 'FRIJOL NEGRO ARROBA', '2', '125.00');

INSERT INTO FacturasDetalleArticulos VALUES
    ('CR1', 1, 1, 'CEM-050', '', 'SACO', 'UNIDAD'),
    ('CR1', 1, 2, 'CLA-002', 'OFERTA', 'BOLSA', 'KILO'),
    ('CR32', 1, 1, 'PVC-012', '', 'TUBO', 'UNIDAD'),
    ('NIC', 1, 1, 'CEM-425', '', 'SACO', 'UNIDAD'),
    ('NIC', 1, 2, 'ALA-016', '', 'ROLLO', 'LIBRA'),
    ('HN1', 42, 1, 'CEM-425', '', 'SACO', 'UNIDAD'),
    ('HN1', 42, 2, 'LIB-101', '', 'PIEZA', 'UNIDAD'),
    ('HNC', 7, 1, 'LAM-028', '', 'LAMINA', 'UNIDAD'),
    ('HNC', 7, 2, 'CLA-LAM', '', 'BOLSA', 'LIBRA'),
    ('FELP', 1, 1, 'CEM-425', '', 'SACO', 'UNIDAD'),
    ('FELP', 1, 2, 'BLK-152', 'OFERTA', 'PALETA', 'UNIDAD'),
    ('FELD', 1, 1, 'PIN-LTX', '', 'GALON', 'UNIDAD'),
    ('FELD', 1, 2, 'BRO-003', '', 'PIEZA', 'UNIDAD'),
    ('FELC', 1, 1, 'ARR-100', '', 'QUINTAL', 'LIBRA'),
    ('FELC', 1, 2, 'FRI-025', 'OFERTA', 'ARROBA', 'LIBRA');

-- Books are exempt from the Honduras sales tax.
INSERT INTO FacturasLineasTasa VALUES ('HN1', 42, 2, '0');

-- The bill of exchange falls due thirty days after its invoice.
INSERT INTO FacturasCondiciones (Serie, Numero, Dias, Pago, Vence) VALUES
    ('HNC', 7, 30, 'CREDITO', '2024-08-30 00:00:00');

INSERT INTO FacturasFEL VALUES
    ('FELP', 1, '6C3E1A7B', 1618033988, '6C3E1A7B-0F1E-4D2C-8B3A-5E6F7A8B9C0D', '2024-08-05 11:03:02', NULL),
    ('FELD', 1, '2B7D4E9F', 1414213562, '2B7D4E9F-3A2B-4C1D-9E8F-7A6B5C4D3E2F', '2024-08-05 11:21:15', NULL),
    ('FELC', 1, '8E5F2C1D', 1732050807, '8E5F2C1D-6B7A-4F3E-A1B2-C3D4E5F60718', '2024-08-05 11:45:50', NULL);
)"));
}

} // namespace

// As with the other areas, this only describes the work; the caller decides when `crear` and
// `registrar` run.
AreaSuite AreaFacturasRegionales()
{
    AreaSuite a;
    a.nombre = QStringLiteral("facturas-regionales");
    a.crear = crearTablasFacturasRegionales;
    a.registrar = [] {
        // The readers already have the signature the registry is given, so they are passed
        // directly, without a wrapping lambda.
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas"), QStringLiteral("09"), facturaRegional);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturasAPHN"), QStringLiteral("01"),
                                     facturaHonduras);
        // The two options answer the same invoice at different grain: "1" gives a row per item and
        // "2" a single row, both with the header cells from `cambiaria`.
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturaAI"), QStringLiteral("1"), cambiariaLineas);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturaAI"), QStringLiteral("2"),
                                     cambiariaEncabezado);
    };
    return a;
}

} // namespace tramonta
