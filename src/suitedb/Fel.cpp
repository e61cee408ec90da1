// The Guatemala FEL documents as the server hands them to the document builder (qorGetFelV2): the
// issuer, the header of each invoice, note and special invoice with its receiver, complement and
// addendum columns, their lines, and the issuer's phrases. The demo rows give one document of each
// kind the certifier knows; an invoice made at a cash register is read from the invoices themselves.
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// Issuer and header columns; the note and special-invoice columns ride along for every kind.
const char* const kEncabezado = R"(
d.Tipo, d.Exportacion, d.NitEspecial, d.TipoPrecio, d.FelE, d.Vence, d.Fecha, d.Moneda,
e.Establecimiento, e.EMail, e.Nit, e.NombreComercial, e.RazonSocial, e.Direccion, e.CodigoPostal,
e.Municipio, e.Departamento, e.CodigoE,
d.Identidad, d.tNit, d.tNombre, d.tDireccion, d.FEIdTipoDocumento,
d.FechaFac, d.Cae, d.FelNumero, d.FelSerie, d.montoISR, d.Nif, d.Intcoterm,
d.Referencia, d.NumeroPedido, d.tTipoPago, d.tVendedor, d.CodigoCliente, d.TelefonoCliente,
d.Instrucciones, d.Usuario, d.OCCliente, d.HechoPor, d.CodigoProveedor, d.TelefonoProveedor)";

// Each name carries the alias l, so a query that pastes this list must join FelDocumentosLineas
// under that alias. lineasFel uses it alone and especial puts it after kEncabezado.
// lineasFacturaCaja builds the same eight columns by hand, in the same order, so a column added
// here has to be added there too.
const char* const kLineas = R"(
l.Cantidad, l.Codigo, l.Descripcion, l.DescripcionP, l.Precio_Final, l.Total, l.montoGravable,
l.montoImpuesto)";

// The class is bound as a value, but filtro is pasted into the statement as SQL, so it has to be
// one of the constants kPorSerie or kPorId and never text taken from a parameter. The issuer comes
// in through a CROSS JOIN without a condition: the header is a single row only as long as
// FelEmisor holds a single row. A second issuer would double each header, and an empty table would
// make it vanish.
Recordset encabezadoFel(ContextoProcedimiento& ctx, const char* clase, const char* filtro)
{
    using namespace ayudas_suite;
    // The two-argument form of arg fills %1 and %2 in one pass, so nothing inside the pasted
    // column list is taken for a placeholder. @n serves both filters, as the document number with
    // kPorSerie and as the document id with kPorId, which leaves @s unused.
    return ctx.Consultar(QStringLiteral("SELECT %1 FROM FelDocumentos d CROSS JOIN FelEmisor e "
                                        "WHERE d.Clase = @c AND %2")
                             .arg(QLatin1String(kEncabezado), QLatin1String(filtro)),
                         {p("@c", Valor(clase)), p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
                          p("@n", ctx.Entero(QStringLiteral("@Numero")))});
}

// Takes the same class and filter as encabezadoFel, so a header and its lines are found by the
// same key. The class condition also counts when the filter is the id: id 6 belongs to a special
// invoice, so asking for it with class NCDA returns no rows. A document without lines gives an
// empty result too, because the join is an inner one.
Recordset lineasFel(ContextoProcedimiento& ctx, const char* clase, const char* filtro)
{
    using namespace ayudas_suite;
    // The ORDER BY is what fixes the order of the lines, since SQL promises none without it. The
    // columns leave out Linea itself, so a reader can tell the order only from the sequence of the
    // rows.
    return ctx.Consultar(QStringLiteral("SELECT %1 FROM FelDocumentos d JOIN FelDocumentosLineas l "
                                        "ON l.IdDocumento = d.IdDocumento WHERE d.Clase = @c AND %2 "
                                        "ORDER BY l.Linea")
                             .arg(QLatin1String(kLineas), QLatin1String(filtro)),
                         {p("@c", Valor(clase)), p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
                          p("@n", ctx.Entero(QStringLiteral("@Numero")))});
}

// Identifies one document only together with the class that the queries add in front, since the
// table's uniqueness is on Clase, Serie and Numero. The alias d must stand for FelDocumentos in
// the query that receives it.
const char* const kPorSerie = "d.Serie = @s AND d.Numero = @n";
// For the notes, whose @Numero carries IdDocumento and not the number printed on the note: 501
// reads the credit note NC 1, while a 1 would look for document id 1, which has class FAC and so
// is not found among the notes.
const char* const kPorId = "d.IdDocumento = @n";

// Decides where an invoice is read from. Options "1" and "2" both ask it, which keeps header and
// lines on the same source. FA 1001 has a FAC row in FelDocumentos and is read from there; FELB 2
// has none, so it is read from Facturas and FacturasDetalle.
bool esDocumentoFel(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // Only the existence of a row matters, so the query selects a constant, and a result already
    // at its end means that there is no such document. The class is fixed to FAC, so a note or
    // special invoice with the same series and number does not count.
    return !ctx.Consultar(
                   QStringLiteral(
                       "SELECT 1 FROM FelDocumentos WHERE Clase = 'FAC' AND Serie = @s AND Numero = @n"),
                   {p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
                    p("@n", ctx.Entero(QStringLiteral("@Numero")))})
                .Fin();
}

// An invoice made at the cash register (qorSetPedidos "K") is a plain invoice to its customer's NIT.
Recordset encabezadoFacturaCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // Returns the columns of kEncabezado under the same names and in the same order, with NULL
    // where a register invoice has nothing to give, so the caller need not know which source
    // answered. The customer and payment type are LEFT JOINs to keep an invoice that lacks them:
    // without a customer row the NIT reads 'CF' and the address 'CIUDAD', while the name is the
    // one stored on the invoice. For FELB 2 the reference becomes 'PCB-9003'.
    return ctx.Consultar(QStringLiteral(R"(
SELECT 'FACT' AS Tipo, 'NO' AS Exportacion, 'NO' AS NitEspecial, 'G' AS TipoPrecio, NULL AS FelE, NULL AS Vence,
    f.Fecha, f.IdMoneda AS Moneda,
    e.Establecimiento, e.EMail, e.Nit, e.NombreComercial, e.RazonSocial, e.Direccion, e.CodigoPostal,
    e.Municipio, e.Departamento, e.CodigoE,
    NULL AS Identidad, COALESCE(c.Nit, 'CF') AS tNit, f.Nombre AS tNombre, COALESCE(c.Direccion, 'CIUDAD') AS tDireccion,
    'NIT' AS FEIdTipoDocumento,
    NULL AS FechaFac, NULL AS Cae, NULL AS FelNumero, NULL AS FelSerie, NULL AS montoISR, NULL AS Nif,
    NULL AS Intcoterm,
    f.SeriePedido || '-' || f.NumeroPedido AS Referencia, f.NumeroPedido, t.Descripcion AS tTipoPago,
    NULL AS tVendedor, f.IdCliente AS CodigoCliente, NULL AS TelefonoCliente, NULL AS Instrucciones,
    f.IdUsuario AS Usuario, NULL AS OCCliente, NULL AS HechoPor, NULL AS CodigoProveedor,
    NULL AS TelefonoProveedor
FROM Facturas f CROSS JOIN FelEmisor e
LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
LEFT JOIN TiposPagoCaja t ON t.IdTipoPago = f.IdTipoPago
WHERE f.Serie = @s AND f.Numero = @n)"),
                         {p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
                          p("@n", ctx.Entero(QStringLiteral("@Numero")))});
}

// Its lines, with the tax the prices include at the invoice's rate, to the cent.
Recordset lineasFacturaCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // The join to Facturas brings the tax rate, a percentage held once per invoice, onto each
    // line. Being an inner join, it returns nothing for detail rows whose invoice does not exist.
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT d.Linea, d.Descripcion, d.Cantidad, d.Precio, f.Impuesto FROM FacturasDetalle d
JOIN Facturas f ON f.Serie = d.Serie AND f.Numero = d.Numero
WHERE d.Serie = @s AND d.Numero = @n ORDER BY d.Linea)"),
                                 {p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
                                  p("@n", ctx.Entero(QStringLiteral("@Numero")))});
    // The rows are computed here and not in SQL, so that the amounts stay in Decimal and are not
    // worked out in SQLite's binary floating point, where cents could drift.
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        // The detail table may hold a quantity such as '10' without decimals; it is given two
        // places here, like the DECIMAL_TEXT(18,2) columns that lineasFel reads.
        const Decimal cantidad = rs["Cantidad"].aDecimal().conEscala(2);
        const Decimal precio = rs["Precio"].aDecimal().conEscala(2);
        // Only a missing rate falls back to 12 percent. A stored rate of 0 is kept, and then the
        // taxable amount equals the total and the tax is zero.
        const Decimal tasa = rs["Impuesto"].esNulo() ? Decimal(12) : rs["Impuesto"].aDecimal();
        // Quantity and price have two places each, so their product can have four. It is brought
        // to the cent before the tax is split off, because the split must add up to the total that
        // is shown.
        const Decimal total = (cantidad * precio).redondeadoPar(2).conEscala(2);
        // The price already includes the tax, so the taxable part is the total divided by one plus
        // the rate, not the total less 12 percent. For FELB 2, 10 x 100.50 gives 1005.00, and
        // 1005.00 / 1.12 gives 897.32. The rate keeps ten places in its own division so that a
        // fractional percentage is not cut short before it is used.
        const Decimal gravable = total.dividido(Decimal(1) + tasa.dividido(Decimal(100), 10), 2).conEscala(2);
        // The tax is what remains of the total and is not computed from the rate, so both parts
        // add up exactly: 1005.00 - 897.32 = 107.68. Rounding each on its own could leave them a
        // cent apart. The query reads no article code, so the line number makes one, "L1" for the
        // first line. The values go by position and must follow the column names given to the
        // Recordset below.
        filas.push_back({Valor(cantidad), Valor(QStringLiteral("L%1").arg(rs["Linea"].aEntero())),
                         Valor(rs["Descripcion"].textoONada()), Valor::Nulo(), Valor(precio), Valor(total),
                         Valor(gravable), Valor((total - gravable).conEscala(2))});
    }
    // An invoice without lines still returns these column names, with no rows under them.
    return Recordset({QStringLiteral("Cantidad"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"),
                      QStringLiteral("DescripcionP"), QStringLiteral("Precio_Final"), QStringLiteral("Total"),
                      QStringLiteral("montoGravable"), QStringLiteral("montoImpuesto")},
                     std::move(filas));
}

// 8: the special invoice, one row per line carrying the header too; the line's amounts stand in
// the header's montoImpuesto and Precio_Final.
Recordset especial(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    // The lines are an inner join, so a special invoice without lines returns no header either.
    // Header amounts repeat on each row: montoISR belongs to the document and must be read once,
    // not added up over the rows. FE 4001 has one line, so it gives one row, with 44.64 as
    // montoISR beside the line's 892.86 and 107.14.
    return ctx.Consultar(
        QStringLiteral("SELECT %1, %2 FROM FelDocumentos d CROSS JOIN FelEmisor e "
                       "JOIN FelDocumentosLineas l ON l.IdDocumento = d.IdDocumento "
                       "WHERE d.Clase = 'FESP' AND %3 ORDER BY l.Linea")
            .arg(QLatin1String(kEncabezado), QLatin1String(kLineas), QLatin1String(kPorSerie)),
        {p("@s", ctx.Texto(QStringLiteral("@Serie")).trimmed()),
         p("@n", ctx.Entero(QStringLiteral("@Numero")))});
}

// Lines are tied to their document by IdDocumento alone and no foreign key checks it, so the
// documents are inserted with explicit ids that the line rows repeat.
void crearTablasFel(sqlite3* db)
{
    // The tables are created without IF NOT EXISTS, so the script is meant for a database that
    // does not have them yet. In the taxed demo lines the taxable amount and the tax add up to the
    // total, as 80.36 + 9.64 = 90.00 does; exempt lines carry the whole total as taxable and 0.00
    // as tax. Nothing in the schema enforces this, so new rows have to keep it.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE FelEmisor (
    Nit TEXT, NombreComercial TEXT, RazonSocial TEXT, Establecimiento TEXT, EMail TEXT,
    Direccion TEXT, CodigoPostal TEXT, Municipio TEXT, Departamento TEXT, CodigoE TEXT);
INSERT INTO FelEmisor VALUES ('12345678', 'TRAMONTA', 'DISTRIBUIDORA TRAMONTA, SOCIEDAD ANÓNIMA', '1',
    'facturacion@tramonta.example', '5a. Avenida 10-25 Zona 9, Edificio Tramonta', '01009', 'GUATEMALA',
    'GUATEMALA', 'EXP0001');

-- Amounts are kept as decimal text (TEXT affinity, read back as decimals) so that they come back with
-- their two places, as a numeric(18,2) column of the server does.
CREATE TABLE FelFrases (Orden INTEGER PRIMARY KEY, Valor TEXT NOT NULL);
INSERT INTO FelFrases VALUES (1, '1,1'), (2, '1,2');

-- Clase is the kind the certification asks for: FAC and FESP by series and number, NCDA by the
-- note's id (IdDocumento).
CREATE TABLE FelDocumentos (
    IdDocumento INTEGER PRIMARY KEY, Clase TEXT NOT NULL, Serie TEXT, Numero INTEGER,
    Tipo TEXT NOT NULL, Exportacion TEXT, NitEspecial TEXT, TipoPrecio TEXT, FelE TEXT, Vence DATE,
    Fecha DATETIME NOT NULL, Moneda TEXT NOT NULL,
    Identidad TEXT, tNit TEXT, tNombre TEXT, tDireccion TEXT, FEIdTipoDocumento TEXT,
    FechaFac DATE, Cae TEXT, FelNumero TEXT, FelSerie TEXT, montoISR DECIMAL_TEXT(18,2), Nif TEXT,
    Intcoterm TEXT,
    Referencia TEXT, NumeroPedido TEXT, tTipoPago TEXT, tVendedor TEXT, CodigoCliente TEXT,
    TelefonoCliente TEXT, Instrucciones TEXT, Usuario TEXT, OCCliente TEXT, HechoPor TEXT,
    CodigoProveedor TEXT, TelefonoProveedor TEXT,
    UNIQUE (Clase, Serie, Numero));
CREATE TABLE FelDocumentosLineas (
    IdDocumento INTEGER NOT NULL, Linea INTEGER NOT NULL, Cantidad DECIMAL_TEXT(18,2) NOT NULL, Codigo TEXT,
    Descripcion TEXT, DescripcionP TEXT, Precio_Final DECIMAL_TEXT(18,2), Total DECIMAL_TEXT(18,2),
    montoGravable DECIMAL_TEXT(18,2), montoImpuesto DECIMAL_TEXT(18,2),
    PRIMARY KEY (IdDocumento, Linea));

INSERT INTO FelDocumentos (IdDocumento, Clase, Serie, Numero, Tipo, Exportacion, NitEspecial, TipoPrecio,
    FelE, Vence, Fecha, Moneda, Identidad, tNit, tNombre, tDireccion, FEIdTipoDocumento, FechaFac, Cae,
    FelNumero, FelSerie, montoISR, Nif, Intcoterm, Referencia, NumeroPedido, tTipoPago, tVendedor,
    CodigoCliente, TelefonoCliente, Instrucciones, Usuario, OCCliente, HechoPor, CodigoProveedor,
    TelefonoProveedor) VALUES
-- a plain invoice to a registered customer; the name carries an ampersand and double quotes
(1, 'FAC', 'FA', 1001, 'FACT', 'NO', NULL, 'G', NULL, '2027-01-14', '2026-12-15 10:30:00', 'GTQ',
    NULL, '7654321K', 'Comercial López & Hijos "El Éxito"', '12 Calle 3-40 Zona 1, Mixco', 'NIT',
    NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    'PED-7731', '7731', 'CONTADO', 'MARÍA PÉREZ', 'C-0042', '2233-4455', 'Entregar en bodega ]]> no antes de las 8',
    'cajero1', 'OC-889', NULL, NULL, NULL),
-- a plain invoice to the final consumer
(2, 'FAC', 'FA', 1002, 'FACT', 'NO', NULL, 'G', NULL, NULL, '2026-12-15 11:05:09', 'GTQ',
    NULL, 'CF', 'CONSUMIDOR FINAL', 'CIUDAD', 'NIT',
    NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    'PED-7732', '7732', 'CONTADO', 'MARÍA PÉREZ', 'C-0001', '', '', 'cajero1', '', NULL, NULL, NULL),
-- an export invoice, exempt prices, with an address longer than the export complement carries
(3, 'FAC', 'FX', 2001, 'FACT', 'SI', NULL, 'N', NULL, NULL, '2026-12-15 12:00:00', 'USD',
    NULL, 'US-4471', 'Pacific Imports LLC', '1200 Harbor Boulevard, Suite 300, Long Beach, California 90802, United States',
    'EXT', NULL, NULL, NULL, NULL, NULL, 'US4471', 'FOB',
    'PED-7733', '7733', 'CREDITO 30 DIAS', 'JUAN GÓMEZ', 'C-0310', '+1 562 555 0100', 'Embarque por Puerto Quetzal',
    'cajero1', 'PO-5521', NULL, NULL, NULL),
-- a bill-of-exchange invoice that is also an export
(4, 'FAC', 'FC', 3001, 'FCAM', 'SI', NULL, 'N', '1', '2027-02-13', '2026-12-15 12:30:00', 'USD',
    NULL, 'CR-3101', 'Importadora Tica, S.A.', 'Avenida Central 45, San José, Costa Rica', 'EXT',
    NULL, NULL, NULL, NULL, NULL, 'CR3101', 'CIF',
    'PED-7734', '7734', 'CREDITO 60 DIAS', 'JUAN GÓMEZ', 'C-0311', '+506 2222 3333', '', 'cajero1', 'OC-12',
    NULL, NULL, NULL),
-- a bill-of-exchange invoice at home, exempt prices with the company's exemption scenario
(5, 'FAC', 'FC', 3002, 'FCAM', 'NO', NULL, 'N', '5', '2027-01-29', '2026-12-15 13:00:00', 'GTQ',
    NULL, '5544332', 'Cooperativa Agrícola San Juan, R.L.', 'Aldea San Juan, Chimaltenango', 'NIT',
    NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    'PED-7735', '7735', 'CREDITO 45 DIAS', 'MARÍA PÉREZ', 'C-0120', '7839-1122', '', 'cajero1', '', NULL, NULL, NULL),
-- a credit note on the first invoice
(501, 'NCDA', 'NC', 1, 'NCRE', NULL, 'NO', 'G', NULL, NULL, '2026-12-15 14:00:00', 'GTQ',
    NULL, '7654321K', 'Comercial López & Hijos "El Éxito"', '12 Calle 3-40 Zona 1, Mixco', 'NIT',
    '2026-12-15', '6D9A3C1E-7B2F-4A10-9C3E-5F8D2B7A1C40', '2054047248', '6D9A3C1E', NULL, NULL, NULL,
    'DEV-0091', NULL, NULL, NULL, 'C-0042', '2233-4455', NULL, NULL, NULL, 'supervisor1', NULL, NULL),
-- a payment note on the same invoice: no taxes, no complement
(502, 'NCDA', 'NA', 1, 'NABN', NULL, 'NO', 'G', NULL, NULL, '2026-12-15 14:30:00', 'GTQ',
    NULL, '7654321K', 'Comercial López & Hijos "El Éxito"', '12 Calle 3-40 Zona 1, Mixco', 'CUI',
    '2026-12-15', '6D9A3C1E-7B2F-4A10-9C3E-5F8D2B7A1C40', '2054047248', '6D9A3C1E', NULL, NULL, NULL,
    'ABN-0007', NULL, NULL, NULL, 'C-0042', '2233-4455', NULL, NULL, NULL, 'supervisor1', NULL, NULL),
-- a special invoice to a supplier known by his identity document
(6, 'FESP', 'FE', 4001, 'FESP', 'NO', NULL, 'G', NULL, NULL, '2026-12-15 15:00:00', 'GTQ',
    '2547896320101', NULL, 'José Ajú Tzoc', 'Caserío Chuicutama, Nahualá, Sololá', 'CUI',
    NULL, NULL, NULL, NULL, '44.64', NULL, NULL,
    'COMPRA-0015', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'cajero1', 'P-0015', '5566-7788'),
-- a small taxpayer's invoice
(7, 'FAC', 'FP', 5001, 'FPEQ', 'NO', NULL, 'G', NULL, NULL, '2026-12-15 16:00:00', 'GTQ',
    NULL, '3322110', 'Tienda La Esquinita', '4a. Calle 2-15, Antigua Guatemala', 'NIT',
    NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    'PED-7736', '7736', 'CONTADO', 'MARÍA PÉREZ', 'C-0500', '', '', 'cajero1', '', NULL, NULL, NULL);

INSERT INTO FelDocumentosLineas VALUES
(1, 1, '2.00', 'CAF-500', 'Café tostado molido 500 g', NULL, '45.00', '90.00', '80.36', '9.64'),
(1, 2, '1.00', 'AZU-2K', 'Azúcar refinada <2 kg>', NULL, '28.50', '28.50', '25.45', '3.05'),
(1, 3, '3.00', 'GAL-12', 'Galletas surtidas 12 u.', NULL, '12.00', '36.00', '32.14', '3.86'),
(2, 1, '1.00', 'AGU-600', 'Agua pura 600 ml', NULL, '5.00', '5.00', '4.46', '0.54'),
(3, 1, '100.00', 'CAF-EXP', 'Café oro exportación saco 46 kg', 'Green coffee, 46 kg bag', '180.00', '18000.00', '18000.00', '0.00'),
(3, 2, '20.00', 'CAR-EXP', 'Cardamomo verde caja 10 kg', 'Green cardamom, 10 kg box', '95.50', '1910.00', '1910.00', '0.00'),
(4, 1, '50.00', 'AZU-EXP', 'Azúcar crudo saco 50 kg', 'Raw sugar, 50 kg bag', '32.00', '1600.00', '1600.00', '0.00'),
(5, 1, '10.00', 'FER-45', 'Fertilizante 15-15-15 quintal', NULL, '310.00', '3100.00', '3100.00', '0.00'),
(501, 1, '1.00', 'AZU-2K', 'Devolución azúcar refinada 2 kg', NULL, '28.50', '28.50', '25.45', '3.05'),
(502, 1, '1.00', 'ABONO', 'Abono a factura FA-1001', NULL, '50.00', '50.00', NULL, NULL),
(6, 1, '1.00', 'MAI-QQ', 'Maíz blanco, 10 quintales', NULL, '1000.00', '1000.00', '892.86', '107.14'),
(7, 1, '4.00', 'PAN-DUL', 'Pan dulce surtido', NULL, '2.50', '10.00', '10.00', '0.00');
)"));
}

} // namespace

// Only describes the area: the tables are made when crear is called with a database, and the
// options of qorGetFelV2 are known once registrar has run.
AreaSuite AreaFel()
{
    AreaSuite a;
    a.nombre = QStringLiteral("fel");
    a.crear = crearTablasFel;
    a.registrar = [] {
        const QString proc = QStringLiteral("qorGetFelV2");
        // The header of an invoice. FelDocumentos has precedence: a series and number present
        // there as FAC are never looked up among the register's invoices.
        RegistrarOpcionProcedimiento(proc, QStringLiteral("1"), [](ContextoProcedimiento& ctx) {
            return esDocumentoFel(ctx) ? encabezadoFel(ctx, "FAC", kPorSerie) : encabezadoFacturaCaja(ctx);
        });
        // Must make the same choice as option "1"; otherwise the header of one source could be
        // paired with the lines of the other.
        RegistrarOpcionProcedimiento(proc, QStringLiteral("2"), [](ContextoProcedimiento& ctx) {
            return esDocumentoFel(ctx) ? lineasFel(ctx, "FAC", kPorSerie) : lineasFacturaCaja(ctx);
        });
        // The phrases belong to the issuer, so no document parameter is read. Orden decides their
        // sequence: '1,1' comes before '1,2'.
        RegistrarOpcionProcedimiento(proc, QStringLiteral("3"), [](ContextoProcedimiento& ctx) {
            return ctx.Consultar(QStringLiteral("SELECT Valor FROM FelFrases ORDER BY Orden"));
        });
        // Options "5" and "6" are the header and the lines of a note, both found by its id. There
        // is no fallback to the register's invoices here, so an unknown id gives an empty result.
        RegistrarOpcionProcedimiento(proc, QStringLiteral("5"), [](ContextoProcedimiento& ctx) {
            return encabezadoFel(ctx, "NCDA", kPorId);
        });
        RegistrarOpcionProcedimiento(proc, QStringLiteral("6"), [](ContextoProcedimiento& ctx) {
            return lineasFel(ctx, "NCDA", kPorId);
        });
        // Header and lines come together in this one option, so the special invoice has no second
        // option for its lines.
        RegistrarOpcionProcedimiento(proc, QStringLiteral("8"), especial);
    };
    return a;
}

} // namespace tramonta
