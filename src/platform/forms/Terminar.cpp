/*
 * Ends the program through one replaceable function: Terminar() calls whatever funcion() holds,
 * which is the real end until InstalarTerminar() swaps it.
 */
#include "platform/forms/Terminar.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>

#include "platform/forms/Pantallas.h"

namespace tramonta
{

namespace
{

void terminarDeVerdad(int codigo)
{
    // Deferred: Terminar() is usually called from inside a screen's own handler.
    Pantallas::descargarTodas(true);
    // With no loop running, QCoreApplication::exit() would have no effect, so std::exit() ends the
    // process and does not return.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(codigo);
    else
        std::exit(codigo);
}

FuncionTerminar& funcion()
{
    static FuncionTerminar f = terminarDeVerdad;
    return f;
}

} // namespace

void Terminar(int codigo)
{
    funcion()(codigo);
}

FuncionTerminar InstalarTerminar(FuncionTerminar f)
{
    FuncionTerminar previa = funcion();
    funcion() = f ? std::move(f) : FuncionTerminar(terminarDeVerdad);
    return previa;
}

} // namespace tramonta
