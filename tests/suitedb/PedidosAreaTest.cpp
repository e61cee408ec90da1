// The stand-in's pending orders, register states for the selector and the release of an order,
// through the real database layer.
#include <gtest/gtest.h>

#include <set>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Its helpers let a test ask for a register's waiting orders, or for a view of the register
// selector, in one call.
class SuitePedidos : public PruebaArea
{
protected:
    // Takes a Valor so that the register id can go as text or as a number; the first test checks
    // that both give the same 24 rows.
    Recordset pendientes(const Valor& caja)
    {
        return llamar(Comando::Procedimiento("qorGetCajas").Param("@IDCAJA", caja).Param("@OPCION", "07"));
    }
    Recordset cajas19(const QString& opcion)
    {
        return llamar(Comando::Procedimiento("qorGetCajas19").Param("@OPCION", opcion));
    }
    static QStringList columna(Recordset rs, const char* nombre)
    {
        QStringList v;
        for (; !rs.Fin(); rs.Siguiente())
            v << rs[nombre].textoONada();
        return v;
    }
};

TEST_F(SuitePedidos, AnOpenRegisterListsItsWaitingOrdersOldestFirstInTwoCurrencies)
{
    Recordset rs = pendientes(Valor("1"));
    EXPECT_EQ(rs.Columnas(),
              (QStringList{"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"}));
    ASSERT_EQ(rs.Filas(), 24);
    std::set<QString> monedas;
    // Starts invalid, and that is how the order check lets the first row through. Later rows may
    // share a date with the one before but not precede it.
    QDateTime anterior;
    for (; !rs.Fin(); rs.Siguiente()) {
        EXPECT_EQ(rs["ERR"].aTexto(), "");
        EXPECT_EQ(rs["SERIE"].aTexto(), "PCA");
        EXPECT_EQ(rs["NUMERO"].tipo(), Valor::Tipo::Entero);
        EXPECT_EQ(rs["VALOR"].tipo(), Valor::Tipo::Decimal);
        EXPECT_FALSE(rs["TNOMBRE"].aTexto().isEmpty());
        const QDateTime fecha = rs["FECHA"].aFechaHora();
        EXPECT_TRUE(!anterior.isValid() || anterior <= fecha);
        anterior = fecha;
        monedas.insert(rs["IDMONEDA"].aTexto());
    }
    EXPECT_EQ(monedas, (std::set<QString>{"GTQ", "USD"}));
    // The id as a number is read the same.
    EXPECT_EQ(pendientes(Valor(1LL)).Filas(), 24);
}

TEST_F(SuitePedidos, AClosedOrUnknownRegisterIsRefusedInTheFirstRow)
{
    // A refusal is one row with its reason in ERR, not an empty list. Accepted rows carry ERR
    // empty, so a caller has to look at the first row before using it as an order.
    Recordset cerrada = pendientes(Valor("2"));
    ASSERT_EQ(cerrada.Filas(), 1);
    EXPECT_EQ(cerrada["ERR"].aTexto(), "La caja 2 no está abierta.");
    Recordset ninguna = pendientes(Valor("77"));
    ASSERT_EQ(ninguna.Filas(), 1);
    EXPECT_EQ(ninguna["ERR"].aTexto(), "La caja 77 no existe.");
}

TEST_F(SuitePedidos, AReleasedOrderLeavesTheRegistersList)
{
    // The release uses the shared Conexion directly. The inner block ends the life of cierre
    // before pendientes makes its own call.
    ASSERT_TRUE(AbrirConexion("S"));
    {
        CierreConexion cierre;
        Conexion.Ejecutar(Comando::Procedimiento("qorSetPedidosPos")
                              .Param("@OPCION", "C")
                              .Param("@SERIE", "PCA")
                              .Param("@NUMERO", 1001LL));
    }
    const QStringList numeros = columna(pendientes(Valor("1")), "NUMERO");
    // One order fewer than the 24 of the untouched list. columna turns NUMERO into text, hence the
    // quoted numbers below.
    EXPECT_EQ(numeros.size(), 23);
    EXPECT_FALSE(numeros.contains("1001"));
    EXPECT_TRUE(numeros.contains("1002"));
}

TEST_F(SuitePedidos, TheSelectorSeesThisWorkstationsRegisterAndTheRegistersOfEachStep)
{
    Recordset encabezado = cajas19("23");
    ASSERT_EQ(encabezado.Filas(), 1);
    EXPECT_EQ(encabezado["CAJA"].aTexto(), "1 - CAJA PRINCIPAL");
    EXPECT_EQ(encabezado["ESTADO"].aTexto(), "ABIERTA");
    EXPECT_EQ(encabezado["USUARIOESTADO"].aTexto(), "admin / 01/07/2024 08:00");
    EXPECT_EQ(encabezado["CONFIRMADA"].aTexto(), "SI");

    struct Caso {
        const char* opcion;
        QStringList ids;
    };
    // Register 2 is closed and register 1 open in the demo data, so step 01 offers 2, steps 02, 06
    // and 12 offer 1, and step 20 offers none. The columns must be there even when the list is
    // empty.
    for (const Caso& c :
         {Caso{"01", {"2"}}, Caso{"02", {"1"}}, Caso{"06", {"1"}}, Caso{"12", {"1"}}, Caso{"20", {}}}) {
        Recordset rs = cajas19(c.opcion);
        EXPECT_EQ(columna(rs, "IdCaja"), c.ids) << c.opcion;
        EXPECT_TRUE(rs.TieneColumna("DESCRIPCION"));
    }
    // Acceptance is a row whose Error is empty, so the row count is checked first.
    Recordset cierre = llamar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "26"));
    ASSERT_EQ(cierre.Filas(), 1);
    EXPECT_EQ(cierre["Error"].aTexto(), "");
}

} // namespace
