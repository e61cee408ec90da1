// The collection reports: the grouping table with its subtotals and totals, the alternating row
// colour across groups, the two by-register forms with the footer's last-row totals, the checks
// before a run, and the spreadsheet export read back with the run after it printing again.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "Comun.h"

#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/reports/VistaPrevia.h"
#include "platform/text/Formato.h"
#include "register/InformesCobros.h"
#include "register/frmRep_Cobros.h"
#include "register/frmRep_CobrosCaja.h"
#include "shell/Empresa.h"
#include "shell/RegistroOpciones.h"
#include "support/PaginaPintada.h"
#include "support/Pruebas.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Fixed, because REPORTDATE travels in the rows and the reports are compared with golden files.
const QDateTime Reporte(QDate(2024, 8, 3), QTime(17, 45, 12));

// A moment in August 2024, the month of all the rows below.
QDateTime momento(int dia, int hora, int minuto)
{
    return QDateTime(QDate(2024, 8, dia), QTime(hora, minuto));
}

// Collected invoices on two registers, two series and three users; sorted by `columna` (0 register,
// 1 series, 5 user) as the server answers each grouping.
Recordset cobros(int columna)
{
    // By register the sums are 86.25 + 310.40 = 396.65 and 125.50 + 1,480.00 + 2,350.75 =
    // 3,956.25; by series 1,915.90 and 2,437.00. Either way the total is 4,352.90. A change of one
    // amount here moves the subtotals, the golden files and the numbers expected of the export.
    std::vector<Recordset::Fila> filas = {
        {Valor("CAJA PRINCIPAL"), Valor("FEL"), Valor(101LL), momento(1, 8, 5), Valor("CONSUMIDOR FINAL"),
         Valor("cajero1"), D("125.50"), Reporte, Valor("CAJA PRINCIPAL")},
        {Valor("CAJA PRINCIPAL"), Valor("FEL"), Valor(102LL), momento(1, 14, 40),
         Valor("FERRETERIA LA UNION"), Valor("admin"), D("1480.00"), Reporte, Valor("CAJA PRINCIPAL")},
        {Valor("CAJA EXPRESS"), Valor("FELB"), Valor(5001LL), momento(2, 9, 15), Valor("MARIA JOSE ORELLANA"),
         Valor("cajero2"), D("86.25"), Reporte, Valor("CAJA EXPRESS")},
        {Valor("CAJA PRINCIPAL"), Valor("FELB"), Valor(5002LL), momento(2, 11, 0),
         Valor("INVERSIONES PACAYA"), Valor("cajero1"), D("2350.75"), Reporte, Valor("CAJA PRINCIPAL")},
        {Valor("CAJA EXPRESS"), Valor("FEL"), Valor(103LL), momento(3, 16, 30), Valor("CONSUMIDOR FINAL"),
         Valor("cajero2"), D("310.40"), Reporte, Valor("CAJA EXPRESS")},
    };
    // Rows of one group must come together, as a group ends where its value changes. The stable
    // sort keeps the order above inside a group, so invoice 5001 stays before 103 under CAJA
    // EXPRESS.
    std::stable_sort(filas.begin(), filas.end(), [columna](const auto& a, const auto& b) {
        return a[columna].aTexto() < b[columna].aTexto();
    });
    return ScriptedDb::Filas(
        {"Caja", "Serie", "Numero", "Fecha", "Cliente", "IdUsuario", "TOTAL", "REPORTDATE", "NOMCAJA"},
        std::move(filas));
}

// Position and id differ: Seleccionar(1) picks CAJA EXPRESS, whose id is 2.
Recordset cajasDemo()
{
    return ScriptedDb::Filas({"IdCaja", "Descripcion"},
                             {{Valor(1LL), Valor("CAJA PRINCIPAL")}, {Valor(2LL), Valor("CAJA EXPRESS")}});
}

// "01": payments in quetzales, the cash and card totals on every row.
Recordset pagos()
{
    // Cash is 125.50 + 1,480.00 = 1,605.50 and card 200.00. The cheque of 310.00 is in neither, so
    // it shows up just in the register's total: 1,605.50 + 200.00 + 310.00 = 2,115.50.
    const Valor efe(D("1605.50")), tc(D("200.00"));
    auto fila = [&](const char* serie, long long n, QDateTime h, const char* cliente, const char* usuario,
                    const char* valor, const char* tipo) {
        return Recordset::Fila{
            Valor(serie), Valor(n), Valor(h), Valor(cliente), Valor(usuario),       D(valor),
            Valor(tipo),  efe,      tc,       Reporte,        Valor("CAJA EXPRESS")};
    };
    // Invoice 5001 comes twice, once per payment: this answer has a row per payment and not per
    // invoice.
    return ScriptedDb::Filas(
        {"seriefactura", "numerofactura", "hora", "tnombre", "idusuario", "VALOR", "tipo", "totalefe",
         "totaltc", "REPORTDATE", "NOMCAJA"},
        {fila("FELB", 5001, momento(2, 9, 15), "MARIA JOSE ORELLANA", "cajero2", "125.50", "EFE"),
         fila("FELB", 5001, momento(2, 9, 15), "MARIA JOSE ORELLANA", "cajero2", "200.00", "TC"),
         fila("FELB", 5002, momento(2, 11, 0), "INVERSIONES PACAYA", "cajero1", "1480.00", "EFE"),
         fila("FELB", 5003, momento(2, 12, 20), "DISTRIBUIDORA EL SOL", "cajero1", "310.00", "CHQ")});
}

// "02": invoices; the footer totals differ on the last row, which is the one the footer prints.
Recordset facturas()
{
    // Only the two cash totals change from row to row; the card, cheque and general totals are the
    // same in the three rows.
    auto fila = [](const char* serie, long long n, const char* cod, const char* cliente, const char* q,
                   const char* usd, const char* tipo, const char* efe, const char* efeUsd) {
        return Recordset::Fila{Valor(serie),
                               Valor(n),
                               momento(2, 10, 0),
                               Valor(cod),
                               Valor(cliente),
                               Valor("cajero1"),
                               D(q),
                               D(usd),
                               Valor(tipo),
                               D(efe),
                               D("200.00"),
                               D("310.00"),
                               D("2015.50"),
                               D(efeUsd),
                               D("125.00"),
                               D("0.00"),
                               D("165.00"),
                               Reporte,
                               Valor("CAJA EXPRESS")};
    };
    // The last row adds up: 1,505.50 + 200.00 + 310.00 = 2,015.50 in quetzales and 40.00 + 125.00
    // + 0.00 = 165.00 in dollars. The 1.00 and 2.00 of the rows before it are there to be noticed
    // if a footer took its totals from the wrong row.
    return ScriptedDb::Filas(
        {"SERIE", "NUMERO", "FECHA", "CODCLIENTE", "CLIENTE", "USUARIO", "TOTAL_Q", "TOTAL_USD", "TPAGO",
         "totalefe", "totaltc", "totalc", "total", "totalefeUSD", "totaltcUSD", "totalcUSD", "totalUSD",
         "REPORTDATE", "NOMCAJA"},
        {fila("FELB", 5001, "C0210", "MARIA JOSE ORELLANA", "325.50", "0.00", "VAR", "1.00", "1.00"),
         fila("FELB", 5002, "C0530", "INVERSIONES PACAYA", "1480.00", "40.00", "EFE", "2.00", "2.00"),
         fila("FELB", 5003, "C0315", "DISTRIBUIDORA EL SOL", "310.00", "125.00", "VAR", "1505.50", "40.00")});
}

// What python3-xlrd reads of a workbook: [row, col, kind, value], kind 1 text, 2 number.
QJsonArray celdasXls(const QString& archivo)
{
    // Cells are listed row by row and left to right, an order that the expected numbers of the
    // export test rely on. Cells of other kinds, such as empty ones, are left out.
    static const char* kScript = R"(
import json, sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([[r, c, s.cell_type(r, c), s.cell_value(r, c)] for r in range(s.nrows)
                  for c in range(s.ncols) if s.cell_type(r, c) in (1, 2)]))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(kScript), archivo});
    // A missing interpreter, a timeout or an error in the script gives an empty array, so callers
    // must check for that before looking for a cell; otherwise the checks for absent texts would
    // pass on nothing.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The text cells in sheet order, whole cell by whole cell.
QStringList textos(const QJsonArray& celdas)
{
    QStringList r;
    for (const auto& c : celdas)
        if (c.toArray()[2].toInt() == 1)
            r << c.toArray()[3].toString();
    return r;
}

// The number cells in sheet order; dates and texts do not take a place in the list.
QList<double> numeros(const QJsonArray& celdas)
{
    QList<double> r;
    for (const auto& c : celdas)
        if (c.toArray()[2].toInt() == 2)
            r << c.toArray()[3].toDouble();
    return r;
}

// The texts of one control over the report's pages.
QStringList textosDe(const Informe& rep, const QString& control)
{
    // Gathers page by page in drawing order, so a control in a group heading gives one text per
    // group. The class is checked too, because one control can also leave elements that are not
    // text, such as a background.
    QStringList r;
    for (const Pagina& p : rep.Pages())
        for (const Elemento& e : p.elementos)
            if (e.control == control && e.clase == Elemento::Clase::Texto)
                r << e.texto;
    return r;
}

// Scripts the five answers the two filter screens and their three reports use, and offers helpers
// that open a screen with its dates already set. The reports are reached through functions that
// hand out the same object each time, so what one run leaves in a report is there for the next,
// and several tests below look for just that.
class ReportesCobros : public ::testing::Test
{
protected:
    void SetUp() override
    {
        empresa_ = SYSDATA;
        SYSDATA.NOMCORP = QStringLiteral("DISTRIBUIDORA TRAMONTA, S.A.");
        FijarRegionFormato(RegionFormato::Espanol());
        Sesion.IdUsuario = QStringLiteral("supervisor");
        // Counts the returns to the menu instead of opening one.
        FijarVolverAlMenu([this] { ++menu; });
        // The number passed to cobros() is the position of the column the option groups by: 0
        // register, 1 series, 5 user.
        db.Responder("qorGetCajas", "09", cobros(0));
        db.Responder("qorGetCajas", "10", cobros(1));
        db.Responder("qorGetCajas", "11", cobros(5));
        db.Responder("qorGetCajas", "08", cajasDemo());
        db.Responder("qorRepCajaCobros", "01", pagos());
        db.Responder("qorRepCajaCobros", "02", facturas());
    }
    void TearDown() override
    {
        // The reports outlive the test, so a preview left open would still be there for the next
        // one. They close before the screens are unloaded.
        for (Informe* r : std::initializer_list<Informe*>{&InformeCobrosCaja(), &InformeCobrosXCaja(),
                                                          &InformeCobrosCajaFac()})
            r->CerrarVista();
        Pantallas::descargarTodas();
        procesar();
        FijarVolverAlMenu({});
        SYSDATA = empresa_;
    }

    frmRep_Cobros* cobrosScreen()
    {
        auto* f = Pantallas::de<frmRep_Cobros>();
        f->Mostrar();
        procesar();
        // The dates are set after the screen is shown, so they replace whatever it starts with.
        f->fInicial->setDate(QDate(2024, 8, 1));
        f->fFinal->setDate(QDate(2024, 8, 3));
        return f;
    }
    frmRep_CobrosCaja* porCaja(const QString& modo)
    {
        auto* f = Pantallas::de<frmRep_CobrosCaja>();
        // The mode must be in Tag before the screen is shown, since its caption is chosen from it.
        // Imprimir reads Tag again on each run, which lets the export test switch modes on an open
        // screen.
        f->Tag = modo;
        f->Mostrar();
        procesar();
        f->fInicial->setDate(QDate(2024, 8, 2));
        f->fFinal->setDate(QDate(2024, 8, 2));
        return f;
    }
    void clicHerramienta(Informe& rep, const QString& caption)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on and checks the result itself.
        ASSERT_NE(rep.Vista(), nullptr);
        QAction* a = rep.Vista()->Herramienta(caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        procesar();
    }
    // Counted over the boxes recorded so far; compare two readings to know whether an action
    // opened a save dialog.
    int dialogosGuardar() const
    {
        return static_cast<int>(
            std::count_if(cajas.Mostradas().begin(), cajas.Mostradas().end(),
                          [](const auto& c) { return c.clase == CajaMostrada::Clase::GuardarArchivo; }));
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    TempDir dir;
    // How many times a screen has gone back to the menu.
    int menu = 0;

private:
    RegistroSysData empresa_;
};

TEST_F(ReportesCobros, EachGroupingCallsItsOptionAndMatchesItsGolden)
{
    // Expected results of one grouping. The titles and the column names are separate because they
    // differ for the user: the column is IDUSUARIO and the heading says USUARIO.
    struct Caso {
        int indice;
        const char* opcion;
        const char* columna;
        const char* titulo;
        const char* tipo;
        QStringList grupos;
        QStringList subtotales;
        const char* golden;
    };
    const Caso casos[] = {
        {0,
         "09",
         "CAJA",
         "CAJA",
         "AGRUPADO POR CAJA",
         {"CAJA EXPRESS", "CAJA PRINCIPAL"},
         {"396.65", "3,956.25"},
         "cobros_caja.txt"},
        {1,
         "10",
         "SERIE",
         "SERIE",
         "AGRUPADO POR SERIE DE FACTURA",
         {"FEL", "FELB"},
         {"1,915.90", "2,437.00"},
         "cobros_serie.txt"},
        {2,
         "11",
         "IDUSUARIO",
         "USUARIO",
         "AGRUPADO POR USUARIO",
         {"admin", "cajero1", "cajero2"},
         {"1,480.00", "2,476.25", "396.65"},
         "cobros_usuario.txt"},
    };
    frmRep_Cobros* f = cobrosScreen();
    EXPECT_EQ(f->windowTitle(), "Reporte de Cobros");
    ASSERT_EQ(f->Agrupar->count(), 3);
    // The three groupings run on one screen and one report object, so a title, a group column or a
    // total left over from the run before would show up.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcion);
        // Forgets the calls recorded so far, not the scripted answers, so the single call expected
        // below is this grouping's.
        db.Olvidar();
        f->Agrupar->setCurrentIndex(c.indice);
        // A real click, so the button's connection to the run is tested as well.
        QTest::mouseClick(f->cImprimir, Qt::LeftButton);
        procesar();

        const auto llamadas = db.LlamadasA("qorGetCajas", QString::fromLatin1(c.opcion));
        ASSERT_EQ(llamadas.size(), 1u) << db.Descripciones().join(u'\n').toStdString();
        // The dates travel as year-month-day text, whatever the format printed on the report.
        EXPECT_EQ(llamadas[0].parametro("@FECHA_INICIAL")->aTexto(), "2024-08-01");
        EXPECT_EQ(llamadas[0].parametro("@FECHA_FINAL")->aTexto(), "2024-08-03");

        arRep_CobrosCaja& rep = InformeCobrosCaja();
        ASSERT_NE(rep.Vista(), nullptr);
        EXPECT_TRUE(rep.Vista()->isVisible());
        EXPECT_TRUE(f->isVisible()); // the filter stays open and usable
        // The group is tied to its column on each run, not fixed in the layout.
        EXPECT_EQ(rep.Grupo("ghAgrupa").DataField, c.columna);
        EXPECT_EQ(textosDe(rep, "lblAgrupa").value(0), c.titulo);
        EXPECT_EQ(textosDe(rep, "fAgrupa"), c.grupos);
        EXPECT_EQ(textosDe(rep, "Field8"), c.subtotales);
        // The same five invoices are grouped three ways, so the grand total does not change:
        // 4,352.90.
        EXPECT_EQ(textosDe(rep, "Field9"), QStringList{"4,352.90"});
        EXPECT_EQ(textosDe(rep, "lTipo"), QStringList{c.tipo});
        EXPECT_EQ(textosDe(rep, "lRangos"), QStringList{"DE:  01-ago-2024  A:  03-ago-2024"});
        EXPECT_EQ(textosDe(rep, "lUsuario"), QStringList{"supervisor"});
        EXPECT_TRUE(CoincideConDorado(rep.Dump(), Dorado(c.golden)));
        EXPECT_TRUE(InformeFiel(rep));
    }
}

TEST_F(ReportesCobros, DetailRowsAlternateSilverAndWhiteAcrossGroupBreaksAndRuns)
{
    frmRep_Cobros* f = cobrosScreen();
    // The second run matters because the number of rows is odd: the first ends on silver, so a
    // colour carried over would start the next one on white.
    for (int vez = 0; vez < 2; ++vez) {
        f->Imprimir();
        QStringList colores;
        // The row colour is a background element of the Detail section; texts and the other
        // sections' backgrounds are skipped.
        for (const Pagina& p : InformeCobrosCaja().Pages())
            for (const Elemento& e : p.elementos)
                if (e.seccion == QLatin1String("Detail") && e.clase == Elemento::Clase::Fondo)
                    colores << e.fondo.name();
        // Two groups (2 + 3 rows): the colour runs on over the break and starts again each run.
        EXPECT_EQ(colores, QStringList({"#c0c0c0", "#ffffff", "#c0c0c0", "#ffffff", "#c0c0c0"}));
    }
}

TEST_F(ReportesCobros, ThePaymentsFormPrintsTheRegistersPaymentsWithCashAndCardTotals)
{
    frmRep_CobrosCaja* f = porCaja(QStringLiteral("PC"));
    EXPECT_EQ(f->windowTitle(), "Reporte pagos criterios");
    ASSERT_EQ(f->idCaja->Cantidad(), 2);
    // No register is chosen beforehand; the user has to pick one.
    EXPECT_EQ(f->idCaja->Texto(), "");
    const auto combo = db.LlamadasA("qorGetCajas", "08");
    ASSERT_EQ(combo.size(), 1u);
    f->idCaja->Seleccionar(1);
    // The id kept in Tag, and not the position in the list, is what the query receives as @idcaja.
    ASSERT_EQ(f->idCaja->Tag, "2");
    // Drops the query that filled the list of registers, so that a failure message below lists the
    // calls of the run alone.
    db.Olvidar();

    QTest::mouseClick(f->cImprimir, Qt::LeftButton);
    procesar();

    const auto llamadas = db.LlamadasA("qorRepCajaCobros", "01");
    ASSERT_EQ(llamadas.size(), 1u) << db.Descripciones().join(u'\n').toStdString();
    EXPECT_EQ(llamadas[0].describir(),
              "qorRepCajaCobros @opcion=Texto:'01' @fini=Texto:'2024-08-02' @ffinal=Texto:'2024-08-02' "
              "@idcaja=Entero:2");
    arRep_CobrosXCaja& rep = InformeCobrosXCaja();
    ASSERT_NE(rep.Vista(), nullptr);
    EXPECT_EQ(rep.Vista()->windowTitle(), "Reporte de cobros por caja");
    // This report writes its dates with figures, where the grouped one spells the month.
    EXPECT_EQ(textosDe(rep, "lRangos"), QStringList{" DEL 02/08/2024  AL  02/08/2024"});
    EXPECT_EQ(textosDe(rep, "lTipo"), QStringList{"CAJA EXPRESS"});
    EXPECT_EQ(textosDe(rep, "Field8"), QStringList{"1,605.50"});
    EXPECT_EQ(textosDe(rep, "Field9"), QStringList{"200.00"});
    // More than cash plus card, which is 1,805.50: the cheque of 310.00 is included.
    EXPECT_EQ(textosDe(rep, "Field10"), QStringList{"2,115.50"});
    EXPECT_TRUE(CoincideConDorado(rep.Dump(), Dorado("cobros_pc.txt")));
    EXPECT_TRUE(InformeFiel(rep));
}

TEST_F(ReportesCobros, TheInvoicesFormsFooterShowsTheLastRowsTotalsInBothCurrencies)
{
    frmRep_CobrosCaja* f = porCaja(QStringLiteral("PC2"));
    EXPECT_EQ(f->windowTitle(), "Reporte de cobros Facturas criterios");
    f->idCaja->Seleccionar(1);
    db.Olvidar();
    f->Imprimir();

    ASSERT_EQ(db.LlamadasA("qorRepCajaCobros", "02").size(), 1u);
    // The mode picks one query; the payments are not asked for as well.
    EXPECT_TRUE(db.LlamadasA("qorRepCajaCobros", "01").empty());
    arRep_CobrosCajaFac& rep = InformeCobrosCajaFac();
    ASSERT_NE(rep.Vista(), nullptr);
    EXPECT_EQ(rep.Vista()->windowTitle(), "Reporte de cobros facturas");
    // The rows carry other totals before the last: the footer takes the last row's.
    EXPECT_EQ(textosDe(rep, "Field8"), QStringList{"1,505.50"});
    // The dollar cash of the last row. The first row would give 1.00, and a sum of the three
    // 43.00.
    EXPECT_EQ(textosDe(rep, "Field24"), QStringList{"40.00"});
    EXPECT_EQ(textosDe(rep, "Field22"), QStringList{"2,015.50"});
    EXPECT_EQ(textosDe(rep, "Field26"), QStringList{"165.00"});
    EXPECT_EQ(textosDe(rep, "Label20"), QStringList{"Q"});
    EXPECT_EQ(textosDe(rep, "Label21"), QStringList{"USD"});
    EXPECT_TRUE(CoincideConDorado(rep.Dump(), Dorado("cobros_pc2.txt")));
    EXPECT_TRUE(InformeFiel(rep));
}

TEST_F(ReportesCobros, TheByRegisterChecksStopTheRunWithTheirMessage)
{
    // One set of filters and its outcome: a message and no query, or a query and no message. The
    // two failing cases break one rule each, so the message does not depend on the order of the
    // checks.
    struct Caso {
        const char* nombre;
        bool elegirCaja;
        QDate desde, hasta;
        const char* mensaje; // empty = runs
        // Applies to the cases that do not name an icon; the reversed dates name the error one.
        CajaMostrada::Clase icono = CajaMostrada::Clase::Informacion;
    };
    const Caso casos[] = {
        {"no register", false, QDate(2024, 8, 1), QDate(2024, 8, 2), "No ha seleccionado caja a consultar"},
        {"dates reversed", true, QDate(2024, 8, 3), QDate(2024, 8, 2),
         "fecha inicial no puede ser mayor a fecha final", CajaMostrada::Clase::Error},
        {"same day", true, QDate(2024, 8, 2), QDate(2024, 8, 2), ""},
        {"first days of a month", true, QDate(2024, 8, 1), QDate(2024, 8, 3), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets a new screen, as the end of the loop unloads the previous one; a register
        // chosen earlier would defeat the case without a register.
        frmRep_CobrosCaja* f = porCaja(QStringLiteral("PC2"));
        if (c.elegirCaja)
            f->idCaja->Seleccionar(0);
        f->fInicial->setDate(c.desde);
        f->fFinal->setDate(c.hasta);
        db.Olvidar();
        cajas.Olvidar();
        f->Imprimir();
        const auto llamadas = db.LlamadasA("qorRepCajaCobros");
        // True when the message is not empty, that is, when the run must be refused.
        if (*c.mensaje) {
            EXPECT_EQ(cajas.Informaciones(),
                      QStringList{QStringLiteral("Tramonta Caja: ") + QString::fromUtf8(c.mensaje)});
            ASSERT_EQ(cajas.Mostradas().size(), 1u);
            // Informaciones() gives the text for both kinds of box, so the icon has to be checked
            // apart.
            EXPECT_EQ(cajas.Mostradas()[0].clase, c.icono);
            EXPECT_TRUE(llamadas.empty());
        } else {
            EXPECT_TRUE(cajas.Informaciones().isEmpty());
            // One day as the whole range is accepted: the start may equal the end but not pass it.
            ASSERT_EQ(llamadas.size(), 1u);
            EXPECT_EQ(textosDe(InformeCobrosCajaFac(), "lRangos"),
                      QStringList{QStringLiteral(" DEL %1  AL  %2")
                                      .arg(Formato(c.desde, QStringLiteral("Short Date")),
                                           Formato(c.hasta, QStringLiteral("Short Date")))});
        }
        InformeCobrosCajaFac().CerrarVista();
        Pantallas::descargarTodas();
        procesar();
    }
}

// PC alone selects the payments; a mode that is neither PC nor PC2 falls to the invoices query,
// and the window title stays empty.
TEST_F(ReportesCobros, AnotherModeRunsTheInvoicesFormAndLeavesTheCaptionAlone)
{
    frmRep_CobrosCaja* f = porCaja(QStringLiteral("XX"));
    EXPECT_EQ(f->windowTitle(), "");
    f->idCaja->Seleccionar(0);
    f->Imprimir();
    EXPECT_EQ(db.LlamadasA("qorRepCajaCobros", "02").size(), 1u);
    EXPECT_NE(InformeCobrosCajaFac().Vista(), nullptr);
}

TEST_F(ReportesCobros, ClosingEitherScreenShowsTheMenuAgain)
{
    cobrosScreen()->cSalida->click();
    procesar();
    porCaja(QStringLiteral("PC"))->close();
    procesar();
    // One return for the exit button and one for closing the window. A screen that went back twice
    // on a single close would give more than 2.
    EXPECT_EQ(menu, 2);
}

TEST_F(ReportesCobros, EachExportWritesOnlyTheVisibleSectionsAndTheNextRunPrintsAgain)
{
    // An export and what its sheet must hold. Texts are compared as whole cells, so "SUB-TOTAL:"
    // being present does not clash with "TOTAL:" being absent.
    struct Caso {
        const char* nombre;
        std::function<void()> correr;
        Informe* rep;
        const char* herramienta;
        QStringList presentes;
        QStringList ausentes;
        // In sheet order, row by row. In the grouped report the subtotal 396.65 follows the two
        // invoices of CAJA EXPRESS, and the grand total 4,352.90 is not in the list because its
        // section is not exported.
        QList<double> numerosEsperados;
    };
    // Declared ahead of the table because its lambdas capture them by reference; they get their
    // screens after it, before the first run.
    frmRep_Cobros* f1 = nullptr;
    frmRep_CobrosCaja* f2 = nullptr;
    const Caso casos[] = {
        {"grouped",
         [&] { f1->Imprimir(); },
         &InformeCobrosCaja(),
         "Excel",
         {"CAJA", "SUB-TOTAL:", "CAJA EXPRESS", "CONSUMIDOR FINAL"},
         {"REPORTE DE COBROS DE CAJA", "TOTAL:", "PAGINA:", "AGRUPADO POR CAJA"},
         {5001, 86.25, 103, 310.40, 396.65, 101, 125.50, 102, 1480.00, 5002, 2350.75, 3956.25}},
        {"payments",
         [&] {
             // Changes the mode on the open screen; the register chosen once before the loop is
             // kept.
             f2->Tag = QStringLiteral("PC");
             f2->Imprimir();
         },
         &InformeCobrosXCaja(),
         "EXCEL",
         {"EFECTIVO", "TARJETA CREDITO/DEBITO", "TOTAL CAJA", "EFE"},
         {"REPORTE DE COBROS DE CAJA", "Cliente", "PAGINA:"},
         {5001, 125.50, 5001, 200.00, 5002, 1480.00, 5003, 310.00, 1605.50, 200.00, 2115.50}},
        {"invoices",
         [&] {
             f2->Tag = QStringLiteral("PC2");
             f2->Imprimir();
         },
         &InformeCobrosCajaFac(),
         "EXCEL",
         {"CHEQUE", "TOTAL CAJA", "Q", "USD"},
         {"REPORTE DE COBROS DE CAJA FACTURAS", "Total USD", "PAGINA:"},
         {5001, 325.50, 0, 5002, 1480.00, 40.00, 5003, 310.00, 125.00, 1505.50, 40.00, 200.00, 125.00, 310.00,
          0, 2015.50, 165.00}},
    };
    f1 = cobrosScreen();
    f2 = porCaja(QStringLiteral("PC"));
    f2->idCaja->Seleccionar(1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.correr();
        ASSERT_NE(c.rep->Vista(), nullptr);
        const QString base = dir.archivo(QString::fromLatin1(c.nombre));
        // The name is given without an extension; the export adds ".xls". It must be queued before
        // the click, since the save dialog opens during it.
        cajas.ResponderArchivo(base);
        const int antes = dialogosGuardar();
        clicHerramienta(*c.rep, QString::fromLatin1(c.herramienta));
        EXPECT_EQ(dialogosGuardar(), antes + 1);
        ASSERT_TRUE(QFile::exists(base + ".xls"));
        EXPECT_EQ(c.rep->Vista(), nullptr); // the export closes the preview

        const QJsonArray celdas = celdasXls(base + ".xls");
        ASSERT_FALSE(celdas.isEmpty());
        const QStringList t = textos(celdas);
        for (const QString& p : c.presentes)
            EXPECT_TRUE(t.contains(p)) << p.toStdString();
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(t.contains(a)) << a.toStdString();
        const QList<double> n = numeros(celdas);
        // Stops on a different count, because the loop below indexes both lists with the same
        // position.
        ASSERT_EQ(n.size(), c.numerosEsperados.size()) << t.join(u'|').toStdString();
        for (qsizetype i = 0; i < n.size(); ++i)
            EXPECT_NEAR(n[i], c.numerosEsperados[i], 0.001) << i;

        // The next run from the screen is a normal preview again: every section, no dialog.
        c.correr();
        EXPECT_EQ(dialogosGuardar(), antes + 1);
        ASSERT_NE(c.rep->Vista(), nullptr);
        // The report carries its export state in this label, and it must be back at "0" or the
        // next run would still count as an export.
        EXPECT_EQ(c.rep->etiqueta("Exported").Text, "0");
        // The export leaves sections out by hiding them on the shared report object; a section
        // still hidden would print none of these texts.
        EXPECT_FALSE(textosDe(*c.rep, "lReporte").isEmpty());
        EXPECT_FALSE(textosDe(*c.rep, "Label15").isEmpty());
        c.rep->CerrarVista();
    }
}

// Looks at positions where the test before looks at values: a total has to share a column with the
// invoice amounts it adds up.
TEST_F(ReportesCobros, InTheInvoicesSheetTheTotalsSitUnderTheirAmounts)
{
    frmRep_CobrosCaja* f = porCaja(QStringLiteral("PC2"));
    f->idCaja->Seleccionar(1);
    f->Imprimir();
    arRep_CobrosCajaFac& rep = InformeCobrosCajaFac();
    ASSERT_NE(rep.Vista(), nullptr);
    const QString base = dir.archivo(QStringLiteral("facturas"));
    cajas.ResponderArchivo(base);
    clicHerramienta(rep, QStringLiteral("EXCEL"));
    const QJsonArray celdas = celdasXls(base + ".xls");
    ASSERT_FALSE(celdas.isEmpty());

    // Row and column of the first cell showing `valor` (a number) or `texto`.
    auto dondeNumero = [&](double valor, int desdeFila = 0) -> std::pair<int, int> {
        // Returns the first match in sheet order, so the starting row decides which of two equal
        // amounts is found. 40.00 stands both in invoice 5002 and in the footer.
        for (const auto& v : celdas) {
            const QJsonArray c = v.toArray();
            if (c[0].toInt() >= desdeFila && c[2].toInt() == 2 && std::abs(c[3].toDouble() - valor) < 0.001)
                return {c[0].toInt(), c[1].toInt()};
        }
        // No such cell. The row is checked with ASSERT_GE before it is used.
        return {-1, -1};
    };
    // The row of the register's total, which separates the invoices above from the figures sought
    // in the footer.
    int filaTotal = -1;
    for (const auto& v : celdas)
        if (v.toArray()[3].toString() == "TOTAL CAJA")
            filaTotal = v.toArray()[0].toInt();
    ASSERT_GE(filaTotal, 0);
    // Invoice 5002: 1,480.00 quetzales and 40.00 dollars; the register's totals 2,015.50 and 165.00.
    const auto [filaFactura, columnaQ] = dondeNumero(1480.00);
    ASSERT_GE(filaFactura, 0);
    // Both amounts of invoice 5002 are on one row, so their columns can stand for the quetzal and
    // the dollar column.
    EXPECT_EQ(dondeNumero(40.00, filaFactura).first, filaFactura);
    const int columnaUsd = dondeNumero(40.00, filaFactura).second;
    EXPECT_EQ(dondeNumero(2015.50, filaTotal), std::make_pair(filaTotal, columnaQ));
    EXPECT_EQ(dondeNumero(165.00, filaTotal), std::make_pair(filaTotal, columnaUsd));
    // The headings of those totals head their columns.
    auto columnaTexto = [&](const QString& texto) {
        // Looks above the total's row, where the headings are. A number cell gives an empty string
        // here and does not match.
        for (const auto& v : celdas)
            if (v.toArray()[3].toString() == texto && v.toArray()[0].toInt() < filaTotal)
                return v.toArray()[1].toInt();
        return -1;
    };
    EXPECT_EQ(columnaTexto(QStringLiteral("Q")), columnaQ);
    EXPECT_EQ(columnaTexto(QStringLiteral("USD")), columnaUsd);

    // The next preview prints the totals where the layout has them.
    f->Imprimir();
    // These are the layout's own places. The report object is the one just exported, so a control
    // moved for the sheet and not put back would fail here.
    EXPECT_EQ(rep.campo("Field22").Left, 7920);
    EXPECT_EQ(rep.campo("Field22").Width, 1440);
    EXPECT_EQ(rep.etiqueta("Label20").Left, 8100);
    EXPECT_EQ(rep.etiqueta("Label21").Left, 9540);
    rep.CerrarVista();
}

TEST_F(ReportesCobros, TheDatePickersSpellEveryMonthAsTheReportsDo)
{
    // The mode plays no part in this test; the screen is used for its two date pickers.
    frmRep_CobrosCaja* f = porCaja(QStringLiteral("C"));
    for (int mes = 1; mes <= 12; ++mes) {
        // The 15th exists in each month, so the loop needs no care for short ones.
        const QDate d(2024, mes, 15);
        f->fInicial->setDate(d);
        EXPECT_EQ(f->fInicial->text(), Formato(d, QStringLiteral("dd-mmm-yyyy"))) << mes;
    }
    // What the cashier types in the reports' spelling is read back as that date.
    auto* caja = f->fFinal->findChild<QLineEdit*>();
    ASSERT_NE(caja, nullptr);
    // Selects the old date so that the typed text replaces it instead of being inserted into it.
    caja->selectAll();
    QTest::keyClicks(caja, QStringLiteral("16-sep-2024"));
    // Return makes the picker take the text as its value.
    QTest::keyClick(caja, Qt::Key_Return);
    procesar();
    // The picker held 2 August before, so this date can come from the typed text alone.
    EXPECT_EQ(f->fFinal->date(), QDate(2024, 9, 16));
}

} // namespace
} // namespace tramonta::pruebas
