// The Costa Rica, Nicaragua and Honduras invoices: transcripts against golden files, the running
// sums and the exempt/taxed split, centring, and a Null amount that reaches the caller.
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/MaquetaLineas.h"
#include "printformats/TicketsRegionales.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Two items: one taxed (113.00 with 13.00 of tax, twice) and one exempt.
Recordset Filas(const Valor& impuestoPrimero = D("13.00"))
{
    // The price already contains the tax, so the first row nets 113.00 - 13.00 = 100.00 a unit and
    // 200.00 for two. With the exempt 50.00 that makes a subtotal of 250.00, a tax of 2 x 13.00 =
    // 26.00 and a total of 276.00, the figures the tests below look for. The invoice's own columns
    // repeat in both rows, and each row's values must keep the order of the names.
    return ScriptedDb::Filas({"tNit",
                              "tNombre",
                              "tDireccion",
                              "SERIE_PED",
                              "NUMERO_PED",
                              "NombreComercial",
                              "Direccion",
                              "CAI",
                              "hnCorrelativoInicial",
                              "hnCorrelativoFinal",
                              "hnFechaFinal",
                              "NumeroHN",
                              "IdFactura",
                              "Cantidad",
                              "IdArticulo",
                              "Descripcion",
                              "Tipo",
                              "Empaque",
                              "Medida",
                              "Precio",
                              "Impuesto",
                              "tlinea"},
                             {{"3101-123456",
                               "COMERCIAL LA SABANA",
                               "SAN JOSE, CALLE 5",
                               "PCR",
                               77LL,
                               "FERRETERIA TRAMONTA",
                               "BOULEVARD MORAZAN, EDIFICIO TORRE LIBERTAD, LOCAL 5, TEGUCIGALPA",
                               "35A1B2-C3D4E5-F60718-293A4B-5C6D7E-8F",
                               "000-001-01-00000001",
                               "000-001-01-00005000",
                               "31/12/2026",
                               "000-001-01-00000042",
                               1042LL,
                               D("2"),
                               "A-1",
                               "CEMENTO GRIS",
                               "OFERTA",
                               "SACO",
                               "UNIDAD",
                               D("113.00"),
                               impuestoPrimero,
                               D("226.00")},
                              {"3101-123456",
                               "COMERCIAL LA SABANA",
                               "SAN JOSE, CALLE 5",
                               "PCR",
                               77LL,
                               "FERRETERIA TRAMONTA",
                               "BOULEVARD MORAZAN, EDIFICIO TORRE LIBERTAD, LOCAL 5, TEGUCIGALPA",
                               "35A1B2-C3D4E5-F60718-293A4B-5C6D7E-8F",
                               "000-001-01-00000001",
                               "000-001-01-00005000",
                               "31/12/2026",
                               "000-001-01-00000042",
                               1042LL,
                               D("1"),
                               "B-2",
                               "LIBRO ESCOLAR",
                               " ",
                               "PIEZA",
                               "UNIDAD",
                               D("50.00"),
                               D("0"),
                               D("50.00")}});
}

// The rows of Filas, each also carrying the invoice's currency (the registration's column).
Recordset FilasEnMoneda(const Valor& moneda)
{
    Recordset rs = Filas();
    // A copy of the names: the new column goes on this list alone, while rs keeps the columns it
    // was built with.
    QStringList columnas = rs.Columnas();
    columnas << QStringLiteral("eMoneda");
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        Recordset::Fila f;
        // This walks the names of rs, not `columnas`, because rs has no eMoneda to read. The
        // currency is pushed after the loop and so falls under the last name.
        for (const QString& c : rs.Columnas())
            f.push_back(rs[c]);
        f.push_back(moneda);
        filas.push_back(std::move(f));
    }
    return Recordset(columnas, std::move(filas));
}

// The first item alone, once and exempt, worth `importe`.
Recordset UnaFila(const Decimal& importe)
{
    // The recordset stays on its first row, since nothing here advances it. Columns are matched by
    // name, so the row keeps their order. With a quantity of 1 and no tax, the price, the line and
    // the invoice total all equal `importe`.
    Recordset rs = Filas();
    Recordset::Fila f;
    for (const QString& c : rs.Columnas()) {
        if (c == QLatin1String("Cantidad"))
            f.push_back(D("1"));
        else if (c == QLatin1String("Impuesto"))
            f.push_back(D("0"));
        else if (c == QLatin1String("Precio") || c == QLatin1String("tlinea"))
            f.push_back(importe);
        else
            f.push_back(rs[c]);
    }
    return Recordset(rs.Columnas(), {f});
}

// Fixture for the three layouts: a test queues rows with responder, prints, then reads what the
// recording printer and the scripted dialogs kept. Members are destroyed in reverse order, so the
// folder with the settings file outlives the doubles declared after it.
class TicketRegional : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The quotes around the first heading keep its two leading blanks, which the Costa Rica
        // test expects on paper. HN1 has a printer entry of its own, while CR1 and NI1 have no
        // section here.
        PrepararCajero(carpeta, "[POS]\nPRNFACTURAS=TM-T88\n[HN1]\nPRNFACTURAS=TM-T88\n"
                                "[FORMATO1]\nENCABEZADO1=\"  TRAMONTA S.A.\"\nENCABEZADO2=3-101-000000\n"
                                "[FORMATO310]\nENCABEZADO1=TRAMONTA HONDURAS\n");
    }
    void responder(const Recordset& filas)
    {
        // The rows are set under both procedures so that one helper serves all the layouts. The
        // server's clock is fixed at 15:04:09 on 5 August 2024, since a running clock would make
        // the transcripts differ from the golden files. Tests call this again before each further
        // print.
        db.Responder("qorGetFacturas", "09", filas);
        db.Responder("qorGetFacturasAPHN", "01", filas);
        for (int i = 0; i < 2; ++i)
            db.ResponderSentencia(
                "SELECT GETDATE() AS FECHA",
                ScriptedDb::Filas({"FECHA"}, {{QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9))}}));
    }
    // Returned by value, so a list taken from one print stays usable after the printer has been
    // told to forget it.
    QStringList textos() const { return TextosImpresos(impresora.Lineas()); }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
    // The two printer names a settings file can select with success; any other name counts as not
    // installed.
    RecordingPrinter impresora{{QStringLiteral("PDF"), QStringLiteral("TM-T88")}};
};

TEST_F(TicketRegional, CadaFormatoCoincideConSuDorado)
{
    // Set once, before the first print; the fidelity of the pages is then checked after each of
    // the three layouts.
    impresora.PintarEnPdf();
    responder(Filas());
    ImprimirFormato1(QStringLiteral("CR1"), 5);
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("ticket_1.txt")));
    EXPECT_TRUE(impresora.PaginasFieles());
    const QStringList t1 = textos();
    // The unit price is shown without tax, 113.00 - 13.00, and the line amount is 2 x 100.00,
    // although the row itself carries 113.00 and 226.00.
    EXPECT_TRUE(t1.contains(QStringLiteral("P/U: 100.00  ST/L: 200.00")));
    EXPECT_TRUE(t1.contains(QStringLiteral("Sub Total :          250.00")));
    EXPECT_TRUE(t1.contains(QStringLiteral("Impuesto  :           26.00")));
    EXPECT_TRUE(t1.contains(QStringLiteral("  TRAMONTA S.A.")));
    // A type of blanks only prints no line.
    EXPECT_EQ(t1.count(QStringLiteral("OFERTA")), 1);
    // The unit line must come directly after the description, with no blank line for the type
    // between them. Missing texts cannot pass by accident: if both were absent, indexOf would give
    // -1 on the left and 0 on the right.
    EXPECT_EQ(t1.indexOf(QStringLiteral("PIEZA UNIDAD")), t1.indexOf(QStringLiteral("LIBRO ESCOLAR")) + 1);

    // Without this the next transcript would still hold the previous ticket and could not match
    // its own golden file.
    impresora.Olvidar();
    responder(Filas());
    ImprimirFormato29(QStringLiteral("NI1"), 5, QStringLiteral("COPIA - ARCHIVO"));
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("ticket_29.txt")));
    EXPECT_TRUE(impresora.PaginasFieles());
    // The total adds the tax back to the net sums: 200.00 + 50.00 + 26.00.
    EXPECT_TRUE(textos().contains(QStringLiteral("Total     C$.:          276.00")));
    EXPECT_EQ(textos().last(), QStringLiteral("cajero1"));

    impresora.Olvidar();
    responder(Filas());
    ImprimirFormato310(QStringLiteral("HN1"), 5, QString());
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("factura_310.txt")));
    EXPECT_TRUE(impresora.PaginasFieles());
    const QStringList t = textos();
    // The row with zero tax goes to the exempt sum and the other to the taxed sum, net of tax:
    // 50.00 and 2 x 100.00, together the same 250.00 as the subtotal.
    EXPECT_TRUE(t.contains(QStringLiteral("Excento     L.:           50.00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Gravado 15% L.:          200.00")));
    EXPECT_TRUE(t.contains(QString(20, u' ') + QStringLiteral("FACTURA")));
    // The call passed an empty text as its third argument, and the copy's caption is still
    // expected, centred on the 48 columns.
    EXPECT_TRUE(t.contains(CentrarTexto(QStringLiteral("COPIA: OBLIGADO TRIBUTARIO EMISOR"), 48)));
    // The dialogs are not cleared between the layouts, so this covers all three prints.
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// The Nicaragua and Costa Rica tickets say the currency of the invoice's rows: a dollar invoice is
// the córdoba (colón) invoice with "US$" ("DOLARES") wherever that one has "C$." ("COLONES"); rows
// without the column, a Null or empty code and the layout's own currency print its own sign.
TEST_F(TicketRegional, CadaTicketDiceLaMonedaDeSusFilas)
{
    // One entry per layout: the trace name, the code of its own currency, the sign or word it
    // prints for that currency, the one expected for dollars, and the call that prints it.
    struct Formato {
        const char* nombre;
        const char* propia;
        QString signo;
        QString dolares;
        std::function<void()> imprimir;
    } formatos[] = {
        {"29", "NIO", QStringLiteral("C$."), QStringLiteral("US$"),
         [] { ImprimirFormato29(QStringLiteral("NI1"), 5, QStringLiteral("ORIGINAL - CLIENTE")); }},
        {"1", "CRC", QStringLiteral("COLONES"), QStringLiteral("DOLARES"),
         [] { ImprimirFormato1(QStringLiteral("CR1"), 5); }},
    };
    // Prints one ticket and returns its texts alone. The dialog check is an EXPECT because ASSERT
    // macros need a function returning void.
    auto imprimir = [&](const Formato& f, std::optional<Valor> moneda) {
        impresora.Olvidar();
        // No value means rows without the currency column, whereas a Null Valor still adds the
        // column with a Null in it. The two cases must stay distinct.
        responder(moneda ? FilasEnMoneda(*moneda) : Filas());
        f.imprimir();
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        return textos();
    };
    for (const Formato& f : formatos) {
        SCOPED_TRACE(f.nombre);
        const QStringList sinColumna = imprimir(f, std::nullopt);
        // If the plain ticket never showed its own sign, there would be nothing to exchange and
        // the comparison below could pass without proving anything.
        ASSERT_FALSE(sinColumna.filter(f.signo).isEmpty());
        ComprobarMonedaDelTicket([&](const Valor& v) { return imprimir(f, v); },
                                 QString::fromLatin1(f.propia), {{f.dolares, f.signo}}, sinColumna);
    }
    const QStringList nic = imprimir(formatos[0], Valor(QStringLiteral("USD")));
    EXPECT_TRUE(nic.contains(QStringLiteral("Total     US$:          276.00")))
        << nic.join(u'\n').toStdString();
    // The line amount is the net one, 2 x 100.00, in dollars too: the currency changes the sign
    // and converts nothing.
    EXPECT_TRUE(nic.contains(QStringLiteral("Esta Linea US$: 200.00")));
    EXPECT_TRUE(imprimir(formatos[1], Valor(QStringLiteral("USD")))
                    .contains(QStringLiteral("DATOS EXPRESADOS EN DOLARES")));
    // A currency the tickets do not know prints by its code.
    EXPECT_TRUE(imprimir(formatos[0], Valor(QStringLiteral("EUR")))
                    .contains(QStringLiteral("Sub Total EUR:          250.00")));
}

// The Honduras invoice says a thousand millions and more in words on the painted PDF: the words'
// lines after the total read, word for word, as the amount's words and " LEMPIRAS".
TEST_F(TicketRegional, ElTotalEnLetrasDeMilMillonesSaleEnElPdf)
{
    // The last amount, 2147483648, is one more than a signed 32-bit integer can hold, so a
    // conversion through such a type would show up in the words.
    struct Caso {
        const char* importe;
        const char* letras;
    } casos[] = {
        {"1000000000.00", "UN MIL MILLONES CON 00/100 LEMPIRAS"},
        {"2001000000.00", "DOS MIL UN MILLONES CON 00/100 LEMPIRAS"},
        {"3000000000.00", "TRES MIL MILLONES CON 00/100 LEMPIRAS"},
        {"2147483648.00", "DOS MIL CIENTO CUARENTA Y SIETE MILLONES CUATROCIENTOS OCHENTA Y TRES MIL "
                          "SEISCIENTOS CUARENTA Y OCHO CON 00/100 LEMPIRAS"},
    };
    const ImpresorasPdf salida;
    // Sends the HN1 series to the PDF printer, so the words are read from a real painted page
    // instead of the recorded lines.
    EscribirArchivo(Sesion.ArchivoIni, "[HN1]\nPRNFACTURAS=PDF\n");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe);
        responder(UnaFila(D(c.importe)));
        // Files of earlier cases stay in the list, so the new one is found by taking away the
        // names that were there before printing.
        const QStringList antes = salida.Archivos();
        ImprimirFormato310(QStringLiteral("HN1"), 5, QString());
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        QStringList nuevos = salida.Archivos();
        for (const QString& a : antes)
            nuevos.removeAll(a);
        // Has to stop the test on failure, since first() on an empty list is not valid.
        ASSERT_EQ(nuevos.size(), 1);
        const QStringList renglones = RenglonesPrimeraPagina(LeerTextoPdf(nuevos.first()));
        const qsizetype total =
            renglones.indexOf(QStringLiteral("Total L.: ") + FormatoImporte(D(c.importe)));
        // The roll wraps a line wider than itself: the foot is the line that begins with its words.
        qsizetype pie = total;
        // A total that was not found leaves `pie` at -1 and the loop does not run. A foot that was
        // not found leaves it at the end of the list, so the comparison below takes in the rest of
        // the page and fails.
        while (pie >= 0 && pie < renglones.size() && !renglones[pie].startsWith(QLatin1String("REVISE BIEN")))
            ++pie;
        ASSERT_GE(total, 0) << renglones.join(u'\n').toStdString();
        ASSERT_GT(pie, total) << renglones.join(u'\n').toStdString();
        EXPECT_EQ(renglones.mid(total + 1, pie - total - 1).join(u' '), QString::fromLatin1(c.letras));
    }
}

// A ticket printer name that is not installed keeps the printer used last, as the name that matches
// none always did, and each document says so in one box: the printer asked for and the one used.
TEST_F(TicketRegional, UnaImpresoraNoInstaladaSeAvisaEnCadaDocumento)
{
    EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=NoExiste\n");
    // Makes TM-T88 the printer used last, which is the one the documents must fall back on.
    ASSERT_TRUE(SeleccionarImpresora(QStringLiteral("TM-T88")));
    responder(Filas());
    ImprimirFormato29(QStringLiteral("NI1"), 5, QStringLiteral("ORIGINAL - CLIENTE"));
    responder(Filas());
    ImprimirFormato29(QStringLiteral("NI1"), 5, QStringLiteral("COPIA - ARCHIVO"));
    EXPECT_EQ(impresora.Terminados(), 2);
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"TM-T88\" \"Factura NI1-5\"")).size(), 2)
        << impresora.Transcripcion().toStdString();
    const QString aviso =
        QStringLiteral("Aviso: La impresora \"NoExiste\" (PRNFACTURAS de [POS]) no esta "
                       "instalada; \"Factura NI1-5\" se imprime en la impresora \"TM-T88\".");
    // Equality with the whole list proves one notice per document and no other box.
    EXPECT_EQ(cajas.Informaciones(), QStringList({aviso, aviso}));
}

// The left margin is half the free width, rounded down: (48 - 7) / 2 gives 20 blanks and (48 - 47)
// / 2 gives none. Nothing is added on the right, and a text wider than the line comes back whole,
// not cut.
TEST_F(TicketRegional, CentrarTexto)
{
    EXPECT_EQ(CentrarTexto(QStringLiteral("FACTURA"), 48), QString(20, u' ') + QStringLiteral("FACTURA"));
    EXPECT_EQ(CentrarTexto(QString(47, u'x'), 48), QString(47, u'x'));
    EXPECT_EQ(CentrarTexto(QString(60, u'x'), 48), QString(60, u'x'));
}

TEST_F(TicketRegional, UnImporteNuloLlegaAlLlamador)
{
    // Only the first row's tax is Null; the second row is complete.
    responder(Filas(Valor::Nulo(Valor::Tipo::Decimal)));
    EXPECT_THROW(ImprimirFormato29(QStringLiteral("NI1"), 5, QStringLiteral("ORIGINAL - CLIENTE")),
                 std::exception);
    // The failure must leave no finished document behind, not even one with the good row.
    EXPECT_EQ(impresora.Terminados(), 0);
}

TEST_F(TicketRegional, UnaConexionQueNoAbreLlegaAlLlamadorConUnaSolaCaja)
{
    using Maqueta = void (*)(const QString&, long long, const QString&);
    for (Maqueta maqueta :
         {static_cast<Maqueta>(ImprimirFormato29), static_cast<Maqueta>(ImprimirFormato310)}) {
        // Both doubles are cleared on each turn, otherwise the second layout's counts would
        // include those of the first.
        cajas.Olvidar();
        impresora.Olvidar();
        db.FallarApertura(QStringLiteral("Unable to connect"));
        // This exception type goes with the single box counted below: the user has been told by
        // the time it arrives, so a caller that showed it again would make two.
        EXPECT_THROW(maqueta(QStringLiteral("NI1"), 5, QStringLiteral("ORIGINAL - CLIENTE")), FallaMostrada);
        EXPECT_EQ(cajas.Mostradas().size(), 1u) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(impresora.Terminados(), 0);
    }
}

} // namespace
} // namespace tramonta::pruebas
