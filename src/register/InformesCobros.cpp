/*
 * Lays out three reports of cash-desk collections and hands out one long-lived instance of each.
 * The constructors place labels, data-bound fields and lines in the report's sections once,
 * sharing helpers for the heading, the page footer and the grey column titles. At run time the row
 * colour of the first report is alternated, and the totals of the invoice report are moved when it
 * is exported. As an instance is kept between runs, whatever a run changes is set again in
 * ReportStart.
 */
#include "register/InformesCobros.h"

#include <initializer_list>
#include <memory>

#include "platform/reports/Rotulos.h"

namespace tramonta
{

// The reports are built on first request, not as statics, so this text exists before pieDePagina
// reads it. A report requested while another file's statics are being initialized could lose that
// guarantee.
const QString AvisoDerechos = QStringLiteral("Tramonta Caja. Todos los derechos reservados.");

namespace
{

constexpr const char* Narrow = "Arial Narrow";
const QColor GrisClaro(0xE0, 0xE0, 0xE0);
// Sizes in points, in Arial unless a call names another face.
constexpr rotulos::Rotulador cobros{10, "Arial"};

// Logo, company name, title, range and kind texts (the screen sets them) and the export marker.
void cabecera(Seccion& rh, double x, double y, const QString& titulo, double marcadorX, double marcadorY)
{
    // Left at 0 in the first report; the other two look the image up as "LogCorp" and move it, so
    // the name must match theirs.
    rh.AgregarImagen(QStringLiteral("LogCorp"), 0, y, 1440, 1440); // the caller places it
    // Four boxes 360 high are stacked without gaps from `y`, so the report header needs at least
    // `y` + 1440. With `y` = 90 they start at 90, 450, 810 and 1170 and end at 1530, inside the
    // 1590 of the invoice report.
    cobros.rotulo(rh, "NomCorp", x, y, 7920, 360, QString(), {14.5, true, Narrow}, Alineacion::Centro);
    cobros.rotulo(rh, "lReporte", x, y + 360, 7920, 360, titulo, {14.5, false, Narrow}, Alineacion::Centro);
    // The screen's texts stand: the layout prints them as set before the run.
    cobros.dato(rh, "lRangos", x, y + 720, 7920, 360, "", {}, 12, Alineacion::Centro);
    cobros.dato(rh, "lTipo", x, y + 1080, 7920, 360, "", {}, 12, Alineacion::Centro);
    EtiquetaInforme& marca =
        cobros.rotulo(rh, "Exported", marcadorX, marcadorY, 270, 360, QStringLiteral("0"));
    // White text keeps the marker in the layout without it showing on white paper.
    marca.ForeColor = Qt::white;
}

// Report date, user, "PAGINA: n DE: m" and the rights notice; positions from the first field's.
// The notice is `Label10` in the collections report and `Label11` in the by-register ones, whose
// report footers have a `Label10` of their own.
void pieDePagina(Seccion& pf, double x, double y, bool conImagen, double imagenX, double imagenY,
                 double avisoX, double avisoY, const char* aviso = "Label10")
{
    using namespace rotulos;
    // Without the image its two coordinates are ignored; the invoice report passes zeros.
    if (conImagen)
        pf.AgregarImagen(QStringLiteral("Image2"), imagenX, imagenY, 1080, 360);
    // The notice has coordinates of its own; `x` and `y` place only what pieConFecha adds below.
    cobros.rotulo(pf, aviso, avisoX, avisoY, 3150, 180, AvisoDerechos, 4);
    // These names are the same in each report, and the reports number their own controls around
    // them: the invoice report goes from Label10 to Label17, and its detail starts at Field14.
    pieConFecha(pf, x, y, "Field13", {"Label15", "Field11", "Label16", "Field12"}, "Line6");
}

// Column titles in bold on grey, 180 down and 270 high.
struct Titulo {
    const char* nombre;
    double left, width;
    // Read as Latin-1, so plain ASCII is expected here: an accented letter stored as UTF-8 would
    // print as two wrong characters.
    const char* texto;
};
// The section must be at least 450 high (180 + 270) to hold the titles; the two callers give it
// 480 and 510.
void titulosGrises(Seccion& s, double tamano, std::initializer_list<Titulo> titulos)
{
    using namespace rotulos;
    for (const Titulo& t : titulos)
        gris(cobros.rotulo(s, t.nombre, t.left, 180, t.width, 270, QString::fromLatin1(t.texto),
                           {tamano, true}));
}

// The first report lists ReportFooter in `ocultas`; the other two leave it out, and their footers
// hold the totals by means of payment.
ConfigExportacion exportacion(const char* herramienta, QStringList ocultas, const char* tipo,
                              const QString& nombre)
{
    // Filled by position. Three of the four values are QString, so swapping two of them would
    // still compile.
    return {QString::fromLatin1(herramienta), std::move(ocultas), QString::fromLatin1(tipo), nombre};
}

} // namespace

// ---------------------------------------------------------------------------------------------

arRep_CobrosCaja::arRep_CobrosCaja()
    : InformeExportable(QStringLiteral("Reporte de Cobros de Caja"),
                        exportacion("Excel",
                                    {QStringLiteral("ReportHeader"), QStringLiteral("PageHeader"),
                                     QStringLiteral("ReportFooter"), QStringLiteral("PageFooter")},
                                    "Archivo de Excel (*.xls)", QStringLiteral("Reporte de Cobros de Caja")))
{
    using namespace rotulos;
    PrintWidth = 10800;
    ReportHeader.Height = 1545;
    cabecera(ReportHeader, 1440, 0, QStringLiteral("REPORTE DE COBROS DE CAJA"), 9720, 450);

    PageHeader.Height = 0;

    Seccion& gh =
        AgregarGrupo(QStringLiteral("ghAgrupa"), QStringLiteral("gfAgrupa"), QStringLiteral("CAJA"));
    gh.Height = 750;
    gris(cobros.rotulo(gh, "lblAgrupa", 0, 0, 1440, 270, QStringLiteral("CAJA"), {8.5, true}));
    cobros.dato(gh, "fAgrupa", 1440, 0, 9360, 270, "CAJA", {}, {8.5, true}).BackColor = GrisClaro;
    // Left edge and width of each column, repeated by the Detail fields below, so change both
    // together. Each column starts 90 after the previous one ends: CAJA ends at 1350 and SERIE
    // starts at 1440. The last ends at 9720 + 1080 = 10800, the PrintWidth.
    struct {
        const char* n;
        double l, w;
        const char* t;
    } titulos[] = {{"Label1", 0, 1350, "CAJA"},       {"Label2", 1440, 540, "SERIE"},
                   {"Label3", 2070, 630, "NUMERO"},   {"Label4", 2790, 1350, "FECHA"},
                   {"Label5", 4230, 4410, "CLIENTE"}, {"Label6", 8730, 900, "USUARIO"},
                   {"Label7", 9720, 1080, "TOTAL"}};
    for (const auto& t : titulos) {
        EtiquetaInforme& e =
            cobros.rotulo(gh, t.n, t.l, 540, t.w, 180, QString::fromLatin1(t.t), {8.5, false, Narrow});
        // Only the heading of the amounts goes to the right. QLatin1String compares the
        // characters, where == on two `const char*` would compare addresses.
        if (QLatin1String(t.n) == QLatin1String("Label7"))
            e.Alignment = Alineacion::Derecha;
    }
    gh.AgregarLinea(QStringLiteral("Line1"), 0, 720, 10800, 720);

    Detail.Height = 150;
    cobros.dato(Detail, "Field1", 0, 0, 1350, 180, "Caja", {}, 7);
    cobros.dato(Detail, "Field2", 1440, 0, 540, 180, "Serie", {}, 7);
    cobros.dato(Detail, "Field3", 2070, 0, 630, 180, "Numero", {}, 7);
    // Narrow and on one line, so that each row keeps its height.
    Campo& fecha = cobros.dato(Detail, "Field4", 2790, 0, 1350, 180, "Fecha",
                               QStringLiteral("dd-MMM-yyyy HH:MM AMPM"), 7);
    fecha.Font.nombre = Narrow;
    fecha.WordWrap = false;
    cobros.dato(Detail, "Field5", 4230, 0, 4410, 180, "Cliente", {}, 7);
    cobros.dato(Detail, "Field6", 8730, 0, 900, 180, "IdUsuario", {}, 7);
    cobros.dato(Detail, "Field7", 9720, 0, 1080, 180, "TOTAL", Montos, 7);

    Seccion& gf = Pie(gh);
    gf.Height = 345;
    gf.AgregarLinea(QStringLiteral("Line2"), 0, 0, 10800, 0);
    cobros.rotulo(gf, "Label8", 8730, 90, 900, 180, QStringLiteral("SUB-TOTAL:"), {8.5, false, Narrow});
    // The subtotal is tied to its group by name, so renaming "ghAgrupa" in AgregarGrupo means
    // changing it here too.
    cobros.sumaGrupo(gf, "Field8", 9720, 90, 1080, 180, "TOTAL", {8.5, true}).SummaryGroup =
        QStringLiteral("ghAgrupa");

    PageFooter.Height = 915;
    pieDePagina(PageFooter, 7290, 270, true, 360, 360, 6930, 630);

    ReportFooter.Height = 570;
    ReportFooter.AgregarLinea(QStringLiteral("Line3"), 10800, 0, 0, 0);
    // Together with Line3, 90 above, this makes a double rule over the grand total.
    ReportFooter.AgregarLinea(QStringLiteral("Line4"), 0, 90, 10800, 90);
    cobros.rotulo(ReportFooter, "Label9", 8730, 180, 900, 180, QStringLiteral("TOTAL:"), {8.5, true, Narrow});
    // Adds up the same TOTAL column as the group's Field8, but over the whole report.
    cobros.sumaInforme(ReportFooter, "Field9", 9720, 180, 1080, 180, "TOTAL", {8.5, true});
    ReportFooter.AgregarLinea(QStringLiteral("Line5"), 8730, 450, 10800, 450);
}

void arRep_CobrosCaja::ReportStart()
{
    InformeExportable::ReportStart();
    // The instance is reused, so without this reset the first colour would depend on the last run:
    // one of three rows ends on grey, and the next would then start on white.
    colorFila_ = QColor(0xFF, 0xFF, 0xFF);
}

// Switches the colour before painting, so after the reset to white the first row is grey, the
// second white, and so on. The alternation runs on across registers, since only ReportStart resets
// it.
void arRep_CobrosCaja::DetailBeforePrint()
{
    using namespace rotulos;
    colorFila_ = colorFila_ == QColor(0xFF, 0xFF, 0xFF) ? Gris : QColor(0xFF, 0xFF, 0xFF);
    Detail.BackColor = colorFila_;
}

// ---------------------------------------------------------------------------------------------

arRep_CobrosXCaja::arRep_CobrosXCaja()
    : InformeExportable(QStringLiteral("Reporte de cobros por caja"),
                        exportacion("EXCEL",
                                    {QStringLiteral("ReportHeader"), QStringLiteral("PageHeader"),
                                     QStringLiteral("PageFooter")},
                                    "Archivo de Excel(*.xls)", QStringLiteral("Reporte de cobros por caja")))
{
    using namespace rotulos;
    PrintWidth = 11250;
    ReportHeader.Height = 1845;
    cabecera(ReportHeader, 2160, 0, QStringLiteral("REPORTE DE COBROS DE CAJA"), 10440, 450);
    // Looks the logo up by name, so it must come after cabecera has added it.
    imagen(QStringLiteral("LogCorp")).Left = 810;

    PageHeader.Height = 480;
    // Here the columns touch, each starting where the previous one ends (0 + 810 = 810, 810 + 1260
    // = 2070), so the grey titles form one unbroken band up to 10440 + 810 = 11250, the
    // PrintWidth. The Detail fields repeat these edges.
    titulosGrises(PageHeader, 10,
                  {{"Label1", 0, 810, "Serie"},
                   {"Label2", 810, 1260, "Numero"},
                   {"Label3", 2070, 1980, "Fecha"},
                   {"Label4", 4050, 3690, "Cliente"},
                   {"Label5", 7740, 1260, "Usuario"},
                   {"Label6", 9000, 1440, "TOTAL"},
                   {"Label7", 10440, 810, "c-pago"}});

    Detail.Height = 270;
    // The columns bound here have other names than in the first report, such as "seriefactura" for
    // "Serie" and "tnombre" for "Cliente", so the two reports cannot share a result set as it
    // stands.
    cobros.dato(Detail, "Field1", 0, 0, 810, 270, "seriefactura", {}, 8);
    cobros.dato(Detail, "Field2", 810, 0, 1260, 270, "numerofactura", {}, 8);
    cobros.dato(Detail, "Field3", 2070, 0, 1980, 270, "hora", {}, 8);
    cobros.dato(Detail, "Field4", 4050, 0, 3690, 270, "tnombre", {}, 8);
    cobros.dato(Detail, "Field5", 7740, 0, 1260, 270, "idusuario", {}, 8);
    cobros.dato(Detail, "Field6", 9000, 0, 1440, 270, "VALOR", Montos, 8);
    cobros.dato(Detail, "Field7", 10440, 0, 810, 270, "tipo", {}, 8);
    Detail.AgregarLinea(QStringLiteral("Line7"), 0, 270, 11160, 270);

    PageFooter.Height = 990;
    pieDePagina(PageFooter, 7560, 90, true, 450, 450, 7200, 450, "Label11");

    ReportFooter.Height = 1110;
    cobros.rotulo(ReportFooter, "Label8", 6300, 270, 2700, 270, QStringLiteral("EFECTIVO"), 9);
    // The cash and card totals are read ready-made from the data; only Field10 is added up by the
    // report, from VALOR. Nothing here checks the three against each other, so the data must
    // supply matching figures.
    cobros.dato(ReportFooter, "Field8", 9000, 270, 1440, 270, "totalefe", Montos, 8);
    cobros.rotulo(ReportFooter, "Label9", 6300, 540, 2700, 270, QStringLiteral("TARJETA CREDITO/DEBITO"), 9);
    cobros.dato(ReportFooter, "Field9", 9000, 540, 1440, 270, "totaltc", Montos, 8);
    cobros.rotulo(ReportFooter, "Label10", 6300, 810, 2700, 270, QStringLiteral("TOTAL CAJA"), {9, true});
    cobros.sumaInforme(ReportFooter, "Field10", 9000, 810, 1440, 270, "VALOR", {8, true});
}

// ---------------------------------------------------------------------------------------------

arRep_CobrosCajaFac::arRep_CobrosCajaFac()
    : InformeExportable(QStringLiteral("Reporte de cobros facturas"),
                        exportacion("EXCEL",
                                    {QStringLiteral("ReportHeader"), QStringLiteral("PageHeader"),
                                     QStringLiteral("PageFooter")},
                                    "Archivo de Excel(*.xls)", QStringLiteral("Reporte de cobros facturas")))
{
    using namespace rotulos;
    PrintWidth = 11160;
    ReportHeader.Height = 1590;
    cabecera(ReportHeader, 2070, 90, QStringLiteral("REPORTE DE COBROS DE CAJA FACTURAS"), 10080, 540);
    imagen(QStringLiteral("LogCorp")).Left = 720;

    PageHeader.Height = 510;
    // Touching columns again, ending at 10530 + 630 = 11160, the PrintWidth. The left edges of
    // "Total Q" (8190) and "Total USD" (9360) are also used by ReportStart for the exported
    // totals.
    titulosGrises(PageHeader, 8.5,
                  {{"Label1", 0, 540, "Serie"},
                   {"Label2", 540, 990, "Numero"},
                   {"Label3", 1530, 1620, "Fecha"},
                   {"Label17", 3150, 990, "Codigo"},
                   {"Label4", 4140, 2790, "Cliente"},
                   {"Label18", 6930, 1260, "Usuario"},
                   {"Label5", 8190, 1170, "Total Q"},
                   {"Label6", 9360, 1170, "Total USD"},
                   {"Label7", 10530, 630, "c-pago"}});

    Detail.Height = 315;
    cobros.dato(Detail, "Field14", 0, 0, 540, 270, "SERIE", {}, 7);
    cobros.dato(Detail, "Field15", 540, 0, 990, 270, "NUMERO", {}, 7);
    // On one line, so that each row keeps its height: a date that fills the box prints smaller
    // rather than run into the customer's code.
    cobros.dato(Detail, "Field16", 1530, 0, 1620, 270, "FECHA", {}, 7).WordWrap = false;
    cobros.dato(Detail, "Field20", 3150, 0, 990, 270, "CODCLIENTE", {}, 7);
    cobros.dato(Detail, "Field17", 4140, 0, 2790, 270, "CLIENTE", {}, 7);
    cobros.dato(Detail, "Field21", 6930, 0, 1260, 270, "USUARIO", {}, 7);
    cobros.dato(Detail, "Field18", 8190, 0, 1170, 270, "TOTAL_Q", Montos, 7);
    cobros.dato(Detail, "Field19", 9360, 0, 1170, 270, "TOTAL_USD", Montos, 7);
    cobros.dato(Detail, "Field7", 10530, 0, 630, 270, "TPAGO", {}, 7);
    Detail.AgregarLinea(QStringLiteral("Line7"), 0, 270, 11160, 270);

    PageFooter.Height = 630;
    // The notice ends at 450 + 180 = 630, exactly the height of this footer.
    pieDePagina(PageFooter, 7560, 90, false, 0, 0, 7200, 450, "Label11");

    ReportFooter.Height = 1740;
    cobros.rotulo(ReportFooter, "Label20", 8100, 90, 990, 270, QStringLiteral("Q"), {}, Alineacion::Derecha);
    cobros.rotulo(ReportFooter, "Label21", 9540, 90, 990, 270, QStringLiteral("USD"), {},
                  Alineacion::Derecha);
    // One entry per line of totals, 270 apart to match the height of the boxes. The amounts,
    // "TOTAL CAJA" included, come from the data columns named here; the report adds up nothing
    // itself.
    struct {
        double top;
        const char* etiqueta;
        const char* texto;
        const char* campoQ;
        const char* columnaQ;
        const char* campoUsd;
        const char* columnaUsd;
    } lineas[] = {{360, "Label8", "EFECTIVO", "Field8", "totalefe", "Field24", "totalefeUSD"},
                  {630, "Label9", "TARJETA CREDITO/DEBITO", "Field9", "totaltc", "Field25", "totaltcUSD"},
                  {900, "Label10", "CHEQUE", "Field23", "totalc", "Field27", "totalcUSD"},
                  {1170, "Label19", "TOTAL CAJA", "Field22", "total", "Field26", "totalUSD"}};
    for (const auto& l : lineas) {
        EtiquetaInforme& e =
            cobros.rotulo(ReportFooter, l.etiqueta, 5220, l.top, 2700, 270, QString::fromLatin1(l.texto), 9);
        // The quetzal box ends at 7920 + 1440 = 9360, the right edge of the "Total Q" column, and
        // the dollar box starts there.
        Campo& q = cobros.dato(ReportFooter, l.campoQ, 7920, l.top, 1440, 270, l.columnaQ, Montos, 8);
        Campo& d = cobros.dato(ReportFooter, l.campoUsd, 9360, l.top, 1440, 270, l.columnaUsd, Montos, 8);
        // The total line is recognized by its position, so moving it in the table means changing
        // this number too. The exact comparison holds because a double represents 1170 exactly.
        if (l.top == 1170)
            e.Font.negrita = q.Font.negrita = d.Font.negrita = true;
    }
}

// Sets both layouts in full on each start, because a print that follows an export would otherwise
// keep the export's positions.
void arRep_CobrosCajaFac::ReportStart()
{
    InformeExportable::ReportStart();
    // The sheet makes a column of each left edge: exported, the quetzal totals take the left edge of
    // the "Total Q" amounts so that they sit under them. The printed page keeps the design.
    const bool hoja = ModoExportacion();
    // The names must match `campoQ` in the constructor's table. The dollar totals are not listed,
    // as their left edge is already that of the "Total USD" amounts, 9360.
    for (const char* nombre : {"Field8", "Field9", "Field23", "Field22"}) {
        Campo& q = campo(QString::fromLatin1(nombre));
        // Left and width change together so that the right edge stays at 9360: 8190 + 1170 or 7920
        // + 1440.
        q.Left = hoja ? 8190 : 7920;
        q.Width = hoja ? 1170 : 1440;
    }
    // Their headings likewise, each over its own column of amounts.
    EtiquetaInforme& q = etiqueta(QStringLiteral("Label20"));
    q.Left = hoja ? 8190 : 8100;
    q.Width = hoja ? 1170 : 990;
    EtiquetaInforme& usd = etiqueta(QStringLiteral("Label21"));
    usd.Left = hoja ? 9360 : 9540;
    usd.Width = hoja ? 1170 : 990;
}

// ---------------------------------------------------------------------------------------------

arRep_CobrosCaja& InformeCobrosCaja()
{
    // Built at the first call and not deleted here, so the reference stays valid and no destructor
    // runs at program exit. Callers share the one object, so texts set for one run are still there
    // at the next unless replaced.
    static auto* informe = new arRep_CobrosCaja();
    return *informe;
}

// One shared instance, kept in the same way as that of InformeCobrosCaja.
arRep_CobrosXCaja& InformeCobrosXCaja()
{
    static auto* informe = new arRep_CobrosXCaja();
    return *informe;
}

// Also one shared instance; between runs it keeps the positions of the last print or export until
// ReportStart sets them again.
arRep_CobrosCajaFac& InformeCobrosCajaFac()
{
    static auto* informe = new arRep_CobrosCajaFac();
    return *informe;
}

} // namespace tramonta
