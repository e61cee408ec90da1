#include "platform/settings/PermisosAjustes.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace tramonta
{

namespace
{

// The account `uid` as the system knows it: its name and primary group; nothing where it knows none.
struct Cuenta {
    std::string nombre;
    gid_t grupo = 0;
};

std::optional<Cuenta> leerCuenta(uid_t uid)
{
    std::vector<char> datos(16384);
    passwd cuenta{};
    passwd* hallada = nullptr;
    int r = 0;
    while ((r = ::getpwuid_r(uid, &cuenta, datos.data(), datos.size(), &hallada)) == ERANGE &&
           datos.size() < (1u << 22))
        datos.resize(datos.size() * 2);
    if (r != 0 || !hallada || !cuenta.pw_name)
        return std::nullopt;
    return Cuenta{cuenta.pw_name, cuenta.pw_gid};
}

// The account `uid`'s name, or its number where the system knows no name for it.
QString nombreCuenta(uid_t uid)
{
    const std::optional<Cuenta> cuenta = leerCuenta(uid);
    if (!cuenta || cuenta->nombre.empty())
        return QString::number(uid);
    return QString::fromLocal8Bit(cuenta->nombre.c_str());
}

// Files and folders are trusted from the account that runs the program and from root only: any other
// owner can change the mode bits, or the file, whenever he likes.
bool duenoDeConfianza(const struct stat& st)
{
    return st.st_uid == ::geteuid() || st.st_uid == 0;
}

// The group `grupo` is `dueno`'s own: his primary group, whose member list names no one but him and
// root. An owner or group the system cannot find is no one's own.
bool grupoDelDueno(uid_t dueno, gid_t grupo)
{
    const std::optional<Cuenta> cuenta = leerCuenta(dueno);
    if (!cuenta || cuenta->grupo != grupo)
        return false;
    const std::string& nombre = cuenta->nombre;
    int r = 0;
    std::vector<char> datosGrupo(16384);
    group g{};
    group* hallado = nullptr;
    while ((r = ::getgrgid_r(grupo, &g, datosGrupo.data(), datosGrupo.size(), &hallado)) == ERANGE &&
           datosGrupo.size() < (1u << 22))
        datosGrupo.resize(datosGrupo.size() * 2);
    if (r != 0 || !hallado)
        return false;
    for (char** m = g.gr_mem; m && *m; ++m)
        if (nombre != *m && std::strcmp(*m, "root") != 0)
            return false;
    return true;
}

bool escribiblePorOtros(const QByteArray& ruta, const struct stat& st)
{
    if (st.st_mode & S_IWOTH)
        return true;
    if (!(st.st_mode & S_IWGRP))
        return false;
    // With an access list the group's bits are its mask: the accounts it names may write.
    if (::getxattr(ruta.constData(), "system.posix_acl_access", nullptr, 0) >= 0)
        return true;
    return !grupoDelDueno(st.st_uid, st.st_gid);
}

QString mensajeDueno(const QString& nombrado, const QString& carpeta, uid_t dueno)
{
    const QString usuario = nombreCuenta(::geteuid());
    const QString ajena = nombreCuenta(dueno);
    if (carpeta.isEmpty())
        return QStringLiteral("El archivo de ajustes %1 pertenece a la cuenta %2, que no es la que usa el "
                              "programa (%3) ni root; désela a una de ellas (chown %3 %1).")
            .arg(nombrado, ajena, usuario);
    return QStringLiteral("La carpeta %1 del archivo de ajustes %2 pertenece a la cuenta %3, que no es la "
                          "que usa el programa (%4) ni root; désela a una de ellas (chown %4 %1).")
        .arg(carpeta, nombrado, ajena, usuario);
}

// The folder `carpeta` and every folder above it. The file's own folder (`propia`) must be writable by
// its owner alone, since in it another account could create or replace the file; a folder above may
// also be root's with the sticky bit (as /tmp), where no one else can rename what is in it.
std::optional<QString> comprobarCarpetas(QString carpeta, const QString& archivo)
{
    bool propia = true;
    for (;;) {
        const QByteArray ruta = QFile::encodeName(carpeta);
        struct stat st {
        };
        if (::stat(ruta.constData(), &st) == 0) {
            if (!duenoDeConfianza(st))
                return mensajeDueno(archivo, carpeta, st.st_uid);
            const bool pegajosaDeRoot = !propia && st.st_uid == 0 && (st.st_mode & S_ISVTX);
            if (!pegajosaDeRoot && escribiblePorOtros(ruta, st))
                return QStringLiteral(
                           "La carpeta %1 del archivo de ajustes %2 puede ser modificada por otros "
                           "usuarios; déjela modificable solo para su dueño (chmod go-w %1).")
                    .arg(carpeta, archivo);
        }
        const QString arriba = QFileInfo(carpeta).absolutePath();
        if (arriba == carpeta || arriba.isEmpty())
            return std::nullopt;
        carpeta = arriba;
        propia = false;
    }
}

} // namespace

std::optional<QString> ComprobarPermisosAjustes(const QString& ruta)
{
    const QFileInfo info(ruta);
    const QString nombrado = info.absoluteFilePath();
    const QByteArray bytes = QFile::encodeName(nombrado);
    struct stat st {
    };
    const bool existe = ::stat(bytes.constData(), &st) == 0;
    if (existe && !duenoDeConfianza(st))
        return mensajeDueno(nombrado, QString(), st.st_uid);
    if (existe && escribiblePorOtros(bytes, st))
        return QStringLiteral("El archivo de ajustes %1 puede ser modificado por otros usuarios; déjelo "
                              "modificable solo para su dueño (chmod go-w %1).")
            .arg(nombrado);
    const QString carpeta = info.absolutePath();
    if (auto aviso = comprobarCarpetas(carpeta, nombrado))
        return aviso;
    // Through a link, the file that is read lies in another folder.
    const QString real = existe ? info.canonicalFilePath() : QString();
    if (!real.isEmpty()) {
        const QString carpetaReal = QFileInfo(real).absolutePath();
        if (carpetaReal != carpeta)
            return comprobarCarpetas(carpetaReal, nombrado);
    }
    return std::nullopt;
}

} // namespace tramonta
