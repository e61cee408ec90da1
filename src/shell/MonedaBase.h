#pragma once
// The installation's base currency, as the server names it: the one read of it that the drop-downs
// and the printed forms share.
#include <QString>
#include <optional>

namespace tramonta
{

class Operacion;

struct MonedaBase {
    QString codigo;      // `IdMoneda`, without surrounding blanks
    QString descripcion; // `Descripcion`, as the server writes it
};

// `qorGetMonedas` "03" on the operation's session: the first row's currency; nothing when the server
// names none. Throws ErrorBaseDatos.
std::optional<MonedaBase> LeerMonedaBase(Operacion& op);

} // namespace tramonta
