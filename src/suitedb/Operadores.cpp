// Card operators: the companies that process the card payments, with their commission and retention
// rates, the ledger accounts those are booked to and the bank account they deposit into.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// The bank account as the bank-account lookup names it.
const QString DescripcionCuenta = QStringLiteral("b.Banco || ' - ' || b.Cuenta || ' (' || b.IdMoneda || ')'");

Recordset listarOperadores(ContextoProcedimiento& ctx)
{
    // IdOperadorTC settles the order of equal names.
    return ctx.Consultar(
        QStringLiteral("SELECT IdOperadorTC, Nombre FROM CajasOperadoresTC ORDER BY Nombre, IdOperadorTC"));
}

Recordset leerOperador(ContextoProcedimiento& ctx)
{
    // The LEFT JOIN keeps an operator whose bank account is not found. The joined description is
    // then NULL, as any || with a NULL part is, and IFNULL turns it into an empty text.
    // DescripcionCuenta is written against the alias b, so the join must keep that alias.
    return ctx.Consultar(QStringLiteral(R"(
SELECT o.IdOperadorTC, o.Nombre, o.Comision, o.IdCuentaComision, o.Retencion, o.IdCuentaRetencion,
       o.IdBancoCuenta, IFNULL()") +
                             DescripcionCuenta + QStringLiteral(R"(, '') AS BancoCuenta,
       o.IdUsuarioCrea, o.FechaCrea, o.IdUsuarioModifica, o.FechaModifica
FROM CajasOperadoresTC o LEFT JOIN BancosCuentas b ON b.IdTabla = o.IdBancoCuenta
WHERE o.IdOperadorTC = @IdOperadorTC)"),
                         {{QStringLiteral("@IdOperadorTC"), ctx.Entero(QStringLiteral("@IdOperadorTC"))}});
}

// "03": the bank account an operator deposits into (the card batch close of a register cut).
Recordset cuentaDelOperador(ContextoProcedimiento& ctx)
{
    return ctx.Consultar(
        QStringLiteral("SELECT IdBancoCuenta FROM CajasOperadoresTC WHERE IdOperadorTC = @IdOperadorTC"),
        {{QStringLiteral("@IdOperadorTC"), ctx.Entero(QStringLiteral("@IdOperadorTC"))}});
}

bool cuentaExiste(ContextoProcedimiento& ctx, const QString& cuenta)
{
    // Only the presence of a row matters: a result that is at its end straight away means there is
    // no such account.
    return !ctx.Consultar(QStringLiteral("SELECT IdCuenta FROM ContaCuentas WHERE IdCuenta = @IdCuenta"),
                          {{QStringLiteral("@IdCuenta"), cuenta}})
                .Fin();
}

// A rate with its account: the rate between 0 and 100; above 0 it needs an account that exists. At
// 0 the account is kept as it came, unchecked.
QString revisarTasa(ContextoProcedimiento& ctx, const QString& tasa, const QString& cuenta,
                    const QString& nombre)
{
    // tasa and cuenta are the names of call parameters, not their values; nombre is only the word
    // put into the messages. Both limits are allowed, so 0 and 100 pass while 100.01 is refused.
    const Decimal valor = ctx.Numero(tasa);
    if (valor < Decimal(0) || valor > Decimal(100))
        return QStringLiteral("El porcentaje de %1 debe estar entre 0 y 100").arg(nombre);
    // Leaves before the account is read, so an operator without retention can be saved with rate 0
    // and an empty account, as the first initial row is.
    if (valor == Decimal(0))
        return {};
    const QString c = ctx.Texto(cuenta);
    if (c.isEmpty())
        return QStringLiteral("Debe ingresar la cuenta de %1").arg(nombre);
    if (!cuentaExiste(ctx, c))
        return QStringLiteral("La cuenta contable %1 de %2 no existe").arg(c, nombre);
    return {};
}

// What the server checks before it keeps an operator; empty when it may.
QString revisarOperador(ContextoProcedimiento& ctx, long long id)
{
    // The checks run in order and the first failure is the only message returned. id is the
    // operator being changed, or 0 for a new one.
    const QString nombre = ctx.Texto(QStringLiteral("@Nombre"));
    if (nombre.trimmed().isEmpty())
        return QStringLiteral("Debe ingresar el nombre del operador");
    // The length is measured with outer blanks included, because camposOperador stores the name
    // just as it came.
    if (nombre.size() > 50)
        return QStringLiteral("El nombre del operador no puede pasar de 50 caracteres");
    // Names are compared trimmed and in upper case, so " Credomatic " clashes with CREDOMATIC.
    // Leaving out @Id lets an operator be saved under its own name; the generated keys start at 1,
    // so the 0 of a new operator leaves nobody out.
    if (!ctx.Consultar(QStringLiteral("SELECT IdOperadorTC FROM CajasOperadoresTC WHERE "
                                      "UPPER(TRIM(Nombre)) = UPPER(TRIM(@Nombre)) AND IdOperadorTC <> @Id"),
                       {{QStringLiteral("@Nombre"), nombre}, {QStringLiteral("@Id"), id}})
             .Fin())
        return QStringLiteral("Ya existe un operador con el nombre %1").arg(nombre.trimmed());
    QString error = revisarTasa(ctx, QStringLiteral("@Comision"), QStringLiteral("@IdCuentaComision"),
                                QStringLiteral("comision"));
    // Retention is checked only once commission has passed, so the commission message is not
    // overwritten.
    if (error.isEmpty())
        error = revisarTasa(ctx, QStringLiteral("@Retencion"), QStringLiteral("@IdCuentaRetencion"),
                            QStringLiteral("retencion"));
    if (!error.isEmpty())
        return error;
    // Unlike the ledger accounts, the bank account is required whatever the rates are.
    // @IdBancoCuenta is matched against IdTabla, the same key leerOperador joins on.
    if (ctx.Consultar(QStringLiteral("SELECT IdTabla FROM BancosCuentas WHERE IdTabla = @IdTabla"),
                      {{QStringLiteral("@IdTabla"), ctx.Entero(QStringLiteral("@IdBancoCuenta"))}})
            .Fin())
        return QStringLiteral("La cuenta bancaria %1 no existe")
            .arg(ctx.Entero(QStringLiteral("@IdBancoCuenta")));
    return {};
}

std::vector<Parametro> camposOperador(ContextoProcedimiento& ctx)
{
    // One list serves both the insert and the update, so its names must match the placeholders of
    // both. @IdUsuario and @Fecha go into the creation columns in one and the modification columns
    // in the other.
    return {{QStringLiteral("@Nombre"), ctx.Texto(QStringLiteral("@Nombre"))},
            {QStringLiteral("@Comision"), ctx.Numero(QStringLiteral("@Comision"))},
            {QStringLiteral("@IdCuentaComision"), ctx.Texto(QStringLiteral("@IdCuentaComision"))},
            {QStringLiteral("@Retencion"), ctx.Numero(QStringLiteral("@Retencion"))},
            {QStringLiteral("@IdCuentaRetencion"), ctx.Texto(QStringLiteral("@IdCuentaRetencion"))},
            {QStringLiteral("@IdBancoCuenta"), ctx.Entero(QStringLiteral("@IdBancoCuenta"))},
            {QStringLiteral("@IdUsuario"), ctx.Texto(QStringLiteral("@IdUsuario"))},
            {QStringLiteral("@Fecha"), QDateTime::currentDateTime()}};
}

Recordset crearOperador(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString error = revisarOperador(ctx, 0);
    if (!error.isEmpty())
        return respuesta(error);
    // The modification columns are left out, so they stay NULL until the operator is first
    // changed.
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CajasOperadoresTC (Nombre, Comision, IdCuentaComision, Retencion, IdCuentaRetencion,
                               IdBancoCuenta, IdUsuarioCrea, FechaCrea)
VALUES (@Nombre, @Comision, @IdCuentaComision, @Retencion, @IdCuentaRetencion, @IdBancoCuenta,
        @IdUsuario, @Fecha))"),
                 camposOperador(ctx));
    // The new key is read right after the insert, before another statement could change it. An
    // empty Error marks success.
    return Recordset({QStringLiteral("Error"), QStringLiteral("IdOperadorTC")},
                     {{Valor(QString()), Valor(ctx.UltimoId())}});
}

Recordset modificarOperador(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const long long id = ctx.Entero(QStringLiteral("@IdOperadorTC"));
    // Checked first so that a wrong key gets its own message. Without it the update would match no
    // row and the call would still answer as if it had saved.
    if (ctx.Consultar(QStringLiteral("SELECT IdOperadorTC FROM CajasOperadoresTC WHERE IdOperadorTC = @Id"),
                      {{QStringLiteral("@Id"), id}})
            .Fin())
        return respuesta(QStringLiteral("El operador %1 no existe").arg(id));
    const QString error = revisarOperador(ctx, id);
    if (!error.isEmpty())
        return respuesta(error);
    // Only the update needs @Id, so it is added to the shared list here.
    std::vector<Parametro> p = camposOperador(ctx);
    p.push_back({QStringLiteral("@Id"), id});
    ctx.Ejecutar(QStringLiteral(R"(
UPDATE CajasOperadoresTC SET Nombre = @Nombre, Comision = @Comision, IdCuentaComision = @IdCuentaComision,
    Retencion = @Retencion, IdCuentaRetencion = @IdCuentaRetencion, IdBancoCuenta = @IdBancoCuenta,
    IdUsuarioModifica = @IdUsuario, FechaModifica = @Fecha
WHERE IdOperadorTC = @Id)"),
                 p);
    // Same two columns as crearOperador, so a caller can read both answers alike.
    return Recordset({QStringLiteral("Error"), QStringLiteral("IdOperadorTC")},
                     {{Valor(QString()), Valor(id)}});
}

} // namespace

AreaSuite AreaOperadoresTC()
{
    AreaSuite a;
    a.nombre = QStringLiteral("operadores de tarjeta");
    // Accounts are kept as bare digits, like the register's cash account; the bank accounts are
    // those of the bank-account lookup.
    a.crear = [](sqlite3* db) {
        // The table comes first, in a script without parameters; the rows follow in a separate
        // statement because their dates are bound as values.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE CajasOperadoresTC (
    IdOperadorTC INTEGER PRIMARY KEY AUTOINCREMENT,
    Nombre TEXT NOT NULL,
    Comision DECIMAL_TEXT(9,2) NOT NULL DEFAULT 0,
    IdCuentaComision TEXT NOT NULL DEFAULT '',
    Retencion DECIMAL_TEXT(9,2) NOT NULL DEFAULT 0,
    IdCuentaRetencion TEXT NOT NULL DEFAULT '',
    IdBancoCuenta INTEGER NOT NULL,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME);
)"));
        // The rates are given as quoted text because the column has text affinity: '3.50' keeps
        // its final zero, where the number 3.50 would be stored as 3.5. The keys 1 and 2 are
        // explicit, so the first operator created later gets 3. Only the second row carries a
        // modification, so both cases are present.
        EjecutarSqlite(db, QStringLiteral(R"(
INSERT INTO CajasOperadoresTC (IdOperadorTC, Nombre, Comision, IdCuentaComision, Retencion,
                               IdCuentaRetencion, IdBancoCuenta, IdUsuarioCrea, FechaCrea,
                               IdUsuarioModifica, FechaModifica)
VALUES (1, 'VISANET GUATEMALA', '3.50', '50101002', '0', '', 4, 'demo', @Alta, NULL, NULL),
       (2, 'CREDOMATIC', '4.25', '50101002', '1.00', '20101003', 1, 'demo', @Alta, 'demo', @Cambio))"),
                       {{QStringLiteral("@Alta"), QDateTime(QDate(2024, 7, 1), QTime(9, 0))},
                        {QStringLiteral("@Cambio"), QDateTime(QDate(2024, 8, 2), QTime(16, 45, 30))}});
    };
    // "01" and "02" appear under both procedures without clashing, since options are kept per
    // procedure.
    a.registrar = [] {
        const QString get = QStringLiteral("qorGetCajasOperadoresTC");
        const QString set = QStringLiteral("qorSetCajasOperadoresTC");
        RegistrarOpcionProcedimiento(get, QStringLiteral("01"), listarOperadores);
        RegistrarOpcionProcedimiento(get, QStringLiteral("02"), leerOperador);
        RegistrarOpcionProcedimiento(get, QStringLiteral("03"), cuentaDelOperador);
        RegistrarOpcionProcedimiento(set, QStringLiteral("01"), crearOperador);
        RegistrarOpcionProcedimiento(set, QStringLiteral("02"), modificarOperador);
    };
    return a;
}

} // namespace tramonta
