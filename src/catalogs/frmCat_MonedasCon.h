#pragma once
// The currency list: the door to a currency's edit screen, its denominations, its exchange rates by
// payment type and the currencies worth less than it.
#include <QPushButton>
#include <QTimer>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_MonedasCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_MonedasCon();

    Etiqueta* lCatalogos;
    // Item text IDMONEDA, first sub-item DESCRIPCION.
    Lista* lvData;
    QPushButton* cNuevo;
    QPushButton* cModificar;
    QPushButton* cDenominaciones;
    QPushButton* cTasas;
    QPushButton* cValores;
    QPushButton* btRegresar;
    // Started by the edit screen after a save: one reload of the list 500 ms later.
    QTimer* tRefresh;

    // Fills the list from the server.
    void CargarMonedas();

protected:
    void Load() override;
    void Unload() override;

private:
    void Nuevo();
    void Modificar();
    // Writes the selected currency into the sub-screen's lMoneda and shows it.
    template <class T> void AbrirSubpantalla();
    void Refrescar();
};

} // namespace tramonta
