// The start-up bench's anchor: a bare Qt window with a label and an edit box, built as the program is
// (same compiler options, same Qt). With TRAMONTA_AVISO_VENTANAS naming a file, it writes its
// window's objectName there once the window is on screen and painted, as the program does
// (platform/forms/AvisoVentanas.h, which it includes), and then sits idle until it is ended.
// Given a width and a height in pixels, the window takes that size: a window's backing store grows
// with its area, so the program's menu is measured against a bare window as large as the menu.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/forms/AvisoVentanas.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tramonta::InstalarAvisoVentanas(app);
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("ancla"));
    ventana.setWindowTitle(QStringLiteral("Ancla"));
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(new QLabel(QStringLiteral("Usuario"), &ventana));
    capa->addWidget(new QLineEdit(&ventana));
    const QStringList argumentos = app.arguments();
    if (argumentos.size() == 3)
        ventana.resize(argumentos[1].toInt(), argumentos[2].toInt());
    ventana.show();
    return app.exec();
}
