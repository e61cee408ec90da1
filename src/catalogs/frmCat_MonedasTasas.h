#pragma once
// Exchange rates between the current currency and a target currency, by payment type: a selling
// and a buying rate per row, each stored as soon as it is changed in the grid.
#include <QComboBox>
#include <QPushButton>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmCat_MonedasTasas : public Pantalla
{
    Q_OBJECT
public:
    frmCat_MonedasTasas();

    // Tag = the current currency's code, caption = its description (written by the currency list).
    Etiqueta* lMoneda;
    Etiqueta* Label1;
    // Entries: the code padded with blanks to five characters, " - " and the description.
    QComboBox* cbMoneda;
    Etiqueta* Label2;
    // Columns: 1 IdTipoPago (hidden), 2 payment type, 3 selling rate, 4 buying rate.
    Rejilla* vsData;
    QPushButton* btRegresar;

    // The first five characters of the selected target entry; empty when there is none.
    QString MonedaDestino() const;
    void CargarMonedas();
    void CargarTasas();

protected:
    void Activate() override;

private:
    void AntesDeEditar(int fila, int columna, bool& cancelar);
    void TeclaEnEdicion(QChar& caracter);
    void DespuesDeEditar(int fila, int columna);

    Decimal tasaAnterior_;
};

} // namespace tramonta
