// The invoice reads of the dot-matrix forms: the demo invoice of each form series, and an invoice
// made at the till, which has no articles or credit terms beside it.
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class AreaFacturasMatriz : public PruebaArea
{
protected:
    // The option chooses the set of columns as well as the form: "D" brings the customer as
    // tNombre, tNit and tCliente, while "O" brings Nombre and IdCliente and a Valor for each line.
    Recordset factura(const char* opcion, const char* serie, long long numero)
    {
        return llamar(Comando::Procedimiento("qorGetFacturas")
                          .Param("@OPCION", opcion)
                          .Param("@SERIE", serie)
                          .Param("@NUMERO", numero));
    }
};

TEST_F(AreaFacturasMatriz, CadaSerieDeFormaTieneSuFormatoLargoYUnaFacturaDeTresLineas)
{
    struct Caso {
        const char* serie;
        long long formato;
        // Kept as text and turned into a Decimal, so lengths such as 7.5 are compared exactly and
        // not as binary fractions.
        const char* largo;
        const char* opcion;
    } casos[] = {{"FM11", 11, "11", "D"},  {"FM15", 15, "7", "O"},   {"FM19", 19, "11", "D"},
                 {"FM25", 25, "7.5", "O"}, {"FM35", 35, "5.5", "D"}, {"FM37", 37, "11", "D"},
                 {"FM38", 38, "11", "D"}};
    for (const Caso& c : casos) {
        // Names the series in any failure below, since the same checks run for all of them.
        SCOPED_TRACE(c.serie);
        Recordset s = llamar(Comando::Sentencia("SELECT Formato, Largo FROM SeriesFacturas WHERE Serie = @s")
                                 .Param("@s", c.serie));
        // Stops here when the series has no row, because the columns read next need one.
        ASSERT_FALSE(s.Fin());
        EXPECT_EQ(s["Formato"].aEntero(), c.formato);
        EXPECT_EQ(s["Largo"].aDecimal(), D(c.largo));
        Recordset rs = factura(c.opcion, c.serie, 1);
        EXPECT_EQ(rs.Filas(), 3);
        EXPECT_EQ(rs["SERIE"].aTexto(), c.serie);
        EXPECT_EQ(rs["NUMERO"].aEntero(), 1);
    }
}

TEST_F(AreaFacturasMatriz, OpcionDConDesgloseEImpuestos)
{
    Recordset rs = factura("D", "FM11", 1);
    ASSERT_EQ(rs.Filas(), 3);
    EXPECT_EQ(rs["tNombre"].aTexto(), "FERRETERIA EL MARTILLO, S.A.");
    EXPECT_EQ(rs["tNit"].aTexto(), "1234567-8");
    EXPECT_EQ(rs["tCliente"].aTexto(), "C00002");
    EXPECT_EQ(rs["PED_ID"].aTexto(), "PCA-9011");
    EXPECT_EQ(rs["DIAS"].aEntero(), 30);
    EXPECT_EQ(rs["PAGO"].aTexto(), "CREDITO");
    // The due date is the invoice's day plus its credit days: 5 August 2024 + 30 days = 4
    // September 2024.
    EXPECT_EQ(rs["Vence"].aFechaHora().date(), QDate(2024, 9, 4));
    EXPECT_EQ(rs["Desglozar"].aTexto(), "S");
    EXPECT_EQ(rs["IdTipoPrecio"].aTexto(), "N");
    EXPECT_EQ(rs["Hora_Operado"].aFechaHora(), QDateTime(QDate(2024, 8, 5), QTime(10, 15, 30)));
    // The amounts of one line: ps and pf are for one unit, without and with tax, while simp and
    // timp cover the whole quantity. For the first line, 2 * 120 = 240, its tax is 36 (15%), and
    // 120 + 18 = 138. The factor takes no part in the amounts: the second line is 1.5 * 480 = 720,
    // whatever its 24. The third line carries no tax, so both of its prices are 8.5.
    struct Linea {
        const char* cantidad;
        const char* factor;
        const char* ps;
        const char* simp;
        const char* timp;
        const char* pf;
    } lineas[] = {{"2", "12", "120", "240", "36", "138"},
                  {"1.5", "24", "480", "720", "108", "552"},
                  {"3", "1", "8.5", "25.5", "0", "8.5"}};
    // The rows are matched by position, so the order in which the procedure returns the lines is
    // part of the check.
    for (const Linea& l : lineas) {
        SCOPED_TRACE(l.cantidad);
        ASSERT_FALSE(rs.Fin());
        EXPECT_EQ(rs["Cantidad"].aDecimal(), D(l.cantidad));
        EXPECT_EQ(rs["Factor"].aDecimal(), D(l.factor));
        EXPECT_EQ(rs["PSImpuesto"].aDecimal(), D(l.ps));
        EXPECT_EQ(rs["SImpuesto"].aDecimal(), D(l.simp));
        EXPECT_EQ(rs["tImpuesto"].aDecimal(), D(l.timp));
        EXPECT_EQ(rs["Precio_Final"].aDecimal(), D(l.pf));
        // Impuesto is the tax of one unit, unlike tImpuesto: 138 - 18 = 120 in the first line.
        EXPECT_EQ(rs["Precio_Final"].aDecimal() - rs["Impuesto"].aDecimal(), D(l.ps));
        rs.Siguiente();
    }
}

TEST_F(AreaFacturasMatriz, OpcionOConElValorDeCadaLinea)
{
    Recordset rs = factura("O", "FM25", 1);
    ASSERT_EQ(rs.Filas(), 3);
    EXPECT_EQ(rs["Nombre"].aTexto(), "ABARROTERIA SAN JUAN");
    EXPECT_EQ(rs["IdCliente"].aTexto(), "C00005");
    EXPECT_EQ(rs["PAGO"].aTexto(), "CONTADO");
    // Shows that the two options don't share the customer's columns, so a form must be read with
    // its own option.
    EXPECT_FALSE(rs.TieneColumna("tNombre"));
    Decimal suma;
    for (; !rs.Fin(); rs.Siguiente()) {
        // Valor includes the tax, so the sum below is the invoice's total with tax.
        EXPECT_EQ(rs["Valor"].aDecimal(), rs["SImpuesto"].aDecimal() + rs["tImpuesto"].aDecimal());
        suma += rs["Valor"].aDecimal();
    }
    EXPECT_EQ(suma, D("1129.50"));
}

TEST_F(AreaFacturasMatriz, UnaFacturaQueNoExisteNoTraeFilas)
{
    Recordset rs = factura("D", "FM11", 999);
    EXPECT_TRUE(rs.Fin());
    // An empty result still carries its columns, so a caller can tell "no such invoice" from a
    // wrong option.
    EXPECT_TRUE(rs.TieneColumna("Desglozar"));
}

// Stores only a header and one detail line, then checks what the procedure gives for the data that
// a till invoice lacks: zero days, factor 1 and an article code.
TEST_F(AreaFacturasMatriz, UnaFacturaDeCajaSinArticulosSeLeeComoContadoPorUnidad)
{
    llamar(Comando::Sentencia(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
VALUES ('FCO', 7, 'F', '2024-08-06 09:00:00', 'PCA', 1002, 1, 'cajero1', 'C00003', 'COMERCIAL LA ESPERANZA',
        'GTQ', 290.64, 12, 1))"));
    // The values go in by position, so a change in the columns of FacturasDetalle or in their
    // order breaks this insert.
    llamar(Comando::Sentencia("INSERT INTO FacturasDetalle VALUES ('FCO', 7, 1, 'MERCADERIA EN GENERAL', 1, "
                              "290.64)"));
    Recordset rs = factura("D", "FCO", 7);
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["DIAS"].aEntero(), 0);
    EXPECT_EQ(rs["PAGO"].aTexto(), "CONTADO EFECTIVO");
    EXPECT_EQ(rs["IdVendedor"].aTexto(), "cajero1");
    EXPECT_EQ(rs["Desglozar"].aTexto(), "N");
    EXPECT_EQ(rs["IdArticulo"].aTexto(), "GEN-1");
    EXPECT_EQ(rs["Articulo"].aTexto(), "MERCADERIA EN GENERAL");
    EXPECT_EQ(rs["Factor"].aDecimal(), D("1"));
    // The stored price includes the tax of 12 percent: 290.64 / 1.12 = 259.50, and the remaining
    // 31.14 is the tax.
    EXPECT_EQ(rs["SImpuesto"].aDecimal(), D("259.50"));
    EXPECT_EQ(rs["tImpuesto"].aDecimal(), D("31.14"));
    // Neither inserted row holds this address, so it has to come from elsewhere.
    EXPECT_EQ(rs["Entrega"].aTexto(), "CALZADA ROOSEVELT 22-50 ZONA 7");
}

} // namespace
