/*
 * Prints two layouts of a certified invoice, each call writing one copy line by line through a
 * `MaquetaLineas`. A layout picks the series' printer, reads the document and takes the
 * certification values while the first row is current, since the totals below the rows need them
 * after the rows have been walked. Letterhead and customer come from that first row, then each row
 * prints its own block, and the totals, the certification data and the copy label close the
 * document before `Terminar`. Text that depends on a field is handed over as a lambda, so it is
 * built inside the layout object's call and not before it.
 */
#include "printformats/FacturasFEL.h"

#include "db/Sesion.h"
#include "printformats/MaquetaLineas.h"
#include "printformats/TicketsFEL.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString Narrow = QStringLiteral("Arial Narrow");
const QString Courier = QStringLiteral("Courier New");
const QString Consolas = QStringLiteral("Consolas");
// The blanks inside the text set the columns, so their place on paper depends on the font in use:
// format 300 prints it in Arial Narrow, format 304 in Consolas.
const QString Encabezado = QStringLiteral("CANTIDAD               PRECIO/U        SUB TOTAL");

// The conversion works on its own copy, so the total held by the caller, which is also printed in
// figures, stays as it was read.
QString letras(const Decimal& total)
{
    Decimal importe = total;
    return NumeroALetras(importe);
}

// The series' own printer, then the document; false when there is nothing to print.
bool leer(MaquetaLineas& m, const QString& serie, long long numero)
{
    // The printer is chosen before the read, and both come before the first line, so a false
    // result lets the layout return with no line written.
    m.ElegirImpresora(serie);
    return m.Leer(LecturaEDocumento(serie, numero));
}

// The three labels are padded to eight characters each ("Pago  : " has two blanks before the
// colon), which lines up the amounts only in a fixed-pitch font. Both layouts have one set when
// they call this: Courier New in format 300, Consolas in format 304.
void totales(MaquetaLineas& m, const CertificacionFEL& c)
{
    const QString& signo = c.moneda.signo;
    m.Linea([&] { return TotalFEL(QStringLiteral("Total : ") + signo, c.total); });
    m.Linea([&] { return TotalFEL(QStringLiteral("Pago  : ") + signo, c.cobrado); });
    m.Linea([&] { return TotalFEL(QStringLiteral("Cambio: ") + signo, c.cambio); });
}

} // namespace

void ImprimirFormato300(const QString& serie, long long numero, const QString& copia)
{
    // Width handed to each wrapped line of this layout. The rulers are separate literals of 53
    // hyphens, so a change here does not move them.
    const int Ancho = 50;
    MaquetaLineas m(FallasMaqueta::Mensaje, TituloFactura(serie, numero));
    if (!leer(m, serie, numero))
        return;
    // Must stay ahead of the row loop: the loop leaves `m` past the last row, while `c` still
    // serves the totals, the amount in words and the certification lines after it.
    const CertificacionFEL c = LeerCertificacionFEL(m);

    // The whole document prints bold.
    m.Fuente(Narrow, 8);
    m.Negrita(true);
    m.Linea(QStringLiteral("DOCUMENTO TRIBUTARIO ELECTRONICO"));
    m.LineaVacia();
    m.Envuelta([&] { return m.Recortado(QStringLiteral("RazonSocial")); }, Ancho);
    m.Envuelta([&] { return m.Recortado(QStringLiteral("NombreComercial")); }, Ancho);
    m.Fuente(Narrow, 7.5);
    m.Envuelta([&] { return m.Recortado(QStringLiteral("Direccion")); }, Ancho);
    m.Linea([&] { return QStringLiteral("NIT: ") + m.Concatenado(QStringLiteral("Nit")); });
    m.LineaVacia();
    m.Linea(QStringLiteral("Sujeto a pagos trimestrales ISR - Agente de Retención de IVA"));
    m.LineaVacia();
    m.Linea([&] { return QStringLiteral("Nit Cliente: ") + m.Concatenado(QStringLiteral("tNit")); });
    m.Envuelta([&] { return QStringLiteral("Nombre: ") + m.Concatenado(QStringLiteral("tNombre")); }, Ancho);
    m.Envuelta([&] { return QStringLiteral("Direccion: ") + m.Concatenado(QStringLiteral("tDireccion")); },
               Ancho);
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("Factura Electronica"));
    m.LineaEnBlanco();
    m.Linea([&] { return QStringLiteral("Serie: ") + m.Concatenado(QStringLiteral("IdSerieSat")); });
    m.Linea([&] { return QStringLiteral("Numero: ") + m.Concatenado(QStringLiteral("IdSat")); });
    // The time is asked of the server while printing and is no field of the invoice; the
    // certification's own date is printed near the foot, from `c.fechaCert`.
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    m.Linea(QStringLiteral("AUTORIZACION: ") + c.cae);
    m.LineaVacia();
    m.Fuente(Narrow, 9);
    m.Linea([&] { return LineaPedido(m); });
    m.Linea([&] { return QStringLiteral("Referencia: ") + m.Concatenado(QStringLiteral("Referencia")); });
    m.Fuente(Narrow, 7.5);
    m.LineaEnBlanco();
    m.Linea(Encabezado);
    m.Linea(QString(53, u'-'));

    // The lines above have used the first row without moving on, so the loop starts with that same
    // row. A stopped print leaves before the row writes anything, and control still runs through
    // the closing lines to `Terminar`.
    for (; !m.Fin(); m.Siguiente()) {
        if (m.Abortada())
            break;
        m.Linea([&] { return LineaImportesFEL(m, 12, c.moneda.signo); });
        m.Envuelta(
            [&] {
                return m.Concatenado(QStringLiteral("Descripcion")) + QStringLiteral(" ") +
                       m.Concatenado(QStringLiteral("Tipo")).trimmed() + QStringLiteral(" ") +
                       m.Concatenado(QStringLiteral("Empaque")) + QStringLiteral(" ") +
                       m.Concatenado(QStringLiteral("Medida"));
            },
            Ancho);
        // The font holds until it is set again, so the larger size for this one line is taken back
        // before the ruler; otherwise the second row would print larger than the first.
        m.Fuente(Narrow, 9);
        m.Linea([&] { return QStringLiteral("SAP: ") + m.Concatenado(QStringLiteral("ItemCode")); });
        m.Fuente(Narrow, 7.5);
        m.Linea(QString(53, u'-'));
    }

    // The switch to a fixed-pitch font has to come before `totales`, whose padded labels rely on
    // it.
    m.Fuente(Courier, 8);
    m.LineaEnBlanco();
    totales(m, c);
    m.Linea([&] { return letras(c.total); });
    m.LineaEnBlanco();

    m.Fuente(Narrow, 7.5);
    m.Linea(QStringLiteral("CERTIFICADOR: INFILE, S.A NIT: 12521337"));
    m.Linea([&] { return QStringLiteral("FECHA CERTFICACION: ") + FormatoFechaHora(c.fechaCert); });
    m.Linea(QStringLiteral("Cajero: ") + Sesion.IdUsuario);
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("REVISE BIEN SU MERCADERIA NO SE ACEPTAN CAMBIOS, RECLAMOS"));
    m.Linea(QStringLiteral("                    O DEVOLUCIONES"));
    m.LineaVacia();
    m.LineaVacia();
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    // The label is the only thing that differs by argument between copies of one invoice; each
    // copy is otherwise a full run with its own read.
    m.Linea(copia);
    m.Terminar();
}

// Differs from format 300 in keeping one font family throughout, taking the article's text from
// the single field `dArticulo`, and printing the authorisation at the foot instead of the head.
void ImprimirFormato304(const QString& serie, long long numero, const QString& copia)
{
    const int Ancho = 50;
    MaquetaLineas m(FallasMaqueta::Mensaje, TituloFactura(serie, numero));
    if (!leer(m, serie, numero))
        return;
    const CertificacionFEL c = LeerCertificacionFEL(m);

    // Bold throughout; the letterhead in 8 points, the rest in 7.
    m.Fuente(Consolas, 8);
    m.Negrita(true);
    m.Linea([&] { return m.Concatenado(QStringLiteral("NombreComercial")); });
    m.Linea([&] { return m.Concatenado(QStringLiteral("Direccion")); });
    m.Linea([&] { return m.Concatenado(QStringLiteral("RazonSocial")); });
    m.Linea([&] { return QStringLiteral("NIT: ") + m.Concatenado(QStringLiteral("Nit")); });
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("Sujeto a pagos trimestrales ISR"));
    m.LineaEnBlanco();
    m.Fuente(Consolas, 7);
    m.Linea([&] { return QStringLiteral("Nit Cliente: ") + m.Concatenado(QStringLiteral("tNit")); });
    m.Envuelta([&] { return QStringLiteral("Nombre: ") + m.Concatenado(QStringLiteral("tNombre")); }, Ancho);
    m.Envuelta([&] { return QStringLiteral("Direccion: ") + m.Concatenado(QStringLiteral("tDireccion")); },
               Ancho);
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("FACTURA ELECTRONICA"));
    m.Linea([&] { return QStringLiteral("Serie: ") + m.Concatenado(QStringLiteral("IdSerieSat")); });
    m.Linea([&] { return QStringLiteral("Numero: ") + m.Concatenado(QStringLiteral("IdSat")); });
    m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    m.Linea([&] { return QStringLiteral("Referencia: ") + m.Concatenado(QStringLiteral("Referencia")); });
    m.LineaEnBlanco();
    m.Linea(Encabezado);
    m.Linea(QString(49, u'-'));

    // Same walk as in format 300: the first row is still current here, and the stop is checked
    // before each row's lines.
    for (; !m.Fin(); m.Siguiente()) {
        if (m.Abortada())
            break;
        m.Linea([&] { return LineaImportesFEL(m, 10, c.moneda.signo); }, Retorno::Si);
        m.Envuelta([&] { return m.Concatenado(QStringLiteral("dArticulo")); }, Ancho);
        m.Linea(QString(49, u'-'));
    }
    m.LineaEnBlanco();
    totales(m, c);
    m.LineaEnBlanco();
    // The currency's name follows the amount in words after one blank, and the two are wrapped
    // together as one text.
    m.Envuelta([&] { return letras(c.total) + QLatin1Char(' ') + c.moneda.nombre; }, Ancho);
    m.LineaEnBlanco();
    m.Linea(QStringLiteral("AUTORIZACION: ") + c.cae);
    m.Linea(QStringLiteral("CERTIFICADOR: INFILE, S.A NIT: 12521337"));
    m.Linea([&] { return QStringLiteral("FECHA CERTFICACION: ") + FormatoFechaHora(c.fechaCert); });
    m.Linea(QStringLiteral("Cajero: ") + Sesion.IdUsuario);
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    m.Linea(copia);
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    m.LineaEnBlanco();
    // This dot is the last mark of the document and lies below the copy label, with the three
    // blank lines in between.
    m.Linea(QStringLiteral("."));
    m.Terminar();
}

} // namespace tramonta
