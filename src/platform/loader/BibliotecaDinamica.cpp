/*
 * Wraps one library opened with dlopen: the handle is kept after the first success, and each
 * failure leaves a Spanish sentence in error_. A failed open keeps no handle, so the next call
 * tries again.
 */
#include "platform/loader/BibliotecaDinamica.h"

#include <dlfcn.h>

namespace tramonta
{

BibliotecaDinamica::BibliotecaDinamica(const char* archivo, const char* descripcion, bool global)
    : archivo_(archivo), descripcion_(descripcion), global_(global)
{
}

bool BibliotecaDinamica::Abrir()
{
    if (manejador_)
        return true;
    // Unless asked otherwise its symbols stay its own: nothing the program loads later binds to them
    // by chance.
    manejador_ = dlopen(archivo_, RTLD_NOW | (global_ ? RTLD_GLOBAL : RTLD_LOCAL));
    if (!manejador_) {
        // Read at once: dlerror() hands its text over a single time, and a later dl call may
        // replace it.
        const char* motivo = dlerror();
        error_ = QStringLiteral("No se pudo cargar %1: falta el archivo %2 o no se puede abrir (%3).")
                     .arg(QString::fromUtf8(descripcion_), QString::fromUtf8(archivo_),
                          motivo ? QString::fromLocal8Bit(motivo) : QStringLiteral("sin detalle"));
        return false;
    }
    error_.clear();
    return true;
}

void* BibliotecaDinamica::buscar(const char* nombre)
{
    // A lookup may come before Abrir(); if the opening fails, error_ keeps the reason Abrir()
    // wrote.
    if (!manejador_ && !Abrir())
        return nullptr;
    dlerror();
    void* f = dlsym(manejador_, nombre);
    if (!f)
        error_ = QStringLiteral("No se pudo usar %1 (%2): le falta la función %3; es de otra versión.")
                     .arg(QString::fromUtf8(descripcion_), QString::fromUtf8(archivo_),
                          QString::fromLatin1(nombre));
    return f;
}

} // namespace tramonta
