#pragma once
// The edit screen of one card operator: its name, commission and retention rates with their ledger
// accounts (masked with the company's account mask) and the bank account it deposits into (picked
// with the bank-account lookup). New or modified according to NuevoRegistro.
#include <QPushButton>

#include "catalogs/CajaAuditoria.h"
#include "platform/forms/CajaMascara.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_OperadoresTCData : public Pantalla
{
    Q_OBJECT
public:
    frmCat_OperadoresTCData();

    Etiqueta* IdOperadorTC;
    CajaTexto* Nombre;
    CajaTexto* Comision;
    CajaMascara* IdCuentaComision;
    CajaTexto* Retencion;
    CajaMascara* IdCuentaRetencion;
    // Shows the account's description; its Tag holds the account's code.
    CajaTexto* IdBancoCuenta;
    CajaAuditoria* Auditoria;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    void Grabar();
    // The ledger-account lookup for one of the two account boxes.
    void BuscarCuenta(CajaMascara* destino);
    // The bank-account lookup for IdBancoCuenta.
    void BuscarBancoCuenta();

protected:
    void Load() override;
    void Activate() override;
    void KeyUp(Tecla& tecla) override;

private:
    void CargarOperador();

    bool cargado_ = false;
};

} // namespace tramonta
