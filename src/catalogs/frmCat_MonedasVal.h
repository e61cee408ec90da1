#pragma once
// The currencies worth less than the current one: a check box each, every mark stored at once.
#include <QPushButton>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

// Whether `codigo` (without its surrounding blanks) stands between two hyphens in `monval`, in any
// letter case.
bool EstaEnMonVal(const QString& monval, const QString& codigo);

class frmCat_MonedasVal : public Pantalla
{
    Q_OBJECT
public:
    frmCat_MonedasVal();

    // Tag = the current currency's code, caption = its description (written by the currency list).
    Etiqueta* lMoneda;
    Etiqueta* Label1;
    Etiqueta* Label2;
    // Item text IDMONEDA, first sub-item DESCRIPCION; checked = worth less than the current one.
    Lista* lvData;
    QPushButton* btRegresar;

    void CargarMonedas();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;

private:
    void Marcado(int item, bool marcado);
};

} // namespace tramonta
