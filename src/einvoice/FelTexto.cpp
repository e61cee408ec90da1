/*
 * Builds the FEL document as one growing string. The local helpers append blanks, a start tag, an
 * end tag or a line end, and the TextoFEL methods run them in that order on texto_, so calls must
 * come in document order and the caller pairs each Inicio with a Fin. The static functions give
 * the same tags as loose strings, without blanks or line end. The column functions turn recordset
 * values, Null included, into what a line or a sum needs.
 */
#include "einvoice/FelTexto.h"

#include "platform/text/Xml.h"

namespace tramonta::fel
{

namespace
{

// Every line is appended where it goes: no piece of it is made a string of its own first.
void escribirAtributos(QString& t, std::initializer_list<Atributo> atributos)
{
    for (const auto& a : atributos) {
        t += QLatin1Char(' ');
        t += QLatin1String(a.nombre);
        t += QLatin1String("=\"");
        // The flag is true for a value between double quotes; Texto passes false for element
        // content.
        AgregarEscapadoXml(t, a.valor, true);
        t += QLatin1Char('"');
    }
}

void escribirEtiqueta(QString& t, const char* elemento, std::initializer_list<Atributo> atributos)
{
    t += QLatin1Char('<');
    t += QLatin1String(elemento);
    escribirAtributos(t, atributos);
    t += QLatin1Char('>');
}

void escribirCierre(QString& t, const char* elemento)
{
    t += QLatin1String("</");
    t += QLatin1String(elemento);
    t += QLatin1Char('>');
}

void sangrar(QString& t, int blancos)
{
    // The guard also keeps a negative count from reaching resize, which would cut off the end of
    // the text.
    if (blancos > 0)
        t.resize(t.size() + blancos, QLatin1Char(' '));
}

void terminarLinea(QString& t)
{
    t += QLatin1String("\r\n");
}

} // namespace

QString TextoFEL::Etiqueta(const char* elemento, std::initializer_list<Atributo> atributos)
{
    QString t;
    escribirEtiqueta(t, elemento, atributos);
    return t;
}

QString TextoFEL::Vacia(const char* elemento, std::initializer_list<Atributo> atributos)
{
    QString t;
    escribirEtiqueta(t, elemento, atributos);
    escribirCierre(t, elemento);
    return t;
}

void TextoFEL::Linea(int blancos, const QString& contenido)
{
    // The content goes in as it stands, so any escaping must be done already, as in what Etiqueta
    // and Vacia return.
    sangrar(texto_, blancos);
    texto_ += contenido;
    terminarLinea(texto_);
}

void TextoFEL::Inicio(int blancos, const char* elemento, std::initializer_list<Atributo> atributos)
{
    sangrar(texto_, blancos);
    escribirEtiqueta(texto_, elemento, atributos);
    terminarLinea(texto_);
}

void TextoFEL::Fin(int blancos, const char* elemento)
{
    sangrar(texto_, blancos);
    escribirCierre(texto_, elemento);
    terminarLinea(texto_);
}

void TextoFEL::Vacio(int blancos, const char* elemento, std::initializer_list<Atributo> atributos)
{
    sangrar(texto_, blancos);
    escribirEtiqueta(texto_, elemento, atributos);
    escribirCierre(texto_, elemento);
    terminarLinea(texto_);
}

void TextoFEL::Texto(int blancos, const char* elemento, const QString& valor)
{
    sangrar(texto_, blancos);
    escribirEtiqueta(texto_, elemento, {});
    AgregarEscapadoXml(texto_, valor, false);
    escribirCierre(texto_, elemento);
    terminarLinea(texto_);
}

void TextoFEL::Cdata(int blancos, const char* elemento, const QString& valor)
{
    sangrar(texto_, blancos);
    escribirEtiqueta(texto_, elemento, {});
    texto_ += QLatin1String("<![CDATA[");
    // A CDATA section ends at its first "]]>", so the value goes through AgregarCdataSeparado
    // instead of being appended raw. Entity escaping would not do here, since a parser reads CDATA
    // literally.
    AgregarCdataSeparado(texto_, valor);
    texto_ += QLatin1String("]]>");
    escribirCierre(texto_, elemento);
    terminarLinea(texto_);
}

QString Columna(const Recordset& rs, const char* columna)
{
    return rs[columna].textoONada();
}

QString ColumnaFecha(const Recordset& rs, const char* columna)
{
    const Valor& v = rs[columna];
    // Null is answered first, so aFechaHora is asked only of a value that is there.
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
