/*
 * Prints one invoice at fixed positions in centimetres, driven by a DefinicionForma that supplies
 * the fields and the body. ImprimirFormaMatriz sets the global FormaMatriz, reads the invoice and
 * calls the layout; the helpers further down serve layouts for text, currency, row cutting and
 * page changes. ImprimirEn, SignoForma, NombreMonedaForma and the continuation heading read that
 * global state, so they hold only for the invoice being printed. A failure drops the document and
 * is shown after the database operation has ended.
 */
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
#include "shell/MonedaBase.h"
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

void imprimirCampos(const CamposForma& campos)
{
    for (const CampoForma& c : campos)
        ImprimirEn(c.x, c.y, c.texto);
}

// The font of the number fields, or of all the others; the receipt-style set-up leaves the size alone.
void fuenteForma(const QString& nombre)
{
    Printer.FontName(nombre);
    if (!FormaMatriz.preparacionRecibo)
        Printer.FontSize(10);
}

// The page, the unit and the fonts, then the layout's fields; throws what the printer, the result or
// the routines throw.
void imprimirForma(Recordset& rs, const DefinicionForma& forma)
{
    // Both field lists are worked out once from the first row and kept, because a continuation
    // page prints them again when rs has already moved on. A layout without the function gets an
    // empty list.
    FormaMatriz.CamposNumero = forma.numero ? forma.numero(rs) : CamposForma{};
    FormaMatriz.CamposEncabezado = forma.encabezado ? forma.encabezado(rs) : CamposForma{};
    FormaMatriz.preparacionRecibo = forma.preparacionRecibo;
    if (forma.preparacionRecibo) {
        Printer.ScaleMode(Escala::Centimetros);
        Printer.FontName(FuenteNumeroForma);
        Printer.Print();
        imprimirCampos(FormaMatriz.CamposNumero);
        Printer.ScaleMode(Escala::Centimetros);
        Printer.FontName(FuenteCuerpoForma);
        Printer.Print();
    } else {
        Printer.FontBold(false);
        Printer.FontItalic(false);
        Printer.Print();
        Printer.ScaleMode(Escala::Centimetros);
        fuenteForma(FuenteNumeroForma);
        imprimirCampos(FormaMatriz.CamposNumero);
        fuenteForma(FuenteCuerpoForma);
    }
    imprimirCampos(FormaMatriz.CamposEncabezado);
    // The body gets the same rs as the field functions, so those must leave it on the first row or
    // lines would be lost.
    if (forma.cuerpo)
        forma.cuerpo(rs);
    Printer.EndDoc();
}

// The invoice's currency where it is not the form's: an order in the installation's base currency
// (or in one that is not known) prints as the form does.
void leerMoneda(Operacion& op, const QString& codigo)
{
    const std::optional<MonedaBase> base = LeerMonedaBase(op);
    // Returning here leaves SignoMoneda and NombreMoneda empty, which SignoForma and
    // NombreMonedaForma take as the form's own currency. Case is ignored, so usd and USD are the
    // same code.
    if (!base || base->codigo.compare(codigo, Qt::CaseInsensitive) == 0)
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("D"))
                                   .Param(QStringLiteral("@IDMONEDA"), codigo));
    // A currency the catalogue does not hold is named by its code, never by the form's own sign.
    const QString signo = rs.Fin() ? QString() : TextoMostrado(rs["SIGNO"]).trimmed();
    const QString nombre = rs.Fin() ? QString() : TextoMostrado(rs["DESCRIPCION"]).trimmed();
    FormaMatriz.SignoMoneda = signo.isEmpty() ? codigo : signo;
    FormaMatriz.NombreMoneda = nombre.isEmpty() ? codigo : nombre;
}

} // namespace

// True only when the operation opened and no step left a message in falla. Exceptions other than
// the three kinds caught here pass to the caller.
bool ImprimirFormaMatriz(const QString& serie, long long numero, double largo, const DefinicionForma& forma)
{
    const QString seccion = forma.seccionDesplazamientos.isEmpty() ? serie : forma.seccionDesplazamientos;
    FormaMatriz.FX = desplazamiento(seccion, QStringLiteral("FX"));
    FormaMatriz.FY = desplazamiento(seccion, QStringLiteral("FY"));
    // Cleared first, so an invoice whose currency is not looked up cannot print with the sign of
    // the one before.
    FormaMatriz.SignoMoneda.clear();
    FormaMatriz.NombreMoneda.clear();
    FormaMatriz.CamposNumero.clear();
    FormaMatriz.CamposEncabezado.clear();
    ElegirImpresoraDeFacturas(serie, TituloFactura(serie, numero));

    const QString factura = QStringLiteral("%1-%2").arg(serie).arg(numero);
    bool abierta = false;
    // Outlives the block below, so the error box can wait until op is gone and no connection is
    // held while the user reads.
    QString falla;
    {
        Operacion op(forma.cursorServidor ? QStringLiteral("S") : QString(), 0);
        abierta = op.Abierta();
        if (abierta) {
            try {
                // The invoice's own currency as the server holds it now: the pending list's row may be
                // older than the order, or missing for an order opened by its number.
                const QString moneda =
                    forma.monedaPropia ? LeerMonedaDeFactura(op, serie, numero) : QString();
                if (!moneda.isEmpty())
                    leerMoneda(op, moneda);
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

// The offsets shift the whole form: x 3.5 with FX 0.2 prints at 3.7, and a negative FX moves it
// left. Layouts pass unshifted positions; printing directly would miss the shift.
void ImprimirEn(double x, double y, const QString& texto)
{
    Printer.CurrentX(static_cast<float>(x + FormaMatriz.FX));
    Printer.CurrentY(static_cast<float>(y + FormaMatriz.FY));
    Printer.Print(texto);
}

// Uses the stored field lists, not rs, and ends in the body font so the lines that follow can go
// on printing.
void ImprimirEncabezadoDeContinuacion()
{
    fuenteForma(FuenteNumeroForma);
    imprimirCampos(FormaMatriz.CamposNumero);
    fuenteForma(FuenteCuerpoForma);
    imprimirCampos(FormaMatriz.CamposEncabezado);
}

// ---------------------------------------------------------------- currency

QString SignoForma(const QString& local)
{
    if (FormaMatriz.SignoMoneda.isEmpty())
        return local;
    // Keeps the width and final blank of the local sign so columns stay in line: with a local sign
    // of three characters ending in a blank, $ becomes $ and two blanks. A longer sign is not cut
    // and widens the field.
    QString s = FormaMatriz.SignoMoneda;
    if (local.endsWith(u' '))
        s += u' ';
    return s.leftJustified(local.size(), u' ');
}

QString NombreMonedaForma(const QString& local)
{
    if (FormaMatriz.NombreMoneda.isEmpty())
        return local;
    return QStringLiteral(" ") + FormaMatriz.NombreMoneda;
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

// Null and unreadable dates both come back invalid, which FechaEnPalabras prints as empty text.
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
            // The day only carries the time into a QDateTime; the format prints no date part.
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

// PAGO CREDITO with DIAS 30 gives CREDITO 30 DIAS; zero or negative days leave PAGO alone.
QString CondicionPago(const Recordset& rs)
{
    const QString pago = TextoCampo(rs["PAGO"]);
    const Decimal dias = NumeroCampo(rs["DIAS"]);
    if (dias.signo() <= 0)
        return pago;
    return pago + QStringLiteral(" ") + Formato(dias, QStringLiteral("###")) + QStringLiteral(" DIAS");
}

// The total is written with FormatoImporte and read back, so the words state the same amount as
// the figures in that format.
QString MontoEnLetras(const Decimal& total)
{
    Decimal monto = ValorNumerico(FormatoImporte(total));
    return NumeroALetras(monto);
}

// With flag S the line is restated in base units: Cantidad 2, Factor 12 and PSImpuesto 60 become
// 24 units at 5. A zero factor cannot divide the price, so quantity and price stay as sold. Any
// other flag leaves desglosada and base at their defaults.
LineaDesglose Desglosar(const Recordset& rs, const QString& flag)
{
    LineaDesglose l;
    const Decimal cantidad = NumeroCampo(rs["Cantidad"]);
    const Decimal precio = NumeroCampo(rs["PSImpuesto"]);
    const QString articulo = TextoCampo(rs["Articulo"]);
    if (flag == u"S") {
        const Decimal factor = NumeroCampo(rs["Factor"]);
        l.desglosada = true;
        l.base = TextoCampo(rs["Base"]);
        l.descripcion = articulo + QStringLiteral(" ") + TextoCampo(rs["Tipo"]);
        // No base units per presentation: the presentation's own price, for the quantity sold.
        l.cantidad = factor.esCero() ? cantidad : (cantidad * factor).redondeadoPar(2);
        l.precio = factor.esCero() ? precio : precio.dividido(factor, 4);
    } else {
        l.cantidad = cantidad;
        l.descripcion = articulo + QStringLiteral(" ") + TextoCampo(rs["Presentacion"]);
        l.precio = precio;
    }
    return l;
}

namespace
{

// Whole characters before the next field, one of them left blank.
qsizetype caracteresAntesDe(double x, double siguiente)
{
    // The tiny addition keeps a gap of exactly ten characters from being floored to nine by
    // floating-point error; less the blank, that gap holds nine.
    const auto caben = static_cast<qsizetype>(std::floor((siguiente - x) / AnchoCaracterCuerpo + 1e-6)) - 1;
    // Fields that touch or overlap give zero. A negative count must not get out, since
    // QString::left would return the whole text for it.
    return std::max<qsizetype>(caben, 0);
}

} // namespace

QString CortarAntesDe(const QString& texto, double x, double siguiente)
{
    return texto.left(caracteresAntesDe(x, siguiente));
}

QStringList FilasAntesDe(const QString& texto, double x, double siguiente)
{
    // At ten characters, CAJA DE LECHE gives CAJA DE and LECHE, since 7 + 1 + 5 passes ten. A word
    // longer than the width gets a row to itself, uncut, and repeated blanks shrink to one.
    const qsizetype ancho = std::max<qsizetype>(caracteresAntesDe(x, siguiente), 1);
    QStringList filas;
    QString fila;
    for (const QString& palabra : texto.split(u' ', Qt::SkipEmptyParts)) {
        if (!fila.isEmpty() && fila.size() + 1 + palabra.size() > ancho) {
            filas << fila;
            fila.clear();
        }
        fila += fila.isEmpty() ? palabra : QStringLiteral(" ") + palabra;
    }
    // An empty text still gives one empty row, so the result is never an empty list.
    if (!fila.isEmpty() || filas.isEmpty())
        filas << fila;
    return filas;
}

void ImprimirFilasAntesDe(double x, double y, double paso, const QString& texto, double siguiente)
{
    // Whole on its row when it fits, exactly as given.
    if (texto.size() <= caracteresAntesDe(x, siguiente)) {
        ImprimirEn(x, y, texto);
        return;
    }
    // No page change is made here and the caller's y does not move, so the layout must leave room
    // for the extra rows.
    for (const QString& fila : FilasAntesDe(texto, x, siguiente)) {
        ImprimirEn(x, y, fila);
        y += paso;
    }
}

double AreaLineas::Ubicar(double alto)
{
    // Positions add up in steps of tenths of a centimetre: a line ending right on the field fits.
    constexpr double tolerancia = 1e-6;
    if (conLineas_ && y_ + alto > fin_ + tolerancia) {
        Printer.NewPage();
        ImprimirEncabezadoDeContinuacion();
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
    const QString signo = SignoForma(PrefijoLempiras);
    AreaLineas area(f.primeraFila, f.finLineas);
    for (; !rs.Fin(); rs.Siguiente()) {
        const LineaDesglose l = Desglosar(rs, flag);
        // Asked for before the row prints anything, because it may change the page; one y then
        // serves all the row's fields.
        const double y = area.Ubicar(f.paso);
        ImprimirEn(1, y, ImporteDerecha(l.cantidad, 14));
        // Broken-down lines need a column for the base, so their article code and description sit
        // elsewhere. Both descriptions are cut before the price column.
        if (l.desglosada) {
            ImprimirEn(3, y, l.base);
            ImprimirEn(4.5, y, TextoCampo(rs["IdArticulo"]));
            ImprimirEn(f.descripcionDesglosada, y,
                       CortarAntesDe(l.descripcion, f.descripcionDesglosada, f.precio));
        } else {
            ImprimirEn(3.5, y, TextoCampo(rs["IdArticulo"]));
            ImprimirEn(5, y, CortarAntesDe(l.descripcion, 5, f.precio));
        }
        ImprimirEn(f.precio, y, signo + PrecioDerecha(l.precio, 14));
        ImprimirEn(f.importe, y, signo + ImporteDerecha(NumeroCampo(rs["SImpuesto"]), f.anchoImporte));
        // Summed from the stored amounts, not from quantity by price: a price of 10 over a factor
        // of 3 becomes 3.3333, and three of those make 9.9999.
        sumas.subtotal += NumeroCampo(rs["SImpuesto"]);
        sumas.impuesto += NumeroCampo(rs["tImpuesto"]);
    }
    return sumas;
}

QString FechaEnPalabras(const QDate& fecha, const QString& union_, const QString& formatoAnio)
{
    if (!fecha.isValid())
        return {};
    // union_ goes on both sides of the month and must carry its own blanks, as the month name is
    // trimmed. formatoAnio sets how the year is written.
    return QString::number(fecha.day()) + union_ + NombreMes(fecha.month(), true).trimmed() + union_ +
           Formato(Decimal(fecha.year()), formatoAnio);
}

} // namespace tramonta
