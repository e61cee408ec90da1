#pragma once
// The register's pending orders as the server lists them (qorGetCajas "07"): the one read the
// pending-orders list, the order search and the closing result make of them. The server refuses the
// register in the first row's text column ERR; each row then names one order by SERIE and NUMERO.
//
//   Resultado<Recordset> r = ConsultarEnSilencio(ConsultaPendientesDeCaja(idCaja), RechazoPendientesDeCaja);
//   for (Recordset rs = *r; !rs.Fin(); rs.Siguiente()) { const PedidoDeCaja p = PedidoDeLaFila(rs); ... }
#include <QString>
#include <optional>

#include "db/Comando.h"
#include "db/Recordset.h"

namespace tramonta
{

// The call, for the register id as the text the register selector wrote.
Comando ConsultaPendientesDeCaja(const QString& idCaja);

// The server's refusal of the register: the first row's ERR when it holds more than blanks; nullopt
// for an answer that lists the orders (none included).
std::optional<QString> RechazoPendientesDeCaja(const Recordset& rs);

// One order of the answer, as the order's own calls take it: its series (trimmed) and number.
struct PedidoDeCaja {
    QString serie;
    long long numero = 0;
    // "SERIE-NUMERO", as the screens name an order.
    QString nombre() const;
};
PedidoDeCaja PedidoDeLaFila(const Recordset& rs);

} // namespace tramonta
