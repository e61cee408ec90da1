// A message box over its parent window, shown from a timer as the program shows its own: what the
// display's test looks at through VNC. Ends when the box is closed.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow padre;
    padre.setWindowTitle(QStringLiteral("Ventana de prueba"));
    padre.setCentralWidget(new QLabel(QStringLiteral("Ventana de prueba")));
    padre.resize(600, 400);
    padre.move(40, 40);
    padre.show();
    QTimer::singleShot(300, &padre, [&] {
        QMessageBox::warning(&padre, QStringLiteral("Caja de prueba"),
                             QStringLiteral("El usuario o la contraseña no son válidos."));
        app.quit();
    });
    return app.exec();
}
