// The print settings of an invoice series as the output step after invoicing reads them, the
// registration data of the electronic-ticket series (resolution, the registration's company,
// branch, operation and generation, the resolution text of the ticket), and the answers of the
// older electronic-invoice registration (and its failures) kept with the invoice. The demo holds one
// registered invoice of the ticket series FTK.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// "A": the page length in inches and the format number of the series.
Recordset ajustesSerie(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(
        QStringLiteral(
            "SELECT CAST(Largo AS REAL) AS LARGO, Formato AS FORMATO FROM SeriesFacturas WHERE Serie = @s"),
        {{QStringLiteral("@s"), ctx.Texto(QStringLiteral("@SERIE")).trimmed()}});
}

// "01": one record per call, the answer's seven fields or a failure's description alone.
Recordset guardarRegistro(ContextoProcedimiento& ctx)
{
    std::vector<Parametro> p = {{QStringLiteral("@Serie"), ctx.Texto(QStringLiteral("@Serie")).trimmed()},
                                {QStringLiteral("@Numero"), ctx.Entero(QStringLiteral("@Numero"))},
                                {QStringLiteral("@Fecha"), QDateTime::currentDateTime()}};
    for (const char* n : {"@Resultado", "@Descripcion", "@IdSat", "@IdSerieSat", "@Cae", "@pSerie",
                          "@pNoDocumento", "@Usuario"})
        p.push_back({QString::fromLatin1(n), ctx.Param(QString::fromLatin1(n))});
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO FacturasRegistro (Serie, Numero, Fecha, Resultado, Descripcion, IdSat, IdSerieSat, Cae, pSerie,
                              pNoDocumento, Usuario)
VALUES (@Serie, @Numero, @Fecha, @Resultado, @Descripcion, @IdSat, @IdSerieSat, @Cae, @pSerie, @pNoDocumento,
        @Usuario))"),
                 p);
    return Recordset({}, {});
}

} // namespace

AreaSuite AreaFacturasRegistro()
{
    AreaSuite a;
    a.nombre = QStringLiteral("registro de facturas");
    a.crear = [](sqlite3* db) {
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE FacturasRegistro (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Fecha DATETIME NOT NULL,
    Resultado TEXT, Descripcion TEXT, IdSat TEXT, IdSerieSat TEXT, Cae TEXT, pSerie TEXT, pNoDocumento TEXT,
    Usuario TEXT);

CREATE TABLE SeriesRegistro (
    Serie TEXT PRIMARY KEY, Resolucion TEXT, SerieRegistro TEXT, Empresa TEXT, Sucursal TEXT, Operacion TEXT,
    Generacion TEXT, Res1 TEXT, Res2 TEXT);
INSERT INTO SeriesRegistro VALUES
    ('FTK', '2024-1-05-123', 'FTK', '1', '1', 'V', '1', 'Resolucion No. 2024-1-05-123 de fecha 05/03/2024',
     'serie FTK del 1 al 50000. Factura sujeta a registro ante la SAT');

INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago) VALUES
    ('FTK', 1, 'F', '2024-08-05 12:10:25', 'PCA', 9109, 1, 'cajero', 'C00003', 'COMERCIAL LA ESPERANZA',
     'GTQ', '224.00', 12, 1);
INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio) VALUES
    ('FTK', 1, 1, 'LLAVE DE CHORRO 1/2 PULGADA', '2', '67.20'),
    ('FTK', 1, 2, 'CINTA TEFLON 3/4', '4', '5.60'),
    ('FTK', 1, 3, 'CODO PVC 1/2 X 90', '12', '5.60');
INSERT INTO FacturasDetalleArticulos VALUES
    ('FTK', 1, 1, 'LLA-012', 'CROMADA', 'PIEZA', 'UNIDAD'),
    ('FTK', 1, 2, 'TEF-034', '', 'ROLLO', 'UNIDAD'),
    ('FTK', 1, 3, 'COD-012', 'OFERTA', 'BOLSA', 'UNIDAD');
)"));
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetFacturas"), QStringLiteral("A"), ajustesSerie);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetFacturas"), QStringLiteral("01"), guardarRegistro);
    };
    return a;
}

} // namespace tramonta
