#pragma once
// The other till's payment on the demo's order PCA-1002, for the tests where two tills collect it.
#include "db/Comando.h"
#include "platform/text/Decimal.h"
#include "support/Pruebas.h"

namespace tramonta::pruebas
{

// CAJA2's cash payment of Q 300.00 on the Q 290.64 PCA-1002 owes, as the program sends it.
inline Comando PagoDe1002EnOtraCaja()
{
    return Comando::Procedimiento("qorSetCajas")
        .Param("@OPCION", "07")
        .Param("@SERIE_F", "PCA")
        .Param("@NUMERO_F", 1002)
        .Param("@IDMONEDA", "GTQ")
        .Param("@TASA", Decimal(1))
        .Param("@VALOR", D("290.64"))
        .Param("@PAGO", D("300"))
        .Param("@USUARIO", "cajero2")
        .Param("@CAMBIO", D("9.36"));
}

} // namespace tramonta::pruebas
