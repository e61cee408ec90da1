// The settings reader on an outside file: the input is the file; its first line also names the
// section and key written back. Reading never fails, and a write that reports success reads back.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "platform/settings/ArchivoIni.h"

using tramonta::ArchivoIni;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Velora.ini"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(datos), qint64(largo));
    }
    ArchivoIni ini(ruta);
    (void)ini.Leer(QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QStringLiteral("0"));
    (void)ini.Leer(QStringLiteral("CONEXION1"), QStringLiteral("SERVER"));
    const QString primera =
        QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo)).section(u'\n', 0, 0);
    const QString seccion = primera.section(u'|', 0, 0).left(40);
    const QString clave = primera.section(u'|', 1, 1).left(40);
    const QString defecto = QStringLiteral("\x01sin valor");
    (void)ini.Leer(seccion, clave, defecto);
    if (ini.Escribir(seccion, clave, QStringLiteral("v1"))) {
        if (ini.Leer(seccion, clave, defecto) != QLatin1String("v1"))
            std::abort();
    }
    return 0;
}
