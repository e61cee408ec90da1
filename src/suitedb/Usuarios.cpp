// Users of the suite: the login, the stamp of the last login and the permission check.
#include <QDateTime>

#include "db/sqlite/BibliotecaSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Claves.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// Passwords are stored as salt and PBKDF2 hash only; the demo users and their passwords are listed
// in the README.
const char* const kEsquemaUsuarios = R"(
CREATE TABLE Usuarios (
    IdUsuario TEXT PRIMARY KEY COLLATE NOCASE,
    Nombre TEXT NOT NULL,
    ClaveSal TEXT NOT NULL,
    ClaveHash TEXT NOT NULL,
    ClaveIteraciones INTEGER NOT NULL,
    ResetPassword INTEGER NOT NULL DEFAULT 0,
    Activo BIT NOT NULL DEFAULT 1,
    LastLogin DATETIME);
INSERT INTO Usuarios (IdUsuario, Nombre, ClaveSal, ClaveHash, ClaveIteraciones, ResetPassword) VALUES
    ('demo', 'Supervisor de Demostración', '32e32d4067a3f2f4a765a683bde5f005',
     '351d342055dc15dc18ae5e7e825461a935e96f147e94343fb3b8857ae0182045', 20000, 0),
    ('cajero', 'Cajero de Demostración', 'c076b03eff951507be649d27dcde024e',
     'de73860fa0cb15687a8d266a8264e8dd72a6033b2f9119a4f95f4127919f6640', 20000, 0),
    ('nuevo', 'Usuario Nuevo', 'ebe473b044d043b9f9d51d822313f2cb',
     'fd3b2f860eccffa51d4ab418bdf050526acb125448f59a779c4fcd8fa355a98f', 20000, 1);

-- A right is a menu option code, or an option code with a special right of its own.
CREATE TABLE UsuariosPermisos (
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    IdMenu TEXT NOT NULL COLLATE NOCASE,
    Especial TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PRIMARY KEY (IdUsuario, IdMenu, Especial));
INSERT INTO UsuariosPermisos (IdUsuario, IdMenu)
    SELECT 'demo', column1 FROM (VALUES
        ('XC00'), ('XC01'), ('XC02'), ('XC03'), ('XM00'), ('XM01'), ('XM02'), ('XM03'), ('XM04'),
        ('XM05'), ('XM06'), ('XM07'), ('XM08'), ('XR00'), ('XR01'), ('XR02'), ('XR03'), ('XE01'));
INSERT INTO UsuariosPermisos (IdUsuario, IdMenu)
    SELECT 'cajero', column1 FROM (VALUES
        ('XM00'), ('XM01'), ('XM02'), ('XM03'), ('XM05'), ('XM06'), ('XR00'), ('XR01'), ('XR02'));
INSERT INTO UsuariosPermisos (IdUsuario, IdMenu) VALUES ('nuevo', 'XM01');
)";

const QString kCredencialesIncorrectas = QStringLiteral("Usuario o contraseña incorrectos.");

Recordset Ingresar(ContextoProcedimiento& c)
{
    QString usuario = c.Texto(QStringLiteral("@IdUsuario"));
    QString clave = c.Texto(QStringLiteral("@Contrasena"));
    QStringList columnas{QStringLiteral("Error"), QStringLiteral("Usuario"), QStringLiteral("ResetPassword")};
    auto rechazo = [&](const QString& texto) {
        return Recordset(columnas, {{Valor(texto), Valor(QString()), Valor(0)}});
    };
    // The same answer for an unknown user and a wrong password: nothing tells which ids exist.
    if (!ClaveCorrecta(c.db(), usuario, clave))
        return rechazo(kCredencialesIncorrectas);
    Recordset rs = c.Consultar(
        QStringLiteral("SELECT Nombre, ResetPassword, Activo FROM Usuarios WHERE IdUsuario = @IdUsuario"),
        {{QStringLiteral("@IdUsuario"), Valor(usuario)}});
    if (!rs["Activo"].aBooleano())
        return rechazo(QStringLiteral("El usuario %1 está inactivo.").arg(usuario));
    return Recordset(columnas, {{Valor(QString()), rs["Nombre"], Valor(rs["ResetPassword"].aEntero())}});
}

Recordset Permiso(ContextoProcedimiento& c)
{
    Recordset rs = c.Consultar(
        QStringLiteral(
            "SELECT COUNT(*) AS n FROM UsuariosPermisos p JOIN Usuarios u ON u.IdUsuario = p.IdUsuario "
            "WHERE p.IdUsuario = @Usuario AND p.IdMenu = @IdMenu AND p.Especial = @Especial "
            "AND u.Activo = 1"),
        {{QStringLiteral("@Usuario"), Valor(c.Texto(QStringLiteral("@USUARIO")))},
         {QStringLiteral("@IdMenu"), Valor(c.Texto(QStringLiteral("@IDMENU")))},
         {QStringLiteral("@Especial"), Valor(c.Texto(QStringLiteral("@Especial")))}});
    return Recordset({QStringLiteral("ERROR")}, {{Valor(rs["n"].aEntero() > 0 ? 1 : 0)}});
}

// The older login's statement: the table keeps salted hashes, never the password as typed, so the
// row is found by id and the given password is checked against its hash here.
Recordset UsuarioPorClave(ContextoProcedimiento& c)
{
    const QString usuario = c.Texto(QStringLiteral("@IdUsuario"));
    Recordset vacio({QStringLiteral("Nombre")}, {});
    if (!ClaveCorrecta(c.db(), usuario, c.Texto(QStringLiteral("@Clave"))))
        return vacio;
    return c.Consultar(QStringLiteral("SELECT Nombre FROM Usuarios WHERE IdUsuario = @IdUsuario"),
                       {{QStringLiteral("@IdUsuario"), Valor(usuario)}});
}

// GETDATE() as the server has it, for the statements that stamp a moment.
void FechaActual(sqlite3_context* ctx, int, sqlite3_value**)
{
    QByteArray t = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    Sqlite3().result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

int RegistrarFunciones(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    return Sqlite3().create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, FechaActual, nullptr, nullptr);
}

} // namespace

AreaSuite AreaUsuarios()
{
    AreaSuite a;
    a.nombre = QStringLiteral("usuarios");
    a.crear = [](sqlite3* db) { EjecutarScriptSqlite(db, QString::fromUtf8(kEsquemaUsuarios)); };
    a.registrar = [] {
        // Every connection opened from now on knows GETDATE().
        Sqlite3().auto_extension(reinterpret_cast<void (*)()>(RegistrarFunciones));
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetUsuarios"), QStringLiteral("03"), Ingresar);
        RegistrarProcedimiento(QStringLiteral("qorPermisos"), Permiso);
        RegistrarSentencia(QStringLiteral("SELECT Nombre FROM USUARIOS WHERE idUSUARIO = @IdUsuario "
                                          "AND CLAVE = @Clave"),
                           UsuarioPorClave);
    };
    return a;
}

} // namespace tramonta
