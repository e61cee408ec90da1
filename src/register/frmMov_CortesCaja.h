#pragma once
// A cut of the register's current period: the period's sales with their totals, its collections by
// currency and payment type, and the backing documents of its cuts, with the creation and deletion
// of a document and the import of a validated deposit slip. The register selector (mode "06") only
// sets the caption; every read acts on the register and period the server finds for this
// workstation. The sales are read when the screen loads; the collections and the documents each
// time their tab is chosen. Closing it shows the menu again.
#include <QFrame>
#include <QPushButton>
#include <QTabWidget>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class ListaRespaldos;

class frmMov_CortesCaja : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CortesCaja();

    // Sales grid columns; 9 and 10 only when the parameter CCF is "S".
    enum ColumnaVenta {
        Serie = 1,
        Numero,
        Fecha,
        Nit,
        Cliente,
        Valor,
        Iva,
        TotalVenta,
        Percepcion,
        TotalCobrado,
        Estado
    };
    // Collections grid columns.
    enum ColumnaCobro { Moneda = 1, Tipo, ValorCobro, Tasa, TotalCobro };

    QTabWidget* SSTab1;
    Rejilla* vsData;
    Etiqueta* Label1;
    Etiqueta* Label2;
    Etiqueta* Label3;
    Etiqueta* subTotal;
    Etiqueta* Anulaciones;
    Etiqueta* Total;
    QFrame* Line1;
    Rejilla* vsCobros;
    Rejilla* vsRespaldos;
    QPushButton* cNuevo;
    QPushButton* cEliminar;
    QPushButton* cImportar;

    void CargarVentas();
    void CargarCobros();
    // Refills the backing documents of the period being cut.
    void getRespaldos();

    void NuevoRespaldo();
    void EliminarRespaldo();
    void ImportarDeposito();

protected:
    void Load() override;
    void Unload() override;

private:
    void cambioDePestana(int indice);

    ListaRespaldos* respaldos_;
};

} // namespace tramonta
