// What the layouts' label helpers leave to the layout: the letter a call does not name, the side an
// amount stands on, which sums restart, and the page count as the footer prints it.
#include <gtest/gtest.h>

#include "platform/reports/Rotulos.h"

namespace tramonta::pruebas
{
namespace
{

// The parse result is dereferenced without a test, so the text must be a well formed number.
Dato importe(const char* texto)
{
    return Dato(*Decimal::leer(QString::fromLatin1(texto)));
}

// A layout with one control for each rule of the helpers. The header holds labels, the detail
// holds data fields, the group footer holds the two sums and the page footer holds the page count;
// the tests find the controls by name in the laid out pages.
class arRotulos : public Informe
{
public:
    arRotulos()
    {
        using namespace rotulos;
        constexpr Rotulador angosta{8.5, "Arial Narrow"};
        // Only a size is given here, so the face is the helper's own default, which the first test
        // expects to be Arial.
        constexpr Rotulador comun{10};
        Seccion& gh =
            AgregarGrupo(QStringLiteral("ghCaja"), QStringLiteral("gfCaja"), QStringLiteral("CAJA"));
        gh.Height = 300;
        angosta.rotulo(gh, "lSolo", 0, 0, 1000, 270, "Caja");
        // The braces carry size, bold and face in that order, and what they leave out comes from
        // the Rotulador.
        angosta.rotulo(gh, "lGrande", 1000, 0, 1000, 270, "Caja", {10, true});
        angosta.rotulo(gh, "lOtraCara", 2000, 0, 1000, 270, "Caja", {6, false, "Arial"});
        comun.rotulo(gh, "lComun", 3000, 0, 1000, 270, "Caja");
        // gris works on the label that rotulo returns, so it only adds the background; alignment
        // and borders are arguments of the call.
        gris(comun.rotulo(gh, "lGris", 4000, 0, 1000, 270, "Caja", {}, Alineacion::Centro, Bordes::Todos()));

        // Six rows of 3000 twips make 18000, more than one page holds, so the report runs to a
        // second page and the page count has something to count.
        Detail.Height = 3000;
        angosta.dato(Detail, "fCaja", 0, 0, 1000, 270, "CAJA");
        angosta.dato(Detail, "fMonto", 1000, 0, 1000, 270, "MONTO", Montos);
        angosta.dato(Detail, "fCentrado", 2000, 0, 1000, 270, "MONTO", Montos, {}, Alineacion::Centro);
        // A number format other than Montos, to show that right alignment comes with Montos and
        // not with just any format.
        angosta.dato(Detail, "fTasa", 3000, 0, 1000, 270, "MONTO", QStringLiteral("##,##0.00000"));

        Seccion& gf = Pie(gh);
        gf.Height = 300;
        angosta.sumaGrupo(gf, "fGrupo", 1000, 0, 1000, 270, "MONTO");
        angosta.sumaInforme(gf, "fCorrido", 2000, 0, 1000, 270, "MONTO", {9, true});

        PageFooter.Height = 400;
        // The four names go, in order, to the word before the page number, the number, the word
        // before the total and the total.
        paginas(PageFooter, 0, 0, {"lPagina", "fPagina", "lDe", "fPaginas"});

        // Both groups hold the same amounts, 10.50 + 2.25 + 1.00 = 13.75. A group sum that failed
        // to restart would show 27.50 in the second footer.
        Origen = [] {
            std::vector<std::vector<Dato>> filas;
            for (const char* caja : {"A", "B"})
                for (const char* monto : {"10.50", "2.25", "1.00"})
                    filas.push_back({Dato(caja), importe(monto)});
            return TablaDatos({"CAJA", "MONTO"}, std::move(filas));
        };
    }
};

// Everything one control placed, in page order.
std::vector<Elemento> de(const Informe& rep, const char* control)
{
    std::vector<Elemento> r;
    // A control yields one element for each time its section is placed: a detail field once per
    // row, a page footer label once per page.
    for (const Pagina& p : rep.Pages())
        for (const Elemento& e : p.elementos)
            if (e.clase == Elemento::Clase::Texto && e.control == QLatin1String(control))
                r.push_back(e);
    return r;
}

TEST(RotulosTest, ACallNamesOnlyWhatDiffersFromTheLayoutsLetter)
{
    using namespace rotulos;
    arRotulos rep;
    ASSERT_TRUE(rep.Run());
    struct Caso {
        const char* control;
        const char* cara;
        double tamano;
        bool negrita;
        Alineacion alineacion;
    };
    const Caso casos[] = {
        {"lSolo", "Arial Narrow", 8.5, false, Alineacion::Izquierda},
        // A size without a face keeps the layout's face.
        {"lGrande", "Arial Narrow", 10, true, Alineacion::Izquierda},
        {"lOtraCara", "Arial", 6, false, Alineacion::Izquierda},
        {"lComun", "Arial", 10, false, Alineacion::Izquierda},
        {"lGris", "Arial", 10, false, Alineacion::Centro},
        {"fCaja", "Arial Narrow", 8.5, false, Alineacion::Izquierda},
        // Amounts stand right unless the call says otherwise; other number formats do not.
        {"fMonto", "Arial Narrow", 8.5, false, Alineacion::Derecha},
        {"fCentrado", "Arial Narrow", 8.5, false, Alineacion::Centro},
        {"fTasa", "Arial Narrow", 8.5, false, Alineacion::Izquierda},
        {"fGrupo", "Arial Narrow", 8.5, false, Alineacion::Derecha},
        {"fCorrido", "Arial Narrow", 9, true, Alineacion::Derecha},
        // The page count is Arial 6 whatever the layout's letter.
        {"lPagina", "Arial", 6, false, Alineacion::Izquierda},
        {"fPaginas", "Arial", 6, false, Alineacion::Izquierda},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.control);
        const std::vector<Elemento> e = de(rep, c.control);
        ASSERT_FALSE(e.empty());
        // The first placement stands for them all, since the letter belongs to the control and not
        // to the row.
        EXPECT_EQ(e.front().fuente.nombre, QLatin1String(c.cara));
        EXPECT_EQ(e.front().fuente.tamano, c.tamano);
        EXPECT_EQ(e.front().fuente.negrita, c.negrita);
        EXPECT_EQ(e.front().alineacion, c.alineacion);
    }
    // Copied, not referenced: the vector returned by de() is gone at the end of this statement.
    const Elemento gris = de(rep, "lGris").front();
    EXPECT_EQ(gris.fondo, Gris);
    EXPECT_TRUE(gris.bordes.izquierda && gris.bordes.arriba && gris.bordes.derecha && gris.bordes.abajo);
    EXPECT_FALSE(de(rep, "lSolo").front().bordes.alguno());
}

TEST(RotulosTest, TheGroupSumRestartsAtEachBreakTheRunningSumNeverAndPagesCountThemselves)
{
    arRotulos rep;
    ASSERT_TRUE(rep.Run());
    ASSERT_GE(rep.Pages().size(), 2u);
    QStringList grupo, corrido;
    for (const Elemento& e : de(rep, "fGrupo"))
        grupo << e.texto;
    for (const Elemento& e : de(rep, "fCorrido"))
        corrido << e.texto;
    // One entry per group footer. The group sum gives 13.75 twice, while the running one goes on
    // from 13.75 to 27.50.
    EXPECT_EQ(grupo, QStringList({QStringLiteral("13.75"), QStringLiteral("13.75")}));
    EXPECT_EQ(corrido, QStringList({QStringLiteral("13.75"), QStringLiteral("27.50")}));

    // The total is known only once the last page is laid out, yet the footer of page 1 must show
    // it too.
    const QString total = QString::number(rep.Pages().size());
    for (size_t p = 0; p < rep.Pages().size(); ++p) {
        QStringList pie;
        for (const Elemento& e : rep.Pages()[p].elementos)
            if (e.seccion == QLatin1String("PageFooter") && e.clase == Elemento::Clase::Texto)
                pie << e.texto;
        // Joining the texts in page order checks the words, the numbers and their sequence at
        // once; with two pages the first footer reads "PAGINA: 1 DE: 2".
        EXPECT_EQ(pie.join(QLatin1Char(' ')), QStringLiteral("PAGINA: %1 DE: %2").arg(p + 1).arg(total));
    }
}

} // namespace
} // namespace tramonta::pruebas
