// The start-up bench's anchor: a bare Qt window with a label and an edit box, built as the program is
// (same compiler options, same Qt). With TRAMONTA_AVISO_VENTANAS naming a file, it writes its
// window's objectName there once the window is on screen and painted, as the program does
// (platform/forms/Aplicacion.cpp), and then sits idle until it is ended.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <fcntl.h>
#include <unistd.h>

namespace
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const QByteArray aviso = qgetenv("TRAMONTA_AVISO_VENTANAS"); !aviso.isEmpty())
        if (const int archivo = ::open(aviso.constData(), O_WRONLY | O_APPEND | O_CLOEXEC); archivo >= 0)
            app.installEventFilter(new AvisoVentanas(archivo));
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("ancla"));
    ventana.setWindowTitle(QStringLiteral("Ancla"));
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(new QLabel(QStringLiteral("Usuario"), &ventana));
    capa->addWidget(new QLineEdit(&ventana));
    ventana.show();
    return app.exec();
}
