/*
 * Prints the receipt ticket as a run of small steps, each handed to the shared UnidadesRegistro,
 * in one pass over the print data. The total and resolution texts are read from the first row
 * before the item lines, because the pass leaves the data beyond its last row. The format number
 * in that row decides, through LineasSucursal, whether a letterhead is printed and how many branch
 * lines it has.
 */
#include "collection_outputs/TicketRegistro.h"

#include "collection_outputs/FormaMatriz.h"
#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString Seccion = QStringLiteral("TICKETPOS");
const QString Guiones = QString(15, u'-');
const QString FuenteFirma = QStringLiteral("FontB12[255]");
const QString FuenteTicket = QStringLiteral("FontB11[255]");

// A Null joined to a label prints nothing after it.
QString texto(const Valor& v)
{
    return TextoCampo(v);
}

// A null amount gives empty text, so its line still prints the label and the currency sign.
QString importe(const Valor& v)
{
    return v.esNulo() ? QString() : FormatoImporte(v.aDecimal());
}

} // namespace

// The count is also a switch: with 0 the ticket prints no contact or legal lines either.
// SucursalTicket blanks a line at a fixed position, so 112 needs at least 3 lines here and 113 at
// least 2.
int LineasSucursal(int formato)
{
    switch (formato) {
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 66:
    case 102:
    case 103:
    case 106:
    case 110:
        return 3;
    case 50:
    case 51:
    case 65:
    case 67:
    case 69:
    case 107:
    case 108:
    case 113:
        return 4;
    case 101:
    case 104:
        return 5;
    case 105:
        return 6;
    case 112:
        return 7;
    default:
        return 0;
    }
}

// The section name carries the number, so format 112 reads its seven lines from TICKETPOS112. Its
// third line is then blanked whatever the settings hold, as is the second of the four lines of
// 113.
QStringList SucursalTicket(int formato)
{
    QStringList lineas = LineasConfiguradas(Seccion + QString::number(formato), QStringLiteral("SUCURSAL"),
                                            LineasSucursal(formato));
    // These two letterheads are laid out with a blank line of their own.
    if (formato == 112)
        lineas[2] = QString();
    else if (formato == 113)
        lineas[1] = QString();
    return lineas;
}

void ImprimirTicketRegistro(Recordset& datos, const DatosTicketRegistro& t, UnidadesRegistro& u)
{
    auto col = [&](const char* c) -> const Valor& { return datos[QString::fromLatin1(c)]; };
    // The text is built inside the unit, so a column that cannot be read fails there together with
    // its print; fija takes text that is ready beforehand.
    auto linea = [&](const std::function<QString()>& f) { u.UnidadImpresion([&] { Printer.Print(f()); }); };
    auto fija = [&](const QString& s) { u.UnidadImpresion([&] { Printer.Print(s); }); };
    auto negrita = [&](bool b) { u.UnidadImpresion([&] { Printer.FontBold(b); }); };
    auto fuente = [&](const QString& f) { u.UnidadImpresion([&] { Printer.FontName(f); }); };
    const QString blanco = QStringLiteral(" ");

    datos.Primero();
    // The registration document's own currency; quetzales where the data carries none.
    const QString signo = MonedaDelDocumento(datos, QStringLiteral("eMoneda")).signo;
    Decimal total;
    QString res1, res2;
    u.Unidad([&] { total = col("TOTAL").aDecimal(); });
    u.Unidad([&] { res1 = TextoDeValor(col("eRes1")); });
    u.Unidad([&] { res2 = TextoDeValor(col("eRes2")); });
    Printer.TituloDocumento(QStringLiteral("Factura %1-%2").arg(t.serie).arg(t.numero));
    Printer.DocumentoDeRollo(true);

    fuente(FuenteFirma);
    for (const QString& l : LineasConfiguradas(Seccion, QStringLiteral("FIRMA"), 2))
        fija(l);
    fuente(FuenteTicket);
    fija(blanco);

    // Stays 0 for a null format, and LineasSucursal(0) is 0, so such a ticket goes straight on to
    // the customer.
    int formato = 0;
    u.Unidad([&] {
        const Valor& f = col("Formato");
        formato = f.esNulo() ? 0 : int(ValorNumerico(f).parteEntera());
    });
    if (LineasSucursal(formato) > 0) {
        for (const QString& l : SucursalTicket(formato))
            fija(l);
        for (const QString& l : LineasConfiguradas(Seccion, QStringLiteral("CONTACTO"), 2))
            fija(l);
        fija(blanco);
        for (const QString& l : LineasConfiguradas(Seccion, QStringLiteral("LEGAL"), 5))
            fija(l);
        fija(blanco);
    }

    negrita(false);
    linea([&] { return QStringLiteral("Nit Cliente: ") + texto(col("tNit")); });
    linea([&] { return QStringLiteral("Nombre: ") + texto(col("tNombre")); });
    linea([&] { return QStringLiteral("Direccion: ") + texto(col("tDireccion")); });
    linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
    fija(blanco);
    const RespuestaRegistro& r = t.respuesta;
    // Series and number are chosen separately: "N/A" in either answer field puts the invoice's own
    // value in its place. With pIdSerieSat "N/A", serie "A" and pIdSat "5012", the ticket shows
    // series A and number 5012.
    fija(QStringLiteral("Serie: ") + (r.pIdSerieSat != QLatin1String("N/A") ? r.pIdSerieSat : t.serie));
    fija(QStringLiteral("Numero: ") +
         (r.pIdSat != QLatin1String("N/A") ? r.pIdSat : QString::number(t.numero)));
    linea([&] {
        return QStringLiteral("Pedido: ") + texto(col("SERIE_PED")) + u'-' + texto(col("NUMERO_PED"));
    });
    fija(blanco);

    negrita(false);
    fuente(FuenteTicket);
    fija(Guiones);
    for (; !datos.Fin(); datos.Siguiente()) {
        linea([&] {
            return QStringLiteral("CANTIDAD: ") + texto(col("CANTIDAD")) + QStringLiteral("   CODIGO:") +
                   texto(col("IDARTICULO"));
        });
        linea([&] { return texto(col("DESCRIPCION")); });
        // Unlike the other columns, a blank TIPO prints no line at all instead of an empty one.
        u.UnidadImpresion([&] {
            const QString tipo = texto(col("TIPO"));
            if (!tipo.trimmed().isEmpty())
                Printer.Print(tipo);
        });
        linea([&] { return texto(col("EMPAQUE")) + u' ' + texto(col("MEDIDA")); });
        linea([&] {
            return QStringLiteral("P/U: ") + signo + u' ' + importe(col("PRECIO")) +
                   QStringLiteral("  ST/L: ") + signo + u' ' + importe(col("TLINEA"));
        });
        fija(Guiones);
    }
    fija(blanco);

    negrita(true);
    fija(QStringLiteral("Total : ") + signo + Rellenado(FormatoImporte(total), 15, QStringLiteral("I")));
    fija(QStringLiteral("Pago  : ") + signo + Rellenado(t.cobrado, 15, QStringLiteral("I")));
    fija(QStringLiteral("Cambio: ") + signo + Rellenado(t.cambio, 15, QStringLiteral("I")));
    fija(blanco);
    linea([&] { return NumeroALetras(total); });
    fija(blanco);
    fija(blanco);

    negrita(false);
    // The label takes 5 characters, which leaves 35 of a 40-character line; the next pieces start
    // at 35, 75 and 115. A 100-character code prints as 35, 40 and 25 characters and then an empty
    // line, since mid beyond the end gives empty text.
    fija(QStringLiteral("CAE: ") + r.pCae.mid(0, 35));
    fija(r.pCae.mid(35, 40));
    fija(r.pCae.mid(75, 40));
    fija(r.pCae.mid(115, 40));
    u.UnidadImpresion([] { Printer.FontSize(6); });
    fija(blanco);

    negrita(false);
    // The two parts are wrapped as one text, so the second can go on in the line where the first
    // ends.
    for (const QString& pieza : Envolver(res1 + u' ' + res2, AnchoResolucion))
        fija(pieza);
    negrita(false);
    fija(blanco);
    fija(QStringLiteral("Cajero: ") + t.usuario);
    fija(blanco);
    fija(blanco);

    negrita(true);
    fija(QStringLiteral("REVISE BIEN SU MERCADERIA NO SE ACEPTAN"));
    fija(QStringLiteral("  CAMBIOS, RECLAMOS NI DEVOLUCIONES"));
    fija(QString());
    fija(QString());
    fija(QStringLiteral("Califica nuestro servicio"));
    for (const QString& l : LineasConfiguradas(Seccion, QStringLiteral("SERVICIO"), 2))
        fija(l);
    negrita(false);
    u.UnidadImpresion([] { Printer.EndDoc(); });
}

} // namespace tramonta
