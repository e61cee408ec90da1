// An invoice with more lines than its pre-printed form holds, printed on the PDF printer and read
// back: the lines that do not fit in a form's lines area go on on the next forms, each line whole on one page
// and in order, every value once, and the totals once, on the last form, where their positions fall.
#include <cmath>
#include <map>

#include "FormasPruebas.h"
#include "PalabrasDeForma.h"
#include "collection_outputs/FormatosMatriz.h"
#include "shell/Presentacion.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{
namespace
{

struct CasoLargo {
    const char* nombre;
    LayoutMatriz layout;
    const char* serie;
    double largo; // inches
    int lineas;
    int paginas;
    const char* prefijo; // before each unit price and line amount
    bool rotulosTotales; // the form prints "SUB TOTAL:" and its kin
};

void PrintTo(const CasoLargo& c, std::ostream* os)
{
    *os << c.nombre;
}

// Line i (from 1): a code, an article and amounts that no other line prints.
FacturaPrueba facturaLarga(const QString& serie, int lineas)
{
    FacturaPrueba f = FacturaD(serie, QStringLiteral("N"));
    const Campos modelo = f.lineas.front();
    f.lineas.clear();
    for (int i = 1; i <= lineas; ++i) {
        Campos l = modelo;
        l["Cantidad"] = Decimal(i);
        l["Factor"] = Decimal(1);
        l["IdArticulo"] = QStringLiteral("C-%1").arg(i, 3, 10, QLatin1Char('0'));
        l["Articulo"] = QStringLiteral("ARTICULO-%1").arg(i, 3, 10, QLatin1Char('0'));
        l["Presentacion"] = QStringLiteral("UNIDAD");
        l["PSImpuesto"] = D("1000.1234") + Decimal(i);
        l["SImpuesto"] = D("0.50") + Decimal(100 * i);
        // Every other row exempt, so that format 37's taxed and exempt boxes differ from the subtotal.
        l["tImpuesto"] = i % 2 == 0 ? D("0.13") : Decimal();
        f.lineas.push_back(l);
    }
    return f;
}

class LongForm : public PruebaForma, public ::testing::WithParamInterface<CasoLargo>
{
};

// The words of one printed row: those of page `pagina` whose baseline is that of `ancla`.
QStringList palabrasDeFila(const TextoPdf& t, const PalabraPdf& ancla)
{
    std::map<double, QString> fila;
    for (const PalabraPdf& w : t.palabras)
        if (w.pagina == ancla.pagina && std::abs(w.caja.bottom() - ancla.caja.bottom()) < 1.5)
            fila[w.caja.left()] = w.texto;
    QStringList r;
    for (const auto& [x, texto] : fila)
        r << texto;
    return r;
}

TEST_P(LongForm, SpendsWholeFormsWithEveryLineOnceAndTheTotalsOnce)
{
    const CasoLargo& c = GetParam();
    const ImpresorasPdf salida;
    const QString serie = QString::fromLatin1(c.serie);
    Ini(QStringLiteral("[%1]\nPRNFACTURAS=PDF\n").arg(serie).toUtf8());
    const FacturaPrueba factura = facturaLarga(serie, c.lineas);
    Responder(QStringLiteral("D"), factura);
    Cobro();
    ASSERT_TRUE(c.layout(serie, 1507, c.largo));
    EXPECT_TRUE(cajas.Mostradas().empty());

    const QStringList pdfs = salida.Archivos();
    ASSERT_EQ(pdfs.size(), 1);
    const TextoPdf t = LeerTextoPdf(pdfs.first());
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    ASSERT_EQ(t.paginas.size(), c.paginas);
    for (const QSizeF& p : t.paginas)
        EXPECT_NEAR(p.height(), c.largo * 72, 0.5);
    for (const PalabraPdf& w : t.palabras) {
        EXPECT_GE(w.caja.top(), -0.5) << w.texto.toStdString();
        EXPECT_LE(w.caja.bottom(), t.paginas[w.pagina].height() + 0.5) << w.texto.toStdString();
    }

    // Each row of the invoice: once, whole on one baseline of one page, after the row before it.
    const QString prefijo = QString::fromLatin1(c.prefijo).trimmed();
    Decimal subtotal, impuesto;
    std::pair<int, double> anterior{-1, 0};
    for (int i = 1; i <= c.lineas; ++i) {
        const Campos& fila = factura.lineas[size_t(i - 1)];
        SCOPED_TRACE(i);
        const QString codigo = fila["IdArticulo"].aTexto();
        const auto hallados = PalabrasIguales(t, codigo);
        ASSERT_EQ(hallados.size(), 1u);
        const PalabraPdf& ancla = *hallados.front();
        const std::pair<int, double> donde{ancla.pagina, ancla.caja.bottom()};
        EXPECT_GT(donde, anterior);
        anterior = donde;
        const QString importe = FormatoImporte(fila["SImpuesto"].aDecimal());
        const QStringList esperada{FormatoImporte(fila["Cantidad"].aDecimal()),
                                   codigo,
                                   fila["Articulo"].aTexto(),
                                   fila["Presentacion"].aTexto(),
                                   prefijo,
                                   Formato(fila["PSImpuesto"].aDecimal(), QStringLiteral("##,##0.0000")),
                                   prefijo,
                                   importe};
        EXPECT_EQ(palabrasDeFila(t, ancla), esperada);
        EXPECT_EQ(PalabrasIguales(t, importe).size(), 1u) << importe.toStdString();
        subtotal += fila["SImpuesto"].aDecimal();
        impuesto += fila["tImpuesto"].aDecimal();
    }
    EXPECT_EQ(anterior.first, c.paginas - 1);

    // The totals: the sums of the rows, each once, on the last form.
    const int ultima = c.paginas - 1;
    for (const Decimal& suma : {subtotal, impuesto, subtotal + impuesto}) {
        const auto hallados = PalabrasIguales(t, FormatoImporte(suma));
        ASSERT_EQ(hallados.size(), 1u) << FormatoImporte(suma).toStdString();
        EXPECT_EQ(hallados.front()->pagina, ultima);
    }
    const auto letras = PalabrasIguales(t, QStringLiteral("LEMPIRAS"));
    ASSERT_EQ(letras.size(), 1u);
    EXPECT_EQ(letras.front()->pagina, ultima);
    if (c.rotulosTotales) {
        for (const char* rotulo : {"SUB", "I.S.V...:", "TOTAL....:"}) {
            const auto hallados = PalabrasIguales(t, QString::fromLatin1(rotulo));
            ASSERT_EQ(hallados.size(), 1u) << rotulo;
            EXPECT_EQ(hallados.front()->pagina, ultima);
        }
    }
    // The header on every form, where the first has it.
    const auto cliente = PalabrasIguales(t, QStringLiteral("MARTILLO"));
    ASSERT_EQ(int(cliente.size()), c.paginas);
    for (int p = 0; p < c.paginas; ++p) {
        EXPECT_EQ(cliente[size_t(p)]->pagina, p);
        EXPECT_NEAR(cliente[size_t(p)]->caja.bottom(), cliente.front()->caja.bottom(), 0.5);
    }
}

// Each form's lines end by the first field below them: format 11's rows from 9.1 cm, 0.4 apart, by
// its subtotal at 22 cm, 32 a form; format 37's from 8.5 cm by its delivery block at 19, 26 (and its
// positions carry the offsets themselves). The 5.5-inch form of format 35 holds 11 rows from 5 cm,
// 0.3 apart, by its subtotal at 8.3.
INSTANTIATE_TEST_SUITE_P(
    Forms, LongForm,
    ::testing::Values(CasoLargo{"Format11", ImprimirFormato11, "FM11", 11, 52, 2, "Lps. ", true},
                      CasoLargo{"Format35", ImprimirFormato35, "FM35", 5.5, 32, 3, "Lps. ", true},
                      CasoLargo{"Format37", ImprimirFormato37, "FM37", 11, 52, 2, "L. ", false},
                      CasoLargo{"Format11FourForms", ImprimirFormato11, "FM11", 11, 120, 4, "Lps. ", true}),
    [](const ::testing::TestParamInfo<CasoLargo>& i) { return std::string(i.param.nombre); });

// Painted beside their transcript, the long forms of formats 11 and 35 read back whole, with no two
// texts overlapping and nothing beyond the paper.
class LongFormPainted : public PruebaForma
{
};

TEST_F(LongFormPainted, FormsElevenAndThirtyFivePrintWholeWithoutOverlaps)
{
    const struct {
        LayoutMatriz layout;
        const char* serie;
        double largo;
        int lineas;
        int formas;
    } casos[] = {{ImprimirFormato11, "FM11", 11, 52, 2}, {ImprimirFormato35, "FM35", 5.5, 32, 3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.serie);
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
        impresora.PintarEnPdf();
        const QString serie = QString::fromLatin1(c.serie);
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=EPSON FX-890\n").arg(serie).toUtf8());
        Responder(QStringLiteral("D"), facturaLarga(serie, c.lineas));
        Cobro();
        ASSERT_TRUE(c.layout(serie, 1507, c.largo));
        EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("pagina nueva")).size(), c.formas - 1);
        EXPECT_TRUE(impresora.PaginasFieles());
        Pantallas::descargarTodas();
    }
}

} // namespace
} // namespace tramonta::pruebas
