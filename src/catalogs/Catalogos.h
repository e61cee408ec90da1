#pragma once
// Values shared by the catalogue screens.
#include <QString>

namespace tramonta
{

// The title of the boxes that refuse what an edit screen was given.
inline const QString TituloError = QStringLiteral("ERROR");

// Set by a catalogue list right before it shows its edit screen: true for a new record, false for a
// modification. The edit screen reads it when it becomes active and when it saves.
extern bool NuevoRegistro;

} // namespace tramonta
