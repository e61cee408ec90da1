// The QPainter back end, through the virtual printer "PDF" of the system's printers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DocumentoPequeno.h"
#include "platform/printing/Impresora.h"
#include "support/DiscoLleno.h"
#include "support/PaginaPintada.h"
#include "support/RecordingPrinter.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

class PdfVirtual : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstalarImpresoras(nullptr);
        FijarCarpetaPdf(carpeta());
        Printer.Elegir(ImpresoraPdf);
    }
    void TearDown() override
    {
        InstalarImpresoras(nullptr);
        FijarCarpetaPdf({});
    }
    QString carpeta() const { return dir_.archivo(QStringLiteral("pdf")); }
    QStringList archivos() const { return QDir(carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    PaginasPdf unicoPdf() const
    {
        const QStringList a = archivos();
        EXPECT_EQ(a.size(), 1) << a.join(QLatin1Char(' ')).toStdString();
        return a.isEmpty() ? PaginasPdf{} : LeerPaginasPdf(QDir(carpeta()).filePath(a.front()));
    }

    TempDir dir_;
};

TEST_F(PdfVirtual, LaImpresoraVirtualEstaEntreLasInstaladas)
{
    EXPECT_EQ(ImpresorasInstaladas().last(), ImpresoraPdf);
    EXPECT_TRUE(SeleccionarImpresora(QStringLiteral(" PDF ")));
    EXPECT_EQ(Printer.DeviceName(), ImpresoraPdf);
}

TEST_F(PdfVirtual, ElDocumentoPequenoEsUnaPaginaCarta)
{
    ImprimirDocumentoPequeno();
    const PaginasPdf pdf = unicoPdf();
    ASSERT_EQ(pdf.medidas.size(), 1);
    EXPECT_EQ(pdf.medidas[0], QSizeF(612, 792));
    // The printer's fonts come out in the monospace face, the page font in its twin.
    EXPECT_TRUE(pdf.fuentes.filter(QStringLiteral("LiberationMono")).size() > 0)
        << pdf.fuentes.join(' ').toStdString();
    EXPECT_TRUE(pdf.fuentes.filter(QStringLiteral("LiberationSansNarrow")).size() > 0)
        << pdf.fuentes.join(' ').toStdString();
}

TEST_F(PdfVirtual, ElArchivoLlevaElTituloHechoSeguroDentroDeSuCarpeta)
{
    Printer.TituloDocumento(QStringLiteral("../Factura A/12"));
    Printer.Print(QStringLiteral("x"));
    Printer.EndDoc();
    Printer.TituloDocumento(QStringLiteral("../Factura A/12"));
    Printer.Print(QStringLiteral("y"));
    Printer.EndDoc();
    const QStringList a = archivos();
    ASSERT_EQ(a.size(), 2) << a.join(' ').toStdString();
    for (const QString& n : a) {
        EXPECT_TRUE(n.startsWith(QStringLiteral("___Factura A_12-"))) << n.toStdString();
        EXPECT_TRUE(n.endsWith(QStringLiteral(".pdf"))) << n.toStdString();
    }
    EXPECT_EQ(QDir(dir_.ruta()).entryList(QDir::Files | QDir::Hidden),
              QStringList()); // nothing beside the folder
}

TEST_F(PdfVirtual, SinTituloElArchivoSeLlamaDocumento)
{
    Printer.Print(QStringLiteral("x"));
    Printer.EndDoc();
    ASSERT_EQ(archivos().size(), 1);
    EXPECT_TRUE(archivos().front().startsWith(QStringLiteral("Documento-")));
}

TEST_F(PdfVirtual, UnDocumentoCanceladoNoDejaArchivo)
{
    Printer.Print(QStringLiteral("x"));
    Printer.NewPage();
    Printer.KillDoc();
    EXPECT_TRUE(archivos().isEmpty());
}

TEST_F(PdfVirtual, CadaPaginaTieneSuPapel)
{
    Printer.Print(QStringLiteral("carta"));
    Printer.FijarPapel(QSizeF(203.2, 139.7));
    Printer.NewPage();
    Printer.Print(QStringLiteral("forma"));
    Printer.EndDoc();
    const PaginasPdf pdf = unicoPdf();
    ASSERT_EQ(pdf.medidas.size(), 2);
    EXPECT_EQ(pdf.medidas[0], QSizeF(612, 792));
    EXPECT_EQ(pdf.medidas[1], QSizeF(576, 396));
}

TEST_F(PdfVirtual, LasPaginasSeCortanDondeSeLlenan)
{
    Printer.FontName(QStringLiteral("FontB11"));
    Printer.FijarPapel(QSizeF(80, 10));
    for (int i = 0; i < 5; ++i)
        Printer.Print(QStringLiteral("linea %1").arg(i));
    Printer.EndDoc();
    EXPECT_EQ(unicoPdf().medidas.size(), 3);
}

// A line-printed ticket is one strip of receipt roll as long as its lines, whatever their count (lines
// wider than the roll wrap: TicketsEnRollo and PiezasDeRollo's cases). The flag serves one document:
// the next one is a Letter page again.
TEST_F(PdfVirtual, UnTicketEsUnaTiraDeRolloDelLargoDeSusLineas)
{
    constexpr double puntosPorMm = 72 / 25.4;
    for (const int lineas : {5, 400}) {
        SCOPED_TRACE(lineas);
        for (const QString& a : archivos())
            QFile::remove(QDir(carpeta()).filePath(a));
        Printer.DocumentoDeRollo(true);
        Printer.Print(QStringLiteral("DISTRIBUIDORA TRAMONTA"));
        Printer.FontName(QStringLiteral("FontB11[255]"));
        for (int i = 1; i < lineas; ++i)
            Printer.Print(QStringLiteral("linea %1 ").arg(i) + QString(30, u'x'));
        Printer.EndDoc();
        const QStringList a = archivos();
        ASSERT_EQ(a.size(), 1);
        const QString pdf = QDir(carpeta()).filePath(a.front());
        std::vector<PalabraPdf> palabras;
        EXPECT_TRUE(EsTiraDeRollo(pdf, 1, &palabras));
        const PaginasPdf paginas = LeerPaginasPdf(pdf);
        ASSERT_EQ(paginas.medidas.size(), 1);
        // The Arial line, then the others at the receipt printer's 1/6 inch, and the two margins.
        const double alto = (RolloPdf.margenSuperior + RolloPdf.margenInferior) * puntosPorMm +
                            ResolverFuente(EstadoFuente()).altoLinea / 20 + (lineas - 1) * 12.0;
        EXPECT_NEAR(paginas.medidas[0].height(), alto, puntosPorMm);
        EXPECT_EQ(palabras.front().texto, QStringLiteral("DISTRIBUIDORA"));
        EXPECT_EQ(std::count_if(palabras.begin(), palabras.end(),
                                [](const PalabraPdf& w) { return w.texto == QLatin1String("linea"); }),
                  lineas - 1);
    }
    Printer.Print(QStringLiteral("carta"));
    Printer.EndDoc();
    ASSERT_EQ(archivos().size(), 2);
    bool carta = false;
    for (const QString& n : archivos())
        carta = carta || LeerPaginasPdf(QDir(carpeta()).filePath(n)).medidas.value(0) == QSizeF(612, 792);
    EXPECT_TRUE(carta) << "a document not marked keeps its paper";
}

// Qt's PDF engine does not say that a write failed: half a document is left neither under its name
// nor under a temporary one, and the error names the file and the cause.
TEST_F(PdfVirtual, UnDiscoLlenoNoDejaUnPdfAMediasYDiceCualYPorQue)
{
    ImprimirDocumentoPequeno();
    const QStringList hechos = archivos();
    ASSERT_EQ(hechos.size(), 1);
    const QString entero = QDir(carpeta()).filePath(hechos.front());
    const qint64 largo = QFileInfo(entero).size();
    ASSERT_GT(largo, 4096);
    QFile::remove(entero);

    for (const qint64 cabe : {largo / 2, largo - 8}) {
        QString mensaje;
        {
            DiscoLleno disco{rlim_t(cabe)};
            try {
                ImprimirDocumentoPequeno();
            } catch (const ErrorImpresora& e) {
                mensaje = e.mensaje();
            }
        }
        EXPECT_EQ(archivos(), QStringList()) << cabe;
        const QString inicio = QStringLiteral("No se pudo escribir el archivo %1/Recibo 7-").arg(carpeta());
        EXPECT_TRUE(mensaje.startsWith(inicio)) << mensaje.toStdString();
        EXPECT_TRUE(
            mensaje.endsWith(QStringLiteral(".pdf: el PDF quedó incompleto, sin su final (el archivo es "
                                            "más grande de lo que el sistema permite)")))
            << mensaje.toStdString();
    }
    // With room again the same document is whole.
    ImprimirDocumentoPequeno();
    EXPECT_EQ(unicoPdf().medidas.size(), 1);
}

TEST_F(PdfVirtual, UnaCarpetaQueNoSePuedeCrearEsUnError)
{
    EscribirArchivo(carpeta(), "no es una carpeta");
    Printer.Print(QStringLiteral("x"));
    try {
        Printer.EndDoc();
        ADD_FAILURE() << "no error";
    } catch (const ErrorImpresora& e) {
        EXPECT_TRUE(e.mensaje().startsWith(QStringLiteral("No se pudo crear la carpeta"))) << e.what();
    }
    EXPECT_FALSE(Printer.DocumentoAbierto());
}

// The PDFs carry tax documents: readable by their owner only, in folders of their owner's only when
// the printer makes them, whatever the process's umask lets through.
TEST_F(PdfVirtual, ArchivosYCarpetasSoloDeSuDueno)
{
    auto modo = [](const QString& ruta) {
        struct stat st {
        };
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const mode_t previa = ::umask(022);
    // Folders made on the way.
    const QString nueva = dir_.archivo(QStringLiteral("nueva/pdf"));
    FijarCarpetaPdf(nueva);
    for (const char* texto : {"x", "y"}) {
        Printer.TituloDocumento(QStringLiteral("Factura A-12"));
        Printer.Print(QString::fromLatin1(texto));
        Printer.EndDoc();
    }
    const QStringList a = QDir(nueva).entryList(QDir::Files);
    ASSERT_EQ(a.size(), 2) << a.join(' ').toStdString();
    for (const QString& n : a) {
        EXPECT_EQ(modo(QDir(nueva).filePath(n)), 0600) << n.toStdString();
        EXPECT_GT(QFileInfo(QDir(nueva).filePath(n)).size(), 500) << "the printer filled the file";
    }
    EXPECT_EQ(modo(nueva), 0700);
    EXPECT_EQ(modo(dir_.archivo(QStringLiteral("nueva"))), 0700);
    ::umask(previa);
}

// A folder that is already there, or one a link leads to (a firm's shared folder), keeps the mode
// its owner gave it; only the files are made private.
TEST_F(PdfVirtual, UnaCarpetaQueYaExisteQuedaComoEstaba)
{
    auto modo = [](const QString& ruta) {
        struct stat st {
        };
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString compartida = dir_.archivo(QStringLiteral("compartida"));
    ASSERT_TRUE(QDir().mkpath(compartida));
    ASSERT_TRUE(QDir().mkpath(carpeta()));
    const QString enlace = dir_.archivo(QStringLiteral("enlace"));
    ASSERT_TRUE(QFile::link(compartida, enlace));
    const struct {
        const char* caso;
        QString carpeta;  // where the printer is told to write
        QString vigilada; // the folder whose mode must stay
        int modo;
    } casos[] = {
        {"a folder open to its group", carpeta(), carpeta(), 0755},
        {"a shared folder of the group", carpeta(), carpeta(), 02775},
        {"a link to a shared folder", enlace, compartida, 02770},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(::chmod(QFile::encodeName(c.vigilada).constData(), mode_t(c.modo)), 0);
        FijarCarpetaPdf(c.carpeta);
        const QStringList antes = QDir(c.vigilada).entryList(QDir::Files);
        Printer.TituloDocumento(QStringLiteral("Factura A-12"));
        Printer.Print(QStringLiteral("x"));
        Printer.EndDoc();
        const QStringList despues = QDir(c.vigilada).entryList(QDir::Files);
        ASSERT_EQ(despues.size(), antes.size() + 1) << despues.join(' ').toStdString();
        EXPECT_EQ(modo(c.vigilada), c.modo);
        for (const QString& n : despues)
            EXPECT_EQ(modo(QDir(c.vigilada).filePath(n)), 0600) << n.toStdString();
    }
}

} // namespace
} // namespace tramonta::pruebas
