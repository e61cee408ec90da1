// What a report puts on paper, read back from the PDF the printer wrote: the label colours and the
// painted-page check itself (whole texts, no overlap, nothing beyond the paper).
#include <QDir>
#include <gtest/gtest.h>

#include "platform/printing/Impresora.h"
#include "platform/reports/Informe.h"
#include "support/PaginaPintada.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Darkest grey level inside a box given in twips, on a page drawn at 72 dots to the inch.
int masOscuro(const QImage& pagina, const QRectF& twips)
{
    const QRect r = QRectF(twips.topLeft() / 20, twips.size() / 20).toAlignedRect() & pagina.rect();
    int minimo = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            minimo = std::min(minimo, qGray(pagina.pixel(x, y)));
    return minimo;
}

TEST(PaginaPintada, ElColorDeUnaEtiquetaLlegaAlPapel)
{
    ScriptedDialogs dialogos;
    TempDir dir;
    InstalarImpresoras(nullptr);
    FijarCarpetaPdf(dir.ruta());
    Printer.Elegir(ImpresoraPdf);
    Informe rep(QStringLiteral("Colores"));
    rep.ReportHeader.Height = 1440;
    EtiquetaInforme& blanca = rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Exported"), 1440, 0, 2880, 720,
                                                               QStringLiteral("00000"));
    blanca.Font.tamano = 36;
    blanca.ForeColor = Qt::white;
    EtiquetaInforme& negra = rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Negra"), 5760, 0, 2880, 720,
                                                              QStringLiteral("00000"));
    negra.Font.tamano = 36;
    ASSERT_TRUE(rep.PrintReport());
    const QStringList pdfs = QDir(dir.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QImage pagina = PaginaPdfComoImagen(QDir(dir.ruta()).filePath(pdfs.front()), 0);
    ASSERT_FALSE(pagina.isNull());
    const QPointF margen(rep.Margenes.izquierdo, rep.Margenes.superior);
    EXPECT_LT(masOscuro(pagina, QRectF(margen + QPointF(5760, 0), QSizeF(2880, 720))), 100);
    EXPECT_EQ(masOscuro(pagina, QRectF(margen + QPointF(1440, 0), QSizeF(2880, 720))), 255)
        << "a white label prints white";
    InstalarImpresoras(nullptr);
    FijarCarpetaPdf({});
}

TEST(PaginaPintada, ElColorViajaConCadaLineaImpresa)
{
    RecordingPrinter impresora;
    Informe rep;
    rep.ReportHeader.Height = 400;
    rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Exported"), 0, 0, 300, 300, QStringLiteral("0"))
        .ForeColor = Qt::white;
    rep.ReportHeader.AgregarEtiqueta(QStringLiteral("Titulo"), 400, 0, 3000, 300, QStringLiteral("Cobros"));
    ASSERT_TRUE(rep.PrintReport());
    EXPECT_TRUE(impresora.Lineas().contains(QStringLiteral("texto 1440,1440 \"0\"; #ffffff")))
        << impresora.Transcripcion().toStdString();
    EXPECT_TRUE(impresora.Lineas().contains(QStringLiteral("texto 1840,1440 \"Cobros\";")))
        << impresora.Transcripcion().toStdString();
}

// The check finds what it is for, and passes a page without it.
TEST(PaginaPintada, LaComprobacionVeCortesSolapesYLoQueSaleDelPapel)
{
    struct Caso {
        const char* que;
        QRectF a;
        QString textoA;
        QRectF b;
        const char* falla; // null: the page is sound
    };
    const QString largo = QStringLiteral("UNA LINEA QUE NO CABE EN SU CAJA DE NINGUNA MANERA");
    const Caso casos[] = {
        {"sound", {0, 0, 4000, 300}, QStringLiteral("TOTAL 2,350.75"), {0, 400, 4000, 300}, nullptr},
        {"cut by its box", {0, 0, 1500, 300}, largo, {0, 400, 4000, 300}, "not whole"},
        {"overlapping", {0, 0, 4000, 300}, QStringLiteral("TOTAL 2,350.75"), {300, 0, 4000, 300}, "overlap"},
        {"run together", {0, 0, 1000, 300}, QStringLiteral("2,350.75"), {1000, 0, 1000, 300}, "not whole"},
        {"beyond the paper",
         {0, 0, 4000, 300},
         QStringLiteral("TOTAL"),
         {11000, 0, 3000, 300},
         "beyond the paper"},
    };
    for (const Caso& c : casos) {
        Informe rep;
        rep.Margenes = {0, 0, 0, 0};
        rep.ReportHeader.Height = 800;
        rep.ReportHeader.AgregarEtiqueta(QStringLiteral("A"), c.a.x(), c.a.y(), c.a.width(), c.a.height(),
                                         c.textoA);
        EtiquetaInforme& b = rep.ReportHeader.AgregarEtiqueta(
            QStringLiteral("B"), c.b.x(), c.b.y(), c.b.width(), c.b.height(), QStringLiteral("EFE TARJETA"));
        b.WordWrap = false;
        ASSERT_TRUE(rep.Run());
        const auto r = InformeFiel(rep);
        if (!c.falla) {
            EXPECT_TRUE(r) << c.que;
            continue;
        }
        EXPECT_FALSE(r) << c.que;
        EXPECT_NE(std::string(r.message()).find(c.falla), std::string::npos) << c.que << ": " << r.message();
        // A listed exception lets the two overlap.
        if (std::string(c.que) == "overlapping") {
            EXPECT_TRUE(InformeFiel(rep, {{QStringLiteral("A"), QStringLiteral("B"), "given positions"}}));
        }
    }
}

TEST(PaginaPintada, LasLineasQueSiguenEnLaMismaSonUnTexto)
{
    RecordingPrinter impresora;
    impresora.PintarEnPdf();
    Printer.FontName(QStringLiteral("FontB11[255]"));
    Printer.Print(QStringLiteral("Total: "), Salto::Ninguno);
    Printer.Print(QStringLiteral("Q.10.00"));
    Printer.Print(QStringLiteral("Gracias por su compra"));
    Printer.EndDoc();
    EXPECT_TRUE(impresora.PaginasFieles());
    // A line printed over another is caught.
    Printer.Print(QStringLiteral("PRIMERA LINEA"));
    Printer.CurrentY(0);
    Printer.CurrentX(300);
    Printer.Print(QStringLiteral("SEGUNDA LINEA"));
    Printer.EndDoc();
    EXPECT_FALSE(impresora.PaginasFieles());
}

} // namespace
} // namespace tramonta::pruebas
