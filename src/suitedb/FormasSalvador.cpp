// The reads of the El Salvador report forms: qorGetFESalvador 9 (invoice and tax-credit voucher)
// and 24 (export invoice), one row per item with the header columns, for the demo documents of the
// DTE area (FSV-1001 format 41, CSV-2001 format 40, XSV-5001 format 42), whose series print
// through these forms.
//
// A row's `Precio` and `TLinea` are the prices the document states: with the tax for an invoice
// and an export invoice, without it for a tax-credit voucher, whose rows also carry the tax per
// unit (`Impuesto`) and the document's VAT perception (`Percepcion`), as its DTE does. The invoice
// total (`TOTAL`) is what the DTE charges, the perception included.
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

void crearTablasFormasSalvador(sqlite3* db)
{
    EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT OR IGNORE INTO SeriesFacturas (Serie, Descripcion, Formato, Largo) VALUES
    ('CSV', 'COMPROBANTE DE CREDITO FISCAL DTE', 40, 11),
    ('FSV', 'FACTURA DTE', 41, 11),
    ('XSV', 'FACTURA DE EXPORTACION DTE', 42, 11);
CREATE TABLE FormasDte (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Usuario TEXT, Vence DATETIME,
    Total DECIMAL_TEXT(18,2), tNit TEXT, PRIMARY KEY (Serie, Numero));
INSERT INTO FormasDte VALUES
    ('FSV', 1001, 'vendedor2', '2024-07-30 00:00:00.000', '26.05', '04567890-1'),
    ('CSV', 2001, 'vendedor2', '2024-08-29 00:00:00.000', '79.22', '06140101951015 / 2345678'),
    ('XSV', 5001, 'vendedor1', '2024-08-01 00:00:00.000', '113.30', 'A12345678');
-- Each line's total with the tax and without it, to the cent.
CREATE TABLE FormasDteLineas (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Linea INTEGER NOT NULL, TLinea DECIMAL_TEXT(18,2),
    TLineaNeta DECIMAL_TEXT(18,2), PRIMARY KEY (Serie, Numero, Linea));
INSERT INTO FormasDteLineas VALUES
    ('FSV', 1001, 1, '22.60', '20.00'), ('FSV', 1001, 2, '3.45', '3.05'),
    ('CSV', 2001, 1, '22.60', '20.00'), ('CSV', 2001, 2, '56.50', '50.00'),
    ('XSV', 5001, 1, '110.00', '110.00'), ('XSV', 5001, 2, '3.30', '3.30');
)"));
}

Recordset forma(ContextoProcedimiento& ctx, const QString& tipos)
{
    Recordset rs = ctx.Consultar(
        QStringLiteral(
            "SELECT d.Serie, d.Numero, d.Fecha, d.IdDocumento, d.Control, f.Total AS TOTAL, f.Usuario, "
            "d.reNombre AS tNombre, d.reDireccion AS tDireccion, f.tNit, e.RazonSocial AS RAZONSOCIAL, "
            "e.DireccionRS, e.nit, e.nrc, f.Vence AS VENCE, l.Cantidad, l.Descripcion, "
            "l.Precio_Final AS Precio, t.TLinea, l.Impuesto, d.Percepcion, l.Precio AS PrecioNeto, "
            "t.TLineaNeta, d.TipoDTE "
            "FROM DteDocumentos d CROSS JOIN DteEmisor e "
            "JOIN FormasDte f ON f.Serie = d.Serie AND f.Numero = d.Numero "
            "JOIN DteLineas l ON l.Serie = d.Serie AND l.Numero = d.Numero "
            "JOIN FormasDteLineas t ON t.Serie = l.Serie AND t.Numero = l.Numero AND t.Linea = l.Linea "
            "WHERE d.Serie = @s AND d.Numero = @n AND d.TipoDTE IN (") +
            tipos + QStringLiteral(") ORDER BY l.Linea"),
        {{QStringLiteral("@s"), Valor(ctx.Texto(QStringLiteral("@Serie")))},
         {QStringLiteral("@n"), Valor(ctx.Entero(QStringLiteral("@Numero")))}});
    // A tax-credit voucher states its prices without the tax.
    QStringList columnas = rs.Columnas();
    const qsizetype precio = columnas.indexOf(QStringLiteral("Precio"));
    const qsizetype linea = columnas.indexOf(QStringLiteral("TLinea"));
    const qsizetype netas = columnas.indexOf(QStringLiteral("PrecioNeto"));
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        const Recordset::VistaFila leida = rs.TodasLasFilas()[size_t(filas.size())];
        Recordset::Fila f(leida.begin(), leida.end());
        if (rs["TipoDTE"].textoONada() == QLatin1String("03")) {
            f[size_t(precio)] = f[size_t(netas)];
            f[size_t(linea)] = f[size_t(netas + 1)];
        }
        f.resize(size_t(netas));
        filas.push_back(std::move(f));
    }
    columnas = columnas.mid(0, netas);
    return Recordset(columnas, std::move(filas));
}

} // namespace

AreaSuite AreaFormasSalvador()
{
    AreaSuite a;
    a.nombre = QStringLiteral("formas-salvador");
    a.crear = crearTablasFormasSalvador;
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetFESalvador");
        RegistrarOpcionProcedimiento(get, QStringLiteral("9"), [](ContextoProcedimiento& ctx) {
            return forma(ctx, QStringLiteral("'01', '03'"));
        });
        RegistrarOpcionProcedimiento(get, QStringLiteral("24"), [](ContextoProcedimiento& ctx) {
            return forma(ctx, QStringLiteral("'11'"));
        });
    };
    return a;
}

} // namespace tramonta
