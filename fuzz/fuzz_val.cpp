// Val and ValorNumerico on outside text (amount boxes, cells, pasted text): they never fail, and
// what they answer is a value the exact type carries.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "platform/text/Val.h"
#include "shell/Rutinas.h"

using namespace tramonta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
    bool inexacto = false;
    const Decimal v = Val(texto, &inexacto);
    if (inexacto && v.esCero() && !Val(texto).esCero())
        std::abort();
    if (Decimal::leer(v.texto()) != v)
        std::abort();
    (void)v.textoVB();
    QString sinComas = texto;
    sinComas.remove(u',');
    if (ValorNumerico(texto) != Val(sinComas))
        std::abort();
    (void)ValorNumerico(Valor(texto));
    return 0;
}
