#pragma once
// The closing report screen: the closed periods of a register (or of all, for users with "XE01")
// between two dates; a double-click reprints a period's closing report with its date line, "Ver
// Respaldos" lists that period's backing documents while this screen waits disabled. Enter and Esc
// move between the controls. Closing it shows the menu again.
#include <QDate>
#include <QLabel>
#include <QPushButton>

#include "platform/forms/CajaMascara.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmRep_CierreCaja : public Pantalla
{
    Q_OBJECT
public:
    frmRep_CierreCaja();

    QLabel* Label1;
    ComboCodigo* idCaja;
    QLabel* Label2;
    CajaMascara* fechaInicial;
    QLabel* Label3;
    CajaMascara* fechaFinal;
    QPushButton* cFiltrar;
    QPushButton* cRespaldos;
    Rejilla* vsData;

    // "Filtrar": the checks, then CargarCierres.
    void Filtrar();
    void CargarCierres();
    // Double-click on a period: its closing report again, with "Ventas del dia: ".
    void Reimprimir();
    // "Ver Respaldos".
    void VerRespaldos();

protected:
    void Load() override;
    void Unload() override;

private:
    QDate fechaInicial_, fechaFinal_;
};

} // namespace tramonta
