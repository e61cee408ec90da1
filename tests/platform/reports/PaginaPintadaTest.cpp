// What a report puts on paper, read back from the PDF the printer wrote: the label colours and the
// painted-page check itself (whole texts, no overlap, nothing beyond the paper).
#include <QDir>
#include <gtest/gtest.h>

#include "platform/printing/Impresora.h"
#include "platform/reports/Informe.h"
#include "platform/reports/MedidaTexto.h"
#include "support/PaginaPintada.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Darkest grey level inside a box given in twips, on a page drawn at 72 dots to the inch.
int masOscuro(const QImage& pagina, const QRectF& twips)
{
    // Twenty twips make a point and the page is drawn at one pixel to the point, so dividing by 20
    // gives pixels. The aligned rectangle rounds outwards, which keeps half-covered edge pixels
    // in, and the intersection keeps pixel() from being asked for places outside the image.
    const QRect r = QRectF(twips.topLeft() / 20, twips.size() / 20).toAlignedRect() & pagina.rect();
    // The search starts at white, so a box wholly off the page also answers 255. A white result
    // therefore means something only beside another box of the same page that is known to hold
    // ink.
    int minimo = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            minimo = std::min(minimo, qGray(pagina.pixel(x, y)));
    return minimo;
}

// Two labels with the same text and size, one white and one left in the default colour, go through
// the PDF printer, and the file is turned back into pixels. The dark label proves that the page
// was drawn and that the boxes are looked up in the right place; only then does the white one say
// anything about colour.
TEST(PaginaPintada, ElColorDeUnaEtiquetaLlegaAlPapel)
{
    ScriptedDialogs dialogos;
    TempDir dir;
    InstalarImpresoras(nullptr);
    // The folder has to be set before PrintReport, since the file is looked for there afterwards.
    // It is set outside the report, like the printers, so both are put back at the end for the
    // tests that follow.
    FijarCarpetaPdf(dir.ruta());
    Printer.Elegir(ImpresoraPdf);
    Informe rep(QStringLiteral("Colores"));
    rep.ReportHeader.Height = 1440;
    EtiquetaInforme& blanca = rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Exported"), 1440, 0, 2880, 720,
                                                               QStringLiteral("00000"));
    // At 72 dots to the inch 36 points are 36 pixels, the height of the 720 twip box, so the
    // strokes are thick enough to cover whole pixels instead of fading into grey.
    blanca.Font.tamano = 36;
    blanca.ForeColor = Qt::white;
    EtiquetaInforme& negra = rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Negra"), 5760, 0, 2880, 720,
                                                              QStringLiteral("00000"));
    negra.Font.tamano = 36;
    ASSERT_TRUE(rep.PrintReport());
    // The test does not know the name the printer gives the file, so it takes whatever PDF is in
    // the fresh folder and insists that there is exactly one.
    const QStringList pdfs = QDir(dir.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QImage pagina = PaginaPdfComoImagen(QDir(dir.ruta()).filePath(pdfs.front()), 0);
    ASSERT_FALSE(pagina.isNull());
    // Label positions count from the margins, while the image starts at the corner of the paper,
    // so the margins are added back. The report header is the first section, hence no further
    // vertical offset.
    const QPointF margen(rep.Margenes.izquierdo, rep.Margenes.superior);
    EXPECT_LT(masOscuro(pagina, QRectF(margen + QPointF(5760, 0), QSizeF(2880, 720))), 100);
    // Exactly 255 is asked for, not just a light grey: even a faint outline of the letters would
    // show up here.
    EXPECT_EQ(masOscuro(pagina, QRectF(margen + QPointF(1440, 0), QSizeF(2880, 720))), 255)
        << "a white label prints white";
    InstalarImpresoras(nullptr);
    FijarCarpetaPdf({});
}

// The same rule seen one step earlier, in the commands the printer receives. The colour follows
// the text only when it is not the default one.
TEST(PaginaPintada, ElColorViajaConCadaLineaImpresa)
{
    RecordingPrinter impresora;
    Informe rep;
    rep.ReportHeader.Height = 400;
    rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Exported"), 0, 0, 300, 300, QStringLiteral("0"))
        .ForeColor = Qt::white;
    rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Titulo"), 400, 0, 3000, 300, QStringLiteral("Cobros"));
    ASSERT_TRUE(rep.PrintReport());
    // contains() compares whole entries of the list, so the coordinates, the text and the colour
    // must all match.
    EXPECT_TRUE(impresora.Lineas().contains(QStringLiteral("texto 1440,1440 \"0\"; #ffffff")))
        << impresora.Transcripcion().toStdString();
    // The label stands at 400 and the margin is 1440, so it prints at 1840. Nothing may follow the
    // semicolon: the white of the label before it must not carry over to this one.
    EXPECT_TRUE(impresora.Lineas().contains(QStringLiteral("texto 1840,1440 \"Cobros\";")))
        << impresora.Transcripcion().toStdString();
}

// The check finds what it is for, and passes a page without it.
TEST(PaginaPintada, LaComprobacionVeCortesSolapesYLoQueSaleDelPapel)
{
    // One page with two labels, A and B. B has the same text in each case, so the boxes and A's
    // text decide the outcome.
    struct Caso {
        const char* que;
        QRectF a;
        QString textoA;
        QRectF b;
        const char* falla; // null: the page is sound
    };
    const QString largo = QStringLiteral("UNA LINEA QUE NO CABE EN SU CAJA DE NINGUNA MANERA");
    // In the cut case the box is 1500 wide and one line high, so the rest of the text has nowhere
    // to go. In the overlapping one B starts at 300, inside A, which runs from 0 to 4000. In the
    // last one B runs from 11000 to 14000, past the right edge.
    const Caso casos[] = {
        {"sound", {0, 0, 4000, 300}, QStringLiteral("TOTAL 2,350.75"), {0, 400, 4000, 300}, nullptr},
        {"cut by its box", {0, 0, 1500, 300}, largo, {0, 400, 4000, 300}, "not whole"},
        {"overlapping", {0, 0, 4000, 300}, QStringLiteral("TOTAL 2,350.75"), {300, 0, 4000, 300}, "overlap"},
        // The engine keeps an amount that fills its box a blank clear of the next one (the check's
        // side of texts run together is shown on pages placed by hand below).
        {"kept apart", {0, 0, 1000, 300}, QStringLiteral("2,350.75"), {1000, 0, 1000, 300}, nullptr},
        {"beyond the paper",
         {0, 0, 4000, 300},
         QStringLiteral("TOTAL"),
         {11000, 0, 3000, 300},
         "beyond the paper"},
    };
    for (const Caso& c : casos) {
        Informe rep;
        // Without margins the coordinates in the table are those of the paper itself.
        rep.Margenes = {0, 0, 0, 0};
        rep.ReportHeader.Height = 800;
        rep.ReportHeader.AgregarEtiqueta(QStringLiteral("A"), c.a.x(), c.a.y(), c.a.width(), c.a.height(),
                                         c.textoA);
        EtiquetaInforme& b = rep.ReportHeader.AgregarEtiqueta(
            QStringLiteral("B"), c.b.x(), c.b.y(), c.b.width(), c.b.height(), QStringLiteral("EFE TARJETA"));
        b.WordWrap = false;
        ASSERT_TRUE(rep.Run());
        const auto r = InformeFiel(rep);
        if (!c.falla) {
            EXPECT_TRUE(r) << c.que;
            continue;
        }
        EXPECT_FALSE(r) << c.que;
        // A refusal is not enough: the message must hold the words of this case, or a page refused
        // for some other reason would pass the test.
        EXPECT_NE(std::string(r.message()).find(c.falla), std::string::npos) << c.que << ": " << r.message();
        // A listed exception lets the two overlap.
        if (std::string(c.que) == "overlapping") {
            // The same laid out pages are checked again, now with the pair of control names
            // allowed to overlap and the reason for it.
            EXPECT_TRUE(InformeFiel(rep, {{QStringLiteral("A"), QStringLiteral("B"), "given positions"}}));
        }
    }
}

// Pages placed by hand, to show the check what a reader refuses: ink on a border line, a word broken
// inside, two texts closer than a blank; and the same texts placed as a reader takes them.
TEST(PaginaPintada, LaComprobacionVeTintaBajoUnBordePalabrasPartidasYHuecosSinBlanco)
{
    const EstadoFuente narrow{QStringLiteral("Arial Narrow"), 8.5, false, false};
    const EstadoFuente arial7{QStringLiteral("Arial"), 7, false, false};
    // Builds a text element as the engine would leave it: the box, the full text, and the lines
    // with the position where each one is drawn. The lines are given apart from the text, which is
    // what allows a case to place them wrongly.
    auto texto = [](const char* control, QRectF caja, const QString& t, const EstadoFuente& f,
                    std::vector<Elemento::LineaTexto> lineas, Bordes b = {}) {
        Elemento e;
        e.clase = Elemento::Clase::Texto;
        e.seccion = QStringLiteral("Detail");
        e.control = QString::fromLatin1(control);
        e.rect = caja;
        e.texto = t;
        e.fuente = f;
        e.bordes = b;
        e.lineas = std::move(lineas);
        return e;
    };
    const Bordes izquierdo{true, false, false, false};
    // Line height and text widths are measured, not written down, so the placements below hold for
    // whatever metrics the installed fonts have.
    const double alto = MedidaTexto::De(narrow).altoLinea;
    const QString fecha = QStringLiteral("02/08/2024 10:00:00 a.m.");
    const double anchoFecha = MedidaTexto::De(arial7).ancho(fecha);
    const EstadoFuente arial10;
    // The second text of the run together case starts exactly where this amount ends, with no gap
    // at all.
    const double anchoMonto = MedidaTexto::De(arial10).ancho(QStringLiteral("2,350.75"));
    struct Caso {
        const char* que;
        std::vector<Elemento> elementos;
        const char* falla; // null: the page is sound
    };
    const Caso casos[] = {
        {"a left border with its inset",
         {texto("fTipo", {1000, 1000, 1350, 270}, QStringLiteral("EFECTIVO"), narrow,
                {{1060, 1000, QStringLiteral("EFECTIVO")}}, izquierdo)},
         nullptr},
        {"text on its left border",
         {texto("fTipo", {1000, 1000, 1350, 270}, QStringLiteral("EFECTIVO"), narrow,
                {{1000, 1000, QStringLiteral("EFECTIVO")}}, izquierdo)},
         "ink under a border"},
        {"words wrapped at their blanks",
         {texto("Field20", {1000, 1000, 1000, 3 * alto}, QStringLiteral("Transporte de Valores"), narrow,
                {{1000, 1000, QStringLiteral("Transporte")},
                 {1000, 1000 + alto, QStringLiteral("de Valores")}})},
         nullptr},
        {"a word broken inside",
         {texto("Field20", {1000, 1000, 630, 3 * alto}, QStringLiteral("Transporte de Valores"), narrow,
                {{1000, 1000, QStringLiteral("Transport")},
                 {1000, 1000 + alto, QStringLiteral("e de")},
                 {1000, 1000 + 2 * alto, QStringLiteral("Valores")}})},
         "a word split inside"},
        {"a blank between two texts",
         {texto("Field16", {1000, 1000, 1620, 270}, fecha, arial7, {{1000, 1000, fecha}}),
          texto("Field20", {1000 + anchoFecha + 60, 1000, 990, 270}, QStringLiteral("C0210"), arial7,
                {{1000 + anchoFecha + 60, 1000, QStringLiteral("C0210")}})},
         nullptr},
        {"run together",
         {texto("A", {0, 0, 1000, 300}, QStringLiteral("2,350.75"), arial10,
                {{0, 0, QStringLiteral("2,350.75")}}),
          texto("B", {anchoMonto, 0, 1000, 300}, QStringLiteral("EFE TARJETA"), arial10,
                {{anchoMonto, 0, QStringLiteral("EFE TARJETA")}})},
         "not whole"},
        {"two texts a point apart",
         {texto("Field16", {1000, 1000, 1620, 270}, fecha, arial7, {{1000, 1000, fecha}}),
          texto("Field20", {1000 + anchoFecha + 20, 1000, 990, 270}, QStringLiteral("C0210"), arial7,
                {{1000 + anchoFecha + 20, 1000, QStringLiteral("C0210")}})},
         "narrower than a blank"},
    };
    for (const Caso& c : casos) {
        Pagina p;
        // 12240 by 15840 twips is 8.5 by 11 inches. The elements go to the check directly, without
        // a report or its layout engine.
        p.papel = QSizeF(12240, 15840);
        p.elementos = c.elementos;
        const auto r = PaginasInformeFieles({p});
        if (!c.falla) {
            EXPECT_TRUE(r) << c.que;
            continue;
        }
        EXPECT_FALSE(r) << c.que;
        EXPECT_NE(std::string(r.message()).find(c.falla), std::string::npos) << c.que << ": " << r.message();
    }
}

// What the engine makes of texts that fill their boxes: each reads whole where it was set and the
// page passes the check above.
TEST(PaginaPintada, UnTextoQueLlenaSuCajaSeLeeEnteroYApartadoDeSusBordes)
{
    struct Caso {
        const char* que;
        double ancho;
        QString texto;
        Alineacion alineacion;
        Bordes bordes;
        bool ajustar;
        bool suma; // a summary field, which never grows
    };
    const Bordes lados{true, false, true, false};
    const Bordes recuadro = Bordes::Todos();
    // Apart from the label on its border, these are texts too wide for their field, with and
    // without wrapping, borders and a summary type. The expected result is the same for each: the
    // whole text is read back.
    const Caso casos[] = {
        {"a label on its left border", 1350, QStringLiteral("EFECTIVO"), Alineacion::Izquierda, lados, true,
         false},
        {"a word wider than its field",
         630,
         QStringLiteral("Transporte de Valores"),
         Alineacion::Izquierda,
         {},
         true,
         false},
        {"an amount wider than its field",
         1080,
         QStringLiteral("1,234,567,890.12"),
         Alineacion::Derecha,
         {},
         true,
         false},
        {"an amount wider than its sum's box", 1170, QStringLiteral("188,888,888,888.87"),
         Alineacion::Derecha, recuadro, true, true},
        {"an amount that does not wrap",
         1080,
         QStringLiteral("987,662,150.98"),
         Alineacion::Derecha,
         {},
         false,
         true},
        {"a line that does not wrap",
         1620,
         QStringLiteral("02/08/2024 10:00:00 a.m. y algo"),
         Alineacion::Izquierda,
         {},
         false,
         false},
    };
    // A sum's text is its column's: a hook sets it here, after the field was bound.
    struct ConTexto : Informe {
        QString texto;
        // Format is called for the other sections too, so the section is compared by address
        // before the field is touched.
        void Format(Seccion& s) override
        {
            if (&s == &Detail)
                campo(QStringLiteral("Campo")).Text = texto;
        }
    };
    for (const Caso& c : casos) {
        ConTexto rep;
        rep.texto = c.texto;
        rep.Margenes = {360, 360, 360, 360};
        rep.Detail.Height = 270;
        Campo& f = rep.Detail.AgregarCampo(QStringLiteral("Campo"), 1000, 0, c.ancho, 270);
        f.Text = c.texto;
        f.Font = {QStringLiteral("Arial Narrow"), 8.5, false, false};
        f.Alignment = c.alineacion;
        f.Border = c.bordes;
        f.WordWrap = c.ajustar;
        if (c.suma)
            f.SummaryType = Campo::Resumen::SumaInforme;
        // A neighbour where the box ends, as the layouts have them (a column apart from a border).
        const double vecino = 1000 + c.ancho + (c.bordes.derecha ? 90 : 0);
        // Without a right border the neighbour touches the box: a field of 630 ends at 1630 and
        // the neighbour starts there. With one it stands 90 further, so the box of 1170 puts it at
        // 2260. Text that spilled out sideways would run into it.
        rep.Detail.AgregarCampo(QStringLiteral("Vecino"), vecino, 0, 600, 270).Text = QStringLiteral("EFE");
        ASSERT_TRUE(rep.Run()) << c.que;
        const auto leido = LeerInformePintado(rep);
        ASSERT_FALSE(leido.empty()) << c.que;
        // The field under test was added to the section before its neighbour, so its reading comes
        // first.
        EXPECT_EQ(leido.front().leido.toStdString(), c.texto.toStdString()) << c.que;
        EXPECT_TRUE(InformeFiel(rep)) << c.que;
    }
}

TEST(PaginaPintada, LasLineasQueSiguenEnLaMismaSonUnTexto)
{
    RecordingPrinter impresora;
    impresora.PintarEnPdf();
    Printer.FontName(QStringLiteral("FontB11[255]"));
    // Salto::Ninguno leaves the line open, so the amount continues to the right of this text and
    // the two share one printed line.
    Printer.Print(QStringLiteral("Total: "), Salto::Ninguno);
    Printer.Print(QStringLiteral("Q.10.00"));
    Printer.Print(QStringLiteral("Gracias por su compra"));
    Printer.EndDoc();
    EXPECT_TRUE(impresora.PaginasFieles());
    // A line printed over another is caught.
    Printer.Print(QStringLiteral("PRIMERA LINEA"));
    // Going back to the top and 300 twips in puts the second line across the first. The earlier
    // document has already passed, so the refusal below comes from this one.
    Printer.CurrentY(0);
    Printer.CurrentX(300);
    Printer.Print(QStringLiteral("SEGUNDA LINEA"));
    Printer.EndDoc();
    EXPECT_FALSE(impresora.PaginasFieles());
}

} // namespace
} // namespace tramonta::pruebas
