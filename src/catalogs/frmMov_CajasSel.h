#pragma once
// The register selector, first step of the five register operations of the menu. The menu writes
// the operation's mode into Tag ("01" opening, "02" collecting, "06" cut, "12" closing, "20"
// confirming a closing); the selector shows the state of this workstation's register, lists the
// registers the server offers for the mode and hands the chosen one to the operation's screen:
//   "01", "12"  labels idCaja and Descripcion of frmMov_CajasAbrir / frmMov_CajasCerrar ("12" only
//               after the server's closing check)
//   "02"        Tag of frmMov_CobrosCon
//   "06"        the caption of frmMov_CortesCaja: "Corte Caja -> " and the description
//   "20"        frmMov_CajasCerrarConfirma, nothing written
// It then closes without showing the menu (the next screen shows it when it closes); closed without
// a hand-over (Esc, close box) it shows the menu.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"

namespace tramonta
{

// The screens the selector hands a register to belong to higher subsystems. src/app registers, by
// screen name, how each is reached: its program-wide instance, loaded and not yet shown
// (e.g. [] { return Pantallas::de<frmMov_CobrosCon>(); }). The selector writes the hand-over into
// it (Tag, caption, or the labels found by their names) and shows it.
using CreadorPantalla = std::function<Pantalla*()>;
void RegistrarPantallaDeCaja(const QString& nombre, CreadorPantalla crear);
bool PantallaDeCajaRegistrada(const QString& nombre);

// What the user is told when the operation's screen is not part of this build.
inline const QString TextoOperacionNoDisponible =
    QStringLiteral("Esta opción no está disponible en esta versión.");

class frmMov_CajasSel : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CajasSel();

    Etiqueta* Label1;
    Etiqueta* Caja;
    Etiqueta* Label2;
    Etiqueta* Estado;
    Etiqueta* Label3;
    Etiqueta* UFEstado;
    Etiqueta* Label4;
    Etiqueta* Confirmada;
    Etiqueta* Label5;
    Etiqueta* UFConfirma;
    // Item text the register id (column "CODIGO"), first sub-item its description.
    Lista* lvData;

    // Enter in the list or a double-click on it.
    void ElegirCaja();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyPress(Tecla& tecla) override;

private:
    void CargarEncabezado();
    void CargarCajas();
    bool CierrePermitido();

    // 1 once the register has been handed over; the menu comes back only when it is 0.
    std::int16_t entregada_ = 0;
};

} // namespace tramonta
