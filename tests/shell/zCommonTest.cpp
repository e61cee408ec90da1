/*
 * Exercises the form zCommon with its surroundings replaced by scripted ones: ScriptedDb answers
 * the commands, ScriptedDialogs answers and records the dialogs, and a file opener that only notes
 * paths takes the place of the installed one. Tests get the form from Pantallas, act on its
 * members and then compare what the scripted side recorded. The export test also opens the written
 * workbook and reads its XML. The opener, the timer callback and the loaded forms outlive a single
 * test, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "platform/forms/Pantallas.h"
#include "shell/zCommon.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class zCommonTest : public ::testing::Test
{
protected:
    // The call returns the opener that was installed before, kept in previo for TearDown. The
    // lambda holds this, so it must be uninstalled before the fixture is destroyed.
    void SetUp() override
    {
        previo = InstalarAbridorDeArchivos([this](const QString& ruta) {
            abiertos << ruta;
            return abrirBien;
        });
    }
    void TearDown() override
    {
        // The opener notes the path before it returns abrirBien, so a workbook whose opening was
        // refused is deleted here too.
        for (const QString& r : abiertos)
            QFile::remove(r);
        InstalarAbridorDeArchivos(previo);
        // The callback lives outside the form and may hold references to a test's locals, as the
        // ticks counter below does. Emptying it keeps a later tick from reaching a variable that
        // is gone.
        AlVencerTimerVersion() = {};
        // Forms are unloaded and pending events delivered while db and cajas still exist, because
        // members are destroyed only after TearDown.
        Pantallas::descargarTodas();
        QApplication::processEvents();
    }
    ScriptedDb db;
    ScriptedDialogs cajas;
    QStringList abiertos;
    // What the replaced opener reports back; a test sets it to false to play a file that cannot be
    // opened.
    bool abrirBien = true;
    AbridorDeArchivos previo;
};

TEST_F(zCommonTest, HoldsTheProgramsIconsAndAnIdleTimer)
{
    zCommon* z = Pantallas::de<zCommon>();
    EXPECT_FALSE(z->isVisible());
    ASSERT_EQ(z->ListaDeIconos.Cantidad(), 26);
    // The icon list counts from 1, so 26 is the last valid position and 27 yields a null image.
    for (int i = 1; i <= 26; ++i) {
        EXPECT_EQ(z->ListaDeIconos.Imagen(i).size(), QSize(32, 32)) << i;
        EXPECT_FALSE(z->ListaDeIconos.Clave(i).isEmpty());
    }
    EXPECT_TRUE(z->ListaDeIconos.Imagen(27).isNull());
    EXPECT_FALSE(z->timerVersion->isActive());
    EXPECT_EQ(z->timerVersion->interval(), 0);
    int ticks = 0;
    AlVencerTimerVersion() = [&] { ++ticks; };
    // A QTimer with interval 0 fires on every pass of the event loop once started, so the test
    // sets 1 ms before starting it.
    z->timerVersion->setInterval(1);
    z->timerVersion->start();
    // Waits in steps of 5 ms, about half a second at most, and stops at the first tick. Several
    // ticks can fall within one step, hence the check for at least one.
    for (int i = 0; i < 100 && ticks == 0; ++i)
        QTest::qWait(5);
    z->timerVersion->stop();
    EXPECT_GE(ticks, 1);
}

TEST_F(zCommonTest, TheSharedFileDialogKeepsItsLastFile)
{
    zCommon* z = Pantallas::de<zCommon>();
    z->CD.Filter = "Documentos Permitidos (*.pdf)|*.pdf";
    z->CD.DialogTitle = "Respaldo";
    // Only one answer is queued. ShowOpen uses it up, so ShowSave finds none and counts as
    // cancelled.
    cajas.ResponderArchivo("/tmp/respaldo 1.pdf");
    ASSERT_TRUE(z->CD.ShowOpen());
    EXPECT_EQ(z->CD.FileName, "/tmp/respaldo 1.pdf");
    EXPECT_EQ(z->CD.FileTitle, "respaldo 1.pdf");
    EXPECT_FALSE(z->CD.ShowSave()); // cancelled: the last file stays
    EXPECT_TRUE(z->CD.Canceled());
    EXPECT_EQ(z->CD.FileName, "/tmp/respaldo 1.pdf");
    // A cancelled dialog is recorded as well, which makes two.
    ASSERT_EQ(cajas.Mostradas().size(), 2u);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Respaldo");
}

TEST_F(zCommonTest, ExportarXLSWritesTheAnswerWithItsHeaderAndOpensIt)
{
    // The rows cover text, whole number, decimal, date with time, Null and characters that XML
    // must escape. The answer is filed under the command name and the value of its @Opcion.
    db.Responder("qorRepCajaCobros", "01",
                 ScriptedDb::Filas({"Serie", "Numero", "Monto", "Fecha", "Nota"},
                                   {{Valor("FEL"), Valor(15), Valor(*Decimal::leer("1250.75")),
                                     Valor(QDateTime(QDate(2024, 7, 30), QTime(9, 5))), Valor::Nulo()},
                                    {Valor("FEL"), Valor(16), Valor(*Decimal::leer("0.10")),
                                     Valor(QDateTime(QDate(2024, 7, 31), QTime(0, 0))), Valor("a & <b>")}}));
    zCommon* z = Pantallas::de<zCommon>();
    QString ruta = z->ExportarXLS(Comando::Procedimiento("qorRepCajaCobros")
                                      .Param("@Opcion", QStringLiteral("01"))
                                      .Param("@IdCaja", 3));
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_EQ(abiertos, QStringList{ruta});
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(db.Llamadas()[0].describir(), "qorRepCajaCobros @Opcion=Texto:'01' @IdCaja=Entero:3");
    // The export has to close the connection it used before it returns.
    EXPECT_FALSE(Conexion.Abierta());

    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(f.read(2) == "PK");
    // Given an explicit folder list, findExecutable looks only there and ignores PATH.
    QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty())
        GTEST_SKIP() << "no python3 to read the workbook";
    QProcess p;
    // The small program gets the workbook's path as argv[1] and prints the shared strings followed
    // by the first sheet, so the checks below search both parts as one text.
    p.start(python, {"-c",
                     "import sys,zipfile;z=zipfile.ZipFile(sys.argv[1]);"
                     "print(z.read('xl/sharedStrings.xml').decode());"
                     "print(z.read('xl/worksheets/sheet1.xml').decode())",
                     ruta});
    ASSERT_TRUE(p.waitForFinished(20000));
    QString xml = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* t : {"Serie", "Numero", "Monto", "Fecha", "Nota", "FEL", "a &amp; &lt;b&gt;"})
        EXPECT_TRUE(xml.contains(t)) << t;
    // Text cells keep only an index into the shared strings in their v element, so finding the
    // amount there shows it was stored as a number. The same goes for 16: the table has 15 cells
    // with its header, so no index can reach that value.
    EXPECT_TRUE(xml.contains("<v>1250.75</v>"));
    EXPECT_TRUE(xml.contains("<v>16</v>"));
    // Nota is the fifth column, E, and the header takes row 1, so the data rows are 2 and 3.
    EXPECT_TRUE(xml.contains("r=\"E3\""));  // the second data row's note
    EXPECT_FALSE(xml.contains("r=\"E2\"")); // a Null leaves its cell empty
}

TEST_F(zCommonTest, ExportarXLSReportsWhatWentWrong)
{
    zCommon* z = Pantallas::de<zCommon>();
    // When the command fails, the path comes back empty, the user sees one message and the opener
    // is not called.
    db.FallarComando("qorRepCajaCobros", "01", "Procedimiento no disponible");
    EXPECT_TRUE(
        z->ExportarXLS(Comando::Procedimiento("qorRepCajaCobros").Param("@Opcion", QStringLiteral("01")))
            .isEmpty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Procedimiento no disponible"});
    EXPECT_TRUE(abiertos.isEmpty());

    // Drops the first failure's message, so the count of one below belongs to the second export
    // alone.
    cajas.Olvidar();
    abrirBien = false;
    db.Responder("qorRepCajaCobros", "02", ScriptedDb::Filas({"A"}, {{Valor(1)}}));
    QString ruta =
        z->ExportarXLS(Comando::Procedimiento("qorRepCajaCobros").Param("@Opcion", QStringLiteral("02")));
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains(ruta));
}

// The logo is read as the format its first bytes name: Qt then asks no other picture plugin whether it
// reads it. A plugin of a foreign format (its load leaves a mark) lies where Qt looks for plugins.
TEST_F(zCommonTest, TheLogoIsReadAsItsOwnFormatWithoutLoadingOtherPicturePlugins)
{
    // Encodes a small picture in memory with Qt's own writer; the 8 by 8 size is what the logo is
    // checked for later.
    auto escrita = [](const char* formato) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QByteArray datos;
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        img.save(&b, formato);
        return datos;
    };
    // The recognised format and the success of the reading are separate expectations, since data
    // can be recognised and still fail to decode.
    struct Caso {
        const char* nombre;
        QByteArray datos;
        QByteArray formato;
        bool leido;
    };
    // The pictures are encoded here, before the extra plugin folder is added, so writing them
    // cannot load the marker plugin. A PNG signature is 8 bytes long, so left(8) keeps exactly
    // that: the format is still "png", but there is nothing to decode.
    const Caso casos[] = {
        {"PNG", escrita("PNG"), "png", true},
        {"BMP", escrita("BMP"), "bmp", true},
        {"JPEG", escrita("JPEG"), "jpeg", true},
        {"a PNG cut after its signature", escrita("PNG").left(8), "png", false},
        {"no picture", QByteArray("no es una imagen"), "", false},
        {"nothing", QByteArray(), "", false},
    };
    TempDir dir;
    // Qt searches for picture plugins in a subfolder of this name under each library path.
    ASSERT_TRUE(QDir(dir.ruta()).mkdir(QStringLiteral("imageformats")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAMONTA_MARCA_IMAGEN),
                            dir.archivo(QStringLiteral("imageformats/libmarca.so"))));
    const QString marca = dir.archivo(QStringLiteral("marca"));
    // Tells the plugin where to leave its mark, so it is set before Qt can find the plugin.
    qputenv("TRAMONTA_MARCA_PLUGIN", marca.toUtf8());
    QCoreApplication::addLibraryPath(dir.ruta());
    zCommon* z = Pantallas::de<zCommon>();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(FormatoDeImagen(c.datos), c.formato);
        EXPECT_EQ(z->AgregarLogo(c.datos), c.leido);
        if (c.leido) {
            EXPECT_EQ(z->ListaDeIconos.Clave(IndiceLogo), "OX");
            EXPECT_EQ(z->ListaDeIconos.Imagen(IndiceLogo).size(), QSize(8, 8));
        }
        // Nothing removes the mark between cases, so once it appears the later cases fail too; the
        // first trace reported names the picture that caused it.
        EXPECT_FALSE(QFile::exists(marca)) << "a picture plugin was loaded to read it";
    }
    // The library path and the environment variable belong to the whole process and would
    // otherwise reach later tests, pointing at a deleted folder.
    QCoreApplication::removeLibraryPath(dir.ruta());
    qunsetenv("TRAMONTA_MARCA_PLUGIN");
}

} // namespace
