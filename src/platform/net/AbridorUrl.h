#pragma once
// Opening an address (a web page, a PDF on the document server, a local file) in the desktop's
// program for it, without waiting. One seam for the whole program, so that tests put a recorder in
// its place and no browser or spreadsheet starts.
//
// Usage:
//     if (!AbrirUrl(QUrl(direccion))) MensajeError("No se pudo abrir ...");
//     // tests: auto previo = InstalarAbridorUrl([&](const QUrl& u) { vistas << u; return true; });
#include <QUrl>
#include <functional>

namespace tramonta
{

// False when the desktop has no program for it (or the address is not valid).
bool AbrirUrl(const QUrl& url);

using AbridorUrl = std::function<bool(const QUrl& url)>;
// Puts `abridor` in place of the desktop's handler and answers the one it replaces; an empty
// function restores the desktop's.
AbridorUrl InstalarAbridorUrl(AbridorUrl abridor);

} // namespace tramonta
