/*
 * Reads, builds and writes JSON documents held as nlohmann trees, through references that stay
 * usable while the tree grows. A reference is a shared document plus the positions that lead from
 * its root to one node; objetoDe and arregloDe walk those positions again on each use, so a change
 * made through one reference shows in the others on that document. Text paths are split by
 * leerRuta, then resolved by buscar to a value or by posiciones to a new reference. Additions to
 * objects go through agregar, which keeps repeated names. Output comes from escribir instead of
 * the library's own writer, so that numbers take the form TextoNumeroJson gives them.
 */
#include "platform/net/ObjetoJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace tramonta
{

using Json = nlohmann::ordered_json;

// The node tree that references share. The root starts as an object, so a reference with no
// positions is valid from the start.
struct DocumentoJson {
    Json raiz = Json::object();
};

namespace
{

// Names and most values are plain ASCII: copied straight into the string (a short one then needs no
// allocation at all); other text goes through Qt's encoder.
std::string utf8(const QString& t)
{
    const QChar* d = t.constData();
    const size_t n = size_t(t.size());
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c >= 0x80) {
            // One unit above 0x7F is enough to drop the partial copy and convert the whole text,
            // since such a unit takes more than one byte in UTF-8.
            const QByteArray b = t.toUtf8();
            return std::string(b.constData(), size_t(b.size()));
        }
        s[i] = char(c);
    }
    return s;
}

QString desdeUtf8(const std::string& t)
{
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// Walks positions from the root to a node; {2, 0} means the third member or element, then the
// first one inside it. Null when a position is negative, past the end, or applied to a value that
// is neither object nor array. The pointer holds only until a container on the way grows or is
// replaced, which is why references store positions and not pointers.
Json* seguir(Json& raiz, const std::vector<int>& pasos)
{
    Json* n = &raiz;
    for (int p : pasos) {
        if (p < 0)
            return nullptr;
        if (n->is_object()) {
            // ordered_json keeps its members in a vector of name and value pairs, so a position is
            // reached by iterator arithmetic, with no search by name.
            auto& m = *n->get_ptr<Json::object_t*>();
            if (size_t(p) >= m.size())
                return nullptr;
            n = &(m.begin() + p)->second;
        } else if (n->is_array()) {
            auto& a = *n->get_ptr<Json::array_t*>();
            if (size_t(p) >= a.size())
                return nullptr;
            n = &a[size_t(p)];
        } else {
            return nullptr;
        }
    }
    return n;
}

// One step of a path: a member name or an element index.
struct Paso {
    bool esIndice = false;
    std::string nombre;
    long long indice = 0;
};

// "a.b[2][i].c" -> a, b, [2], [i], c. False for text that is no path.
bool leerRuta(const QString& ruta, int indiceVariable, std::vector<Paso>& pasos)
{
    const std::string r = utf8(ruta);
    size_t i = 0;
    const size_t n = r.size();
    if (n == 0)
        return false;
    // Each round takes a name, its indices and the dot after them. For "a.b[2].c" the first round
    // gives a, the second b and [2], the third c.
    while (i < n) {
        size_t inicio = i;
        while (i < n && r[i] != '.' && r[i] != '[')
            ++i;
        if (i > inicio)
            pasos.push_back(Paso{false, r.substr(inicio, i - inicio), 0});
        else if (i < n && r[i] == '.')
            return false; // an empty name
        while (i < n && r[i] == '[') {
            size_t cierre = r.find(']', i);
            if (cierre == std::string::npos)
                return false;
            std::string dentro = r.substr(i + 1, cierre - i - 1);
            Paso p{true, {}, 0};
            if (dentro == "i" || dentro == "I") {
                // The index variable is taken as it is, even when negative; buscar, posiciones and
                // FijarTexto refuse it when they meet an array.
                p.indice = indiceVariable;
            } else {
                // Nine digits at most keep the index at 999999999 or below, which fits the int
                // that posiciones later stores.
                if (dentro.empty() || dentro.size() > 9)
                    return false;
                for (char c : dentro)
                    if (c < '0' || c > '9')
                        return false;
                p.indice = std::atoll(dentro.c_str());
            }
            pasos.push_back(p);
            i = cierre + 1;
        }
        // After a name and its indices only a dot may follow, so "a[1]b" is refused. The dot must
        // lead to something, so "a." is refused too.
        if (i < n) {
            if (r[i] != '.')
                return false;
            ++i;
            if (i == n)
                return false;
        }
    }
    // Paths start from an object, so the first step has to be a name: "[0]" alone is no path.
    return !pasos.empty() && !pasos.front().esIndice;
}

// A linear search in member order, so of several members with the same name the first is found;
// m.end() when there is none.
Json::object_t::iterator buscarMiembro(Json::object_t& m, const std::string& nombre)
{
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it->first == nombre)
            return it;
    return m.end();
}

// Resolves parsed steps to a value, or null as soon as a step does not fit: an index on something
// that is no array or past its end, a name on something that is no object or lacks that member. It
// creates nothing.
const Json* buscar(const Json& desde, const std::vector<Paso>& pasos)
{
    const Json* n = &desde;
    for (const Paso& p : pasos) {
        if (p.esIndice) {
            if (!n->is_array() || p.indice < 0 || size_t(p.indice) >= n->size())
                return nullptr;
            n = &(*n)[size_t(p.indice)];
        } else {
            if (!n->is_object())
                return nullptr;
            // The cast only serves to get at the member vector; nothing is changed through it.
            auto& m = *const_cast<Json*>(n)->get_ptr<Json::object_t*>();
            auto it = buscarMiembro(m, p.nombre);
            if (it == m.end())
                return nullptr;
            n = &it->second;
        }
    }
    return n;
}

// Positions of the members a path names, for references taken by path.
bool posiciones(const Json& desde, const std::vector<Paso>& pasos, std::vector<int>& salida)
{
    // Positions are added after what `salida` already holds, so callers pass the positions of the
    // starting object and get a path from the root. On failure `salida` may hold part of the path
    // and must not be used.
    const Json* n = &desde;
    for (const Paso& p : pasos) {
        if (p.esIndice) {
            if (!n->is_array() || p.indice < 0 || size_t(p.indice) >= n->size())
                return false;
            salida.push_back(int(p.indice));
            n = &(*n)[size_t(p.indice)];
        } else {
            if (!n->is_object())
                return false;
            auto& m = *const_cast<Json*>(n)->get_ptr<Json::object_t*>();
            auto it = buscarMiembro(m, p.nombre);
            if (it == m.end())
                return false;
            salida.push_back(int(it - m.begin()));
            n = &it->second;
        }
    }
    return true;
}

void escribirNumero(std::string& s, const Json& v)
{
    char buf[32];
    // The library counts unsigned numbers as integers too, hence the second test. Without it a
    // value above the signed range, such as 18446744073709551615, would be written as a negative
    // number.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        auto r = std::to_chars(buf, buf + sizeof buf, v.get<Json::number_integer_t>());
        s.append(buf, r.ptr);
    } else if (v.is_number_unsigned()) {
        auto r = std::to_chars(buf, buf + sizeof buf, v.get<Json::number_unsigned_t>());
        s.append(buf, r.ptr);
    } else {
        s += TextoNumeroJson(v.get<double>());
    }
}

void escribirCadena(std::string& s, const std::string& t)
{
    static const char hex[] = "0123456789abcdef";
    s += '"';
    size_t tramo = 0; // start of the run of characters copied as they are
    for (size_t i = 0; i < t.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Flushes the run before this character and starts the next one after it, so the character
        // itself appears only in its escaped form.
        s.append(t, tramo, i - tramo);
        tramo = i + 1;
        switch (c) {
        case '"':
            s += "\\\"";
            break;
        case '\\':
            s += "\\\\";
            break;
        case '\b':
            s += "\\b";
            break;
        case '\f':
            s += "\\f";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\t':
            s += "\\t";
            break;
        default:
            s += "\\u00";
            s += hex[c >> 4];
            s += hex[c & 0xF];
        }
    }
    s.append(t, tramo, std::string::npos);
    s += '"';
}

// Writes a value and what lies below it by recursion. `nivel` is the depth of the value itself:
// its members are indented by 2 * (nivel + 1) blanks and its closing bracket by 2 * nivel. At
// level 1 that is four blanks for members and two for the bracket. Compact output ignores it.
void escribir(std::string& s, const Json& v, bool compacto, int nivel)
{
    switch (v.type()) {
    case Json::value_t::object: {
        const auto& m = *const_cast<Json&>(v).get_ptr<Json::object_t*>();
        if (m.empty()) {
            s += "{}";
            return;
        }
        s += '{';
        bool primero = true;
        for (const auto& [nombre, valor] : m) {
            if (!primero)
                s += ',';
            primero = false;
            if (!compacto) {
                s += '\n';
                s.append(size_t(2 * (nivel + 1)), ' ');
            }
            escribirCadena(s, nombre);
            s += compacto ? ":" : ": ";
            escribir(s, valor, compacto, nivel + 1);
        }
        if (!compacto) {
            s += '\n';
            s.append(size_t(2 * nivel), ' ');
        }
        s += '}';
        return;
    }
    case Json::value_t::array: {
        if (v.empty()) {
            s += "[]";
            return;
        }
        s += '[';
        bool primero = true;
        for (const auto& e : v) {
            if (!primero)
                s += ',';
            primero = false;
            if (!compacto) {
                s += '\n';
                s.append(size_t(2 * (nivel + 1)), ' ');
            }
            escribir(s, e, compacto, nivel + 1);
        }
        if (!compacto) {
            s += '\n';
            s.append(size_t(2 * nivel), ' ');
        }
        s += ']';
        return;
    }
    case Json::value_t::string:
        escribirCadena(s, *const_cast<Json&>(v).get_ptr<Json::string_t*>());
        return;
    case Json::value_t::boolean:
        s += v.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        escribirNumero(s, v);
        return;
    default: // null, and what nlohmann keeps of a discarded parse
        s += "null";
        return;
    }
}

// Shared by TextoDe and TextoEn. A missing value, null, an object and an array all give an empty
// QString, so callers that must tell them apart need Existe or EsTexto.
QString textoValor(const Json* v)
{
    if (!v)
        return {};
    if (v->is_string())
        return desdeUtf8(*const_cast<Json*>(v)->get_ptr<Json::string_t*>());
    if (v->is_boolean())
        return v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (v->is_number()) {
        std::string s;
        escribirNumero(s, *v);
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
    }
    return {};
}

// Writing and copying walk the tree recursively: text from outside nested deeper than any document
// of ours is refused before it is parsed.
constexpr int kProfundidadMaxima = 256;

// Counts open brackets outside strings without parsing: depth 256 passes and the 257th open level
// is refused. It does not check that brackets match; a stray closing one merely lowers the count,
// and the parse that follows rejects such text.
bool anidamientoAceptable(const QByteArray& t)
{
    int nivel = 0;
    bool enCadena = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (enCadena) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                enCadena = false;
        } else if (c == '"') {
            enCadena = true;
        } else if (c == '{' || c == '[') {
            if (++nivel > kProfundidadMaxima)
                return false;
        } else if (c == '}' || c == ']') {
            --nivel;
        }
    }
    return true;
}

// Whole numbers stay whole; everything else goes through double and is written with 15 digits.
Json numeroDesde(const Decimal& d)
{
    Decimal n = d.normalizado();
    // The range is checked before the cast, so a mantissa too large for long long goes through
    // double instead of being cut to a wrong integer.
    if (n.escala() == 0 && n.mantisa() >= std::numeric_limits<long long>::min() &&
        n.mantisa() <= std::numeric_limits<long long>::max())
        return Json(static_cast<long long>(n.mantisa()));
    return Json(n.aDouble());
}

} // namespace

// Turns a double into plain decimal text from its scientific form, by placing the point among the
// digits. 1.1 * 3 gives "3.30000000000000e+00", the digits shrink to "33", and exponent 0 puts the
// point after the first: "3.3".
std::string TextoNumeroJson(double x)
{
    if (!std::isfinite(x))
        return "null";
    // Also catches negative zero, which is thus written without a sign.
    if (x == 0)
        return "0";
    // 15 significant digits, rounded from the exact binary value: "d.dddddddddddddde+XX".
    char buf[40];
    // One digit before the point and 14 after it make 15. std::to_chars adds no terminator, so a
    // byte is kept free for the one that std::atoi needs below.
    auto fin = std::to_chars(buf, buf + sizeof buf - 1, x, std::chars_format::scientific, 14);
    *fin.ptr = '\0';
    const char* p = buf;
    std::string r;
    if (*p == '-') {
        r += '-';
        ++p;
    }
    std::string digitos;
    digitos += p[0];
    digitos.append(p + 2, 14);
    // The first digit, the point and 14 decimals fill positions 0 to 15 and "e" is at 16, so the
    // exponent with its sign starts at 17.
    int exponente = std::atoi(p + 17); // after "d.dddddddddddddde"
    // Trailing zeros go, but one digit is kept.
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();
    const int largo = int(digitos.size());
    if (exponente >= 0) {
        // No digits are left for decimals: 1500 has digits "15" and exponent 3, so 3 + 1 - 2 = 2
        // zeros follow.
        if (exponente + 1 >= largo) {
            r += digitos;
            r.append(size_t(exponente + 1 - largo), '0');
        } else {
            // The point falls inside the digits: 123.45 has exponent 2, so three digits go before
            // it and "45" after.
            r.append(digitos, 0, size_t(exponente + 1));
            r += '.';
            r.append(digitos, size_t(exponente + 1), std::string::npos);
        }
    } else {
        r += "0.";
        // For 1e-7 the exponent -7 gives six zeros after "0." and then the digit 1: 0.0000001.
        r.append(size_t(-exponente - 1), '0');
        r += digitos;
    }
    return r;
}

// ---- ObjetoJson ---------------------------------------------------------------------------------

ObjetoJson::ObjetoJson() : doc_(std::make_shared<DocumentoJson>()) {}

// The index variable and the compact setting start at their defaults here; they belong to each
// reference and are not taken over from the parent.
ObjetoJson::ObjetoJson(std::shared_ptr<DocumentoJson> doc, std::vector<int> pasos)
    : doc_(std::move(doc)), pasos_(std::move(pasos))
{
}

namespace
{

// The entry check of the ObjetoJson methods that read or change members: null when the document is
// gone, the positions lead nowhere or the node there is no longer an object. Callers turn null
// into an empty or false answer. The pointer is for immediate use, since later additions may move
// the node.
Json* objetoDe(const std::shared_ptr<DocumentoJson>& doc, const std::vector<int>& pasos)
{
    if (!doc)
        return nullptr;
    Json* n = seguir(doc->raiz, pasos);
    return n && n->is_object() ? n : nullptr;
}

Json* arregloDe(const std::shared_ptr<DocumentoJson>& doc, const std::vector<int>& pasos)
{
    if (!doc)
        return nullptr;
    Json* n = seguir(doc->raiz, pasos);
    return n && n->is_array() ? n : nullptr;
}

// A member's name is const, so its pair cannot be moved without a possible throw, and a growing
// vector copies the members whole, every object and array below them included. Grown here instead:
// each name copied (most fit the string itself) while the members are untouched, then each value
// swapped in, which cannot throw.
void hacerLugar(Json::object_t& m)
{
    if (m.size() < m.capacity())
        return;
    Json::object_t mayor;
    // Room doubles from a minimum of 8 (8, 16, 32), so repeated additions seldom have to move the
    // members.
    mayor.reserve(std::max<size_t>(8, 2 * m.size()));
    for (const auto& miembro : m)
        mayor.emplace_back(miembro.first, Json());
    auto destino = mayor.begin();
    for (auto& miembro : m)
        (destino++)->second.swap(miembro.second);
    m.swap(mayor);
}

// The common end of the Agregar methods of ObjetoJson; a null `o`, from an invalid reference, adds
// nothing and gives false.
bool agregar(Json* o, const QString& nombre, Json valor)
{
    if (!o)
        return false;
    // Room has to be made first: the emplace_back below then fits the capacity and does not
    // reallocate, which would copy the members with their whole subtrees.
    hacerLugar(*o->get_ptr<Json::object_t*>());
    // Appended to the members' vector, not through the map's emplace: a repeated name is added again
    // rather than replacing the first. Made in place, since a pair's const name cannot be moved.
    o->get_ptr<Json::object_t*>()->emplace_back(utf8(nombre), std::move(valor));
    return true;
}

} // namespace

bool ObjetoJson::Valido() const
{
    return objetoDe(doc_, pasos_) != nullptr;
}

// Replaces just the node this reference stands for, so loading into a member leaves the rest of
// the document alone. Older references to places below it stay attached by position and see
// whatever the new content has there.
bool ObjetoJson::Cargar(const QString& texto)
{
    Json* o = objetoDe(doc_, pasos_);
    if (!o)
        return false;
    QByteArray b = texto.toUtf8();
    // The last argument turns exceptions off: bad text gives a discarded value, which is no
    // object. Text nested too deep becomes null and fails the same test, so both end in an empty
    // object and false.
    Json nuevo = anidamientoAceptable(b)
                     ? Json::parse(b.constData(), b.constData() + b.size(), nullptr, false)
                     : Json();
    const bool bien = nuevo.is_object();
    *o = bien ? std::move(nuevo) : Json::object();
    return bien;
}

QString ObjetoJson::TextoDe(const QString& ruta) const
{
    Json* o = objetoDe(doc_, pasos_);
    std::vector<Paso> pasos;
    if (!o || !leerRuta(ruta, indice_, pasos))
        return {};
    return textoValor(buscar(*o, pasos));
}

// A member that holds null does exist and gives true, although TextoDe reads it as empty.
bool ObjetoJson::Existe(const QString& ruta) const
{
    Json* o = objetoDe(doc_, pasos_);
    std::vector<Paso> pasos;
    return o && leerRuta(ruta, indice_, pasos) && buscar(*o, pasos) != nullptr;
}

bool ObjetoJson::EsTexto(const QString& ruta) const
{
    Json* o = objetoDe(doc_, pasos_);
    std::vector<Paso> pasos;
    if (!o || !leerRuta(ruta, indice_, pasos))
        return false;
    const Json* v = buscar(*o, pasos);
    return v && v->is_string();
}

// An empty array gives 0 and a missing one -1, so a loop running while i is below this count does
// nothing in either case.
int ObjetoJson::TamanoArreglo(const QString& ruta) const
{
    Json* o = objetoDe(doc_, pasos_);
    std::vector<Paso> pasos;
    if (!o || !leerRuta(ruta, indice_, pasos))
        return -1;
    const Json* a = buscar(*o, pasos);
    return a && a->is_array() ? int(a->size()) : -1;
}

bool ObjetoJson::FijarTexto(const QString& ruta, const QString& valor)
{
    Json* o = objetoDe(doc_, pasos_);
    std::vector<Paso> pasos;
    if (!o || !leerRuta(ruta, indice_, pasos))
        return false;
    // First check the whole path, so that a refused path changes nothing.
    const Json* n = o;
    // Ends as the position of the first missing name, or as pasos.size() when the whole path
    // exists.
    size_t k = 0;
    for (; k < pasos.size(); ++k) {
        const Paso& p = pasos[k];
        const Json* siguiente = nullptr;
        if (p.esIndice) {
            if (!n->is_array() || p.indice < 0 || size_t(p.indice) >= n->size())
                return false;
            siguiente = &(*n)[size_t(p.indice)];
        } else {
            if (!n->is_object())
                return false;
            auto& m = *const_cast<Json*>(n)->get_ptr<Json::object_t*>();
            auto it = buscarMiembro(m, p.nombre);
            if (it == m.end())
                break; // created from here on
            siguiente = &it->second;
        }
        n = siguiente;
    }
    // Steps after the missing name would be created, and an index cannot be: with no "x" in "a",
    // the path "a.x[0]" is refused before anything is changed.
    for (size_t r = k + 1; r < pasos.size(); ++r)
        if (pasos[r].esIndice)
            return false; // no array is created along the way
    // Then walk it again, creating what is missing.
    Json* w = o;
    for (size_t i = 0; i < pasos.size(); ++i) {
        const Paso& p = pasos[i];
        const bool ultimo = i + 1 == pasos.size();
        if (p.esIndice) {
            w = &(*w)[size_t(p.indice)];
        } else {
            auto& m = *w->get_ptr<Json::object_t*>();
            auto it = buscarMiembro(m, p.nombre);
            if (it == m.end()) {
                // The last step gets a string and earlier ones an object to hold the next. For
                // "a.b.c" with only "a" present, "b" is added as {} and "c" inside it.
                m.push_back({p.nombre, ultimo ? Json(std::string()) : Json::object()});
                // The iterator is taken anew because push_back may have moved the members.
                it = m.end() - 1;
            }
            w = &it->second;
        }
        // The last value is overwritten whatever its kind: a number, an array or an object with
        // members becomes this string.
        if (ultimo)
            *w = utf8(valor);
    }
    return true;
}

bool ObjetoJson::AgregarTexto(const QString& nombre, const QString& valor)
{
    return agregar(objetoDe(doc_, pasos_), nombre, Json(utf8(valor)));
}

bool ObjetoJson::AgregarEntero(const QString& nombre, long long valor)
{
    return agregar(objetoDe(doc_, pasos_), nombre, Json(valor));
}

bool ObjetoJson::AgregarBooleano(const QString& nombre, bool valor)
{
    return agregar(objetoDe(doc_, pasos_), nombre, Json(valor));
}

bool ObjetoJson::AgregarNulo(const QString& nombre)
{
    return agregar(objetoDe(doc_, pasos_), nombre, Json(nullptr));
}

bool ObjetoJson::AgregarNumero(const QString& nombre, const QString& texto)
{
    Json* o = objetoDe(doc_, pasos_);
    auto d = Decimal::leer(texto.trimmed());
    // The null still takes a place when the object is valid; with an invalid reference nothing is
    // added, and the answer is false in both cases.
    if (!d) {
        agregar(o, nombre, Json(nullptr));
        return false;
    }
    return agregar(o, nombre, numeroDesde(*d));
}

bool ObjetoJson::AgregarNumero(const QString& nombre, const Decimal& valor)
{
    return agregar(objetoDe(doc_, pasos_), nombre, numeroDesde(valor));
}

bool ObjetoJson::AgregarNumero(const QString& nombre, double valor)
{
    // Infinities and NaN are stored as null and not as numbers, so TextoDe reads them as "" where
    // a stored number would read as "null".
    return agregar(objetoDe(doc_, pasos_), nombre, std::isfinite(valor) ? Json(valor) : Json(nullptr));
}

bool ObjetoJson::AgregarObjeto(const QString& nombre)
{
    return agregar(objetoDe(doc_, pasos_), nombre, Json::object());
}

bool ObjetoJson::AgregarArreglo(const QString& nombre)
{
    return agregar(objetoDe(doc_, pasos_), nombre, Json::array());
}

bool ObjetoJson::AgregarCopia(const QString& nombre, const ObjetoJson& otro)
{
    // An invalid source is added as an empty object, so the target still gains one member.
    Json* fuente = objetoDe(otro.doc_, otro.pasos_);
    // Copied before appending: the source may be a member of this same object.
    Json copia = fuente ? *fuente : Json::object();
    return agregar(objetoDe(doc_, pasos_), nombre, std::move(copia));
}

int ObjetoJson::Cantidad() const
{
    Json* o = objetoDe(doc_, pasos_);
    return o ? int(o->size()) : 0;
}

QString ObjetoJson::NombreEn(int posicion) const
{
    Json* o = objetoDe(doc_, pasos_);
    if (!o || posicion < 0 || size_t(posicion) >= o->size())
        return {};
    return desdeUtf8((o->get_ptr<Json::object_t*>()->begin() + posicion)->first);
}

// The position is not checked here but on use. ObjetoEn(3) on an object of three members is
// invalid now and becomes valid once a fourth member that is an object is added.
ObjetoJson ObjetoJson::ObjetoEn(int posicion) const
{
    std::vector<int> p = pasos_;
    p.push_back(posicion);
    return ObjetoJson(doc_, std::move(p));
}

ArregloJson ObjetoJson::ArregloEn(int posicion) const
{
    std::vector<int> p = pasos_;
    p.push_back(posicion);
    return ArregloJson(doc_, std::move(p));
}

// The path is resolved now and kept as positions, so a later FijarIndice does not move the
// reference. Where "a" is the first member and "b" the second inside it, "a.b" from the root gives
// {0, 1}.
ObjetoJson ObjetoJson::ObjetoDe(const QString& ruta) const
{
    Json* o = objetoDe(doc_, pasos_);
    std::vector<Paso> pasos;
    std::vector<int> p = pasos_;
    if (!o || !leerRuta(ruta, indice_, pasos) || !posiciones(*o, pasos, p))
        return ObjetoJson(doc_, {-1});
    return ObjetoJson(doc_, std::move(p));
}

ArregloJson ObjetoJson::ArregloDe(const QString& ruta) const
{
    Json* o = objetoDe(doc_, pasos_);
    std::vector<Paso> pasos;
    std::vector<int> p = pasos_;
    if (!o || !leerRuta(ruta, indice_, pasos) || !posiciones(*o, pasos, p))
        return ArregloJson(doc_, {-1});
    return ArregloJson(doc_, std::move(p));
}

std::string ObjetoJson::EmitirUtf8() const
{
    Json* o = objetoDe(doc_, pasos_);
    std::string s;
    // An invalid reference is written as "{}". The level starts at 0 for a nested object too, so
    // its text begins at the left margin.
    escribir(s, o ? *o : Json::object(), compacto_, 0);
    return s;
}

QString ObjetoJson::Emitir() const
{
    return desdeUtf8(EmitirUtf8());
}

// ---- ArregloJson --------------------------------------------------------------------------------

bool ArregloJson::Valido() const
{
    return arregloDe(doc_, pasos_) != nullptr;
}

int ArregloJson::Cantidad() const
{
    Json* a = arregloDe(doc_, pasos_);
    return a ? int(a->size()) : -1;
}

// As with objects, the position is checked on use; an element that is no object gives a reference
// that is not valid.
ObjetoJson ArregloJson::ObjetoEn(int posicion) const
{
    std::vector<int> p = pasos_;
    p.push_back(posicion);
    return ObjetoJson(doc_, std::move(p));
}

QString ArregloJson::TextoEn(int posicion) const
{
    Json* a = arregloDe(doc_, pasos_);
    if (!a || posicion < 0 || size_t(posicion) >= a->size())
        return {};
    return textoValor(&(*a)[size_t(posicion)]);
}

bool ArregloJson::AgregarTexto(const QString& valor)
{
    Json* a = arregloDe(doc_, pasos_);
    if (!a)
        return false;
    // Growing the array may move its elements in memory; references to them hold positions and
    // still find them.
    a->push_back(utf8(valor));
    return true;
}

// The new element is the last one, so ObjetoEn(Cantidad() - 1) gives the reference through which
// to fill it.
bool ArregloJson::AgregarObjeto()
{
    Json* a = arregloDe(doc_, pasos_);
    if (!a)
        return false;
    a->push_back(Json::object());
    return true;
}

} // namespace tramonta
