#include "suitedb/Claves.h"

#include <QRandomGenerator>
#include <mutex>
#include <openssl/evp.h>

#include "db/sqlite/ConexionSqlite.h"
#include "platform/loader/BibliotecaDinamica.h"

namespace tramonta
{

namespace
{

// OpenSSL's hashes, opened the first time a password is checked or stored: only the stand-in
// needs them, and not to start.
struct FuncionesCripto {
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2;
    decltype(&EVP_sha256) sha256;
};

const FuncionesCripto& funcionesCripto()
{
    static std::once_flag una;
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_CRYPTO, "la biblioteca criptográfica (OpenSSL)");
    static FuncionesCripto f{};
    static bool cargada = false;
    std::call_once(
        una, [] { cargada = b.Buscar(f.pbkdf2, "PKCS5_PBKDF2_HMAC") && b.Buscar(f.sha256, "EVP_sha256"); });
    if (!cargada)
        throw ErrorBaseDatos(b.Error());
    return f;
}

QByteArray pbkdf2(const QByteArray& clave, const QByteArray& sal, int iteraciones)
{
    const FuncionesCripto& k = funcionesCripto();
    // One block of SHA-256 output is all the key we keep.
    QByteArray t(32, '\0');
    if (k.pbkdf2(clave.constData(), int(clave.size()),
                 reinterpret_cast<const unsigned char*>(sal.constData()), int(sal.size()), iteraciones,
                 k.sha256(), int(t.size()), reinterpret_cast<unsigned char*>(t.data())) != 1)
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
