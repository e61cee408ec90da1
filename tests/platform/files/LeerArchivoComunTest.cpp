// A file the program keeps for itself, read without ever waiting on what sits under its name: a FIFO,
// a folder or a link is told apart before anything is opened, and a file beyond the limit is read up
// to it.
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        const ArchivoLeido a = LeerArchivoComun(leer, 1024);
        EXPECT_EQ(a.lectura, c.lectura);
        EXPECT_TRUE(a.bytes.isEmpty());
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
        const ArchivoLeido a = LeerArchivoComun(ruta, maximo);
        EXPECT_EQ(a.lectura, Lectura::Leido);
        EXPECT_EQ(a.bytes, bytes.left(maximo));
        EXPECT_EQ(a.mayor, maximo < bytes.size());
    }
}

} // namespace
} // namespace tramonta::pruebas
