#include "suitedb/Claves.h"

#include <QRandomGenerator>
#include <gcrypt.h>
#include <mutex>

#include "db/sqlite/ConexionSqlite.h"
#include "platform/loader/BibliotecaDinamica.h"

namespace tramonta
{

namespace
{

// libgcrypt's key derivation, opened the first time a password is checked or stored: only the
// stand-in needs it, and the program already has it mapped (the system's D-Bus library brings it),
// so it costs no memory of its own, where OpenSSL's would be some megabytes at the menu.
struct FuncionesCripto {
    decltype(&gcry_check_version) version;
    decltype(&gcry_control) control;
    decltype(&gcry_kdf_derive) derivar;
};

const FuncionesCripto& funcionesCripto()
{
    static std::once_flag una;
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_GCRYPT, "la biblioteca criptográfica (libgcrypt)");
    static FuncionesCripto f{};
    static bool cargada = false;
    std::call_once(una, [] {
        cargada = b.Buscar(f.version, "gcry_check_version") && b.Buscar(f.control, "gcry_control") &&
                  b.Buscar(f.derivar, "gcry_kdf_derive");
        // The version is checked before any other use; initialisation is finished here unless
        // another part of the process (the system's libraries) already did so. Secure memory is
        // left off: the password is already in ordinary memory.
        cargada = cargada && f.version(GCRYPT_VERSION) != nullptr;
        if (cargada && !f.control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            f.control(GCRYCTL_DISABLE_SECMEM, 0);
            f.control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
    if (!cargada)
        throw ErrorBaseDatos(b.Error().isEmpty()
                                 ? QStringLiteral("La biblioteca criptográfica (libgcrypt) es "
                                                  "más antigua que la de la compilación")
                                 : b.Error());
    return f;
}

QByteArray pbkdf2(const QByteArray& clave, const QByteArray& sal, int iteraciones)
{
    const FuncionesCripto& k = funcionesCripto();
    // One block of SHA-256 output is all the key we keep.
    QByteArray t(32, '\0');
    if (k.derivar(clave.constData(), size_t(clave.size()), GCRY_KDF_PBKDF2, GCRY_MD_SHA256, sal.constData(),
                  size_t(sal.size()), static_cast<unsigned long>(iteraciones), size_t(t.size()),
                  t.data()) != 0)
        throw ErrorBaseDatos(QStringLiteral("No se pudo calcular el hash de la clave"));
    return t;
}

// Compares without stopping at the first difference.
bool iguales(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char d = 0;
    for (int i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

} // namespace

QString HashClave(const QString& clave, const QByteArray& sal, int iteraciones)
{
    return QString::fromLatin1(pbkdf2(clave.toUtf8(), sal, iteraciones).toHex());
}

bool ClaveCorrecta(sqlite3* db, const QString& usuario, const QString& clave)
{
    Recordset rs =
        ConsultarSqlite(db,
                        QStringLiteral("SELECT ClaveSal, ClaveHash, ClaveIteraciones FROM Usuarios "
                                       "WHERE IdUsuario = @IdUsuario"),
                        {{QStringLiteral("@IdUsuario"), Valor(usuario)}});
    // An unknown user costs the same work as a known one.
    QByteArray sal =
        rs.Fin() ? QByteArray("sin-usuario") : QByteArray::fromHex(rs["ClaveSal"].aTexto().toLatin1());
    int iteraciones = rs.Fin() ? IteracionesClave : int(rs["ClaveIteraciones"].aEntero());
    QByteArray calculado = HashClave(clave, sal, iteraciones).toLatin1();
    if (rs.Fin())
        return false;
    return iguales(calculado, rs["ClaveHash"].aTexto().toLatin1());
}

bool GuardarClave(sqlite3* db, const QString& usuario, const QString& clave)
{
    QByteArray sal(16, '\0');
    QRandomGenerator::system()->generate(sal.begin(), sal.end());
    return EjecutarSqlite(db,
                          QStringLiteral("UPDATE Usuarios SET ClaveSal = @Sal, ClaveHash = @Hash, "
                                         "ClaveIteraciones = @Iteraciones WHERE IdUsuario = @IdUsuario"),
                          {{QStringLiteral("@Sal"), Valor(QString::fromLatin1(sal.toHex()))},
                           {QStringLiteral("@Hash"), Valor(HashClave(clave, sal))},
                           {QStringLiteral("@Iteraciones"), Valor(IteracionesClave)},
                           {QStringLiteral("@IdUsuario"), Valor(usuario)}}) > 0;
}

} // namespace tramonta
