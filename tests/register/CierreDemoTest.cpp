// The closing on the demo database, as the cashier and the supervisor make it: "XM03" counts the open
// register through the register selector, sees the balanced result, closes and gets the closing
// report; "XM04" confirms that closing; "XR03" finds it, reprints its report with its date line and
// lists its backing documents, whose PDF opens in the desktop's viewer. Two tills counting one
// register never close on a count mixed from both, nor on the other's.
#include <QUrl>
#include <algorithm>
#include <map>

#include "CajaEnDemo.h"
#include "Comun.h"
#include "OtraCaja.h"
#include "catalogs/frmMov_CajasSel.h"
#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "platform/net/AbridorUrl.h"
#include "platform/reports/PintarInforme.h"
#include "platform/reports/VistaPrevia.h"
#include "register/ReporteCierre.h"
#include "register/arMov_CierreCaja.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CajasCerrarConfirma.h"
#include "register/frmMov_CajasCerrarFin.h"
#include "register/frmRep_CierreCaja.h"
#include "register/frmRep_CierreRespaldos.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/frmMenu.h"
#include "suitedb/Respaldos.h"
#include "suitedb/SuiteDb.h"
#include "support/CasosDemo.h"
#include "support/GrabadorUrls.h"
#include "support/PaginaPintada.h"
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

    // The closing report screen filtered to every register's closings of today.
    static void filtrarCierresDeHoy(frmRep_CierreCaja* r)
    {
        r->idCaja->Seleccionar(0);
        const QString hoy = QDate::currentDate().toString("dd-MM-yyyy");
        r->fechaInicial->FijarTexto(hoy);
        r->fechaFinal->FijarTexto(hoy);
        r->cFiltrar->click();
        procesar();
    }

    // The closing report screen opened from the menu and filtered as above, in `r`.
    void abrirCierresDeHoy(frmRep_CierreCaja*& r)
    {
        ASSERT_TRUE(AbrirOpcion("XR03"));
        procesar();
        r = Pantallas::cargada<frmRep_CierreCaja>();
        ASSERT_NE(r, nullptr);
        filtrarCierresDeHoy(r);
    }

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
    // The closing count opened and Q 750.00 typed in it, seven notes of 100 and one of 50, not saved;
    // nullptr when the count did not open.
    frmMov_CajasCerrar* contarQuetzales()
    {
        elegirCaja("XM03", "CAJA PRINCIPAL");
        auto* c = Pantallas::cargada<frmMov_CajasCerrar>();
        if (!c)
            return nullptr;
        Teclado teclado{c->vsData};
        teclado.escribir(fila(c->vsData, "GTQ BILLETE", "BILLETE DE 100"), C::Cantidad, "7");
        teclado.escribir(fila(c->vsData, "GTQ BILLETE", "BILLETE DE 50"), C::Cantidad, "1");
        return c;
    }
    // The closing: counted, saved, looked at and closed with its report.
    void cerrarCaja()
    {
        auto* c = contarQuetzales();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->lFondoInicial->Caption(), "750.00");
        c->btActualizar->click();
        procesar();
        auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
        EsperarRevision(fin);
        ASSERT_NE(fin, nullptr);
        EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
        EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: 0.00");
        // Cash, card and dollars, each against its own documents.
        ASSERT_EQ(fin->vsData->Filas(), 4);
        cajas.ResponderSi();
        fin->btActualizar->click();
        EsperarRevision(fin);
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), nullptr);
    }

    // The closing count and its result screen, counted as cerrarCaja counts: Q 750.00 in seven notes
    // of 100 and one of 50.
    frmMov_CajasCerrarFin* contar()
    {
        auto* c = contarQuetzales();
        if (!c)
            return nullptr;
        c->btActualizar->click();
        procesar();
        auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
        EsperarRevision(fin);
        return fin;
    }
    long long billete(const char* nombre)
    {
        return leer(QStringLiteral("SELECT IdTabla FROM MonedasDenominaciones WHERE IdMoneda = 'GTQ' AND "
                                   "Denominacion = '%1'")
                        .arg(QString::fromLatin1(nombre))
                        .toUtf8()
                        .constData())["IdTabla"]
            .aEntero();
    }
    // The other till's count as the program sends it: its fund, then one line.
    static Comando fondoDeOtra(const char* fondo, const char* usuario = "cajero2")
    {
        return Comando::Procedimiento("qorSetCajas19")
            .Param("@OPCION", "10")
            .Param("@idUSUARIO", QString::fromLatin1(usuario))
            .Param("@Fondo", D(fondo));
    }
    static Comando lineaDeOtra(const char* cantidad, long long denominacion)
    {
        return Comando::Procedimiento("qorSetCajas19")
            .Param("@Opcion", "11")
            .Param("@Cantidad", D(cantidad))
            .Param("@IdDenominacion", denominacion);
    }
    // The closing count the server holds for the demo's period: "pieces x face value", and its fund.
    QStringList conteoGuardado()
    {
        Recordset rs =
            leer("SELECT Cantidad, Valor FROM CajasAperturaCierreConteo WHERE IdAperturaCierre = 1 "
                 "AND Momento = 'CIERRE' ORDER BY CAST(Valor AS REAL) DESC");
        QStringList r;
        for (; !rs.Fin(); rs.Siguiente())
            r << rs["Cantidad"].aDecimal().normalizado().qtexto() + " x " +
                     rs["Valor"].aDecimal().normalizado().qtexto();
        r << "fondo " + leer("SELECT FondoFinal FROM CajasCierres WHERE IdAperturaCierre = 1")["FondoFinal"]
                            .aDecimal()
                            .normalizado()
                            .qtexto();
        return r;
    }
    QString estadoDelPeriodo()
    {
        return leer("SELECT Estado FROM CajasAperturaCierre WHERE IdAperturaCierre = 1")["Estado"].aTexto();
    }
    // One box, saying that another workstation saved a closing count of this register.
    void avisoDeOtroConteo()
    {
        ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join('\n').toStdString();
        EXPECT_TRUE(
            cajas.Informaciones()[0].startsWith("Error: Otro equipo grabo un conteo de cierre de esta caja"))
            << cajas.Informaciones()[0].toStdString();
    }
    // "Cerrar" on the result screen, answered Yes, refused for that reason: the screen stays and the
    // period stays open.
    void cerrarRechazadoPorOtroConteo(frmMov_CajasCerrarFin* fin)
    {
        cajas.Olvidar();
        cajas.ResponderSi();
        fin->btActualizar->click();
        EsperarRevision(fin);
        ASSERT_NO_FATAL_FAILURE(avisoDeOtroConteo());
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
        EXPECT_EQ(estadoDelPeriodo(), "ABIERTA");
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
    filtrarCierresDeHoy(r);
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
        // A count's answer is not read by the program, and the strict stand-in sends none.
        if (e.TieneColumna("Error")) {
            ASSERT_EQ(e["Error"].aTexto(), "");
        }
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
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    // Nothing collected yet and the fund counted back: nothing to show against anything.
    EXPECT_EQ(fin->vsData->Filas(), 1);
    EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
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

// A closing count in quetzales and dollars: the label gives the count in quetzales at the period's
// dollar rate (the rate of its dollar collections, US$ 50.00 for Q 385.00), the currency line each
// currency's own total, the server receives that one figure as the final fund, and the closing
// report totals each currency's fund under its own lines; the closing result values the dollars alike.
TEST_F(CierreDemo, ACountInTwoCurrenciesIsTotalledInTheRegistersCurrencyAtThePeriodsRate)
{
    elegirCaja("XM03", "CAJA PRINCIPAL");
    auto* c = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(c, nullptr);
    struct Piezas {
        const char* tipo;
        const char* nombre;
        int cantidad;
    };
    const Piezas piezas[] = {{"GTQ BILLETE", "BILLETE DE 200", 3}, {"GTQ BILLETE", "BILLETE DE 50", 1},
                             {"GTQ BILLETE", "BILLETE DE 10", 1},  {"GTQ MONEDA", "MONEDA DE 0.50", 1},
                             {"GTQ MONEDA", "MONEDA DE 0.10", 2},  {"USD BILLETE", "BILLETE DE 100", 5},
                             {"USD BILLETE", "BILLETE DE 50", 1},  {"USD BILLETE", "BILLETE DE 10", 1},
                             {"USD BILLETE", "BILLETE DE 5", 1}};
    Teclado teclado{c->vsData};
    std::map<QString, Decimal> contado;
    for (const Piezas& p : piezas) {
        const int f = fila(c->vsData, p.tipo, p.nombre);
        ASSERT_GT(f, 0) << p.tipo << " " << p.nombre;
        teclado.escribir(f, C::Cantidad, QString::number(p.cantidad));
        contado[QString::fromLatin1(p.tipo).left(3)] +=
            Decimal(p.cantidad) * ValorNumerico(c->vsData->Texto(f, C::ValorFacial));
    }
    ASSERT_EQ(contado["GTQ"], D("660.70"));
    ASSERT_EQ(contado["USD"], D("565.00"));
    const Decimal tasa = D("385.00").dividido(D("50.00"), 5);
    const Decimal dolaresEnQ = (contado["USD"] * tasa).redondeadoLejos(2);
    const Decimal fondo = contado["GTQ"] + dolaresEnQ;
    EXPECT_EQ(c->lFondoInicial->Caption(), FormatoImporte(fondo));
    EXPECT_EQ(c->lFondoInicial->Caption(), "5,011.20");
    EXPECT_TRUE(c->lFondoMonedas->isVisible());
    EXPECT_EQ(c->lFondoMonedas->Caption(), "GTQ 660.70 + USD 565.00 (" + FormatoImporte(dolaresEnQ) + ")");

    c->btActualizar->click();
    procesar();
    EXPECT_EQ(leer("SELECT FondoFinal FROM CajasCierres WHERE IdAperturaCierre = 1")["FondoFinal"].aDecimal(),
              fondo);
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);
    int dolares = -1;
    for (int f = 1; f < fin->vsData->Filas(); ++f)
        if (fin->vsData->Texto(f, 1) == "USD" && fin->vsData->Texto(f, 2) == "EFECTIVO")
            dolares = f;
    ASSERT_GT(dolares, 0);
    // The US$ 50.00 bag and the dollars counted, at the same rate, in quetzales.
    EXPECT_EQ(ValorNumerico(fin->vsData->Texto(dolares, 6)), D("385.00") + dolaresEnQ);

    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    ASSERT_NE(rep.Vista(), nullptr);
    const auto pagina = LeerInformePintado(rep);
    auto leido = [&](const char* control) {
        QStringList r;
        for (const TextoLeido& t : pagina)
            if (t.control == QLatin1String(control) && t.seccion.startsWith(QLatin1String("srDeno")))
                r << t.leido;
        return r;
    };
    // One total per currency sign under its lines, none that adds the two: the opening's fund was
    // quetzales alone, Q 500.00.
    EXPECT_EQ(leido("faSigno"), (QStringList{"500.00", "0.00"}));
    EXPECT_EQ(leido("fcSigno"),
              (QStringList{FormatoImporte(contado["GTQ"]), FormatoImporte(contado["USD"])}));
    EXPECT_TRUE(leido("Field1").isEmpty());
    EXPECT_TRUE(leido("Field2").isEmpty());
    EXPECT_TRUE(InformeFiel(rep));
}

// CAJA EXPRESS opens with Q 200.30 and US$ 20.00, sends Q 100.00 and US$ 10.00 away in bags and
// collects nothing; the cashier counts Q 90.30 and US$ 15.00. Each currency's line, with nothing
// collected, carries the rate that values its count and bags (Q 10.00 short, US$ 5.00 over, Q 38.50),
// its Total, Respaldos and Diferencia in quetzales; the one result is their plain sum,
// and every total of the printed closing is the sum of the figures printed above it.
TEST_F(CierreDemo, AClosingInTwoCurrenciesShowsEachLineInTheRegistersCurrencyAndItsTotalsAddUp)
{
    struct Piezas {
        const char* moneda;
        const char* nombre;
        int cantidad;
    };
    const Piezas fondo[] = {
        {"GTQ", "BILLETE DE 200", 1}, {"GTQ", "MONEDA DE 0.10", 3}, {"USD", "BILLETE DE 20", 1}};
    const Piezas contado[] = {{"GTQ", "BILLETE DE 50", 1},
                              {"GTQ", "BILLETE DE 20", 2},
                              {"GTQ", "MONEDA DE 0.10", 3},
                              {"USD", "BILLETE DE 10", 1},
                              {"USD", "BILLETE DE 5", 1}};
    const std::map<QString, Decimal> bolsas{{"GTQ", D("100.00")}, {"USD", D("10.00")}};
    const Decimal tasa = D("7.70"); // the day's dollar rate
    std::map<QString, Decimal> enFondo, enCaja;
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        auto denominacion = [](const Piezas& p) {
            return Conexion.Ejecutar(
                Comando::Sentencia("SELECT IdTabla, Valor FROM MonedasDenominaciones WHERE "
                                   "IdMoneda = @m AND Denominacion = @d")
                    .Param("@m", p.moneda)
                    .Param("@d", p.nombre));
        };
        for (const Piezas& p : fondo) {
            Recordset d = denominacion(p);
            ASSERT_FALSE(d.Fin()) << p.moneda << " " << p.nombre;
            enFondo[p.moneda] += Decimal(p.cantidad) * d["Valor"].aDecimal();
        }
        ASSERT_EQ(enFondo["GTQ"], D("200.30"));
        ASSERT_EQ(enFondo["USD"], D("20.00"));
        Recordset e = Conexion.Ejecutar(Comando::Procedimiento("qorSetCajas19")
                                            .Param("@OPCION", "01")
                                            .Param("@IDCAJA", 2LL)
                                            .Param("@idUSUARIO", "cajero")
                                            .Param("@Fondo", enFondo["GTQ"] + enFondo["USD"] * tasa)
                                            .Param("@IdAperturaCierre", 2LL));
        ASSERT_EQ(e["Error"].aTexto(), "");
        for (const Piezas& p : fondo) {
            e = Conexion.Ejecutar(Comando::Procedimiento("qorSetCajas19")
                                      .Param("@Opcion", "02")
                                      .Param("@IdAperturaCierre", 2LL)
                                      .Param("@Cantidad", Decimal(p.cantidad))
                                      .Param("@IdDenominacion", denominacion(p)["IdTabla"]));
            // A count's answer is not read by the program, and the strict stand-in sends none.
            if (e.TieneColumna("Error")) {
                ASSERT_EQ(e["Error"].aTexto(), "");
            }
        }
        for (const auto& [moneda, valor] : bolsas)
            Conexion.Ejecutar(
                Comando::Sentencia(
                    "INSERT INTO CajasRespaldos (IdAperturaCierre, IdMoneda, Tipo, NumeroBolsa, "
                    "ValorEfe, Tasa) VALUES (2, @m, 'V', @b, @v, @t)")
                    .Param("@m", moneda)
                    .Param("@b", "TV-9" + moneda)
                    .Param("@v", valor)
                    .Param("@t", moneda == "USD" ? tasa : Decimal(1)));
    }

    elegirCaja("XM03", "CAJA EXPRESS");
    auto* c = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(c, nullptr);
    Teclado teclado{c->vsData};
    for (const Piezas& p : contado) {
        const int f = fila(c->vsData,
                           QString::fromLatin1(p.moneda) +
                               (QString::fromLatin1(p.nombre).startsWith("B") ? " BILLETE" : " MONEDA"),
                           p.nombre);
        ASSERT_GT(f, 0) << p.moneda << " " << p.nombre;
        teclado.escribir(f, C::Cantidad, QString::number(p.cantidad));
        enCaja[p.moneda] += Decimal(p.cantidad) * ValorNumerico(c->vsData->Texto(f, C::ValorFacial));
    }
    ASSERT_EQ(enCaja["GTQ"], D("90.30"));
    ASSERT_EQ(enCaja["USD"], D("15.00"));
    c->btActualizar->click();
    procesar();
    auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
    EsperarRevision(fin);
    ASSERT_NE(fin, nullptr);

    // What each currency's drawer should hold, how far the count is from it, and that in quetzales.
    std::map<QString, Decimal> diferencia;
    Decimal resultado;
    for (const QString m : {"GTQ", "USD"}) {
        diferencia[m] =
            ((enCaja[m] - (enFondo[m] - bolsas.at(m))) * (m == "USD" ? tasa : Decimal(1))).redondeadoLejos(2);
        resultado += diferencia[m];
    }
    ASSERT_EQ(diferencia["GTQ"], D("-10.00"));
    ASSERT_EQ(diferencia["USD"], D("38.50"));
    ASSERT_EQ(resultado, D("28.50"));
    // Valor, Tasa, Total, Respaldos and Diferencia of each currency's line.
    std::map<QString, std::vector<Decimal>> enPantalla;
    for (int f = 1; f < fin->vsData->Filas(); ++f) {
        ASSERT_EQ(fin->vsData->Texto(f, 2), "EFECTIVO");
        for (int col = 3; col <= 7; ++col)
            enPantalla[fin->vsData->Texto(f, 1)].push_back(ValorNumerico(fin->vsData->Texto(f, col)));
    }
    EXPECT_EQ(enPantalla["GTQ"],
              (std::vector<Decimal>{Decimal(), Decimal(1), Decimal(), diferencia["GTQ"], diferencia["GTQ"]}));
    EXPECT_EQ(enPantalla["USD"],
              (std::vector<Decimal>{Decimal(), tasa, Decimal(), diferencia["USD"], diferencia["USD"]}));
    EXPECT_EQ(fin->lblEstado->Caption(), "SOBRANTE");
    EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: " + FormatoImporte(resultado));

    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    ASSERT_NE(rep.Vista(), nullptr);
    // The painted page, sub-report by sub-report, in the order it reads.
    std::map<QString, std::vector<std::pair<QString, QString>>> leido;
    const auto pintado = LeerInformePintado(rep);
    for (const TextoLeido& t : pintado)
        for (const char* sub : {"srDeno", "srResRes"})
            if (t.seccion.startsWith(QLatin1String(sub)))
                leido[QString::fromLatin1(sub)].push_back({t.control, t.leido});
    auto numero = [](const QString& t) { return ValorNumerico(t); };
    // The fund: one total per currency sign, the sum of that sign's rows above it.
    {
        Decimal a, cc;
        QStringList tipos, totales, esperados;
        for (const auto& [control, texto] : leido["srDeno"]) {
            if (control == "fTipo")
                tipos << texto;
            else if (control == "faValor")
                a += numero(texto);
            else if (control == "fcValor")
                cc += numero(texto);
            else if (control == "faSigno") {
                totales << texto;
                esperados << FormatoImporte(a);
                a = Decimal();
            } else if (control == "fcSigno") {
                totales << texto;
                esperados << FormatoImporte(cc);
                cc = Decimal();
            }
        }
        EXPECT_EQ(totales, esperados);
        EXPECT_EQ(totales, (QStringList{"200.30", "90.30", "20.00", "15.00"}));
        EXPECT_FALSE(tipos.isEmpty());
    }
    // The summary: Valor in the line's currency, the rate, the rest in quetzales; the one result is the
    // plain sum of the printed differences.
    {
        QStringList monedas, tasas, respaldos, diferencias;
        QString total, estado;
        Decimal suma;
        for (const auto& [control, texto] : leido["srResRes"]) {
            if (control == "fMoneda")
                monedas << texto;
            else if (control == "fTasa")
                tasas << texto;
            else if (control == "Field1")
                respaldos << texto;
            else if (control == "Field2") {
                diferencias << texto;
                suma += numero(texto);
            } else if (control == "tDiferencia")
                total = texto;
            else if (control == "lblEstado")
                estado = texto;
        }
        EXPECT_EQ(monedas, (QStringList{"GTQ", "USD"}));
        EXPECT_EQ(tasas, (QStringList{"1.00", FormatoImporte(tasa)}));
        EXPECT_EQ(respaldos,
                  (QStringList{FormatoImporte(diferencia["GTQ"]), FormatoImporte(diferencia["USD"])}));
        EXPECT_EQ(diferencias, respaldos);
        EXPECT_EQ(total, FormatoImporte(suma));
        EXPECT_EQ(total, FormatoImporte(resultado));
        EXPECT_EQ(estado, "SE REPORTA SOBRANTE");
    }
    // The bags: each in its currency, the total their worth in quetzales.
    {
        Decimal suma;
        QString total;
        for (const TextoLeido& t : pintado) {
            if (t.control == "Field27")
                suma += numero(t.leido);
            if (t.control == "Field28")
                total = t.leido;
        }
        EXPECT_EQ(total, FormatoImporte(suma));
        EXPECT_EQ(total, FormatoImporte(bolsas.at("GTQ") + bolsas.at("USD") * tasa));
    }
    EXPECT_TRUE(InformeFiel(rep));
    if (qEnvironmentVariableIsSet("TRAMONTA_PAGINA_CIERRE"))
        ImagenPagina(rep.Pages()[0], 100)
            .save(qEnvironmentVariable("TRAMONTA_PAGINA_CIERRE") + "dos_monedas.png");
}

// The fund totals under the denomination rows are the sum of those rows, at the close and on the XR03
// reprint, whatever columns the suite adds to the rows (run in the strict stand-in's mode, whose
// rows carry only the counted values of each count).
// A currency that never had a rate, counted at the opening by another client (this program's count
// refuses to value one): "13" gives its line no rate and no backing rather than valuing it at 1, so
// the screen shows the line without them beside the result of the lines that have a value, and the
// report prints it the same way. Refusing the close naming the currency is a stand-in rule ("12"): the
// program's result reads what "13" answers.
TEST_F(CierreDemo, ACountedCurrencyWithoutAnyRateHasNoValueAndTheStandInRefusesTheCloseNamingIt)
{
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        for (const char* sql :
             {"INSERT INTO Monedas (IdMoneda, Descripcion, Signo, AceptaCaja, EsBase) VALUES ('TST', "
              "'MONEDA DE PRUEBA', 'T$', 'N', 0)",
              "INSERT INTO MonedasDenominaciones (IdMoneda, Denominacion, Valor, Tipo) VALUES ('TST', "
              "'BILLETE DE 100', 100, 'B')",
              "INSERT INTO CajasAperturaCierreConteo (IdAperturaCierre, Momento, IdDenominacion, IdMoneda, "
              "Valor, Cantidad, Total) SELECT 1, 'APERTURA', IdTabla, 'TST', 100, 3, 300 FROM "
              "MonedasDenominaciones WHERE IdMoneda = 'TST'"})
            (void)Conexion.Ejecutar(Comando::Sentencia(sql));
    }
    auto* fin = contar();
    ASSERT_NE(fin, nullptr);
    int prueba = -1;
    for (int f = 1; f < fin->vsData->Filas(); ++f)
        if (fin->vsData->Texto(f, 1) == "TST")
            prueba = f;
    ASSERT_GT(prueba, 0);
    // No rate and no backing: the line is not valued at 1, and the other lines are the balanced ones.
    EXPECT_EQ(fin->vsData->Texto(prueba, 4), "");
    EXPECT_EQ(fin->vsData->Texto(prueba, 6), "");
    EXPECT_EQ(fin->vsData->Filas(), 5);
    EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");

    cajas.Olvidar();
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(
        cajas.Informaciones(),
        QStringList{"Error: No se puede cerrar la caja: TST no tiene tasa de cambio y su conteo no tiene "
                    "valor en la moneda de la caja. Ingrese su tasa de cambio antes de cerrar."});
    EXPECT_EQ(estadoDelPeriodo(), "ABIERTA");
    EXPECT_NE(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);

    // The period's report: the line without rate, backing or difference; the result of the others.
    EncabezadoCierre e;
    e.idAperturaCierre = 1;
    e.caja = QStringLiteral("CAJA PRINCIPAL");
    ASSERT_TRUE(MostrarReporteCierre(e));
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    std::map<QString, QStringList> resumen, fondo;
    for (const TextoLeido& t : LeerInformePintado(rep)) {
        if (t.seccion.startsWith(QLatin1String("srResRes")))
            resumen[t.control] << t.leido;
        else if (t.seccion.startsWith(QLatin1String("srDeno")))
            fondo[t.control] << t.leido;
    }
    ASSERT_EQ(resumen["fMoneda"].size(), 4);
    EXPECT_TRUE(resumen["fMoneda"].contains("TST"));
    for (const char* sinValor : {"fTasa", "Field1", "Field2"})
        EXPECT_EQ(resumen[sinValor].size(), 3) << sinValor;
    EXPECT_EQ(resumen["tDiferencia"], QStringList{"0.00"});
    EXPECT_EQ(resumen["lblEstado"], QStringList{"CAJA CUADRADA"});
    // The fund: the test currency's opening count totalled under its own sign.
    EXPECT_TRUE(fondo["fSigno"].contains("T$"));
    EXPECT_EQ(fondo["faSigno"], (QStringList{"500.00", "300.00"}));
    EXPECT_TRUE(InformeFiel(rep));
}

TEST_F(CierreDemo, TheClosingReportsFundTotalsAreTheSumOfItsCountedRows)
{
    auto totales = [](arMov_CierreCaja& rep) {
        const auto pagina = LeerInformePintado(rep);
        auto suma = [&](const char* control) {
            Decimal s;
            for (const TextoLeido& t : pagina)
                if (t.control == QLatin1String(control) && t.seccion.startsWith(QLatin1String("srDeno")))
                    s += ValorNumerico(t.leido);
            return FormatoImporte(s);
        };
        QStringList leidos;
        for (const TextoLeido& t : pagina)
            if ((t.control == QLatin1String("Field1") || t.control == QLatin1String("Field2")) &&
                t.seccion.startsWith(QLatin1String("srDeno")))
                leidos << t.leido;
        return std::pair{leidos, QStringList{suma("faValor"), suma("fcValor")}};
    };
    cerrarCaja();
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    ASSERT_NE(rep.Vista(), nullptr);
    const auto [alCerrar, filasAlCerrar] = totales(rep);
    EXPECT_EQ(alCerrar, filasAlCerrar);
    // The closing counted Q 750.00.
    EXPECT_EQ(filasAlCerrar.value(1), "750.00");

    frmRep_CierreCaja* r = nullptr;
    ASSERT_NO_FATAL_FAILURE(abrirCierresDeHoy(r));
    ASSERT_GE(r->vsData->Filas(), 2);
    r->vsData->FijarFilaActual(1);
    rep.CerrarVista();
    emit r->vsData->dobleClic();
    procesar();
    ASSERT_NE(rep.Vista(), nullptr);
    const auto [reimpreso, filasReimpresas] = totales(rep);
    EXPECT_EQ(reimpreso, filasReimpresas);
    EXPECT_EQ(filasReimpresas, filasAlCerrar);
    r->Cerrar();
    procesar();
}

// The road's balanced closing: the dollar line's Valor in dollars, its Tasa 7.70, its Total and
// Respaldos in quetzales (US$ 50.00 is Q 385.00, backed by its own bag), and the result the plain sum
// of every line's Respaldos less Total. A count with two US$ 20.00 notes more is 1,058.00 at that rate,
// stored so, and its result is Q 308.00 over, the notes at the line's rate and no other.
TEST_F(CierreDemo, TheBalancedClosingShowsTheDollarLineInTheRegistersCurrency)
{
    const struct {
        const char* nombre;
        int dolares; // US$ 20.00 notes counted beside Q 750.00
        const char* fondo;
        const char* respaldosUsd;
        const char* estado;
    } casos[] = {{"balanced", 0, "750.00", "385.00", "CAJA CUADRADA"},
                 {"with two dollar notes", 2, "1,058.00", "693.00", "SOBRANTE"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto* c = contarQuetzales();
        ASSERT_NE(c, nullptr);
        if (caso.dolares)
            Teclado{c->vsData}.escribir(fila(c->vsData, "USD BILLETE", "BILLETE DE 20"), C::Cantidad,
                                        QString::number(caso.dolares));
        EXPECT_EQ(c->lFondoInicial->Caption(), caso.fondo);
        c->btActualizar->click();
        procesar();
        EXPECT_EQ(
            leer("SELECT FondoFinal FROM CajasCierres WHERE IdAperturaCierre = 1")["FondoFinal"].aDecimal(),
            ValorNumerico(QString::fromLatin1(caso.fondo)));
        auto* fin = Pantallas::cargada<frmMov_CajasCerrarFin>();
        EsperarRevision(fin);
        ASSERT_NE(fin, nullptr);
        int usd = -1;
        Decimal suma;
        for (int f = 1; f < fin->vsData->Filas(); ++f) {
            suma += ValorNumerico(fin->vsData->Texto(f, 6)) - ValorNumerico(fin->vsData->Texto(f, 5));
            if (fin->vsData->Texto(f, 1) == "USD" && fin->vsData->Texto(f, 2) == "EFECTIVO")
                usd = f;
        }
        ASSERT_GT(usd, 0);
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(usd, 3)), D("50.00"));
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(usd, 4)), D("7.70"));
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(usd, 5)), D("385.00"));
        EXPECT_EQ(ValorNumerico(fin->vsData->Texto(usd, 6)),
                  ValorNumerico(QString::fromLatin1(caso.respaldosUsd)));
        EXPECT_EQ(fin->Diferencia(), suma);
        EXPECT_EQ(fin->lDiferencia->Caption(), "Diferencia: " + FormatoImporte(suma));
        EXPECT_EQ(fin->lblEstado->Caption(), caso.estado);
        fin->btRegresar->click();
        procesar();
        Pantallas::descargarTodas();
        procesar();
    }
}

// The demo's backing documents open where the closing's viewing address points: the demo puts a PDF of
// each on its document server, one that names the document.
TEST_F(CierreDemo, EveryDemoBackingDocumentIsWhereItsViewingAddressPoints)
{
    cerrarCaja();
    elegirCaja("XM04", "CAJA PRINCIPAL");
    cajas.ResponderSi();
    Pantallas::cargada<frmMov_CajasCerrarConfirma>()->btActualizar->click();
    procesar();
    TempDir servidor;
    {
        auto base = AbrirSqlite(dir.archivo("suite.db"), {});
        EXPECT_EQ(EscribirRespaldosDemo(*base, servidor.archivo("ftpCajas")), 4);
        // Once there, a document is kept.
        EXPECT_EQ(EscribirRespaldosDemo(*base, servidor.archivo("ftpCajas")), 0);
        base->Cerrar();
    }

    frmRep_CierreCaja* r = nullptr;
    ASSERT_NO_FATAL_FAILURE(abrirCierresDeHoy(r));
    ASSERT_EQ(r->vsData->Filas(), 2);
    r->vsData->FijarFilaActual(1);
    r->cRespaldos->click();
    procesar();
    auto* resp = Pantallas::cargada<frmRep_CierreRespaldos>();
    ASSERT_NE(resp, nullptr);
    ASSERT_EQ(resp->vsRespaldos->Filas(), 5);
    for (int f = 1; f < resp->vsRespaldos->Filas(); ++f) {
        SCOPED_TRACE(f);
        urls.abiertas.clear();
        resp->vsRespaldos->FijarFilaActual(f);
        emit resp->vsRespaldos->dobleClic();
        ASSERT_EQ(urls.direcciones().size(), 1);
        const QUrl url(urls.direcciones().front());
        EXPECT_EQ(url.host(), "127.0.0.1");
        // The demo's web side serves the folder above the account's.
        const TextoPdf pdf = LeerTextoPdf(servidor.archivo(url.path().mid(1)));
        ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
        QStringList palabras;
        for (const PalabraPdf& p : pdf.palabras)
            palabras << p.texto;
        const QString leido = palabras.join(u' ');
        EXPECT_TRUE(leido.contains("Documento de respaldo " + resp->vsRespaldos->Texto(f, 1)))
            << leido.toStdString();
    }
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
}

// Two tills close CAJA PRINCIPAL at once and interleave as 10, 10, 11, 11: the other till's fund comes
// while this till's count is being written. The server refuses it, so nothing of the other's count is
// mixed in, and this till closes balanced on its own count alone.
// Stand-in rule: the refusal of the second count is the stand-in's (a count while another is being
// written); the program's own guard is the comparison of the count the server holds with its own.
TEST_F(CierreDemo, ASecondTillsCountWhileOneIsBeingWrittenIsRefusedAndNothingIsMixed)
{
    OtraCaja otra(Sesion.CadenaConexion);
    const long long de50 = billete("BILLETE DE 50");
    VigiaDeLlamadas vigia(dir.archivo("suite.db"));
    QString respuestaOtra = "(no llamó)";
    bool fondo = false, linea = false;
    vigia.despues = [&](const Comando& k) {
        if (!fondo && VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "10")) {
            fondo = true;
            respuestaOtra = otra.Error(fondoDeOtra("700.00"));
        } else if (!linea && VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "11")) {
            linea = true;
            // The other till sends its lines only after its fund went through.
            if (respuestaOtra.isEmpty())
                otra.Error(lineaDeOtra("14", de50));
        }
    };
    auto* fin = contar();
    ASSERT_NE(fin, nullptr);
    vigia.despues = {};
    EXPECT_TRUE(respuestaOtra.startsWith("Otro equipo está grabando el conteo de cierre de esta caja"))
        << respuestaOtra.toStdString();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
    EXPECT_EQ(conteoGuardado(), (QStringList{"7 x 100", "1 x 50", "fondo 750"}));
    EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
    cajas.ResponderSi();
    fin->btActualizar->click();
    EsperarRevision(fin);
    EXPECT_EQ(estadoDelPeriodo(), "CERRADA");
    EXPECT_EQ(conteoGuardado(), (QStringList{"7 x 100", "1 x 50", "fondo 750"}));
    EXPECT_EQ(leer("SELECT Diferencia FROM CajasCierres WHERE IdAperturaCierre = 1")["Diferencia"].aDecimal(),
              Decimal());
}

// The same user logged in at both tills: the server cannot tell the two counts apart and takes both
// (fourteen notes of 50 mixed into this till's count). This till's result says another workstation counted
// and "Cerrar" does not close on the mixed count.
TEST_F(CierreDemo, AMixedCountOfOneUserAtTwoTillsIsNotClosedOn)
{
    OtraCaja otra(Sesion.CadenaConexion);
    const long long de50 = billete("BILLETE DE 50");
    VigiaDeLlamadas vigia(dir.archivo("suite.db"));
    bool fondo = false, linea = false;
    vigia.despues = [&](const Comando& k) {
        if (!fondo && VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "10")) {
            fondo = true;
            EXPECT_EQ(otra.Error(fondoDeOtra("700.00", "demo")), "");
        } else if (!linea && VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "11")) {
            linea = true;
            EXPECT_EQ(otra.Error(lineaDeOtra("14", de50)), "");
        }
    };
    auto* fin = contar();
    ASSERT_NE(fin, nullptr);
    vigia.despues = {};
    EXPECT_EQ(conteoGuardado(), (QStringList{"7 x 100", "14 x 50", "1 x 50", "fondo 700"}));
    ASSERT_NO_FATAL_FAILURE(avisoDeOtroConteo());
    ASSERT_NO_FATAL_FAILURE(cerrarRechazadoPorOtroConteo(fin));
}

// This till has counted and reads its balanced result; the other till then saves its own count
// (fourteen notes of 50, Q 50.00 less). "Cerrar" refuses to close on a count that is not this till's,
// saying another workstation counted: the period stays open with the other's count, not a mix. Counted
// again, this till closes on its own.
TEST_F(CierreDemo, AResultWhoseCountAnotherTillReplacedRefusesToClose)
{
    OtraCaja otra(Sesion.CadenaConexion);
    auto* fin = contar();
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
    ASSERT_EQ(otra.Error(fondoDeOtra("700.00")), "");
    ASSERT_EQ(otra.Error(lineaDeOtra("14", billete("BILLETE DE 50"))), "");
    // Its result screen reads its result, as the program's does right after the lines.
    otra.Ejecutar(
        Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "13").Param("@IdAperturaCierre", 1LL));
    ASSERT_NO_FATAL_FAILURE(cerrarRechazadoPorOtroConteo(fin));
    EXPECT_EQ(conteoGuardado(), (QStringList{"14 x 50", "fondo 700"}));

    fin->btRegresar->click();
    procesar();
    auto* c = Pantallas::cargada<frmMov_CajasCerrar>();
    ASSERT_NE(c, nullptr);
    c->btRegresar->click();
    procesar();
    cajas.Olvidar();
    cerrarCaja();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
    EXPECT_EQ(estadoDelPeriodo(), "CERRADA");
    EXPECT_EQ(conteoGuardado(), (QStringList{"7 x 100", "1 x 50", "fondo 750"}));
}

// The link is cut after "Cerrar" sent the final close, before its answer came back (the server ran it)
// or before the server got it; or the answer is lost and the link stays down for the reading after it.
// The screen reads the period back: a closed period ends as a confirmed close does, its report shown and
// both period screens closed; one still open keeps the screen, and "Cerrar" again closes it, once; one
// that cannot be read keeps the screen and says so, and the next "Cerrar" reads it before sending
// anything.
TEST_F(CierreDemo, AFinalCloseWhoseAnswerIsLostEndsAsTheServerLeftIt)
{
    enum class Corte { Perdida, Antes, PerdidaSinLectura, PerdidaSinLecturaYSalir };
    struct Caso {
        const char* nombre;
        Corte corte;
    };
    const Caso casos[] = {{"answer lost after the close ran", Corte::Perdida},
                          {"link cut before the close", Corte::Antes},
                          {"answer lost and the period unreadable", Corte::PerdidaSinLectura},
                          {"answer lost, the period unreadable, then Salir", Corte::PerdidaSinLecturaYSalir}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempDir propio;
        Sesion.CadenaConexion = CadenaDemo(propio.archivo("suite.db"));
        cajas.Olvidar();
        vueltasAlMenu = 0;
        arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
        rep.CerrarVista();
        VigiaDeLlamadas vigia(propio.archivo("suite.db"));
        auto* fin = contar();
        ASSERT_NE(fin, nullptr);
        ASSERT_EQ(fin->lblEstado->Caption(), "CAJA CUADRADA");
        bool cortado = false, caido = false;
        auto cortarAlCerrar = [&](const Comando& k) {
            if (cortado || !VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "12"))
                return false;
            return cortado = caido = true;
        };
        if (c.corte == Corte::Antes) {
            if (PorPuente())
                PuenteComun().Peer().CortarEnLlamadaA("qorSetCajas19");
            else
                vigia.antes = cortarAlCerrar;
        } else if (PorPuente() && c.corte == Corte::Perdida) {
            PuenteComun().Peer().CortarTrasLlamadaA("qorSetCajas19", "12");
        } else {
            vigia.perder = cortarAlCerrar;
        }
        const bool sinLectura =
            c.corte == Corte::PerdidaSinLectura || c.corte == Corte::PerdidaSinLecturaYSalir;
        if (sinLectura)
            vigia.antes = [&](const Comando& k) {
                return caido && VigiaDeLlamadas::EsOpcion(k, "qorGetCajas19", "11");
            };
        cajas.ResponderSi();
        fin->btActualizar->click();
        EsperarRevision(fin);
        if (c.corte != Corte::Perdida) {
            // Nothing finished: the failure is said and the result stays for another "Cerrar".
            const QStringList avisos = cajas.Informaciones();
            ASSERT_EQ(avisos.size(), c.corte == Corte::Antes ? 1 : 2) << avisos.join('\n').toStdString();
            if (sinLectura) {
                EXPECT_TRUE(avisos[1].startsWith("Error: No se pudo confirmar si la caja quedo cerrada"))
                    << avisos[1].toStdString();
            }
            EXPECT_EQ(estadoDelPeriodo(), c.corte == Corte::Antes ? "ABIERTA" : "CERRADA");
            ASSERT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), fin);
            EXPECT_EQ(rep.Vista(), nullptr);
            caido = false;
            cajas.Olvidar();
            // A close already made is not asked about again; leaving reads it back as well.
            if (c.corte == Corte::Antes)
                cajas.ResponderSi();
            (c.corte == Corte::PerdidaSinLecturaYSalir ? fin->btRegresar : fin->btActualizar)->click();
            EsperarRevision(fin);
            EXPECT_TRUE(
                std::none_of(cajas.Mostradas().begin(), cajas.Mostradas().end(), [&](const CajaMostrada& m) {
                    return c.corte != Corte::Antes && m.clase == CajaMostrada::Clase::SiNo;
                }));
        }
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('\n').toStdString();
        EXPECT_EQ(estadoDelPeriodo(), "CERRADA");
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrarFin>(), nullptr);
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), nullptr);
        EXPECT_EQ(vueltasAlMenu, 1);
        ASSERT_NE(rep.Vista(), nullptr) << "the closing report is shown";
        EXPECT_TRUE(rep.Dump().contains(QLatin1String("\"CAJA CUADRADA\"")));
        EXPECT_EQ(
            leer("SELECT Diferencia FROM CajasCierres WHERE IdAperturaCierre = 1")["Diferencia"].aDecimal(),
            Decimal());
        rep.CerrarVista();
        Pantallas::descargarTodas();
        procesar();
    }
}

} // namespace
} // namespace tramonta::pruebas
