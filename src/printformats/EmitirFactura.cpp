#include "printformats/EmitirFactura.h"

#include <optional>
#include <utility>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "printformats/Maquetas.h"

namespace tramonta
{

namespace
{

CertificadorFEL& certificarFEL()
{
    static CertificadorFEL c;
    return c;
}

CertificadorDTE& certificarDTE()
{
    static CertificadorDTE c;
    return c;
}

// The series' print format; none when the series has no format row (said here) or the connection
// could not be opened (said by AbrirConexion).
std::optional<long long> leerFormato(const QString& serie)
{
    // A failed command goes up to the caller; the operation closes the connection on every path.
    Operacion op;
    if (!op.Abierta())
        return std::nullopt;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas2"))
                                   .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
                                   .Param(QStringLiteral("@Serie"), serie));
    std::optional<long long> formato;
    if (!rs.Fin() && !rs["Formato"].esNulo())
        formato = rs["Formato"].aEntero();
    // The rows go before the connection, so that closing it really closes it.
    rs.Cerrar();
    if (!formato)
        op.MostrarError(QStringLiteral("La serie %1 no tiene formato de impresion").arg(serie));
    return formato;
}

// A format whose member of the table is empty: said before anything is certified, so no invoice is
// certified that then cannot be printed.
template <class F> bool disponible(const F& maqueta, long long formato)
{
    if (maqueta)
        return true;
    MensajeError(
        QStringLiteral("El formato de impresion %1 no esta disponible en este programa").arg(formato));
    return false;
}

ResultadoCertificacion fel(const QString& serie, long long numero)
{
    // A copy: the step may replace the hook while it runs.
    const CertificadorFEL c = certificarFEL();
    if (!c)
        return false;
    return c(QStringLiteral("FAC"), serie, numero);
}

ResultadoCertificacion dte(const QString& serie, long long numero, const QString& tipo)
{
    const CertificadorDTE c = certificarDTE();
    ResultadoCertificacion r = c ? c(serie, numero, tipo) : ResultadoCertificacion(false);
    if (!r.certificada && !r.explicada)
        MensajeError(QStringLiteral("No se logro firmar documento, no se puede imprimir"));
    return r;
}

} // namespace

void FijarCertificarFEL(CertificadorFEL certificar)
{
    certificarFEL() = std::move(certificar);
}

void FijarCertificarDTE(CertificadorDTE certificar)
{
    certificarDTE() = std::move(certificar);
}

ResultadoEmision EmitirFactura(const QString& serie, long long numero, const Decimal& total,
                               const Decimal& pago, const Decimal& cambio)
{
    (void)cambio;
    const std::optional<long long> formato = leerFormato(serie);
    if (!formato)
        return ResultadoEmision::NoEmitida;

    // The steps below note how far the issue went, for the outcome; a format without certification
    // leaves it certified with nothing to do once printed.
    bool hayMaqueta = false;
    ResultadoCertificacion certificacion(true);
    auto disponible = [&](const auto& maqueta, long long f) {
        return hayMaqueta = tramonta::disponible(maqueta, f);
    };
    auto fel = [&](const QString& s, long long n) {
        certificacion = tramonta::fel(s, n);
        return certificacion.certificada;
    };
    auto dte = [&](const QString& s, long long n, const QString& t) {
        certificacion = tramonta::dte(s, n, t);
        return certificacion.certificada;
    };

    // A copy, so that a layout cannot change the table under the copies still to print.
    const Maquetas m = MaquetasActuales();
    const long long f = *formato;

    // One call per label, one document each; a failure a layout lets through stops the ones after it.
    auto copias = [&](const MaquetaCopia& maqueta, std::initializer_list<QString> etiquetas) {
        for (const QString& etiqueta : etiquetas)
            maqueta(serie, numero, etiqueta);
    };

    switch (f) {
    case 1:
    case 32:
        if (disponible(m.ImprimirFormato1, f))
            m.ImprimirFormato1(serie, numero);
        break;
    case 29:
        if (disponible(m.ImprimirFormato29, f))
            copias(m.ImprimirFormato29, {CopiaOriginal, CopiaArchivo});
        break;
    case 40:
        if (disponible(m.ImprimirFormato40, f) && dte(serie, numero, QStringLiteral("03")))
            m.ImprimirFormato40(serie, numero, pago);
        break;
    case 41:
        if (disponible(m.ImprimirFormato41, f) && dte(serie, numero, QStringLiteral("01")))
            m.ImprimirFormato41(serie, numero, pago);
        break;
    case 42:
        if (disponible(m.ImprimirFormato42, f) && dte(serie, numero, QStringLiteral("11")))
            m.ImprimirFormato42(serie, numero, pago);
        break;
    case 250:
        if (disponible(m.ImprimirFormato250, f) && fel(serie, numero))
            m.ImprimirFormato250(serie, numero);
        break;
    case 251:
        if (disponible(m.ImprimirFormato251, f) && fel(serie, numero))
            copias(m.ImprimirFormato251, {CopiaOriginal, CopiaArchivo});
        break;
    case 300:
        if (disponible(m.ImprimirFormato300, f) && fel(serie, numero))
            copias(m.ImprimirFormato300, {CopiaOriginal});
        break;
    case 301:
        if (disponible(m.ImprimirFormato301, f) && fel(serie, numero))
            m.ImprimirFormato301(serie, numero);
        break;
    case 304:
        if (disponible(m.ImprimirFormato304, f) && fel(serie, numero))
            copias(m.ImprimirFormato304, {CopiaOriginal, CopiaArchivo});
        break;
    case 310:
        if (disponible(m.ImprimirFormato310, f))
            copias(m.ImprimirFormato310, {QString(), QString()});
        break;
    case 311:
        if (disponible(m.ImprimirFormato311, f))
            m.ImprimirFormato311(serie, numero, total);
        break;
    default:
        break;
    }
    if (!hayMaqueta)
        return ResultadoEmision::NoEmitida;
    if (!certificacion.certificada)
        return ResultadoEmision::NoCertificada;
    if (certificacion.alImprimir)
        certificacion.alImprimir();
    return ResultadoEmision::Impresa;
}

} // namespace tramonta
