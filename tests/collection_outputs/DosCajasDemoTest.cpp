// Two tills of one register on the demo database, as two program sessions: this computer's till and
// the till CAJA2, each known to the server by its own workstation (directly, or over the TDS bridge
// by its login's host name). The customer pays at one till; the invoice and its ticket come out at
// that till, also after it restarts, and the other till is told where the order was collected. An
// order with a payment is not handed back to sales.
#include <QDir>
#include <QProcess>
#include <QTest>

#include "PagoOtraCaja.h"
#include "collection_outputs/ImprimirFactura.h"
#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosEfe.h"
#include "collections/frmMov_CobrosTC.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "einvoice/RegistroSoap.h"
#include "platform/forms/Aplicacion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "register/OtraCaja.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
#include "support/CasosDemo.h"
#include "support/OtroEquipo.h"
#include "support/Pruebas.h"

namespace tramonta::pruebas
{
namespace
{

class DosCajasDemo : public CajaDemo
{
protected:
    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        CajaDemo::SetUp();
        FijarSalidaFactura(ImprimirFactura);
        FijarCarpetaPdf(pdf.ruta());
        InstalarImpresoras(nullptr);
        // Register 1 invoices into its FEL ticket series, printed on the PDF printer; the certifier
        // stores its certification as the certifier's stand-in does.
        ASSERT_TRUE(EjecutarOperacion([](Operacion& op) {
            op.Ejecutar(Comando::Sentencia("UPDATE Cajas SET SerieFactura = 'FELT' WHERE IdCaja = 1"));
        }));
        EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=PDF\n");
        FijarCertificarFEL([](const QString&, const QString& serie, long long numero) {
            return EjecutarOperacion([&](Operacion& op) {
                op.Ejecutar(
                    Comando::Sentencia("INSERT INTO FacturasFEL VALUES (@s, @n, '5B0C2D4E', 1618033988, "
                                       "'5B0C2D4E-1A2B-4C3D-8E9F-0A1B2C3D4E5F', '2024-08-05 12:01:00', NULL)")
                        .Param("@s", serie)
                        .Param("@n", numero));
            });
        });
        AutorizarEquipo(Sesion.CadenaConexion, 1, EquipoOtraCaja);
    }
    void TearDown() override
    {
        CajaDemo::TearDown();
        FijarCertificarFEL({});
        PantallasCobro() = PantallasCobroDelPrograma();
        FijarSalidaFactura({});
        FijarCarpetaPdf({});
        InstalarImpresoras(nullptr);
    }

    // One text of a statement's first row (column v); "(sin fila)" when it has none.
    static QString leer(const QString& sql)
    {
        QString r = QStringLiteral("(sin fila)");
        EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
            Recordset rs = op.Ejecutar(Comando::Sentencia(sql));
            if (!rs.Fin())
                r = rs["v"].textoONada();
        }));
        return r;
    }
    static QString estadoDe1002()
    {
        return leer("SELECT Estado AS v FROM Pedidos WHERE Serie = 'PCA' AND Numero = 1002");
    }
    // Each payment on PCA-1002 as "workstation Pago/Cambio".
    static QStringList pagosDe1002()
    {
        QStringList r;
        EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
            Recordset rs = op.Ejecutar(Comando::Sentencia(
                "SELECT IdEquipo, Pago, Cambio FROM CobrosPagos WHERE Serie = 'PCA' AND Numero = 1002 "
                "ORDER BY IdTabla"));
            for (; !rs.Fin(); rs.Siguiente())
                r << rs["IdEquipo"].textoONada() + u' ' + rs["Pago"].aDecimal().conEscala(2).qtexto() + u'/' +
                         rs["Cambio"].aDecimal().conEscala(2).qtexto();
        }));
        return r;
    }
    // The invoices made of PCA-1002, as "series user".
    static QString facturasDe1002()
    {
        return leer("SELECT COALESCE(GROUP_CONCAT(Serie || ' ' || IdUsuario, ', '), '') AS v FROM Facturas "
                    "WHERE SeriePedido = 'PCA' AND NumeroPedido = 1002");
    }
    QStringList ticketsImpresos() const
    {
        return QDir(pdf.ruta()).entryList({QStringLiteral("Factura FELT-*.pdf")}, QDir::Files);
    }
    // The text layer of the one ticket printed, its blanks folded line by line.
    QStringList leerTicket() const
    {
        const QStringList impresas = ticketsImpresos();
        EXPECT_EQ(impresas.size(), 1) << impresas.join(' ').toStdString();
        if (impresas.size() != 1)
            return {};
        QProcess texto;
        texto.start(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QDir(pdf.ruta()).filePath(impresas.front()), QStringLiteral("-")});
        EXPECT_TRUE(texto.waitForFinished(30000));
        QStringList r;
        for (const QString& l : QString::fromUtf8(texto.readAllStandardOutput()).split(u'\n'))
            r << l.simplified();
        return r;
    }

    // CAJA2's payment on PCA-1002 as the program sends it: empty, or the server's refusal.
    static QString pagarEnCaja2()
    {
        try {
            OtraCaja(Sesion.CadenaConexion).Ejecutar(PagoDe1002EnOtraCaja());
            return {};
        } catch (const ErrorBaseDatos& e) {
            return e.mensaje();
        }
    }

    // This computer's till presses FACTURAR on the paid order: it is told where the order was
    // collected, and nothing is invoiced or printed here.
    void facturarAquiEsRechazado(frmMov_CobrosData* cobro)
    {
        ASSERT_EQ(cobro->Saldo->Caption(), "0.00");
        cajas.Olvidar();
        cobro->cFacturar->click();
        procesar();
        // Stand-in rule: the refusal to invoice, and below the refusal of F9, at another workstation than
        // the one that took the payment come from the stand-in's own column CobrosPagos.IdEquipo; a server
        // whose procedures do not refuse them lets this till invoice and clear the order.
        EXPECT_EQ(
            cajas.Informaciones(),
            QStringList{"Error: El pedido PCA-1002 se cobro en el equipo CAJA2: se factura en ese equipo"});
        EXPECT_EQ(facturasDe1002(), "");
        EXPECT_TRUE(ticketsImpresos().isEmpty());
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), cobro);
        // Nor does its F9 undo the other till's payment.
        cajas.Olvidar();
        QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
        procesar();
        ASSERT_EQ(cajas.Informaciones().size(), 1);
        EXPECT_TRUE(cajas.Informaciones()[0].contains("se cobro en el equipo CAJA2"))
            << cajas.Informaciones()[0].toStdString();
        EXPECT_EQ(pagosDe1002(), QStringList{"CAJA2 300.00/9.36"});
    }

    // The till CAJA2, started again, opens the order and invoices it: the invoice and its ticket,
    // with the tender and the change it gave, come out there.
    void caja2Factura()
    {
        Pantallas::descargarTodas();
        procesar();
        cajas.Olvidar();
        EquipoDelPrograma caja2(EquipoOtraCaja);
        Sesion.IdUsuario = QStringLiteral("cajero2");
        frmMov_CobrosCon* con = nullptr;
        auto* cobro = AbrirPedido(con, "PCA", "1002");
        ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        ASSERT_EQ(cobro->Saldo->Caption(), "0.00");
        cobro->cFacturar->click();
        procesar();
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
        EXPECT_EQ(facturasDe1002(), "FELT cajero2");
        EXPECT_EQ(estadoDe1002(), "FACTURADO");
        const QStringList ticket = leerTicket();
        EXPECT_TRUE(ticket.contains("Total : Q. 290.64")) << ticket.join('\n').toStdString();
        EXPECT_TRUE(ticket.contains("Pago : Q. 300.00")) << ticket.join('\n').toStdString();
        EXPECT_TRUE(ticket.contains("Cambio: Q. 9.36")) << ticket.join('\n').toStdString();
        EXPECT_EQ(fila(con->lvData, "PCA", "1002"), -1) << "the invoiced order has left the list";
    }

    // PCA-1002's value and payment type as the server holds them: "290.64 1".
    static QString precioDe1002()
    {
        return leer("SELECT printf('%.2f', Valor) || ' ' || IdTipoPago AS v FROM Pedidos WHERE Serie = 'PCA' "
                    "AND Numero = 1002");
    }
    // The invoices made of PCA-1002, as their values.
    static QString valoresFacturadosDe1002()
    {
        return leer("SELECT COALESCE(GROUP_CONCAT(printf('%.2f', Valor), ', '), '') AS v FROM Facturas "
                    "WHERE SeriePedido = 'PCA' AND NumeroPedido = 1002");
    }
    // The one ticket printed shows the order's value, the tender and the change of Q 300.00 in cash.
    void ticketDe300EnEfectivo()
    {
        const QStringList ticket = leerTicket();
        EXPECT_TRUE(ticket.contains("Total : Q. 290.64")) << ticket.join('\n').toStdString();
        EXPECT_TRUE(ticket.contains("Pago : Q. 300.00")) << ticket.join('\n').toStdString();
        EXPECT_TRUE(ticket.contains("Cambio: Q. 9.36")) << ticket.join('\n').toStdString();
    }

    TempDir pdf;
};

// CAJA2 takes the customer's Q 300.00 and is closed; this computer's till then opens the paid order.
TEST_F(DosCajasDemo, AnOrderPaidAtAnotherTillIsInvoicedOnlyThereWithItsTicket)
{
    {
        EquipoDelPrograma caja2(EquipoOtraCaja);
        frmMov_CobrosCon* con = nullptr;
        frmMov_CobrosData* cobro = nullptr;
        ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", "300"));
        ASSERT_EQ(cobro->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
        Pantallas::descargarTodas();
        procesar();
    }
    EXPECT_EQ(pagosDe1002(), QStringList{"CAJA2 300.00/9.36"});
    frmMov_CobrosCon* con = nullptr;
    auto* cobro = AbrirPedido(con, "PCA", "1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(facturarAquiEsRechazado(cobro));
    ASSERT_NO_FATAL_FAILURE(caja2Factura());
}

// Both tills hold PCA-1002 and took Q 300.00; CAJA2's "Aplicar" comes first, so this till's payment
// is refused, and its FACTURAR after that too.
TEST_F(DosCajasDemo, ATillWhosePaymentWasRefusedIsToldWhereTheOrderWasCollected)
{
    frmMov_CobrosCon* con = nullptr;
    auto* cobro = AbrirPedido(con, "PCA", "1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    frmMov_CobrosEfe* efe = nullptr;
    ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
    efe->CobroC->setText("300");
    efe->Convertir();
    ASSERT_EQ(pagarEnCaja2(), "");
    efe->cAplicar->click();
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains("EL PEDIDO YA ESTA PAGADO"))
        << cajas.Informaciones()[0].toStdString();
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(facturarAquiEsRechazado(cobro));
    ASSERT_NO_FATAL_FAILURE(caja2Factura());
}

// CAJA2 has taken the payment; this till's F12 on the order says why it is not handed back and sends
// nothing. When the payment comes between this till's read and its release, the server refuses the
// release and the list shows its words. The order stays at the desk and CAJA2 invoices it.
TEST_F(DosCajasDemo, AnOrderWithAPaymentIsNotHandedBackAndItsTillInvoicesIt)
{
    ASSERT_EQ(pagarEnCaja2(), "");
    auto* con = Pantallas::de<frmMov_CobrosCon>();
    con->Tag = QStringLiteral("1");
    con->Mostrar();
    procesar();
    const int i = fila(con->lvData, "PCA", "1002");
    ASSERT_GE(i, 0);
    con->lvData->Seleccionar(i);
    cajas.Olvidar();
    QTest::keyClick(con->lvData, Qt::Key_F12);
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: " + TextoPedidoConPagos("PCA", 1002, D("300.00"))});
    EXPECT_GE(fila(con->lvData, "PCA", "1002"), 0) << "the order is still listed";
    EXPECT_EQ(estadoDe1002(), "CAJA");

    // The payment cleared at CAJA2 and taken again there right after this till read the order.
    ASSERT_EQ(OtraCaja(Sesion.CadenaConexion)
                  .Error(Comando::Procedimiento("qorSetCajas")
                             .Param("@Opcion", "03")
                             .Param("@Serie_F", "PCA")
                             .Param("@Numero_F", 1002)),
              "");
    {
        VigiaDeLlamadas vigia(dir.archivo("suite.db"));
        bool pagado = false;
        vigia.despues = [&](const Comando& c) {
            if (!pagado && VigiaDeLlamadas::EsOpcion(c, "qorGetPedidosPos", "B")) {
                pagado = true;
                EXPECT_EQ(pagarEnCaja2(), "");
            }
        };
        con->lvData->Seleccionar(fila(con->lvData, "PCA", "1002"));
        cajas.Olvidar();
        QTest::keyClick(con->lvData, Qt::Key_F12);
        procesar();
        ASSERT_TRUE(pagado);
    }
    // Stand-in rule: the other till paid after this screen read the payments, so the refusal is the
    // stand-in's release check (and the till it names its CobrosPagos.IdEquipo), not the screen's F12 guard.
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith(
        "Error: El pedido PCA-1002 tiene pagos registrados por 300.00 en el equipo CAJA2: no se libera"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_GE(fila(con->lvData, "PCA", "1002"), 0) << "the order is still listed";
    EXPECT_EQ(estadoDe1002(), "CAJA");
    EXPECT_EQ(leer("SELECT COUNT(*) AS v FROM CobrosPagos c JOIN Pedidos p ON p.Serie = c.Serie AND "
                   "p.Numero = c.Numero WHERE p.Estado = 'VENTAS'"),
              "0")
        << "no payment on an order handed back";
    ASSERT_NO_FATAL_FAILURE(caja2Factura());
}

// At one till, F12 ("Sí" to its question, were it asked) after the customer paid Q 300.00 in cash:
// the order keeps its price and payment type, the cashier is told why, and its one invoice is the
// Q 290.64 paid, with the tender and change the till gave.
TEST_F(DosCajasDemo, F12AfterAFullCashPaymentKeepsThePriceAndTheOneInvoiceIsWhatWasPaid)
{
    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", "300"));
    ASSERT_EQ(cobro->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
    cajas.Olvidar();
    cajas.ResponderSi();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
    procesar();
    EXPECT_EQ(precioDe1002(), "290.64 1") << "neither re-priced nor switched to card";
    EXPECT_EQ(cobro->Valor->Caption(), "290.64");
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(cajas.Informaciones()[0].contains("El pedido PCA-1002 ya esta pagado"))
        << cajas.Informaciones()[0].toStdString();
    cajas.Olvidar();
    cobro->cFacturar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(valoresFacturadosDe1002(), "290.64");
    ASSERT_NO_FATAL_FAILURE(ticketDe300EnEfectivo());
}

// Both tills hold PCA-1002; CAJA2 takes the Q 300.00 and this till, on its screen read before that,
// presses F12 and answers "Sí": nothing is re-priced, the screen shows what the server holds and
// says the order is paid. Where it was paid comes from the stand-in's own rule (an order is invoiced
// at the workstation that took its payment), as qorValidaCobroCaja's words. CAJA2 then invoices it.
TEST_F(DosCajasDemo, F12OnAStaleScreenAfterTheOtherTillsPaymentNeitherRepricesNorSwitchesTheOrder)
{
    frmMov_CobrosCon* con = nullptr;
    auto* cobro = AbrirPedido(con, "PCA", "1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_EQ(cobro->Saldo->Caption(), "290.64");
    ASSERT_EQ(pagarEnCaja2(), "");
    cajas.Olvidar();
    cajas.ResponderSi();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
    procesar();
    EXPECT_EQ(precioDe1002(), "290.64 1") << "neither re-priced nor switched to card";
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_EQ(cobro->Cobrado->Caption(), "300.00") << "the totals the server holds";
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(cajas.Informaciones()[0].contains("El pedido PCA-1002 ya esta pagado"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_TRUE(cajas.Informaciones()[0].contains("se cobro en el equipo CAJA2"))
        << cajas.Informaciones()[0].toStdString();
    ASSERT_NO_FATAL_FAILURE(caja2Factura());
}

// This till took the Q 300.00; CAJA2 then re-prices the order for a card (Q 305.17). This till's
// FACTURAR sends neither the check nor the invoice and shows the figures the server now holds.
TEST_F(DosCajasDemo, FacturarAfterTheOtherTillsRepricingSendsNothingAndShowsTheFreshFigures)
{
    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", "300"));
    ASSERT_EQ(cobro->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
    OtraCaja(Sesion.CadenaConexion)
        .Ejecutar(Comando::Procedimiento("qorSetPedidosPos")
                      .Param("@Opcion", "D")
                      .Param("@IdTipoPago", 6)
                      .Param("@Serie", "PCA")
                      .Param("@Numero", 1002));
    ASSERT_EQ(precioDe1002(), "305.17 6");
    QStringList enviadas;
    {
        VigiaDeLlamadas vigia(dir.archivo("suite.db"));
        vigia.despues = [&](const Comando& c) { enviadas << c.texto(); };
        cajas.Olvidar();
        cobro->cFacturar->click();
        procesar();
    }
    EXPECT_FALSE(enviadas.contains("qorValidaCobroCaja")) << enviadas.join(", ").toStdString();
    EXPECT_FALSE(enviadas.contains("qorSetPedidos")) << enviadas.join(", ").toStdString();
    EXPECT_EQ(facturasDe1002(), "");
    EXPECT_EQ(estadoDe1002(), "CAJA");
    EXPECT_TRUE(ticketsImpresos().isEmpty());
    EXPECT_EQ(cobro->Valor->Caption(), "305.17");
    EXPECT_EQ(cobro->Cobrado->Caption(), "300.00");
    EXPECT_EQ(cobro->Saldo->Caption(), "5.17");
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(cajas.Informaciones()[0].contains("Los totales del pedido PCA-1002 cambiaron"))
        << cajas.Informaciones()[0].toStdString();
}

// The server makes PCA-1002's invoice and the link is lost before its answer: the cashier is told,
// the screen finds the invoice made and the output step certifies and prints it once, as it does
// when the answer comes. FACTURAR sends nothing again.
TEST_F(DosCajasDemo, AnInvoiceWhoseAnswerIsLostIsPrintedOnce)
{
    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", "300"));
    ASSERT_EQ(cobro->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
    int facturaciones = 0;
    {
        VigiaDeLlamadas vigia(dir.archivo("suite.db"));
        vigia.perder = [&](const Comando& c) {
            return VigiaDeLlamadas::EsOpcion(c, "qorSetPedidos", "K") && ++facturaciones == 1;
        };
        cajas.Olvidar();
        Aplicacion::Proteger([&] {
            cobro->cFacturar->click();
            procesar();
            return true;
        });
        ASSERT_EQ(facturaciones, 1);
        const QStringList dichas = cajas.Informaciones();
        ASSERT_EQ(dichas.size(), 2) << dichas.join(" | ").toStdString();
        EXPECT_TRUE(dichas[0].contains("se perdi")) << dichas[0].toStdString();
        // The register's other invoices of the day are passed over.
        const QString hecha =
            leer("SELECT Serie || '-' || Numero AS v FROM Facturas WHERE SeriePedido = 'PCA' AND "
                 "NumeroPedido = 1002");
        EXPECT_NE(leer("SELECT COUNT(*) AS v FROM Facturas WHERE Serie = 'FELT'"), "1");
        EXPECT_TRUE(dichas[1].contains("El pedido PCA-1002 quedo facturado como " + hecha))
            << dichas[1].toStdString();
        if (auto* abierto = Pantallas::cargada<frmMov_CobrosData>()) {
            abierto->cFacturar->click();
            procesar();
        }
        EXPECT_EQ(facturaciones, 1) << "nothing sent again";
    }
    EXPECT_EQ(facturasDe1002(), "FELT cajero");
    EXPECT_EQ(estadoDe1002(), "FACTURADO");
    ASSERT_NO_FATAL_FAILURE(ticketDe300EnEfectivo());
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr) << "the output step closed the screen";
}

} // namespace
} // namespace tramonta::pruebas
