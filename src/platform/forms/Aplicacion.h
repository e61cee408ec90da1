#pragma once
// The program's application object. A failure thrown out of an event handler (a database error, a
// bad cell reference...) is shown to the user with MensajeError instead of ending the program; the
// screen stays as the failure left it. The program ends only through Terminar(), never because its
// last window closed. Screens still loaded when it is destroyed go without their close handlers.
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

} // namespace tramonta
