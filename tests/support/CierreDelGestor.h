#pragma once
// The window manager's close request (the title bar's close button) as it reaches a window: a
// spontaneous close event on the window, which Qt delivers even while the window is disabled.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace tramonta::pruebas
{

inline void PedirCierreDelGestor(QWidget* ventana)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QCoreApplication::sendEvent(ventana->window()->windowHandle(), &e);
}

} // namespace tramonta::pruebas
