// The invoice as the dot-matrix forms read it: one row per invoice line carrying the header columns,
// option "D" with the customer columns named with a "t" and the breakdown into base units, option
// "O" with the plain customer columns and the line value. Articles, credit terms, salesperson and
// delivery are kept beside the invoice where the order brought them (the demo invoices of the form
// series); an invoice made at the till without them reads as a cash sale of one unit per line.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// Only a null cell takes the default, so calls can be nested to try a second column before a fixed
// word, as PAGO and IdVendedor do below.
QString texto(const Valor& v, const QString& defecto = {})
{
    return v.esNulo() ? defecto : v.aTexto();
}

// Reads the header once and then the lines, and builds one row per line by position. The first
// sixteen columns are common to both options and `opcionD` chooses the tail. A column added to one
// list needs its cell at the same place in the row, or the values after it land under the wrong
// names.
Recordset leerFactura(ContextoProcedimiento& ctx, bool opcionD)
{
    using namespace ayudas_suite;
    const QString serie = ctx.Texto(QStringLiteral("@SERIE")).trimmed();
    const long long numero = ctx.Entero(QStringLiteral("@NUMERO"));
    // The left joins keep the invoice when it has no customer, payment type or conditions row;
    // those columns then come back null and are given defaults below. FacturasCondiciones is keyed
    // by series and number, so its join cannot multiply the header row.
    Recordset e = ctx.Consultar(QStringLiteral(R"(
SELECT f.Serie, f.Numero, f.Fecha, f.SeriePedido, f.NumeroPedido, f.IdUsuario, f.IdCliente, f.Nombre,
       f.Impuesto AS Tasa, c.Nit, c.Direccion, t.Descripcion AS TipoPago,
       k.Dias, k.Pago, k.IdVendedor, k.Vence, k.Entrega, k.Instrucciones, k.Desglozar, k.IdTipoPrecio
FROM Facturas f
LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
LEFT JOIN TiposPagoCaja t ON t.IdTipoPago = f.IdTipoPago
LEFT JOIN FacturasCondiciones k ON k.Serie = f.Serie AND k.Numero = f.Numero
WHERE f.Serie = @s AND f.Numero = @n)"),
                                {p("@s", serie), p("@n", numero)});
    QStringList columnas = {"SERIE",     "NUMERO",     "Fecha",        "Entrega",
                            "PED_ID",    "DIAS",       "PAGO",         "IdVendedor",
                            "Cantidad",  "IdArticulo", "Articulo",     "Presentacion",
                            "SImpuesto", "tImpuesto",  "Precio_Final", "Impuesto"};
    // Each tail must stay in step with the matching insert inside the line loop: fourteen cells
    // for "D", five for the other option.
    if (opcionD)
        columnas += {"Vence",         "tNit",         "tNombre",      "tDireccion", "tCliente",
                     "Instrucciones", "Hora_Operado", "Hora_Impreso", "Desglozar",  "IdTipoPrecio",
                     "Factor",        "Base",         "Tipo",         "PSImpuesto"};
    else
        columnas += {"Nit", "Nombre", "Direccion", "IdCliente", "Valor"};
    // An unknown invoice still returns the option's column names, with no rows, and leaves before
    // any header cell is read.
    if (e.Fin())
        return Recordset(columnas, {});

    const QDateTime fecha = e["Fecha"].aFechaHora();
    const long long dias = e["Dias"].esNulo() ? 0 : e["Dias"].aEntero();
    // This one fallback serves twice: as the customer's address, and as the delivery place when
    // the order kept none.
    const QString direccion = texto(e["Direccion"], QStringLiteral("CIUDAD"));
    // A stored due date wins over the credit days. Without one the days are added to the invoice's
    // date and time, so zero days makes it due at the moment of the invoice.
    const Valor vence = e["Vence"].esNulo() ? Valor(fecha.addDays(dias)) : e["Vence"];
    // The order of choice is the stored payment text, then CREDITO when there are credit days,
    // then the description of the payment type, then CONTADO. The upper-casing applies to
    // whichever was chosen.
    const QString pago = texto(e["Pago"], dias > 0 ? QStringLiteral("CREDITO")
                                                   : texto(e["TipoPago"], QStringLiteral("CONTADO")))
                             .toUpper();

    // A line without a row in FacturasArticulos is kept with null article columns, which the loop
    // replaces. The ordering by line fixes the order in which the rows are returned.
    Recordset d = ctx.Consultar(QStringLiteral(R"(
SELECT d.Linea, d.Descripcion, d.Cantidad, d.Precio, a.IdArticulo, a.Articulo, a.Presentacion, a.Factor,
       a.Base, a.Tipo, a.Tasa
FROM FacturasDetalle d
LEFT JOIN FacturasArticulos a ON a.Serie = d.Serie AND a.Numero = d.Numero AND a.Linea = d.Linea
WHERE d.Serie = @s AND d.Numero = @n ORDER BY d.Linea)"),
                                {p("@s", serie), p("@n", numero)});
    std::vector<Recordset::Fila> filas;
    const Decimal cien(100);
    // Only `d` advances here; `e` stays on its single row, so the header cells repeat on each
    // line.
    for (; !d.Fin(); d.Siguiente()) {
        // Prices are kept with tax; the forms print them both ways.
        const Decimal tasa = decimal(d["Tasa"], decimal(e["Tasa"]));
        // Turns a percentage into the factor contained in a price with tax: 15 gives 1.15. A line
        // rate of 0, which the demo stores for its third article, gives 1 and therefore no tax.
        const Decimal divisor = (cien + tasa).dividido(cien, 6);
        const Decimal cantidad = decimal(d["Cantidad"]);
        const Decimal precioFinal = decimal(d["Precio"]);
        // The unit price keeps four decimals while line amounts keep two. At 15 %, 138.00 / 1.15
        // is 120.0000, which leaves 18.00 of tax per unit.
        const Decimal precioSinImpuesto = precioFinal.dividido(divisor, 4);
        const Decimal valor = (cantidad * precioFinal).redondeadoPar(2);
        // The net comes from the rounded line value, not from the unit net times the quantity, and
        // the line's tax is the difference, so both always add up to the value. In the demo 1.5 x
        // 552.00 is 828.00, which at 15 % splits into 720.00 and 108.00.
        const Decimal sinImpuesto = valor.dividido(divisor, 2);
        // Also stands in for Base and Tipo below, so a line with no article data reads as UNIDAD
        // in all three.
        const QString presentacion = texto(d["Presentacion"], QStringLiteral("UNIDAD"));
        // The sixteen common cells, in the order of `columnas`. A line without an article gets a
        // code made from its line number, such as GEN-3, and its own description as the article
        // name. An invoice with no order shows a lone "-" as PED_ID.
        Recordset::Fila f = {
            Valor(serie),
            Valor(numero),
            Valor(fecha),
            Valor(texto(e["Entrega"], direccion)),
            Valor(texto(e["SeriePedido"]) + QStringLiteral("-") + texto(e["NumeroPedido"])),
            Valor(dias),
            Valor(pago),
            Valor(texto(e["IdVendedor"], texto(e["IdUsuario"]))),
            Valor(cantidad),
            Valor(texto(d["IdArticulo"], QStringLiteral("GEN-%1").arg(d["Linea"].aEntero()))),
            Valor(texto(d["Articulo"], texto(d["Descripcion"]))),
            Valor(presentacion),
            Valor(sinImpuesto),
            Valor(valor - sinImpuesto),
            Valor(precioFinal),
            Valor(precioFinal - precioSinImpuesto)};
        // Hora_Operado is the invoice's own date, while Hora_Impreso is the clock at the time of
        // this call, so reading the same invoice twice gives different values there.
        if (opcionD) {
            f.insert(f.end(),
                     {vence, Valor(texto(e["Nit"], QStringLiteral("CF"))), e["Nombre"], Valor(direccion),
                      e["IdCliente"], Valor(texto(e["Instrucciones"])), Valor(fecha),
                      Valor(QDateTime::currentDateTime()), Valor(texto(e["Desglozar"], QStringLiteral("N"))),
                      Valor(texto(e["IdTipoPrecio"], QStringLiteral("P"))),
                      Valor(decimal(d["Factor"], Decimal(1))), Valor(texto(d["Base"], presentacion)),
                      Valor(texto(d["Tipo"], presentacion)), Valor(precioSinImpuesto)});
        } else {
            // `valor` is the line amount with tax, the sum of the SImpuesto and tImpuesto cells
            // above.
            f.insert(f.end(), {Valor(texto(e["Nit"], QStringLiteral("CF"))), e["Nombre"], Valor(direccion),
                               e["IdCliente"], Valor(valor)});
        }
        filas.push_back(std::move(f));
    }
    return Recordset(columnas, std::move(filas));
}

// One printed invoice of each form series, three lines each; series 11, 35, 37 and 38 in lempiras
// (15 % tax) with base units, 19 in cordobas (15 %), 15 and 25 at 12 %.
void crearTablasFacturasMatriz(sqlite3* db)
{
    // DemoFormas holds one row per form series and is dropped at the end. Facturas, Clientes and
    // FacturasDetalle must exist beforehand, and the customers must be loaded, because the inner
    // join on Clientes leaves out the invoice of a missing one. Valor starts at 0 and is set from
    // the lines once they are in: 276.00 + 828.00 + 25.50 = 1129.50.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE FacturasCondiciones (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL,
    Dias INTEGER NOT NULL DEFAULT 0, Pago TEXT, IdVendedor TEXT, Vence DATETIME,
    Entrega TEXT, Instrucciones TEXT, Desglozar TEXT NOT NULL DEFAULT 'N', IdTipoPrecio TEXT,
    PRIMARY KEY (Serie, Numero));
CREATE TABLE FacturasArticulos (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Linea INTEGER NOT NULL,
    IdArticulo TEXT NOT NULL, Articulo TEXT NOT NULL, Presentacion TEXT NOT NULL,
    Factor DECIMAL_TEXT(18,4) NOT NULL DEFAULT 1, Base TEXT, Tipo TEXT, Tasa DECIMAL_TEXT(9,2),
    PRIMARY KEY (Serie, Numero, Linea));

CREATE TEMP TABLE DemoFormas (Serie TEXT, Tasa DECIMAL_TEXT(9,2), Cliente TEXT, Dias INTEGER, Desglozar TEXT,
                              TipoPrecio TEXT, Pedido INTEGER);
INSERT INTO DemoFormas VALUES
    ('FM11', 15, 'C00002', 30, 'S', 'N', 9011), ('FM15', 12, 'C00003', 0, 'N', 'P', 9015),
    ('FM19', 15, 'C00004', 15, 'N', 'P', 9019), ('FM25', 12, 'C00005', 0, 'N', 'P', 9025),
    ('FM35', 15, 'C00002', 0, 'N', 'P', 9035), ('FM37', 15, 'C00003', 30, 'S', 'N', 9037),
    ('FM38', 15, 'C00005', 0, 'N', 'P', 9038);

INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
SELECT f.Serie, 1, 'F', '2024-08-05 10:15:30', 'PCA', f.Pedido, 1, 'admin', f.Cliente, c.Nombre, 'GTQ', 0,
       f.Tasa, 1
FROM DemoFormas f JOIN Clientes c ON c.IdCliente = f.Cliente;

INSERT INTO FacturasCondiciones (Serie, Numero, Dias, Pago, IdVendedor, Vence, Entrega, Instrucciones,
                                 Desglozar, IdTipoPrecio)
SELECT Serie, 1, Dias, CASE WHEN Dias > 0 THEN 'CREDITO' ELSE 'CONTADO' END, 'V07',
       CASE WHEN Dias > 0 THEN datetime('2024-08-05', '+' || Dias || ' days') END,
       'BODEGA CENTRAL', 'ENTREGAR EN HORARIO DE OFICINA', Desglozar, TipoPrecio
FROM DemoFormas;

INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio)
SELECT Serie, 1, 1, 'JABON DE TOCADOR', 2, 138.00 FROM DemoFormas
UNION ALL SELECT Serie, 1, 2, 'ACEITE VEGETAL', 1.5, 552.00 FROM DemoFormas
UNION ALL SELECT Serie, 1, 3, 'AZUCAR BLANCA 1 LB', 3, 8.50 FROM DemoFormas;

INSERT INTO FacturasArticulos (Serie, Numero, Linea, IdArticulo, Articulo, Presentacion, Factor, Base, Tipo,
                               Tasa)
SELECT Serie, 1, 1, 'A-100', 'JABON DE TOCADOR', 'CAJA 12 U', 12, 'UNIDAD', 'UNIDAD', Tasa FROM DemoFormas
UNION ALL SELECT Serie, 1, 2, 'B-2040', 'ACEITE VEGETAL', 'FARDO 24 U', 24, 'BOTELLA', 'BOTELLA 1 L', Tasa
    FROM DemoFormas
UNION ALL SELECT Serie, 1, 3, 'C-7', 'AZUCAR BLANCA 1 LB', 'BOLSA', 1, 'BOLSA', 'BOLSA', 0 FROM DemoFormas;

UPDATE Facturas SET Valor = (SELECT ROUND(SUM(d.Cantidad * d.Precio), 2) FROM FacturasDetalle d
                             WHERE d.Serie = Facturas.Serie AND d.Numero = Facturas.Numero)
WHERE Serie IN (SELECT Serie FROM DemoFormas);
DROP TABLE DemoFormas;
)"));
}

} // namespace

// Only fills in the descriptor; no table is created and no option registered until the caller runs
// `crear` and `registrar`. The regional invoices also read and fill FacturasCondiciones, so this
// area's tables have to be created before theirs.
AreaSuite AreaFacturasMatriz()
{
    AreaSuite a;
    a.nombre = QStringLiteral("facturas de forma continua");
    a.crear = crearTablasFacturasMatriz;
    a.registrar = [] {
        // Both options share one reader and differ only in the flag, so a change to the common
        // columns reaches both sets of forms.
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas"), QStringLiteral("D"),
                                     [](ContextoProcedimiento& ctx) { return leerFactura(ctx, true); });
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas"), QStringLiteral("O"),
                                     [](ContextoProcedimiento& ctx) { return leerFactura(ctx, false); });
    };
    return a;
}

} // namespace tramonta
