// Cost of a report of 10,000 and 100,000 detail rows through the report layer (layout alone, and
// layout plus painting every page) against a bare QPainter loop that draws the same texts in the same
// fonts and the same fills, on as many pictures of the same size and resolution: its texts are
// formatted beforehand, and it breaks pages where the report does. Each side counts the pages, texts
// and fills it drew. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FacturasCobradas.h"
#include "Razones.h"
#include "platform/reports/Informe.h"
#include "platform/reports/MedidaTexto.h"
#include "platform/reports/PintarInforme.h"
#include "platform/text/Formato.h"

using namespace tramonta;

namespace
{

constexpr double kPpp = 96;

struct Columna {
    const char* nombre;
    double left, width;
    const char* col;
    const char* formato;
};
const Columna kColumnas[] = {{"Field1", 0, 1350, "Caja", ""},
                             {"Field2", 1440, 540, "Serie", ""},
                             {"Field3", 2070, 630, "Numero", ""},
                             {"Field4", 2790, 1350, "Fecha", "dd-MMM-yyyy HH:MM"},
                             {"Field5", 4230, 4410, "Cliente", ""},
                             {"Field6", 8730, 900, "IdUsuario", ""},
                             {"Field7", 9720, 1080, "TOTAL", "#,##0.00"}};

// The collections report's shape: a group per register, seven 7-point fields, sums, page n of m.
class Reporte : public Informe
{
public:
    explicit Reporte(const TablaDatos& t) : Informe(QStringLiteral("Bench"))
    {
        Origen = [&t] { return t; };
        Margenes = {360, 360, 360, 360};
        Seccion& gh =
            AgregarGrupo(QStringLiteral("ghAgrupa"), QStringLiteral("gfAgrupa"), QStringLiteral("CAJA"));
        gh.Height = 300;
        gh.AgregarCampo(QStringLiteral("fAgrupa"), 1440, 0, 9360, 270, QStringLiteral("Caja"));
        Detail.Height = 200;
        for (const Columna& c : kColumnas) {
            Campo& f = Detail.AgregarCampo(QString::fromLatin1(c.nombre), c.left, 0, c.width, 180,
                                           QString::fromLatin1(c.col), QString::fromLatin1(c.formato));
            f.Font.tamano = 7;
            f.WordWrap = false;
        }
        Campo& s = Pie(gh).AgregarCampo(QStringLiteral("Field8"), 9720, 90, 1080, 180,
                                        QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        s.SummaryType = Campo::Resumen::SumaGrupo;
        Pie(gh).Height = 345;
        PageFooter.Height = 600;
        PageFooter.AgregarCampo(QStringLiteral("Field11"), 9540, 450, 450, 180).SummaryType =
            Campo::Resumen::NumeroPagina;
        PageFooter.AgregarCampo(QStringLiteral("Field12"), 10350, 450, 450, 180).SummaryType =
            Campo::Resumen::TotalPaginas;
    }
    void DetailBeforePrint() override
    {
        gris_ = !gris_;
        Detail.BackColor = gris_ ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white);
    }

private:
    bool gris_ = false;
};

const TablaDatos& tabla(int cuantas)
{
    return bench::FacturasCobradasGuardadas(cuantas, "A", "Caja");
}

// What the bare loop draws: the report's sections as bands of texts over an optional fill, each
// text at its place in its band, in the report's fonts. Built once from the rows, outside the timing.
struct TextoBanda {
    double x, y; // twips from the band's left margin and top
    QString texto;
    int fuente; // 0: the 7-point detail letter, 1: the 10-point letter
};
struct BandaCruda {
    double alto;
    QColor fondo; // invalid: none
    std::vector<TextoBanda> textos;
};
struct DibujoCrudo {
    std::vector<BandaCruda> bandas;
    int paginas = 0;
    int textos = 0;
    int rellenos = 0;
};

constexpr double kArriba = 360, kIzquierda = 360, kAnchoCuerpo = 12240 - 720, kAltoPapel = 15840;
constexpr double kAltoPie = 600, kCuerpoAbajo = kAltoPapel - 360 - kAltoPie;

// The report's page breaks: a band that does not fit below what the page holds starts a new page.
// `banda(b, y, primera)` gets each band, where it goes and whether it opens a page.
template <class F> int paginar(const std::vector<BandaCruda>& bandas, F&& banda)
{
    int paginas = 1;
    double y = kArriba;
    bool primera = true;
    for (const BandaCruda& b : bandas) {
        if (y + b.alto > kCuerpoAbajo && y > kArriba) {
            ++paginas;
            y = kArriba;
            primera = true;
        }
        banda(b, y, primera);
        primera = false;
        y += b.alto;
    }
    return paginas;
}

// The same rows, texts and pages as the report: a header per register with its name, the rows in
// alternate fills with their seven texts, a footer per register with its sum, and on each page's
// foot its number and the page count. Every text is formatted beforehand.
const DibujoCrudo& dibujoCrudo(int filas)
{
    static std::map<int, DibujoCrudo> dibujos;
    auto d = dibujos.find(filas);
    if (d != dibujos.end())
        return d->second;
    DibujoCrudo r;
    const TablaDatos& t = tabla(filas);
    const QString formatoTotal = QString::fromLatin1(kColumnas[6].formato);
    Decimal suma;
    bool gris = false;
    for (int i = 0; i < t.Filas(); ++i) {
        const QString caja = t.Valor(i, 0).texto;
        if (i == 0 || caja != t.Valor(i - 1, 0).texto) {
            r.bandas.push_back({300, QColor(), {{1440, 0, caja, 1}}});
            suma = Decimal();
        }
        gris = !gris;
        const QStringList f{t.Valor(i, 0).texto,
                            t.Valor(i, 1).texto,
                            t.Valor(i, 2).numero.qtextoVB(),
                            Formato(t.Valor(i, 3).fecha, QString::fromLatin1(kColumnas[3].formato)),
                            t.Valor(i, 4).texto,
                            t.Valor(i, 5).texto,
                            Formato(t.Valor(i, 6).numero, formatoTotal)};
        BandaCruda b{200, gris ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white), {}};
        for (int c = 0; c < 7; ++c)
            b.textos.push_back({kColumnas[c].left, 0, f[c], 0});
        r.bandas.push_back(std::move(b));
        suma += t.Valor(i, 6).numero;
        if (i + 1 == t.Filas() || t.Valor(i + 1, 0).texto != caja)
            r.bandas.push_back({345, QColor(), {{9720, 90, Formato(suma, formatoTotal), 1}}});
    }
    r.paginas = paginar(r.bandas, [](const BandaCruda&, double, bool) {});
    for (const BandaCruda& b : r.bandas) {
        r.textos += static_cast<int>(b.textos.size());
        r.rellenos += b.fondo.isValid() ? 1 : 0;
    }
    r.textos += 2 * r.paginas;
    return dibujos.emplace(filas, std::move(r)).first->second;
}

// How many pages, texts and fills the report placed, to be set beside the bare loop's.
void contar(benchmark::State& st, const Informe& r)
{
    double textos = 0, rellenos = 0;
    for (const Pagina& p : r.Pages())
        for (const Elemento& e : p.elementos) {
            textos += e.clase == Elemento::Clase::Texto && !e.lineas.empty() ? 1 : 0;
            rellenos += e.clase == Elemento::Clase::Fondo || e.fondo.isValid() ? 1 : 0;
        }
    st.counters["paginas"] = static_cast<double>(r.Pages().size());
    st.counters["textos"] = textos;
    st.counters["rellenos"] = rellenos;
}

void Maquetar(benchmark::State& st)
{
    Reporte r(tabla(static_cast<int>(st.range(0))));
    for (auto _ : st) {
        r.Run();
        benchmark::DoNotOptimize(r.Pages().size());
    }
    contar(st, r);
}

void MaquetarYPintar(benchmark::State& st)
{
    Reporte r(tabla(static_cast<int>(st.range(0))));
    for (auto _ : st) {
        r.Run();
        for (const Pagina& p : r.Pages())
            benchmark::DoNotOptimize(ImagenPagina(p, kPpp).constBits());
    }
    contar(st, r);
}

// The same bands drawn with a bare QPainter, page after page on pictures of the same size and
// resolution, each picture dropped when its page is done as the report's are.
void QPainterCrudo(benchmark::State& st)
{
    const DibujoCrudo& d = dibujoCrudo(static_cast<int>(st.range(0)));
    const double k = kPpp / 1440.0;
    const QFont fuentes[] = {MedidaTexto::De({QStringLiteral("Arial"), 7, false, false}).fuente.fuente,
                             MedidaTexto::De({QStringLiteral("Arial"), 10, false, false}).fuente.fuente};
    const QString total = QString::number(d.paginas);
    for (auto _ : st) {
        std::unique_ptr<QImage> img;
        std::unique_ptr<QPainter> p;
        double ascensos[2] = {0, 0};
        int fuente = -1;
        int pagina = 0;
        auto letra = [&](int f) {
            if (f != fuente) {
                p->setFont(fuentes[f]);
                fuente = f;
            }
        };
        auto cerrar = [&] {
            letra(1);
            const double y = (kCuerpoAbajo + 450) * k + ascensos[1];
            p->drawText(QPointF((kIzquierda + 9540) * k, y), QString::number(pagina));
            p->drawText(QPointF((kIzquierda + 10350) * k, y), total);
            p.reset();
            benchmark::DoNotOptimize(img->constBits());
        };
        paginar(d.bandas, [&](const BandaCruda& b, double y, bool primera) {
            if (primera) {
                if (p)
                    cerrar();
                ++pagina;
                img =
                    std::make_unique<QImage>(qRound(12240 * k), qRound(kAltoPapel * k), QImage::Format_RGB32);
                img->setDotsPerMeterX(qRound(kPpp / 0.0254));
                img->setDotsPerMeterY(qRound(kPpp / 0.0254));
                img->fill(Qt::white);
                p = std::make_unique<QPainter>(img.get());
                for (int f = 0; f < 2; ++f)
                    ascensos[f] = QFontMetricsF(fuentes[f], img.get()).ascent();
                fuente = -1;
            }
            if (b.fondo.isValid())
                p->fillRect(QRectF(kIzquierda * k, y * k, kAnchoCuerpo * k, b.alto * k), b.fondo);
            for (const TextoBanda& t : b.textos) {
                letra(t.fuente);
                p->drawText(QPointF((kIzquierda + t.x) * k, (y + t.y) * k + ascensos[t.fuente]), t.texto);
            }
        });
        cerrar();
    }
    st.counters["paginas"] = d.paginas;
    st.counters["textos"] = d.textos;
    st.counters["rellenos"] = d.rellenos;
}

} // namespace

BENCHMARK(Maquetar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MaquetarYPintar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterCrudo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    for (const char* n : {"10000", "100000"}) {
        const std::string filas = n, texto = filas == "10000" ? "10,000 rows" : "100,000 rows";
        razones.Agregar("Maquetar/" + filas, "QPainterCrudo/" + filas, texto + ": layout / bare QPainter");
        razones.Agregar("MaquetarYPintar/" + filas, "QPainterCrudo/" + filas,
                        texto + ": layout+paint / bare QPainter", 1.3);
    }
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
