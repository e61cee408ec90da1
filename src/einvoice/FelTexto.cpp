#include "einvoice/FelTexto.h"

#include "platform/text/Xml.h"

namespace tramonta::fel
{

namespace
{

void escribirAtributos(QString& t, std::initializer_list<Atributo> atributos)
{
    for (const auto& a : atributos) {
        t += QLatin1Char(' ');
        t += QLatin1String(a.nombre);
        t += QLatin1String("=\"");
        t += EscaparAtributoXml(a.valor);
        t += QLatin1Char('"');
    }
}

} // namespace

QString TextoFEL::Etiqueta(const char* elemento, std::initializer_list<Atributo> atributos)
{
    QString t = QLatin1Char('<') + QLatin1String(elemento);
    escribirAtributos(t, atributos);
    t += QLatin1Char('>');
    return t;
}

QString TextoFEL::Vacia(const char* elemento, std::initializer_list<Atributo> atributos)
{
    return Etiqueta(elemento, atributos) + QLatin1String("</") + QLatin1String(elemento) + QLatin1Char('>');
}

void TextoFEL::Linea(int blancos, const QString& contenido)
{
    texto_ += QString(blancos, QLatin1Char(' '));
    texto_ += contenido;
    texto_ += QLatin1String("\r\n");
}

void TextoFEL::Inicio(int blancos, const char* elemento, std::initializer_list<Atributo> atributos)
{
    Linea(blancos, Etiqueta(elemento, atributos));
}

void TextoFEL::Fin(int blancos, const char* elemento)
{
    Linea(blancos, QLatin1String("</") + QLatin1String(elemento) + QLatin1Char('>'));
}

void TextoFEL::Vacio(int blancos, const char* elemento, std::initializer_list<Atributo> atributos)
{
    Linea(blancos, Vacia(elemento, atributos));
}

void TextoFEL::Texto(int blancos, const char* elemento, const QString& valor)
{
    Linea(blancos, QLatin1Char('<') + QLatin1String(elemento) + QLatin1Char('>') + EscaparXml(valor) +
                       QLatin1String("</") + QLatin1String(elemento) + QLatin1Char('>'));
}

void TextoFEL::Cdata(int blancos, const char* elemento, const QString& valor)
{
    Linea(blancos, QLatin1Char('<') + QLatin1String(elemento) + QLatin1String("><![CDATA[") +
                       SepararCdata(valor) + QLatin1String("]]></") + QLatin1String(elemento) +
                       QLatin1Char('>'));
}

QString Columna(const Recordset& rs, const char* columna)
{
    return rs[columna].textoONada();
}

QString ColumnaFecha(const Recordset& rs, const char* columna)
{
    const Valor& v = rs[columna];
    if (v.esNulo())
        return {};
    return v.aFechaHora().toString(QStringLiteral("yyyy-MM-dd"));
}

Decimal ColumnaNumero(const Recordset& rs, const char* columna)
{
    const Valor& v = rs[columna];
    return v.esNulo() ? Decimal() : v.aDecimal();
}

QString TextoImporte(const Decimal& d)
{
    return d.qtextoVB();
}

} // namespace tramonta::fel
