// The voucher screens, the older closing reads and the collected-versus-cut grid on the demo
// database: a voucher against a demo cut lowers what the cut holds and joins the closing's voucher
// list; a voucher against the register takes from the day's cash; the server refuses what the
// screens would not send; the day's lines add up from the demo collections and cuts.
#include <QComboBox>
#include <QDate>
#include <array>
#include <map>

#include "CajaEnDemo.h"
#include "Comun.h"
#include "db/Conexion.h"
#include "platform/reports/VistaPrevia.h"
#include "platform/text/Formato.h"
#include "register/CierresAnteriores.h"
#include "register/arMov_CierresC.h"
#include "register/arMov_ValeCorte.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CobrosDet.h"
#include "register/frmMov_ValeCierre.h"
#include "register/frmMov_ValeCorte.h"
#include "shell/Empresa.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Runs the real screens as user cajero1 against the demo database, so the expected figures depend
// on its data: cuts 1, 2 and 3 and vouchers 1 and 2 already exist.
class ValesDemo : public PruebaCajaDemo
{
protected:
    ValesDemo() : PruebaCajaDemo("cajero1") {}

    void SetUp() override
    {
        PruebaCajaDemo::SetUp();
        FijarFechaCorta(QStringLiteral("dd/MM/yyyy"));
        SYSDATA.NOMCORP = QStringLiteral("DISTRIBUIDORA DEMO, S.A.");
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its voucher open. Events are processed
        // after each close so that Abierto() can move on; otherwise the loop might see the same
        // voucher again.
        while (arMov_ValeCorte* v = arMov_ValeCorte::Abierto()) {
            v->CerrarVista();
            procesar();
        }
        PruebaCajaDemo::TearDown();
    }
    Recordset llamar(const Comando& c)
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void. The recordset is read by the callers after cierre has gone out of scope.
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }
    // Register 1's cash in quetzales collected today: the demo's open period, all of it made today
    // (Q 6,600.00 tendered, Q 80.00 of change).
    static Decimal efectivoDelDia() { return D("6520.00"); }
    // TRAMONTA_CAPTURA=<folder> keeps a picture of the screen as the cashier sees it.
    static void capturar(QWidget* w, const char* nombre)
    {
        // Without the variable this does nothing, so normal runs write no pictures. Pending events
        // are processed first so that the picture shows the finished screen.
        const QString carpeta = qEnvironmentVariable("TRAMONTA_CAPTURA");
        if (carpeta.isEmpty())
            return;
        procesar();
        w->grab().save(carpeta + u'/' + QLatin1String(nombre) + QStringLiteral(".png"));
    }
    static QString monto(const Decimal& d) { return Formato(d, QStringLiteral("##,##0.00")); }
    // Sends real key presses instead of setting the text, so that the box's own key handling runs
    // as it does for a cashier. The old content is selected and deleted first, or the new text
    // would be added to it.
    void escribir(CajaTexto* caja, const QString& teclas)
    {
        caja->setFocus();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Backspace);
        QTest::keyClicks(caja, teclas);
    }
    void cerrarVale()
    {
        arMov_ValeCorte* v = arMov_ValeCorte::Abierto();
        // A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_NE(v, nullptr);
        v->CerrarVista();
        procesar();
    }
};

TEST_F(ValesDemo, AVoucherAgainstADemoCutLowersWhatTheCutHolds)
{
    auto* s = Pantallas::de<frmMov_ValeCierre>();
    s->Mostrar();
    procesar();
    escribir(s->IDCorte, "1");
    // Return in the cut's box is what loads the cut; the captions checked below are filled by it.
    QTest::keyClick(s->IDCorte, Qt::Key_Return);
    procesar();
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
    // Cut 1 was made for 100.00 and voucher 1 has already taken 20.00 of it.
    EXPECT_EQ(s->Disponible->Caption(), "80.00");
    EXPECT_EQ(s->IdMoneda->Caption(), "QUETZALES");
    EXPECT_EQ(s->Boleta->Caption(), "7001299");
    EXPECT_EQ(s->xMon->Caption(), "Q");

    escribir(s->NuevaBoleta, "7001310");
    escribir(s->Valor, "30");
    escribir(s->Razon, "taxi al banco");
    escribir(s->Nombre, "ana lucia morales");
    capturar(s, "frmMov_ValeCierre");
    QTest::mouseClick(s->btActualizar, Qt::LeftButton);
    procesar();
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
    arMov_ValeCorte* vale = arMov_ValeCorte::Abierto();
    ASSERT_NE(vale, nullptr);
    // The voucher can be open without a preview window, so the pointer is tested before use.
    if (vale->Vista()) {
        vale->Vista()->resize(1000, 700);
        capturar(vale->Vista(), "vale_vista");
    }
    // The next number after the demo's vouchers 1 and 2.
    EXPECT_EQ(vale->etiqueta("Numero").Text, "3");
    EXPECT_EQ(vale->etiqueta("SINGO").Text, "Q.");
    EXPECT_EQ(vale->etiqueta("ValLetras").Text, "TREINTA CON 00/100 QUETZALES");
    cerrarVale();
    // The entry screen does not stay loaded once the voucher has been issued and closed.
    EXPECT_EQ(Pantallas::cargada<frmMov_ValeCierre>(), nullptr);

    // The cut now holds the rest under the new slip; the closing lists three vouchers.
    Recordset c =
        llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "M").Param("@NUMERO", Decimal(1)));
    ASSERT_FALSE(c.Fin());
    // 80.00 available less the voucher of 30.00.
    EXPECT_EQ(c["VALORDEP"].aDecimal(), D("50.00"));
    EXPECT_EQ(c["BOLETA"].aTexto(), "7001310");
    // The number here is the closing's, sent as an integer; option M above took the cut's number,
    // sent as a Decimal.
    Recordset v = llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "O").Param("@NUMERO", 1LL));
    QStringList vales;
    for (; !v.Fin(); v.Siguiente())
        vales << v["IdMoneda"].aTexto() + u' ' + v["IDVALE"].aTexto() + u' ' +
                     Formato(v["VALOR"].aDecimal(), QStringLiteral("0.00")) + u' ' + v["BOLETA"].aTexto();
    // Ordered by currency, then by voucher number. Voucher 1 keeps the slip it was issued with,
    // although the cut itself has moved on to 7001310.
    EXPECT_EQ(vales, (QStringList{"GTQ 1 20.00 7001299", "GTQ 3 30.00 7001310", "USD 2 5.00 7001305"}));
}

TEST_F(ValesDemo, OnlyACashCutCarriesVouchers)
{
    auto* s = Pantallas::de<frmMov_ValeCierre>();
    s->Mostrar();
    procesar();
    // Cut 3 exists but is a card cut (45.90 under TC), 99 does not exist and 1.5 is not a whole
    // number. The user gets the same message for the three.
    for (const char* numero : {"3", "99", "1.5"}) {
        SCOPED_TRACE(numero);
        cajas.Olvidar();
        escribir(s->IDCorte, QString::fromLatin1(numero));
        QTest::keyClick(s->IDCorte, Qt::Key_Return);
        procesar();
        EXPECT_EQ(cajas.Informaciones(), QStringList{"ERROR: CORTE INVALIDO O NO EN EFECTIVO"});
        // The focus stays in the box so that the number can be corrected at once.
        EXPECT_EQ(QApplication::focusWidget(), s->IDCorte);
    }
}

TEST_F(ValesDemo, TheServerRefusesWhatTheScreensWouldNotSend)
{
    // Option J hands out the next voucher number and uses it up, even if no voucher is then saved
    // with it.
    const long long numero =
        llamar(Comando::Procedimiento("qorSetCajas").Param("@OPCION", "J"))["NUMERO"].aEntero();
    EXPECT_EQ(numero, 3);
    // Numbers are taken for good.
    EXPECT_EQ(llamar(Comando::Procedimiento("qorSetCajas").Param("@OPCION", "J"))["NUMERO"].aEntero(), 4);
    // Builds a voucher against cut 1 that names its current slip, 7001299. The arguments are the
    // parts a case may spoil; the rest stays valid, so that a refusal can be traced to one cause.
    auto deCorte = [&](long long id, const char* valor, const char* nueva) {
        return Comando::Procedimiento("qorSetCajas")
            .Param("@OPCION", "L")
            .Param("@IDVALE", id)
            .Param("@CORTE", Decimal(1))
            .Param("@FECHA", "")
            .Param("@NOMBRE", "JUAN PEREZ")
            .Param("@RAZON", "FLETE")
            .Param("@NUEVABOLETA", nueva)
            .Param("@BOLETA", "7001299")
            .Param("@VALOR", D(valor));
    };
    struct Caso {
        const char* nombre;
        Comando comando;
        const char* error;
    };
    // 80.01 is one cent over what cut 1 holds, and the blank slip is a space rather than an absent
    // value. The currency in the last case is padded to five characters, the same width the
    // currency list shows in the voucher screen.
    const Caso casos[] = {
        {"mas que el corte", deCorte(numero, "80.01", "7001311"), "El corte solo tiene 80.00 disponible"},
        {"sin boleta", deCorte(numero, "10", " "), "Falta el numero de la nueva boleta"},
        {"valor cero", deCorte(numero, "0", "7001311"), "El valor del vale debe ser mayor que cero"},
        {"numero usado", deCorte(1, "10", "7001311"), "El vale 1 ya fue grabado"},
        {"mas que la caja",
         Comando::Procedimiento("qorSetCajas")
             .Param("@OPCION", "K")
             .Param("@IDVALE", numero)
             .Param("@NUMERO", 1LL)
             .Param("@FECHA", "")
             .Param("@NOMBRE", "JUAN PEREZ")
             .Param("@RAZON", "FLETE")
             .Param("@IDMONEDA", "USD  ")
             .Param("@VALOR", D("10.01")),
         "La caja solo tiene 10.00 disponible"}, // US$ 50.00 collected today, 40.00 cut
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case opens its own connection, so an error raised in one does not carry over to the
        // next.
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        try {
            Conexion.Ejecutar(c.comando);
            ADD_FAILURE() << "accepted";
        } catch (const ErrorBaseDatos& e) {
            EXPECT_EQ(e.mensaje(), QString::fromLatin1(c.error));
        }
    }
    Recordset corte =
        llamar(Comando::Procedimiento("qorGetCajas").Param("@OPCION", "M").Param("@NUMERO", Decimal(1)));
    // After the five refusals the cut still holds its full 80.00: none of them was applied in
    // part.
    EXPECT_EQ(corte["VALORDEP"].aDecimal(), D("80.00"));
}

TEST_F(ValesDemo, AVoucherAgainstTheRegisterTakesFromTheDaysCash)
{
    // 6,520.00 collected less 100.00 cut leaves 6,420.00.
    const Decimal efectivo = efectivoDelDia() - D("100.00"); // less today's cash cut
    auto* s = Pantallas::de<frmMov_ValeCorte>();
    // The screen learns its register from Tag, so it has to be set before Mostrar().
    s->Tag = QStringLiteral("1");
    s->Mostrar();
    procesar();
    ASSERT_EQ(s->cbMoneda->count(), 2);
    EXPECT_EQ(s->cbMoneda->itemText(0), "GTQ   - QUETZALES");
    EXPECT_EQ(s->cbMoneda->itemText(1), "USD   - DOLARES AMERICANOS");
    EXPECT_EQ(s->Disponible->Caption(), monto(efectivo));
    EXPECT_EQ(s->xMon->Caption(), "QUETZALES");
    ASSERT_GT(efectivo.signo(), 0);

    // All of it: an amount equal to what is available passes.
    escribir(s->Valor, efectivo.qtexto());
    // qtexto() gives the plain number, without the thousands separator that monto() would add to
    // what is typed.
    escribir(s->Razon, "pago de flete");
    escribir(s->Nombre, "maria castillo");
    capturar(s, "frmMov_ValeCorte");
    QTest::mouseClick(s->btActualizar, Qt::LeftButton);
    procesar();
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join('|').toStdString();
    EXPECT_EQ(arMov_ValeCorte::Abierto()->etiqueta("SINGO").Text, "Q.");
    cerrarVale();
    EXPECT_EQ(Pantallas::cargada<frmMov_ValeCorte>(), nullptr);

    // The earlier screen is no longer loaded, as just checked, so it must be asked for again and
    // given its Tag again.
    s = Pantallas::de<frmMov_ValeCorte>();
    s->Tag = QStringLiteral("1");
    s->Mostrar();
    procesar();
    // 6,420.00 less the voucher of 6,420.00: the amount is read afresh when the screen opens.
    EXPECT_EQ(s->Disponible->Caption(), "0.00");
}

TEST_F(ValesDemo, TheDaysLinesAddUpFromTheDemoCollectionsAndCuts)
{
    auto* cierre = Pantallas::de<frmMov_CajasCerrar>();
    // The register is set on the closing screen before CortesDelDia() builds its command, as that
    // call is given just the option.
    cierre->idCaja->Caption("1");
    Recordset rs = llamar(CortesDelDia("27"));
    // Keyed by currency and type, such as "GTQ EFE"; the three amounts are collected, cut and
    // difference, in that order.
    std::map<QString, std::array<Decimal, 3>> lineas;
    for (; !rs.Fin(); rs.Siguiente())
        lineas[rs["IDMONEDA"].aTexto() + u' ' + rs["TIPO"].aTexto()] = {
            rs["COBRADO"].aDecimal(), rs["CORTADO"].aDecimal(), rs["DIFERENCIA"].aDecimal()};
    // operator[] adds a missing key with empty amounts, so the key is checked before it is read.
    // An added entry would also raise lineas.size(), which the grid's row count is compared with
    // at the end.
    ASSERT_TRUE(lineas.count("GTQ EFE"));
    EXPECT_EQ(lineas["GTQ EFE"][0], efectivoDelDia());
    EXPECT_EQ(lineas["GTQ EFE"][1], D("100.00"));
    EXPECT_EQ(lineas["GTQ EFE"][2], efectivoDelDia() - D("100.00"));
    EXPECT_EQ(lineas["GTQ TC"][1], D("45.90"));
    EXPECT_EQ(lineas["USD EFE"][1], D("40.00"));

    Recordset cortes = llamar(CortesDelDia("28"));
    QStringList vistos;
    for (; !cortes.Fin(); cortes.Siguiente())
        vistos << cortes["IdMoneda"].aTexto() + u' ' + cortes["IdCorte"].aTexto() + u' ' +
                      cortes["VALOR"].aDecimal().qtexto();
    // Here cut 1 shows 80.00, what is left after its voucher, whereas the CORTADO column above
    // counts the 100.00 originally cut.
    EXPECT_EQ(vistos, (QStringList{"GTQ 1 80.00", "GTQ 3 45.90", "USD 2 34.00"}));

    // Another day has none of today's lines.
    Recordset ayer = llamar(Comando::Procedimiento("qorGetCajas")
                                .Param("@Opcion", "28")
                                .Param("@IDCAJA", 1LL)
                                .Param("@FINI", QDate::currentDate().addDays(-1).toString("dd/MM/yyyy"))
                                .Param("@FFIN", QDate::currentDate().addDays(-1).toString("dd/MM/yyyy")));
    // The same register and option, asked for yesterday, must return nothing: the dates really
    // limit the result.
    EXPECT_TRUE(ayer.Fin());

    // The grid shows the same lines.
    Pantallas::abrirModal(cierre, Pantallas::de<frmMov_CobrosDet>());
    procesar();
    Rejilla* g = Pantallas::cargada<frmMov_CobrosDet>()->VsDetalle;
    capturar(Pantallas::cargada<frmMov_CobrosDet>(), "frmMov_CobrosDet");
    // The grid counts one row more than there are lines. The comparison holds as long as the
    // server sends each pair of currency and type once, since the map would merge repeats.
    EXPECT_EQ(g->Filas(), static_cast<int>(lineas.size()) + 1);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

} // namespace
} // namespace tramonta::pruebas
