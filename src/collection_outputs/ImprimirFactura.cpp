#include "collection_outputs/ImprimirFactura.h"

#include <limits>
#include <optional>

#include "collection_outputs/FacturaRegistro.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/printing/Impresora.h"
#include "printformats/EmitirFactura.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

bool esTicketPOS(int formato)
{
    return formato == 50 || formato == 51 || (formato >= 58 && formato <= 67) || formato == 69 ||
           (formato >= 101 && formato <= 108) || formato == 110 || formato == 112 || formato == 113;
}

bool esEmision(int formato)
{
    return formato == 29 || formato == 250 || formato == 251 || formato == 300 || formato == 301;
}

// The form layout of a format number from the current table; empty for a number that prints no form.
MaquetaMatriz maquetaDeFormato(int formato)
{
    const MaquetasMatriz& m = MaquetasMatrizActuales();
    switch (formato) {
    case 11:
        return m.ImprimirFormato11;
    case 15:
        return m.ImprimirFormato15;
    case 19:
        return m.ImprimirFormato19;
    case 25:
        return m.ImprimirFormato25;
    case 35:
        return m.ImprimirFormato35;
    case 37:
        return m.ImprimirFormato37;
    case 38:
        return m.ImprimirFormato38;
    default:
        return {};
    }
}

struct AjustesSerie {
    int formato = 0;
    std::optional<double> largo; // none when the series has no page length
};

// The series' print settings, the connection closed again. None when there is nothing to print by:
// the reason has been shown.
std::optional<AjustesSerie> leerAjustes(const QString& serie)
{
    AjustesSerie a;
    const bool leido = EjecutarOperacion(
        [&](Operacion& op) {
            Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas"))
                                           .Param(QStringLiteral("@OPCION"), QStringLiteral("A"))
                                           .Param(QStringLiteral("@SERIE"), serie));
            const bool sinFormato = rs.Fin() || rs["FORMATO"].esNulo();
            if (!sinFormato) {
                const long long f = ValorNumerico(rs["FORMATO"]).parteEntera();
                // A number beyond a 16-bit format is no format this step knows.
                a.formato = f < std::numeric_limits<short>::min() || f > std::numeric_limits<short>::max()
                                ? 0
                                : int(f);
                if (!rs["LARGO"].esNulo())
                    a.largo = ValorNumerico(rs["LARGO"]).aDouble();
            }
            // Nothing may hold the server while an output runs.
            rs.Cerrar();
            if (sinFormato)
                op.MostrarError(QStringLiteral("La serie %1 no tiene formato de impresion").arg(serie));
        },
        QStringLiteral("S"), 0);
    if (!leido)
        return std::nullopt;
    return a;
}

} // namespace

RutaDeFactura RutaDeFormato(int formato)
{
    if (MaquetaMatriz layout = maquetaDeFormato(formato))
        return {SalidaDeFormato::FormaMatriz, std::move(layout), formato != 19};
    if (esTicketPOS(formato))
        return {SalidaDeFormato::TicketPOS, nullptr, true};
    if (esEmision(formato))
        return {SalidaDeFormato::Emision, nullptr, true};
    return {};
}

void ImprimirFactura(const QString& serie, long long numero)
{
    const std::optional<AjustesSerie> ajustes = leerAjustes(serie);
    if (!ajustes)
        return;
    const RutaDeFactura ruta = RutaDeFormato(ajustes->formato);
    switch (ruta.salida) {
    case SalidaDeFormato::Ninguna:
        return;
    case SalidaDeFormato::FormaMatriz:
        // A form without its length would be fed as a page of no size.
        if (!ajustes->largo || *ajustes->largo <= 0) {
            MensajeError(
                QStringLiteral("La serie %1 no tiene el largo de pagina de sus facturas").arg(serie));
            return;
        }
        // The layout closes the collection screen itself (all but format 19) and has shown its own
        // failures.
        ruta.layout(serie, numero, *ajustes->largo);
        return;
    case SalidaDeFormato::TicketPOS:
        EmitirTicketPOS(serie, numero);
        return;
    case SalidaDeFormato::Emision:
        try {
            EmitirFactura(serie, numero, Decimal(), Decimal(), Decimal());
        } catch (const FallaMostrada&) {
        } catch (const ErrorBaseDatos& e) {
            MensajeError(e.mensaje());
        } catch (const ErrorImpresora& e) {
            MensajeError(e.mensaje());
        } catch (const ErrorRutina& e) {
            MensajeError(e.mensaje());
        }
        // The invoice exists whatever the issue did; it waits for its signature or a reprint.
        CerrarCobro();
        return;
    }
}

} // namespace tramonta
