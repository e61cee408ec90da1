// Cash registers: the register record with its series, cash account, branch, cost centre and
// section, the state of its period as the selector shows it, and the workstations authorised to work
// as each register.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// Keeps the register catalogue: it creates and seeds the tables, then answers the calls that read,
// search, create and modify a register. Both writing handlers run revisarCaja first and write
// nothing if it returns a message; camposCaja then gathers the parameters that their statements
// share. Each handler takes its input from the procedure's context and hands back a Recordset.
// AreaCajas bundles the schema step and the handler registration for its caller. The period
// columns of Cajas start from their defaults or the seed, and neither the INSERT nor the UPDATE
// here names them.
Recordset leerCaja(ContextoProcedimiento& ctx)
{
    // LEFT JOIN keeps a register whose codes are empty or match nothing: the row still comes back,
    // with '' as the description. Branch, cost centre and section ids are cast because Cajas
    // stores them as text: id 2 matches '2' but not '02'.
    return ctx.Consultar(QStringLiteral(R"(
SELECT c.IdCaja, c.Descripcion,
       c.SeriePedido, IFNULL(sp.Descripcion, '') AS dSeriePedido,
       c.SerieFactura, IFNULL(sf.Descripcion, '') AS dSerieFactura,
       c.Cxc_Transaccion, IFNULL(sr.Descripcion, '') AS SerieRecibos,
       c.SerieCF, IFNULL(scf.Descripcion, '') AS dSerieCF,
       c.IdEquipo, c.IdCuentaEfectivo,
       c.IdSucursal, IFNULL(su.Sucursal, '') AS Sucursal,
       c.IdCentroCosto, IFNULL(cc.CentroCosto, '') AS CentroCosto,
       c.IdSeccion, IFNULL(se.Seccion, '') AS Seccion,
       c.IdCajaMaster, c.IdMoneda,
       c.IdUsuarioCrea, c.FechaCrea, c.IdUsuarioModifica, c.FechaModifica
FROM Cajas c
LEFT JOIN SeriesPedidos sp ON sp.Serie = c.SeriePedido
LEFT JOIN SeriesFacturas sf ON sf.Serie = c.SerieFactura
LEFT JOIN SeriesRecibos sr ON sr.Codigo = c.Cxc_Transaccion
LEFT JOIN SeriesFacturas scf ON scf.Serie = c.SerieCF
LEFT JOIN ContaSucursales su ON CAST(su.IdSucursal AS TEXT) = c.IdSucursal
LEFT JOIN ContaCentroCosto cc ON CAST(cc.IdCentroCosto AS TEXT) = c.IdCentroCosto
LEFT JOIN ContaSecciones se ON CAST(se.IdSeccion AS TEXT) = c.IdSeccion
WHERE c.IdCaja = @IdCaja)"),
                         {{QStringLiteral("@IdCaja"), ctx.Entero(QStringLiteral("@IdCaja"))}});
}

// An empty search text turns the pattern into '%%', which lists every register. The id must match
// whole: "1" finds register 1, and register 10 only if its description contains a 1.
Recordset listarCajas(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(
        QStringLiteral("SELECT IdCaja, Descripcion FROM Cajas WHERE Descripcion LIKE '%' || "
                       "@Consulta || '%' OR CAST(IdCaja AS TEXT) = @Consulta ORDER BY IdCaja"),
        {{QStringLiteral("@Consulta"), ctx.Texto(QStringLiteral("@Consulta"))}});
}

// What the server checks before it keeps a register; empty when it may.
QString revisarCaja(ContextoProcedimiento& ctx)
{
    // Checks run in order and the first failure is the message returned. A description of blanks
    // counts as missing.
    if (ctx.Texto(QStringLiteral("@Descripcion")).trimmed().isEmpty())
        return QStringLiteral("Debe ingresar la descripcion de la caja");
    QString cuenta = ctx.Texto(QStringLiteral("@IdCuentaEfectivo"));
    // The cash account is optional; an empty one skips the lookup.
    if (!cuenta.isEmpty()) {
        Recordset rs =
            ctx.Consultar(QStringLiteral("SELECT TipoCuenta FROM ContaCuentas WHERE IdCuenta = @IdCuenta"),
                          {{QStringLiteral("@IdCuenta"), cuenta}});
        // Fin() is tested first so that TipoCuenta is not read from an empty result. Unknown
        // accounts and those that are not DETALLE share one message.
        if (rs.Fin() || rs["TipoCuenta"].textoONada() != QLatin1String("DETALLE"))
            return QStringLiteral("La cuenta contable %1 no existe o no es de detalle").arg(cuenta);
    }
    // 0 means no master register, the same value as the column's default, so it is not looked up.
    long long master = ctx.Entero(QStringLiteral("@IdCajaMaster"));
    if (master != 0 && ctx.Consultar(QStringLiteral("SELECT IdCaja FROM Cajas WHERE IdCaja = @IdCaja"),
                                     {{QStringLiteral("@IdCaja"), master}})
                           .Fin())
        return QStringLiteral("La caja maestra %1 no existe").arg(master);
    return {};
}

// Builds the parameters common to the INSERT and the UPDATE; each caller adds its own,
// @IdCajaMaster or @IdCaja. The names must match the placeholders in both statements, so a new
// shared column means touching this list and both texts.
std::vector<Parametro> camposCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    std::vector<Parametro> p;
    for (const char* n : {"@SeriePedido", "@SerieFactura", "@CxC_Transaccion", "@SerieCF",
                          "@IdCuentaEfectivo", "@IdSucursal", "@IdCentroCosto", "@IdSeccion"})
        p.push_back({QString::fromLatin1(n), ctx.Texto(QString::fromLatin1(n))});
    // Trimmed as in revisarCaja, so the text stored is the text that was checked.
    p.push_back({QStringLiteral("@Descripcion"), ctx.Texto(QStringLiteral("@Descripcion")).trimmed()});
    // User and time have neutral names because the INSERT puts them in the creation columns and
    // the UPDATE in the modification ones.
    p.push_back({QStringLiteral("@IdUsuario"), ctx.Texto(QStringLiteral("@IdUsuario"))});
    p.push_back({QStringLiteral("@Fecha"), QDateTime::currentDateTime()});
    return p;
}

Recordset crearCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    QString error = revisarCaja(ctx);
    if (!error.isEmpty())
        return respuesta(error);
    std::vector<Parametro> p = camposCaja(ctx);
    p.push_back({QStringLiteral("@IdCajaMaster"), ctx.Entero(QStringLiteral("@IdCajaMaster"))});
    // Columns left out take their table defaults: currency GTQ, Estado CERRADA and Confirmada SI.
    // That is the state cajasEnEstado asks for at an opening, but a workstation is offered the
    // register only once CajasEquipos has a row for the pair.
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO Cajas (Descripcion, SeriePedido, SerieFactura, Cxc_Transaccion, SerieCF, IdCuentaEfectivo,
                   IdSucursal, IdCentroCosto, IdSeccion, IdCajaMaster, IdUsuarioCrea, FechaCrea)
VALUES (@Descripcion, @SeriePedido, @SerieFactura, @CxC_Transaccion, @SerieCF, @IdCuentaEfectivo,
        @IdSucursal, @IdCentroCosto, @IdSeccion, @IdCajaMaster, @IdUsuario, @Fecha))"),
                 p);
    // Read right after the INSERT, before another insert on the connection can change it.
    long long id = ctx.UltimoId();
    // An empty Error means success; the new id travels with it, since the caller could not know it
    // beforehand.
    return Recordset({QStringLiteral("Error"), QStringLiteral("IdCaja")}, {{Valor(QString()), Valor(id)}});
}

Recordset modificarCaja(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    long long id = ctx.Entero(QStringLiteral("@IdCaja"));
    // Checked first because an UPDATE that matches no row is not an error in SQL: an unknown id
    // would otherwise be answered as saved.
    if (ctx.Consultar(QStringLiteral("SELECT IdCaja FROM Cajas WHERE IdCaja = @IdCaja"),
                      {{QStringLiteral("@IdCaja"), id}})
            .Fin())
        return respuesta(QStringLiteral("La caja %1 no existe").arg(id));
    QString error = revisarCaja(ctx);
    if (!error.isEmpty())
        return respuesta(error);
    std::vector<Parametro> p = camposCaja(ctx);
    p.push_back({QStringLiteral("@IdCaja"), id});
    // Leaves the period's state and the creation columns as they were, so editing an open register
    // does not close it.
    ctx.Ejecutar(QStringLiteral(R"(
UPDATE Cajas SET Descripcion = @Descripcion, SeriePedido = @SeriePedido, SerieFactura = @SerieFactura,
    Cxc_Transaccion = @CxC_Transaccion, SerieCF = @SerieCF, IdCuentaEfectivo = @IdCuentaEfectivo,
    IdSucursal = @IdSucursal, IdCentroCosto = @IdCentroCosto, IdSeccion = @IdSeccion,
    IdUsuarioModifica = @IdUsuario, FechaModifica = @Fecha
WHERE IdCaja = @IdCaja)"),
                 p);
    return Recordset({QStringLiteral("Error"), QStringLiteral("IdCaja")}, {{Valor(QString()), Valor(id)}});
}

} // namespace

AreaSuite AreaCajas()
{
    using namespace ayudas_suite;
    AreaSuite a;
    a.nombre = QStringLiteral("cajas");
    // The tables are created without IF NOT EXISTS, so this step fails on a database that already
    // has them. IdEquipo in CajasEquipos is NOCASE: a host name matches whatever its ASCII case,
    // and the primary key treats PC1 and pc1 as one workstation.
    a.crear = [](sqlite3* db) {
        // Codes of series, branch, cost centre and section are kept as text, as the screens send them.
        // Estado/Confirmada describe the register's current period for the register selector.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE Cajas (
    IdCaja INTEGER PRIMARY KEY AUTOINCREMENT,
    Descripcion TEXT NOT NULL,
    SeriePedido TEXT NOT NULL DEFAULT '',
    SerieFactura TEXT NOT NULL DEFAULT '',
    Cxc_Transaccion TEXT NOT NULL DEFAULT '',
    SerieCF TEXT NOT NULL DEFAULT '',
    IdEquipo TEXT NOT NULL DEFAULT '',
    IdCuentaEfectivo TEXT NOT NULL DEFAULT '',
    IdSucursal TEXT NOT NULL DEFAULT '',
    IdCentroCosto TEXT NOT NULL DEFAULT '',
    IdSeccion TEXT NOT NULL DEFAULT '',
    IdCajaMaster INTEGER NOT NULL DEFAULT 0,
    IdMoneda TEXT NOT NULL DEFAULT 'GTQ',
    Estado TEXT NOT NULL DEFAULT 'CERRADA',
    IdUsuarioEstado TEXT,
    FechaEstado DATETIME,
    Confirmada TEXT NOT NULL DEFAULT 'SI',
    IdUsuarioConfirma TEXT,
    FechaConfirma DATETIME,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME);

CREATE TABLE CajasEquipos (
    IdCaja INTEGER NOT NULL,
    IdEquipo TEXT NOT NULL COLLATE NOCASE,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    PRIMARY KEY (IdCaja, IdEquipo));
)"));
        // Both sample registers are tied to the machine that creates the database, so that it can
        // work with them.
        const QString equipo = NombreDeEsteEquipo();
        const QDateTime alta(QDate(2024, 7, 1), QTime(8, 0));
        // Register 1 starts ABIERTA and register 2 CERRADA with Confirmada left at SI, so the
        // selector has one to collect on and one to open.
        EjecutarSqlite(db, QStringLiteral(R"(
INSERT INTO Cajas (IdCaja, Descripcion, SeriePedido, SerieFactura, Cxc_Transaccion, SerieCF, IdEquipo,
                   IdCuentaEfectivo, IdSucursal, IdCentroCosto, IdSeccion, Estado, IdUsuarioEstado,
                   FechaEstado, IdUsuarioCrea, FechaCrea)
VALUES (1, 'CAJA PRINCIPAL', 'PCA', 'FEL', 'RC', 'CFE', @Equipo, '10101001', '1', '2', '2', 'ABIERTA', 'admin',
        @Alta, 'admin', @Alta),
       (2, 'CAJA EXPRESS', 'PCB', 'FELB', 'RCB', '', @Equipo, '10101002', '2', '3', '4', 'CERRADA', 'admin',
        @Alta, 'admin', @Alta))"),
                       {{QStringLiteral("@Equipo"), equipo}, {QStringLiteral("@Alta"), alta}});
        // No column list: the values follow the table's column order, and adding a column to
        // CajasEquipos breaks this insert. Without these rows cajasEnEstado would offer neither
        // register.
        EjecutarSqlite(db,
                       QStringLiteral("INSERT INTO CajasEquipos VALUES (1, @Equipo, 'admin', @Alta), "
                                      "(2, @Equipo, 'admin', @Alta)"),
                       {{QStringLiteral("@Equipo"), equipo}, {QStringLiteral("@Alta"), alta}});
    };
    // A handler is found by procedure and option together: "01" reads under qorGetCajas and
    // creates under qorSetCajas. Other areas add options to the same procedures, as the cheques do
    // with "08" of qorSetCajas, so a new code must be free across all of them.
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas"), QStringLiteral("01"), leerCaja);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas"), QStringLiteral("08"), listarCajas);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("01"), crearCaja);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas"), QStringLiteral("02"), modificarCaja);
    };
    return a;
}

} // namespace tramonta
