// Every form series of the demo database printed from its own invoice through the real database
// layer: one page of the series' length each, nothing spilling onto a second page.
#include <QDir>

#include "FormasPruebas.h"
#include "collection_outputs/FormatosMatriz.h"
#include "collection_outputs/ImprimirFactura.h"
#include "db/Conexion.h"
#include "shell/LargoPapel.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"

namespace tramonta::pruebas
{
namespace
{

class DemoFormas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.ArchivoIni = dir.archivo("Velora.ini");
        EscribirArchivo(Sesion.ArchivoIni, "");
    }
    void TearDown() override { Pantallas::descargarTodas(); }

    struct Serie {
        int formato = 0;
        double largo = 0;
    };
    Serie serie(const QString& nombre)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Recordset rs =
            Conexion.Ejecutar(Comando::Sentencia("SELECT Formato, Largo FROM SeriesFacturas WHERE Serie = @s")
                                  .Param("@s", nombre));
        if (rs.Fin())
            return {};
        return {int(rs["Formato"].aEntero()), rs["Largo"].aDecimal().aDouble()};
    }

    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(DemoFormas, CadaSerieImprimeSuFacturaEnUnaPaginaDeSuLargo)
{
    for (const char* nombre : {"FM11", "FM15", "FM19", "FM25", "FM35", "FM37", "FM38"}) {
        SCOPED_TRACE(nombre);
        const Serie s = serie(QString::fromLatin1(nombre));
        const MaquetaMatriz layout = RutaDeFormato(s.formato).layout;
        ASSERT_TRUE(layout);
        RecordingPrinter impresora;
        EXPECT_TRUE(layout(QString::fromLatin1(nombre), 1, s.largo));
        EXPECT_TRUE(cajas.Mostradas().empty());
        EXPECT_EQ(impresora.Terminados(), 1);
        EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("pagina")), QStringList());
        EXPECT_TRUE(
            impresora.Lineas().contains(QStringLiteral("papel 203.2x%1mm")
                                            .arg(NumeroTranscripcion(LargoEnDecimasMm(s.largo) / 10.0, 2))));
        EXPECT_GT(impresora.Lineas().filter(QStringLiteral("JABON DE TOCADOR")).size(), 0);
    }
}

// The demo series without an invoice of their own take the page length their format's form needs:
// the invoice of a series of the same format fits on one sheet of it.
TEST_F(DemoFormas, LasSeriesSinFacturaPropiaTienenElLargoQueSuFormaNecesita)
{
    const struct {
        const char* serie;
        const char* conFactura;
    } casos[] = {{"FCO", "FM11"}, {"FMC", "FM19"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.serie);
        const Serie s = serie(QString::fromLatin1(c.serie));
        ASSERT_EQ(s.formato, serie(QString::fromLatin1(c.conFactura)).formato);
        RecordingPrinter impresora;
        EXPECT_TRUE(RutaDeFormato(s.formato).layout(QString::fromLatin1(c.conFactura), 1, s.largo));
        EXPECT_EQ(impresora.Terminados(), 1);
        EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("pagina")), QStringList());
        // The lowest row printed, with the height of its 10-point text, still on the sheet.
        static const QRegularExpression texto(QStringLiteral("^texto [-0-9.]+,([-0-9.]+) cm "));
        double fondo = 0;
        for (const QString& l : impresora.Lineas())
            if (const auto m = texto.match(l); m.hasMatch())
                fondo = std::max(fondo, m.captured(1).toDouble());
        EXPECT_GT(fondo, 20.0);
        EXPECT_LE(fondo + 10 / 72.0 * 2.54, s.largo * 2.54) << "lowest row at " << fondo << " cm";
    }
}

// Leaves the PDF of the demo invoice of format 11 in TRAMONTA_PDF_FORMA when that is set, to be
// looked at; otherwise only checks that it is one page of 8 x 11 inches.
TEST_F(DemoFormas, ElPdfDelFormato11EsUnaPaginaDeOchoPorOnce)
{
    TempDir salida;
    const QByteArray destino = qgetenv("TRAMONTA_PDF_FORMA");
    FijarCarpetaPdf(destino.isEmpty() ? salida.ruta() : QString::fromLocal8Bit(destino));
    InstalarImpresoras(nullptr);
    EscribirArchivo(Sesion.ArchivoIni, "[FM11]\nPRNFACTURAS=PDF\n");
    const Serie s = serie(QStringLiteral("FM11"));
    ASSERT_TRUE(ImprimirFormato11(QStringLiteral("FM11"), 1, s.largo));
    const QDir carpeta(CarpetaPdf());
    const QStringList a = carpeta.entryList({QStringLiteral("Factura FM11-1*.pdf")}, QDir::Files, QDir::Time);
    ASSERT_FALSE(a.isEmpty());
    const PaginasPdf pdf = LeerPaginasPdf(carpeta.filePath(a.front()));
    ASSERT_EQ(pdf.medidas.size(), 1);
    EXPECT_EQ(pdf.medidas[0], QSizeF(576, 792));
    FijarCarpetaPdf({});
    InstalarImpresoras(nullptr);
}

} // namespace
} // namespace tramonta::pruebas
