// What the lookup dialog lists: customers and bank accounts from their tables; the kinds that serve
// other modules of the suite answer an empty list with the columns they are read by.
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// One lookup that is answered without a table: a procedure and option pair, and the headings its
// empty answer must carry. Both pointers refer to string literals, which last as long as the
// program, so a row owns no text of its own except the column list.
struct ConsultaVacia {
    const char* procedimiento;
    const char* opcion;
    QStringList columnas;
};

// The table is built on the first call and kept in a function-local static, so the reference
// handed out stays valid for the rest of the program.
const std::vector<ConsultaVacia>& consultasVacias()
{
    // The option matters as much as the procedure: qorGetWMSAlmacenes answers IdBodega and Nombre
    // for "04", but IdUsuario and Nombre for "13" and "14". Option "A" of qorGetClientesI is left
    // out because it is registered below with a real query; only its "E" belongs here.
    static const std::vector<ConsultaVacia> v = {
        {"qorGetPaises", "C", {"IdPais", "Nombre"}},
        {"qorGetClientes", "V", {"IdCliente", "Cliente", "IdVendedor", "Vendedor"}},
        {"qorGetArticulos", "B", {"IdArticulo", "Descripcion"}},
        {"qorGetArticulos", "44", {"IdPresentacion", "EAN", "Descripcion"}},
        {"qorGetBodegas", "B", {"IdBodega", "Nombre"}},
        {"qorGetBodegas", "01", {"IdBodega", "Nombre"}},
        {"qorGetBodegas", "03", {"IdBodega", "Nombre"}},
        {"qorGetBodegas", "05", {"IdBodega", "Nombre"}},
        {"qorGetBodegas", "19", {"IdBodega", "Nombre"}},
        {"qorGetPaf", "C", {"IdPaf", "Paf", "Pais"}},
        {"qorGetTransportesCompra", "C", {"IdTransporte", "Nombre"}},
        {"qorGetVendedores", "B", {"IdVendedor", "Nombre"}},
        {"qorGetFacturas", "6", {"Serie", "Descripcion"}},
        {"qorGetArt", "C", {"IdArticulo", "Articulo", "IdTipoArticulo", "Tipo"}},
        {"qorGetClientesI", "E", {"IdCliente", "Cliente", "Nit", "Tipo"}},
        {"qorGetFormulas", "A", {"IdArticulo", "Formula"}},
        {"qorGetcrmEstudiantes", "01", {"IdEstudiante", "Nombre"}},
        {"qorGetAFiscal", "01", {"IdAFiscal", "AlmacenFiscal"}},
        {"qorGetGastosCompra", "B", {"IdGasto", "Descripcion"}},
        {"qorGetProveedores", "04", {"IdProveedor", "Nombre", "Nit"}},
        {"qorGetComprasGestorAduanal", "01", {"IdGestorAduanal", "GestorAduanal"}},
        {"qorGetDuas", "05", {"IdDua", "DUA", "TipoDua", "Fecha", "Vence"}},
        {"qorGetCxCReversiones", "01", {"Cxc_Transaccion", "Descripcion"}},
        {"qorGetRutas", "C", {"IdRuta", "Ruta", "Detalle"}},
        {"qorGetUsuarios", "D", {"IdUsuario", "Nombre"}},
        {"qorGetAranceles", "04", {"IdArancel", "Partida", "Descripcion"}},
        {"qorGetDespachosCD", "04", {"Serie", "Descripcion"}},
        {"qorGetPilotos", "D", {"IdPiloto", "Nombre"}},
        {"qorGetVehiculos", "C", {"IdVehiculo", "Vehiculo"}},
        {"qorGetWMSAlmacenes", "04", {"IdBodega", "Nombre"}},
        {"qorGetWMSAlmacenes", "13", {"IdUsuario", "Nombre"}},
        {"qorGetWMSAlmacenes", "14", {"IdUsuario", "Nombre"}},
        {"qorGetOrdenesCompra", "43", {"Numero", "OC", "Nombre"}},
    };
    return v;
}

} // namespace

// Fills in the area's name and two callbacks and runs neither. The queries set up by registrar
// name the tables that crear makes, so those must exist by the time a lookup is called.
AreaSuite AreaConsultas()
{
    AreaSuite a;
    a.nombre = QStringLiteral("consultas");
    a.crear = [](sqlite3* db) {
        // For a database without these tables: CREATE TABLE has no IF NOT EXISTS and fails on a
        // second run. The inserts list no columns, so each row must give every value in table
        // order, and a new column means extending every row.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE Clientes (
    IdCliente TEXT PRIMARY KEY, Nombre TEXT NOT NULL, Nit TEXT NOT NULL DEFAULT 'CF',
    Direccion TEXT NOT NULL DEFAULT 'CIUDAD');
INSERT INTO Clientes VALUES
    ('C00001', 'CONSUMIDOR FINAL', 'CF', 'CIUDAD'),
    ('C00002', 'FERRETERIA EL MARTILLO, S.A.', '1234567-8', '6A AVENIDA 12-34 ZONA 1'),
    ('C00003', 'COMERCIAL LA ESPERANZA', '7654321-0', 'CALZADA ROOSEVELT 22-50 ZONA 7'),
    ('C00004', 'MARIA JOSE PEREZ LOPEZ', '9988776-5', 'MIXCO'),
    ('C00005', 'ABARROTERIA SAN JUAN', '4455667-1', 'SAN JUAN SACATEPEQUEZ');

CREATE TABLE BancosCuentas (
    IdTabla INTEGER PRIMARY KEY, Banco TEXT NOT NULL, Cuenta TEXT NOT NULL, IdMoneda TEXT NOT NULL,
    Descripcion TEXT NOT NULL DEFAULT '');
INSERT INTO BancosCuentas VALUES
    (1, 'BANCO INDUSTRIAL', '001-012345-6', 'GTQ', 'MONETARIA'),
    (2, 'BANCO INDUSTRIAL', '001-098765-4', 'USD', 'MONETARIA DOLARES'),
    (3, 'BANRURAL', '3-033-44556-7', 'GTQ', 'MONETARIA'),
    (4, 'BANCO G&T CONTINENTAL', '90-0011223-3', 'GTQ', 'DEPOSITOS TARJETAS');
)"));
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetClientesI"), QStringLiteral("A"), [](ContextoProcedimiento& ctx) {
                // The text matches any part of the name, but only the start of the code or tax
                // number. "MAR" finds FERRETERIA EL MARTILLO and then MARIA JOSE PEREZ LOPEZ,
                // while "12" finds C00002 through its Nit 1234567-8. Empty text leaves only
                // wildcards and lists every customer; a typed % or _ also acts as a wildcard.
                return ctx.Consultar(QStringLiteral("SELECT IdCliente AS Codigo, Nombre, Nit FROM Clientes "
                                                    "WHERE Nombre LIKE '%' || @Consulta || '%' OR IdCliente "
                                                    "LIKE @Consulta || '%' OR Nit LIKE @Consulta || '%' "
                                                    "ORDER BY Nombre"),
                                     {{QStringLiteral("@Consulta"), ctx.Texto(QStringLiteral("@Consulta"))}});
            });
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetBancos"), QStringLiteral("F"),
                                     [](ContextoProcedimiento& ctx) {
                                         // Joins three columns into one label, so account 1 reads
                                         // "BANCO INDUSTRIAL - 001-012345-6 (GTQ)". In SQLite a
                                         // NULL operand would make the whole label NULL; NOT NULL
                                         // on all three columns prevents that.
                                         return ctx.Consultar(QStringLiteral(
                                             "SELECT IdTabla, Banco || ' - ' || Cuenta || ' (' || IdMoneda "
                                             "|| ')' AS BancoCuenta FROM BancosCuentas ORDER BY IdTabla"));
                                     });
        for (const auto& c : consultasVacias()) {
            // This copy is captured by value, so each handler owns its headings and does not lean
            // on the loop variable. QStringList shares its data implicitly, which keeps the copy
            // cheap.
            QStringList columnas = c.columnas;
            RegistrarOpcionProcedimiento(
                QString::fromLatin1(c.procedimiento), QString::fromLatin1(c.opcion),
                [columnas](ContextoProcedimiento&) { return Recordset(columnas, {}); });
        }
    };
    return a;
}

} // namespace tramonta
