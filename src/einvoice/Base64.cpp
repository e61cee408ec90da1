#include "einvoice/Base64.h"

namespace tramonta
{

namespace
{

struct TablasBase64 {
    char alfabeto[64];
};

const TablasBase64& IniciarTablasBase64()
{
    static const TablasBase64 tablas = [] {
        TablasBase64 t{};
        const char* letras = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t.alfabeto[i] = letras[i];
        return t;
    }();
    return tablas;
}

QByteArray CodificarBloquesBase64(const unsigned char* bytes, qsizetype n)
{
    if (n == 0)
        return {};
    const char* alfabeto = IniciarTablasBase64().alfabeto;
    const qsizetype largo = ((n + 2) / 3) * 4;
    const qsizetype significativos = (4 * n + 2) / 3;
    QByteArray salida(largo, '=');
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = i + 1 < n ? bytes[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? bytes[i + 2] : 0;
        salida[o] = alfabeto[b0 >> 2];
        salida[o + 1] = alfabeto[((b0 & 3) << 4) | (b1 >> 4)];
        if (o + 2 < significativos)
            salida[o + 2] = alfabeto[((b1 & 15) << 2) | (b2 >> 6)];
        if (o + 3 < significativos)
            salida[o + 3] = alfabeto[b2 & 63];
        o += 4;
    }
    return salida;
}

QByteArray CodificarBytesBase64(const QByteArray& bytes)
{
    return CodificarBloquesBase64(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

QString BytesATexto(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

QByteArray TextoABytes(const QString& texto)
{
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    const char16_t* u = reinterpret_cast<const char16_t*>(texto.utf16());
    for (qsizetype i = 0; i < texto.size(); ++i)
        bytes[i] = u[i] <= 255 ? char(u[i]) : '?';
    return bytes;
}

QString CodificarBase64(const QString& texto)
{
    return BytesATexto(CodificarBytesBase64(TextoABytes(texto)));
}

} // namespace tramonta
