#pragma once
// Questions to the server on what is allowed, each telling the user when it is not.
#include <QString>

namespace tramonta
{

inline const QString MensajeSinAcceso =
    QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA");

// May `usuario` use the option `codigo` (and the special right `especial`, may be empty)? A
// refusal is shown under the title "ERROR" unless `silencioso`.
bool TienePermiso(const QString& codigo, const QString& usuario, bool silencioso, const QString& especial);

// May this workstation act as a cash register? The server's reason is shown when not.
bool ValidaEquipoCaja();

// Does the server accept the state of this workstation's register? The reason is shown when not.
bool ValidaCajas();

// Does the ledger account exist? `cuenta` may carry the mask's separators; when it does not exist
// "<etiqueta> Inválida" is shown.
bool ValidaCuenta(const QString& cuenta, const QString& etiqueta);

} // namespace tramonta
