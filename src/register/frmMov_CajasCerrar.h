#pragma once
// The closing count of a register's period. The register selector (mode "12", after the server has
// said the register may be closed) writes the register's id and description into idCaja and
// Descripcion and shows the screen. Every activation reloads the denomination count and keeps the
// quantities typed (a count not closed yet is closed on later without typing it again); "Grabar"
// records the final fund and one line per counted denomination (the server knows the open period
// itself), then waits disabled behind the closing result. Closing it shows the menu again.
#include <QFrame>
#include <QPushButton>
#include <optional>
#include <vector>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"
#include "register/ConteoDenominaciones.h"

namespace tramonta
{

class frmMov_CajasCerrar : public Pantalla, public PantallaConteo
{
    Q_OBJECT
public:
    frmMov_CajasCerrar();

    void CargarDenominaciones() { conteo_->CargarDenominaciones(); }
    void CalcularFondo() { conteo_->CalcularFondo(); }
    Decimal Fondo() const { return conteo_->Fondo(); }

    // "Grabar".
    void Grabar();

    // The count the last "Grabar" stored whole, as face value and pieces of each counted line; empty
    // until then. The closing result closes only on it.
    struct LineaGrabada {
        Decimal valor;
        Decimal cantidad;
    };
    const std::optional<std::vector<LineaGrabada>>& ConteoGrabado() const { return grabado_; }

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;

private:
    bool grabarLineas();

    std::optional<std::vector<LineaGrabada>> grabado_;
};

} // namespace tramonta
