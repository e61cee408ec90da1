#pragma once
// A shared library the program opens only when one of its features is first used (the network
// library for a certification, the spreadsheet libraries for an export, the SQL Server client for
// a connection), so that starting the program and sitting at its menu do not pay for loading them.
// Each user keeps a table of the functions it calls, typed from the library's own header, and fills
// it once:
//
//     static BibliotecaDinamica b("libx.so.1", "la biblioteca X");
//     struct { decltype(&x_abrir) abrir; } f;
//     if (!b.Abrir() || !b.Buscar(f.abrir, "x_abrir"))
//         return b.Error();   // "No se pudo cargar la biblioteca X: falta el archivo libx.so.1 ..."
//
// The object is not locked: its user loads it under a lock of its own, once.
#include <QString>

namespace tramonta
{

class BibliotecaDinamica
{
public:
    // `archivo`: the library's file as the dynamic loader looks it up (its soname); `descripcion`:
    // what it is, in the user's words ("la biblioteca de red"). `global`: its symbols, and those of
    // the libraries it brings, join the program's global search order (RTLD_GLOBAL).
    BibliotecaDinamica(const char* archivo, const char* descripcion, bool global = false);

    // Opens the library (once; afterwards it answers at once). False when it cannot be loaded.
    bool Abrir();
    // Looks up the function `nombre` into `funcion`; false when the library lacks it.
    template <class F> bool Buscar(F*& funcion, const char* nombre)
    {
        funcion = reinterpret_cast<F*>(buscar(nombre));
        return funcion != nullptr;
    }

    // Why the library could not be used ("" while it could), in the user's words.
    const QString& Error() const { return error_; }

private:
    void* buscar(const char* nombre);

    const char* archivo_;
    const char* descripcion_;
    bool global_;
    void* manejador_ = nullptr;
    QString error_;
};

} // namespace tramonta
