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
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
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

    QTest::keyClick(cobro->cFacturar, Qt::Key_F10);
    procesar();
    auto* efe = Pantallas::cargada<frmMov_CobrosEfe>();
    ASSERT_NE(efe, nullptr);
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
    QTest::keyClick(cobro->cFacturar, Qt::Key_F10);
    procesar();
    auto* efe = Pantallas::cargada<frmMov_CobrosEfe>();
    ASSERT_NE(efe, nullptr);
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
            ASSERT_EQ(efe->CobroC->text(), numero);
            efe->cAplicar->click();
            procesar();
            ASSERT_EQ(cajas.Informaciones().size(), 1);
            EXPECT_TRUE(cajas.Informaciones()[0].contains("MAYOR QUE EL BILLETE MAS GRANDE (GTQ 200.00)"))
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
    QTest::keyClick(cobro->cFacturar, Qt::Key_F10);
    procesar();
    efe = Pantallas::cargada<frmMov_CobrosEfe>();
    ASSERT_NE(efe, nullptr);
    efe->CobroC->setText("300");
    efe->Convertir();
    efe->cAplicar->click();
    procesar();
    EXPECT_EQ(pagosGuardados("PCA", 1002), 1);
    EXPECT_EQ(cobro->Cambio->Caption(), "9.36");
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
