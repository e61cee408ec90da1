/*
 * Translates the "#" masks into Qt's input masks and moves digits in and out of them. The literals
 * come from `mascara_`, which is walked position by position against the shown text, so it must
 * always match the mask given to Qt.
 */
#include "platform/forms/CajaMascara.h"

namespace tramonta
{

namespace
{

// Qt's mask language gives meaning to many characters; ours only to "#".
QString mascaraQt(const QString& mascara, QChar relleno)
{
    static const QString especiales = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString qt;
    for (QChar c : mascara) {
        if (c == QLatin1Char('#')) {
            qt += QLatin1Char('0');
        } else {
            if (especiales.contains(c))
                qt += QLatin1Char('\\');
            qt += c;
        }
    }
    return qt + QLatin1Char(';') + relleno;
}

} // namespace

CajaMascara::CajaMascara(const QString& nombre, QWidget* padre) : CajaTexto(nombre, padre) {}

void CajaMascara::FijarMascara(const QString& mascara, QChar relleno)
{
    // Read before `mascara_` changes, since the old mask tells which positions hold digits; they
    // are then laid out again under the new one.
    const QString digitos = TextoSinLiterales();
    mascara_ = mascara;
    relleno_ = relleno;
    setInputMask(mascara.isEmpty() ? QString() : mascaraQt(mascara, relleno));
    FijarTexto(digitos);
}

QString CajaMascara::Texto() const
{
    return mascara_.isEmpty() ? text() : displayText();
}

QString CajaMascara::TextoSinLiterales() const
{
    if (mascara_.isEmpty())
        return text();
    const QString mostrado = displayText();
    QString digitos;
    for (int i = 0; i < mascara_.size() && i < mostrado.size(); ++i)
        if (mascara_.at(i) == QLatin1Char('#') && mostrado.at(i).isDigit())
            digitos += mostrado.at(i);
    return digitos;
}

void CajaMascara::FijarTexto(const QString& texto)
{
    if (mascara_.isEmpty()) {
        setText(texto);
        return;
    }
    // Place the digits one by one; literals in the given text are skipped.
    QString lleno;
    int d = 0;
    QString digitos;
    for (QChar c : texto)
        if (c.isDigit())
            digitos += c;
    // With "##-##-####", "0102" gives "01-02-" and four spaces, which leave those places empty.
    // Digits beyond the last "#" are dropped.
    for (QChar m : mascara_) {
        if (m == QLatin1Char('#'))
            lleno += d < digitos.size() ? digitos.at(d++) : QLatin1Char(' ');
        else
            lleno += m;
    }
    setText(lleno);
}

} // namespace tramonta
