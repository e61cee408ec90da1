#pragma once
// A code list's entry picked as the cashier's click picks it.
#include <QString>
#include <gtest/gtest.h>

#include "platform/forms/ComboCodigo.h"
#include "support/Pruebas.h"

namespace tramonta::pruebas
{

// Picks the entry whose first column reads `texto`.
inline void elegir(ComboCodigo* combo, const QString& texto)
{
    for (int i = 0; i < combo->Cantidad(); ++i)
        if (combo->Columna(i, 0) == texto) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            procesar();
            return;
        }
    ADD_FAILURE() << "no item " << texto.toStdString() << " in " << combo->objectName().toStdString();
}

} // namespace tramonta::pruebas
