#pragma once
// What the register being closed collected today and what went out in today's cuts, per payment
// type and currency, with what should be left in the till: a read-only grid loaded once. It belongs
// to the closing count (frmMov_CajasCerrar), which disables itself before showing it; closing it
// enables the closing count again. Nothing in the program opens it yet.
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmMov_CobrosDet : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CobrosDet();

    Rejilla* VsDetalle;

protected:
    void Load() override;
    void Unload() override;

private:
    void CargarDetalle();
};

} // namespace tramonta
