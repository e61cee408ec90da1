// Each dot-matrix form printed on the PDF printer with as many lines as one form's lines area holds,
// one more, and twice as many and one more, read back from the painted PDF: no item word comes within
// a row's height of any other field, every line prints once and whole (its wrapped rows, price and
// amount) on one form, each continuation starts where the first form's lines start under the header
// printed again, and the totals, the amount in words and the delivery block print once, on the last
// form, equal to the lines printed.
// Then the long texts of a row: a description or a customer name stops a blank before the next field.
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "FormasPruebas.h"
#include "PalabrasDeForma.h"
#include "collection_outputs/FormatosMatriz.h"
#include "shell/Presentacion.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{
namespace
{

constexpr double PuntosPorCm = 72 / 2.54;

// Which price of the row the form prints.
enum class PrecioForma { SinImpuestoPorUnidad, FinalMenosImpuesto, Final };

struct CasoArea {
    const char* nombre;
    LayoutMatriz layout;
    const char* serie;
    const char* opcion;
    double largo;       // inches
    int porForma;       // lines one form's area holds
    double paso;        // cm between rows
    int filas;          // rows one line takes
    const char* moneda; // before the price and the amount; "" none
    PrecioForma precio;
    bool importeEsValor; // the line amount is `Valor` (else `SImpuesto`)
    bool impuesto;       // the form prints the tax and subtotal plus tax
    int vecesSubtotal;   // how many times the subtotal's figure prints
    int vecesTotal;      // and subtotal plus tax
    bool entrega;        // the delivery block prints below the lines
    int otraCantidad;    // a further count of lines to print; 0 none

    friend void PrintTo(const CasoArea& c, std::ostream* os) { *os << c.nombre; }
};

QString numeroLinea(int i)
{
    return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Line i (from 1): a code, an article of 40 characters and a presentation that no other line
// prints, so that format 19's description wraps with the presentation on its second row, and
// prices and amounts that are the line's own.
FacturaPrueba facturaDeArea(const CasoArea& c, int lineas)
{
    const QString serie = QString::fromLatin1(c.serie);
    const bool d = QString::fromLatin1(c.opcion) == u"D";
    FacturaPrueba f = d ? FacturaD(serie, QStringLiteral("N")) : FacturaO(serie);
    const Campos modelo = f.lineas.front();
    f.lineas.clear();
    for (int i = 1; i <= lineas; ++i) {
        Campos l = modelo;
        l["Cantidad"] = Decimal(i);
        l["IdArticulo"] = QStringLiteral("C-") + numeroLinea(i);
        l["Articulo"] =
            QStringLiteral("ARTICULO-") + numeroLinea(i) + QStringLiteral(" CON NOMBRE LARGO DE PRUEBAS");
        l["Presentacion"] = QStringLiteral("PRES-") + numeroLinea(i);
        l["PSImpuesto"] = D("1000.1234") + Decimal(i);
        l["Precio_Final"] = D("2000.6234") + Decimal(i);
        l["Impuesto"] = D("0.50");
        l["SImpuesto"] = D("0.50") + Decimal(100 * i);
        l["Valor"] = D("0.25") + Decimal(100 * i);
        // Every other line taxed, so that the taxed and untaxed boxes differ from the subtotal.
        l["tImpuesto"] = i % 2 == 0 ? D("0.13") : Decimal();
        if (d) {
            l["Factor"] = Decimal(1);
            l["Base"] = QStringLiteral("UNIDAD");
            l["Tipo"] = QStringLiteral("UNIDAD");
        }
        f.lineas.push_back(l);
    }
    return f;
}

QString precioDeLaForma(const CasoArea& c, const Campos& l)
{
    Decimal p;
    switch (c.precio) {
    case PrecioForma::SinImpuestoPorUnidad:
        p = l["PSImpuesto"].aDecimal();
        break;
    case PrecioForma::FinalMenosImpuesto:
        p = l["Precio_Final"].aDecimal() - l["Impuesto"].aDecimal();
        break;
    case PrecioForma::Final:
        p = l["Precio_Final"].aDecimal();
        break;
    }
    return Formato(p, QStringLiteral("##,##0.0000"));
}

Decimal importeDe(const CasoArea& c, const Campos& l)
{
    return (c.importeEsValor ? l["Valor"] : l["SImpuesto"]).aDecimal();
}

// The words the line prints, sorted.
QStringList palabrasDeLinea(const CasoArea& c, const Campos& l)
{
    QStringList r{FormatoImporte(l["Cantidad"].aDecimal()), l["IdArticulo"].aTexto()};
    r += l["Articulo"].aTexto().split(u' ', Qt::SkipEmptyParts);
    r << l["Presentacion"].aTexto() << precioDeLaForma(c, l) << FormatoImporte(importeDe(c, l));
    const QString moneda = QString::fromLatin1(c.moneda);
    if (!moneda.isEmpty())
        r << moneda << moneda;
    r.sort();
    return r;
}

Decimal leerImporte(const QString& texto)
{
    const auto d = Decimal::leer(QString(texto).remove(u','));
    return d ? *d : Decimal(-1);
}

class FormLinesArea : public PruebaForma, public ::testing::WithParamInterface<CasoArea>
{
protected:
    // Prints `lineas` lines and checks the painted PDF.
    void comprobar(int lineas)
    {
        const CasoArea& c = GetParam();
        SCOPED_TRACE(::testing::Message() << lineas << " lines");
        const ImpresorasPdf salida;
        const QString serie = QString::fromLatin1(c.serie);
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=PDF\n").arg(serie).toUtf8());
        const FacturaPrueba factura = facturaDeArea(c, lineas);
        Responder(QString::fromLatin1(c.opcion), factura);
        Cobro();
        ASSERT_TRUE(c.layout(serie, 1507, c.largo));
        EXPECT_TRUE(cajas.Mostradas().empty());
        Pantallas::descargarTodas();

        const QStringList pdfs = salida.Archivos();
        ASSERT_EQ(pdfs.size(), 1);
        const TextoPdf t = LeerTextoPdf(pdfs.first());
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        EXPECT_EQ(t.paginas.size(), (lineas + c.porForma - 1) / c.porForma);
        const int formas = int(t.paginas.size());
        const int ultima = formas - 1;
        for (const QSizeF& p : t.paginas)
            EXPECT_NEAR(p.height(), c.largo * 72, 0.5);
        for (const PalabraPdf& w : t.palabras) {
            EXPECT_GE(w.caja.top(), -0.5) << w.texto.toStdString();
            EXPECT_LE(w.caja.bottom(), t.paginas[w.pagina].height() + 0.5) << w.texto.toStdString();
        }

        const double fila = c.paso * PuntosPorCm;
        // The baselines of every line's rows, by page; a word within a point of one is on that row.
        std::vector<std::vector<double>> filasDeLineas(static_cast<size_t>(formas));
        auto enFila = [](const PalabraPdf& w, int pagina, double base) {
            return w.pagina == pagina && std::abs(w.caja.bottom() - base) < 1;
        };

        Decimal sumaImpresa, impuesto;
        std::pair<int, double> anterior{-1, 0};
        std::vector<double> primeraDeForma(size_t(formas), -1);
        for (int i = 1; i <= lineas; ++i) {
            SCOPED_TRACE(i);
            const Campos& l = factura.lineas[size_t(i - 1)];
            const auto codigo = PalabrasIguales(t, l["IdArticulo"].aTexto());
            ASSERT_EQ(codigo.size(), 1u);
            const int pagina = codigo.front()->pagina;
            const double base = codigo.front()->caja.bottom();
            EXPECT_GT(std::make_pair(pagina, base), anterior);
            anterior = {pagina, base};
            if (primeraDeForma[size_t(pagina)] < 0)
                primeraDeForma[size_t(pagina)] = base;

            // Every word of the line on its rows of that page; its price and amount once in the PDF.
            QStringList leidas;
            const PalabraPdf* derecha = nullptr;
            for (int r = 0; r < c.filas; ++r) {
                const double b = base + r * fila;
                filasDeLineas[size_t(pagina)].push_back(b);
                for (const PalabraPdf& w : t.palabras) {
                    if (!enFila(w, pagina, b))
                        continue;
                    leidas << w.texto;
                    if (!derecha || w.caja.right() > derecha->caja.right())
                        derecha = &w;
                }
            }
            leidas.sort();
            EXPECT_EQ(leidas, palabrasDeLinea(c, l));
            EXPECT_EQ(PalabrasIguales(t, precioDeLaForma(c, l)).size(), 1u);
            EXPECT_EQ(PalabrasIguales(t, FormatoImporte(importeDe(c, l))).size(), 1u);
            // The amount is the line's rightmost word: summed as printed.
            ASSERT_NE(derecha, nullptr);
            sumaImpresa += leerImporte(derecha->texto);
            impuesto += l["tImpuesto"].aDecimal();
        }
        // Each continuation starts where the first form's lines start.
        for (int p = 1; p < formas; ++p)
            EXPECT_NEAR(primeraDeForma[size_t(p)], primeraDeForma[0], 0.5) << "form " << p + 1;

        // No other word within a row's height of a line's row.
        for (const PalabraPdf& w : t.palabras) {
            const auto& bases = filasDeLineas[size_t(w.pagina)];
            const bool deLinea =
                std::any_of(bases.begin(), bases.end(), [&](double b) { return enFila(w, w.pagina, b); });
            if (deLinea)
                continue;
            for (double b : bases)
                EXPECT_GE(std::abs(w.caja.bottom() - b), fila - 0.5)
                    << w.texto.toStdString() << " on form " << w.pagina + 1;
        }

        // The totals: as the printed lines add up, each once, on the last form.
        Decimal suma;
        for (const Campos& l : factura.lineas)
            suma += importeDe(c, l);
        EXPECT_EQ(sumaImpresa, suma);
        auto enUltima = [&](const QString& texto, int veces) {
            const auto hallados = PalabrasIguales(t, texto);
            EXPECT_EQ(int(hallados.size()), veces) << texto.toStdString();
            for (const PalabraPdf* w : hallados)
                EXPECT_EQ(w->pagina, ultima) << texto.toStdString();
        };
        enUltima(FormatoImporte(sumaImpresa), c.vecesSubtotal);
        if (c.impuesto) {
            enUltima(FormatoImporte(impuesto), 1);
            enUltima(FormatoImporte(sumaImpresa + impuesto), c.vecesTotal);
        }
        int letras = 0;
        for (const PalabraPdf& w : t.palabras) {
            if (w.texto.endsWith(QLatin1String("/100"))) {
                ++letras;
                EXPECT_EQ(w.pagina, ultima);
            }
        }
        EXPECT_EQ(letras, 1);
        if (c.entrega)
            enUltima(QStringLiteral("INSTRUCCIONES:"), 1);
        // Every form names its invoice and customer: the header once on each, where the first has it.
        const auto cliente =
            PalabrasIguales(t, QString::fromLatin1(c.opcion) == u"D" ? QStringLiteral("MARTILLO")
                                                                     : QStringLiteral("ESPERANZA"));
        ASSERT_EQ(int(cliente.size()), formas);
        for (int p = 0; p < formas; ++p) {
            EXPECT_EQ(cliente[size_t(p)]->pagina, p);
            EXPECT_NEAR(cliente[size_t(p)]->caja.bottom(), cliente.front()->caja.bottom(), 0.5);
        }
    }
};

TEST_P(FormLinesArea, LinesStayInTheirAreaAndTheTotalsPrintOnceOnTheLastForm)
{
    const CasoArea& c = GetParam();
    for (int lineas : {c.porForma, c.porForma + 1, 2 * c.porForma + 1, c.otraCantidad}) {
        if (lineas > 0)
            comprobar(lineas);
    }
}

// The lines one form holds: each line ends by the first field printed below the lines (format 11's
// subtotal at 22 cm, lines from 9.1, 0.4 apart: 32; format 35's subtotal at 8.3, from 5.0, 0.3
// apart: 11; format 37's delivery block at 19, from 8.5: 26; format 38's from 8.7: 25; format 15's
// subtotal at 13.3, from 8.2: 12; format 25's subtotal at 15.3, two rows from 5.4: 12; format 19's
// subtotal at 22.2, from 8.1, these lines wrapping to two rows: 17; the receipt-style layout's
// subtotal at 24, two rows from 8.0: 20).
INSTANTIATE_TEST_SUITE_P(
    Forms, FormLinesArea,
    ::testing::Values(CasoArea{"Format11", ImprimirFormato11, "FM11", "D", 11, 32, 0.4, 1, "Lps.",
                               PrecioForma::SinImpuestoPorUnidad, false, true, 1, 1, false, 0},
                      CasoArea{"Format35", ImprimirFormato35, "FM35", "D", 5.5, 11, 0.3, 1, "Lps.",
                               PrecioForma::SinImpuestoPorUnidad, false, true, 1, 1, false, 0},
                      CasoArea{"Format37", ImprimirFormato37, "FM37", "D", 11, 26, 0.4, 1, "L.",
                               PrecioForma::SinImpuestoPorUnidad, false, true, 1, 1, true, 0},
                      CasoArea{"Format38", ImprimirFormato38, "FM38", "D", 11, 25, 0.4, 1, "L.",
                               PrecioForma::SinImpuestoPorUnidad, false, true, 1, 1, true, 0},
                      CasoArea{"Format15", ImprimirFormato15, "FM15", "O", 7, 12, 0.4, 1, "",
                               PrecioForma::FinalMenosImpuesto, false, true, 1, 2, false, 0},
                      CasoArea{"Format25", ImprimirFormato25, "FM25", "O", 7.5, 12, 0.4, 2, "",
                               PrecioForma::Final, true, false, 2, 0, false, 0},
                      CasoArea{"Format19", ImprimirFormato19, "FM19", "D", 11, 17, 0.4, 2, "C$.",
                               PrecioForma::FinalMenosImpuesto, false, true, 1, 1, true, 60},
                      CasoArea{"ReceiptStyle", ImprimirFormatoPOS, "FM11", "D", 11, 20, 0.4, 2, "",
                               PrecioForma::SinImpuestoPorUnidad, false, true, 1, 1, false, 0}),
    [](const ::testing::TestParamInfo<CasoArea>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- long texts of a row

struct CasoCorte {
    const char* nombre;
    LayoutMatriz layout;
    const char* serie;
    const char* opcion;
    const char* desglose;
    const char* columna; // the column given the long text
    bool encabezado;     // a header column (else the first line's)
    const char* donde;   // where the field prints, as the transcript writes it
    int caracteres;      // how many characters end a blank before the next field
};

class LongRowText : public PruebaForma
{
};

// 100 characters in words of 11 ("LARGO-0001 LARGO-0002 ..."), and the 77 after which format 11
// printed "UNIDADLps." with no blank.
TEST_F(LongRowText, ALongTextStopsABlankBeforeTheNextFieldOfItsRow)
{
    QString cien;
    for (int i = 1; cien.size() < 100; ++i)
        cien += QStringLiteral("LARGO-%1 ").arg(i, 4, 10, QLatin1Char('0'));
    cien.truncate(100);
    const QString setentaYSiete = QString(71, u'D') + QStringLiteral("UNIDAD");

    // Character width 0.127 cm: (next field - field) / 0.127, whole, less the blank.
    const CasoCorte casos[] = {
        {"format 11, description before the price at 14.8", ImprimirFormato11, "FM11", "D", "N", "Articulo",
         false, "5,9.1", 76},
        {"format 11 in base units, description at 6", ImprimirFormato11, "FM11", "D", "S", "Articulo", false,
         "6,9.1", 68},
        {"format 35, price at 14.6", ImprimirFormato35, "FM35", "D", "N", "Articulo", false, "5,5", 74},
        {"format 35 in base units, description at 5.8", ImprimirFormato35, "FM35", "D", "S", "Articulo",
         false, "5.8,5", 68},
        {"format 37, description at 5.5, price at 14.3", ImprimirFormato37, "FM37", "D", "N", "Articulo",
         false, "5.5,8.5", 68},
        {"format 37 in base units", ImprimirFormato37, "FM37", "D", "S", "Articulo", false, "5.5,8.5", 68},
        {"format 38", ImprimirFormato38, "FM38", "D", "N", "Articulo", false, "5.5,8.7", 68},
        {"format 15, description at 5.8, price at 13.3", ImprimirFormato15, "FM15", "O", "", "Articulo",
         false, "5.8,8.2", 58},
        {"format 25, presentation at 3, price at 11", ImprimirFormato25, "FM25", "O", "", "Presentacion",
         false, "3,5.8", 61},
        {"receipt style, article at 9.3, price at 15.5", ImprimirFormatoPOS, "FM11", "D", "N", "Articulo",
         false, "9.3,8", 47},
        {"format 37, customer name at 1, due date at 11.1", ImprimirFormato37, "FM37", "D", "N", "tNombre",
         true, "1,3.6", 78},
        {"format 38, customer name at 1.1, due date at 11.4", ImprimirFormato38, "FM38", "D", "N", "tNombre",
         true, "1.1,4", 80},
    };
    const std::vector<SolapeAdmitido> admitidos = {
        // The receipt-style form prints series and number at 17 cm in a font too wide for the paper.
        {QStringLiteral("FM11-"), QString(), "series and number at 17 cm in a wide font"},
        // Format 37's series and number, in the wide font at 5.5 cm, stand 0.2 cm above the name's row.
        {QStringLiteral("FM37-"), QStringLiteral("LARGO-"), "number at 5.5, 3.4 cm over the name at 3.6"},
        {QStringLiteral("FM37-"), QStringLiteral("DDD"), "number at 5.5, 3.4 cm over the name at 3.6"},
    };
    for (const CasoCorte& c : casos) {
        for (const QString& largo : {cien, setentaYSiete}) {
            SCOPED_TRACE(::testing::Message() << c.nombre << ", " << largo.size() << " characters");
            RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
            impresora.PintarEnPdf();
            const QString serie = QString::fromLatin1(c.serie);
            Ini(QStringLiteral("[%1]\nPRNFACTURAS=EPSON FX-890\n").arg(serie).toUtf8());
            const bool d = QString::fromLatin1(c.opcion) == u"D";
            FacturaPrueba f = d ? FacturaD(serie, QString::fromLatin1(c.desglose)) : FacturaO(serie);
            const QString columna = QString::fromLatin1(c.columna);
            if (c.encabezado)
                f.encabezado[columna] = largo;
            else
                f.lineas[0][columna] = largo;
            // The text the field prints: the description adds the presentation (or the base unit's
            // name) after the article.
            QString texto = largo;
            if (!c.encabezado && columna == u"Articulo" && c.layout != ImprimirFormatoPOS)
                texto +=
                    QStringLiteral(" ") +
                    f.lineas[0][QString::fromLatin1(c.desglose) == u"S" ? "Tipo" : "Presentacion"].aTexto();
            Responder(QString::fromLatin1(c.opcion), f);
            Cobro();
            ASSERT_TRUE(c.layout(serie, 1507, 11));
            const QStringList lineas = impresora.Lineas();
            const QString esperado = texto.left(std::min<qsizetype>(c.caracteres, texto.size()));
            EXPECT_EQ(Donde(lineas, esperado), QString::fromLatin1(c.donde)) << esperado.toStdString();
            EXPECT_TRUE(impresora.PaginasFieles(admitidos));
            Pantallas::descargarTodas();
        }
    }
}

// A form whose series names a printer that is not installed prints on the current one, and the
// cashier is told which printer was asked for and where the invoice went, as a ticket's is.
class FormPrinter : public PruebaForma
{
};

TEST_F(FormPrinter, AFormsPrinterThatIsNotInstalledIsToldAndTheFormPrintsOnTheCurrentOne)
{
    struct Caso {
        const char* nombre;
        bool (*layout)(const QString&, long long, double);
        const char* serie;
        const char* opcion;
    };
    const Caso casos[] = {
        {"format 11", ImprimirFormato11, "FM11", "D"}, {"format 35", ImprimirFormato35, "FM35", "D"},
        {"format 37", ImprimirFormato37, "FM37", "D"}, {"format 38", ImprimirFormato38, "FM38", "D"},
        {"format 15", ImprimirFormato15, "FM15", "O"}, {"format 25", ImprimirFormato25, "FM25", "O"},
        {"format 19", ImprimirFormato19, "FM19", "D"}, {"receipt style", ImprimirFormatoPOS, "FM11", "D"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        cajas.Olvidar();
        RecordingPrinter impresora({QStringLiteral("EPSON FX-890"), QStringLiteral("TM-T88")});
        ASSERT_TRUE(SeleccionarImpresora(QStringLiteral("EPSON FX-890")));
        const QString serie = QString::fromLatin1(c.serie);
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=NoExiste\n").arg(serie).toUtf8());
        const bool d = QString::fromLatin1(c.opcion) == u"D";
        Responder(QString::fromLatin1(c.opcion), d ? FacturaD(serie, QStringLiteral("N")) : FacturaO(serie));
        Cobro();
        ASSERT_TRUE(c.layout(serie, 1507, 11));
        const QString documento = QStringLiteral("Factura %1-1507").arg(serie);
        EXPECT_EQ(impresora.Lineas()
                      .filter(QStringLiteral("documento \"EPSON FX-890\" \"%1\"").arg(documento))
                      .size(),
                  1)
            << impresora.Transcripcion().toStdString();
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{QStringLiteral("Aviso: La impresora \"NoExiste\" (PRNFACTURAS de [%1]) no esta "
                                             "instalada; \"%2\" se imprime en la impresora \"EPSON FX-890\".")
                                  .arg(serie, documento)});
        Pantallas::descargarTodas();
    }
}

} // namespace
} // namespace tramonta::pruebas
