#pragma once
// The invoices the server still counts as lacking their electronic signature, by workstation
// register (or, for the cross-register user, by user), then those of this connection certified or
// received by the tax authority at this workstation and not printed since (FacturasSinRegistro). A
// double-click on one issues it again.
#include <QPushButton>

#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

// Settings file, section "Caja", key "UsuarioTodasCajas": the user who sees the unsigned invoices
// of every register; default "jbrenal". Compared exactly (letter case counts).
QString UsuarioTodasLasCajas();

class frmMov_FacturasSinFirma : public Pantalla
{
    Q_OBJECT
public:
    frmMov_FacturasSinFirma();

    // Columns: 1 Serie, 2 Numero, 3 Fecha, 4 Nit, 5 Cliente, 6 Valor.
    Rejilla* vsData;
    QPushButton* Command1; // "Actualizar"

    void GetFacturasSinFirma();
    // The grid's double-click.
    void vsData_DblClick();

protected:
    void Load() override;
    void Unload() override;
};

// The screen's own receipt tickets: those of formats 250 and 251 (with its copy label) for a
// withholding agent, one legend, no amount paid nor change. Nothing of the program calls them.
void ImprimirTicketRetenedor(const QString& serie, long long numero);
void ImprimirTicketRetenedorCopia(const QString& serie, long long numero, const QString& copia);

} // namespace tramonta
