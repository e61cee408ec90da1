#pragma once
// The program's application object. A failure thrown out of an event handler (a database error, a
// bad cell reference...) is shown to the user with MensajeError instead of ending the program; the
// screen stays as the failure left it. The program ends only through Terminar(), never because its
// last window closed. Screens still loaded when it is destroyed go without their close handlers.
//
// Qt plugins come only from Qt's installed folder and the folders named in QT_PLUGIN_PATH, never from
// the program's own folder (LimitarCarpetasDePlugins, run before the QApplication is built).
#include <QApplication>
#include <functional>

namespace tramonta
{

class Aplicacion : public QApplication
{
    Q_OBJECT
public:
    Aplicacion(int& argc, char** argv);
    ~Aplicacion() override;

    bool notify(QObject* receptor, QEvent* evento) override;

    // Runs `f`; a failure it throws is shown (std::exception's what(), UTF-8) and answers false.
    static bool Proteger(const std::function<bool()>& f);
};

// Takes the program's folder off the folders Qt loads plugins from, unless QT_PLUGIN_PATH names it.
// It must run before anything asks Qt for those folders and before the application object is built
// (Aplicacion's constructor runs it first).
void LimitarCarpetasDePlugins();

} // namespace tramonta
