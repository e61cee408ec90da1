#pragma once
// What the login tests share: the company row the suite answers to SELECT * FROM SYSDATA, and
// events run for a few rounds so that the queued steps of a login settle.
#include <QApplication>

#include "support/ScriptedDb.h"

namespace tramonta::pruebas
{

inline Recordset FilaSysData()
{
    return ScriptedDb::Filas(
        {"eServicio", "NOMCORP", "LOGO_INDEX", "IdAgencia", "XHTTP", "XFTP", "ContaFormatoCuentas",
         "IdCliente", "LOGO", "TQVER"},
        {{Valor(""), Valor("Empresa Demo"), Valor(3), Valor("gt"), Valor("h"), Valor("f"), Valor("#-##"),
          Valor(5), Valor::Nulo(Valor::Tipo::Bytes), Valor("1.0.0.550")}});
}

// Three rounds of pending events, no deferred deletions.
inline void procesarTresRondas()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace tramonta::pruebas
