// The closing's result, its printed summary and the fund totals, fed with answers written from what
// the suite documents each column to hold, not from the stand-in: a result line's `Valor` in its own
// currency and `Tasa` its rate, `Total`, `Respaldos` and `Diferencia` in the register's currency (also
// for a line with nothing collected); the fund's rows in several groups and under two currency signs.
#include "register/arMov_CierreCaja.h"
#include "register/frmMov_CajasCerrarFin.h"

#include "Comun.h"
#include "register/ReporteCierre.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "support/PaginaPintada.h"
#include "support/PruebaGuionada.h"

namespace tramonta::pruebas
{
namespace
{

// qorGetCajas19 "13" as documented: Q 10.00 short in cash, US$ 1.00 short at 7.70 (Q 7.70), and a
// dollar card line with nothing collected whose batch close of US$ 10.00 is worth Q 77.00.
Recordset resultadoDocumentado()
{
    return ScriptedDb::Filas(
        {"IdMoneda", "Tipo", "Valor", "Tasa", "Total", "Respaldos", "Diferencia"},
        {{Valor("GTQ"), Valor("EFECTIVO"), D("1000.00"), D("1"), D("1000.00"), D("990.00"), D("-10.00")},
         {Valor("USD"), Valor("EFECTIVO"), D("50.00"), D("7.70"), D("385.00"), D("377.30"), D("-7.70")},
         {Valor("USD"), Valor("TARJETA"), D("0.00"), D("7.70"), D("0.00"), D("77.00"), D("77.00")}});
}

const QStringList ColumnasFondo{"Grupo",     "Tipo",   "Signo",     "Valor",
                                "aCantidad", "aValor", "cCantidad", "cValor"};

Recordset::Fila filaFondo(long long grupo, const char* signo, const char* valor, const char* a, const char* c)
{
    const Decimal v = D(valor);
    return {Valor(grupo), Valor("BILLETE"), Valor(signo), v, D(a), v * D(a), D(c), v * D(c)};
}

class CierreDocumentado : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        Sesion.IdUsuario = QStringLiteral("cajero1");
        db.Responder("qorGetCajas19", "11", periodo(41));
        db.Responder("qorGetCajas19", "13", resultadoDocumentado());
        db.Responder(
            "qorGetCajas19", "15",
            ScriptedDb::Filas({"IdMoneda", "Tipo", "Valor", "Tasa", "Total"},
                              {{Valor("GTQ"), Valor("EFECTIVO"), D("1000.00"), D("1"), D("1000.00")},
                               {Valor("USD"), Valor("EFECTIVO"), D("50.00"), D("7.70"), D("385.00")}}));
        db.Responder("qorGetCajas19", "19",
                     ScriptedDb::Filas({"IdAperturaCierre", "IdMoneda", "Tipo", "NumeroBolsa", "Banco",
                                        "Cuenta", "NumeroBoleta", "Total", "Tasa", "TTotal", "REPORTDATE"}));
        db.Responder("qorSetCajas19", "12", ScriptedDb::Error());
    }
    void TearDown() override
    {
        arMov_CierreCaja::Instancia().CerrarVista();
        Pantallas::descargarTodas();
        procesar();
    }
    // What one sub-report of the painted closing report reads, control by control.
    static std::map<QString, QStringList> leer(const char* sub)
    {
        std::map<QString, QStringList> r;
        for (const TextoLeido& t : LeerInformePintado(arMov_CierreCaja::Instancia()))
            if (t.seccion.startsWith(QLatin1String(sub)))
                r[t.control] << t.leido;
        return r;
    }
    static void imprimir()
    {
        EncabezadoCierre e;
        e.idAperturaCierre = 41;
        e.caja = QStringLiteral("CAJA EXPRESS");
        ASSERT_TRUE(MostrarReporteCierre(e));
    }

    ScriptedDialogs cajas;
};

TEST_F(CierreDocumentado, TheResultIsThePlainSumOfEachLinesBackingLessItsTotalShownAndSent)
{
    db.Responder("qorGetCajas19", "14",
                 ScriptedDb::Filas(ColumnasFondo, {filaFondo(1, "Q", "100", "5", "9")}));
    auto* fin = Pantallas::de<frmMov_CajasCerrarFin>();
    fin->Mostrar();
    procesar();
    ASSERT_EQ(fin->vsData->Filas(), 4);
    // Column 7 is each line's Respaldos less its Total, as it comes.
    EXPECT_EQ(fin->vsData->Valor(1, 7), D("-10"));
    EXPECT_EQ(fin->vsData->Valor(2, 7), D("-7.7"));
    EXPECT_EQ(fin->vsData->Valor(3, 7), D("77"));
    EXPECT_EQ(fin->vsData->Valor(3, 4), D("7.7"));
    const Decimal suma = D("-10.00") + D("-7.70") + D("77.00");
    EXPECT_EQ(fin->Diferencia(), suma);
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: " + FormatoImporte(suma));
    EXPECT_EQ(fin->lblEstado->Caption(), "SOBRANTE");
    EXPECT_EQ(fin->ColorFondo(), frmMov_CajasCerrarFin::ColorSobrante);

    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(llamadas("qorSetCajas19", "12"),
              QStringList{"qorSetCajas19 @Opcion=Texto:'12' @IdAperturaCierre=Entero:41 "
                          "@IdUsuario=Texto:'cajero1' @Diferencia=Decimal:59.30"});
    // The printed summary: each column in one currency, the result the sum of the printed differences.
    ASSERT_NE(arMov_CierreCaja::Instancia().Vista(), nullptr);
    auto resumen = leer("srResRes");
    EXPECT_EQ(resumen["fValor"], (QStringList{"1,000.00", "50.00", "0.00"}));
    EXPECT_EQ(resumen["fTasa"], (QStringList{"1.00", "7.70", "7.70"}));
    EXPECT_EQ(resumen["fTotal"], (QStringList{"1,000.00", "385.00", "0.00"}));
    EXPECT_EQ(resumen["Field1"], (QStringList{"990.00", "377.30", "77.00"}));
    EXPECT_EQ(resumen["Field2"], (QStringList{"-10.00", "-7.70", "77.00"}));
    EXPECT_EQ(resumen["tDiferencia"], QStringList{FormatoImporte(suma)});
    EXPECT_EQ(resumen["lblEstado"], QStringList{"SE REPORTA SOBRANTE"});
    EXPECT_EQ(leer("srCobro")["Field1"], QStringList{"1,385.00"});
    EXPECT_TRUE(InformeFiel(arMov_CierreCaja::Instancia()));
}

// The fund's totals run over every line, never restarted at a group; where the lines carry two
// currency signs each sign's lines have totals of their own under them and no total adds the two.
TEST_F(CierreDocumentado, TheFundTotalsRunOverEveryLineAndNeverAddTwoSigns)
{
    const struct {
        const char* nombre;
        std::vector<Recordset::Fila> filas;
        QStringList apertura, cierre;           // Field1, Field2 of the group footers
        QStringList aperturaSigno, cierreSigno; // the totals of each sign
    } casos[] = {
        {"one group",
         {filaFondo(1, "Q", "100", "5", "9"), filaFondo(1, "Q", "0.25", "12", "0")},
         {"503.00"},
         {"900.00"},
         {},
         {}},
        {"two groups, one sign",
         {filaFondo(1, "Q", "100", "5", "9"), filaFondo(1, "Q", "0.25", "12", "0"),
          filaFondo(2, "Q", "50", "2", "1")},
         {"503.00", "603.00"},
         {"900.00", "950.00"},
         {},
         {}},
        {"two signs",
         {filaFondo(1, "Q", "100", "5", "9"), filaFondo(1, "Q", "0.25", "12", "0"),
          filaFondo(1, "$", "20", "2", "3")},
         {},
         {},
         {"503.00", "40.00"},
         {"900.00", "60.00"}},
        // A group's titles end a run: the lines under them are totalled alone.
        {"two signs in two groups",
         {filaFondo(1, "Q", "100", "5", "9"), filaFondo(2, "Q", "50", "2", "1"),
          filaFondo(2, "$", "20", "2", "3")},
         {},
         {},
         {"500.00", "100.00", "40.00"},
         {"900.00", "50.00", "60.00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        db.Responder("qorGetCajas19", "14", ScriptedDb::Filas(ColumnasFondo, c.filas));
        arMov_CierreCaja::Instancia().CerrarVista();
        ASSERT_NO_FATAL_FAILURE(imprimir());
        auto fondo = leer("srDeno");
        EXPECT_EQ(fondo["faValor"].size(), c.filas.size());
        EXPECT_EQ(fondo["Field1"], c.apertura);
        EXPECT_EQ(fondo["Field2"], c.cierre);
        EXPECT_EQ(fondo["faSigno"], c.aperturaSigno);
        EXPECT_EQ(fondo["fcSigno"], c.cierreSigno);
        EXPECT_TRUE(InformeFiel(arMov_CierreCaja::Instancia()));
    }
}

// Two currencies may share a sign (a second currency whose sign is also "US$"): each total covers the
// run of consecutive lines above it, so the second dollar total is that currency's lines alone.
TEST_F(CierreDocumentado, EachFundTotalEqualsItsOwnLinesWhenTwoCurrenciesShareASign)
{
    const std::vector<Recordset::Fila> filas{
        filaFondo(1, "Q", "100", "5", "9"),   filaFondo(1, "Q", "0.25", "12", "0"),
        filaFondo(1, "US$", "100", "3", "2"), filaFondo(1, "AU", "50", "1", "4"),
        filaFondo(1, "US$", "20", "10", "1"), filaFondo(1, "US$", "5", "0", "7")};
    db.Responder("qorGetCajas19", "14", ScriptedDb::Filas(ColumnasFondo, filas));
    ASSERT_NO_FATAL_FAILURE(imprimir());
    // The painted page in the order it reads: each total against the lines printed since the one before.
    QStringList totales, esperados;
    Decimal apertura, cierre;
    int lineas = 0;
    for (const TextoLeido& t : LeerInformePintado(arMov_CierreCaja::Instancia())) {
        if (!t.seccion.startsWith(QLatin1String("srDeno")))
            continue;
        if (t.control == "faValor") {
            apertura += ValorNumerico(t.leido);
            ++lineas;
        } else if (t.control == "fcValor") {
            cierre += ValorNumerico(t.leido);
        } else if (t.control == "faSigno") {
            totales << t.leido;
            esperados << FormatoImporte(apertura);
            apertura = Decimal();
        } else if (t.control == "fcSigno") {
            totales << t.leido;
            esperados << FormatoImporte(cierre);
            cierre = Decimal();
        }
    }
    EXPECT_EQ(lineas, 6);
    EXPECT_EQ(totales, esperados);
    // Q, US$, AU and the second US$ currency: 503.00/900.00, 300.00/200.00, 50.00/200.00, 200.00/55.00.
    EXPECT_EQ(totales,
              (QStringList{"503.00", "900.00", "300.00", "200.00", "50.00", "200.00", "200.00", "55.00"}));
    EXPECT_TRUE(InformeFiel(arMov_CierreCaja::Instancia()));
}

} // namespace
} // namespace tramonta::pruebas
