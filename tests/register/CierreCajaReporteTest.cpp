// The closing report: a seeded period with and without backing documents against golden dumps,
// the summary's words for its total, page n of m, and a reused instance that forgets its callers.
#include "register/arMov_CierreCaja.h"

#include "Comun.h"
#include "db/OrigenInforme.h"
#include "platform/reports/PintarInforme.h"
#include "shell/Presentacion.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

Recordset fondo()
{
    return ScriptedDb::Filas(
        {"Grupo", "Tipo", "Signo", "Valor", "aCantidad", "aValor", "cCantidad", "cValor", "aTotal", "cTotal"},
        {{Valor(1LL), Valor("GTQ BILLETE"), Valor("Q"), D("100"), D("4"), D("400"), D("5"), D("500"),
          D("400"), D("500")},
         {Valor(1LL), Valor("GTQ BILLETE"), Valor("Q"), D("50"), D("2"), D("100"), D("1"), D("50"), D("100"),
          D("50")}});
}

Recordset cobrosCierre()
{
    return ScriptedDb::Filas({"IdMoneda", "Tipo", "Valor", "Tasa", "Total"},
                             {{Valor("GTQ"), Valor("EFECTIVO"), D("525"), D("1"), D("525")},
                              {Valor("GTQ"), Valor("TARJETA"), D("200"), D("1"), D("200")}});
}

Recordset resumen(const char* respaldoEfectivo)
{
    const Decimal r = D(respaldoEfectivo);
    return ScriptedDb::Filas(
        {"IdMoneda", "Tipo", "Valor", "Tasa", "Total", "Respaldos", "Diferencia"},
        {{Valor("GTQ"), Valor("EFECTIVO"), D("525"), D("1"), D("525"), r, r - D("525")},
         {Valor("GTQ"), Valor("TARJETA"), D("200"), D("1"), D("200"), D("200"), D("0")}});
}

// The backing documents of period 41, one bag per amount, bags from 7000 and slips from 9100 on.
Recordset respaldosDe(const std::vector<Decimal>& montos)
{
    std::vector<Recordset::Fila> filas;
    for (size_t i = 0; i < montos.size(); ++i)
        filas.push_back({Valor(41LL), Valor("GTQ"), Valor("BOL"), Valor(QString::number(7000 + i)),
                         Valor("BANCO INDUSTRIAL"), Valor("000-123456-7"), Valor(QString::number(9100 + i)),
                         montos[i], D("1"), montos[i], Valor()});
    return ScriptedDb::Filas({"IdAperturaCierre", "IdMoneda", "Tipo", "NumeroBolsa", "Banco", "Cuenta",
                              "NumeroBoleta", "Total", "Tasa", "TTotal", "REPORTDATE"},
                             std::move(filas));
}

Recordset respaldosCierre(int cuantos)
{
    return respaldosDe(std::vector<Decimal>(static_cast<size_t>(cuantos), D("50.00")));
}

// The closing report, cleared, reading period 41's backing documents.
arMov_CierreCaja& cierreDelPeriodo41()
{
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    rep.Preparar();
    rep.Origen = OrigenComando(
        Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "19").Param("@IdAperturaCierre", 41LL));
    return rep;
}

// The closing report of period 41 over the seeded answers: that many backing documents of 50.00 and
// the cash the backing summary says was backed.
arMov_CierreCaja& prepararCierre(ScriptedDb& db, int documentos, const char* respaldoEfectivo)
{
    db.Responder("qorGetCajas19", "19", respaldosCierre(documentos));
    db.Responder("qorGetCajas19", "14", fondo());
    db.Responder("qorGetCajas19", "15", cobrosCierre());
    db.Responder("qorGetCajas19", "13", resumen(respaldoEfectivo));
    return cierreDelPeriodo41();
}

struct CasoReporteCierre {
    const char* nombre;
    int documentos;
    const char* respaldoEfectivo;
    const char* estado;
    const char* golden;
};

TEST(CierreCajaReporte, SeededPeriodsPrintAsDesigned)
{
    const CasoReporteCierre casos[] = {
        {"sin respaldos", 0, "525", "CAJA CUADRADA", "cierre_sin_respaldos.txt"},
        {"faltante", 3, "500", "SE REPORTA FALTANTE", "cierre_faltante.txt"},
        {"sobrante, varias paginas", 60, "530", "SE REPORTA SOBRANTE", "cierre_paginas.txt"},
    };
    // Each run gets sub-reports of its own (the previous ones, labels and all, are destroyed).
    std::vector<const Informe*> anteriores;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ScriptedDb db;
        arMov_CierreCaja& rep = prepararCierre(db, c.documentos, c.respaldoEfectivo);
        rep.etiqueta("NomCorp").Text = "DISTRIBUIDORA DEMO, S.A.";
        rep.etiqueta("lCaja").Text = "CAJA PRINCIPAL";
        rep.etiqueta("IdAperturaCierre").Text = "41";
        rep.etiqueta("lUsuario").Text = "cajero1";
        rep.etiqueta("fReportDate").Text = "15-dic-2026 10:30:00 AM";
        ASSERT_TRUE(rep.Run());
        std::vector<const Informe*> hijos;
        for (const char* area : {"srDeno", "srCobro", "srResRes"}) {
            hijos.push_back(rep.subInforme(area).Report());
            ASSERT_NE(hijos.back(), nullptr) << area;
        }
        for (size_t i = 0; i < anteriores.size(); ++i)
            EXPECT_NE(hijos[i], anteriores[i]) << i;
        anteriores = hijos;
        const QString dump = rep.Dump();
        EXPECT_TRUE(dump.contains(QLatin1String(c.estado)));
        for (const char* o : {"14", "15", "13"})
            EXPECT_EQ(db.LlamadasA("qorGetCajas19", o).size(), 1u) << o;
        EXPECT_EQ(db.LlamadasA("qorGetCajas19", "13")[0].describir(),
                  "qorGetCajas19 @Opcion=Texto:'13' @IdAperturaCierre=Entero:41");
        EXPECT_EQ(rep.Margenes.superior, 720);
        EXPECT_EQ(rep.Margenes.izquierdo, 360);
        EXPECT_TRUE(CoincideConDorado(dump, Dorado(c.golden)));
        EXPECT_TRUE(InformeFiel(rep));
        if (qEnvironmentVariableIsSet("TRAMONTA_PAGINA_CIERRE"))
            ImagenPagina(rep.Pages()[0], 100)
                .save(qEnvironmentVariable("TRAMONTA_PAGINA_CIERRE") + QLatin1String(c.golden) + ".png");
    }
}

// The result in words prints in the summary's footer below the rule that closes the table, read
// off the painted PDF: the words' boxes in its text layer (the font's full height) and the rows of
// ink the words alone put on the page (the page painted with and without them), against the rows
// the rule inks.
TEST(CierreCajaReporte, TheResultInWordsPrintsBelowTheSummarysBottomRule)
{
    const struct {
        const char* respaldoEfectivo;
        const char* estado;
    } casos[] = {{"500", "SE REPORTA FALTANTE"}, {"530", "SE REPORTA SOBRANTE"}, {"525", "CAJA CUADRADA"}};
    constexpr int ppp = 300;
    constexpr double pxPorTwip = ppp / 1440.0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estado);
        ScriptedDb db;
        arMov_CierreCaja& rep = prepararCierre(db, 3, c.respaldoEfectivo);
        rep.etiqueta("IdAperturaCierre").Text = "41";
        ASSERT_TRUE(rep.Run());
        const Pagina& con = rep.Pages()[0];
        Pagina sin = con;
        std::erase_if(sin.elementos,
                      [](const Elemento& e) { return e.control == QLatin1String("lblEstado"); });
        ASSERT_EQ(sin.elementos.size() + 1, con.elementos.size());
        const Elemento* regla = nullptr;
        const Elemento* debajo = nullptr; // the rule under the whole summary
        for (const Elemento& e : con.elementos) {
            if (e.seccion == QLatin1String("srResRes/GroupFooter1") && e.control == QLatin1String("Line1"))
                regla = &e;
            if (e.control == QLatin1String("Line8"))
                debajo = &e;
        }
        ASSERT_NE(regla, nullptr);
        ASSERT_NE(debajo, nullptr);
        TempDir dir;
        const QString pdfCon = dir.archivo("con.pdf"), pdfSin = dir.archivo("sin.pdf");
        PintarPaginasEnPdf({con}, pdfCon);
        PintarPaginasEnPdf({sin}, pdfSin);

        // The text layer: every word of the result lies below the rule's lower edge.
        const double bordeRegla = (regla->linea.y1() + regla->grosor / 2) / 20; // points
        const TextoPdf texto = LeerTextoPdf(pdfCon);
        ASSERT_TRUE(texto.error.isEmpty()) << texto.error.toStdString();
        const QStringList palabras = QString::fromLatin1(c.estado).split(QLatin1Char(' '));
        int halladas = 0;
        for (const PalabraPdf& w : texto.palabras) {
            if (!palabras.contains(w.texto) || w.caja.top() < bordeRegla - 20)
                continue;
            ++halladas;
            EXPECT_GT(w.caja.top(), bordeRegla) << w.texto.toStdString();
        }
        EXPECT_EQ(halladas, palabras.size());

        const QImage a = PaginaPdfComoImagen(pdfCon, 0, ppp);
        const QImage b = PaginaPdfComoImagen(pdfSin, 0, ppp);
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.size(), b.size());
        auto oscuro = [](const QImage& i, int x, int y) { return qGray(i.pixel(x, y)) < 160; };
        // The words' ink: what is dark with them and light without them.
        int tintaArriba = a.height(), tintaAbajo = -1;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (oscuro(a, x, y) && !oscuro(b, x, y)) {
                    tintaArriba = std::min(tintaArriba, y);
                    tintaAbajo = std::max(tintaAbajo, y);
                }
        ASSERT_GE(tintaAbajo, 0) << "the words left no ink";
        // The rule: rows near where it was placed that are dark nearly all along it, without the words.
        const int x1 = static_cast<int>(regla->linea.x1() * pxPorTwip) + 2;
        const int x2 = static_cast<int>(regla->linea.x2() * pxPorTwip) - 2;
        const int yRegla = static_cast<int>(regla->linea.y1() * pxPorTwip);
        int reglaAbajo = -1;
        for (int y = yRegla - 10; y <= yRegla + 10; ++y) {
            int n = 0;
            for (int x = x1; x <= x2; ++x)
                n += oscuro(b, x, y);
            if (n > (x2 - x1) * 9 / 10)
                reglaAbajo = y;
        }
        ASSERT_GE(reglaAbajo, 0) << "no rule found near row " << yRegla;
        EXPECT_GT(tintaArriba, reglaAbajo)
            << "the words' ink starts at row " << tintaArriba << ", the rule ends at row " << reglaAbajo;
        EXPECT_LT(tintaAbajo, static_cast<int>(debajo->linea.y1() * pxPorTwip) - 1);
    }
}

TEST(CierreCajaReporte, AReusedReportForgetsWhatItsLastCallerSet)
{
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    rep.etiqueta("lFecha").Text = "Ventas del dia: lunes";
    rep.etiqueta("IdAperturaCierre").Text = "40";
    rep.Preparar();
    EXPECT_EQ(rep.etiqueta("lFecha").Text, "");
    EXPECT_EQ(rep.etiqueta("IdAperturaCierre").Text, "");
    EXPECT_EQ(rep.etiqueta("lTitulo").Text, "REPORTE DIARIO DE VENTAS E INGRESOS");
    EXPECT_FALSE(rep.Generado());
}

// A period of `documentos` backing documents of distinct amounts (their sum in `suma`) and a fund
// of `denominaciones` rows, run.
arMov_CierreCaja& correrCierreLargo(int documentos, int denominaciones, Decimal* suma = nullptr)
{
    ScriptedDb db;
    std::vector<Decimal> montos;
    for (int i = 0; i < documentos; ++i) {
        montos.push_back(*Decimal::leer(QStringLiteral("%1.%2").arg(4000 + 23 * i).arg(10 + i)));
        if (suma)
            *suma += montos.back();
    }
    db.Responder("qorGetCajas19", "19", respaldosDe(montos));
    std::vector<Recordset::Fila> fondo;
    for (int i = 0; i < denominaciones; ++i)
        fondo.push_back({Valor(1LL), Valor("GTQ BILLETE"), Valor("Q"), D("100"), D("4"), D("400"), D("5"),
                         D("500"), D("400"), D("500")});
    db.Responder("qorGetCajas19", "14",
                 ScriptedDb::Filas({"Grupo", "Tipo", "Signo", "Valor", "aCantidad", "aValor", "cCantidad",
                                    "cValor", "aTotal", "cTotal"},
                                   std::move(fondo)));
    db.Responder("qorGetCajas19", "15", cobrosCierre());
    db.Responder("qorGetCajas19", "13", resumen("525"));
    arMov_CierreCaja& rep = cierreDelPeriodo41();
    rep.etiqueta("IdAperturaCierre").Text = "41";
    rep.etiqueta("lUsuario").Text = "cajero1";
    EXPECT_TRUE(rep.Run());
    return rep;
}

// The fund that leaves room on the first page for eight backing lines but not for their total: nine
// documents put eight lines there, eight documents do not put their total there. 0 when none does.
int denominacionesAlLimite()
{
    for (int d = 1; d <= 60; ++d) {
        int lineas = 0;
        for (const Elemento& e : correrCierreLargo(9, d).Pages().at(0).elementos)
            lineas += e.control == QLatin1String("Field27");
        bool totalEnLaPrimera = false;
        for (const Elemento& e : correrCierreLargo(8, d).Pages().at(0).elementos)
            totalEnLaPrimera = totalEnLaPrimera || e.control == QLatin1String("Field28");
        if (lineas >= 8 && !totalEnLaPrimera)
            return d;
    }
    return 0;
}

// The backing list of a period whose fund leaves room on the first page for eight lines but not for
// their total: with eight documents the list meets the page break at its total, with twenty it goes
// on over most of the second page. The total prints on the page of the list's last line, under the
// column title "Total" that page repeats, and it is the sum of the lines printed; read off the
// painted PDF.
TEST(CierreCajaReporte, TheBackingTotalPrintsOnThePageOfItsLastLineUnderItsTitle)
{
    const int denominaciones = denominacionesAlLimite();
    ASSERT_GT(denominaciones, 0);
    for (int documentos : {8, 20}) {
        SCOPED_TRACE(documentos);
        Decimal suma;
        arMov_CierreCaja& rep = correrCierreLargo(documentos, denominaciones, &suma);
        ASSERT_EQ(rep.Pages().size(), 2u);
        EXPECT_TRUE(InformeFiel(rep));

        TempDir dir;
        const QString pdf = dir.archivo("cierre.pdf");
        PintarPaginasEnPdf(rep.Pages(), pdf);
        const TextoPdf texto = LeerTextoPdf(pdf);
        ASSERT_TRUE(texto.error.isEmpty()) << texto.error.toStdString();
        auto palabra = [&](const QString& t, int pagina = -1) -> const PalabraPdf* {
            for (const PalabraPdf& w : texto.palabras)
                if (w.texto == t && (pagina < 0 || w.pagina == pagina))
                    return &w;
            return nullptr;
        };
        // The lines printed, each once, and their amounts, from the page.
        Decimal impresos;
        int paginaUltima = -1;
        for (int i = 0; i < documentos; ++i) {
            const PalabraPdf* boleta = palabra(QString::number(9100 + i));
            ASSERT_NE(boleta, nullptr) << i;
            paginaUltima = boleta->pagina;
            for (const PalabraPdf& w : texto.palabras)
                if (w.pagina == boleta->pagina &&
                    std::abs(w.caja.center().y() - boleta->caja.center().y()) < 2 &&
                    w.caja.left() > 9630 / 20.0)
                    impresos += *Decimal::leer(QString(w.texto).remove(u','));
        }
        EXPECT_EQ(impresos, suma);
        const QString figura = FormatoImporte(suma);
        int veces = 0;
        for (const PalabraPdf& w : texto.palabras)
            veces += w.texto == figura;
        ASSERT_EQ(veces, 1) << figura.toStdString();
        const PalabraPdf* total = palabra(figura);
        EXPECT_EQ(total->pagina, paginaUltima);
        // Its title above it on its page, over its column.
        bool conTitulo = false;
        for (const PalabraPdf& w : texto.palabras)
            conTitulo =
                conTitulo || (w.texto == QLatin1String("Total") && w.pagina == total->pagina &&
                              w.caja.bottom() < total->caja.top() && w.caja.left() < total->caja.right() &&
                              w.caja.right() > total->caja.left());
        EXPECT_TRUE(conTitulo) << "no \"Total\" over " << figura.toStdString() << " on page "
                               << total->pagina + 1;
        // The page it shares with its last line opens with the list's title and column titles.
        EXPECT_NE(palabra(QStringLiteral("RESPALDOS"), 1), nullptr);
        EXPECT_NE(palabra(QStringLiteral("Boleta"), 1), nullptr);
    }
}

} // namespace
} // namespace tramonta::pruebas
