/*
 * Turns report values into display text, summable numbers and group keys, and looks up cells by
 * column name and row. Lookups that miss do not fail: Columna answers -1, which Valor accepts and
 * reads as Null.
 */
#include "platform/reports/DatosInforme.h"

#include "platform/text/Formato.h"

namespace tramonta
{

QString Dato::aTexto() const
{
    switch (clase) {
    case Clase::Nulo:
        return {};
    case Clase::Texto:
        return texto;
    case Clase::Numero:
        return numero.qtextoVB();
    case Clase::Fecha:
        return Formato(fecha, QStringLiteral("General Date"));
    }
    return {};
}

bool Dato::comoNumero(Decimal& salida) const
{
    if (clase == Clase::Numero) {
        salida = numero;
        return true;
    }
    if (clase == Clase::Texto) {
        QString t = texto.trimmed();
        // Commas are dropped as thousands separators, so "1,234.50" is read as 1234.50. On failure
        // `salida` is left untouched.
        t.remove(QLatin1Char(','));
        if (auto d = Decimal::leer(t)) {
            salida = *d;
            return true;
        }
    }
    return false;
}

QString Dato::clave() const
{
    switch (clase) {
    case Clase::Nulo:
        return QStringLiteral("\x01");
    case Clase::Numero:
        return numero.normalizado().qtexto();
    case Clase::Fecha:
        return fecha.toString(Qt::ISODateWithMs);
    case Clase::Texto:
        break;
    }
    // The prefix keeps the text "12" (key "T12") apart from the number 12, and empty text (key
    // "T") apart from Null.
    return QStringLiteral("T") + texto;
}

int TablaDatos::Columna(const QString& nombre) const
{
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Dato& TablaDatos::Valor(int fila, int columna) const
{
    // Static because a reference is returned and must outlive the call.
    static const Dato nulo;
    if (fila < 0 || fila >= Filas() || columna < 0)
        return nulo;
    const auto& f = filas_[static_cast<size_t>(fila)];
    // Rows may be shorter than the column list; their missing cells read as Null.
    if (columna >= static_cast<int>(f.size()))
        return nulo;
    return f[static_cast<size_t>(columna)];
}

} // namespace tramonta
