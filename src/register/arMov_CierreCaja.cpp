/*
 * Lays out the register's closing report and runs it for one period. The main report prints three
 * sub-reports in its header (cash denominations, collections and the summary of backing documents)
 * and then lists the backing documents one by one. A single main instance is reused, so each run
 * first clears it, then sets its query and labels, and only then shows it. The period travels to
 * the sub-reports through the text of the main report's IdAperturaCierre label, which therefore
 * has to be filled before the run starts.
 */
#include "register/arMov_CierreCaja.h"

#include "register/ReporteCierre.h"

#include <memory>
#include <set>

#include "db/OrigenInforme.h"
#include "platform/reports/Rotulos.h"
#include "platform/text/Formato.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Every control of the closing layouts is Arial Narrow 8.5 unless it says otherwise.
constexpr rotulos::Rotulador letraCierre{8.5, "Arial Narrow"};

// As these constants use them, the first flag is the left edge, the third the right and the fourth
// the bottom.
constexpr Bordes Izq{true, false, false, false};
constexpr Bordes Der{false, false, true, false};
constexpr Bordes Lados{true, false, true, false};
constexpr Bordes LadosYAbajo{true, false, true, true};
const Bordes Recuadro = Bordes::Todos();
constexpr Alineacion D = Alineacion::Derecha;
constexpr Alineacion C = Alineacion::Centro;

// The period of a sub-report, as the main layout's label holds it.
OrigenDatos origenDe(const Informe& padre, const char* opcion)
{
    // The label's text is the only source of the period here. If it were renamed or left empty,
    // the three sub-reports would not query the period that the main list shows.
    const long long periodo =
        ValorNumerico(padre.etiqueta(QStringLiteral("IdAperturaCierre")).Text).parteEntera();
    return OrigenComando(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                             .Param(QStringLiteral("@Opcion"), QString::fromLatin1(opcion))
                             .Param(QStringLiteral("@IdAperturaCierre"), periodo));
}

} // namespace

// Compares the opening and closing funds per denomination, with a quantity and a value for each.
// Lines are grouped by Grupo and, inside it, by Signo. Both levels have a totals footer, and
// Format decides which of the two is printed once the data is known.
arMov_DetalleDen::arMov_DetalleDen() : Informe(QStringLiteral("Detalle Denominaciones"))
{
    using namespace rotulos;
    PrintWidth = 8715;
    Seccion& gh = AgregarGrupo(QStringLiteral("ghDeno"), QStringLiteral("gfDeno"), QStringLiteral("Grupo"));
    gh.Height = 765;
    letraCierre.rotulo(gh, "Label6", 2970, 180, 2790, 270, "Fondo Inicial", {}, C, Recuadro);
    letraCierre.rotulo(gh, "Label7", 5850, 180, 2790, 270, "Fondo Final", {}, C, Recuadro);
    letraCierre.rotulo(gh, "Label1", 90, 450, 2790, 270, "Detalle de Denominaciones", {},
                       Alineacion::Izquierda, Recuadro);
    letraCierre.rotulo(gh, "Label2", 2970, 450, 1350, 270, "Cantidad", {}, D, Izq);
    letraCierre.rotulo(gh, "Label3", 4410, 450, 1350, 270, "Valor", {}, D, Der);
    letraCierre.rotulo(gh, "Label4", 5850, 450, 1350, 270, "Cantidad", {}, D, Izq);
    letraCierre.rotulo(gh, "Label5", 7290, 450, 1350, 270, "Valor", {}, D, Der);
    gh.AgregarLinea(QStringLiteral("Line3"), 90, 720, 8640, 720);
    // Where the lines carry more than one currency sign, each sign's lines are totalled under them
    // (the totals of the group would add two currencies at face value); its header prints nothing.
    Seccion& ghSigno =
        AgregarGrupo(QStringLiteral("ghSigno"), QStringLiteral("gfSigno"), QStringLiteral("Signo"));
    ghSigno.Height = 0;
    // The header exists only because a footer needs its group. With no height and not visible, it
    // takes no room between the lines.
    ghSigno.Visible = false;

    Detail.Height = 225;
    letraCierre.dato(Detail, "fTipo", 90, 0, 1350, 270, "Tipo", {}, {}, Alineacion::Izquierda, Izq);
    letraCierre.dato(Detail, "fSigno", 1530, 0, 360, 270, "Signo");
    letraCierre.dato(Detail, "fValor", 1980, 0, 900, 270, "Valor", Montos, {}, D, Der);
    letraCierre.dato(Detail, "faCantidad", 2970, 0, 1350, 270, "aCantidad", Montos, {}, D, Izq);
    letraCierre.dato(Detail, "faValor", 4410, 0, 1350, 270, "aValor", Montos, {}, D, Der);
    letraCierre.dato(Detail, "fcCantidad", 5850, 0, 1350, 270, "cCantidad", Montos, {}, D, Izq);
    letraCierre.dato(Detail, "fcValor", 7290, 0, 1350, 270, "cValor", Montos, {}, D, Der);

    Seccion& gfSigno = Pie(ghSigno);
    gfSigno.Height = 360;
    // Hidden until Format finds more than one currency sign in the answer.
    gfSigno.Visible = false;
    gfSigno.AgregarLinea(QStringLiteral("lnSigno"), 90, 0, 8640, 0);
    letraCierre.rotulo(gfSigno, "lTotalesSigno", 90, 0, 2790, 270, "Totales:");
    // This field and fcSigno are bound to no column; GroupFooterFormat writes their totals just
    // before the footer prints.
    letraCierre.dato(gfSigno, "faSigno", 4410, 0, 1350, 270, "", Montos, {}, D, Recuadro);
    letraCierre.dato(gfSigno, "fcSigno", 7290, 0, 1350, 270, "", Montos, {}, D, Recuadro);

    Seccion& gf = Pie(gh);
    gf.Height = 360;
    gf.AgregarLinea(QStringLiteral("Line2"), 90, 0, 8640, 0);
    letraCierre.rotulo(gf, "Label8", 90, 0, 2790, 270, "Totales:");
    // Over every line printed so far, never restarted at a group.
    letraCierre.sumaInforme(gf, "Field1", 4410, 0, 1350, 270, "aValor", {}, Recuadro);
    letraCierre.sumaInforme(gf, "Field2", 7290, 0, 1350, 270, "cValor", {}, Recuadro);
}

namespace
{

// The one way a sign becomes a key. Counting, adding up and printing all go through it, so "Q" and
// "Q " fall into the same total.
QString signoDe(const Dato& d)
{
    return d.aTexto().trimmed();
}

// Sets the printed text and the numeric value together, so the field does not show one amount
// while holding another.
void fijarSuma(Campo& c, const Decimal& suma)
{
    c.Text = Formato(suma, rotulos::Montos);
    c.tieneNumero = true;
    c.numero = suma;
}

} // namespace

// Chooses the kind of totals before any line prints. It acts only on the report header and looks
// through the whole answer: lines with the signs Q, Q and $ give two different signs, so the
// per-sign footers appear and the common one is hidden. It also empties the sums, which would
// otherwise carry over into a repeated run.
void arMov_DetalleDen::Format(Seccion& s)
{
    if (&s != &ReportHeader)
        return;
    // The answer is in by the report header: one sign keeps the group's own totals.
    porSigno_.clear();
    std::set<QString> signos;
    // Without a Signo column the loop does not run, no sign is collected and the common totals
    // stay in use.
    const int columna = Datos().Columna(QStringLiteral("Signo"));
    for (int f = 0; columna >= 0 && f < Datos().Filas(); ++f)
        signos.insert(signoDe(Datos().Valor(f, columna)));
    const bool varios = signos.size() > 1;
    // The two footers are opposites: exactly one kind is visible, so no amount is totalled twice
    // on paper.
    Pie(Grupo(QStringLiteral("ghSigno"))).Visible = varios;
    Pie(Grupo(QStringLiteral("ghDeno"))).Visible = !varios;
}

// Adds each printed line to the sums of its sign. They are kept here because the built-in totals
// of the layout do not separate currencies. A value that cannot be read as a number adds nothing,
// and the other column of the same line still counts.
void arMov_DetalleDen::DetailBeforePrint()
{
    Sumas& s = porSigno_[signoDe(ValorColumna(QStringLiteral("Signo")))];
    Decimal v;
    if (ValorColumna(QStringLiteral("aValor")).comoNumero(v))
        s.apertura += v;
    if (ValorColumna(QStringLiteral("cValor")).comoNumero(v))
        s.cierre += v;
}

void arMov_DetalleDen::GroupFooterFormat(Seccion& s)
{
    if (s.Name() != QLatin1String("gfSigno"))
        return;
    // Every line of the sign printed so far, as the group's totals run over every line.
    const Sumas& suma = porSigno_[signoDe(ValorColumna(QStringLiteral("Signo")))];
    // The sums are not restarted between groups: if the first group's Q lines add up to 300.00 and
    // the second group's to 50.00, the second group's Q footer prints 350.00.
    fijarSuma(campo(QStringLiteral("faSigno")), suma.apertura);
    fijarSuma(campo(QStringLiteral("fcSigno")), suma.cierre);
}

// Lists the collections by currency and payment type, each with its value, its rate and its total.
// The group names no column and serves to frame the list with titles and a closing total.
arMov_DetalleVenta::arMov_DetalleVenta() : Informe(QStringLiteral("Detalle Venta"))
{
    using namespace rotulos;
    PrintWidth = 8745;
    Seccion& gh = AgregarGrupo(QStringLiteral("ghVenta"), QStringLiteral("gfVenta"));
    gh.Height = 375;
    letraCierre.rotulo(gh, "Label1", 90, 90, 630, 270, "Moneda", {}, Alineacion::Izquierda, Recuadro);
    letraCierre.rotulo(gh, "Label6", 810, 90, 3420, 270, "Tipo Cobro", {}, Alineacion::Izquierda, Recuadro);
    letraCierre.rotulo(gh, "Label3", 4410, 90, 1350, 270, "Valor", {}, D, Recuadro);
    letraCierre.rotulo(gh, "Label4", 5850, 90, 1350, 270, "Tasa", {}, D, Recuadro);
    letraCierre.rotulo(gh, "Label5", 7290, 90, 1350, 270, "Total", {}, D, Recuadro);

    Detail.Height = 255;
    letraCierre.dato(Detail, "fMoneda", 90, 0, 630, 270, "IdMoneda", {}, {}, Alineacion::Izquierda, Lados);
    letraCierre.dato(Detail, "fTipo", 810, 0, 3420, 270, "Tipo", {}, {}, Alineacion::Izquierda, Lados);
    letraCierre.dato(Detail, "fValor", 4410, 0, 1350, 270, "Valor", Montos, {}, D, Lados);
    letraCierre.dato(Detail, "fTasa", 5850, 0, 1350, 270, "Tasa", Montos, {}, D, Lados);
    letraCierre.dato(Detail, "fTotal", 7290, 0, 1350, 270, "Total", Montos, {}, D, Lados);

    Seccion& gf = Pie(gh);
    gf.Height = 360;
    gf.AgregarLinea(QStringLiteral("Line1"), 90, 0, 8640, 0);
    letraCierre.rotulo(gf, "Label7", 5850, 0, 1350, 270, "Total Moneda Local", {}, Alineacion::Izquierda,
                       LadosYAbajo);
    // Only Total is summed. The Valor column can mix currencies, so a sum of it would mean
    // nothing.
    letraCierre.sumaInforme(gf, "Field1", 7290, 0, 1350, 270, "Total", {}, LadosYAbajo);
}

// Sets what was collected per currency and type against the backing documents handed in, and
// prints the difference per line. The footer adds the differences up and states the result in
// words.
arMov_ResumenRes::arMov_ResumenRes() : Informe(QStringLiteral("Resumen Respaldos"))
{
    using namespace rotulos;
    PrintWidth = 11430;
    Seccion& gh = AgregarGrupo(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    gh.Height = 360;
    letraCierre.rotulo(gh, "Label1", 90, 90, 630, 270, "Moneda", {}, Alineacion::Izquierda, Recuadro);
    letraCierre.rotulo(gh, "Label6", 810, 90, 3420, 270, "Tipo Respaldo", {}, Alineacion::Izquierda,
                       Recuadro);
    letraCierre.rotulo(gh, "Label3", 4410, 90, 1170, 270, "Valor", {}, D, Recuadro);
    letraCierre.rotulo(gh, "Label4", 5670, 90, 1170, 270, "Tasa", {}, D, Recuadro);
    letraCierre.rotulo(gh, "Label5", 6930, 90, 1170, 270, "Total", {}, D, Recuadro);
    letraCierre.rotulo(gh, "Label7", 8190, 90, 1170, 270, "Respaldo", {}, D, Recuadro);
    letraCierre.rotulo(gh, "Label8", 9450, 90, 1170, 270, "Diferencia", {}, D, Recuadro);

    Detail.Height = 270;
    letraCierre.dato(Detail, "fMoneda", 90, 0, 630, 270, "IdMoneda", {}, {}, Alineacion::Izquierda, Lados);
    letraCierre.dato(Detail, "fTipo", 810, 0, 3420, 270, "Tipo", {}, {}, Alineacion::Izquierda, Lados);
    letraCierre.dato(Detail, "fValor", 4410, 0, 1170, 270, "Valor", Montos, {}, D, Lados);
    letraCierre.dato(Detail, "fTasa", 5670, 0, 1170, 270, "Tasa", Montos, {}, D, Lados);
    letraCierre.dato(Detail, "fTotal", 6930, 0, 1170, 270, "Total", Montos, {}, D, Lados);
    letraCierre.dato(Detail, "Field1", 8190, 0, 1170, 270, "Respaldos", Montos, {}, D, Lados);
    letraCierre.dato(Detail, "Field2", 9450, 0, 1170, 270, "Diferencia", Montos, {}, D, Lados);

    Seccion& gf = Pie(gh);
    gf.Height = 495;
    gf.AgregarLinea(QStringLiteral("Line1"), 90, 0, 10620, 0);
    // The words start just under the rule that closes the table, never on it; the footer's height
    // still holds them.
    EtiquetaInforme& estado =
        gf.AgregarEtiqueta(QStringLiteral("lblEstado"), 0, 45, 7110, 450, QStringLiteral("XXXXX"));
    // The label's starting text is only a placeholder; GroupFooterFormat replaces it each time the
    // footer is formatted.
    estado.Font = {QStringLiteral("Tahoma"), 18, true, false};
    letraCierre.rotulo(gf, "Label9", 8190, 0, 1170, 270, "Diferencia", {}, Alineacion::Izquierda,
                       LadosYAbajo);
    // Every line's Diferencia is in the register's currency: the one result is their sum.
    letraCierre.sumaInforme(gf, "tDiferencia", 9450, 0, 1170, 270, "Diferencia", {}, LadosYAbajo);
}

// Turns the sign of the summed difference into the verdict in large type: above zero is a surplus,
// below zero a shortage, and zero a balanced register.
void arMov_ResumenRes::GroupFooterFormat(Seccion& s)
{
    if (s.Name() != QLatin1String("GroupFooter1"))
        return;
    // The sum as printed, so to the cent.
    const int signo = ValorNumerico(campo(QStringLiteral("tDiferencia")).Text).signo();
    etiqueta(QStringLiteral("lblEstado")).Text = signo > 0   ? QStringLiteral("SE REPORTA SOBRANTE")
                                                 : signo < 0 ? QStringLiteral("SE REPORTA FALTANTE")
                                                             : QStringLiteral("CAJA CUADRADA");
}

// Builds the fixed layout once; what changes per period is filled in later. The names given to the
// labels, the image and the sub-reports are the keys by which Preparar, ReportStart and
// MostrarReporteCierre find them, so a rename here has to be repeated there.
arMov_CierreCaja::arMov_CierreCaja() : Informe(QStringLiteral("Cierre de Caja"))
{
    using namespace rotulos;
    PrintWidth = 11250;
    Papel = QSizeF(12240, 15840);

    ReportHeader.Height = 3750;
    ReportHeader.AgregarImagen(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    letraCierre.rotulo(ReportHeader, "NomCorp", 1530, 0, 9090, 360, "", 14.5, C);
    letraCierre.rotulo(ReportHeader, "lTitulo", 1530, 360, 9090, 360, "REPORTE DIARIO DE VENTAS E INGRESOS",
                       12, C);
    letraCierre.rotulo(ReportHeader, "lCaja", 1530, 720, 9090, 360, "", 12, C);
    letraCierre.rotulo(ReportHeader, "lFecha", 1530, 1080, 9090, 360, "", 12, C);
    // Not only printed: origenDe takes the period of each sub-report from this label.
    letraCierre.rotulo(ReportHeader, "IdAperturaCierre", 0, 1440, 1440, 270, "", {10, false, "Arial"}, C);
    letraCierre.rotulo(ReportHeader, "Label1", 1170, 1620, 8640, 270, "DETALLE DE FONDO DE CAJA", 10, C);
    // The three placeholders start out empty. ReportStart puts a report and its query into each at
    // every run.
    ReportHeader.AgregarSubInforme(QStringLiteral("srDeno"), 990, 1890, 9000, 270);
    letraCierre.rotulo(ReportHeader, "Label17", 1170, 2250, 8640, 270, "DETALLE DE COBRO", 10, C);
    ReportHeader.AgregarSubInforme(QStringLiteral("srCobro"), 990, 2610, 9000, 270);
    letraCierre.rotulo(ReportHeader, "Label18", 1170, 2970, 8640, 270, "RESUMEN DE RESPALDOS", 10, C);
    ReportHeader.AgregarSubInforme(QStringLiteral("srResRes"), 0, 3330, 10800, 270);
    ReportHeader.AgregarLinea(QStringLiteral("Line8"), 0, 3690, 10800, 3690);

    PageHeader.Height = 0;

    Seccion& gh = AgregarGrupo(QStringLiteral("ghDetalle"), QStringLiteral("gfDetalle"),
                               QStringLiteral("IdAperturaCierre"));
    gh.Height = 570;
    // A page the list goes on to shows its titles, and its total the "Total" it sums.
    gh.RepetirEnCadaPagina = true;
    letraCierre.rotulo(gh, "Label28", 0, 0, 11250, 270, "DETALLE DE RESPALDOS", {10, true}, C);
    letraCierre.rotulo(gh, "Label19", 0, 360, 630, 270, "Moneda");
    letraCierre.rotulo(gh, "Label20", 720, 360, 630, 270, "Tipo");
    letraCierre.rotulo(gh, "Label21", 1440, 360, 720, 270, "Bolsa No.");
    letraCierre.rotulo(gh, "Label22", 2250, 360, 2250, 270, "Banco");
    letraCierre.rotulo(gh, "Label23", 4590, 360, 1440, 270, "Cuenta");
    letraCierre.rotulo(gh, "Label24", 6120, 360, 1080, 270, "Boleta");
    letraCierre.rotulo(gh, "Label25", 7290, 360, 1080, 270, "Valor", {}, D);
    letraCierre.rotulo(gh, "Label26", 8460, 360, 1080, 270, "Tasa", {}, D);
    letraCierre.rotulo(gh, "Label27", 9630, 360, 1080, 270, "Total", {}, D);
    gh.AgregarLinea(QStringLiteral("Line6"), 0, 540, 10710, 540);

    Detail.Height = 195;
    letraCierre.dato(Detail, "Field19", 0, 0, 630, 270, "IdMoneda");
    letraCierre.dato(Detail, "Field20", 720, 0, 630, 270, "Tipo");
    letraCierre.dato(Detail, "Field21", 1440, 0, 720, 270, "NumeroBolsa");
    letraCierre.dato(Detail, "Field22", 2250, 0, 2250, 270, "Banco");
    letraCierre.dato(Detail, "Field23", 4590, 0, 1440, 270, "Cuenta");
    letraCierre.dato(Detail, "Field24", 6120, 0, 1080, 270, "NumeroBoleta");
    // The titles and the field names differ here: under "Valor" stands the field Total, the amount
    // in the document's own currency, and under "Total" stands TTotal, the amount at the rate.
    letraCierre.dato(Detail, "Field25", 7290, 0, 1080, 270, "Total", Montos, {}, D);
    letraCierre.dato(Detail, "Field26", 8460, 0, 1080, 270, "Tasa", PatronTasa, {}, D);
    letraCierre.dato(Detail, "Field27", 9630, 0, 1080, 270, "TTotal", Montos, {}, D);

    Seccion& gf = Pie(gh);
    gf.Height = 360;
    gf.AgregarLinea(QStringLiteral("Line7"), 0, 0, 10710, 0);
    // Sums TTotal and not Total, because documents in different currencies can be added only after
    // the rate has been applied.
    letraCierre.sumaInforme(gf, "Field28", 9630, 0, 1080, 270, "TTotal");

    PageFooter.Height = 855;
    constexpr Letra pie{6, false, "Arial"};
    PageFooter.AgregarImagen(QStringLiteral("Image1"), 0, 270, 1080, 360);
    // The date the caller wrote: the period's answer may carry REPORTDATE as Null or carry no row at all.
    letraCierre.dato(PageFooter, "fReportDate", 7110, 270, 1980, 180, "", {}, pie);
    letraCierre.rotulo(PageFooter, "lUsuario", 9360, 270, 1350, 180, "", pie, D);
    paginas(PageFooter, 8910, 450, {"Label15", "Field17", "Label16", "Field18"});
    PageFooter.AgregarLinea(QStringLiteral("Line5"), 7110, 450, 10710, 450);
    ReportFooter.Height = 0;
}

// One instance for the whole program, made on the first call and never deleted. The preview does
// not block, so the report has to outlive the function that shows it.
arMov_CierreCaja& arMov_CierreCaja::Instancia()
{
    static arMov_CierreCaja* unica = new arMov_CierreCaja; // lives as long as the program
    return *unica;
}

// Takes the shared instance back to a blank state. A caller that leaves something unset then gets
// an empty field and not the data of the previous closing.
void arMov_CierreCaja::Preparar()
{
    Restart();
    Origen = {};
    // These are the texts MostrarReporteCierre fills. A new variable label belongs in both places,
    // or its old text would stay for the next caller.
    for (const char* nombre : {"NomCorp", "lCaja", "lFecha", "IdAperturaCierre", "lUsuario", "fReportDate"})
        etiqueta(QString::fromLatin1(nombre)).Text.clear();
    imagen(QStringLiteral("LogCorp")).Picture = QImage();
}

// Runs at the start of each run and gives every sub-report its query: option 14 for the
// denominations, 15 for the collections and 13 for the summary. By then the period label must
// already hold its number.
void arMov_CierreCaja::ReportStart()
{
    Margenes = {360, 360, 720, 720};
    // Fresh sub-reports at every run: nothing of an earlier period's run stays in them.
    subInforme(QStringLiteral("srDeno")).Nuevo<arMov_DetalleDen>().Origen = origenDe(*this, "14");
    subInforme(QStringLiteral("srCobro")).Nuevo<arMov_DetalleVenta>().Origen = origenDe(*this, "15");
    subInforme(QStringLiteral("srResRes")).Nuevo<arMov_ResumenRes>().Origen = origenDe(*this, "13");
}

// The order matters: Preparar empties everything, so it comes before the assignments, and Show
// comes last because the run it starts reads the labels.
bool MostrarReporteCierre(const EncabezadoCierre& e)
{
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    rep.Preparar();
    rep.Origen = OrigenComando(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                                   .Param(QStringLiteral("@Opcion"), QStringLiteral("19"))
                                   .Param(QStringLiteral("@IdAperturaCierre"), e.idAperturaCierre));
    rep.etiqueta(QStringLiteral("NomCorp")).Text = e.nomCorp;
    rep.imagen(QStringLiteral("LogCorp")).Picture = e.logo;
    rep.etiqueta(QStringLiteral("lCaja")).Text = e.caja;
    rep.etiqueta(QStringLiteral("lFecha")).Text = e.fecha;
    // Written as plain digits, so that origenDe can turn it back into the same number: 4821
    // becomes "4821" and is sent as 4821 again.
    rep.etiqueta(QStringLiteral("IdAperturaCierre")).Text = QString::number(e.idAperturaCierre);
    rep.etiqueta(QStringLiteral("lUsuario")).Text = e.usuario;
    rep.etiqueta(QStringLiteral("fReportDate")).Text = e.fechaReporte;
    // A null preview means the report could not be run, and the caller gets false.
    return rep.Show() != nullptr;
}

} // namespace tramonta
