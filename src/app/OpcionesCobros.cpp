// Menu options of the register operations and the collection road's first screens.
#include "app/Opciones.h"
#include "catalogs/frmMov_CajasSel.h"
#include "collections/frmMov_CobrosCon.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"
#include "shell/frmMenu.h"

namespace tramonta
{

void RegistrarOpcionesCobros()
{
    // Opening, collecting, cut, closing and confirming a closing all start at the register selector,
    // which reads its mode from Tag.
    for (const char* opcion : {"XM00", "XM01", "XM02", "XM03", "XM04"}) {
        const QString codigo = QString::fromLatin1(opcion);
        RegistrarOpcion(codigo, AbridorDePantalla<frmMov_CajasSel>(codigo));
    }
    RegistrarPantallaDeCaja(QStringLiteral("frmMov_CobrosCon"),
                            [] { return Pantallas::de<frmMov_CobrosCon>(); });
}

} // namespace tramonta
