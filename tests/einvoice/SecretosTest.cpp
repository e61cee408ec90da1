// The masking of secrets in what is shown: every way a text can write a secret, and the values that
// merely hold it (a longer number, a Base64 text) left as they are.
#include <QByteArray>
#include <QUrl>
#include <gtest/gtest.h>

#include "einvoice/Secretos.h"

using namespace tramonta;

namespace
{

// A text, the secrets to mask in it, and what must be left.
struct CasoOcultar {
    const char* texto;
    QStringList secretos;
    const char* esperado;
};

TEST(OcultarSecretos, MasksTheSecretAsAValueInEveryWritingAndNothingElse)
{
    const CasoOcultar casos[] = {
        {R"({"llave": "k"})", {"k"}, R"({"llave": "********"})"},
        {"llave=K3yF1rma", {"K3yF1rma"}, "llave=********"},
        {"K3yF1rma-expirada", {"K3yF1rma"}, "********-expirada"},
        {"La llave K3yCert9 no corresponde", {"K3yF1rma", "K3yCert9"}, "La llave ******** no corresponde"},
        {"a#b a#bc", {"a#b"}, "******** a#bc"},
        // Inside a longer word or number: another value.
        {R"({"nrc":"1234567","tel":"22221234","pin":"1234"})",
         {"1234"},
         R"({"nrc":"1234567","tel":"22221234","pin":"********"})"},
        {"s3cr3ts3cr3t s3cr3t", {"s3cr3t"}, "s3cr3ts3cr3t ********"},
        {"PD94K3yF1rma+/kk=", {"K3yF1rma"}, "PD94K3yF1rma+/kk="},
        {"eyJhbGciOiJSUzUxMiJ9.eyJkdGUiOiIwMSJ9.ZmlybWE1234tZGUtcHJ1ZWJh",
         {"1234"},
         "eyJhbGciOiJSUzUxMiJ9.eyJkdGUiOiIwMSJ9.ZmlybWE1234tZGUtcHJ1ZWJh"},
        // JSON escapes: quotes, backslashes, slashes, HTML-safe writers, any letter, either case.
        {R"({"m": "llave a\"b\\c invalida"})", {"a\"b\\c"}, R"({"m": "llave ******** invalida"})"},
        {R"({"m": "k\/1 y k/1"})", {"k/1"}, R"({"m": "******** y ********"})"},
        {R"({"m": "clave \u00d1and\u00fa", "n": "\u00D1and\u00FA", "o": "Ñandú", "p": "\u00d1And\u00Fa",)"
         R"( "q": "\u00D1and\u00Fa"})",
         {"Ñandú"},
         R"({"m": "clave ********", "n": "********", "o": "********", "p": "********",)"
         R"( "q": "********"})"},
        {R"({"m": "K\u0026y\u003c1", "n": "\u004b\u0026\u0079\u003C1"})",
         {"K&y<1"},
         R"({"m": "********", "n": "********"})"},
        {R"({"m": "\u0031234567", "n": "\u0031\u0032\u0033\u0034"})",
         {"1234"},
         R"({"m": "\u0031234567", "n": "********"})"},
        // Addresses, XML entities, and one inside another.
        {"https://x/?llave=K%26y%3C1&u=1", {"K&y<1"}, "https://x/?llave=********&u=1"},
        {"a=%C3%91and%C3%BA&b=%D1and%FA", {"Ñandú"}, "a=********&b=********"},
        {"q=mi+llave+secreta&r=1", {"mi llave secreta"}, "q=********&r=1"},
        {"<llave>K&amp;y&lt;1</llave><b>K&#38;y&#x3c;1</b>",
         {"K&y<1"},
         "<llave>********</llave><b>********</b>"},
        {R"({"u": "https://x/?k=K%5Cu0026y"})", {"K&y"}, R"({"u": "https://x/?k=********"})"},
        {R"({"u": "K\u0026amp;y"})", {"K&y"}, R"({"u": "********"})"},
        // Base64 of the secret, or of a text that shows it in any writing.
        {R"({"eco": "SzNsbGF2ZQ=="})", {"K3llave"}, R"({"eco": "********"})"},
        {R"({"eco": "SzNsbGF2ZQ"})", {"K3llave"}, R"({"eco": "********"})"},
        {"x eyJsbGF2ZSI6IlwidTAwNGIzbGxhdmUifQ== y", {"K3llave"}, "x eyJsbGF2ZSI6IlwidTAwNGIzbGxhdmUifQ== y"},
        {"x eyJsbGF2ZSI6Ilx1MDA0YjNsbGF2ZSJ9 y", {"K3llave"}, "x ******** y"},
        // A longer secret holding a shorter one is masked whole.
        {"Bearer eyJ.tok y eyJ.tok", {"eyJ.tok", "Bearer eyJ.tok"}, "******** y ********"},
        {"nada", {""}, "nada"},
        {"nada", {}, "nada"},
        {"** nada **", {"**"}, "** nada **"},
    };
    for (const CasoOcultar& c : casos)
        EXPECT_EQ(OcultarSecretos(QString::fromUtf8(c.texto), c.secretos).toStdString(), c.esperado)
            << c.texto;
}

// The forms made by the encoders of other libraries, each one alone in a text: none survives.
TEST(OcultarSecretos, NoEncodingOfTheSecretSurvives)
{
    const QString secreto = QStringLiteral("Ll&ve<a-ú9 \"x\"");
    const QByteArray utf8 = secreto.toUtf8();
    QString unicode;
    for (QChar c : secreto)
        unicode += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
    QString entidades;
    for (QChar c : secreto)
        entidades += QStringLiteral("&#%1;").arg(int(c.unicode()));
    const QStringList formas{
        secreto,
        unicode,
        unicode.toUpper().replace(QStringLiteral("\\U"), QStringLiteral("\\u")),
        QString::fromLatin1(QUrl::toPercentEncoding(secreto)),
        QString::fromLatin1(QUrl::toPercentEncoding(secreto))
            .replace(QStringLiteral("%20"), QStringLiteral("+")),
        QString::fromLatin1(secreto.toLatin1().toPercentEncoding()),
        entidades,
        QString::fromLatin1(utf8.toBase64()),
        QString::fromLatin1(utf8.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
        QString::fromLatin1(secreto.toLatin1().toBase64()),
        QString::fromLatin1(QByteArray("{\"llave\":\"" + unicode.toLatin1() + "\"}").toBase64()),
    };
    for (const QString& f : formas) {
        const QString texto =
            QStringLiteral("{\"antes\": 1, \"eco\": \"") + f + QStringLiteral("\", \"despues\": 2}");
        EXPECT_EQ(OcultarSecretos(texto, {secreto}),
                  QStringLiteral("{\"antes\": 1, \"eco\": \"********\", \"despues\": 2}"))
            << f.toStdString();
    }
}

// Base64 as MIME writes it, in lines of 76, the secret across a line break.
QString EnLineas(const QByteArray& bytes, const QString& salto)
{
    const QString b64 = QString::fromLatin1(bytes.toBase64());
    QStringList lineas;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        lineas << b64.mid(i, 76);
    return lineas.join(salto);
}

QString Utf16(const QString& s)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2).toBase64());
}

// Writings that other encoders make and a person can still read: each is masked whole.
TEST(OcultarSecretos, MasksTheWritingsOfLinesCaseNormalFormsBareReferencesAndInvisibleMarks)
{
    const QString llave = QStringLiteral("K3yF1rma-77");
    const QString hex = QStringLiteral("a1b2c3d4e5f60718");
    const QString acento = QStringLiteral("Contrase\u00f1a9");
    // A document long enough that the key falls across the first line break.
    const QByteArray documento = "<dte:Documento><dte:Emisor NIT=\"12345678\"><dte:Llave>" + llave.toUtf8() +
                                 "</dte:Llave></dte:Documento>";
    ASSERT_LT(documento.indexOf(llave.toUtf8()) * 4 / 3, 76);
    ASSERT_GT((documento.indexOf(llave.toUtf8()) + llave.size()) * 4 / 3, 76);
    struct Caso {
        const char* nombre;
        QString eco;
        QString secreto;
    } casos[] = {
        {"MIME lines, LF", EnLineas(documento, "\n"), llave},
        {"MIME lines, CR LF", EnLineas(documento, "\r\n"), llave},
        {"MIME lines, JSON \\n", EnLineas(documento, "\\n"), llave},
        {"MIME lines, JSON \\r\\n", EnLineas(documento, "\\r\\n"), llave},
        {"Base64 after a dash", "tok-" + QString::fromLatin1(llave.toUtf8().toBase64()), llave},
        // A run read from its own start meets the key's Base64 off its groups of four digits here.
        {"Base64 after a dash, three digits in", "tk-" + QString::fromLatin1(llave.toUtf8().toBase64()),
         llave},
        {"Base64 after a dash, six digits in", "token-" + QString::fromLatin1(llave.toUtf8().toBase64()),
         llave},
        {"Base64 after an underscore", "id_" + QString::fromLatin1(llave.toUtf8().toBase64()), llave},
        {"Base64 after a slash",
         "api/v2/" + QString::fromLatin1(llave.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                                 QByteArray::OmitTrailingEquals)),
         llave},
        {"Base64 of UTF-16", Utf16(llave), llave},
        {"Base64 of UTF-16, accented", Utf16(acento), acento},
        {"upper case", hex.toUpper(), hex},
        {"lower case", llave.toLower(), llave},
        {"decomposed", acento.normalized(QString::NormalizationForm_D), acento},
        {"composed", acento, acento.normalized(QString::NormalizationForm_D)},
        {"numeric references without their ;", "&#75&#51yF1rma-77", llave},
        {"hex references without their ;", "&#x4b&#x33yF1rma-77", llave},
        {"HTML named entity", "Contrase&ntilde;a9", acento},
        {"soft hyphen", "K3yF1\u00adrma-77", llave},
        {"zero-width space", "K3y\u200bF1rma-77", llave},
        {"word joiner and zero-width joiner", "K\u20603yF1r\u200dma-77", llave},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString texto =
            QStringLiteral("{\"antes\": 1, \"eco\": \"") + c.eco + QStringLiteral("\", \"despues\": 2}");
        EXPECT_EQ(OcultarSecretos(texto, {c.secreto}).toStdString(),
                  "{\"antes\": 1, \"eco\": \"********\", \"despues\": 2}")
            << texto.toStdString();
    }
}

// Two writings of the key back to back: the second reads as a word of its own only once the first
// is masked, and is masked then too.
TEST(OcultarSecretos, AWritingLeftStandingAloneByAMaskIsMaskedToo)
{
    const CasoOcultar casos[] = {
        {"K%33y&#75;3y", {"K3y"}, "****************"},
        {"&#75;3y%4B3y,", {"K3y"}, "****************,"},
        {"l=%D1and%FA%209&#209;and&#xfa; 9", {"Ñandú 9"}, "l=****************"},
        {"k=K%33y\\u004b3y", {"K3y"}, "k=****************"},
    };
    for (const CasoOcultar& c : casos)
        EXPECT_EQ(OcultarSecretos(QString::fromUtf8(c.texto), c.secretos).toStdString(), c.esperado)
            << c.texto;
}

// What a longer word holds, or a run of Base64 that does not start anew at a stop, is still left.
TEST(OcultarSecretos, LeavesRunsAndWordsThatOnlyHoldTheSecret)
{
    const QString llave = QStringLiteral("K3yF1rma");
    const QString b64 = QString::fromLatin1(llave.toUtf8().toBase64());
    const QString textos[] = {
        "xK3yF1rma", "K3yF1rma_2", "&#75;3yF1rma2",
        "AB" + b64, // the run is read from its own start: other bytes
    };
    for (const QString& t : textos)
        EXPECT_EQ(OcultarSecretos(t, {llave}), t) << t.toStdString();
}

// Masking a beginning reads only that beginning and a margin, and shows what masking the whole
// shows there: a key right at the cut, its Base64 across it, a Base64 run that goes on far past it.
TEST(OcultarSecretosAlPrincipio, ShowsTheBeginningOfTheWholeMaskedText)
{
    const QString llave = QStringLiteral("ll4ve-certif-ZZ9");
    const QString b64 = QString::fromLatin1(llave.toUtf8().toBase64());
    const qsizetype largo = 4000;
    const QString relleno(3990, u'a');
    const QString textos[] = {
        relleno + " " + llave + " fin",
        relleno.left(3995) + " " + b64 + " fin",
        relleno + "\"" +
            QString::fromLatin1(
                ("{\"llave\":\"" + llave + "\"}" + QString(20000, u'z')).toUtf8().toBase64()) +
            "\"",
        QString(100000, u'b') + " " + llave,
        llave + " " + QString(100000, u'c') + " " + llave,
    };
    // A Base64 run masked whole may end past the margin read: the beginning then stops where the
    // mask does, a few characters short of the cut, never showing anything the whole would not.
    for (const QString& t : textos) {
        const QString todo = OcultarSecretos(t, {llave}).left(largo);
        const QString principio = OcultarSecretosAlPrincipio(t, {llave}, largo);
        EXPECT_TRUE(todo.startsWith(principio)) << principio.right(40).toStdString();
        EXPECT_GE(principio.size(), largo - 8);
        EXPECT_FALSE(principio.contains(llave));
        EXPECT_FALSE(todo.contains(llave));
    }
}

} // namespace
