#include "platform/forms/Aplicacion.h"

#include <QWidget>
#include <exception>

#include "platform/dialogs/Dialogos.h"
#include "platform/forms/AvisoVentanas.h"
#include "platform/forms/Pantallas.h"

namespace tramonta
{

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
    InstalarAvisoVentanas(*this);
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
