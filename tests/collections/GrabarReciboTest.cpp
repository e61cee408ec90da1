// The receipt's save on its own, against a scripted server: the header first, then the cash lines,
// the cheque lines and the settled documents in that order, each on a connection of its own, and
// where it stops when a step fails.
#include <functional>

#include <gtest/gtest.h>

#include "collections/GrabarRecibo.h"
#include "db/Sesion.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// A receipt whose three totals agree: cash 10.25 + 770 and a cheque of 30 make 810.25, and so do
// the settled documents, 800.25 + 10. Keep them equal when changing a line. It has two cash lines
// and two documents so that a test can tell stopping at the first from sending them all.
Recibo recibo()
{
    Recibo r;
    r.transaccion = QStringLiteral("RC");
    r.fecha = QDate(2024, 8, 5);
    r.idCliente = QStringLiteral("C00002");
    r.monedaCaja = QStringLiteral("GTQ");
    r.valor = D("810.25");
    r.idUsuario = QStringLiteral("cajero");
    r.concepto = QStringLiteral("01");
    r.descripcion = QStringLiteral("abono");
    r.idCaja = 3;
    // Each line holds currency, amount, rate and total in the receipt's currency, so 100 USD at
    // 7.7 is 770. The last two fields are bank and cheque number, empty for cash.
    r.efectivo = {{"GTQ", D("10.25"), D("1"), D("10.25"), {}, {}},
                  {"USD", D("100"), D("7.7"), D("770"), {}, {}}};
    r.cheques = {{"GTQ", D("30"), D("1"), D("30"), "BANRURAL", "000777"}};
    r.abonos = {{"FC", 1501, D("800.25")}, {"FC", 1533, D("10")}};
    return r;
}

// Scripts a server that accepts the header by default: an empty error text and the number 1042,
// which every later line must carry.
class GrabarReciboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        db.Responder("qorSetCajas", "09",
                     ScriptedDb::Filas({"Error", "Numero"}, {{Valor(""), Valor(1042LL)}}));
    }
    QStringList opciones() const
    {
        QStringList r;
        for (const auto& l : db.LlamadasA("qorSetCajas"))
            r << l.parametro("@Opcion")->textoONada();
        return r;
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
};

// Follows a save that succeeds. The number the server gives in reply to option 09 is passed on to
// the lines of options 10, 11 and 12, so the header has to be sent first and its answer read
// before anything else goes out.
TEST_F(GrabarReciboTest, TheHeaderThenEveryLineThenEveryDocumentEachOnItsOwnConnection)
{
    const ReciboGrabado hecho = GrabarRecibo(recibo());
    EXPECT_EQ(hecho.estado, ReciboGrabado::Estado::Completo);
    EXPECT_EQ(hecho.numero, 1042);
    EXPECT_TRUE(cajas.Mostradas().empty());
    QStringList enviadas;
    for (const auto& l : db.LlamadasA("qorSetCajas"))
        enviadas << l.describir();
    // Joined into one text so that content, parameter order and call order are checked together,
    // and a failure shows the lines that differ.
    EXPECT_EQ(
        enviadas.join(u'\n').toStdString(),
        QStringList({"qorSetCajas @Opcion=Texto:'09' @Cxc_transaccion=Texto:'RC' "
                     "@Fecha=FechaHora:2024-08-05 00:00:00.000 @IdCliente=Texto:'C00002' "
                     "@IdMoneda=Texto:'GTQ' @Valor=Decimal:810.25 @IdUsuario=Texto:'cajero' "
                     "@Concepto=Texto:'01' @Descripcion=Texto:'abono'",
                     "qorSetCajas @Opcion=Texto:'10' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                     "@IdCaja=Entero:3 @IdMoneda=Texto:'GTQ' @MonTran=Texto:'GTQ' @Valor=Decimal:10.25 "
                     "@Tasa=Decimal:1 @Total=Decimal:10.25",
                     "qorSetCajas @Opcion=Texto:'10' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                     "@IdCaja=Entero:3 @IdMoneda=Texto:'USD' @MonTran=Texto:'GTQ' @Valor=Decimal:100 "
                     "@Tasa=Decimal:7.7 @Total=Decimal:770",
                     "qorSetCajas @Opcion=Texto:'11' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                     "@IdCaja=Entero:3 @IdMoneda=Texto:'GTQ' @Banco=Texto:'BANRURAL' "
                     "@NumeroEx=Texto:'000777' @MonTran=Texto:'GTQ' @Valor=Decimal:30 @Tasa=Decimal:1 "
                     "@Total=Decimal:30",
                     "qorSetCajas @Opcion=Texto:'12' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                     "@IdCliente=Texto:'C00002' @CCAbo=Texto:'FC' @NumAbo=Entero:1501 "
                     "@Valor=Decimal:800.25",
                     "qorSetCajas @Opcion=Texto:'12' @Cxc_transaccion=Texto:'RC' @Numero=Entero:1042 "
                     "@IdCliente=Texto:'C00002' @CCAbo=Texto:'FC' @NumAbo=Entero:1533 @Valor=Decimal:10"})
            .join(u'\n')
            .toStdString());
    // One connection for the header, two for cash, one for the cheque and two for documents: 6
    // opened, and the same number closed again.
    EXPECT_EQ(db.Aperturas().size(), 6u);
    EXPECT_EQ(db.Cierres(), 6);
}

// The header decides between the two failures. Until it has returned a number nothing is recorded,
// the number stays 0 and there is one message. After that, any failure leaves an incomplete
// receipt that keeps its number 1042, with a second message saying that it will not be printed.
TEST_F(GrabarReciboTest, WhereTheSaveStopsAndWhatItSays)
{
    const QString incompleto = "Error: El recibo RC 1042 quedo grabado de forma incompleta; no se imprimira.";
    struct Caso {
        const char* nombre;
        // Sets up the failure on that case's own server before the save runs.
        std::function<void(ScriptedDb&)> preparar;
        ReciboGrabado::Estado estado;
        long long numero;
        // The options expected to reach the server, in order. A call that fails is included, so
        // the last entry is where the save stopped.
        QStringList opciones;
        QStringList avisos;
    } casos[] = {
        {"no connection",
         [](ScriptedDb& d) { d.FallarApertura("El servidor no responde"); },
         ReciboGrabado::Estado::NoGrabado,
         0,
         {},
         {"Error: El servidor no responde"}},
        {"header refused",
         [](ScriptedDb& d) {
             // A text in the Error column refuses the receipt and is shown to the user as it came.
             // The number is null here and is not needed.
             d.Responder(
                 "qorSetCajas", "09",
                 ScriptedDb::Filas({"Error", "Numero"}, {{Valor("El cliente esta bloqueado"), Valor()}}));
         },
         ReciboGrabado::Estado::NoGrabado,
         0,
         {"09"},
         {"Error: El cliente esta bloqueado"}},
        {"header without a number",
         [](ScriptedDb& d) {
             // An empty error is not enough for success: a number of 0 is treated as no number at
             // all.
             d.Responder("qorSetCajas", "09",
                         ScriptedDb::Filas({"Error", "Numero"}, {{Valor(""), Valor(0LL)}}));
         },
         ReciboGrabado::Estado::NoGrabado,
         0,
         {"09"},
         {"Error: El servidor no devolvio el numero del recibo"}},
        {"header without a row",
         [](ScriptedDb& d) {
             // An answer with columns but no rows ends in the same message as a number of 0.
             d.Responder("qorSetCajas", "09", ScriptedDb::Filas({"Error", "Numero"}, {}));
         },
         ReciboGrabado::Estado::NoGrabado,
         0,
         {"09"},
         {"Error: El servidor no devolvio el numero del recibo"}},
        {"a cash line fails",
         [](ScriptedDb& d) { d.FallarComando("qorSetCajas", "10", "Se perdio la conexion"); },
         ReciboGrabado::Estado::Incompleto,
         1042,
         {"09", "10"},
         {"Error: Se perdio la conexion", incompleto}},
        {"a cheque line fails",
         [](ScriptedDb& d) { d.FallarComando("qorSetCajas", "11", "Se perdio la conexion"); },
         ReciboGrabado::Estado::Incompleto,
         1042,
         {"09", "10", "10", "11"},
         {"Error: Se perdio la conexion", incompleto}},
        {"a document fails",
         [](ScriptedDb& d) { d.FallarComando("qorSetCajas", "12", "Se perdio la conexion"); },
         ReciboGrabado::Estado::Incompleto,
         1042,
         {"09", "10", "10", "11", "12"},
         {"Error: Se perdio la conexion", incompleto}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new server and new dialogs for each case, so that neither answers left over nor
        // messages carry on to the next one.
        ScriptedDb servidor;
        ScriptedDialogs avisos;
        // Answers are given out in order: a case's own header answer comes first.
        c.preparar(servidor);
        // The usual good header, for the cases that only make a later step fail. It is queued
        // last, so it cannot come before a header that the case prepared itself.
        servidor.Responder("qorSetCajas", "09",
                           ScriptedDb::Filas({"Error", "Numero"}, {{Valor(""), Valor(1042LL)}}));
        const ReciboGrabado hecho = GrabarRecibo(recibo());
        EXPECT_EQ(hecho.estado, c.estado);
        EXPECT_EQ(hecho.numero, c.numero);
        QStringList enviadas;
        for (const auto& l : servidor.LlamadasA("qorSetCajas"))
            enviadas << l.parametro("@Opcion")->textoONada();
        // The first failure ends the save with no second try: when cash fails, one "10" is sent
        // and not two, and when a document fails, the second document is never sent.
        EXPECT_EQ(enviadas, c.opciones);
        EXPECT_EQ(avisos.Informaciones(), c.avisos);
    }
}

} // namespace
