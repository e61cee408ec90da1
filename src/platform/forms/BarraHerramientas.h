#pragma once
// A toolbar whose buttons are told apart by key ("N" new, "M" modify, "S" close...). A click emits
// `botonPulsado(clave)`. A button may belong to some modes only: AplicarModo(modo) shows the buttons
// of that mode (and those of every mode) and hides the others.
#include <QStringList>
#include <QToolBar>

class QAction;

namespace tramonta
{

class BarraHerramientas : public QToolBar
{
    Q_OBJECT
public:
    explicit BarraHerramientas(const QString& nombre, QWidget* padre = nullptr);

    // `modos` empty = shown in every mode. The button's objectName is its key.
    QAction* AgregarBoton(const QString& clave, const QString& caption, const QString& tip = {},
                          const QStringList& modos = {});
    QAction* Boton(const QString& clave) const;
    QStringList Claves() const;
    void AplicarModo(const QString& modo);
    bool BotonVisible(const QString& clave) const;
    // A click on the button, as the user would make it: nothing when it is hidden or disabled.
    void Pulsar(const QString& clave);

signals:
    void botonPulsado(const QString& clave);
};

} // namespace tramonta
