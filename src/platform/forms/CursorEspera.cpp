#include "platform/forms/CursorEspera.h"

#include <QCursor>
#include <QGuiApplication>

namespace tramonta
{

namespace
{
// qGuiApp is a plain cast: under a QCoreApplication (benches, tools) it is not null but no
// QGuiApplication either, and its cursor list is not there to touch.
QGuiApplication* aplicacionGrafica()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}
} // namespace

CursorEspera::CursorEspera()
{
    if (aplicacionGrafica()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        activo_ = true;
    }
}

CursorEspera::~CursorEspera()
{
    Terminar();
}

void CursorEspera::Terminar()
{
    if (activo_ && aplicacionGrafica())
        QGuiApplication::restoreOverrideCursor();
    activo_ = false;
}

} // namespace tramonta
