/*
 * Drives the preview window of a two page sample report through its toolbar and checks what each
 * action leaves behind: the page shown, the dialogs raised, the printer used or the workbook
 * written. Each fixture test starts from a fresh report, answers the dialogs from a script and
 * writes to a temporary folder. Exported workbooks are read back by a separate Python process, so
 * the writer is not checked against itself. The last tests call the cell placement and the
 * workbook writer directly, with no window. Windows are destroyed through the event queue, so
 * events have to be run before a test looks for their end.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "Muestra.h"
#include "platform/printing/Impresora.h"
#include "platform/reports/ExportarXls.h"
#include "platform/reports/VistaPrevia.h"
#include "platform/text/Formato.h"
#include "support/DiscoLleno.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// What python3-xlrd reads from a workbook: each cell as [row, col, kind, value], kind 1 text,
// 2 number. The Debian python, which has the module.
struct HojaLeida {
    // Stays false until a BIFF8 workbook has been read; when it is false, error tells why.
    bool ok = false;
    QString error;
    int filas = 0;
    QJsonArray celdas;
    // The cells of one row in column order, without their column numbers, so a gap between cells
    // does not show. Numbers are marked with "#" and two decimals: 300.5 reads "#300.50", which
    // tells a number cell from a text with the same digits. A row without cells gives an empty
    // list.
    QStringList fila(int r) const
    {
        QStringList t;
        for (const auto& c : celdas) {
            const QJsonArray a = c.toArray();
            if (a[0].toInt() == r)
                t << (a[2].toInt() == 2 ? QStringLiteral("#") + QString::number(a[3].toDouble(), 'f', 2)
                                        : a[3].toString());
        }
        return t;
    }
    QList<int> tipos() const
    {
        QList<int> r;
        for (const auto& c : celdas)
            r << c.toArray()[2].toInt();
        return r;
    }
};

HojaLeida LeerConXlrd(const QString& archivo)
{
    // Blank cells are left out here, while nrows still counts their rows. The result goes back as
    // one JSON object on standard output.
    static const char* kScript = R"(
import json, sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
s = b.sheet_by_index(0)
cells = []
for r in range(s.nrows):
    for c in range(s.ncols):
        k = s.cell_type(r, c)
        if k in (1, 2):
            cells.append([r, c, k, s.cell_value(r, c)])
print(json.dumps({"nrows": s.nrows, "cells": cells, "biff": b.biff_version}))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(kScript), archivo});
    HojaLeida h;
    // This also answers false when the process could not be started, so the same message covers a
    // machine without that interpreter.
    if (!p.waitForFinished(30000)) {
        h.error = QStringLiteral("python3 did not finish");
        return h;
    }
    const QByteArray salida = p.readAllStandardOutput();
    // An exception in the script ends Python with a non-zero code and a traceback on the error
    // stream, which becomes the message of the failed test.
    if (p.exitCode() != 0) {
        h.error = QString::fromUtf8(p.readAllStandardError());
        return h;
    }
    const QJsonObject o = QJsonDocument::fromJson(salida).object();
    // xlrd reports BIFF8 as 80. Output that is not JSON gives an empty object, whose version reads
    // as 0, so it is refused here as well.
    h.ok = o.value("biff").toInt() == 80;
    if (!h.ok)
        h.error = QStringLiteral("not BIFF8: ") + QString::fromUtf8(salida);
    h.filas = o.value("nrows").toInt();
    h.celdas = o.value("cells").toArray();
    return h;
}

class VistaPreviaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dates and amounts are formatted by this global region; the texts expected below, such as
        // "30-jul-2024 08:05 a.m.", depend on it.
        FijarRegionFormato(RegionFormato::Espanol());
        rep = std::make_unique<arMuestra>();
        rep->Origen = [] { return DatosMuestra(); };
        rep->etiqueta("NomCorp").Text = QStringLiteral("EMPRESA DE PRUEBA, S.A.");
    }
    void TearDown() override
    {
        // The report goes first, with any preview still open, and the events it leaves are run
        // while the scripted dialogs and the folder still exist.
        rep.reset();
        QApplication::processEvents();
    }

    // Presses a toolbar button by its caption. The handler runs inside trigger(), and the queued
    // work is run before returning, so the caller sees the finished result. A fatal assertion in
    // here ends only this helper, not the test that called it.
    void clic(const QString& caption)
    {
        VistaPrevia* v = rep->Vista();
        ASSERT_NE(v, nullptr);
        QAction* a = v->Herramienta(caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        QApplication::processEvents();
    }

    ScriptedDialogs dialogos;
    TempDir dir;
    std::unique_ptr<arMuestra> rep;
};

TEST_F(VistaPreviaTest, OpensWithoutBlockingOutlivesItsOpenerAndClosesWhenAsked)
{
    auto* opener = new QWidget;
    opener->show();
    VistaPrevia* v = rep->Show(); // returns at once: no event loop of its own
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Reporte de Muestra"));
    EXPECT_EQ(v->Paginas(), 2);
    EXPECT_EQ(v->findChild<QLabel*>("lPagina")->text(), QStringLiteral(" 1 / 2 "));
    v->findChild<QAction*>("btSiguiente")->trigger();
    EXPECT_EQ(v->PaginaActual(), 1);
    // Already on the last page, so a further click must change nothing.
    v->findChild<QAction*>("btSiguiente")->trigger();
    EXPECT_EQ(v->PaginaActual(), 1);
    v->findChild<QAction*>("btPrimera")->trigger();
    EXPECT_EQ(v->PaginaActual(), 0);
    const QSize antes = v->findChild<QLabel*>("Hoja")->size();
    v->FijarZoom(2.0);
    // Twice the zoom should give twice the width; 19/10 leaves room for rounding and margins.
    EXPECT_GT(v->findChild<QLabel*>("Hoja")->width(), antes.width() * 19 / 10);

    delete opener; // the preview is no child of the screen that opened it
    QApplication::processEvents();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(rep->cierres, 0);

    // QPointer turns null when the window is really destroyed, which the report's own pointer
    // cannot show: that one is cleared at once by CerrarVista.
    QPointer<VistaPrevia> guard(v);
    rep->CerrarVista();
    EXPECT_EQ(rep->Vista(), nullptr);
    QApplication::processEvents();
    // processEvents leaves deferred deletions in the queue, so they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(rep->cierres, 1); // PreviewClosed, after the closing call returned
}

TEST_F(VistaPreviaTest, ARuntimeToolReachesTheHookAndAnyOtherToolChangesNothing)
{
    ASSERT_NE(rep->Show(), nullptr);
    // The tool was added at report start, once, even after another run.
    ASSERT_TRUE(rep->Run());
    EXPECT_EQ(rep->Herramientas(), QStringList{"Excel"});
    // A tool the sample report has no action for: its click must reach the hook and be counted,
    // yet leave the pages as they were.
    rep->AgregarHerramienta(QStringLiteral("Otra"));
    const QString antes = rep->Dump();
    clic(QStringLiteral("Otra"));
    EXPECT_EQ(rep->clicsOtros, 1);
    EXPECT_EQ(rep->etiqueta("Exported").Text, QStringLiteral("0"));
    EXPECT_EQ(rep->Dump(), antes);
    EXPECT_TRUE(dialogos.Mostradas().empty());
    // "excel" is not "Excel".
    rep->ToolbarClick(QStringLiteral("excel"));
    EXPECT_EQ(rep->etiqueta("Exported").Text, QStringLiteral("0"));
}

TEST_F(VistaPreviaTest, ExportWritesTheVisibleSectionsRowsAndNumberCellsThenClosesThePreview)
{
    ASSERT_NE(rep->Show(), nullptr);
    // The answer has no extension; the export adds ".xls" to it.
    dialogos.ResponderArchivo(dir.archivo("cobros"));
    clic(QStringLiteral("Excel"));

    ASSERT_EQ(dialogos.Mostradas().size(), 1u);
    EXPECT_EQ(dialogos.Mostradas()[0].clase, CajaMostrada::Clase::GuardarArchivo);
    EXPECT_EQ(dialogos.Mostradas()[0].texto, QStringLiteral("Reporte de Muestra")); // proposed name
    EXPECT_EQ(rep->UltimoArchivo(), dir.archivo("cobros.xls"));
    EXPECT_EQ(rep->Vista(), nullptr); // closed after the export
    QApplication::processEvents();
    EXPECT_EQ(rep->cierres, 1);
    EXPECT_EQ(rep->etiqueta("Exported").Text, QStringLiteral("1"));

    const HojaLeida h = LeerConXlrd(dir.archivo("cobros.xls"));
    ASSERT_TRUE(h.ok) << h.error.toStdString();
    // Group headers, details and group footers only: 2 + 4 headers, 44 rows, 4 + 2 footers.
    EXPECT_EQ(h.filas, 56);
    EXPECT_EQ(h.fila(0), (QStringList{"CAJA", "CAJA 1"}));
    EXPECT_EQ(h.fila(1), (QStringList{"Moneda:", "GTQ"}));
    EXPECT_EQ(h.fila(2),
              (QStringList{"CAJA 1", "A", "#101.00", "30-jul-2024 08:05 a.m.", "CLIENTE 101", "#300.50"}));
    EXPECT_EQ(h.fila(13), (QStringList{"TOTAL MONEDA:", "#3960.50"}));
    EXPECT_EQ(h.fila(27), (QStringList{"#6721.00", "SUB-TOTAL CAJA:", "#6721.00"}));
    // Nothing of the report header, page header, page footer or the grand total.
    for (int r = 0; r < h.filas; ++r) {
        // The separator lets "CLIENTE|" match only the column heading and not a cell such as
        // "CLIENTE 101". In the same way "TOTAL:" does not match "TOTAL MONEDA:" or "SUB-TOTAL
        // CAJA:".
        const QString t = h.fila(r).join('|');
        EXPECT_FALSE(t.contains("EMPRESA") || t.contains("PAGINA") || t.contains("TOTAL:") ||
                     t.contains("CLIENTE|") || t.contains("Periodo"))
            << r << " " << t.toStdString();
    }
    EXPECT_TRUE(h.tipos().contains(2));
}

TEST_F(VistaPreviaTest, ACancelledDialogKeepsThePreviewInExportModeAndASecondClickExports)
{
    ASSERT_NE(rep->Show(), nullptr);
    clic(QStringLiteral("Excel")); // no answer scripted: cancelled
    EXPECT_NE(rep->Vista(), nullptr);
    EXPECT_TRUE(rep->Vista()->isVisible());
    // The report enters export mode before the dialog is answered, and cancelling does not undo
    // it: the header stays hidden and the window open.
    EXPECT_EQ(rep->etiqueta("Exported").Text, QStringLiteral("1"));
    EXPECT_FALSE(rep->ReportHeader.Visible);
    EXPECT_TRUE(QDir(dir.ruta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(rep->cierres, 0);
    EXPECT_TRUE(dialogos.Informaciones().isEmpty()); // silent

    // A name that already ends in ".xls" keeps it once; other case counts as the extension too.
    dialogos.ResponderArchivo(dir.archivo("ya.xls"));
    // The second click starts from a report already in export mode and must still write the file
    // and close the preview.
    clic(QStringLiteral("Excel"));
    EXPECT_TRUE(QFile::exists(dir.archivo("ya.xls")));
    EXPECT_FALSE(QFile::exists(dir.archivo("ya.xls.xls")));
    EXPECT_EQ(rep->Vista(), nullptr);
}

TEST_F(VistaPreviaTest, AFailedWriteIsShownAndThePreviewStays)
{
    ASSERT_NE(rep->Show(), nullptr);
    // The folder in this path does not exist, so the file cannot be opened for writing.
    dialogos.ResponderArchivo(dir.archivo("no/existe/cobros"));
    clic(QStringLiteral("Excel"));
    ASSERT_EQ(dialogos.Informaciones().size(), 1);
    EXPECT_TRUE(dialogos.Informaciones()[0].startsWith("Error: No se pudo escribir el archivo"))
        << dialogos.Informaciones()[0].toStdString();
    EXPECT_NE(rep->Vista(), nullptr);
    EXPECT_TRUE(QDir(dir.ruta()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// A full disk: the workbook is written whole or not at all, an earlier file of that name stays as it
// was, and the box names the file and the cause.
TEST_F(VistaPreviaTest, AFullDiskLeavesNoPartialWorkbookAndNamesTheFileAndTheCause)
{
    // An earlier workbook with the very name the export will choose, to see whether a failed write
    // touches it.
    EscribirArchivo(dir.archivo("cobros.xls"), "anterior");
    ASSERT_NE(rep->Show(), nullptr);
    dialogos.ResponderArchivo(dir.archivo("cobros"));
    {
        // The object lives in a block of its own, just for the click, so it is gone before the
        // checks below read the folder.
        DiscoLleno disco(2048);
        clic(QStringLiteral("Excel"));
    }
    EXPECT_EQ(dialogos.Informaciones(),
              QStringList{"Error: No se pudo escribir el archivo " + dir.archivo("cobros.xls") +
                          ": el archivo es más grande de lo que el sistema permite"});
    EXPECT_NE(rep->Vista(), nullptr);
    // Hidden and system files are listed too, so a temporary file left by the failed write would
    // show up.
    EXPECT_EQ(QDir(dir.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"cobros.xls"});
    QFile f(dir.archivo("cobros.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
}

TEST_F(VistaPreviaTest, ANewRunFromTheScreenStartsAgainFromTheDesign)
{
    ASSERT_NE(rep->Show(), nullptr);
    clic(QStringLiteral("Excel")); // cancelled: export mode stays
    ASSERT_EQ(rep->etiqueta("Exported").Text, QStringLiteral("1"));
    // Forgets the cancelled dialog, so the last check of this test speaks only of the new run.
    dialogos.Olvidar();
    rep->NuevaEjecucion();
    EXPECT_EQ(rep->etiqueta("Exported").Text, QStringLiteral("0"));
    for (const char* s : {"ReportHeader", "PageHeader", "ReportFooter", "PageFooter"})
        EXPECT_TRUE(rep->SeccionPorNombre(s)->Visible) << s;
    ASSERT_TRUE(rep->Run());
    EXPECT_EQ(rep->Pages().size(), 2u);
    EXPECT_TRUE(dialogos.Mostradas().empty());
}

TEST_F(VistaPreviaTest, PrintingFromThePreviewAsksForThePrinterAndKeepsTheCurrentOne)
{
    RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("Laser")});
    Printer.Elegir(ImpresoraPdf);
    VistaPrevia* v = rep->Show();
    ASSERT_NE(v, nullptr);
    // No printer has been scripted yet, so the dialog comes back cancelled.
    v->findChild<QAction*>("btImprimir")->trigger(); // cancelled: nothing printed
    EXPECT_EQ(impresora.Terminados(), 0);
    dialogos.ResponderImpresora(QStringLiteral("Laser"));
    v->findChild<QAction*>("btImprimir")->trigger();
    EXPECT_EQ(impresora.Terminados(), 1);
    EXPECT_EQ(impresora.Lineas().filter(QStringLiteral("documento \"Laser\"")).size(), 1);
    // The printer picked in the dialog serves that one document; the application's current printer
    // is the same as before.
    EXPECT_EQ(Printer.DeviceName(), ImpresoraPdf);
    EXPECT_TRUE(v->isVisible());
}

TEST_F(VistaPreviaTest, TheLayoutGoingAwayClosesItsPreview)
{
    QPointer<VistaPrevia> v = rep->Show();
    ASSERT_FALSE(v.isNull());
    // The report is destroyed while its preview is open. The window must go too, since it would
    // otherwise outlive the report it shows.
    rep.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(v.isNull());
}

TEST_F(VistaPreviaTest, ThePreviewAsAPersonSeesIt)
{
    VistaPrevia* v = rep->Show();
    ASSERT_NE(v, nullptr);
    v->resize(1000, 800);
    QApplication::processEvents();
    // With this variable set to a path, the test also saves a picture of the window for a person
    // to look at; without it, only the rendering is checked.
    if (const char* png = std::getenv("TRAMONTA_PNG_VISTA"))
        v->grab().save(QString::fromLocal8Bit(png));
    EXPECT_FALSE(v->grab().isNull());
}

TEST(ExportarXls, LongStringTablesAndManyRowsReadBack)
{
    TempDir dir;
    std::vector<CeldaXls> celdas;
    // Well past one record of the string table, with texts cut across its continuations.
    for (int r = 0; r < 3000; ++r) {
        CeldaXls t;
        t.fila = r;
        // The number makes each text different, so none can be shared in the string table, and the
        // run of 0 to 49 letters varies the length so that record ends fall at different points of
        // a text. The dash does not fit in eight bits, which calls for 16-bit strings.
        t.texto = QStringLiteral("Fila número %1 — ").arg(r) + QString(r % 50, QChar(u'ñ'));
        celdas.push_back(t);
        CeldaXls n;
        n.fila = r;
        n.columna = 1;
        n.numero = true;
        n.valor = r * 1.25;
        n.dosDecimales = true;
        celdas.push_back(n);
    }
    const QString archivo = dir.archivo("grande.xls");
    const Resultado<void> escrito = EscribirXls(archivo, celdas);
    ASSERT_TRUE(escrito) << escrito.error().toStdString();
    const HojaLeida h = LeerConXlrd(archivo);
    ASSERT_TRUE(h.ok) << h.error.toStdString();
    EXPECT_EQ(h.filas, 3000);
    // The first two rows, one in the middle and the last. Row 777 should read 777 * 1.25 = 971.25
    // beside its text.
    for (int r : {0, 1, 777, 2999})
        EXPECT_EQ(h.fila(r),
                  (QStringList{QStringLiteral("Fila número %1 — ").arg(r) + QString(r % 50, QChar(u'ñ')),
                               QStringLiteral("#") + QString::number(r * 1.25, 'f', 2)}));

    std::vector<CeldaXls> demasiadas(1);
    // A BIFF8 sheet has 65536 rows, so row 70000 cannot be stored. The writer must refuse it and
    // leave no file.
    demasiadas[0].fila = 70000;
    demasiadas[0].texto = "x";
    EXPECT_FALSE(EscribirXls(dir.archivo("no.xls"), demasiadas));
    EXPECT_FALSE(QFile::exists(dir.archivo("no.xls")));
}

// Each text of a page: its section, its left and top in twips, its text; a number when `numero`.
struct TextoEnHoja {
    int banda;
    double left, top;
    const char* texto;
    bool numero = false;
};

Pagina paginaDe(std::initializer_list<TextoEnHoja> textos)
{
    Pagina p;
    for (const TextoEnHoja& t : textos) {
        Elemento e;
        e.clase = Elemento::Clase::Texto;
        // One size for all texts, because cells are placed by the left and top edges alone.
        e.rect = QRectF(t.left, t.top, 900, 180);
        e.texto = QString::fromUtf8(t.texto);
        e.banda = t.banda;
        e.esNumero = t.numero;
        e.numero = t.numero ? e.texto.toDouble() : 0;
        e.formato = t.numero ? QStringLiteral("#,##0.00") : QString();
        p.elementos.push_back(e);
    }
    // A drawn line closes each page; it has no text and must not become a cell.
    Elemento linea;
    linea.clase = Elemento::Clase::Linea;
    p.elementos.push_back(linea);
    return p;
}

// A sheet row per distinct top within each placed section, sections in the order their first text
// came, rows top to bottom; a column per left edge of the whole report (to 15 twips); of two texts at
// one place the later one.
TEST(ExportarXls, CellsGoBySectionThenTopThenColumnAndTheLastTextAtAPlaceIsItsCell)
{
    // Section 7 comes first because its "B" is the first text, although 3 is the lower number. Its
    // tops 0 and 300 become rows 0 and 1, section 3 is row 2 and section 1 of the next page is row
    // 3. Lefts 0 and 7 share column 0, 1440 and 1446 share column 1, and 2880 is column 2. "E"
    // replaces "D" in the same cell, and the empty text gives no cell.
    const std::vector<Pagina> paginas = {
        paginaDe({{7, 1440, 300, "B"},
                  {7, 0, 300, "A"},
                  {3, 0, 0, "TITULO"},
                  {7, 7, 0, "C"},
                  {7, 1440, 0, "D"},
                  {7, 1446, 0, "E"},
                  {3, 2880, 0, "12.5", true}}),
        paginaDe({{1, 2880, 0, "X"}, {2, 0, 0, ""}}),
    };
    struct Esperada {
        int fila, columna;
        const char* texto;
        bool numero;
    };
    const std::vector<Esperada> esperadas = {
        {0, 0, "C", false},      {0, 1, "E", false},   {1, 0, "A", false}, {1, 1, "B", false},
        {2, 0, "TITULO", false}, {2, 2, "12.5", true}, {3, 2, "X", false}};
    // The cells come back sorted by row and then by column, so they can be compared one by one
    // with the list.
    const std::vector<CeldaXls> celdas = CeldasDeInforme(paginas);
    ASSERT_EQ(celdas.size(), esperadas.size());
    for (size_t i = 0; i < celdas.size(); ++i) {
        EXPECT_EQ(celdas[i].fila, esperadas[i].fila) << i;
        EXPECT_EQ(celdas[i].columna, esperadas[i].columna) << i;
        EXPECT_EQ(celdas[i].texto, QString::fromUtf8(esperadas[i].texto)) << i;
        EXPECT_EQ(celdas[i].numero, esperadas[i].numero) << i;
        EXPECT_EQ(celdas[i].dosDecimales, esperadas[i].numero) << i;
    }
}

} // namespace
} // namespace tramonta::pruebas
