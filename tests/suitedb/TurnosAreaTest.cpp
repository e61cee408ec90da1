// The stand-in's web turns: the day's serial, turns by number and by document, and the check that
// an order found by number may be collected, through the real database layer.
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class SuiteTurnos : public PruebaArea
{
protected:
    // Tests also call this and drop the result, before they look up turns of that day. The serial
    // is the middle number of a turn: PCA-1-1 belongs to 2024-07-05, the day that got serial 1.
    long long serial(const char* fecha)
    {
        return llamar(Comando::Procedimiento("qorGetSerialFecha").Param("@Fecha", fecha))["Serializado"]
            .aEntero();
    }
    Recordset turno(const QString& t)
    {
        return llamar(Comando::Procedimiento("qorGetTurnosGel").Param("@Opcion", "01").Param("@Turno", t));
    }
    Recordset pedido(const char* serie, long long numero)
    {
        return llamar(Comando::Procedimiento("qorGetPedidosPos")
                          .Param("@Opcion", "05")
                          .Param("@Serie", serie)
                          .Param("@Numero", numero));
    }
};

TEST_F(SuiteTurnos, EachDayGetsItsSerialOnceAndItsTurnsInArrivalOrder)
{
    EXPECT_EQ(serial("2024-07-05"), 1);
    // Asking again for the same day must not use up a number, so the next new day gets 2 and not
    // 3.
    EXPECT_EQ(serial("2024-07-05"), 1);
    EXPECT_EQ(serial("2024-07-06"), 2);
    Recordset primero = turno("PCA-1-1");
    EXPECT_EQ(primero["ErrNum"].aEntero(), 0);
    EXPECT_EQ(primero["Error"].textoONada(), "");
    EXPECT_EQ(primero["Numero"].aEntero(), 1001);
    EXPECT_EQ(primero["FechaTurno"].textoONada(), "2024-07-05");
    // The second day's first turn points at the same order as the first day's, so the order number
    // alone does not tell two turns apart.
    EXPECT_EQ(turno("PCA-2-1")["Numero"].aEntero(), 1001);
    // A turn that does not exist still answers a row, with ErrNum 1 and the message, so its
    // columns can be read.
    Recordset ninguno = turno("PCA-1-999");
    EXPECT_EQ(ninguno["ErrNum"].aEntero(), 1);
    EXPECT_EQ(ninguno["Error"].textoONada(), "No existe el turno PCA-1-999.");
}

TEST_F(SuiteTurnos, ADocumentFindsItsLatestTurnInTheSeriesOnly)
{
    serial("2024-07-05");
    serial("2024-07-06");
    // The document is taken from a turn already there, so the test holds whatever value the demo
    // data gives it.
    const QString dpi = turno("PCA-1-1")["Dpi"].textoONada();
    auto porDpi = [&](const char* serie) {
        return llamar(Comando::Procedimiento("qorGetTurnosGel")
                          .Param("@Opcion", "02")
                          .Param("@DPI", dpi)
                          .Param("@Serie", serie));
    };
    Recordset rs = porDpi("PCA");
    EXPECT_EQ(rs["ErrNum"].aEntero(), 0);
    // The document is expected on both days, and the later one, 2024-07-06, wins over 2024-07-05.
    EXPECT_EQ(rs["FechaTurno"].textoONada(), "2024-07-06");
    EXPECT_EQ(rs["Serie"].textoONada(), "PCA");
    // The same document under another series finds nothing, which shows that the series narrows
    // the search.
    EXPECT_EQ(porDpi("NADA")["ErrNum"].aEntero(), 1);
}

TEST_F(SuiteTurnos, AnOrderMayBeCollectedOnlyWhileItWaitsAtARegister)
{
    Recordset bien = pedido("PCA", 1002);
    EXPECT_EQ(bien["error"].textoONada(), "");
    EXPECT_EQ(bien["tNombre"].textoONada(), "COMERCIAL LA ESPERANZA");
    EXPECT_EQ(pedido("PCA", 999)["error"].textoONada(), "No existe el pedido PCA-999.");
    // Asked for first so that turn PCA-1-1 exists when it is looked up below, after its order has
    // been released.
    serial("2024-07-05");
    llamar(Comando::Procedimiento("qorSetPedidosPos")
               .Param("@OPCION", "C")
               .Param("@SERIE", "PCA")
               .Param("@NUMERO", 1001LL));
    EXPECT_EQ(pedido("PCA", 1001)["error"].textoONada(), "El pedido PCA-1001 no ha sido enviado a caja.");
    // The turn of a released order is still found, with the reason it cannot be collected.
    Recordset t = turno("PCA-1-1");
    // ErrNum tells whether the turn was found and Error whether it can be collected, so 0 together
    // with a message is a valid answer.
    EXPECT_EQ(t["ErrNum"].aEntero(), 0);
    EXPECT_EQ(t["Error"].textoONada(), "El pedido PCA-1001 del turno PCA-1-1 ya no está pendiente de cobro.");
}

TEST_F(SuiteTurnos, TheRegistersOrderSeriesIsThatOfThisWorkstationsFirstRegister)
{
    Recordset rs = llamar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "24"));
    // Ends the test when there is no row, before a column of it is read.
    ASSERT_FALSE(rs.Fin());
    EXPECT_EQ(rs["Serie"].textoONada(), "PCA");
}

} // namespace
