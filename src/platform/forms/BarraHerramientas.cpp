/*
 * Keys each action by its objectName and keeps its modes in a dynamic property, so the bar holds
 * no list of its own: lookups and mode changes walk actions(). User clicks and Pulsar() both end
 * in the action's triggered signal, which is passed on as `botonPulsado`.
 */
#include "platform/forms/BarraHerramientas.h"

#include <QAction>
#include <QToolButton>

namespace tramonta
{

namespace
{
const char* const PropiedadModos = "tramontaModos";
}

BarraHerramientas::BarraHerramientas(const QString& nombre, QWidget* padre) : QToolBar(padre)
{
    setObjectName(nombre);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

QAction* BarraHerramientas::AgregarBoton(const QString& clave, const QString& caption, const QString& tip,
                                         const QStringList& modos)
{
    QAction* a = addAction(caption);
    a->setObjectName(clave);
    a->setToolTip(tip.isEmpty() ? QString() : tip);
    a->setProperty(PropiedadModos, modos);
    if (QWidget* w = widgetForAction(a))
        w->setObjectName(clave);
    connect(a, &QAction::triggered, this, [this, clave] { emit botonPulsado(clave); });
    return a;
}

// Answers the first action with that key, or null when there is none.
QAction* BarraHerramientas::Boton(const QString& clave) const
{
    for (QAction* a : actions())
        if (a->objectName() == clave)
            return a;
    return nullptr;
}

QStringList BarraHerramientas::Claves() const
{
    QStringList claves;
    // Actions without a name, such as separators, have no key to report.
    for (QAction* a : actions())
        if (!a->objectName().isEmpty())
            claves << a->objectName();
    return claves;
}

// An action without the property reads as an empty list and stays visible. The mode isn't
// remembered: a button added later shows until the next call.
void BarraHerramientas::AplicarModo(const QString& modo)
{
    for (QAction* a : actions()) {
        const QStringList modos = a->property(PropiedadModos).toStringList();
        a->setVisible(modos.isEmpty() || modos.contains(modo));
    }
}

bool BarraHerramientas::BotonVisible(const QString& clave) const
{
    QAction* a = Boton(clave);
    return a && a->isVisible();
}

void BarraHerramientas::Pulsar(const QString& clave)
{
    QAction* a = Boton(clave);
    // The bar's own state is tested too, because trigger() looks only at the action.
    if (a && a->isVisible() && a->isEnabled() && isEnabled())
        a->trigger();
}

} // namespace tramonta
