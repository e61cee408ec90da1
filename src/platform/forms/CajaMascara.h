#pragma once
// A masked box: in the mask "#" is one digit and every other character is a literal that the box
// writes itself ("##-##-####" for dates, the company's account mask "#-##-###"). Empty places show
// the prompt character ("__-__-____"). An empty mask makes it a plain box.
//   Texto()            "12-0_-____"  (what the box shows: literals and prompts included)
//   TextoSinLiterales() "120"        (the digits typed, in order)
//   FijarTexto() takes either form: "01-02-2024" or "01022024".
#include "platform/forms/CajaTexto.h"

namespace tramonta
{

class CajaMascara : public CajaTexto
{
    Q_OBJECT
public:
    explicit CajaMascara(const QString& nombre, QWidget* padre = nullptr);

    void FijarMascara(const QString& mascara, QChar relleno = QLatin1Char('_'));
    const QString& Mascara() const { return mascara_; }

    QString Texto() const;
    QString TextoSinLiterales() const;
    void FijarTexto(const QString& texto);
    // No digit typed.
    bool Vacia() const { return TextoSinLiterales().isEmpty(); }

private:
    QString mascara_;
    QChar relleno_ = QLatin1Char('_');
};

} // namespace tramonta
