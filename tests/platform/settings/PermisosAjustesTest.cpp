// Which settings files are read: those that, with every folder above them, belong to the account
// running the program or root and that no other account can change.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/settings/PermisosAjustes.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

void cambiarModo(const QString& ruta, mode_t modo)
{
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0) << ruta.toStdString();
}

QString mensajeArchivo(const QString& ruta)
{
    return QString::fromUtf8("El archivo de ajustes %1 puede ser modificado por otros usuarios; déjelo "
                             "modificable solo para su dueño (chmod go-w %1).")
        .arg(ruta);
}

QString mensajeCarpeta(const QString& carpeta, const QString& ruta)
{
    return QString::fromUtf8("La carpeta %1 del archivo de ajustes %2 puede ser modificada por otros "
                             "usuarios; déjela modificable solo para su dueño (chmod go-w %1).")
        .arg(carpeta, ruta);
}

// "The file (or folder) belongs to another account" as the check says it.
QString mensajeDueno(const QString& ruta, const QString& carpeta, const QString& dueno)
{
    const QString usuario = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    if (carpeta.isEmpty())
        return QString::fromUtf8("El archivo de ajustes %1 pertenece a la cuenta %2, que no es la que usa el "
                                 "programa (%3) ni root; désela a una de ellas (chown %3 %1).")
            .arg(ruta, dueno, usuario);
    return QString::fromUtf8("La carpeta %1 del archivo de ajustes %2 pertenece a la cuenta %3, que no es la "
                             "que usa el programa (%4) ni root; désela a una de ellas (chown %4 %1).")
        .arg(carpeta, ruta, dueno, usuario);
}

// An account no one on this machine has: only root can give it a file.
constexpr uid_t CuentaAjena = 54321;

// The check's message for `ruta`, "" when it is read.
std::string aviso(const QString& ruta)
{
    return ComprobarPermisosAjustes(ruta).value_or(QString()).toStdString();
}

void darA(const QString& ruta, uid_t cuenta)
{
    ASSERT_EQ(::lchown(QFile::encodeName(ruta).constData(), cuenta, gid_t(-1)), 0) << ruta.toStdString();
}

// A group this process may give its files that is not its own: any group for root, else one of
// its supplementary groups other than its primary one.
std::optional<gid_t> grupoAjeno()
{
    if (::geteuid() == 0)
        return gid_t(54321);
    gid_t grupos[256];
    const int n = ::getgroups(256, grupos);
    for (int i = 0; i < n; ++i)
        if (grupos[i] != ::getegid())
            return grupos[i];
    return std::nullopt;
}

// Whether this process's primary group is its own alone (a group of one, as each account gets).
bool grupoPropioSolo()
{
    const group* g = ::getgrgid(::getegid());
    if (!g)
        return false;
    for (char** m = g->gr_mem; *m; ++m)
        if (std::strcmp(*m, "root") != 0)
            return false;
    return true;
}

class PermisosAjustes : public ::testing::Test
{
protected:
    // "<tmp>/<carpeta>/Velora.ini" with the file written in the given mode (none: missing).
    QString preparar(const QString& carpeta, mode_t modoCarpeta, std::optional<mode_t> modoArchivo)
    {
        const QString c = dir_.archivo(carpeta);
        EXPECT_TRUE(QDir().mkpath(c));
        const QString ruta = c + "/Velora.ini";
        if (modoArchivo) {
            EscribirArchivo(ruta, "[GENERAL]\nCONEXIONES=0\n", 0600);
            cambiarModo(ruta, *modoArchivo);
        }
        cambiarModo(c, modoCarpeta);
        return ruta;
    }

    TempDir dir_;
};

TEST_F(PermisosAjustes, AFileOrFolderOthersCanWriteIsRefusedNamingItAndTheFix)
{
    const struct {
        const char* caso;
        mode_t carpeta;
        std::optional<mode_t> archivo;
        bool refusedFile; // else the folder is named
    } casos[] = {
        {"a file anyone can write", 0755, 0666, true},
        {"a file only others can write", 0700, 0602, true},
        {"a folder anyone can write", 0777, 0644, false},
        {"a folder only others can write", 0703, 0600, false},
        {"a sticky folder anyone can write", 01777, 0600, false},
        {"a missing file in a folder anyone can write", 0777, std::nullopt, false},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString ruta = preparar(QString("c%1").arg(n++), c.carpeta, c.archivo);
        const auto aviso = ComprobarPermisosAjustes(ruta);
        ASSERT_TRUE(aviso.has_value());
        EXPECT_EQ(*aviso,
                  c.refusedFile ? mensajeArchivo(ruta) : mensajeCarpeta(QFileInfo(ruta).path(), ruta));
    }
}

TEST_F(PermisosAjustes, AFileAndFolderOnlyTheirOwnerCanWriteAreRead)
{
    const struct {
        const char* caso;
        mode_t carpeta;
        std::optional<mode_t> archivo;
    } casos[] = {
        {"owner only", 0700, 0600},
        {"readable by all", 0755, 0644},
        {"read-only", 0555, 0444},
        {"a missing file in the owner's folder", 0755, std::nullopt},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString ruta = preparar(QString("c%1").arg(n++), c.carpeta, c.archivo);
        const auto aviso = ComprobarPermisosAjustes(ruta);
        EXPECT_FALSE(aviso.has_value()) << aviso.value_or(QString()).toStdString();
        cambiarModo(QFileInfo(ruta).path(), 0700); // so that the folder can be removed
    }
}

TEST_F(PermisosAjustes, GroupWriteCountsAsTheOwnersOnlyInHisOwnGroupWithoutAnAccessList)
{
    if (grupoPropioSolo()) {
        const QString ruta = preparar("propio", 0775, 0664);
        EXPECT_FALSE(ComprobarPermisosAjustes(ruta).has_value()) << "the owner's own group of one";

        // An access list that lets another account write shows as group write.
        const QString conLista = preparar("lista", 0755, 0644);
        const QByteArray f = QFile::encodeName(conLista);
        struct Entrada {
            quint16 etiqueta, permisos;
            quint32 id;
        };
        const Entrada entradas[] = {{0x01, 6, 0xffffffff},
                                    {0x02, 6, 54321},
                                    {0x04, 4, 0xffffffff},
                                    {0x10, 6, 0xffffffff},
                                    {0x20, 4, 0xffffffff}};
        QByteArray lista;
        const quint32 version = 2;
        lista.append(reinterpret_cast<const char*>(&version), 4);
        for (const Entrada& e : entradas) {
            lista.append(reinterpret_cast<const char*>(&e.etiqueta), 2);
            lista.append(reinterpret_cast<const char*>(&e.permisos), 2);
            lista.append(reinterpret_cast<const char*>(&e.id), 4);
        }
        if (::setxattr(f.constData(), "system.posix_acl_access", lista.constData(), size_t(lista.size()),
                       0) == 0) {
            EXPECT_EQ(ComprobarPermisosAjustes(conLista).value_or(QString()), mensajeArchivo(conLista));
        }
    }
    if (const auto ajeno = grupoAjeno()) {
        const QString ruta = preparar("ajeno", 0755, 0664);
        ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), uid_t(-1), *ajeno), 0);
        EXPECT_EQ(ComprobarPermisosAjustes(ruta).value_or(QString()), mensajeArchivo(ruta));
        const QString carpeta = QFileInfo(ruta).path();
        cambiarModo(ruta, 0644);
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), uid_t(-1), *ajeno), 0);
        cambiarModo(carpeta, 0775);
        EXPECT_EQ(ComprobarPermisosAjustes(ruta).value_or(QString()), mensajeCarpeta(carpeta, ruta));
    }
}

// A link in the program's folder leads to the file that is read: that file's folder counts too.
TEST_F(PermisosAjustes, ALinkToAFileInAFolderOthersCanWriteIsRefused)
{
    const QString destino = preparar("abierta", 0777, 0644);
    const QString programa = dir_.archivo("programa");
    ASSERT_TRUE(QDir().mkpath(programa));
    const QString enlace = programa + "/Velora.ini";
    ASSERT_TRUE(QFile::link(destino, enlace));
    EXPECT_EQ(ComprobarPermisosAjustes(enlace).value_or(QString()),
              mensajeCarpeta(QFileInfo(destino).path(), enlace));
    cambiarModo(QFileInfo(destino).path(), 0755);
    EXPECT_FALSE(ComprobarPermisosAjustes(enlace).has_value());
}

// Whoever owns the file, or a folder above it, can change its mode or put another file in its place:
// one another account owns is refused, naming it and that account, whatever its mode. (Files only
// root can give to another account.)
TEST_F(PermisosAjustes, AFileOrFolderAnotherAccountOwnsIsRefusedNamingItAndItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another account";
    const QString ajena = QString::number(CuentaAjena);
    const struct {
        const char* caso;
        const char* carpeta; // under the test's folder
        const char* ajena;   // what the other account owns, under the test's folder ("": the file)
        bool conArchivo;
        const char* nombrada; // the folder the message names ("": the file)
    } casos[] = {
        {"the file", "c0", "", true, ""},
        {"its folder", "c1", "c1", true, "c1"},
        {"a folder two above", "c2/programa/bin", "c2", true, "c2"},
        {"the folder of a missing file", "c3", "c3", false, "c3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString ruta = preparar(QString::fromLatin1(c.carpeta), 0755,
                                      c.conArchivo ? std::optional<mode_t>(0644) : std::nullopt);
        const QString propiedad = QString::fromLatin1(c.ajena);
        ASSERT_NO_FATAL_FAILURE(darA(propiedad.isEmpty() ? ruta : dir_.archivo(propiedad), CuentaAjena));
        const QString nombrada = QString::fromLatin1(c.nombrada);
        EXPECT_EQ(
            aviso(ruta),
            mensajeDueno(ruta, nombrada.isEmpty() ? QString() : dir_.archivo(nombrada), ajena).toStdString());
    }

    // Through a link, the owner of the file it leads to, and of that file's folders.
    const QString programa = dir_.archivo("programa");
    ASSERT_TRUE(QDir().mkpath(programa));
    const QString enlace = programa + "/Velora.ini";
    const QString destino = preparar("ajena/interior", 0755, 0644);
    ASSERT_TRUE(QFile::link(destino, enlace));
    EXPECT_FALSE(ComprobarPermisosAjustes(enlace).has_value());
    ASSERT_NO_FATAL_FAILURE(darA(dir_.archivo("ajena"), CuentaAjena));
    EXPECT_EQ(aviso(enlace), mensajeDueno(enlace, dir_.archivo("ajena"), ajena).toStdString());
    ASSERT_NO_FATAL_FAILURE(darA(dir_.archivo("ajena"), 0));
    ASSERT_NO_FATAL_FAILURE(darA(destino, CuentaAjena));
    EXPECT_EQ(aviso(enlace), mensajeDueno(enlace, QString(), ajena).toStdString());
}

// The file and folder of the running account (root here) with the usual modes are read, as are a
// root-owned file in a root-owned folder.
TEST_F(PermisosAjustes, AFileOfTheRunningAccountOrRootInAFolderOnlyItWritesIsRead)
{
    const QString ruta = preparar("propia/bin", 0755, 0644);
    EXPECT_FALSE(ComprobarPermisosAjustes(ruta).has_value()) << ComprobarPermisosAjustes(ruta)->toStdString();
    if (::geteuid() == 0) {
        ASSERT_NO_FATAL_FAILURE(darA(ruta, 0));
        ASSERT_NO_FATAL_FAILURE(darA(QFileInfo(ruta).path(), 0));
        EXPECT_FALSE(ComprobarPermisosAjustes(ruta).has_value());
    }
}

// A folder above the file's own that others can write is refused like the file's own folder, but
// for root's with the sticky bit (as /tmp), where no one else can rename or remove what is in it.
TEST_F(PermisosAjustes, AFolderAboveOthersCanWriteIsRefusedUnlessItIsRootsWithTheStickyBit)
{
    const QString ruta = preparar("arriba/programa", 0755, 0644);
    const QString arriba = dir_.archivo("arriba");
    cambiarModo(arriba, 0777);
    EXPECT_EQ(aviso(ruta), mensajeCarpeta(arriba, ruta).toStdString());
    cambiarModo(arriba, 01777);
    if (::geteuid() == 0) {
        // Root's, with the sticky bit: another account cannot take the folder below away.
        EXPECT_FALSE(ComprobarPermisosAjustes(ruta).has_value())
            << ComprobarPermisosAjustes(ruta)->toStdString();
        ASSERT_NO_FATAL_FAILURE(darA(arriba, CuentaAjena));
        EXPECT_EQ(aviso(ruta), mensajeDueno(ruta, arriba, QString::number(CuentaAjena)).toStdString());
        ASSERT_NO_FATAL_FAILURE(darA(arriba, 0));
        // The sticky bit does not stand for the file's own folder, where another could create it.
        cambiarModo(arriba, 0755);
        cambiarModo(QFileInfo(ruta).path(), 01777);
        EXPECT_EQ(aviso(ruta), mensajeCarpeta(QFileInfo(ruta).path(), ruta).toStdString());
        cambiarModo(QFileInfo(ruta).path(), 0755);
    } else {
        // The running account's own sticky folder: he is not root, so any account may write there.
        EXPECT_EQ(aviso(ruta), mensajeCarpeta(arriba, ruta).toStdString());
    }
    cambiarModo(arriba, 0755);
    EXPECT_FALSE(ComprobarPermisosAjustes(ruta).has_value());
}

} // namespace
