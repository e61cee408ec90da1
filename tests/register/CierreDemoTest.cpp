// The closing on the demo database, as the cashier and the supervisor make it: "XM03" counts the open
// register through the register selector, sees the balanced result, closes and gets the closing
// report; "XM04" confirms that closing; "XR03" finds it, reprints its report with its date line and
// lists its backing documents, whose PDF opens in the desktop's viewer.
#include "CajaEnDemo.h"
#include "Comun.h"
#include "catalogs/frmMov_CajasSel.h"
#include "db/Conexion.h"
#include "platform/net/AbridorUrl.h"
#include "platform/reports/VistaPrevia.h"
#include "register/arMov_CierreCaja.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CajasCerrarConfirma.h"
#include "register/frmMov_CajasCerrarFin.h"
#include "register/frmRep_CierreCaja.h"
#include "register/frmRep_CierreRespaldos.h"
#include "shell/Empresa.h"
#include "shell/frmMenu.h"
#include "suitedb/SuiteDb.h"
#include "support/GrabadorUrls.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

void enter(QWidget* w)
{
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &arriba);
}

class CierreDemo : public PruebaCajaDemo
{
protected:
    CierreDemo() : PruebaCajaDemo("demo") {}

    void SetUp() override
    {
        PruebaCajaDemo::SetUp();
        ASSERT_TRUE(CargarSysData());
        for (const char* o : {"XM03", "XM04"})
            opcion(o, AbridorDePantalla<frmMov_CajasSel>(o));
        opcion("XR03", AbridorDePantalla<frmRep_CierreCaja>("XR03"));
        pantallaDeCaja("frmMov_CajasCerrar", [] { return Pantallas::de<frmMov_CajasCerrar>(); });
        pantallaDeCaja("frmMov_CajasCerrarConfirma",
                       [] { return Pantallas::de<frmMov_CajasCerrarConfirma>(); });
    }
    void TearDown() override
    {
        arMov_CierreCaja::Instancia().CerrarVista();
        PruebaCajaDemo::TearDown();
    }
    Recordset leer(const char* sql)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(Comando::Sentencia(sql));
    }
    static int fila(Rejilla* g, const QString& tipo, const QString& nombre)
    {
        for (int f = 1; f < g->Filas(); ++f)
            if (g->Texto(f, C::Tipo) == tipo && g->Texto(f, C::Denominacion) == nombre)
                return f;
        return -1;
    }
    // The register selector of `opcion` with the one register it offers chosen by Enter.
    void elegirCaja(const char* opcion, const char* descripcion)
    {
        ASSERT_TRUE(AbrirOpcion(opcion));
        procesar();
        auto* sel = Pantallas::cargada<frmMov_CajasSel>();
        ASSERT_NE(sel, nullptr);
        ASSERT_EQ(sel->lvData->Cantidad(), 1);
        EXPECT_EQ(sel->lvData->Texto(0, 1), descripcion);
        sel->lvData->setFocus();
        enter(sel->lvData);
        procesar();
    }
    // The closing: counted, saved, looked at and closed with its report.
    void cerrarCaja()
    {
        elegirCaja("XM03", "CAJA PRINCIPAL");
        auto* c = Pantallas::cargada<frmMov_CajasCerrar>();
        ASSERT_NE(c, nullptr);
        Teclado teclado{c->vsData};
        teclado.escribir(fila(c->vsData, "GTQ BILLETE", "BILLETE DE 100"), C::Cantidad, "7");
        teclado.escribir(fila(c->vsData, "GTQ BILLETE", "BILLETE DE 50"), C::Cantidad, "1");
        EXPECT_EQ(c->lFondoInicial->Caption(), "750.00");
        c->btActualizar->click();
        procesar();
        auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
        ASSERT_NE(fin, nullptr);
        EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
        EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: 0.00");
        // Cash, card and dollars, each against its own documents.
        ASSERT_EQ(fin->vsData->Filas(), 4);
        cajas.ResponderSi();
        fin->btActualizar->click();
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), nullptr);
    }

    GrabadorUrls urls;
};

TEST_F(CierreDemo, TheCashierClosesBalancedTheSupervisorConfirmsAndReprints)
{
    cerrarCaja();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
    EXPECT_EQ(vueltasAlMenu, 1);
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    ASSERT_NE(rep.Vista(), nullptr);
    const QString alCerrar = rep.Dump();
    for (const char* t :
         {"\"CAJA PRINCIPAL\"", "\"CAJA CUADRADA\"", "\"6,520.00\"", "\"TV-000118\"", "\"1,200.00\""})
        EXPECT_TRUE(alCerrar.contains(QLatin1String(t))) << t;
    EXPECT_FALSE(alCerrar.contains(QLatin1String("Ventas del dia")));
    Recordset p = leer("SELECT Estado, Confirmada FROM Cajas WHERE IdCaja = 1");
    EXPECT_EQ(p["Estado"].aTexto(), "CERRADA");
    EXPECT_EQ(p["Confirmada"].aTexto(), "NO");

    // The supervisor: the closing waiting, its documents, "Confirmar" after Yes.
    elegirCaja("XM04", "CAJA PRINCIPAL");
    auto* conf = Pantallas::cargada<frmMov_CajasCerrarConfirma>();
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->Tag, "1");
    EXPECT_EQ(conf->idCaja->Caption(), "CAJA PRINCIPAL");
    EXPECT_FALSE(conf->Fecha->Caption().isEmpty());
    ASSERT_EQ(conf->vsRespaldos->Filas(), 5);
    cajas.ResponderSi();
    conf->btActualizar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarConfirma>(), nullptr);
    EXPECT_EQ(leer("SELECT Confirmada FROM Cajas WHERE IdCaja = 1")["Confirmada"].aTexto(), "SI");
    EXPECT_EQ(vueltasAlMenu, 2);

    // The closing report screen: every register for the supervisor, the day of the closing.
    ASSERT_TRUE(AbrirOpcion("XR03"));
    procesar();
    auto* r = Pantallas::cargada<frmRep_CierreCaja>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->idCaja->Cantidad(), 3);
    EXPECT_EQ(r->idCaja->Columna(0, 0), "TODAS LAS CAJAS");
    r->idCaja->Seleccionar(0);
    const QString hoy = QDate::currentDate().toString("dd-MM-yyyy");
    r->fechaInicial->FijarTexto(hoy);
    r->fechaFinal->FijarTexto(hoy);
    r->cFiltrar->click();
    procesar();
    ASSERT_EQ(r->vsData->Filas(), 2);
    EXPECT_EQ(r->vsData->Texto(1, 3), "CAJA PRINCIPAL");
    r->vsData->FijarFilaActual(1);
    rep.CerrarVista();
    emit r->vsData->dobleClic();
    procesar();
    ASSERT_NE(rep.Vista(), nullptr);
    EXPECT_TRUE(rep.Dump().contains(QLatin1String("\"Ventas del dia: ")))
        << rep.Dump().left(2000).toStdString();
    EXPECT_TRUE(rep.Dump().contains(QLatin1String("\"CAJA CUADRADA\"")));

    // Its backing documents, and the bag's PDF on the document server.
    r->cRespaldos->click();
    procesar();
    auto* resp = Pantallas::cargada<frmRep_CierreRespaldos>();
    ASSERT_NE(resp, nullptr);
    EXPECT_FALSE(r->isEnabled());
    ASSERT_EQ(resp->vsRespaldos->Filas(), 5);
    resp->vsRespaldos->FijarFilaActual(1);
    emit resp->vsRespaldos->dobleClic();
    EXPECT_EQ(urls.direcciones(),
              QStringList{"http://127.0.0.1:8081/ftpCajas/5.gt/" + resp->vsRespaldos->Texto(1, 1) + ".pdf"});
    resp->Cerrar();
    procesar();
    EXPECT_TRUE(r->isEnabled());
    EXPECT_EQ(vueltasAlMenu, 2);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
}

// The menu comes back as the period screens close, shown and given the focus; the closing report
// that the cashier reads next is the window in front of it, not one hidden behind it.
TEST_F(CierreDemo, TheClosingReportIsInFrontOfTheMenuThatComesBack)
{
    QWidget menu;
    FijarVolverAlMenu([&] {
        ++vueltasAlMenu;
        menu.show();
        menu.activateWindow();
    });
    cerrarCaja();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 1);
    EXPECT_TRUE(menu.isVisible());
    VistaPrevia* vista = arMov_CierreCaja::Instancia().Vista();
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(vista->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), vista);
}

TEST_F(CierreDemo, ASecondConfirmationFindsNothingWaiting)
{
    cerrarCaja();
    elegirCaja("XM04", "CAJA PRINCIPAL");
    cajas.ResponderSi();
    Pantallas::cargada<frmMov_CajasCerrarConfirma>()->btActualizar->click();
    procesar();
    cajas.Olvidar();
    // The selector no longer offers the register; the screen itself, shown, says so and closes.
    auto* conf = Pantallas::de<frmMov_CajasCerrarConfirma>();
    conf->Mostrar();
    procesar();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El cierre ya fue validado"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarConfirma>(), nullptr);
}

// The demo opening of CAJA EXPRESS, beside CAJA PRINCIPAL open since the first day: its closing is
// CAJA EXPRESS's alone.
TEST_F(CierreDemo, ClosingTheRegisterOpenedLastLeavesTheOtherOpen)
{
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Recordset e = Conexion.Ejecutar(Comando::Procedimiento("qorSetCajas19")
                                            .Param("@OPCION", "01")
                                            .Param("@IDCAJA", 2LL)
                                            .Param("@idUSUARIO", "cajero")
                                            .Param("@Fondo", D("200"))
                                            .Param("@IdAperturaCierre", 2LL));
        ASSERT_EQ(e["Error"].aTexto(), "");
        const Valor cien = Conexion.Ejecutar(
            Comando::Sentencia("SELECT IdTabla FROM MonedasDenominaciones WHERE "
                               "IdMoneda = 'GTQ' AND Denominacion = 'BILLETE DE 100'"))["IdTabla"];
        e = Conexion.Ejecutar(Comando::Procedimiento("qorSetCajas19")
                                  .Param("@Opcion", "02")
                                  .Param("@IdAperturaCierre", 2LL)
                                  .Param("@Cantidad", D("2"))
                                  .Param("@IdDenominacion", cien));
        ASSERT_EQ(e["Error"].aTexto(), "");
    }
    elegirCaja("XM03", "CAJA EXPRESS");
    auto* c = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
    Teclado teclado{c->vsData};
    teclado.escribir(fila(c->vsData, "GTQ BILLETE", "BILLETE DE 100"), C::Cantidad, "2");
    c->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    ASSERT_NE(fin, nullptr);
    // Nothing collected yet and the fund counted back: nothing to show against anything.
    EXPECT_EQ(fin->vsData->Filas(), 1);
    EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
    cajas.ResponderSi();
    fin->btActualizar->click();
    procesar();
    const QString reporte = arMov_CierreCaja::Instancia().Dump();
    EXPECT_TRUE(reporte.contains(QLatin1String("\"CAJA EXPRESS\"")));
    EXPECT_FALSE(reporte.contains(QLatin1String("TV-000118")));
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();

    Recordset p =
        leer("SELECT IdAperturaCierre, IdCaja, Estado FROM CajasAperturaCierre ORDER BY IdAperturaCierre");
    QStringList periodos;
    for (; !p.Fin(); p.Siguiente())
        periodos << p["IdAperturaCierre"].aTexto() + " " + p["IdCaja"].aTexto() + " " + p["Estado"].aTexto();
    EXPECT_EQ(periodos, (QStringList{"1 1 ABIERTA", "2 2 CERRADA"}));
    Recordset principal = leer("SELECT Estado FROM Cajas WHERE IdCaja = 1");
    EXPECT_EQ(principal["Estado"].aTexto(), "ABIERTA");
    EXPECT_TRUE(leer("SELECT 1 FROM CajasCierres WHERE IdAperturaCierre = 1").Fin());

    // The workstation works as CAJA PRINCIPAL again, which closes as before.
    cajas.Olvidar();
    cerrarCaja();
    EXPECT_EQ(leer("SELECT Estado FROM Cajas WHERE IdCaja = 1")["Estado"].aTexto(), "CERRADA");
}

} // namespace
} // namespace tramonta::pruebas
