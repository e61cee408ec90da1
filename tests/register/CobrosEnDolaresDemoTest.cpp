// Dollar orders collected on the demo database through the collection screens (one paid in
// quetzales, one in dollars with its change in dollars, one by card), then read where the
// supervisor reads them: the cut's sales and collections, the closing's result and the invoices
// report. Every figure expected is reckoned here from what the cashier typed, the order's value and
// the day's collection rate of 7.70 quetzales a dollar. A closing from another till while an order is
// paid and not yet invoiced is refused, so the order can still be invoiced.
#include <QTest>
#include <map>
#include <tuple>

#include "Comun.h"
#include "catalogs/frmMov_CajasSel.h"
#include "collections/CobroEnDemo.h"
#include "collections/frmMov_CobrosEfe.h"
#include "collections/frmMov_CobrosTC.h"
#include "platform/reports/VistaPrevia.h"
#include "platform/text/Formato.h"
#include "register/InformesCobros.h"
#include "register/arMov_CierreCaja.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CajasCerrarFin.h"
#include "register/frmMov_CortesCaja.h"
#include "register/frmRep_CobrosCaja.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/frmMenu.h"
#include "support/CasosDemo.h"

namespace tramonta::pruebas
{
namespace
{

const Decimal TasaDelDia = D("7.70");

Decimal aCentavos(const Decimal& d)
{
    return d.redondeadoLejos(2);
}

// A line of the cut's collections or of the closing's result, by currency and payment type.
using LineaMoneda = std::pair<QString, QString>;
struct FiguraLinea {
    Decimal valor, total, diferencia;
};

class CobrosEnDolaresDemo : public CobroEnDemo
{
protected:
    void SetUp() override
    {
        CobroEnDemo::SetUp();
        for (const char* o : {"XM02", "XM03"})
            RegistrarOpcion(QString::fromLatin1(o),
                            AbridorDePantalla<frmMov_CajasSel>(QString::fromLatin1(o)));
        RegistrarOpcion(QStringLiteral("XR02"), [] {
            auto* f = Pantallas::de<frmRep_CobrosCaja>();
            f->Tag = QStringLiteral("PC2");
            f->Mostrar();
        });
        RegistrarPantallaDeCaja(QStringLiteral("frmMov_CortesCaja"),
                                [] { return Pantallas::de<frmMov_CortesCaja>(); });
        RegistrarPantallaDeCaja(QStringLiteral("frmMov_CajasCerrar"),
                                [] { return Pantallas::de<frmMov_CajasCerrar>(); });
    }
    void TearDown() override
    {
        InformeCobrosCajaFac().CerrarVista();
        for (const char* o : {"XM02", "XM03", "XR02"})
            RegistrarOpcion(QString::fromLatin1(o), {});
        for (const char* p : {"frmMov_CortesCaja", "frmMov_CajasCerrar"})
            RegistrarPantallaDeCaja(QString::fromLatin1(p), {});
        Sesion.IdUsuario = QStringLiteral("cajero");
        CobroEnDemo::TearDown();
    }

    // The collection screen of order PCA-`numero`, from register 1's pending list.
    frmMov_CobrosData* abrir(const char* numero)
    {
        frmMov_CobrosCon* con = nullptr;
        return AbrirPedido(con, QStringLiteral("PCA"), QString::fromLatin1(numero));
    }
    // A cash payment of `recibido` in the cash screen's currency `moneda` (0 quetzales, 1 dollars):
    // the screen's balance, converted amount and change in both currencies, as "SaldoC CobroV CambioC
    // CambioV".
    std::string pagarEfectivo(frmMov_CobrosData* cobro, int moneda, const char* recibido)
    {
        QTest::keyClick(cobro->cFacturar, Qt::Key_F10);
        procesar();
        auto* efe = Pantallas::cargada<frmMov_CobrosEfe>();
        if (efe == nullptr)
            return "no cash screen";
        efe->IdMoneda->Seleccionar(moneda);
        emit efe->IdMoneda->activated(moneda);
        efe->CobroC->setText(QString::fromLatin1(recibido));
        efe->Convertir();
        const QString r = QStringList{efe->SaldoC->Caption(), efe->CobroV->Caption(), efe->CambioC->Caption(),
                                      efe->CambioV->Caption()}
                              .join(u' ');
        efe->cAplicar->click();
        procesar();
        return Pantallas::cargada<frmMov_CobrosEfe>() ? "still open: " + r.toStdString() : r.toStdString();
    }
    // Invoiced, and the collection screen left with Esc.
    void facturar(frmMov_CobrosData* cobro)
    {
        ASSERT_EQ(cobro->Saldo->Caption(), "0.00");
        cobro->cFacturar->click();
        procesar();
        ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
        QTest::keyClick(cobro->Toolbar1, Qt::Key_Escape);
        procesar();
        ASSERT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    }

    // The register selector of `opcion` with CAJA PRINCIPAL chosen.
    void elegirPrincipal(const char* opcion)
    {
        ASSERT_TRUE(AbrirOpcion(QString::fromLatin1(opcion)));
        procesar();
        auto* sel = Pantallas::cargada<frmMov_CajasSel>();
        ASSERT_NE(sel, nullptr);
        ASSERT_GE(sel->lvData->Cantidad(), 1);
        ASSERT_EQ(sel->lvData->Texto(0, 1), "CAJA PRINCIPAL");
        sel->lvData->Seleccionar(0);
        sel->ElegirCaja();
        procesar();
    }

    struct CorteLeido {
        Decimal ventas;                      // the "Total:" of the sales
        std::map<QString, Decimal> facturas; // invoice number -> its total in the sales grid
        std::map<LineaMoneda, FiguraLinea> cobros;
        Decimal totalCobros;
    };
    // The cut of CAJA PRINCIPAL as its screen shows it; the FEL invoices only of the sales.
    void leerCorte(CorteLeido& c)
    {
        using Cortes = frmMov_CortesCaja;
        ASSERT_NO_FATAL_FAILURE(elegirPrincipal("XM02"));
        auto* corte = Pantallas::cargada<Cortes>();
        ASSERT_NE(corte, nullptr);
        c.ventas = ValorNumerico(corte->Total->Caption());
        for (int f = 1; f < corte->vsData->Filas(); ++f)
            if (corte->vsData->Texto(f, Cortes::Serie) == QLatin1String("FEL"))
                c.facturas[corte->vsData->Texto(f, Cortes::Numero)] =
                    ValorNumerico(corte->vsData->Texto(f, Cortes::TotalVenta));
        corte->SSTab1->setCurrentIndex(1);
        procesar();
        Rejilla* g = corte->vsCobros;
        for (int f = 1; f < g->Filas() - 2; ++f)
            c.cobros[{g->Texto(f, Cortes::Moneda), g->Texto(f, Cortes::Tipo)}] = {
                ValorNumerico(g->Texto(f, Cortes::ValorCobro)),
                ValorNumerico(g->Texto(f, Cortes::TotalCobro)),
                {}};
        ASSERT_EQ(g->Texto(g->Filas() - 1, Cortes::Moneda), "TOTAL");
        c.totalCobros = ValorNumerico(g->Texto(g->Filas() - 1, Cortes::TotalCobro));
        corte->Cerrar();
        procesar();
    }

    struct InformeFacturas {
        std::map<QString, std::vector<Decimal>> facturas; // FEL number -> TOTAL_Q, TOTAL_USD
        std::map<QString, QString> tipos;                 // FEL number -> TPAGO
        std::map<QString, Decimal> totales;               // the footer's columns
    };
    static Decimal numeroDe(const Dato& d)
    {
        Decimal n;
        return d.comoNumero(n) ? n : Decimal();
    }
    // The invoices report of CAJA PRINCIPAL for the last days.
    void leerInforme(InformeFacturas& r)
    {
        ASSERT_TRUE(AbrirOpcion(QStringLiteral("XR02")));
        auto* f = Pantallas::de<frmRep_CobrosCaja>();
        f->idCaja->Seleccionar(0);
        f->fInicial->setDate(QDate::currentDate().addDays(-4));
        f->cImprimir->click();
        procesar();
        const TablaDatos& t = InformeCobrosCajaFac().Datos();
        ASSERT_GT(t.Filas(), 0);
        for (int i = 0; i < t.Filas(); ++i) {
            if (t.Valor(i, t.Columna("SERIE")).aTexto() != QLatin1String("FEL"))
                continue;
            const QString n = t.Valor(i, t.Columna("NUMERO")).aTexto();
            r.facturas[n] = {numeroDe(t.Valor(i, t.Columna("TOTAL_Q"))),
                             numeroDe(t.Valor(i, t.Columna("TOTAL_USD")))};
            r.tipos[n] = t.Valor(i, t.Columna("TPAGO")).aTexto();
        }
        for (const char* c :
             {"totalefe", "totaltc", "totalc", "total", "totalefeUSD", "totaltcUSD", "totalcUSD", "totalUSD"})
            r.totales[QString::fromLatin1(c)] =
                numeroDe(t.Valor(t.Filas() - 1, t.Columna(QString::fromLatin1(c))));
        InformeCobrosCajaFac().CerrarVista();
        f->Cerrar();
        procesar();
    }
    // The cut as the cashier reads it and the invoices report as the supervisor does, the cashier
    // back at the register afterwards.
    void leerCorteEInforme(CorteLeido& corte, InformeFacturas& informe)
    {
        ASSERT_NO_FATAL_FAILURE(leerCorte(corte));
        Sesion.IdUsuario = QStringLiteral("supervisor");
        ASSERT_NO_FATAL_FAILURE(leerInforme(informe));
        Sesion.IdUsuario = QStringLiteral("cajero");
    }
};

TEST_F(CobrosEnDolaresDemo, EachCollectionCountsWhatEnteredTheDrawerAndItsWorthAtTheCollectionRate)
{
    CorteLeido antes;
    InformeFacturas informeAntes;
    ASSERT_NO_FATAL_FAILURE(leerCorteEInforme(antes, informeAntes));

    // PCA-1004, US$ 565.78, paid with Q 4,400.00: the screen asks the balance in quetzales rounded up
    // to a covering cent, and the change in quetzales is what was typed beyond it.
    const Decimal pedido1 = D("565.78");
    const Decimal quetzales = D("4400.00");
    const Decimal saldoQ = D("4356.51");
    ASSERT_EQ(aCentavos(pedido1 * TasaDelDia), saldoQ);
    const Decimal cambioQ = quetzales - saldoQ;
    auto* cobro = abrir("1004");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(cobro->Valor->Caption(), "565.78");
    EXPECT_EQ(pagarEfectivo(cobro, 0, "4400"), "4,356.51 571.43 43.49 5.65");
    ASSERT_NO_FATAL_FAILURE(facturar(cobro));
    const Decimal efectivoQ1 = quetzales - cambioQ; // what stayed in the drawer, in quetzales

    // PCA-1020, US$ 266.90, paid with US$ 270.00: the US$ 3.10 of change is given back in dollars, as
    // the cash screen and the collection screen show it.
    const Decimal pedido2 = D("266.90");
    const Decimal dolares = D("270.00");
    const Decimal cambioUsd = dolares - pedido2;
    cobro = abrir("1020");
    ASSERT_NE(cobro, nullptr);
    EXPECT_EQ(cobro->Valor->Caption(), "266.90");
    EXPECT_EQ(pagarEfectivo(cobro, 1, "270"), "266.90 270.00 3.10 3.10");
    EXPECT_EQ(ValorNumerico(cobro->Cambio->Caption()), cambioUsd);
    ASSERT_NO_FATAL_FAILURE(facturar(cobro));

    // PCA-1028, US$ 1,367.46, paid by card at the card price (5 % more), in dollars.
    cobro = abrir("1028");
    ASSERT_NE(cobro, nullptr);
    EXPECT_EQ(cobro->Valor->Caption(), "1,367.46");
    const Decimal tarjeta = aCentavos(D("1367.46") * D("1.05"));
    cajas.ResponderSi();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
    procesar();
    auto* tc = Pantallas::cargada<frmMov_CobrosTC>();
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(ValorNumerico(tc->Saldo->text()), tarjeta);
    tc->TCAutorizacion->setText(QStringLiteral("771204"));
    tc->cAplicar->click();
    procesar();
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(facturar(cobro));
    ASSERT_EQ(facturas, (QStringList{"FEL-1", "FEL-2", "FEL-3"}));

    // Their worth in quetzales, at the rate each collection converted with.
    const Decimal valeQ1 = aCentavos(pedido1 * TasaDelDia);
    const Decimal valeQ2 = aCentavos(pedido2 * TasaDelDia);
    const Decimal valeQ3 = aCentavos(tarjeta * TasaDelDia);
    const Decimal dolaresQuedan = dolares - cambioUsd; // what stayed in the drawer, in dollars

    // The cut: each invoice in quetzales, and the sales grow by what the collections grow by.
    CorteLeido despues;
    ASSERT_NO_FATAL_FAILURE(leerCorte(despues));
    EXPECT_EQ(despues.facturas["1"], valeQ1);
    EXPECT_EQ(despues.facturas["2"], valeQ2);
    EXPECT_EQ(despues.facturas["3"], valeQ3);
    EXPECT_EQ(despues.ventas - antes.ventas, valeQ1 + valeQ2 + valeQ3);
    const LineaMoneda efeQ{"GTQ", "EFECTIVO"}, efeUsd{"USD", "EFECTIVO"}, tcUsd{"USD", "TARJETA"},
        tcQ{"GTQ", "TARJETA"};
    auto crece = [&](const LineaMoneda& l, const char* que) {
        const bool valor = QLatin1String(que) == QLatin1String("valor");
        return valor ? despues.cobros[l].valor - antes.cobros[l].valor
                     : despues.cobros[l].total - antes.cobros[l].total;
    };
    EXPECT_EQ(crece(efeQ, "valor"), efectivoQ1) << "quetzales in, less their change";
    EXPECT_EQ(crece(efeQ, "total"), efectivoQ1);
    EXPECT_EQ(crece(efeUsd, "valor"), dolaresQuedan) << "dollars in, less their change";
    EXPECT_EQ(crece(efeUsd, "total"), valeQ2);
    EXPECT_EQ(crece(tcUsd, "valor"), tarjeta);
    EXPECT_EQ(crece(tcUsd, "total"), valeQ3);
    EXPECT_EQ(crece(tcQ, "total"), Decimal());
    EXPECT_EQ(despues.totalCobros - antes.totalCobros, valeQ1 + valeQ2 + valeQ3);

    // The invoices report: each invoice's quetzales and dollars as they entered the drawer.
    InformeFacturas informe;
    Sesion.IdUsuario = QStringLiteral("supervisor");
    ASSERT_NO_FATAL_FAILURE(leerInforme(informe));
    EXPECT_EQ(informe.facturas["1"], (std::vector<Decimal>{efectivoQ1, Decimal()}));
    EXPECT_EQ(informe.facturas["2"], (std::vector<Decimal>{Decimal(), dolaresQuedan}));
    EXPECT_EQ(informe.facturas["3"], (std::vector<Decimal>{Decimal(), tarjeta}));
    EXPECT_EQ(informe.tipos["1"], "EFE");
    EXPECT_EQ(informe.tipos["3"], "TC");
    auto sube = [&](const char* c) {
        return informe.totales[QString::fromLatin1(c)] - informeAntes.totales[QString::fromLatin1(c)];
    };
    EXPECT_EQ(sube("totalefe"), efectivoQ1);
    EXPECT_EQ(sube("totaltc"), Decimal());
    EXPECT_EQ(sube("total"), efectivoQ1);
    EXPECT_EQ(sube("totalefeUSD"), dolaresQuedan);
    EXPECT_EQ(sube("totaltcUSD"), tarjeta);
    EXPECT_EQ(sube("totalUSD"), dolaresQuedan + tarjeta);

    // The closing: the demo's count that balanced (Q 750.00) plus Q 4,300.00, and the US$ 266.90 left.
    // The demo's period held Q 6,520.00 in cash, US$ 50.00 worth Q 385.00 and Q 924.00 by card, all
    // backed.
    Sesion.IdUsuario = QStringLiteral("demo");
    ASSERT_NO_FATAL_FAILURE(elegirPrincipal("XM03"));
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(conteo, nullptr);
    using C = ConteoDenominaciones;
    auto filaConteo = [&](const char* tipo, const char* nombre) {
        for (int f = 1; f < conteo->vsData->Filas(); ++f)
            if (conteo->vsData->Texto(f, C::Tipo) == QLatin1String(tipo) &&
                conteo->vsData->Texto(f, C::Denominacion) == QLatin1String(nombre))
                return f;
        return -1;
    };
    Teclado teclado{conteo->vsData};
    for (const auto& [tipo, nombre, cantidad] :
         {std::tuple{"GTQ BILLETE", "BILLETE DE 100", "50"}, std::tuple{"GTQ BILLETE", "BILLETE DE 50", "1"},
          std::tuple{"USD BILLETE", "BILLETE DE 100", "2"}, std::tuple{"USD BILLETE", "BILLETE DE 50", "1"},
          std::tuple{"USD BILLETE", "BILLETE DE 10", "1"}, std::tuple{"USD BILLETE", "BILLETE DE 5", "1"},
          std::tuple{"USD BILLETE", "BILLETE DE 1", "1"}, std::tuple{"USD MONEDA", "MONEDA DE 0.25", "3"},
          std::tuple{"USD MONEDA", "MONEDA DE 0.10", "1"}, std::tuple{"USD MONEDA", "MONEDA DE 0.05", "1"}}) {
        const int f = filaConteo(tipo, nombre);
        ASSERT_GT(f, 0) << tipo << " " << nombre;
        ASSERT_NO_FATAL_FAILURE(teclado.escribir(f, C::Cantidad, QString::fromLatin1(cantidad)));
    }
    conteo->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    std::map<LineaMoneda, FiguraLinea> cierre;
    for (int f = 1; f < fin->vsData->Filas(); ++f)
        cierre[{fin->vsData->Texto(f, 1), fin->vsData->Texto(f, 2)}] = {
            ValorNumerico(fin->vsData->Texto(f, 3)), ValorNumerico(fin->vsData->Texto(f, 5)),
            ValorNumerico(fin->vsData->Texto(f, 7))};
    const Decimal contadoQ = D("4300.00"); // beyond the count that balanced the demo's period
    EXPECT_EQ(cierre[efeQ].total, D("6520.00") + efectivoQ1);
    EXPECT_EQ(cierre[efeQ].diferencia, contadoQ - efectivoQ1);
    // The dollar lines' Valor in dollars, their Total and Diferencia in quetzales at the rate they were
    // collected at.
    EXPECT_EQ(cierre[efeUsd].valor, D("50.00") + dolaresQuedan);
    EXPECT_EQ(cierre[efeUsd].total, D("385.00") + valeQ2);
    EXPECT_EQ(cierre[efeUsd].diferencia, Decimal()) << "the dollars counted back it at the same rate";
    EXPECT_EQ(cierre[tcUsd].valor, tarjeta);
    EXPECT_EQ(cierre[tcUsd].total, valeQ3);
    EXPECT_EQ(cierre[tcUsd].diferencia, -valeQ3) << "no batch close backs it yet";
    EXPECT_EQ(cierre[tcQ].diferencia, Decimal());
    const Decimal diferencia = contadoQ - efectivoQ1 - valeQ3;
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: " + Formato(diferencia, QStringLiteral("##,##0.00")));
    EXPECT_EQ(fin->lblEstado->Caption(), "FALTANTE");
    fin->btRegresar->click();
    procesar();
}

// PCA-1004, US$ 565.78, paid with US$ 600.00: the screens tell the cashier to give US$ 34.22 back.
// Counting then what is left in each currency, the demo's quetzales as they balanced and the dollars
// less that change, closes square in each currency, wherever the supervisor reads it.
TEST_F(CobrosEnDolaresDemo, ChangeGivenInDollarsLeavesEachCurrencysDrawerAsCounted)
{
    CorteLeido antes;
    ASSERT_NO_FATAL_FAILURE(leerCorte(antes));
    const Decimal pedido = D("565.78");
    const Decimal recibido = D("600.00");
    auto* cobro = abrir("1004");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(pagarEfectivo(cobro, 1, "600"), "565.78 600.00 34.22 34.22");
    const Decimal cambio = ValorNumerico(cobro->Cambio->Caption());
    ASSERT_EQ(cambio, recibido - pedido);
    ASSERT_NO_FATAL_FAILURE(facturar(cobro));
    const Decimal quedanUsd = recibido - cambio;

    // The cut: the quetzales untouched by a change given in dollars.
    CorteLeido despues;
    ASSERT_NO_FATAL_FAILURE(leerCorte(despues));
    const LineaMoneda efeQ{"GTQ", "EFECTIVO"}, efeUsd{"USD", "EFECTIVO"};
    EXPECT_EQ(despues.cobros[efeQ].valor, antes.cobros[efeQ].valor);
    EXPECT_EQ(despues.cobros[efeUsd].valor - antes.cobros[efeUsd].valor, quedanUsd);
    EXPECT_EQ(despues.cobros[efeUsd].total - antes.cobros[efeUsd].total, aCentavos(pedido * TasaDelDia));

    // The invoices report: the invoice brought dollars only.
    InformeFacturas informe;
    Sesion.IdUsuario = QStringLiteral("supervisor");
    ASSERT_NO_FATAL_FAILURE(leerInforme(informe));
    ASSERT_EQ(facturas, QStringList{"FEL-1"});
    EXPECT_EQ(informe.facturas["1"], (std::vector<Decimal>{Decimal(), quedanUsd}));

    // The count: the demo's quetzales that balanced (Q 750.00); its US$ 50.00 went in a bag, so the
    // drawer holds the dollars of this order, US$ 565.78.
    Sesion.IdUsuario = QStringLiteral("demo");
    ASSERT_NO_FATAL_FAILURE(elegirPrincipal("XM03"));
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(conteo, nullptr);
    using C = ConteoDenominaciones;
    struct Piezas {
        const char* tipo;
        const char* nombre;
        int cantidad;
    };
    const Piezas piezas[] = {{"GTQ BILLETE", "BILLETE DE 100", 7}, {"GTQ BILLETE", "BILLETE DE 50", 1},
                             {"USD BILLETE", "BILLETE DE 100", 5}, {"USD BILLETE", "BILLETE DE 50", 1},
                             {"USD BILLETE", "BILLETE DE 10", 1},  {"USD BILLETE", "BILLETE DE 5", 1},
                             {"USD MONEDA", "MONEDA DE 0.25", 3},  {"USD MONEDA", "MONEDA DE 0.01", 3}};
    std::map<QString, Decimal> contado;
    Teclado teclado{conteo->vsData};
    for (const Piezas& p : piezas) {
        int fila = -1;
        for (int f = 1; f < conteo->vsData->Filas(); ++f)
            if (conteo->vsData->Texto(f, C::Tipo) == QLatin1String(p.tipo) &&
                conteo->vsData->Texto(f, C::Denominacion) == QLatin1String(p.nombre))
                fila = f;
        ASSERT_GT(fila, 0) << p.tipo << " " << p.nombre;
        ASSERT_NO_FATAL_FAILURE(teclado.escribir(fila, C::Cantidad, QString::number(p.cantidad)));
        contado[QString::fromLatin1(p.tipo).left(3)] +=
            Decimal(p.cantidad) * ValorNumerico(conteo->vsData->Texto(fila, C::ValorFacial));
    }
    ASSERT_EQ(contado["GTQ"], D("750.00"));
    ASSERT_EQ(contado["USD"], quedanUsd);
    conteo->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    for (int f = 1; f < fin->vsData->Filas(); ++f)
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(f, 7)), Decimal())
            << fin->vsData->Texto(f, 1).toStdString() << " " << fin->vsData->Texto(f, 2).toStdString();
    EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: 0.00");
    fin->btRegresar->click();
    procesar();
}

// The dollars counted after the dollar order, however many, are worth the day's rate: the count's
// per-currency label and total, and the closing's dollar line, against the coins and notes counted.
TEST_F(CobrosEnDolaresDemo, DollarsCountedAreWorthTheDaysRateWhateverTheCount)
{
    CorteLeido antes;
    ASSERT_NO_FATAL_FAILURE(leerCorte(antes));
    auto* cobro = abrir("1004");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(pagarEfectivo(cobro, 1, "600"), "565.78 600.00 34.22 34.22");
    ASSERT_NO_FATAL_FAILURE(facturar(cobro));
    const LineaMoneda efeUsd{"USD", "EFECTIVO"};
    // The demo's earlier dollars went in a bag at the day's rate; the drawer holds the rest of the order's.
    const Decimal cobradoUsd = antes.cobros[efeUsd].total + aCentavos(D("565.78") * TasaDelDia);

    Sesion.IdUsuario = QStringLiteral("demo");
    ASSERT_NO_FATAL_FAILURE(elegirPrincipal("XM03"));
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(conteo, nullptr);
    using C = ConteoDenominaciones;
    const char* const billetes[] = {"BILLETE DE 100", "BILLETE DE 50", "BILLETE DE 10", "BILLETE DE 5"};
    const struct {
        int piezas[4]; // of each of `billetes`
        const char* dolares;
    } casos[] = {{{5, 1, 1, 0}, "560.00"}, {{5, 1, 1, 1}, "565.00"}, {{10, 0, 0, 0}, "1,000.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dolares);
        Teclado teclado{conteo->vsData};
        Decimal usd;
        for (int f = 1; f < conteo->vsData->Filas(); ++f) {
            const QString tipo = conteo->vsData->Texto(f, C::Tipo);
            const QString nombre = conteo->vsData->Texto(f, C::Denominacion);
            int n = 0;
            if (tipo == QLatin1String("GTQ BILLETE") && nombre == QLatin1String("BILLETE DE 100"))
                n = 7;
            for (int b = 0; b < 4; ++b)
                if (tipo == QLatin1String("USD BILLETE") && nombre == QLatin1String(billetes[b]))
                    n = c.piezas[b];
            ASSERT_NO_FATAL_FAILURE(teclado.escribir(f, C::Cantidad, QString::number(n)));
            if (tipo.startsWith(QLatin1String("USD")))
                usd += Decimal(n) * ValorNumerico(conteo->vsData->Texto(f, C::ValorFacial));
        }
        ASSERT_EQ(FormatoImporte(usd), c.dolares);
        const Decimal usdEnQ = aCentavos(usd * TasaDelDia);
        EXPECT_EQ(conteo->lFondoMonedas->Caption(),
                  "GTQ 700.00 + USD " + FormatoImporte(usd) + " (" + FormatoImporte(usdEnQ) + ")");
        EXPECT_EQ(conteo->lFondoInicial->Caption(), FormatoImporte(D("700") + usdEnQ));

        conteo->btActualizar->click();
        procesar();
        auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
        EsperarRevision(fin);
        ASSERT_NE(fin, nullptr);
        int fila = -1;
        for (int f = 1; f < fin->vsData->Filas(); ++f)
            if (fin->vsData->Texto(f, 1) == QLatin1String("USD") &&
                fin->vsData->Texto(f, 2) == QLatin1String("EFECTIVO"))
                fila = f;
        ASSERT_GT(fila, 0);
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(fila, 5)), cobradoUsd);
        // The bag's dollars and the drawer's, at the day's rate, in quetzales.
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(fila, 4)), TasaDelDia);
        const Decimal respaldos = antes.cobros[efeUsd].total + usdEnQ;
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(fila, 6)), respaldos);
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(fila, 7)), respaldos - cobradoUsd);
        fin->btRegresar->click();
        procesar();
        ASSERT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), conteo);
    }
}

// Dollar orders paid in quetzales: the cash screen asks the balance in quetzales raised to the cent
// that covers it, and the cashier gives back the change it shows. The cut and the invoices report
// hold, to the cent, what stayed in the drawer: what was received less that change.
TEST_F(CobrosEnDolaresDemo, DollarOrdersPaidInQuetzalesLeaveInTheCutWhatTheDrawerKept)
{
    CorteLeido antes;
    InformeFacturas informeAntes;
    ASSERT_NO_FATAL_FAILURE(leerCorteEInforme(antes, informeAntes));
    const struct {
        const char* pedido;
        const char* valor;    // in dollars
        const char* recibido; // in quetzales
        const char* saldoQ;   // the balance in quetzales the screen asks, a cent above the rounded figure
    } casos[] = {{"1016", "2216.62", "17100", "17067.98"}, {"1008", "1171.86", "9100", "9023.33"}};
    Decimal enCaja;
    std::vector<Decimal> porFactura;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        ASSERT_GT(D(c.saldoQ), aCentavos(D(c.valor) * TasaDelDia)) << "the case needs the covering cent";
        auto* cobro = abrir(c.pedido);
        ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        ASSERT_EQ(ValorNumerico(cobro->Valor->Caption()), D(c.valor));
        const QStringList vista = QString::fromStdString(pagarEfectivo(cobro, 0, c.recibido)).split(u' ');
        ASSERT_EQ(vista.size(), 4) << vista.join(u' ').toStdString();
        EXPECT_EQ(ValorNumerico(vista[0]), D(c.saldoQ));
        const Decimal cambioQ = ValorNumerico(vista[2]);
        EXPECT_EQ(cambioQ, D(c.recibido) - D(c.saldoQ));
        ASSERT_NO_FATAL_FAILURE(facturar(cobro));
        porFactura.push_back(D(c.recibido) - cambioQ);
        enCaja += porFactura.back();
    }
    ASSERT_EQ(facturas, (QStringList{"FEL-1", "FEL-2"}));

    CorteLeido despues;
    ASSERT_NO_FATAL_FAILURE(leerCorte(despues));
    const LineaMoneda efeQ{"GTQ", "EFECTIVO"};
    EXPECT_EQ(despues.cobros[efeQ].valor - antes.cobros[efeQ].valor, enCaja);
    EXPECT_EQ(despues.cobros[efeQ].total - antes.cobros[efeQ].total, enCaja);
    EXPECT_EQ(despues.totalCobros - antes.totalCobros, enCaja);

    InformeFacturas informe;
    Sesion.IdUsuario = QStringLiteral("supervisor");
    ASSERT_NO_FATAL_FAILURE(leerInforme(informe));
    EXPECT_EQ(informe.facturas["1"], (std::vector<Decimal>{porFactura[0], Decimal()}));
    EXPECT_EQ(informe.facturas["2"], (std::vector<Decimal>{porFactura[1], Decimal()}));
    EXPECT_EQ(informe.totales["totalefe"] - informeAntes.totales["totalefe"], enCaja);
}

// One till has taken the cash of PCA-1002 and not yet pressed "FACTURAR" when another till closes
// CAJA PRINCIPAL: the final close is refused, naming the order, and nothing is closed; the first
// till then invoices the order, and the register closes afterwards.
TEST_F(CobrosEnDolaresDemo, AClosingWhileAnOrderIsPaidAndNotInvoicedIsRefusedNamingIt)
{
    auto* cobro = abrir("1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    const std::string pago = pagarEfectivo(cobro, 0, "300");
    ASSERT_EQ(pago.rfind("still open", 0), std::string::npos) << pago;
    ASSERT_EQ(cobro->Saldo->Caption(), "0.00");

    // The other till: counted, and "Cerrar" answered Yes.
    Sesion.IdUsuario = QStringLiteral("demo");
    ASSERT_NO_FATAL_FAILURE(elegirPrincipal("XM03"));
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(conteo, nullptr);
    Teclado teclado{conteo->vsData};
    ASSERT_NO_FATAL_FAILURE(teclado.escribir(1, ConteoDenominaciones::Cantidad, "1"));
    conteo->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    cajas.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith(
        "Error: No se puede cerrar la caja: el pedido PCA-1002 tiene pagos y no ha sido facturado"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
    fin->btRegresar->click();
    procesar();
    conteo->btRegresar->click();
    procesar();

    // The first till finishes its collection on the register still open.
    Sesion.IdUsuario = QStringLiteral("cajero");
    cajas.Olvidar();
    ASSERT_NO_FATAL_FAILURE(facturar(cobro));
    ASSERT_EQ(facturas, QStringList{"FEL-1"});

    Sesion.IdUsuario = QStringLiteral("demo");
    ASSERT_NO_FATAL_FAILURE(elegirPrincipal("XM03"));
    conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(conteo, nullptr);
    conteo->btActualizar->click();
    procesar();
    fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);
    arMov_CierreCaja::Instancia().CerrarVista();
}

} // namespace
} // namespace tramonta::pruebas
