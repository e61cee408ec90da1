// Result files written whole or not at all, on a disk that fills up: nothing is left in part, an
// earlier file under the name stays as it was, and the failure names the file and its cause.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/ArchivoCompleto.h"
#include "support/DiscoLleno.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// A file that cannot be opened yields the marker "<sin archivo>", so a missing file and an empty
// one never compare equal in the checks below.
QByteArray leido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
}

// Hidden and system entries are listed too, so a leftover temporary file shows whatever its name.
// Folders are not listed.
QStringList todos(const TempDir& dir)
{
    return QDir(dir.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// What an answer says: nothing when it was done, else its sentence.
QString dicho(const Resultado<void>& r)
{
    return r ? QString() : r.error();
}

// The cause expected whenever DiscoLleno cuts a write short. It speaks of the file's size; a disk
// without free space (ENOSPC) has a sentence of its own.
const QString PorTamano = QStringLiteral("el archivo es más grande de lo que el sistema permite");

struct CasoGrabar {
    const char* nombre;
    qsizetype largo; // bytes written
    rlim_t disco;    // what the disk takes; 0 = no limit
    bool previo;     // a file is under the name already
    bool bien;
};

class GrabarEntero : public ::testing::TestWithParam<CasoGrabar>
{
};

// Writes c.largo bytes, with or without a limit and an earlier file, then checks three things: the
// answer, the bytes under the name, and that the folder holds nothing else.
TEST_P(GrabarEntero, WritesTheWholeFileOrLeavesWhatWasThere)
{
    const CasoGrabar& c = GetParam();
    TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral("resultado.json"));
    if (c.previo)
        EscribirArchivo(ruta, "anterior", 0600);
    const QByteArray bytes(c.largo, 'x');
    QString falla;
    {
        // The optional sets a limit only for the cases that have one. The block ends before the
        // checks, so reading the results does not run under it.
        std::optional<DiscoLleno> disco;
        if (c.disco)
            disco.emplace(c.disco);
        falla = dicho(GrabarArchivoCompleto(ruta, bytes));
    }
    if (c.bien) {
        EXPECT_EQ(falla, QString());
        EXPECT_EQ(leido(ruta), bytes);
        struct stat st {
        };
        ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
        // The mask keeps the permission bits with setuid, setgid and sticky, so the mode must be
        // exactly 0600, for a new file as for a replaced one.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    } else {
        EXPECT_EQ(falla, TextoFallaArchivo(ruta, PorTamano));
        // The sentence is spelled out besides the TextoFallaArchivo check, so a change of that
        // helper's wording is noticed here.
        EXPECT_EQ(falla, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, PorTamano));
        EXPECT_EQ(leido(ruta), c.previo ? QByteArray("anterior") : QByteArray("<sin archivo>"));
    }
    // Reads as (previo || bien) ? one file : none. A failed write over nothing must leave the
    // folder empty.
    EXPECT_EQ(todos(dir), c.previo || c.bien ? QStringList{QStringLiteral("resultado.json")} : QStringList{});
}

// The last two cases sit on the edge: 40961 bytes against a limit of 40960 fail by one byte and
// keep "anterior", while 40960 bytes fit exactly.
INSTANTIATE_TEST_SUITE_P(
    ArchivoCompleto, GrabarEntero,
    ::testing::Values(CasoGrabar{"NewFile", 100002, 0, false, true},
                      CasoGrabar{"ReplacesAnEarlierFile", 100002, 0, true, true},
                      CasoGrabar{"EmptyFile", 0, 0, true, true},
                      CasoGrabar{"FullDiskNewFile", 100002, 40960, false, false},
                      CasoGrabar{"FullDiskKeepsTheEarlierFile", 100002, 40960, true, false},
                      CasoGrabar{"FullDiskAtTheLastByte", 40961, 40960, true, false},
                      CasoGrabar{"JustFits", 40960, 40960, true, true}),
    [](const ::testing::TestParamInfo<CasoGrabar>& i) { return std::string(i.param.nombre); });

TEST(ArchivoCompleto, ANameTooLongForTheFileSystemLeavesNothingAndSaysSo)
{
    TempDir dir;
    // 300 letters and ".json" make 305 bytes, past the 255 that Linux file systems commonly allow
    // for one name.
    const QString ruta = dir.archivo(QString(300, u'n') + QStringLiteral(".json"));
    EXPECT_EQ(dicho(GrabarArchivoCompleto(ruta, "datos")),
              TextoFallaArchivo(ruta, "el nombre es demasiado largo"));
    EXPECT_EQ(todos(dir), QStringList());
}

TEST(ArchivoCompleto, AMissingFolderAndAFolderOfAnotherKindAreNamed)
{
    TempDir dir;
    const QString falta = dir.archivo(QStringLiteral("no/existe.json"));
    EXPECT_EQ(dicho(GrabarArchivoCompleto(falta, "x")), TextoFallaArchivo(falta, "la carpeta no existe"));
    QDir(dir.ruta()).mkdir(QStringLiteral("carpeta"));
    const QString carpeta = dir.archivo(QStringLiteral("carpeta"));
    EXPECT_EQ(dicho(GrabarArchivoCompleto(carpeta, "x")),
              TextoFallaArchivo(carpeta,
                                "ya hay allí algo que no es un archivo común (un enlace, una carpeta "
                                "o un dispositivo)"));
    // The folder "carpeta" is there but is not listed, so an empty list means neither failed write
    // left a file.
    EXPECT_EQ(todos(dir), QStringList());
}

TEST(ArchivoCompleto, ANameAlreadyTakenIsLeftAloneWhenItMustNotBeReplaced)
{
    TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral("a.pdf"));
    EscribirArchivo(ruta, "primero", 0600);
    EXPECT_EQ(dicho(GrabarArchivoCompleto(ruta, "segundo", Colocacion::SinReemplazar)),
              TextoFallaArchivo(ruta, "ya existe un archivo con ese nombre"));
    EXPECT_EQ(leido(ruta), QByteArray("primero"));
    EXPECT_EQ(todos(dir), QStringList{"a.pdf"});
}

// Three temporaries, each in its own block, so all are gone before the folder is listed. Only the
// one given a name by Colocar may remain.
TEST(ArchivoCompleto, APdfWithoutItsTrailerIsNotPlaced)
{
    TempDir dir;
    const QByteArray entero =
        "%PDF-1.4\n1 0 obj\n<<>>\nendobj\nxref\n0 1\ntrailer\n<<>>\nstartxref\n9\n%%EOF\n";
    {
        ArchivoTemporal t(dir.ruta(), QStringLiteral(".pdf"));
        ASSERT_TRUE(t.Abierto()) << t.Causa().toStdString();
        EXPECT_TRUE(t.Ruta().endsWith(QStringLiteral(".pdf")));
        ASSERT_TRUE(t.Escribir(entero));
        EXPECT_TRUE(t.ComprobarPdf());
        EXPECT_TRUE(t.Colocar(dir.archivo(QStringLiteral("bien.pdf")), Colocacion::SinReemplazar));
    }
    {
        ArchivoTemporal t(dir.ruta(), QStringLiteral(".pdf"));
        // The last 20 bytes hold "startxref", its offset and "%%EOF" (18 bytes with their line
        // ends) and two bytes more, so the whole ending is missing.
        ASSERT_TRUE(t.Escribir(entero.left(entero.size() - 20)));
        EXPECT_FALSE(t.ComprobarPdf());
        // Nothing kept the writer from finishing: no cause is made up.
        EXPECT_EQ(t.Causa(), QStringLiteral("el PDF quedó incompleto, sin su final"));
    }
    {
        ArchivoTemporal t(dir.ruta(), QStringLiteral(".pdf"));
        ASSERT_TRUE(t.Escribir(entero.left(40)));
        // The 40 bytes are written before the limit is set, so Escribir succeeds and the file then
        // stands exactly at the limit. The cause now carries the reason in brackets.
        DiscoLleno disco(40);
        EXPECT_FALSE(t.ComprobarPdf());
        EXPECT_EQ(t.Causa(), QStringLiteral("el PDF quedó incompleto, sin su final (%1)").arg(PorTamano));
    }
    EXPECT_EQ(todos(dir), QStringList{"bien.pdf"});
    EXPECT_EQ(leido(dir.archivo(QStringLiteral("bien.pdf"))), entero);
}

TEST(ArchivoCompleto, AnAppendThatDoesNotFitLeavesTheEarlierLinesAsTheyWere)
{
    TempDir dir;
    const QString ruta = dir.archivo(QStringLiteral("2026125.Log"));
    EXPECT_EQ(dicho(AnexarArchivo(ruta, "uno\r\n", "BOM")), QString());
    EXPECT_EQ(dicho(AnexarArchivo(ruta, "dos\r\n", "BOM")), QString());
    // The third argument is given on both calls but is written once, at the start of a new file.
    EXPECT_EQ(leido(ruta), QByteArray("BOMuno\r\ndos\r\n"));
    {
        // The file holds 13 bytes, so the limit is 17. The new line takes 18 bytes in UTF-8: its
        // first 4 would fit, and they must not stay behind.
        DiscoLleno disco(leido(ruta).size() + 4);
        EXPECT_EQ(dicho(AnexarArchivo(ruta, "una línea larga\r\n", "BOM")),
                  TextoFallaArchivo(ruta, PorTamano));
    }
    EXPECT_EQ(leido(ruta), QByteArray("BOMuno\r\ndos\r\n"));
    // An append that failed must not hinder the next one, which goes right after the last whole
    // line.
    EXPECT_EQ(dicho(AnexarArchivo(ruta, "tres\r\n", "BOM")), QString());
    EXPECT_EQ(leido(ruta), QByteArray("BOMuno\r\ndos\r\ntres\r\n"));

    // A day's first line that does not fit leaves no file.
    const QString otro = dir.archivo(QStringLiteral("2026126.Log"));
    {
        // "BOMuno\r\n" takes 8 bytes, so 4 would let in the mark and one letter. The file must not
        // exist afterwards, not even empty.
        DiscoLleno disco(4);
        EXPECT_EQ(dicho(AnexarArchivo(otro, "uno\r\n", "BOM")), TextoFallaArchivo(otro, PorTamano));
    }
    EXPECT_FALSE(QFile::exists(otro));
    EXPECT_EQ(todos(dir), QStringList{"2026125.Log"});
}

TEST(ArchivoCompleto, CausesAreSpanishSentences)
{
    EXPECT_EQ(CausaDelSistema(ENOSPC), QStringLiteral("no queda espacio en el disco"));
    EXPECT_EQ(CausaDelSistema(EACCES), QStringLiteral("no hay permiso para escribir allí"));
    EXPECT_EQ(CausaDelSistema(EROFS), QStringLiteral("el disco es de solo lectura"));
    // EXDEV has no sentence of its own, so the general one is given, with the error number and
    // something more in brackets.
    EXPECT_TRUE(CausaDelSistema(EXDEV).startsWith(QStringLiteral("error del sistema %1 (").arg(EXDEV)));
}

} // namespace
} // namespace tramonta::pruebas
