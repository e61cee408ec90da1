#include "shell/ImportesTecleados.h"

#include "platform/dialogs/Dialogos.h"
#include "platform/text/Formato.h"
#include "platform/text/Val.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

const QString MensajeImporteExcesivo = QStringLiteral("EL MONTO ES DEMASIADO GRANDE, NO SE PUEDE REGISTRAR");
const QString MensajeImporteNegativo = QStringLiteral("EL MONTO NO PUEDE SER NEGATIVO");
const QString MensajeCantidadNoEntera =
    QStringLiteral("LA CANTIDAD DEBE SER UN NUMERO ENTERO DE PIEZAS, SIN SIGNO NI PUNTO");

std::optional<Decimal> ImporteTecleado(const QString& texto)
{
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

std::optional<Decimal> ImporteParaGrabar(QLineEdit* caja)
{
    const auto v = ImporteEnCentavos(caja->text());
    if (!v) {
        MensajeError(MensajeImporteExcesivo);
        return std::nullopt;
    }
    if (v->signo() < 0) {
        MensajeError(MensajeImporteNegativo);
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
