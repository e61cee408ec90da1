#pragma once
// The ledger-account lookup. An edit screen fills ParametrosConsulta (kind, mode "MED", itself and
// the masked account box) and calls MostrarCuentasConta(); the picked account arrives in the box,
// written with the company's account mask, and the caller is enabled and focused again on closing.
#include "db/Comando.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class zCuentasConta : public Pantalla
{
    Q_OBJECT
public:
    zCuentasConta();

    CajaTexto* txtFiltro;
    Rejilla* vsData;

    // The kind's call for a search text; kinds 1 to 3 (any other kind has none).
    static std::optional<Comando> ConsultaCuentas(int tipo, const QString& cuenta);
    // Runs the query kept by the last search and refills the grid.
    void LlenarCuentas();
    // Writes the current row's account into the target (mode "MED") and closes; nothing on the header
    // or an empty grid.
    void Elegir();

protected:
    void Load() override;
    void Unload() override;
    void KeyPress(Tecla& tecla) override;
    void KeyUp(Tecla& tecla) override;

private:
    std::optional<Comando> consulta_;
};

// The calling protocol: with ParametrosConsulta filled, disables FormaLlamadora and shows the lookup.
void MostrarCuentasConta();

} // namespace tramonta
