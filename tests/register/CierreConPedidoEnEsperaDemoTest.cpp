// Two tills on CAJA PRINCIPAL, two program sessions on one demo database: the till CAJA2 takes the
// cash of PCA-1002 and has not pressed "FACTURAR" when this computer's till closes the register. The
// closing result says up front which order waits and at which till, shows no verdict on a result
// that leaves that collection out, and does not close; the count stays as typed. Once CAJA2 invoices
// the order, the closing closes on the count kept, without typing it again.
#include <QTest>

#include "Comun.h"
#include "catalogs/frmMov_CajasSel.h"
#include "collections/CobroEnDemo.h"
#include "collections/frmMov_CobrosEfe.h"
#include "db/Conexion.h"
#include "register/arMov_CierreCaja.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CajasCerrarFin.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/frmMenu.h"
#include "support/OtroEquipo.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

class CierreConPedidoEnEsperaDemo : public CobroEnDemo
{
protected:
    void SetUp() override
    {
        CobroEnDemo::SetUp();
        RegistrarOpcion(QStringLiteral("XM03"), AbridorDePantalla<frmMov_CajasSel>(QStringLiteral("XM03")));
        RegistrarPantallaDeCaja(QStringLiteral("frmMov_CajasCerrar"),
                                [] { return Pantallas::de<frmMov_CajasCerrar>(); });
        AutorizarEquipo(Sesion.CadenaConexion, 1, EquipoOtraCaja);
    }
    void TearDown() override
    {
        arMov_CierreCaja::Instancia().CerrarVista();
        RegistrarOpcion(QStringLiteral("XM03"), {});
        RegistrarPantallaDeCaja(QStringLiteral("frmMov_CajasCerrar"), {});
        Sesion.IdUsuario = QStringLiteral("cajero");
        CobroEnDemo::TearDown();
    }
    Recordset leer(const char* sql)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(Comando::Sentencia(QString::fromLatin1(sql)));
    }
    QString estadoDelPeriodo()
    {
        return leer("SELECT Estado FROM CajasAperturaCierre WHERE IdAperturaCierre = 1")["Estado"].aTexto();
    }
    // CAJA2 collects PCA-1002 in cash and leaves its collection screen open, before "FACTURAR".
    void cobrarEnCaja2(frmMov_CobrosCon*& con, frmMov_CobrosData*& cobro)
    {
        EquipoDelPrograma otra(EquipoOtraCaja);
        ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", "300"));
        ASSERT_EQ(cobro->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
    }
    // CAJA2 invoices its order and closes its collection screen; what was said on "FACTURAR" goes
    // into `dicho`.
    void facturarEnCaja2(frmMov_CobrosData* cobro, QStringList& dicho)
    {
        EquipoDelPrograma otra(EquipoOtraCaja);
        Sesion.IdUsuario = QStringLiteral("cajero");
        cajas.Olvidar();
        cobro->cFacturar->click();
        procesar();
        dicho = cajas.Informaciones();
        ASSERT_EQ(facturas, QStringList{"FEL-1"});
        QTest::keyClick(cobro->Toolbar1, Qt::Key_Escape);
        procesar();
    }
    // This computer's till opens its register's closing and types the demo's balanced Q 750.00,
    // before "Actualizar".
    void contarSetecientosCincuenta(frmMov_CajasCerrar*& conteo)
    {
        Sesion.IdUsuario = QStringLiteral("demo");
        ASSERT_TRUE(AbrirOpcion(QStringLiteral("XM03")));
        procesar();
        auto* sel = Pantallas::cargada<frmMov_CajasSel>();
        ASSERT_NE(sel, nullptr);
        sel->lvData->Seleccionar(0);
        sel->ElegirCaja();
        procesar();
        conteo = Pantallas::cargada<frmMov_CajasCerrar>();
        ASSERT_NE(conteo, nullptr);
        Teclado teclado{conteo->vsData};
        teclado.escribir(fila(conteo->vsData, "BILLETE DE 100"), C::Cantidad, "7");
        teclado.escribir(fila(conteo->vsData, "BILLETE DE 50"), C::Cantidad, "1");
    }
    // The row of a quetzal denomination in the count grid; -1 when it is not there.
    static int fila(Rejilla* g, const char* nombre)
    {
        for (int f = 1; f < g->Filas(); ++f)
            if (g->Texto(f, C::Tipo).startsWith(QLatin1String("GTQ")) &&
                g->Texto(f, C::Denominacion) == QLatin1String(nombre))
                return f;
        return -1;
    }
};

TEST_F(CierreConPedidoEnEsperaDemo,
       AClosingWhileAnotherTillHoldsAPaidOrderSaysSoUpFrontAndClosesOnTheKeptCount)
{
    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    ASSERT_NO_FATAL_FAILURE(cobrarEnCaja2(con, cobro));
    const Decimal valorPedido = ValorNumerico(cobro->Valor->Caption());
    ASSERT_GT(valorPedido.signo(), 0);

    // This computer's till: the register selector, the count (the demo's balanced Q 750.00 and the
    // order's cash) and its result.
    Sesion.IdUsuario = QStringLiteral("demo");
    cajas.Olvidar();
    ASSERT_TRUE(AbrirOpcion(QStringLiteral("XM03")));
    procesar();
    auto* sel = Pantallas::cargada<frmMov_CajasSel>();
    ASSERT_NE(sel, nullptr);
    ASSERT_EQ(sel->lvData->Texto(0, 1), "CAJA PRINCIPAL");
    sel->lvData->Seleccionar(0);
    sel->ElegirCaja();
    procesar();
    auto* conteo = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(conteo, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    struct Piezas {
        const char* nombre;
        int cantidad;
    };
    const Piezas piezas[] = {{"BILLETE DE 100", 9}, {"BILLETE DE 50", 2},  {"BILLETE DE 20", 2},
                             {"MONEDA DE 0.50", 1}, {"MONEDA DE 0.10", 1}, {"MONEDA DE 0.05", 1}};
    Teclado teclado{conteo->vsData};
    Decimal contado;
    for (const Piezas& p : piezas) {
        const int f = fila(conteo->vsData, p.nombre);
        ASSERT_GT(f, 0) << p.nombre;
        teclado.escribir(f, C::Cantidad, QString::number(p.cantidad));
        contado += Decimal(p.cantidad) * ValorNumerico(conteo->vsData->Texto(f, C::ValorFacial));
    }
    const QString fondoTecleado = conteo->lFondoInicial->Caption();
    EXPECT_EQ(fondoTecleado, FormatoImporte(contado));
    cajas.Olvidar();
    conteo->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);

    // Up front: the order and the till that is to finish it, and no verdict.
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    const QString aviso = cajas.Informaciones()[0];
    EXPECT_TRUE(aviso.startsWith(
        "Error: No se puede cerrar la caja: el pedido PCA-1002 tiene pagos y no ha sido facturado."))
        << aviso.toStdString();
    // Stand-in rule: the till named comes from the stand-in's refusal to invoice at another workstation
    // (CobrosPagos.IdEquipo); the refusal to close up front is the program's own.
    EXPECT_TRUE(aviso.contains("PCA-1002 se cobro en el equipo " + EquipoOtraCaja)) << aviso.toStdString();
    EXPECT_EQ(fin->lblEstado->Caption(), "PEDIDO SIN FACTURAR");
    EXPECT_EQ(fin->lDiferencia->Caption(), "PCA-1002");

    // "Cerrar" says it again, asks nothing and sends nothing.
    cajas.Olvidar();
    fin->btActualizar->click();
    EsperarRevision(fin);
    ASSERT_EQ(cajas.Mostradas().size(), 1u) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(cajas.Informaciones().value(0), aviso);
    EXPECT_EQ(estadoDelPeriodo(), "ABIERTA");
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);

    // Back to the count: as typed.
    fin->btRegresar->click();
    procesar();
    ASSERT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), conteo);
    EXPECT_TRUE(conteo->isEnabled());
    EXPECT_EQ(conteo->lFondoInicial->Caption(), fondoTecleado);
    for (const Piezas& p : piezas)
        EXPECT_EQ(conteo->vsData->Texto(fila(conteo->vsData, p.nombre), C::Cantidad),
                  QString::number(p.cantidad))
            << p.nombre;

    // CAJA2 invoices its order.
    QStringList dicho;
    ASSERT_NO_FATAL_FAILURE(facturarEnCaja2(cobro, dicho));
    ASSERT_TRUE(dicho.isEmpty()) << dicho.join(" | ").toStdString();

    // This till saves the kept count again and closes: the result counts the order's cash now.
    Sesion.IdUsuario = QStringLiteral("demo");
    cajas.Olvidar();
    conteo->btActualizar->click();
    procesar();
    fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    const Decimal diferencia = contado - D("750.00") - valorPedido;
    EXPECT_EQ(fin->Diferencia(), diferencia);
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: " + FormatoImporte(diferencia));
    EXPECT_EQ(fin->lblEstado->Caption(), diferencia.signo() > 0   ? "SOBRANTE"
                                         : diferencia.signo() < 0 ? "FALTANTE"
                                                                  : "CAJA CUADRADA");
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(estadoDelPeriodo(), "CERRADA");
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);
    EXPECT_NE(arMov_CierreCaja::Instancia().Vista(), nullptr);
    EXPECT_EQ(leer("SELECT FondoFinal FROM CajasCierres WHERE IdAperturaCierre = 1")["FondoFinal"].aDecimal(),
              contado);
    EXPECT_EQ(leer("SELECT Diferencia FROM CajasCierres WHERE IdAperturaCierre = 1")["Diferencia"].aDecimal(),
              diferencia);
}

// Still on the result screen when the other till invoices: "Cerrar" reads the result again, with the
// order's collection, for the cashier to look at; the next "Cerrar" closes, the count never typed again.
TEST_F(CierreConPedidoEnEsperaDemo, CerrarAfterTheWaitingOrderIsInvoicedReadsTheResultAgainThenCloses)
{
    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    ASSERT_NO_FATAL_FAILURE(cobrarEnCaja2(con, cobro));
    const Decimal valorPedido = ValorNumerico(cobro->Valor->Caption());
    frmMov_CajasCerrar* conteo = nullptr;
    ASSERT_NO_FATAL_FAILURE(contarSetecientosCincuenta(conteo));
    conteo->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(fin->lblEstado->Caption(), "PEDIDO SIN FACTURAR");
    QStringList dicho;
    ASSERT_NO_FATAL_FAILURE(facturarEnCaja2(cobro, dicho));
    Sesion.IdUsuario = QStringLiteral("demo");
    cajas.Olvidar();
    fin->btActualizar->click();
    EsperarRevision(fin);
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: Los pedidos que esperaban ya se facturaron"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_EQ(estadoDelPeriodo(), "ABIERTA");
    // The Q 750.00 counted no longer holds the order's cash the result now counts.
    EXPECT_EQ(fin->Diferencia(), -valorPedido);
    EXPECT_EQ(fin->lblEstado->Caption(), "FALTANTE");
    cajas.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(estadoDelPeriodo(), "CERRADA");
    EXPECT_EQ(leer("SELECT Diferencia FROM CajasCierres WHERE IdAperturaCierre = 1")["Diferencia"].aDecimal(),
              -valorPedido);
}

// Two tills: this one's result is shown with nothing waiting, CAJA2 then takes the cash of PCA-1002,
// and this till presses "Cerrar" and Yes. The check before the close reads the order again and finds
// it: the close is never sent. (The stand-in would refuse a close while a paid order waits, a rule of
// its own; the program's box is the only one, and over the bridge no close reached the server.)
TEST_F(CierreConPedidoEnEsperaDemo, APaymentTakenAtAnotherTillAfterTheFirstCheckIsFoundBeforeTheCloseIsSent)
{
    frmMov_CajasCerrar* conteo = nullptr;
    ASSERT_NO_FATAL_FAILURE(contarSetecientosCincuenta(conteo));
    cajas.Olvidar();
    conteo->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    ASSERT_NE(fin, nullptr);
    ASSERT_TRUE(EsperarRevision(fin));
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");

    frmMov_CobrosCon* con = nullptr;
    frmMov_CobrosData* cobro = nullptr;
    // CAJA2's cashier hands over 300 for it.
    ASSERT_NO_FATAL_FAILURE(cobrarEnCaja2(con, cobro));

    Sesion.IdUsuario = QStringLiteral("demo");
    if (PorPuente())
        PuenteComun().Peer().Olvidar();
    cajas.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    ASSERT_TRUE(EsperarRevision(fin));
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join(" | ").toStdString();
    const QString aviso = cajas.Informaciones()[0];
    EXPECT_TRUE(aviso.startsWith(
        "Error: No se puede cerrar la caja: el pedido PCA-1002 tiene pagos y no ha sido facturado."))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("PCA-1002: cobrado " + FormatoImporte(D("300")) + "; "))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("se cobro en el equipo " + EquipoOtraCaja)) << aviso.toStdString();
    EXPECT_EQ(fin->lblEstado->Caption(), "PEDIDO SIN FACTURAR");
    EXPECT_EQ(estadoDelPeriodo(), "ABIERTA");
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
    if (PorPuente()) {
        for (const LlamadaTds& l : PuenteComun().Peer().LlamadasA("qorSetCajas19")) {
            const ParametroTds* opcion = l.parametro("@Opcion");
            EXPECT_FALSE(opcion && opcion->valor == QStringLiteral("12")) << "the close reached the server";
        }
    }
}

} // namespace
} // namespace tramonta::pruebas
