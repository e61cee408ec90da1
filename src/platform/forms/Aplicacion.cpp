#include "platform/forms/Aplicacion.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"

namespace tramonta
{

namespace
{

// With TRAMONTA_AVISO_VENTANAS naming a file, each top-level window's objectName is written there, one
// line, once it is first on screen and painted: how the start-up bench and the start-up test see
// when a window is up. Without it nothing is installed.
class AvisoVentanas : public QObject
{
public:
    explicit AvisoVentanas(int archivo) : archivo_(archivo) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Expose || !objeto->isWindowType())
            return false;
        QWindow* ventana = static_cast<QWindow*>(objeto);
        if (!ventana->isExposed() || ventana->property("avisoVentanaDado").toBool())
            return false;
        ventana->setProperty("avisoVentanaDado", true);
        // Queued: the window's paint, which the exposure triggers, comes first.
        QMetaObject::invokeMethod(
            this,
            [this, ventana = QPointer<QWindow>(ventana)] {
                if (!ventana)
                    return;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == ventana) {
                        const QByteArray linea = w->objectName().toUtf8() + '\n';
                        if (::write(archivo_, linea.constData(), size_t(linea.size())) < 0)
                            return;
                    }
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    int archivo_;
};

} // namespace

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
    if (const QByteArray aviso = qgetenv("TRAMONTA_AVISO_VENTANAS"); !aviso.isEmpty())
        if (const int archivo = ::open(aviso.constData(), O_WRONLY | O_APPEND | O_CLOEXEC); archivo >= 0)
            installEventFilter(new AvisoVentanas(archivo));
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
