/*
 * Exercises CDlg and DialogoArchivo without anyone at the screen. The fixture installs a scripted
 * ImplementacionDialogos through Dialogos::Instalar; a test loads its answer fields, sets
 * properties on a CDlg, calls a Show method, then checks the request that was recorded and the
 * properties that the answer changed. The closing tests install a null implementation instead, so
 * the real Qt dialogs open and a timer queued beforehand answers them. The installed
 * implementation is shared by the whole process, so whoever replaces it has to put the previous
 * one back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QPalette>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/dialogs/Dialogos.h"
#include "shell/CDlg.h"
#include "shell/DialogoArchivo.h"

using namespace tramonta;
namespace
{

// Records every request and plays the answers set beforehand.
class DialogosGuion : public ImplementacionDialogos
{
public:
    // These requests leave no record and get a neutral answer: no action, false or an empty
    // string.
    void informar(const QString&, const QString&) override {}
    void mensaje(const QString&) override {}
    bool preguntarSiNo(const QString&, const QString&) override { return false; }
    QString pedirTexto(const QString&, const QString&, const QString&) override { return {}; }
    QString abrirArchivo(const QString&, const QString&, const QString&) override { return {}; }
    QString guardarArchivo(const QString&, const QString&, const QString&) override { return {}; }
    QString elegirImpresora(const QStringList&, const QString&) override { return {}; }

    RespuestaArchivo archivo(const PeticionArchivo& p) override
    {
        archivos.push_back(p);
        return archivo_;
    }
    RespuestaColor color(const PeticionColor& p) override
    {
        colores.push_back(p);
        return color_;
    }
    RespuestaFuente fuente(const PeticionFuente& p) override
    {
        fuentes.push_back(p);
        return fuente_;
    }
    // Looking up the default printer and showing the dialog both arrive here, told apart by
    // PD_RETURNDEFAULT. Both are recorded before the branch, so the size of impresoras counts
    // lookups as well as dialogs.
    RespuestaImpresora impresora(const PeticionImpresora& p) override
    {
        impresoras.push_back(p);
        if (p.flags & cdlg::PD_RETURNDEFAULT)
            return predeterminada;
        return impresora_;
    }
    RespuestaPagina pagina(const PeticionPagina& p) override
    {
        paginas.push_back(p);
        return pagina_;
    }
    // Only the device "Laser" has a paper list. Another name gets an empty one, which is how a
    // test reaches the fallback to the size held in the settings themselves.
    std::vector<PapelImpresora> papeles(const QString& dispositivo, const QString&) override
    {
        return dispositivo == QLatin1String("Laser") ? papeles_ : std::vector<PapelImpresora>{};
    }

    // Answers to play back. They stay in force until a test overwrites them, so one answer can
    // serve several calls.
    RespuestaArchivo archivo_;
    RespuestaColor color_;
    RespuestaFuente fuente_;
    RespuestaImpresora impresora_;
    RespuestaImpresora predeterminada;
    RespuestaPagina pagina_;
    std::vector<PapelImpresora> papeles_;

    // Requests in order of arrival. Tests that loop over cases clear the list first, so that index
    // 0 is the current case.
    std::vector<PeticionArchivo> archivos;
    std::vector<PeticionColor> colores;
    std::vector<PeticionFuente> fuentes;
    std::vector<PeticionImpresora> impresoras;
    std::vector<PeticionPagina> paginas;
};

// Settings of the usual test printer. Paper sizes are in tenths of a millimetre: 2159 by 2794 is
// 215.9 by 279.4 mm.
AjustesImpresora Laser()
{
    AjustesImpresora a;
    a.dispositivo = "Laser";
    a.orientacion = 1;
    a.papel = 1; // letter
    a.bandeja = 7;
    a.calidad = 600;
    a.color = 2;
    a.duplex = 1;
    a.copias = 1;
    a.intercalar = 0;
    a.anchoPapel = 2159;
    a.largoPapel = 2794;
    return a;
}

// Builds an accepted answer around the given settings. The names go in the order driver, device,
// port, and the device is taken from the settings so that the two agree. The hDC of 77 is an
// arbitrary mark that a test can recognise in the property afterwards.
RespuestaImpresora Aceptada(const AjustesImpresora& a, uint32_t flags = 0)
{
    RespuestaImpresora r;
    r.resultado = DialogoAceptado;
    r.flags = flags;
    r.ajustes = a;
    r.nombres = {"Generic PCL", a.dispositivo, "Oficina"};
    r.hDC = 77;
    return r;
}

// The fixture shares ownership of the script with Dialogos, so a test can still load answers and
// read requests through `d` after it has been installed.
class CDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d = std::make_shared<DialogosGuion>();
        previo = Dialogos::Instalar(d);
        d->predeterminada = Aceptada(Laser());
        // Letter is listed with its long side first and A4 with its short side first, so a paper
        // width read correctly from both shows that the narrow side is chosen, not the first
        // number.
        d->papeles_ = {{1, 2794, 2159}, {9, 2100, 2970}};
    }
    void TearDown() override { Dialogos::Instalar(previo); }

    std::shared_ptr<DialogosGuion> d;
    std::shared_ptr<ImplementacionDialogos> previo;
};

// A fresh object answers from its own defaults; reading these must not reach the printer, as the
// last check confirms.
TEST_F(CDlgTest, StartsWithTheDefaultsOfTheTable)
{
    CDlg c;
    EXPECT_EQ(c.MaxFileSize(), 255);
    EXPECT_EQ(c.Copies(), 1);
    // Units 6 is millimetres and 5 is inches, so the margins below are 20, 15, 20 and 20 mm.
    EXPECT_EQ(c.Units(), 6);
    EXPECT_EQ(c.UnitsForUser(), 0);
    EXPECT_FLOAT_EQ(c.LeftMargin(), 20);
    EXPECT_FLOAT_EQ(c.RightMargin(), 15);
    EXPECT_FLOAT_EQ(c.TopMargin(), 20);
    EXPECT_FLOAT_EQ(c.BottomMargin(), 20);
    EXPECT_TRUE(c.AutoSaveCustomColors());
    EXPECT_FALSE(c.CancelError());
    EXPECT_FALSE(c.Canceled());
    // Zero means that no printer settings are held.
    EXPECT_EQ(c.DevModePtr(), 0u);
    EXPECT_EQ(c.CustomColors(0), 0xFFFFFFu);
    // The default palette is a ramp of greys falling by 0x101010 per entry: 0xFFFFFF less one step
    // is 0xEFEFEF, and less fifteen steps is 0x0F0F0F.
    EXPECT_EQ(c.CustomColors(1), 0xEFEFEFu);
    EXPECT_EQ(c.CustomColors(15), 0x0F0F0Fu);
    EXPECT_FALSE(c.PrinterDefault().isValid());
    // Writing this property has no effect: it reads as an invalid QVariant before and after.
    c.PrinterDefault(QVariant(5));
    EXPECT_FALSE(c.PrinterDefault().isValid());
    EXPECT_EQ(c.Object(), &c);
    EXPECT_TRUE(d->impresoras.empty()); // nothing asked of the printer until a printer property is
}

// The range never ends up inverted: writing one bound past the other drags the other to the same
// value.
TEST_F(CDlgTest, MinAndMaxPullEachOtherAlong)
{
    CDlg c;
    c.Min(10);
    EXPECT_EQ(c.Max(), 10); // raised to it
    c.Max(5);
    EXPECT_EQ(c.Min(), 5);
    EXPECT_EQ(c.Max(), 5);
    // Widening the range moves only the bound written: 5..5 becomes 5..20 and then 3..20.
    c.Max(20);
    c.Min(3);
    EXPECT_EQ(c.Min(), 3);
    EXPECT_EQ(c.Max(), 20);
}

// The sixteen entries are 0 to 15. A write outside them is dropped silently and must not spill
// into a valid entry, while a read outside them throws.
TEST_F(CDlgTest, CustomColorsOutsideTheRange)
{
    CDlg c;
    c.CustomColors(16, 0x123456);
    c.CustomColors(-1, 0x123456);
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(c.CustomColors(i), 0x123456u);
    EXPECT_THROW(c.CustomColors(16), std::out_of_range);
    c.CustomColors(3, 0x123456);
    EXPECT_EQ(c.CustomColors(3), 0x123456u);
}

// The bars of the Filter property become NULs and the list closes with two of them, the layout
// that the Win32 file dialogs expect.
TEST_F(CDlgTest, TheFilterReachesTheDialogNulSeparated)
{
    using namespace tramonta::cdlg;
    CDlg c;
    c.Filter("Texto|*.txt");
    c.FilterIndex(1);
    c.DialogTitle("Abrir");
    c.InitDir("  /tmp/datos  ");
    c.DefaultExt("txt");
    c.Flags(OFN_FILEMUSTEXIST);
    c.ShowOpen(OFN_HIDEREADONLY);
    ASSERT_EQ(d->archivos.size(), 1u);
    const PeticionArchivo& p = d->archivos[0];
    EXPECT_EQ(p.filtro, QString("Texto") + QChar(0) + "*.txt" + QChar(0) + QChar(0));
    EXPECT_EQ(p.indiceFiltro, 1);
    EXPECT_FALSE(p.guardar);
    // The request joins the Flags property, the argument of the call and OFN_NOCHANGEDIR, which
    // CDlg adds by itself.
    EXPECT_EQ(p.flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    EXPECT_EQ(c.Flags(), OFN_FILEMUSTEXIST); // the argument serves one call
    EXPECT_EQ(p.tituloDialogo, "Abrir");
    // The blanks around the folder are trimmed on the way to the dialog.
    EXPECT_EQ(p.carpetaInicial, "/tmp/datos");
    EXPECT_EQ(p.extension, "txt");
    EXPECT_EQ(p.largoBuffer, 255);

    c.Filter("Todos|*.*|PDF|*.pdf;*.PDF");
    c.ShowSave();
    EXPECT_TRUE(d->archivos[1].guardar);
    EXPECT_EQ(d->archivos[1].filtro, QString("Todos") + QChar(0) + "*.*" + QChar(0) + "PDF" + QChar(0) +
                                         "*.pdf;*.PDF" + QChar(0) + QChar(0));
}

TEST_F(CDlgTest, TheInitialFileNameIsCleanedAndCutToTheBuffer)
{
    using namespace tramonta::cdlg;
    // Each case gives the name and the limits set, then the name and buffer length that must reach
    // the dialog. Runs of slashes or backslashes shrink to one. A forbidden character is looked
    // for after the first backslash but removed from the whole name: C:\datos\a?b*.txt keeps its
    // colon, which stands only before that backslash, while a:b\c:d.txt loses both of its colons.
    struct Caso {
        QString nombre;
        int maximo;
        uint32_t flags;
        QString esperado;
        // The buffer includes room for the closing NUL, so a length of 10 leaves nine characters:
        // "/tmp/abcd". With multiple selection it is 100000 whatever MaxFileSize says, and the 300
        // characters pass uncut.
        int buffer;
    } casos[] = {
        {"/home//ana///datos.txt", 255, 0, "/home/ana/datos.txt", 255},
        {"C:\\\\datos\\\\\\\\a.txt", 255, 0, "C:\\datos\\a.txt", 255},
        {"C:\\datos\\a?b*.txt", 255, 0, "C:\\datos\\ab.txt", 255}, // after the first backslash
        {"a:b\\c:d.txt", 255, 0, "ab\\cd.txt", 255},               // removed from the whole name
        {"/tmp/a:b.txt", 255, 0, "/tmp/a:b.txt", 255},             // no backslash, not last
        {"/tmp/informe*", 255, 0, "/tmp/informe", 255},            // no backslash, last
        {"/tmp/abcdefghij.txt", 10, 0, "/tmp/abcd", 10},           // cut to the buffer less one
        {"/tmp/abcdefghij.txt", 0, 0, "/tmp/abcdefghij.txt", 255}, // not positive: 255
        {QString(300, 'x'), 0, 0, QString(254, 'x'), 255},
        {QString(300, 'x'), 10, OFN_ALLOWMULTISELECT, QString(300, 'x'), 100000},
    };
    for (const Caso& k : casos) {
        d->archivos.clear();
        CDlg c;
        c.FileName(k.nombre);
        c.FileTitle("titulo-largo.txt");
        c.MaxFileSize(k.maximo);
        c.ShowOpen(k.flags);
        ASSERT_EQ(d->archivos.size(), 1u);
        EXPECT_EQ(d->archivos[0].archivo, k.esperado) << k.nombre.toStdString();
        EXPECT_EQ(d->archivos[0].largoBuffer, k.buffer) << k.nombre.toStdString();
        // The title is cut by the same rule: a buffer of 10 leaves "titulo-la".
        EXPECT_EQ(d->archivos[0].titulo, QString("titulo-largo.txt").left(k.buffer - 1));
    }
}

// Failure and cancellation both return false. They are told apart by Canceled and ErrorExtendido,
// and by whether the file properties survive.
TEST_F(CDlgTest, TheFileDialogsAnswerCancelFailureAndSuccess)
{
    CDlg c;
    c.FileName("/tmp/antes.txt");
    c.FileTitle("antes.txt");

    d->archivo_ = {DialogoFallido, 0x3003, {}, {}};
    EXPECT_FALSE(c.ShowOpen());
    EXPECT_FALSE(c.Canceled());
    EXPECT_EQ(c.ErrorExtendido(), 0x3003u);
    EXPECT_EQ(c.FileName(), "/tmp/antes.txt"); // a failure changes no property
    EXPECT_EQ(c.FileTitle(), "antes.txt");

    d->archivo_ = {DialogoAceptado, 0, "/tmp/nuevo.txt", "nuevo.txt"};
    EXPECT_TRUE(c.ShowSave());
    // A later success clears the error code left by the earlier failure.
    EXPECT_EQ(c.ErrorExtendido(), 0u);
    EXPECT_EQ(c.FileName(), "/tmp/nuevo.txt");
    EXPECT_EQ(c.FileTitle(), "nuevo.txt");
    // FolderName and FolderTitle give the same values as FileName and FileTitle, not the folder
    // part of the path.
    EXPECT_EQ(c.FolderName(), "/tmp/nuevo.txt");
    EXPECT_EQ(c.FolderTitle(), "nuevo.txt");

    // Unlike a failure, a cancellation empties the file name and title.
    d->archivo_ = {DialogoCancelado, 0, {}, {}};
    EXPECT_FALSE(c.ShowOpen());
    EXPECT_TRUE(c.Canceled());
    EXPECT_EQ(c.FileName(), "");
    EXPECT_EQ(c.FileTitle(), "");

    c.FileName("/tmp/x");
    c.CancelError(true);
    // Caught by hand because the number and origin of the error are checked too. The properties
    // must already be in their cancelled state when the exception leaves ShowSave.
    try {
        c.ShowSave();
        ADD_FAILURE() << "no error raised";
    } catch (const ErrorDialogoCancelado& e) {
        EXPECT_EQ(e.numero(), 32755);
        EXPECT_EQ(e.origen(), "Cancel Pressed");
    }
    EXPECT_TRUE(c.Canceled());
    EXPECT_EQ(c.FileName(), "");

    // The next dialog starts afresh.
    d->archivo_ = {DialogoAceptado, 0, "/tmp/b.txt", "b.txt"};
    EXPECT_TRUE(c.ShowOpen());
    EXPECT_FALSE(c.Canceled());
}

// The answer imitates a buffer: folder, names, two NULs and leftover blanks. With multiple
// selection the name ends at the double NUL, so the single NULs inside it remain; without it the
// name ends at the first NUL. The flag was an argument of the first call only, so the second reads
// the same answer the other way.
TEST_F(CDlgTest, MultiSelectKeepsTheNamesSeparatedByNul)
{
    using namespace tramonta::cdlg;
    CDlg c;
    const QString varios = QString("/tmp/docs") + QChar(0) + "a.pdf" + QChar(0) + "b.pdf";
    d->archivo_ = {DialogoAceptado, 0, varios + QChar(0) + QChar(0) + "   ", "a.pdf"};
    EXPECT_TRUE(c.ShowOpen(OFN_ALLOWMULTISELECT));
    EXPECT_EQ(c.FileName(), varios);
    EXPECT_EQ(c.FileTitle(), "a.pdf");

    // Without multi-select only the first name counts.
    EXPECT_TRUE(c.ShowOpen());
    EXPECT_EQ(c.FileName(), "/tmp/docs");
}

TEST_F(CDlgTest, TheColourDialogTakesItsFlagsColourAndCustomColours)
{
    using namespace tramonta::cdlg;
    CDlg c;
    c.Flags(CC_FULLOPEN | CC_ENABLEHOOK | CC_ENABLETEMPLATE);
    c.Color(0x00336699);
    c.CustomColors(2, 0x010203);
    d->color_ = {DialogoAceptado, 0, 0x00AABBCC};
    EXPECT_TRUE(c.ShowColor(CC_PREVENTFULLOPEN));
    ASSERT_EQ(d->colores.size(), 1u);
    // The hook and template flags are withheld from the request, and CC_RGBINIT is added so that
    // the dialog starts at the given colour.
    EXPECT_EQ(d->colores[0].flags, CC_FULLOPEN | CC_PREVENTFULLOPEN | CC_RGBINIT);
    EXPECT_EQ(d->colores[0].color, 0x00336699u);
    EXPECT_EQ(d->colores[0].personalizados[2], 0x010203u);
    EXPECT_EQ(d->colores[0].personalizados[0], 0xFFFFFFu);
    EXPECT_EQ(c.Color(), 0x00AABBCCu);

    // A system colour is turned into its red, green and blue first.
    const QColor base = QApplication::palette().color(QPalette::Active, QPalette::Base);
    // The expected value is taken from the running palette, so the check holds under any theme. It
    // packs red in the lowest byte, then green, then blue.
    c.Color(0x80000005);
    c.ShowColor();
    EXPECT_EQ(d->colores[1].color,
              uint32_t(base.red()) | uint32_t(base.green()) << 8 | uint32_t(base.blue()) << 16);

    // The cancelled answer carries a colour of its own, 0x111111, which must not reach the
    // property.
    d->color_ = {DialogoCancelado, 0, 0x111111};
    c.Color(0x222222);
    EXPECT_FALSE(c.ShowColor());
    EXPECT_TRUE(c.Canceled());
    EXPECT_EQ(c.Color(), 0x222222u);
    EXPECT_EQ(c.CustomColors(2), 0x010203u);
}

TEST_F(CDlgTest, TheFontDialogGetsAFontRecordAndGivesTheChoiceBack)
{
    using namespace tramonta::cdlg;
    CDlg c;
    FuenteDialogo f;
    // Longer than the font record allows: its name field has 32 characters including the closing
    // NUL, so 31 arrive.
    f.Name = "Un nombre de fuente demasiado largo para el registro";
    f.Size = 12;
    f.Bold = true;
    f.Italic = true;
    f.Underline = true;
    // The weight and character set survive in the Font property but not in the request: Bold sends
    // 700 instead of 550, and the character set goes out as 1 instead of 0.
    f.Weight = 550;
    f.Charset = 0;
    c.Font(f);
    EXPECT_EQ(c.Font(), f); // a copy of every member, weight and character set included
    d->fuente_.resultado = DialogoAceptado;
    // The returned name counts only up to its first NUL, so "basura" is dropped.
    d->fuente_.fuente.nombre = QString("Liberation Mono") + QChar(0) + "basura";
    d->fuente_.fuente.peso = 700;
    d->fuente_.fuente.tachado = true;
    // Sizes cross the dialog in tenths of a point: 12 points go out as 120, and 105 comes back as
    // 10.5.
    d->fuente_.puntosDecimos = 105;
    d->fuente_.color = 0x0000FF;
    EXPECT_TRUE(c.ShowFont());

    ASSERT_EQ(d->fuentes.size(), 1u);
    const PeticionFuente& p = d->fuentes[0];
    EXPECT_EQ(p.fuente.nombre.size(), 31);
    EXPECT_EQ(p.fuente.peso, 700);
    EXPECT_TRUE(p.fuente.cursiva);
    EXPECT_TRUE(p.fuente.subrayado);
    EXPECT_FALSE(p.fuente.tachado);
    EXPECT_EQ(p.fuente.juegoCaracteres, 1);
    EXPECT_EQ(p.fuente.calidad, 6);
    // In a Win32 font record a negative height measures the characters rather than the whole cell.
    EXPECT_LT(p.fuente.altura, 0);
    EXPECT_EQ(p.puntosDecimos, 120);
    EXPECT_EQ(p.flags, CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS); // no colour, no size limits
    EXPECT_EQ(p.hDC, 0u);

    EXPECT_EQ(c.FontName(), "Liberation Mono");
    EXPECT_TRUE(c.FontBold());
    // The answer left italic and underline unset, so they replace the true values set before the
    // call.
    EXPECT_FALSE(c.FontItalic());
    EXPECT_FALSE(c.FontUnderLine());
    EXPECT_TRUE(c.FontStrikeThru());
    EXPECT_DOUBLE_EQ(c.Font().Size, 10.5);
    EXPECT_EQ(c.FontSize(), 10); // a whole number, rounded half to even
    EXPECT_EQ(c.Color(), 0x0000FFu);
}

// The font flags are derived from the properties: a non-zero colour adds the effects, a size range
// adds the limit, and a device context or an explicit request for printer fonts replaces the
// screen fonts.
TEST_F(CDlgTest, FontFlagsFollowColourSizeLimitsAndThePrinter)
{
    using namespace tramonta::cdlg;
    // `extra` is the argument of ShowFont and the other numbers are properties. `esperado` leaves
    // out CF_INITTOLOGFONTSTRUCT, which the check adds for each case.
    struct Caso {
        const char* nombre;
        uint32_t color;
        int minimo;
        int maximo;
        uint32_t hdc;
        uint32_t extra;
        uint32_t esperado;
    } casos[] = {
        {"screen fonts by default", 0, 0, 0, 0, 0, CF_SCREENFONTS},
        {"a colour adds the effects", 0x10, 0, 0, 0, 0, CF_SCREENFONTS | CF_EFFECTS},
        {"a size range limits", 0, 8, 14, 0, 0, CF_SCREENFONTS | CF_LIMITSIZE},
        {"a device context means printer fonts", 0, 0, 0, 55, 0, CF_PRINTERFONTS},
        {"printer fonts asked without one", 0, 0, 0, 0, CF_PRINTERFONTS, CF_PRINTERFONTS},
    };
    for (const Caso& k : casos) {
        d->fuentes.clear();
        CDlg c;
        c.Color(k.color);
        c.Max(k.maximo);
        c.Min(k.minimo);
        c.hDC(k.hdc);
        c.ShowFont(k.extra);
        ASSERT_EQ(d->fuentes.size(), 1u);
        EXPECT_EQ(d->fuentes[0].flags, k.esperado | CF_INITTOLOGFONTSTRUCT) << k.nombre;
        EXPECT_EQ(d->fuentes[0].hDC, k.hdc) << k.nombre;
        EXPECT_EQ(d->fuentes[0].minimo, k.minimo) << k.nombre;
        EXPECT_EQ(d->fuentes[0].maximo, k.maximo) << k.nombre;
    }
}

TEST_F(CDlgTest, ThePrinterDialogHoldsTheChosenSettings)
{
    using namespace tramonta::cdlg;
    CDlg c;
    // The 0xF000 bits are withheld from the request, yet they stay in the Flags property after the
    // dialog closes.
    c.Flags(0xF000 | PD_NOSELECTION | PD_PAGENUMS);
    c.Max(9);
    c.Min(1);
    c.FromPage(2);
    c.ToPage(4);
    AjustesImpresora elegida = Laser();
    elegida.orientacion = 2;
    elegida.papel = 9;
    elegida.copias = 0;
    elegida.intercalar = 1;
    d->impresora_ = Aceptada(elegida, PD_SELECTION);
    d->impresora_.desde = 3;
    d->impresora_.hasta = 5;
    d->impresora_.minimo = 1;
    d->impresora_.maximo = 9;
    EXPECT_TRUE(c.ShowPrinter());

    ASSERT_EQ(d->impresoras.size(), 1u);
    const PeticionImpresora& p = d->impresoras[0];
    EXPECT_EQ(p.flags, PD_NOSELECTION | PD_PAGENUMS | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE);
    EXPECT_FALSE(p.ajustes.has_value()); // nothing held yet
    EXPECT_EQ(p.desde, 2);
    EXPECT_EQ(p.hasta, 4);
    EXPECT_EQ(p.minimo, 1);
    EXPECT_EQ(p.maximo, 9);
    EXPECT_EQ(p.copias, 1);

    // Only the selection and page-range bits come back into Flags.
    EXPECT_EQ(c.Flags(), 0xF000 | PD_NOSELECTION | PD_SELECTION);
    EXPECT_EQ(c.FromPage(), 3);
    EXPECT_EQ(c.ToPage(), 5);
    EXPECT_EQ(c.hDC(), 77u);
    EXPECT_EQ(c.Orientation(), 2);
    EXPECT_EQ(c.PaperSize(), 9);
    EXPECT_EQ(c.PaperBin(), 7);
    EXPECT_EQ(c.PrintQuality(), 600);
    EXPECT_EQ(c.ColorMode(), 2);
    EXPECT_EQ(c.Duplex(), 1);
    // The answer said 0 copies, which is raised to 1.
    EXPECT_EQ(c.Copies(), 1); // at least 1
    EXPECT_TRUE(c.Collate());
    EXPECT_EQ(c.DriverName(), "Generic PCL");
    EXPECT_EQ(c.DeviceName(), "Laser");
    EXPECT_EQ(c.Port(), "Oficina");
    EXPECT_NE(c.DevModePtr(), 0u);
    // A4 from the driver's list, the narrow side as the width.
    EXPECT_FLOAT_EQ(c.PaperWidth(), 210.0f);
    EXPECT_FLOAT_EQ(c.PaperHeight(), 297.0f);
    c.Units(5);
    // 210 mm divided by 25.4 is 8.2677 inches: the paper size follows Units just as the margins
    // do.
    EXPECT_NEAR(c.PaperWidth(), 8.2677f, 1e-4);
    // The accepted dialog left settings in hand, so reading the printer properties asked for no
    // default printer.
    EXPECT_EQ(d->impresoras.size(), 1u);

    // The next dialog gets the held settings, refreshed from the properties.
    c.Orientation(1);
    c.Copies(3);
    c.ShowPrinter();
    ASSERT_EQ(d->impresoras.size(), 2u);
    ASSERT_TRUE(d->impresoras[1].ajustes.has_value());
    EXPECT_EQ(d->impresoras[1].ajustes->orientacion, 1);
    // Paper and collation were not touched since the first dialog, so they come from the held
    // settings, while orientation and copies are the values just written.
    EXPECT_EQ(d->impresoras[1].ajustes->papel, 9);
    EXPECT_EQ(d->impresoras[1].ajustes->copias, 3);
    EXPECT_EQ(d->impresoras[1].ajustes->intercalar, 1);
    EXPECT_EQ(d->impresoras[1].nombres->dispositivo, "Laser");
}

TEST_F(CDlgTest, APaperOutsideTheDriversListTakesTheSettingsOwnSize)
{
    CDlg c;
    AjustesImpresora a = Laser();
    // The script has no paper list for this device, so the size comes from the settings: 800 by
    // 2000 tenths of a millimetre is 80 by 200 mm.
    a.dispositivo = "Ticket";
    a.papel = 256;
    a.anchoPapel = 800;
    a.largoPapel = 2000;
    d->impresora_ = Aceptada(a);
    ASSERT_TRUE(c.ShowPrinter());
    EXPECT_FLOAT_EQ(c.PaperWidth(), 80.0f);
    EXPECT_FLOAT_EQ(c.PaperHeight(), 200.0f);
}

TEST_F(CDlgTest, ACancelledOrFailedPrinterDialogChangesNothing)
{
    using namespace tramonta::cdlg;
    CDlg c;
    // With this mode off no default printer is fetched, so settings found afterwards could only
    // have come from the failed dialog.
    c.AmbientUserMode(false);
    c.FromPage(2);
    d->impresora_.resultado = DialogoFallido;
    d->impresora_.error = PDERR_PRINTERNOTFOUND;
    // A page number inside a failed answer must not reach FromPage.
    d->impresora_.desde = 9;
    EXPECT_FALSE(c.ShowPrinter());
    EXPECT_EQ(c.ErrorExtendido(), PDERR_PRINTERNOTFOUND);
    EXPECT_FALSE(c.Canceled());
    EXPECT_EQ(c.FromPage(), 2);
    EXPECT_EQ(c.DevModePtr(), 0u);
    EXPECT_EQ(c.DeviceName(), "");

    d->impresora_.resultado = DialogoCancelado;
    c.CancelError(true);
    EXPECT_THROW(c.ShowPrinter(), ErrorDialogoCancelado);
    EXPECT_TRUE(c.Canceled());
    // The script still carries PDERR_PRINTERNOTFOUND, but a cancellation reports no error code.
    EXPECT_EQ(c.ErrorExtendido(), 0u);
}

TEST_F(CDlgTest, PrinterPropertiesStartFromTheDefaultPrinter)
{
    using namespace tramonta::cdlg;
    CDlg c;
    // The first read of a printer property fetches the default printer without showing a dialog,
    // and the reads after it use what was fetched.
    EXPECT_EQ(c.Orientation(), 1);
    ASSERT_EQ(d->impresoras.size(), 1u);
    EXPECT_EQ(d->impresoras[0].flags, PD_RETURNDEFAULT | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE);
    EXPECT_EQ(c.DeviceName(), "Laser");
    // The list has letter as 2794 by 2159; the narrow side, 215.9 mm, is taken as the width.
    EXPECT_FLOAT_EQ(c.PaperWidth(), 215.9f); // letter from the driver's list
    EXPECT_EQ(d->impresoras.size(), 1u);     // once only

    // Writing 0 is ignored in this mode; other values are kept.
    c.PaperSize(0);
    EXPECT_EQ(c.PaperSize(), 1);
    c.Duplex(2);
    EXPECT_EQ(c.Duplex(), 2);

    // Writing a margin also starts from the default printer.
    CDlg m;
    m.LeftMargin(25);
    // The fetch belongs to each object: `m` makes its own, which brings the count from one to two.
    // `sin` then leaves it at two.
    EXPECT_EQ(d->impresoras.size(), 2u);
    EXPECT_FLOAT_EQ(m.LeftMargin(), 25);

    // Without the mode nothing is asked, and 0 is a value like any other.
    CDlg sin;
    sin.AmbientUserMode(false);
    EXPECT_EQ(sin.Orientation(), 0);
    sin.Orientation(2);
    sin.Orientation(0);
    EXPECT_EQ(sin.Orientation(), 0);
    EXPECT_EQ(d->impresoras.size(), 2u);
}

// Asking for the default printer drops the held settings before the request goes out, so it
// travels without them. As the request then fails, nothing takes their place and DevModePtr is
// back to 0.
TEST_F(CDlgTest, ADefaultRequestReleasesTheHeldSettings)
{
    using namespace tramonta::cdlg;
    CDlg c;
    d->impresora_ = Aceptada(Laser());
    c.ShowPrinter();
    ASSERT_NE(c.DevModePtr(), 0u);
    d->predeterminada.resultado = DialogoFallido;
    d->predeterminada.error = PDERR_NODEFAULTPRN;
    EXPECT_FALSE(c.ShowPrinter(PD_RETURNDEFAULT));
    EXPECT_FALSE(d->impresoras.back().ajustes.has_value());
    EXPECT_EQ(c.DevModePtr(), 0u);
    EXPECT_EQ(c.ErrorExtendido(), PDERR_NODEFAULTPRN);
}

TEST_F(CDlgTest, MarginsKeepToTheirMinimaAndFollowTheUnits)
{
    CDlg c;
    c.AmbientUserMode(false);
    c.MinLeftMargin(10);
    c.LeftMargin(5);
    EXPECT_FLOAT_EQ(c.LeftMargin(), 10); // never below its minimum
    c.MinTopMargin(30);
    EXPECT_FLOAT_EQ(c.TopMargin(), 30); // a minimum above the margin raises it
    c.MinRightMargin(5);
    EXPECT_FLOAT_EQ(c.RightMargin(), 15);

    // A unit that is not accepted leaves both the property and the margins as they were.
    c.Units(7);
    EXPECT_EQ(c.Units(), 6);
    EXPECT_FLOAT_EQ(c.LeftMargin(), 10);

    c.Units(5);
    EXPECT_EQ(c.Units(), 5);
    // Changing the unit converts the margins and their minima together, so each margin still
    // respects its minimum.
    EXPECT_NEAR(c.LeftMargin(), 10 / 25.4, 1e-6);
    EXPECT_NEAR(c.RightMargin(), 15 / 25.4, 1e-6);
    EXPECT_NEAR(c.TopMargin(), 30 / 25.4, 1e-6);
    EXPECT_NEAR(c.BottomMargin(), 20 / 25.4, 1e-6);
    EXPECT_NEAR(c.MinLeftMargin(), 10 / 25.4, 1e-6);
    EXPECT_NEAR(c.MinRightMargin(), 5 / 25.4, 1e-6);
    EXPECT_FLOAT_EQ(c.MinBottomMargin(), 0);
    // Setting the unit already in use must not convert again: 10 mm is 0.3937 inches, and a second
    // division would give 0.0155.
    c.Units(5);
    EXPECT_NEAR(c.LeftMargin(), 10 / 25.4, 1e-6);
    c.Units(6);
    // The tolerance is wider here because the values have been through inches and back in single
    // precision.
    EXPECT_NEAR(c.LeftMargin(), 10, 1e-4);
    EXPECT_NEAR(c.TopMargin(), 30, 1e-4);

    c.UnitsForUser(5);
    c.UnitsForUser(3);
    EXPECT_EQ(c.UnitsForUser(), 5);
}

// The default margins go out in the unit chosen by UnitsForUser. In thousandths of an inch, 20 mm
// is 787.4, sent as 787, and 15 mm is 590.55, sent as 591. The returned 1000 is one inch, read
// back as 25.4 because Units is still millimetres.
TEST_F(CDlgTest, PageSetupSendsTheMarginsInTheDialogsUnitAndTakesThemBack)
{
    using namespace tramonta::cdlg;
    struct Caso {
        int32_t paraUsuario;
        uint32_t unidad;
        MargenesPagina enviados; // left, top, right, bottom
        MargenesPagina devueltos;
        float izquierdo; // in the caller's unit, millimetres
    } casos[] = {
        {6, PSD_INHUNDREDTHSOFMILLIMETERS, {2000, 2000, 1500, 2000}, {2500, 1000, 1000, 1000}, 25},
        {5, PSD_INTHOUSANDTHSOFINCHES, {787, 787, 591, 787}, {1000, 500, 500, 500}, 25.4f},
    };
    for (const Caso& k : casos) {
        d->paginas.clear();
        CDlg c;
        c.UnitsForUser(k.paraUsuario);
        d->pagina_.resultado = DialogoAceptado;
        d->pagina_.margenes = k.devueltos;
        d->pagina_.ajustes = Laser();
        d->pagina_.nombres = {"Generic PCL", "Laser", "Oficina"};
        c.Flags(0x4A000);
        EXPECT_TRUE(c.ShowPageSetup(PSD_DISABLEPRINTER));
        ASSERT_EQ(d->paginas.size(), 1u);
        // The bits stored in Flags do not appear here: the request has the argument of the call,
        // PSD_MARGINS and the flag of the unit.
        EXPECT_EQ(d->paginas[0].flags, PSD_DISABLEPRINTER | PSD_MARGINS | k.unidad);
        EXPECT_EQ(d->paginas[0].margenes, k.enviados);
        EXPECT_NEAR(c.LeftMargin(), k.izquierdo, 1e-4);
        EXPECT_EQ(c.DeviceName(), "Laser");
        EXPECT_NE(c.DevModePtr(), 0u);
    }
}

TEST_F(CDlgTest, PageSetupWorksInMillimetresAndGivesTheCallersUnitBack)
{
    using namespace tramonta::cdlg;
    CDlg c;
    c.AmbientUserMode(false);
    c.Units(5);
    c.MinBottomMargin(0.5f); // 12.7 mm
    c.UnitsForUser(6);
    d->pagina_.resultado = DialogoAceptado;
    d->pagina_.margenes = {2540, 2540, 2540, 2540};
    EXPECT_TRUE(c.ShowPageSetup());
    const PeticionPagina& p = d->paginas[0];
    // Setting a minimum adds PSD_MINMARGINS; the previous test set none and its request lacks the
    // flag.
    EXPECT_EQ(p.flags, PSD_MARGINS | PSD_MINMARGINS | PSD_INHUNDREDTHSOFMILLIMETERS);
    // Half an inch is 12.7 mm, or 1270 hundredths. The returned 2540 hundredths are 25.4 mm, hence
    // the margin of 1 inch below.
    EXPECT_EQ(p.minimos.inferior, 1270);
    EXPECT_EQ(p.margenes.izquierdo, 2000);
    EXPECT_EQ(c.Units(), 5);
    EXPECT_NEAR(c.LeftMargin(), 1.0, 1e-5);
    EXPECT_NEAR(c.MinBottomMargin(), 0.5, 1e-5);

    // A cancel with CancelError still gives the unit back.
    d->pagina_.resultado = DialogoCancelado;
    c.CancelError(true);
    EXPECT_THROW(c.ShowPageSetup(), ErrorDialogoCancelado);
    // The unit is restored even when the exception cuts the call short, and the margins still read
    // 1 inch, neither left in millimetres nor converted twice.
    EXPECT_EQ(c.Units(), 5);
    EXPECT_NEAR(c.LeftMargin(), 1.0, 1e-5);
}

TEST_F(CDlgTest, ActionRunsTheOperationsItNames)
{
    CDlg c;
    // Keeps default-printer lookups out of impresoras, so its size counts only what Action asked
    // for.
    c.AmbientUserMode(false);
    d->impresora_ = Aceptada(Laser());
    c.Action(1);
    c.Action(2);
    EXPECT_EQ(d->archivos.size(), 2u);
    EXPECT_FALSE(d->archivos[0].guardar);
    EXPECT_TRUE(d->archivos[1].guardar);
    c.Action(5);
    EXPECT_EQ(d->impresoras.size(), 1u);
    c.HelpFile("ayuda.hlp");
    c.HelpCommand(3);
    c.Action(6);
    EXPECT_FALSE(c.ShowHelp());
    // Numbers without an operation, 3 and 4 among them, are ignored: no request of any kind is
    // recorded.
    for (short a : {0, 3, 4, 7, -1})
        c.Action(a);
    EXPECT_EQ(d->archivos.size(), 2u);
    EXPECT_EQ(d->impresoras.size(), 1u);
    EXPECT_TRUE(d->colores.empty());
    EXPECT_TRUE(d->fuentes.empty());
    EXPECT_TRUE(d->paginas.empty());
}

} // namespace

namespace
{

// Answers the next modal dialog of type D once the event loop runs inside its exec().
template <class D> void alAbrirse(std::function<void(D*)> responder)
{
    // A zero timer waits for the event loop, so this has to be called before the Show method that
    // blocks. The responder must accept or reject the dialog, since only closing it lets that
    // method return.
    QTimer::singleShot(0, [responder] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        responder(d);
    });
}

TEST(CDlgQt, TheQtDialogsHandTheChoiceBack)
{
    // With no implementation installed, Dialogos falls back on the Qt dialogs.
    auto previo = Dialogos::Instalar(nullptr);
    QTemporaryDir dir;
    CDlg c;
    c.Color(0x00102030);
    alAbrirse<QColorDialog>([](QColorDialog* d) {
        // CDlg colours hold red in the lowest byte, so 0x00102030 is red 0x30, green 0x20 and blue
        // 0x10. In the other direction, QColor(1, 2, 3) becomes 0x00030201.
        EXPECT_EQ(d->currentColor(), QColor(0x30, 0x20, 0x10));
        d->setCurrentColor(QColor(1, 2, 3));
        d->accept();
    });
    EXPECT_TRUE(c.ShowColor());
    EXPECT_EQ(c.Color(), 0x00030201u);

    c.InitDir(dir.path());
    c.Filter("Texto|*.txt|Todos|*.*");
    c.FilterIndex(1);
    c.DefaultExt("txt");
    alAbrirse<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        // Each label and pattern pair becomes one Qt filter, with the pattern in brackets after
        // the label.
        EXPECT_EQ(d->nameFilters(), (QStringList{"Texto (*.txt)", "Todos (*.*)"}));
        // Chosen without an extension, so the ".txt" expected in FileName has to come from
        // DefaultExt.
        d->selectFile(dir.filePath("informe"));
        // QFileDialog declares accept() protected while QDialog has it public. The cast makes the
        // call possible, and virtual dispatch still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_TRUE(c.ShowSave());
    EXPECT_EQ(c.FileName(), dir.filePath("informe.txt"));
    EXPECT_EQ(c.FileTitle(), "informe.txt");

    alAbrirse<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(c.ShowOpen());
    EXPECT_TRUE(c.Canceled());
    EXPECT_EQ(c.FileName(), "");
    Dialogos::Instalar(previo);
}

// The label here already ends with its pattern, so the pattern must not be appended a second time
// as "(*.pdf) (*.pdf)".
TEST(CDlgQt, TheSharedFileDialogShowsEachFilterOnce)
{
    auto previo = Dialogos::Instalar(nullptr);
    QTemporaryDir dir;
    DialogoArchivo cd;
    cd.Filter = "Documentos Permitidos (*.pdf)|*.pdf";
    cd.InitDir = dir.path();
    alAbrirse<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->nameFilters(), QStringList{"Documentos Permitidos (*.pdf)"});
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        d->reject();
    });
    EXPECT_FALSE(cd.ShowOpen());
    EXPECT_TRUE(cd.Canceled());
    Dialogos::Instalar(previo);
}

} // namespace
