// The older closing layouts and the collected-versus-cut screen: both layouts against golden dumps
// with two voucher currencies, the calls their sub-layouts make for the register being closed and
// for today only, the closing count unloaded when a preview closes, and the read-only grid.
#include "register/arMov_CierreCortes.h"
#include "register/arMov_CierresC.h"
#include "register/frmMov_CajasCerrar.h"
#include "register/frmMov_CobrosDet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "Comun.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "support/PaginaPintada.h"
#include "support/PruebaGuionada.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// The day is always 15 December 2026, whatever day the tests run, so the printed dates agree with
// the golden dumps. The calls to the database use the real current day instead, through hoy().
QDateTime momentoDeHoy(int h, int m)
{
    return QDateTime(QDate(2026, 12, 15), QTime(h, m));
}

// A cut of the closing, as its row carries it.
struct Corte {
    const char* moneda;
    const char* descripcion;
    int id;
    QDateTime hora;
    const char* tipo;
    // Amounts are kept as text and become Decimal only when the row is built, so no binary
    // rounding gets in. The three are the VALORSIS, VALORVAL and VALORDEP of the row.
    const char* sis;
    const char* val;
    const char* dep;
    const char* banco;
    const char* cuenta;
    const char* boleta;
};

// The rows are ordered by currency and not by id, 1, 3 and 2, so that each currency forms a single
// group. The first cut balances, 1400 + 100 - 1500 = 0; the dollar one is short, 265 + 25 - 300 =
// -10.
std::vector<Corte> cortesDemo()
{
    return {
        {"GTQ", "QUETZALES", 1, momentoDeHoy(10, 15), "EFE", "1500", "100", "1400", "BANCO INDUSTRIAL",
         "000-123456-7", "7001299"},
        {"GTQ", "QUETZALES", 3, momentoDeHoy(12, 5), "TC", "850", "0", "850", "VISANET", "", "LOTE 118"},
        {"USD", "DOLARES AMERICANOS", 2, momentoDeHoy(11, 40), "EFE", "300", "25", "265", "BANCO INDUSTRIAL",
         "000-654321-0", "7001305"},
    };
}

// The closing and its cuts, as an opener would hand them to the layout.
TablaDatos cierreConCortes(const std::vector<Corte>& cortes = cortesDemo())
{
    // The register, its opening and closing figures and the print date are repeated on every row;
    // the columns from IDMONEDA to BOLETA change with the cut. The values of Agregar below follow
    // this same order.
    const QStringList columnas = {"NOMCAJA",    "FECHA_CAJA",  "HORA_ABRE",      "USUARIO_ABRE", "MONEDAS_A",
                                  "BILLETES_A", "HORA_CIERRA", "USUARIO_CIERRA", "MONEDAS_C",    "BILLETES_C",
                                  "IDMONEDA",   "DESCRIPCION", "IDCORTE",        "FECHA_OPERA",  "TIPO",
                                  "VALORSIS",   "VALORVAL",    "VALORDEP",       "DIFERENCIA",   "BANCO",
                                  "CUENTA",     "BOLETA",      "REPORTDATE"};
    TablaDatos t(columnas, {});
    for (const Corte& c : cortes) {
        // The difference is worked out here as deposit plus vouchers minus the system's amount, so
        // a test gives three amounts and the fourth always agrees with them.
        const Decimal sis = D(c.sis), val = D(c.val), dep = D(c.dep);
        t.Agregar({Dato("CAJA PRINCIPAL"),
                   Dato(QDateTime(QDate(2026, 12, 15), QTime(0, 0))),
                   Dato(momentoDeHoy(7, 58)),
                   Dato("cajero1"),
                   Dato(D("35.75")),
                   Dato(D("464.25")),
                   Dato(momentoDeHoy(18, 2)),
                   Dato("cajero1"),
                   Dato(D("41.50")),
                   Dato(D("920.00")),
                   Dato(c.moneda),
                   Dato(c.descripcion),
                   Dato(c.id),
                   Dato(c.hora),
                   Dato(c.tipo),
                   Dato(sis),
                   Dato(val),
                   Dato(dep),
                   Dato(dep + val - sis),
                   Dato(c.banco),
                   Dato(c.cuenta),
                   Dato(c.boleta),
                   Dato(momentoDeHoy(18, 10))});
    }
    return t;
}

// Two vouchers in quetzales, 135.50 together, and one of 25.00 in dollars, ordered by currency to
// give two groups. Their BOLETA values are those of the cash cuts in cortesDemo().
Recordset valesDelCierre()
{
    return ScriptedDb::Filas(
        {"IdMoneda", "DESCRIPCION", "IDVALE", "NOMBRE", "RAZON", "VALOR", "BOLETA"},
        {{Valor("GTQ"), Valor("QUETZALES"), Valor(1LL), Valor("JUAN CARLOS PEREZ"),
          Valor("COMPRA DE GARRAFONES DE AGUA"), D("100.00"), Valor("7001299")},
         {Valor("GTQ"), Valor("QUETZALES"), Valor(4LL), Valor("ANA LUCIA MORALES"), Valor("TAXI AL BANCO"),
          D("35.50"), Valor("7001299")},
         {Valor("USD"), Valor("DOLARES AMERICANOS"), Valor(2LL), Valor("MARIA ELENA CASTILLO"),
          Valor("PAGO DE FLETE DE MERCADERIA"), D("25.00"), Valor("7001305")}});
}

// DIFERENCIA is collected minus cut in the row's own currency: 1,980.50 - 1,500.00 = 480.50.
// TLOCAL is the collected amount in local money, so the 340.00 dollars stand at 2,635.00, which is
// 7.75 for each.
Recordset cobradoContraCortado()
{
    return ScriptedDb::Filas(
        {"TIPO", "IDMONEDA", "COBRADO", "CORTADO", "TLOCAL", "DIFERENCIA"},
        {{Valor("EFE"), Valor("GTQ"), D("1980.50"), D("1500.00"), D("1980.50"), D("480.50")},
         {Valor("TC"), Valor("GTQ"), D("850.00"), D("850.00"), D("850.00"), D("0.00")},
         {Valor("EFE"), Valor("USD"), D("340.00"), D("300.00"), D("2635.00"), D("40.00")}});
}

// The same three cuts as cortesDemo(), with the deposited amount as VALOR: 1,400.00, 850.00 and
// 265.00. They too are ordered by currency, because the sub-layout closes a group when the
// currency changes.
Recordset cortesDelDia()
{
    return ScriptedDb::Filas(
        {"IdCorte", "Fecha", "VALOR", "Boleta", "IdMoneda"},
        {{Valor(1LL), Valor(momentoDeHoy(10, 15)), D("1400.00"), Valor("7001299"), Valor("GTQ")},
         {Valor(3LL), Valor(momentoDeHoy(12, 5)), D("850.00"), Valor("LOTE 118"), Valor("GTQ")},
         {Valor(2LL), Valor(momentoDeHoy(11, 40)), D("265.00"), Valor("7001305"), Valor("USD")}});
}

// The lines add up to the final balance: 800 + 120 + 41 = 961.00. The balances, the difference and
// the register's name are the same on each line.
TablaDatos conteoFinal()
{
    TablaDatos t(
        {"Denominacion", "Cantidad", "Total", "SInicial", "SFinal", "DifCaja", "NOMCAJA", "REPORTDATE"}, {});
    struct Linea {
        const char* nombre;
        int cantidad;
        const char* total;
    };
    for (const Linea& l : {Linea{"BILLETE DE 100", 8, "800.00"}, Linea{"BILLETE DE 20", 6, "120.00"},
                           Linea{"MONEDA DE 1", 41, "41.00"}})
        t.Agregar({Dato(l.nombre), Dato(l.cantidad), Dato(D(l.total)), Dato(D("500.00")), Dato(D("961.00")),
                   Dato(D("-19.50")), Dato("CAJA PRINCIPAL"), Dato(momentoDeHoy(18, 10))});
    return t;
}

// Where a person would look at the page (TRAMONTA_PNG_CIERRES=<folder> keeps the first page).
void guardarImagen(Informe& rep, const char* nombre)
{
    // Without the variable the function returns at once, so an ordinary run neither prints nor
    // needs pdftoppm.
    const QString carpeta = qEnvironmentVariable("TRAMONTA_PNG_CIERRES");
    if (carpeta.isEmpty())
        return;
    TempDir salida;
    FijarCarpetaPdf(salida.ruta());
    InstalarImpresoras(nullptr);
    Printer.Elegir(ImpresoraPdf);
    // A fatal assertion only leaves the function it stands in, which must return void; the test
    // that called this one goes on.
    ASSERT_TRUE(rep.PrintReport(1));
    const QStringList a = QDir(salida.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // The folder is new and temporary, so the single PDF in it must be the one just printed.
    ASSERT_EQ(a.size(), 1);
    // The last argument is only the start of a file name: pdftoppm adds the page number and the
    // extension. The call waits for the program to end, so the PDF is still there while it is
    // being read.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {"-png", "-r", "80", QDir(salida.ruta()).filePath(a.front()),
                       carpeta + u'/' + QLatin1String(nombre)});
    FijarCarpetaPdf(QString());
}

// Common ground for the older layouts: a fixed short date, the answers the closing count needs as
// it opens, and the recorders. The reports and the grid take their register from that count, so
// the tests open it first.
class CierresAnteriores : public PruebaGuionada
{
protected:
    void SetUp() override
    {
        // Days travel to the database as text in the short date format, so the format has to be
        // known for the expected calls to match on any workstation.
        FijarFechaCorta(QStringLiteral("dd/MM/yyyy"));
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        db.Responder("qorGetMonedas", "09", denominacionesGtq());
        responderMonedas(db);
    }
    void TearDown() override
    {
        // One test changes the short date to yyyy-MM-dd, so it is put back here, even when that
        // test ends early. The menu callback is emptied before the screens are unloaded, because
        // it points to this fixture.
        FijarFechaCorta(QStringLiteral("dd/MM/yyyy"));
        FijarVolverAlMenu({});
        Pantallas::descargarTodas();
        procesar();
    }
    // Opens the closing count for a register and leaves it loaded. The id is set before the screen
    // is shown, and it is this caption that the daily report and the grid later send as @IDCAJA.
    frmMov_CajasCerrar* conteo(const char* caja)
    {
        auto* c = Pantallas::de<frmMov_CajasCerrar>();
        c->idCaja->Caption(QString::fromLatin1(caja));
        c->Descripcion->Caption(QStringLiteral("CAJA PRINCIPAL"));
        c->Mostrar();
        procesar();
        return c;
    }
    // The real day in the format set by SetUp, for the calls that ask for today.
    static QString hoy() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    ScriptedDialogs cajas;
    int vueltasAlMenu = 0;
};

TEST_F(CierresAnteriores, TheCutsReportListsTheCutsAndTheVouchersOfTheClosing)
{
    db.Responder("qorGetCajas", "O", valesDelCierre());
    conteo("1");
    db.Olvidar(); // what the count read as it opened is not the report's
    auto rep = std::make_unique<arMov_CierreCortes>();
    // The layout gets its main rows from this function when it runs, while the vouchers come from
    // the database through its sub-layout.
    rep->Origen = [] { return cierreConCortes(); };
    // The vouchers are asked for by closing, not by register: 41 goes out as @NUMERO, and the
    // register "1" of the count does not appear in the call.
    rep->NumeroCierre = 41;
    // Fixed texts for the company and the user, so that the golden dump does not depend on who is
    // signed in.
    rep->etiqueta("NomCorp").Text = "DISTRIBUIDORA DEMO, S.A.";
    rep->etiqueta("lUsuario").Text = "supervisor";
    ASSERT_TRUE(rep->Run());

    EXPECT_EQ(llamadas("qorGetCajas"), QStringList{"qorGetCajas @OPCION=Texto:'O' @NUMERO=Entero:41"});
    EXPECT_EQ(rep->Margenes.superior, 720);
    EXPECT_EQ(rep->Margenes.izquierdo, 720);
    const QString dump = rep->Dump();
    // One voucher group per currency, each with its total; one cut group per currency too.
    EXPECT_EQ(dump.count(QLatin1String("srCierres/gfMoneda Label11 texto")), 2);
    EXPECT_TRUE(dump.contains(QLatin1String("srCierres/gfMoneda Field13 texto 8820,")));
    // The blank at the start matters: it leaves out the footers written as srCierres/gfMoneda and
    // counts only those of the main layout.
    EXPECT_EQ(dump.count(QLatin1String(" gfMoneda Field15 texto")), 2);
    // The golden file covers the whole output. The checks before it name the parts that matter, so
    // a failure there tells more than a difference in the dump.
    EXPECT_TRUE(CoincideConDorado(dump, Dorado("cierre_cortes.txt")));
    EXPECT_TRUE(InformeFiel(*rep));
    guardarImagen(*rep, "cierre_cortes");

    // Closing its preview unloads the closing count, which shows the menu as it goes.
    ASSERT_NE(rep->Show(), nullptr);
    rep->CerrarVista();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(CierresAnteriores, TheDailyReportReadsTodayForTheRegisterBeingClosed)
{
    // Two reads for two sub-layouts: "27" compares the amounts collected with those cut, and "28"
    // lists the cuts of the day.
    db.Responder("qorGetCajas", "27", cobradoContraCortado());
    db.Responder("qorGetCajas", "28", cortesDelDia());
    conteo("2");
    db.Olvidar(); // what the count read as it opened is not the report's
    auto rep = std::make_unique<arMov_CierresC>();
    rep->Origen = [] { return conteoFinal(); };
    rep->etiqueta("NomCorp").Text = "DISTRIBUIDORA DEMO, S.A.";
    rep->etiqueta("lUsuario").Text = "supervisor";
    ASSERT_TRUE(rep->Run());

    // Both ends of the range are the same day. The placeholder %1 appears twice and a single arg()
    // fills both.
    const QString dia = QStringLiteral(" @IDCAJA=Entero:2 @FINI=Texto:'%1' @FFIN=Texto:'%1'").arg(hoy());
    // The order is checked as well: the collected amounts are read before the cuts, and nothing
    // else is read through this procedure.
    EXPECT_EQ(llamadas("qorGetCajas"),
              (QStringList{"qorGetCajas @Opcion=Texto:'27'" + dia, "qorGetCajas @Opcion=Texto:'28'" + dia}));
    EXPECT_EQ(rep->Margenes.izquierdo, 500);
    EXPECT_EQ(rep->Margenes.superior, 350);
    const QString dump = rep->Dump();
    EXPECT_EQ(dump.count(QLatin1String("GroupFooter2 Label8 texto")), 2); // "Totales:" per currency
    EXPECT_EQ(dump.count(QLatin1String("GroupFooter1 Label6 texto")), 1); // "TOTAL GENERAL:"
    EXPECT_TRUE(dump.contains(QLatin1String("srMonedas/GroupFooter1 Field9 texto")));
    EXPECT_TRUE(dump.contains(QLatin1String("\"5,465.50\""))); // 1,980.50 + 850 + 2,635
    // Two currencies among the day's cuts, hence two footers with a total in this sub-layout.
    EXPECT_EQ(dump.count(QLatin1String("srCortes/GroupFooter2 Label6 texto")), 2);
    EXPECT_TRUE(CoincideConDorado(dump, Dorado("cierres_c.txt")));
    // The currency label's given box (648 twips at 8.5 points) is a colon too narrow for "Moneda:".
    EXPECT_TRUE(
        InformeFiel(*rep, {{QStringLiteral("Label7"), QString(), "given box narrower than its text"}}));
    guardarImagen(*rep, "cierres_c");

    // The day follows the workstation's short date.
    db.Olvidar();
    FijarFechaCorta(QStringLiteral("yyyy-MM-dd"));
    // Restart() makes the same report ready to run again. Its sub-layouts then repeat their reads,
    // and the new call shows that the day is formatted at that moment and not kept from the first
    // run.
    rep->Restart();
    ASSERT_TRUE(rep->Run());
    const QString iso = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The calls were forgotten before the second run, so the first one found here already belongs
    // to it.
    EXPECT_EQ(db.LlamadasA("qorGetCajas", "27").at(0).parametro("@FINI")->aTexto(), iso);

    ASSERT_NE(rep->Show(), nullptr);
    rep->CerrarVista();
    procesar();
    // The daily layout also unloads the closing count when its preview closes, as the cuts report
    // does.
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasCerrar>(), nullptr);
}

// What the painted page reads in each box of one control; `seccion` narrows a name that several
// sub-layouts share.
QStringList leidosEn(const Informe& rep, const char* control, const char* seccion)
{
    QStringList r;
    // The control must match exactly, but the section only at its start. Sections of a sub-layout
    // begin with its name, so "Detail" or "gfMoneda" picks the main layout and "srCierres" picks
    // everything inside that sub-layout. The texts come back in the order they were read.
    for (const TextoLeido& t : LeerInformePintado(rep))
        if (t.control == QLatin1String(control) && t.seccion.startsWith(QLatin1String(seccion)))
            r << t.leido;
    return r;
}

// Expected amounts are written without separators and formatted here: 188888888888.87 becomes
// 188,888,888,888.87. A figure cut short on the page would therefore not match.
QStringList importes(std::initializer_list<const char*> m)
{
    QStringList r;
    for (const char* x : m)
        r << Formato(D(x), QStringLiteral("#,##0.00"));
    return r;
}

// Amounts near the largest the entry boxes take, in the narrow columns of the older layouts: every one
// reads whole on the page and every total is the sum of its lines.
TEST_F(CierresAnteriores, TheOlderLayoutsPrintLargeAmountsWholeAndTheirSumsAsTheLinesAddUp)
{
    // The two vouchers add up to 188,888,888,888.87, one digit longer than either of them, so the
    // total needs more room than its lines.
    db.Responder(
        "qorGetCajas", "O",
        ScriptedDb::Filas({"IdMoneda", "DESCRIPCION", "IDVALE", "NOMBRE", "RAZON", "VALOR", "BOLETA"},
                          {{Valor("GTQ"), Valor("QUETZALES"), Valor(1LL), Valor("JUAN CARLOS PEREZ"),
                            Valor("COMPRA DE GARRAFONES DE AGUA"), D("99999999999.99"), Valor("7001299")},
                           {Valor("GTQ"), Valor("QUETZALES"), Valor(4LL), Valor("ANA LUCIA MORALES"),
                            Valor("TAXI AL BANCO"), D("88888888888.88"), Valor("7001299")}}));
    // This one count serves both reports below, as neither of them is previewed and so nothing
    // unloads it.
    conteo("1");
    auto cortes = std::make_unique<arMov_CierreCortes>();
    cortes->Origen = [] {
        return cierreConCortes(
            {{"GTQ", "QUETZALES", 1, momentoDeHoy(10, 15), "EFE", "99999999999.99", "0.00", "99999999999.99",
              "BANCO INDUSTRIAL", "000-123456-7", "7001299"},
             {"GTQ", "QUETZALES", 3, momentoDeHoy(12, 5), "EFE", "88888888888.88", "11111111111.11",
              "77777777777.70", "BANCO INDUSTRIAL", "000-123456-7", "7001300"}});
    };
    cortes->NumeroCierre = 41;
    ASSERT_TRUE(cortes->Run());
    EXPECT_EQ(leidosEn(*cortes, "Field4", "Detail"), importes({"99999999999.99", "88888888888.88"}));
    // The second cut gives 77,777,777,777.70 + 11,111,111,111.11 - 88,888,888,888.88 = -0.07. So
    // small a remainder of such large amounts shows at once if any digit is lost on the way.
    EXPECT_EQ(leidosEn(*cortes, "Field7", "Detail"), importes({"0.00", "-0.07"}));
    EXPECT_EQ(leidosEn(*cortes, "Field12", "gfMoneda"), importes({"188888888888.87"}));
    EXPECT_EQ(leidosEn(*cortes, "Field13", "gfMoneda"), importes({"11111111111.11"}));
    // 99,999,999,999.99 + 77,777,777,777.70. The footer's figures also agree among themselves:
    // this total plus the vouchers of Field13 minus the system's amount of Field12 is again -0.07.
    EXPECT_EQ(leidosEn(*cortes, "Field14", "gfMoneda"), importes({"177777777777.69"}));
    EXPECT_EQ(leidosEn(*cortes, "Field15", "gfMoneda"), importes({"-0.07"}));
    EXPECT_EQ(leidosEn(*cortes, "Field5", "srCierres"), importes({"99999999999.99", "88888888888.88"}));
    EXPECT_EQ(leidosEn(*cortes, "Field13", "srCierres"), importes({"188888888888.87"}));
    EXPECT_TRUE(InformeFiel(*cortes));

    // Both rows are in quetzales, so there is one currency group, and its local total is also the
    // general total.
    db.Responder("qorGetCajas", "27",
                 ScriptedDb::Filas({"TIPO", "IDMONEDA", "COBRADO", "CORTADO", "TLOCAL", "DIFERENCIA"},
                                   {{Valor("EFE"), Valor("GTQ"), D("99999999999.99"), D("88888888888.88"),
                                     D("99999999999.99"), D("11111111111.11")},
                                    {Valor("TC"), Valor("GTQ"), D("99999999999.99"), D("99999999999.99"),
                                     D("99999999999.99"), D("0.00")}}));
    db.Responder(
        "qorGetCajas", "28",
        ScriptedDb::Filas(
            {"IdCorte", "Fecha", "VALOR", "Boleta", "IdMoneda"},
            {{Valor(1LL), Valor(momentoDeHoy(10, 15)), D("99999999999.99"), Valor("7001299"), Valor("GTQ")},
             {Valor(3LL), Valor(momentoDeHoy(12, 5)), D("88888888888.88"), Valor("7001300"), Valor("GTQ")}}));
    auto diario = std::make_unique<arMov_CierresC>();
    diario->Origen = [] { return conteoFinal(); };
    ASSERT_TRUE(diario->Run());
    EXPECT_EQ(leidosEn(*diario, "Field6", "srMonedas"), importes({"99999999999.99", "99999999999.99"}));
    // The totals of the group: collected here, cut in Field11, local money in Field12 and the
    // difference in Field14. They agree with each other: 199,999,999,999.98 - 188,888,888,888.87 =
    // 11,111,111,111.11.
    EXPECT_EQ(leidosEn(*diario, "Field10", "srMonedas"), importes({"199999999999.98"}));
    EXPECT_EQ(leidosEn(*diario, "Field11", "srMonedas"), importes({"188888888888.87"}));
    EXPECT_EQ(leidosEn(*diario, "Field12", "srMonedas"), importes({"199999999999.98"}));
    EXPECT_EQ(leidosEn(*diario, "Field14", "srMonedas"), importes({"11111111111.11"}));
    // The general total repeats the local total of the only currency.
    EXPECT_EQ(leidosEn(*diario, "Field9", "srMonedas"), importes({"199999999999.98"}));
    EXPECT_EQ(leidosEn(*diario, "Field7", "srCortes"), importes({"99999999999.99", "88888888888.88"}));
    EXPECT_EQ(leidosEn(*diario, "Field8", "srCortes"), importes({"188888888888.87"}));
    EXPECT_TRUE(
        InformeFiel(*diario, {{QStringLiteral("Label7"), QString(), "given box narrower than its text"}}));
}

// ---- the collected-versus-cut screen ------------------------------------------------------------

TEST_F(CierresAnteriores, TheGridShowsTodaysLinesOfTheRegisterBeingClosed)
{
    db.Responder("qorGetCajas", "27", cobradoContraCortado());
    frmMov_CajasCerrar* c = conteo("2");
    auto* det = Pantallas::de<frmMov_CobrosDet>();
    // Opened over the count, which is disabled until this screen closes. The grid also takes its
    // register, 2, from there.
    Pantallas::abrirModal(c, det);
    procesar();

    EXPECT_EQ(det->Caption(), "Detalle de cobros");
    EXPECT_EQ(llamadas("qorGetCajas", "27"),
              QStringList{QStringLiteral("qorGetCajas @Opcion=Texto:'27' @IDCAJA=Entero:2 @FINI=Texto:'%1' "
                                         "@FFIN=Texto:'%1'")
                              .arg(hoy())});
    Rejilla* g = det->VsDetalle;
    // Three lines and the header. Of the seven columns the first and the last have no heading, so
    // the texts compared are in columns 1 to 5.
    ASSERT_EQ(g->Filas(), 4);
    ASSERT_EQ(g->Columnas(), 7);
    const QStringList encabezados = {
        "", "Tipo de cobro", "Moneda", "Monto Cobrado", "Monto Cortado", "Saldo en Caja", ""};
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(g->Texto(0, col), encabezados[col]) << col;
    // TLOCAL is in the answer but not in the grid, so the balance comes straight after the cut
    // amount. Each list starts at grid column 1, hence the col - 1 in the comparison.
    const QStringList filas[] = {{"EFE", "GTQ", "1,980.50", "1,500.00", "480.50"},
                                 {"TC", "GTQ", "850.00", "850.00", "0.00"},
                                 {"EFE", "USD", "340.00", "300.00", "40.00"}};
    for (int f = 1; f <= 3; ++f)
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(g->Texto(f, col), filas[f - 1][col - 1]) << f << "," << col;
    // The cut column shows through its own display format.
    EXPECT_EQ(g->TextoMostrado(1, 4), "1,500.");
    // An alignment also carries a vertical part; the mask leaves only the horizontal one to
    // compare.
    EXPECT_EQ(g->AlineacionMostrada(1, 3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    EXPECT_FALSE(c->isEnabled());

    // Read-only: a double-click and typing change nothing.
    const QPoint celda = g->visualRect(g->model()->index(0, 2)).center();
    // A Qt item view receives the mouse through its viewport, so the double-click is sent there,
    // at a point taken from the cell's own rectangle. The keys further down go to the grid itself.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celda);
    procesar();
    EXPECT_FALSE(g->Editando());
    g->setFocus();
    g->FijarFilaActual(1);
    QTest::keyClicks(g, "999");
    // F2 is the usual key to start editing in Qt's item views, so it is tried apart from plain
    // typing.
    QTest::keyClick(g, Qt::Key_F2);
    procesar();
    EXPECT_FALSE(g->Editando());
    EXPECT_EQ(g->Texto(1, 3), "1,980.50");

    // Closing it gives the closing count back, not the menu.
    det->Cerrar();
    procesar();
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(vueltasAlMenu, 0);
}

TEST_F(CierresAnteriores, NoLinesOrAFailedReadLeaveTheHeaderAlone)
{
    // The count must be loaded for the grid to know which register to ask for.
    conteo("2");
    db.Responder("qorGetCajas", "27",
                 ScriptedDb::Filas({"TIPO", "IDMONEDA", "COBRADO", "CORTADO", "TLOCAL", "DIFERENCIA"}));
    auto* det = Pantallas::de<frmMov_CobrosDet>();
    // The screen is never shown here: creating it through Pantallas::de already reads the lines.
    // With none to list, only the header remains.
    EXPECT_EQ(det->VsDetalle->Filas(), 1);
    det->Cerrar();

    // A row whose column is missing stops the load there: the rows before it stay.
    db.Olvidar();
    db.Responder("qorGetCajas", "27",
                 ScriptedDb::Filas({"TIPO", "IDMONEDA", "COBRADO", "CORTADO"},
                                   {{Valor("EFE"), Valor("GTQ"), D("10"), D("5")}}));
    det = Pantallas::de<frmMov_CobrosDet>();
    // The row had already been added when the missing DIFERENCIA stopped the load, so it stays
    // with the values filled up to then, the cut amount in column 4 among them.
    EXPECT_EQ(det->VsDetalle->Filas(), 2);
    EXPECT_EQ(det->VsDetalle->Texto(1, 4), "5.00");
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    det->Cerrar();

    // Here the command itself fails instead of answering with few columns. The outcome is just as
    // quiet: the header alone and no message to the user.
    db.FallarComando("qorGetCajas", "27", "Tiempo de espera agotado");
    det = Pantallas::de<frmMov_CobrosDet>();
    EXPECT_EQ(det->VsDetalle->Filas(), 1);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

} // namespace
} // namespace tramonta::pruebas
