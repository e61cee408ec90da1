/*
 * Prints or shows the electronic tax documents of formats 40, 41 and 42, which differ by the
 * VarianteDTE each entry point hands to imprimirDTE. A form gets its data in two ways: texts known
 * beforehand (words, note, voucher sums, users, QR picture) are written on it by name, while the
 * fields bound to columns are filled at each run from the form's Origen. Both ways go through
 * LeerCifrasDTE, so the total in words and the total in figures come from the same arithmetic.
 * Labels, picture and Origen must be in place before the form runs, and a failure while preparing
 * them ends the call with nothing printed.
 */
#include "printformats/FormasSalvador.h"

#include <memory>
#include <vector>

#include "db/Operacion.h"
#include "db/OrigenInforme.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/reports/Rotulos.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// There is no default on purpose of the switch's shape: a new Tipo without a case falls through to
// the empty title, so it needs its own case here as well as in LeerCifrasDTE.
QString titulo(arFormatoDTE::Tipo t)
{
    switch (t) {
    case arFormatoDTE::Tipo::CreditoFiscal:
        return QStringLiteral("COMPROBANTE DE CRÉDITO FISCAL");
    case arFormatoDTE::Tipo::Factura:
        return QStringLiteral("FACTURA");
    case arFormatoDTE::Tipo::Exportacion:
        return QStringLiteral("FACTURA DE EXPORTACIÓN");
    }
    return {};
}

// Bundles what tells one format from another, so that imprimirDTE needs no branch per format
// beyond the tax-credit parts. The entry points at the end of the file fill it by position: keep
// the order of the fields.
struct VarianteDTE {
    arFormatoDTE::Tipo tipo;
    // Option of the form's own read, 9 or 24, used once to fill the labels and again at each run
    // of the form; not to be mixed up with options 6 and 7, which are fixed in the DTE reads.
    int opcion;
    QStringList copias;
    QString tipoDte; // of the DTE the form documents
};

// Unit prices and line amounts with the four decimals the DTE gives them.
const QString PreciosDte = QStringLiteral("#,##0.0000");

} // namespace

// Lays out the whole form in code. A control made with `dato` names the column it takes its value
// from, and that column must exist in the table TablaDeLaForma builds; one made with `rotulo` and
// an empty text waits for imprimirDTE to write it. The control names are looked up as strings, so
// renaming one here breaks its lookup only when the form is used.
arFormatoDTE::arFormatoDTE(Tipo tipo)
    : FormaFactura(QStringLiteral("Documento tributario electrónico")), tipo_(tipo)
{
    using namespace rotulos;
    // The full width used below is 10800: the rules, the column band and the right edge of the
    // frame (6840 + 3960) all end there.
    Margenes = {720, 720, 720, 720};
    // Decides whether the four tax rows and the promissory note exist at all. imprimirDTE derives
    // the same condition from the variant before it touches those labels, and the two must agree.
    const bool pagare = tipo == Tipo::CreditoFiscal;

    // The issuer, the document and the customer, with the column titles: on every page, so that a
    // page read alone still says which document it belongs to. The issuer and the customer are those
    // the DTE names, from its own header read.
    Seccion& gh = PageHeader;
    // Leaves room for the column titles, whose band starts at 3000 and is 300 high, plus 120
    // before the first line. Anything added below the band needs this raised.
    gh.Height = 3420;
    RotuladorFormas.dato(gh, "fEmisor", 0, 0, 6600, 500, "RazonSocial", {}, {11, true});
    RotuladorFormas.dato(gh, "fDireccion", 0, 540, 6600, 260, "DireccionRS");
    RotuladorFormas.rotulo(gh, "lNit", 0, 840, 600, 240, QStringLiteral("NIT:"), {9, true});
    RotuladorFormas.dato(gh, "fNit", 600, 840, 2400, 240, "nit");
    RotuladorFormas.rotulo(gh, "lNrc", 3000, 840, 600, 240, QStringLiteral("NRC:"), {9, true});
    RotuladorFormas.dato(gh, "fNrc", 3600, 840, 2400, 240, "nrc");

    // The frame spans 6840 to 10800 and is 1140 high; the three labels placed in it start at 6900
    // and the lowest ends at 840 + 280 = 1120, just inside.
    Caja& marco = gh.AgregarCaja(QStringLiteral("bDocumento"), 6840, 0, 3960, 1140);
    (void)marco;
    RotuladorFormas
        .rotulo(gh, "lDte", 6900, 60, 3840, 240, QStringLiteral("DOCUMENTO TRIBUTARIO ELECTRÓNICO"),
                {8, true})
        .Alignment = Alineacion::Centro;
    // Two lines: "COMPROBANTE DE CRÉDITO FISCAL" does not fit the frame's width in one.
    RotuladorFormas.rotulo(gh, "lTitulo", 6900, 290, 3840, 540, titulo(tipo), {11, true}).Alignment =
        Alineacion::Centro;
    // Empty here because it changes with each copy: ImprimirCopias is given this label's name and
    // writes the copy's text in it before each run. In the viewer it stays blank.
    EtiquetaInforme& original =
        RotuladorFormas.rotulo(gh, "lblOriginal", 6900, 840, 3840, 280, QString(), {10, true});
    original.Alignment = Alineacion::Centro;

    RotuladorFormas.rotulo(gh, "lCodigo", 0, 1260, 2100, 240, QStringLiteral("Código de generación:"),
                           {9, true});
    // The generation code and, further down, the date are not among the DTE's figures; they reach
    // the table as columns taken over from the form's own read.
    RotuladorFormas.dato(gh, "fCodigo", 2100, 1260, 5000, 240, "IdDocumento");
    RotuladorFormas.rotulo(gh, "lControl", 0, 1500, 2100, 240, QStringLiteral("Número de control:"),
                           {9, true});
    RotuladorFormas.dato(gh, "fControl", 2100, 1500, 5000, 240, "Control");
    RotuladorFormas.rotulo(gh, "lFecha", 0, 1740, 2100, 240, QStringLiteral("Fecha de emisión:"), {9, true});
    RotuladorFormas.dato(gh, "fFecha", 2100, 1740, 3000, 240, "Fecha", QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    RotuladorFormas.rotulo(gh, "lSerie", 7200, 1260, 1200, 240, QStringLiteral("Serie:"), {9, true});
    RotuladorFormas.dato(gh, "fSerie", 8400, 1260, 2400, 240, "Serie");
    RotuladorFormas.rotulo(gh, "lNumero", 7200, 1500, 1200, 240, QStringLiteral("Número:"), {9, true});
    RotuladorFormas.dato(gh, "fNumero", 8400, 1500, 2400, 240, "Numero");

    gh.AgregarLinea(QStringLiteral("lnCliente"), 0, 2040, 10800, 2040);
    RotuladorFormas.rotulo(gh, "lCliente", 0, 2100, 1500, 240, QStringLiteral("Cliente:"), {9, true});
    RotuladorFormas.dato(gh, "fCliente", 1500, 2100, 9300, 240, "reNombre");
    RotuladorFormas.rotulo(gh, "lDirCliente", 0, 2340, 1500, 240, QStringLiteral("Dirección:"), {9, true});
    RotuladorFormas.dato(gh, "fDirCliente", 1500, 2340, 9300, 240, "reDireccion");
    RotuladorFormas.rotulo(
        gh, "lNitCliente", 0, 2580, 1500, 240,
        tipo == Tipo::CreditoFiscal ? QStringLiteral("NIT / NRC:") : QStringLiteral("Documento:"), {9, true});
    // No read returns this column: LeerCifrasDTE composes it, as NIT and NRC joined for the
    // tax-credit voucher and as a single document number for the others, which is why the label
    // beside it changes too.
    RotuladorFormas.dato(gh, "fNitCliente", 1500, 2580, 9300, 240, "DocumentoReceptor");

    // The title positions below are repeated in the detail fields (60, 1440, 7300 and 9000 with
    // the same widths), so a column moved in one place has to be moved in the other.
    Caja& cab = gh.AgregarCaja(QStringLiteral("bColumnas"), 0, 3000, 10800, 300);
    cab.BackColor = QColor(225, 225, 225);
    RotuladorFormas.rotulo(gh, "lCantidad", 60, 3030, 1200, 240, QStringLiteral("Cantidad"), {9, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.rotulo(gh, "lDescripcion", 1440, 3030, 5800, 240, QStringLiteral("Descripción"),
                           {9, true});
    RotuladorFormas.rotulo(gh, "lPrecio", 7300, 3030, 1600, 240, QStringLiteral("Precio unitario"), {9, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.rotulo(gh, "lVenta", 9000, 3030, 1740, 240, QStringLiteral("Ventas"), {9, true})
        .Alignment = Alineacion::Derecha;

    // The lines as the DTE states them (precioUni, ventaGravada): without the tax on a tax-credit
    // voucher.
    Detail.Height = 260;
    // Each field starts at 10 and is 240 high, ending at 250 within the 260 of the section; that
    // height sets the spacing of the printed lines.
    RotuladorFormas.dato(Detail, "fCant", 60, 10, 1200, 240, "Cantidad").Alignment = Alineacion::Derecha;
    RotuladorFormas.dato(Detail, "fDesc", 1440, 10, 5800, 240, "Descripcion");
    RotuladorFormas.dato(Detail, "fPrecio", 7300, 10, 1600, 240, "precioUni", PreciosDte).Alignment =
        Alineacion::Derecha;
    // The column keeps this name for the three formats; what it holds is the line's quantity times
    // the unit price chosen for the format, worked out in LeerCifrasDTE.
    RotuladorFormas.dato(Detail, "fLinea", 9000, 10, 1740, 240, "ventaGravada", PreciosDte).Alignment =
        Alineacion::Derecha;

    // Totals, the amount in words, the QR code and the operations; the note on a tax-credit voucher,
    // whose totals are its sum of sales, the VAT, the subtotal, the VAT perceived and the total.
    Seccion& grupo = AgregarGrupo(QStringLiteral("ghDocumento"), QStringLiteral("gfDocumento"));
    // The group is there for its footer, which carries the totals after the lines, so its header
    // takes no height.
    grupo.Height = 0;
    Seccion& gf = Pie(grupo);
    // With the note, the lowest control is the signature caption, ending at 4880 + 220 = 5100.
    // Without it, the QR picture ends lowest, at 720 + 1800 = 2520, and 3000 is enough.
    gf.Height = pagare ? 5100 : 3000;
    gf.AgregarLinea(QStringLiteral("lnTotal"), 0, 60, 10800, 60);
    double y = 120;
    if (pagare) {
        // Each entry gives both control names by prefix: "Iva" makes the caption lIva and the
        // amount fIva. LlenarTotalesCreditoFiscal looks up the f names, so the two lists change
        // together.
        const std::pair<const char*, const char*> filas[] = {
            {"Sumas", "SUMAS"},
            {"Iva", "13% IVA"},
            {"SubTotal", "SUB-TOTAL"},
            {"Percibido", "IVA PERCIBIDO"},
        };
        for (const auto& [nombre, texto] : filas) {
            // Held in variables so that the characters constData points to live until the calls
            // below have used them.
            const QByteArray rotulo = QByteArray("l") + nombre;
            const QByteArray campo = QByteArray("f") + nombre;
            RotuladorFormas
                .rotulo(gf, rotulo.constData(), 7000, y, 1900, 260, QString::fromUtf8(texto), {9, true})
                .Alignment = Alineacion::Derecha;
            // Despite the f these are plain labels with no column: their amounts are written once
            // before the run, unlike fTotal below, which is bound to totalPagar.
            RotuladorFormas.rotulo(gf, campo.constData(), 9000, y, 1740, 260, QString(), 9).Alignment =
                Alineacion::Derecha;
            // From 120, four rows of 260 leave y at 1160 for the total, which ends at 1440. That
            // is exactly where the "Emitida por" row starts, whose text reaches 7500 and so under
            // the totals' captions: one more row here would overlap it.
            y += 260;
        }
    }
    RotuladorFormas
        .rotulo(gf, "lTotal", pagare ? 7000 : 7300, y, pagare ? 1900 : 1600, 280, QStringLiteral("TOTAL US$"),
                {10, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.dato(gf, "fTotal", 9000, y, 1740, 280, "totalPagar", Montos, {10, true});
    // The words stay left of the totals (width 6800 against captions from 7000) and end at 600,
    // above the QR picture at 720.
    RotuladorFormas.rotulo(gf, "lLetras", 0, 120, 6800, 480, QString(), {9, true});

    // The picture itself is set by imprimirDTE under this name, before the form runs.
    Imagen& qr = gf.AgregarImagen(QStringLiteral("QRCode"), 0, 720, 1800, 1800);
    (void)qr;
    RotuladorFormas.rotulo(
        gf, "lConsulta", 1980, 780, 4900, 480,
        QStringLiteral("Consulte la validez de este documento en el portal del Ministerio de Hacienda "
                       "leyendo el código QR."),
        8);
    RotuladorFormas.rotulo(gf, "lEmitida", 1980, 1440, 1300, 240, QStringLiteral("Emitida por:"), {8, true});
    // lblOInicial names who issued the document and when, from the document's own row; lblOActual
    // below names who makes this printout, which differs only in the viewer.
    RotuladorFormas.rotulo(gf, "lblOInicial", 3300, 1440, 4200, 240, QString(), 8);
    RotuladorFormas.rotulo(gf, "lImpresa", 1980, 1680, 1300, 240, QStringLiteral("Impresa por:"), {8, true});
    RotuladorFormas.rotulo(gf, "lblOActual", 3300, 1680, 4200, 240, QString(), 8);

    if (pagare) {
        RotuladorFormas.rotulo(gf, "lTituloPagare", 0, 2700, 10800, 260, QStringLiteral("PAGARÉ"), {10, true})
            .Alignment = Alineacion::Centro;
        // The date line, the text of the note and the other controls in this block exist only on
        // the tax-credit voucher; looking them up on another form would find nothing.
        RotuladorFormas.rotulo(gf, "lFechaPagare", 0, 3000, 10800, 240, QString(), 9);
        // Room for six lines: the note with names of 100 characters each.
        RotuladorFormas.rotulo(gf, "lPagare", 0, 3270, 10800, 1320, QString(), 9).Alignment =
            Alineacion::Izquierda;
        gf.AgregarLinea(QStringLiteral("lnFirma"), 6600, 4860, 10800, 4860);
        RotuladorFormas.rotulo(gf, "lFirma", 6600, 4880, 4200, 220, QStringLiteral("FIRMA DEL CLIENTE"), 8)
            .Alignment = Alineacion::Centro;
    }

    // "página n de m" at the foot of every page.
    PageFooter.Height = 300;
    RotuladorFormas.rotulo(PageFooter, "lPagina", 8300, 40, 760, 240, QStringLiteral("página"), 8).Alignment =
        Alineacion::Derecha;
    // Bound to no column: the value comes from SummaryType, here the number of the page and in
    // fPaginas the total of pages.
    Campo& pagina = RotuladorFormas.dato(PageFooter, "fPagina", 9090, 40, 300, 240, "", {}, 8);
    pagina.SummaryType = Campo::Resumen::NumeroPagina;
    pagina.Alignment = Alineacion::Centro;
    RotuladorFormas.rotulo(PageFooter, "lDe", 9390, 40, 240, 240, QStringLiteral("de"), 8).Alignment =
        Alineacion::Centro;
    Campo& total = RotuladorFormas.dato(PageFooter, "fPaginas", 9630, 40, 300, 240, "", {}, 8);
    total.SummaryType = Campo::Resumen::TotalPaginas;
    total.Alignment = Alineacion::Centro;
}

// Composes the link from the configured base, the generation code as it stands and the day of
// issue as year-month-day with two-digit month and day; the time of `fecha` is dropped. The path
// begins with its own slash, so the configured base should not end in one.
QString EnlaceConsultaDTE(const QString& idDocumento, const QDateTime& fecha)
{
    const QString base = LeerIni(Sesion.ArchivoIni, QStringLiteral("FESV"), QStringLiteral("CONSULTAPUBLICA"),
                                 QStringLiteral("https://admin.factura.gob.sv"));
    return base + QStringLiteral("/consultaPublica?ambiente=01&codGen=") + idDocumento +
           QStringLiteral("&fechaEmi=") + fecha.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The length of the list is the number of copies printed: four here, three for the other two
// formats. The text before the dash is the copy's rank and the text after it its holder, and the
// holders are not in the same order in each format.
QStringList CopiasFormato40()
{
    return {QStringLiteral("ORIGINAL - CLIENTE"), QStringLiteral("DUPLICADO - EMISOR"),
            QStringLiteral("TRIPLICADO - CLIENTE"), QStringLiteral("CUADRUPLICADO - ARCHIVO")};
}

QStringList CopiasFormato41()
{
    return {QStringLiteral("ORIGINAL - EMISOR"), QStringLiteral("DUPLICADO - CLIENTE"),
            QStringLiteral("TRIPLICADO - CONTABILIDAD")};
}

QStringList CopiasFormato42()
{
    return {QStringLiteral("ORIGINAL - CLIENTE"), QStringLiteral("DUPLICADO - EMISOR"),
            QStringLiteral("TRIPLICADO - CONTABILIDAD")};
}

namespace
{

// What the form prints of its DTE: each line's unit price and amount, the document's sums, its issuer
// and receiver, as the DTE states them, from the reads the DTE is built from (the items of
// qorGetFESalvador 7 and its header, 6): exact sums rounded once, half to even.
struct CifrasDTE {
    // Price and amount arrive here already rounded to four decimals, each on its own; the quantity
    // is as read. The description stays a Valor so that a Null can still be told apart when the
    // row is built.
    struct Linea {
        Decimal cantidad;
        Valor descripcion;
        Decimal precioUni;
        Decimal venta;
    };
    // In the order the items read returns them, which is also the order they print in.
    std::vector<Linea> lineas;
    Decimal sumas;     // totalGravada
    Decimal iva;       // the VAT of tributos
    Decimal subTotal;  // montoTotalOperacion
    // Rounded to two decimals when read, before it enters the total. The consumer invoice sets it
    // back to zero and the export total does not include it.
    Decimal percibido; // ivaPerci1
    Decimal total;     // totalPagar
    // The issuer and the receiver as the DTE states them.
    QString razonSocial, direccionRS, nit, nrc, control;
    QString receptor, direccionReceptor, documentoReceptor;
};

// Takes a numeric column that must have a value. A Null raises an error naming the column instead
// of counting as zero, so an incomplete document stops the form rather than printing a total that
// is too low.
Decimal numeroDe(const Recordset& rs, const char* columna)
{
    const Valor& v = rs[QString::fromLatin1(columna)];
    if (v.esNulo())
        throw ErrorBaseDatos(QStringLiteral("La columna '%1' no tiene valor").arg(QLatin1String(columna)));
    return v.aDecimal();
}

// The header read takes the DTE type as well as series and number; the type is the variant's
// tipoDte ("03", "01" or "11"). The items read below does not ask for it.
Comando lecturaEncabezadoDTE(const QString& serie, long long numero, const QString& tipoDte)
{
    return Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
        .Param(QStringLiteral("@Opcion"), 6)
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero)
        .Param(QStringLiteral("@TipoDTE"), tipoDte);
}

Comando lecturaArticulosDTE(const QString& serie, long long numero)
{
    return Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
        .Param(QStringLiteral("@Opcion"), 7)
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero);
}

// Throws ErrorBaseDatos: a failed read, a header with no row, a Null amount.
CifrasDTE LeerCifrasDTE(Operacion& op, const QString& serie, long long numero, const VarianteDTE& v)
{
    // This function runs once while the labels are prepared and again at each run of the form;
    // keeping every rounding here is what makes both results agree for the same data.
    Recordset encabezado = op.Ejecutar(lecturaEncabezadoDTE(serie, numero, v.tipoDte));
    if (encabezado.Fin())
        throw ErrorBaseDatos(QStringLiteral("No se encontraron los datos del documento electrónico %1-%2")
                                 .arg(serie)
                                 .arg(numero));
    CifrasDTE c;
    // redondeadoPar sends an exact half to the even neighbour: 0.125 becomes 0.12 and 0.135
    // becomes 0.14.
    c.percibido = numeroDe(encabezado, "Percepcion").redondeadoPar(2);
    c.razonSocial = encabezado["RazonSocial"].textoONada();
    c.direccionRS = encabezado["DireccionRS"].textoONada();
    c.nit = encabezado["nit"].textoONada();
    c.nrc = encabezado["nrc"].textoONada();
    c.control = encabezado["Control"].textoONada();
    c.receptor = encabezado["reNombre"].textoONada();
    c.direccionReceptor = encabezado["reDireccion"].textoONada();
    if (v.tipo == arFormatoDTE::Tipo::CreditoFiscal) {
        // A tax-credit voucher's receiver is named by its NIT and NRC, the others by their document.
        c.documentoReceptor = encabezado["reNit"].textoONada();
        // The separator is added only when there is an NRC, so a receiver without one shows the
        // NIT alone, with no trailing slash.
        const QString nrc = encabezado["reNrc"].textoONada();
        if (!nrc.isEmpty())
            c.documentoReceptor += QStringLiteral(" / ") + nrc;
    } else {
        c.documentoReceptor = encabezado["FENumeroDocumento"].textoONada();
    }
    // Picks the unit price each line shows: Precio on the tax-credit voucher, Precio_Final on the
    // other two.
    const bool neto = v.tipo == arFormatoDTE::Tipo::CreditoFiscal;
    // Running sums kept exact; they are rounded only in the switch below. Rounding inside the loop
    // would let the lines' rounding differences pile up in the total.
    Decimal final_, neto_, impuesto;
    for (Recordset rs = op.Ejecutar(lecturaArticulosDTE(serie, numero)); !rs.Fin(); rs.Siguiente()) {
        const Decimal cantidad = numeroDe(rs, "Cantidad");
        const Decimal precioFinal = numeroDe(rs, "Precio_Final");
        const Decimal precio = numeroDe(rs, "Precio");
        const Decimal unitario = neto ? precio : precioFinal;
        // The amount is computed from the exact unit price, not from the rounded one that prints
        // beside it. Quantity 3 at 0.33333 shows a price of 0.3333 and an amount of 1.0000 (from
        // 0.99999), where 3 times the printed price would give 0.9999.
        c.lineas.push_back({cantidad, rs[QStringLiteral("Descripcion")], unitario.redondeadoPar(4),
                            (cantidad * unitario).redondeadoPar(4)});
        final_ += cantidad * precioFinal;
        neto_ += cantidad * precio;
        impuesto += cantidad * numeroDe(rs, "Impuesto");
    }
    // All the sums were gathered whatever the type; each case takes those its document states.
    // Document without items reaches this point with zero sums and no lines.
    switch (v.tipo) {
    case arFormatoDTE::Tipo::CreditoFiscal:
        c.sumas = neto_.redondeadoPar(2);
        c.iva = impuesto.redondeadoPar(2);
        // Rounds the exact sum and not the two rounded parts. With 10.004 net and 1.304 of tax the
        // form shows 10.00 and 1.30, but the subtotal is 11.308 rounded, 11.31; it may differ by a
        // cent from adding the printed figures.
        c.subTotal = (neto_ + impuesto).redondeadoPar(2);
        c.total = (neto_ + impuesto + c.percibido).redondeadoPar(2);
        break;
    case arFormatoDTE::Tipo::Factura:
        // No perception on a consumer invoice, as its DTE charges none.
        c.percibido = Decimal();
        c.sumas = final_.redondeadoPar(2);
        // The total adds net prices and tax rather than using the sum of final prices, which goes
        // to `sumas` alone.
        c.subTotal = c.total = (neto_ + impuesto).redondeadoPar(2);
        break;
    case arFormatoDTE::Tipo::Exportacion:
        // The three figures are one and the same here, the net sum: the tax gathered in the loop
        // does not enter.
        c.sumas = c.subTotal = c.total = neto_.redondeadoPar(2);
        break;
    }
    return c;
}

// Only for a form built as CreditoFiscal, the one whose constructor creates these four labels.
void LlenarTotalesCreditoFiscal(arFormatoDTE& forma, const CifrasDTE& c)
{
    forma.etiqueta(QStringLiteral("fSumas")).Text = FormatoImporte(c.sumas);
    forma.etiqueta(QStringLiteral("fIva")).Text = FormatoImporte(c.iva);
    forma.etiqueta(QStringLiteral("fSubTotal")).Text = FormatoImporte(c.subTotal);
    forma.etiqueta(QStringLiteral("fPercibido")).Text = FormatoImporte(c.percibido);
}

// The rows the form runs on: one per line of the DTE, with its quantity, description, unit price
// and amount, the document's total, series and number, its issuer and receiver, and the columns of
// the form's own read (its first row).
TablaDatos TablaDeLaForma(const Recordset& lectura, const CifrasDTE& c, const QString& serie,
                          long long numero)
{
    // The first fifteen columns, in the same order as the cells of `fila` below. The table pairs
    // them by position, so a column added here needs its cell at the same place there.
    QStringList columnas{
        QStringLiteral("Cantidad"),     QStringLiteral("Descripcion"), QStringLiteral("precioUni"),
        QStringLiteral("ventaGravada"), QStringLiteral("totalPagar"),  QStringLiteral("Serie"),
        QStringLiteral("Numero"),       QStringLiteral("RazonSocial"), QStringLiteral("DireccionRS"),
        QStringLiteral("nit"),          QStringLiteral("nrc"),         QStringLiteral("Control"),
        QStringLiteral("reNombre"),     QStringLiteral("reDireccion"), QStringLiteral("DocumentoReceptor")};
    const TablaDatos propia = TablaDesde(lectura);
    std::vector<int> tomadas;
    // A column of the form's own read is skipped when its name is already taken, whatever its
    // letter case: its RAZONSOCIAL gives way to the DTE's RazonSocial. As the list grows during
    // the loop, a name repeated within the own read is taken once.
    for (int i = 0; i < propia.Columnas().size(); ++i)
        if (!columnas.contains(propia.Columnas()[i], Qt::CaseInsensitive)) {
            columnas << propia.Columnas()[i];
            tomadas.push_back(i);
        }
    std::vector<std::vector<Dato>> filas;
    // The values of the document as a whole are repeated in every row, so that header and footer
    // fields find them whichever row is current. A DTE without lines gives a table with columns
    // and no rows.
    for (const CifrasDTE::Linea& l : c.lineas) {
        std::vector<Dato> fila{Dato(l.cantidad),
                               l.descripcion.esNulo() ? Dato() : Dato(l.descripcion.aTexto()),
                               Dato(l.precioUni),
                               Dato(l.venta),
                               Dato(c.total),
                               Dato(serie),
                               Dato(QString::number(numero)),
                               Dato(c.razonSocial),
                               Dato(c.direccionRS),
                               Dato(c.nit),
                               Dato(c.nrc),
                               Dato(c.control),
                               Dato(c.receptor),
                               Dato(c.direccionReceptor),
                               Dato(c.documentoReceptor)};
        // Row 0 supplies these cells for every line, so the own read must have a row; imprimirDTE
        // has already turned away a document without one. The order is that in which the names
        // were appended.
        for (int k : tomadas)
            fila.push_back(propia.Valor(0, k));
        filas.push_back(std::move(fila));
    }
    return TablaDatos(columnas, std::move(filas));
}

// The form's data control: its own read and the DTE's, at each run.
OrigenDatos OrigenDeLaForma(const QString& serie, long long numero, const VarianteDTE& v, Comando lectura)
{
    // Captures copies, not references: on the viewer path the form outlives imprimirDTE, and with
    // it the arguments this was built from.
    return [serie, numero, v, lectura = std::move(lectura)]() -> TablaDatos {
        // Thrown after the operation has ended: the layout shows the failure with the cursor back.
        QString fallo;
        {
            Operacion op;
            // The failure to open has been told to the user already, so the exception raised is
            // the kind that marks it as shown, and not one with a text to show again.
            if (!op.Abierta())
                throw ErrorDatosInforme::Mostrado();
            try {
                const Recordset propia = op.Ejecutar(lectura);
                return TablaDeLaForma(propia, LeerCifrasDTE(op, serie, numero, v), serie, numero);
            } catch (const ErrorBaseDatos& e) {
                // The message is copied out because the exception ends with this handler, while
                // the throw has to wait until `op` is destroyed. The throw below is reached only
                // this way, since a good read returns from inside the block.
                fallo = e.mensaje();
            }
        }
        throw ErrorDatosInforme(fallo);
    };
}

Comando lecturaDTE(int opcion, const QString& serie, long long numero)
{
    return Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
        .Param(QStringLiteral("@Opcion"), opcion)
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero);
}

// Prepares one form and sends it to the printer or the viewer. Reads come first, then the user
// labels, the QR picture and the Origen, and the run comes last; each step that fails returns at
// once, and the unique_ptr then frees the form.
void imprimirDTE(const QString& serie, long long numero, const Decimal& pago, const VarianteDTE& v)
{
    auto forma = std::make_unique<arFormatoDTE>(v.tipo);
    // The PDF printer names its file after it.
    forma->Caption = QStringLiteral("Documento tributario electrónico %1-%2").arg(serie).arg(numero);
    const QString impresora = LeerIni(Sesion.ArchivoIni, serie, QStringLiteral("PRNFACTURAS"), QString());
    const bool imprimir = pago == Decimal(1);
    const bool pagare = v.tipo == arFormatoDTE::Tipo::CreditoFiscal;

    QString enlace;
    QString inicial;
    // The result says whether the read went through. The link and the issuing user are carried out
    // in the outer variables, so the QR code is drawn and the server asked for the time after this
    // operation has ended.
    const bool leido = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(lecturaDTE(v.opcion, serie, numero));
        if (rs.Fin())
            return op.MostrarError(
                QStringLiteral("No se encontro el documento %1-%2").arg(serie).arg(numero));
        // One date serves three places: the link in the QR code, the date of the note and the
        // issuing line.
        const QDateTime fecha = rs["Fecha"].aFechaHora();
        enlace = EnlaceConsultaDTE(rs["IdDocumento"].aTexto(), fecha);
        const CifrasDTE cifras = LeerCifrasDTE(op, serie, numero, v);
        // The words say the total the form prints, the DTE's, as its totalLetras does.
        const Decimal& total = cifras.total;
        forma->etiqueta(QStringLiteral("lLetras")).Text =
            QStringLiteral("SON: ") + NumeroALetras(total) + QStringLiteral(" DOLARES");
        // The names and the due date come from the form's own row and not from the DTE header;
        // only the amount is the DTE's total, the same as in "SON:".
        if (pagare) {
            forma->etiqueta(QStringLiteral("lPagare")).Text =
                QStringLiteral("YO, ") + rs["tNombre"].aTexto() +
                QStringLiteral(" PAGARE EN ESTA CIUDAD, A LA ORDEN DE ") + rs["RAZONSOCIAL"].aTexto() +
                QStringLiteral(" POR MERCADERIAS Y/O SERVICIOS RECIBIDOS EN ESTA FECHA, LA CANTIDAD DE ") +
                NumeroALetras(total) + QStringLiteral(" DOLARES, EL DIA ") +
                FechaLarga(rs["VENCE"].aFechaHora()).toUpper() +
                QStringLiteral(" SEGUN EL CREDITO FISCAL PRESENTE, EN CASO DE MORA RECONOCERE EL COBRO DE 2% "
                               "DE INTERES MENSUAL");
            forma->etiqueta(QStringLiteral("lFechaPagare")).Text =
                QStringLiteral("SAN SALVADOR, ") + FechaLarga(fecha).toUpper();
        }
        if (pagare)
            LlenarTotalesCreditoFiscal(*forma, cifras);
        inicial = rs["Usuario"].aTexto() + QStringLiteral("  ") + FormatoFechaHora(fecha);
    });
    if (!leido)
        return;
    forma->etiqueta(QStringLiteral("lblOInicial")).Text = inicial;
    // A printed form carries the issuing user and time in both lines. One opened in the viewer
    // names the session's user and the server's present time instead.
    if (imprimir) {
        forma->etiqueta(QStringLiteral("lblOActual")).Text = inicial;
    } else {
        try {
            // HoraServidor throws FallaMostrada when the server gives no valid date; that failure
            // counts as already shown, so the handler leaves without a second message.
            forma->etiqueta(QStringLiteral("lblOActual")).Text =
                Sesion.IdUsuario + QStringLiteral("  ") + HoraServidor();
        } catch (const FallaMostrada&) {
            return;
        }
    }

    // A code that cannot be made would leave the document without its proof of validity.
    const QImage qr = ImagenQR(enlace);
    if (qr.isNull()) {
        MensajeError(QStringLiteral("No se pudo generar el codigo QR del documento %1-%2; no se imprime.")
                         .arg(serie)
                         .arg(numero));
        return;
    }
    forma->imagen(QStringLiteral("QRCode")).Picture = qr;
    // The table is not read yet: the form calls this at each run, so every copy reads the document
    // afresh.
    forma->Origen = OrigenDeLaForma(serie, numero, v, lecturaDTE(v.opcion, serie, numero));

    if (imprimir) {
        // The name read at the start goes through ImpresoraDeSerie, which settles an empty name or
        // one not installed before the first copy is made.
        forma->DeviceName = ImpresoraDeSerie(serie, impresora);
        ImprimirCopias(*forma, QStringLiteral("lblOriginal"), v.copias);
        return;
    }
    forma->etiqueta(QStringLiteral("lblOriginal")).Text = QString();
    // The viewer path runs the form once and then hands it over; after the move `forma` is empty
    // and MostrarForma's side decides when it is freed.
    forma->Restart();
    MostrarForma(std::move(forma));
}

} // namespace

// Option 9 serves this format and 41 alike; what sets them apart is the Tipo, the copies and the
// DTE type.
void ImprimirFormato40(const QString& serie, long long numero, const Decimal& pago)
{
    imprimirDTE(serie, numero, pago,
                {arFormatoDTE::Tipo::CreditoFiscal, 9, CopiasFormato40(), QStringLiteral("03")});
}

void ImprimirFormato41(const QString& serie, long long numero, const Decimal& pago)
{
    imprimirDTE(serie, numero, pago,
                {arFormatoDTE::Tipo::Factura, 9, CopiasFormato41(), QStringLiteral("01")});
}

// The one format with an own read of its own, option 24; that read must also return the columns
// imprimirDTE asks for by name: Fecha, IdDocumento and Usuario.
void ImprimirFormato42(const QString& serie, long long numero, const Decimal& pago)
{
    imprimirDTE(serie, numero, pago,
                {arFormatoDTE::Tipo::Exportacion, 24, CopiasFormato42(), QStringLiteral("11")});
}

} // namespace tramonta
