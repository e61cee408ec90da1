#include "platform/forms/Aplicacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <exception>

#include "platform/dialogs/Dialogos.h"
#include "platform/forms/AvisoVentanas.h"
#include "platform/forms/Pantallas.h"

namespace tramonta
{

namespace
{

// The folder of the running executable as Qt names it (canonical), before any application object.
QString carpetaDelPrograma()
{
    const QString programa = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return programa.isEmpty() ? QString() : QFileInfo(programa).dir().canonicalPath();
}

bool nombradaEnElAmbiente(const QString& carpeta)
{
    const QString variable = qEnvironmentVariable("QT_PLUGIN_PATH");
    for (const QString& c : variable.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        if (QDir(c).canonicalPath() == carpeta)
            return true;
    return false;
}

int& antesDeQt(int& argc)
{
    LimitarCarpetasDePlugins();
    return argc;
}

} // namespace

void LimitarCarpetasDePlugins()
{
    // The program's folder is writable (Velora.ini is written there): a library left in its
    // imageformats/, platforms/ or styles/ would run in the program. Qt adds that folder when the
    // application object is built, and then leaves out only a folder that setLibraryPaths() took off
    // the list Qt had made until then. So the folder goes into that first list through the variable
    // Qt reads, for the list set here to leave it out.
    const QString carpeta = carpetaDelPrograma();
    if (carpeta.isEmpty() || nombradaEnElAmbiente(carpeta))
        return;
    const bool habia = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
    const QByteArray previa = qgetenv("QT_PLUGIN_PATH");
    const QByteArray propia = QFile::encodeName(carpeta);
    qputenv("QT_PLUGIN_PATH", previa.isEmpty() ? propia : previa + ':' + propia);
    QStringList carpetas = QCoreApplication::libraryPaths();
    if (habia)
        qputenv("QT_PLUGIN_PATH", previa);
    else
        qunsetenv("QT_PLUGIN_PATH");
    carpetas.removeAll(carpeta);
    QCoreApplication::setLibraryPaths(carpetas);
}

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(antesDeQt(argc), argv)
{
    // Should a later Qt keep the folder all the same, it is taken off for every plugin loaded from now.
    const QString carpeta = carpetaDelPrograma();
    if (!carpeta.isEmpty() && libraryPaths().contains(carpeta) && !nombradaEnElAmbiente(carpeta))
        removeLibraryPath(carpeta);
    setQuitOnLastWindowClosed(false);
    InstalarAvisoVentanas(*this);
}

Aplicacion::~Aplicacion()
{
    Pantallas::descargarTodas();
}

namespace
{

void mostrarFalla(const std::exception* e)
{
    MensajeError(e ? QString::fromUtf8(e->what()) : QStringLiteral("Error inesperado"));
}

} // namespace

bool Aplicacion::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        mostrarFalla(&e);
    } catch (...) {
        mostrarFalla(nullptr);
    }
    return false;
}

bool Aplicacion::Proteger(const std::function<bool()>& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        mostrarFalla(&e);
    } catch (...) {
        mostrarFalla(nullptr);
    }
    return false;
}

} // namespace tramonta
