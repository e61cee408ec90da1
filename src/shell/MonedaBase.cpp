/*
 * Asks the server for the base currency and returns its code and description.
 */
#include "shell/MonedaBase.h"

#include "db/Operacion.h"
#include "shell/Presentacion.h"

namespace tramonta
{

std::optional<MonedaBase> LeerMonedaBase(Operacion& op)
{
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@Opcion"), QStringLiteral("03")));
    if (rs.Fin())
        return std::nullopt;
    // Both texts are taken while the recordset is open; a Null description becomes empty text.
    MonedaBase m{rs["IdMoneda"].textoONada().trimmed(), TextoMostrado(rs["Descripcion"])};
    rs.Cerrar();
    return m;
}

} // namespace tramonta
