/*
 * Checks how the database procedures behind a till's collection desk behave for demo orders:
 * reading an order and its rates, taking cash, card and cheque payments, and turning a paid order
 * into an invoice. The fixture wraps each procedure in a small helper, and the tests chain them in
 * the order a till would: read the header, pay on the balance it shows, validate, invoice.
 * Refusals arrive in two ways, as a thrown database error that a helper turns into text, or as an
 * error column in the answered row, so each helper must match its procedure. Amounts and messages
 * are compared exactly, which ties the tests to the demo data's totals, registers and series.
 */
#include <gtest/gtest.h>

#include <optional>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"
#include "support/OtroEquipo.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Demo orders used here: PCA-1002, 290.64 quetzales, cash order at the open register 1; PCA-1004,
// 565.78 dollars, same register; PCB-1003, at the closed register 2.
class AreaCobros : public PruebaArea
{
protected:
    // Returns the command by value, moved out of the chained temporary, so callers can go on
    // adding parameters to an object of their own.
    static Comando proc(const char* nombre, const char* opcion)
    {
        return std::move(Comando::Procedimiento(nombre).Param("@OPCION", opcion));
    }

    // Reads the order afresh on every call, so a total or collected sum taken from it reflects the
    // payments made just before.
    Recordset encabezado(const char* serie, long long numero)
    {
        return llamar(proc("qorGetPedidosPos", "B").Param("@SERIE", serie).Param("@NUMERO", numero));
    }
    // The sum is what was tendered, in the order's currency and with change included, so it can
    // exceed the order's total. The order must exist, since the column is read without testing for
    // a row.
    Decimal cobrado(const char* serie, long long numero)
    {
        return encabezado(serie, numero)["COBRADO"].aDecimal();
    }

    // @DE is the currency the customer pays in; the series and number pick the order whose
    // currency the rate is measured against. Failures come back in the row's ERROR column, not as
    // an exception.
    Recordset tasa(const char* de, const char* serie, long long numero)
    {
        return llamar(
            proc("qorGetTasas", "01").Param("@DE", de).Param("@SERIE", serie).Param("@NUMERO", numero));
    }

    // "" when the payment is taken, else the server's refusal.
    QString rechazo(const Comando& c)
    {
        // Only the database error is turned into text; any other exception leaves the helper and
        // fails the test. The answered row is dropped, so a procedure that reports its refusal in
        // an Error column would look accepted here; facturar and validar read that column instead.
        try {
            llamar(c);
            return {};
        } catch (const ErrorBaseDatos& e) {
            return e.mensaje();
        }
    }

    // On the balance the order owes when it is sent, unless another is given (a till that read it
    // before another till's payment).
    QString pagarEfectivo(const char* serie, long long numero, const char* moneda, const Decimal& tasa,
                          const Decimal& pago, const Decimal& cambio = {},
                          std::optional<Decimal> saldoLeido = std::nullopt)
    {
        // The balance is the total less what was collected: after 154.00 on PCA-1002 it is 290.64
        // - 154.00 = 136.64. An unknown order has no row to read, so zero is sent and the
        // procedure itself gets to answer that the order does not exist.
        if (!saldoLeido) {
            Recordset t = encabezado(serie, numero);
            saldoLeido = t.Fin() ? Decimal() : t["VALOR"].aDecimal() - t["COBRADO"].aDecimal();
        }
        // @VALOR is the balance the till believes in, while @PAGO and @CAMBIO are in the order's
        // currency even when the customer pays in another. The rate converts the tender: 154.00 at
        // 0.1298701299 is 20.00 dollars.
        return rechazo(proc("qorSetCajas", "07")
                           .Param("@SERIE_F", serie)
                           .Param("@NUMERO_F", numero)
                           .Param("@IDMONEDA", moneda)
                           .Param("@TASA", tasa)
                           .Param("@VALOR", *saldoLeido)
                           .Param("@PAGO", pago)
                           .Param("@USUARIO", "cajero")
                           .Param("@CAMBIO", cambio));
    }

    // Unlike cash, a card payment sends no balance that was read earlier: @VALOR is the amount to
    // charge, and the procedure compares it with what the order owes at that moment.
    QString pagarTarjeta(const char* serie, long long numero, const Decimal& valor, const char* autorizacion)
    {
        return rechazo(proc("qorSetCajas", "13")
                           .Param("@SERIE_F", serie)
                           .Param("@NUMERO_F", numero)
                           .Param("@VALOR", valor)
                           .Param("@IdUsuario", "cajero")
                           .Param("@TCAutorizacion", autorizacion));
    }

    // The outcome is in the returned row: Error 0 with Serie and Numero filled, or another code
    // with ErrDesc and a null Serie. The register is passed as text so that a test can also send
    // an empty one.
    Recordset facturar(const char* serie, long long numero, const char* caja, const char* documento)
    {
        return llamar(proc("qorSetPedidos", "K")
                          .Param("@SERIE", serie)
                          .Param("@NUMERO", numero)
                          .Param("@USUARIO", "cajero")
                          .Param("@TALK", "S")
                          .Param("@POS", 1)
                          .Param("@IdCaja", caja)
                          .Param("@DocFactura", documento));
    }

    // An empty text means the order is ready to be invoiced; otherwise it is the reason in words,
    // returned in a column and not thrown.
    QString validar(const char* serie, long long numero)
    {
        return llamar(Comando::Procedimiento("qorValidaCobroCaja")
                          .Param("@Serie", serie)
                          .Param("@Numero", numero))["Error"]
            .aTexto();
    }

    // Walks from the row the recordset stands on to its end, keeping the order of the rows, so a
    // comparison with a list also checks the sorting. No rows give an empty list.
    QStringList columna(Recordset rs, const char* nombre)
    {
        QStringList r;
        for (; !rs.Fin(); rs.Siguiente())
            r << rs[nombre].textoONada();
        return r;
    }
};

TEST_F(AreaCobros, TheCollectionHeaderOfAnOrderAndNoRowForAnUnknownOne)
{
    Recordset rs = encabezado("PCA", 1002);
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["IdTipoPago"].aEntero(), 1);
    EXPECT_EQ(rs["fPago"].aTexto(), "Contado efectivo");
    EXPECT_EQ(rs["VALOR"].aDecimal(), D("290.64"));
    EXPECT_EQ(rs["COBRADO"].aDecimal(), D("0"));
    EXPECT_EQ(rs["Impuesto"].aDecimal(), D("12"));
    // An unknown order is an empty set and not an error, which pagarEfectivo relies on when it
    // tests for the end before reading the balance.
    EXPECT_EQ(encabezado("PCA", 9999).Filas(), 0);
}

TEST_F(AreaCobros, CollectionRatesAreUnitsOfTheChosenCurrencyPerUnitOfTheOrdersCurrency)
{
    // The expected error is 0 with a rate, 1 for an unknown order, 2 for a currency that does not
    // exist and 3 for MXN, which gets no rate.
    struct Caso {
        const char* de;
        const char* serie;
        long long numero;
        int error;
        const char* tasa;
        const char* monedaVenta;
    };
    // For an order in quetzales the rate is the inverse of the stored one, to ten decimals: 1 /
    // 7.70 = 0.1298701299 and 1 / 8.35 = 0.1197604790. For the dollar order paid in quetzales it
    // is 7.7 as it stands.
    const Caso casos[] = {
        {"GTQ", "PCA", 1002, 0, "1", "GTQ"},
        {"USD", "PCA", 1002, 0, "0.1298701299", "GTQ"}, // the latest collection rate, 7.70
        {"GTQ", "PCA", 1004, 0, "7.7", "USD"},
        {"EUR", "PCA", 1002, 0, "0.1197604790", "GTQ"}, // no collection rate: the cash rate 8.35
        {"MXN", "PCA", 1002, 3, "0", ""},
        {"XXX", "PCA", 1002, 2, "0", ""},
        {"USD", "PCA", 9999, 1, "0", ""},
    };
    // A failed lookup still answers one row, with rate zero and no sale currency, so a caller has
    // to look at ERROR before using the rate. The description is empty exactly when the code is 0.
    for (const Caso& c : casos) {
        Recordset rs = tasa(c.de, c.serie, c.numero);
        ASSERT_EQ(rs.Filas(), 1) << c.de;
        EXPECT_EQ(rs["ERROR"].aEntero(), c.error) << c.de << " " << c.numero;
        EXPECT_EQ(rs["TASA"].aDecimal(), D(c.tasa)) << c.de << " " << c.numero;
        EXPECT_EQ(rs["MONEDA_V"].aTexto(), c.monedaVenta) << c.de;
        EXPECT_EQ(rs["ERRDESC"].aTexto().isEmpty(), c.error == 0) << c.de;
    }
}

TEST_F(AreaCobros, CashPaymentsAreListedInTheirOwnCurrencyAndTheOrdersAndClearedTogether)
{
    // The first payment leaves 136.64 owed, so the 200.00 that follow carry 200.00 - 136.64 =
    // 63.36 of change. Changing one amount means reckoning the other again.
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "USD", D("0.1298701299"), D("154.00"), D("0")), "");
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("200.00"), D("63.36")), "");
    // What cannot be recorded is refused in words, never dropped without one.
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("0")), "El cobro debe ser mayor que cero");
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("-50")), "El cobro debe ser mayor que cero");
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "USD", D("0"), D("5")), "La tasa de cambio 0 no es valida");
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "XXX", D("1"), D("5")), "La moneda XXX no existe");
    EXPECT_EQ(pagarEfectivo("PCB", 9999, "GTQ", D("1"), D("5")), "El pedido PCB-9999 no existe");
    // Two rows also prove that none of the five refused payments left a trace. In this list PAGO
    // is in the currency of the payment and TOTAL in that of the order.
    Recordset rs = llamar(proc("qorGetFacturas", "H").Param("@SERIE", "PCA").Param("@NUMERO", 1002));
    ASSERT_EQ(rs.Filas(), 2);
    EXPECT_EQ(rs["IDMONEDA"].aTexto(), "USD");
    EXPECT_EQ(rs["PAGO"].aDecimal(), D("20.00"));
    EXPECT_EQ(rs["TASA"].aDecimal(), D("0.1298701299"));
    EXPECT_EQ(rs["TOTAL"].aDecimal(), D("154.00"));
    rs.Siguiente();
    EXPECT_EQ(rs["PAGO"].aDecimal(), D("200.00"));
    EXPECT_EQ(cobrado("PCA", 1002), D("354.00")) << "what was tendered, change included";

    // Clearing takes no payment identifier: it removes all payments of the order at once, whatever
    // their currency.
    llamar(proc("qorSetCajas", "03").Param("@Serie_F", "PCA").Param("@Numero_F", 1002));
    EXPECT_EQ(cobrado("PCA", 1002), D("0"));
    EXPECT_EQ(llamar(proc("qorGetFacturas", "H").Param("@SERIE", "PCA").Param("@NUMERO", 1002)).Filas(), 0);
}

TEST_F(AreaCobros, TheCardTypeRepricesTheOrderWithItsSurchargeAndCardPaymentsStayWithinTheBalance)
{
    // The payment type is changed before any payment is taken, so the card amounts below are
    // measured against the new total and not against 290.64.
    llamar(Comando::Procedimiento("qorSetPedidosPos")
               .Param("@Opcion", "D")
               .Param("@IdTipoPago", 6)
               .Param("@Serie", "PCA")
               .Param("@Numero", 1002));
    Recordset rs = encabezado("PCA", 1002);
    EXPECT_EQ(rs["IdTipoPago"].aEntero(), 6);
    EXPECT_EQ(rs["fPago"].aTexto(), "Tarjeta de credito/debito");
    EXPECT_EQ(rs["VALOR"].aDecimal(), D("305.17")) << "290.64 with 5 %, to the cent";

    EXPECT_EQ(pagarTarjeta("PCA", 1002, D("100.00"), "12AB"), "");
    // 305.17 - 100.00 leaves 205.17. The refused attempts must not move that balance, or the
    // closing payment of exactly 205.17 would fail.
    EXPECT_EQ(pagarTarjeta("PCA", 1002, D("300.00"), "777"),
              "El cobro de 300.00 excede el saldo de 205.17 del pedido");
    // The amount fits the balance, so the missing authorization is the only reason left to refuse
    // it.
    EXPECT_EQ(pagarTarjeta("PCA", 1002, D("5.17"), ""), "El numero de autorizacion es obligatorio");
    EXPECT_EQ(pagarTarjeta("PCA", 1002, D("-1"), "777"), "El cobro debe ser mayor que cero");
    EXPECT_EQ(pagarTarjeta("PCA", 1002, D("205.17"), "9981"), "");
    // The card list gives the authorizations in the order they were taken, and the refused 777 is
    // not among them.
    rs = llamar(proc("qorGetPedidosPos", "E").Param("@SERIE", "PCA").Param("@NUMERO", 1002));
    EXPECT_EQ(columna(rs, "TCNumero"), (QStringList{"12AB", "9981"}));
    EXPECT_EQ(cobrado("PCA", 1002), D("305.17"));
    EXPECT_EQ(validar("PCA", 1002), "");
}

TEST_F(AreaCobros, AmountsAreStoredExactlyAsSent)
{
    // Twenty and more digits would lose their last ones as floating point.
    const Decimal pago = D("12345678901234567890.12");
    // The change is the tender less the total, 12345678901234567890.12 - 290.64 =
    // 12345678901234567599.48, so the arithmetic on the way in has to be exact too.
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), pago, D("12345678901234567599.48")), "");
    Recordset rs = llamar(proc("qorGetFacturas", "H").Param("@SERIE", "PCA").Param("@NUMERO", 1002));
    ASSERT_EQ(rs.Filas(), 1);
    // Compared as text so that each of the 22 digits counts; a double holds about 16 of them.
    EXPECT_EQ(rs["TOTAL"].aDecimal().texto(), "12345678901234567890.12");
    EXPECT_EQ(cobrado("PCA", 1002).texto(), "12345678901234567890.12");
}

TEST_F(AreaCobros, EveryAmountColumnOfTheStandInKeepsDecimalText)
{
    // A column that reads as a decimal must not have numeric affinity, which would store floating point.
    ASSERT_TRUE(AbrirConexion());
    // Declared before the recordsets, so it is destroyed after the outer one, which reads from the
    // connection during the whole loop.
    CierreConexion cierre;
    Recordset tablas = Conexion.Ejecutar(Comando::Sentencia(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    // Counts the columns that were really checked; without it the test would pass if the type
    // filter matched nothing.
    int vistas = 0;
    for (; !tablas.Fin(); tablas.Siguiente()) {
        const QString tabla = tablas["name"].aTexto();
        Recordset cols = Conexion.Ejecutar(
            Comando::Sentencia("SELECT name, type FROM pragma_table_info(@t)").Param("@t", tabla));
        for (; !cols.Fin(); cols.Siguiente()) {
            // SQLite ignores case when it derives affinity from a declared type, while contains()
            // does not, hence the upper case.
            const QString tipo = cols["type"].aTexto().toUpper();
            if (tipo.contains("DEC") || tipo.contains("NUMERIC") || tipo.contains("MONEY") ||
                tipo.contains("REAL") || tipo.contains("FLOA") || tipo.contains("DOUB")) {
                // SQLite looks for INT before TEXT, so a type holding both would get integer
                // affinity; that is why the check also excludes INT. A bare DECIMAL has neither
                // and would get numeric affinity.
                ++vistas;
                // "TEXT" in the declared type gives text affinity: the value is kept as it was sent.
                EXPECT_TRUE(tipo.contains("TEXT") && !tipo.contains("INT"))
                    << tabla.toStdString() << "." << cols["name"].aTexto().toStdString() << " "
                    << tipo.toStdString();
            }
        }
    }
    EXPECT_GT(vistas, 10);
}

TEST_F(AreaCobros, AnOrderIsInvoicedOnceInTheRegistersSeriesAndLeavesThePendingList)
{
    // Tried first without payments: the validation names the balance, and the invoicing refuses on
    // its own with code 3, so it does not depend on the till having validated.
    EXPECT_EQ(validar("PCA", 1002), "El pedido tiene un saldo pendiente de 290.64");
    Recordset rs = facturar("PCA", 1002, "1", "F");
    EXPECT_EQ(rs["Error"].aEntero(), 3);
    EXPECT_TRUE(rs["Serie"].esNulo());

    // PCA-1002 is paid to the cent. For PCA-1005 the tender is simply far above its total, so the
    // test need not know that total.
    pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("290.64"));
    pagarEfectivo("PCA", 1005, "GTQ", D("1"), D("99999"));
    EXPECT_EQ(validar("PCA", 1002), "");
    rs = facturar("PCA", 1002, "1", "F");
    EXPECT_EQ(rs["Error"].aEntero(), 0);
    EXPECT_EQ(rs["ErrDesc"].aTexto(), "");
    EXPECT_EQ(rs["Serie"].aTexto(), "FEL");
    EXPECT_EQ(rs["Numero"].aEntero(), 1);
    rs = facturar("PCA", 1005, "1", "C");
    EXPECT_EQ(rs["Serie"].aTexto(), "CFE") << "the tax-credit series of the register";
    EXPECT_EQ(rs["Numero"].aEntero(), 1);

    // The order is paid and the register open, so code 2 can only come from the invoice already
    // made.
    rs = facturar("PCA", 1002, "1", "F");
    EXPECT_EQ(rs["Error"].aEntero(), 2) << "not invoiced twice";
    EXPECT_EQ(validar("PCA", 1002), "El pedido PCA-1002 no esta pendiente de cobro");
    const QStringList pendientes = columna(
        llamar(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "07").Param("@IDCAJA", 1)), "NUMERO");
    // PCA-1008 must still be listed, or an empty list would satisfy the first check.
    EXPECT_FALSE(pendientes.contains("1002"));
    EXPECT_TRUE(pendientes.contains("1008"));
}

// An order is finished where its latest payment was taken: another workstation may neither invoice
// it nor clear its payments, and no workstation hands back an order with a payment.
// Stand-in rule: the suite is not known to refuse these; the stand-in does, through its own column
// CobrosPagos.IdEquipo (docs/guide.md, "What the program guards itself, and what only the stand-in
// refuses").
TEST_F(AreaCobros, AnOrderIsFinishedOnlyAtTheWorkstationThatTookItsLatestPayment)
{
    // The name depends on the machine running the test, so the expected messages are built from
    // it.
    const QString aqui = NombreDeEsteEquipo();
    ASSERT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("300"), D("9.36")), "");
    const QString cobradoAqui =
        QStringLiteral("El pedido PCA-1002 se cobro en el equipo %1: se factura en ese equipo").arg(aqui);
    // Both lambdas act as whichever workstation is in force when they are called, so the same call
    // can be tried from the other till and from this one.
    const auto limpiar = [this] {
        return rechazo(proc("qorSetCajas", "03").Param("@Serie_F", "PCA").Param("@Numero_F", 1002));
    };
    const auto liberar = [this] {
        return rechazo(proc("qorSetPedidosPos", "C").Param("@SERIE", "PCA").Param("@NUMERO", 1002));
    };
    // The message quotes 300.00, the tender, and not the 290.64 kept after change.
    const QString conPagos =
        QStringLiteral("El pedido PCA-1002 tiene pagos registrados por 300.00 en el equipo "
                       "%1: no se libera mientras tenga pagos")
            .arg(aqui);
    {
        // While this object lives the program passes for the other workstation; the end of the
        // block brings back this one. The braces therefore decide who makes each call.
        EquipoDelPrograma otra(EquipoOtraCaja);
        EXPECT_EQ(validar("PCA", 1002), cobradoAqui);
        Recordset rs = facturar("PCA", 1002, "1", "F");
        EXPECT_EQ(rs["Error"].aEntero(), 9);
        EXPECT_EQ(rs["ErrDesc"].aTexto(), cobradoAqui);
        EXPECT_TRUE(rs["Serie"].esNulo());
        EXPECT_EQ(limpiar(), cobradoAqui + "; sus pagos no se limpian aqui");
        EXPECT_EQ(liberar(), conPagos);
    }
    // The refused clearing left the payment where it was.
    EXPECT_EQ(cobrado("PCA", 1002), D("300"));
    EXPECT_EQ(liberar(), conPagos) << "not even where it was paid";

    // Cleared where it was paid, part paid at the other workstation and the rest here: here, which
    // took the latest payment, invoices it.
    EXPECT_EQ(limpiar(), "");
    {
        EquipoDelPrograma otra(EquipoOtraCaja);
        ASSERT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("100")), "");
    }
    // The rest of the order: 290.64 - 100 = 190.64. Taken after the other till's payment, it makes
    // this workstation the one that may invoice.
    ASSERT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("190.64")), "");
    EXPECT_EQ(validar("PCA", 1002), "");
    Recordset rs = facturar("PCA", 1002, "1", "F");
    EXPECT_EQ(rs["Error"].aEntero(), 0) << rs["ErrDesc"].textoONada().toStdString();
    // Each payment keeps the workstation that took it; sorting by IdTabla lists them in the order
    // they were taken.
    EXPECT_EQ(columna(llamar(Comando::Sentencia("SELECT IdEquipo FROM CobrosPagos WHERE Serie = 'PCA' AND "
                                                "Numero = 1002 ORDER BY IdTabla")),
                      "IdEquipo"),
              (QStringList{EquipoOtraCaja, aqui}));

    // An order without payments goes back to sales.
    EXPECT_EQ(rechazo(proc("qorSetPedidosPos", "C").Param("@SERIE", "PCA").Param("@NUMERO", 1005)), "");
    // An accepted release gives no row to check, so the new state is read from the table itself.
    EXPECT_EQ(llamar(Comando::Sentencia(
                  "SELECT Estado FROM Pedidos WHERE Serie = 'PCA' AND Numero = 1005"))["Estado"]
                  .aTexto(),
              "VENTAS");
}

TEST_F(AreaCobros, InvoicingRefusesUnknownRegistersAndDocumentsAndOrdersOfAClosedRegister)
{
    // Paid in full first, so that the register and document codes below are not hidden by the
    // refusal for a pending balance.
    pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("290.64"));
    EXPECT_EQ(facturar("PCA", 1002, "", "F")["Error"].aEntero(), 4);
    EXPECT_EQ(facturar("PCA", 1002, "99", "F")["Error"].aEntero(), 4);
    EXPECT_EQ(facturar("PCA", 1002, "2", "F")["Error"].aEntero(), 5) << "register 2 is closed";
    EXPECT_EQ(facturar("PCA", 1002, "1", "X")["Error"].aEntero(), 6);
    EXPECT_EQ(facturar("PCA", 9999, "1", "F")["Error"].aEntero(), 1);
    // Only the first seven characters are compared: what matters is that the answer speaks of the
    // register and not of a balance, though this test has taken no payment for the order.
    EXPECT_EQ(validar("PCB", 1003).left(7), "La caja");
    EXPECT_EQ(validar("PCA", 9999), "El pedido PCA-9999 no existe");
}

TEST_F(AreaCobros, TheElectronicInvoiceCheckOfARegister)
{
    // The check looks at the register alone, without an order, and answers empty text when it may
    // invoice.
    auto egt = [&](long long caja) {
        return llamar(Comando::Procedimiento("qorValidaFacturaEGT")
                          .Param("@Opcion", "01")
                          .Param("@IdCaja", caja))["Error"]
            .aTexto();
    };
    EXPECT_EQ(egt(1), "");
    EXPECT_EQ(egt(2), "La caja 2 no esta abierta");
    EXPECT_EQ(egt(99), "La caja 99 no existe");
}

TEST_F(AreaCobros, TheDesksCurrenciesBaseFirstAndTheBaseCurrency)
{
    // The order of the list is part of the check: the base currency comes first.
    EXPECT_EQ(columna(llamar(Comando::Procedimiento("qorGetMonedas").Param("@Opcion", "08")), "IdMoneda"),
              (QStringList{"GTQ", "USD"}));
    Recordset rs = llamar(Comando::Procedimiento("qorGetMonedas").Param("@Opcion", "03"));
    EXPECT_EQ(rs["IdMoneda"].aTexto(), "GTQ");
    EXPECT_EQ(rs["Descripcion"].aTexto(), "QUETZALES");
}

TEST_F(AreaCobros, DemoSeriesCoverSeveralPrintFormats)
{
    // Sorted by format and then by series, since several series share a format, such as FCO and
    // FM11 with 11. A series added to the demo has to be entered below at its sorted place.
    Recordset rs =
        llamar(Comando::Sentencia("SELECT Serie, Formato FROM SeriesFacturas ORDER BY Formato, Serie"));
    QStringList formatos;
    for (; !rs.Fin(); rs.Siguiente())
        formatos << rs["Serie"].aTexto() + ":" + QString::number(rs["Formato"].aEntero());
    EXPECT_EQ(formatos,
              (QStringList{"CR1:1",    "FCO:11",   "FM11:11", "FM15:15",  "FM19:19", "FMC:19",   "FM25:25",
                           "NIC:29",   "CR32:32",  "FM35:35", "FM37:37",  "FM38:38", "CSV:40",   "FSV:41",
                           "XSV:42",   "FTK:50",   "FEL:250", "FELB:250", "CFE:251", "FELD:251", "FELP:300",
                           "FELT:301", "FELC:304", "HN1:310", "HNC:311"}));
}

} // namespace

namespace
{

// Two tills opened PCA-1002 (290.64) and read its balance before either paid. Whatever the second
// sends on that balance is refused in words; only payments reckoned on what the order still owed
// are stored, each with its change the tender less that balance.
TEST_F(AreaCobros, APaymentReckonedOnABalanceTheOrderNoLongerOwesIsRefused)
{
    // The balance both tills read; passing it keeps the helper from reading the current one, which
    // is how a stale till is imitated.
    const Decimal leido = D("290.64");
    // Still true at this moment, so the payment is taken and 190.64 remains.
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("100"), D("0"), leido), "");
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("300"), D("9.36"), leido),
              "El pedido PCA-1002 debe 190.64, no 290.64: otro cobro se registro antes; no se registro este");
    // Without an explicit balance the helper reads 190.64, so the most that can be given back is
    // 300 - 190.64 = 109.36. One cent more is refused, and a negative change gets the same
    // message.
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("300"), D("109.37")),
              "El cambio de 109.37 excede lo recibido sobre el saldo (109.36)");
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("300"), D("-1")),
              "El cambio de -1 excede lo recibido sobre el saldo (109.36)");
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("300"), D("109.36")), "");
    // The sum of both tenders, 100 + 300; less the change of 109.36 it is exactly the order's
    // 290.64.
    EXPECT_EQ(cobrado("PCA", 1002), D("400.00"));
    // Paid: nothing more is taken, cash, card or cheque.
    EXPECT_EQ(pagarEfectivo("PCA", 1002, "GTQ", D("1"), D("300"), D("9.36"), leido),
              "El pedido PCA-1002 ya esta pagado: no se registro el cobro");
    EXPECT_EQ(pagarTarjeta("PCA", 1002, D("10"), "777"),
              "El pedido PCA-1002 ya esta pagado: no se registro el cobro");
    EXPECT_EQ(rechazo(proc("qorSetCajas", "08")
                          .Param("@BANCO", "BANCO INDUSTRIAL")
                          .Param("@NUMERO_CH", "1001")
                          .Param("@SERIE_F", "PCA")
                          .Param("@NUMERO_F", 1002)
                          .Param("@IDMONEDA", "GTQ")
                          .Param("@TASA", D("1"))
                          .Param("@VALOR", D("10"))
                          .Param("@PAGO", D("10"))
                          .Param("@TCAutorizacion", 55)
                          .Param("@CAMBIO", 0)),
              "El pedido PCA-1002 ya esta pagado: no se registro el cobro");
    // Only the two accepted payments are stored.
    Recordset rs = llamar(proc("qorGetFacturas", "H").Param("@SERIE", "PCA").Param("@NUMERO", 1002));
    EXPECT_EQ(rs.Filas(), 2);
}

// A cheque is taken up to the balance it converts back to, a cent of its currency and the rounding
// above it at most: the rest would pay what the order no longer owes.
TEST_F(AreaCobros, ACheckLargerThanTheBalanceBeyondItsConversionIsRefused)
{
    // @VALOR and @PAGO carry the same amount in the order's currency, quetzales here, although the
    // cheque is in dollars; the rate links the two.
    auto cheque = [&](const char* tasa, const char* pago) {
        return rechazo(proc("qorSetCajas", "08")
                           .Param("@BANCO", "BANCO INDUSTRIAL")
                           .Param("@NUMERO_CH", "1001")
                           .Param("@SERIE_F", "PCA")
                           .Param("@NUMERO_F", 1002)
                           .Param("@IDMONEDA", "USD")
                           .Param("@TASA", D(tasa))
                           .Param("@VALOR", D(pago))
                           .Param("@PAGO", D(pago))
                           .Param("@TCAutorizacion", 55)
                           .Param("@CAMBIO", 0));
    };
    // 300.00 is 9.36 above the balance, far more than rounding to a cent of a dollar can explain.
    EXPECT_EQ(cheque("0.1298701299", "300.00"), "El cheque de 300.00 excede el saldo de 290.64 del pedido");
    // 37.75 dollars at 7.70 are 290.65 quetzales.
    EXPECT_EQ(cheque("0.1298701299", "290.65"), "");
    // The cheque counts as sent, one cent above the order's total, and is not cut down to the
    // balance.
    EXPECT_EQ(cobrado("PCA", 1002), D("290.65"));
}

// An order waits at its own register: it is neither collected (where the payment names its register)
// nor invoiced at another.
TEST_F(AreaCobros, AnOrderIsNeitherCollectedNorInvoicedAtAnotherRegister)
{
    // @NUMERO names the register taking the payment. pagarEfectivo does not send it, so this check
    // needs a command of its own; the full amount is sent so that no amount rule can refuse first.
    EXPECT_EQ(rechazo(proc("qorSetCajas", "07")
                          .Param("@NUMERO", "1")
                          .Param("@SERIE_F", "PCB")
                          .Param("@NUMERO_F", 1003)
                          .Param("@IDMONEDA", "GTQ")
                          .Param("@TASA", D("1"))
                          .Param("@VALOR", encabezado("PCB", 1003)["VALOR"].aDecimal())
                          .Param("@PAGO", encabezado("PCB", 1003)["VALOR"].aDecimal())
                          .Param("@USUARIO", "cajero")
                          .Param("@CAMBIO", D("0"))),
              "El pedido PCB-1003 es de la caja 2: no se cobra en la caja 1");
    const Decimal valor = encabezado("PCB", 1003)["VALOR"].aDecimal();
    // Paid without naming a register, so the order owes nothing and the refusal below can only be
    // about where it is invoiced.
    ASSERT_EQ(pagarEfectivo("PCB", 1003, "GTQ", D("1"), valor), "");
    Recordset rs = facturar("PCB", 1003, "1", "F");
    // Code 8 is an order of another register; register 1 itself is open, so it is not the 5 given
    // for a closed one.
    EXPECT_EQ(rs["Error"].aEntero(), 8);
    EXPECT_EQ(rs["ErrDesc"].aTexto(), "El pedido PCB-1003 es de la caja 2: no se factura en la caja 1");
    EXPECT_TRUE(rs["Serie"].esNulo());
}

} // namespace
