#pragma once
// The banks known to the system, kept with keys: Insert adds, Delete removes, Enter renames; names
// are asked for in an input box and sent in upper case.
#include <QPushButton>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

class frmCat_BancosSis : public Pantalla
{
    Q_OBJECT
public:
    frmCat_BancosSis();

    Etiqueta* lMoneda;
    Etiqueta* Label1;
    Etiqueta* Label2;
    // Item text CODIGO (hidden column), first sub-item NOMBRE.
    Lista* lvData;
    QPushButton* btRegresar;

    void CargarBancos();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyDown(Tecla& tecla) override;

private:
    void Agregar();
    void Renombrar();
    void Eliminar();
    // The name being edited, between the input box and the save.
    QString nombre_;
};

} // namespace tramonta
