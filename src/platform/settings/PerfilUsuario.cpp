/*
 * Keeps per-user settings in one ini file through ArchivoIni. The path is worked out at each call,
 * so a path set with `FijarRutaPerfilUsuario` counts from the next read or write.
 */
#include "platform/settings/PerfilUsuario.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/settings/ArchivoIni.h"

namespace tramonta
{

namespace
{
QString& rutaFijada()
{
    static QString r;
    return r;
}

bool nombresValidos(const QString& seccion, const QString& clave)
{
    // A line is split at its first "=", so a key "a=b" would read back as "a".
    return ArchivoIni::NombreValido(seccion) && ArchivoIni::NombreValido(clave) &&
           !clave.contains(QLatin1Char('='));
}
} // namespace

QString RutaPerfilUsuario()
{
    if (!rutaFijada().isEmpty())
        return rutaFijada();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/TramontaCaja/Perfil.ini");
}

void FijarRutaPerfilUsuario(const QString& ruta)
{
    // An empty path brings back the default location.
    rutaFijada() = ruta;
}

QString LeerPerfil(const QString& seccion, const QString& clave, const QString& defecto)
{
    if (!nombresValidos(seccion, clave))
        return defecto;
    return ArchivoIni(RutaPerfilUsuario()).Leer(seccion, clave, defecto);
}

bool EscribirPerfil(const QString& seccion, const QString& clave, const QString& valor)
{
    if (!nombresValidos(seccion, clave))
        return false;
    const QString ruta = RutaPerfilUsuario();
    // ArchivoIni creates a missing file but not its folder; `mkpath` also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        return false;
    return ArchivoIni(ruta).Escribir(seccion, clave, valor);
}

} // namespace tramonta
