// The Honduras bill-of-exchange form (format 311): its layout dumps on the print path (three
// labelled copies) and the viewer path against golden files, the clause and the operations, the
// payee setting, the logo, and an invoice that is not there.
#include <QApplication>
#include <QBuffer>
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/PintarInforme.h"
#include "platform/text/Formato.h"
#include "printformats/FormaCambiaria.h"
#include "shell/Empresa.h"
#include "shell/zCommon.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// The answer for option 2, the header the print procedure reads once. Fecha carries a time of day
// because the form prints it: 16:20:45 must come out as "04:20:45 p.m." in lblOInicial. Vence is a
// plain midnight, of which the clause uses only the day.
Recordset encabezado(const Valor& total = D("7130.00"))
{
    return ScriptedDb::Filas({"Serie", "Numero", "Fecha", "Vence", "Total", "Usuario"},
                             {{"HNC", 7LL, QDateTime(QDate(2024, 7, 30), QTime(16, 20, 45)),
                               QDateTime(QDate(2024, 8, 29), QTime(0, 0)), total, "vendedor2"}});
}

// The answer for option 1, two item rows that each repeat the header columns. The figures agree
// with each other and with encabezado(): 20 x 345.00 = 6900.00 and 5 x 46.00 = 230.00, together
// 7130.00. The two parameters let a case swap in other names for tNombre and NombreComercial
// without touching the rest.
Recordset lineas(const QString& cliente = QStringLiteral("CONSTRUCCIONES DEL VALLE, S. DE R.L."),
                 const QString& comercial = QStringLiteral("FERRETERIA TRAMONTA"))
{
    // The names pair with the values in `fila` by position alone, so a column added, dropped or
    // moved here needs the same change in the lambda below.
    const QStringList columnas{"Serie",
                               "Numero",
                               "Fecha",
                               "Vence",
                               "Total",
                               "Usuario",
                               "tNit",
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
                               "Precio",
                               "tlinea"};
    // Only the five item columns vary between rows. The amounts come in as text and go through D,
    // so no binary floating point takes part in the expected figures.
    auto fila = [&](const char* cant, const char* art, const char* desc, const char* precio,
                    const char* linea) {
        return Recordset::Fila{Valor("HNC"),
                               Valor(7LL),
                               Valor(QDateTime(QDate(2024, 7, 30), QTime(16, 20, 45))),
                               Valor(QDateTime(QDate(2024, 8, 29), QTime(0, 0))),
                               Valor(D("7130.00")),
                               Valor("vendedor2"),
                               Valor("08019012345678"),
                               Valor(cliente),
                               Valor("COLONIA PALMIRA, TEGUCIGALPA"),
                               Valor("PCA"),
                               Valor(9105LL),
                               Valor(comercial),
                               Valor("BOULEVARD MORAZAN, EDIFICIO TORRE LIBERTAD, LOCAL 5, TEGUCIGALPA"),
                               Valor("9B8C7D-6E5F40-312A2B-3C4D5E-6F7081-92"),
                               Valor("000-001-01-00000001"),
                               Valor("000-001-01-00002000"),
                               Valor("31/12/2026"),
                               Valor("000-001-01-00000007"),
                               Valor(12LL),
                               Valor(D(cant)),
                               Valor(art),
                               Valor(desc),
                               Valor(D(precio)),
                               Valor(D(linea))};
    };
    return ScriptedDb::Filas(
        columnas, {fila("20", "LAM-028", "LAMINA DE ZINC CALIBRE 28 X 12 PIES", "345.00", "6900.00"),
                   fila("5", "CLA-LAM", "CLAVO PARA LAMINA (LIBRA)", "46.00", "230.00")});
}

// Compared whole, so spacing counts: the payee's name runs straight into "EL VALOR" with nothing
// between. The day is the invoice's Vence, 29 August 2024, a Thursday, and the payee is the
// RAZONSOCIAL that SetUp writes.
const QString Clausula = QStringLiteral(
    "AL DIA JUEVES, 29 DE AGOSTO DE 2024 SE SERVIRA(N) USTED(ES) PAGAR POR ESTA UNICA FACTURA CAMBIARIA "
    "GIRADA LIBRE DE PROTESTO A LA ORDEN DE DISTRIBUIDORA TRAMONTA HONDURAS, S.A.EL VALOR TOTAL POR EL QUE "
    "ESTA EXTENDIDA O POR EL ULTIMO SALDO INSOLUTO QUE APAREZCA,VALOR RECIBIDO QUE ACEPTARA(N) USTED(ES) A "
    "CUENTA SEGUN NUESTRO AVISO.");

// Runs the form against a scripted database, scripted dialogs and a recording printer. An
// observer, installed in SetUp, copies what each form shows at the moment it is presented, which
// is how the cases can check printed copies that no longer exist once the call returns.
class FormaCambiaria : public ::testing::Test
{
protected:
    // The server's clock as the scripted GETDATE answers it. It differs from both invoice dates,
    // so lblOActual cannot pass by showing one of those.
    static inline const QDateTime HoraCaja{QDate(2024, 8, 5), QTime(15, 4, 9)};

    void SetUp() override
    {
        // The settings most cases start from: a printer for series HNC and a payee for the clause.
        // Cases that need others overwrite Sesion.ArchivoIni before they call the form.
        PrepararCajero(carpeta, "[HNC]\nPRNFACTURAS=Laser\n"
                                "[FORMATO311]\nRAZONSOCIAL=DISTRIBUIDORA TRAMONTA HONDURAS, S.A.\n");
        logoPrevio = SYSDATA.LOGO_INDEX;
        SYSDATA.LOGO_INDEX = 0;
        // The observer captures `this`, so it must be taken out before the fixture dies; the one
        // it replaces is kept to be put back in TearDown.
        previo = FijarObservadorFormas([this](Informe& f) {
            vistas << f.Dump();
            // A borrowed pointer, good only while that form lives. The viewer case reads it with
            // the form still open; after a print run no form is left to point to.
            ultima = &f;
            // Each form overwrites these entries, so after a three-copy run the map holds the
            // texts of the last copy only.
            for (const char* n :
                 {"lblFecha", "lblTLetras", "lblOInicial", "lblOActual", "lblProtesto", "lblCopia"})
                texto[QLatin1String(n)] = f.etiqueta(QLatin1String(n)).Text;
            logo = f.imagen(QStringLiteral("LogCorp")).Picture;
            // Read at each form rather than at SetUp, so a case turns the check on by setting the
            // flag before it calls the form.
            if (comprobarPagina) {
                EXPECT_TRUE(InformeFiel(f));
            }
        });
    }
    void TearDown() override
    {
        // The observer goes first, so nothing that happens during the clean-up below can write
        // into the fixture. The logo index is global state and would otherwise leak into the next
        // case.
        FijarObservadorFormas(previo);
        SYSDATA.LOGO_INDEX = logoPrevio;
        CerrarFormasEnVista();
        // The forms load the common screen (the logo's list): the next case starts without it.
        Pantallas::descargarTodas();
        // Events still queued are run here, while the fixture's members exist, since TearDown
        // comes before their destruction.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Scripts everything one successful run asks for: header, rows and clock. One answer for the
    // rows serves all three copies, though each copy queries them again. Cases that run the form
    // more than once script the answers afresh before each call.
    void responder(const Recordset& cabecera = encabezado(), const Recordset& filas = lineas())
    {
        db.Responder("qorGetFacturaAI", "2", cabecera);
        db.Responder("qorGetFacturaAI", "1", filas);
        db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}, {{HoraCaja}}));
    }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
    // Two printers are installed and PDF, the first, is the default. The fallback cases rely on
    // that order.
    RecordingPrinter impresora{{QStringLiteral("PDF"), QStringLiteral("Laser")}};
    ObservadorForma previo;
    int logoPrevio = 0;
    QStringList vistas;
    // Not owned; null until a form has been observed.
    Informe* ultima = nullptr;
    std::map<QString, QString> texto;
    QImage logo;
    bool comprobarPagina = false; // each form observed is painted and read back
};

TEST_F(FormaCambiaria, TotalCeroImprimeTresCopiasRotuladasEnLaImpresoraDeLaSerie)
{
    comprobarPagina = true;
    responder();
    // The third argument picks the path: zero prints the copies, anything else opens the viewer.
    // It is not the amount shown, which comes from the scripted header.
    ImprimirFormato311(QStringLiteral("HNC"), 7, Decimal());

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(FormasEnVista(), 0);
    // One finished document per copy, and the next check ties all three to the series' own printer
    // rather than the default.
    EXPECT_EQ(impresora.Terminados(), 3);
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"Laser\"")).size(), 3);
    ASSERT_EQ(vistas.size(), 3);
    QString todo;
    for (int i = 0; i < vistas.size(); ++i) {
        EXPECT_TRUE(vistas[i].contains(QStringLiteral("lblCopia texto")));
        // The label is looked for with its quotes, so "ORIGINAL" has to be the whole text and the
        // copies have to come out in the order of CopiasFormato311().
        EXPECT_TRUE(vistas[i].contains(QStringLiteral("\"") + CopiasFormato311()[i] + QStringLiteral("\"")))
            << i;
        // The three dumps are joined under numbered headings, so one golden file covers them and
        // also pins their order.
        todo += QStringLiteral("==== copia %1\n").arg(i + 1) + vistas[i];
    }
    EXPECT_EQ(CopiasFormato311(), (QStringList{"ORIGINAL", "COPIA #1", "COPIA #2"}));
    EXPECT_TRUE(CoincideConDorado(todo, Dorado("forma_311_copias.txt")));
    // The header once by the procedure, the rows by the form at each copy's run.
    const QString uno =
        QStringLiteral("qorGetFacturaAI @Opcion=Entero:1 @Serie=Texto:'HNC' @Numero=Entero:7");
    const QString dos =
        QStringLiteral("qorGetFacturaAI @Opcion=Entero:2 @Serie=Texto:'HNC' @Numero=Entero:7");
    const QString hora = QStringLiteral("SELECT GETDATE() AS FECHA");
    // Compares the full list in order: header, clock, then the rows three times. An extra, missing
    // or reordered query fails here.
    EXPECT_EQ(db.Descripciones(), (QStringList{dos, hora, uno, uno, uno}))
        << db.Descripciones().join(u'\n').toStdString();
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(FormaCambiaria, OtroTotalAbreElVisorConElRotuloDelFormulario)
{
    comprobarPagina = true;
    // 0.01 is the smallest amount at cents that is not zero, so it guards the edge between the two
    // paths.
    for (const char* total : {"0.01", "1", "7130"}) {
        SCOPED_TRACE(total);
        // Dumps and printer records pile up across the loop; without clearing them the counts
        // below would include the earlier totals.
        vistas.clear();
        impresora.Olvidar();
        responder();
        ImprimirFormato311(QStringLiteral("HNC"), 7, D(total));
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(impresora.Terminados(), 0);
        ASSERT_EQ(vistas.size(), 1);
        ASSERT_NE(ultima, nullptr);
        EXPECT_NE(ultima->Vista(), nullptr);
        // No copy label is set on this path: the text must equal that of a newly built form.
        EXPECT_EQ(texto[QStringLiteral("lblCopia")],
                  arFormato311().etiqueta(QStringLiteral("lblCopia")).Text);
        if (QLatin1String(total) == QLatin1String("0.01")) {
            EXPECT_TRUE(CoincideConDorado(vistas[0], Dorado("forma_311_visor.txt")));
        }
    }
    // Each call has its own form.
    EXPECT_EQ(FormasEnVista(), 3);
}

TEST_F(FormaCambiaria, LaClausulaLasLetrasYLasOperaciones)
{
    // One total for each path, zero for printing and 5 for the viewer, with the same expected
    // texts. The words say 7130.00 both times, which shows that they follow the invoice and not
    // the argument.
    for (const char* total : {"0", "5"}) {
        SCOPED_TRACE(total);
        // Emptied so that a run which presents no form cannot pass on the texts of the one before.
        texto.clear();
        responder();
        ImprimirFormato311(QStringLiteral("HNC"), 7, D(total));
        EXPECT_EQ(texto[QStringLiteral("lblProtesto")], Clausula);
        EXPECT_EQ(texto[QStringLiteral("lblTLetras")],
                  QStringLiteral("SIETE MIL CIENTO TREINTA CON 00/100 LEMPIRAS"));
        EXPECT_EQ(texto[QStringLiteral("lblFecha")], QStringLiteral("Martes, 30 de Julio de 2024"));
        // The invoice's own user and time, from Usuario and Fecha; lblOActual below has the
        // session's user and the clock instead.
        EXPECT_EQ(texto[QStringLiteral("lblOInicial")],
                  QStringLiteral("vendedor2  30-jul-2024 04:20:45 p.m."));
        // The present user and the server's time, on both paths.
        EXPECT_EQ(texto[QStringLiteral("lblOActual")], QStringLiteral("cajero1  05-ago-2024 03:04:09 p.m."));
    }
    // The first 35 characters are exactly the opening up to the space after the year, so the payee
    // and the rest of the clause stay out of this check.
    EXPECT_EQ(ClausulaCambiaria(QDate(2024, 7, 30), QStringLiteral("X")).left(35),
              QStringLiteral("AL DIA MARTES, 30 DE JULIO DE 2024 "));
}

TEST_F(FormaCambiaria, SinBeneficiarioConfiguradoVaALaOrdenDeLaEmpresa)
{
    // Replaces the settings with ones that lack the FORMATO311 section, so the payee has to come
    // from SYSDATA.NOMCORP.
    EscribirArchivo(Sesion.ArchivoIni, "[HNC]\nPRNFACTURAS=Laser\n");
    const QString antes = SYSDATA.NOMCORP;
    SYSDATA.NOMCORP = QStringLiteral("TRAMONTA DEMO");
    responder();
    ImprimirFormato311(QStringLiteral("HNC"), 7, Decimal());
    // Restored before the check, because TearDown puts back only the logo index.
    SYSDATA.NOMCORP = antes;
    EXPECT_TRUE(texto[QStringLiteral("lblProtesto")].contains(
        QStringLiteral("A LA ORDEN DE TRAMONTA DEMOEL VALOR TOTAL")));
}

TEST_F(FormaCambiaria, ElLogoDeLaEmpresaVaEnElFormulario)
{
    QImage imagen(120, 60, QImage::Format_RGB32);
    imagen.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "PNG");
    // The logo goes into the list of the common screen, which the form looks up by
    // SYSDATA.LOGO_INDEX. A failure stops the case, as the size check would mean nothing without
    // the image.
    ASSERT_TRUE(Pantallas::de<zCommon>()->AgregarLogo(png));
    SYSDATA.LOGO_INDEX = IndiceLogo;
    responder();
    ImprimirFormato311(QStringLiteral("HNC"), 7, D("1"));
    // The picture reaches the form unscaled, with the 120 by 60 pixels it was drawn at.
    EXPECT_EQ(logo.size(), QSize(120, 60));

    // A position without an image leaves the place empty; the form still shows.
    SYSDATA.LOGO_INDEX = 99;
    responder();
    ImprimirFormato311(QStringLiteral("HNC"), 7, D("1"));
    EXPECT_TRUE(logo.isNull());
    EXPECT_EQ(vistas.size(), 2);
}

TEST_F(FormaCambiaria, UnaFacturaQueNoEstaSeDiceYNadaSeImprime)
{
    // The header answer has columns but no rows, which is how a missing invoice looks. Neither the
    // item rows nor the clock is scripted, as the run ends at the header.
    db.Responder("qorGetFacturaAI", "2", ScriptedDb::Filas({"Fecha", "Total", "Usuario", "Vence"}));
    ImprimirFormato311(QStringLiteral("HNC"), 77, Decimal());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se encontro la factura HNC-77"});
    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_EQ(FormasEnVista(), 0);
    // The early way out must close the connection too.
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(FormaCambiaria, UnaImpresoraNoInstaladaSeAvisaYLasCopiasVanALaPredeterminada)
{
    EscribirArchivo(Sesion.ArchivoIni, "[HNC]\nPRNFACTURAS=Epson Bodega\n");
    // The last ticket left another printer current.
    Printer.Elegir(QStringLiteral("Laser"));
    responder();
    ImprimirFormato311(QStringLiteral("HNC"), 7, Decimal());
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{"Aviso: La impresora \"Epson Bodega\" de la serie HNC no esta instalada; la factura se "
                    "imprime en la impresora predeterminada (PDF)."});
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"PDF\"")).size(), 3);
}

// The longest realistic names (100 characters) print whole, on both paths.
TEST_F(FormaCambiaria, LosNombresMasLargosSalenEnteros)
{
    // The real check is in the observer, which reads every painted form back; this body only sets
    // up the names.
    comprobarPagina = true;
    const QString largo = QStringLiteral("COMERCIALIZADORA E IMPORTADORA DE MATERIALES DE CONSTRUCCION Y "
                                         "FERRETERIA EL BUEN PRECIO, S.A. DE CV");
    EscribirArchivo(Sesion.ArchivoIni,
                    "[HNC]\nPRNFACTURAS=Laser\n[FORMATO311]\nRAZONSOCIAL=" + largo.toUtf8() + "\n");
    for (const char* total : {"0", "5"}) {
        vistas.clear();
        // The long name stands for the customer and the trade name as well as the payee set above,
        // so all three places are stretched at once.
        responder(encabezado(), lineas(largo, largo));
        ImprimirFormato311(QStringLiteral("HNC"), 7, D(total));
        // Guards against an empty pass: with no form observed, the page check would never have
        // run.
        EXPECT_FALSE(vistas.isEmpty()) << total;
    }
}

TEST_F(FormaCambiaria, SinImpresoraDeLaSerieLasCopiasVanALaPredeterminada)
{
    // The series has a section but no printer. Unlike a printer that is set and not installed,
    // this falls back to the default without a notice.
    EscribirArchivo(Sesion.ArchivoIni, "[HNC]\n");
    Printer.Elegir(QStringLiteral("Laser"));
    responder();
    ImprimirFormato311(QStringLiteral("HNC"), 7, Decimal());
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"PDF\"")).size(), 3);
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"Laser\"")).size(), 0);
}

// The three copies as pages (the first kept as a picture when TRAMONTA_PNG_FORMA311 names a file).
TEST_F(FormaCambiaria, LasCopiasImpresasEnPdf)
{
    // Created before the run so that the copies are written as real PDF files, which it lists
    // afterwards.
    const ImpresorasPdf salida;
    EscribirArchivo(Sesion.ArchivoIni, "[HNC]\nPRNFACTURAS=PDF\n"
                                       "[FORMATO311]\nRAZONSOCIAL=DISTRIBUIDORA TRAMONTA HONDURAS, S.A.\n");
    responder();
    ImprimirFormato311(QStringLiteral("HNC"), 7, Decimal());
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    const QStringList pdfs = salida.Archivos();
    // Each copy is a file of its own, and the first must fit on a single page.
    ASSERT_EQ(pdfs.size(), 3);
    EXPECT_EQ(LeerPaginasPdf(pdfs.first()).medidas.size(), 1);
    GuardarPrimeraPagina(pdfs.first(), "TRAMONTA_PNG_FORMA311");
}

} // namespace
} // namespace tramonta::pruebas
