// The El Salvador report forms 40, 41 and 42: their layout dumps on the print path (each labelled
// copy) and the viewer path against golden files, the QR code read back by a decoder, the promissory
// note, the printer name, and a code that cannot be made.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/PintarInforme.h"
#include "platform/text/Formato.h"
#include "printformats/FormasSalvador.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Plain aggregate that casos() fills by position, so the order of the fields matters: the first
// five are given for each case and the last two fall back on the issuer written here, unless a
// test overwrites them on a copy.
struct Documento {
    QString serie;
    long long numero;
    // The @Opcion of the form's own read. It picks the scripted answer in responder() and
    // reappears in the calls that the print test expects.
    QString opcion;
    QString id;
    QString tNombre;
    QString razonSocial = QStringLiteral("DISTRIBUIDORA TRAMONTA EL SALVADOR, S.A. DE C.V.");
    QString direccionRS = QStringLiteral("Calle El Progreso 3520, Colonia Escalón, San Salvador");
};

// Answers the form's own read with one row per item, each row repeating the document's columns.
// TOTAL stays at 1250.75 whatever the number of items. With the default two it is their sum: 100 x
// 11.30 = 1130.00 plus 3 x 40.25 = 120.75.
Recordset filasDTE(const Documento& d, int items = 2)
{
    // The names pair by position with the values that the lambda below lists, 21 of each. A column
    // added, removed or moved here needs the same change there, or the values after it land under
    // the wrong names.
    const QStringList columnas{
        "Serie",   "Numero",     "Fecha",       "IdDocumento", "Control",     "TOTAL",    "Usuario",
        "tNombre", "tDireccion", "tNit",        "RAZONSOCIAL", "DireccionRS", "nit",      "nrc",
        "VENCE",   "Cantidad",   "Descripcion", "Precio",      "TLinea",      "Impuesto", "Percepcion"};
    // Takes what differs from one item to the next; the rest of the row comes from the document.
    // The amounts arrive as text and are turned into decimals by D.
    auto fila = [&](const char* cant, const char* desc, const char* precio, const char* linea,
                    const char* impuesto) {
        return Recordset::Fila{Valor(d.serie),
                               Valor(d.numero),
                               Valor(QDateTime(QDate(2024, 7, 30), QTime(14, 5, 9))),
                               Valor(d.id),
                               Valor(QStringLiteral("DTE-01-M001P001-000000000001001")),
                               Valor(D("1250.75")),
                               Valor(QStringLiteral("vendedor2")),
                               Valor(d.tNombre),
                               Valor(QStringLiteral("Col. Miramonte, Pasaje 3 #12")),
                               Valor(QStringLiteral("06140101951015")),
                               Valor(d.razonSocial),
                               Valor(d.direccionRS),
                               Valor(QStringLiteral("06142803901121")),
                               Valor(QStringLiteral("1234567")),
                               Valor(QDateTime(QDate(2024, 8, 29), QTime(0, 0))),
                               Valor(D(cant)),
                               Valor(QString::fromUtf8(desc)),
                               Valor(D(precio)),
                               Valor(D(linea)),
                               Valor(D(impuesto)),
                               Valor(D("0"))};
    };
    // A tax-credit voucher's rows state the prices without the tax: 1,106.86 and 143.89 of VAT.
    const bool neto = d.serie == QLatin1String("CSV");
    // Even positions get the cement and odd ones the nails, so any count repeats the same pair.
    // Net of tax the pair adds to 1000.00 + 106.86 = 1106.86, and its tax to 100 x 1.30 + 3 x
    // 4.6306 = 143.8918, which is 143.89 at cents. Together they give 1250.75 again.
    std::vector<Recordset::Fila> filas;
    for (int i = 0; i < items; ++i)
        filas.push_back(i % 2 == 0 ? fila("100", "CEMENTO GRIS 42.5 KG", neto ? "10.00" : "11.30",
                                          neto ? "1000.00" : "1130.00", "1.30")
                                   : fila("3", "CLAVO DE 2\" (LIBRA)", neto ? "35.62" : "40.25",
                                          neto ? "106.86" : "120.75", "4.6306"));
    return ScriptedDb::Filas(columnas, filas);
}

// The DTE's own reads of the document, from which the form takes its lines, sums, issuer and
// customer: the header (option 6) and the items (option 7), the same as the form's rows; an export
// invoice's prices carry no tax.
void responderEncabezadoDte(ScriptedDb& db, const Documento& d)
{
    // Decides which column carries the customer's number: reNit for the tax-credit voucher,
    // FENumeroDocumento for the other two. The column not used is sent as null, and reNrc is null
    // for all three.
    const bool credito = d.serie == QLatin1String("CSV");
    db.Responder(
        "qorGetFESalvador", "6",
        ScriptedDb::Filas(
            {"Percepcion", "Control", "nit", "nrc", "RazonSocial", "DireccionRS", "FENumeroDocumento",
             "reNit", "reNrc", "reNombre", "reDireccion"},
            {{D("0"), Valor(QStringLiteral("DTE-01-M001P001-000000000001001")),
              Valor(QStringLiteral("06142803901121")), Valor(QStringLiteral("1234567")), Valor(d.razonSocial),
              Valor(d.direccionRS), credito ? Valor() : Valor(QStringLiteral("06140101951015")),
              credito ? Valor(QStringLiteral("06140101951015")) : Valor(), Valor(), Valor(d.tNombre),
              Valor(QStringLiteral("Col. Miramonte, Pasaje 3 #12"))}}));
}

// Scripts both DTE reads. The item count has to be the one given to filasDTE, since the two
// answers describe the same document; the long-document test passes 50 to both.
void responderDte(ScriptedDb& db, const Documento& d, int items = 2)
{
    responderEncabezadoDte(db, d);
    // For the export invoice the price without tax equals the final price and the tax is 0. The
    // other documents split it, as in 10.00 + 1.30 = 11.30 for the cement.
    const bool exportacion = d.serie == QLatin1String("XSV");
    std::vector<Recordset::Fila> filas;
    for (int i = 0; i < items; ++i)
        filas.push_back(
            i % 2 == 0
                ? Recordset::Fila{Valor(1LL), Valor(D("100")), Valor(QStringLiteral("CEMENTO GRIS 42.5 KG")),
                                  Valor(D("11.30")), Valor(D(exportacion ? "11.30" : "10.00")),
                                  Valor(D(exportacion ? "0" : "1.30"))}
                : Recordset::Fila{Valor(1LL), Valor(D("3")), Valor(QString::fromUtf8("CLAVO DE 2\" (LIBRA)")),
                                  Valor(D("40.25")), Valor(D(exportacion ? "40.25" : "35.62")),
                                  Valor(D(exportacion ? "0" : "4.6306"))});
    // Keyed on option 7 alone, so the type of document shows in the values of the rows and not in
    // the key.
    db.Responder("qorGetFESalvador", "7",
                 ScriptedDb::Filas(
                     {"tipoItem", "Cantidad", "Descripcion", "Precio_Final", "Precio", "Impuesto"}, filas));
}

// The words of a PDF's first page by printed line, left to right.
QStringList lineasDePdf(const QString& pdf)
{
    std::map<int, std::map<double, QString>> lineas;
    for (const PalabraPdf& w : LeerTextoPdf(pdf).palabras)
        if (w.pagina == 0)
            lineas[qRound(w.caja.bottom())][w.caja.left()] = w.texto;
    QStringList r;
    for (const auto& [y, palabras] : lineas) {
        QStringList l;
        for (const auto& [x, t] : palabras)
            l << t;
        r << l.join(u' ');
    }
    return r;
}

// What the looping tests need to run one form: the function to call, the document it asks for and
// the copy labels expected, in printing order. The name also forms part of the golden files'
// names, so changing it means renaming them.
struct Caso {
    const char* nombre;
    void (*imprimir)(const QString&, long long, const Decimal&);
    Documento doc;
    QStringList copias;
};

// Built on the first call and kept until the program ends, so references into it stay valid and
// the CopiasFormato functions do not run during static initialization. Some tests pick a case by
// index, 0 for form 40 and 1 for form 41, so the order must hold.
const std::vector<Caso>& casos()
{
    static const std::vector<Caso> c = {
        {"40",
         ImprimirFormato40,
         {"CSV", 2001, "9", "8B2C4E61-1D7A-4C33-B5E2-7F0A9C3D2E02",
          "FERRETERÍA EL BUEN PRECIO, S.A. DE C.V."},
         CopiasFormato40()},
        {"41",
         ImprimirFormato41,
         {"FSV", 1001, "9", "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01", "MARÍA JOSÉ HERNÁNDEZ"},
         CopiasFormato41()},
        {"42",
         ImprimirFormato42,
         {"XSV", 5001, "24", "3A5C7E92-4F0D-4F66-A815-AC3D2F6A5B05", "IMPORTADORA DEL ISTMO, S.A."},
         CopiasFormato42()},
    };
    return c;
}

// What zbarimg reads in a picture.
QString leerQR(const QImage& imagen, const TempDir& dir)
{
    // The same file name serves for every picture, so a test that reads several codes overwrites
    // it each time.
    const QString png = dir.archivo(QStringLiteral("qr.png"));
    imagen.save(png);
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {"--raw", "-q", png});
    // False after 20 seconds without an end, and also when zbarimg could not be started. The
    // marker text returned then differs from any link expected, so the test fails with a readable
    // value.
    if (!p.waitForFinished(20000))
        return QStringLiteral("<zbarimg no termino>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// GoogleTest makes a new fixture for each test, so the folder, the scripted server, the dialogs
// and the printers start fresh. Within a test they are shared by all the cases it loops over,
// which is why the loops clear what they compare whole.
class FormasSalvador : public ::testing::Test
{
protected:
    // The server's clock, set on another day than the invoice's 30 July so that a label showing
    // the present operation cannot be mistaken for one showing the invoice's.
    static inline const QDateTime HoraCaja{QDate(2024, 8, 5), QTime(15, 4, 9)};

    void SetUp() override
    {
        // Gives the three series the same printer, which is not the default one. A test that needs
        // another printer rewrites the ini before it prints.
        PrepararCajero(carpeta, "[FSV]\nPRNFACTURAS=Laser\n[CSV]\nPRNFACTURAS=Laser\n"
                                "[XSV]\nPRNFACTURAS=Laser\n");
        // The observer is handed each form made, once per copy when printing and once per viewer,
        // and stores what the tests look at later. It captures this fixture, so TearDown has to
        // put the previous one back.
        previo = FijarObservadorFormas([this](Informe& f) {
            vistas << f.Dump();
            qrs.push_back(f.imagen(QStringLiteral("QRCode")).Picture);
            // Valid just as long as the form lives. After a print run it points at a form already
            // gone, so dereference it only when the call opened a viewer.
            ultima = &f;
            // The printed form is gone once the call returns: its texts are kept here.
            for (const char* n : {"lPagare", "lFechaPagare", "lLetras", "lblOActual", "lblOInicial"})
                if (f.Buscar(QLatin1String(n)))
                    texto[QLatin1String(n)] = f.etiqueta(QLatin1String(n)).Text;
            // The check is made inside the observer because a printed form cannot be painted again
            // after the call. A failure here is reported against the test that is running.
            if (comprobarPagina) {
                EXPECT_TRUE(InformeFiel(f));
            }
        });
    }
    void TearDown() override
    {
        // The observer goes first, so that nothing done while the viewers close can reach this
        // fixture. The viewers are then closed and the events run, to keep one test's windows out
        // of the next one's FormasEnVista() count.
        FijarObservadorFormas(previo);
        CerrarFormasEnVista();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Scripts all that a form may ask for on either path. The clock is answered even for printing,
    // where the expected list of calls shows that it is not consulted.
    void responder(const Documento& d)
    {
        db.Responder("qorGetFESalvador", d.opcion, filasDTE(d));
        responderDte(db, d);
        db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}, {{HoraCaja}}));
    }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
    // The first name, PDF, is the default printer; Laser is the one SetUp assigns to the series.
    // Having two lets a test tell the series' printer from the fallback.
    RecordingPrinter impresora{{QStringLiteral("PDF"), QStringLiteral("Laser")}};
    ObservadorForma previo;
    // One layout dump per form observed, in order. With one entry per copy, its size is also the
    // number of forms made.
    QStringList vistas;
    std::vector<QImage> qrs;
    Informe* ultima = nullptr;
    // Label texts by control name. Each form overwrites the ones before it, so after a print run
    // these are the last copy's. A label the form lacks is skipped and leaves no entry.
    std::map<QString, QString> texto;
    bool comprobarPagina = false; // each form observed is painted and read back
};

// A payment of exactly 1 sends the labelled copies straight to the printer and leaves no viewer
// open.
TEST_F(FormasSalvador, PagoUnoImprimeSusCopiasRotuladasEnLaImpresoraDeLaSerie)
{
    comprobarPagina = true;
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nombre);
        // The dumps, the finished jobs and the calls are counted or compared whole below, so those
        // of the previous form have to go before this one runs.
        vistas.clear();
        impresora.Olvidar();
        db.Olvidar();
        responder(c.doc);
        c.imprimir(c.doc.serie, c.doc.numero, D("1"));

        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(FormasEnVista(), 0);
        EXPECT_EQ(impresora.Terminados(), c.copias.size());
        EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"Laser\"")).size(), c.copias.size());
        ASSERT_EQ(vistas.size(), c.copias.size());
        QString todo;
        for (int i = 0; i < vistas.size(); ++i) {
            // The quotes are part of the text sought, so a longer label that merely contains this
            // one does not pass. The index ties each label to its place in the printing order.
            EXPECT_TRUE(vistas[i].contains(QStringLiteral("\"") + c.copias[i] + QStringLiteral("\""))) << i;
            // All the copies go into one golden file, each under its own heading, so a difference
            // shows which copy changed.
            todo += QStringLiteral("==== copia %1\n").arg(i + 1) + vistas[i];
        }
        EXPECT_TRUE(CoincideConDorado(
            todo, Dorado(qPrintable(QStringLiteral("forma_%1_copias.txt").arg(QLatin1String(c.nombre))))));
        // One read for the header, one per copy by the form itself, each of the document and of the
        // DTE's own values (its perception, its items); the clock is not asked.
        const QString tipoDte = c.nombre == QLatin1String("40")   ? QStringLiteral("03")
                                : c.nombre == QLatin1String("41") ? QStringLiteral("01")
                                                                  : QStringLiteral("11");
        // Writes a call as the scripted server describes it, for example: qorGetFESalvador
        // @Opcion=Entero:9 @Serie=Texto:'FSV' @Numero=Entero:1001. Whatever follows the number
        // comes in resto.
        const auto llamada = [&](const QString& opcion, const QString& resto) {
            return QStringLiteral("qorGetFESalvador @Opcion=Entero:%1 @Serie=Texto:'%2' @Numero=Entero:%3")
                       .arg(opcion, c.doc.serie)
                       .arg(c.doc.numero) +
                   resto;
        };
        // Three calls per round, in the order form, header, items, and one round more than there
        // are copies. Form 41 with its three copies makes 4 x 3 = 12 calls. The comparison is
        // exact, so an extra, missing or reordered read fails.
        QStringList esperadas;
        for (int i = 0; i < c.copias.size() + 1; ++i)
            esperadas << llamada(c.doc.opcion, {})
                      << llamada(QStringLiteral("6"), QStringLiteral(" @TipoDTE=Texto:'%1'").arg(tipoDte))
                      << llamada(QStringLiteral("7"), {});
        EXPECT_EQ(db.Descripciones(), esperadas);
        EXPECT_FALSE(Conexion.Abierta());
    }
}

TEST_F(FormasSalvador, OtroPagoAbreElVisorSinRotuloYConLaHoraDelServidor)
{
    comprobarPagina = true;
    // Values around 1 on purpose: 1.5 would become 1 if the payment were truncated, and 0.99 if it
    // were rounded. Both must open the viewer, as 0 does.
    for (const char* pago : {"0", "1.5", "0.99"}) {
        for (const Caso& c : casos()) {
            SCOPED_TRACE(std::string(c.nombre) + " pago " + pago);
            vistas.clear();
            impresora.Olvidar();
            responder(c.doc);
            c.imprimir(c.doc.serie, c.doc.numero, D(pago));
            EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
            EXPECT_EQ(impresora.Terminados(), 0);
            ASSERT_EQ(vistas.size(), 1);
            ASSERT_NE(ultima, nullptr);
            EXPECT_NE(ultima->Vista(), nullptr);
            EXPECT_EQ(ultima->etiqueta(QStringLiteral("lblOriginal")).Text, QString());
            EXPECT_EQ(ultima->etiqueta(QStringLiteral("lblOActual")).Text,
                      QStringLiteral("cajero1  05-ago-2024 03:04:09 p.m."));
            // The whole layout is compared for one payment per form; the other payments repeat the
            // checks above.
            if (QLatin1String(pago) == QLatin1String("0")) {
                EXPECT_TRUE(CoincideConDorado(
                    vistas[0],
                    Dorado(qPrintable(QStringLiteral("forma_%1_visor.txt").arg(QLatin1String(c.nombre))))));
            }
        }
    }
    // Each call has its own form; closing a viewer unloads its form only.
    EXPECT_EQ(FormasEnVista(), 9);
    // The last viewer is still open, so its form still exists. The pointer must not be used after
    // this, because closing the view unloads the form. The count goes from 9, three payments by
    // three forms, to 8.
    ultima->CerrarVista();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(FormasEnVista(), 8);
}

TEST_F(FormasSalvador, ElQRLlevaElEnlaceExactoDeLaConsultaPublica)
{
    // The start of the link comes from the ini. Payment 0 opens the viewer, so the series'
    // printers are not needed in this test.
    EscribirArchivo(Sesion.ArchivoIni, "[FESV]\nCONSULTAPUBLICA=https://consulta.example.gob.sv\n");
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nombre);
        qrs.clear();
        responder(c.doc);
        c.imprimir(c.doc.serie, c.doc.numero, D("0"));
        ASSERT_EQ(qrs.size(), 1u);
        EXPECT_EQ(leerQR(qrs[0], carpeta), QStringLiteral("https://consulta.example.gob.sv/consultaPublica?"
                                                          "ambiente=01&codGen=") +
                                               c.doc.id + QStringLiteral("&fechaEmi=2024-07-30"));
        // Module 5 pixels, quiet zone 3 modules.
        EXPECT_EQ(qrs[0].width() % 5, 0);
        // The quiet zone is 3 x 5 = 15 pixels wide, so pixel 14 is its last white one on the
        // diagonal and pixel 15 the first of the code, in the black corner of the finder pattern.
        // Together they fix both the margin and the module size.
        EXPECT_EQ(qrs[0].pixel(14, 14), qRgb(255, 255, 255));
        EXPECT_EQ(qrs[0].pixel(15, 15), qRgb(0, 0, 0));
    }
}

// Guards against a code carried over from the document before. The number and the generation code
// both change, and the first viewer is still open when the second form is made.
TEST_F(FormasSalvador, DosDocumentosSeguidosLlevanCadaUnoSuCodigo)
{
    const Caso& c = casos()[1];
    Documento otro = c.doc;
    otro.numero = 1002;
    otro.id = QStringLiteral("0C0FFEE0-1111-4222-8333-944455556666");
    responder(c.doc);
    c.imprimir(c.doc.serie, c.doc.numero, D("0"));
    // Clears the script between the two documents, so that the second is answered with its own
    // rows.
    db.Olvidar();
    responder(otro);
    c.imprimir(otro.serie, otro.numero, D("0"));
    ASSERT_EQ(qrs.size(), 2u);
    EXPECT_TRUE(leerQR(qrs[0], carpeta).contains(c.doc.id));
    EXPECT_TRUE(leerQR(qrs[1], carpeta).contains(otro.id));
}

// The note draws on several columns: the payer from the customer, the payee from the issuer, the
// due date from VENCE, the signing date from Fecha, and the amount in words from the total of
// 1250.75. The texts compared are those of the last copy printed.
TEST_F(FormasSalvador, ElPagareDelCreditoFiscal)
{
    const Caso& c = casos()[0];
    responder(c.doc);
    c.imprimir(c.doc.serie, c.doc.numero, D("1"));
    EXPECT_EQ(
        texto[QStringLiteral("lPagare")],
        QStringLiteral("YO, FERRETERÍA EL BUEN PRECIO, S.A. DE C.V. PAGARE EN ESTA CIUDAD, A LA ORDEN DE "
                       "DISTRIBUIDORA TRAMONTA EL SALVADOR, S.A. DE C.V. POR MERCADERIAS Y/O SERVICIOS "
                       "RECIBIDOS EN ESTA FECHA, LA CANTIDAD DE UN MIL DOSCIENTOS CINCUENTA CON 75/100 "
                       "DOLARES, EL DIA JUEVES, 29 DE AGOSTO DE 2024 SEGUN EL CREDITO FISCAL PRESENTE, EN "
                       "CASO DE MORA RECONOCERE EL COBRO DE 2% DE INTERES MENSUAL"));
    EXPECT_EQ(texto[QStringLiteral("lFechaPagare")],
              QStringLiteral("SAN SALVADOR, MARTES, 30 DE JULIO DE 2024"));
    EXPECT_EQ(texto[QStringLiteral("lLetras")],
              QStringLiteral("SON: UN MIL DOSCIENTOS CINCUENTA CON 75/100 DOLARES"));
    // On the print path the present operation repeats the invoice's own.
    EXPECT_EQ(texto[QStringLiteral("lblOActual")], texto[QStringLiteral("lblOInicial")]);
    // The user and time of the form's read, 14:05:09 written on the twelve-hour clock. The
    // server's clock, 5 August, appears nowhere on a printed copy's two operation labels.
    EXPECT_EQ(texto[QStringLiteral("lblOInicial")], QStringLiteral("vendedor2  30-jul-2024 02:05:09 p.m."));
    // The invoice and the export invoice have no note.
    for (const auto* f : {"41", "42"}) {
        // The forms are built directly, with no document or server, because the point is the
        // layout itself: the controls must be absent, not just empty or hidden.
        arFormatoDTE forma(QLatin1String(f) == QLatin1String("41") ? arFormatoDTE::Tipo::Factura
                                                                   : arFormatoDTE::Tipo::Exportacion);
        EXPECT_EQ(forma.Buscar(QStringLiteral("lPagare")), nullptr);
        EXPECT_EQ(forma.Buscar(QStringLiteral("lFechaPagare")), nullptr);
    }
}

TEST_F(FormasSalvador, UnaImpresoraNoInstaladaSeAvisaYLasCopiasVanALaPredeterminada)
{
    EscribirArchivo(Sesion.ArchivoIni, "[FSV]\nPRNFACTURAS=Epson Bodega\n");
    // The last ticket left another printer current.
    Printer.Elegir(QStringLiteral("Laser"));
    const Caso& c = casos()[1];
    responder(c.doc);
    c.imprimir(c.doc.serie, c.doc.numero, D("1"));
    // The whole list is compared, so the notice must come once for the document and not once for
    // each of its three copies.
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{"Aviso: La impresora \"Epson Bodega\" de la serie FSV no esta instalada; la factura se "
                    "imprime en la impresora predeterminada (PDF)."});
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"PDF\"")).size(), 3);
}

// The longest realistic names (100 characters) print whole on every form, the note included.
TEST_F(FormasSalvador, LosNombresMasLargosSalenEnteros)
{
    // This flag carries the test: the observer paints each form and reads it back. The check on
    // vistas in the loop just proves that the observer ran.
    comprobarPagina = true;
    const QString largo = QStringLiteral("COMERCIALIZADORA E IMPORTADORA DE MATERIALES DE CONSTRUCCION Y "
                                         "FERRETERIA EL BUEN PRECIO, S.A. DE CV");
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nombre);
        // A copy, since the cases are shared by all the tests and must keep their own names.
        Documento d = c.doc;
        d.tNombre = largo;
        d.razonSocial = largo;
        d.direccionRS = largo;
        for (const char* pago : {"1", "0"}) {
            vistas.clear();
            responder(d);
            c.imprimir(d.serie, d.numero, D(pago));
            EXPECT_FALSE(vistas.isEmpty());
        }
    }
}

TEST_F(FormasSalvador, SinImpresoraDeLaSerieLasCopiasVanALaPredeterminada)
{
    // A section without PRNFACTURAS takes away the Laser that SetUp gave the series. Laser is then
    // made current, so printing on PDF shows that the default is chosen and not whichever printer
    // was last in use.
    EscribirArchivo(Sesion.ArchivoIni, "[FSV]\n");
    Printer.Elegir(QStringLiteral("Laser"));
    const Caso& c = casos()[1];
    responder(c.doc);
    c.imprimir(c.doc.serie, c.doc.numero, D("1"));
    // Unlike a printer that is named but not installed, a series with no printer configured falls
    // back without a notice.
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"PDF\"")).size(), 3);
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"Laser\"")).size(), 0);
}

TEST_F(FormasSalvador, UnCodigoQueNoSePuedeHacerNoImprimeNadaYLoDice)
{
    Documento d = casos()[1].doc;
    d.id = QString(3000, u'7'); // beyond what a QR code holds
    responder(d);
    for (const char* pago : {"1", "0"}) {
        // The dialogs are compared whole for each payment, so the first one's error must be
        // cleared before the second. Both paths give the same message and leave neither a print
        // job nor an open viewer.
        cajas.Olvidar();
        ImprimirFormato41(d.serie, d.numero, D(pago));
        EXPECT_EQ(
            cajas.Informaciones(),
            QStringList{"Error: No se pudo generar el codigo QR del documento FSV-1001; no se imprime."});
        EXPECT_EQ(impresora.Terminados(), 0);
        EXPECT_EQ(FormasEnVista(), 0);
    }
}

TEST_F(FormasSalvador, UnDocumentoQueNoEstaSeDiceYNadaSeImprime)
{
    // Columns without rows is how the server says that the document does not exist. The DTE reads
    // are left unscripted.
    db.Responder("qorGetFESalvador", "9", ScriptedDb::Filas({"Fecha", "IdDocumento", "TOTAL", "Usuario"}));
    ImprimirFormato41(QStringLiteral("FSV"), 77, D("1"));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se encontro el documento FSV-77"});
    EXPECT_EQ(impresora.Terminados(), 0);
    // The connection has to be closed on this early exit too, as it is after a normal print.
    EXPECT_FALSE(Conexion.Abierta());
}

// A document of 50 lines takes two pages, and each page says which document it is (series, number,
// generation code), carries the column titles and its place ("página 1 de 2", "página 2 de 2").
TEST_F(FormasSalvador, CadaPaginaDeUnDocumentoLargoDiceDeCualEs)
{
    const ImpresorasPdf salida;
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nombre);
        EscribirArchivo(Sesion.ArchivoIni,
                        QStringLiteral("[%1]\nPRNFACTURAS=PDF\n").arg(c.doc.serie).toUtf8());
        db.Olvidar();
        db.Responder("qorGetFESalvador", c.doc.opcion, filasDTE(c.doc, 50));
        responderDte(db, c.doc, 50);
        // The output folder keeps the files of the forms already printed, so the earlier names are
        // noted here and removed from the later list. What remains are this form's copies.
        const QStringList antes = salida.Archivos();
        c.imprimir(c.doc.serie, c.doc.numero, D("1"));
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        QStringList pdfs = salida.Archivos();
        for (const QString& a : antes)
            pdfs.removeAll(a);
        ASSERT_EQ(pdfs.size(), c.copias.size());
        const QString pdf = pdfs.first();
        const TextoPdf texto = LeerTextoPdf(pdf);
        ASSERT_EQ(texto.paginas.size(), 2);
        // Pages count from 0 in the PDF's words and from 1 in the printed footer, hence p + 1 in
        // the text expected.
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p + 1);
            // The page's words by line, in reading order.
            std::map<int, std::map<double, QString>> lineas;
            for (const PalabraPdf& w : texto.palabras)
                if (w.pagina == p)
                    lineas[qRound(w.caja.bottom())][w.caja.left()] = w.texto;
            QStringList pagina;
            for (const auto& [y, palabras] : lineas) {
                QStringList l;
                for (const auto& [x, t] : palabras)
                    l << t;
                pagina << l.join(u' ');
            }
            // Lines are joined with a line break, so each expected text must stand within a single
            // printed line; the two column titles, for instance, have to share a row.
            const QString todo = pagina.join(u'\n');
            for (const QString& esperado :
                 {QStringLiteral("Serie: ") + c.doc.serie, QStringLiteral("Número: %1").arg(c.doc.numero),
                  QStringLiteral("Código de generación: ") + c.doc.id, QStringLiteral("Cantidad Descripción"),
                  QStringLiteral("Precio unitario Ventas"), QStringLiteral("página %1 de 2").arg(p + 1)})
                EXPECT_TRUE(todo.contains(esperado)) << esperado.toStdString() << "\n" << todo.toStdString();
        }
    }
}

// One page of form 41 as a person would look at it (kept when TRAMONTA_PNG_FORMA names a file).
TEST_F(FormasSalvador, LaFactura41ImpresaEnPdf)
{
    const ImpresorasPdf salida;
    EscribirArchivo(Sesion.ArchivoIni, "[FSV]\nPRNFACTURAS=PDF\n");
    const Caso& c = casos()[1];
    responder(c.doc);
    c.imprimir(c.doc.serie, c.doc.numero, D("1"));
    const QStringList pdfs = salida.Archivos();
    ASSERT_EQ(pdfs.size(), 3);
    // Two items fit on one page, so the picture saved next shows the whole invoice.
    EXPECT_EQ(LeerPaginasPdf(pdfs.first()).medidas.size(), 1);
    GuardarPrimeraPagina(pdfs.first(), "TRAMONTA_PNG_FORMA");
}

// A server whose read of the form answers only the columns it is asked for (the document's date,
// code, total, user, customer, issuer and due date): the tax-credit voucher takes its lines and sums
// from the DTE's own reads, prints its four copies and says what its DTE says of six shelf prices
// (nets final / 1.13 to six decimals): SUMAS 718.58 (the exact sum 718.584073, where the lines at
// cents add to 718.60), 13 % IVA 93.42, SUB-TOTAL and TOTAL 812.00.
TEST_F(FormasSalvador, ConSoloLasColumnasDeSuLecturaElCreditoFiscalDiceLoQueSuDte)
{
    const ImpresorasPdf salida;
    EscribirArchivo(Sesion.ArchivoIni, "[CSV]\nPRNFACTURAS=PDF\n");
    // No issuer address, tax numbers, control number or items here. What the voucher prints of
    // them has to come from options 6 and 7.
    db.Responder("qorGetFESalvador", "9",
                 ScriptedDb::Filas(
                     {"Fecha", "IdDocumento", "TOTAL", "Usuario", "tNombre", "RAZONSOCIAL", "VENCE"},
                     {{QDateTime(QDate(2024, 7, 30), QTime(14, 5, 9)), "8B2C4E61-1D7A-4C33-B5E2-7F0A9C3D2E02",
                       D("812.00"), "vendedor2", "FERRETERIA EL BUEN PRECIO", "DISTRIBUIDORA TRAMONTA",
                       QDateTime(QDate(2024, 8, 29), QTime(0, 0))}}));
    responderEncabezadoDte(db, casos()[0].doc);
    // The final prices times their quantities add to 2.30 + 0.99 + 699.93 + 8.88 + 22.20 + 77.70 =
    // 812.00, the TOTAL scripted above. Changing a row means working out again every figure
    // expected below.
    const struct {
        const char* cantidad;
        const char* final_;
        const char* neto;
    } renglones[] = {{"2", "1.15", "1.017699"}, {"1", "0.99", "0.876106"}, {"7", "99.99", "88.486726"},
                     {"1", "8.88", "7.858407"}, {"5", "4.44", "3.929204"}, {"10", "7.77", "6.876106"}};
    // The tax of each unit is the difference of its two prices, as in 1.15 - 1.017699 = 0.132301.
    // Over all the quantities it comes to 93.415927, printed as 93.42, and 718.58 + 93.42 gives
    // 812.00 again.
    std::vector<Recordset::Fila> filas;
    int n = 0;
    for (const auto& r : renglones)
        filas.push_back({Valor(1LL), Valor(D(r.cantidad)), Valor(QStringLiteral("PRODUCTO %1").arg(++n)),
                         Valor(D(r.final_)), Valor(D(r.neto)), Valor(D(r.final_) - D(r.neto))});
    db.Responder("qorGetFESalvador", "7",
                 ScriptedDb::Filas(
                     {"tipoItem", "Cantidad", "Descripcion", "Precio_Final", "Precio", "Impuesto"}, filas));

    ImprimirFormato40(QStringLiteral("CSV"), 2001, D("1"));
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    const QStringList pdfs = salida.Archivos();
    ASSERT_EQ(pdfs.size(), 4);
    for (const QString& pdf : pdfs) {
        const QStringList lineas = lineasDePdf(pdf);
        // Returns the last word of the one line that holds the label. With no such line, or
        // several, it returns a text such as <2 lineas>, which matches no amount and shows the
        // count in the failure. The labels must therefore be distinct: TOTAL US$ does not pick up
        // the SUB-TOTAL line.
        auto cifra = [&](const QString& rotulo) {
            const QStringList con = lineas.filter(rotulo);
            return con.size() == 1 ? con.first().section(u' ', -1)
                                   : QStringLiteral("<%1 lineas>").arg(con.size());
        };
        EXPECT_EQ(cifra(QStringLiteral("SUMAS")), QStringLiteral("718.58"));
        EXPECT_EQ(cifra(QStringLiteral("13% IVA")), QStringLiteral("93.42"));
        EXPECT_EQ(cifra(QStringLiteral("SUB-TOTAL")), QStringLiteral("812.00"));
        EXPECT_EQ(cifra(QStringLiteral("IVA PERCIBIDO")), QStringLiteral("0.00"));
        EXPECT_EQ(cifra(QStringLiteral("TOTAL US$")), QStringLiteral("812.00"));
        // The third row: 7 at 88.486726 without the tax, 619.407082 to the DTE's four decimals.
        EXPECT_EQ(lineas.filter(QStringLiteral("PRODUCTO 3")).value(0),
                  QStringLiteral("7 PRODUCTO 3 88.4867 619.4071"));
    }
}

} // namespace
} // namespace tramonta::pruebas
