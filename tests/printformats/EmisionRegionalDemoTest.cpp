// The invoice issue on the demo database for the Costa Rica, Nicaragua, Honduras and FEL page,
// two-copy and Consolas series, the Honduras bill of exchange and the El Salvador report forms:
// each demo invoice goes through the dispatcher to its layout; the stand-in's reads answer the
// columns and amounts the layouts print. The tickets 1/32, 29 and 310 also go to PDF (kept when
// TRAMONTA_PDF_REGIONALES names a folder).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>

#include "EmisionEnDemo.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "einvoice/DteDocumento.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/PintarInforme.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "printformats/FormasReporte.h"
#include "printformats/FormasSalvador.h"
#include "shell/Presentacion.h"
#include "suitedb/RespuestasEstrictas.h"
#include "suitedb/SuiteDb.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Settings shared by these tests. A section named after a series chooses that series' printer, and
// series without one, such as CR1 or NIC, fall back on [POS]. The FORMATO sections hold the
// headings of each layout. The quotes around the first ENCABEZADO1 keep its leading spaces, which
// the ticket test expects on paper. Some tests replace the printer names in this text to send the
// same series to PDF.
const char* const Ini = "[POS]\nPRNFACTURAS=TM-T88\n[HN1]\nPRNFACTURAS=TM-T88\n[FELP]\nPRNFACTURAS=Laser\n"
                        "[FELC]\nPRNFACTURAS=Laser\n[HNC]\nPRNFACTURAS=Laser\n[FSV]\nPRNFACTURAS=Laser\n"
                        "[FORMATO1]\nENCABEZADO1=\"   TRAMONTA COSTA RICA S.A.\"\nENCABEZADO2=3-101-000000\n"
                        "[FORMATO29]\nENCABEZADO1=TRAMONTA NICARAGUA\nENCABEZADO6=RUC J0310000000001\n"
                        "[FORMATO310]\nENCABEZADO1=TRAMONTA HONDURAS S.A.\nENCABEZADO7=RTN 08019000000001\n"
                        "[FORMATO311]\nRAZONSOCIAL=TRAMONTA HONDURAS, S.A.\n";

// Adds to the shared fixture a recorder for DTE certifications and an observer that keeps a text
// dump of each report form, so that forms can be checked without reading a page.
class EmisionRegionalDemo : public PruebaEmisionDemo
{
protected:
    // Laser is there besides the ticket printer so that a test can tell which of the two a series
    // was sent to.
    EmisionRegionalDemo()
        : PruebaEmisionDemo(Ini, {QStringLiteral("PDF"), QStringLiteral("TM-T88"), QStringLiteral("Laser")})
    {
    }

    void SetUp() override
    {
        // The base goes first: it prepares the database, the session and the settings file that
        // everything after it relies on.
        PruebaEmisionDemo::SetUp();
        // Goes into the same list as the FEL certifications, with a DTE prefix to tell them apart:
        // series FSV, number 1001, type 01 becomes "DTE 01 FSV-1001".
        FijarCertificarDTE([this](const QString& serie, long long numero, const QString& tipo) {
            certificadas << QStringLiteral("DTE %1 %2-%3").arg(tipo, serie).arg(numero);
            return true;
        });
        // The observer that was in place is kept so that TearDown can put it back.
        previo = FijarObservadorFormas([this](Informe& f) { formas << f.Dump(); });
    }
    void TearDown() override
    {
        PruebaEmisionDemo::TearDown();
        // This callback and the observer capture the fixture, so both must be gone before it is
        // destroyed; otherwise a later issue would call into a dead object.
        FijarCertificarDTE({});
        FijarObservadorFormas(previo);
        // Viewers opened by a test would otherwise stay open and be counted by FormasEnVista() in
        // a later one. Events left over from closing them are handled here, while the fixture
        // still exists.
        CerrarFormasEnVista();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Runs one of the suite's stored procedures the way the layouts read their data, and returns
    // its rows. It opens and closes the connection on each call, and callers read the result after
    // the close. The option is a Valor because some procedures take it as text ("01") and others
    // as a number (9).
    Recordset llamar(const char* procedimiento, const Valor& opcion, const char* serie, long long numero)
    {
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(AbrirConexion());
        Recordset rs = Conexion.Ejecutar(Comando::Procedimiento(QString::fromLatin1(procedimiento))
                                             .Param(QStringLiteral("@Opcion"), opcion)
                                             .Param(QStringLiteral("@Serie"), QString::fromLatin1(serie))
                                             .Param(QStringLiteral("@Numero"), numero));
        CerrarConexion();
        return rs;
    }

    ObservadorForma previo;
    // One dump per form in the order they were produced, so the copies of a document can be told
    // apart by position.
    QStringList formas;
};

// documentos is the number of copies, each sent as its own print document. lineas may be empty
// when only the printer and the count matter.
struct CasoTicket {
    const char* serie;
    long long numero;
    int documentos;
    const char* impresora;
    std::vector<const char*> lineas;
};

TEST_F(EmisionRegionalDemo, CadaSerieImprimeSuFacturaDeDemostracion)
{
    // The amounts on each ticket add up. CR1: 16,000.00 + 2,080.00 = 18,080.00. NIC: 4 x 400.00 =
    // 1,600.00 on one line, and 1,700.00 + 15 % (255.00) = 1,955.00. HN1: 150.00 exempt + 1,000.00
    // taxed + 150.00 tax = 1,300.00. The FEL series leave their texts to the next test.
    const std::vector<CasoTicket> casos = {
        {"CR1",
         1,
         1,
         "TM-T88",
         {"   TRAMONTA COSTA RICA S.A.", "Nit Cliente: 3-101-123456", "Nombre: COMERCIAL LA SABANA, S.A.",
          "Direccion: SAN JOSE, CALLE 5, AVENIDAS 2 Y 4", "Serie: CR1", "Pedido: PCA-9101",
          "DATOS EXPRESADOS EN COLONES", "CANTIDAD: 2   CODIGO:CEM-050", "P/U: 6,500.00  ST/L: 13,000.00",
          "OFERTA", "BOLSA KILO", "Sub Total :       16,000.00", "Impuesto  :        2,080.00",
          "Total     :       18,080.00"}},
        {"CR32",
         1,
         1,
         "TM-T88",
         {"Nombre: CONSUMIDOR FINAL", "Nit Cliente: CF", "P/U: 500.00  ST/L: 5,000.00",
          "Total     :        5,650.00"}},
        {"NIC",
         1,
         2,
         "TM-T88",
         {"TRAMONTA NICARAGUA", "RUC J0310000000001", "Cliente: DISTRIBUIDORA LEON",
          "Precio Unitario C$.: 400.00", "Esta Linea C$.: 1,600.00", "Sub Total C$.:        1,700.00",
          "Impuesto  C$.:          255.00", "Total     C$.:        1,955.00", "ORIGINAL - CLIENTE",
          "COPIA - ARCHIVO", "cajero"}},
        {"HN1",
         42,
         2,
         "TM-T88",
         {"             TRAMONTA HONDURAS S.A.", "   CAI:35A1B2-C3D4E5-F60718-293A4B-5C6D7E-8F",
          "Numero: 000-001-01-00000042", "RTN: 08019012345678",
          "Cliente: CONSTRUCCIONES DEL VALLE, S. DE R.L.", "Excento     L.:          150.00",
          "Gravado 15% L.:        1,000.00", "15% I.S.V.  L.:          150.00",
          "Total       L.:        1,300.00", "UN MIL TRESCIENTOS CON 00/100 LEMPIRAS"}},
        {"FELP", 1, 1, "Laser", {}},
        {"FELD", 1, 2, "TM-T88", {}},
        {"FELC", 1, 2, "Laser", {}},
    };
    for (const CasoTicket& c : casos) {
        SCOPED_TRACE(c.serie);
        // Both recorders are emptied for each case, so the counts and messages below belong to
        // this series alone.
        impresora.Olvidar();
        cajas.Olvidar();
        EmitirFactura(QString::fromLatin1(c.serie), c.numero);
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(impresora.Terminados(), c.documentos);
        // Finishing the right number of documents is not enough: each must also have been opened
        // on the printer that the settings give for the series.
        EXPECT_EQ(impresora.Lineas()
                      .filter(QStringLiteral("documento \"%1\"").arg(QLatin1String(c.impresora)))
                      .size(),
                  c.documentos);
        const QStringList t = textos();
        for (const char* l : c.lineas)
            EXPECT_TRUE(t.contains(QString::fromUtf8(l))) << l << "\n" << t.join(u'\n').toStdString();
        EXPECT_FALSE(Conexion.Abierta());
    }
    // certificadas is not emptied between cases, so this covers the whole run: the Costa Rica,
    // Nicaragua and Honduras series asked for no FEL certification, and each FEL series asked
    // once.
    EXPECT_EQ(certificadas, (QStringList{"FAC FELP-1", "FAC FELD-1", "FAC FELC-1"}));
}

TEST_F(EmisionRegionalDemo, LasFacturasFelDeDemostracionEstanCertificadas)
{
    // Serie and AUTORIZACION agree: the printed series is the first block of the authorisation,
    // 6C3E1A7B for FELP.
    const std::vector<std::pair<const char*, std::vector<const char*>>> casos = {
        {"FELP",
         {"Nombre: COMERCIAL LA ESPERANZA", "Serie: 6C3E1A7B",
          "AUTORIZACION: 6C3E1A7B-0F1E-4D2C-8B3A-5E6F7A8B9C0D", "Q.       525.00",
          "Total : Q.       1,512.50", "FECHA CERTFICACION: 05-ago-2024 11:03:02 a.m."}},
        {"FELD",
         {"Nombre: MARIA JOSE PEREZ LOPEZ", "Serie: 2B7D4E9F", "PIN-LTX - PINTURA LATEX BLANCA GALON",
          "Total : Q.         262.50", "DOSCIENTOS SESENTA Y DOS CON 50/100", "COPIA - ARCHIVO"}},
        {"FELC",
         {"Nombre: ABARROTERIA SAN JUAN", "Numero: 1732050807", "Q.     250.00",
          "SEISCIENTOS CUARENTA Y CINCO CON 00/100 QUETZALES", "COPIA - ARCHIVO"}},
    };
    for (const auto& [serie, lineas] : casos) {
        SCOPED_TRACE(serie);
        impresora.Olvidar();
        EmitirFactura(QString::fromLatin1(serie), 1);
        // Joined into one text because some entries are only part of a printed line, unlike in the
        // previous test, where whole lines are compared.
        const QString todo = textos().join(u'\n');
        for (const char* l : lineas)
            EXPECT_TRUE(todo.contains(QString::fromUtf8(l))) << l << "\n" << todo.toStdString();
    }
    // Reads the same invoice through the procedure to compare stored values with printed ones. Its
    // two lines are 987.50, the first row read here, and the 525.00 on the page: together
    // 1,512.50.
    Recordset rs = llamar("qorGetEDocumento", "01", "FELP", 1);
    ASSERT_EQ(rs.Filas(), 2);
    EXPECT_EQ(rs["TOTAL"].aDecimal(), D("1512.50"));
    EXPECT_EQ(rs["Cae"].aTexto(), "6C3E1A7B-0F1E-4D2C-8B3A-5E6F7A8B9C0D");
    EXPECT_EQ(rs["tNombre"].aTexto(), "COMERCIAL LA ESPERANZA");
    EXPECT_EQ(rs["TLinea"].aDecimal(), D("987.50"));
    // The tickets need an authorisation to print, so the demo data must hold one for these two
    // series as well.
    for (const char* serie : {"FELD", "FELC"})
        EXPECT_FALSE(llamar("qorGetEDocumento", "01", serie, 1)["Cae"].esNulo()) << serie;
}

TEST_F(EmisionRegionalDemo, LaFacturaCambiariaImprimeSusTresCopias)
{
    // This series prints through a report form, so its texts are checked in the observer's dumps
    // instead of the printer's lines.
    EmitirFactura(QStringLiteral("HNC"), 7);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    // Neither kind of certification may be asked for; both recorders write to this list.
    EXPECT_TRUE(certificadas.isEmpty());
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"Laser\"")).size(), 3);
    // Must stop here on failure, since the first three dumps are indexed below.
    ASSERT_EQ(formas.size(), 3);
    const QString& f = formas[0];
    // The quotes inside an entry belong to the dump, which encloses each text in them, so those
    // entries must match a complete text, while the ones without quotes may be part of a longer
    // one.
    for (const char* t :
         {"\"ORIGINAL\"", "\"FERRETERIA TRAMONTA\"", "\"000-001-01-00000007\"",
          "\"CONSTRUCCIONES DEL VALLE, S. DE R.L.\"", "\"LAMINA DE ZINC CALIBRE 28 X 12 PIES\"",
          "\"6,900.00\"", "\"CLAVO PARA LAMINA (LIBRA)\"", "\"7,130.00\"",
          "\"SIETE MIL CIENTO TREINTA CON 00/100 LEMPIRAS\"", "\"Miercoles, 31 de Julio de 2024\"",
          "AL DIA VIERNES, 30 DE AGOSTO DE 2024 SE SERVIRA(N)",
          "A LA ORDEN DE TRAMONTA HONDURAS, S.A.EL VALOR TOTAL", "\"vendedor2  31-jul-2024 04:20:45 p.m.\""})
        EXPECT_TRUE(f.contains(QString::fromUtf8(t))) << t << "\n" << f.toStdString();
    // The copies differ in their caption: the first is checked in full above, the other two only
    // for theirs.
    EXPECT_TRUE(formas[1].contains(QStringLiteral("\"COPIA #1\"")));
    EXPECT_TRUE(formas[2].contains(QStringLiteral("\"COPIA #2\"")));
}

TEST_F(EmisionRegionalDemo, LasFormasDteDeDemostracionSeAbrenEnElVisor)
{
    struct Caso {
        const char* serie;
        long long numero;
        const char* certificada;
        std::vector<const char*> textos;
    };
    // The middle field is what the DTE recorder must have noted, so each row also fixes the
    // document type of its series: 01 for FSV, 03 for CSV and 11 for XSV.
    const std::vector<Caso> casos = {
        {"FSV",
         1001,
         "DTE 01 FSV-1001",
         {"\"FACTURA\"", "\"MARÍA JOSÉ HERNÁNDEZ\"", "\"CEMENTO GRIS 42.5 KG\"", "\"22.6000\"", "\"26.05\"",
          "\"SON: VEINTISEIS CON 05/100 DOLARES\"", "\"04567890-1\""}},
        {"CSV",
         2001,
         "DTE 03 CSV-2001",
         {"\"COMPROBANTE DE CRÉDITO FISCAL\"", "\"VARILLA DE HIERRO 3/8\\\"\"", "\"50.0000\"", "\"79.10\"",
          "\"79.22\"", "A LA ORDEN DE DISTRIBUIDORA TRAMONTA EL SALVADOR, S.A. DE C.V. POR MERCADERIAS",
          "EL DIA JUEVES, 29 DE AGOSTO DE 2024 SEGUN"}},
        {"XSV",
         5001,
         "DTE 11 XSV-5001",
         {"\"FACTURA DE EXPORTACIÓN\"", "\"IMPORTADORA DEL ISTMO, S.A.\"", "\"CAFÉ ORO EN GRANO (QUINTAL)\"",
          "\"110.0000\"", "\"113.30\"", "\"A12345678\""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.serie);
        // Emptied for each series so that formas[0] is the form of this case.
        formas.clear();
        cajas.Olvidar();
        EmitirFactura(QString::fromLatin1(c.serie), c.numero);
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_TRUE(certificadas.contains(QString::fromLatin1(c.certificada)));
        // The form goes to a viewer and nothing is printed. The printer recorder is not emptied in
        // this loop, so the check covers the earlier series too.
        EXPECT_EQ(impresora.Terminados(), 0);
        ASSERT_EQ(formas.size(), 1);
        for (const char* t : c.textos)
            EXPECT_TRUE(formas[0].contains(QString::fromUtf8(t))) << t << "\n" << formas[0].toStdString();
    }
    // The viewers stay open side by side, one per series, until TearDown closes them.
    EXPECT_EQ(FormasEnVista(), 3);
}

// The lines of a PDF's first page as a reader sees them: its words grouped by their baseline, left to
// right.
QStringList lineasPdf(const QString& pdf)
{
    // A PDF that cannot be read is reported here, so that the caller's failed text checks are not
    // taken for a layout problem.
    const TextoPdf t = LeerTextoPdf(pdf);
    EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    return RenglonesPrimeraPagina(t);
}

// An amount of the DTE document as the forms print amounts.
QString importeDte(const QJsonValue& v)
{
    // The JSON figure is a double, so it is first written with two decimals and then parsed as a
    // Decimal, which keeps binary noise out of the comparison. 1512.5 becomes "1512.50" and is
    // printed as 1,512.50.
    return FormatoImporte(*Decimal::leer(QString::number(v.toDouble(), 'f', 2)));
}

// A line's price or amount of the DTE document as the forms print them: to its four decimals.
QString precioDte(const QJsonValue& v)
{
    // The same route as importeDte, with four decimals: 22.6 becomes "22.6000".
    return Formato(*Decimal::leer(QString::number(v.toDouble(), 'f', 4)), QStringLiteral("#,##0.0000"));
}

// The line that holds `rotulo`, and its last word: the figure printed against it.
QString cifraDe(const QStringList& lineas, const QString& rotulo)
{
    // The first line holding the label wins, so a label must not also be part of an earlier line.
    // The figure is whatever follows the last space.
    for (const QString& l : lineas)
        if (l.contains(rotulo))
            return l.section(QLatin1Char(' '), -1);
    // A text that can equal no amount, so the failed comparison names the label that was missing.
    return QStringLiteral("<no hay linea con %1>").arg(rotulo);
}

// Each El Salvador form on paper says what its DTE, built as the certification builds it, documents:
// every line's unit price and sale, and the summary; a tax-credit voucher with the net prices, the
// sum of its sales, its 13 % VAT, the subtotal, the VAT perceived and the total. (The first page of
// the voucher is kept as a picture when TRAMONTA_PNG_CREDITO_FISCAL names a file.)
TEST_F(EmisionRegionalDemo, LasFormasDteDicenLoQueDiceSuDte)
{
    // Sends printing to PDF files while it is in scope, and its Archivos() lists those written so
    // far.
    const ImpresorasPdf salida;
    // Replaces the settings file that SetUp wrote, so that these series go to PDF instead of to
    // the viewer or the laser printer.
    EscribirArchivo(Sesion.ArchivoIni,
                    "[CSV]\nPRNFACTURAS=PDF\n[FSV]\nPRNFACTURAS=PDF\n[XSV]\nPRNFACTURAS=PDF\n");
    // Holds the layout function itself: this test calls it directly and builds the DTE on its own,
    // without going through the dispatcher.
    struct Caso {
        const char* serie;
        int numero;
        const char* tipo;
        void (*imprimir)(const QString&, long long, const Decimal&);
        int copias;
    } casos[] = {
        {"CSV", 2001, "03", ImprimirFormato40, 4},
        {"FSV", 1001, "01", ImprimirFormato41, 3},
        {"XSV", 5001, "11", ImprimirFormato42, 3},
    };
    QStringList vistos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.serie);
        // The expected figures come from this document, not from constants, so the paper is
        // compared with what would be certified.
        const std::optional<ObjetoJson> dte = ConstruirDTE(QString::fromLatin1(c.serie), c.numero,
                                                           QString::fromLatin1(c.tipo), QStringLiteral("00"));
        ASSERT_TRUE(dte.has_value()) << cajas.Informaciones().join(u'\n').toStdString();
        // Parsed back from its emitted text, so the comparison uses the values as the document
        // states them.
        const QJsonObject doc = QJsonDocument::fromJson(dte->Emitir().toUtf8()).object();
        ASSERT_FALSE(doc.isEmpty());

        c.imprimir(QString::fromLatin1(c.serie), c.numero, D("1"));
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        // Archivos() also lists the files of earlier cases; taking out those already seen leaves
        // the copies of this one.
        QStringList pdfs = salida.Archivos();
        for (const QString& visto : vistos)
            pdfs.removeAll(visto);
        vistos << pdfs;
        ASSERT_EQ(pdfs.size(), c.copias);
        EXPECT_EQ(pdfs.filter(QStringLiteral("%1-%2").arg(QLatin1String(c.serie)).arg(c.numero)).size(),
                  c.copias)
            << "each file carries the document's series and number: " << pdfs.join(u' ').toStdString();
        // Only the first copy is read; the others are covered by the count and the file names.
        const QString pdf = pdfs.first();
        const QStringList lineas = lineasPdf(pdf);
        if (QLatin1String(c.tipo) == QLatin1String("03"))
            GuardarPrimeraPagina(pdf, "TRAMONTA_PNG_CREDITO_FISCAL");

        // Each item of the document must have its own line on the form. The line is found by its
        // description and its last two words are the unit price and the sale, so both are compared
        // as printed, to four decimals.
        for (const QJsonValue& v : doc.value(QStringLiteral("cuerpoDocumento")).toArray()) {
            const QJsonObject item = v.toObject();
            const QString descripcion = item.value(QStringLiteral("descripcion")).toString();
            // value(0) gives an empty text when no line matches, which the ASSERT below turns into
            // a clear failure.
            const QString linea = lineas.filter(descripcion).value(0);
            ASSERT_FALSE(linea.isEmpty()) << descripcion.toStdString() << "\n"
                                          << lineas.join(u'\n').toStdString();
            const QStringList p = linea.split(QLatin1Char(' '));
            EXPECT_EQ(p.value(p.size() - 2), precioDte(item.value(QStringLiteral("precioUni"))))
                << linea.toStdString();
            EXPECT_EQ(p.last(), precioDte(item.value(QStringLiteral("ventaGravada")))) << linea.toStdString();
        }
        const QJsonObject resumen = doc.value(QStringLiteral("resumen")).toObject();
        // The amount to pay is common to the three forms; the breakdown that follows is only for
        // the tax-credit voucher.
        EXPECT_EQ(cifraDe(lineas, QStringLiteral("TOTAL US$")),
                  importeDte(resumen.value(QStringLiteral("totalPagar"))));
        if (QLatin1String(c.tipo) == QLatin1String("03")) {
            EXPECT_EQ(cifraDe(lineas, QStringLiteral("SUMAS")),
                      importeDte(resumen.value(QStringLiteral("subTotal"))));
            const QJsonObject iva = resumen.value(QStringLiteral("tributos")).toArray().at(0).toObject();
            // Makes sure the first tax entry is the one with code 20, whose value is compared with
            // the "13% IVA" line next.
            EXPECT_EQ(iva.value(QStringLiteral("codigo")).toString(), QStringLiteral("20"));
            EXPECT_EQ(cifraDe(lineas, QStringLiteral("13% IVA")),
                      importeDte(iva.value(QStringLiteral("valor"))));
            EXPECT_EQ(cifraDe(lineas, QStringLiteral("SUB-TOTAL")),
                      importeDte(resumen.value(QStringLiteral("montoTotalOperacion"))));
            EXPECT_EQ(cifraDe(lineas, QStringLiteral("IVA PERCIBIDO")),
                      importeDte(resumen.value(QStringLiteral("ivaPerci1"))));
        } else {
            // In the other two forms the tax is already inside the prices, so no line may mention
            // it.
            EXPECT_TRUE(lineas.filter(QStringLiteral("IVA")).isEmpty()) << "final prices, no VAT apart";
        }
    }
}

// On the PDF printer every line-printed invoice of the demo comes out as one strip of receipt roll,
// each copy its own file named after the invoice: a short one as the demo holds it, and the same
// invoice with 24 more items, whose every item (and every other text) is on the strip, inside the
// margins a receipt printer keeps. TRAMONTA_PDF_ROLLOS=<folder> keeps the files.
TEST_F(EmisionRegionalDemo, LosTicketsSalenEnUnaTiraDeRolloEnElPdf)
{
    const ImpresorasPdf salida;
    // Both printer names become PDF, so the ticket series and the page series go the same way
    // while the rest of the settings stays as it was.
    EscribirArchivo(Sesion.ArchivoIni, QByteArray(Ini).replace("TM-T88", "PDF").replace("Laser", "PDF"));
    struct Caso {
        const char* serie;
        long long numero;
        int copias;
    } casos[] = {{"CR1", 1, 1},  {"CR32", 1, 1}, {"NIC", 1, 2},  {"HN1", 42, 2}, {"FELP", 1, 1},
                 {"FELD", 1, 2}, {"FELC", 1, 2}, {"FELB", 1, 1}, {"FELT", 1, 1}};
    // A single word without spaces, because a PDF is read word by word and each added item must
    // count once.
    const QString marca = QStringLiteral("RENGLON");
    QStringList vistos;
    for (const Caso& c : casos) {
        // The short form must come first: the added lines stay in the database, and the short
        // ticket is expected to have none.
        for (const bool largo : {false, true}) {
            SCOPED_TRACE(std::string(c.serie) + (largo ? " largo" : " corto"));
            if (largo) {
                ASSERT_TRUE(AbrirConexion());
                // Numbered 101 to 124, away from the line numbers of the demo invoice, so that
                // they do not collide with its own lines.
                for (int i = 1; i <= 24; ++i)
                    Conexion.Ejecutar(
                        Comando::Sentencia("INSERT INTO FacturasDetalle (Serie, Numero, Linea, "
                                           "Descripcion, Cantidad, Precio) VALUES (@s, @n, @l, "
                                           "@d, '3', '12.25')")
                            .Param("@s", QString::fromLatin1(c.serie))
                            .Param("@n", c.numero)
                            .Param("@l", 100 + i)
                            .Param("@d", marca + QStringLiteral(" %1 TUBO PVC 1/2 PULGADA").arg(i)));
                CerrarConexion();
            }
            cajas.Olvidar();
            EmitirFactura(QString::fromLatin1(c.serie), c.numero);
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
            QStringList nuevos;
            // The same invoice is issued twice, so new files are told apart from old ones by path,
            // not by series and number.
            for (const QString& a : salida.Archivos())
                if (!vistos.contains(a))
                    nuevos << a;
            vistos << nuevos;
            ASSERT_EQ(nuevos.size(), c.copias);
            for (const QString& pdf : nuevos) {
                // The name begins with the series and number; what follows the last dash is left
                // open, since copies and repeated issues need different names.
                EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(
                    QStringLiteral("Factura %1-%2-").arg(QLatin1String(c.serie)).arg(c.numero)))
                    << pdf.toStdString();
                std::vector<PalabraPdf> palabras;
                // Besides judging the strip, this call fills palabras with the words that are
                // counted next.
                EXPECT_TRUE(EsTiraDeRollo(pdf, 3, &palabras));
                const auto renglones = std::count_if(palabras.begin(), palabras.end(),
                                                     [&](const PalabraPdf& w) { return w.texto == marca; });
                // All 24 items must be on this one strip, in every copy; a ticket cut short or
                // continued elsewhere would give fewer.
                EXPECT_EQ(renglones, largo ? 24 : 0);
                const QByteArray destino = qgetenv("TRAMONTA_PDF_ROLLOS");
                if (!destino.isEmpty())
                    QFile::copy(pdf,
                                QDir(QString::fromLocal8Bit(destino)).filePath(QFileInfo(pdf).fileName()));
            }
        }
    }
}

// A dollar invoice of the Nicaragua and Costa Rica series (a copy of the demo invoice, number 2, in
// USD) says dollars on the painted PDF: every amount line that the córdoba (colón) invoice prints
// with "C$." ("COLONES") prints with "US$" ("DOLARES"), with the same figures, and the total is the
// sum of the printed line amounts.
TEST_F(EmisionRegionalDemo, UnaFacturaEnDolaresDiceDolaresEnElPdf)
{
    const ImpresorasPdf salida;
    // Only TM-T88 is replaced, which is the printer of both series used here.
    EscribirArchivo(Sesion.ArchivoIni, QByteArray(Ini).replace("TM-T88", "PDF"));
    ASSERT_TRUE(AbrirConexion());
    // Copies invoice 1 of each series to number 2 across its header, lines and articles, changing
    // only the currency to USD. The amounts stay the same, so any difference between the two
    // printed invoices comes from the currency.
    for (const char* serie : {"NIC", "CR1"}) {
        for (const char* sql :
             {"INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, "
              "IdUsuario, IdCliente, Nombre, IdMoneda, Valor, Impuesto, IdTipoPago) SELECT Serie, 2, "
              "Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente, Nombre, 'USD', "
              "Valor, Impuesto, IdTipoPago FROM Facturas WHERE Serie = @s AND Numero = 1",
              "INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio) SELECT "
              "Serie, 2, Linea, Descripcion, Cantidad, Precio FROM FacturasDetalle WHERE Serie = @s AND "
              "Numero = 1",
              "INSERT INTO FacturasDetalleArticulos (Serie, Numero, Linea, IdArticulo, Tipo, Empaque, "
              "Medida) "
              "SELECT Serie, 2, Linea, IdArticulo, Tipo, Empaque, Medida FROM FacturasDetalleArticulos "
              "WHERE Serie = @s AND Numero = 1"})
            Conexion.Ejecutar(
                Comando::Sentencia(QString::fromLatin1(sql)).Param("@s", QString::fromLatin1(serie)));
    }
    CerrarConexion();
    // Issues one invoice and returns the lines on the first page of the first file it adds. The
    // files are listed before and after, so it can be called again for an invoice already issued.
    // If nothing was written, value(0) is empty and the checks that follow fail.
    auto renglones = [&](const char* serie, long long numero, int copias) {
        const QStringList antes = salida.Archivos();
        EmitirFactura(QString::fromLatin1(serie), numero);
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        QStringList nuevos = salida.Archivos();
        for (const QString& a : antes)
            nuevos.removeAll(a);
        EXPECT_EQ(nuevos.size(), copias);
        return RenglonesPrimeraPagina(LeerTextoPdf(nuevos.value(0)));
    };
    struct Caso {
        const char* serie;
        int copias;
        QString propia;
        QString dolares;
    } casos[] = {{"NIC", 2, QStringLiteral("C$."), QStringLiteral("US$")},
                 {"CR1", 1, QStringLiteral("COLONES"), QStringLiteral("DOLARES")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.serie);
        const QStringList propia = renglones(c.serie, 1, c.copias);
        const QStringList dolares = renglones(c.serie, 2, c.copias);
        // Guards the comparisons below: without a line in the local currency they would hold for
        // two empty lists.
        ASSERT_FALSE(propia.filter(c.propia).isEmpty()) << propia.join(u'\n').toStdString();
        EXPECT_TRUE(dolares.filter(c.propia).isEmpty()) << dolares.join(u'\n').toStdString();
        // As many lines must name dollars as named the local currency, so none lost its sign or
        // kept the old one.
        EXPECT_EQ(dolares.filter(c.dolares).size(), propia.filter(c.propia).size());
        // Putting the local name back must give the same lines in the same order, which proves
        // that the figures did not change.
        QStringList comoPropia = dolares.filter(c.dolares);
        for (QString& l : comoPropia)
            l.replace(c.dolares, c.propia);
        EXPECT_EQ(comoPropia, propia.filter(c.propia));
    }
    // NIC-2: 4 x 460.00 and 2 x 57.50 with 15 % inside, the total the sum of the lines.
    const QStringList nic = renglones("NIC", 2, 2);
    Decimal lineas;
    // The amount is the last word of the line, and its thousands comma is taken out before
    // parsing: "1,600.00" is read as 1600.00. With the other line's 100.00 the sum is 1,700.00.
    for (const QString& l : nic.filter(QStringLiteral("Esta Linea US$:")))
        lineas += *Decimal::leer(l.section(u' ', -1).remove(u','));
    const Decimal impuesto =
        *Decimal::leer(nic.filter(QStringLiteral("Impuesto US$:")).value(0).section(u' ', -1).remove(u','));
    // Single spaces, unlike the padded line of the ticket test, because the line is put together
    // again from the words of the PDF.
    EXPECT_TRUE(nic.contains(QStringLiteral("Total US$: 1,955.00"))) << nic.join(u'\n').toStdString();
    EXPECT_TRUE(nic.contains(QStringLiteral("Sub Total US$: ") + FormatoImporte(lineas)));
    // 1,700.00 of net lines plus 255.00 of tax is the 1,955.00 printed as total.
    EXPECT_EQ(lineas + impuesto, D("1955.00"));
}

TEST_F(EmisionRegionalDemo, LasLecturasDeLosFormulariosDteTraenSusColumnas)
{
    // Each row is option, series, number and expected rows. Option 9 answers for FSV and CSV and
    // option 24 for XSV; a crossed pair or the missing number 77 must give no rows.
    for (const auto& [opcion, serie, numero, filas] :
         std::vector<std::tuple<int, const char*, long long, int>>{
             {9, "FSV", 1001, 2},
             {9, "CSV", 2001, 2},
             {24, "XSV", 5001, 2},
             // Each option answers its own document types only.
             {24, "FSV", 1001, 0},
             {9, "XSV", 5001, 0},
             {9, "RSV", 3001, 0},
             {9, "FSV", 77, 0}}) {
        SCOPED_TRACE(std::string(serie) + " " + std::to_string(opcion));
        Recordset rs = llamar("qorGetFESalvador", opcion, serie, numero);
        EXPECT_EQ(rs.Filas(), filas);
        // The suite's columns of each option; the demo's further ones where the stand-in sends them.
        QStringList columnas{"Fecha", "IdDocumento", "TOTAL", "Usuario"};
        // Option 9 has these three columns in both kinds of suite, so they are asked for even when
        // the strict one answers.
        if (opcion == 9)
            columnas << "tNombre"
                     << "RAZONSOCIAL"
                     << "VENCE";
        if (!SuiteEstricta())
            columnas << "tNombre"
                     << "RAZONSOCIAL"
                     << "VENCE"
                     << "Cantidad"
                     << "Descripcion"
                     << "Precio"
                     << "TLinea"
                     << "Impuesto"
                     << "Percepcion";
        // Checked for the reads without rows too, because a layout asks for its columns by name
        // before it knows whether there is data.
        for (const QString& col : columnas)
            EXPECT_TRUE(rs.TieneColumna(col)) << col.toStdString();
    }
    // The total is the one that the CSV form prints, and VENCE, thirty days after the invoice
    // date, is the 29 August written in its payment clause.
    Recordset rs = llamar("qorGetFESalvador", 9, "CSV", 2001);
    EXPECT_EQ(rs["TOTAL"].aDecimal(), D("79.22"));
    EXPECT_EQ(rs["IdDocumento"].aTexto(), "8B2C4E61-1D7A-4C33-B5E2-7F0A9C3D2E02");
    EXPECT_EQ(rs["Fecha"].aFechaHora(), QDateTime(QDate(2024, 7, 30), QTime(9, 41)));
    EXPECT_EQ(rs["VENCE"].aFechaHora(), QDateTime(QDate(2024, 8, 29), QTime(0, 0)));
    EXPECT_EQ(rs["Usuario"].aTexto(), "vendedor2");
}

TEST_F(EmisionRegionalDemo, LasLecturasRegionalesTraenElImpuestoPorUnidad)
{
    // Precio includes the tax: 7,345.00 - 845.00 = 6,500.00, the unit price on the CR1 ticket, and
    // 2 x 7,345.00 = 14,690.00 is the line with tax.
    Recordset cr = llamar("qorGetFacturas", "09", "CR1", 1);
    ASSERT_EQ(cr.Filas(), 2);
    EXPECT_EQ(cr["Precio"].aDecimal(), D("7345.00"));
    EXPECT_EQ(cr["Impuesto"].aDecimal(), D("845.00"));
    EXPECT_EQ(cr["tlinea"].aDecimal(), D("14690.00"));
    EXPECT_EQ(cr["NUMERO_PED"].aEntero(), 9101);

    // The rows give the tax of each line per unit, so the taxed and the exempt article are told
    // apart by moving to the second row.
    Recordset hn = llamar("qorGetFacturasAPHN", "01", "HN1", 42);
    ASSERT_EQ(hn.Filas(), 2);
    EXPECT_EQ(hn["hnCorrelativoFinal"].aTexto(), "000-001-01-00005000");
    EXPECT_EQ(hn["hnFechaFinal"].aTexto(), "31/12/2026");
    EXPECT_EQ(hn["Impuesto"].aDecimal(), D("30.00"));
    hn.Siguiente();
    EXPECT_EQ(hn["Impuesto"].aDecimal(), D("0.00")) << "the exempt book";

    // An invoice that does not exist, or a series without authorisation, answers the columns only.
    for (Recordset rs :
         {llamar("qorGetFacturas", "09", "CR1", 99), llamar("qorGetFacturasAPHN", "01", "CR1", 1),
          llamar("qorGetFacturaAI", 2, "HNC", 99), llamar("qorGetFacturaAI", 1, "HNC", 99)}) {
        // No rows is a valid answer here, not an error, and the columns must still come with it.
        EXPECT_EQ(rs.Filas(), 0);
        EXPECT_TRUE(rs.TieneColumna(QStringLiteral("Serie")) || rs.TieneColumna(QStringLiteral("tNit")));
    }

    // Option 2 answers one row for the whole invoice and option 1 one row for each of its two
    // lines.
    Recordset ai = llamar("qorGetFacturaAI", 2, "HNC", 7);
    ASSERT_EQ(ai.Filas(), 1);
    EXPECT_EQ(ai["Total"].aDecimal(), D("7130.00"));
    EXPECT_EQ(ai["Vence"].aFechaHora(), QDateTime(QDate(2024, 8, 30), QTime(0, 0)));
    EXPECT_EQ(ai["Usuario"].aTexto(), "vendedor2");
    EXPECT_EQ(llamar("qorGetFacturaAI", 1, "HNC", 7).Filas(), 2);
}

// The receipt tickets as pages: one PDF per document, each with its fonts.
TEST_F(EmisionRegionalDemo, LosTicketsRegionalesSalenEnPdf)
{
    TempDir salida;
    // Every ticket series used below prints on TM-T88, so replacing that name is enough.
    EscribirArchivo(Sesion.ArchivoIni, QByteArray(Ini).replace("TM-T88", "PDF"));
    FijarCarpetaPdf(salida.ruta());
    // Takes out the fixture's recording printer so that real PDF files are written, and keeps it
    // to put back at the end.
    const auto grabadora = InstalarImpresoras(nullptr);
    for (const char* serie : {"CR1", "CR32", "NIC"})
        EmitirFactura(QString::fromLatin1(serie), 1);
    EmitirFactura(QStringLiteral("HN1"), 42);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    const QStringList archivos =
        QDir(salida.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // One file per copy: CR1 and CR32 give one each, NIC and HN1 two each, six in all.
    EXPECT_EQ(archivos.size(), 6) << archivos.join(u',').toStdString();
    for (const QString& a : archivos) {
        // Each file must have at least one page and name its fonts, which a blank or broken page
        // would not.
        const PaginasPdf pdf = LeerPaginasPdf(QDir(salida.ruta()).filePath(a));
        EXPECT_GE(pdf.medidas.size(), 1) << a.toStdString();
        EXPECT_FALSE(pdf.fuentes.isEmpty()) << a.toStdString();
    }
    const QByteArray destino = qgetenv("TRAMONTA_PDF_REGIONALES");
    if (!destino.isEmpty())
        for (const QString& a : archivos)
            QFile::copy(QDir(salida.ruta()).filePath(a), QDir(QString::fromLocal8Bit(destino)).filePath(a));
    // Undoes both changes, since the folder and the printers are global and salida deletes its
    // folder when the test ends.
    FijarCarpetaPdf(QString());
    InstalarImpresoras(grabadora);
}

} // namespace
} // namespace tramonta::pruebas
