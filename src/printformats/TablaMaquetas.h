#pragma once
// What both layout tables (Maquetas.h, collection_outputs/MaquetasMatriz.h) share: the program's
// table is made on first use, and a test may put another in its place and give the previous back.
#include <optional>
#include <utility>

namespace tramonta
{

template <class Tabla, Tabla (*DelPrograma)()> class TablaMaquetas
{
public:
    static const Tabla& Actual()
    {
        if (!tabla())
            tabla() = DelPrograma();
        return *tabla();
    }

    // Answers the previous table.
    static Tabla Instalar(Tabla nueva)
    {
        Tabla previa = Actual();
        tabla() = std::move(nueva);
        return previa;
    }

private:
    static std::optional<Tabla>& tabla()
    {
        static std::optional<Tabla> t;
        return t;
    }
};

} // namespace tramonta
