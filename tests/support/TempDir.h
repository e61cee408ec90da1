#pragma once
// A folder of its own for one test, removed afterwards.
#include <QString>
#include <QTemporaryDir>

namespace tramonta::pruebas
{

class TempDir
{
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString ruta() const { return dir_.path(); }
    QString archivo(const QString& nombre) const { return dir_.filePath(nombre); }

private:
    QTemporaryDir dir_;
};

// Writes `contenido` to `ruta` with the given permissions (octal, e.g. 0600).
void EscribirArchivo(const QString& ruta, const QByteArray& contenido, int permisos = 0600);

} // namespace tramonta::pruebas
