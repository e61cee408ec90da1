// Invoices of orders in another currency than the quetzal, with their payments as the collection
// screens store them (in the order's currency, with the rate to the currency received), in CAJA
// PRINCIPAL's open period: what each adds to the cut's collections by currency and type, and the
// invoice's total in the cut's sales, at the rate the collection converted with.
#include <QDateTime>
#include <gtest/gtest.h>
#include <map>

#include "PruebaArea.h"

namespace tramonta::pruebas
{
namespace
{

// One row of CobrosPagos. Both pago and cambio are in the order's currency, even when moneda is
// another, so what the till keeps is (pago - cambio) * tasa in moneda.
struct PagoDivisa {
    const char* forma; // E cash, T card, C cheque
    const char* moneda;
    // Units of moneda for one unit of the order's currency; "1" when both are the same.
    const char* tasa;
    const char* pago;
    const char* cambio;
    int minutos; // before now
};

struct CasoDivisa {
    const char* nombre;
    const char* moneda;
    const char* valor;
    // When empty, the case relies on the rates already stored: the dollar results then imply 7.70,
    // as in 847.00 / 110.00.
    std::vector<std::pair<int, const char*>> tasasUsd; // collection rates entered, minutes before now
    std::vector<PagoDivisa> pagos;
    // Lines are joined by " | " in the order of the map's keys, so GTQ comes before USD whatever
    // the order of the payments.
    const char* cobros; // the lines that grow: currency, type, valor, total
    const char* venta;  // the invoice's total in the cut's sales
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the bytes of the struct.
void PrintTo(const CasoDivisa& c, std::ostream* os)
{
    *os << c.nombre;
}

// The first case keeps 103.90 - 3.90 = 100.00 dollars, which at 7.7 are 770.00 quetzales. In the
// case with two rates, the payment of 120 minutes ago falls after the 7.60 entered at 180 and
// before the 7.90 entered at 60, so 100.00 dollars count 760.00. The card gives 250.25 * 7.70 =
// 1926.925, rounded up to 1926.93. The split payment adds 150.00 * 7.7 = 1155.00 and 50.00 * 7.7 =
// 385.00, which make the sale's 1540.00.
const CasoDivisa CasosDivisa[] = {
    {"DollarsPaidInQuetzalesCountTheQuetzalesKept",
     "USD",
     "100.00",
     {},
     {{"E", "GTQ", "7.7", "103.90", "3.90", 5}},
     "GTQ EFECTIVO 770.00 770.00",
     "770.00"},
    {"DollarsPaidInDollarsGiveTheChangeInDollars",
     "USD",
     "110.00",
     {},
     {{"E", "USD", "1", "120.00", "10.00", 5}},
     "USD EFECTIVO 110.00 847.00",
     "847.00"},
    {"QuetzalesPaidForDollarsGiveTheChangeInQuetzales",
     "USD",
     "110.00",
     {},
     {{"E", "GTQ", "7.7", "120.00", "10.00", 5}},
     "GTQ EFECTIVO 847.00 847.00",
     "847.00"},
    {"DollarsConvertAtTheRateInForceWhenCollectedNotTheLatest",
     "USD",
     "100.00",
     {{180, "7.60"}, {60, "7.90"}},
     {{"E", "USD", "1", "100.00", "0", 120}},
     "USD EFECTIVO 100.00 760.00",
     "760.00"},
    {"ACardInDollarsIsWorthItsQuetzales",
     "USD",
     "250.25",
     {},
     {{"T", "USD", "1", "250.25", "0", 5}},
     "USD TARJETA 250.25 1926.93",
     "1926.93"},
    {"PartQuetzalsPartDollarsAddUpToTheOrder",
     "USD",
     "200.00",
     {},
     {{"E", "USD", "1", "50.00", "0", 10}, {"E", "GTQ", "7.7", "150.00", "0", 5}},
     "GTQ EFECTIVO 1155.00 1155.00 | USD EFECTIVO 50.00 385.00",
     "1540.00"},
    {"ACurrencyWithoutCollectionRatesTakesItsCashRate",
     "EUR",
     "40.00",
     {},
     {{"C", "EUR", "1", "40.00", "0", 5}},
     "EUR CHEQUE 40.00 334.00",
     "334.00"},
};

class CobrosEnDivisas : public PruebaAreaPeriodo, public ::testing::WithParamInterface<CasoDivisa>
{
protected:
    // The cut's collection lines: "currency type" -> "valor total".
    std::map<QString, std::pair<Decimal, Decimal>> lineas()
    {
        // The map needs one row for each currency and type: a second row with the same key would
        // replace the first, not add to it.
        std::map<QString, std::pair<Decimal, Decimal>> r;
        for (Recordset rs = llamar(get("08")); !rs.Fin(); rs.Siguiente())
            r[rs["IdMoneda"].aTexto() + ' ' + rs["Tipo"].aTexto()] = {rs["Valor"].aDecimal(),
                                                                      rs["Total"].aDecimal()};
        return r;
    }
};

// Reads the collection lines before and after storing the invoice and its payments and compares
// only the growth, so collections already in the period don't matter.
TEST_P(CobrosEnDivisas, TheCutCountsTheInvoiceAtItsCollectionRate)
{
    const CasoDivisa& c = GetParam();
    const QDateTime ahora = QDateTime::currentDateTime();
    // The rates go in before the first reading, so both readings see the same rates and the
    // difference comes from the invoice and its payments alone.
    for (const auto& [minutos, tasa] : c.tasasUsd)
        llamar(Comando::Sentencia("INSERT INTO CajasTasa (Fecha, IdMoneda, Tasa, IdUsuario) "
                                  "VALUES (@f, 'USD', @t, 'admin')")
                   .Param("@f", ahora.addSecs(-60LL * minutos))
                   .Param("@t", D(tasa)));
    const auto antes = lineas();
    // The invoice FDV 1 points to the order PDV 1 through SeriePedido and NumeroPedido. The
    // payments below are stored under the order's series and number, not the invoice's.
    llamar(Comando::Sentencia(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago, Estado, Otros)
VALUES ('FDV', 1, 'F', @f, 'PDV', 1, 1, 'cajero', 'C00001', 'CONSUMIDOR FINAL', @m, @v, 12, 1, 'I', '0.00'))")
               .Param("@f", ahora)
               .Param("@m", c.moneda)
               .Param("@v", D(c.valor)));
    for (const PagoDivisa& p : c.pagos)
        llamar(Comando::Sentencia(R"(
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, NumeroCaja, IdUsuario, Fecha)
VALUES ('PDV', 1, @forma, @m, @t, @v, @p, @c, '1', 'cajero', @f))")
                   .Param("@forma", p.forma)
                   .Param("@m", p.moneda)
                   .Param("@t", D(p.tasa))
                   .Param("@v", D(c.valor))
                   .Param("@p", D(p.pago))
                   .Param("@c", D(p.cambio))
                   .Param("@f", ahora.addSecs(-60LL * p.minutos)));

    QStringList crecen;
    for (const auto& [linea, cifras] : lineas()) {
        // A line absent from the first reading counts from zero, so its whole amount is growth.
        const auto a = antes.find(linea);
        const Decimal valor = cifras.first - (a == antes.end() ? Decimal() : a->second.first);
        const Decimal total = cifras.second - (a == antes.end() ? Decimal() : a->second.second);
        // Unchanged lines are left out, so a case also fails when a line it doesn't name moves.
        if (!valor.esCero() || !total.esCero())
            crecen << linea + ' ' + valor.conEscala(2).qtexto() + ' ' + total.conEscala(2).qtexto();
    }
    EXPECT_EQ(crecen.join(" | "), c.cobros);

    // Stays empty if the sales bring no FDV row, which makes the last comparison fail.
    QString venta;
    for (Recordset rs = llamar(get("07")); !rs.Fin(); rs.Siguiente())
        if (rs["Serie"].aTexto() == "FDV") {
            venta = rs["Total"].aDecimal().qtexto();
            // Net value and tax are rounded amounts that must still add up exactly to the total.
            EXPECT_EQ(rs["Valor"].aDecimal() + rs["Iva"].aDecimal(), rs["Total"].aDecimal());
        }
    EXPECT_EQ(venta, c.venta);
}

INSTANTIATE_TEST_SUITE_P(Casos, CobrosEnDivisas, ::testing::ValuesIn(CasosDivisa),
                         [](const ::testing::TestParamInfo<CasoDivisa>& i) {
                             // The name becomes part of the test's name, so each nombre must be
                             // unique and hold only characters GoogleTest accepts there, such as
                             // letters and digits.
                             return std::string(i.param.nombre);
                         });

} // namespace
} // namespace tramonta::pruebas
