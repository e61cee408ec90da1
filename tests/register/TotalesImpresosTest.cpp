// The amounts of every closing and collection report, near the largest each box takes, read back from
// the painted page: each total is the sum of its rows, each amount prints whole, and the page passes
// the painted-page check (no ink under a border, no word broken inside, no texts run together).
#include <gtest/gtest.h>
#include <map>

#include "Comun.h"
#include "db/OrigenInforme.h"
#include "platform/reports/PintarInforme.h"
#include "platform/text/Formato.h"
#include "register/InformesCobros.h"
#include "register/arMov_CierreCaja.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"

namespace tramonta::pruebas
{
namespace
{

// Expected amounts go through the same kind of mask as the printed ones, such as 987,654,321.09.
// Comparing text rather than numbers is what reveals a lost digit or separator.
QString monto(const Decimal& d)
{
    return Formato(d, QStringLiteral("#,##0.00"));
}

// Adds in Decimal from text, so that cents stay exact at these sizes and no binary rounding enters
// the expected total.
Decimal suma(std::initializer_list<const char*> montos)
{
    Decimal s;
    for (const char* m : montos)
        s += D(m);
    return s;
}

// Formats each amount separately and keeps the order given, which must be the order in which the
// rows print. Inside the body the parameter hides the function of the same name.
QStringList montos(std::initializer_list<const char*> montos)
{
    QStringList r;
    for (const char* m : montos)
        r << monto(D(m));
    return r;
}

// What the page reads in each box of one control, page after page; `seccion` narrows a name that
// several sub-reports share.
QStringList leidos(const std::vector<TextoLeido>& textos, const char* control, const char* seccion = "")
{
    // The texts keep the order in which they were read from the pages, so the result can be
    // compared with a list of rows as well as with a single total.
    QStringList r;
    for (const TextoLeido& t : textos)
        if (t.control == QLatin1String(control) && t.seccion.startsWith(QLatin1String(seccion)))
            r << t.leido;
    return r;
}

// A fixed date and time keep the printed page the same whatever day the tests run.
const QDateTime Momento(QDate(2024, 8, 2), QTime(10, 0));

class TotalesImpresos : public ::testing::Test
{
protected:
    ScriptedDb db;

    // The collection reports are one instance each for the whole program: as its screen does, a run
    // starts again from the report's own state, not from what an earlier export left (it would ask
    // for a file to export to).
    template <class R> R& comoNuevo(R& rep)
    {
        // Returns the same shared instance, not a copy. Call it before setting the source or the
        // group fields, since it puts the report back in its starting state.
        rep.Restart();
        rep.NuevaEjecucion();
        return rep;
    }
};

TEST_F(TotalesImpresos, TheCollectionsReportsSubtotalsAndTotalAreTheSumsOfItsRows)
{
    // Two registers: the second group's sum passes a thousand million.
    struct Fila {
        const char* caja;
        const char* total;
    };
    // Rows of one register stand together, as a group breaks when its field changes. The first
    // group adds up to exactly 1,000,000,000.00, a carry through every digit, and the second to
    // 1,888,888,893.92; the report's total is 2,888,888,893.92.
    const Fila filas[] = {{"CAJA EXPRESS", "987654321.09"},
                          {"CAJA EXPRESS", "12345678.91"},
                          {"CAJA PRINCIPAL", "999999999.99"},
                          {"CAJA PRINCIPAL", "888888888.88"},
                          {"CAJA PRINCIPAL", "5.05"}};
    std::vector<Recordset::Fila> rs;
    long long n = 100;
    // Values follow the column order declared below. The register's name fills both the first
    // column, which groups the rows, and the last, NOMCAJA. The numbers run from 101 to 105.
    for (const Fila& f : filas)
        rs.push_back({Valor(f.caja), Valor("FEL"), Valor(++n), Valor(Momento), Valor("CONSUMIDOR FINAL"),
                      Valor("cajero1"), D(f.total), Valor(Momento), Valor(f.caja)});
    db.Responder("qorGetCajas", "09",
                 ScriptedDb::Filas({"Caja", "Serie", "Numero", "Fecha", "Cliente", "IdUsuario", "TOTAL",
                                    "REPORTDATE", "NOMCAJA"},
                                   std::move(rs)));
    arRep_CobrosCaja& rep = comoNuevo(InformeCobrosCaja());
    // The procedure and option must match the scripted answer above, as that pair is how it is
    // registered.
    rep.Origen = OrigenComando(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "09"));
    // The group and the box in its heading are bound to the same field. The column is declared as
    // Caja and bound as CAJA, so the two subtotals expected below also depend on the names
    // matching without regard to case.
    rep.Grupo("ghAgrupa").DataField = "CAJA";
    rep.campo("fAgrupa").DataField = "CAJA";
    ASSERT_TRUE(rep.Run());
    const auto pagina = LeerInformePintado(rep);
    // Field7 prints once per row, Field8 once per group and Field9 once for the whole report.
    EXPECT_EQ(leidos(pagina, "Field7"),
              montos({"987654321.09", "12345678.91", "999999999.99", "888888888.88", "5.05"}));
    EXPECT_EQ(leidos(pagina, "Field8"), QStringList({monto(suma({"987654321.09", "12345678.91"})),
                                                     monto(suma({"999999999.99", "888888888.88", "5.05"}))}));
    EXPECT_EQ(
        leidos(pagina, "Field9"),
        QStringList{monto(suma({"987654321.09", "12345678.91", "999999999.99", "888888888.88", "5.05"}))});
    EXPECT_TRUE(InformeFiel(rep));
}

TEST_F(TotalesImpresos, ThePaymentsFormsTotalIsTheSumOfItsRowsAndItsFooterTheLastRows)
{
    // Builds one payment in the order of the eleven columns declared below. The efe and tc amounts
    // travel on each row, but the footer shows them from one row rather than adding them.
    auto fila = [](const char* valor, const char* tipo, const char* efe, const char* tc) {
        return Recordset::Fila{Valor("FELB"),
                               Valor(5001LL),
                               Valor(Momento),
                               Valor("MARIA JOSE ORELLANA"),
                               Valor("cajero2"),
                               D(valor),
                               Valor(tipo),
                               D(efe),
                               D(tc),
                               Valor(Momento),
                               Valor("CAJA EXPRESS")};
    };
    // Ten payments of the largest amount the box takes and one more: the total passes a million millions.
    std::vector<Recordset::Fila> filas(10, fila("99999999999.99", "EFE", "1.00", "2.00"));
    // The last row differs from the other ten in its efe and tc amounts, so the footer reveals
    // which row it read. The total of VALOR is 10 x 99,999,999,999.99 + 88,888,888,888.88 =
    // 1,088,888,888,888.78.
    filas.push_back(fila("88888888888.88", "TC", "99999999999.99", "88888888888.88"));
    db.Responder("qorRepCajaCobros", "01",
                 ScriptedDb::Filas({"seriefactura", "numerofactura", "hora", "tnombre", "idusuario", "VALOR",
                                    "tipo", "totalefe", "totaltc", "REPORTDATE", "NOMCAJA"},
                                   filas));
    arRep_CobrosXCaja& rep = comoNuevo(InformeCobrosXCaja());
    rep.Origen = OrigenComando(Comando::Procedimiento("qorRepCajaCobros").Param("@opcion", "01"));
    ASSERT_TRUE(rep.Run());
    const auto pagina = LeerInformePintado(rep);
    QStringList valores(10, monto(D("99999999999.99")));
    valores << monto(D("88888888888.88"));
    EXPECT_EQ(leidos(pagina, "Field6"), valores);
    // Had the footer summed totalefe, it would print 100,000,000,009.99; had it taken the first
    // row, 1.00.
    EXPECT_EQ(leidos(pagina, "Field8"), montos({"99999999999.99"}));
    EXPECT_EQ(leidos(pagina, "Field9"), montos({"88888888888.88"}));
    // Field10, unlike the two boxes before it, is a true sum over the eleven rows.
    EXPECT_EQ(leidos(pagina, "Field10"),
              QStringList{monto(D("99999999999.99") * Decimal(10) + D("88888888888.88"))});
    EXPECT_TRUE(InformeFiel(rep));
}

TEST_F(TotalesImpresos, TheInvoicesFormPrintsEveryAmountWholeAndItsDateApartFromTheCode)
{
    // Builds one invoice in the order of the nineteen columns declared below. Each total is used
    // twice, as the efe amount and as the overall one, because the tc and c amounts in between are
    // 0.00.
    auto fila = [](const char* q, const char* usd, const char* total, const char* totalUsd) {
        return Recordset::Fila{Valor("FELB"),
                               Valor(5001LL),
                               Valor(Momento),
                               Valor("C0210"),
                               Valor("INVERSIONES PACAYA"),
                               Valor("cajero1"),
                               D(q),
                               D(usd),
                               Valor("EFE"),
                               D(total),
                               D("0.00"),
                               D("0.00"),
                               D(total),
                               D(totalUsd),
                               D("0.00"),
                               D("0.00"),
                               D(totalUsd),
                               Valor(Momento),
                               Valor("CAJA EXPRESS")};
    };
    // The totals arrive already accumulated. The second row carries 99,999,999,999.99 +
    // 88,888,888,888.88 = 188,888,888,888.87 and, in dollars, 12,987,012,987.01 +
    // 11,544,011,544.01 = 24,531,024,531.02. When changing a row's amount, change the last row's
    // totals as well.
    db.Responder(
        "qorRepCajaCobros", "02",
        ScriptedDb::Filas({"SERIE", "NUMERO", "FECHA", "CODCLIENTE", "CLIENTE", "USUARIO", "TOTAL_Q",
                           "TOTAL_USD", "TPAGO", "totalefe", "totaltc", "totalc", "total", "totalefeUSD",
                           "totaltcUSD", "totalcUSD", "totalUSD", "REPORTDATE", "NOMCAJA"},
                          {fila("99999999999.99", "12987012987.01", "99999999999.99", "12987012987.01"),
                           fila("88888888888.88", "11544011544.01", "188888888888.87", "24531024531.02")}));
    arRep_CobrosCajaFac& rep = comoNuevo(InformeCobrosCajaFac());
    rep.Origen = OrigenComando(Comando::Procedimiento("qorRepCajaCobros").Param("@opcion", "02"));
    ASSERT_TRUE(rep.Run());
    const auto pagina = LeerInformePintado(rep);
    EXPECT_EQ(leidos(pagina, "Field18"), montos({"99999999999.99", "88888888888.88"}));
    EXPECT_EQ(leidos(pagina, "Field19"), montos({"12987012987.01", "11544011544.01"}));
    // The footer prints the last row's totals, which the rows add up to.
    EXPECT_EQ(leidos(pagina, "Field8"), QStringList{monto(suma({"99999999999.99", "88888888888.88"}))});
    // Same figure as Field8, since the whole amount was paid as EFE and the other kinds are zero.
    EXPECT_EQ(leidos(pagina, "Field22"), QStringList{monto(suma({"99999999999.99", "88888888888.88"}))});
    EXPECT_EQ(leidos(pagina, "Field26"), QStringList{monto(suma({"12987012987.01", "11544011544.01"}))});
    EXPECT_TRUE(InformeFiel(rep));
}

TEST_F(TotalesImpresos, TheClosingReportsTotalsAreTheSumsOfItsLines)
{
    // Backing documents and summary lines near the largest amount the entry box takes.
    const char* documentos[] = {"1234567890.12", "99999999999.99", "0.05"};
    std::vector<Recordset::Fila> filas19;
    int i = 0;
    // The counter alternates the two types: rows 0 and 2 are Transporte de Valores, row 1 is
    // Deposito a Cuenta. With a rate of 1, Total and TTotal are equal, so Field25 and Field27 must
    // read the same.
    for (const char* t : documentos)
        filas19.push_back({Valor(41LL), Valor("GTQ"),
                           Valor(i++ % 2 ? "Deposito a Cuenta" : "Transporte de Valores"), Valor("7001"),
                           Valor("BANCO INDUSTRIAL"), Valor("000-123456-7"), Valor("9101"), D(t), D("1"),
                           D(t), Valor()});
    // One procedure serves the whole report and the option tells its parts apart. Option 19 is the
    // source the test sets on the report itself; the answers to 14, 15 and 13 supply the other
    // figures on the page.
    db.Responder("qorGetCajas19", "19",
                 ScriptedDb::Filas({"IdAperturaCierre", "IdMoneda", "Tipo", "NumeroBolsa", "Banco", "Cuenta",
                                    "NumeroBoleta", "Total", "Tasa", "TTotal", "REPORTDATE"},
                                   std::move(filas19)));
    // The counts are chosen to reach the limit: 200 x 499,999,999 = 99,999,999,800 in notes and
    // 0.01 x 19,999 = 199.99 in coins, which add up to 99,999,999,999.99.
    db.Responder("qorGetCajas19", "14",
                 ScriptedDb::Filas({"Grupo", "Tipo", "Signo", "Valor", "aCantidad", "aValor", "cCantidad",
                                    "cValor", "aTotal", "cTotal"},
                                   {{Valor(1LL), Valor("GTQ BILLETE"), Valor("Q"), D("200"), D("499999999"),
                                     D("99999999800"), D("499999999"), D("99999999800"), D("99999999800"),
                                     D("99999999800")},
                                    {Valor(1LL), Valor("GTQ MONEDA"), Valor("Q"), D("0.01"), D("19999"),
                                     D("199.99"), D("19999"), D("199.99"), D("199.99"), D("199.99")}}));
    db.Responder("qorGetCajas19", "15",
                 ScriptedDb::Filas(
                     {"IdMoneda", "Tipo", "Valor", "Tasa", "Total"},
                     {{Valor("GTQ"), Valor("EFECTIVO"), D("99999999999.99"), D("1"), D("99999999999.99")},
                      {Valor("GTQ"), Valor("TARJETA"), D("88888888888.88"), D("1"), D("88888888888.88")}}));
    // Total is 0.00 on both lines, so the difference equals the backing documents. A box that
    // printed Total by mistake would show zero instead of 188,888,888,888.87.
    db.Responder("qorGetCajas19", "13",
                 ScriptedDb::Filas({"IdMoneda", "Tipo", "Valor", "Tasa", "Total", "Respaldos", "Diferencia"},
                                   {{Valor("GTQ"), Valor("EFECTIVO"), D("0.00"), D("1"), D("0.00"),
                                     D("99999999999.99"), D("99999999999.99")},
                                    {Valor("GTQ"), Valor("TARJETA"), D("0.00"), D("1"), D("0.00"),
                                     D("88888888888.88"), D("88888888888.88")}}));
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    // This report is prepared by its own method instead of comoNuevo(), and before the source and
    // the labels are set.
    rep.Preparar();
    rep.Origen = OrigenComando(
        Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "19").Param("@IdAperturaCierre", 41LL));
    rep.etiqueta("NomCorp").Text = "DISTRIBUIDORA DEMO, S.A.";
    rep.etiqueta("IdAperturaCierre").Text = "41";
    ASSERT_TRUE(rep.Run());
    const auto pagina = LeerInformePintado(rep);
    EXPECT_EQ(leidos(pagina, "Field25"), montos({"1234567890.12", "99999999999.99", "0.05"}));
    EXPECT_EQ(leidos(pagina, "Field27"), montos({"1234567890.12", "99999999999.99", "0.05"}));
    EXPECT_EQ(leidos(pagina, "Field28"),
              QStringList{monto(suma({"1234567890.12", "99999999999.99", "0.05"}))});
    // The descriptions confirm that the rows kept their order and that the longer text is read
    // back whole.
    EXPECT_EQ(leidos(pagina, "Field20"),
              QStringList({"Transporte de Valores", "Deposito a Cuenta", "Transporte de Valores"}));
    // The section is needed here: srDeno and srCobro both have a box called Field1, and without it
    // the two totals would come back in one list.
    EXPECT_EQ(leidos(pagina, "Field1", "srDeno"), QStringList{monto(suma({"99999999800", "199.99"}))});
    EXPECT_EQ(leidos(pagina, "Field2", "srDeno"), QStringList{monto(suma({"99999999800", "199.99"}))});
    EXPECT_EQ(leidos(pagina, "Field1", "srCobro"),
              QStringList{monto(suma({"99999999999.99", "88888888888.88"}))});
    EXPECT_EQ(leidos(pagina, "tDiferencia"), QStringList{monto(suma({"99999999999.99", "88888888888.88"}))});
    EXPECT_EQ(leidos(pagina, "fTipo", "srCobro"), QStringList({"EFECTIVO", "TARJETA"}));
    EXPECT_TRUE(InformeFiel(rep));
    // Where a person would look at the page (TRAMONTA_PAGINA_CIERRE=<folder and prefix>).
    if (qEnvironmentVariableIsSet("TRAMONTA_PAGINA_CIERRE"))
        ImagenPagina(rep.Pages()[0], 100)
            .save(qEnvironmentVariable("TRAMONTA_PAGINA_CIERRE") + "totales.png");
}

} // namespace
} // namespace tramonta::pruebas
