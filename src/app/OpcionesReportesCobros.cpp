// Menu options of the collection reports.
#include "app/Opciones.h"
#include "platform/forms/Pantallas.h"
#include "register/frmRep_CierreCaja.h"
#include "register/frmRep_Cobros.h"
#include "register/frmRep_CobrosCaja.h"
#include "shell/RegistroOpciones.h"
#include "shell/frmMenu.h"

namespace tramonta
{

void RegistrarOpcionesReportesCobros()
{
    RegistrarOpcion(QStringLiteral("XR00"), AbridorDePantalla<frmRep_Cobros>(QStringLiteral("XR00")));
    // The payments or the invoices form, by the mode the option writes into Tag.
    for (const char* opcion : {"XR01", "XR02"}) {
        const QString codigo = QString::fromLatin1(opcion);
        RegistrarOpcion(codigo, AbridorDePantalla<frmRep_CobrosCaja>(codigo));
    }
    RegistrarOpcion(QStringLiteral("XR03"), AbridorDePantalla<frmRep_CierreCaja>(QStringLiteral("XR03")));
}

} // namespace tramonta
