#include "einvoice/Secretos.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <algorithm>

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

// A text read through some ways of writing: each character with the stretch [ini, fin) of the
// original text it stands for.
struct Lectura {
    QString texto;
    QList<qsizetype> ini, fin;
};

Lectura literal(const QString& t)
{
    Lectura l;
    l.texto = t;
    l.ini.reserve(t.size());
    l.fin.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        l.ini << i;
        l.fin << i + 1;
    }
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

enum Forma { Json = 1, Url = 2, UrlMas = 4, Xml = 8 };

// One reading of `e` undoing the escapes of `formas`; the stretches stay those of the original.
Lectura decodificar(const Lectura& e, int formas)
{
    const QString& t = e.texto;
    const qsizetype n = t.size();
    Lectura s;
    s.texto.reserve(n);
    s.ini.reserve(n);
    s.fin.reserve(n);
    auto poner = [&](const QString& cs, qsizetype a, qsizetype b) {
        for (QChar c : cs) {
            s.texto += c;
            s.ini << e.ini[a];
            s.fin << e.fin[b - 1];
        }
    };
    qsizetype i = 0;
    while (i < n) {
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
            qsizetype j = i;
            while (j + 2 < n && t[j] == u'%' && hex(t[j + 1]) >= 0 && hex(t[j + 2]) >= 0) {
                bytes += char(hex(t[j + 1]) << 4 | hex(t[j + 2]));
                j += 3;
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
            i = j;
            continue;
        }
        if ((formas & UrlMas) && c == u'+') {
            poner(QStringLiteral(" "), i, i + 1);
            ++i;
            continue;
        }
        if ((formas & Xml) && c == u'&') {
            const qsizetype fin = t.indexOf(u';', i + 1);
            if (fin > i + 1 && fin - i <= 12) {
                const QString nombre = t.mid(i + 1, fin - i - 1);
                static const QStringList nombres{"amp", "lt", "gt", "quot", "apos"};
                static const QString letras = QStringLiteral("&<>\"'");
                QString r;
                if (const qsizetype k = nombres.indexOf(nombre); k >= 0) {
                    r = letras[k];
                } else if (nombre.startsWith(u'#')) {
                    const bool enHex = nombre.size() > 1 && (nombre[1] == u'x' || nombre[1] == u'X');
                    const QString cifras = nombre.mid(enHex ? 2 : 1);
                    // Digits only, as an XML reader takes them.
                    uint cp = 0;
                    bool ok = !cifras.isEmpty();
                    for (QChar d : cifras) {
                        const int v = enHex ? hex(d) : (d >= u'0' && d <= u'9' ? d.unicode() - u'0' : -1);
                        if (v < 0 || cp > 0x10ffff) {
                            ok = false;
                            break;
                        }
                        cp = cp * (enHex ? 16 : 10) + uint(v);
                    }
                    if (ok && cp > 0 && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff)) {
                        const char32_t u = cp;
                        r = QString::fromUcs4(&u, 1);
                    }
                }
                if (!r.isEmpty()) {
                    poner(r, i, fin + 1);
                    i = fin + 1;
                    continue;
                }
            }
        }
        poner(QString(c), i, i + 1);
        ++i;
    }
    return s;
}

// The original, each way of writing by itself, and all of them stacked until nothing more changes.
QList<Lectura> lecturas(const QString& t)
{
    QList<Lectura> r{literal(t)};
    const bool json = t.contains(u'\\'), url = t.contains(u'%'), mas = t.contains(u'+'),
               xml = t.contains(u'&');
    if (!json && !url && !mas && !xml)
        return r;
    for (int f : {int(Json), int(Url), int(UrlMas), int(Xml)}) {
        // A writing whose mark the text lacks reads it unchanged.
        if ((f == Json && !json) || (f == Url && !url) || (f == UrlMas && !url && !mas) || (f == Xml && !xml))
            continue;
        Lectura d = decodificar(r[0], f);
        if (d.texto != t)
            r << std::move(d);
    }
    Lectura m = r[0];
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        Lectura s = decodificar(m, Json | Url | Xml);
        if (s.texto == m.texto)
            break;
        m = std::move(s);
    }
    if (m.texto != t)
        r << std::move(m);
    return r;
}

bool deBase64(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' ||
           u == u'/' || u == u'-' || u == u'_';
}

int valorBase64(char16_t u)
{
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    return u == u'+' || u == u'-' ? 62 : 63;
}

// Either alphabet; bits short of a whole byte at the end are dropped.
QByteArray desdeBase64(QStringView s)
{
    QByteArray r;
    r.reserve(s.size() * 3 / 4 + 1);
    uint acumulado = 0;
    int bits = 0;
    for (QChar c : s) {
        acumulado = (acumulado << 6 | uint(valorBase64(c.unicode()))) & 0xffffff;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            r += char((acumulado >> bits) & 0xff);
        }
    }
    return r;
}

struct Tramo {
    qsizetype ini, fin;
};

// What one masking shares while it reads: the secrets, the shortest one's length, and what each
// Base64 run already read was found to hide (the same run turns up in every reading of a text, and
// again in the next round).
struct Contexto {
    QStringList secretos;
    qsizetype minimo = 0;
    QHash<QString, bool> revelan[3];
};

QString ocultar(const QString& texto, Contexto& ctx, int profundidad);

bool acotado(const QString& t, qsizetype i, const QString& s)
{
    const qsizetype f = i + s.size();
    const bool antes = i == 0 || !dePalabra(t[i - 1]) || !dePalabra(s.front());
    const bool despues = f == t.size() || !dePalabra(t[f]) || !dePalabra(s.back());
    return antes && despues;
}

bool revela(const QString& corrida, Contexto& ctx, int profundidad)
{
    auto& memoria = ctx.revelan[profundidad];
    const auto it = memoria.constFind(corrida);
    if (it != memoria.constEnd())
        return *it;
    const QByteArray bytes = desdeBase64(corrida);
    QStringList lecturasBytes{QString::fromLatin1(bytes)};
    if (utf8Valido(bytes))
        lecturasBytes.prepend(QString::fromUtf8(bytes));
    bool r = false;
    for (const QString& d : lecturasBytes) {
        if (ocultar(d, ctx, profundidad - 1) != d) {
            r = true;
            break;
        }
    }
    memoria.insert(corrida, r);
    return r;
}

void buscar(const Lectura& l, Contexto& ctx, int profundidad, QList<Tramo>& tramos)
{
    const QString& t = l.texto;
    for (const QString& s : ctx.secretos) {
        for (qsizetype i = t.indexOf(s); i >= 0; i = t.indexOf(s, i + 1))
            if (acotado(t, i, s))
                tramos << Tramo{l.ini[i], l.fin[i + s.size() - 1]};
    }
    if (profundidad <= 0)
        return;
    // Base64 runs long enough to hold the shortest secret: masked whole when what they encode
    // shows a secret in any form.
    for (qsizetype i = 0; i < t.size();) {
        if (!deBase64(t[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < t.size() && deBase64(t[j]))
            ++j;
        const qsizetype cifras = j - i;
        for (int relleno = 0; relleno < 2 && j < t.size() && t[j] == u'='; ++relleno)
            ++j;
        if (cifras * 6 / 8 >= ctx.minimo && revela(t.mid(i, cifras), ctx, profundidad))
            tramos << Tramo{l.ini[i], l.fin[j - 1]};
        i = j;
    }
}

QString ocultar(const QString& texto, Contexto& ctx, int profundidad)
{
    QList<Tramo> tramos;
    for (const Lectura& l : lecturas(texto))
        buscar(l, ctx, profundidad, tramos);
    if (tramos.isEmpty())
        return texto;
    std::sort(tramos.begin(), tramos.end(), [](const Tramo& a, const Tramo& b) { return a.ini < b.ini; });
    QString r;
    r.reserve(texto.size());
    qsizetype hecho = 0;
    for (qsizetype k = 0; k < tramos.size();) {
        const qsizetype ini = tramos[k].ini;
        qsizetype fin = tramos[k].fin;
        for (++k; k < tramos.size() && tramos[k].ini < fin; ++k)
            fin = std::max(fin, tramos[k].fin);
        r += QStringView(texto).mid(hecho, ini - hecho);
        r += MascaraClave;
        hecho = fin;
    }
    r += QStringView(texto).mid(hecho);
    return r;
}

} // namespace

QString OcultarSecretos(const QString& texto, const QStringList& secretos)
{
    Contexto ctx;
    ctx.minimo = -1;
    for (const QString& s : secretos) {
        if (s.isEmpty() || MascaraClave.contains(s) || ctx.secretos.contains(s))
            continue;
        ctx.secretos << s;
        ctx.minimo = ctx.minimo < 0 ? s.size() : std::min(ctx.minimo, s.size());
    }
    if (ctx.secretos.isEmpty())
        return texto;
    // A mask beside what follows it can spell another secret (one that starts or ends with an
    // asterisk): again until nothing changes. Each round leaves fewer letters other than asterisks,
    // or a shorter text, so it ends; with ordinary secrets the second round finds nothing.
    QString r = texto;
    for (;;) {
        QString s = ocultar(r, ctx, 2);
        if (s == r)
            break;
        r = std::move(s);
    }
    return r;
}

} // namespace tramonta
