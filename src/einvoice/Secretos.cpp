#include "einvoice/Secretos.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "einvoice/EntidadesHtml.h"

namespace tramonta
{

namespace
{

// Letters, digits and "_" make a word; a secret is masked only where no such character continues
// it on either side.
bool dePalabra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

struct Tramo {
    qsizetype ini, fin;
};

// A text read through some ways of writing, and where each of its characters comes from in the
// original. That is kept by runs, each from `pos` of the reading on: a copying run maps its
// characters one for one onto the original from `ini`; any other stands, every character of it, for
// the stretch [ini, fin) of the original (one escape, one encoded letter). A reading costs its text
// and a run per escape, not a list per character.
struct Corrida {
    qsizetype pos, ini, fin;
    bool copia;
};

struct Lectura {
    QString texto;
    std::vector<Corrida> corridas;
    // Whether its Base64 runs are worth reading (not in the reading of "+" as a blank: the same
    // runs, cut at each plus sign, are read where they run on after one).
    bool conBase64 = true;

    Tramo tramo(qsizetype i) const
    {
        const auto it = std::upper_bound(corridas.begin(), corridas.end(), i,
                                         [](qsizetype p, const Corrida& c) { return p < c.pos; });
        const Corrida& c = *(it - 1);
        if (c.copia)
            return {c.ini + (i - c.pos), c.ini + (i - c.pos) + 1};
        return {c.ini, c.fin};
    }
};

// Builds a reading left to right.
class Escritor
{
public:
    explicit Escritor(qsizetype n) { l_.texto.reserve(n); }
    // Characters standing for [ini, fin) of the original.
    void poner(QStringView cs, qsizetype ini, qsizetype fin)
    {
        if (cs.isEmpty())
            return;
        const qsizetype pos = l_.texto.size();
        l_.texto += cs;
        if (!l_.corridas.empty()) {
            const Corrida& u = l_.corridas.back();
            if (!u.copia && u.ini == ini && u.fin == fin)
                return;
        }
        l_.corridas.push_back({pos, ini, fin, false});
    }
    // Characters that copy the original one for one from `ini`.
    void copiar(QStringView cs, qsizetype ini)
    {
        if (cs.isEmpty())
            return;
        const qsizetype pos = l_.texto.size();
        l_.texto += cs;
        if (!l_.corridas.empty()) {
            const Corrida& u = l_.corridas.back();
            if (u.copia && u.ini + (pos - u.pos) == ini)
                return;
        }
        l_.corridas.push_back({pos, ini, 0, true});
    }
    Lectura tomar() { return std::move(l_); }

private:
    Lectura l_;
};

// Walks a reading's runs forward: positions asked for never go back.
class Cursor
{
public:
    explicit Cursor(const Lectura& l) : l_(l) {}
    Tramo en(qsizetype i)
    {
        ir(i);
        const Corrida& c = l_.corridas[k_];
        if (c.copia)
            return {c.ini + (i - c.pos), c.ini + (i - c.pos) + 1};
        return {c.ini, c.fin};
    }
    // The reading's characters [a, b) into `w`, each standing for what it stood for.
    void copiar(qsizetype a, qsizetype b, Escritor& w)
    {
        while (a < b) {
            ir(a);
            const Corrida& c = l_.corridas[k_];
            const qsizetype finCorrida =
                k_ + 1 < l_.corridas.size() ? l_.corridas[k_ + 1].pos : l_.texto.size();
            const qsizetype y = std::min(b, finCorrida);
            const QStringView v = QStringView(l_.texto).mid(a, y - a);
            if (c.copia)
                w.copiar(v, c.ini + (a - c.pos));
            else
                w.poner(v, c.ini, c.fin);
            a = y;
        }
    }

private:
    void ir(qsizetype i)
    {
        while (k_ + 1 < l_.corridas.size() && l_.corridas[k_ + 1].pos <= i)
            ++k_;
    }
    const Lectura& l_;
    size_t k_ = 0;
};

Lectura literal(const QString& t)
{
    Lectura l;
    l.texto = t;
    if (!t.isEmpty())
        l.corridas.push_back({0, 0, 0, true});
    return l;
}

int hex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool utf8Valido(const QByteArray& b)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(d(b));
    return !d.hasError();
}

// Bytes of a valid UTF-8 sequence that starts with `b`.
int largoUtf8(unsigned char b)
{
    return b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
}

// Characters a writer may put inside a word without showing anything: the soft hyphen and the
// zero-width ones.
bool invisible(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x00ad || u == 0x200b || u == 0x200c || u == 0x200d || u == 0x2060 || u == 0xfeff;
}

enum Forma { Json = 1, Url = 2, UrlMas = 4, Xml = 8, Invisibles = 16 };

// The writings a character is the mark of.
constexpr std::array<unsigned char, 128> MarcasAscii = [] {
    std::array<unsigned char, 128> m{};
    m['\\'] = Json;
    m['%'] = Url | UrlMas;
    m['+'] = UrlMas;
    m['&'] = Xml;
    return m;
}();

int marcas(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return MarcasAscii[u];
    return invisible(c) ? Invisibles : 0;
}

bool marca(QChar c, int formas)
{
    return marcas(c) & formas;
}

// A numeric character reference's letter (the text after "&#"), and how many characters of `t`
// from `i` it takes with its ";" when it has one (HTML takes it without); 0 when there is none.
qsizetype referenciaNumerica(const QString& t, qsizetype i, QString& r)
{
    const qsizetype n = t.size();
    qsizetype j = i;
    const bool enHex = j < n && (t[j] == u'x' || t[j] == u'X');
    if (enHex)
        ++j;
    const qsizetype ini = j;
    uint cp = 0;
    while (j < n && j - ini < 8) {
        const int v = enHex ? hex(t[j]) : (t[j] >= u'0' && t[j] <= u'9' ? t[j].unicode() - u'0' : -1);
        if (v < 0)
            break;
        cp = cp * (enHex ? 16 : 10) + uint(v);
        ++j;
    }
    if (j == ini || cp == 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    const char32_t u = cp;
    r = QString::fromUcs4(&u, 1);
    return (j < n && t[j] == u';' ? j + 1 : j) - i;
}

// One reading of `e` undoing the escapes of `formas`; the stretches stay those of the original.
// Nothing when it has none of them to undo: the reading is `e` itself, and is never copied. Every
// escape undone makes the text shorter, so a reading that changed anything differs from `e`.
std::optional<Lectura> decodificar(const Lectura& e, int formas)
{
    const QString& t = e.texto;
    const qsizetype n = t.size();
    std::optional<Escritor> w;
    Cursor cur(e);
    // What of `e` lies before `hecho` is written (or dropped); the rest waits until an escape comes.
    qsizetype hecho = 0;
    auto hasta = [&](qsizetype a) {
        if (!w)
            w.emplace(n);
        cur.copiar(hecho, a, *w);
    };
    auto poner = [&](const QString& cs, qsizetype a, qsizetype b) {
        hasta(a);
        const qsizetype ini = cur.en(a).ini;
        w->poner(cs, ini, cur.en(b - 1).fin);
        hecho = b;
    };
    qsizetype i = 0;
    while (i < n) {
        while (i < n && !marca(t[i], formas))
            ++i;
        if (i >= n)
            break;
        const QChar c = t[i];
        if ((formas & Json) && c == u'\\' && i + 1 < n) {
            const QChar d = t[i + 1];
            if (d == u'u' && i + 5 < n && hex(t[i + 2]) >= 0 && hex(t[i + 3]) >= 0 && hex(t[i + 4]) >= 0 &&
                hex(t[i + 5]) >= 0) {
                const int u = hex(t[i + 2]) << 12 | hex(t[i + 3]) << 8 | hex(t[i + 4]) << 4 | hex(t[i + 5]);
                poner(QString(QChar(char16_t(u))), i, i + 6);
                i += 6;
                continue;
            }
            static const QString de = QStringLiteral("\"\\/bfnrt");
            static const QString a = QStringLiteral("\"\\/\b\f\n\r\t");
            const qsizetype k = de.indexOf(d);
            if (k >= 0) {
                poner(QString(a[k]), i, i + 2);
                i += 2;
                continue;
            }
        }
        if ((formas & (Url | UrlMas)) && c == u'%' && i + 2 < n && hex(t[i + 1]) >= 0 && hex(t[i + 2]) >= 0) {
            // A run of escaped bytes is one text: UTF-8 when it reads as such, else one byte a letter.
            QByteArray bytes;
            qsizetype f = i;
            while (f + 2 < n && t[f] == u'%' && hex(t[f + 1]) >= 0 && hex(t[f + 2]) >= 0) {
                bytes += char(hex(t[f + 1]) << 4 | hex(t[f + 2]));
                f += 3;
            }
            if (utf8Valido(bytes)) {
                for (qsizetype k = 0; k < bytes.size();) {
                    const int l = largoUtf8(uchar(bytes[k]));
                    poner(QString::fromUtf8(bytes.mid(k, l)), i + 3 * k, i + 3 * (k + l));
                    k += l;
                }
            } else {
                for (qsizetype k = 0; k < bytes.size(); ++k)
                    poner(QString(QChar(uchar(bytes[k]))), i + 3 * k, i + 3 * k + 3);
            }
            i = f;
            continue;
        }
        if ((formas & UrlMas) && c == u'+') {
            poner(QStringLiteral(" "), i, i + 1);
            ++i;
            continue;
        }
        if ((formas & Xml) && c == u'&') {
            QString r;
            qsizetype largo = 0;
            if (i + 1 < n && t[i + 1] == u'#') {
                largo = referenciaNumerica(t, i + 2, r);
                if (largo > 0)
                    largo += 2;
            } else {
                qsizetype fin = i + 1;
                while (fin < n && fin - i <= 12 && t[fin].isLetterOrNumber() && t[fin].unicode() < 0x80)
                    ++fin;
                if (fin < n && t[fin] == u';' && fin > i + 1) {
                    const QStringView nombre = QStringView(t).mid(i + 1, fin - i - 1);
                    static const QStringList nombres{"amp", "lt", "gt", "quot", "apos"};
                    static const QString letras = QStringLiteral("&<>\"'");
                    if (const qsizetype k = nombres.indexOf(nombre); k >= 0) {
                        r = letras[k];
                    } else if (const char32_t u = LetraDeEntidadHtml(nombre)) {
                        r = QString::fromUcs4(&u, 1);
                    }
                    largo = r.isEmpty() ? 0 : fin + 1 - i;
                }
            }
            if (largo > 0) {
                poner(r, i, i + largo);
                i += largo;
                continue;
            }
        }
        if ((formas & Invisibles) && invisible(c)) {
            hasta(i);
            hecho = ++i;
            continue;
        }
        ++i;
    }
    if (!w)
        return std::nullopt;
    cur.copiar(hecho, n, *w);
    return w->tomar();
}

// What one masking shares while it reads: the secrets (each also in its composed and decomposed
// Unicode forms), the shortest one's length, the bytes each can be in a Base64 run (lower case),
// whether any holds a blank, and what each Base64 run already read was found to hide (the same run
// turns up in every reading of a text, and again in the next round).
// Where a search for a secret starts: one of its characters (`posicion`) and every character that
// reads as it in any case. The one chosen is the least common in texts: a sign before a digit
// before a letter before a blank. posicion is -1 when it has no ASCII character, or a surrogate.
struct Ancla {
    qsizetype posicion = -1;
    std::vector<char16_t> letras;
};

// The UTF-16 units that fold to each ASCII character.
const std::array<std::vector<char16_t>, 128>& PlegadasAAscii()
{
    static const std::array<std::vector<char16_t>, 128> r = [] {
        std::array<std::vector<char16_t>, 128> t;
        for (uint u = 0; u < 0x10000; ++u) {
            const char16_t f = QChar(char16_t(u)).toCaseFolded().unicode();
            if (f < 128)
                t[f].push_back(char16_t(u));
        }
        return t;
    }();
    return r;
}

Ancla anclaDe(const QString& s)
{
    Ancla a;
    int mejor = 4;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (QChar::isSurrogate(u))
            return {};
        if (u >= 128)
            continue;
        const int rango = u == u' '                                              ? 3
                          : (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ? 2
                          : u >= u'0' && u <= u'9'                               ? 1
                                                                                 : 0;
        if (rango < mejor) {
            mejor = rango;
            a.posicion = i;
        }
    }
    if (a.posicion >= 0)
        a.letras = PlegadasAAscii()[QChar(s[a.posicion]).toCaseFolded().unicode()];
    return a;
}

struct Contexto {
    QStringList secretos;
    std::vector<Ancla> anclas;
    qsizetype minimo = 0;
    std::vector<QByteArray> bytes;
    bool conBlanco = false;
    QHash<QString, bool> revelan[3];
};

// The original, each way of writing by itself, and all of them stacked until nothing more changes.
// A writing whose mark the text lacks, or that undoes nothing, reads it unchanged and is left out.
std::vector<Lectura> lecturas(const QString& t, const Contexto& ctx)
{
    std::vector<Lectura> r;
    r.push_back(literal(t));
    int hay = 0;
    for (QChar c : t)
        if ((hay |= marcas(c)) == (Json | Url | UrlMas | Xml | Invisibles))
            break;
    if (!hay)
        return r;
    const bool json = hay & Json, url = hay & Url, mas = hay & UrlMas, xml = hay & Xml,
               inv = hay & Invisibles;
    auto nueva = [&r](const QString& texto) {
        return std::none_of(r.begin(), r.end(), [&](const Lectura& l) { return l.texto == texto; });
    };
    const int presentes = (json ? Json : 0) | (url ? Url : 0) | (xml ? Xml : 0) | (inv ? Invisibles : 0);
    // A "+" read as a blank shows only a secret that holds one; any other it shows the reading of
    // the percent escapes alone shows too.
    const std::pair<int, bool> formas[] = {
        {Json, json}, {Url, url}, {UrlMas, (url || mas) && ctx.conBlanco}, {Xml, xml}, {Invisibles, inv}};
    // With one writing's mark alone in the text, the stacked reading starts from that writing's.
    std::optional<Lectura> apilada;
    for (const auto& [f, presente] : formas) {
        if (!presente)
            continue;
        std::optional<Lectura> d = decodificar(r[0], f);
        if (!d)
            continue;
        d->conBase64 = f != UrlMas;
        if (f == presentes)
            apilada = *d;
        if (nueva(d->texto))
            r.push_back(std::move(*d));
    }
    const int apiladas = Json | Url | Xml | Invisibles;
    if (std::popcount(unsigned(presentes)) > 1)
        apilada = decodificar(r[0], apiladas);
    if (!apilada)
        return r;
    for (int vuelta = 1; vuelta < 4; ++vuelta) {
        std::optional<Lectura> s = decodificar(*apilada, apiladas);
        if (!s)
            break;
        apilada = std::move(s);
    }
    if (nueva(apilada->texto))
        r.push_back(std::move(*apilada));
    return r;
}

// Each ASCII character's value as a Base64 digit of either alphabet, or -1.
constexpr std::array<signed char, 128> ValoresBase64 = [] {
    std::array<signed char, 128> v{};
    v.fill(-1);
    for (int c = 'A'; c <= 'Z'; ++c)
        v[c] = static_cast<signed char>(c - 'A');
    for (int c = 'a'; c <= 'z'; ++c)
        v[c] = static_cast<signed char>(c - 'a' + 26);
    for (int c = '0'; c <= '9'; ++c)
        v[c] = static_cast<signed char>(c - '0' + 52);
    v['+'] = v['-'] = 62;
    v['/'] = v['_'] = 63;
    return v;
}();

bool deBase64(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 && ValoresBase64[u] >= 0;
}

// What a character counts for in a Base64 run: its value, 63 for any other.
constexpr std::array<unsigned char, 128> CuentaBase64 = [] {
    std::array<unsigned char, 128> v{};
    for (size_t c = 0; c < v.size(); ++c)
        v[c] = ValoresBase64[c] >= 0 ? static_cast<unsigned char>(ValoresBase64[c]) : 63;
    return v;
}();

uint valorBase64(char16_t u)
{
    return u < 128 ? CuentaBase64[u] : 63;
}

// Either alphabet; line breaks are passed over (MIME writes lines of 76); bits short of a whole byte
// at the end are dropped.
QByteArray desdeBase64(QStringView s)
{
    QByteArray r(s.size() * 3 / 4 + 1, Qt::Uninitialized);
    char* escrito = r.data();
    const char16_t* c = s.utf16();
    const qsizetype n = s.size();
    uint acumulado = 0;
    int bits = 0;
    auto salto = [](char16_t u) { return u == u'\n' || u == u'\r'; };
    const bool conSaltos = s.contains(u'\n') || s.contains(u'\r');
    for (qsizetype i = 0; i < n;) {
        // Four digits at a whole byte make three bytes.
        if (bits == 0 && i + 4 <= n &&
            (!conSaltos || (!salto(c[i]) && !salto(c[i + 1]) && !salto(c[i + 2]) && !salto(c[i + 3])))) {
            const uint v = valorBase64(c[i]) << 18 | valorBase64(c[i + 1]) << 12 |
                           valorBase64(c[i + 2]) << 6 | valorBase64(c[i + 3]);
            *escrito++ = char(v >> 16);
            *escrito++ = char(v >> 8 & 0xff);
            *escrito++ = char(v & 0xff);
            i += 4;
            continue;
        }
        const char16_t u = c[i++];
        if (salto(u))
            continue;
        acumulado = (acumulado << 6 | valorBase64(u)) & 0xffffff;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *escrito++ = char((acumulado >> bits) & 0xff);
        }
    }
    r.truncate(escrito - r.data());
    return r;
}

void buscarEn(const QString& texto, Contexto& ctx, int profundidad, std::vector<Tramo>& tramos);

bool acotado(const QString& t, qsizetype i, const QString& s)
{
    const qsizetype f = i + s.size();
    const bool antes = i == 0 || !dePalabra(t[i - 1]) || !dePalabra(s.front());
    const bool despues = f == t.size() || !dePalabra(t[f]) || !dePalabra(s.back());
    return antes && despues;
}

// The texts the bytes can be: UTF-8 when they read as it, Latin-1 when that reads otherwise, and
// UTF-16 (little-endian, as Windows writes it) when they are no UTF-8 or most of every second byte
// is zero.
std::vector<QString> textosDe(const QByteArray& bytes)
{
    std::vector<QString> r;
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString comoUtf8 = decodificador(bytes);
    const bool utf8 = !decodificador.hasError();
    // Valid UTF-8 reads as one character a byte only when every byte is ASCII.
    const bool ascii = utf8 ? comoUtf8.size() == bytes.size()
                            : std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; });
    if (utf8)
        r.push_back(std::move(comoUtf8));
    else
        comoUtf8.clear();
    if (!ascii || !utf8)
        r.push_back(QString::fromLatin1(bytes));
    if (bytes.size() >= 2) {
        qsizetype ceros = 0;
        for (qsizetype i = 1; i < bytes.size(); i += 2)
            ceros += bytes[i] == 0;
        if (!utf8 || ceros * 2 > bytes.size() / 2)
            r.push_back(
                QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2));
    }
    return r;
}

bool palabraAscii(char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}

char minuscula(char b)
{
    return b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b;
}

// Base64 that runs on after "-", "_", "/" or "+" (a token's prefix, an address's path, a blank in a
// form) decodes anew from there: a secret written as it is right at such a start. Only the starts
// whose first digit can begin one of the secrets' bytes are decoded, and only as far as a secret
// and the byte after it reach.
bool revelaTrasSeparador(QStringView leida, const Contexto& ctx)
{
    QString sinSaltos;
    QStringView corrida = leida;
    if (leida.contains(u'\n') || leida.contains(u'\r')) {
        sinSaltos = leida.toString();
        sinSaltos.remove(u'\r').remove(u'\n');
        corrida = sinSaltos;
    }
    // The digits a decoding can start with to give each secret's first byte, in either case.
    quint64 primeras = 0;
    qsizetype largo = 0;
    for (const QByteArray& b : ctx.bytes) {
        const uchar c = uchar(b.front());
        primeras |= quint64(1) << (c >> 2);
        if (c >= 'a' && c <= 'z')
            primeras |= quint64(1) << (uchar(c - 'a' + 'A') >> 2);
        largo = std::max(largo, b.size());
    }
    QByteArray leidos(largo + 1, '\0');
    const qsizetype n = corrida.size();
    for (qsizetype k = 1; k < n; ++k) {
        // "+", "-", "/" and "_" are the digits 62 and 63.
        if (valorBase64(corrida[k - 1].unicode()) < 62 ||
            !(primeras >> valorBase64(corrida[k].unicode()) & 1))
            continue;
        // The bytes from `k`, as many as the longest secret and one more, or to the run's end.
        const qsizetype disponibles = (n - k) * 6 / 8;
        const qsizetype cuantos = std::min(disponibles, largo + 1);
        uint acumulado = 0;
        int bits = 0;
        qsizetype hechos = 0;
        for (qsizetype j = k; hechos < cuantos; ++j) {
            acumulado = (acumulado << 6 | valorBase64(corrida[j].unicode())) & 0xffffff;
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                leidos[hechos++] = minuscula(char((acumulado >> bits) & 0xff));
            }
        }
        for (const QByteArray& b : ctx.bytes) {
            const qsizetype fin = b.size();
            if (fin > cuantos || std::memcmp(leidos.constData(), b.constData(), fin))
                continue;
            if (fin == disponibles || !palabraAscii(leidos[fin]) || !palabraAscii(b.back()))
                return true;
        }
    }
    return false;
}

// Runs this long or shorter are remembered with what they hide; a longer one is read again where
// it turns up again, rather than kept as a copy as large as itself.
constexpr qsizetype LargoRecordado = 64 * 1024;

bool revela(QStringView corrida, Contexto& ctx, int profundidad)
{
    auto& memoria = ctx.revelan[profundidad];
    const bool recordada = corrida.size() <= LargoRecordado;
    if (recordada) {
        const auto it = memoria.constFind(
            QString::fromRawData(reinterpret_cast<const QChar*>(corrida.utf16()), corrida.size()));
        if (it != memoria.constEnd())
            return *it;
    }
    bool r = false;
    std::vector<Tramo> tramos;
    for (const QString& d : textosDe(desdeBase64(corrida))) {
        buscarEn(d, ctx, profundidad - 1, tramos);
        if (!tramos.empty()) {
            r = true;
            break;
        }
    }
    r = r || revelaTrasSeparador(corrida, ctx);
    if (recordada)
        memoria.insert(corrida.toString(), r);
    return r;
}

// A line break inside Base64: LF or CR LF, then more of the alphabet.
qsizetype saltoDeLinea(const QString& t, qsizetype j)
{
    qsizetype k = j;
    if (k < t.size() && t[k] == u'\r')
        ++k;
    if (k < t.size() && t[k] == u'\n')
        ++k;
    return k > j && k < t.size() && t[k - 1] == u'\n' && deBase64(t[k]) ? k - j : 0;
}

void buscar(const Lectura& l, Contexto& ctx, int profundidad, std::vector<Tramo>& tramos)
{
    const QString& t = l.texto;
    auto hallada = [&](qsizetype i, const QString& s) {
        if (acotado(t, i, s))
            tramos.push_back({l.tramo(i).ini, l.tramo(i + s.size() - 1).fin});
    };
    for (qsizetype k = 0; k < ctx.secretos.size(); ++k) {
        const QString& s = ctx.secretos[k];
        const Ancla& a = ctx.anclas[size_t(k)];
        if (a.posicion < 0) {
            for (qsizetype i = t.indexOf(s, 0, Qt::CaseInsensitive); i >= 0;
                 i = t.indexOf(s, i + 1, Qt::CaseInsensitive))
                hallada(i, s);
            continue;
        }
        // Each place one of the anchor's letters stands, compared whole from where the secret
        // would start; the places found are put in order later.
        const qsizetype ultimo = t.size() - s.size();
        for (char16_t letra : a.letras) {
            for (qsizetype j = t.indexOf(QChar(letra), a.posicion); j >= 0;
                 j = t.indexOf(QChar(letra), j + 1)) {
                const qsizetype i = j - a.posicion;
                if (i > ultimo)
                    break;
                if (QStringView(t).mid(i, s.size()).compare(s, Qt::CaseInsensitive) == 0)
                    hallada(i, s);
            }
        }
    }
    if (profundidad <= 0 || !l.conBase64)
        return;
    // Base64 runs long enough to hold the shortest secret: masked whole when what they encode
    // shows a secret in any form. Lines of one block are read each by itself and all together.
    const auto largoBastante = [&](qsizetype cifras) { return cifras * 6 / 8 >= ctx.minimo; };
    qsizetype bloque = -1, cifrasBloque = 0;
    int lineas = 0;
    for (qsizetype i = 0; i < t.size();) {
        if (!deBase64(t[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < t.size() && deBase64(t[j]))
            ++j;
        const qsizetype cifras = j - i;
        const qsizetype salto = saltoDeLinea(t, j);
        qsizetype fin = j;
        for (int relleno = 0; salto == 0 && relleno < 2 && fin < t.size() && t[fin] == u'='; ++relleno)
            ++fin;
        if (largoBastante(cifras) && revela(QStringView(t).mid(i, cifras), ctx, profundidad))
            tramos.push_back({l.tramo(i).ini, l.tramo(fin - 1).fin});
        if (bloque < 0) {
            bloque = i;
            cifrasBloque = 0;
            lineas = 0;
        }
        cifrasBloque += cifras;
        ++lineas;
        if (salto > 0) {
            i = j + salto;
            continue;
        }
        if (lineas > 1 && largoBastante(cifrasBloque) &&
            revela(QStringView(t).mid(bloque, j - bloque), ctx, profundidad))
            tramos.push_back({l.tramo(bloque).ini, l.tramo(fin - 1).fin});
        bloque = -1;
        i = fin;
    }
}

void buscarEn(const QString& texto, Contexto& ctx, int profundidad, std::vector<Tramo>& tramos)
{
    for (const Lectura& l : lecturas(texto, ctx))
        buscar(l, ctx, profundidad, tramos);
}

// Whether a writing could end at `c`, just before a mask, with a letter of a secret: a letter or
// digit, the ";" of a reference, Base64 and its padding, or a mark a reading drops.
bool puedeCerrarEscritura(QChar c)
{
    return dePalabra(c) || deBase64(c) || c == u';' || c == u'=' || invisible(c);
}

// Whether a writing could start at `c`, just after a mask, with a letter of a secret: a letter or
// digit, Base64, an escape's mark, or a line break that joins Base64 lines.
bool puedeAbrirEscritura(QChar c)
{
    return dePalabra(c) || deBase64(c) || marcas(c) != 0 || c == u'\n' || c == u'\r';
}

// `texto` with the stretches found masked. `vecinos` tells whether a mask stands beside a character
// that could start or end another writing: one that read as part of a longer word only through the
// masked stretch's letters reads as a word of its own beside the mask.
QString ocultar(const QString& texto, Contexto& ctx, int profundidad, bool& vecinos)
{
    vecinos = false;
    std::vector<Tramo> tramos;
    buscarEn(texto, ctx, profundidad, tramos);
    if (tramos.empty())
        return texto;
    std::sort(tramos.begin(), tramos.end(), [](const Tramo& a, const Tramo& b) { return a.ini < b.ini; });
    QString r;
    r.reserve(texto.size());
    qsizetype hecho = 0;
    for (size_t k = 0; k < tramos.size();) {
        const qsizetype ini = tramos[k].ini;
        qsizetype fin = tramos[k].fin;
        for (++k; k < tramos.size() && tramos[k].ini < fin; ++k)
            fin = std::max(fin, tramos[k].fin);
        vecinos = vecinos || (ini > 0 && puedeCerrarEscritura(texto[ini - 1])) ||
                  (fin < texto.size() && puedeAbrirEscritura(texto[fin]));
        r += QStringView(texto).mid(hecho, ini - hecho);
        r += MascaraClave;
        hecho = fin;
    }
    r += QStringView(texto).mid(hecho);
    return r;
}

} // namespace

QString OcultarSecretosAlPrincipio(const QString& texto, const QStringList& secretos, qsizetype largo)
{
    // A writing takes at most a few dozen characters for each of the secret's (an entity of a JSON
    // escape of a percent escape, then Base64 of that inside Base64): far less than this margin.
    qsizetype margen = 0;
    for (const QString& s : secretos)
        margen = std::max(margen, 256 * s.size() + 256);
    if (texto.size() <= largo + margen)
        return OcultarSecretos(texto, secretos).left(largo);
    return OcultarSecretos(texto.left(largo + margen), secretos).left(largo);
}

QString OcultarSecretos(const QString& texto, const QStringList& secretos)
{
    Contexto ctx;
    ctx.minimo = -1;
    for (const QString& secreto : secretos) {
        if (secreto.isEmpty() || MascaraClave.contains(secreto))
            continue;
        // A letter with its accent is one character or two (NFC, NFD): either is the secret.
        for (const QString& s : {secreto, secreto.normalized(QString::NormalizationForm_C),
                                 secreto.normalized(QString::NormalizationForm_D)}) {
            if (ctx.secretos.contains(s))
                continue;
            ctx.secretos << s;
            ctx.anclas.push_back(anclaDe(s));
            ctx.conBlanco = ctx.conBlanco || s.contains(u' ');
            for (QByteArray b : {s.toUtf8(), s.toLatin1(),
                                 QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2)}) {
                std::transform(b.begin(), b.end(), b.begin(), minuscula);
                if (std::find(ctx.bytes.begin(), ctx.bytes.end(), b) == ctx.bytes.end())
                    ctx.bytes.push_back(b);
            }
            ctx.minimo = ctx.minimo < 0 ? s.size() : std::min(ctx.minimo, s.size());
        }
    }
    if (ctx.secretos.isEmpty())
        return texto;
    // A mask beside what follows it can spell another secret (one that starts or ends with an
    // asterisk), or leave a writing of one standing alone: then again until nothing changes. Each
    // round leaves fewer letters other than asterisks, or a shorter text, so it ends.
    const bool asteriscoAlBorde = std::any_of(ctx.secretos.begin(), ctx.secretos.end(), [](const QString& s) {
        return s.front() == u'*' || s.back() == u'*';
    });
    bool vecinos = false;
    QString r = ocultar(texto, ctx, 2, vecinos);
    while (asteriscoAlBorde || vecinos) {
        QString s = ocultar(r, ctx, 2, vecinos);
        if (s == r)
            break;
        r = std::move(s);
    }
    return r;
}

} // namespace tramonta
