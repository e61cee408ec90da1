#include "collection_outputs/FormaMatriz.h"

#include <QTime>
#include <algorithm>
#include <cmath>

#include "collections/frmMov_CobrosData.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Ini.h"
#include "shell/LargoPapel.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

EstadoFormaMatriz FormaMatriz;

namespace
{

double desplazamiento(const QString& seccion, const QString& clave)
{
    return ValorNumerico(LeerIni(Sesion.ArchivoIni, seccion, clave, QString())).aDouble();
}

// The page, the unit and the fonts, then the layout's fields; throws what the printer, the result or
// the routines throw.
void imprimirForma(Recordset& rs, const DefinicionForma& forma)
{
    if (forma.preparacionRecibo) {
        Printer.ScaleMode(Escala::Centimetros);
        Printer.FontName(FuenteNumeroForma);
        Printer.Print();
        if (forma.numero)
            forma.numero(rs);
        Printer.ScaleMode(Escala::Centimetros);
        Printer.FontName(FuenteCuerpoForma);
        Printer.Print();
    } else {
        Printer.FontBold(false);
        Printer.FontItalic(false);
        Printer.Print();
        Printer.ScaleMode(Escala::Centimetros);
        Printer.FontName(FuenteNumeroForma);
        Printer.FontSize(10);
        if (forma.numero)
            forma.numero(rs);
        Printer.FontName(FuenteCuerpoForma);
        Printer.FontSize(10);
    }
    if (forma.cuerpo)
        forma.cuerpo(rs);
    Printer.EndDoc();
}

} // namespace

bool ImprimirFormaMatriz(const QString& serie, long long numero, double largo, const DefinicionForma& forma)
{
    const QString seccion = forma.seccionDesplazamientos.isEmpty() ? serie : forma.seccionDesplazamientos;
    FormaMatriz.FX = desplazamiento(seccion, QStringLiteral("FX"));
    FormaMatriz.FY = desplazamiento(seccion, QStringLiteral("FY"));
    ElegirImpresoraDeFacturas(serie, TituloFactura(serie, numero));

    const QString factura = QStringLiteral("%1-%2").arg(serie).arg(numero);
    bool abierta = false;
    QString falla;
    {
        Operacion op(forma.cursorServidor ? QStringLiteral("S") : QString(), 0);
        abierta = op.Abierta();
        if (abierta) {
            try {
                Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas"))
                                               .Param(QStringLiteral("@OPCION"), forma.opcion)
                                               .Param(QStringLiteral("@SERIE"), serie)
                                               .Param(QStringLiteral("@NUMERO"), numero));
                if (rs.Fin()) {
                    falla = QStringLiteral("No se encontro la factura %1 para imprimirla").arg(factura);
                } else {
                    if (forma.leeDesglose)
                        FormaMatriz.Desglozar = TextoCampo(rs["Desglozar"]);
                    FijarLargoPapel(Pantallas::cargada<frmMov_CobrosData>(), largo);
                    Printer.TituloDocumento(QStringLiteral("Factura ") + factura);
                    imprimirForma(rs, forma);
                }
            } catch (const ErrorBaseDatos& e) {
                falla = e.mensaje();
            } catch (const ErrorImpresora& e) {
                falla = e.mensaje();
            } catch (const ErrorRutina& e) {
                falla = e.mensaje();
            }
            if (!falla.isEmpty())
                // A form cut short is dropped: half an invoice on a numbered form is worse than none.
                Printer.KillDoc();
        }
    }
    // The connection is closed by now; the failure to open it has been shown already.
    if (!falla.isEmpty())
        MensajeError(
            QStringLiteral("La factura %1 quedo registrada pero no se imprimio:\n%2").arg(factura, falla));
    if (forma.cierraCobro)
        CerrarCobro();
    return abierta && falla.isEmpty();
}

void ImprimirEn(double x, double y, const QString& texto)
{
    Printer.CurrentX(static_cast<float>(x + FormaMatriz.FX));
    Printer.CurrentY(static_cast<float>(y + FormaMatriz.FY));
    Printer.Print(texto);
}

// ---------------------------------------------------------------- text rules

QString TextoCampo(const Valor& valor)
{
    return TextoMostrado(valor);
}

QString TextoSinBlancosIzquierda(const Valor& valor)
{
    QString t = TextoCampo(valor);
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    return t.mid(i);
}

Decimal NumeroCampo(const Valor& valor)
{
    return ValorNumerico(valor);
}

QDate FechaCampo(const Valor& valor)
{
    if (valor.esNulo())
        return {};
    try {
        return valor.aFechaHora().date();
    } catch (const ErrorBaseDatos&) {
        return {};
    }
}

QString HoraCampo(const Valor& valor)
{
    if (valor.esNulo())
        return {};
    if (valor.tipo() == Valor::Tipo::Texto) {
        // A time of day alone, as some servers answer a time column.
        const QString t = valor.aTexto().trimmed();
        for (const char* patron : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
            const QTime h = QTime::fromString(t, QString::fromLatin1(patron));
            if (h.isValid())
                return Formato(QDateTime(QDate(1899, 12, 30), h), QStringLiteral("HH:MM:SS"));
        }
    }
    try {
        return Formato(valor.aFechaHora(), QStringLiteral("HH:MM:SS"));
    } catch (const ErrorBaseDatos&) {
        return TextoCampo(valor);
    }
}

QString FormatoPrecioUnitario(const Decimal& n)
{
    return Formato(n, QStringLiteral("##,##0.0000"));
}

QString AlinearDerecha(const QString& texto, int ancho)
{
    try {
        return Rellenar(Valor(texto), ancho, QStringLiteral("I"));
    } catch (const ErrorArgumentoNoValido&) {
        return texto;
    }
}

QString CondicionPago(const Recordset& rs)
{
    const QString pago = TextoCampo(rs["PAGO"]);
    const Decimal dias = NumeroCampo(rs["DIAS"]);
    if (dias.signo() <= 0)
        return pago;
    return pago + QStringLiteral(" ") + Formato(dias, QStringLiteral("###")) + QStringLiteral(" DIAS");
}

QString MontoEnLetras(const Decimal& total)
{
    Decimal monto = ValorNumerico(FormatoImporte(total));
    return NumeroALetras(monto);
}

LineaDesglose Desglosar(const Recordset& rs, const QString& flag)
{
    LineaDesglose l;
    const Decimal cantidad = NumeroCampo(rs["Cantidad"]);
    const Decimal precio = NumeroCampo(rs["PSImpuesto"]);
    const QString articulo = TextoCampo(rs["Articulo"]);
    if (flag == u"S") {
        const Decimal factor = NumeroCampo(rs["Factor"]);
        l.desglosada = true;
        l.cantidad = (cantidad * factor).redondeadoPar(2);
        l.base = TextoCampo(rs["Base"]);
        l.descripcion = articulo + QStringLiteral(" ") + TextoCampo(rs["Tipo"]);
        // No base units per presentation: the presentation's own price.
        l.precio = factor.esCero() ? precio : precio.dividido(factor, 4);
    } else {
        l.cantidad = cantidad;
        l.descripcion = articulo + QStringLiteral(" ") + TextoCampo(rs["Presentacion"]);
        l.precio = precio;
    }
    return l;
}

QString CortarAntesDe(const QString& texto, double x, double siguiente)
{
    // Whole characters before the next field, one of them left blank.
    const auto caben = static_cast<qsizetype>(std::floor((siguiente - x) / AnchoCaracterCuerpo + 1e-6)) - 1;
    return texto.left(std::max<qsizetype>(caben, 0));
}

double AreaLineas::Ubicar(double alto)
{
    // Positions add up in steps of tenths of a centimetre: a line ending right on the field fits.
    constexpr double tolerancia = 1e-6;
    if (conLineas_ && y_ + alto > fin_ + tolerancia) {
        Printer.NewPage();
        y_ = primera_;
    }
    const double y = y_;
    y_ += alto;
    conLineas_ = true;
    return y;
}

SumasFilas ImprimirFilasLempiras(Recordset& rs, const FilasLempiras& f)
{
    const QString flag = FormaMatriz.Desglozar;
    SumasFilas sumas;
    AreaLineas area(f.primeraFila, f.finLineas);
    for (; !rs.Fin(); rs.Siguiente()) {
        const LineaDesglose l = Desglosar(rs, flag);
        const double y = area.Ubicar(f.paso);
        ImprimirEn(1, y, ImporteDerecha(l.cantidad, 14));
        if (l.desglosada) {
            ImprimirEn(3, y, l.base);
            ImprimirEn(4.5, y, TextoCampo(rs["IdArticulo"]));
            ImprimirEn(f.descripcionDesglosada, y,
                       CortarAntesDe(l.descripcion, f.descripcionDesglosada, f.precio));
        } else {
            ImprimirEn(3.5, y, TextoCampo(rs["IdArticulo"]));
            ImprimirEn(5, y, CortarAntesDe(l.descripcion, 5, f.precio));
        }
        ImprimirEn(f.precio, y, PrefijoLempiras + PrecioDerecha(l.precio, 14));
        ImprimirEn(f.importe, y,
                   PrefijoLempiras + ImporteDerecha(NumeroCampo(rs["SImpuesto"]), f.anchoImporte));
        sumas.subtotal += NumeroCampo(rs["SImpuesto"]);
        sumas.impuesto += NumeroCampo(rs["tImpuesto"]);
    }
    return sumas;
}

QString FechaEnPalabras(const QDate& fecha, const QString& union_, const QString& formatoAnio)
{
    if (!fecha.isValid())
        return {};
    return QString::number(fecha.day()) + union_ + NombreMes(fecha.month(), true).trimmed() + union_ +
           Formato(Decimal(fecha.year()), formatoAnio);
}

} // namespace tramonta
