// The collection road on the demo database: a pending order of register 1 is collected in cash in
// dollars, the change is given in quetzales, and the order is invoiced.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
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
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
#include "support/OtroEquipo.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class CobroDemo : public CobroEnDemo
{
};

TEST_F(CobroDemo, AnOrderInQuetzalesIsPaidInDollarsWithChangeInQuetzalesAndInvoiced)
{
    frmMov_CobrosCon* con = nullptr;
    auto* cobro = AbrirPedido(con, "PCA", "1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(cobro->Serie->Caption(), "PCA");
    EXPECT_EQ(cobro->Numero->Caption(), "1002");
    EXPECT_EQ(cobro->Cliente->Caption(), "COMERCIAL LA ESPERANZA");
    EXPECT_FALSE(con->isEnabled());
    EXPECT_FALSE(con->tRefresh->isActive());
    EXPECT_EQ(cobro->fPago->Caption(), "CONTADO EFECTIVO");
    EXPECT_EQ(cobro->Valor->Caption(), "290.64");
    EXPECT_EQ(cobro->Saldo->Caption(), "290.64");

    frmMov_CobrosEfe* efe = nullptr;
    ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
    ASSERT_EQ(efe->IdMoneda->Columna(1, 1), "USD");
    efe->IdMoneda->Seleccionar(1);
    emit efe->IdMoneda->activated(1);
    EXPECT_EQ(efe->SaldoV->Caption(), "290.64");
    EXPECT_EQ(efe->SaldoC->Caption(), "37.75") << "at the day's collection rate of 7.70";
    efe->CobroC->setText("40");
    efe->Convertir();
    EXPECT_EQ(efe->CobroV->Caption(), "308.00");
    EXPECT_EQ(efe->CambioC->Caption(), "2.25");
    EXPECT_EQ(efe->CambioV->Caption(), "17.36") << "change in quetzales";
    efe->cAplicar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr) << "paid";
    EXPECT_TRUE(cobro->isEnabled());
    EXPECT_EQ(cobro->Cobrado->Caption(), "308.00");
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    EXPECT_EQ(cobro->Cambio->Caption(), "17.36");

    cobro->cFacturar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(facturas, QStringList{"FEL-1"});
    EXPECT_FALSE(cobro->cFacturar->isEnabled());

    QTest::keyClick(cobro->Toolbar1, Qt::Key_Escape);
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    EXPECT_TRUE(con->isEnabled());
    EXPECT_TRUE(con->tRefresh->isActive());
    EXPECT_EQ(fila(con->lvData, "PCA", "1002"), -1) << "the invoiced order has left the list";
}

// The cash payments the server keeps for an order.
int pagosGuardados(const QString& serie, long long numero)
{
    int n = 0;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas"))
                                       .Param(QStringLiteral("@OPCION"), QStringLiteral("H"))
                                       .Param(QStringLiteral("@SERIE"), serie)
                                       .Param(QStringLiteral("@NUMERO"), numero));
        for (; !rs.Fin(); rs.Siguiente())
            ++n;
    }));
    return n;
}

// A barcode scanned (typed) or pasted into the cash box of an order of Q 290.64 is no cash: the
// change would be far beyond the largest quetzal note.
TEST_F(CobroDemo, ABarcodeTypedOrPastedIntoTheCashBoxIsRefusedAndNoPaymentIsStored)
{
    frmMov_CobrosCon* con = nullptr;
    auto* cobro = AbrirPedido(con, "PCA", "1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    frmMov_CobrosEfe* efe = nullptr;
    ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
    ASSERT_EQ(efe->MonC->Caption(), "GTQ");
    const QString numeros[] = {QStringLiteral("7501234567890"), QStringLiteral("75012345678901234567890")};
    for (const bool pegado : {false, true}) {
        for (const QString& numero : numeros) {
            SCOPED_TRACE((pegado ? "pasted " : "typed ") + numero.toStdString());
            cajas.Olvidar();
            efe->CobroC->setFocus();
            efe->CobroC->selectAll();
            if (pegado) {
                QGuiApplication::clipboard()->setText(numero);
                QTest::keyClick(efe->CobroC, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(efe->CobroC, numero);
            }
            // The box takes 20 typed characters, as the other amount boxes; a longer paste whole.
            ASSERT_EQ(efe->CobroC->text(), pegado ? numero : numero.left(20));
            efe->cAplicar->click();
            procesar();
            ASSERT_EQ(cajas.Informaciones().size(), 1);
            const bool largo = pegado && numero.size() > 20;
            EXPECT_TRUE(
                cajas.Informaciones()[0].contains(largo ? QStringLiteral("EL MONTO ES DEMASIADO GRANDE")
                                                        : QStringLiteral("MAYOR QUE EL BILLETE MAS GRANDE "
                                                                         "(GTQ 200.00)")))
                << cajas.Informaciones()[0].toStdString();
            EXPECT_EQ(pagosGuardados("PCA", 1002), 0);
            EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), efe);
        }
    }
    efe->Cerrar();
    procesar();
    EXPECT_EQ(cobro->Cobrado->Caption(), "0.00");
    EXPECT_EQ(cobro->Saldo->Caption(), "290.64");
    EXPECT_TRUE(facturas.isEmpty());

    // A sound amount is still taken on the same screen.
    ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
    efe->CobroC->setText("300");
    efe->Convertir();
    efe->cAplicar->click();
    procesar();
    EXPECT_EQ(pagosGuardados("PCA", 1002), 1);
    EXPECT_EQ(cobro->Cambio->Caption(), "9.36");
}

// The same barcode in a currency whose notes and coins are not catalogued: nothing says how large a
// note of it can be; the barcode is refused, a change up to the balance in that currency is taken,
// and a larger one only once the cashier confirms the amount received.
TEST_F(CobroDemo, ABarcodeInACurrencyWithoutCataloguedDenominationsIsRefused)
{
    ASSERT_TRUE(EjecutarOperacion([](Operacion& op) {
        op.Ejecutar(
            Comando::Sentencia(QStringLiteral("DELETE FROM MonedasDenominaciones WHERE IdMoneda = 'USD'")));
    }));
    frmMov_CobrosCon* con = nullptr;
    auto* cobro = AbrirPedido(con, "PCA", "1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    frmMov_CobrosEfe* efe = nullptr;
    ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
    ASSERT_EQ(efe->IdMoneda->Columna(1, 1), "USD");
    efe->IdMoneda->Seleccionar(1);
    emit efe->IdMoneda->activated(1);
    ASSERT_EQ(efe->SaldoC->Caption(), "37.75");
    struct Caso {
        const char* recibido;
        int respuesta; // to the question: 1 yes, 0 no, -1 none asked
        bool tomado;
    };
    // 75.50 is twice the balance: a change of 37.75 is the most taken without asking.
    const Caso casos[] = {
        {"7501234567890", -1, false}, {"75.51", 0, false}, {"75.51", 1, true}, {"75.50", -1, true}};
    int guardados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.recibido) + " " + std::to_string(c.respuesta));
        cajas.Olvidar();
        if (c.respuesta == 1)
            cajas.ResponderSi();
        else if (c.respuesta == 0)
            cajas.ResponderNo();
        efe = Pantallas::cargada<frmMov_CobrosEfe>();
        if (!efe) {
            QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
            procesar();
            ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
            efe->IdMoneda->Seleccionar(1);
            emit efe->IdMoneda->activated(1);
            guardados = 0;
        }
        efe->CobroC->setText(QString::fromLatin1(c.recibido));
        efe->Convertir();
        efe->cAplicar->click();
        procesar();
        int preguntas = 0;
        for (const CajaMostrada& m : cajas.Mostradas())
            if (m.clase == CajaMostrada::Clase::SiNo) {
                ++preguntas;
                EXPECT_TRUE(m.texto.contains("ES MAYOR QUE EL SALDO (USD 37.75)")) << m.texto.toStdString();
            }
        EXPECT_EQ(preguntas, c.respuesta < 0 ? 0 : 1);
        if (c.tomado) {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
            ++guardados;
        } else if (c.respuesta < 0) {
            ASSERT_EQ(cajas.Informaciones().size(), 1);
            EXPECT_TRUE(cajas.Informaciones()[0].contains("ES MAYOR QUE EL SALDO (USD 37.75)"))
                << cajas.Informaciones()[0].toStdString();
        } else {
            EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
        }
        EXPECT_EQ(pagosGuardados("PCA", 1002), guardados);
    }
}

// Another till's payment, as the program sends it, on a session of its own at its own workstation: the
// balance it read and the tender it took, the change being the tender less that balance.
QString pagarEnOtraCaja(const char* forma, const QString& serie, long long numero, const Decimal& saldoLeido,
                        const Decimal& recibido)
{
    Comando pago = Comando::Procedimiento(QStringLiteral("qorSetCajas"));
    if (QLatin1String(forma) == QLatin1String("13")) {
        pago.Param(QStringLiteral("@OPCION"), QStringLiteral("13"))
            .Param(QStringLiteral("@SERIE_F"), serie)
            .Param(QStringLiteral("@NUMERO_F"), numero)
            .Param(QStringLiteral("@VALOR"), recibido)
            .Param(QStringLiteral("@IdUsuario"), QStringLiteral("cajero2"))
            .Param(QStringLiteral("@TCAutorizacion"), QStringLiteral("5521"));
    } else {
        pago.Param(QStringLiteral("@OPCION"), QStringLiteral("07"))
            .Param(QStringLiteral("@SERIE_F"), serie)
            .Param(QStringLiteral("@NUMERO_F"), numero)
            .Param(QStringLiteral("@IDMONEDA"), QStringLiteral("GTQ"))
            .Param(QStringLiteral("@TASA"), Decimal(1))
            .Param(QStringLiteral("@VALOR"), saldoLeido)
            .Param(QStringLiteral("@PAGO"), recibido)
            .Param(QStringLiteral("@USUARIO"), QStringLiteral("cajero2"))
            .Param(QStringLiteral("@CAMBIO"), recibido > saldoLeido ? recibido - saldoLeido : Decimal());
    }
    try {
        OpcionesApertura op;
        op.cadena = Sesion.CadenaConexion;
        op.equipo = EquipoOtraCaja;
        auto otra = AbrirComoElPrograma(op);
        otra->Ejecutar(pago);
        otra->Cerrar();
        return {};
    } catch (const ErrorBaseDatos& e) {
        return e.mensaje();
    }
}

// The other till clears the payments it took ("03" at its own workstation).
QString limpiarEnOtraCaja(const QString& serie, long long numero)
{
    try {
        OpcionesApertura op;
        op.cadena = Sesion.CadenaConexion;
        op.equipo = EquipoOtraCaja;
        auto otra = AbrirComoElPrograma(op);
        otra->Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetCajas"))
                           .Param(QStringLiteral("@Opcion"), QStringLiteral("03"))
                           .Param(QStringLiteral("@Serie_F"), serie)
                           .Param(QStringLiteral("@Numero_F"), numero));
        otra->Cerrar();
        return {};
    } catch (const ErrorBaseDatos& e) {
        return e.mensaje();
    }
}

// Every payment stored on the order, each as "Forma Pago/Cambio".
QStringList pagosDelPedido(const QString& serie, long long numero)
{
    QStringList r;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(
            Comando::Sentencia(QStringLiteral("SELECT Forma, Pago, Cambio FROM CobrosPagos "
                                              "WHERE Serie = @s AND Numero = @n ORDER BY IdTabla"))
                .Param(QStringLiteral("@s"), serie)
                .Param(QStringLiteral("@n"), numero));
        for (; !rs.Fin(); rs.Siguiente())
            r << rs["Forma"].aTexto() + u' ' + FormatoImporte(rs["Pago"].aDecimal()) + u'/' +
                     FormatoImporte(rs["Cambio"].aDecimal());
    }));
    return r;
}

// Both tills opened PCA-1002 (Q 290.64) and took Q 300.00; the other till's "Aplicar" came first.
// This till reads the balance again before it sends: nothing is sent, the cashier is told, and the
// collection screen shows the one payment with its own change.
TEST_F(CobroDemo, APaymentOnABalanceAnotherTillHasPaidIsNotSentAndTheCashierIsTold)
{
    frmMov_CobrosCon* con = nullptr;
    auto* cobro = AbrirPedido(con, "PCA", "1002");
    ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    frmMov_CobrosEfe* efe = nullptr;
    ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
    efe->CobroC->setText("300");
    efe->Convertir();
    ASSERT_EQ(efe->CambioV->Caption(), "9.36");

    ASSERT_EQ(pagarEnOtraCaja("07", "PCA", 1002, D("290.64"), D("300")), "");
    efe->cAplicar->click();
    procesar();

    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains("ESTE COBRO NO SE APLICO. EL PEDIDO YA ESTA PAGADO"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_EQ(pagosDelPedido("PCA", 1002), QStringList{"E 300.00/9.36"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr) << "the balance is paid";
    EXPECT_EQ(cobro->Cobrado->Caption(), "300.00");
    EXPECT_EQ(cobro->Cambio->Caption(), "9.36") << "the tender less what was still owed";

    // Stand-in rule (CobrosPagos.IdEquipo): the refusal of F9 below is the stand-in's, not the screen's.
    // This till's F9 does not clear the payment the other till took (the money is in that till's
    // drawer); the other till clears it.
    cajas.Olvidar();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains("se cobro en el equipo " + EquipoOtraCaja))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_EQ(pagosDelPedido("PCA", 1002), QStringList{"E 300.00/9.36"});
    ASSERT_EQ(limpiarEnOtraCaja("PCA", 1002), "");
    cobro->CargarCobro();
    ASSERT_TRUE(pagosDelPedido("PCA", 1002).isEmpty());

    // A partial payment of the other till: this till is shown the new balance, and what it then takes
    // is reckoned on it.
    cajas.Olvidar();
    ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
    efe->CobroC->setText("300");
    efe->Convertir();
    ASSERT_EQ(pagarEnOtraCaja("07", "PCA", 1002, D("290.64"), D("100")), "");
    efe->cAplicar->click();
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains("SALDO ACTUAL: GTQ 190.64"))
        << cajas.Informaciones()[0].toStdString();
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), efe);
    EXPECT_EQ(efe->SaldoV->Caption(), "190.64");
    EXPECT_EQ(efe->CobroC->text(), "0.00");
    efe->CobroC->setText("300");
    efe->Convertir();
    efe->cAplicar->click();
    procesar();
    EXPECT_EQ(pagosDelPedido("PCA", 1002), (QStringList{"E 100.00/0.00", "E 300.00/109.36"}));
    EXPECT_EQ(cobro->Cambio->Caption(), "109.36");
}

// This till's payment came first: the server refuses the other till's, reckoned on the balance it
// read before, in words; only one payment is stored.
TEST_F(CobroDemo, TheServerRefusesAPaymentReckonedOnABalanceTheOrderNoLongerOwes)
{
    struct Caso {
        const char* recibido; // by this till, through its screens
        const char* forma;    // of the other till's payment, of Q 300.00 on the balance of 290.64
        const char* rechazo;
        const char* pagos;
    };
    const Caso casos[] = {
        {"300", "07", "El pedido PCA-1002 ya esta pagado", "E 300.00/9.36"},
        {"300", "13", "El pedido PCA-1002 ya esta pagado", "E 300.00/9.36"},
        {"100", "07", "El pedido PCA-1002 debe 190.64, no 290.64", "E 100.00/0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.recibido) + " " + c.forma);
        Pantallas::descargarTodas();
        procesar();
        frmMov_CobrosCon* con = nullptr;
        auto* cobro = AbrirPedido(con, "PCA", "1002");
        ASSERT_NE(cobro, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
        procesar();
        frmMov_CobrosEfe* efe = nullptr;
        ASSERT_NO_FATAL_FAILURE(AbrirEfectivo(cobro, efe));
        efe->CobroC->setText(QString::fromLatin1(c.recibido));
        efe->Convertir();
        efe->cAplicar->click();
        procesar();
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();

        const QString rechazo = pagarEnOtraCaja(c.forma, "PCA", 1002, D("290.64"), D("300"));
        EXPECT_TRUE(rechazo.contains(QString::fromLatin1(c.rechazo))) << rechazo.toStdString();
        EXPECT_EQ(pagosDelPedido("PCA", 1002), QStringList{QString::fromLatin1(c.pagos)});
    }
}

TEST_F(CobroDemo, ACardPaymentAfterTheSurchargeQuestion)
{
    auto* con = Pantallas::de<frmMov_CobrosCon>();
    con->Tag = QStringLiteral("1");
    auto* cobro = EntregarPedidoACobro("PCA", "1002", "COMERCIAL LA ESPERANZA");
    Pantallas::abrirModal(con, cobro);
    procesar();
    cajas.ResponderSi();
    QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
    procesar();
    auto* tc = Pantallas::cargada<frmMov_CobrosTC>();
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->Saldo->text(), "305.17") << "re-priced with the card surcharge";
    EXPECT_EQ(tc->lblNeto->Caption(), "272.47");
    EXPECT_EQ(tc->lblImpuesto->Caption(), "32.70");
    tc->TCAutorizacion->setText("004512");
    tc->cAplicar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
    EXPECT_EQ(cobro->fPago->Caption(), "TARJETA DE CREDITO/DEBITO");
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    cobro->cFacturar->click();
    EXPECT_EQ(facturas, QStringList{"FEL-1"});
}

} // namespace
