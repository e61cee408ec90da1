// El Salvador electronic documents: the header and item reads of qorGetFESalvador that the DTE
// document is built from. One demo document of each type: an invoice (01), a tax credit voucher
// (03), a remittance note (04), a credit note (05), a retention voucher (07), an export invoice (11)
// and an excluded-subject invoice (14).
//
// The certification state and its record: qorGetFESalvador 5 answers the state (fError) of one
// document, 8 its stored signing answer with the reception's data; qorSetFESalvador keeps every
// stored text in DteIntercambios, in the order stored. The state is DteEstados' row when there is
// one (tests and the demo may set any value there, Null included); a signing answer whose status
// is "OK" makes it 3 (signed) and a reception "PROCESADO" 4 (received). Without a row a document
// that exists is 2 (to be signed) and one that does not is 1, with the reason in Error.
#include <QDateTime>
#include <optional>

#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// The statements are plain CREATE TABLE without IF NOT EXISTS, so the script needs a database that
// does not hold these tables yet. DteEstados and DteIntercambios are left empty: until something
// is stored, estado answers 2 for each demo document.
void crearTablasDteSalvador(sqlite3* db)
{
    // A type name containing TEXT gives a SQLite column text affinity, so the DECIMAL_TEXT amounts
    // keep their digits as written: '11.30' does not become 11.3. In DteLineas the final price is
    // the price plus its tax, per unit: 10 + 1.30 = 11.30, and 1.017699 + 0.132301 = 1.15. The
    // credit note's NumCCF and the retention voucher's NumeroRE repeat the IdDocumento of the
    // voucher CSV 2001, so a change to that code has to be made in all three places.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE DteEmisor (
    nit TEXT, nrc TEXT, RazonSocial TEXT, codActividad TEXT, descActividad TEXT,
    FESVTipoEstablecimiento TEXT, Region1Code TEXT, LocalityCode TEXT, DireccionRS TEXT,
    telefono TEXT, correo TEXT);
INSERT INTO DteEmisor VALUES
    ('06142803901121', '1234567', 'DISTRIBUIDORA TRAMONTA EL SALVADOR, S.A. DE C.V.', '46900',
     'Venta al por mayor de otros productos', '01', '06', '14',
     'Calle El Progreso 3520, Colonia Escalón, San Salvador', '22604000', 'facturas@tramonta.com.sv');

CREATE TABLE DteDocumentos (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, TipoDTE TEXT NOT NULL,
    Dias INTEGER, Percepcion DECIMAL_TEXT(18,4), FESVTipoDTE TEXT, Control TEXT, IdDocumento TEXT,
    Fecha DATETIME, TipoCCF TEXT, NumCCF TEXT, FechaCCF DATETIME,
    FEIDTipoDocumento TEXT, FENumeroDocumento TEXT, reNit TEXT, reNrc TEXT, reIdActividad TEXT,
    reActividad TEXT, Actividad TEXT, reNombre TEXT, expPais TEXT, expPaisNombre TEXT,
    expPersona INTEGER, reDireccion TEXT, reDepartamento TEXT, reMunicipio TEXT, reTelefono TEXT,
    reMail TEXT,
    TipoRE TEXT, GeneracionRE INTEGER, NumeroRE TEXT, FechaRe DATETIME, Monto DECIMAL_TEXT(18,2),
    CodigoRetencion TEXT, IvaRetenido DECIMAL_TEXT(18,2), Descripcion TEXT,
    PRIMARY KEY (Serie, Numero));

CREATE TABLE DteLineas (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Linea INTEGER NOT NULL, tipoItem INTEGER,
    Cantidad DECIMAL_TEXT(18,4), Descripcion TEXT, Precio_Final DECIMAL_TEXT(18,6), Precio DECIMAL_TEXT(18,6),
    Impuesto DECIMAL_TEXT(18,6), PRIMARY KEY (Serie, Numero, Linea));

INSERT INTO DteDocumentos (Serie, Numero, TipoDTE, Dias, Percepcion, FESVTipoDTE, Control,
    IdDocumento, Fecha, FEIDTipoDocumento, FENumeroDocumento, reNit, reNrc, reIdActividad,
    reActividad, reNombre, reDireccion, reDepartamento, reMunicipio, reTelefono, reMail) VALUES
    ('FSV', 1001, '01', 0, 0, '01', 'DTE-01-M001P001-000000000001001',
     '5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01', '2024-07-30 14:05:09.000', '13', '04567890-1',
     NULL, NULL, NULL, NULL, 'MARÍA JOSÉ HERNÁNDEZ', 'Col. Miramonte, Pasaje 3 #12',
     '06', '14', '77001122', 'maria.hernandez@example.com'),
    ('CSV', 2001, '03', 30, '0.125', '03', 'DTE-03-M001P001-000000000002001',
     '8B2C4E61-1D7A-4C33-B5E2-7F0A9C3D2E02', '2024-07-30 09:41:00.000', NULL, NULL,
     '06140101951015', '2345678', '47190', 'Venta al por menor de otros productos',
     'FERRETERÍA "EL BUEN PRECIO", S.A. DE C.V.', 'Av. Las Magnolias 210, local 4', '05', '01',
     '22889900', 'compras@elbuenprecio.com.sv'),
    ('RSV', 3001, '04', 0, 0, '04', 'DTE-04-M001P001-000000000003001',
     '1F3A5C70-2E8B-4D44-86F3-8A1B0D4E3F03', '2024-07-31 08:00:00.000', NULL, NULL,
     '06140101951015', '2345678', '47190', 'Venta al por menor de otros productos',
     'FERRETERÍA "EL BUEN PRECIO", S.A. DE C.V.', 'Av. Las Magnolias 210, local 4', '05', '01',
     '22889900', 'compras@elbuenprecio.com.sv'),
    ('XSV', 5001, '11', 0, 0, '11', 'DTE-11-M001P001-000000000005001',
     '3A5C7E92-4F0D-4F66-A815-AC3D2F6A5B05', '2024-08-01 16:20:00.000', '37', 'A12345678',
     NULL, NULL, NULL, NULL, 'IMPORTADORA DEL ISTMO, S.A.', 'Zona 10, 5a Avenida 12-30, Guatemala',
     NULL, NULL, '50222334455', 'pedidos@istmo.example.com');
UPDATE DteDocumentos SET expPais = 'GT', expPaisNombre = 'GUATEMALA', expPersona = 1
    WHERE Serie = 'XSV';

INSERT INTO DteDocumentos (Serie, Numero, TipoDTE, Dias, Percepcion, FESVTipoDTE, Control,
    IdDocumento, Fecha, TipoCCF, NumCCF, FechaCCF, reNit, reNrc, reIdActividad, reActividad,
    reNombre, reDireccion, reDepartamento, reMunicipio, reTelefono, reMail) VALUES
    ('NSV', 4001, '05', 0, 0, '05', 'DTE-05-M001P001-000000000004001',
     '2E4B6D81-3F9C-4E55-97A4-9B2C1E5F4A04', '2024-08-02 10:15:00.000', '03',
     '8B2C4E61-1D7A-4C33-B5E2-7F0A9C3D2E02', '2024-07-30 00:00:00.000', '06140101951015',
     '2345678', '47190', 'Venta al por menor de otros productos',
     'FERRETERÍA "EL BUEN PRECIO", S.A. DE C.V.', 'Av. Las Magnolias 210, local 4', '05', '01',
     '22889900', 'compras@elbuenprecio.com.sv');

-- The retention voucher and the excluded-subject invoice are read by number alone.
INSERT INTO DteDocumentos (Serie, Numero, TipoDTE, Dias, Percepcion, FESVTipoDTE, Control,
    IdDocumento, Fecha, FEIDTipoDocumento, FENumeroDocumento, reNrc, Actividad, reNombre,
    reDireccion, reDepartamento, reMunicipio, reTelefono, reMail, TipoRE, GeneracionRE, NumeroRE,
    FechaRe, Monto, CodigoRetencion, IvaRetenido, Descripcion) VALUES
    ('CRSV', 6001, '07', 0, 0, '07', 'DTE-07-M001P001-000000000006001',
     '4B6D8FA3-5A1E-4A77-B926-BD4E3A7B6C06', '2024-08-05 11:00:00.000', '36', '06140101951015',
     '2345678', 'Venta al por menor de otros productos',
     'FERRETERÍA "EL BUEN PRECIO", S.A. DE C.V.', 'Av. Las Magnolias 210, local 4', '05', '01',
     '22889900', 'compras@elbuenprecio.com.sv', '03', 2,
     '8B2C4E61-1D7A-4C33-B5E2-7F0A9C3D2E02', '2024-07-30 00:00:00.000', '20.00', '22', '0.20',
     'Retención IVA 1% sobre crédito fiscal'),
    ('FSE', 7001, '14', 0, 0, '14', 'DTE-14-M001P001-000000000007001',
     '5C7E9AB4-6B2F-4B88-8A37-CE5F4B8C7D07', '2024-08-06 15:30:00.000', '13', '012345678',
     NULL, NULL, 'JUAN PÉREZ', 'Cantón El Rosario, Santa Tecla', '05', '01', '70112233',
     'juan.perez@example.com', NULL, NULL, NULL, NULL, '150.00', NULL, NULL,
     'Servicio de mantenimiento de jardines');

INSERT INTO DteLineas VALUES
    ('FSV', 1001, 1, 1, '2', 'CEMENTO GRIS 42.5 KG', '11.30', '10', '1.30'),
    ('FSV', 1001, 2, 1, '3', 'CLAVO DE 2" (LIBRA)', '1.15', '1.017699', '0.132301'),
    ('CSV', 2001, 1, 1, '2', 'CEMENTO GRIS 42.5 KG', '11.30', '10', '1.30'),
    ('CSV', 2001, 2, 1, '10', 'VARILLA DE HIERRO 3/8"', '5.65', '5', '0.65'),
    ('RSV', 3001, 1, 1, '20', 'BLOCK DE CONCRETO 15X20X40', '0.565', '0.5', '0.065'),
    ('NSV', 4001, 1, 1, '1', 'CEMENTO GRIS 42.5 KG (DEVOLUCION)', '11.30', '10', '1.30'),
    ('XSV', 5001, 1, 1, '100', 'CAFÉ ORO EN GRANO (QUINTAL)', '1.10', '1.10', '0'),
    ('XSV', 5001, 2, 1, '3', 'MIEL DE ABEJA (GALÓN)', '1.10', '1.10', '0');

CREATE TABLE DteEstados (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, TipoDTE TEXT NOT NULL, fError INTEGER, Error TEXT,
    PRIMARY KEY (Serie, Numero, TipoDTE));
CREATE TABLE DteIntercambios (
    IdIntercambio INTEGER PRIMARY KEY, Opcion INTEGER NOT NULL, TipoDTE TEXT, Serie TEXT, Numero INTEGER,
    JSonDTE TEXT, JSonFirmado TEXT, JSonRespuesta TEXT, JSonEnviado TEXT, Respuesta TEXT, Recibido TEXT,
    Fecha DATETIME);
)"));
}

// Builds the parameters that identify a document in the queries below. The caller gives the name
// of the parameter holding the type because it is not spelled the same everywhere: firmado reads
// "@TipoDte", estado and guardarDte "@TipoDTE".
std::vector<Parametro> documento(ContextoProcedimiento& ctx, const char* tipo)
{
    // The order series, number, type is relied on by position: estado composes its message from
    // p[0] to p[2], and guardarDte appends its own parameters after these three and later picks
    // one by index.
    return {{QStringLiteral("@s"), Valor(ctx.Texto(QStringLiteral("@Serie")))},
            {QStringLiteral("@n"), Valor(ctx.Entero(QStringLiteral("@Numero")))},
            {QStringLiteral("@t"), Valor(ctx.Texto(QString::fromLatin1(tipo)))}};
}

// Option 5: the certification state.
Recordset estado(ContextoProcedimiento& ctx)
{
    // The same three parameters serve both queries below, and the message when neither finds
    // anything.
    const std::vector<Parametro> p = documento(ctx, "@TipoDTE");
    Recordset fijado = ctx.Consultar(QStringLiteral("SELECT fError, Error FROM DteEstados "
                                                    "WHERE Serie = @s AND Numero = @n AND TipoDTE = @t"),
                                     p);
    // What counts is that there is a row, not what it holds: a row whose fError is NULL is
    // answered as it is and does not fall through to the 2 or 1 worked out below.
    if (!fijado.Fin())
        return fijado;
    // The type takes part in the search, so a series and number that exist under another type
    // count as a document that does not exist.
    const bool existe = !ctx.Consultar(QStringLiteral("SELECT 1 AS x FROM DteDocumentos "
                                                      "WHERE Serie = @s AND Numero = @n AND TipoDTE = @t"),
                                       p)
                             .Fin();
    // The same names and order as the DteEstados query, so the caller reads one shape of answer
    // whether the state was stored or worked out here.
    const QStringList columnas = {QStringLiteral("fError"), QStringLiteral("Error")};
    if (existe)
        return Recordset(columnas, {{Valor(2LL), Valor()}});
    // The first arg fills %1 with the type and %2 with the series, the second fills %3 with the
    // number: type 01, series FSV and number 9 end in "01 FSV-9".
    return Recordset(columnas,
                     {{Valor(1LL), Valor(QStringLiteral("No existe el documento electrónico %1 %2-%3")
                                             .arg(p[2].valor.aTexto(), p[0].valor.aTexto())
                                             .arg(p[1].valor.aEntero()))}});
}

// Option 8: the last signing answer stored, with the document's date, type and generation code.
Recordset firmado(ContextoProcedimiento& ctx)
{
    // The signing answer comes from a subquery instead of a join, so a document never signed still
    // gives its row, with JSonFirmado NULL, and one signed several times gives a single row. The
    // highest IdIntercambio is the latest stored. Its status is not looked at, so a refused
    // signing stored after a good one is the one answered. A document that does not exist gives no
    // row.
    return ctx.Consultar(
        QStringLiteral("SELECT (SELECT i.JSonFirmado FROM DteIntercambios i WHERE i.Opcion = 2 "
                       "AND i.Serie = d.Serie AND i.Numero = d.Numero AND i.TipoDTE = d.TipoDTE "
                       "ORDER BY i.IdIntercambio DESC LIMIT 1) AS JSonFirmado, d.Fecha, "
                       "d.FESVTipoDTE AS Tipo, d.IdDocumento FROM DteDocumentos d "
                       "WHERE d.Serie = @s AND d.Numero = @n AND d.TipoDTE = @t"),
        documento(ctx, "@TipoDte"));
}

// qorSetFESalvador 1 to 5: the text recorded, and the state moved on where it says so.
Recordset guardarDte(ContextoProcedimiento& ctx)
{
    // The exchange is recorded first, whatever its content, and only then is it decided whether
    // the state moves; an answer that is refused or cannot be read therefore still leaves its
    // record.
    std::vector<Parametro> p = documento(ctx, "@TipoDTE");
    // Stored with the record, where firmado looks for option 2, and used below to choose which
    // answer can move the state.
    const long long opcion = ctx.Entero(QStringLiteral("@Opcion"));
    // Each name is at once the procedure's parameter and the placeholder in the INSERT. The order
    // matters too: after the three of documento, @JSonDTE falls at index 3 and @JSonFirmado at
    // index 4, which the status query takes as p[4]. A name added ahead of it would shift that
    // index.
    for (const char* c :
         {"@JSonDTE", "@JSonFirmado", "@JSonRespuesta", "@JSonEnviado", "@Respuesta", "@Recibido"})
        p.push_back({QString::fromLatin1(c), ctx.Param(QString::fromLatin1(c))});
    p.push_back({QStringLiteral("@o"), Valor(opcion)});
    p.push_back({QStringLiteral("@f"), Valor(QDateTime::currentDateTime())});
    // IdIntercambio is not given, so SQLite numbers the row itself; firmado orders by that number,
    // not by Fecha, so two records of the same instant still have an order.
    ctx.Ejecutar(
        QStringLiteral("INSERT INTO DteIntercambios (Opcion, TipoDTE, Serie, Numero, JSonDTE, JSonFirmado, "
                       "JSonRespuesta, JSonEnviado, Respuesta, Recibido, Fecha) VALUES (@o, @t, @s, @n, "
                       "@JSonDTE, @JSonFirmado, @JSonRespuesta, @JSonEnviado, @Respuesta, @Recibido, @f)"),
        p);
    // Stays empty when the stored text does not move the state.
    std::optional<long long> nuevo;
    if (opcion == 2) {
        // json_extract raises an error on malformed JSON, so json_valid is asked first. Text that
        // is not JSON, or a NULL, gives a NULL status and the state stays as it was instead of the
        // call failing after the record was made.
        const Recordset r = ctx.Consultar(
            QStringLiteral(
                "SELECT CASE WHEN json_valid(@JSonFirmado) THEN json_extract(@JSonFirmado, '$.status') "
                "END AS status"),
            {p[4]});
        // The comparison is exact and case-sensitive: {"status":"OK"} moves the state to 3, while
        // "ok" or another status leaves it alone.
        if (r["status"].textoONada() == QLatin1String("OK"))
            nuevo = 3;
    } else if (opcion == 3 && ctx.Texto(QStringLiteral("@Respuesta")) == QLatin1String("PROCESADO")) {
        nuevo = 4;
    }
    // Options 1, 4 and 5 arrive here with nothing set, as do a signing or a reception with another
    // answer: they only add their record.
    if (nuevo) {
        p.push_back({QStringLiteral("@e"), Valor(*nuevo)});
        // The first move inserts the row, which from then on takes the place of the 2 that estado
        // works out; later ones overwrite it by its key. The new state is not compared with the
        // previous one, so the last qualifying answer decides. Error is cleared so that the reason
        // of an earlier failure does not stay beside the new state. The list still carries the
        // parameters of the INSERT above, which this statement does not name.
        ctx.Ejecutar(QStringLiteral("INSERT INTO DteEstados (Serie, Numero, TipoDTE, fError, Error) "
                                    "VALUES (@s, @n, @t, @e, NULL) ON CONFLICT (Serie, Numero, TipoDTE) "
                                    "DO UPDATE SET fError = excluded.fError, Error = NULL"),
                     p);
    }
    // No columns and no rows: the new state is not answered here but read through estado.
    return Recordset({}, {});
}

// Shared start of the header queries, left open after the join for each to append its WHERE; the
// space at the end keeps the two apart. The CROSS JOIN puts the issuer's data on each document and
// counts on DteEmisor holding exactly one row: with none no header would come back, with two each
// would come twice. Its users read it with fromLatin1, so the text has to stay within that
// character set.
const char* const columnasEncabezado = R"(
SELECT d.Dias, d.Percepcion, d.FESVTipoDTE, d.Control, d.IdDocumento, d.Fecha, d.TipoCCF, d.NumCCF,
    d.FechaCCF, e.nit, e.nrc, e.RazonSocial, e.codActividad, e.descActividad,
    e.FESVTipoEstablecimiento, e.Region1Code, e.LocalityCode, e.DireccionRS, e.telefono, e.correo,
    d.FEIDTipoDocumento, d.FENumeroDocumento, d.reNit, d.reNrc, d.reIdActividad, d.reActividad,
    d.Actividad, d.reNombre, d.expPais, d.expPaisNombre, d.expPersona, d.reDireccion,
    d.reDepartamento, d.reMunicipio, d.reTelefono, d.reMail, d.TipoRE, d.GeneracionRE, d.NumeroRE,
    d.FechaRe, d.Monto, d.CodigoRetencion, d.IvaRetenido, d.Descripcion
FROM DteDocumentos d CROSS JOIN DteEmisor e )";

// Options 6, 10 and 19: one document by series, number and type.
Recordset encabezadoDte(ContextoProcedimiento& ctx)
{
    // Series and number are already the table's key, so at most one document comes back and the
    // type only confirms it: FSV 1001 asked for as '03' gives no row.
    return ctx.Consultar(QString::fromLatin1(columnasEncabezado) +
                             QStringLiteral("WHERE d.Serie = @s AND d.Numero = @n AND d.TipoDTE = @t"),
                         {{QStringLiteral("@s"), Valor(ctx.Texto(QStringLiteral("@Serie")))},
                          {QStringLiteral("@n"), Valor(ctx.Entero(QStringLiteral("@Numero")))},
                          {QStringLiteral("@t"), Valor(ctx.Texto(QStringLiteral("@TipoDTE")))}});
}

// Option 17: the retention voucher or excluded-subject invoice of that number.
Recordset encabezadoPorNumero(ContextoProcedimiento& ctx)
{
    // The series is not asked for, and the number alone is not a key: a voucher and an
    // excluded-subject invoice with the same number would both come back. The type list keeps the
    // other documents out, so 1001, an invoice, gives nothing here while 6001 and 7001 give their
    // row.
    return ctx.Consultar(QString::fromLatin1(columnasEncabezado) +
                             QStringLiteral("WHERE d.Numero = @n AND d.TipoDTE IN ('07', '14')"),
                         {{QStringLiteral("@n"), Valor(ctx.Entero(QStringLiteral("@Numero")))}});
}

// Options 7 and 11: the document's items in line order.
Recordset articulos(ContextoProcedimiento& ctx)
{
    // The type is not needed, since series and number identify the document by themselves. Linea,
    // the rest of the key, makes the order unambiguous although it is not answered. The demo
    // documents of types 07 and 14 have no lines and give an empty answer; their amount and
    // description are in the header.
    return ctx.Consultar(QStringLiteral("SELECT tipoItem, Cantidad, Descripcion, Precio_Final, Precio, "
                                        "Impuesto FROM DteLineas WHERE Serie = @s AND Numero = @n "
                                        "ORDER BY Linea"),
                         {{QStringLiteral("@s"), Valor(ctx.Texto(QStringLiteral("@Serie")))},
                          {QStringLiteral("@n"), Valor(ctx.Entero(QStringLiteral("@Numero")))}});
}

} // namespace

// Only describes the area: the tables are created and the options registered when the caller runs
// crear and registrar.
AreaSuite AreaDteSalvador()
{
    AreaSuite a;
    a.nombre = QStringLiteral("dte-salvador");
    a.crear = crearTablasDteSalvador;
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetFESalvador");
        RegistrarOpcionProcedimiento(get, QStringLiteral("5"), estado);
        RegistrarOpcionProcedimiento(get, QStringLiteral("8"), firmado);
        // The five share one function, which tells them apart by reading @Opcion itself.
        for (const char* op : {"1", "2", "3", "4", "5"})
            RegistrarOpcionProcedimiento(QStringLiteral("qorSetFESalvador"), QString::fromLatin1(op),
                                         guardarDte);
        for (const char* op : {"6", "10", "19"})
            RegistrarOpcionProcedimiento(get, QString::fromLatin1(op), encabezadoDte);
        // Kept apart from the three above because this search goes without the series.
        RegistrarOpcionProcedimiento(get, QStringLiteral("17"), encabezadoPorNumero);
        RegistrarOpcionProcedimiento(get, QStringLiteral("7"), articulos);
        RegistrarOpcionProcedimiento(get, QStringLiteral("11"), articulos);
    };
    return a;
}

} // namespace tramonta
