/*
 * Supplies predictable rows and a parent and child report for exercising the report layer, with
 * figures that can be worked out by hand. The constructors lay out sections and bind fields to
 * column names; no rows are read there. When a run starts, arMuestra's ReportStart creates the
 * child in its placeholder and hands it a data source, and the child's own ReportStart then reads
 * a label back from the parent. Neither class calls DatosMuestra, so the caller has to attach its
 * rows to arMuestra.
 */
#pragma once
// A layout that uses everything the report layer offers: a sub-report in the report header,
// a page header, two nested groups (register, then currency) with a box, sums per group and a
// running sum, an alternating detail colour, page n of m in the page footer and a grand total.
#include <QImage>

#include "platform/reports/Informe.h"
#include "platform/reports/InformeExportable.h"

namespace tramonta::pruebas
{

// Returns porMoneda rows for each register and currency pair, 44 with the default of 11 and none
// with 0. Rows of one register, and of one currency within it, are contiguous, matching the order
// in which arMuestra nests its groups.
inline TablaDatos DatosMuestra(int porMoneda = 11)
{
    std::vector<std::vector<Dato>> filas;
    int numero = 100;
    for (const char* caja : {"CAJA 1", "CAJA 2"})
        for (const char* moneda : {"GTQ", "USD"})
            for (int i = 0; i < porMoneda; ++i) {
                ++numero;
                // Number 103 gets an empty Dato, so one client is null. With the default size it
                // is the third row of CAJA 1 in GTQ; with porMoneda at 1 it moves to CAJA 2, and
                // below that it does not occur.
                const Dato cliente =
                    (numero == 103) ? Dato() : Dato(QStringLiteral("CLIENTE %1").arg(numero));
                // The amount is (numero % 7) * 100 + i, with .50 appended as text: row 101 has 101
                // % 7 = 3 and i = 0, giving 300.50. The hour wraps after ten rows, so it stays
                // between 8 and 17 and the time is valid for a large porMoneda too.
                filas.push_back({Dato(caja), Dato(moneda), Dato("A"), Dato(numero), cliente,
                                 Dato(*Decimal::leer(QStringLiteral("%1.50").arg(numero % 7 * 100 + i))),
                                 Dato(QDateTime(QDate(2024, 7, 30), QTime(8 + i % 10, 5)))});
            }
    // Column names in another case than the layout asks for: found anyway.
    return TablaDatos({"caja", "Moneda", "SERIE", "numero", "Cliente", "total", "Fecha"}, std::move(filas));
}

// The sub-report: totals per currency, read from its own source, with the parent's period.
class arResumenMuestra : public Informe
{
public:
    arResumenMuestra() : Informe(QStringLiteral("Resumen"))
    {
        PrintWidth = 6000;
        Seccion& gh = AgregarGrupo(QStringLiteral("ghResumen"), QStringLiteral("gfResumen"));
        gh.Height = 300;
        // Left without text here because the period is known only when the parent runs;
        // ReportStart finds the label by this name and fills it.
        gh.AgregarEtiqueta(QStringLiteral("lPeriodo"), 0, 0, 3000, 270).Border = Bordes::Todos();
        gh.AgregarEtiqueta(QStringLiteral("Label1"), 3000, 0, 1500, 270, QStringLiteral("Total")).Alignment =
            Alineacion::Derecha;
        Detail.Height = 255;
        Detail.AgregarCampo(QStringLiteral("fMoneda"), 0, 0, 1000, 270, QStringLiteral("MONEDA"))
            .Border.izquierda = true;
        Campo& t = Detail.AgregarCampo(QStringLiteral("fTotal"), 3000, 0, 1500, 270, QStringLiteral("TOTAL"),
                                       QStringLiteral("#,##0.00"));
        t.Alignment = Alineacion::Derecha;
        t.Border.derecha = true;
        Seccion& gf = Pie(gh);
        gf.Height = 300;
        gf.AgregarLinea(QStringLiteral("Line1"), 0, 0, 4500, 0);
        Campo& s = gf.AgregarCampo(QStringLiteral("Field1"), 3000, 0, 1500, 270, QStringLiteral("TOTAL"),
                                   QStringLiteral("#,##0.00"));
        // Adds up the child's own rows, not the parent's: the default datosResumen gives 1500.25 -
        // 25.00, printed as 1,475.25.
        s.SummaryType = Campo::Resumen::SumaInforme;
        s.Alignment = Alineacion::Derecha;
        s.Border = {true, false, true, true};
    }
    // Dereferences Padre(), so this report has to run as a child, and its parent needs a label
    // named IdAperturaCierre. With arMuestra's text the result is "Periodo 77".
    void ReportStart() override
    {
        // The child takes its period from the parent's label.
        etiqueta(QStringLiteral("lPeriodo")).Text =
            QStringLiteral("Periodo ") + Padre()->etiqueta(QStringLiteral("IdAperturaCierre")).Text;
    }
};

class arMuestra : public InformeExportable
{
public:
    arMuestra()
        : InformeExportable(QStringLiteral("Reporte de Muestra"),
                            {QStringLiteral("Excel"),
                             {QStringLiteral("ReportHeader"), QStringLiteral("PageHeader"),
                              QStringLiteral("ReportFooter"), QStringLiteral("PageFooter")},
                             QStringLiteral("Archivo de Excel (*.xls)"),
                             QStringLiteral("Reporte de Muestra")})
    {
        PrintWidth = 11520;
        ReportHeader.Height = 1545;
        Imagen& logo = ReportHeader.AgregarImagen(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
        logo.Picture = QImage(64, 32, QImage::Format_RGB32);
        // A QImage built from a size and format has uninitialised pixels, so the fill is what
        // makes the logo the same on each run.
        logo.Picture.fill(QColor(0, 90, 160));
        EtiquetaInforme& nom = ReportHeader.AgregarEtiqueta(QStringLiteral("NomCorp"), 1440, 0, 7920, 360);
        nom.Font = {QStringLiteral("Arial Narrow"), 14.5, true, false};
        nom.Alignment = Alineacion::Centro;
        ReportHeader
            .AgregarEtiqueta(QStringLiteral("lReporte"), 1440, 360, 7920, 360,
                             QStringLiteral("REPORTE DE COBROS DE CAJA"))
            .Alignment = Alineacion::Centro;
        ReportHeader.AgregarEtiqueta(QStringLiteral("IdAperturaCierre"), 9720, 0, 1440, 270,
                                     QStringLiteral("77"));
        ReportHeader.AgregarEtiqueta(QStringLiteral("Exported"), 9720, 450, 270, 360, QStringLiteral("0"));
        // Only a placeholder: ReportStart looks it up by this name and creates the child in it.
        // Its width equals the child's PrintWidth.
        ReportHeader.AgregarSubInforme(QStringLiteral("srResumen"), 1440, 900, 6000, 270);

        PageHeader.Height = 300;
        PageHeader.BackColor = QColor(0xC0, 0xC0, 0xC0);
        // Left edges and widths repeat those in the det table below, so a column that moves or
        // changes width has to be edited in both or its heading no longer lines up.
        struct {
            const char* n;
            double l, w;
            const char* t;
        } cab[] = {{"Label1", 0, 1350, "CAJA"},       {"Label2", 1440, 540, "SERIE"},
                   {"Label3", 2070, 630, "NUMERO"},   {"Label4", 2790, 1350, "FECHA"},
                   {"Label5", 4230, 4410, "CLIENTE"}, {"Label7", 9720, 1080, "TOTAL"}};
        for (const auto& c : cab)
            PageHeader.AgregarEtiqueta(QString::fromLatin1(c.n), c.l, 60, c.w, 180, QString::fromLatin1(c.t))
                .Font.tamano = 8.5;

        Seccion& ghCaja =
            AgregarGrupo(QStringLiteral("ghCaja"), QStringLiteral("gfCaja"), QStringLiteral("CAJA"));
        ghCaja.Height = 360;
        ghCaja.AgregarCaja(QStringLiteral("Shape1"), 0, 0, 10800, 300).BackColor = QColor(0xE0, 0xE0, 0xE0);
        ghCaja.AgregarEtiqueta(QStringLiteral("lblAgrupa"), 60, 30, 1380, 270, QStringLiteral("CAJA"))
            .Font.negrita = true;
        ghCaja.AgregarCampo(QStringLiteral("fAgrupa"), 1440, 30, 9000, 270, QStringLiteral("CAJA"));
        Seccion& ghMoneda =
            AgregarGrupo(QStringLiteral("ghMoneda"), QStringLiteral("gfMoneda"), QStringLiteral("MONEDA"));
        ghMoneda.Height = 300;
        ghMoneda.AgregarEtiqueta(QStringLiteral("lMoneda"), 360, 0, 1080, 270, QStringLiteral("Moneda:"));
        ghMoneda.AgregarCampo(QStringLiteral("fMoneda"), 1440, 0, 1080, 270, QStringLiteral("MONEDA"));

        Detail.Height = 150; // grows to its fields
        struct {
            const char* n;
            double l, w;
            const char* col;
            const char* fmt;
        } det[] = {
            {"Field1", 0, 1350, "CAJA", ""},       {"Field2", 1440, 540, "SERIE", ""},
            {"Field3", 2070, 630, "NUMERO", ""},   {"Field4", 2790, 1350, "FECHA", "dd-MMM-yyyy HH:MM AMPM"},
            {"Field5", 4230, 4410, "CLIENTE", ""}, {"Field7", 9720, 1080, "TOTAL", "#,##0.00"}};
        for (const auto& d : det) {
            Campo& f = Detail.AgregarCampo(QString::fromLatin1(d.n), d.l, 0, d.w, 270,
                                           QString::fromLatin1(d.col), QString::fromLatin1(d.fmt));
            f.Font.tamano = 7;
            // Wrapping the name in QByteArray compares the characters; comparing the two char
            // pointers directly would compare addresses.
            if (QByteArray(d.n) == "Field7")
                f.Alignment = Alineacion::Derecha;
        }

        Seccion& gfMoneda = Pie(ghMoneda);
        gfMoneda.Height = 300;
        gfMoneda
            .AgregarEtiqueta(QStringLiteral("Label8"), 7290, 0, 2340, 270, QStringLiteral("TOTAL MONEDA:"))
            .Alignment = Alineacion::Derecha;
        Campo& sm = gfMoneda.AgregarCampo(QStringLiteral("Field8"), 9720, 0, 1080, 270,
                                          QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        // Sums the rows of the current currency group. With the default DatosMuestra rows, CAJA 1
        // prints 3,960.50 for GTQ and 2,760.50 for USD.
        sm.SummaryType = Campo::Resumen::SumaGrupo;
        sm.Alignment = Alineacion::Derecha;

        // ghCaja is used again after ghMoneda was added, so this relies on AgregarGrupo's
        // references staying valid when later groups are created.
        Seccion& gfCaja = Pie(ghCaja);
        gfCaja.Height = 400;
        gfCaja.AgregarLinea(QStringLiteral("Line2"), 0, 0, 10800, 0);
        gfCaja
            .AgregarEtiqueta(QStringLiteral("Label9"), 7290, 60, 2340, 270, QStringLiteral("SUB-TOTAL CAJA:"))
            .Alignment = Alineacion::Derecha;
        Campo& sc = gfCaja.AgregarCampo(QStringLiteral("Field9"), 9720, 60, 1080, 270,
                                        QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        // The same summary type as Field8, but in the register's footer it spans both currencies:
        // 3,960.50 + 2,760.50 = 6,721.00 for CAJA 1.
        sc.SummaryType = Campo::Resumen::SumaGrupo;
        sc.Alignment = Alineacion::Derecha;
        // Running over the report, printed in every register's footer: never reset.
        Campo& acumulado = gfCaja.AgregarCampo(QStringLiteral("Field10"), 5400, 60, 1800, 270,
                                               QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        // With the default rows this shows 6,721.00 under CAJA 1 and 13,542.00 under CAJA 2, where
        // Field9 shows 6,821.00.
        acumulado.SummaryType = Campo::Resumen::SumaInforme;

        PageFooter.Height = 600;
        PageFooter.AgregarLinea(QStringLiteral("Line6"), 7200, 90, 10800, 90);
        PageFooter.AgregarEtiqueta(QStringLiteral("lUsuario"), 360, 150, 2000, 180).Font.tamano = 6;
        PageFooter.AgregarEtiqueta(QStringLiteral("Label15"), 9000, 150, 540, 180, QStringLiteral("PAGINA:"))
            .Font.tamano = 6;
        // Field11 and Field12 name no column; their values come from the summary type instead of
        // the data.
        Campo& n = PageFooter.AgregarCampo(QStringLiteral("Field11"), 9540, 150, 450, 180);
        n.SummaryType = Campo::Resumen::NumeroPagina;
        n.Font.tamano = 6;
        PageFooter.AgregarEtiqueta(QStringLiteral("Label16"), 9990, 150, 360, 180, QStringLiteral("DE:"))
            .Font.tamano = 6;
        Campo& m = PageFooter.AgregarCampo(QStringLiteral("Field12"), 10350, 150, 450, 180);
        m.SummaryType = Campo::Resumen::TotalPaginas;
        m.Font.tamano = 6;

        ReportFooter.Height = 570;
        ReportFooter.AgregarLinea(QStringLiteral("Line3"), 0, 0, 10800, 0);
        ReportFooter.AgregarEtiqueta(QStringLiteral("Label19"), 8730, 180, 900, 180,
                                     QStringLiteral("TOTAL:"));
        Campo& g = ReportFooter.AgregarCampo(QStringLiteral("Field19"), 9720, 180, 1080, 180,
                                             QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        // Equals the last value of Field10, 13,542.00 with the default rows.
        g.SummaryType = Campo::Resumen::SumaInforme;
        g.Alignment = Alineacion::Derecha;
    }

    // Counts toolbar clicks whose caption is not the configured herramienta; public, so a caller
    // can read it after a run.
    int clicsOtros = 0;
    int cierres = 0;
    // Source for the child report, replaceable by the caller. A replacement has to be set before
    // ReportStart, which hands it over. The negative amount makes the child's total smaller than
    // its first row.
    std::function<TablaDatos()> datosResumen = [] {
        return TablaDatos({"MONEDA", "TOTAL"}, {{Dato("GTQ"), Dato(*Decimal::leer("1500.25"))},
                                                {Dato("USD"), Dato(*Decimal::leer("-25.00"))}});
    };

    void ReportStart() override
    {
        InformeExportable::ReportStart();
        Margenes = {360, 360, 360, 360};
        // Starting from white makes the first detail row grey on each run. Without the reset, the
        // first run would begin with an invalid colour and print a white row first, and a later
        // run would carry on from wherever the previous one stopped.
        color_ = Qt::white;
        subInforme(QStringLiteral("srResumen")).Nuevo<arResumenMuestra>().Origen = datosResumen;
    }
    // Flips the colour once per call, so rows go grey, white, grey. Nothing resets it at a group
    // or page break, so the pattern carries on across them.
    void DetailBeforePrint() override
    {
        color_ = color_ == QColor(Qt::white) ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white);
        Detail.BackColor = color_;
    }
    void ToolbarClick(const QString& caption) override
    {
        if (caption != Config().herramienta)
            ++clicsOtros;
        // Every caption is passed on, counted or not, so the base class still handles its own
        // button.
        InformeExportable::ToolbarClick(caption);
    }
    void PreviewClosed() override { ++cierres; }

private:
    QColor color_;
};

} // namespace tramonta::pruebas
