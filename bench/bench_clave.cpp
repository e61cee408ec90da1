// The stand-in's password hash at the demo's iteration count, against OpenSSL's PBKDF2 called bare
// on the same password and salt: the login pays for it once, before the menu.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <openssl/evp.h>

#include "Razones.h"
#include "suitedb/Claves.h"

using namespace tramonta;

namespace
{

const QString Clave = QStringLiteral("demo2024");
const QByteArray Sal = QByteArray::fromHex("32e32d4067a3f2f4a765a683bde5f005");

// Returns the 32 raw key bytes, which main turns into 64 hex digits to compare with HashClave's
// text. SHA-256 yields 32 bytes, so PBKDF2 needs a single block and runs the iterations once.
QByteArray Directo()
{
    const QByteArray clave = Clave.toUtf8();
    QByteArray t(32, '\0');
    PKCS5_PBKDF2_HMAC(clave.constData(), int(clave.size()),
                      reinterpret_cast<const unsigned char*>(Sal.constData()), int(Sal.size()),
                      IteracionesClave, EVP_sha256(), int(t.size()),
                      reinterpret_cast<unsigned char*>(t.data()));
    return t;
}

void HashDeLaSuite(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(HashClave(Clave, Sal));
}

void OpenSslDirecto(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(Directo());
}

} // namespace

BENCHMARK(HashDeLaSuite)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSslDirecto)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Checked before any timing, since the ratio means something only if both sides compute the
    // same hash. The comparison is case-sensitive and toHex gives lowercase digits, so HashClave
    // must give them too.
    if (HashClave(Clave, Sal) != QString::fromLatin1(Directo().toHex())) {
        std::fprintf(stderr, "the two hashes differ\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    // The two names are those of the functions registered above; 1.1 is the goal for the ratio.
    razones.Agregar("HashDeLaSuite", "OpenSslDirecto", "stand-in password hash / OpenSSL PBKDF2", 1.1);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    return razones.Imprimir() ? 0 : 1;
}
