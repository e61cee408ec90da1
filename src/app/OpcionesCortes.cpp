// The cut of the register (through the register selector in mode "06") and the deposit slips of the
// menu: "XM06" enters them, "XM07" validates them.
#include "app/Opciones.h"
#include "catalogs/frmMov_CajasSel.h"
#include "platform/forms/Pantallas.h"
#include "register/frmMov_BoletasCon.h"
#include "register/frmMov_CortesCaja.h"
#include "shell/RegistroOpciones.h"
#include "shell/frmMenu.h"

namespace tramonta
{

void RegistrarOpcionesCortes()
{
    for (const char* opcion : {"XM06", "XM07"}) {
        const QString codigo = QString::fromLatin1(opcion);
        RegistrarOpcion(codigo, AbridorDePantalla<frmMov_BoletasCon>(codigo));
    }
    RegistrarPantallaDeCaja(QStringLiteral("frmMov_CortesCaja"),
                            [] { return Pantallas::de<frmMov_CortesCaja>(); });
}

} // namespace tramonta
