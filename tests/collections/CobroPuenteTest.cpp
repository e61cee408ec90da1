// The collection road over the SQL Server link to the TDS bridge, through a loopback proxy that
// holds every chunk 25 ms each way: its round trips on the wire, the cost of the pending-orders
// tick, and a session the bridge drops in the middle of the road.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "CobroEnDemo.h"
#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "collections/frmMov_CobrosEfe.h"
#include "collections/frmMov_CobrosTC.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "db/tds/ConexionTds.h"
#include "platform/forms/Aplicacion.h"
#include "platform/forms/Pantallas.h"
#include "support/CajaDemo.h"
#include "support/ProxyRetardo.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace cobro_puente
{

class CobroPuente : public CobroEnDemo
{
protected:
    void SetUp() override
    {
        CobroEnDemo::SetUp();
        CerrarSesionesRetenidas();
        puente_.Servir(dir.archivo("suite.db"));
        Sesion.CadenaConexion = puente_.Cadena().replace(puente_.Peer().Origen(), proxy_.Origen());
        InstalarAbridor([this](const OpcionesApertura& op) { return puente_.Abrir(op); });
    }
    void TearDown() override
    {
        CobroEnDemo::TearDown();
        CerrarConexion();
        CerrarSesionesRetenidas();
        InstalarAbridor({});
    }

    // Order PCA-1002 paid in dollars with change in quetzales and invoiced; false when the road
    // stopped before the invoice.
    bool cobrar(frmMov_CobrosCon*& con)
    {
        auto* cobro = AbrirPedido(con, "PCA", "1002");
        if (!cobro)
            return false;
        EXPECT_EQ(cobro->Valor->Caption(), "290.64");
        if (antesDelPago)
            antesDelPago();
        QTest::keyClick(cobro->cFacturar, Qt::Key_F10);
        procesar();
        auto* efe = Pantallas::cargada<frmMov_CobrosEfe>();
        if (!efe)
            return false;
        efe->IdMoneda->Seleccionar(1);
        emit efe->IdMoneda->activated(1);
        EXPECT_EQ(efe->SaldoC->Caption(), "37.75");
        efe->CobroC->setText("40");
        efe->Convertir();
        efe->cAplicar->click();
        procesar();
        if (Pantallas::cargada<frmMov_CobrosEfe>())
            return false;
        EXPECT_EQ(cobro->Cambio->Caption(), "17.36");
        cobro->cFacturar->click();
        procesar();
        QTest::keyClick(cobro->Toolbar1, Qt::Key_Escape);
        procesar();
        return facturas == QStringList{"FEL-1"};
    }

    // The procedures called, in order, without their values.
    QStringList procedimientos() const
    {
        QStringList r;
        for (const auto& l : puente_.Peer().Llamadas())
            r << (l.procedimiento.isEmpty() ? l.lote : l.procedimiento);
        return r;
    }

    PuenteTds puente_;
    ProxyRetardo proxy_{puente_.Peer().Puerto(), 25};
    std::function<void()> antesDelPago;
};

// Every command is one round trip on a held session: the wire carries each session's login
// exchanges once and then one turn per command, whatever the delay.
TEST_F(CobroPuente, ACollectionCostsOneRoundTripPerCommandOnHeldSessions)
{
    // What opening a session costs on the wire, without any command.
    ASSERT_TRUE(AbrirConexion());
    CerrarConexion();
    CerrarSesionesRetenidas();
    ASSERT_TRUE(puente_.Peer().EsperarSinConexiones(5000));
    const int apertura = proxy_.IdasYVueltas();
    ASSERT_GT(apertura, 0);
    EXPECT_TRUE(puente_.Peer().Llamadas().empty());
    proxy_.Olvidar();
    puente_.Peer().Olvidar();

    frmMov_CobrosCon* con = nullptr;
    ASSERT_TRUE(cobrar(con)) << cajas.Informaciones().join(" | ").toStdString();
    const int peticiones = int(puente_.Peer().Llamadas().size());
    const int idas = proxy_.IdasYVueltas();
    std::printf("Cobro en el puente con 25 ms por sentido: %d peticiones, %d idas y vueltas, %d sesiones\n",
                peticiones, idas, proxy_.Conexiones());
    RecordProperty("peticiones", peticiones);
    RecordProperty("idas_y_vueltas", idas);
    // The collection screen keeps the order's rows open while the payment screens read theirs,
    // so a second session is opened once; both are then held to the end.
    const int sesiones = int(puente_.Peer().Logins().size());
    EXPECT_EQ(proxy_.Conexiones(), sesiones);
    EXPECT_LE(sesiones, 2);
    EXPECT_EQ(idas, apertura * sesiones + peticiones) << "one round trip per command, beyond the logins";
    // Each command once: the registers, the collection screen's totals; the cash screen's
    // currencies, the quetzal rate and the payments (the balance is the collection screen's); the
    // dollar rate, at which the balance and payments already read are shown; the denominations
    // that bound the change; what the order owes read again right before the payment (another till
    // may have paid it), the payment and the balance it changed; the totals read again right before
    // the invoice (another till may have re-priced or paid the order since), the check, the invoice
    // and the register's output settings.
    const QStringList cobro = {
        "qorGetCajas",      "qorGetCajas",      "qorGetPedidosPos",   "qorGetMonedas",    "qorGetTasas",
        "qorGetFacturas",   "qorGetTasas",      "qorGetMonedas",      "qorGetPedidosPos", "qorSetCajas",
        "qorGetPedidosPos", "qorGetPedidosPos", "qorValidaCobroCaja", "qorSetPedidos",    "qorGetCajas",
    };
    EXPECT_EQ(peticiones, 15);
    EXPECT_EQ(procedimientos(), cobro) << procedimientos().join(", ").toStdString();

    // The pending-orders tick: one command, on the session already held.
    proxy_.Olvidar();
    puente_.Peer().Olvidar();
    ASSERT_TRUE(con->tRefresh->isActive());
    QMetaObject::invokeMethod(con->tRefresh, "timeout");
    procesar();
    EXPECT_EQ(puente_.Peer().Llamadas().size(), 1u) << procedimientos().join(", ").toStdString();
    EXPECT_EQ(proxy_.IdasYVueltas(), 1);
    EXPECT_EQ(proxy_.Conexiones(), 0);
}

// The bridge drops the held session between two operations: the next operation opens a new one
// before it sends anything, and the road ends as it does on a sound link, with the same commands
// each sent once.
TEST_F(CobroPuente, ASessionDroppedBetweenOperationsIsReplacedAndNothingIsSentTwice)
{
    frmMov_CobrosCon* con = nullptr;
    ASSERT_TRUE(cobrar(con)) << cajas.Informaciones().join(" | ").toStdString();
    const QStringList sano = procedimientos();
    ASSERT_FALSE(sano.isEmpty());
    const size_t sesiones = puente_.Peer().Logins().size();

    // Again on a new demo database, with the session cut by the server once the order is on screen.
    Pantallas::descargarTodas();
    procesar();
    puente_.Servir(dir.archivo("otra.db"));
    puente_.Peer().Olvidar();
    facturas.clear();
    antesDelPago = [this] {
        puente_.Peer().CortarConexiones();
        ASSERT_TRUE(puente_.Peer().EsperarSinConexiones(5000));
        // Until the end has crossed the link the session still looks sound: an operation started
        // in that moment would send its command on it and fail (once, not sent again).
        ASSERT_TRUE(proxy_.EsperarCierresDelServidor(5000));
    };
    ASSERT_TRUE(cobrar(con)) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(procedimientos(), sano);
    EXPECT_GE(puente_.Peer().Logins().size(), 1u) << "new sessions after the cut";
    EXPECT_LE(puente_.Peer().Logins().size(), sesiones);
}

// The bridge drops the session while the invoice is being saved: the cashier is told, and the save
// is not sent again, neither on a new session nor later in the road.
TEST_F(CobroPuente, ASessionDroppedInTheMiddleOfTheSaveIsReportedAndTheSaveNotResent)
{
    frmMov_CobrosCon* con = nullptr;
    puente_.Peer().CortarEnLlamadaA("qorSetPedidos");
    // The program's application object shows what an event handler throws.
    EXPECT_FALSE(Aplicacion::Proteger([&] { return cobrar(con); }));
    EXPECT_TRUE(facturas.isEmpty());
    ASSERT_FALSE(cajas.Mostradas().empty()) << "the failure is shown";
    EXPECT_EQ(procedimientos().count("qorSetPedidos"), 1) << procedimientos().join(", ").toStdString();
    // The road goes on over a new session: the pending list still offers the order.
    ASSERT_NE(con, nullptr);
    QMetaObject::invokeMethod(con->tRefresh, "timeout");
    procesar();
    EXPECT_EQ(procedimientos().count("qorSetPedidos"), 1);
    EXPECT_NE(fila(con->lvData, "PCA", "1002"), -1);
}

// The link is cut once the server has made the invoice and before its answer comes back: the cashier
// is told, the screen finds the invoice the server made and hands it to the output step once, and
// nothing is invoiced twice.
TEST_F(CobroPuente, AnInvoiceWhoseAnswerIsLostOnACutLinkIsFoundAndHandedToTheOutputOnce)
{
    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", "300"));
    ASSERT_EQ(cobro->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
    cajas.Olvidar();
    puente_.Peer().CortarTrasLlamadaA(QStringLiteral("qorSetPedidos"));
    EXPECT_TRUE(Aplicacion::Proteger([&] {
        cobro->cFacturar->click();
        procesar();
        return true;
    }));
    const QStringList dichas = cajas.Informaciones();
    ASSERT_EQ(dichas.size(), 2) << dichas.join(" | ").toStdString();
    EXPECT_TRUE(dichas[0].contains(QStringLiteral("se perdi"))) << dichas[0].toStdString();
    EXPECT_TRUE(dichas[1].contains(QStringLiteral("El pedido PCA-1002 quedo facturado como FEL-")))
        << dichas[1].toStdString();
    QString hecha;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(
            Comando::Sentencia(QStringLiteral("SELECT Serie || '-' || Numero AS f FROM Facturas WHERE "
                                              "SeriePedido = 'PCA' AND NumeroPedido = 1002")));
        for (; !rs.Fin(); rs.Siguiente())
            hecha += (hecha.isEmpty() ? QString() : QStringLiteral(", ")) + rs["f"].aTexto();
    }));
    EXPECT_EQ(facturas, QStringList{hecha}) << "the one invoice the server made, handed over once";
    EXPECT_FALSE(cobro->cFacturar->isEnabled());
    cobro->cFacturar->click();
    procesar();
    EXPECT_EQ(procedimientos().count("qorSetPedidos"), 1) << procedimientos().join(", ").toStdString();
    EXPECT_EQ(facturas.size(), 1);
}

// Each payment stored on PCA-1002, as "Forma Pago".
QStringList pagosDe1002()
{
    QStringList r;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Sentencia(QStringLiteral(
            "SELECT Forma, Pago FROM CobrosPagos WHERE Serie = 'PCA' AND Numero = 1002 ORDER BY IdTabla")));
        for (; !rs.Fin(); rs.Siguiente())
            r << rs["Forma"].aTexto() + u' ' + rs["Pago"].aDecimal().redondeadoPar(2).qtexto();
    }));
    return r;
}

// The link is lost after a payment is stored and before its answer comes back: the cashier is told,
// the screen reads the order's payments again and shows them, and a second "Aplicar" stores nothing
// twice (an amount paid in full closes the screen; a partial one leaves the new balance and an
// empty amount, and for a card no authorisation).
TEST_F(CobroPuente, APaymentWhoseAnswerIsLostIsReadBackAndASecondPressStoresNothingTwice)
{
    struct Caso {
        const char* forma; // "E" cash, "T" card
        const char* monto;
        const char* saldo; // shown once the payments are read again
    };
    const Caso casos[] = {{"E", "300", nullptr}, {"E", "100", "190.64"}, {"T", "100", "205.17"}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + " " + c.monto);
        Pantallas::descargarTodas();
        procesar();
        puente_.Servir(dir.archivo(QStringLiteral("perdida%1.db").arg(++n)));
        puente_.Peer().Olvidar();
        cajas.Olvidar();
        frmMov_CobrosCon* con = nullptr;
        auto* cobro = AbrirPedido(con, "PCA", "1002");
        ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        const bool tarjeta = QLatin1String(c.forma) == QLatin1String("T");
        QPushButton* aplicar = nullptr;
        if (tarjeta) {
            cajas.ResponderSi();
            QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
            procesar();
            auto* tc = Pantallas::cargada<frmMov_CobrosTC>();
            ASSERT_NE(tc, nullptr);
            tc->Valor->setText(QString::fromLatin1(c.monto));
            tc->TCAutorizacion->setText("004512");
            aplicar = tc->cAplicar;
        } else {
            frmMov_CobrosEfe* efe = nullptr;
            ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
            efe->CobroC->setText(QString::fromLatin1(c.monto));
            efe->Convertir();
            aplicar = efe->cAplicar;
        }
        cajas.Olvidar();
        puente_.Peer().CortarTrasLlamadaA(QStringLiteral("qorSetCajas"));
        aplicar->click();
        procesar();
        ASSERT_FALSE(cajas.Informaciones().isEmpty()) << "the lost link is told";
        EXPECT_TRUE(cajas.Informaciones()[0].contains(QStringLiteral("se perdi")))
            << cajas.Informaciones()[0].toStdString();
        const QString guardado = QString::fromLatin1(c.forma) + u' ' + D(c.monto).redondeadoPar(2).qtexto();
        ASSERT_EQ(pagosDe1002(), QStringList{guardado}) << "stored before the answer was lost";

        QWidget* pago = tarjeta ? static_cast<QWidget*>(Pantallas::cargada<frmMov_CobrosTC>())
                                : static_cast<QWidget*>(Pantallas::cargada<frmMov_CobrosEfe>());
        if (!c.saldo) {
            EXPECT_EQ(pago, nullptr) << "paid in full: the screen closed on the payments read again";
            EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
        } else {
            ASSERT_NE(pago, nullptr);
            if (tarjeta) {
                auto* tc = Pantallas::cargada<frmMov_CobrosTC>();
                EXPECT_EQ(tc->Saldo->text(), c.saldo);
                EXPECT_EQ(tc->lvData->Cantidad(), 1) << "the stored payment is listed";
                EXPECT_TRUE(tc->TCAutorizacion->text().isEmpty());
            } else {
                auto* efe = Pantallas::cargada<frmMov_CobrosEfe>();
                EXPECT_EQ(efe->SaldoV->Caption(), c.saldo);
                EXPECT_EQ(efe->lvData->Cantidad(), 1) << "the stored payment is listed";
                EXPECT_EQ(efe->CobroC->text(), "0.00");
            }
            aplicar->click();
            procesar();
        }
        EXPECT_EQ(pagosDe1002(), QStringList{guardado}) << "a second press stores nothing twice";
        EXPECT_EQ(puente_.Peer().LlamadasA(QStringLiteral("qorSetCajas")).size(), 1u);
    }
}

// A SQL Server keeps money to four places: the order's total comes as 290.6375 (305.1675 once
// re-priced for the card), which the screens show to the cent. Paying what is shown is sent and
// stored, in cash and by card, and is not taken for another till's payment.
TEST_F(CobroPuente, ABalanceTheServerKeepsToFourPlacesIsPaidAtTheCentShown)
{
    puente_.AlterarFilas([](const PeticionTds& p, Recordset& filas) {
        if (p.texto.compare(QLatin1String("qorGetPedidosPos"), Qt::CaseInsensitive) != 0 ||
            filas.Columnas().indexOf(QLatin1String("VALOR")) < 0)
            return;
        const int valor = int(filas.Columnas().indexOf(QLatin1String("VALOR")));
        std::vector<Recordset::Fila> otras;
        for (size_t f = 0; f < size_t(filas.Filas()); ++f) {
            Recordset::Fila fila;
            for (size_t c = 0; c < size_t(filas.Columnas().size()); ++c)
                fila.push_back(int(c) == valor ? Valor(filas.Celda(f, c).aDecimal() - D("0.0025"))
                                               : filas.Celda(f, c));
            otras.push_back(std::move(fila));
        }
        filas = Recordset(filas.Columnas(), std::move(otras));
    });
    struct Caso {
        const char* forma; // "E" cash, "T" card
        const char* saldo; // shown
        const char* pago;  // stored
    };
    const Caso casos[] = {{"E", "290.64", "E 300"}, {"T", "305.17", "T 305.17"}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma);
        Pantallas::descargarTodas();
        procesar();
        puente_.Servir(dir.archivo(QStringLiteral("cuatro%1.db").arg(++n)));
        cajas.Olvidar();
        frmMov_CobrosCon* con = nullptr;
        auto* cobro = AbrirPedido(con, "PCA", "1002");
        ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        if (QLatin1String(c.forma) == QLatin1String("T")) {
            cajas.ResponderSi();
            QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
            procesar();
            auto* tc = Pantallas::cargada<frmMov_CobrosTC>();
            ASSERT_NE(tc, nullptr);
            EXPECT_EQ(tc->Saldo->text(), c.saldo);
            tc->TCAutorizacion->setText("004512");
            tc->cAplicar->click();
        } else {
            frmMov_CobrosEfe* efe = nullptr;
            ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
            EXPECT_EQ(efe->SaldoV->Caption(), c.saldo);
            efe->CobroC->setText("300");
            efe->Convertir();
            efe->cAplicar->click();
        }
        procesar();
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
        EXPECT_EQ(pagosDe1002(), QStringList{QString::fromLatin1(c.pago)});
        EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    }
    puente_.AlterarFilas({});
}

// The other writes of a collection, their answer lost the same way: clearing the payments (F9) and
// switching the order to card payment (the surcharge). The collection screen shows what the server
// holds, and the second press sends nothing the first one stored.
TEST_F(CobroPuente, AClearingOrARepricingWhoseAnswerIsLostIsReadBackAndNotSentTwice)
{
    // F9 after a payment of Q 300.00.
    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", "300"));
    ASSERT_EQ(cobro->Cobrado->Caption(), "300.00");
    cajas.Olvidar();
    puente_.Peer().CortarTrasLlamadaA(QStringLiteral("qorSetCajas"));
    QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1) << "the lost link is told";
    EXPECT_TRUE(pagosDe1002().isEmpty()) << "cleared before the answer was lost";
    EXPECT_EQ(cobro->Cobrado->Caption(), "0.00") << "the screen shows what the server holds";
    EXPECT_EQ(cobro->Saldo->Caption(), "290.64");

    // The card surcharge: once re-priced, the order is a card order and the question is not asked
    // again, nor the re-pricing sent again.
    cajas.Olvidar();
    cajas.ResponderSi();
    puente_.Peer().Olvidar();
    puente_.Peer().CortarTrasLlamadaA(QStringLiteral("qorSetPedidosPos"));
    QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
    procesar();
    ASSERT_EQ(cajas.Mostradas().size(), 2u) << "the question, then the lost link";
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_EQ(cobro->fPago->Caption(), "TARJETA DE CREDITO/DEBITO");
    EXPECT_EQ(cobro->Valor->Caption(), "305.17");
    cajas.Olvidar();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty()) << "no question for a card order";
    EXPECT_NE(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_EQ(puente_.Peer().LlamadasA(QStringLiteral("qorSetPedidosPos")).size(), 1u);
}

} // namespace cobro_puente
