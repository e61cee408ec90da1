// The module's menu (groups, options, per-user favourites), the version gate and the password
// change.
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Claves.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// A favourite is a copy of its option under the group "FV", owned by one user; its own row id is
// what the favourites list shows and what the removal names, so a removal only ever touches the
// caller's own favourite.
const char* const kEsquemaMenu = R"(
CREATE TABLE Menu (
    IdTabla INTEGER PRIMARY KEY,
    IdModulo TEXT NOT NULL,
    IdMenu TEXT NOT NULL,
    IdPadre TEXT,
    Nombre TEXT NOT NULL,
    Orden INTEGER NOT NULL DEFAULT 0,
    IdUsuario TEXT COLLATE NOCASE);
CREATE INDEX MenuPadre ON Menu (IdModulo, IdPadre);

CREATE TABLE MenuOcultos (
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    IdModulo TEXT NOT NULL,
    IdMenu TEXT NOT NULL,
    PRIMARY KEY (IdUsuario, IdModulo, IdMenu));

CREATE TABLE VersionesModulo (
    IdModulo TEXT NOT NULL,
    Version TEXT NOT NULL,
    Timer INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (IdModulo, Version));

INSERT INTO Menu (IdModulo, IdMenu, IdPadre, Nombre, Orden) VALUES
    ('TQ', 'XC', NULL, 'Catálogos', 1),
    ('TQ', 'XM', NULL, 'Movimientos', 2),
    ('TQ', 'XR', NULL, 'Reportes', 3),
    ('TQ', 'XA', NULL, 'Administración', 4),
    ('TQ', 'XC00', 'XC', 'Monedas', 1),
    ('TQ', 'XC01', 'XC', 'Bancos del sistema', 2),
    ('TQ', 'XC02', 'XC', 'Cajas', 3),
    ('TQ', 'XC03', 'XC', 'Operadores de tarjetas de crédito', 4),
    ('TQ', 'XM00', 'XM', 'Apertura de caja', 1),
    ('TQ', 'XM01', 'XM', 'Cobros', 2),
    ('TQ', 'XM02', 'XM', 'Corte de caja', 3),
    ('TQ', 'XM03', 'XM', 'Cierre de caja', 4),
    ('TQ', 'XM04', 'XM', 'Confirmación de cierre', 5),
    ('TQ', 'XM05', 'XM', 'Facturas sin firma electrónica', 6),
    ('TQ', 'XM06', 'XM', 'Ingreso de boletas de depósito', 7),
    ('TQ', 'XM07', 'XM', 'Validación de boletas de depósito', 8),
    ('TQ', 'XM08', 'XM', 'Tasas de cambio de cobro', 9),
    ('TQ', 'XR00', 'XR', 'Reporte de cobros', 1),
    ('TQ', 'XR01', 'XR', 'Reporte de pagos por caja', 2),
    ('TQ', 'XR02', 'XR', 'Reporte de cobros de facturas por caja', 3),
    ('TQ', 'XR03', 'XR', 'Reporte de cierre de caja', 4);

INSERT INTO VersionesModulo (IdModulo, Version, Timer) VALUES ('TQ', '1.0.0.550', 60000);
)";

// A group is a row without a parent. Favourites have 'FV' as their parent, so they never show up
// here as groups. The user plays no part in this query: a group is listed even when
// ConsultarOpcionesGrupo would return nothing for it. IdTabla settles equal values of Orden, which
// keeps the order stable.
Recordset ConsultarGrupos(ContextoProcedimiento& c)
{
    return c.Consultar(
        QStringLiteral("SELECT IdMenu, Nombre FROM Menu WHERE IdModulo = @IdModulo AND IdPadre IS NULL "
                       "ORDER BY Orden, IdTabla"),
        {{QStringLiteral("@IdModulo"), Valor(c.Texto(QStringLiteral("@IdModulo")))}});
}

// A group lists only the options the user has the right to open; the favourites are the user's own.
Recordset ConsultarOpcionesGrupo(ContextoProcedimiento& c)
{
    // The two OR conditions split the cases. Under 'FV' the row must belong to the user; under
    // another parent there must be a permission for that IdMenu with an empty Especial, and the
    // user must be active. MenuOcultos applies to both, and since a favourite keeps the IdMenu of
    // its option, hiding XM01 hides its favourite as well.
    return c.Consultar(
        QStringLiteral("SELECT m.IdTabla, m.IdMenu, m.Nombre FROM Menu m "
                       "WHERE m.IdModulo = @IdModulo AND m.IdPadre = @IdPadre "
                       "  AND (m.IdPadre <> 'FV' OR m.IdUsuario = @IdUsuario) "
                       "  AND (m.IdPadre = 'FV' OR EXISTS (SELECT 1 FROM UsuariosPermisos p "
                       "       JOIN Usuarios u ON u.IdUsuario = p.IdUsuario AND u.Activo = 1 "
                       "       WHERE p.IdUsuario = @IdUsuario AND p.IdMenu = m.IdMenu AND p.Especial = '')) "
                       "  AND NOT EXISTS (SELECT 1 FROM MenuOcultos o WHERE o.IdUsuario = @IdUsuario "
                       "                  AND o.IdModulo = m.IdModulo AND o.IdMenu = m.IdMenu) "
                       "ORDER BY m.Orden, m.IdTabla"),
        {{QStringLiteral("@IdModulo"), Valor(c.Texto(QStringLiteral("@IdModulo")))},
         {QStringLiteral("@IdPadre"), Valor(c.Texto(QStringLiteral("@IdPadre")))},
         {QStringLiteral("@IdUsuario"), Valor(c.Texto(QStringLiteral("@IdUsuario")))}});
}

// The search text is matched literally (no wildcards of its own), without regard to ASCII case.
Recordset BuscarOpciones(ContextoProcedimiento& c)
{
    // instr takes the text as it is, where LIKE would read % and _ as wildcards. "CAJA" finds
    // 'Apertura de caja', but since SQLite's lower leaves accented letters alone, "CATÁ" would not
    // match "catá". Groups are left out, and so are favourites, which would otherwise list the
    // same option twice.
    return c.Consultar(
        QStringLiteral("SELECT IdTabla, IdMenu, Nombre FROM Menu "
                       "WHERE IdModulo = @IdModulo AND IdPadre IS NOT NULL AND IdPadre <> 'FV' "
                       "  AND instr(lower(Nombre), lower(@Consulta)) > 0 "
                       "ORDER BY IdPadre, Orden, IdTabla"),
        {{QStringLiteral("@IdModulo"), Valor(c.Texto(QStringLiteral("@IdModulo")))},
         {QStringLiteral("@Consulta"), Valor(c.Texto(QStringLiteral("@Consulta")))}});
}

// The answer of the favourite writes: a result with a column but no rows, whether or not a row was
// changed.
Recordset SinFilas()
{
    return Recordset({QStringLiteral("Resultado")}, {});
}

// The checks and the copy are one statement: if the option does not exist, is a group or a
// favourite itself, or is already a favourite of this user, the SELECT yields no row and nothing
// is inserted. IdUsuario compares without regard to ASCII case, so 'CAJERO' and 'cajero' share one
// favourite. The name is copied at this moment, so renaming the option later does not rename it.
// Orden is 0 for each favourite, which leaves IdTabla to order them.
Recordset AgregarFavorito(ContextoProcedimiento& c)
{
    // Only a real option becomes a favourite, once per user; anything else is ignored.
    c.Ejecutar(QStringLiteral("INSERT INTO Menu (IdModulo, IdMenu, IdPadre, Nombre, Orden, IdUsuario) "
                              "SELECT o.IdModulo, o.IdMenu, 'FV', o.Nombre, 0, @IdUsuario FROM Menu o "
                              "WHERE o.IdTabla = @IdTabla AND o.IdPadre IS NOT NULL AND o.IdPadre <> 'FV' "
                              "  AND NOT EXISTS (SELECT 1 FROM Menu f WHERE f.IdPadre = 'FV' "
                              "                  AND f.IdUsuario = @IdUsuario AND f.IdModulo = o.IdModulo "
                              "                  AND f.IdMenu = o.IdMenu)"),
               {{QStringLiteral("@IdUsuario"), Valor(c.Texto(QStringLiteral("@IdUsuario")))},
                {QStringLiteral("@IdTabla"), Valor(c.Entero(QStringLiteral("@IdTabla")))}});
    return SinFilas();
}

Recordset EliminarFavorito(ContextoProcedimiento& c)
{
    c.Ejecutar(QStringLiteral("DELETE FROM Menu WHERE IdTabla = @IdTabla AND IdPadre = 'FV'"),
               {{QStringLiteral("@IdTabla"), Valor(c.Entero(QStringLiteral("@IdTabla")))}});
    return SinFilas();
}

// A version is allowed when it has its own row for the module. The comparison is for equality, not
// for "this or newer", so each release needs a row, and several can be allowed at once because the
// key is module plus version.
Recordset ValidarVersion(ContextoProcedimiento& c)
{
    QString modulo = c.Texto(QStringLiteral("@IdModulo"));
    QString version = c.Texto(QStringLiteral("@Version"));
    Recordset rs = c.Consultar(
        QStringLiteral("SELECT Timer FROM VersionesModulo "
                       "WHERE IdModulo = @IdModulo AND Version = @Version"),
        {{QStringLiteral("@IdModulo"), Valor(modulo)}, {QStringLiteral("@Version"), Valor(version)}});
    // Both outcomes share these two columns, so the caller tests Error: an empty text means that
    // the version is accepted.
    QStringList columnas{QStringLiteral("Error"), QStringLiteral("Timer")};
    // A refusal is an ordinary row with a message and a Timer of 0, not a failure of the call.
    // Both values go into a single arg call, so a version text that contained "%2" would not be
    // replaced again.
    if (rs.Fin())
        return Recordset(columnas, {{Valor(QStringLiteral("La versión %1 del módulo %2 no está autorizada. "
                                                          "Actualice el programa.")
                                               .arg(version, modulo)),
                                     Valor(0)}});
    return Recordset(columnas, {{Valor(QString()), Valor(rs["Timer"].aEntero())}});
}

// ERROR 0 = the current password is wrong (or the user unknown); otherwise the new one is stored
// and the demand for a new password is met.
Recordset CambiarClaveUsuario(ContextoProcedimiento& c)
{
    QString usuario = c.Texto(QStringLiteral("@IDUSUARIO"));
    // The order matters: && stops at a wrong current password, so GuardarClave is not reached and
    // the stored password stays. The result is also false when GuardarClave itself returns false,
    // so ERROR 0 covers a new password that was not stored.
    bool correcta = ClaveCorrecta(c.db(), usuario, c.Texto(QStringLiteral("@CLAVE"))) &&
                    GuardarClave(c.db(), usuario, c.Texto(QStringLiteral("@NUEVA")));
    // Cleared only after the new password is stored; doing it earlier would lift the demand while
    // the old password was still in force.
    if (correcta)
        c.Ejecutar(QStringLiteral("UPDATE Usuarios SET ResetPassword = 0 WHERE IdUsuario = @IdUsuario"),
                   {{QStringLiteral("@IdUsuario"), Valor(usuario)}});
    // Despite the column's name, 1 means success.
    return Recordset({QStringLiteral("ERROR")}, {{Valor(correcta ? 1 : 0)}});
}

} // namespace

AreaSuite AreaMenu()
{
    AreaSuite a;
    a.nombre = QStringLiteral("menu");
    // The script holds accented names such as 'Catálogos', so it is read as UTF-8; reading it as
    // Latin-1 would garble them.
    a.crear = [](sqlite3* db) { EjecutarScriptSqlite(db, QString::fromUtf8(kEsquemaMenu)); };
    a.registrar = [] {
        // The option letters belong to their procedure: "A" lists the groups in qorGetMenu and
        // adds a favourite in qorSetMenu.
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetMenu"), QStringLiteral("A"), ConsultarGrupos);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetMenu"), QStringLiteral("B"),
                                     ConsultarOpcionesGrupo);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetMenu"), QStringLiteral("C"), BuscarOpciones);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetMenu"), QStringLiteral("A"), AgregarFavorito);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetMenu"), QStringLiteral("B"), EliminarFavorito);
        // Registered without an option, since the version check has a single form and reads only
        // the module and the version.
        RegistrarProcedimiento(QStringLiteral("qorGetVersion"), ValidarVersion);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetUsuarios"), QStringLiteral("02"),
                                     CambiarClaveUsuario);
    };
    return a;
}

} // namespace tramonta
