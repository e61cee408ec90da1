#pragma once
// The old runtime's unit of length, shared by screens and printers: 1440 twips to an inch.
namespace tramonta
{

inline constexpr double TwipsPorPulgada = 1440;

} // namespace tramonta
