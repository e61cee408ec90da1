#pragma once
// Reading a painted form back: the words of its text layer that are exactly a given text.
#include <QString>
#include <vector>

#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{

// Every word of `t` that reads `texto`, in the text layer's order.
inline std::vector<const PalabraPdf*> PalabrasIguales(const TextoPdf& t, const QString& texto)
{
    std::vector<const PalabraPdf*> r;
    for (const PalabraPdf& w : t.palabras)
        if (w.texto == texto)
            r.push_back(&w);
    return r;
}

} // namespace tramonta::pruebas
