// The stand-in's register period as one workstation lives it: a second register opened, cut and
// closed beside the one already open, and one collection seen with the same amount by the cut, the
// closing and the collection reports.
#include <QDate>
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Reduces whole results to one text or one sum, so that the state of a period can be compared
// before and after with a single check. Calls that name no register act on the one this
// workstation currently works as, which changes during the first test.
class PeriodoCaja : public PruebaAreaPeriodo
{
protected:
    // Empty means that the call was accepted. Each step of the period is asserted this way,
    // because the next one builds on it.
    QString error(const Comando& c) { return llamar(c)["Error"].aTexto(); }
    // The rows of a call, each as its columns' texts joined by blanks, rows joined by " | ".
    std::string filas(const Comando& c, const QStringList& columnas)
    {
        // Decimals are written with qtexto and other types with aTexto. A result without rows
        // gives an empty string, and the columns appear in the order the caller names them, not
        // the server's.
        QStringList r;
        for (Recordset rs = llamar(c); !rs.Fin(); rs.Siguiente()) {
            QStringList f;
            for (const QString& col : columnas) {
                const Valor v = rs[col];
                f << (v.tipo() == Valor::Tipo::Decimal ? v.aDecimal().qtexto() : v.aTexto());
            }
            r << f.join(' ');
        }
        return r.join(" | ").toStdString();
    }
    // Everything that makes up CAJA PRINCIPAL's open period.
    std::string principal()
    {
        // Six parts joined by slashes: the register's state, its periods, the number of count rows
        // per moment, the number of closings, the result by currency and type, and the period's
        // documents. The direct queries that can return several rows are ordered, so equal data
        // gives equal text.
        return filas(Comando::Sentencia(
                         "SELECT Estado, Confirmada, IdUsuarioEstado FROM Cajas WHERE IdCaja = 1"),
                     {"Estado", "Confirmada", "IdUsuarioEstado"}) +
               " / " +
               filas(
                   Comando::Sentencia("SELECT IdAperturaCierre, Estado, Confirmada FROM CajasAperturaCierre "
                                      "WHERE IdCaja = 1 ORDER BY IdAperturaCierre"),
                   {"IdAperturaCierre", "Estado", "Confirmada"}) +
               " / " +
               filas(Comando::Sentencia("SELECT Momento, COUNT(*) AS N FROM CajasAperturaCierreConteo "
                                        "WHERE IdAperturaCierre = 1 GROUP BY Momento ORDER BY Momento"),
                     {"Momento", "N"}) +
               " / " +
               filas(Comando::Sentencia("SELECT COUNT(*) AS N FROM CajasCierres WHERE IdAperturaCierre = 1"),
                     {"N"}) +
               " / " +
               filas(get("13").Param("@IdAperturaCierre", 1LL),
                     {"IdMoneda", "Tipo", "Total", "Respaldos", "Diferencia"}) +
               " / " + filas(get("19").Param("@IdAperturaCierre", 1LL), {"IdTabla", "TTotal"});
    }
    // Adds one column over all rows on its own by-value Recordset. Without rows the sum stays at
    // its starting value.
    static Decimal suma(Recordset rs, const char* columna)
    {
        Decimal s;
        for (; !rs.Fin(); rs.Siguiente())
            s += rs[columna].aDecimal();
        return s;
    }
};

TEST_F(PeriodoCaja, OpeningCutAndClosingCajaExpressLeaveCajaPrincipalUntouched)
{
    // Must be taken before the first call that writes, as it is what the final comparison is
    // measured against.
    const std::string antes = principal();
    // The starting point: this workstation acts on period 1, and CAJA EXPRESS is the only register
    // offered for opening.
    ASSERT_EQ(llamar(get("11"))["IdAperturaCierre"].aEntero(), 1);
    ASSERT_EQ(filas(get("01"), {"IdCaja", "DESCRIPCION"}), "2 CAJA EXPRESS");

    // The opening, as the opening screen sends it: the period, then the counted fund.
    const long long periodo =
        llamar(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "45"))["IdAperturaCierre"].aEntero();
    // The period's number is fetched before the opening, and the same number goes into both calls
    // below, tying the fund count to the opening. Period 1 is already taken by CAJA PRINCIPAL.
    ASSERT_GT(periodo, 1);
    ASSERT_EQ(error(set("01")
                        .Param("@IDCAJA", 2LL)
                        .Param("@idUSUARIO", "cajero2")
                        .Param("@Fondo", D("200"))
                        .Param("@IdAperturaCierre", periodo)),
              "");
    // Two notes of 100 make up the 200 declared as the fund in the call before.
    ASSERT_EQ(error(set("02")
                        .Param("@IdAperturaCierre", periodo)
                        .Param("@Cantidad", D("2"))
                        .Param("@IdDenominacion", denominacion("BILLETE DE 100"))),
              "");

    // From now on this workstation works as CAJA EXPRESS: the selector offers it alone for the cut
    // and the closing, and every period call acts on its period.
    EXPECT_EQ(filas(get("23"), {"CAJA", "ESTADO"}), "2 - CAJA EXPRESS ABIERTA");
    EXPECT_EQ(filas(get("06"), {"IdCaja", "DESCRIPCION"}), "2 CAJA EXPRESS");
    EXPECT_EQ(filas(get("12"), {"IdCaja", "DESCRIPCION"}), "2 CAJA EXPRESS");
    EXPECT_EQ(error(get("26")), "");
    // get("11") takes no register or period. That it now answers the new number shows that the
    // workstation has moved to CAJA EXPRESS.
    EXPECT_EQ(llamar(get("11"))["IdAperturaCierre"].aEntero(), periodo);
    EXPECT_TRUE(llamar(get("07")).Fin()) << "CAJA EXPRESS has sold nothing yet";
    EXPECT_TRUE(llamar(get("08")).Fin());
    EXPECT_TRUE(llamar(get("09")).Fin());

    // A bag at the cut, then the closing count, the result and the final close.
    ASSERT_EQ(error(set("07")
                        .Param("@IdMoneda", "GTQ")
                        .Param("@Tipo", "V")
                        .Param("@NumeroBolsa", "TV-000200")
                        .Param("@NumeroBoletaR", "")
                        .Param("@IdBancoCuenta", 1LL)
                        .Param("@IdOperadorTC", 0LL)
                        .Param("@ValorEfe", D("50"))
                        .Param("@ValorChP", D("0"))
                        .Param("@ValorChO", D("0"))
                        .Param("@Tasa", D("1"))
                        .Param("@IdUsuario", "cajero2")),
              "");
    // The bag held 50 in cash at a rate of 1, so its total is 50. The same list was empty before
    // the cut.
    EXPECT_EQ(filas(get("09"), {"NumeroBolsa", "TTotal"}), "TV-000200 50");
    // The closing count follows the same pattern as the opening: first the declared fund of 100,
    // then the notes that make it up.
    ASSERT_EQ(error(Comando::Procedimiento("qorSetCajas19")
                        .Param("@OPCION", "10")
                        .Param("@idUSUARIO", "cajero2")
                        .Param("@Fondo", D("100"))),
              "");
    // One note of 100 matches the closing fund just declared. No period is sent, so the count goes
    // to the one the workstation works in.
    ASSERT_EQ(
        error(set("11").Param("@Cantidad", D("1")).Param("@IdDenominacion", denominacion("BILLETE DE 100"))),
        "");
    // Nothing collected: Q 50.00 in a bag and Q 100.00 counted of a Q 200.00 fund leave Q 50.00 missing.
    EXPECT_EQ(
        filas(get("13").Param("@IdAperturaCierre", periodo), {"IdMoneda", "Tipo", "Total", "Respaldos"}),
        "GTQ EFECTIVO 0.00 -50.00");
    // The final close sends the difference that the result above showed, -50.
    ASSERT_EQ(error(set("12")
                        .Param("@IdAperturaCierre", periodo)
                        .Param("@IdUsuario", "cajero2")
                        .Param("@Diferencia", D("-50"))),
              "");
    EXPECT_EQ(filas(Comando::Sentencia("SELECT Estado, Confirmada FROM Cajas WHERE IdCaja = 2"),
                    {"Estado", "Confirmada"}),
              "CERRADA NO");
    // Once closed, the period is listed under the number obtained at the start, which links the
    // closing to this opening.
    EXPECT_EQ(filas(get("21"), {"IdAperturaCierre", "Descripcion"}),
              QString("%1 CAJA EXPRESS").arg(periodo).toStdString());

    // CAJA PRINCIPAL's period is as it was, and the workstation works as it again.
    EXPECT_EQ(principal(), antes);
    // Nothing was sent to switch back: closing CAJA EXPRESS is what returns the workstation to
    // period 1.
    EXPECT_EQ(llamar(get("11"))["IdAperturaCierre"].aEntero(), 1);
    EXPECT_EQ(filas(get("23"), {"CAJA", "ESTADO"}), "1 - CAJA PRINCIPAL ABIERTA");
    EXPECT_EQ(filas(get("12"), {"IdCaja", "DESCRIPCION"}), "1 CAJA PRINCIPAL");
}

TEST_F(PeriodoCaja, OneCollectionShowsOneAmountInTheCutTheClosingAndTheReportsOfItsDay)
{
    // Read once, so that the figures before and after the collection are asked for with the same
    // date range.
    const QString hoy = QDate::currentDate().toString("yyyy-MM-dd");
    // These lambdas query again at each call, so the same expressions give the figures before and
    // after. The cut names no period, while the closing result and its report name period 1.
    auto corte = [&] { return suma(llamar(get("08")), "Total"); };
    auto cierre = [&] { return suma(llamar(get("13").Param("@IdAperturaCierre", 1LL)), "Total"); };
    auto informe = [&] { return suma(llamar(get("15").Param("@IdAperturaCierre", 1LL)), "Total"); };
    // The column is a parameter because the two reports name their amount differently: VALOR for
    // payments, TOTAL_Q for invoices.
    auto porCaja = [&](const char* opcion, const char* columna) {
        return suma(llamar(Comando::Procedimiento("qorRepCajaCobros")
                               .Param("@opcion", opcion)
                               .Param("@fini", hoy)
                               .Param("@ffinal", hoy)
                               .Param("@idcaja", 1LL)),
                    columna);
    };
    // This one is not limited to a register. Comparing increases rather than totals makes it
    // comparable with the others all the same.
    auto agrupado = [&] {
        return suma(llamar(Comando::Procedimiento("qorGetCajas")
                               .Param("@Opcion", "09")
                               .Param("@FECHA_INICIAL", hoy)
                               .Param("@FECHA_FINAL", hoy)),
                    "TOTAL");
    };
    // The order of the entries matters: despues and donde are read with the same index.
    const Decimal antes[] = {corte(),   cierre(), informe(), porCaja("01", "VALOR"), porCaja("02", "TOTAL_Q"),
                             agrupado()};

    // A pending order of CAJA PRINCIPAL collected in cash with change, then invoiced.
    Recordset pedido = llamar(Comando::Sentencia(
        "SELECT Serie, Numero FROM Pedidos WHERE IdCaja = 1 AND Estado = 'CAJA' ORDER BY Numero"));
    ASSERT_FALSE(pedido.Fin());
    const QString serie = pedido["Serie"].aTexto();
    const long long numero = pedido["Numero"].aEntero();
    // The amount is asked from the server instead of being written here, so the test holds
    // whichever pending order comes first.
    const Decimal valor = llamar(Comando::Procedimiento("qorGetPedidosPos")
                                     .Param("@OPCION", "B")
                                     .Param("@SERIE", serie)
                                     .Param("@NUMERO", numero))["VALOR"]
                              .aDecimal();
    // With an amount of 0 the increases would match even if nothing had been recorded.
    ASSERT_GT(valor.signo(), 0);
    // The customer hands over 20 more than the price and gets 20 back. For an order of 100 that is
    // 120 paid and 20 of change, and each figure must rise by 100, not by 120.
    llamar(Comando::Procedimiento("qorSetCajas")
               .Param("@OPCION", "07")
               .Param("@SERIE_F", serie)
               .Param("@NUMERO_F", numero)
               .Param("@IDMONEDA", "GTQ")
               .Param("@TASA", D("1"))
               .Param("@VALOR", valor)
               .Param("@PAGO", valor + D("20"))
               .Param("@USUARIO", "cajero1")
               .Param("@CAMBIO", D("20")));
    // Invoicing comes after the payment and before the second reading, because one of the six
    // figures is taken from the invoices.
    Recordset factura = llamar(Comando::Procedimiento("qorSetPedidos")
                                   .Param("@OPCION", "K")
                                   .Param("@SERIE", serie)
                                   .Param("@NUMERO", numero)
                                   .Param("@USUARIO", "cajero1")
                                   .Param("@TALK", "S")
                                   .Param("@POS", 1)
                                   .Param("@IdCaja", "1")
                                   .Param("@DocFactura", "F"));
    // A null Serie means that no invoice was made; the server's reason is then printed with the
    // failure.
    ASSERT_FALSE(factura["Serie"].esNulo()) << factura["ErrDesc"].textoONada().toStdString();

    const Decimal despues[] = {
        corte(), cierre(), informe(), porCaja("01", "VALOR"), porCaja("02", "TOTAL_Q"), agrupado()};
    const char* donde[] = {"cut",
                           "closing result",
                           "closing report",
                           "payments by register",
                           "invoices by register",
                           "collections by register"};
    // Each increase is compared with the order's amount as text, both written by qtexto, and donde
    // names the figure that disagrees.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((despues[i] - antes[i]).qtexto().toStdString(), valor.qtexto().toStdString()) << donde[i];
}

TEST_F(PeriodoCaja, TheDemoPeriodShowsOneFigureEverywhere)
{
    // The open period holds every collection of CAJA PRINCIPAL since its opening.
    const QString apertura = llamar(Comando::Sentencia("SELECT FechaApertura FROM CajasAperturaCierre WHERE "
                                                       "IdAperturaCierre = 1"))["FechaApertura"]
                                 .aFechaHora()
                                 .date()
                                 .toString("yyyy-MM-dd");
    // The report is asked by date and not by period, so it starts on the opening day in order to
    // cover the same collections as the period calls.
    const Decimal reportes = suma(llamar(Comando::Procedimiento("qorRepCajaCobros")
                                             .Param("@opcion", "01")
                                             .Param("@fini", apertura)
                                             .Param("@ffinal", QDate::currentDate().toString("yyyy-MM-dd"))
                                             .Param("@idcaja", 1LL)),
                                  "VALOR");
    // 7829.00 is the sum of the three rows checked at the end: 6520.00 in cash, 924.00 by card and
    // 385.00 from dollars.
    EXPECT_EQ(suma(llamar(get("08")), "Total").qtexto(), "7829.00");
    EXPECT_EQ(suma(llamar(get("15").Param("@IdAperturaCierre", 1LL)), "Total").qtexto(), "7829.00");
    EXPECT_EQ(suma(llamar(get("13").Param("@IdAperturaCierre", 1LL)), "Total").qtexto(), "7829.00");
    EXPECT_EQ(reportes.qtexto(), "7829.00");
    // Valor is in the row's own currency and Total in quetzales, so 50.00 dollars count as 385.00,
    // a rate of 7.70. Adding up Valor would mix currencies.
    EXPECT_EQ(filas(get("08"), {"IdMoneda", "Tipo", "Valor", "Total"}),
              "GTQ EFECTIVO 6520.00 6520.00 | GTQ TARJETA 924.00 924.00 | USD EFECTIVO 50.00 385.00");
}

TEST_F(PeriodoCaja, TheClosingReportReadsThePeriodAndItsDocuments)
{
    Recordset rs = llamar(get("19").Param("@IdAperturaCierre", 1LL));
    // The column names are checked one by one before any row is read, so a failure names the
    // missing column.
    for (const char* c :
         {"IdAperturaCierre", "IdMoneda", "Tipo", "NumeroBolsa", "Banco", "Cuenta", "NumeroBoleta", "Total",
          "Tasa", "TTotal", "REPORTDATE", "IdTabla", "ValorEFE", "ValorCHP", "ValorCHO"})
        EXPECT_TRUE(rs.TieneColumna(c)) << c;
    // Without a row the loop below would check nothing and still pass.
    ASSERT_FALSE(rs.Fin());
    for (; !rs.Fin(); rs.Siguiente()) {
        EXPECT_EQ(rs["IdAperturaCierre"].aEntero(), 1);
        // REPORTDATE is the day the report is run, today, even though the period was opened
        // earlier.
        EXPECT_EQ(rs["REPORTDATE"].aFechaHora().date(), QDate::currentDate());
    }
}

} // namespace
