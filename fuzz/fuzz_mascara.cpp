// The masking of secrets in what is shown: no decoded form of a secret survives. The input's first
// line holds up to three secrets separated by tabs, the rest is the text; the text is also given
// each secret in the writings of other encoders (JSON \u escapes in both cases, HTML-safe escapes,
// percent-encoding of UTF-8 and Latin-1, "+" for blanks, XML entities with and without their ";",
// HTML's named entities, upper and lower case, NFD, a soft hyphen or a zero-width space inside,
// Base64 of the secret, of its JSON escape and of its UTF-16, Base64 in MIME lines across the secret
// (LF, CR LF, JSON \n), Base64 run on after "-", "_" and "/"). The masked text is then read by
// decoders of its own, one writing at a time and Base64 runs (also their lines joined, and from
// each such stop on) with one writing inside: none may find a secret standing as a value of its
// own, in any case or normal form.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "einvoice/EntidadesHtml.h"
#include "einvoice/Secretos.h"

using tramonta::MascaraClave;
using tramonta::OcultarSecretos;

namespace
{

bool palabra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The secret stands there with no letter, digit or "_" continuing it on either side, in any case.
bool apareceTal(const QString& t, const QString& s)
{
    for (qsizetype i = t.indexOf(s, 0, Qt::CaseInsensitive); i >= 0;
         i = t.indexOf(s, i + 1, Qt::CaseInsensitive)) {
        const qsizetype f = i + s.size();
        const bool antes = i == 0 || !palabra(t[i - 1]) || !palabra(s.front());
        const bool despues = f == t.size() || !palabra(t[f]) || !palabra(s.back());
        if (antes && despues)
            return true;
    }
    return false;
}

// Also once both are composed (NFC): a decomposed letter is the same letter.
bool aparece(const QString& t, const QString& s)
{
    return apareceTal(t, s) ||
           apareceTal(t.normalized(QString::NormalizationForm_C), s.normalized(QString::NormalizationForm_C));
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

// XML's and HTML's references: named, decimal and hexadecimal, a number also without its ";".
QString sinEntidades(const QString& t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&' && i + 1 < t.size() && t[i + 1] == u'#') {
            const bool h = i + 2 < t.size() && t[i + 2].toLower() == u'x';
            qsizetype j = i + (h ? 3 : 2);
            const qsizetype desde = j;
            unsigned long long cp = 0;
            while (j < t.size() && j - desde < 8) {
                const int v = h ? valorHex(t[j])
                                : (t[j].isDigit() && t[j].unicode() < 0x80 ? t[j].unicode() - u'0' : -1);
                if (v < 0)
                    break;
                cp = cp * (h ? 16 : 10) + unsigned(v);
                ++j;
            }
            if (j > desde && cp > 0 && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff)) {
                const char32_t u = char32_t(cp);
                r += QString::fromUcs4(&u, 1);
                i = j < t.size() && t[j] == u';' ? j : j - 1;
                continue;
            }
        } else if (t[i] == u'&') {
            const qsizetype fin = t.indexOf(u';', i + 1);
            if (fin > i + 1 && fin - i <= 12) {
                const QString n = t.mid(i + 1, fin - i - 1);
                char32_t u = n == "apos" ? U'\'' : tramonta::LetraDeEntidadHtml(n);
                if (u) {
                    r += QString::fromUcs4(&u, 1);
                    i = fin;
                    continue;
                }
            }
        }
        r += t[i];
    }
    return r;
}

// Without the soft hyphens and zero-width characters a writer may put inside a word.
QString sinInvisibles(QString t)
{
    for (const char16_t c : {u'\u00ad', u'\u200b', u'\u200c', u'\u200d', u'\u2060', u'\ufeff'})
        t.remove(QChar(c));
    return t;
}

QStringList unaEscritura(const QString& t)
{
    return {
        t, sinJson(t), sinPorcientos(t, false), sinPorcientos(t, true), sinEntidades(t), sinInvisibles(t)};
}

bool alfabeto64(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'-' || c == u'_';
}

// Line breaks (LF, CR LF) between two letters of the Base64 alphabet taken out: MIME's lines
// joined.
QString sinSaltos(const QString& t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        qsizetype k = i;
        if (t[k] == u'\r' && k + 1 < t.size() && t[k + 1] == u'\n')
            ++k;
        if (t[k] == u'\n' && !r.isEmpty() && alfabeto64(r.back()) && k + 1 < t.size() &&
            alfabeto64(t[k + 1])) {
            i = k;
            continue;
        }
        r += t[i];
    }
    return r;
}

// What the bytes say as text: UTF-8 or Latin-1, and UTF-16 (little-endian).
QStringList textosDeLaMuestra(const QByteArray& b)
{
    QStringList r{comoTexto(b)};
    if (b.size() >= 2)
        r << QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    return r;
}

bool enBase64(const QString& corrida, const QString& s)
{
    QString c = corrida;
    c.replace(u'-', u'+').replace(u'_', u'/');
    for (const QString& t : textosDeLaMuestra(QByteArray::fromBase64(c.toLatin1())))
        for (const QString& d : unaEscritura(t))
            if (aparece(d, s))
                return true;
    return false;
}

// Where the secret can still be read, or null.
const char* leible(const QString& mostrado, const QString& s)
{
    for (const QString& escrito : unaEscritura(mostrado)) {
        if (aparece(escrito, s))
            return "a writing";
        const QString v = sinSaltos(escrito);
        for (qsizetype i = 0; i < v.size();) {
            if (!alfabeto64(v[i])) {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < v.size() && alfabeto64(v[j]))
                ++j;
            const QString corrida = v.mid(i, j - i);
            if (enBase64(corrida, s))
                return "Base64";
            // Run on after a stop of the alphabet: decoded anew from there, the secret right at it.
            for (qsizetype k = 1; k < corrida.size(); ++k) {
                if (corrida[k - 1] != u'-' && corrida[k - 1] != u'_' && corrida[k - 1] != u'/')
                    continue;
                QString resto = corrida.mid(k);
                resto.replace(u'-', u'+').replace(u'_', u'/');
                const QByteArray bytes = QByteArray::fromBase64(resto.toLatin1());
                for (const QString& d : textosDeLaMuestra(bytes))
                    if (d.startsWith(s, Qt::CaseInsensitive) && aparece(d.left(s.size() + 1), s))
                        return "Base64 after a stop";
            }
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
    QString sinPuntoYComa, nombradas;
    for (QChar c : s) {
        sinPuntoYComa += "&#x" + QString::number(c.unicode(), 16).rightJustified(6, u'0');
        QString nombre;
        for (const auto& e : tramonta::EntidadesHtml)
            if (e.letra == c.unicode())
                nombre = QString::fromUtf16(e.nombre);
        nombradas += nombre.isEmpty() ? QString(c) : "&" + nombre + ";";
    }
    const auto b64 = [](const QByteArray& b) { return QString::fromLatin1(b.toBase64()); };
    const QByteArray utf16(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    // Base64 in lines of 76 with the secret across the first break.
    const auto enLineas = [&](const QString& salto) {
        const QString t = b64(QByteArray(50, 'x') + ' ' + s.toUtf8() + ' ');
        QStringList lineas;
        for (qsizetype i = 0; i < t.size(); i += 76)
            lineas << t.mid(i, 76);
        return lineas.join(salto);
    };
    const QString url64 = QString::fromLatin1(
        s.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QString conBlando = s.isEmpty() ? s : s.left(1) + QChar(0x00ad) + s.mid(1);
    const QString conAncho = s.isEmpty() ? s : s.left(1) + QChar(0x200b) + s.mid(1);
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
            QString::fromLatin1(("{\"k\":\"" + todas + "\"}").toUtf8().toBase64()),
            sinPuntoYComa,
            nombradas,
            s.toUpper(),
            s.toLower(),
            s.normalized(QString::NormalizationForm_D),
            conBlando,
            conAncho,
            b64(utf16),
            enLineas("\n"),
            enLineas("\r\n"),
            enLineas("\\n"),
            "tok-" + b64(s.toUtf8()),
            "id_" + url64,
            "api/v2/" + url64};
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
