#pragma once
// The collections-by-register filter screen. Its Tag holds the mode the menu writes: "PC" lists the
// register's payments, anything else its invoices in quetzales and dollars. The register and the
// two dates are asked; "Imprimir" fills the mode's layout and opens its preview without blocking.
// Closing the screen shows the menu again.
#include <QDateEdit>
#include <QPushButton>

#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Pantalla.h"
#include <QLabel>

namespace tramonta
{

class InformeExportable;

class frmRep_CobrosCaja : public Pantalla
{
public:
    frmRep_CobrosCaja();

    QLabel* Label3;
    ComboCodigo* idCaja;
    QLabel* Label1;
    QDateEdit* fInicial;
    QLabel* Label2;
    QDateEdit* fFinal;
    QPushButton* cImprimir;
    QPushButton* cSalida;

    // "Imprimir".
    void Imprimir();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
};

} // namespace tramonta
