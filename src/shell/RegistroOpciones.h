#pragma once
// The menu's option table as a registry: each option code opens its screen (create it, write its
// Tag, show it). Screens of higher subsystems join from src/app at start-up, so the menu never
// depends on them.
#include <QString>
#include <QStringList>
#include <functional>

namespace tramonta
{

using AbridorOpcion = std::function<void()>;

void RegistrarOpcion(const QString& codigo, AbridorOpcion abrir);
bool OpcionRegistrada(const QString& codigo);
// Every code registered so far, sorted.
QStringList OpcionesRegistradas();
// Opens the option's screen; false when no screen answers to the code.
bool AbrirOpcion(const QString& codigo);

// What an option's screen does when it closes: show the main menu again. The menu fills it.
void FijarVolverAlMenu(std::function<void()> volver);
void VolverAlMenu();

} // namespace tramonta
