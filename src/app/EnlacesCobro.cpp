// The collection road's hand-overs: Enter on a pending order opens the collection screen with it.
#include "app/Opciones.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"

namespace tramonta
{

void EnlazarCobro()
{
    PantallasCobro().CobrosData = [](const QString& serie, const QString& numero,
                                     const QString& cliente) -> Pantalla* {
        return EntregarPedidoACobro(serie, numero, cliente);
    };
}

} // namespace tramonta
