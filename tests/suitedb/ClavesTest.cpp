// The stand-in's password hash is PBKDF2 with HMAC-SHA-256 (one 32-byte block): published vectors,
// and the demo users' stored hashes, which must keep verifying.
#include <gtest/gtest.h>

#include "suitedb/Claves.h"

namespace tramonta::pruebas
{
namespace
{

struct CasoClave {
    const char* nombre;
    const char* clave;
    QByteArray sal;
    int iteraciones;
    const char* hash;
};

TEST(ClavesTest, HashesAsPbkdf2HmacSha256)
{
    const CasoClave casos[] = {
        // RFC 7914, section 11 (the first 32 bytes of its 64).
        {"rfc7914 passwd", "passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
        {"rfc7914 Password", "Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
        // The inputs of RFC 6070's vectors, with SHA-256.
        {"password 1", "password", "salt", 1,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password 2", "password", "salt", 2,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password 4096", "password", "salt", 4096,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        // The demo users as the demo database stores them.
        {"demo", "demo2024", QByteArray::fromHex("32e32d4067a3f2f4a765a683bde5f005"), 20000,
         "351d342055dc15dc18ae5e7e825461a935e96f147e94343fb3b8857ae0182045"},
        {"cajero", "caja2024", QByteArray::fromHex("c076b03eff951507be649d27dcde024e"), 20000,
         "de73860fa0cb15687a8d266a8264e8dd72a6033b2f9119a4f95f4127919f6640"},
        {"nuevo", "nuevo2024", QByteArray::fromHex("ebe473b044d043b9f9d51d822313f2cb"), 20000,
         "fd3b2f860eccffa51d4ab418bdf050526acb125448f59a779c4fcd8fa355a98f"},
    };
    for (const CasoClave& c : casos)
        EXPECT_EQ(HashClave(QString::fromUtf8(c.clave), c.sal, c.iteraciones), QLatin1String(c.hash))
            << c.nombre;
}

} // namespace
} // namespace tramonta::pruebas
