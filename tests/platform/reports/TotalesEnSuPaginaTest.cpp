// A total stays on the page of the last line it adds: a group or report footer that does not fit
// under its last line takes that line with it to the next page, a group's first line takes its
// headers, and a group header set to repeat opens every page its group goes on to. Checked over
// every number of lines around one, two and three pages, with one group and with several, against
// the lines put in.
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <set>

#include "platform/reports/Informe.h"
#include "platform/text/Formato.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"

namespace tramonta::pruebas
{
namespace
{

// A short page (body of 3300 twips): a header of 540 and ten lines of 270 fill it but for 60.
class arCuentas : public Informe
{
public:
    explicit arCuentas(bool repetir) : Informe(QStringLiteral("Cuentas"))
    {
        Papel = QSizeF(12240, 4320);
        Margenes = {360, 360, 360, 360};
        Seccion& gh =
            AgregarGrupo(QStringLiteral("ghCuentas"), QStringLiteral("gfCuentas"), QStringLiteral("Grupo"));
        gh.Height = 540;
        gh.RepetirEnCadaPagina = repetir;
        gh.AgregarEtiqueta(QStringLiteral("lDetalle"), 0, 0, 1500, 270, QStringLiteral("GRUPO"));
        gh.AgregarCampo(QStringLiteral("fGrupo"), 1500, 0, 1500, 270, QStringLiteral("Grupo"));
        gh.AgregarEtiqueta(QStringLiteral("lNumero"), 0, 270, 1500, 270, QStringLiteral("Numero"));
        gh.AgregarEtiqueta(QStringLiteral("lMonto"), 6000, 270, 1500, 270, QStringLiteral("Monto"))
            .Alignment = Alineacion::Derecha;
        Detail.Height = 270;
        Detail.AgregarCampo(QStringLiteral("fNumero"), 0, 0, 1500, 270, QStringLiteral("Numero"));
        Detail
            .AgregarCampo(QStringLiteral("fMonto"), 6000, 0, 1500, 270, QStringLiteral("Monto"),
                          QStringLiteral("#,##0.00"))
            .Alignment = Alineacion::Derecha;
        Seccion& gf = Pie(gh);
        gf.Height = 360;
        gf.AgregarLinea(QStringLiteral("Line1"), 0, 0, 7500, 0);
        gf.AgregarEtiqueta(QStringLiteral("lSuma"), 4000, 30, 1900, 270, QStringLiteral("Suma del grupo:"));
        Campo& suma = gf.AgregarCampo(QStringLiteral("fSuma"), 6000, 30, 1500, 270, QStringLiteral("Monto"),
                                      QStringLiteral("#,##0.00"));
        suma.SummaryType = Campo::Resumen::SumaGrupo;
        suma.Alignment = Alineacion::Derecha;
        ReportFooter.Height = 300;
        ReportFooter.AgregarEtiqueta(QStringLiteral("lTotal"), 4000, 0, 1900, 270, QStringLiteral("Total:"));
        Campo& total = ReportFooter.AgregarCampo(QStringLiteral("fTotal"), 6000, 0, 1500, 270,
                                                 QStringLiteral("Monto"), QStringLiteral("#,##0.00"));
        total.SummaryType = Campo::Resumen::SumaInforme;
        total.Alignment = Alineacion::Derecha;
        PageFooter.Height = 300;
        Campo& pagina = PageFooter.AgregarCampo(QStringLiteral("fPagina"), 9000, 30, 600, 240);
        pagina.SummaryType = Campo::Resumen::NumeroPagina;
    }
};

Decimal montoDe(int numero)
{
    return *Decimal::leer(QStringLiteral("%1.25").arg(numero * 10));
}

struct Caso {
    int lineas;
    int porGrupo; // lines of one group; 0 = one group
    bool repetir;
};

std::string NombreCaso(const ::testing::TestParamInfo<Caso>& i)
{
    return std::to_string(i.param.lineas) + "Lines" +
           (i.param.porGrupo ? "InGroupsOf" + std::to_string(i.param.porGrupo) : std::string("InOneGroup")) +
           (i.param.repetir ? "Repeated" : "");
}

std::vector<Caso> Casos()
{
    std::vector<Caso> r;
    for (int n : {1, 9, 10, 11, 12, 20, 21, 22, 23, 24, 31, 32, 33, 34, 35})
        for (int porGrupo : {0, 4, 7})
            for (bool repetir : {false, true})
                r.push_back({n, porGrupo, repetir});
    return r;
}

class TotalOnItsPage : public ::testing::TestWithParam<Caso>
{
protected:
    void SetUp() override { FijarRegionFormato(RegionFormato::Espanol()); }

    int grupoDe(int numero) const { return GetParam().porGrupo ? (numero - 1) / GetParam().porGrupo : 0; }
};

TEST_P(TotalOnItsPage, EveryTotalSharesThePageOfItsLastLineAndAddsTheLinesPrinted)
{
    const Caso& c = GetParam();
    arCuentas rep(c.repetir);
    rep.Origen = [&] {
        std::vector<std::vector<Dato>> filas;
        for (int n = 1; n <= c.lineas; ++n)
            filas.push_back({Dato(grupoDe(n)), Dato(n), Dato(montoDe(n))});
        return TablaDatos({"Grupo", "Numero", "Monto"}, std::move(filas));
    };
    ASSERT_TRUE(rep.Run());

    std::map<int, size_t> paginaDeLinea;           // number -> page
    std::vector<std::pair<size_t, QString>> sumas; // group sums in order: page, text
    std::pair<size_t, QString> total{0, QString()};
    std::vector<int> enOrden;
    for (size_t p = 0; p < rep.Pages().size(); ++p) {
        SCOPED_TRACE(p + 1);
        const std::vector<Elemento>& es = rep.Pages()[p].elementos;
        // What opens the page's body: never a footer.
        for (const Elemento& e : es) {
            if (e.seccion == QLatin1String("PageFooter"))
                continue;
            EXPECT_NE(e.seccion, QLatin1String("gfCuentas")) << "a group total opens page " << p + 1;
            EXPECT_NE(e.seccion, QLatin1String("ReportFooter")) << "the report total opens page " << p + 1;
            break;
        }
        std::set<int> cabeceras;
        std::set<int> gruposConLinea;
        int grupoDeCabecera = -1;
        for (const Elemento& e : es) {
            if (e.control == QLatin1String("fNumero")) {
                const int n = e.texto.toInt();
                enOrden.push_back(n);
                paginaDeLinea[n] = p;
                gruposConLinea.insert(grupoDe(n));
                // A line under a header sits in that header's group.
                if (grupoDeCabecera >= 0) {
                    EXPECT_EQ(grupoDe(n), grupoDeCabecera) << "line " << n;
                }
            } else if (e.control == QLatin1String("fGrupo")) {
                // One header of a group on a page.
                grupoDeCabecera = e.texto.toInt();
                EXPECT_TRUE(cabeceras.insert(grupoDeCabecera).second)
                    << "group " << grupoDeCabecera << " has two headers on page " << p + 1;
            } else if (e.control == QLatin1String("fSuma")) {
                sumas.emplace_back(p, e.texto);
            } else if (e.control == QLatin1String("fTotal")) {
                total = {p, e.texto};
            }
        }
        // A page that goes on with a group begun before shows its titles when the group repeats them.
        if (c.repetir && p > 0) {
            for (int g : gruposConLinea) {
                EXPECT_TRUE(cabeceras.count(g)) << "group " << g << " without its titles on page " << p + 1;
            }
        }
        // A header never closes a page without a line of its group after it.
        for (int g : cabeceras) {
            EXPECT_TRUE(gruposConLinea.count(g)) << "group " << g << "'s header alone on page " << p + 1;
        }
    }

    std::vector<int> todas(size_t(c.lineas));
    std::iota(todas.begin(), todas.end(), 1);
    EXPECT_EQ(enOrden, todas);
    // Each group's sum: on the page of its last line, the sum of its lines.
    const int grupos = c.lineas == 0 ? 0 : grupoDe(c.lineas) + 1;
    ASSERT_EQ(int(sumas.size()), grupos);
    for (int g = 0; g < grupos; ++g) {
        SCOPED_TRACE(g);
        Decimal suma;
        int ultima = 0;
        for (int n = 1; n <= c.lineas; ++n)
            if (grupoDe(n) == g) {
                suma += montoDe(n);
                ultima = n;
            }
        EXPECT_EQ(sumas[size_t(g)].first, paginaDeLinea[ultima]);
        EXPECT_EQ(sumas[size_t(g)].second, Formato(suma, QStringLiteral("#,##0.00")));
    }
    Decimal todo;
    for (int n = 1; n <= c.lineas; ++n)
        todo += montoDe(n);
    EXPECT_EQ(total.first, paginaDeLinea[c.lineas]);
    EXPECT_EQ(total.second, Formato(todo, QStringLiteral("#,##0.00")));
}

INSTANTIATE_TEST_SUITE_P(Lines, TotalOnItsPage, ::testing::ValuesIn(Casos()), NombreCaso);

// The same pages painted and read back: nothing moved over anything else or off the page.
TEST(TotalOnItsPagePainted, TheMovedLinesPrintWholeAndApart)
{
    FijarRegionFormato(RegionFormato::Espanol());
    for (int lineas : {10, 21, 32}) {
        SCOPED_TRACE(lineas);
        arCuentas rep(true);
        rep.Origen = [lineas] {
            std::vector<std::vector<Dato>> filas;
            for (int n = 1; n <= lineas; ++n)
                filas.push_back({Dato(0), Dato(n), Dato(montoDe(n))});
            return TablaDatos({"Grupo", "Numero", "Monto"}, std::move(filas));
        };
        ASSERT_TRUE(rep.Run());
        EXPECT_TRUE(InformeFiel(rep));
    }
}

} // namespace
} // namespace tramonta::pruebas
