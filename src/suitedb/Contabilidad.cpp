// Accounting catalogues the registers refer to: ledger accounts (stored as bare digits; the company
// mask only formats them), branches, their cost centres and the sections of each cost centre.
#include "suitedb/Areas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// Shared by options "03", "05" and "09"; an empty filtroTipo means accounts of both types. The
// separators are stripped only for the comparison with the code: "10101-0" becomes "101010" and
// finds 10101001, 10101002, 10101003 and 10101010, while the name is searched for the text as
// typed. Empty text matches every account.
Recordset cuentasDelTipo(ContextoProcedimiento& ctx, const QString& filtroTipo)
{
    // The search matches the start of the code (typed with or without separators) or any part of
    // the name.
    QString sql = QStringLiteral(R"(
SELECT IdCuenta, Cuenta, TipoCuenta FROM ContaCuentas
WHERE (IdCuenta LIKE REPLACE(REPLACE(@Cuenta, '-', ''), '_', '') || '%' OR Cuenta LIKE '%' || @Cuenta || '%'))");
    // Relies on the parentheses around the OR in the base query. AND binds tighter, so without
    // them the type would restrict only the matches by name, and summary accounts found by code
    // would slip into a "DETALLE" list.
    if (!filtroTipo.isEmpty())
        sql += QStringLiteral(" AND TipoCuenta = @Tipo");
    // Codes are text, so a parent sorts just ahead of its children: 10101, 10101001, up to
    // 10101010, and then 10102. Numeric order would put 2 and 5 first and break up the tree.
    sql += QStringLiteral(" ORDER BY IdCuenta");
    std::vector<Parametro> p{{QStringLiteral("@Cuenta"), ctx.Texto(QStringLiteral("@Cuenta"))}};
    // Same condition as the one that adds the type clause, so @Tipo is supplied exactly when the
    // SQL names it. Change both together.
    if (!filtroTipo.isEmpty())
        p.push_back({QStringLiteral("@Tipo"), filtroTipo});
    return ctx.Consultar(sql, p);
}

} // namespace

AreaSuite AreaContabilidad()
{
    AreaSuite a;
    a.nombre = QStringLiteral("contabilidad");
    a.crear = [](sqlite3* db) {
        // Levels are expressed by code prefix alone: 1, 101, 10101, 10101001. No foreign keys are
        // declared, so the seed rows must agree by hand: a section repeats the branch of its cost
        // centre, as section 4 does with branch 2 and centre 3. TipoCuenta must be spelled exactly
        // as the filters below, because = compares text case-sensitively here.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE ContaCuentas (
    IdCuenta TEXT PRIMARY KEY, Cuenta TEXT NOT NULL, TipoCuenta TEXT NOT NULL);
INSERT INTO ContaCuentas VALUES
    ('1', 'ACTIVO', 'MAYOR'),
    ('101', 'ACTIVO CORRIENTE', 'MAYOR'),
    ('10101', 'CAJA Y BANCOS', 'MAYOR'),
    ('10101001', 'CAJA GENERAL', 'DETALLE'),
    ('10101002', 'CAJA EXPRESS', 'DETALLE'),
    ('10101003', 'CAJA CHICA', 'DETALLE'),
    ('10101010', 'BANCO INDUSTRIAL MONETARIOS', 'DETALLE'),
    ('10102', 'CUENTAS POR COBRAR', 'MAYOR'),
    ('10102005', 'TARJETAS DE CREDITO POR LIQUIDAR', 'DETALLE'),
    ('2', 'PASIVO', 'MAYOR'),
    ('201', 'PASIVO CORRIENTE', 'MAYOR'),
    ('20101', 'IMPUESTOS POR PAGAR', 'MAYOR'),
    ('20101003', 'RETENCIONES ISR POR PAGAR', 'DETALLE'),
    ('5', 'GASTOS', 'MAYOR'),
    ('501', 'GASTOS DE OPERACION', 'MAYOR'),
    ('50101', 'GASTOS FINANCIEROS', 'MAYOR'),
    ('50101002', 'COMISIONES TARJETAS DE CREDITO', 'DETALLE');

CREATE TABLE ContaSucursales (IdSucursal INTEGER PRIMARY KEY, Sucursal TEXT NOT NULL);
INSERT INTO ContaSucursales VALUES (1, 'OFICINAS CENTRALES'), (2, 'SUCURSAL ZONA 10');

CREATE TABLE ContaCentroCosto (
    IdCentroCosto INTEGER PRIMARY KEY, IdSucursal INTEGER NOT NULL, CentroCosto TEXT NOT NULL);
INSERT INTO ContaCentroCosto VALUES
    (1, 1, 'ADMINISTRACION'), (2, 1, 'VENTAS'), (3, 2, 'VENTAS ZONA 10');

CREATE TABLE ContaSecciones (
    IdSeccion INTEGER PRIMARY KEY, IdSucursal INTEGER NOT NULL, IdCentroCosto INTEGER NOT NULL,
    Seccion TEXT NOT NULL);
INSERT INTO ContaSecciones VALUES
    (1, 1, 1, 'CONTABILIDAD'), (2, 1, 2, 'CAJAS'), (3, 1, 2, 'MOSTRADOR'), (4, 2, 3, 'CAJAS ZONA 10');
)"));
    };
    a.registrar = [] {
        // "03" every account, "05" posting accounts (what a register or card operator books to),
        // "09" summary accounts.
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetContaCuentas"), QStringLiteral("03"),
                                     [](ContextoProcedimiento& ctx) { return cuentasDelTipo(ctx, {}); });
        // With the text "CAJA" this lists 10101001, 10101002 and 10101003; option "03" would also
        // give 10101, CAJA Y BANCOS, which is a MAYOR account.
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetContaCuentas"), QStringLiteral("05"),
            [](ContextoProcedimiento& ctx) { return cuentasDelTipo(ctx, QStringLiteral("DETALLE")); });
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetContaCuentas"), QStringLiteral("09"),
            [](ContextoProcedimiento& ctx) { return cuentasDelTipo(ctx, QStringLiteral("MAYOR")); });
        // "07": the account of exactly that code, when it exists.
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetContaCuentas"), QStringLiteral("07"), [](ContextoProcedimiento& ctx) {
                // The code is compared as it arrives, with no separators removed, so it has to be
                // bare digits. IdCuenta is the primary key, so the answer is one row or none:
                // "10101" gives CAJA Y BANCOS without the accounts beneath it.
                return ctx.Consultar(QStringLiteral("SELECT IdCuenta, Cuenta, TipoCuenta FROM "
                                                    "ContaCuentas WHERE IdCuenta = @IdCuenta"),
                                     {{QStringLiteral("@IdCuenta"), ctx.Texto(QStringLiteral("@IdCuenta"))}});
            });

        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetContaSucursales"), QStringLiteral("03"), [](ContextoProcedimiento& ctx) {
                return ctx.Consultar(QStringLiteral("SELECT IdSucursal, Sucursal FROM ContaSucursales "
                                                    "ORDER BY IdSucursal"));
            });
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetContaCentroCosto"), QStringLiteral("03"), [](ContextoProcedimiento& ctx) {
                // Narrows the cost centres to one branch: branch 1 gives 1 and 2, branch 2 gives
                // 3. A branch with no cost centres gives an empty list, not an error.
                return ctx.Consultar(
                    QStringLiteral("SELECT IdCentroCosto, CentroCosto FROM ContaCentroCosto "
                                   "WHERE IdSucursal = @IdSucursal ORDER BY IdCentroCosto"),
                    {{QStringLiteral("@IdSucursal"), ctx.Entero(QStringLiteral("@IdSucursal"))}});
            });
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorGetContaSecciones"), QStringLiteral("03"), [](ContextoProcedimiento& ctx) {
                // Both keys must match the same row. Branch 1 with cost centre 2 gives CAJAS and
                // MOSTRADOR, but branch 2 with cost centre 2 gives nothing, since that centre
                // belongs to branch 1.
                return ctx.Consultar(
                    QStringLiteral("SELECT IdSeccion, Seccion FROM ContaSecciones WHERE IdSucursal = "
                                   "@IdSucursal AND IdCentroCosto = @IdCentroCosto ORDER BY IdSeccion"),
                    {{QStringLiteral("@IdSucursal"), ctx.Entero(QStringLiteral("@IdSucursal"))},
                     {QStringLiteral("@IdCentroCosto"), ctx.Entero(QStringLiteral("@IdCentroCosto"))}});
            });
    };
    return a;
}

} // namespace tramonta
