#pragma once
// With TRAMONTA_AVISO_VENTANAS naming a file, each top-level window's objectName is written there, one
// line, once it is first on screen and painted: how the start-up bench and the start-up test see
// when a window is up. Without it nothing is installed. Header-only and Qt-only, so the bench's bare
// window reports itself through the very same code without linking the program.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <fcntl.h>
#include <unistd.h>

namespace tramonta
{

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

inline void InstalarAvisoVentanas(QApplication& app)
{
    if (const QByteArray aviso = qgetenv("TRAMONTA_AVISO_VENTANAS"); !aviso.isEmpty())
        if (const int archivo = ::open(aviso.constData(), O_WRONLY | O_APPEND | O_CLOEXEC); archivo >= 0)
            app.installEventFilter(new AvisoVentanas(archivo));
}

} // namespace tramonta
