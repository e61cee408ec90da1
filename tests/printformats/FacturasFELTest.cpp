// The FEL invoices 300 (page), 251 (two-copy ticket) and 304 (Consolas): their transcripts against
// golden files, the two copies, the carriage returns of the ticket, the failures they show and go
// on after, and the three as PDF pages.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "FacturaEnPdf.h"
#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/FacturasFEL.h"
#include "printformats/TicketsFEL.h"
#include "support/DiscoLleno.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Prints the FEL invoice layouts 300, 251 and 304 from scripted invoice data and checks the text,
// the fonts, the boxes shown and the files written. One fixture sends the output to a recording
// printer, whose transcript is compared with golden files or searched line by line; the other lets
// the layouts write real PDF files into a temporary folder. In both, the database answer must be
// queued before a layout runs. In the transcripts a carriage return appears as the two characters
// \r, which is how the tests tell the layouts' line endings apart.
const QString Original = QStringLiteral("ORIGINAL - CLIENTE");
const QString Copia = QStringLiteral("COPIA - ARCHIVO");

using Layout = void (*)(const QString&, long long, const QString&);

// Runs the layouts against a recording printer. The settings and the printer's list of names go
// together: the two names chosen in the settings are among the three it offers.
class FacturaFELCopias : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two sections name different printers on purpose, so the golden test can see which
        // one a layout obeys: 251 must go to TM-T88, and 300 and 304 to LaserJet.
        PrepararCajero(carpeta, "[POS]\n"
                                "PRNFACTURAS=TM-T88\n"
                                "[FEL]\n"
                                "PRNFACTURAS=LaserJet\n"
                                "[FORMATO250]\n"
                                "PIE1=Tel: 2420-0000\n"
                                "PIE2=email: servicio@tramonta.example\n");
    }

    QStringList textos() const { return TextosImpresos(impresora.Lineas()); }

    // One copy of `layout` on `factura`; its printed texts.
    QStringList imprimir(Layout layout, const FacturaFEL& factura, const QString& copia = Original)
    {
        // Drops the previous transcript first, so the texts returned belong to this copy alone.
        // The invoice is queued again on each call, which lets a test change the data between
        // calls.
        impresora.Olvidar();
        ResponderFactura(db, factura);
        layout(QStringLiteral("FEL"), 12, copia);
        return textos();
    }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
    RecordingPrinter impresora{{QStringLiteral("PDF"), QStringLiteral("TM-T88"), QStringLiteral("LaserJet")}};
};

TEST_F(FacturaFELCopias, CadaFormatoCoincideConSuDorado)
{
    // Must come before printing, since the last check of each case, PaginasFieles, is about the
    // pages painted this way.
    impresora.PintarEnPdf();
    const struct {
        Layout layout;
        const char* dorado;
        const char* impresora;
    } casos[] = {
        {ImprimirFormato300, "factura_300.txt", "LaserJet"},
        {ImprimirFormato251, "ticket_251.txt", "TM-T88"},
        {ImprimirFormato304, "factura_304.txt", "LaserJet"},
    };
    for (const auto& c : casos) {
        imprimir(c.layout, FacturaFEL::Demo());
        EXPECT_TRUE(cajas.Mostradas().empty()) << c.dorado << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(impresora.Terminados(), 1) << c.dorado;
        // The first transcript line names the document's printer. Using value(0) gives an empty
        // string when nothing was printed, so the check fails instead of reading out of range.
        EXPECT_TRUE(impresora.Lineas().value(0).startsWith(
            QStringLiteral("documento \"%1\"").arg(QLatin1String(c.impresora))))
            << impresora.Lineas().value(0).toStdString();
        EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado(c.dorado))) << c.dorado;
        EXPECT_TRUE(impresora.PaginasFieles()) << c.dorado;
    }
}

TEST_F(FacturaFELCopias, ElMembreteSaleSinLosBlancosQueLoRodean)
{
    FacturaFEL f = FacturaFEL::Demo();
    QStringList membrete;
    for (const char* columna : {"RazonSocial", "NombreComercial", "Direccion"}) {
        // The unpadded value is kept before the column is overwritten with three blanks in front
        // and two behind. The printed line must equal the kept value.
        const QString valor = f.encabezado[QLatin1String(columna)].aTexto();
        membrete << valor;
        f.encabezado[QLatin1String(columna)] = QStringLiteral("   ") + valor + QStringLiteral("  ");
    }
    for (Layout layout : {ImprimirFormato300, ImprimirFormato251}) {
        const QStringList t = imprimir(layout, f);
        // The 251 ticket ends these lines with a carriage return and the 300 page does not. The
        // comparison is on the whole line, so a leftover blank on either side would make it fail.
        const QString cr = layout == ImprimirFormato251 ? QStringLiteral("\\r") : QString();
        for (const QString& linea : membrete)
            EXPECT_TRUE(t.contains(linea + cr)) << linea.toStdString() << "\n" << t.join(u'\n').toStdString();
    }
}

TEST_F(FacturaFELCopias, LasDosCopiasDifierenSoloEnEtiquetaYHora)
{
    for (Layout layout : {ImprimirFormato251, ImprimirFormato304}) {
        impresora.Olvidar();
        // Queues the invoice once with two clock readings, one for each copy. The helper imprimir
        // is not used because it would queue the data again for the second copy.
        ResponderFactura(
            db, FacturaFEL::Demo(),
            {QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9)), QDateTime(QDate(2024, 8, 5), QTime(15, 6, 30))});
        layout(QStringLiteral("FEL"), 12, Original);
        const QStringList primera = textos();
        impresora.Olvidar();
        layout(QStringLiteral("FEL"), 12, Copia);
        const QStringList segunda = textos();
        // Stops here if the copies differ in length, since the loop reads both lists with the same
        // index.
        ASSERT_EQ(primera.size(), segunda.size());
        QStringList distintas;
        for (qsizetype i = 0; i < primera.size(); ++i)
            if (primera[i] != segunda[i])
                distintas << primera[i] + QStringLiteral(" | ") + segunda[i];
        const QString cr = layout == ImprimirFormato251 ? QStringLiteral("\\r") : QString();
        // Exactly two differences, in print order: the time and the label. The 24-hour 15:04:09
        // prints as 03:04:09 p.m. The ticket's return follows the date but not the label.
        EXPECT_EQ(distintas, QStringList({"Fecha: 05-ago-2024 03:04:09 p.m." + cr +
                                              " | Fecha: 05-ago-2024 03:06:30 p.m." + cr,
                                          "ORIGINAL - CLIENTE | COPIA - ARCHIVO"}));
    }
}

TEST_F(FacturaFELCopias, ElTicketMarcaSusRetornos)
{
    FacturaFEL f = FacturaFEL::Demo();
    // "Nombre: " and the name: 64 characters, the last blank within 63 at 50.
    f.encabezado["tNombre"] = QString(41, u'N') + QStringLiteral(" ") + QString(14, u'M');
    const QStringList t = imprimir(ImprimirFormato251, f);
    EXPECT_TRUE(t.contains(QStringLiteral("Nombre: ") + QString(41, u'N') + QStringLiteral(" \\r")));
    EXPECT_TRUE(t.contains(QString(14, u'M') + QStringLiteral("\\r")));
    // The only data line of the document block without one.
    EXPECT_TRUE(t.contains(QStringLiteral("Serie: 9A3B1C2D")));
    EXPECT_TRUE(t.contains(QStringLiteral("Numero: 1234567890\\r")));
    EXPECT_TRUE(t.contains(QStringLiteral("       2          Q.        12.50   Q.        25.00\\r")));
    // The rule is 53 dashes and, like the label on the last line, carries no carriage return.
    EXPECT_TRUE(
        t.contains(QStringLiteral("-------------------------------------------------------").left(53)));
    EXPECT_EQ(t.last(), Original);
}

TEST_F(FacturaFELCopias, LineaDeImportesEnSusColumnas)
{
    const QStringList t300 = imprimir(ImprimirFormato300, FacturaFEL::Demo());
    // Quantity 2 at 12.50 gives 25.00. The length check guards the expected text itself, where a
    // lost blank would be hard to see. In 304 the same amounts have two blanks fewer in front of
    // each, and the line ends in a carriage return.
    const QString linea300 = QStringLiteral("       2          Q.        12.50   Q.        25.00");
    EXPECT_EQ(linea300.size(), 51);
    EXPECT_TRUE(t300.contains(linea300));
    EXPECT_TRUE(t300.contains(QStringLiteral("SAP: A-1001")));
    const QStringList t304 = imprimir(ImprimirFormato304, FacturaFEL::Demo());
    EXPECT_TRUE(t304.contains(QStringLiteral("       2          Q.      12.50   Q.      25.00\\r")));
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
}

TEST_F(FacturaFELCopias, FallosQueSeDicenYLaFacturaSigue)
{
    // An amount too long for its columns costs that item line only; a Null total leaves it at 0; a
    // name with no blank is cut at the width; an over-long total prints unpadded.
    struct Caso {
        // Each case carries its own limits: the price that no longer fits and the width at which
        // the name is cut. The price for 304 is ten times smaller because its amount columns are
        // narrower.
        Layout layout;
        const char* precioLargo;
        int ancho;
    } casos[] = {{ImprimirFormato300, "10000000.00", 50},
                 {ImprimirFormato251, "10000000.00", 63},
                 {ImprimirFormato304, "1000000.00", 50}};
    for (const Caso& c : casos) {
        cajas.Olvidar();
        FacturaFEL f = FacturaFEL::Demo();
        // Keeps a single item, so the number of boxes does not depend on how many lines the demo
        // invoice has.
        f.items.resize(1);
        f.items[0].precio = D(c.precioLargo);
        f.encabezado["TOTAL"] = Valor::Nulo(Valor::Tipo::Decimal);
        f.encabezado["tNombre"] = QString(70, u'X');
        const QStringList t = imprimir(c.layout, f);
        EXPECT_EQ(impresora.Terminados(), 1);
        // Three fields are odd but two boxes are expected, and the document still finishes. The
        // item's description must be printed even though its amounts are not.
        EXPECT_EQ(cajas.Informaciones().size(), 2) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_FALSE(t.filter(QStringLiteral("TORNILLO")).isEmpty());
        EXPECT_TRUE(t.filter(QStringLiteral("Q.        25.00")).isEmpty());
        EXPECT_TRUE(t.filter(QStringLiteral("Q.      25.00")).isEmpty());
        EXPECT_TRUE(t.contains(QStringLiteral("Total : Q.           0.00")));
        EXPECT_TRUE(t.contains(QStringLiteral("Cambio: Q.         100.00")));
        // Cut after the label's blank, then hard at the width.
        const QString cr = c.layout == ImprimirFormato251 ? QStringLiteral("\\r") : QString();
        // The only blank is the one after the label, so the label stands alone on its line. The 70
        // X then split at the width: 50 and 20 for 300 and 304, 63 and 7 for 251.
        const qsizetype i = t.indexOf(QStringLiteral("Nombre: ") + cr);
        ASSERT_GE(i, 0);
        EXPECT_EQ(t.value(i + 1), QString(c.ancho, u'X') + cr);
        EXPECT_EQ(t.value(i + 2), QString(70 - c.ancho, u'X') + cr);
    }

    FacturaFEL f = FacturaFEL::Demo();
    // With its separators this amount has 16 characters, one more than the 15 columns that the
    // totals above are padded to, so it follows "Q." directly and no digit is lost.
    f.encabezado["TOTAL"] = D("1234567890.50");
    f.encabezado["Cobrado"] = D("1234567890.50");
    EXPECT_TRUE(imprimir(ImprimirFormato300, f).contains(QStringLiteral("Total : Q.1,234,567,890.50")));
}

TEST_F(FacturaFELCopias, LaPaginaVaEnNegritaConSusTamanos)
{
    imprimir(ImprimirFormato300, FacturaFEL::Demo());
    const QStringList& l = impresora.Lineas();
    for (const QString& linea : l)
        if (linea.startsWith(QStringLiteral("fuente "))) {
            // Every font change must be bold. The loop alone would pass with no font lines at all;
            // the three checks after it make sure that there are some.
            EXPECT_TRUE(linea.endsWith(QStringLiteral(" negrita"))) << linea.toStdString();
        }
    EXPECT_TRUE(l.contains(QStringLiteral("fuente \"Courier New\" 8 negrita")));
    EXPECT_TRUE(l.contains(QStringLiteral("fuente \"Arial Narrow\" 7.5 negrita")));
    EXPECT_TRUE(l.contains(QStringLiteral("fuente \"Arial Narrow\" 9 negrita")));
}

// Uses the base fixture, which installs no recording printer. Both sections name PDF because 251
// takes its printer from [POS] while 300 and 304 take theirs from [FEL]; with only one set, some
// layout would not go to the folder.
class FacturaFELPdf : public PruebaFacturaPdf
{
protected:
    FacturaFELPdf() : PruebaFacturaPdf("[POS]\nPRNFACTURAS=PDF\n[FEL]\nPRNFACTURAS=PDF\n") {}
};

TEST_F(FacturaFELPdf, LasTresFacturasSalenEnPdf)
{
    // One queued answer serves the three layouts. Each is issued under its own number, and three
    // separate files must result.
    ResponderFactura(db, FacturaFEL::Demo());
    ImprimirFormato300(QStringLiteral("FEL"), 12, Original);
    ImprimirFormato251(QStringLiteral("FEL"), 13, Original);
    ImprimirFormato304(QStringLiteral("FEL"), 14, Copia);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();

    const QStringList archivos = pdfs();
    ASSERT_EQ(archivos.size(), 3) << archivos.join(u',').toStdString();
    for (const QString& a : archivos) {
        const PaginasPdf pdf = LeerPaginasPdf(QDir(salida.ruta()).filePath(a));
        EXPECT_GE(pdf.medidas.size(), 1) << a.toStdString();
        EXPECT_FALSE(pdf.fuentes.isEmpty()) << a.toStdString();
    }
    // Copies the files only when the environment variable names a folder. QFile::copy does not
    // overwrite, so a file of the same name already there stays as it was.
    dejarALaVista(archivos);
}

// A full disk: a certified invoice is never left as half a PDF, and the cashier is told in one box
// which file could not be written and why.
TEST_F(FacturaFELPdf, UnDiscoLlenoNoDejaLaFacturaAMediasYLoDiceEnUnaCaja)
{
    ResponderFactura(db, FacturaFEL::Demo());
    // A first complete print measures the file, so the limit below follows the real size instead
    // of a fixed number. The file is then deleted, and anything found later comes from the second
    // print.
    ImprimirFormato300(QStringLiteral("FEL"), 12, Original);
    ASSERT_EQ(pdfs().size(), 1);
    const QString entera = QDir(salida.ruta()).filePath(pdfs().front());
    const qint64 largo = QFileInfo(entera).size();
    QFile::remove(entera);
    ASSERT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();

    {
        // Limits files to half the measured size, so the write fails partway: a 40,000-byte
        // invoice would stop at 20,000. The inner block ends the limit before the checks run.
        DiscoLleno disco{rlim_t(largo / 2)};
        ImprimirFormato300(QStringLiteral("FEL"), 12, Original);
    }
    // Hidden files are listed too, so a partial file left under a hidden name would also fail the
    // test.
    EXPECT_EQ(QDir(salida.ruta()).entryList(QDir::Files | QDir::Hidden), QStringList());
    ASSERT_EQ(cajas.Mostradas().size(), 1u) << cajas.Informaciones().join(u'\n').toStdString();
    const QString texto = cajas.Mostradas()[0].texto;
    // The box must name the file in the output folder, and the next check requires the reason
    // after ".pdf". The file name between the two is not fixed here.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No se pudo escribir el archivo %1/").arg(salida.ruta())))
        << texto.toStdString();
    EXPECT_TRUE(
        texto.endsWith(QStringLiteral(".pdf: el PDF quedó incompleto, sin su final (el archivo es más "
                                      "grande de lo que el sistema permite)")))
        << texto.toStdString();
}

} // namespace
} // namespace tramonta::pruebas
