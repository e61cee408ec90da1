/*
 * Runs report layouts over rows held in memory and checks the elements they place on their pages,
 * the text dump of those pages and what reaches the printer. A report reads its rows through the
 * Origen callable at each Run, lays them out in sections and keeps the pages, which PrintReport
 * then sends to the shared Printer. The first fixture prepares one sample layout, and several of
 * its tests build small reports of their own to check positions exactly. The second takes the rows
 * from a command on the shared connection, with ScriptedDb answering as the server. Positions and
 * sizes are in twips.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

#include "Muestra.h"
#include "db/OrigenInforme.h"
#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/MedidaTexto.h"
#include "platform/reports/PintarInforme.h"
#include "platform/text/Formato.h"
#include "platform/text/Val.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Holds the sample report ready to run, together with the scripted dialogs that catch any message
// a run would show.
class InformeTest : public ::testing::Test
{
protected:
    // Fixes the regional format first, because expected texts such as "1,500.25" and "08:05 a.m."
    // depend on it, and then fills in what a caller supplies: the source of the rows and two
    // labels.
    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        // The source is a callable, not a table, so every Run asks for its rows anew.
        rep.Origen = [] { return DatosMuestra(); };
        rep.etiqueta("NomCorp").Text = QStringLiteral("EMPRESA DE PRUEBA, S.A.");
        rep.etiqueta("lUsuario").Text = QStringLiteral("cajero1");
    }

    // Texts placed by one control, in order.
    // Texts placed by one control, in order; "seccion.control" for a control of that section only
    // (a sub-report's controls may have the same names as its parent's).
    QStringList textos(const QString& nombre, int pagina = 0) const
    {
        // The part after the last dot is the control and the part before the first is the section.
        // "srResumen/gfResumen.Field1" therefore looks for Field1 in the section named
        // "srResumen/gfResumen".
        const QStringList partes = nombre.split(QLatin1Char('.'));
        const QString control = partes.last();
        const QString seccion = partes.size() > 1 ? partes.first() : QString();
        QStringList r;
        // Pages are numbered from 1 for the caller, and 0 stands for all of them.
        for (size_t p = 0; p < rep.Pages().size(); ++p)
            if (pagina == 0 || static_cast<int>(p) + 1 == pagina)
                for (const Elemento& e : rep.Pages()[p].elementos)
                    if (e.control == control && (seccion.isEmpty() || e.seccion == seccion))
                        r << e.texto;
        return r;
    }

    // Declared before the report, so the dialogs are in place before it is built and go away after
    // it.
    ScriptedDialogs dialogos;
    arMuestra rep;
};

// The dump describes every page as text, so this single comparison covers groups, sums, breaks and
// positions together. The tests that follow take the same run apart and name what went wrong when
// the dump differs.
TEST_F(InformeTest, NestedGroupsSumsAndPagesGiveTheGoldenDumpOverTwoPages)
{
    ASSERT_TRUE(rep.Run());
    EXPECT_EQ(rep.Pages().size(), 2u);
    EXPECT_TRUE(CoincideConDorado(rep.Dump(), QStringLiteral(TRAMONTA_GOLDEN_DIR "/muestra.txt")));
    EXPECT_TRUE(dialogos.Mostradas().empty());
}

TEST_F(InformeTest, SumsResetAtTheirBreakAndTheRunningSumNever)
{
    ASSERT_TRUE(rep.Run());
    // Sums from the fixture's own rows.
    const TablaDatos d = DatosMuestra();
    // The maps add up the amounts, and the lists remember the order in which the keys first
    // appear. A map alone would give its keys sorted, while the footers come out in the order of
    // the rows.
    std::map<QString, Decimal> porMoneda, porCaja;
    QStringList ordenMoneda, ordenCaja;
    Decimal total;
    for (int r = 0; r < d.Filas(); ++r) {
        const QString caja = d.Valor(r, 0).texto;
        // The register is part of the key because the same currency comes back under another
        // register and must start a sum of its own there.
        const QString clave = caja + d.Valor(r, 1).texto;
        // The key has to be looked for before the sums below, since operator[] would insert it and
        // it would then never count as new.
        if (!porMoneda.count(clave))
            ordenMoneda << clave;
        if (!porCaja.count(caja))
            ordenCaja << caja;
        porMoneda[clave] += d.Valor(r, 5).numero;
        porCaja[caja] += d.Valor(r, 5).numero;
        total += d.Valor(r, 5).numero;
    }
    QStringList esperadoMoneda, esperadoCaja, esperadoCorrido;
    Decimal corrido;
    for (const QString& k : ordenMoneda)
        esperadoMoneda << Formato(porMoneda[k], QStringLiteral("#,##0.00"));
    for (const QString& k : ordenCaja) {
        esperadoCaja << Formato(porCaja[k], QStringLiteral("#,##0.00"));
        // The running sum takes in one register after another without going back to zero, so its
        // last value equals the report's total.
        corrido += porCaja[k];
        esperadoCorrido << Formato(corrido, QStringLiteral("#,##0.00"));
    }
    // Four sums over the same column, differing in where they reset: at each currency, at each
    // register, not at all but shown at each register, and once for the whole report.
    EXPECT_EQ(textos("Field8"), esperadoMoneda);
    EXPECT_EQ(textos("Field9"), esperadoCaja);
    EXPECT_EQ(textos("Field10"), esperadoCorrido);
    EXPECT_EQ(textos("Field19"), QStringList{Formato(total, QStringLiteral("#,##0.00"))});
    // Groups: a new currency header at each currency of each register.
    EXPECT_EQ(textos("fAgrupa"), (QStringList{"CAJA 1", "CAJA 2"}));
    EXPECT_EQ(textos("ghMoneda.fMoneda"), (QStringList{"GTQ", "USD", "GTQ", "USD"}));
}

TEST_F(InformeTest, RowsAlternateFromSilverAcrossGroupsAndPages)
{
    ASSERT_TRUE(rep.Run());
    // The colours are gathered across pages in the order placed, so their index is the row's place
    // in the whole report. A colour that started again at a group or page would break the even and
    // odd pattern checked below.
    QStringList colores;
    for (const Pagina& p : rep.Pages())
        for (const Elemento& e : p.elementos)
            if (e.clase == Elemento::Clase::Fondo && e.seccion == QLatin1String("Detail"))
                colores << e.fondo.name();
    // One background per detail row. The count is checked first because the loop alone would pass
    // on an empty list.
    ASSERT_EQ(colores.size(), 44);
    for (int i = 0; i < colores.size(); ++i)
        EXPECT_EQ(colores[i], i % 2 == 0 ? QStringLiteral("#c0c0c0") : QStringLiteral("#ffffff")) << i;
}

TEST_F(InformeTest, PageNumberAndCountAndNullAndFormatsAndTheSubReport)
{
    ASSERT_TRUE(rep.Run());
    EXPECT_EQ(textos("Field11"), (QStringList{"1", "2"}));
    // The first page already shows the final count, which can be known only once the last page is
    // laid out.
    EXPECT_EQ(textos("Field12"), (QStringList{"2", "2"}));
    // The Null customer of number 103 shows empty; dates through the runtime's formats.
    const QStringList numeros = textos("Field3");
    const QStringList clientes = textos("Field5");
    // The two lists are matched by index, which holds only if a Null customer still places an
    // element, with empty text.
    ASSERT_EQ(numeros.size(), clientes.size());
    EXPECT_EQ(clientes[numeros.indexOf("103")], QString());
    EXPECT_EQ(textos("Field4").first(), QStringLiteral("30-jul-2024 08:05 a.m."));
    // The sub-report read its own rows and the parent's label.
    EXPECT_EQ(textos("lPeriodo"), QStringList{"Periodo 77"});
    // The child's rows are 1,500.25 and -25.00; its footer, checked next, shows their sum of
    // 1,475.25.
    EXPECT_EQ(textos("fTotal"), (QStringList{"1,500.25", "-25.00"}));
    EXPECT_EQ(textos("srResumen/gfResumen.Field1"), QStringList{"1,475.25"}); // the child's running sum
    // Only the page header of page 1 under the report header; page 2 starts with its own.
    EXPECT_EQ(textos("Label1", 2), QStringList{"CAJA"});
}

// A Run must not build on the one before: pages, sums and page numbers start again, while changes
// made to the layout between runs are taken up.
TEST_F(InformeTest, EachRunStartsAfreshAndReadsTheGroupKeySetForIt)
{
    ASSERT_TRUE(rep.Run());
    const QString primera = rep.Dump();
    ASSERT_TRUE(rep.Run());
    EXPECT_EQ(rep.Dump(), primera);
    // A key set per run: the outer group now breaks on the currency, so registers mix.
    rep.Grupo("ghCaja").DataField = QStringLiteral("SERIE");
    // The key is read when the run begins, so it is enough to change it before calling Run; the
    // layout need not be built again.
    ASSERT_TRUE(rep.Run());
    EXPECT_EQ(textos("fAgrupa"), QStringList{"CAJA 1"}); // bound to CAJA, printed once per SERIE group
    // One footer of the outer group, because the rows of the sample all fall into a single SERIE
    // group.
    EXPECT_EQ(textos("Field9").size(), 1);
}

TEST_F(InformeTest, EmptySourceAndUnboundLayout)
{
    // The columns are there but no rows, as when a query finds nothing.
    rep.Origen = [] { return TablaDatos({"CAJA", "TOTAL"}, {}); };
    ASSERT_TRUE(rep.Run());
    // An empty source still gives a page, with headers, footers and the sub-report; the details
    // and the group headers are what is left out.
    ASSERT_EQ(rep.Pages().size(), 1u);
    // The section is named because the sub-report has a Field1 too.
    EXPECT_TRUE(textos("Detail.Field1").isEmpty());
    EXPECT_TRUE(textos("fAgrupa").isEmpty());
    // A sum over no rows is shown as zero, not left blank.
    EXPECT_EQ(textos("Field19"), QStringList{"0.00"});
    // The sub-report has a source of its own and does not depend on the parent having rows.
    EXPECT_EQ(textos("lPeriodo"), QStringList{"Periodo 77"});

    // Without a source the detail prints once, with what the caller put into its labels.
    Informe vale(QStringLiteral("Vale"));
    vale.Detail.Height = 500;
    vale.Detail.AgregarEtiqueta(QStringLiteral("Numero"), 100, 100, 1000, 270).Text = QStringLiteral("55");
    ASSERT_TRUE(vale.Run());
    // The default margin of 1440 is added to the label's place in its section: 100 + 1440 = 1540
    // both ways. The page is Letter, 8.5 x 11 inches at 1440 to the inch.
    EXPECT_EQ(vale.Dump(), QStringLiteral("pagina 1 12240x15840\n"
                                          "1 Detail Numero texto 1540,1540 1000x270 \"55\"\n"));
}

// These headers are placed before any detail, so the first row has to be read ahead for their
// bound fields. With no rows the fields are still placed, but empty.
TEST_F(InformeTest, TheReportAndFirstPageHeadersShowTheFirstRowsValuesAndAnEmptySourceNone)
{
    rep.ReportHeader.AgregarCampo(QStringLiteral("fCajaRH"), 9720, 720, 1440, 180, QStringLiteral("CAJA"));
    rep.ReportHeader.AgregarCampo(QStringLiteral("fTotalRH"), 9720, 900, 1440, 180, QStringLiteral("TOTAL"),
                                  QStringLiteral("#,##0.00"));
    rep.PageHeader.AgregarCampo(QStringLiteral("fClientePH"), 5000, 60, 2000, 180, QStringLiteral("CLIENTE"));
    struct Caso {
        std::function<TablaDatos()> origen;
        QString caja, total, cliente;
    } casos[] = {
        {[] { return DatosMuestra(); }, "CAJA 1", Formato(DatosMuestra().Valor(0, 5).numero, "#,##0.00"),
         "CLIENTE 101"},
        {[] {
             return TablaDatos({"CAJA", "TOTAL", "CLIENTE"}, {});
         },
         "", "", ""},
    };
    for (const Caso& c : casos) {
        rep.Origen = c.origen;
        // Leaves an old text in the bound field. With an empty source it must be cleared;
        // otherwise the header would print "antes".
        rep.campo("fCajaRH").Text = QStringLiteral("antes");
        ASSERT_TRUE(rep.Run());
        EXPECT_EQ(textos("fCajaRH"), QStringList{c.caja});
        EXPECT_EQ(textos("fTotalRH"), QStringList{c.total});
        // Asked for page 1 alone, since the header of page 2 is filled from another row.
        EXPECT_EQ(textos("fClientePH", 1), QStringList{c.cliente});
    }
}

// The summary's footer reads its own sum when it is formatted; a detail can be hidden or made
// taller per row at run time.
class arEstado : public Informe
{
public:
    // Builds a layout of one group with a footer that holds a label and a sum. No key is set on
    // the group, so all rows fall into it and the footer comes once.
    arEstado()
    {
        // Without margins an element's place on the page equals the heights laid out above it,
        // which keeps the expected positions simple.
        Margenes = {0, 0, 0, 0};
        Seccion& gh = AgregarGrupo(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
        Detail.Height = 200;
        Detail.AgregarCampo(QStringLiteral("fDif"), 0, 0, 1000, 200, QStringLiteral("Diferencia"),
                            "#,##0.00");
        Seccion& gf = Pie(gh);
        gf.Height = 495;
        gf.AgregarEtiqueta(QStringLiteral("lblEstado"), 0, 0, 7110, 450, QStringLiteral("XXXXX"));
        Campo& t = gf.AgregarCampo(QStringLiteral("tDiferencia"), 9450, 0, 1170, 270,
                                   QStringLiteral("Diferencia"), QStringLiteral("#,##0.00"));
        // Makes the field a sum over the whole report instead of the value of the current row.
        t.SummaryType = Campo::Resumen::SumaInforme;
    }
    // By the time this hook runs the sum is already in the field's text, and what it writes into
    // the label is still in time for the page. The sign of the sum picks the message: -25.00 a
    // shortage, 0.01 a surplus, 0 a balanced register.
    void GroupFooterFormat(Seccion&) override
    {
        const Decimal d = Val(campo(QStringLiteral("tDiferencia")).Text.remove(QLatin1Char(',')));
        etiqueta(QStringLiteral("lblEstado")).Text = d > Decimal(0)   ? QStringLiteral("SE REPORTA SOBRANTE")
                                                     : d < Decimal(0) ? QStringLiteral("SE REPORTA FALTANTE")
                                                                      : QStringLiteral("CAJA CUADRADA");
    }
    void Format(Seccion& s) override
    {
        // The hook is called for other sections as well; comparing addresses picks out the detail.
        if (&s != &Detail)
            return;
        const Dato v = ValorColumna(QStringLiteral("Diferencia"));
        // Visible and Height keep their values from row to row, so both are set on every call. If
        // they were set only for the special rows, one zero would hide the rows after it and one
        // negative would leave them all tall.
        Detail.Visible = !(v.clase == Dato::Clase::Numero && v.numero.esCero());
        Detail.Height = v.clase == Dato::Clase::Numero && v.numero < Decimal(0) ? 400 : 200;
    }
};

// The first case has three rows but two details, because the zero row is hidden, though it still
// belongs to the sum: -30 + 5 + 0 = -25.00.
TEST_F(InformeTest, HooksSeeTheSumsAndChangeSectionsPerRow)
{
    struct Caso {
        std::vector<const char*> diferencias;
        const char* estado;
        const char* total;
        int detalles;
    } casos[] = {{{"-30.00", "5.00", "0"}, "SE REPORTA FALTANTE", "-25.00", 2},
                 {{"10.00", "-10.00"}, "CAJA CUADRADA", "0.00", 2},
                 {{"0.01"}, "SE REPORTA SOBRANTE", "0.01", 1}};
    for (const Caso& c : casos) {
        arEstado inf;
        std::vector<std::vector<Dato>> filas;
        for (const char* d : c.diferencias)
            filas.push_back({Dato(*Decimal::leer(d))});
        // The rows are captured by value, so the source owns its copy. The column is DIFERENCIA
        // here and Diferencia in the layout: names match without regard to letter case.
        inf.Origen = [filas] { return TablaDatos({"DIFERENCIA"}, filas); };
        ASSERT_TRUE(inf.Run());
        QStringList estado, total;
        std::vector<double> tops;
        for (const Elemento& e : inf.Pages()[0].elementos) {
            if (e.control == QLatin1String("lblEstado"))
                estado << e.texto;
            if (e.control == QLatin1String("tDiferencia"))
                total << e.texto;
            if (e.control == QLatin1String("fDif"))
                tops.push_back(e.rect.top());
        }
        EXPECT_EQ(estado, QStringList{c.estado});
        EXPECT_EQ(total, QStringList{c.total});
        EXPECT_EQ(static_cast<int>(tops.size()), c.detalles);
        // Only the case that begins with a negative row has a taller first detail to check.
        if (c.diferencias.front()[0] == '-') {
            // The second row starts where the first ends, at 400; with the usual height it would
            // be at 200.
            EXPECT_EQ(tops.at(1), 400); // the first row's section was made taller
        }
    }
}

TEST_F(InformeTest, ASubReportLongerThanThePageGoesOnOverTheNextPagesWithNothingLost)
{
    // Vouchers in the report footer: many more lines than fit under the last register.
    Informe inf(QStringLiteral("Cierre"));
    inf.Margenes = {720, 720, 720, 720};
    inf.PageFooter.Height = 600;
    Campo& n = inf.PageFooter.AgregarCampo(QStringLiteral("Field17"), 9450, 300, 450, 180);
    n.SummaryType = Campo::Resumen::NumeroPagina;
    // Thirty details take 30 * 270 = 8100 twips. The title strip above the sub-report adds 360 and
    // its 80 rows 80 * 300 = 24000, together 32460. A page holds 15840 - 720 - 720 - 600 = 13800,
    // so three pages are needed.
    inf.Detail.Height = 270;
    inf.Detail.AgregarCampo(QStringLiteral("fCorte"), 0, 0, 2000, 270, QStringLiteral("CORTE"));
    inf.ReportFooter.Height = 2520;
    inf.ReportFooter.AgregarEtiqueta(QStringLiteral("Label28"), 0, 0, 10800, 270,
                                     QStringLiteral("VALES EMITIDOS"));
    inf.ReportFooter.AgregarSubInforme(QStringLiteral("srCierres"), 0, 360, 10800, 810);
    std::vector<std::vector<Dato>> cortes;
    for (int i = 0; i < 30; ++i)
        cortes.push_back({Dato(i)});
    inf.Origen = [cortes] { return TablaDatos({"CORTE"}, cortes); };
    // Creates the child report inside its area and returns it, so that its layout and source can
    // be filled in from here.
    auto& vales = inf.subInforme(QStringLiteral("srCierres")).Nuevo<Informe>();
    vales.Detail.Height = 300;
    vales.Detail.AgregarCampo(QStringLiteral("Field11"), 0, 0, 630, 180, QStringLiteral("IDVALE"));
    std::vector<std::vector<Dato>> filas;
    for (int i = 1; i <= 80; ++i)
        filas.push_back({Dato(i)});
    vales.Origen = [filas] { return TablaDatos({"IDVALE"}, filas); };

    ASSERT_TRUE(inf.Run());
    EXPECT_EQ(inf.Pages().size(), 3u);
    QStringList vistos;
    // The lowest point that content may reach: the height of the paper less the bottom margin and
    // the page footer, 14520.
    const double abajo = 15840 - 720 - 600;
    for (const Pagina& p : inf.Pages())
        for (const Elemento& e : p.elementos) {
            if (e.control == QLatin1String("Field11"))
                vistos << e.texto;
            // The page footer is left out because it lies below that limit by design.
            if (e.seccion != QLatin1String("PageFooter")) {
                EXPECT_LE(e.rect.bottom(), abajo + 0.5) << e.control.toStdString();
            }
        }
    QStringList esperados;
    for (int i = 1; i <= 80; ++i)
        esperados << QString::number(i);
    // Comparing the ordered list shows at once that no row was lost, repeated or swapped where the
    // sub-report passes from one page to the next.
    EXPECT_EQ(vistos, esperados);
}

TEST_F(InformeTest, WhatGrowsPushesTheControlsBelowItAndItsSectionDown)
{
    // A closing-style header: a title, a sub-report, a second title, a second sub-report, a rule.
    Informe inf;
    inf.Margenes = {0, 0, 0, 0};
    Seccion& rh = inf.ReportHeader;
    rh.Height = 1500;
    rh.AgregarEtiqueta(QStringLiteral("Titulo1"), 0, 0, 5000, 270, QStringLiteral("FONDO"));
    rh.AgregarEtiqueta(QStringLiteral("AlLado"), 6000, 300, 2000, 270, QStringLiteral("AL LADO"));
    rh.AgregarSubInforme(QStringLiteral("srUno"), 0, 300, 5000, 270);
    // Hidden, and ahead of srDos among the controls: it must not take srDos's rows.
    rh.AgregarSubInforme(QStringLiteral("srOculto"), 0, 1400, 5000, 50).Visible = false;
    rh.AgregarEtiqueta(QStringLiteral("Titulo2"), 0, 660, 5000, 270, QStringLiteral("COBRO"));
    rh.AgregarSubInforme(QStringLiteral("srDos"), 0, 1020, 5000, 270);
    rh.AgregarLinea(QStringLiteral("Regla"), 0, 1380, 8000, 1380);
    inf.Detail.Height = 300;
    inf.Detail.AgregarEtiqueta(QStringLiteral("Fila"), 0, 0, 1000, 270, QStringLiteral("FILA"));

    // Gives the area a new child with the number of rows asked for. It replaces the child of the
    // case before, so one layout can serve all the cases.
    auto hijo = [](SubInforme& area, int filas) {
        auto& h = area.Nuevo<Informe>();
        h.Detail.Height = 300;
        h.Detail.AgregarCampo(QStringLiteral("N"), 0, 0, 1000, 270, QStringLiteral("N"));
        std::vector<std::vector<Dato>> f;
        for (int i = 1; i <= filas; ++i)
            f.push_back({Dato(i)});
        h.Origen = [f] { return TablaDatos({"N"}, f); };
    };
    // The expected places on the page. In the first case srUno needs 900 twips where its area has
    // 270, so what lies under it moves down 630: Titulo2 from 660 to 1290. srDos adds 30 more for
    // the rule, 1380 + 630 + 30 = 2040, and the detail goes from 1500 to 2160.
    struct Caso {
        int uno, dos;
        double titulo2, srDos, regla, fila;
    };
    // Band heights: 3 rows = 900 (630 more than the area), 1 row = 300 (30 more), none = 0.
    const Caso casos[] = {
        {3, 1, 1290, 1650, 2040, 2160},
        {0, 0, 660, 1020, 1380, 1500},
        {1, 4, 690, 1050, 1410 + 930, 1500 + 30 + 930},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.uno << " and " << c.dos << " rows");
        hijo(inf.subInforme(QStringLiteral("srUno")), c.uno);
        hijo(inf.subInforme(QStringLiteral("srDos")), c.dos);
        // The hidden area gets rows on purpose, five of them, to show that they neither print nor
        // push anything down.
        hijo(inf.subInforme(QStringLiteral("srOculto")), 5);
        ASSERT_TRUE(inf.Run());
        // -1 marks a control that was not found, so a missing element fails the comparison below
        // instead of passing as a position of 0.
        double titulo2 = -1, primeraDos = -1, regla = -1, fila = -1, alLado = -1;
        int ocultos = 0;
        for (const Elemento& e : inf.Pages()[0].elementos) {
            if (e.control == QLatin1String("Titulo2"))
                titulo2 = e.rect.top();
            if (e.control == QLatin1String("AlLado"))
                alLado = e.rect.top();
            // Elements of a sub-report carry its name before their section, and the first one met
            // gives the top of its first row.
            if (e.seccion.startsWith(QLatin1String("srDos/")) && primeraDos < 0)
                primeraDos = e.rect.top();
            if (e.seccion.startsWith(QLatin1String("srOculto/")))
                ++ocultos;
            // A rule keeps its place in the line's end points, not in the rectangle the other
            // elements use.
            if (e.control == QLatin1String("Regla"))
                regla = e.linea.y1();
            if (e.control == QLatin1String("Fila"))
                fila = e.rect.top();
        }
        EXPECT_EQ(titulo2, c.titulo2);
        // With no rows there is no element to locate, and primeraDos stays at -1.
        if (c.dos > 0) {
            EXPECT_EQ(primeraDos, c.srDos);
        }
        EXPECT_EQ(regla, c.regla);
        EXPECT_EQ(fila, c.fila); // the section grew by as much, keeping its space under the rule
        EXPECT_EQ(alLado, 300);  // beside the area, not below it
        EXPECT_EQ(ocultos, 0);
    }
}

TEST_F(InformeTest, AWrappingFieldPushesTheFieldsUnderItButNotThoseBesideIt)
{
    Informe inf;
    inf.Margenes = {0, 0, 0, 0};
    inf.Detail.Height = 600;
    Campo& largo = inf.Detail.AgregarCampo(QStringLiteral("Largo"), 0, 0, 1500, 270);
    inf.Detail.AgregarCampo(QStringLiteral("Lado"), 2000, 0, 1500, 270).Text = QStringLiteral("LADO");
    inf.Detail.AgregarCampo(QStringLiteral("Debajo"), 0, 300, 1500, 270).Text = QStringLiteral("DEBAJO");
    largo.Text = QStringLiteral("UNO");
    ASSERT_TRUE(inf.Run());
    // Reads the pages at the moment it is called, so the same lambda serves both runs.
    auto top = [&](const char* n) {
        for (const Elemento& e : inf.Pages()[0].elementos)
            if (e.control == QLatin1String(n))
                return e.rect.top();
        return -1.0;
    };
    // A short text needs no more than its box, and the field below stays at its layout position.
    // This is the baseline for the second run.
    EXPECT_EQ(top("Debajo"), 300);
    largo.Text = QStringLiteral("PAGO DE SERVICIOS VARIOS DEL MES DE DICIEMBRE");
    ASSERT_TRUE(inf.Run());
    // The height reached depends on the font's measures, so it is read from the page and not
    // written here as a number.
    double alto = -1;
    for (const Elemento& e : inf.Pages()[0].elementos)
        if (e.control == QLatin1String("Largo"))
            alto = e.rect.height();
    ASSERT_GT(alto, 270);
    EXPECT_EQ(top("Lado"), 0);
    // The field below moves down by the growth alone. If the long one became 540 high, this would
    // be 300 + 540 - 270 = 570.
    EXPECT_EQ(top("Debajo"), 300 + alto - 270);
}

TEST_F(InformeTest, CustomPaperClipsADetailTallerThanThePage)
{
    // A voucher: 8.5 x 5.5 in, margins 720, a detail of 8220 twips.
    Informe vale(QStringLiteral("Vale"));
    // In twips this is 12240 x 7920. The margins leave 7920 - 1440 = 6480 for a detail of 8220,
    // which cannot fit on any page of this paper.
    vale.FijarPapelPulgadas(8.5, 5.5);
    vale.Margenes = {720, 720, 720, 720};
    vale.Detail.Height = 8220;
    vale.Detail.AgregarEtiqueta(QStringLiteral("Label1"), 7560, 180, 1080, 270, QStringLiteral("NUMERO:"));
    vale.Detail.AgregarLinea(QStringLiteral("Line3"), 4950, 4680, 9990, 4680);
    vale.Detail.AgregarEtiqueta(QStringLiteral("Nombre"), 4950, 4770, 5040, 270,
                                QStringLiteral("JUAN PEREZ"));
    // Its top comes to 720 + 7000 = 7720, past the bottom margin at 7200. "JUAN PEREZ" ends at 720
    // + 4770 + 270 = 5760 and stays.
    vale.Detail.AgregarEtiqueta(QStringLiteral("Abajo"), 90, 7000, 1000, 270, QStringLiteral("NO CABE"));
    ASSERT_TRUE(vale.Run());
    // The detail is cut at the margin and does not go on over a second page, so a voucher is one
    // sheet.
    ASSERT_EQ(vale.Pages().size(), 1u);
    EXPECT_EQ(vale.Pages()[0].papel, QSizeF(12240, 7920));
    const QString dump = vale.Dump();
    EXPECT_TRUE(dump.contains("JUAN PEREZ")) << dump.toStdString();
    EXPECT_FALSE(dump.contains("NO CABE")) << dump.toStdString();
}

TEST_F(InformeTest, LabelsWrapInTheirBoxAndFieldsGrowTheirSection)
{
    Informe inf;
    inf.Margenes = {0, 0, 0, 0};
    inf.Detail.Height = 100;
    EtiquetaInforme& l = inf.Detail.AgregarEtiqueta(QStringLiteral("Razon"), 0, 0, 1500, 270,
                                                    QStringLiteral("PAGO DE SERVICIOS VARIOS DEL MES"));
    Campo& f = inf.Detail.AgregarCampo(QStringLiteral("Largo"), 2000, 0, 1500, 270);
    f.Text = QStringLiteral("UNA PALABRA");
    EtiquetaInforme& sin = inf.Detail.AgregarEtiqueta(QStringLiteral("SinAjuste"), 4000, 0, 600, 270,
                                                      QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXX"));
    // Without wrapping, a text wider than its box is cut to the box's width.
    sin.WordWrap = false;
    inf.Detail.AgregarEtiqueta(QStringLiteral("Debajo"), 0, 280, 500, 200, QStringLiteral("x"));
    ASSERT_TRUE(inf.Run());
    const auto& el = inf.Pages()[0].elementos;
    // Gives back a copy, or an empty element when the control is not on the page; that one has no
    // lines and fails the counts below.
    auto buscar = [&](const char* n) {
        for (const Elemento& e : el)
            if (e.control == QLatin1String(n))
                return e;
        return Elemento();
    };
    // A label keeps to its box: only the first line of a long text in one line's height.
    EXPECT_EQ(buscar("Razon").lineas.size(), 1u);
    EXPECT_EQ(buscar("Largo").lineas.size(), 1u);
    // The text is measured with the label's own font, the one that decided where to cut it.
    for (const auto& ln : buscar("SinAjuste").lineas)
        EXPECT_LE(MedidaTexto::De(sin.Font).ancho(ln.texto), 600.0);
    // A taller label box holds the wrapped lines; a word wider than the box is cut.
    l.Height = 900;
    // The first word has 36 letters and does not fit in 1500 twips, so it has to be broken inside.
    // The blank after it gives an ordinary place to wrap.
    f.Text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ CORTO");
    ASSERT_TRUE(inf.Run());
    EXPECT_GE(inf.Pages()[0].elementos.size(), 4u);
    // The pages are asked for again, because the reference taken above belongs to the first run.
    for (const Elemento& e : inf.Pages()[0].elementos) {
        if (e.control == QLatin1String("Razon")) {
            EXPECT_GE(e.lineas.size(), 2u);
        }
        if (e.control == QLatin1String("Largo")) {
            EXPECT_GE(e.lineas.size(), 2u);
            // A field stretches past the 270 of its layout to show its lines, whereas a label
            // needs a taller box to begin with.
            EXPECT_GT(e.rect.height(), 270); // grew
        }
    }
}

TEST_F(InformeTest, PrintsCopiesThroughThePrinterWithoutADialog)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("Laser")});
    // Chosen after the recorder is built, since that is what installs the printer named here.
    Printer.Elegir(QStringLiteral("Laser"));
    // There was no Run before: PrintReport makes the pages itself when there are none yet.
    ASSERT_TRUE(rep.PrintReport(3));
    // Each copy is a document of its own, opened and finished separately.
    EXPECT_EQ(impresora.Terminados(), 3);
    EXPECT_TRUE(dialogos.Mostradas().empty());
    const QStringList& l = impresora.Lineas();
    EXPECT_EQ(l.filter(QStringLiteral("documento \"Laser\" \"Reporte de Muestra\"")).size(), 3);
    // A document opens on its first page, so two pages need one break, and three copies give
    // three.
    EXPECT_EQ(l.filter(QStringLiteral("pagina nueva")).size(), 3); // two pages per copy
    EXPECT_EQ(l.filter(QStringLiteral("\"EMPRESA DE PRUEBA, S.A.\"")).size(), 3);
    EXPECT_FALSE(l.filter(QStringLiteral("relleno")).isEmpty());
    EXPECT_FALSE(l.filter(QStringLiteral("imagen")).isEmpty());
    EXPECT_FALSE(l.filter(QStringLiteral("marco")).isEmpty());
    // The printer keeps its own paper afterwards.
    EXPECT_FALSE(Printer.Papel().has_value());
}

// PrintReport uses the pages already made. A caller that changes a label between copies has to
// call Restart, which drops those pages so that the next print runs the report again.
TEST_F(InformeTest, EachCopyPrintsTheLabelsAsTheyStandAfterARestart)
{
    RecordingPrinter impresora;
    EtiquetaInforme& copia =
        rep.ReportHeader.AgregarEtiqueta(QStringLiteral("lblCopia"), 9000, 1200, 2000, 270);
    QStringList impresas;
    for (const char* t : {"ORIGINAL", "COPIA #1", "COPIA #2"}) {
        copia.Text = QString::fromLatin1(t);
        rep.Restart();
        ASSERT_TRUE(rep.PrintReport());
    }
    for (const QString& l : impresora.Lineas())
        if (l.contains(QLatin1String("ORIGINAL")) || l.contains(QLatin1String("COPIA #")))
            impresas << l.section(QLatin1Char('"'), 1, 1);
    EXPECT_EQ(impresas, (QStringList{"ORIGINAL", "COPIA #1", "COPIA #2"}));
    EXPECT_EQ(impresora.Terminados(), 3);
    // Without a Restart the pages already made print again as they are.
    copia.Text = QStringLiteral("OTRA");
    ASSERT_TRUE(rep.PrintReport());
    EXPECT_TRUE(impresora.Lineas().filter(QStringLiteral("OTRA")).isEmpty());
}

TEST_F(InformeTest, TheLayoutsOwnPrinterNameServesItsCopiesOnly)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("Laser")});
    Printer.Elegir(ImpresoraPdf);
    // A printer named in the report goes before the one chosen in Printer, but only while the
    // report prints; the caller's choice is back afterwards.
    rep.DeviceName = QStringLiteral("Laser");
    ASSERT_TRUE(rep.PrintReport(2));
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"Laser\"")).size(), 2);
    EXPECT_EQ(Printer.DeviceName(), ImpresoraPdf);
}

// The printer's exception does not leave PrintReport. The user sees its message once, after
// "Error: ", and the caller learns of it from the false answer.
TEST_F(InformeTest, APrinterFailureIsShownAndAnswersFalse)
{
    RecordingPrinter impresora;
    impresora.FallarAlAbrir(QStringLiteral("La impresora PDF no está disponible"));
    EXPECT_FALSE(rep.PrintReport());
    EXPECT_EQ(dialogos.Informaciones(), QStringList{"Error: La impresora PDF no está disponible"});
}

TEST_F(InformeTest, TheSameRunPrintsToAPdfThatAPersonCanRead)
{
    TempDir dir;
    // The folder has to be set before printing, as the file is written there when the document
    // ends.
    FijarCarpetaPdf(dir.ruta());
    Printer.Elegir(ImpresoraPdf);
    ASSERT_TRUE(rep.PrintReport(1));
    const QStringList pdfs = QDir(dir.ruta()).entryList({"*.pdf"});
    ASSERT_EQ(pdfs.size(), 1);
    const QString pdf = dir.archivo(pdfs.first());
    const PaginasPdf p = LeerPaginasPdf(pdf);
    ASSERT_EQ(p.medidas.size(), 2);
    // Letter in points: 12240 / 20 = 612 and 15840 / 20 = 792, with one point allowed for
    // rounding.
    EXPECT_NEAR(p.medidas[0].width(), 612, 1);
    EXPECT_NEAR(p.medidas[0].height(), 792, 1);
    EXPECT_TRUE(p.fuentes.join(' ').contains("Liberation")) << p.fuentes.join(' ').toStdString();
    // A look at the first page as a person would (kept when TRAMONTA_PNG_INFORME names a file).
    if (const char* png = std::getenv("TRAMONTA_PNG_INFORME")) {
        QFile::copy(pdf, QString::fromLocal8Bit(png) + QStringLiteral(".pdf"));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {"-png", "-r", "110", "-f", "1", "-l", "1", pdf, QString::fromLocal8Bit(png)});
    }
    // This fixture has no TearDown to take the folder back, so it is done here before the
    // temporary directory goes away.
    FijarCarpetaPdf(QString());
}

// ---- the data source: a Comando on the shared connection ------------------------------------

class OrigenComandoTest : public ::testing::Test
{
protected:
    // The connection string lives in the shared Sesion object and is set before a source opens the
    // connection.
    void SetUp() override { Sesion.CadenaConexion = QStringLiteral("Data Source=servidor"); }
    ScriptedDb db;
    ScriptedDialogs dialogos;
};

TEST_F(OrigenComandoTest, RunsTheTypedCallOnTheSharedConnectionAtEachRun)
{
    // The answer is registered under the procedure's name and "09", the value the command sends as
    // @Opcion. Its rows include a Null and a whole number, to follow both through the formatting.
    db.Responder(
        "qorGetCajas", "09",
        ScriptedDb::Filas({"CAJA", "MONEDA", "Total", "Cliente"},
                          {{Valor("C1"), Valor("GTQ"), Valor(*Decimal::leer("10.50")), Valor::Nulo()},
                           {Valor("C1"), Valor("GTQ"), Valor(7LL), Valor("ANA")}}));
    Informe inf;
    // Wraps the command in a callable, so nothing is sent here; the call goes out when the report
    // runs.
    inf.Origen = OrigenComando(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                   .Param("@FECHA_INICIAL", QStringLiteral("2024-07-01"))
                                   .Param("@FECHA_FINAL", QStringLiteral("2024-07-31"))
                                   .Param("@Opcion", QStringLiteral("09")));
    inf.Detail.Height = 270;
    // Bound as "total" although the server names the column Total: letter case does not matter
    // here either.
    inf.Detail.AgregarCampo("f1", 0, 0, 1000, 270, "total", "#,##0.00");
    inf.Detail.AgregarCampo("f2", 1000, 0, 1000, 270, "CLIENTE");
    ASSERT_TRUE(inf.Run());
    ASSERT_TRUE(inf.Run());
    // Two runs send two identical calls: the rows are not kept from one to the next.
    EXPECT_EQ(db.Descripciones(),
              QStringList(2, "qorGetCajas @FECHA_INICIAL=Texto:'2024-07-01' @FECHA_FINAL=Texto:'2024-07-31' "
                             "@Opcion=Texto:'09'"));
    // Each run closes the connection it opened, so the shared connection is free again for the
    // next caller.
    EXPECT_EQ(db.Cierres(), 2);
    EXPECT_FALSE(Conexion.Abierta());
    QStringList t;
    for (const Elemento& e : inf.Pages()[0].elementos)
        t << e.texto;
    // The order is row by row, both fields of one before the next. Null gives an empty text, and
    // the whole number 7 goes through the field's format to "7.00".
    EXPECT_EQ(t, (QStringList{"10.50", "", "7.00", "ANA"}));
    // The element also remembers that its text came from a number, which the text alone would not
    // tell.
    EXPECT_TRUE(inf.Pages()[0].elementos[0].esNumero);
}

TEST_F(OrigenComandoTest, AFailedOpenIsShownOnceAndAFailedCommandWithTheServersText)
{
    Informe inf;
    inf.Origen = OrigenComando(Comando::Procedimiento(QStringLiteral("qorGetCajas")).Param("@Opcion", "09"));
    db.FallarApertura(QStringLiteral("No se puede conectar al servidor"));
    EXPECT_FALSE(inf.Run());
    EXPECT_EQ(dialogos.Informaciones(), QStringList{"Error: No se puede conectar al servidor"});
    // When the connection does not open, no command is tried, so there is one message and not a
    // second about the command.
    EXPECT_TRUE(db.Llamadas().empty());

    // Clears the first message, so that the list below holds the second failure alone.
    dialogos.Olvidar();
    // The opening works this time, so the scripted failure above served once, and now it is the
    // command that fails.
    db.FallarComando("qorGetCajas", "09", QStringLiteral("Procedimiento no encontrado"));
    EXPECT_FALSE(inf.Run());
    EXPECT_EQ(dialogos.Informaciones(), QStringList{"Error: Procedimiento no encontrado"});
    // The connection is closed on the way out of a failed command as well.
    EXPECT_FALSE(Conexion.Abierta());
    // A failed run leaves the report marked as not generated, so it does not pass for one that has
    // pages to print.
    EXPECT_FALSE(inf.Generado());
}

} // namespace
} // namespace tramonta::pruebas
