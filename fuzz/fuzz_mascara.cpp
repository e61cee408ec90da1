// The masking of secrets in what is shown: no decoded form of a secret survives. The input's first
// line holds up to three secrets separated by tabs, the rest is the text; the text is also given
// each secret in the writings of other encoders (JSON \u escapes in both cases, HTML-safe escapes,
// percent-encoding of UTF-8 and Latin-1, "+" for blanks, XML entities, Base64 of the secret and of
// its JSON escape). The masked text is then read by decoders of its own, one writing at a time and
// Base64 runs with one writing inside: none may find a secret standing as a value of its own.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "einvoice/Secretos.h"

using tramonta::MascaraClave;
using tramonta::OcultarSecretos;

namespace
{

bool palabra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The secret stands there with no letter, digit or "_" continuing it on either side.
bool aparece(const QString& t, const QString& s)
{
    for (qsizetype i = t.indexOf(s); i >= 0; i = t.indexOf(s, i + 1)) {
        const qsizetype f = i + s.size();
        const bool antes = i == 0 || !palabra(t[i - 1]) || !palabra(s.front());
        const bool despues = f == t.size() || !palabra(t[f]) || !palabra(s.back());
        if (antes && despues)
            return true;
    }
    return false;
}

int valorHex(QChar c)
{
    const QString cifras = QStringLiteral("0123456789abcdef");
    return int(cifras.indexOf(c.toLower()));
}

bool esUtf8(const QByteArray& b)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(d(b));
    return !d.hasError();
}

QString comoTexto(const QByteArray& b)
{
    return esUtf8(b) ? QString::fromUtf8(b) : QString::fromLatin1(b);
}

QString sinJson(const QString& t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\\' && i + 1 < t.size()) {
            const QChar d = t[i + 1];
            if (d == u'u' && i + 5 < t.size()) {
                int u = 0;
                bool ok = true;
                for (int k = 2; k < 6; ++k) {
                    const int v = valorHex(t[i + k]);
                    ok = ok && v >= 0;
                    u = u * 16 + v;
                }
                if (ok) {
                    r += QChar(char16_t(u));
                    i += 5;
                    continue;
                }
            }
            const char* simples = "\"\\/bfnrt";
            const char* valores = "\"\\/\b\f\n\r\t";
            bool hecho = false;
            for (int k = 0; simples[k]; ++k) {
                if (d == QLatin1Char(simples[k])) {
                    r += QLatin1Char(valores[k]);
                    ++i;
                    hecho = true;
                    break;
                }
            }
            if (hecho)
                continue;
        }
        r += t[i];
    }
    return r;
}

QString sinPorcientos(const QString& t, bool mas)
{
    QString r;
    for (qsizetype i = 0; i < t.size();) {
        QByteArray grupo;
        while (i + 2 < t.size() && t[i] == u'%' && valorHex(t[i + 1]) >= 0 && valorHex(t[i + 2]) >= 0) {
            grupo += char(valorHex(t[i + 1]) * 16 + valorHex(t[i + 2]));
            i += 3;
        }
        if (!grupo.isEmpty()) {
            r += comoTexto(grupo);
            continue;
        }
        r += mas && t[i] == u'+' ? QChar(u' ') : t[i];
        ++i;
    }
    return r;
}

QString sinEntidades(const QString& t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&') {
            const qsizetype fin = t.indexOf(u';', i + 1);
            if (fin > i + 1 && fin - i <= 12) {
                const QString n = t.mid(i + 1, fin - i - 1);
                QString c;
                if (n == "amp")
                    c = "&";
                else if (n == "lt")
                    c = "<";
                else if (n == "gt")
                    c = ">";
                else if (n == "quot")
                    c = "\"";
                else if (n == "apos")
                    c = "'";
                else if (n.startsWith(u'#')) {
                    const bool h = n.size() > 1 && n[1].toLower() == u'x';
                    const QString cifras = n.mid(h ? 2 : 1);
                    unsigned long long cp = 0;
                    bool ok = !cifras.isEmpty() && cifras.size() <= 10;
                    for (QChar d : cifras) {
                        const int v =
                            h ? valorHex(d) : (d.isDigit() && d.unicode() < 0x80 ? d.unicode() - u'0' : -1);
                        ok = ok && v >= 0;
                        cp = cp * (h ? 16 : 10) + unsigned(v < 0 ? 0 : v);
                    }
                    if (ok && cp > 0 && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff)) {
                        const char32_t u = char32_t(cp);
                        c = QString::fromUcs4(&u, 1);
                    }
                }
                if (!c.isEmpty()) {
                    r += c;
                    i = fin;
                    continue;
                }
            }
        }
        r += t[i];
    }
    return r;
}

QStringList unaEscritura(const QString& t)
{
    return {t, sinJson(t), sinPorcientos(t, false), sinPorcientos(t, true), sinEntidades(t)};
}

bool alfabeto64(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'-' || c == u'_';
}

// Where the secret can still be read, or null.
const char* leible(const QString& mostrado, const QString& s)
{
    for (const QString& v : unaEscritura(mostrado)) {
        if (aparece(v, s))
            return "a writing";
        for (qsizetype i = 0; i < v.size();) {
            if (!alfabeto64(v[i])) {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < v.size() && alfabeto64(v[j]))
                ++j;
            QString corrida = v.mid(i, j - i);
            corrida.replace(u'-', u'+').replace(u'_', u'/');
            const QByteArray bytes = QByteArray::fromBase64(corrida.toLatin1());
            for (const QString& d : unaEscritura(comoTexto(bytes)))
                if (aparece(d, s))
                    return "Base64";
            i = j;
        }
    }
    return nullptr;
}

QStringList formas(const QString& s)
{
    QString todas, mayusculas, seguras, entidades, hexadecimales;
    for (QChar c : s) {
        const QString h = QString::number(c.unicode(), 16).rightJustified(4, u'0');
        todas += "\\u" + h;
        mayusculas += "\\u" + h.toUpper();
        seguras += QStringLiteral("&<>\"\\").contains(c) || c.unicode() < 0x20 ? "\\u" + h : QString(c);
        entidades += "&#" + QString::number(c.unicode()) + ';';
        hexadecimales += "&#x" + h + ';';
    }
    QString mas = QString::fromLatin1(QUrl::toPercentEncoding(s, " ")).replace(u' ', u'+');
    return {s,
            todas,
            mayusculas,
            seguras,
            QString::fromLatin1(QUrl::toPercentEncoding(s)),
            QString::fromLatin1(s.toLatin1().toPercentEncoding()),
            mas,
            entidades,
            hexadecimales,
            QString::fromLatin1(s.toUtf8().toBase64()),
            QString::fromLatin1(
                s.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
            QString::fromLatin1(("{\"k\":\"" + todas + "\"}").toUtf8().toBase64())};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    const QString entrada = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
    const qsizetype salto = entrada.indexOf(u'\n');
    if (salto < 0)
        return 0;
    QStringList secretos = entrada.left(salto).split(u'\t');
    while (secretos.size() > 3)
        secretos.removeLast();
    QString texto = entrada.mid(salto + 1);
    const QString original = texto;

    // Each secret in every writing, as values of a JSON text put in the middle of the input's.
    QString ecos;
    for (const QString& s : secretos)
        for (const QString& f : formas(s))
            ecos += QStringLiteral(" \"") + f + QStringLiteral("\",");
    texto.insert(texto.size() / 2, ecos);

    for (const QString& t : {original, texto}) {
        const QString mostrado = OcultarSecretos(t, secretos);
        for (const QString& s : secretos) {
            // Nothing the mask's own asterisks make can be hidden by it.
            if (s.isEmpty() || MascaraClave.contains(s))
                continue;
            if (const char* donde = leible(mostrado, s)) {
                std::fprintf(stderr, "secret %s still readable (%s) in:\n%s\n", qPrintable(s), donde,
                             qPrintable(mostrado));
                std::abort();
            }
        }
    }
    return 0;
}
