#pragma once
// How every line of the FEL document is written: leading blanks, the content, CR LF; attributes
// escaped between double quotes in the order given; an empty element as start and end tag.
#include <QDateTime>
#include <QString>
#include <initializer_list>

#include "db/Recordset.h"
#include "platform/text/Decimal.h"

namespace tramonta::fel
{

struct Atributo {
    const char* nombre;
    QString valor;
};

class TextoFEL
{
public:
    void Linea(int blancos, const QString& contenido);
    void Inicio(int blancos, const char* elemento, std::initializer_list<Atributo> atributos = {});
    void Fin(int blancos, const char* elemento);
    void Vacio(int blancos, const char* elemento, std::initializer_list<Atributo> atributos);
    void Texto(int blancos, const char* elemento, const QString& valor);
    void Cdata(int blancos, const char* elemento, const QString& valor);
    void Agregar(const QString& fragmento) { texto_ += fragmento; }
    void Vaciar() { texto_.clear(); }
    const QString& texto() const { return texto_; }

    static QString Etiqueta(const char* elemento, std::initializer_list<Atributo> atributos);
    static QString Vacia(const char* elemento, std::initializer_list<Atributo> atributos);

private:
    QString texto_;
};

// A column as text; Null is "".
QString Columna(const Recordset& rs, const char* columna);
// A date column as "yyyy-MM-dd"; Null is "".
QString ColumnaFecha(const Recordset& rs, const char* columna);
// A number column for a sum; Null counts 0.
Decimal ColumnaNumero(const Recordset& rs, const char* columna);
// A computed amount: at most 15 significant digits, no trailing zeros.
QString TextoImporte(const Decimal& d);

// Namespaces and schema addresses of the tax authority.
inline constexpr const char* kNsDte = "http://www.sat.gob.gt/dte/fel/0.2.0";

} // namespace tramonta::fel
