#include "shell/ImportesTecleados.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/dialogs/Dialogos.h"
#include "platform/text/Formato.h"
#include "platform/text/Val.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

const QString MensajeImporteExcesivo = QStringLiteral("EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR");
const QString MensajeImporteNoEsMonto =
    QStringLiteral("EL TEXTO NO ES UN MONTO: ESCRIBA SOLO CIFRAS Y UN PUNTO DECIMAL");
const QString MensajeImporteNegativo = QStringLiteral("EL MONTO NO PUEDE SER NEGATIVO");
const QString MensajeCantidadNoEntera =
    QStringLiteral("LA CANTIDAD DEBE SER UN NUMERO ENTERO DE PIEZAS, SIN SIGNO NI PUNTO");

namespace
{

// What the amount keys and a box left with "##,##0.00" can write: digits with at most one point,
// thousands commas only in their places. A leading minus is read so that a negative amount gets its
// own refusal. No blank, no exponent ("1E15", "1D3"), no "&H", no other comma ("12,50").
bool escritoComoImporte(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^-?([0-9]*|[0-9]{1,3}(,[0-9]{3})+)(\\.[0-9]*)?$"));
    if (!forma.match(texto).hasMatch())
        return false;
    return !texto.startsWith(u'-') ||
           std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
}

// How many keys the amount takes at the fewest: its whole digits, and the point with the decimals
// that are not zero.
qsizetype teclasDelImporte(const Decimal& monto)
{
    QString t = monto.normalizado().qtexto();
    if (t.startsWith(u'-'))
        t.remove(0, 1);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    return t.size();
}

} // namespace

bool EscritoComoImporte(const QString& texto)
{
    return escritoComoImporte(texto);
}

QString MensajeImporteRechazado(const QString& texto, const QString& excesivo, const QString& noEsMonto)
{
    return escritoComoImporte(texto) ? excesivo : noEsMonto;
}

std::optional<Decimal> ImporteTecleado(const QString& texto)
{
    if (!escritoComoImporte(texto))
        return std::nullopt;
    QString t = texto;
    t.remove(u',');
    bool inexacto = false;
    const Decimal v = Val(t, &inexacto);
    if (inexacto)
        return std::nullopt;
    try {
        v.redondeadoLejos(2).conEscala(2);
    } catch (const ErrorDesbordeDecimal&) {
        return std::nullopt;
    }
    return v;
}

std::optional<Decimal> ImporteEnCentavos(const QString& texto)
{
    const auto v = ImporteTecleado(texto);
    if (!v)
        return std::nullopt;
    const Decimal centavos = v->redondeadoLejos(2).normalizado();
    // The rounding itself may carry into a digit that is no longer kept.
    if (!ImporteRepresentable(centavos))
        return std::nullopt;
    return centavos;
}

bool ImporteRepresentable(const Decimal& monto)
{
    try {
        const auto leido = ImporteTecleado(FormatoImporte(monto));
        return leido && *leido == monto.redondeadoLejos(2) && monto.redondeadoLejos(2) == monto;
    } catch (const ErrorDesbordeDecimal&) {
        return false;
    }
}

QString ImporteAlSalir(const QString& texto)
{
    const auto v = ImporteEnCentavos(texto);
    return v ? FormatoImporte(*v) : texto;
}

std::optional<Decimal> ImporteDeCaja(const CajaTexto& caja)
{
    const auto tecleado = ImporteTecleado(caja.text());
    if (!tecleado || teclasDelImporte(*tecleado) > caja.maxLength())
        return std::nullopt;
    return ImporteEnCentavos(caja.text());
}

std::optional<Decimal> ImporteParaGrabar(CajaTexto* caja, const QString& excesivo, const QString& negativo,
                                         const QString& noEsMonto)
{
    const auto v = ImporteDeCaja(*caja);
    if (!v) {
        MensajeError(MensajeImporteRechazado(caja->text(), excesivo, noEsMonto));
        return std::nullopt;
    }
    if (v->signo() < 0) {
        MensajeError(negativo);
        return std::nullopt;
    }
    if (!caja->text().isEmpty())
        caja->setText(FormatoImporte(*v));
    return v;
}

QString TextoDeCelda(const Valor& valor)
{
    if (valor.esNulo())
        return {};
    if (valor.tipo() == Valor::Tipo::Decimal)
        return valor.aDecimal().normalizado().qtexto();
    return TextoDeValor(valor);
}

QString FormatoDeCelda(const QString& texto, const QString& patron)
{
    try {
        return Formato(texto, patron);
    } catch (const ErrorDesbordeDecimal&) {
        return texto;
    } catch (const ErrorFormato&) {
        return texto;
    }
}

std::optional<Decimal> CantidadTecleada(const QString& texto)
{
    if (texto.isEmpty())
        return Decimal();
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return Decimal::leer(texto);
}

} // namespace tramonta
