/*
 * Turns text into one byte per UTF-16 unit, either as plain bytes or directly as Base64. Both
 * functions pass each unit through byteDe, so the encoded text stands for the same bytes that
 * TextoABytes returns.
 */
#include "einvoice/Base64.h"

namespace tramonta
{

namespace
{

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

unsigned char byteDe(char16_t c)
{
    return c <= 255 ? static_cast<unsigned char>(c) : static_cast<unsigned char>('?');
}

} // namespace

QByteArray TextoABytes(const QString& texto)
{
    const qsizetype n = texto.size();
    QByteArray bytes(n, Qt::Uninitialized);
    const char16_t* u = reinterpret_cast<const char16_t*>(texto.utf16());
    char* b = bytes.data();
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(byteDe(u[i]));
    return bytes;
}

// Straight from the text's UTF-16 units to the Base64 text: the bytes are never stored on their own.
QString CodificarBase64(const QString& texto)
{
    const qsizetype n = texto.size();
    if (n == 0)
        return {};
    const char16_t* u = reinterpret_cast<const char16_t*>(texto.utf16());
    // Every started group of three bytes takes four characters: 4 bytes give ((4 + 2) / 3) * 4 =
    // 8.
    QString salida(((n + 2) / 3) * 4, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(salida.data());
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3, o += 4) {
        // Three bytes form one 24-bit number that is read back in four pieces of 6 bits: "Man"
        // gives "TWFu".
        const unsigned v = unsigned(byteDe(u[i])) << 16 | unsigned(byteDe(u[i + 1])) << 8 | byteDe(u[i + 2]);
        o[0] = char16_t(kAlfabeto[v >> 18]);
        o[1] = char16_t(kAlfabeto[(v >> 12) & 63]);
        o[2] = char16_t(kAlfabeto[(v >> 6) & 63]);
        o[3] = char16_t(kAlfabeto[v & 63]);
    }
    // One or two bytes are left over: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < n) {
        const unsigned b0 = byteDe(u[i]);
        const unsigned b1 = i + 1 < n ? byteDe(u[i + 1]) : 0;
        o[0] = char16_t(kAlfabeto[b0 >> 2]);
        o[1] = char16_t(kAlfabeto[((b0 & 3) << 4) | (b1 >> 4)]);
        o[2] = i + 1 < n ? char16_t(kAlfabeto[(b1 & 15) << 2]) : u'=';
        o[3] = u'=';
    }
    return salida;
}

} // namespace tramonta
