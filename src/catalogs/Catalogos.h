#pragma once
// Values shared by the catalogue screens.

namespace tramonta
{

// Set by a catalogue list right before it shows its edit screen: true for a new record, false for a
// modification. The edit screen reads it when it becomes active and when it saves.
extern bool NuevoRegistro;

} // namespace tramonta
