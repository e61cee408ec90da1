#pragma once
// The edit screen of one cash register: description, its four document series, the cash ledger
// account (masked with the company's account mask), and the branch, cost centre and section it
// belongs to. New or modified according to NuevoRegistro; opened by the register list, or by the
// sub-register list with the master register's id in IdCajaMaster.
#include <QLabel>
#include <QPushButton>

#include "catalogs/CajaAuditoria.h"
#include "platform/forms/CajaMascara.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_CajasData : public Pantalla
{
    Q_OBJECT
public:
    frmCat_CajasData();

    CajaTexto* idCaja;
    CajaTexto* Descripcion;
    ComboCodigo* SeriePedido;
    ComboCodigo* SerieFactura;
    ComboCodigo* SerieRecibos;
    ComboCodigo* SerieCF;
    CajaTexto* IdEquipo;
    QPushButton* eqBuscar;
    // The name this computer is authorised by, where its host name is not that name.
    QLabel* NombreEsteEquipo;
    CajaMascara* IdCuentaEfectivo;
    ComboCodigo* IdSucursal;
    ComboCodigo* IdCentroCosto;
    ComboCodigo* IdSeccion;
    Etiqueta* IdCajaMaster;
    CajaAuditoria* Auditoria;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    void Grabar();
    // Opens the ledger-account lookup for the cash-account box.
    void BuscarCuenta();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyUp(Tecla& tecla) override;

private:
    void CargarCaja();
    void SucursalElegida();
    void CentroCostoElegido();

    bool cargada_ = false;
};

} // namespace tramonta
