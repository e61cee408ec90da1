// The exchange viewer: filling, saving the three files, names that cannot leave the folder, and
// links and special files that are never written through.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "FelPruebas.h"
#include "einvoice/zJSON.h"
#include "platform/forms/Pantallas.h"
#include "support/DiscoLleno.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Fills the zJSON window through MostrarIntercambio or by hand, scripts the path the file dialog
// gives back, calls Grabar and compares the bytes on disk and the boxes shown. Only the folder of
// that path counts: the file names are the Referencia caption plus .xml, -JsonE.json and
// -JsonR.json. One Grabar uses up one scripted answer, so each save needs its own ResponderArchivo
// first, and a call without one is a cancelled dialog. Pantallas hands out the same window until
// it is unloaded, so TearDown drops it to give the next test fresh default texts.
class ZJson : public ::testing::Test
{
protected:
    void TearDown() override { Pantallas::descargarTodas(); }
    QString ruta(const QString& n) const { return dir.archivo(n); }
    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(ZJson, ANewViewerShowsText1AndItsCaption)
{
    auto* v = Pantallas::de<zJSON>();
    EXPECT_EQ(v->Caption(), "FEL GT");
    // These defaults matter to later tests: a save without MostrarIntercambio writes Text1 and a
    // line break into its files.
    for (auto* c : {v->txtXML, v->jsonE, v->jsonR})
        EXPECT_EQ(c->toPlainText(), "Text1");
    EXPECT_EQ(v->SSTab1->count(), 3);
    EXPECT_EQ(v->SSTab1->tabText(0), "XML");
    EXPECT_EQ(v->SSTab1->tabText(1), "JSONEnviado");
    EXPECT_EQ(v->SSTab1->tabText(2), "JSONRecibido");
    EXPECT_EQ(v->cGrabar->text(), "Grabar Archivos");
}

TEST_F(ZJson, SavesTheThreeFilesIntoTheChosenFolderAndReplacesThemTheSecondTime)
{
    IntercambioJSON i;
    i.referencia = QStringLiteral("FACT-A-1532");
    i.xml = QStringLiteral("<a>Ñandú</a>");
    // The mask has a fixed width: the 13 characters of this key become eight asterisks, on screen
    // and in the file, so its length does not show either.
    i.enviado = QStringLiteral("{\"llave\": \"secreto-largo\"}");
    i.recibido = QStringLiteral("{\"resultado\": false}");
    i.secretos = {QStringLiteral("secreto-largo")};
    zJSON* v = MostrarIntercambio(i);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(v->jsonE->toPlainText().contains("secreto"));

    // The second round finds all three files already there and must end with the same bytes,
    // neither appended to nor refused.
    for (int vez = 0; vez < 2; ++vez) {
        cajas.ResponderArchivo(ruta("lo-que-sea.xml"));
        v->Grabar();
    }
    // The XML goes out with one byte per character, Ñ as D1 and ú as FA, and gains a CRLF. The
    // literal is split because the "a" after \xd1 would otherwise be read as another hex digit.
    EXPECT_EQ(LeerArchivo(ruta("FACT-A-1532.xml")), QByteArray("<a>\xd1"
                                                               "and\xfa</a>\r\n"));
    EXPECT_EQ(LeerArchivo(ruta("FACT-A-1532-JsonE.json")), QByteArray("{\"llave\": \"********\"}\r\n"));
    EXPECT_EQ(LeerArchivo(ruta("FACT-A-1532-JsonR.json")), QByteArray("{\"resultado\": false}\r\n"));
    EXPECT_FALSE(QFile::exists(ruta("lo-que-sea.xml")));
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
}

// The saved exchange carries tax documents: readable by its owner only, also a file it replaces.
TEST_F(ZJson, SavedFilesAreTheOwnersOnly)
{
    // Gives the permission bits without the file type, or -1 when stat fails, so a file that was
    // not written cannot pass as 0600.
    auto modo = [](const QString& r) {
        struct stat st {
        };
        return ::stat(QFile::encodeName(r).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    // With this mask a file created with the usual 0666 ends up as 0644, so 0600 can only come
    // from the saving code. The mask belongs to the whole process, hence the saved value put back
    // after Grabar.
    const mode_t previa = ::umask(022);
    EscribirArchivo(ruta("R-JsonR.json"), "viejo");
    ::chmod(QFile::encodeName(ruta("R-JsonR.json")).constData(), 0644);
    auto* v = Pantallas::de<zJSON>();
    v->Referencia->Caption(QStringLiteral("R"));
    cajas.ResponderArchivo(ruta("archivo"));
    v->Grabar();
    ::umask(previa);
    for (const char* n : {"R.xml", "R-JsonE.json", "R-JsonR.json"})
        EXPECT_EQ(modo(ruta(QLatin1String(n))), 0600) << n;
    EXPECT_EQ(LeerArchivo(ruta("R-JsonR.json")), QByteArray("Text1\r\n"));
}

// A huge answer shows its beginning and how much is left out, so the viewer opens at once; the
// saved file still carries it whole unless the box was changed.
TEST_F(ZJson, AHugeTextShowsItsBeginningAndIsSavedWhole)
{
    IntercambioJSON i;
    i.referencia = QStringLiteral("R");
    i.xml = QStringLiteral("<a/>");
    i.enviado = QStringLiteral("{}");
    // 17 characters before the filler, 3,145,728 of filler and 2 after it make 3,145,747, far more
    // than the window shows.
    i.recibido =
        QStringLiteral("{\"descripcion\": \"") + QString(3 * 1024 * 1024, u'x') + QStringLiteral("\"}");
    zJSON* v = MostrarIntercambio(i);
    QCoreApplication::processEvents();
    const QString visto = v->jsonR->toPlainText();
    // The 200 spare characters leave room for the closing notice and for little else.
    EXPECT_LT(visto.size(), zJSON::LargoVisible + 200);
    EXPECT_TRUE(visto.startsWith(QStringLiteral("{\"descripcion\": \"xxx")));
    EXPECT_TRUE(visto.endsWith(
        QStringLiteral("[... %1 caracteres más no se muestran aquí; \"Grabar Archivos\" los guarda]")
            .arg(i.recibido.size() - zJSON::LargoVisible)))
        << visto.right(120).toStdString();
    // The box now ends in the notice, so a save that read the box would write a cut text; the
    // whole one has to come from what MostrarIntercambio was given.
    cajas.ResponderArchivo(ruta("archivo"));
    v->Grabar();
    EXPECT_EQ(LeerArchivo(ruta("R-JsonR.json")), i.recibido.toUtf8() + "\r\n");
    EXPECT_EQ(LeerArchivo(ruta("R-JsonE.json")), QByteArray("{}\r\n"));

    // A box the user changed is saved as it now reads.
    v->jsonR->setPlainText(QStringLiteral("editado"));
    cajas.ResponderArchivo(ruta("archivo"));
    v->Grabar();
    EXPECT_EQ(LeerArchivo(ruta("R-JsonR.json")), QByteArray("editado\r\n"));
}

// Only the window shown is masked when the viewer opens; what is saved is the whole text, every
// key in it masked, the one far past the window too.
TEST_F(ZJson, AHugeAnswerShowsItsWindowMaskedAndIsSavedWithEveryKeyMasked)
{
    const QString llave = QStringLiteral("K3y-secreta-1");
    // The key is also looked for in its Base64 form, since an answer may echo it encoded.
    const QString b64 = QString::fromLatin1(llave.toUtf8().toBase64());
    IntercambioJSON i;
    i.referencia = QStringLiteral("R");
    i.enviado = QStringLiteral("{\"llave\": \"") + llave + QStringLiteral("\"}");
    // One copy of the key sits at the start, inside the window; the Base64 copy and a second plain
    // one come after 3 MiB of filler, where only the masking done for the save can reach them.
    i.recibido = QStringLiteral("{\"llave\": \"") + llave + QStringLiteral("\", \"doc\": \"") +
                 QString(3 * 1024 * 1024, u'x') + QStringLiteral("\", \"eco\": \"") + b64 +
                 QStringLiteral("\", \"otra\": \"") + llave + QStringLiteral("\"}");
    i.secretos = {llave};
    zJSON* v = MostrarIntercambio(i);
    const QString visto = v->jsonR->toPlainText();
    EXPECT_TRUE(visto.startsWith(QStringLiteral("{\"llave\": \"********\", \"doc\": \"xxx")));
    EXPECT_FALSE(visto.contains(llave));
    cajas.ResponderArchivo(ruta("archivo"));
    v->Grabar();
    const QByteArray guardado = LeerArchivo(ruta("R-JsonR.json"));
    EXPECT_EQ(guardado, OcultarSecretos(i.recibido, i.secretos).toUtf8() + "\r\n");
    // The expected value above is built with OcultarSecretos itself, so a form it missed would go
    // unnoticed there; these checks look for the key and its Base64 text directly.
    EXPECT_FALSE(guardado.contains(llave.toUtf8()));
    EXPECT_FALSE(guardado.contains(b64.toUtf8()));
    EXPECT_TRUE(guardado.endsWith("\"eco\": \"********\", \"otra\": \"********\"}\r\n"));
    EXPECT_EQ(LeerArchivo(ruta("R-JsonE.json")), QByteArray("{\"llave\": \"********\"}\r\n"));
}

TEST_F(ZJson, CancelWritesNothingAndAnEmptyReferenceGivesTheBareSuffixes)
{
    auto* v = Pantallas::de<zJSON>();
    v->Grabar(); // no answer scripted: cancelled
    // QDir::Hidden is needed because entryList leaves out names that begin with a dot, such as the
    // .xml an empty reference produces.
    EXPECT_TRUE(QDir(dir.ruta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    v->Referencia->Caption(QString());
    cajas.ResponderArchivo(ruta("archivo"));
    v->Grabar();
    EXPECT_EQ(LeerArchivo(ruta(".xml")), QByteArray("Text1\r\n"));
    EXPECT_TRUE(QFile::exists(ruta("-JsonE.json")));
    EXPECT_TRUE(QFile::exists(ruta("-JsonR.json")));
}

TEST_F(ZJson, AReferenceCannotLeaveTheFolder)
{
    // The save goes one level down, so a reference that did climb through ".." would land in the
    // test's own folder, where the last check looks.
    QDir(dir.ruta()).mkdir("dentro");
    auto* v = Pantallas::de<zJSON>();
    // Both slashes, the backslash and the line break each become an underscore while the dots
    // stay: ../x/\y plus the line break gives .._x__y_, a plain name inside the folder.
    v->Referencia->Caption(QStringLiteral("../x/\\y\n"));
    cajas.ResponderArchivo(ruta("dentro/archivo"));
    v->Grabar();
    EXPECT_EQ(QDir(ruta("dentro")).entryList(QDir::Files | QDir::Hidden),
              QStringList({".._x__y_-JsonE.json", ".._x__y_-JsonR.json", ".._x__y_.xml"}));
    EXPECT_EQ(QDir(dir.ruta()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ZJson, NeverWritesThroughALinkOrIntoAFifoAndTheOthersAreStillWritten)
{
    EscribirArchivo(ruta("victima"), "intacto");
    ASSERT_EQ(::symlink(QFile::encodeName(ruta("victima")).constData(),
                        QFile::encodeName(ruta("R.xml")).constData()),
              0);
    // This link points at nothing. Opening it for writing with creation allowed would make the
    // file no-existe, so its absence is checked below.
    ASSERT_EQ(::symlink(QFile::encodeName(ruta("no-existe")).constData(),
                        QFile::encodeName(ruta("R-JsonE.json")).constData()),
              0);
    // Opening a FIFO for writing normally waits for a reader, and there is none here, so a save
    // that opened it plainly would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ruta("R-JsonR.json")).constData(), 0600), 0);
    auto* v = Pantallas::de<zJSON>();
    v->Referencia->Caption(QStringLiteral("R"));
    cajas.ResponderArchivo(ruta("archivo"));
    v->Grabar();
    EXPECT_EQ(LeerArchivo(ruta("victima")), QByteArray("intacto"));
    EXPECT_FALSE(QFile::exists(ruta("no-existe")));
    // None was saved, and the box says so for each.
    const QString otraCosa = QStringLiteral(
        ": ya hay allí algo que no es un archivo común (un enlace, una carpeta o un dispositivo)");
    const QString xml = QStringLiteral("No se pudo escribir el archivo ") + ruta("R.xml") + otraCosa;
    const QString jsonE = QStringLiteral("No se pudo escribir el archivo ") + ruta("R-JsonE.json") + otraCosa;
    const QString jsonR = QStringLiteral("No se pudo escribir el archivo ") + ruta("R-JsonR.json") + otraCosa;
    // The three failures share one box, one line for each file, in the order XML, sent, received.
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: " + xml + "\n" + jsonE + "\n" + jsonR});
    cajas.Olvidar();

    // A plain file beside them is written although the others failed.
    ::unlink(QFile::encodeName(ruta("R-JsonR.json")).constData());
    // A cancelled save must add no box: the list compared at the end holds only the one from the
    // save after it.
    v->Grabar(); // no answer: cancelled
    cajas.ResponderArchivo(ruta("archivo"));
    v->Grabar();
    EXPECT_EQ(LeerArchivo(ruta("R-JsonR.json")), QByteArray("Text1\r\n"));
    EXPECT_EQ(LeerArchivo(ruta("victima")), QByteArray("intacto"));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: " + xml + "\n" + jsonE});
}

// A full disk or a name longer than the file system takes: no file is left in part (an earlier one
// stays as it was), the others are still saved, and one box names each file not saved and why.
TEST_F(ZJson, AFullDiskOrATooLongNameLeavesNoPartialFileAndIsToldInOneBox)
{
    // One way for a save to fail, with the reason the box must give for it.
    struct Caso {
        const char* nombre;
        QString referencia;
        rlim_t disco; // 0: no limit
        QString causa;
    };
    const QString largo = QString(300, u'R');
    // The 40,960-byte limit stops only the received text, as the other two files take 6 and 4
    // bytes. The 300-character name goes past the usual 255-byte limit before any suffix is added,
    // so there all three files fail.
    for (const Caso& c : {Caso{"full disk", QStringLiteral("FACT-A-1532"), 40960,
                               QStringLiteral("el archivo es más grande de lo que el sistema permite")},
                          Caso{"300-byte name", largo, 0, QStringLiteral("el nombre es demasiado largo")}}) {
        SCOPED_TRACE(c.nombre);
        TempDir carpeta;
        auto enCarpeta = [&](const QString& n) { return carpeta.archivo(n); };
        // In the first case left(200) keeps the whole reference, so this is the very file the save
        // would replace. In the second it gives a 211-byte name that fits, a neighbour that must
        // be left alone.
        EscribirArchivo(enCarpeta(c.referencia.left(200) + "-JsonR.json"), "anterior");
        IntercambioJSON i;
        i.referencia = c.referencia;
        i.xml = QStringLiteral("<a/>");
        i.enviado = QStringLiteral("{}");
        // 100,002 bytes with the line break.
        i.recibido = QStringLiteral("{\"d\": \"") + QString(100000 - 9, u'x') + QStringLiteral("\"}");
        // The text around the filler takes 9 characters, 7 before and 2 after, hence the 100000 -
        // 9 above.
        ASSERT_EQ(i.recibido.size(), 100000);
        zJSON* v = MostrarIntercambio(i);
        cajas.Olvidar();
        cajas.ResponderArchivo(enCarpeta("archivo"));
        {
            // The limit object lives only in this block, so it is destroyed before the folder is
            // listed and read. Without a limit it is never built.
            std::optional<DiscoLleno> disco;
            if (c.disco)
                disco.emplace(c.disco);
            v->Grabar();
        }
        // Hidden and System also list dot files, broken links and special files, so a temporary
        // left behind under another name would break the comparison.
        QStringList quedan = QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        quedan.sort();
        QStringList faltan;
        for (const QString& sufijo :
             {QStringLiteral(".xml"), QStringLiteral("-JsonE.json"), QStringLiteral("-JsonR.json")}) {
            if (c.disco && sufijo != QLatin1String("-JsonR.json"))
                continue;
            faltan << QStringLiteral("No se pudo escribir el archivo %1: %2")
                          .arg(enCarpeta(c.referencia + sufijo), c.causa);
        }
        EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: " + faltan.join(u'\n')});
        if (c.disco) {
            EXPECT_EQ(quedan,
                      (QStringList{"FACT-A-1532-JsonE.json", "FACT-A-1532-JsonR.json", "FACT-A-1532.xml"}));
            EXPECT_EQ(LeerArchivo(enCarpeta("FACT-A-1532-JsonR.json")), QByteArray("anterior"));
            EXPECT_EQ(LeerArchivo(enCarpeta("FACT-A-1532.xml")), QByteArray("<a/>\r\n"));
        } else {
            EXPECT_EQ(quedan, QStringList{largo.left(200) + "-JsonR.json"});
        }
        // The next case has to start from a new window, not from the texts of this one.
        Pantallas::descargarTodas();
    }
}

TEST_F(ZJson, TheSalvadorCallerLeavesTheReferenceAndTheXmlAndBringsTheAnswerToTheFront)
{
    IntercambioJSON fel;
    fel.referencia = QStringLiteral("FACT-A-1");
    fel.xml = QStringLiteral("<x/>");
    MostrarIntercambio(fel);
    // Neither referencia nor xml is set here, and the window must keep those of the first exchange
    // instead of blanking them.
    IntercambioJSON dte;
    dte.enviado = QStringLiteral("{\"Authorization\": \"tok-123456\"}");
    dte.recibido = QStringLiteral("{}");
    dte.secretos = {QStringLiteral("tok-123456")};
    dte.pestana = zJSON::PestanaRecibido;
    zJSON* v = MostrarIntercambio(dte);
    EXPECT_EQ(v->Referencia->Caption(), "FACT-A-1");
    EXPECT_EQ(v->txtXML->toPlainText(), "<x/>");
    // Index 2 is the JSONRecibido tab, the one PestanaRecibido asks for.
    EXPECT_EQ(v->SSTab1->currentIndex(), 2);
    EXPECT_EQ(v->jsonE->toPlainText(), "{\"Authorization\": \"********\"}");
}

} // namespace
