#pragma once
// JSON objects and arrays for the documents and requests of the web services, over nlohmann's
// ordered_json: members keep the order in which they were added or loaded.
//
// Usage:
//     ObjetoJson pedido;                        // a new, empty object; emits compact text
//     pedido.AgregarTexto("nit", nit);          // members are appended at the end
//     pedido.AgregarObjeto("emisor");
//     ObjetoJson emisor = pedido.ObjetoEn(pedido.Cantidad() - 1);   // the member just added
//     emisor.AgregarNumero("monto", Decimal::leer("22.60").value()); // written 22.6
//     pedido.FijarCompacto(false);              // indented, two blanks per level, "\n" lines
//     QString texto = pedido.Emitir();
//
//     ObjetoJson respuesta;
//     respuesta.Cargar(cuerpo);                 // not JSON: the object stays empty
//     for (int i = 0; i < respuesta.TamanoArreglo("errores"); ++i) {
//         respuesta.FijarIndice(i);
//         QString m = respuesta.TextoDe("errores[i].mensaje");   // "" when missing
//     }
//
// Paths: a name ("resultado"), names joined by "." ("body.token"), and after a name one or more
// "[n]" or "[i]" (an array element, 0-based; "i" is the object's index variable).
//
// An ObjetoJson or ArregloJson is a reference into a document, like the objects of a component
// library: copies refer to the same members, and an object taken from a member (ObjetoEn, ObjetoDe)
// writes into its parent. A reference whose place was since loaded over or given another kind of
// value never fails: it reads what now stands there, or reads as empty and changes nothing.
//
// Numbers are written with at most 15 significant digits, without exponent and without trailing
// zeros (1.1 * 3 is written 3.3, 2.50 is written 2.5, 1e-7 is written 0.0000001); whole numbers
// added or loaded as such are written exactly.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Decimal.h"

namespace tramonta
{

class ArregloJson;
struct DocumentoJson;

class ObjetoJson
{
public:
    // A new document holding an empty object.
    ObjetoJson();

    // Replaces the content with the object in `texto`. Text that is not a JSON object leaves the
    // object empty; false then.
    bool Cargar(const QString& texto);

    // The text of the member at `ruta`: strings as they are, true/false as "true"/"false", numbers
    // as they are written; "" for a missing member, null, an object or an array.
    QString TextoDe(const QString& ruta) const;
    // Whether a member exists at `ruta`.
    bool Existe(const QString& ruta) const;
    // Whether the member at `ruta` is a string (TextoDe also writes numbers and Booleans as text).
    bool EsTexto(const QString& ruta) const;
    // The value that "[i]" stands for in paths; 0 at first.
    void FijarIndice(int i) { indice_ = i; }
    int Indice() const { return indice_; }
    // Number of elements of the array at `ruta`; -1 when there is no array there.
    int TamanoArreglo(const QString& ruta) const;
    // Creates or replaces a string member at `ruta`; objects missing along the path are created.
    // False when the path is not usable (a member on the way that is not an object, an element
    // beyond its array).
    bool FijarTexto(const QString& ruta, const QString& valor);

    // Appending at the end. A name that is already present is added once more (the text then holds
    // it twice and paths find the first), so the member just added is always at Cantidad() - 1.
    bool AgregarTexto(const QString& nombre, const QString& valor);
    bool AgregarEntero(const QString& nombre, long long valor);
    bool AgregarBooleano(const QString& nombre, bool valor);
    bool AgregarNulo(const QString& nombre);
    // A number written unquoted. Text must read as a decimal number ("-12", "22.60", ".5"); text
    // that does not is added as null and answers false, so that positions stay as the caller counts.
    bool AgregarNumero(const QString& nombre, const QString& texto);
    bool AgregarNumero(const QString& nombre, const Decimal& valor);
    bool AgregarNumero(const QString& nombre, double valor);
    bool AgregarObjeto(const QString& nombre);
    bool AgregarArreglo(const QString& nombre);
    // A deep copy of `otro`'s members as a new object member; later changes of either do not reach
    // the other.
    bool AgregarCopia(const QString& nombre, const ObjetoJson& otro);

    // Members, 0-based.
    int Cantidad() const;
    QString NombreEn(int posicion) const;
    // The object or array member at `posicion` / at `ruta`; a reference that reads as empty and
    // changes nothing (Valido() false) when there is none.
    ObjetoJson ObjetoEn(int posicion) const;
    ArregloJson ArregloEn(int posicion) const;
    ObjetoJson ObjetoDe(const QString& ruta) const;
    ArregloJson ArregloDe(const QString& ruta) const;
    bool Valido() const;

    // Compact (one line, no blanks) until switched off; then indented by two blanks per level.
    void FijarCompacto(bool compacto) { compacto_ = compacto; }
    bool Compacto() const { return compacto_; }
    QString Emitir() const;
    std::string EmitirUtf8() const;

private:
    friend class ArregloJson;
    ObjetoJson(std::shared_ptr<DocumentoJson> doc, std::vector<int> pasos);

    std::shared_ptr<DocumentoJson> doc_;
    // Positions from the document's root to this object: stable, since members are only appended.
    std::vector<int> pasos_;
    int indice_ = 0;
    bool compacto_ = true;
};

class ArregloJson
{
public:
    // Elements; -1 when the reference is not valid.
    int Cantidad() const;
    ObjetoJson ObjetoEn(int posicion) const;
    // The element's text as ObjetoJson::TextoDe reads a member.
    QString TextoEn(int posicion) const;
    bool AgregarTexto(const QString& valor);
    bool AgregarObjeto();
    bool Valido() const;

private:
    friend class ObjetoJson;
    ArregloJson(std::shared_ptr<DocumentoJson> doc, std::vector<int> pasos)
        : doc_(std::move(doc)), pasos_(std::move(pasos))
    {
    }

    std::shared_ptr<DocumentoJson> doc_;
    std::vector<int> pasos_;
};

// A number as this layer writes it (see above); "null" for infinities and NaN.
std::string TextoNumeroJson(double valor);

} // namespace tramonta
