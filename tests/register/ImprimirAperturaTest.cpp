// The opening ticket: its transcript against a golden file, the printer dialog's choice kept for the
// run, a cancelled dialog, a printer name that is not installed, and printer failures passed over.
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include "Comun.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "register/frmMov_CajasAbrir.h"
#include "shell/Empresa.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

// The fixture brings the opening screen up for register 2 with a count of 1,234.50 already typed,
// so a test has just to script the printer dialog's answer and call ImprimirApertura. What reached
// the printer is read from a RecordingPrinter that the test itself installs.
class TicketApertura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SYSDATA is shared by the whole program; the copy taken here goes back in TearDown, so
        // the company name set below does not reach later tests.
        empresa_ = SYSDATA;
        SYSDATA.NOMCORP = QStringLiteral("DISTRIBUIDORA TRAMONTA, S.A.");
        // The chosen printer outlives a ticket. A name left by an earlier test would turn a first
        // cancelled dialog into a ticket on that printer.
        NombreImpresora.clear();
        FijarRegionFormato(RegionFormato::Espanol());
        Sesion.IdUsuario = QStringLiteral("cajero1");
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        FijarVolverAlMenu([] {});
        // The answers are scripted before the screen is created and shown, so that its queries on
        // the way up find them.
        db.Responder("qorGetCajas", "45", periodo(31));
        db.Responder("qorGetMonedas", "09", denominacionesGtq());
        responderMonedas(db);
        // A fixed server time keeps the printed date the same on each run, which the comparison
        // with the golden file needs.
        db.ResponderSentencia(
            "SELECT GETDATE() AS FECHA",
            ScriptedDb::Filas({"FECHA"}, {{QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9))}}));
        apertura = Pantallas::de<frmMov_CajasAbrir>();
        apertura->idCaja->Caption("2");
        apertura->Descripcion->Caption("CAJA EXPRESS");
        apertura->Mostrar();
        procesar();
        // 12 x 100 + 138 x 0.25
        Teclado teclado{apertura->vsData};
        // Row 1 is the 100 denomination and row 3 the 0.25: 1,200.00 + 34.50 = 1,234.50, the
        // amount the tests look for on the ticket.
        teclado.escribir(1, C::Cantidad, "12");
        teclado.escribir(3, C::Cantidad, "138");
        // Drops the boxes recorded so far, so that the tests see those of the printing alone.
        cajas.Olvidar();
    }
    void TearDown() override
    {
        // The screens go first, while the menu callback and the company data are still in place
        // for whatever runs as they close.
        Pantallas::descargarTodas();
        procesar();
        FijarVolverAlMenu({});
        NombreImpresora.clear();
        SYSDATA = empresa_;
    }
    // Keeps the printer dialogs among the recorded boxes, one entry per dialog, with the printers
    // offered joined by a bar.
    QStringList impresorasOfrecidas() const
    {
        QStringList r;
        for (const auto& c : cajas.Mostradas())
            if (c.clase == CajaMostrada::Clase::Impresora)
                r << c.texto;
        return r;
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    // Not owned here: descargarTodas in TearDown unloads it, so it must not be used after that.
    frmMov_CajasAbrir* apertura = nullptr;

private:
    RegistroSysData empresa_;
};

TEST_F(TicketApertura, TheTicketMatchesTheGoldenTranscript)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TICKET-CAJA")});
    impresora.PintarEnPdf();
    // Stops here if the typed count was not taken; otherwise the ticket's amount would fail below
    // for a reason that has nothing to do with printing.
    ASSERT_EQ(apertura->lFondoInicial->Caption(), "1,234.50");
    // The answer is queued beforehand because the dialog opens and returns inside
    // ImprimirApertura.
    cajas.ResponderImpresora("TICKET-CAJA");

    apertura->ImprimirApertura();

    EXPECT_EQ(impresorasOfrecidas(), QStringList{"PDF|TICKET-CAJA"});
    EXPECT_EQ(NombreImpresora, "TICKET-CAJA");
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_TRUE(impresora.Lineas().contains("texto 0,3840 \"Fondo Inicial: 1,234.50\""))
        << impresora.Transcripcion().toStdString();
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("apertura.txt")));
    EXPECT_TRUE(impresora.PaginasFieles());
}

// Runs without a RecordingPrinter, so the ticket ends as a real PDF file that can be read back.
TEST_F(TicketApertura, TheSameTicketOnThePdfPrinterIsOneStripOfReceiptRoll)
{
    TempDir salida;
    // A folder of the test's own makes the count of PDF files below mean the files of this ticket.
    FijarCarpetaPdf(salida.ruta());
    InstalarImpresoras(nullptr);
    cajas.ResponderImpresora(ImpresoraPdf);

    apertura->ImprimirApertura();

    const QStringList archivos = QDir(salida.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // Must stop on a wrong count, since first() below needs a non-empty list.
    ASSERT_EQ(archivos.size(), 1) << archivos.join(u',').toStdString();
    const QString ruta = QDir(salida.ruta()).filePath(archivos.first());
    const PaginasPdf pdf = LeerPaginasPdf(ruta);
    EXPECT_FALSE(pdf.fuentes.isEmpty());
    EXPECT_TRUE(EsTiraDeRollo(ruta));
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

TEST_F(TicketApertura, ACancelledFirstDialogPrintsNothing)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TICKET-CAJA")});
    // An empty name is how a cancelled dialog is scripted.
    cajas.ResponderImpresora(QString());

    apertura->ImprimirApertura();

    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_EQ(NombreImpresora, "");
    // The cancel ends the run before the server is asked for the time, not merely before the first
    // printed line.
    EXPECT_TRUE(db.LlamadasA("SELECT GETDATE() AS FECHA").empty());
}

TEST_F(TicketApertura, ALaterCancelPrintsOnThePrinterChosenBefore)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TICKET-CAJA")});
    cajas.ResponderImpresora("TICKET-CAJA");
    apertura->ImprimirApertura();
    impresora.Olvidar();
    // Moves the current printer away from the remembered one. Without this step the second ticket
    // would reach TICKET-CAJA even if the remembered name were ignored.
    SeleccionarImpresora(ImpresoraPdf);
    cajas.ResponderImpresora(QString());

    apertura->ImprimirApertura();

    ASSERT_FALSE(impresora.Lineas().isEmpty());
    EXPECT_TRUE(impresora.Lineas().first().startsWith("documento \"TICKET-CAJA\""));
    EXPECT_EQ(impresora.Terminados(), 1);
    // The dialog opens on the current printer; the ticket's printer is made current after it.
    EXPECT_EQ(cajas.Mostradas().back().defecto, ImpresoraPdf);
}

TEST_F(TicketApertura, ALaterNameNotInstalledLeavesThePrinterThatIsCurrent)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TICKET-CAJA")});
    cajas.ResponderImpresora("TICKET-CAJA");
    apertura->ImprimirApertura();
    impresora.Olvidar();
    // Another part of the program prints on the PDF printer meanwhile.
    SeleccionarImpresora(ImpresoraPdf);
    cajas.ResponderImpresora("OTRA-IMPRESORA");

    apertura->ImprimirApertura();

    // The name is kept as chosen although no installed printer has it; the ticket itself goes to
    // the current printer.
    EXPECT_EQ(NombreImpresora, "OTRA-IMPRESORA");
    ASSERT_FALSE(impresora.Lineas().isEmpty());
    EXPECT_TRUE(impresora.Lineas().first().startsWith(QStringLiteral("documento \"%1\"").arg(ImpresoraPdf)))
        << impresora.Lineas().first().toStdString();
    EXPECT_EQ(impresora.Terminados(), 1);
}

TEST_F(TicketApertura, APrinterNameNotInstalledLeavesTheCurrentPrinter)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TICKET-CAJA")});
    struct Caso {
        const char* nombre;
        // The cases share one current printer and depend on their order: the third finds
        // TICKET-CAJA current because the second selected it. Placed first, it would print on the
        // PDF printer instead.
        const char* documento;
    } casos[] = {
        {"OTRA-IMPRESORA", "PDF"},
        {"  TICKET-CAJA  ", "TICKET-CAJA"}, // trimmed on both sides before comparing
        {"ticket-caja", "TICKET-CAJA"},     // no match (exact case): the last current printer stays
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clears the previous case's lines, so that first() and the count of finished documents
        // belong to this ticket.
        impresora.Olvidar();
        cajas.ResponderImpresora(QString::fromLatin1(c.nombre));
        apertura->ImprimirApertura();
        ASSERT_FALSE(impresora.Lineas().isEmpty());
        EXPECT_TRUE(
            impresora.Lineas().first().startsWith(QStringLiteral("documento \"%1\"").arg(c.documento)))
            << impresora.Lineas().first().toStdString();
        EXPECT_EQ(impresora.Terminados(), 1);
    }
}

TEST_F(TicketApertura, PrinterFailuresArePassedOverWithoutAMessage)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("TICKET-CAJA")});
    cajas.ResponderImpresora("TICKET-CAJA");
    // The failure comes when the document ends: nothing counts as finished, and the cashier gets
    // no message.
    impresora.FallarAlTerminar("La impresora no responde");
    apertura->ImprimirApertura();
    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());

    // A printer that cannot start the document loses that line; the lines after it still print.
    impresora.Olvidar();
    impresora.FallarAlAbrir("Sin papel");
    cajas.ResponderImpresora("TICKET-CAJA");
    apertura->ImprimirApertura();
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_TRUE(impresora.Transcripcion().contains("\"Fondo Inicial: 1,234.50\""));
    // Only the first line, the blank above the company name, is lost.
    EXPECT_EQ(impresora.Lineas().filter(QRegularExpression("^texto ")).size(), 15);
    EXPECT_TRUE(impresora.Transcripcion().contains("DISTRIBUIDORA"));
}

TEST_F(TicketApertura, WithoutTheServersClockTheDateLineIsLeftOut)
{
    // Declared after the fixture's ScriptedDb, it takes the queries while it lives. Its answer has
    // the FECHA column but no row, so there is no time to print and the rest of the ticket goes
    // on.
    ScriptedDb sinHora;
    sinHora.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}));
    RecordingPrinter impresora({ImpresoraPdf});
    cajas.ResponderImpresora(ImpresoraPdf);
    apertura->ImprimirApertura();
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_FALSE(impresora.Transcripcion().contains("Fecha:"));
    EXPECT_TRUE(impresora.Transcripcion().contains("Usuario Apertura: cajero1"));
}

} // namespace
} // namespace tramonta::pruebas
