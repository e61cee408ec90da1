// The JSON reader on an answer of a web service: loading never fails, what it loaded is written
// back as JSON that loads to the same text, and reading members by path never fails either.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "platform/net/ObjetoJson.h"

using tramonta::ObjetoJson;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
    ObjetoJson o;
    const bool cargado = o.Cargar(texto);
    const QString compacto = o.Emitir();
    if (!cargado && compacto != QLatin1String("{}"))
        std::abort();
    ObjetoJson otra;
    if (!otra.Cargar(compacto) || otra.Emitir() != compacto)
        std::abort();
    o.FijarCompacto(false);
    ObjetoJson indentada;
    if (!indentada.Cargar(o.Emitir()) || indentada.Emitir() != compacto)
        std::abort();

    // The paths the certification reads, and paths made of the input's own words.
    QStringList rutas{QStringLiteral("resultado"),
                      QStringLiteral("body.token"),
                      QStringLiteral("descripcion_errores[i].mensaje_error"),
                      QStringLiteral("a[0][1].b"),
                      QStringLiteral("[i]"),
                      QStringLiteral("x..y"),
                      QStringLiteral("a[99999999999]")};
    for (int i = 0; i < o.Cantidad() && i < 8; ++i)
        rutas << o.NombreEn(i) << o.NombreEn(i) + QStringLiteral("[0]")
              << o.NombreEn(i) + QStringLiteral(".x");
    rutas << texto.left(64);
    for (int indice : {0, 1, -1}) {
        o.FijarIndice(indice);
        for (const QString& r : rutas) {
            (void)o.TextoDe(r);
            (void)o.Existe(r);
            (void)o.TamanoArreglo(r);
            (void)o.ObjetoDe(r).Emitir();
            (void)o.ArregloDe(r).Cantidad();
        }
    }
    // Writing into what was loaded keeps it JSON.
    o.FijarTexto(QStringLiteral("nuevo.valor"), texto.left(32));
    o.AgregarTexto(QStringLiteral("eco"), texto.left(32));
    ObjetoJson escrita;
    if (!escrita.Cargar(o.Emitir()))
        std::abort();
    return 0;
}
