#pragma once
// What the tests' planted plugins do when a process loads them: before anything of Qt's, they add a
// line naming themselves to the file that TRAMONTA_MARCA_PLUGIN names. Nothing else.
#include <cstdio>
#include <cstdlib>

namespace tramonta::pruebas
{

struct MarcaAlCargar {
    explicit MarcaAlCargar(const char* quien)
    {
        const char* ruta = std::getenv("TRAMONTA_MARCA_PLUGIN");
        if (!ruta || !*ruta)
            return;
        if (std::FILE* f = std::fopen(ruta, "a")) {
            std::fprintf(f, "%s\n", quien);
            std::fclose(f);
        }
    }
};

} // namespace tramonta::pruebas
