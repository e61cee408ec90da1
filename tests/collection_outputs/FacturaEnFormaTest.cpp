// What each dot-matrix form says of its invoice, read back from the painted PDF: an invoice in another
// currency than the form's (the invoice's own, as the server holds it when it prints, whatever the
// pending list shows) under that currency's sign and name (the currency catalogue's), the header
// on every form a long invoice goes on to, long texts that end before the next field of their row
// (the amount in words going on below), a line without base units per presentation at the quantity
// sold, and format 37/38's unit clear of the article code.
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <set>

#include "FormasPruebas.h"
#include "PalabrasDeForma.h"
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"
#include "collections/frmMov_CobrosCon.h"
#include "shell/Presentacion.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{
namespace
{

constexpr double PuntosCm = 72 / 2.54;
// One character of "Draft 20cpi", and the depth of a row, in points.
constexpr double CaracterPt = 0.127 * PuntosCm;
constexpr double FilaPt = 0.4 * PuntosCm;

// The words of the row of `ancla`, left to right.
std::vector<const PalabraPdf*> filaDe(const TextoPdf& t, const PalabraPdf& ancla)
{
    std::vector<const PalabraPdf*> r;
    for (const PalabraPdf& w : t.palabras)
        if (w.pagina == ancla.pagina && std::abs(w.caja.bottom() - ancla.caja.bottom()) < 1)
            r.push_back(&w);
    std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->caja.left() < b->caja.left(); });
    return r;
}

// Every word of `campo` keeps a blank from every other word within a row's depth of it.
void comprobarDespejado(const TextoPdf& t, const std::vector<const PalabraPdf*>& campo, const char* que)
{
    for (const PalabraPdf* w : campo) {
        for (const PalabraPdf& v : t.palabras) {
            if (v.pagina != w->pagina || std::find(campo.begin(), campo.end(), &v) != campo.end())
                continue;
            if (std::abs(v.caja.bottom() - w->caja.bottom()) >= FilaPt - 0.5)
                continue;
            const bool antes = w->caja.right() + CaracterPt - 0.5 <= v.caja.left();
            const bool despues = v.caja.right() + CaracterPt - 0.5 <= w->caja.left();
            EXPECT_TRUE(antes || despues)
                << que << ": \"" << w->texto.toStdString() << "\" beside \"" << v.texto.toStdString() << "\"";
        }
    }
}

class FormaEnPdf : public PruebaForma
{
protected:
    // Prints with the PDF printer and reads the one document back.
    TextoPdf imprimir(LayoutMatriz layout, const QString& serie, const QString& opcion,
                      const FacturaPrueba& f, double largo = 11, const QByteArray& masIni = {})
    {
        const ImpresorasPdf salida;
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=PDF\n").arg(serie).toUtf8() + masIni);
        Responder(opcion, f);
        if (!CobroAbierto())
            Cobro();
        EXPECT_TRUE(layout(serie, 1507, largo));
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
        const QStringList pdfs = salida.Archivos();
        EXPECT_EQ(pdfs.size(), 1);
        if (pdfs.isEmpty())
            return {};
        TextoPdf t = LeerTextoPdf(pdfs.first());
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        return t;
    }

    // The same invoice painted beside its transcript: no text cut, overlapping or off the paper, but
    // for the receipt-style number, which its own position puts beyond the paper.
    ::testing::AssertionResult fiel(LayoutMatriz layout, const QString& serie, const QString& opcion,
                                    const FacturaPrueba& f, double largo = 11, const QByteArray& masIni = {})
    {
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
        impresora.PintarEnPdf();
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=EPSON FX-890\n").arg(serie).toUtf8() + masIni);
        Responder(opcion, f);
        if (!layout(serie, 1507, largo))
            return ::testing::AssertionFailure() << "not printed";
        return impresora.PaginasFieles(
            {{QStringLiteral("FM11-"), QString(), "series and number at 17 cm in a wide font"}});
    }
};

// ---------------------------------------------------------------- currency

struct CasoMoneda {
    const char* nombre;
    LayoutMatriz layout;
    const char* serie;
    QStringList locales; // the form's own sign and currency word, as its words read
    int signosPorLinea;  // how many amounts of a line carry the sign
    int signosTotales;   // and of the totals
    const char* palabra; // the currency word of a local invoice

    friend void PrintTo(const CasoMoneda& c, std::ostream* os) { *os << c.nombre; }
};

class ForeignCurrencyForm : public FormaEnPdf, public ::testing::WithParamInterface<CasoMoneda>
{
protected:
    // The pending orders of register 1 on screen, with PCA-1004 in `monedaLista` (or not shown at all
    // when it is empty: an order that reached the register after the list was read, opened by its
    // number), the collection screen on that order, and the invoice's print data in `monedaFactura`:
    // what the server holds when the invoice prints.
    void pedidoEn(const QString& monedaLista, const QString& monedaFactura)
    {
        const QDateTime hora(QDate(2024, 8, 5), QTime(9, 30));
        std::vector<Recordset::Fila> filas = {{Valor(""), Valor("PCA"), Valor(1003LL), Valor(hora),
                                               Valor("OTRO CLIENTE"), Valor("HNL"), Valor(D("10.00"))}};
        if (!monedaLista.isEmpty())
            filas.push_back({Valor(""), Valor("PCA"), Valor(1004LL), Valor(hora),
                             Valor("FERRETERIA EL MARTILLO"), Valor(monedaLista), Valor(D("1129.50"))});
        db.Responder("qorGetCajas", "07",
                     ScriptedDb::Filas({"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"},
                                       std::move(filas)));
        auto* lista = Pantallas::de<frmMov_CobrosCon>();
        lista->Tag = QStringLiteral("1");
        lista->Mostrar();
        procesar();
        ASSERT_EQ(lista->lvData->Cantidad(), monedaLista.isEmpty() ? 1 : 2);
        EntregarPedidoACobro(QStringLiteral("PCA"), QStringLiteral("1004"), QStringLiteral("FERRETERIA"));
        // The catalogue as its one-currency read answers: its name and sign.
        db.Responder("qorGetMonedas", "03",
                     ScriptedDb::Filas({"IdMoneda", "Descripcion"}, {{"HNL", "LEMPIRAS"}}));
        db.Responder("qorGetMonedas", "D",
                     ScriptedDb::Filas({"DESCRIPCION", "SIGNO", "ACEPTA_CAJA"}, {{"DOLARES", "US$", "S"}}));
        // The print data's header, on each of its rows (one per line of the invoice).
        db.Responder(
            "qorGetFacturas", "09",
            ScriptedDb::Filas({"eSerie", "eMoneda", "TOTAL", "IDARTICULO"},
                              {{Valor("FM"), Valor(monedaFactura), Valor(D("1129.50")), Valor("A-100")},
                               {Valor("FM"), Valor(monedaFactura), Valor(D("1129.50")), Valor("B-200")}}));
    }

    // The invoice printed on the form in dollars: no local sign or word, every amount the form signs
    // under "US$" and the words in dollars, as wide texts that keep apart; the currency asked of the
    // server for this invoice when it printed, and of the catalogue after the base currency.
    void comprobarEnDolares()
    {
        const CasoMoneda& c = GetParam();
        const QString serie = QString::fromLatin1(c.serie);
        const FacturaPrueba f = FacturaD(serie, QStringLiteral("N"));
        const TextoPdf t = imprimir(c.layout, serie, QStringLiteral("D"), f);
        ASSERT_FALSE(t.palabras.empty());

        for (const PalabraPdf& w : t.palabras)
            for (const QString& local : c.locales)
                EXPECT_NE(w.texto, local) << "on the dollar invoice";
        const int lineas = int(f.lineas.size());
        EXPECT_EQ(int(PalabrasIguales(t, QStringLiteral("US$")).size()),
                  lineas * c.signosPorLinea + c.signosTotales);
        // Each line's amount, last on its row, beside the sign.
        for (const Campos& l : f.lineas) {
            const auto codigo = PalabrasIguales(t, l["IdArticulo"].aTexto());
            ASSERT_EQ(codigo.size(), 1u);
            const auto fila = filaDe(t, *codigo.front());
            ASSERT_GE(fila.size(), 3u);
            EXPECT_EQ(fila.back()->texto, FormatoImporte(l["SImpuesto"].aDecimal()));
            EXPECT_EQ(fila[fila.size() - 2]->texto, QStringLiteral("US$"));
        }
        // The words of the total (985.50 + 144.00), then the currency's name.
        const auto centavos = PalabrasIguales(t, QStringLiteral("50/100"));
        ASSERT_EQ(centavos.size(), 1u);
        const auto fila = filaDe(t, *centavos.front());
        const auto donde = std::find(fila.begin(), fila.end(), centavos.front());
        ASSERT_NE(donde + 1, fila.end());
        QStringList palabras;
        for (auto it = fila.begin(); it != donde + 2; ++it)
            palabras << (*it)->texto;
        EXPECT_EQ(palabras.join(u' '), QStringLiteral("UN MIL CIENTO VEINTINUEVE CON 50/100 DOLARES"));

        // Painted again, the wider sign keeps every text whole and apart.
        EntregarPedidoACobro(QStringLiteral("PCA"), QStringLiteral("1004"), QStringLiteral("FERRETERIA"));
        EXPECT_TRUE(fiel(c.layout, serie, QStringLiteral("D"), f));
        EXPECT_EQ(db.DescripcionesA("qorGetMonedas").size(), 4);

        // The sign and name come from the catalogue, after the base currency told them apart; the
        // currency itself from the invoice's print data, each time it printed.
        EXPECT_EQ(db.DescripcionesA("qorGetMonedas").mid(0, 2),
                  (QStringList{"qorGetMonedas @Opcion=Texto:'03'",
                               "qorGetMonedas @OPCION=Texto:'D' @IDMONEDA=Texto:'USD'"}));
        const QString leida =
            QStringLiteral("qorGetFacturas @Opcion=Texto:'09' @Serie=Texto:'%1' @Numero=Entero:1507")
                .arg(serie);
        EXPECT_EQ(db.DescripcionesA("qorGetFacturas", "09"), (QStringList{leida, leida}));
    }

    // The same invoice as the form prints it with no currency known.
    QString sinMoneda()
    {
        const CasoMoneda& c = GetParam();
        const QString serie = QString::fromLatin1(c.serie);
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=EPSON FX-890\n").arg(serie).toUtf8());
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
        Responder("D", FacturaD(serie, QStringLiteral("N")));
        Cobro();
        EXPECT_TRUE(c.layout(serie, 1507, 11));
        Pantallas::descargarTodas();
        db.Olvidar();
        return impresora.Transcripcion();
    }

    // The invoice printed after pedidoEn(): what the printer received.
    QString impresa()
    {
        const CasoMoneda& c = GetParam();
        const QString serie = QString::fromLatin1(c.serie);
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
        Responder("D", FacturaD(serie, QStringLiteral("N")));
        EXPECT_TRUE(c.layout(serie, 1507, 11));
        return impresora.Transcripcion();
    }
};

TEST_P(ForeignCurrencyForm, ADollarInvoicePrintsNoLocalSignOrWordAndItsWordsEndInDollars)
{
    ASSERT_NO_FATAL_FAILURE(pedidoEn(QStringLiteral("USD"), QStringLiteral("USD")));
    comprobarEnDolares();
}

// A dollar order that reached the register after its list was read, opened by its number: the list
// has no row of it, and the invoice prints in its own currency all the same.
TEST_P(ForeignCurrencyForm, ADollarOrderTheListDoesNotShowPrintsInDollars)
{
    ASSERT_NO_FATAL_FAILURE(pedidoEn(QString(), QStringLiteral("USD")));
    comprobarEnDolares();
}

// An order in the base currency prints exactly what the form printed with no currency known, and the
// catalogue is not asked for it.
TEST_P(ForeignCurrencyForm, AnInvoiceInTheBaseCurrencyPrintsAsTheFormAlwaysHas)
{
    const CasoMoneda& c = GetParam();
    const QString antes = sinMoneda();
    ASSERT_NO_FATAL_FAILURE(pedidoEn(QStringLiteral("HNL"), QStringLiteral("HNL")));
    EXPECT_EQ(impresa().toStdString(), antes.toStdString());
    EXPECT_TRUE(antes.contains(QString::fromLatin1(c.palabra)));
    EXPECT_EQ(db.DescripcionesA("qorGetMonedas"), QStringList{"qorGetMonedas @Opcion=Texto:'03'"});
}

// The list still shows the order in dollars, while the invoice the server made of it is in the base
// currency: the form prints what the invoice is, no dollar sign anywhere.
TEST_P(ForeignCurrencyForm, ABaseCurrencyInvoiceWhoseListRowSaysDollarsPrintsNoDollarSign)
{
    const QString antes = sinMoneda();
    ASSERT_NO_FATAL_FAILURE(pedidoEn(QStringLiteral("USD"), QStringLiteral("HNL")));
    const QString texto = impresa();
    EXPECT_FALSE(texto.contains(QStringLiteral("US$")));
    EXPECT_FALSE(texto.contains(QStringLiteral("DOLARES")));
    EXPECT_EQ(texto.toStdString(), antes.toStdString());
    EXPECT_EQ(db.DescripcionesA("qorGetMonedas"), QStringList{"qorGetMonedas @Opcion=Texto:'03'"});
}

// When the invoice's currency cannot be read, the form is not printed under a currency it may not
// be in: nothing reaches the printer and the cashier is told the invoice exists unprinted.
TEST_P(ForeignCurrencyForm, AFailedCurrencyReadPrintsNothingAndSaysSo)
{
    const CasoMoneda& c = GetParam();
    const QString serie = QString::fromLatin1(c.serie);
    ASSERT_NO_FATAL_FAILURE(pedidoEn(QStringLiteral("USD"), QStringLiteral("USD")));
    db.FallarComando("qorGetFacturas", "09", QStringLiteral("Tiempo de espera agotado"));
    Ini(QStringLiteral("[%1]\nPRNFACTURAS=EPSON FX-890\n").arg(serie).toUtf8());
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
    Responder("D", FacturaD(serie, QStringLiteral("N")));
    EXPECT_FALSE(c.layout(serie, 1507, 11));
    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_TRUE(db.LlamadasA("qorGetFacturas", "D").empty());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{QStringLiteral("Error: La factura %1-1507 quedo registrada pero no se imprimio:\n"
                                         "Tiempo de espera agotado")
                              .arg(serie)});
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ForeignCurrencyForm,
    ::testing::Values(
        CasoMoneda{"Format11", ImprimirFormato11, "FM11", {"Lps.", "LEMPIRAS"}, 2, 3, " LEMPIRAS"},
        CasoMoneda{"Format35", ImprimirFormato35, "FM35", {"Lps.", "LEMPIRAS"}, 2, 3, " LEMPIRAS"},
        CasoMoneda{"Format37", ImprimirFormato37, "FM37", {"L.", "LEMPIRAS"}, 2, 0, " LEMPIRAS"},
        CasoMoneda{"Format38", ImprimirFormato38, "FM38", {"L.", "LEMPIRAS"}, 2, 0, " LEMPIRAS"},
        CasoMoneda{"Format19", ImprimirFormato19, "FM19", {"C$.", "CORDOVAS"}, 2, 3, " CORDOVAS"}),
    [](const ::testing::TestParamInfo<CasoMoneda>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- the header on every form

struct CasoEncabezado {
    const char* nombre;
    LayoutMatriz layout;
    const char* serie;
    const char* opcion;
    double largo;
    int porForma;                // the lines one form holds
    const char* desplazamientos; // offsets section
    const char* palabras;        // some of the header's words

    friend void PrintTo(const CasoEncabezado& c, std::ostream* os) { *os << c.nombre; }
};

class ContinuationForm : public FormaEnPdf, public ::testing::WithParamInterface<CasoEncabezado>
{
};

// Two forms: the second carries every word the first prints above its lines, at the same place.
TEST_P(ContinuationForm, EveryFormCarriesTheHeaderOfTheFirst)
{
    const CasoEncabezado& c = GetParam();
    const QString serie = QString::fromLatin1(c.serie);
    FacturaPrueba f =
        QString::fromLatin1(c.opcion) == u"D" ? FacturaD(serie, QStringLiteral("N")) : FacturaO(serie);
    const Campos modelo = f.lineas.front();
    f.lineas.clear();
    for (int i = 1; i <= c.porForma + 1; ++i) {
        Campos l = modelo;
        l["IdArticulo"] = QStringLiteral("K-%1").arg(i, 3, 10, QLatin1Char('0'));
        f.lineas.push_back(l);
    }
    const QByteArray ini =
        QStringLiteral("[%1]\nFX=0.2\nFY=0.1\n").arg(QString::fromLatin1(c.desplazamientos)).toUtf8();
    const TextoPdf t = imprimir(c.layout, serie, QString::fromLatin1(c.opcion), f, c.largo, ini);
    ASSERT_EQ(t.paginas.size(), 2);

    // The header: what the first form prints above its first line.
    const auto primera = PalabrasIguales(t, QStringLiteral("K-001"));
    ASSERT_EQ(primera.size(), 1u);
    const double tope = primera.front()->caja.top() - 1;
    std::multiset<std::tuple<QString, long, long>> encabezado[2];
    for (const PalabraPdf& w : t.palabras)
        if (w.caja.bottom() < tope)
            encabezado[w.pagina].insert({w.texto, std::lround(w.caja.left()), std::lround(w.caja.bottom())});
    // The number (with the series or alone), the date, the customer and the order, as the layout has them.
    for (const QString& texto : QString::fromLatin1(c.palabras).split(u' ')) {
        EXPECT_TRUE(std::any_of(encabezado[0].begin(), encabezado[0].end(), [&](const auto& e) {
            return std::get<0>(e) == texto;
        })) << texto.toStdString();
    }
    EXPECT_GT(encabezado[0].size(), 4u);
    EXPECT_EQ(encabezado[1], encabezado[0]);
    // The second form's line under it, where the first form's lines start.
    const auto segunda =
        PalabrasIguales(t, QStringLiteral("K-%1").arg(c.porForma + 1, 3, 10, QLatin1Char('0')));
    ASSERT_EQ(segunda.size(), 1u);
    EXPECT_EQ(segunda.front()->pagina, 1);
    EXPECT_NEAR(segunda.front()->caja.bottom(), primera.front()->caja.bottom(), 0.5);
    Pantallas::descargarTodas();
    Cobro();
    EXPECT_TRUE(fiel(c.layout, serie, QString::fromLatin1(c.opcion), f, c.largo, ini));
}

// The lines one form holds with these invoices' one-row descriptions (format 19's wrap on no line).
INSTANTIATE_TEST_SUITE_P(
    Forms, ContinuationForm,
    ::testing::Values(CasoEncabezado{"Format11", ImprimirFormato11, "FM11", "D", 11, 32, "FM11",
                                     "1507 2,024 08011999123456 MARTILLO TEGUCIGALPA 1042"},
                      CasoEncabezado{"Format35", ImprimirFormato35, "FM35", "D", 5.5, 11, "FM35",
                                     "1507 2,024 08011999123456 MARTILLO TEGUCIGALPA 1042"},
                      CasoEncabezado{"Format37", ImprimirFormato37, "FM37", "D", 11, 26, "FM37",
                                     "FM37-1507 2024 08011999123456 MARTILLO TEGUCIGALPA 1042"},
                      CasoEncabezado{"Format38", ImprimirFormato38, "FM38", "D", 11, 25, "FM38",
                                     "FM38-1507 2024 08011999123456 MARTILLO TEGUCIGALPA 1042"},
                      CasoEncabezado{"Format15", ImprimirFormato15, "FM15", "O", 7, 12, "FM15",
                                     "FM15-1507 2024 ESPERANZA 1234567-8 ROOSEVELT 877"},
                      CasoEncabezado{"Format25", ImprimirFormato25, "FM25", "O", 7.5, 12, "FM25",
                                     "FM25-1507 05-08-2024 ESPERANZA 1234567-8 ROOSEVELT"},
                      CasoEncabezado{"Format19", ImprimirFormato19, "FM19", "D", 11, 35, "FAC",
                                     "FM19-1507 2024 MARTILLO TEGUCIGALPA 1042"},
                      CasoEncabezado{"ReceiptStyle", ImprimirFormatoPOS, "FM11", "D", 11, 20, "POS",
                                     "2024 MARTILLO TEGUCIGALPA"}),
    [](const ::testing::TestParamInfo<CasoEncabezado>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- long texts

class LongFieldText : public FormaEnPdf
{
};

// 150 characters in words of 11 ("LARGO-0001 LARGO-0002 ...").
QString textoLargo(int caracteres = 150)
{
    QString t;
    for (int i = 1; t.size() < caracteres; ++i)
        t += QStringLiteral("LARGO-%1 ").arg(i, 4, 10, QLatin1Char('0'));
    return t.left(caracteres).trimmed();
}

TEST_F(LongFieldText, NamesAndAddressesStopBeforeTheNextFieldOfTheirRow)
{
    struct Caso {
        const char* nombre;
        LayoutMatriz layout;
        const char* serie;
        const char* opcion;
        const char* columna;
        const char* rotulo; // what the form prints before the column's text
        const char* ini;
    } casos[] = {
        {"format 25, name before the date", ImprimirFormato25, "FM25", "O", "Nombre", "",
         "[FM25]\nFX=0.3\nFY=0.2\n"},
        {"format 25, address before the tax number", ImprimirFormato25, "FM25", "O", "Direccion", "",
         "[FM25]\nFX=0.3\nFY=0.2\n"},
        {"format 19, delivery address before the subtotal", ImprimirFormato19, "FM19", "D", "Entrega",
         "DIRECCION DE ENTREGA: ", "[FAC]\nFX=0.3\nFY=0.2\n"},
        {"format 19, instructions before the tax", ImprimirFormato19, "FM19", "D", "Instrucciones",
         "INSTRUCCIONES: ", "[FAC]\nFX=0.3\nFY=0.2\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString serie = QString::fromLatin1(c.serie);
        FacturaPrueba f = QString::fromLatin1(c.opcion) == u"D" ? FacturaD(serie) : FacturaO(serie);
        const QString largo = textoLargo();
        f.encabezado[QString::fromLatin1(c.columna)] = largo;
        const TextoPdf t = imprimir(c.layout, serie, QString::fromLatin1(c.opcion), f, 11, c.ini);
        const QString entero = QString::fromLatin1(c.rotulo) + largo;
        const QStringList todas = entero.split(u' ', Qt::SkipEmptyParts);
        // The field's words: on the row of its first, each the beginning of one of the text's words
        // (the last one cut).
        const auto primera = PalabrasIguales(t, todas.front());
        ASSERT_EQ(primera.size(), 1u);
        std::vector<const PalabraPdf*> campo;
        for (const PalabraPdf* w : filaDe(t, *primera.front()))
            if (std::any_of(todas.begin(), todas.end(),
                            [&](const QString& p) { return p.startsWith(w->texto); }))
                campo.push_back(w);
        ASSERT_FALSE(campo.empty());
        // What prints is the text's beginning, whole words but for the cut one.
        QStringList impresas;
        for (const PalabraPdf* w : campo)
            impresas << w->texto;
        EXPECT_TRUE(entero.startsWith(impresas.join(u' '))) << impresas.join(u' ').toStdString();
        EXPECT_LT(impresas.size(), todas.size());
        comprobarDespejado(t, campo, c.nombre);
        Pantallas::descargarTodas();
    }
}

// The amount in words of a total in the hundreds of millions: whole, and clear of the totals, on rows
// of their own below the first where the form leaves them room.
TEST_F(LongFieldText, TheAmountInWordsGoesOnBelowInsteadOfRunningIntoTheTotal)
{
    struct Caso {
        const char* nombre;
        LayoutMatriz layout;
        const char* serie;
        const char* total;
        const char* moneda;
        int caben; // characters before the next field, less the blank
    } casos[] = {
        {"format 11, under TOTAL", ImprimirFormato11, "FM11", "1777777777.77", "LEMPIRAS", 117},
        {"format 19, into the total's figure", ImprimirFormato19, "FM19", "777777777.77", "CORDOVAS", 95},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString serie = QString::fromLatin1(c.serie);
        FacturaPrueba f = FacturaD(serie);
        f.lineas.resize(1);
        f.lineas[0]["SImpuesto"] = D(c.total);
        f.lineas[0]["tImpuesto"] = D("0");
        const TextoPdf t = imprimir(c.layout, serie, QStringLiteral("D"), f);
        const QString letras =
            MontoEnLetras(D(c.total)) + QStringLiteral(" ") + QString::fromLatin1(c.moneda);
        ASSERT_GT(letras.size(), c.caben);
        const QStringList palabrasLetras = letras.split(u' ');
        const auto inicio = PalabrasIguales(t, palabrasLetras.front());
        ASSERT_FALSE(inicio.empty());
        // The words' rows: from the first word's row down, a row's depth apart, at its column.
        const PalabraPdf* primera = *std::max_element(inicio.begin(), inicio.end(), [](auto* a, auto* b) {
            return a->caja.bottom() < b->caja.bottom();
        });
        const double x = primera->caja.left();
        const double base = primera->caja.bottom();
        std::vector<const PalabraPdf*> campo;
        std::set<long> filas;
        for (const PalabraPdf& w : t.palabras) {
            const double abajo = (w.caja.bottom() - base) / FilaPt;
            if (palabrasLetras.contains(w.texto) && w.caja.left() >= x - 0.5 && abajo > -0.1 &&
                std::abs(abajo - std::round(abajo)) < 0.1) {
                campo.push_back(&w);
                filas.insert(std::lround(abajo));
            }
        }
        std::sort(campo.begin(), campo.end(), [](auto* a, auto* b) {
            return std::make_pair(std::lround(a->caja.bottom()), a->caja.left()) <
                   std::make_pair(std::lround(b->caja.bottom()), b->caja.left());
        });
        QStringList leidas;
        for (const PalabraPdf* w : campo)
            leidas << w->texto;
        EXPECT_EQ(leidas.join(u' ').toStdString(), letras.toStdString());
        EXPECT_EQ(filas, (std::set<long>{0, 1}));
        comprobarDespejado(t, campo, c.nombre);
        Pantallas::descargarTodas();
    }
}

// ---------------------------------------------------------------- breakdown lines

class BreakdownLine : public FormaEnPdf
{
};

// A presentation without base units (Factor 0) prints its own price for the quantity sold, so that
// the quantity times the unit price is the line's amount.
TEST_F(BreakdownLine, AFactorZeroLinePrintsTheQuantitySold)
{
    const struct {
        LayoutMatriz layout;
        const char* serie;
    } casos[] = {{ImprimirFormato11, "FM11"},
                 {ImprimirFormato35, "FM35"},
                 {ImprimirFormato37, "FM37"},
                 {ImprimirFormato38, "FM38"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.serie);
        const QString serie = QString::fromLatin1(c.serie);
        FacturaPrueba f = FacturaD(serie, QStringLiteral("S"));
        f.lineas[0]["Factor"] = D("0");
        f.lineas[0]["Cantidad"] = D("3");
        f.lineas[0]["PSImpuesto"] = D("86.50");
        f.lineas[0]["SImpuesto"] = D("259.50");
        const TextoPdf t = imprimir(c.layout, serie, QStringLiteral("D"), f);
        const auto codigo = PalabrasIguales(t, QStringLiteral("A-100"));
        ASSERT_EQ(codigo.size(), 1u);
        const auto fila = filaDe(t, *codigo.front());
        ASSERT_GE(fila.size(), 4u);
        auto numero = [](const QString& s) { return *Decimal::leer(QString(s).remove(u',')); };
        const Decimal cantidad = numero(fila.front()->texto);
        const Decimal precio = numero(fila[fila.size() - 3]->texto);
        const Decimal importe = numero(fila.back()->texto);
        EXPECT_EQ(cantidad, D("3"));
        EXPECT_EQ(precio, D("86.50"));
        EXPECT_EQ((cantidad * precio).redondeadoPar(2), importe);
        Pantallas::descargarTodas();
    }
}

// Formats 37 and 38 in base units: the unit stops a blank before the article code, which reads whole.
TEST_F(BreakdownLine, TheUnitStopsABlankBeforeTheArticleCode)
{
    for (LayoutMatriz layout : {ImprimirFormato37, ImprimirFormato38}) {
        const QString serie = layout == ImprimirFormato37 ? QStringLiteral("FM37") : QStringLiteral("FM38");
        SCOPED_TRACE(serie.toStdString());
        const FacturaPrueba f = FacturaD(serie, QStringLiteral("S"));
        const TextoPdf t = imprimir(layout, serie, QStringLiteral("D"), f);
        for (const Campos& l : f.lineas) {
            const auto codigo = PalabrasIguales(t, l["IdArticulo"].aTexto());
            ASSERT_EQ(codigo.size(), 1u) << l["IdArticulo"].aTexto().toStdString();
            const auto fila = filaDe(t, *codigo.front());
            const auto donde = std::find(fila.begin(), fila.end(), codigo.front());
            ASSERT_NE(donde, fila.begin());
            const PalabraPdf* unidad = *(donde - 1);
            EXPECT_TRUE(l["Base"].aTexto().startsWith(unidad->texto)) << unidad->texto.toStdString();
            EXPECT_LE(unidad->caja.right() + CaracterPt - 0.5, codigo.front()->caja.left());
        }
        Pantallas::descargarTodas();
    }
}

} // namespace
} // namespace tramonta::pruebas
