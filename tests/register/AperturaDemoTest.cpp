// The opening on the demo database, as a cashier makes it: the menu's "XM00" opens the register
// selector, which offers the closed register; the cashier counts notes and coins of both currencies,
// saves, and the stand-in holds the new period with its count.
#include "CajaEnDemo.h"
#include "Comun.h"
#include "catalogs/frmMov_CajasSel.h"
#include "db/Conexion.h"
#include "platform/forms/Pantallas.h"
#include "register/frmMov_CajasAbrir.h"
#include "shell/Rutinas.h"
#include "shell/frmMenu.h"
#include "suitedb/SuiteDb.h"
#include "support/CasosDemo.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

using C = ConteoDenominaciones;

void pulsar(QWidget* w, int tecla, const QString& texto = {})
{
    QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &arriba);
}

class AperturaDemo : public PruebaCajaDemo
{
protected:
    AperturaDemo() : PruebaCajaDemo("cajero") {}

    void SetUp() override
    {
        PruebaCajaDemo::SetUp();
        opcion("XM00", AbridorDePantalla<frmMov_CajasSel>("XM00"));
        pantallaDeCaja("frmMov_CajasAbrir", [] { return Pantallas::de<frmMov_CajasAbrir>(); });
    }
    Recordset leer(const char* sql, long long id)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(Comando::Sentencia(sql).Param("@id", id));
    }
    // The row of a denomination by its kind and name.
    static int fila(Rejilla* g, const QString& tipo, const QString& nombre)
    {
        for (int f = 1; f < g->Filas(); ++f)
            if (g->Texto(f, C::Tipo) == tipo && g->Texto(f, C::Denominacion) == nombre)
                return f;
        return -1;
    }
};

TEST_F(AperturaDemo, TheCashierOpensTheClosedRegisterWithACountedFund)
{
    ASSERT_TRUE(AbrirOpcion("XM00"));
    procesar();
    auto* sel = Pantallas::cargada<frmMov_CajasSel>();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->Tag, "01");
    // Register 1 is open already; register 2 waits for its opening.
    ASSERT_EQ(sel->lvData->Cantidad(), 1);
    EXPECT_EQ(sel->lvData->Texto(0, 1), "CAJA EXPRESS");
    sel->lvData->setFocus();
    pulsar(sel->lvData, Qt::Key_Return, "\r");
    procesar();

    auto* a = Pantallas::cargada<frmMov_CajasAbrir>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasSel>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 0);
    EXPECT_EQ(a->idCaja->Caption(), "2");
    EXPECT_EQ(a->Descripcion->Caption(), "CAJA EXPRESS");
    EXPECT_EQ(a->IdAperturaCierre->Caption(), "2");
    ASSERT_EQ(a->vsData->Filas(), 23);
    EXPECT_TRUE(cajas.Mostradas().empty());

    Teclado teclado{a->vsData};
    const int cien = fila(a->vsData, "GTQ BILLETE", "BILLETE DE 100");
    const int veinte = fila(a->vsData, "GTQ BILLETE", "BILLETE DE 20");
    const int cora = fila(a->vsData, "GTQ MONEDA", "MONEDA DE 0.25");
    const int dolares = fila(a->vsData, "USD BILLETE", "BILLETE DE 20");
    ASSERT_TRUE(cien > 0 && veinte > 0 && cora > 0 && dolares > 0);
    teclado.escribir(cien, C::Cantidad, "5");
    teclado.escribir(veinte, C::Cantidad, "3");
    teclado.escribir(cora, C::Cantidad, "12");
    teclado.escribir(dolares, C::Cantidad, "2");
    // Q 563.00 and US$ 40.00, the dollars at the day's rate of 7.70: never 603.00, two currencies
    // added at face value, also from a server that answers only the suite's columns.
    EXPECT_EQ(a->lFondoInicial->Caption(), "871.00");
    EXPECT_EQ(a->lFondoMonedas->Caption(), "GTQ 563.00 + USD 40.00 (308.00)");

    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();

    EXPECT_EQ(cajas.Informaciones(), QStringList{"Apertura: Caja aperturada exitosamente"});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);

    Recordset p = leer("SELECT IdCaja, Estado, FondoInicial, IdUsuarioApertura FROM CajasAperturaCierre "
                       "WHERE IdAperturaCierre = @id",
                       2);
    ASSERT_FALSE(p.Fin());
    EXPECT_EQ(p["IdCaja"].aEntero(), 2);
    EXPECT_EQ(p["Estado"].aTexto(), "ABIERTA");
    EXPECT_EQ(p["FondoInicial"].aDecimal(), D("871"));
    EXPECT_EQ(p["IdUsuarioApertura"].aTexto(), "cajero");
    Recordset c =
        leer("SELECT d.IdMoneda, d.Denominacion, c.Cantidad, c.Total FROM CajasAperturaCierreConteo c "
             "JOIN MonedasDenominaciones d ON d.IdTabla = c.IdDenominacion "
             "WHERE c.IdAperturaCierre = @id AND c.Momento = 'APERTURA' ORDER BY c.IdTabla",
             2);
    // Stored amounts compared at the column's two places: the stand-in's file keeps 500 as a whole
    // number and 3.00 as written, a server's decimal column both with its own scale.
    QStringList lineas;
    for (; !c.Fin(); c.Siguiente())
        lineas << c["IdMoneda"].aTexto() + " " + c["Denominacion"].aTexto() + " x" +
                      c["Cantidad"].aDecimal().qtexto() + " = " + c["Total"].aDecimal().conEscala(2).qtexto();
    EXPECT_EQ(lineas, (QStringList{"GTQ BILLETE DE 100 x5 = 500.00", "GTQ BILLETE DE 20 x3 = 60.00",
                                   "GTQ MONEDA DE 0.25 x12 = 3.00", "USD BILLETE DE 20 x2 = 40.00"}));

    // The selector now shows the register open and offers nothing more to open.
    ASSERT_TRUE(AbrirOpcion("XM00"));
    procesar();
    sel = Pantallas::cargada<frmMov_CajasSel>();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->lvData->Cantidad(), 0);
}

// The road's opening: Q 300.00 in notes, twelve quarters and two US$ 20.00 notes, the dollars at the
// day's 7.70, shown and stored as 611.00, on the stand-in as in a server answering only the suite's
// columns, where each denomination's currency comes from the currency list.
TEST_F(AperturaDemo, TheRoadsOpeningInTwoCurrenciesIsShownAndStoredAtTheDaysRate)
{
    ASSERT_TRUE(AbrirOpcion("XM00"));
    procesar();
    auto* sel = Pantallas::cargada<frmMov_CajasSel>();
    ASSERT_NE(sel, nullptr);
    ASSERT_EQ(sel->lvData->Cantidad(), 1);
    sel->lvData->setFocus();
    pulsar(sel->lvData, Qt::Key_Return, "\r");
    procesar();
    auto* a = Pantallas::cargada<frmMov_CajasAbrir>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(cajas.Mostradas().empty());
    Teclado teclado{a->vsData};
    const struct {
        const char* tipo;
        const char* nombre;
        int piezas;
    } conteo[] = {{"GTQ BILLETE", "BILLETE DE 100", 3},
                  {"GTQ MONEDA", "MONEDA DE 0.25", 12},
                  {"USD BILLETE", "BILLETE DE 20", 2}};
    Decimal quetzales, dolares;
    for (const auto& c : conteo) {
        const int f = fila(a->vsData, c.tipo, c.nombre);
        ASSERT_GT(f, 0) << c.tipo << " " << c.nombre;
        teclado.escribir(f, C::Cantidad, QString::number(c.piezas));
        (QString::fromLatin1(c.tipo).startsWith("USD") ? dolares : quetzales) +=
            Decimal(c.piezas) * ValorNumerico(a->vsData->Texto(f, C::ValorFacial));
    }
    ASSERT_EQ(quetzales, D("303"));
    ASSERT_EQ(dolares, D("40"));
    const Decimal fondo = quetzales + (dolares * D("7.70")).redondeadoLejos(2);
    EXPECT_EQ(fondo, D("611.00"));
    EXPECT_EQ(a->lFondoInicial->Caption(), "611.00");
    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Apertura: Caja aperturada exitosamente"});
    Recordset p = leer("SELECT FondoInicial FROM CajasAperturaCierre WHERE IdAperturaCierre = @id", 2);
    ASSERT_FALSE(p.Fin());
    EXPECT_EQ(p["FondoInicial"].aDecimal(), fondo);
}

TEST_F(AperturaDemo, OpeningTheSameRegisterTwiceIsRefusedByTheServer)
{
    // Once register 2 is open, a second opening of it is refused and stores nothing.
    auto* a = Pantallas::de<frmMov_CajasAbrir>();
    a->idCaja->Caption("2");
    a->Descripcion->Caption("CAJA EXPRESS");
    a->Mostrar();
    procesar();
    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();
    ASSERT_EQ(cajas.Informaciones(), QStringList{"Apertura: Caja aperturada exitosamente"});
    cajas.Olvidar();

    a = Pantallas::de<frmMov_CajasAbrir>();
    a->idCaja->Caption("2");
    a->Descripcion->Caption("CAJA EXPRESS");
    a->Mostrar();
    procesar();
    EXPECT_EQ(a->IdAperturaCierre->Caption(), "3");
    Teclado{a->vsData}.escribir(1, C::Cantidad, "1");
    cajas.ResponderSi();
    a->btActualizar->click();
    procesar();
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja CAJA EXPRESS ya se encuentra aperturada."});
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasAbrir>(), a);
    EXPECT_TRUE(leer("SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = @id", 3).Fin());
}

} // namespace
} // namespace tramonta::pruebas
