#pragma once
// End: the program stops at once. No screen runs QueryUnload or Unload; every screen is hidden and
// destroyed, the event loop ends with `codigo` (or the process does, when no loop runs yet).
// Terminar() returns to its caller (always in tests, and while the loop winds down): the caller
// must stop right after it.
#include <functional>

namespace tramonta
{

void Terminar(int codigo = 0);

using FuncionTerminar = std::function<void(int codigo)>;
// Replaces what Terminar() does (tests record the call instead); null restores the real end.
// Answers the previous function.
FuncionTerminar InstalarTerminar(FuncionTerminar funcion);

} // namespace tramonta
