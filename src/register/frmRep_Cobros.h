#pragma once
// The collections report's filter screen: a date range and the grouping (register, invoice series
// or user). "Imprimir" fills the collections layout and opens its preview without blocking, from
// which it prints or goes to a spreadsheet file. Closing the screen shows the menu again.
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <QLabel>
#include <initializer_list>
#include <utility>

#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmRep_Cobros : public Pantalla
{
public:
    frmRep_Cobros();

    QLabel* Label1;
    QDateEdit* fInicial;
    QLabel* Label2;
    QDateEdit* fFinal;
    QLabel* Label3;
    QComboBox* Agrupar;
    QPushButton* cImprimir;
    QPushButton* cSalida;

    // "Imprimir".
    void Imprimir();

protected:
    void Load() override;
    void Unload() override;
};

// A date picker as the report filters show it: "dd-MMM-yyyy" with the workstation's month names
// and a calendar to pick from.
QDateEdit* SelectorFecha(const char* nombre, QWidget* padre);

// The report filters' layout: one row a caption and its field, then the buttons at the right.
void DisponerFiltro(QWidget* pantalla, std::initializer_list<std::pair<QWidget*, QWidget*>> filas,
                    QPushButton* imprimir, QPushButton* salida);

} // namespace tramonta
