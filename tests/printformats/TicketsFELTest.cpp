// The FEL receipt tickets 301 and 250: their transcripts against golden files, the two tickets
// side by side, the failures they show and go on after, a printer failure in the middle of a
// ticket, and the same tickets as PDF pages.
#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "FacturaEnPdf.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "printformats/FacturasFEL.h"
#include "printformats/TicketsFEL.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Each test scripts an invoice with ResponderFactura, prints it through a ticket layout, and then
// reads three recorders: the printer's transcript, the messages shown to the cashier, and the
// database calls with their openings and closes. The script has to be in place before the layout
// runs, because the layout reads the rows and the clock while it prints. The recorders accumulate
// for the whole test, so a test that prints twice and compares the results calls Olvidar in
// between.
class TicketFEL : public ::testing::Test
{
protected:
    void SetUp() override { PrepararCajero(carpeta, AjustesTicketPOS); }

    // Drops the font changes, positions and the start and end marks, so two tickets can be
    // compared by wording alone.
    QStringList textos() const { return TextosImpresos(impresora.Lineas()); }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
    // Offers two printers so that the choice made from the settings matters; "TM-T88" is the name
    // the currency test puts in its [FEL] section.
    RecordingPrinter impresora{{QStringLiteral("PDF"), QStringLiteral("TM-T88")}};
};

TEST_F(TicketFEL, Formato301CoincideConElDorado)
{
    // Asked for before printing, since PaginasFieles is checked on what this ticket paints.
    impresora.PintarEnPdf();
    ResponderFactura(db, FacturaFEL::Demo());
    ImprimirFormato301(QStringLiteral("FEL"), 12);

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(impresora.Terminados(), 1);
    // The golden file pins fonts and positions as well as words, so a change of layout fails here
    // even if the text stays the same.
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("ticket_301.txt")));
    EXPECT_TRUE(impresora.PaginasFieles());
    // Header and items come from a single read. The size is asserted, not just expected, because
    // the next check indexes element 0.
    ASSERT_EQ(db.LlamadasA("qorGetEDocumento").size(), 1u);
    EXPECT_EQ(db.LlamadasA("qorGetEDocumento")[0].describir(),
              "qorGetEDocumento @Opcion=Texto:'01' @Serie=Texto:'FEL' @Numero=Entero:12");
    // The read's connection ends with its rows; the clock, read once for the ticket's two lines, was
    // closed.
    EXPECT_FALSE(Conexion.Abierta());
    // One opening is for the invoice and one for the clock, but only the clock's counts as a
    // close: 2 against 1.
    EXPECT_EQ(db.Aperturas().size(), 2u);
    EXPECT_EQ(db.Cierres(), 1);
    // The script holds two times, 15:04:09 and 15:04:10, so a second reading would also put
    // different seconds on the ticket's two date lines.
    EXPECT_EQ(db.LlamadasA("SELECT GETDATE() AS FECHA").size(), 1u);
}

TEST_F(TicketFEL, Formato250CoincideConElDorado)
{
    impresora.PintarEnPdf();
    ResponderFactura(db, FacturaFEL::Demo());
    ImprimirFormato250(QStringLiteral("FEL"), 12);

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("ticket_250.txt")));
    EXPECT_TRUE(impresora.PaginasFieles());
}

TEST_F(TicketFEL, El250EsEl301ConSuLeyendaYSuPieDeServicio)
{
    // Both tickets with the same clock, so that only the lines of the format differ.
    const QDateTime hora(QDate(2024, 8, 5), QTime(15, 4, 9));
    // With the default pair of times the 301 would print 03:04:09 and the 250 03:04:10, and their
    // date lines would not match.
    ResponderFactura(db, FacturaFEL::Demo(), {hora});
    ImprimirFormato301(QStringLiteral("FEL"), 12);
    const QStringList t301 = textos();
    // Without this, the texts of the 250 would start with all the lines of the 301.
    impresora.Olvidar();
    ImprimirFormato250(QStringLiteral("FEL"), 12);
    const QStringList t250 = textos();

    QStringList esperado = t301;
    // If the 301 ever loses this legend, indexOf gives -1 and the new line goes in at position 0,
    // so the comparison below points to the missing anchor.
    esperado.insert(esperado.indexOf(QStringLiteral("Sujeto a pagos trimestrales ISR")) + 1,
                    QStringLiteral("Agente de Retención de IVA"));
    esperado << QStringLiteral("Califica nuestro servicio") << QStringLiteral("Tel: 2420-0000")
             << QStringLiteral("email: servicio@tramonta.example");
    EXPECT_EQ(t250, esperado);
    // One legend plus three service lines make the 4.
    EXPECT_EQ(t250.size(), t301.size() + 4);
    // The closing notice and the service lines are one bold block, and the document ends with it.
    const QStringList& l = impresora.Lineas();
    // Searches from the end for the last switch to this bold font; the notice must be the very
    // next entry. A result of -1 stops the test before it is used as an index.
    const auto notice = l.lastIndexOf(QStringLiteral("fuente \"FontB11[255]\" 10 negrita"));
    ASSERT_GE(notice, 0);
    EXPECT_TRUE(l[notice + 1].endsWith(QStringLiteral("\"REVISE BIEN SU MERCADERIA NO SE ACEPTAN\"")));
    EXPECT_TRUE(l[l.size() - 2].endsWith(QStringLiteral("\"email: servicio@tramonta.example\"")));
    EXPECT_EQ(l.last(), QStringLiteral("fin"));
}

TEST_F(TicketFEL, CambioYTotalesAlineados)
{
    // The change is what was paid less the total, never below zero: 2000.00 - 1,234.50 gives
    // 765.50, while 50.00 against 87.50 gives 0.00. Amounts are right-aligned in 15 columns, so
    // "87.50" gets 10 blanks before it and "1,234.50" gets 7; "1,234,567,890.50" already has 16
    // characters.
    struct Caso {
        const char* cobrado;
        const char* total;
        QString totalLinea;
        QString cambioLinea;
    } casos[] = {
        {"100.00", "87.50", "Total : Q.          87.50", "Cambio: Q.          12.50"},
        {"87.50", "87.50", "Total : Q.          87.50", "Cambio: Q.           0.00"},
        {"50.00", "87.50", "Total : Q.          87.50", "Cambio: Q.           0.00"},
        {"2000.00", "1234.5", "Total : Q.       1,234.50", "Cambio: Q.         765.50"},
        // Too long for its 15 columns: printed unpadded.
        {"1234567890.50", "1234567890.50", "Total : Q.1,234,567,890.50", "Cambio: Q.           0.00"},
    };
    for (const Caso& c : casos) {
        // The first three cases expect the same total line, so a transcript left from an earlier
        // case could satisfy a later one.
        impresora.Olvidar();
        FacturaFEL f = FacturaFEL::Demo();
        f.encabezado["Cobrado"] = D(c.cobrado);
        f.encabezado["TOTAL"] = D(c.total);
        ResponderFactura(db, f);
        ImprimirFormato301(QStringLiteral("FEL"), 12);
        const QStringList t = textos();
        EXPECT_TRUE(t.contains(c.totalLinea)) << c.total;
        EXPECT_TRUE(t.contains(c.cambioLinea)) << c.cobrado;
    }
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
}

// Every FEL receipt layout prints its amounts under the invoice's own currency (column Moneda):
// a dollar invoice is the quetzal invoice with "US$" wherever that one has "Q.", and its amount in
// words in dollars; a read without the column, a Null or an empty code, and "GTQ" print as before.
TEST_F(TicketFEL, LosImportesSalenConElSignoDeLaMonedaDelDocumento)
{
    // The lambdas give one call shape to layouts that differ: 301 and 250 take no copy label, the
    // other three do.
    struct Formato {
        const char* nombre;
        std::function<void()> imprimir;
    } formatos[] = {
        {"301", [] { ImprimirFormato301(QStringLiteral("FEL"), 12); }},
        {"250", [] { ImprimirFormato250(QStringLiteral("FEL"), 12); }},
        {"251", [] { ImprimirFormato251(QStringLiteral("FEL"), 12, QStringLiteral("ORIGINAL - CLIENTE")); }},
        {"300", [] { ImprimirFormato300(QStringLiteral("FEL"), 12, QStringLiteral("ORIGINAL - CLIENTE")); }},
        {"304", [] { ImprimirFormato304(QStringLiteral("FEL"), 12, QStringLiteral("ORIGINAL - CLIENTE")); }},
    };
    // Rewrites the whole file made in SetUp, so the POS settings are included again next to the
    // new [FEL] section.
    EscribirArchivo(Sesion.ArchivoIni, AjustesTicketPOS + "[FEL]\nPRNFACTURAS=TM-T88\n");
    const QDateTime hora(QDate(2024, 8, 5), QTime(15, 4, 9));
    auto imprimir = [&](const Formato& f, std::optional<Valor> moneda) {
        FacturaFEL factura = FacturaFEL::Demo();
        // Keeps two cases apart: nullopt leaves the column out of the read, while a Null Valor
        // puts the column there with nothing in it.
        if (moneda)
            factura.encabezado["Moneda"] = *moneda;
        impresora.Olvidar();
        // The same time for every print, so that the currency is the only thing that can differ.
        ResponderFactura(db, factura, {hora});
        f.imprimir();
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        return textos();
    };
    for (const Formato& f : formatos) {
        SCOPED_TRACE(f.nombre);
        const QStringList sinColumna = imprimir(f, std::nullopt);
        ASSERT_FALSE(sinColumna.isEmpty());
        EXPECT_TRUE(sinColumna.filter(QStringLiteral("Total : Q.")).size() == 1) << "as printed before";
        // Each pair holds the dollar text and the quetzal text it replaces. The ticket printed
        // without the column is the baseline, and the result is the dollar ticket checked below.
        const QStringList dolares =
            ComprobarMonedaDelTicket([&](const Valor& v) { return imprimir(f, v); }, QStringLiteral("GTQ"),
                                     {{QStringLiteral("US$"), QStringLiteral("Q.")},
                                      {QStringLiteral(" DOLARES"), QStringLiteral(" QUETZALES")}},
                                     sinColumna);
        // The longer sign does not eat into the padding: "US$" is followed by the same 15 columns
        // as "Q.", so the line grows by one character.
        EXPECT_TRUE(dolares.contains(QStringLiteral("Total : US$          87.50")));
        EXPECT_TRUE(dolares.contains(QStringLiteral("Pago  : US$         100.00")));
        EXPECT_TRUE(dolares.contains(QStringLiteral("Cambio: US$          12.50")));
    }
    // The Consolas invoice says the amount in words in the invoice's currency.
    const QStringList t304 = imprimir(formatos[4], Valor(QStringLiteral("USD")));
    // The lines are joined because the amount in words may be wrapped over more than one.
    EXPECT_TRUE(t304.join(u' ').contains(QStringLiteral("OCHENTA Y SIETE CON 50/100 DOLARES")))
        << t304.join(u'\n').toStdString();
}

TEST_F(TicketFEL, ValoresNulosLoDicenYElTicketSigue)
{
    FacturaFEL f = FacturaFEL::Demo();
    // This Null has the Decimal type, whereas the two below have none; the total is used as a
    // number, the others as text.
    f.encabezado["TOTAL"] = Valor::Nulo(Valor::Tipo::Decimal);
    // Read as text: its line is not printed.
    f.encabezado["Direccion"] = Valor();
    // Concatenated: prints as nothing.
    f.encabezado["tNit"] = Valor();
    // A name with no blank within 40 columns is cut at 40.
    f.encabezado["NombreComercial"] = QString(45, u'X');
    f.items.resize(1);
    ResponderFactura(db, f);

    ImprimirFormato301(QStringLiteral("FEL"), 12);

    // Two messages for three Nulls: the total and the address each give one, while the tax number
    // joined to its label gives none.
    EXPECT_EQ(cajas.Informaciones(),
              QStringList({"Tramonta Caja: Uso no válido de Null", "Tramonta Caja: Uso no válido de Null"}));
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("ticket_301_nulos.txt")));
    const QStringList t = textos();
    // The 45 characters of the name split into 40 and 5, and the second piece takes its own line.
    EXPECT_EQ(t[0], QString(40, u'X'));
    EXPECT_EQ(t[1], QString(5, u'X'));
    // The total that could not be read counts as zero, so the change is the whole 100.00 paid and
    // the words say zero.
    EXPECT_TRUE(t.contains(QStringLiteral("Total : Q.           0.00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Cambio: Q.         100.00")));
    EXPECT_TRUE(t.contains(QStringLiteral("CERO CON 00/100")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nit Cliente: ")));
}

TEST_F(TicketFEL, SinFilasNiFechaCertificadaNoImprimeLoQueNoHay)
{
    FacturaFEL f = FacturaFEL::Demo();
    // The header columns travel on the item rows, so an invoice without items comes back with no
    // rows at all.
    f.items.clear();
    ResponderFactura(db, f);
    ImprimirFormato301(QStringLiteral("FEL"), 99);
    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    // The same sentence that the other failure style throws as ErrorBaseDatos; here the layout
    // shows it itself and returns normally.
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Tramonta Caja: No se encontro la factura FEL-99 para imprimirla"});
    // No row ends the read's connection in this case, so every opening needs its own close, unlike
    // in a ticket that prints.
    EXPECT_EQ(db.Aperturas().size(), static_cast<size_t>(db.Cierres()));
}

TEST_F(TicketFEL, LecturaFallidaLoDiceYNoImprime)
{
    db.FallarComando("qorGetEDocumento", "01", QStringLiteral("Could not find stored procedure"));
    ImprimirFormato250(QStringLiteral("FEL"), 12);
    // The read comes before the document is opened, so a failed read leaves no trace on the
    // printer, not even a cancelled job.
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains(QStringLiteral("Could not find stored procedure")));
    EXPECT_EQ(db.Aperturas().size(), static_cast<size_t>(db.Cierres()));
}

TEST_F(TicketFEL, LaHoraDelServidorQueNoLlegaCuestaSuLinea)
{
    // The clock answers no row: each "Fecha: " line says so and is left out; the ticket goes on.
    ResponderFactura(db, FacturaFEL::Demo(), {});
    // The answer has the column but no row, so the statement succeeds and the failure appears only
    // when the value is fetched.
    db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}));
    ImprimirFormato301(QStringLiteral("FEL"), 12);
    EXPECT_EQ(impresora.Terminados(), 1);
    // A failed reading is not kept: each of the two date lines asks again and gives its own
    // message, whereas a good reading serves both.
    EXPECT_EQ(cajas.Informaciones().size(), 2);
    const QStringList t = textos();
    EXPECT_FALSE(t.filter(QStringLiteral("Fecha: ")).size());
    EXPECT_TRUE(t.contains(QStringLiteral("Serie: 9A3B1C2D")));
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(TicketFEL, UnFalloDeImpresoraAnulaEseTicketYElSiguienteSale)
{
    auto conFalla = std::make_shared<ImpresorasConFalla>(QStringList{"PDF", "TM-T88"});
    // Keeps the fixture's recording printer so it can be put back once the two tickets are out.
    auto previo = InstalarImpresoras(conFalla);
    ResponderFactura(db, FacturaFEL::Demo());
    // In the middle of the items of the first ticket.
    conFalla->FallarEnLinea(24, QStringLiteral("La impresora TM-T88 no responde"));

    ImprimirFormato301(QStringLiteral("FEL"), 12);
    ImprimirFormato301(QStringLiteral("FEL"), 12);
    // Put back before the third print below, so that one goes to the fixture's printer and not to
    // the failing one.
    InstalarImpresoras(previo);

    EXPECT_EQ(cajas.Informaciones(), QStringList{"Tramonta Caja: La impresora TM-T88 no responde"});
    const QStringList& l = conFalla->Lineas();
    // Exactly one of each mark, or the positions taken from them next would mean nothing.
    ASSERT_EQ(l.count(QStringLiteral("cancelado")), 1);
    ASSERT_EQ(l.count(QStringLiteral("fin")), 1);
    // The first job was dropped where it failed; the second is whole.
    const auto cancelado = l.indexOf(QStringLiteral("cancelado"));
    EXPECT_LT(cancelado, l.indexOf(QStringLiteral("fin")));
    // Starts after the cancel mark, which leaves out the lines the first ticket had already
    // printed.
    const QStringList segundo = TextosImpresos(l.mid(cancelado + 1));
    // A ticket on the healthy printer gives the length of a whole one. Only the number of lines is
    // compared, since the date lines may carry another time.
    ImprimirFormato301(QStringLiteral("FEL"), 12);
    EXPECT_EQ(segundo.size(), textos().size());
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(TicketFEL, ElDespachadorImprimeUnTicketCertificado)
{
    // The dispatcher takes the layout from this answer, so 250 here decides which ticket is
    // printed.
    db.Responder("qorGetFacturas2", "01", ScriptedDb::Filas({"Formato"}, {{250}}));
    ResponderFactura(db, FacturaFEL::Demo());
    // The certification step is a program-wide hook; this one accepts any invoice. It is emptied
    // again right after the print, both for the second half of this test and so that it does not
    // reach other tests.
    FijarCertificarFEL([](const QString&, const QString&, long long) { return true; });
    EmitirFactura(QStringLiteral("FEL"), 12);
    FijarCertificarFEL({});
    EXPECT_EQ(impresora.Terminados(), 1);
    // This legend is on the 250 and not on the 301, so it shows that the right layout ran.
    EXPECT_TRUE(TextosImpresos(impresora.Lineas()).contains(QStringLiteral("Agente de Retención de IVA")));

    // Until the certification step is there, nothing is certified and nothing prints.
    impresora.Olvidar();
    EmitirFactura(QStringLiteral("FEL"), 12);
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// Sends the tickets to the PDF printer with settings of its own. PIE1 and PIE2 supply the
// telephone and email lines that close the 250.
class TicketFELPdf : public PruebaFacturaPdf
{
protected:
    TicketFELPdf()
        : PruebaFacturaPdf("[POS]\n"
                           "PRNFACTURAS=PDF\n"
                           "[FORMATO250]\n"
                           "PIE1=Tel: 2420-0000\n"
                           "PIE2=email: servicio@tramonta.example\n")
    {
    }
};

TEST_F(TicketFELPdf, LosDosTicketsSalenEnPdf)
{
    // One scripted invoice answers both prints, although they ask for numbers 12 and 13.
    ResponderFactura(db, FacturaFEL::Demo());
    ImprimirFormato301(QStringLiteral("FEL"), 12);
    ImprimirFormato250(QStringLiteral("FEL"), 13);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();

    const QStringList archivos = pdfs();
    ASSERT_EQ(archivos.size(), 2) << archivos.join(u',').toStdString();
    for (const QString& a : archivos) {
        const PaginasPdf pdf = LeerPaginasPdf(QDir(salida.ruta()).filePath(a));
        EXPECT_GE(pdf.medidas.size(), 1) << a.toStdString();
        // The amounts are aligned with blanks, which only line up in a fixed-width face, so the
        // PDF must not fall back to a proportional one.
        EXPECT_TRUE(pdf.fuentes.join(u' ').contains(QStringLiteral("Mono")))
            << pdf.fuentes.join(u' ').toStdString();
    }
    dejarALaVista(archivos);
}

} // namespace
} // namespace tramonta::pruebas
