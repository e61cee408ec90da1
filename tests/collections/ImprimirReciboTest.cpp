// The receipt ticket: its transcript against a golden file, the wrapping of long texts, the same
// ticket as a PDF page, and what happens when a read or the printer fails.
#include <QDir>
#include <gtest/gtest.h>

#include "collections/ImprimirRecibo.h"
#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Gives the ticket its company details through the ini file and its receipt through scripted
// answers, so the printed text depends on nothing outside the test.
class TicketRecibo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararCajero(carpeta, "[RECIBO]\n"
                                "NOMBRE1=Distribuidora Tramonta\n"
                                "NOMBRE2=Sociedad Anonima\n"
                                "DIRECCION=6a Avenida 10-20 Zona 1\n"
                                "CIUDAD=Guatemala\n"
                                "TELEFONOS=Tel. 2222-3333 Fax 2222-3334\n"
                                "WEB=www.tramonta.example\n"
                                "EMAIL=ventas@tramonta.example\n");
    }

    // Queues the answers a whole ticket needs: header, settled documents and payments. The amounts
    // agree: documents 1200.00 + 650.00 and payments 500.00 + 770.00 + 580.00 both give the
    // header's 1850.00. `conHora` false leaves out the server's clock, for a test that queues an
    // answer of its own.
    void responderRecibo(const QString& nombre, const QString& direccion, bool conHora = true)
    {
        // A fixed time, because the clock's value is printed and the golden file could not match
        // otherwise.
        if (conHora)
            db.ResponderSentencia(
                "SELECT GETDATE() AS FECHA",
                ScriptedDb::Filas({"FECHA"}, {{QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9))}}));
        db.Responder("qorGetCajas", "17",
                     ScriptedDb::Filas({"Nit", "Cliente", "Nombre", "Direccion", "Serie", "Valor"},
                                       {{"1234567-8", "C00002", nombre, direccion, "A", D("1850.00")}}));
        db.Responder("qorGetCajas", "18",
                     ScriptedDb::Filas({"Descripcion", "Numero", "Valor"},
                                       {{"FACTURAS CAMBIARIAS", 1501LL, D("1200.00")},
                                        {"NOTAS DE DEBITO", 77LL, D("650.00")}}));
        // One payment of each kind: cash, which has no bank or number (null), a cheque in another
        // currency, where 100.00 at 7.70000 makes 770.00, and a cheque in local currency.
        db.Responder("qorGetCajas", "16",
                     ScriptedDb::Filas(
                         {"Tipo_Pago", "Moneda", "Valor", "Tasa", "Total", "Banco", "Numero_Ex"},
                         {{"EF", "QUETZALES", D("500.00"), D("1.00000"), D("500.00"), Valor(), Valor()},
                          {"CH", "DOLARES AMERICANOS", D("100.00"), D("7.70000"), D("770.00"),
                           "BANCO INDUSTRIAL", "000123"},
                          {"CH", "QUETZALES", D("580.00"), D("1.00000"), D("580.00"), "BANRURAL", "98765"}}));
    }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
};

// Compares the whole ticket with the golden file, so any change in layout or wording shows up here
// and needs that file updated too.
TEST_F(TicketRecibo, EfectivoYChequesConTextosLargosCoincidenConElDorado)
{
    RecordingPrinter impresora;
    // Asked for before printing, so that the pages are also painted and PaginasFieles() has
    // something to check.
    impresora.PintarEnPdf();
    // 8 + 50 characters: the break falls at the last blank within the first 40. The address holds a
    // word longer than the whole line, which is cut at 40.
    responderRecibo(QStringLiteral("FERRETERIA Y MATERIALES DE CONSTRUCCION EL MARTILLO"),
                    QStringLiteral("KILOMETRO15CARRETERAALPACIFICOBODEGANUMERO22 ZONA 12"));

    ASSERT_TRUE(ImprimirRecibo(QStringLiteral("RC"), 1042));

    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado("recibo_efectivo_cheques.txt")));
    EXPECT_TRUE(impresora.PaginasFieles());
    // The three reads, one after the other, each by the receipt's identity.
    QStringList lecturas;
    for (const auto& l : db.LlamadasA("qorGetCajas"))
        lecturas << l.describir();
    // The order is fixed as well: 17 for the header, 18 for the documents and 16 for the payments.
    EXPECT_EQ(lecturas,
              QStringList({"qorGetCajas @Opcion=Texto:'17' @CCTran=Texto:'RC' @CCNum=Entero:1042",
                           "qorGetCajas @Opcion=Texto:'18' @CCTran=Texto:'RC' @CCNum=Entero:1042",
                           "qorGetCajas @Opcion=Texto:'16' @CCTran=Texto:'RC' @CCNum=Entero:1042"}));
}

// Prints the same ticket through the PDF printer into a folder of its own, where exactly one file
// must appear, shaped as a strip of roll paper and not as a sheet.
TEST_F(TicketRecibo, ElMismoTicketEnPdfEsUnaTiraDeRollo)
{
    TempDir salida;
    FijarCarpetaPdf(salida.ruta());
    // Takes away any printers installed for testing, so that the PDF printer selected next is the
    // program's own.
    InstalarImpresoras(nullptr);
    ASSERT_TRUE(SeleccionarImpresora(ImpresoraPdf));
    responderRecibo(QStringLiteral("FERRETERIA Y MATERIALES DE CONSTRUCCION EL MARTILLO"),
                    QStringLiteral("6A AVENIDA 12-34 ZONA 1"));

    ASSERT_TRUE(ImprimirRecibo(QStringLiteral("RC"), 1042));

    const QStringList archivos = QDir(salida.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(archivos.size(), 1) << archivos.join(u',').toStdString();
    const QString ruta = QDir(salida.ruta()).filePath(archivos.first());
    const PaginasPdf pdf = LeerPaginasPdf(ruta);
    EXPECT_FALSE(pdf.fuentes.isEmpty());
    EXPECT_TRUE(EsTiraDeRollo(ruta));
}

// No part is longer than 40 characters, and joining the parts gives back the line: the blank at a
// break stays at the end of the first part and is not lost. With 8 + 20 characters and a blank,
// the break falls after column 29 and the 21 that remain form the second part. An empty line still
// gives one empty part.
TEST(EnvolverLineaRecibo, CortaEnElUltimoBlancoOEnCuarentaSinBlanco)
{
    // "Nombre: " takes 8 characters, so 32 more fill the line to exactly 40.
    const QString cuarenta = QStringLiteral("Nombre: ") + QString(32, u'X');
    struct Caso {
        QString linea;
        QStringList partes;
    } casos[] = {
        {QString(), {QString()}},
        {cuarenta, {cuarenta}}, // exactly 40: whole
        {QStringLiteral("Nombre: ") + QString(20, u'A') + QStringLiteral(" ") + QString(21, u'B'),
         {QStringLiteral("Nombre: ") + QString(20, u'A') + QStringLiteral(" "), QString(21, u'B')}},
        // The blank right at column 41 is no break point within 40: a hard cut.
        {QString(40, u'C') + QStringLiteral(" D"), {QString(40, u'C'), QStringLiteral(" D")}},
        {QString(95, u'E'), {QString(40, u'E'), QString(40, u'E'), QString(15, u'E')}},
        // A break after a blank in the first column still moves on.
        {QStringLiteral(" ") + QString(45, u'F'), {QStringLiteral(" "), QString(40, u'F'), QString(5, u'F')}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EnvolverLinea(c.linea), c.partes) << c.linea.toStdString();
}

// A header answer without rows means the receipt does not exist. The message names it by type and
// number, and the printer receives nothing.
TEST_F(TicketRecibo, SinEncabezadoDelReciboNoImprimeYLoDice)
{
    RecordingPrinter impresora;
    db.Responder("qorGetCajas", "17",
                 ScriptedDb::Filas({"Nit", "Cliente", "Nombre", "Direccion", "Serie", "Valor"}));

    EXPECT_FALSE(ImprimirRecibo(QStringLiteral("RC"), 9));

    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: No se encontro el recibo RC-9 para imprimirlo"});
}

// The read that fails is the last of the three, so an empty printer shows that all the data is
// fetched before the document is started.
TEST_F(TicketRecibo, UnaLecturaFallidaNoImprime)
{
    RecordingPrinter impresora;
    responderRecibo(QStringLiteral("A"), QStringLiteral("B"));
    db.FallarComando("qorGetCajas", "16", QStringLiteral("Procedimiento no disponible"));

    EXPECT_FALSE(ImprimirRecibo(QStringLiteral("RC"), 9));

    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Procedimiento no disponible"});
}

// The clock is read once printing has begun, unlike the receipt's data, so this failure finds a
// document already open. It has to be cancelled, not finished, or half a ticket would come out.
TEST_F(TicketRecibo, SinLaHoraDelServidorElDocumentoSeDescarta)
{
    RecordingPrinter impresora;
    // Without the usual clock answer, which would be given first and let the ticket finish.
    responderRecibo(QStringLiteral("A"), QStringLiteral("B"), false);
    // The server's clock answers nothing while the document is half printed.
    db.ResponderSentencia("SELECT GETDATE() AS FECHA", ScriptedDb::Filas({"FECHA"}));

    EXPECT_FALSE(ImprimirRecibo(QStringLiteral("RC"), 9));

    EXPECT_EQ(impresora.Terminados(), 0);
    // The printer's transcript ends with the cancellation, so nothing was sent after it.
    EXPECT_EQ(impresora.Lineas().last(), QStringLiteral("cancelado"));
    EXPECT_EQ(cajas.Informaciones().size(), 1);
}

// Here all the reads succeed and the failure comes only when the document is ended. The result
// must still be false, with the printer's own message shown to the user.
TEST_F(TicketRecibo, UnaFallaDeLaImpresoraSeMuestra)
{
    RecordingPrinter impresora;
    responderRecibo(QStringLiteral("A"), QStringLiteral("B"));
    impresora.FallarAlTerminar(QStringLiteral("La impresora no responde"));

    EXPECT_FALSE(ImprimirRecibo(QStringLiteral("RC"), 9));

    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La impresora no responde"});
}

} // namespace
} // namespace tramonta::pruebas
