// The frame shared by the dot-matrix forms: offsets and their doubling, the printer by name, the
// query, the paper, the fonts' pitch, the text rules, the line loop, and what a failure does.
#include <QDir>

#include "FormasPruebas.h"
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"
#include "platform/printing/Fuentes.h"
#include "shell/LargoPapel.h"

namespace tramonta::pruebas
{
namespace
{

// Each call of Imprimir makes its own recorder and returns that recorder's lines, so a test
// compares the transcript of one run and never that of the run before it. The settings are not
// touched here: a test that needs a section calls Ini first, as the layout reads it while it
// prints.
class FormaMatrizTest : public PruebaForma
{
protected:
    // Runs a layout on the standard invoice of its option; the transcript's lines.
    QStringList Imprimir(LayoutMatriz layout, const QString& opcion, const QString& serie,
                         const FacturaPrueba* factura = nullptr, double largo = 11)
    {
        // Two printers are on offer so that PRNFACTURAS has something to choose between; a run
        // whose setting matches neither name goes to the PDF one.
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
        // The answer is scripted under the option the layout asks for, so opcion has to fit the
        // layout: "D" for format 11, "O" for format 25. An invoice passed in replaces the standard
        // one but is still filed under opcion.
        if (factura)
            Responder(opcion, *factura);
        else
            Responder(opcion, opcion == u"D" ? FacturaD(serie) : FacturaO(serie));
        // The result is dropped on purpose of the caller: a run that fails shows up as missing
        // lines in the transcript, so tests that care about the return value call the layout
        // directly. The number is 1507 in every run, which is why the expected titles and texts
        // carry it.
        layout(serie, 1507, largo);
        return impresora.Lineas();
    }
};

// ---------------------------------------------------------------- offsets

TEST_F(FormaMatrizTest, DesplazamientosUnaVezEnLasPosicionesLlanasYDosEnLasFxMasN)
{
    // The expected position is "x,y" in centimetres after the offsets. In a plain position an
    // offset counts once: 16 with FX=0.5 gives 16.5. In a doubled one it counts twice: 1 with
    // FX=0.3 gives 1.6, and with FX=-0.3 gives 0.4. The two axes are independent: format 19's
    // description at 9,8.1 with offsets 0.5 and 0.2 prints at 9.5 (once) and 8.5 (twice).
    struct Caso {
        LayoutMatriz layout;
        const char* opcion;
        const char* serie;
        const char* ini; // the settings file
        const char* texto;
        const char* donde;
    } casos[] = {
        // No section for the series: both offsets 0.
        {ImprimirFormato11, "D", "FM11", "", "1507", "16,2.3"},
        {ImprimirFormato11, "D", "FM11", "[FM11]\nFX=0.5\nFY=0.5\n", "1507", "16.5,2.8"},
        // The comma is dropped, not read as a decimal separator: 0,5 is 5.
        {ImprimirFormato11, "D", "FM11", "[FM11]\nFX=0,5\n", "1507", "21,2.3"},
        {ImprimirFormato11, "D", "FM11", "[FM11]\nFX=-0.3\nFY=-0.2\n", "1507", "15.7,2.1"},
        {ImprimirFormato11, "D", "FM11", "[FM11]\nFX=abc\nFY=\n", "1507", "16,2.3"},
        // Format 25: the customer name written FX + 1 lands at 1 + 2 FX; the date is plain.
        {ImprimirFormato25, "O", "FM25", "[FM25]\nFX=0.3\nFY=0.2\n", "COMERCIAL LA ESPERANZA", "1.6,3.4"},
        {ImprimirFormato25, "O", "FM25", "[FM25]\nFX=0.3\nFY=0.2\n", "05-08-2024", "14.3,3.2"},
        {ImprimirFormato25, "O", "FM25", "[FM25]\nFX=-0.3\nFY=-0.2\n", "COMERCIAL LA ESPERANZA", "0.4,2.6"},
        // Format 15: the series and number plain, the day doubled.
        {ImprimirFormato15, "O", "FM15", "[FM15]\nFX=0.2\n", "FM15-1507", "0.7,3.5"},
        {ImprimirFormato15, "O", "FM15", "[FM15]\nFX=0.2\n", "5", "13.4,4"},
        {ImprimirFormato35, "D", "FM35", "[FM35]\nFX=0.2\nFY=0.1\n", "1507", "16.2,1.4"},
        // Format 19 takes its offsets from FAC, not from the series; its descriptions are plain in x.
        {ImprimirFormato19, "D", "FM19", "[FAC]\nFX=0.5\nFY=0.2\n[FM19]\nFX=3\nFY=3\n",
         "FERRETERIA EL MARTILLO", "4.8,5.8"},
        {ImprimirFormato19, "D", "FM19", "[FAC]\nFX=0.5\nFY=0.2\n", "JABON DE TOCADOR CAJA 12 U", "9.5,8.5"},
        {ImprimirFormato37, "D", "FM37", "[FM37]\nFX=0.2\nFY=0.1\n", "FM37-1507", "5.9,3.6"},
        {ImprimirFormato38, "D", "FM38", "[FM38]\nFX=0.2\nFY=0.1\n", "    1,129.50", "18.3,23.2"},
        // The receipt-style layout reads POS; the lines carry the offsets twice as well.
        {ImprimirFormatoPOS, "D", "FM11", "[POS]\nFX=0.3\nFY=0.1\n[FM11]\nFX=2\n", "FM11-1507", "17.6,2.7"},
        {ImprimirFormatoPOS, "D", "FM11", "[POS]\nFX=0.3\nFY=0.1\n", "JABON DE TOCADOR", "9.9,8.2"},
    };
    // The trace needs series, settings and text together, since several cases share a layout and
    // differ only in one of the three.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.serie) + " " + c.ini + " " + c.texto);
        // The settings must be in place before the run. Each case writes its whole file, so a
        // section from an earlier case cannot shift a later one.
        Ini(c.ini);
        const QStringList lineas =
            Imprimir(c.layout, QString::fromLatin1(c.opcion), QString::fromLatin1(c.serie));
        EXPECT_EQ(Donde(lineas, QString::fromLatin1(c.texto)), QString::fromLatin1(c.donde));
    }
}

// ---------------------------------------------------------------- printer

TEST_F(FormaMatrizTest, LaImpresoraSeEligePorNombreDeLaSeccionDeLaSerie)
{
    // Every case prints format 19 on series FM11, so one run shows both sources at once: a
    // PRNFACTURAS under FAC is ignored although that section gives this format its offsets. "PDF"
    // is expected wherever the name is missing, empty or different in case.
    struct Caso {
        const char* ini;
        const char* impresora;
    } casos[] = {
        {"[FM11]\nPRNFACTURAS=  EPSON FX-890  \n", "EPSON FX-890"}, // trimmed on both sides
        {"[FM11]\nPRNFACTURAS=epson fx-890\n", "PDF"},              // exact, case-sensitive
        {"[FM11]\nPRNFACTURAS=\n", "PDF"},
        {"[OTRA]\nPRNFACTURAS=EPSON FX-890\n", "PDF"},
        // Format 19's offsets are in FAC, but its printer is still the series'.
        {"[FAC]\nPRNFACTURAS=PDF\n[FM11]\nPRNFACTURAS=EPSON FX-890\n", "EPSON FX-890"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ini);
        Ini(c.ini);
        const QStringList lineas = Imprimir(ImprimirFormato19, QStringLiteral("D"), QStringLiteral("FM11"));
        // first() needs a non-empty list, so a run that printed nothing has to stop the test here.
        ASSERT_FALSE(lineas.isEmpty());
        // The transcript opens with the document line, which carries the chosen printer and the
        // job's title; the title too is built from the series passed in and not from FAC.
        EXPECT_EQ(lineas.first(),
                  QStringLiteral("documento \"%1\" \"Factura FM11-1507\"").arg(QLatin1String(c.impresora)));
    }
}

// A name that matches no printer changes nothing: the selection made by the previous job stays.
// The fallback to PDF in the test above therefore depends on each run there starting with a new
// recorder.
TEST_F(FormaMatrizTest, SinCoincidenciaSigueLaImpresoraDelTrabajoAnterior)
{
    // One recorder has to serve both jobs, because the selection carried from the first to the
    // second is what is being checked. That is why this test does not go through Imprimir.
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
    Ini("[FM11]\nPRNFACTURAS=EPSON FX-890\n");
    Responder("D", FacturaD("FM11"));
    ImprimirFormato19(QStringLiteral("FM11"), 1507, 11);
    Ini("[FM11]\nPRNFACTURAS=NO EXISTE\n");
    // Both jobs open with the same document line, so without clearing the transcript the last
    // check would be met by the first job's line even if the second printed nothing.
    impresora.Olvidar();
    ImprimirFormato19(QStringLiteral("FM11"), 1507, 11);
    EXPECT_EQ(impresora.Lineas().first(), QStringLiteral("documento \"EPSON FX-890\" \"Factura FM11-1507\""));
}

// ---------------------------------------------------------------- paper and fonts

TEST_F(FormaMatrizTest, PapelDeOchoPulgadasPorElLargoDeLaSerie)
{
    // The width stays at 8 inches, 203.2 mm, whatever the length. The expected height goes through
    // LargoEnDecimasMm, which gives tenths of a millimetre, hence the division by 10: 5.5 inches
    // is 139.7 mm. 7.25 inches is 184.15 mm, not a whole number of tenths, and the test takes
    // whatever that conversion makes of it.
    for (double largo : {11.0, 5.5, 7.25}) {
        const QStringList lineas =
            Imprimir(ImprimirFormato35, QStringLiteral("D"), QStringLiteral("FM35"), nullptr, largo);
        // The paper is the second line of the transcript, right after the document, so at least
        // two lines must exist before it is indexed.
        ASSERT_GE(lineas.size(), 2);
        EXPECT_EQ(
            lineas[1],
            QStringLiteral("papel 203.2x%1mm").arg(NumeroTranscripcion(LargoEnDecimasMm(largo) / 10.0, 2)));
    }
}

TEST_F(FormaMatrizTest, LaPaginaPdfMideOchoPulgadasPorElLargo)
{
    // This test reads the PDF files themselves, so it uses no recorder and sends the output to a
    // temporary folder, where the only files are those of its own jobs.
    TempDir salida;
    FijarCarpetaPdf(salida.ruta());
    InstalarImpresoras(nullptr);
    // Sizes are in points, 72 to the inch: 8 x 72 = 576 wide, and 11 x 72 = 792 or 5.5 x 72 = 396
    // high. The comparison is exact, so a size rounded through millimetres on the way to the PDF
    // would fail it.
    struct Caso {
        LayoutMatriz layout;
        const char* serie;
        double largo;
        QSizeF puntos;
    } casos[] = {{ImprimirFormato11, "FM11", 11, QSizeF(576, 792)},
                 {ImprimirFormato35, "FM35", 5.5, QSizeF(576, 396)}};
    for (const Caso& c : casos) {
        const QString serie = QString::fromLatin1(c.serie);
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=PDF\n").arg(serie).toUtf8());
        Responder("D", FacturaD(serie, QStringLiteral("S")));
        ASSERT_TRUE(c.layout(serie, 1507, c.largo));
        // The wildcard after the number accepts a suffix in the file name, while the check that
        // follows demands exactly one file, so a second copy of the same invoice also fails.
        const QStringList a =
            QDir(salida.ruta()).entryList({QStringLiteral("Factura %1-1507*.pdf").arg(serie)}, QDir::Files);
        ASSERT_EQ(a.size(), 1) << c.serie;
        const PaginasPdf pdf = LeerPaginasPdf(QDir(salida.ruta()).filePath(a.front()));
        ASSERT_EQ(pdf.medidas.size(), 1) << c.serie;
        EXPECT_EQ(pdf.medidas[0], c.puntos) << c.serie;
        EXPECT_FALSE(pdf.fuentes.isEmpty());
    }
    // The PDF folder is a global setting and the temporary one ends with this test; it is reset so
    // that later jobs do not write to a folder that no longer exists.
    FijarCarpetaPdf({});
    InstalarImpresoras(nullptr);
}

TEST_F(FormaMatrizTest, Draft20cpiAvanzaUnoVeintisieteMmYLosImportesTerminanEnUnaX)
{
    // The pitch comes in twips per character; dividing by the twips in a centimetre and
    // multiplying by 10 gives millimetres. Twenty characters to the inch is 25.4 / 20 = 1.27 mm,
    // and the number font's 25.4 / 6 is six to the inch.
    const FuenteResuelta f = ResolverFuente(EstadoFuente{FuenteCuerpoForma, 10, false, false});
    EXPECT_DOUBLE_EQ(f.paso / TwipsPorCentimetro * 10, 1.27); // millimetres per character
    const FuenteResuelta g = ResolverFuente(EstadoFuente{FuenteNumeroForma, 10, false, false});
    EXPECT_DOUBLE_EQ(g.paso / TwipsPorCentimetro * 10, 25.4 / 6);

    // The amount column of format 11: lines, subtotal, tax and total all end at one x.
    const QStringList lineas = Imprimir(ImprimirFormato11, QStringLiteral("D"), QStringLiteral("FM11"));
    // Only texts that start at x = 17.6 with "Lps. " belong to the amount column; unit prices
    // carry the same prefix but start elsewhere. The second group is the whole text, prefix and
    // padding included, because its full width is what fixes the right edge.
    static const QRegularExpression re(QStringLiteral("^texto 17.6,([0-9.]+) cm \"(Lps\\. .*)\"$"));
    QList<double> fines;
    for (const QString& l : lineas) {
        const auto m = re.match(l);
        if (m.hasMatch())
            fines << 17.6 + AnchoTexto(f, m.captured(2)) / TwipsPorCentimetro;
    }
    ASSERT_EQ(fines.size(), 6); // three lines and three totals
    // The amounts start at one x and are padded to one length, so with a fixed pitch they also end
    // at one x. That is what keeps the decimal points in line without any right alignment by the
    // printer.
    for (double fin : fines)
        EXPECT_NEAR(fin, fines.first(), 1e-9);
    // Five characters of "Lps. " and twelve of padded amount make 17, at 0.127 cm each: 17.6 +
    // 2.159 = 19.759 cm.
    EXPECT_NEAR(fines.first(), 17.6 + 17 * 0.127, 1e-9);
}

// ---------------------------------------------------------------- text rules

TEST(ReglasForma, CondicionDePago)
{
    // The days are added only when they are greater than zero; zero, negative and null values
    // leave the payment text alone. The value may also arrive as text or as a decimal, so "45"
    // counts as 45 and 0.00 as zero.
    struct Caso {
        Valor dias;
        const char* esperado;
    } casos[] = {
        {Valor(0LL), "CREDITO"},          {Valor(-5LL), "CREDITO"},         {Valor(), "CREDITO"},
        {Valor(15LL), "CREDITO 15 DIAS"}, {Valor(30LL), "CREDITO 30 DIAS"}, {Valor("45"), "CREDITO 45 DIAS"},
        {Valor(D("0.00")), "CREDITO"},
    };
    for (const Caso& c : casos) {
        Recordset rs = ScriptedDb::Filas({"PAGO", "DIAS"}, {{Valor("CREDITO"), c.dias}});
        EXPECT_EQ(CondicionPago(rs), QString::fromLatin1(c.esperado)) << c.dias.describir().toStdString();
    }
}

TEST(ReglasForma, DesgloseEnUnidadesBase)
{
    // With the flag "S" the quantity is multiplied by the factor and the price divided by it: 2 x
    // 12 = 24 at 120 / 12 = 10, and the description takes Tipo instead of Presentacion. The flag
    // is compared exactly, so "s" and an empty one leave the line as sold. With factor 0 the line
    // still counts as broken down and takes the base description, but quantity and price stay as
    // they were.
    struct Caso {
        const char* flag;
        const char* cantidad;
        const char* factor;
        const char* precio;
        bool desglosada;
        const char* cantidadImpresa;
        const char* precioImpreso;
        const char* descripcion;
    } casos[] = {
        {"S", "2", "12", "120.00", true, "24.00", "10.0000", "JABON UNIDAD"},
        {"S", "3", "24", "480.00", true, "72.00", "20.0000", "JABON UNIDAD"},
        {"S", "2", "12", "30.00", true, "24.00", "2.5000", "JABON UNIDAD"},
        // Half to even at the fourth place: 100 / 16 = 6.25, 1 / 8 = 0.125 -> 0.1250; 0.00005 steps.
        {"S", "1", "3", "10.00", true, "3.00", "3.3333", "JABON UNIDAD"},
        {"S", "1", "8", "0.0001", true, "8.00", "0.0000", "JABON UNIDAD"},
        {"S", "0.125", "1", "1", true, "0.12", "1.0000", "JABON UNIDAD"},
        // No base units for the presentation: the presentation's own price for the quantity sold.
        {"S", "2", "0", "120.00", true, "2.00", "120.0000", "JABON UNIDAD"},
        {"N", "2", "12", "120.00", false, "2.00", "120.0000", "JABON CAJA 12 U"},
        {"s", "2", "12", "120.00", false, "2.00", "120.0000", "JABON CAJA 12 U"},
        {"", "2", "12", "120.00", false, "2.00", "120.0000", "JABON CAJA 12 U"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.cantidad + " x " + c.factor + " @ " + c.precio);
        Recordset rs = ScriptedDb::Filas(
            {"Cantidad", "Factor", "PSImpuesto", "Articulo", "Tipo", "Presentacion", "Base"},
            {{D(c.cantidad), D(c.factor), D(c.precio), "JABON", "UNIDAD", "CAJA 12 U", "UND"}});
        const LineaDesglose l = Desglosar(rs, QString::fromLatin1(c.flag));
        // Quantity and price are compared as printed, yet the rounding comes earlier: 0.125 must
        // show as 0.12, half to even, where the display format alone would give 0.13.
        EXPECT_EQ(l.desglosada, c.desglosada);
        EXPECT_EQ(FormatoImporte(l.cantidad), QString::fromLatin1(c.cantidadImpresa));
        EXPECT_EQ(FormatoPrecioUnitario(l.precio), QString::fromLatin1(c.precioImpreso));
        EXPECT_EQ(l.descripcion, QString::fromLatin1(c.descripcion));
        // The base unit is filled in only for a line that was broken down; otherwise it stays
        // empty, even though the row has a value in that column.
        EXPECT_EQ(l.base, c.desglosada ? QStringLiteral("UND") : QString());
    }
}

TEST(ReglasForma, AlineacionYTextosDemasiadoLargos)
{
    // Blanks around the text are removed before it is padded on the left: "  7.00 " in 6 columns
    // becomes two blanks and "7.00". A text exactly as long as the column gets no padding, and a
    // longer one is never cut, so no digit of an amount is lost.
    struct Caso {
        const char* texto;
        int ancho;
        const char* esperado;
    } casos[] = {
        {"5.00", 12, "        5.00"},
        {"1,234.50", 12, "    1,234.50"},
        {"123,456.78", 12, "  123,456.78"},
        {"1,234,567.89", 12, "1,234,567.89"},
        // Too long for the column: printed as it is, unpadded.
        {"12,345,678.90", 12, "12,345,678.90"},
        {"  7.00 ", 6, "  7.00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AlinearDerecha(QString::fromLatin1(c.texto), c.ancho), QString::fromLatin1(c.esperado))
            << c.texto;
}

TEST(ReglasForma, MontoEnLetrasRedondeadoACentavos)
{
    // The whole part goes into words and the cents stay as a fraction of 100, always with two
    // digits here. A whole part of zero is still written out, as CERO.
    EXPECT_EQ(MontoEnLetras(D("1234.50")), QStringLiteral("UN MIL DOSCIENTOS TREINTA Y CUATRO CON 50/100"));
    // The display format rounds half away from zero before the words are made.
    EXPECT_EQ(MontoEnLetras(D("10.125")), QStringLiteral("DIEZ CON 13/100"));
    EXPECT_EQ(MontoEnLetras(D("0.40")), QStringLiteral("CERO CON 40/100"));
}

TEST(ReglasForma, FechasYHoras)
{
    // The separator goes on both sides of the month and the last argument formats the year alone,
    // so "#,###" prints 2025 as 2,025 while "0" prints it bare. An invalid date gives an empty
    // text and no stray separators.
    EXPECT_EQ(FechaEnPalabras(QDate(2025, 3, 5), QStringLiteral(" De "), QStringLiteral("#,###")),
              QStringLiteral("5 De Marzo De 2,025"));
    EXPECT_EQ(FechaEnPalabras(QDate(2024, 10, 31), QStringLiteral(" de "), QStringLiteral("0")),
              QStringLiteral("31 de Octubre de 2024"));
    EXPECT_EQ(FechaEnPalabras(QDate(), QStringLiteral(" de "), QStringLiteral("0")), QString());
    // The time may come as a date and time or as text; both come out as two-digit hours, so
    // "9:05:01" gains a zero. A null gives an empty text.
    EXPECT_EQ(HoraCampo(Valor(Momento(2024, 8, 5, 14, 7, 5))), QStringLiteral("14:07:05"));
    EXPECT_EQ(HoraCampo(Valor("9:05:01")), QStringLiteral("09:05:01"));
    EXPECT_EQ(HoraCampo(Valor()), QString());
    // Only the left side is trimmed: the blank after 1042 stays. A number is turned into text
    // first.
    EXPECT_EQ(TextoSinBlancosIzquierda(Valor("   1042 ")), QStringLiteral("1042 "));
    EXPECT_EQ(TextoSinBlancosIzquierda(Valor(877LL)), QStringLiteral("877"));
}

TEST_F(FormaMatrizTest, LaFechaDelCinceDeMarzoEnCadaFormato)
{
    // No case sets offsets, so these are the positions as written in the layouts. Blanks in an
    // expected text are part of it: formats 15 and POS pad the month to ten characters, and format
    // 11 puts ten blanks before the day. Formats 11 and 35 print the year with a thousands comma,
    // and format 19 prints the month as a number.
    struct Caso {
        LayoutMatriz layout;
        const char* opcion;
        const char* texto;
        const char* donde;
    } casos[] = {
        {ImprimirFormato11, "D", "          5 De Marzo De 2,025", "13,3.5"},
        {ImprimirFormato35, "D", "5 De Marzo De 2,025", "10,2.2"},
        {ImprimirFormato25, "O", "05-03-2025", "14,3"},
        {ImprimirFormato15, "O", "Marzo     ", "16,4"},
        {ImprimirFormato15, "O", "2025", "18.5,4"},
        {ImprimirFormato19, "D", "3", "15.6,4.3"},
        {ImprimirFormato19, "D", "2025", "18.5,4.3"},
        {ImprimirFormato37, "D", "5 de Marzo de 2025", "14.5,2.9"},
        {ImprimirFormato38, "D", "5 de Marzo de 2025", "14.5,3.2"},
        {ImprimirFormatoPOS, "D", "Marzo     ", "16,4.3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The kind of invoice has to match the option its layout queries. The date is overwritten
        // afterwards, so everything else in the header stays standard.
        FacturaPrueba f =
            c.opcion[0] == 'D' ? FacturaD(QStringLiteral("FMX")) : FacturaO(QStringLiteral("FMX"));
        f.encabezado["Fecha"] = Momento(2025, 3, 5, 8);
        const QStringList lineas =
            Imprimir(c.layout, QString::fromLatin1(c.opcion), QStringLiteral("FMX"), &f);
        EXPECT_EQ(Donde(lineas, QString::fromLatin1(c.texto)), QString::fromLatin1(c.donde));
    }
}

// ---------------------------------------------------------------- formats' own rules

TEST_F(FormaMatrizTest, TipoDePrecioNMueveLoExentoALaPrimeraCaja)
{
    // The exempt 25.50 goes to the box at 2.5 only for a price type of exactly "N"; for "n" or "P"
    // it goes to the box at 10, and the box not used prints 0.00 instead of staying blank. The
    // taxed 960.00 does not move, and the last box is 25.50 + 960.00 = 985.50 in every case.
    struct Caso {
        const char* tipo;
        QStringList fila; // the amount row of format 37, left to right as printed
    } casos[] = {
        {"N",
         {"2.5:       25.50", "6.25:      960.00", "10:        0.00", "13.5:        0.00",
          "17.9:      985.50"}},
        {"n",
         {"2.5:        0.00", "6.25:      960.00", "10:       25.50", "13.5:        0.00",
          "17.9:      985.50"}},
        {"P",
         {"2.5:        0.00", "6.25:      960.00", "10:       25.50", "13.5:        0.00",
          "17.9:      985.50"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        FacturaPrueba f = FacturaD(QStringLiteral("FM37"));
        f.encabezado["IdTipoPrecio"] = QString::fromLatin1(c.tipo);
        const QStringList lineas =
            Imprimir(ImprimirFormato37, QStringLiteral("D"), QStringLiteral("FM37"), &f);
        EXPECT_EQ(TextosEnFila(lineas, QStringLiteral("21.1")), c.fila);
    }
}

TEST_F(FormaMatrizTest, Formato19EnvuelveLaDescripcionEnCuarentaYCinco)
{
    // Nine words of nine letters with blanks between make 89 characters; with " CAJA 12 U" the
    // description has 99 and needs three rows. The last blank within the first 45 is the 40th
    // character, so each of the first two rows takes 40 characters, its closing blank included.
    const QString palabras = QStringList(9, QStringLiteral("ABCDEFGHI")).join(u' ');
    // The article, a blank and the presentation are wrapped as one text. 22 + 1 + 22 = 45 just
    // fits on one row; 39 + 1 + 20 = 60 breaks at the blank, which stays at the end of the first
    // row. Rows are 0.4 cm apart and the next invoice line starts 0.4 below the last of them: one
    // row puts it at 8.5, two at 8.9, three at 9.3.
    struct Caso {
        QString articulo;
        QString presentacion;
        QStringList filas; // "x,y:text" of the description rows
        QString siguiente; // where the next line's quantity prints
    } casos[] = {
        {QString(22, u'A'),
         QString(22, u'B'),
         {"9,8.1:" + QString(22, u'A') + " " + QString(22, u'B')},
         "2,8.5"},
        {QString(39, u'X'),
         QString(20, u'Y'),
         {"9,8.1:" + QString(39, u'X') + " ", "9,8.5:" + QString(20, u'Y')},
         "2,8.9"},
        // No blank within the first 45: cut hard at 45.
        {QString(50, u'Z'), QString(), {"9,8.1:" + QString(45, u'Z'), "9,8.5:ZZZZZ "}, "2,8.9"},
        {palabras,
         QStringLiteral("CAJA 12 U"),
         {"9,8.1:" + palabras.left(40), "9,8.5:" + palabras.mid(40, 40), "9,8.9:ABCDEFGHI CAJA 12 U"},
         "2,9.3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.articulo.toStdString());
        FacturaPrueba f = FacturaD(QStringLiteral("FM19"));
        f.lineas[0]["Articulo"] = c.articulo;
        f.lineas[0]["Presentacion"] = c.presentacion;
        // Two lines are enough: the one that wraps and the one after it, whose position shows how
        // far the wrapped rows pushed it down.
        f.lineas.resize(2);
        const QStringList lineas =
            Imprimir(ImprimirFormato19, QStringLiteral("D"), QStringLiteral("FM19"), &f);
        QStringList filas;
        // Descriptions are the texts at x = 9. The second line prints there as well, so its text,
        // which begins with ACEITE, is skipped below and only the wrapped rows remain.
        static const QRegularExpression re(QStringLiteral("^texto (9,[0-9.]+) cm \"(.*)\"$"));
        for (const QString& l : lineas) {
            const auto m = re.match(l);
            if (m.hasMatch() && !m.captured(2).startsWith(QLatin1String("ACEITE")))
                filas << m.captured(1) + ":" + m.captured(2);
        }
        EXPECT_EQ(filas, c.filas);
        // 1.50 is the second line's quantity, so its position gives the row where that line
        // begins.
        EXPECT_EQ(Donde(lineas, QStringLiteral("1.50")), c.siguiente);
    }
}

TEST_F(FormaMatrizTest, Formato19MarcaContadoOCreditoYRedondeaLosTotalesAlPar)
{
    // The X goes to 6.5 when the days are zero and to 3.5 when there are days to pay. It follows
    // the days and not the payment text, which is CREDITO in both cases.
    struct Caso {
        long long dias;
        const char* marca;
        const char* condicion;
    } casos[] = {{0, "6.5,4.1", "CREDITO"}, {15, "3.5,4.1", "CREDITO 15 DIAS"}};
    for (const Caso& c : casos) {
        FacturaPrueba f = FacturaD(QStringLiteral("FM19"));
        f.encabezado["DIAS"] = c.dias;
        // Two taxes of 6.0625 add up to 12.125, a tie at the third decimal, and the third line is
        // dropped so that nothing else enters the sum. The total, 960 + 12.125 = 972.125, is a tie
        // as well; both must end in .12, where rounding half up would print .13.
        f.lineas[0]["tImpuesto"] = D("6.0625");
        f.lineas[1]["tImpuesto"] = D("6.0625");
        f.lineas.resize(2);
        const QStringList lineas =
            Imprimir(ImprimirFormato19, QStringLiteral("D"), QStringLiteral("FM19"), &f);
        // Comparing the whole list of positions also proves that the other box stays empty.
        EXPECT_EQ(TodosDonde(lineas, QStringLiteral("X")), QStringList{c.marca});
        EXPECT_EQ(Donde(lineas, QString::fromLatin1(c.condicion)), QStringLiteral("14.6,6.8"));
        // 12.125 rounds half to even before the display format sees it.
        EXPECT_EQ(Donde(lineas, QStringLiteral("C$.        12.12")), QStringLiteral("17.6,23.1"));
        EXPECT_EQ(Donde(lineas, QStringLiteral("C$.       972.12")), QStringLiteral("17.6,23.9"));
    }
}

// The 32nd line ends by the subtotal's row at 22 cm; the 33rd, which would print on it, starts the
// next form at the first line's row, and the 34th follows it there.
TEST_F(FormaMatrizTest, LaLineaQuePasariaLosTotalesVaALaFormaSiguiente)
{
    FacturaPrueba f = FacturaD(QStringLiteral("FM11"));
    while (f.lineas.size() < 34)
        f.lineas.push_back(f.lineas[2]);
    f.lineas[31]["Cantidad"] = D("32");
    f.lineas[32]["Cantidad"] = D("33");
    f.lineas[33]["Cantidad"] = D("34");
    const QStringList lineas = Imprimir(ImprimirFormato11, QStringLiteral("D"), QStringLiteral("FM11"), &f);
    EXPECT_EQ(Donde(lineas, QStringLiteral("         32.00")), QStringLiteral("1,21.5"));
    EXPECT_EQ(Donde(lineas, QStringLiteral("         33.00")), QStringLiteral("1,9.1"));
    EXPECT_EQ(Donde(lineas, QStringLiteral("         34.00")), QStringLiteral("1,9.5"));
    const qsizetype pagina = lineas.indexOf(QStringLiteral("pagina nueva"));
    // The index is used below as the starting point of searches, so a transcript without a page
    // break must stop the test here.
    ASSERT_GE(pagina, 0);
    EXPECT_EQ(lineas.filter(QStringLiteral("pagina")).size(), 1);
    // The next form's header first, then its lines.
    EXPECT_EQ(lineas.indexOf(QStringLiteral("texto 16,2.3 cm \"1507\""), pagina), pagina + 2);
    EXPECT_GT(lineas.indexOf(QStringLiteral("texto 1,9.1 cm \"         33.00\"")),
              lineas.indexOf(QStringLiteral("texto 15.6,7.8 cm \"Hora Impreso: 14:07:05\""), pagina));
    // Searching from the start of the transcript, the first subtotal found comes after the break,
    // so the first form carries none.
    EXPECT_GT(lineas.indexOf(QStringLiteral("texto 16,22 cm \"SUB TOTAL: \"")), pagina);
}

TEST_F(FormaMatrizTest, UnImporteDemasiadoLargoSeImprimeSinRelleno)
{
    // With its prefix the amount has 18 characters where the column holds 17. It keeps its
    // starting x and runs one character past the right edge. The subtotal, this amount plus 745.50
    // from the other two lines, grows just as long and is treated the same way.
    FacturaPrueba f = FacturaD(QStringLiteral("FM11"));
    f.lineas[0]["SImpuesto"] = D("12345678.90");
    const QStringList lineas = Imprimir(ImprimirFormato11, QStringLiteral("D"), QStringLiteral("FM11"), &f);
    EXPECT_EQ(Donde(lineas, QStringLiteral("Lps. 12,345,678.90")), QStringLiteral("17.6,9.1"));
    EXPECT_EQ(Donde(lineas, QStringLiteral("Lps. 12,346,424.40")), QStringLiteral("17.6,22"));
}

TEST_F(FormaMatrizTest, FactorCeroEnDesgloseImprimeElPrecioSinDividir)
{
    // The "S" flag asks for the breakdown, but a factor of 0 cannot divide the price, so the line
    // prints the 120.0000 and the 2.00 it was sold with. The last check makes sure that no message
    // box came up on the way.
    FacturaPrueba f = FacturaD(QStringLiteral("FM37"), QStringLiteral("S"));
    f.lineas[0]["Factor"] = D("0");
    const QStringList lineas = Imprimir(ImprimirFormato37, QStringLiteral("D"), QStringLiteral("FM37"), &f);
    EXPECT_EQ(Donde(lineas, QStringLiteral("L.       120.0000")), QStringLiteral("14.3,8.5"));
    EXPECT_EQ(Donde(lineas, QStringLiteral("       2.00")), QStringLiteral("0.75,8.5"));
    EXPECT_EQ(cajas.Mostradas().size(), 0u);
}

TEST_F(FormaMatrizTest, UnValorNuloNoImprimeNada)
{
    // A null leaves its place in the layout: the text is still sent, empty, at its position, and a
    // label such as "Hora Operado: " prints without its value. A null decimal is different, since
    // it goes through the number format and prints as 0.0000.
    FacturaPrueba f = FacturaD(QStringLiteral("FM11"));
    f.encabezado["tNit"] = Valor();
    f.encabezado["Hora_Operado"] = Valor::Nulo(Valor::Tipo::FechaHora);
    f.lineas[0]["PSImpuesto"] = Valor::Nulo(Valor::Tipo::Decimal);
    const QStringList lineas = Imprimir(ImprimirFormato11, QStringLiteral("D"), QStringLiteral("FM11"), &f);
    EXPECT_EQ(Donde(lineas, QString()), QStringLiteral("0.4,3.9"));
    EXPECT_EQ(Donde(lineas, QStringLiteral("Hora Operado: ")), QStringLiteral("15.6,7.4"));
    EXPECT_EQ(Donde(lineas, QStringLiteral("Lps.         0.0000")), QStringLiteral("14.8,9.1"));
}

// ---------------------------------------------------------------- end of the job and failures

TEST_F(FormaMatrizTest, SoloElFormato19DejaAbiertoElCobro)
{
    // The collection screen is opened before each run and looked at after it. Series FMX has no
    // settings, so the layout alone decides whether the screen closes.
    struct Caso {
        LayoutMatriz layout;
        const char* opcion;
        bool abierto;
    } casos[] = {{ImprimirFormato11, "D", false}, {ImprimirFormato15, "O", false},
                 {ImprimirFormato19, "D", true},  {ImprimirFormato25, "O", false},
                 {ImprimirFormato35, "D", false}, {ImprimirFormato37, "D", false},
                 {ImprimirFormato38, "D", false}, {ImprimirFormatoPOS, "D", false}};
    for (const Caso& c : casos) {
        Cobro()->Mostrar();
        Imprimir(c.layout, QString::fromLatin1(c.opcion), QStringLiteral("FMX"));
        EXPECT_EQ(CobroAbierto(), c.abierto) << c.opcion;
        // Format 19 leaves its screen open, so the screens are unloaded here to give the next
        // layout a fresh one.
        Pantallas::descargarTodas();
    }
}

TEST_F(FormaMatrizTest, UnaFacturaQueNoEstaSeDiceYNoSeImprime)
{
    RecordingPrinter impresora;
    // The answer has the right columns but no rows, which is how an invoice that does not exist
    // looks to the layout. It is an answer and not a failed query, so the layout itself has to
    // notice it.
    db.Responder("qorGetFacturas", "D", ScriptedDb::Filas(FacturaD().Respuesta().Columnas()));
    Cobro();
    EXPECT_FALSE(ImprimirFormato11(QStringLiteral("FM11"), 9, 11));
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: La factura FM11-9 quedo registrada pero no se imprimio:\n"
                          "No se encontro la factura FM11-9 para imprimirla"});
    // The invoice exists: the collection screen closes as after printing.
    EXPECT_FALSE(CobroAbierto());
    // The connection is closed once on this path too, although nothing was printed.
    EXPECT_EQ(db.Cierres(), 1);
}

TEST_F(FormaMatrizTest, FallasDeColumnaDeImpresoraYDeLecturaDescartanElDocumento)
{
    // The three cases fail at different moments: a column missing from the lines while they are
    // printed, the printer when the document ends, and the query before there is anything to
    // print. All must end alike: false returned, no document finished or left open, one message,
    // and the collection screen closed.
    struct Caso {
        const char* nombre;
        std::function<void(RecordingPrinter&)> preparar;
        const char* mensaje; // how the shown text ends; null = the driver's own words
    } casos[] = {
        {"columna",
         [this](RecordingPrinter&) {
             FacturaPrueba f = FacturaO(QStringLiteral("FM25"));
             for (Campos& l : f.lineas)
                 l.remove(QStringLiteral("Valor"));
             Responder("O", f);
         },
         nullptr},
        {"impresora",
         [this](RecordingPrinter& p) {
             Responder("O", FacturaO(QStringLiteral("FM25")));
             p.FallarAlTerminar(QStringLiteral("La impresora no responde"));
         },
         "La impresora no responde"},
        // Last: the failure stays scripted.
        {"lectura",
         [this](RecordingPrinter&) {
             db.FallarComando("qorGetFacturas", "O", QStringLiteral("Procedimiento no disponible"));
         },
         "Procedimiento no disponible"},
    };
    // The message list keeps growing over the whole test, so each case expects exactly one entry
    // more than the one before and reads the last.
    int mostrados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new recorder for each case starts its count of finished documents at zero and does not
        // inherit the failure scripted for another case.
        RecordingPrinter impresora;
        c.preparar(impresora);
        Cobro();
        EXPECT_FALSE(ImprimirFormato25(QStringLiteral("FM25"), 1507, 11));
        EXPECT_EQ(impresora.Terminados(), 0);
        // A document left open would take in the output of the next job, so the failure has to
        // discard it and not just skip its end.
        EXPECT_FALSE(Printer.DocumentoAbierto());
        ASSERT_EQ(cajas.Informaciones().size(), ++mostrados);
        const QString texto = cajas.Informaciones().last();
        EXPECT_TRUE(texto.startsWith(
            QStringLiteral("Error: La factura FM25-1507 quedo registrada pero no se imprimio:\n")))
            << texto.toStdString();
        // For the missing column only the fixed opening of the message is checked, since the rest
        // is the driver's wording.
        if (c.mensaje) {
            EXPECT_TRUE(texto.endsWith(QString::fromLatin1(c.mensaje))) << texto.toStdString();
        }
        EXPECT_FALSE(CobroAbierto());
        Pantallas::descargarTodas();
    }
}

TEST_F(FormaMatrizTest, SinConexionNoSeLeeNiSeImprime)
{
    // With no connection the failure comes before the query, so the message is the bare connection
    // error, without the sentence about an invoice that was registered but not printed.
    RecordingPrinter impresora;
    db.FallarApertura(QStringLiteral("No se pudo conectar con el servidor"));
    Cobro();
    EXPECT_FALSE(ImprimirFormato19(QStringLiteral("FM19"), 1507, 11));
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_TRUE(db.LlamadasA("qorGetFacturas").empty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se pudo conectar con el servidor"});
    EXPECT_TRUE(CobroAbierto()); // format 19 leaves it open in any case
}

} // namespace
} // namespace tramonta::pruebas
