#include "platform/settings/PermisosAjustes.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <grp.h>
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

// The group `grupo` is `dueno`'s own: his primary group, whose member list names no one but him and
// root. An owner or group the system cannot find is no one's own.
bool grupoDelDueno(uid_t dueno, gid_t grupo)
{
    std::vector<char> datos(16384);
    passwd cuenta{};
    passwd* hallada = nullptr;
    int r = 0;
    while ((r = ::getpwuid_r(dueno, &cuenta, datos.data(), datos.size(), &hallada)) == ERANGE &&
           datos.size() < (1u << 22))
        datos.resize(datos.size() * 2);
    if (r != 0 || !hallada || cuenta.pw_gid != grupo)
        return false;
    const std::string nombre = cuenta.pw_name;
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

std::optional<QString> comprobarCarpeta(const QString& carpeta, const QString& archivo)
{
    const QByteArray ruta = QFile::encodeName(carpeta);
    struct stat st {
    };
    if (::stat(ruta.constData(), &st) != 0 || !escribiblePorOtros(ruta, st))
        return std::nullopt;
    return QStringLiteral("La carpeta %1 del archivo de ajustes %2 puede ser modificada por otros usuarios; "
                          "déjela modificable solo para su dueño (chmod go-w %1).")
        .arg(carpeta, archivo);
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
    if (existe && escribiblePorOtros(bytes, st))
        return QStringLiteral("El archivo de ajustes %1 puede ser modificado por otros usuarios; déjelo "
                              "modificable solo para su dueño (chmod go-w %1).")
            .arg(nombrado);
    const QString carpeta = info.absolutePath();
    if (auto aviso = comprobarCarpeta(carpeta, nombrado))
        return aviso;
    // Through a link, the file that is read lies in another folder.
    const QString real = existe ? info.canonicalFilePath() : QString();
    if (!real.isEmpty()) {
        const QString carpetaReal = QFileInfo(real).absolutePath();
        if (carpetaReal != carpeta)
            return comprobarCarpeta(carpetaReal, nombrado);
    }
    return std::nullopt;
}

} // namespace tramonta
