/*
 * Writes a file for a test, replacing earlier content, then sets its mode with chmod, which the
 * umask doesn't alter.
 */
#include "support/TempDir.h"

#include <QFile>
#include <sys/stat.h>

namespace tramonta::pruebas
{

void EscribirArchivo(const QString& ruta, const QByteArray& contenido, int permisos)
{
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenido);
    f.close();
    ::chmod(QFile::encodeName(ruta).constData(), permisos);
}

} // namespace tramonta::pruebas
