/*
 * Prints three invoice receipts line by line on a receipt printer. Each routine opens a
 * MaquetaLineas, picks the printer, reads the invoice with LecturaFacturas and returns at once
 * when Leer reports false. Customer and document data are printed while the rows stand at the
 * first one; the item walk then moves to the end, so the totals after it come from the Sumas it
 * filled and not from the rows. Formats 29 and 310 share that walk in detalle, while format 1 has
 * its own, with shorter rules and an optional line per item.
 */
#include "printformats/TicketsRegionales.h"

#include "db/Sesion.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Only builds the call; m.Leer runs it. Both procedures used here take the same three parameters,
// so a format differs in the procedure name and in opcion: "09" for formats 1 and 29, "01" for
// 310.
Comando LecturaFacturas(const QString& procedimiento, const QString& serie, long long numero,
                        const char* opcion)
{
    return Comando::Procedimiento(procedimiento)
        .Param(QStringLiteral("@Opcion"), QString::fromLatin1(opcion))
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero);
}

// The 15 columns are the amount's alone and the label is not measured, so the amounts of a block
// line up only if its labels have equal length: "Sub Total : " and "Total     : " are both 12
// characters. A reworded label has to keep that length.
QString relleno(const QString& etiqueta, const Decimal& importe)
{
    return etiqueta + Rellenado(FormatoImporte(importe), 15, QStringLiteral("I"));
}

QString codigo(MaquetaLineas& m)
{
    return QStringLiteral("CANTIDAD: ") + m.Concatenado(QStringLiteral("Cantidad")) +
           QStringLiteral("   CODIGO:") + m.Concatenado(QStringLiteral("IdArticulo"));
}

// The running sums of the item walk; a Null amount fails the row.
struct Sumas {
    Decimal impuesto;
    Decimal total;
    // Amounts without tax, split by whether the unit carries any; only format 310 prints the two.
    Decimal gravado;
    Decimal exento;
    // Unit price without tax, and that times the quantity.
    Decimal unitario;
    Decimal subtotal;

    // Takes the current row. Precio includes the tax and Impuesto is the tax of one unit: with
    // Cantidad 3, Precio 115, Impuesto 15 and tlinea 345, unitario is 100 and subtotal 300, while
    // impuesto grows by 45, total by 345 and gravado by 300. unitario and subtotal are overwritten
    // at each row; the other four accumulate.
    void sumar(MaquetaLineas& m)
    {
        const Decimal cantidad = m.Numero(QStringLiteral("Cantidad"));
        const Decimal imp = m.Numero(QStringLiteral("Impuesto"));
        unitario = m.Numero(QStringLiteral("Precio")) - imp;
        subtotal = unitario * cantidad;
        impuesto = impuesto + imp * cantidad;
        total = total + m.Numero(QStringLiteral("tlinea"));
        if (imp > Decimal())
            gravado = gravado + subtotal;
        else
            exento = exento + subtotal;
    }
};

// The item walk of the 29 and 310 tickets, the amounts shown in `moneda`.
void detalle(MaquetaLineas& m, Sumas& s, const QString& moneda)
{
    m.Negrita(false);
    m.Linea(QString(36, u'-'));
    for (; !m.Fin(); m.Siguiente()) {
        // Has to come first in the row, since the price lines below print the unitario and
        // subtotal it sets.
        m.Paso([&] { s.sumar(m); });
        m.Linea([&] { return codigo(m); });
        m.Linea([&] { return m.Concatenado(QStringLiteral("Descripcion")); });
        m.Linea([&] {
            return m.Concatenado(QStringLiteral("Empaque")) + QStringLiteral(" ") +
                   m.Concatenado(QStringLiteral("Medida"));
        });
        m.Linea(QStringLiteral("Precio Unitario ") + moneda + QStringLiteral(": ") +
                FormatoImporte(s.unitario));
        m.Linea(QStringLiteral("Esta Linea ") + moneda + QStringLiteral(": ") + FormatoImporte(s.subtotal));
        m.Linea(QString(34, u'-'));
    }
    m.LineaEnBlanco();
}

} // namespace

QString CentrarTexto(const QString& texto, int ancho)
{
    if (texto.size() >= ancho)
        return texto;
    // The division drops the odd blank: "FACTURA" in 48 columns gets 41 / 2 = 20 blanks before it.
    return QString((ancho - texto.size()) / 2, u' ') + texto;
}

// The currency is named once in the heading, from the first row, so the amounts of this ticket
// carry no sign, unlike those of formats 29 and 310.
void ImprimirFormato1(const QString& serie, long long numero)
{
    MaquetaLineas m(FallasMaqueta::AlLlamador, TituloFactura(serie, numero));
    m.ElegirImpresora(QStringLiteral("POS"));
    if (!m.Leer(LecturaFacturas(QStringLiteral("qorGetFacturas"), serie, numero, "09")))
        return;
    m.Fuente(QStringLiteral("FontB11[255]"));
    for (const QString& l : LineasConfiguradas(QStringLiteral("FORMATO1"), QStringLiteral("ENCABEZADO"), 6))
        m.Linea(l);
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    m.Negrita(false);
    m.Linea([&] { return QStringLiteral("Nit Cliente: ") + m.Concatenado(QStringLiteral("tNit")); });
    m.Linea([&] { return QStringLiteral("Nombre: ") + m.Concatenado(QStringLiteral("tNombre")); });
    m.Linea([&] { return QStringLiteral("Direccion: ") + m.Concatenado(QStringLiteral("tDireccion")); });
    // The date comes from HoraServidor and not from a column of the invoice.
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("Serie: ") + serie);
    m.Linea(QStringLiteral("Numero: ") + QString::number(numero));
    m.Linea([&] { return LineaPedido(m); });
    m.LineaEnBlanco();
    // The rows' currency (the registration's column), colones where they carry none.
    const MonedaTicket colones = MonedaDeCodigo(QStringLiteral("CRC"));
    m.Linea([&] {
        return QStringLiteral("DATOS EXPRESADOS EN ") +
               MonedaDelDocumento(m.Datos(), QStringLiteral("eMoneda"), colones).nombre;
    });
    m.LineaEnBlanco();
    m.Negrita(false);
    m.Fuente(QStringLiteral("FontB11[255]"));
    const QString guiones(15, u'-');
    m.Linea(guiones);
    Sumas s;
    for (; !m.Fin(); m.Siguiente()) {
        m.Paso([&] { s.sumar(m); });
        m.Linea([&] { return codigo(m); });
        m.Linea([&] { return m.Concatenado(QStringLiteral("Descripcion")); });
        // Tipo is optional: a blank one takes no line at all, where a plain Linea would leave an
        // empty one.
        m.Paso([&] {
            const QString tipo = m.Concatenado(QStringLiteral("Tipo"));
            if (!tipo.trimmed().isEmpty())
                m.Linea(tipo);
        });
        m.Linea([&] {
            return m.Concatenado(QStringLiteral("Empaque")) + QStringLiteral(" ") +
                   m.Concatenado(QStringLiteral("Medida"));
        });
        m.Linea(QStringLiteral("P/U: ") + FormatoImporte(s.unitario) + QStringLiteral("  ST/L: ") +
                FormatoImporte(s.subtotal));
        m.Linea(guiones);
    }
    m.LineaEnBlanco();
    m.Negrita(true);
    // The tax is already inside total, so the net amount is got by taking it off: 345 less 45
    // prints 300.
    m.Linea(relleno(QStringLiteral("Sub Total : "), s.total - s.impuesto));
    m.Linea(relleno(QStringLiteral("Impuesto  : "), s.impuesto));
    m.Linea(relleno(QStringLiteral("Total     : "), s.total));
    m.LineaEnBlanco();
    m.Negrita(false);
    for (int i = 0; i < 3; ++i)
        m.LineaEnBlanco();
    for (const char* l : {"RESOLUCION 1197 DGT 1997", "GACETA 171 DEL 05-09-1997",
                          "LA FACTURA ES INDISPENSABLE", "PARA CUALQUIER RECLAMO", "EN LOS PROXIMOS 30 DIAS"})
        m.Linea(QString::fromLatin1(l));
    m.Terminar();
}

// Same read as format 1, with the walk left to detalle. The currency's sign is worked out once and
// goes into each amount label, and copia, the caller's copy label, is printed near the end in a
// font of its own.
void ImprimirFormato29(const QString& serie, long long numero, const QString& copia)
{
    MaquetaLineas m(FallasMaqueta::AlLlamador, TituloFactura(serie, numero));
    m.ElegirImpresora(QStringLiteral("POS"));
    if (!m.Leer(LecturaFacturas(QStringLiteral("qorGetFacturas"), serie, numero, "09")))
        return;
    // Indexed from 0 to 5 below, so the count asked for here must not drop under 6.
    const QStringList encabezado =
        LineasConfiguradas(QStringLiteral("FORMATO29"), QStringLiteral("ENCABEZADO"), 6);
    m.Fuente(QStringLiteral("FontA11"));
    m.Linea(encabezado[0]);
    m.Linea(encabezado[1]);
    m.LineaEnBlanco();
    for (int i = 2; i < 6; ++i)
        m.Linea(encabezado[i]);
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    m.Negrita(false);
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("Serie: ") + serie);
    m.Linea(QStringLiteral("Numero: ") + QString::number(numero));
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    m.Linea([&] { return LineaPedido(m); });
    m.LineaEnBlanco();
    m.Linea([&] { return QStringLiteral("Cliente: ") + m.Concatenado(QStringLiteral("tNombre")); });
    m.Linea([&] { return QStringLiteral("Direccion: ") + m.Concatenado(QStringLiteral("tDireccion")); });
    m.LineaEnBlanco();
    // The rows' currency (the registration's column), córdobas where they carry none.
    const MonedaTicket cordobas = MonedaDeCodigo(QStringLiteral("NIO"));
    // Starts as the córdoba sign, so the labels have one even if the step that reads eMoneda does
    // not get to assign it. That step must precede detalle, which moves off the first row.
    QString signo = cordobas.signo;
    m.Paso([&] { signo = MonedaDelDocumento(m.Datos(), QStringLiteral("eMoneda"), cordobas).signo; });
    Sumas s;
    detalle(m, s, signo);
    m.Negrita(true);
    m.Linea(relleno(QStringLiteral("Sub Total ") + signo + QStringLiteral(": "), s.total - s.impuesto));
    m.Linea(relleno(QStringLiteral("Impuesto  ") + signo + QStringLiteral(": "), s.impuesto));
    m.Linea(relleno(QStringLiteral("Total     ") + signo + QStringLiteral(": "), s.total));
    m.LineaEnBlanco();
    m.Negrita(false);
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("REVISE BIEN SU MERCADERIA NO SE ACEPTAN"));
    m.Linea(QStringLiteral("  CAMBIOS, RECLAMOS NI DEVOLUCIONES"));
    m.LineaEnBlanco();
    m.Fuente(QStringLiteral("FontA21"));
    m.Linea(copia);
    m.LineaEnBlanco();
    m.Fuente(QStringLiteral("FontA11"));
    m.Linea(Sesion.IdUsuario);
    m.Terminar();
}

// Laid out in 48 columns from a procedure of its own, which also brings the authorisation data
// (CAI, number range, limit date). Amounts are labelled "L." without looking at a currency column,
// and the printer is chosen by the invoice series, not by "POS" as in the other two formats.
void ImprimirFormato310(const QString& serie, long long numero, const QString&)
{
    const int Ancho = 48;
    MaquetaLineas m(FallasMaqueta::AlLlamador, TituloFactura(serie, numero));
    m.ElegirImpresora(serie);
    if (!m.Leer(LecturaFacturas(QStringLiteral("qorGetFacturasAPHN"), serie, numero, "01")))
        return;
    // Takes a callable rather than a text so that the column is read inside Linea, as it is for
    // the lines that are not centred.
    auto centrada = [&](const std::function<QString()>& texto) {
        m.Linea([&] { return CentrarTexto(texto(), Ancho); });
    };
    const QStringList encabezado =
        LineasConfiguradas(QStringLiteral("FORMATO310"), QStringLiteral("ENCABEZADO"), 7);
    m.Fuente(QStringLiteral("FontA11"));
    m.Negrita(false);
    m.Linea(CentrarTexto(encabezado[0], Ancho));
    m.LineaEnBlanco();
    for (int i = 1; i < 5; ++i)
        m.Linea(CentrarTexto(encabezado[i], Ancho));
    m.LineaEnBlanco();
    m.Linea(CentrarTexto(encabezado[5], Ancho));
    centrada([&] { return m.Concatenado(QStringLiteral("NombreComercial")); });
    // Wrapped first and centred after: CentrarTexto returns a text of more than 48 characters as
    // it is, so a long address would otherwise run past the line.
    m.Paso([&] {
        for (const QString& pieza : Envolver(m.Concatenado(QStringLiteral("Direccion")), Ancho))
            m.Linea(CentrarTexto(pieza, Ancho));
    });
    m.Linea(CentrarTexto(encabezado[6], Ancho));
    m.LineaEnBlanco();
    m.Linea(CentrarTexto(QStringLiteral("FACTURA"), Ancho));
    centrada([&] { return QStringLiteral("CAI:") + m.Concatenado(QStringLiteral("CAI")); });
    centrada([&] { return QStringLiteral("DEL ") + m.Concatenado(QStringLiteral("hnCorrelativoInicial")); });
    centrada([&] { return QStringLiteral("AL ") + m.Concatenado(QStringLiteral("hnCorrelativoFinal")); });
    centrada([&] {
        return QStringLiteral("FECHA LIMITE DE EMISION: ") + m.Concatenado(QStringLiteral("hnFechaFinal"));
    });
    m.LineaEnBlanco();
    m.Linea([&] { return QStringLiteral("Numero: ") + m.Concatenado(QStringLiteral("NumeroHN")); });
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    m.Linea([&] { return QStringLiteral("Interno: ") + m.Concatenado(QStringLiteral("IdFactura")); });
    m.Linea([&] { return LineaPedido(m); });
    m.LineaEnBlanco();
    m.Linea([&] { return QStringLiteral("RTN: ") + m.Concatenado(QStringLiteral("tNit")); });
    m.Linea([&] { return QStringLiteral("Cliente: ") + m.Concatenado(QStringLiteral("tNombre")); });
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("No. de Orden de Compra Exenta:"));
    m.Linea(QStringLiteral("No. de Constancia de Registro de Exonerados:"));
    m.Linea(QStringLiteral("No. de Registro de la SAG:"));
    m.LineaEnBlanco();
    Sumas s;
    detalle(m, s, QStringLiteral("L."));
    // Sumas tells only taxed from untaxed rows, so the exonerated, discount and 18% lines have no
    // sum behind them and print this constant zero.
    const Decimal cero;
    m.Linea(relleno(QStringLiteral("Exonerado   L.: "), cero));
    m.Linea(relleno(QStringLiteral("Excento     L.: "), s.exento));
    m.Linea(relleno(QStringLiteral("Descuentos  L.: "), cero));
    m.Linea(relleno(QStringLiteral("Gravado 18% L.: "), cero));
    m.Linea(relleno(QStringLiteral("Gravado 15% L.: "), s.gravado));
    m.LineaEnBlanco();
    // Net by another route than the lines above: this one starts from tlinea, those from Precio,
    // and they agree as long as tlinea is Cantidad times Precio.
    m.Linea(relleno(QStringLiteral("Sub Total   L.: "), s.total - s.impuesto));
    m.Linea(relleno(QStringLiteral("15% I.S.V.  L.: "), s.impuesto));
    m.Linea(relleno(QStringLiteral("18% I.S.V.  L.: "), cero));
    m.Linea(relleno(QStringLiteral("Total       L.: "), s.total));
    m.LineaEnBlanco();
    m.Envuelta(
        [&] {
            Decimal importe = s.total;
            return NumeroALetras(importe) + QStringLiteral(" LEMPIRAS");
        },
        Ancho);
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    m.Linea(CentrarTexto(QStringLiteral("REVISE BIEN SU MERCADERIA NO SE ACEPTAN"), Ancho));
    m.Linea(CentrarTexto(QStringLiteral("CAMBIOS, RECLAMOS NI DEVOLUCIONES"), Ancho));
    m.LineaEnBlanco();
    m.Linea(CentrarTexto(QStringLiteral("ORIGINAL: CLIENTE"), Ancho));
    m.Linea(CentrarTexto(QStringLiteral("COPIA: OBLIGADO TRIBUTARIO EMISOR"), Ancho));
    m.LineaEnBlanco();
    m.Linea(Sesion.IdUsuario);
    m.Terminar();
}

} // namespace tramonta
