#pragma once
// The deposit slips of the register: entered at the desk, sent for validation, validated by the
// supervisor and imported into a cut, where they become backing documents. The mode in Tag decides
// which slips the server lists and which toolbar buttons are shown:
//   "I"  (menu "XM06")  enter, delete and send slips for validation
//   "V"  (menu "XM07")  validate slips
//   "X"  (the cut's "Importar Deposito")  import one validated slip into the current cut
// Every activation refills the list, also the return from the entry screen. Closed in modes "I"
// and "V" it shows the menu; in mode "X" the cut screen gets its focus and its backing documents
// back (the cut opened it with Pantallas::abrirModal and refills on the return).
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmMov_BoletasCon : public Pantalla
{
    Q_OBJECT
public:
    frmMov_BoletasCon();

    // Grid columns; 1 and 2 are hidden.
    enum Columna {
        IdTabla = 1,
        IdMoneda,
        Caja,
        Fecha,
        Estado,
        Moneda,
        Banco,
        Cuenta,
        Boleta,
        Efectivo,
        ChequesPropios,
        ChequesOtros,
        Total
    };

    BarraHerramientas* Toolbar1;
    Rejilla* vsData;
    // The rate read for the last import (0 until one was read).
    Decimal Tasa;

    // Refills the grid for the mode in Tag.
    void GetDepositos();
    void NuevoDeposito();
    void EliminarDeposito();
    void SolicitarValidacion();
    void ValidarDeposito();
    void ImportarDeposito();

protected:
    void Activate() override;
    void Unload() override;

private:
    void Boton(const QString& clave);
    bool ObtenerTasaDeposito();
    // The option of qorGetCajas19 that lists the mode's slips.
    QString opcionLista() const;
    // qorSetCajas19 `opcion` on the current row's slip, then the list again.
    void cambiarEstado(const QString& opcion, bool conUsuario);
    long long idActual() const;
};

} // namespace tramonta
