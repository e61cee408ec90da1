#pragma once
// Finds a web order through its turn: by the turn's number within the day's turn prefix (tab 0, F2)
// or by the customer's identity document (tab 1, F3); "Facturar" hands the turn's order to the
// collection screen. Opened with F2 from the pending orders, whose Tag names the register.
#include <QPushButton>
#include <QTabWidget>

#include "db/Comando.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmMov_CobrosSearch : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosSearch();

    QTabWidget* SSTab1;
    // Tab 0: the turn number after the day's prefix.
    Etiqueta* Label9;
    Etiqueta* Label8;
    Etiqueta* Serializado;
    CajaTexto* Turno;
    // Tab 1: the identity document.
    Etiqueta* Label10;
    Etiqueta* Label1;
    CajaTexto* DPI;
    // The turn found.
    Etiqueta* Label2;
    Etiqueta* lTurno;
    Etiqueta* Label3;
    Etiqueta* lNombre;
    Etiqueta* Label4;
    Etiqueta* lDPI;
    Etiqueta* Label5;
    Etiqueta* lFecha;
    Etiqueta* Label6;
    Etiqueta* lHora;
    Etiqueta* Label7;
    Etiqueta* Serie;
    Etiqueta* Numero;
    QPushButton* Facturar;

    // The register's order series, read at every activation.
    QString SeriePedido;
    bool PedidoSeleccionado = false;

    void CargarSerializado();
    void BuscarTurno();
    void BuscarDPI();
    void FacturarTurno();

protected:
    void Activate() override;
    void KeyPress(Tecla& tecla) override;
    void KeyUp(Tecla& tecla) override;
    void Unload() override;

private:
    void mostrarPestana(int pestana);
    CajaTexto* cajaDeBusqueda() const;
    void buscar(const Comando& comando);
    void limpiarResultado();
};

} // namespace tramonta
