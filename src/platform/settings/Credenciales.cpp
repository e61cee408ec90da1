/*
 * Locates the credentials file and looks up one key in it, reading the file afresh at each call.
 * Its permissions are checked before it is opened, and each failure leaves through `fallar` with a
 * message that names the file or the key but no value.
 */
#include "platform/settings/Credenciales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>

namespace tramonta
{

QString RutaCredenciales()
{
    // A variable that is set but empty counts as unset.
    QByteArray ruta = qgetenv("TRAMONTA_CREDENCIALES");
    if (!ruta.isEmpty())
        return QString::fromLocal8Bit(ruta);
    return QDir::homePath() + QStringLiteral("/.config/tramonta-caja/credenciales");
}

std::optional<QString> LeerCredencial(const QString& clave, QString* error)
{
    auto fallar = [&](const QString& m) -> std::optional<QString> {
        if (error)
            *error = m;
        return std::nullopt;
    };
    QString ruta = RutaCredenciales();
    struct stat st {
    };
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return fallar(QStringLiteral("No se encontró el archivo de credenciales %1.").arg(ruta));
    // One permission bit for group or others is enough to refuse the file, be it read, write or
    // execute: 0640 fails, 0600 passes.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return fallar(QStringLiteral("El archivo de credenciales %1 puede ser leído por otros usuarios; "
                                     "déjelo legible solo para su dueño (chmod 600).")
                          .arg(ruta));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallar(QStringLiteral("No se pudo leer el archivo de credenciales %1.").arg(ruta));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        QString linea = in.readLine().trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char('#')))
            continue;
        int igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        // The first matching line wins. The split is at the first "=", so "clave = a=b" gives
        // "a=b", and a key with nothing after it gives an empty string, not nullopt.
        if (linea.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed();
    }
    return fallar(QStringLiteral("El archivo de credenciales %1 no tiene la clave '%2'.").arg(ruta, clave));
}

} // namespace tramonta
