/*
 * Checks how ResolverFuente turns a font name, size and style into a face with its measures in
 * twips (1440 to the inch, 20 to the point). Names of the printer's own fonts give a fixed pitch
 * and line height, known page fonts give a substitute face of equal widths, and other names go to
 * the system as they are. AnchoTexto then measures text with the result.
 */
#include <QFontInfo>
#include <gtest/gtest.h>

#include "platform/printing/Fuentes.h"

namespace tramonta::pruebas
{
namespace
{

TEST(Fuentes, LasDeLaImpresoraTienenSuPasoYSuInterlineado)
{
    struct Caso {
        const char* nombre;
        double cpi;
        double altoTwips;
    } casos[] = {
        {"FontA11", 15, 240},        {"FontA21", 7.5, 240},  {"FontB11", 20, 240},
        {"FontB11[255]", 20, 240},   {"FontB12", 20, 480},   {"FontB12[255]", 20, 480},
        {"FontB22", 10, 480},        {"Draft 6cpi", 6, 240}, {"Draft 20cpi", 20, 240},
        {" fontb11[255] ", 20, 240}, // names are trimmed and compared without regard to case
    };
    for (const Caso& c : casos) {
        EstadoFuente e;
        e.nombre = QString::fromLatin1(c.nombre);
        // A size no case expects: the printer's fonts must ignore it and keep their own measures.
        e.tamano = 33;
        const FuenteResuelta f = ResolverFuente(e);
        ASSERT_TRUE(f.residente()) << c.nombre;
        // Twips per character: 20 cpi gives 1440 / 20 = 72, so the ten characters measured below
        // take 720.
        EXPECT_DOUBLE_EQ(f.paso, 1440 / c.cpi) << c.nombre;
        EXPECT_DOUBLE_EQ(f.altoLinea, c.altoTwips) << c.nombre;
        EXPECT_DOUBLE_EQ(AnchoTexto(f, QStringLiteral("1234567890")), 14400 / c.cpi) << c.nombre;
        EXPECT_TRUE(QFontInfo(f.fuente).fixedPitch()) << c.nombre;
    }
}

TEST(Fuentes, LasDePaginaUsanSuGemelaMetricaAlTamanoPedido)
{
    struct Caso {
        const char* nombre;
        const char* cara;
    } casos[] = {
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Courier New", "Liberation Mono"},
        {"Consolas", "Liberation Mono"},
        {"Arial", "Liberation Sans"},
    };
    for (const Caso& c : casos) {
        EstadoFuente e;
        e.nombre = QString::fromLatin1(c.nombre);
        e.tamano = 12;
        e.negrita = true;
        const FuenteResuelta f = ResolverFuente(e);
        EXPECT_FALSE(f.residente()) << c.nombre;
        // QFontInfo tells the face really in use, not the one requested, so this also fails where
        // the Liberation fonts are not installed.
        EXPECT_EQ(QFontInfo(f.fuente).family(), QString::fromLatin1(c.cara)) << c.nombre;
        EXPECT_DOUBLE_EQ(f.fuente.pointSizeF(), 12) << c.nombre;
        EXPECT_TRUE(f.fuente.bold()) << c.nombre;
        // A line of a 12-point face is a little over 12 points (240 twips).
        EXPECT_GT(f.altoLinea, 240) << c.nombre;
        EXPECT_LT(f.altoLinea, 320) << c.nombre;
    }
}

TEST(Fuentes, CourierNewMideComoCourierNew)
{
    // Courier New advances 0.6 em: 10 characters at 12 points are 72 points.
    EstadoFuente e;
    e.nombre = QStringLiteral("Courier New");
    e.tamano = 12;
    // 72 points at 20 twips each are 1440; the margin of 2 absorbs rounding in the font's metrics.
    EXPECT_NEAR(AnchoTexto(ResolverFuente(e), QStringLiteral("abcdefghij")), 1440, 2);
}

TEST(Fuentes, UnNombreFueraDeLaTablaSePideAlSistema)
{
    EstadoFuente e;
    e.nombre = QStringLiteral("DejaVu Serif");
    e.tamano = 14;
    const FuenteResuelta f = ResolverFuente(e);
    // Null means the name is not in the table, so ResolverFuente had to pass it on unchanged.
    EXPECT_EQ(BuscarFuente(e.nombre), nullptr);
    EXPECT_FALSE(f.residente());
    EXPECT_EQ(QFontInfo(f.fuente).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(f.fuente.pointSizeF(), 14);
}

} // namespace
} // namespace tramonta::pruebas
