/*
 * Checks that a paper length in inches reaches the printer as the right page size, from the bare
 * conversion, through the size held by the shared Printer, to a real PDF read back from disk. The
 * tests on the held size set up a RecordingPrinter before they touch Printer; the PDF test
 * installs the printers and its own folder first, and resets both at the end.
 */
#include <QDir>
#include <gtest/gtest.h>
#include <limits>

#include "platform/printing/Impresora.h"
#include "shell/LargoPapel.h"
#include "support/RecordingPrinter.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

TEST(LargoPapel, PulgadasADecimasDeMilimetro)
{
    // An inch is 254 tenths of a millimetre, so 11 gives 2794 and n/508 lands on n halves.
    // 129.003937 gives 32766.999998, which rounds to 32767, while 130 would be 33020 and is held
    // at that top.
    struct Caso {
        double pulgadas;
        int decimas;
    } casos[] = {
        {11, 2794},
        {5.5, 1397},
        {8, 2032},
        {1.0 / 508, 0}, // 0.5: a half goes to the even neighbour
        {3.0 / 508, 2}, // 1.5
        {5.0 / 508, 2}, // 2.5
        {7.0 / 508, 4}, // 3.5
        {129, 32766},
        {129.003937, 32767},
        {130, 32767}, // no printer setting holds more
        {0, 0},
        {-3, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LargoEnDecimasMm(c.pulgadas), c.decimas) << c.pulgadas;
}

TEST(LargoPapel, ElPapelEsDeOchoPulgadasDeAncho)
{
    RecordingPrinter grabadora;
    for (double largo : {11.0, 5.5}) {
        FijarLargoPapel(nullptr, largo);
        ASSERT_TRUE(Printer.Papel().has_value());
        EXPECT_DOUBLE_EQ(Printer.Papel()->width(), 203.2);
        EXPECT_DOUBLE_EQ(Printer.Papel()->height(), LargoEnDecimasMm(largo) / 10.0);
    }
    Printer.Print();
    Printer.EndDoc();
    // The loop set two lengths before printing; the job carries the last, 5.5 inches or 139.7 mm.
    EXPECT_EQ(grabadora.Lineas().mid(0, 2),
              QStringList({QStringLiteral("documento \"PDF\""), QStringLiteral("papel 203.2x139.7mm")}));
}

TEST(LargoPapel, UnLargoQueNoEsLargoDejaElPapelComoEstaba)
{
    RecordingPrinter grabadora;
    FijarLargoPapel(nullptr, 0);
    EXPECT_FALSE(Printer.Papel().has_value());
    FijarLargoPapel(nullptr, 11);
    FijarLargoPapel(nullptr, -1);
    ASSERT_TRUE(Printer.Papel().has_value());
    EXPECT_DOUBLE_EQ(Printer.Papel()->height(), 279.4);
}

TEST(LargoPapel, LaPaginaPdfTieneEsaMedida)
{
    TempDir dir;
    InstalarImpresoras(nullptr);
    FijarCarpetaPdf(dir.ruta());
    // A PDF point is 1/72 inch: 8 inches wide is 576, 11 long is 792.
    struct Caso {
        double pulgadas;
        QSizeF puntos;
    } casos[] = {{11, QSizeF(576, 792)}, {5.5, QSizeF(576, 396)}};
    for (const Caso& c : casos) {
        Printer.Elegir(ImpresoraPdf);
        Printer.TituloDocumento(QStringLiteral("largo %1").arg(c.pulgadas));
        FijarLargoPapel(nullptr, c.pulgadas);
        Printer.FontBold(false);
        Printer.FontItalic(false);
        Printer.Print(); // opens the page
        Printer.ScaleMode(Escala::Centimetros);
        Printer.FontName(QStringLiteral("Draft 6cpi"));
        Printer.FontSize(10);
        Printer.CurrentX(17);
        Printer.CurrentY(2.5);
        Printer.Print(QStringLiteral("A-123"));
        Printer.EndDoc();
        const QStringList a =
            QDir(dir.ruta()).entryList({QStringLiteral("largo %1-*").arg(c.pulgadas)}, QDir::Files);
        // Must stop here on an empty list, since front() below needs an element.
        ASSERT_EQ(a.size(), 1);
        const PaginasPdf pdf = LeerPaginasPdf(QDir(dir.ruta()).filePath(a.front()));
        ASSERT_EQ(pdf.medidas.size(), 1) << c.pulgadas;
        EXPECT_EQ(pdf.medidas[0], c.puntos) << c.pulgadas;
    }
    FijarCarpetaPdf({});
    InstalarImpresoras(nullptr);
}

} // namespace
} // namespace tramonta::pruebas
