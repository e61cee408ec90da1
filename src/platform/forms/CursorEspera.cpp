#include "platform/forms/CursorEspera.h"

#include <QCursor>
#include <QGuiApplication>

namespace tramonta
{

CursorEspera::CursorEspera()
{
    if (qGuiApp) {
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
    if (activo_ && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
    activo_ = false;
}

} // namespace tramonta
