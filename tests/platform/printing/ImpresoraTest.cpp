/*
 * Exercises the shared Printer object against RecordingPrinter, which stands in for the system's
 * printers and turns output into lines of text. A test builds the recorder first, then chooses a
 * printer, sets font, paper or position and prints, and finally compares the recorder's lines or
 * the state that Printer reports. Printer outlives a test, so loops over cases build a new
 * recorder to start again from its defaults. Positions are in twips, 1440 to the inch, unless a
 * test changes the scale. The cutting of roll lines and the cleaning of file names are plain
 * functions, tested without a recorder.
 */
#include <gtest/gtest.h>

#include "DocumentoPequeno.h"
#include "platform/printing/Impresora.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"

namespace tramonta::pruebas
{
namespace
{

// Compares the whole transcript with a golden file, so a changed order, position or font in the
// small document's output shows here.
TEST(ImpresoraDocumento, TranscripcionCoincideConElDorado)
{
    // The recorder has to be in place before the first output, because printing is what opens the
    // document on the installed printer.
    RecordingPrinter grabadora;
    ImprimirDocumentoPequeno();
    EXPECT_EQ(grabadora.Terminados(), 1);
    EXPECT_TRUE(CoincideConDorado(grabadora.Transcripcion(), Dorado("documento_pequeno.txt")));
}

TEST(ImpresoraEleccion, SinEleccionEsLaPorDefecto)
{
    // The default is the second name of the list, so an implementation that simply took the first
    // printer would fail.
    RecordingPrinter grabadora({QStringLiteral("Caja"), QStringLiteral("EPSON")}, QStringLiteral("EPSON"));
    EXPECT_EQ(Printer.DeviceName(), QStringLiteral("EPSON"));
    EXPECT_EQ(ImpresorasInstaladas(), QStringList({QStringLiteral("Caja"), QStringLiteral("EPSON")}));
}

// Blanks inside a name count, so "Caja  1" with two blanks finds nothing, and neither does an
// empty request. A request without a match answers false and leaves the current printer.
TEST(ImpresoraEleccion, PorNombreRecortadoPrimeraCoincidencia)
{
    // The padded name stands before the plain one, so the cases can tell which of the two was
    // taken. PDF comes first and no default is given, which makes it the current printer when
    // nothing matches.
    const QStringList instaladas = {QStringLiteral("PDF"), QStringLiteral("  Caja 1 "),
                                    QStringLiteral("EPSON"), QStringLiteral("Caja 1")};
    struct Caso {
        const char* pedido;
        bool encontrada;
        // The name as the system lists it, with its own blanks, not as it was asked for.
        const char* actual;
    } casos[] = {
        {"Caja 1", true, "  Caja 1 "}, // both sides trimmed, the first of two equal names
        {"   Caja 1", true, "  Caja 1 "}, {"EPSON  ", true, "EPSON"},
        {"epson", false, "PDF"}, // letter case counts
        {"Caja  1", false, "PDF"},        {"", false, "PDF"},
        {"\tEPSON", false, "PDF"}, // only blanks are trimmed
    };
    for (const Caso& c : casos) {
        // A new recorder undoes the choice made by the case before; otherwise a request without a
        // match would still show the previous printer.
        RecordingPrinter grabadora(instaladas);
        EXPECT_EQ(SeleccionarImpresora(QString::fromLatin1(c.pedido)), c.encontrada) << c.pedido;
        EXPECT_EQ(Printer.DeviceName(), QString::fromLatin1(c.actual)) << c.pedido;
    }
}

TEST(ImpresoraEleccion, SinCoincidenciaQuedaLaEleccionAnteriorConSusAjustes)
{
    RecordingPrinter grabadora({QStringLiteral("PDF"), QStringLiteral("EPSON")});
    // The choice goes before the settings, because a match would replace them with the new
    // printer's defaults.
    ASSERT_TRUE(SeleccionarImpresora(QStringLiteral("EPSON")));
    Printer.FontName(QStringLiteral("FontA11"));
    Printer.FontBold(true);
    Printer.FijarPapel(QSizeF(203.2, 279.4));

    // A failed choice must touch neither the printer nor its settings, so a caller may ignore the
    // false answer and go on printing as before.
    EXPECT_FALSE(SeleccionarImpresora(QStringLiteral("Otra")));
    EXPECT_EQ(Printer.DeviceName(), QStringLiteral("EPSON"));
    EXPECT_EQ(Printer.FontName(), QStringLiteral("FontA11"));
    EXPECT_TRUE(Printer.FontBold());
    EXPECT_TRUE(Printer.Papel().has_value());

    // A match is a fresh printer object: its own defaults, its own paper.
    EXPECT_TRUE(SeleccionarImpresora(QStringLiteral("PDF")));
    EXPECT_EQ(Printer.FontName(), QStringLiteral("Arial"));
    EXPECT_FALSE(Printer.FontBold());
    EXPECT_FALSE(Printer.Papel().has_value());
}

TEST(ImpresoraEleccion, UnaEleccionDescartaElDocumentoQueQuedoAbierto)
{
    RecordingPrinter grabadora({QStringLiteral("PDF"), QStringLiteral("EPSON")});
    // Print opens the document by itself; nothing else has to be called to begin one.
    Printer.Print(QStringLiteral("a medias"));
    ASSERT_TRUE(SeleccionarImpresora(QStringLiteral("EPSON")));
    EXPECT_FALSE(Printer.DocumentoAbierto());
    // The choice itself cancels the open document. The next document is not opened until something
    // is printed, so the cancellation is still the last line.
    EXPECT_EQ(grabadora.Lineas().last(), QStringLiteral("cancelado"));
    Printer.Print(QStringLiteral("nuevo"));
    Printer.EndDoc();
    EXPECT_TRUE(grabadora.Lineas().contains(QStringLiteral("documento \"EPSON\"")));
    // Two documents were opened, but the cancelled one does not count as finished.
    EXPECT_EQ(grabadora.Terminados(), 1);
}

// A line is 240 twips high (1440 / 6, six lines to the inch) or 480. In these names the height
// goes with the second digit: FontA21 stays at 240 while FontB12 takes 480.
TEST(ImpresoraPosicion, CadaLineaBajaLoQueMideSuFuente)
{
    struct Caso {
        const char* fuente;
        double alto; // twips
    } casos[] = {
        {"FontA11", 240},      {"FontA21", 240}, {"FontB11", 240},    {"FontB11[255]", 240}, {"FontB12", 480},
        {"FontB12[255]", 480}, {"FontB22", 480}, {"Draft 6cpi", 240}, {"Draft 20cpi", 240},
    };
    for (const Caso& c : casos) {
        RecordingPrinter grabadora;
        Printer.FontName(QString::fromLatin1(c.fuente));
        // Starting away from the margin shows that ending the line also brings X back to 0.
        Printer.CurrentX(300);
        Printer.Print(QStringLiteral("x"));
        EXPECT_DOUBLE_EQ(Printer.CurrentY(), c.alto) << c.fuente;
        EXPECT_DOUBLE_EQ(Printer.CurrentX(), 0) << c.fuente;
        // Without text, Print still moves down by the height of the current font: for FontB12,
        // from 480 to 960.
        Printer.Print();
        EXPECT_DOUBLE_EQ(Printer.CurrentY(), 2 * c.alto) << c.fuente;
    }
}

// With Salto::Ninguno the position advances by the characters printed and stays on the line. The
// step is the font's pitch: 96 twips is 15 characters to the inch, 72 is 20, and FontA21 takes
// twice the 96 of FontA11.
TEST(ImpresoraPosicion, SeguirEnLaLineaAvanzaAlPasoDeLaImpresora)
{
    struct Caso {
        const char* fuente;
        double paso; // twips per character
    } casos[] = {
        {"FontA11", 96},  {"FontA21", 192},    {"FontB11[255]", 72},
        {"FontB22", 144}, {"Draft 6cpi", 240}, {"Draft 20cpi", 72},
    };
    for (const Caso& c : casos) {
        RecordingPrinter grabadora;
        Printer.FontName(QString::fromLatin1(c.fuente));
        Printer.FontSize(30); // printer fonts keep their own size
        // Five characters of FontA11 leave X at 5 * 96 = 480. A step that followed the size of 30
        // set above would give another figure.
        Printer.Print(QStringLiteral("12345"), Salto::Ninguno);
        EXPECT_DOUBLE_EQ(Printer.CurrentX(), 5 * c.paso) << c.fuente;
        EXPECT_DOUBLE_EQ(Printer.CurrentY(), 0) << c.fuente;
        Printer.Print(QStringLiteral("ab\r"), Salto::Ninguno); // the carriage goes back, the line stays
        EXPECT_DOUBLE_EQ(Printer.CurrentX(), 0) << c.fuente;
        EXPECT_DOUBLE_EQ(Printer.CurrentY(), 0) << c.fuente;
    }
}

// The position is one place on the page, whatever unit it is read in; changing the scale converts
// it and moves nothing. One centimetre is 1440 / 2.54, about 566.93 twips.
TEST(ImpresoraPosicion, CentimetrosYTwipsSonLaMismaPosicion)
{
    RecordingPrinter grabadora;
    Printer.ScaleMode(Escala::Centimetros);
    Printer.CurrentX(2.54);
    Printer.CurrentY(1);
    Printer.ScaleMode(Escala::Twips);
    EXPECT_NEAR(Printer.CurrentX(), 1440, 1e-9);
    EXPECT_NEAR(Printer.CurrentY(), 1440 / 2.54, 1e-9);
    Printer.ScaleMode(Escala::Centimetros);
    Printer.FontName(QStringLiteral("Draft 20cpi"));
    Printer.Print(QStringLiteral("x"));
    // The line height is converted too: 240 twips are about 0.423 cm, so a line begun at 1 cm ends
    // near 1.423.
    EXPECT_NEAR(Printer.CurrentY(), 1 + 240 / (1440 / 2.54), 1e-9);
    // The transcript gives the position in the scale in force, marked "cm" when that is not twips,
    // and it is where the text began, not where the carriage stands afterwards.
    EXPECT_EQ(grabadora.Lineas().last(), QStringLiteral("texto 2.54,1 cm \"x\""));
}

TEST(ImpresoraPaginas, UnaLineaQueNoCabeVaAUnaPaginaNueva)
{
    RecordingPrinter grabadora;
    Printer.FontName(QStringLiteral("FontB11"));
    Printer.FijarPapel(QSizeF(80, 10)); // 566.9 twips: two lines of 240 fit
    // The first two lines end at 240 and 480. The third would end at 720, past the foot at 566.9,
    // so the page is broken before it is printed.
    for (const char* t : {"uno", "dos", "tres"})
        Printer.Print(QString::fromLatin1(t));
    Printer.EndDoc();
    // The font is not announced again after the break: the new page goes on with the one in force.
    EXPECT_EQ(grabadora.Lineas(), QStringList({
                                      QStringLiteral("documento \"PDF\""),
                                      QStringLiteral("papel 80x10mm"),
                                      QStringLiteral("fuente \"FontB11\" 10"),
                                      QStringLiteral("texto 0,0 \"uno\""),
                                      QStringLiteral("texto 0,240 \"dos\""),
                                      QStringLiteral("pagina nueva (llena)"),
                                      QStringLiteral("texto 0,0 \"tres\""),
                                      QStringLiteral("fin"),
                                  }));
}

// A form whose layout sets every field's position, down past its paper's foot: a line that ends
// below the foot goes on on one next page (its fields together), the lines after it keep their
// distance, and a position the layout sets back above that page's start (its totals) prints on it.
TEST(ImpresoraPaginas, LasPosicionesPasadoElPieSiguenEnUnaSolaPaginaNueva)
{
    RecordingPrinter grabadora;
    Printer.FontName(QStringLiteral("FontB11"));
    Printer.FijarPapel(QSizeF(80, 25)); // 1417.3 twips: lines of 240 at 0 to 1080 fit
    // Both coordinates are set for every field, since the Print of the field before has left X at
    // 0 and Y one line lower.
    auto campo = [](double x, double y, const char* t) {
        Printer.CurrentX(x);
        Printer.CurrentY(y);
        Printer.Print(QString::fromLatin1(t));
    };
    // Rows go at 200, 400 and so on to 1800. The one at 1000 ends at 1240 and fits; the one at
    // 1200 would end at 1440 and becomes the start of the next page. From there 1200 is taken off:
    // 1400 prints at 200, 1600 at 400 and 1800 at 600.
    for (int i = 0; i < 9; ++i) {
        const double y = 200 + 200.0 * i;
        campo(0, y, "cantidad");
        campo(2000, y, "precio");
    }
    // 1000 lies above the 1200 where the new page began. Taking 1200 off would give -200, so the
    // position is used as it stands.
    campo(2000, 1000, "total"); // back up: the totals' place on the page
    Printer.EndDoc();
    EXPECT_EQ(grabadora.Lineas(), QStringList({
                                      QStringLiteral("documento \"PDF\""),
                                      QStringLiteral("papel 80x25mm"),
                                      QStringLiteral("fuente \"FontB11\" 10"),
                                      QStringLiteral("texto 0,200 \"cantidad\""),
                                      QStringLiteral("texto 2000,200 \"precio\""),
                                      QStringLiteral("texto 0,400 \"cantidad\""),
                                      QStringLiteral("texto 2000,400 \"precio\""),
                                      QStringLiteral("texto 0,600 \"cantidad\""),
                                      QStringLiteral("texto 2000,600 \"precio\""),
                                      QStringLiteral("texto 0,800 \"cantidad\""),
                                      QStringLiteral("texto 2000,800 \"precio\""),
                                      QStringLiteral("texto 0,1000 \"cantidad\""),
                                      QStringLiteral("texto 2000,1000 \"precio\""),
                                      // 1200 + 240 passes the foot at 1417.3: the line starts the page.
                                      QStringLiteral("pagina nueva (llena)"),
                                      QStringLiteral("texto 0,0 \"cantidad\""),
                                      QStringLiteral("texto 2000,0 \"precio\""),
                                      QStringLiteral("texto 0,200 \"cantidad\""),
                                      QStringLiteral("texto 2000,200 \"precio\""),
                                      QStringLiteral("texto 0,400 \"cantidad\""),
                                      QStringLiteral("texto 2000,400 \"precio\""),
                                      QStringLiteral("texto 0,600 \"cantidad\""),
                                      QStringLiteral("texto 2000,600 \"precio\""),
                                      QStringLiteral("texto 2000,1000 \"total\""),
                                      QStringLiteral("fin"),
                                  }));
}

// A position a whole page and more below the foot goes on there, at its distance below the foot.
TEST(ImpresoraPaginas, UnaPosicionMasAllaDelPieSigueASuDistanciaDelPie)
{
    RecordingPrinter grabadora;
    Printer.FontName(QStringLiteral("FontB11"));
    Printer.FijarPapel(QSizeF(80, 25)); // 1417.32 twips
    Printer.CurrentY(100);
    Printer.Print(QStringLiteral("arriba"));
    // This line begins below the foot, not merely ends there. The distance is therefore measured
    // from the foot, 1717.32 - 1417.32 = 300, and the line does not move up to 0 as one that
    // crosses the foot does.
    Printer.CurrentY(1417.32 + 300);
    Printer.Print(QStringLiteral("abajo"));
    Printer.CurrentX(2000);
    // Asking for the same height again must not break the page a second time: the second field
    // lands beside the first, also at 300.
    Printer.CurrentY(1417.32 + 300);
    Printer.Print(QStringLiteral("al lado"));
    Printer.EndDoc();
    EXPECT_EQ(grabadora.Lineas().filter(QStringLiteral("pagina nueva")).size(), 1);
    EXPECT_EQ(grabadora.Lineas().filter(QStringLiteral("\"abajo\"")).value(0),
              QStringLiteral("texto 0,300 \"abajo\""));
    EXPECT_EQ(grabadora.Lineas().filter(QStringLiteral("\"al lado\"")).value(0),
              QStringLiteral("texto 2000,300 \"al lado\""));
}

// How a whole line is cut for a receipt roll of 56 characters of FontB11 (7 points; 65 fit at 6).
TEST(ImpresoraRollo, UnaLineaAnchaSeCortaEnBlancosYSoloUnaPalabraSeAchica)
{
    const FuenteResuelta f = ResolverFuente({QStringLiteral("FontB11")});
    // The roll's width is given in twips, as 56 steps of the font at its normal size.
    const double ancho = 56 * f.paso;
    const QString c56(56, u'c'), p60(60, u'p'), p70(70, u'q');
    // The third case has 8 + 40 + 1 + 20 = 69 characters, so it is cut at the last blank that
    // leaves at most 56, and that blank is dropped. In the fourth, the 60 letters pass 56 but not
    // 65, so they stay whole on a line of their own.
    struct Caso {
        QString texto;
        QStringList piezas;
    } casos[] = {
        {QStringLiteral("corta"), {QStringLiteral("corta")}},
        {c56, {c56}},
        {QStringLiteral("Nombre: ") + QString(40, u'a') + QStringLiteral(" ") + QString(20, u'b'),
         {QStringLiteral("Nombre: ") + QString(40, u'a'), QString(20, u'b')}},
        // A word that does not fit alone is a line of its own, printed smaller.
        {QStringLiteral("Web: ") + p60 + QStringLiteral(" fin"),
         {QStringLiteral("Web:"), p60, QStringLiteral("fin")}},
        // Even at 6 points it does not fit: cut where 6 points fill the roll.
        {p70, {p70.left(65), p70.mid(65)}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PiezasDeRollo(f, c.texto, ancho), c.piezas) << c.texto.toStdString();
    // A width of 0 means there is no roll to fit, and the text comes back whole as a single piece.
    EXPECT_EQ(PiezasDeRollo(f, p70, 0), QStringList{p70}) << "not a roll";
}

// Page breaks are judged by the paper the current page began with. A paper set halfway is noted at
// once but takes effect at the next page, whether NewPage or a full page starts it.
TEST(ImpresoraPaginas, ElPapelCambiadoSirveDesdeLaPaginaSiguiente)
{
    RecordingPrinter grabadora;
    Printer.FontName(QStringLiteral("FontB11"));
    Printer.CurrentY(1000);
    Printer.Print(QStringLiteral("carta"));
    Printer.FijarPapel(QSizeF(80, 10));
    Printer.Print(QStringLiteral("aun en carta")); // at 1240 twips: the letter page still holds it
    // Without this break the next lines would go on down the letter page, and the small paper
    // would not be put to use.
    Printer.NewPage();
    EXPECT_DOUBLE_EQ(Printer.CurrentY(), 0);
    Printer.Print(QStringLiteral("a"));
    Printer.Print(QStringLiteral("b"));
    Printer.Print(QStringLiteral("c")); // the small page is full
    Printer.EndDoc();
    EXPECT_EQ(grabadora.Lineas(), QStringList({
                                      QStringLiteral("documento \"PDF\""),
                                      QStringLiteral("fuente \"FontB11\" 10"),
                                      QStringLiteral("texto 0,1000 \"carta\""),
                                      QStringLiteral("papel 80x10mm"),
                                      QStringLiteral("texto 0,1240 \"aun en carta\""),
                                      QStringLiteral("pagina nueva"),
                                      QStringLiteral("texto 0,0 \"a\""),
                                      QStringLiteral("texto 0,240 \"b\""),
                                      QStringLiteral("pagina nueva (llena)"),
                                      QStringLiteral("texto 0,0 \"c\""),
                                      QStringLiteral("fin"),
                                  }));
}

// KillDoc must leave nothing behind for the next document: position, title and page content start
// afresh. The font is announced again because it is a new document to the printer.
TEST(ImpresoraDocumento, KillDocNoEnviaNadaYElSiguienteEmpiezaDeCero)
{
    RecordingPrinter grabadora;
    Printer.TituloDocumento(QStringLiteral("Factura"));
    Printer.Print(QStringLiteral("uno"));
    Printer.KillDoc();
    EXPECT_FALSE(Printer.DocumentoAbierto());
    EXPECT_DOUBLE_EQ(Printer.CurrentY(), 0);
    EXPECT_EQ(grabadora.Terminados(), 0);
    Printer.Print(QStringLiteral("dos"));
    Printer.EndDoc();
    EXPECT_EQ(grabadora.Lineas(), QStringList({
                                      QStringLiteral("documento \"PDF\" \"Factura\""),
                                      QStringLiteral("fuente \"Arial\" 10"),
                                      QStringLiteral("texto 0,0 \"uno\""),
                                      QStringLiteral("cancelado"),
                                      QStringLiteral("documento \"PDF\""), // the title served one document
                                      QStringLiteral("fuente \"Arial\" 10"),
                                      QStringLiteral("texto 0,0 \"dos\""),
                                      QStringLiteral("fin"),
                                  }));
}

// EndDoc and KillDoc may be called when nothing was printed; they neither open an empty document
// nor raise an error.
TEST(ImpresoraDocumento, SinDocumentoEndDocYKillDocNoHacenNada)
{
    RecordingPrinter grabadora;
    Printer.EndDoc();
    Printer.KillDoc();
    EXPECT_TRUE(grabadora.Lineas().isEmpty());
    Printer.NewPage(); // a page break is output: it starts the document
    Printer.EndDoc();
    EXPECT_EQ(grabadora.Lineas(), QStringList({QStringLiteral("documento \"PDF\""),
                                               QStringLiteral("pagina nueva"), QStringLiteral("fin")}));
}

// An error may come when the document opens or when it ends. In both cases ErrorImpresora reaches
// the caller and the document is closed, so the next Print can begin another without any clearing
// up.
TEST(ImpresoraDocumento, UnFalloDeLaImpresoraLlegaAlLlamadorYDescartaElDocumento)
{
    RecordingPrinter grabadora;
    // The failure serves one opening: the Print of "y" further down succeeds with the same
    // recorder.
    grabadora.FallarAlAbrir(QStringLiteral("La impresora PDF no está disponible"));
    try {
        Printer.Print(QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const ErrorImpresora& e) {
        EXPECT_EQ(e.mensaje(), QStringLiteral("La impresora PDF no está disponible"));
    }
    EXPECT_FALSE(Printer.DocumentoAbierto());

    Printer.Print(QStringLiteral("y"));
    // Set after Print, when the document is already open, so that it is the ending that fails.
    grabadora.FallarAlTerminar(QStringLiteral("sin papel"));
    EXPECT_THROW(Printer.EndDoc(), ErrorImpresora);
    EXPECT_FALSE(Printer.DocumentoAbierto());
    EXPECT_EQ(grabadora.Terminados(), 0);
    // A document whose ending fails is cancelled, not left open or counted as finished.
    EXPECT_EQ(grabadora.Lineas().last(), QStringLiteral("cancelado"));

    Printer.Print(QStringLiteral("z"));
    Printer.EndDoc();
    EXPECT_EQ(grabadora.Terminados(), 1);
}

TEST(ImpresoraDocumento, LosTextosSeTranscribenEscapados)
{
    RecordingPrinter grabadora;
    Printer.Print(QStringLiteral("a\"b\\c\td\x01\r"));
    // Quotes, backslashes and control characters are escaped, which keeps each text on one line of
    // the transcript and lets golden files be compared line by line.
    EXPECT_EQ(grabadora.Lineas().last(), QStringLiteral("texto 0,0 \"a\\\"b\\\\c\\td\\x01\\r\""));
}

// A paper without a positive width and height is ignored, and the one set before stays in force.
TEST(ImpresoraPapel, UnPapelSinMedidaNoSeAcepta)
{
    RecordingPrinter grabadora;
    Printer.FijarPapel(QSizeF(203.2, 279.4));
    // NaN needs its own case because any ordering comparison with it is false: a test such as
    // "width <= 0" would let it through.
    for (QSizeF malo : {QSizeF(0, 100), QSizeF(100, -1), QSizeF(std::nan(""), 100)})
        Printer.FijarPapel(malo);
    // The value is dereferenced next, so the test must stop here if there is none.
    ASSERT_TRUE(Printer.Papel().has_value());
    EXPECT_EQ(*Printer.Papel(), QSizeF(203.2, 279.4));
}

// Slashes, backslashes and control characters each become one underscore, and so do the dots at
// the start, while later dots and letters with accents stay. "../../etc/passwd" gives two for its
// leading dots and one for each slash: "___.._etc_passwd". An empty name gives "_", so there is
// still a name to write under.
TEST(ImpresoraArchivos, NombresSeguros)
{
    struct Caso {
        QString nombre, seguro;
    } casos[] = {
        {QStringLiteral("Factura A-12"), QStringLiteral("Factura A-12")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("___.._etc_passwd")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a_b")},
        {QStringLiteral("linea\r\nnueva\x7f"), QStringLiteral("linea__nueva_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral(".oculto.pdf"), QStringLiteral("_oculto.pdf")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("año ñandú"), QStringLiteral("año ñandú")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NombreArchivoSeguro(c.nombre), c.seguro) << c.nombre.toStdString();
}

} // namespace
} // namespace tramonta::pruebas
