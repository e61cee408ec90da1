// Cost of a report of 10,000 and 100,000 detail rows through the report layer (layout alone, and
// layout plus painting every page) against a bare QPainter loop that draws the same rows' texts on
// pages of the same size. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Razones.h"
#include "platform/reports/Informe.h"
#include "platform/reports/MedidaTexto.h"
#include "platform/reports/PintarInforme.h"
#include "platform/text/Formato.h"

using namespace tramonta;

namespace
{

constexpr double kPpp = 96;

TablaDatos datos(int cuantas)
{
    std::vector<std::vector<Dato>> filas;
    filas.reserve(cuantas);
    for (int i = 0; i < cuantas; ++i)
        filas.push_back({Dato(QStringLiteral("CAJA %1").arg(i / 2500 + 1)), Dato("A"), Dato(1000 + i),
                         Dato(QDateTime(QDate(2024, 7, 30), QTime(8 + i % 10, i % 60))),
                         Dato(QStringLiteral("CLIENTE NUMERO %1").arg(i)), Dato("cajero1"),
                         Dato(Decimal::desdeMantisa(12345 + i * 7, 2))});
    return TablaDatos({"Caja", "Serie", "Numero", "Fecha", "Cliente", "IdUsuario", "TOTAL"},
                      std::move(filas));
}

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
    static std::map<int, TablaDatos> tablas;
    auto t = tablas.find(cuantas);
    if (t == tablas.end())
        t = tablas.emplace(cuantas, datos(cuantas)).first;
    return t->second;
}

void Maquetar(benchmark::State& st)
{
    Reporte r(tabla(static_cast<int>(st.range(0))));
    for (auto _ : st) {
        r.Run();
        benchmark::DoNotOptimize(r.Pages().size());
    }
    st.counters["paginas"] = static_cast<double>(r.Pages().size());
}

void MaquetarYPintar(benchmark::State& st)
{
    Reporte r(tabla(static_cast<int>(st.range(0))));
    for (auto _ : st) {
        r.Run();
        for (const Pagina& p : r.Pages())
            benchmark::DoNotOptimize(ImagenPagina(p, kPpp).constBits());
    }
}

// The same texts, formatted once beforehand, drawn row after row with a page every 70 rows.
void QPainterCrudo(benchmark::State& st)
{
    const int filas = static_cast<int>(st.range(0));
    const TablaDatos& t = tabla(filas);
    std::vector<QStringList> textos;
    for (int i = 0; i < t.Filas(); ++i) {
        QStringList f;
        f << t.Valor(i, 0).texto << t.Valor(i, 1).texto << t.Valor(i, 2).numero.qtextoVB()
          << Formato(t.Valor(i, 3).fecha, QStringLiteral("dd-MMM-yyyy HH:MM")) << t.Valor(i, 4).texto
          << t.Valor(i, 5).texto << Formato(t.Valor(i, 6).numero, QStringLiteral("#,##0.00"));
        textos.push_back(f);
    }
    const double k = kPpp / 1440.0;
    QFont fuente = MedidaTexto::De({QStringLiteral("Arial"), 7, false, false}).fuente.fuente;
    for (auto _ : st) {
        std::unique_ptr<QImage> img;
        std::unique_ptr<QPainter> p;
        for (int i = 0; i < filas; ++i) {
            if (i % 70 == 0) {
                p.reset();
                img = std::make_unique<QImage>(qRound(12240 * k), qRound(15840 * k), QImage::Format_RGB32);
                img->setDotsPerMeterX(qRound(kPpp / 0.0254));
                img->setDotsPerMeterY(qRound(kPpp / 0.0254));
                img->fill(Qt::white);
                p = std::make_unique<QPainter>(img.get());
                p->setFont(fuente);
            }
            const double y = (360 + (i % 70) * 200) * k;
            if (i % 2 == 0)
                p->fillRect(QRectF(360 * k, y, 11520 * k, 200 * k), QColor(0xC0, 0xC0, 0xC0));
            for (int c = 0; c < 7; ++c)
                p->drawText(QPointF((360 + kColumnas[c].left) * k, y + 10), textos[i][c]);
        }
        p.reset();
        benchmark::DoNotOptimize(img->constBits());
    }
}

} // namespace

BENCHMARK(Maquetar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MaquetarYPintar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterCrudo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    return razones.Imprimir() ? 0 : 1;
}
