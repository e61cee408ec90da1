#pragma once
// A code read from the suite (a document type, a currency, an option) against the codes a document
// names.
#include <QString>
#include <initializer_list>

namespace tramonta
{

inline bool EsCodigo(const QString& valor, const char* codigo)
{
    return valor == QLatin1String(codigo);
}

inline bool EsUnoDe(const QString& valor, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (valor == QLatin1String(c))
            return true;
    return false;
}

} // namespace tramonta
