// A file the program keeps for itself, read without ever waiting on what sits under its name: a FIFO,
// a folder or a link is told apart before anything is opened, a file beyond the limit is read up to it,
// and a read that fails is said as one; and the lock of such a file, which waits a bounded time.
#include <QDir>
#include <QFile>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files/ArchivoCompleto.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

TEST(LeerArchivoComun, TellsWhatIsUnderTheNameWithoutWaitingOnIt)
{
    TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral("lista.txt"));
    EscribirArchivo(dir.archivo(QStringLiteral("otro.txt")), "otro\n");
    struct Caso {
        const char* nombre;
        std::function<bool()> crear;
        Lectura lectura;
    };
    const Caso casos[] = {
        {"nothing", [] { return true; }, Lectura::Falta},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(ruta).constData(), 0600) == 0; },
         Lectura::NoComun},
        {"a folder", [&] { return QDir().mkdir(ruta); }, Lectura::NoComun},
        {"a link to a file", [&] { return QFile::link(dir.archivo(QStringLiteral("otro.txt")), ruta); },
         Lectura::NoComun},
        {"a link to a device", [&] { return QFile::link(QStringLiteral("/dev/zero"), ruta); },
         Lectura::NoComun},
        {"a folder in its folder's place",
         [&] {
             EscribirArchivo(dir.archivo(QStringLiteral("ocupado")), "");
             return true;
         },
         Lectura::Falta},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(c.crear());
        const QString leer = QByteArray(c.nombre) == "a folder in its folder's place"
                                 ? dir.archivo(QStringLiteral("ocupado/lista.txt"))
                                 : ruta;
        const Resultado<ArchivoLeido> a = LeerArchivoComun(leer, 1024);
        ASSERT_TRUE(a) << a.error().toStdString();
        EXPECT_EQ(a->lectura, c.lectura);
        EXPECT_TRUE(a->bytes.isEmpty());
        QDir().rmdir(ruta);
        QFile::remove(ruta);
    }
}

TEST(LeerArchivoComun, AFileBeyondTheLimitIsReadUpToItAndSaysSo)
{
    TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral("lista.txt"));
    const QByteArray bytes = QByteArray(100000, 'a') + QByteArray(100000, 'b');
    EscribirArchivo(ruta, bytes);
    for (const qint64 maximo : {qint64(100), qint64(70000), qint64(200000), qint64(300000)}) {
        SCOPED_TRACE(maximo);
        const Resultado<ArchivoLeido> a = LeerArchivoComun(ruta, maximo);
        ASSERT_TRUE(a) << a.error().toStdString();
        EXPECT_EQ(a->lectura, Lectura::Leido);
        EXPECT_EQ(a->bytes, bytes.left(maximo));
        EXPECT_EQ(a->mayor, maximo < bytes.size());
    }
}

// A file that cannot be read is a failed read that names the file and why, never taken for an empty or
// a damaged one: a regular file whose read fails (the process's own memory at address 0), and one its
// owner may not read.
TEST(LeerArchivoComun, AFileThatCannotBeReadIsAFailedReadThatNamesIt)
{
    TempDir dir;
    const QString cerrado = dir.archivo(QStringLiteral("lista.txt"));
    EscribirArchivo(cerrado, "datos\n", 0000);
    struct Caso {
        QString ruta;
        const char* causa;
    };
    std::vector<Caso> casos{{QStringLiteral("/proc/self/mem"), "falló la lectura del disco"}};
    // Root reads a file whatever its mode.
    if (::geteuid() != 0)
        casos.push_back({cerrado, "no hay permiso para leerlo"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        const Resultado<ArchivoLeido> a = LeerArchivoComun(c.ruta, 1024);
        ASSERT_FALSE(a);
        EXPECT_EQ(
            a.error(),
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(c.ruta, QString::fromUtf8(c.causa)));
    }
}

// The lock waits for its holder a bounded time: held elsewhere (another open of the file, as another
// program's would be), it is refused after the wait, saying so, and taken once let go.
TEST(CerrojoArchivo, AHeldLockIsRefusedAfterABoundedWaitAndTakenOnceLetGo)
{
    TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral(".lista.lock"));
    std::optional<Resultado<CerrojoArchivo>> otro;
    otro.emplace(TomarCerrojoArchivo(ruta, std::chrono::milliseconds(0)));
    ASSERT_TRUE(*otro) << otro->error().toStdString();
    const Resultado<CerrojoArchivo> esperado = TomarCerrojoArchivo(ruta, std::chrono::milliseconds(200));
    ASSERT_FALSE(esperado);
    EXPECT_EQ(
        esperado.error(),
        QStringLiteral("Otro programa tiene tomado el cerrojo %1 y no lo soltó en 1 segundo").arg(ruta));
    otro.reset();
    const Resultado<CerrojoArchivo> tomado = TomarCerrojoArchivo(ruta, std::chrono::milliseconds(0));
    EXPECT_TRUE(tomado) << tomado.error().toStdString();
}

} // namespace
} // namespace tramonta::pruebas
