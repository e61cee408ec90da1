/*
 * Keeps a table from option codes to the functions that open them, plus a single function that
 * returns to the menu.
 */
#include "shell/RegistroOpciones.h"

#include <QHash>

namespace tramonta
{

namespace
{
QHash<QString, AbridorOpcion>& opciones()
{
    static QHash<QString, AbridorOpcion> o;
    return o;
}
std::function<void()>& volver()
{
    static std::function<void()> v;
    return v;
}
} // namespace

void RegistrarOpcion(const QString& codigo, AbridorOpcion abrir)
{
    // Registering a code again replaces its earlier opener.
    opciones().insert(codigo, std::move(abrir));
}

bool OpcionRegistrada(const QString& codigo)
{
    return opciones().contains(codigo);
}

QStringList OpcionesRegistradas()
{
    QStringList codigos = opciones().keys();
    // QHash returns its keys in no fixed order.
    codigos.sort();
    return codigos;
}

bool AbrirOpcion(const QString& codigo)
{
    auto it = opciones().constFind(codigo);
    // A code registered with an empty function also gives false, since calling it would throw.
    if (it == opciones().constEnd() || !it.value())
        return false;
    it.value()();
    return true;
}

void FijarVolverAlMenu(std::function<void()> v)
{
    volver() = std::move(v);
}

void VolverAlMenu()
{
    if (volver())
        volver()();
}

} // namespace tramonta
