#pragma once
// Drop-downs of coded items filled from the server: the description shown, the code in the hidden
// second column, the picked code in the drop-down's Tag (the screens copy it there themselves).
#include <QString>

#include "db/Comando.h"
#include "platform/forms/ComboCodigo.h"

namespace tramonta
{

// Empties the drop-down for a fill of the screen's own: no items, no text, no Tag.
void PrepararCombo(ComboCodigo* combo);

// Prepares the drop-down and adds one item per row of `consulta` (a procedure with its typed
// parameters), in the server's order: `columnaDescripcion` shown, `columnaClave` hidden, both as
// text (Null gives an empty column). With `primeraFila` an item of the caller's own comes first:
// `descripcionPrimera` with the code "0" when `tipoClave` is exactly "N", with an empty code
// otherwise. Nothing is picked afterwards. A connection that cannot open leaves the list empty (the
// reason has been shown).
void LlenarCombo(ComboCodigo* combo, const QString& columnaDescripcion, const QString& columnaClave,
                 const Comando& consulta, bool primeraFila, const QString& tipoClave,
                 const QString& descripcionPrimera);

// Shows the base currency (LeerMonedaBase) in the drop-down, its description as the text and its code
// in the Tag, without touching the list. An installation without a base currency is told so and the
// drop-down stays as it was.
void CargarMonedaBase(ComboCodigo* combo);

} // namespace tramonta
