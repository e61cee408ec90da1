/*
 * Prints electronic invoices as receipt tickets in two layouts, one wrapped at 40 characters and
 * one wrapped at 63 that ends with a copy label. Both take the same path: choose the printer of
 * the POS section, run the LecturaEDocumento read, keep the totals and certification values of the
 * first row, print the header, walk the item rows, then print totals, certification and footer.
 * Those values must be kept before the walk, because it ends with no row left to read them from.
 * Both layouts use the Mensaje style, so a value that cannot be read costs its own line and the
 * ticket goes on.
 */
#include "printformats/TicketsFEL.h"

#include "db/Sesion.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString Guiones = QString(15, u'-');
const QString FuenteItems = QStringLiteral("FontB11[255]");

// An amount of an item line; a Null prints nothing, as a Null concatenated does.
QString importeItem(MaquetaLineas& m, const char* columna)
{
    const Valor& v = m.Dato(QString::fromLatin1(columna));
    return v.esNulo() ? QString() : FormatoImporte(v.aDecimal());
}

QString total(const QString& etiqueta, const Decimal& importe)
{
    return TotalFEL(etiqueta, importe);
}

// Rellenar proper: a text too long for the width fails.
QString ajustado(const QString& texto, int ancho)
{
    // Failing here keeps the item columns aligned: an amount too wide for its column costs the
    // line instead of pushing the rest to the right.
    return Rellenar(Valor(texto), ancho, QStringLiteral("I"));
}

} // namespace

// Each value is read in a step of its own, so under the Mensaje style a failed read is shown and
// leaves that field at its default while the others are still filled.
CertificacionFEL LeerCertificacionFEL(MaquetaLineas& m, bool conCobrado)
{
    CertificacionFEL c;
    if (conCobrado)
        m.Paso([&] { c.cobrado = m.Numero(QStringLiteral("Cobrado")); });
    m.Paso([&] { c.total = m.Numero(QStringLiteral("TOTAL")); });
    // Change is worked out only when the payment covers the total: 200.00 paid on 185.50 gives
    // 14.50, while 100.00 paid leaves the default instead of a negative amount.
    if (conCobrado && c.cobrado >= c.total)
        c.cambio = c.cobrado - c.total;
    m.Paso([&] { c.cae = m.Concatenado(QStringLiteral("Cae")); });
    m.Paso([&] { c.fechaCert = m.Fecha(QStringLiteral("FechaCert")); });
    m.Paso([&] { c.moneda = MonedaDelDocumento(m.Datos()); });
    return c;
}

QString TotalFEL(const QString& etiqueta, const Decimal& importe)
{
    // Padding goes on the left, so amounts end in the same column: one of eight characters gets
    // seven blanks. One longer than fifteen prints whole, so a total is not lost for its width.
    return etiqueta + Rellenado(FormatoImporte(importe), 15, QStringLiteral("I"));
}

QString LineaImportesFEL(MaquetaLineas& m, int anchoImporte, const QString& signo)
{
    // The quantity is right-aligned in 8 columns and both amounts in anchoImporte. With a
    // two-character sign and a width of 12 the line takes 8+10+2+1+12+3+2+1+12 = 51 columns,
    // within the 53-dash rule of the copy ticket. A Null price or line total throws, so call this
    // inside a step.
    return ajustado(m.Concatenado(QStringLiteral("Cantidad")), 8) + QStringLiteral("          ") + signo +
           QLatin1Char(' ') + ajustado(FormatoImporte(m.Numero(QStringLiteral("Precio"))), anchoImporte) +
           QStringLiteral("   ") + signo + QLatin1Char(' ') +
           ajustado(FormatoImporte(m.Numero(QStringLiteral("TLinea"))), anchoImporte);
}

Comando LecturaEDocumento(const QString& serie, long long numero)
{
    return Comando::Procedimiento(QStringLiteral("qorGetEDocumento"))
        .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero);
}

VarianteTicketFEL VarianteFormato301()
{
    VarianteTicketFEL v;
    v.leyendas = {QStringLiteral("Sujeto a pagos trimestrales ISR")};
    return v;
}

VarianteTicketFEL VarianteFormato250()
{
    VarianteTicketFEL v;
    v.leyendas = {QStringLiteral("Sujeto a pagos trimestrales ISR"),
                  QStringLiteral("Agente de Retención de IVA")};
    // Turns on the service line and the configured footer in ImprimirTicketFEL;
    // ImprimirTicketCopiaFEL prints both without consulting this flag.
    v.pieServicio = true;
    return v;
}

void ImprimirTicketFEL(const QString& serie, long long numero, const VarianteTicketFEL& v)
{
    MaquetaLineas m(FallasMaqueta::Mensaje, QStringLiteral("Factura %1-%2").arg(serie).arg(numero));
    m.ElegirImpresora(QStringLiteral("POS"));
    if (!m.Leer(LecturaEDocumento(serie, numero)))
        return;

    const CertificacionFEL c = LeerCertificacionFEL(m, v.conCobrado);
    const Decimal& cobrado = c.cobrado;
    const Decimal& totalFactura = c.total;
    const Decimal& cambio = c.cambio;
    const QString& cae = c.cae;
    const QDateTime& fechaCert = c.fechaCert;
    const QString& signo = c.moneda.signo;

    // The issuer and customer block, in the font the printer has when the ticket starts.
    m.Envuelta([&] { return m.Texto(QStringLiteral("NombreComercial")); }, 40);
    m.Envuelta([&] { return m.Texto(QStringLiteral("Direccion")); }, 40);
    m.LineaVacia();
    m.Envuelta([&] { return m.Texto(QStringLiteral("RazonSocial")); }, 40);
    // Concatenado lets a Null through, so the label prints alone; the issuer lines above use
    // Texto, where a Null fails the step and the line is left out.
    m.Linea([&] { return QStringLiteral("NIT: ") + m.Concatenado(QStringLiteral("Nit")); });
    m.LineaVacia();
    m.Negrita(true);
    for (const QString& leyenda : v.leyendas)
        m.Linea(leyenda);
    m.LineaVacia();
    m.Negrita(false);
    m.Linea([&] { return QStringLiteral("Nit Cliente: ") + m.Concatenado(QStringLiteral("tNit")); });
    m.Envuelta([&] { return QStringLiteral("Nombre: ") + m.Concatenado(QStringLiteral("tNombre")); }, 40);
    m.Envuelta([&] { return QStringLiteral("Direccion: ") + m.Concatenado(QStringLiteral("tDireccion")); },
               40);
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    m.LineaEnBlanco();
    m.Linea([&] { return QStringLiteral("Serie: ") + m.Concatenado(QStringLiteral("IdSerieSat")); });
    m.Linea([&] { return QStringLiteral("Numero: ") + m.Concatenado(QStringLiteral("IdSat")); });
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    m.Linea([&] {
        return QStringLiteral("Pedido: ") + m.Concatenado(QStringLiteral("SERIE_PED")) + QStringLiteral("-") +
               m.Concatenado(QStringLiteral("NUMERO_PED"));
    });
    m.Linea([&] { return QStringLiteral("Referencia: ") + m.Concatenado(QStringLiteral("Referencia")); });
    m.LineaEnBlanco();

    m.Negrita(false);
    // This font stays for the rest of the ticket, totals and closing notice included, as nothing
    // below sets another.
    m.Fuente(FuenteItems);
    m.Linea(Guiones);
    // The items, from the row the header was read from. A failure on a row costs that line; the walk
    // moves on all the same, so it always ends.
    for (; !m.Fin(); m.Siguiente()) {
        // After a printer failure the steps are skipped, so walking the remaining rows would print
        // nothing.
        if (m.Abortada())
            break;
        m.Linea([&] {
            return QStringLiteral("CANTIDAD: ") + m.Concatenado(QStringLiteral("Cantidad")) +
                   QStringLiteral("   CODIGO:") + m.Concatenado(QStringLiteral("IdArticulo"));
        });
        m.Linea([&] { return m.Concatenado(QStringLiteral("Descripcion")); });
        // A blank type leaves no line at all, not an empty one. The trimming serves the test
        // alone; the text prints as it was read.
        m.Paso([&] {
            const QString tipo = m.Concatenado(QStringLiteral("Tipo"));
            if (!tipo.trimmed().isEmpty())
                m.Linea(tipo);
        });
        m.Linea([&] {
            return m.Concatenado(QStringLiteral("Empaque")) + QStringLiteral(" ") +
                   m.Concatenado(QStringLiteral("Medida"));
        });
        // A Null amount keeps its label and sign with nothing after them, unlike LineaImportesFEL,
        // where it costs the whole line.
        m.Linea([&] {
            return QStringLiteral("P/U: ") + signo + QLatin1Char(' ') + importeItem(m, "Precio") +
                   QStringLiteral("  ST/L: ") + signo + QLatin1Char(' ') + importeItem(m, "TLinea");
        });
        m.Linea(Guiones);
    }
    m.LineaEnBlanco();

    // The totals, from the values read before printing.
    m.Negrita(true);
    m.Linea([&] { return total(QStringLiteral("Total : ") + signo, totalFactura); });
    if (v.conCobrado) {
        m.Linea([&] { return total(QStringLiteral("Pago  : ") + signo, cobrado); });
        m.Linea([&] { return total(QStringLiteral("Cambio: ") + signo, cambio); });
    } else {
        m.Linea(QStringLiteral("Pago  : ") + signo + Rellenado(QString(), 15, QStringLiteral("I")));
        m.Linea(QStringLiteral("Cambio: ") + signo + Rellenado(QString(), 15, QStringLiteral("I")));
    }
    m.LineaEnBlanco();
    m.Linea([&] {
        // The words are built from a copy, so whatever NumeroALetras does with its argument leaves
        // the total as it was read.
        Decimal importe = totalFactura;
        return NumeroALetras(importe);
    });
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    m.Negrita(false);

    // The certification block.
    m.Linea(QStringLiteral("AUTORIZACION: "));
    m.Linea(cae);
    m.Linea(QStringLiteral("CERTIFICADOR: INFILE, S.A NIT: 12521337"));
    m.Linea([&] { return QStringLiteral("FECHA CERTFICACION: ") + FormatoFechaHora(fechaCert); });
    m.LineaEnBlanco();
    // The cashier is the user of the running session, not a column of the invoice, so a reprint
    // shows whoever prints it.
    m.Linea(QStringLiteral("Cajero: ") + Sesion.IdUsuario);
    m.LineaEnBlanco();
    m.LineaEnBlanco();

    // The closing notice (and the service footer) in bold, as one block.
    m.Negrita(true);
    m.Linea(QStringLiteral("REVISE BIEN SU MERCADERIA NO SE ACEPTAN"));
    m.Linea(QStringLiteral("  CAMBIOS, RECLAMOS NI DEVOLUCIONES"));
    m.LineaVacia();
    m.LineaVacia();
    if (v.pieServicio) {
        m.Linea(QStringLiteral("Califica nuestro servicio"));
        // The keys are PIE1 and PIE2, and one that is not configured still takes up a line.
        for (const QString& linea :
             LineasConfiguradas(QStringLiteral("FORMATO250"), QStringLiteral("PIE"), 2))
            m.Linea(linea);
    }
    m.Negrita(false);
    m.Terminar();
}

// Follows the steps of ImprimirTicketFEL with wider lines, a carriage return inside many of them,
// and font changes where that ticket uses bold. It takes only leyendas and conCobrado from v.
void ImprimirTicketCopiaFEL(const QString& serie, long long numero, const QString& copia,
                            const VarianteTicketFEL& v)
{
    // The wrap width, with the break after the last blank that fits: a text of 70 characters whose
    // last blank within the first 63 is the 60th prints as pieces of 60 and 10.
    const int Ancho = 63;
    const auto CR = Retorno::Si;
    const QString B11 = QStringLiteral("FontB11");
    const QString B12 = QStringLiteral("FontB12");
    MaquetaLineas m(FallasMaqueta::Mensaje, QStringLiteral("Factura %1-%2").arg(serie).arg(numero));
    m.ElegirImpresora(QStringLiteral("POS"));
    if (!m.Leer(LecturaEDocumento(serie, numero)))
        return;
    const CertificacionFEL c = LeerCertificacionFEL(m, v.conCobrado);

    // The issuer block, in the bold the printer has when the ticket starts.
    m.Fuente(QStringLiteral("FontB12[255]"));
    // Trimming matters for the wrap: a column padded with blanks past 63 characters would
    // otherwise give an extra, blank piece.
    m.Envuelta([&] { return m.Recortado(QStringLiteral("NombreComercial")); }, Ancho, CR);
    m.Fuente(B11);
    m.Envuelta([&] { return m.Recortado(QStringLiteral("Direccion")); }, Ancho, CR);
    m.Envuelta([&] { return m.Recortado(QStringLiteral("RazonSocial")); }, Ancho, CR);
    m.Linea([&] { return QStringLiteral("NIT: ") + m.Concatenado(QStringLiteral("Nit")); }, CR);
    m.LineaVacia();
    m.Fuente(B12);
    for (const QString& leyenda : v.leyendas)
        m.Linea(leyenda);
    m.LineaVacia();
    m.Negrita(false);
    m.Fuente(B11);

    m.Linea([&] { return QStringLiteral("Nit Cliente: ") + m.Concatenado(QStringLiteral("tNit")); }, CR);
    m.Envuelta([&] { return QStringLiteral("Nombre: ") + m.Concatenado(QStringLiteral("tNombre")); }, Ancho,
               CR);
    m.Envuelta([&] { return QStringLiteral("Direccion: ") + m.Concatenado(QStringLiteral("tDireccion")); },
               Ancho, CR);
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("FACTURA ELECTRONICA"), CR);
    m.Linea([&] { return QStringLiteral("Serie: ") + m.Concatenado(QStringLiteral("IdSerieSat")); });
    m.Linea([&] { return QStringLiteral("Numero: ") + m.Concatenado(QStringLiteral("IdSat")); }, CR);
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); }, CR);
    m.Linea(
        [&] {
            return QStringLiteral("Pedido: ") + m.Concatenado(QStringLiteral("SERIE_PED")) +
                   QStringLiteral("-") + m.Concatenado(QStringLiteral("NUMERO_PED"));
        },
        CR);
    m.Linea([&] { return QStringLiteral("Referencia: ") + m.Concatenado(QStringLiteral("Referencia")); }, CR);
    m.Linea(QStringLiteral("CANTIDAD               PRECIO/U        SUB TOTAL"));
    m.Linea(QString(53, u'-'));

    for (; !m.Fin(); m.Siguiente()) {
        if (m.Abortada())
            break;
        // The amounts and the description are separate steps, so an amount wider than 12
        // characters loses this line and the description below still prints.
        m.Linea([&] { return LineaImportesFEL(m, 12, c.moneda.signo); }, CR);
        m.Envuelta(
            [&] {
                // Null parts read as empty but their separators stay: without a Tipo, two blanks
                // stand between Descripcion and Empaque.
                return m.Concatenado(QStringLiteral("IdArticulo")) + QStringLiteral(" - ") +
                       m.Concatenado(QStringLiteral("Descripcion")) + QStringLiteral(" ") +
                       m.Concatenado(QStringLiteral("Tipo")).trimmed() + QStringLiteral(" ") +
                       m.Concatenado(QStringLiteral("Empaque")) + QStringLiteral(" ") +
                       m.Concatenado(QStringLiteral("Medida"));
            },
            Ancho, CR);
        m.Linea(QString(53, u'-'));
    }
    m.LineaEnBlanco();

    // Each total in the larger font, followed by a blank line in the smaller. Without the amount
    // paid, the payment and change lines keep their label and blank columns.
    struct Total {
        QString etiqueta;
        Decimal importe;
        bool conImporte;
    };
    const QString& signo = c.moneda.signo;
    // The order of this array is the order of printing, and the last member decides whether the
    // amount or fifteen blanks follow the label.
    const Total totales[] = {{QStringLiteral("Total : ") + signo, c.total, true},
                             {QStringLiteral("Pago  : ") + signo, c.cobrado, v.conCobrado},
                             {QStringLiteral("Cambio: ") + signo, c.cambio, v.conCobrado}};
    for (const Total& t : totales) {
        m.Fuente(B12);
        if (t.conImporte)
            m.Linea([&] { return TotalFEL(t.etiqueta, t.importe); });
        else
            m.Linea(t.etiqueta + Rellenado(QString(), 15, QStringLiteral("I")));
        m.Fuente(B11);
        m.LineaEnBlanco();
    }
    m.Fuente(B12);
    m.Linea([&] {
        Decimal importe = c.total;
        return NumeroALetras(importe);
    });
    m.LineaEnBlanco();

    m.Fuente(B11);
    m.Linea(QStringLiteral("AUTORIZACION: ") + c.cae, CR);
    m.Linea(QStringLiteral("CERTIFICADOR: INFILE, S.A NIT: 12521337"), CR);
    m.Linea([&] { return QStringLiteral("FECHA CERTFICACION: ") + FormatoFechaHora(c.fechaCert); }, CR);
    m.Linea(QStringLiteral("Cajero: ") + Sesion.IdUsuario, CR);
    m.LineaEnBlanco();
    m.Fuente(B12);
    m.Linea(QStringLiteral("REVISE BIEN SU MERCADERIA NO SE ACEPTAN CAMBIOS, RECLAMOS"));
    m.Fuente(B11);
    m.LineaEnBlanco();
    m.Fuente(B12);
    m.Linea(QStringLiteral("                    O DEVOLUCIONES"));
    m.Fuente(B11);
    m.LineaVacia();
    m.LineaVacia();
    m.Linea(QStringLiteral("Califica nuestro servicio"), CR);
    // Reading the list with value() gives an empty text for an index past its end, so a short list
    // would print empty lines rather than fail.
    const QStringList pie = LineasConfiguradas(QStringLiteral("FORMATO250"), QStringLiteral("PIE"), 2);
    m.Linea(pie.value(0), CR);
    m.Linea(pie.value(1));
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    // The copy label closes the ticket in a font of its own; an empty label still prints its line.
    m.Fuente(QStringLiteral("FontB22"));
    m.Linea(copia);
    m.Terminar();
}

VarianteTicketFEL VarianteFormato251()
{
    // Shares the settings of format 250, so a change to its legends reaches both tickets.
    return VarianteFormato250();
}

void ImprimirFormato251(const QString& serie, long long numero, const QString& copia)
{
    ImprimirTicketCopiaFEL(serie, numero, copia, VarianteFormato251());
}

void ImprimirFormato301(const QString& serie, long long numero)
{
    ImprimirTicketFEL(serie, numero, VarianteFormato301());
}

void ImprimirFormato250(const QString& serie, long long numero)
{
    ImprimirTicketFEL(serie, numero, VarianteFormato250());
}

} // namespace tramonta
