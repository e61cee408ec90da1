/*
 * Answers the program's message, text, file, colour, font, printer and page-setup requests through
 * one replaceable implementation object. The functions in namespace Dialogos forward to whatever
 * actual() holds: a DialogosQt showing Qt's dialogs, until Instalar puts another in its place. The
 * base class serves implementations that override just the simple calls, building file and printer
 * answers out of those and returning untouched answers for the rest. Requests carry Windows
 * common-dialog flags, codes and units, which the helpers translate to Qt and back. A cancelled
 * dialog leaves the answer's default result as it was; DialogoAceptado is set after that test.
 */
#include "platform/dialogs/Dialogos.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tramonta
{

namespace
{

// Null while no window of the program is active; a box then has no parent and lives until its
// CajaGuardada ends.
QWidget* ventanaActiva()
{
    return QApplication::activeWindow();
}

// A text written in lines keeps them: Qt breaks every line wider than half the screen again, which
// leaves a word or two alone on a line of their own, so the text is given the width of its widest
// line, as far as the widest box Qt makes on that screen leaves room beside the icon.
// Box texts come from servers and certifiers too: shown as written, never read as HTML (a tag or
// an entity inside a masked key would otherwise put it back together on screen).
void comoTextoPlano(QMessageBox* caja)
{
    caja->setTextFormat(Qt::PlainText);
}

void conLineasEnteras(QMessageBox* caja)
{
    // The label is found by the object name Qt gives it inside the box. Where that name or a
    // screen is lacking, the box keeps Qt's own line breaking.
    auto* etiqueta = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* pantalla = caja->screen() ? caja->screen() : QGuiApplication::primaryScreen();
    if (!etiqueta || !pantalla)
        return;
    const int anchoPantalla = pantalla->availableGeometry().width();
    // The widest box for this screen: 1024 pixels give 1024, 1280 give 800 (1280 - 480), and 1920
    // give 1000, the upper bound.
    const int limiteCaja = anchoPantalla <= 1024 ? anchoPantalla : std::min(anchoPantalla - 480, 1000);
    int ancho = 0;
    for (const QString& linea : caja->text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        ancho = std::max(ancho, etiqueta->fontMetrics().horizontalAdvance(linea));
    // A minimum and not a fixed width. On a 1920 pixel screen a widest line of 300 gives 300,
    // while one of 2000 is held to 850 (1000 - 150) and is broken by Qt after all.
    etiqueta->setMinimumWidth(std::min(ancho, limiteCaja - 150));
}

// A box on the heap, owned by its parent window as much as by the caller: a screen unloaded while
// its box is up (from a timer of its own, say) deletes the box with it, and the caller then finds
// it gone instead of destroying it a second time. Its answer is then "cancelled".
template <class Caja> class CajaGuardada
{
public:
    template <class... Args>
    explicit CajaGuardada(Args&&... args) : caja_(new Caja(std::forward<Args>(args)...))
    {
    }
    // The pointer turns null when the parent has already deleted the box, and deleting null does
    // nothing.
    ~CajaGuardada() { delete caja_.data(); }
    // Two copies would each delete the same box.
    CajaGuardada(const CajaGuardada&) = delete;
    CajaGuardada& operator=(const CajaGuardada&) = delete;

    // Null once the box has gone with its parent, so after exec() read the box only when
    // aceptada() or mostrar() has returned true.
    Caja* operator->() const { return caja_.data(); }
    Caja& operator*() const { return *caja_; }
    // True when the box was accepted and still exists to be read.
    bool aceptada()
    {
        const int r = caja_->exec();
        // The answer sits in a local because the box may have been deleted during exec(); the
        // pointer is tested as well, so "accepted" also promises that the box can be read.
        return caja_ && r == QDialog::Accepted;
    }
    // Shows it; false when it went with its parent meanwhile.
    bool mostrar()
    {
        caja_->exec();
        return !caja_.isNull();
    }

private:
    QPointer<Caja> caja_;
};

// A record's filter: descriptions and patterns, each ended by a NUL, the list by one more.
QStringList filtrosDeRegistro(const QString& filtro)
{
    // "Texto", NUL, "*.txt", NUL, NUL splits into "Texto", "*.txt" and two empty parts, which the
    // loop removes. An empty filter ends as an empty list. Empty parts in the middle stay, since
    // FiltrosQt pairs the parts by position.
    QStringList partes = filtro.split(QChar(0));
    while (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();
    return Dialogos::FiltrosQt(partes);
}

uint32_t aBgr(const QColor& c)
{
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

QColor deBgr(uint32_t c)
{
    // The inverse of aBgr. The shift binds tighter than the &, so each byte is brought down first
    // and masked afterwards; the top byte is ignored.
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// Windows paper-source codes and Qt's paper sources.
int bandejaDe(QPrinter::PaperSource s)
{
    switch (s) {
    case QPrinter::Cassette:
        return 14;
    case QPrinter::FormSource:
        return 15;
    case QPrinter::CustomSource:
        return 256;
    default:
        // Qt numbers these sources from 0 and Windows from 1, so Auto, 6 in Qt, becomes 7. The
        // cases above are the ones where the two lists part.
        return int(s) + 1;
    }
}

// Undoes bandejaDe. Codes other than 1 to 11, 14 and 15, the 256 of a custom source among them,
// give nullopt, and aplicar then leaves the printer's source alone.
std::optional<QPrinter::PaperSource> fuenteDe(int bandeja)
{
    if (bandeja >= 1 && bandeja <= 11)
        return QPrinter::PaperSource(bandeja - 1);
    if (bandeja == 14)
        return QPrinter::Cassette;
    if (bandeja == 15)
        return QPrinter::FormSource;
    return std::nullopt;
}

// Puts a settings record onto the printer. A field out of its range is taken as "not given" and
// leaves what the printer has; copies and collation are set in every case.
void aplicar(QPrinter& printer, const AjustesImpresora& a)
{
    // The device is chosen first, so that the settings below are made on the printer they are
    // meant for.
    if (!a.dispositivo.isEmpty())
        printer.setPrinterName(a.dispositivo);
    if (a.orientacion == 1 || a.orientacion == 2)
        printer.setPageOrientation(a.orientacion == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A Windows paper number Qt knows decides the size. An unknown one gives Custom, as does 0 or
    // less, and the measures are used instead, in tenths of a millimetre: 2100 by 2970 is 210 by
    // 297 mm. Both measures must be positive, or the paper stays as it is.
    const QPageSize::PageSizeId id = a.papel > 0 ? QPageSize::id(a.papel) : QPageSize::Custom;
    if (id != QPageSize::Custom)
        printer.setPageSize(QPageSize(id));
    else if (a.anchoPapel > 0 && a.largoPapel > 0)
        printer.setPageSize(
            QPageSize(QSizeF(a.anchoPapel / 10.0, a.largoPapel / 10.0), QPageSize::Millimeter));
    if (auto f = fuenteDe(a.bandeja))
        printer.setPaperSource(*f);
    if (a.calidad > 0)
        printer.setResolution(a.calidad);
    if (a.color == 1 || a.color == 2)
        printer.setColorMode(a.color == 2 ? QPrinter::Color : QPrinter::GrayScale);
    if (a.duplex >= 1 && a.duplex <= 3)
        printer.setDuplex(a.duplex == 1   ? QPrinter::DuplexNone
                          : a.duplex == 2 ? QPrinter::DuplexLongSide
                                          : QPrinter::DuplexShortSide);
    printer.setCopyCount(std::max(1, a.copias));
    printer.setCollateCopies(a.intercalar != 0);
}

// Reads the printer into the same codes and units aplicar takes, so a record returned from one
// dialog can open the next one.
AjustesImpresora leer(const QPrinter& printer)
{
    AjustesImpresora a;
    const QPageLayout pagina = printer.pageLayout();
    a.dispositivo = printer.printerName();
    a.orientacion = pagina.orientation() == QPageLayout::Landscape ? 2 : 1;
    a.papel = pagina.pageSize().windowsId();
    // The size of the paper itself, which Qt does not turn for landscape; the orientation travels
    // in its own field.
    const QSizeF mm = pagina.pageSize().size(QPageSize::Millimeter);
    // Rounded, not cut: 215.9 mm must give 2159 even when the product falls a hair below it.
    a.anchoPapel = int(std::lround(mm.width() * 10));
    a.largoPapel = int(std::lround(mm.height() * 10));
    a.bandeja = bandejaDe(printer.paperSource());
    a.calidad = printer.resolution();
    a.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        a.duplex = 1;
        break;
    case QPrinter::DuplexShortSide:
        a.duplex = 3;
        break;
    // Long side, and also Qt's automatic duplex, which has no code of its own in the record.
    default:
        a.duplex = 2;
        break;
    }
    a.copias = printer.copyCount();
    a.intercalar = printer.collateCopies() ? 1 : 0;
    return a;
}

NombresImpresora nombresDe(const QString& dispositivo)
{
    // A name no printer answers to gives an empty info: the model and the location are then blank,
    // but the device name is still returned as passed.
    const QPrinterInfo info = QPrinterInfo::printerInfo(dispositivo);
    return {info.makeAndModel(), dispositivo, info.location()};
}

uint32_t nuevoDC()
{
    // Just a running number, starting at 0x1001: no device context is created, and nothing has to
    // be released for it.
    static uint32_t siguiente = 0x1000;
    return ++siguiente;
}

// A printer answer starts from what was asked: its flags and page range.
RespuestaImpresora respuestaA(const PeticionImpresora& p)
{
    RespuestaImpresora r;
    r.flags = p.flags;
    r.desde = p.desde;
    r.hasta = p.hasta;
    r.minimo = p.minimo;
    r.maximo = p.maximo;
    return r;
}

// The implementation in use unless another is installed. The simple calls take the active window
// as parent, the record calls the owner named in the request; boxes that are read after exec() go
// through CajaGuardada.
class DialogosQt : public ImplementacionDialogos
{
public:
    void informar(const QString& texto, const QString& titulo) override
    {
        CajaGuardada<QMessageBox> caja(QMessageBox::Information, titulo, texto, QMessageBox::Ok,
                                       ventanaActiva());
        comoTextoPlano(&*caja);
        conLineasEnteras(&*caja);
        caja.mostrar();
    }
    void avisarError(const QString& texto, const QString& titulo) override
    {
        CajaGuardada<QMessageBox> caja(QMessageBox::Critical, titulo, texto, QMessageBox::Ok,
                                       ventanaActiva());
        comoTextoPlano(&*caja);
        conLineasEnteras(&*caja);
        caja.mostrar();
    }
    void mensaje(const QString& texto) override
    {
        CajaGuardada<QMessageBox> caja(QMessageBox::NoIcon, Dialogos::TituloPrograma, texto, QMessageBox::Ok,
                                       ventanaActiva());
        comoTextoPlano(&*caja);
        conLineasEnteras(&*caja);
        caja.mostrar();
    }
    bool preguntarSiNo(const QString& texto, const QString& titulo) override
    {
        // Made without standard buttons, so that the two added below carry their own Spanish
        // captions whatever language Qt runs in.
        CajaGuardada<QMessageBox> caja(QMessageBox::Question, titulo, texto, QMessageBox::NoButton,
                                       ventanaActiva());
        comoTextoPlano(&*caja);
        conLineasEnteras(&*caja);
        QAbstractButton* si = caja->addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        caja->addButton(QStringLiteral("No"), QMessageBox::NoRole);
        // mostrar() must come first: once the box is gone there is no clicked button to ask for,
        // and `si` has been deleted with it. Closing the box without choosing counts as "No".
        return caja.mostrar() && caja->clickedButton() == si;
    }
    QString pedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto) override
    {
        CajaGuardada<QInputDialog> caja(ventanaActiva());
        caja->setWindowTitle(titulo);
        caja->setInputMode(QInputDialog::TextInput);
        caja->setTextValue(defecto);
        caja->setLabelText(pregunta);
        // QInputDialog offers no access to its label, so it is looked up among the children; the
        // question is then shown as written, not read as HTML.
        for (auto* etiqueta : caja->findChildren<QLabel*>())
            etiqueta->setTextFormat(Qt::PlainText);
        // Cancelling and accepting an empty line both read as empty, so a caller cannot tell them
        // apart by the text alone.
        return caja.aceptada() ? caja->textValue() : QString();
    }
    QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) override
    {
        return QFileDialog::getOpenFileName(ventanaActiva(), titulo, carpeta, filtro);
    }
    QString guardarArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) override
    {
        return QFileDialog::getSaveFileName(ventanaActiva(), titulo, carpeta, filtro);
    }
    QString elegirImpresora(const QStringList& impresoras, const QString& actual) override
    {
        bool ok = false;
        // indexOf gives -1 for a printer that is not in the list; the first one is then
        // preselected.
        int i = std::max<int>(0, impresoras.indexOf(actual));
        QString t = QInputDialog::getItem(ventanaActiva(), QStringLiteral("Imprimir"),
                                          QStringLiteral("Impresora:"), impresoras, i, false, &ok);
        // getItem returns a text even when the user cancels, so `ok` decides.
        return ok ? t : QString();
    }

    RespuestaArchivo archivo(const PeticionArchivo& p) override
    {
        CajaGuardada<QFileDialog> caja(p.propietario, p.tituloDialogo, p.carpetaInicial);
        QFileDialog& dlg = *caja;
        // Counts just for opening: a save dialog takes a single name whatever this flag says.
        const bool multiple = p.flags & cdlg::OFN_ALLOWMULTISELECT;
        dlg.setAcceptMode(p.guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (p.guardar)
            dlg.setFileMode(QFileDialog::AnyFile);
        else if (multiple)
            dlg.setFileMode(QFileDialog::ExistingFiles);
        else
            dlg.setFileMode(p.flags & cdlg::OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
        // An existing file is overwritten without asking unless the caller asked for the question.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !(p.flags & cdlg::OFN_OVERWRITEPROMPT));
        const QStringList filtros = filtrosDeRegistro(p.filtro);
        if (!filtros.isEmpty()) {
            dlg.setNameFilters(filtros);
            // The record counts filters from 1, so 2 selects filtros[1]. With 0 or a number past
            // the end the dialog keeps its own choice.
            if (p.indiceFiltro >= 1 && p.indiceFiltro <= filtros.size())
                dlg.selectNameFilter(filtros[p.indiceFiltro - 1]);
        }
        if (!p.extension.isEmpty())
            dlg.setDefaultSuffix(p.extension);
        if (!p.archivo.trimmed().isEmpty())
            dlg.selectFile(p.archivo.trimmed());
        RespuestaArchivo r;
        // The order matters: `dlg` refers to the box, which may no longer exist when aceptada() is
        // false, and the || then skips selectedFiles().
        if (!caja.aceptada() || dlg.selectedFiles().isEmpty())
            return r;
        const QStringList elegidos = dlg.selectedFiles();
        r.resultado = DialogoAceptado;
        // One file is returned as its full path. Several come as the folder followed by the bare
        // names, separated by NULs: /a/x.txt and /a/y.txt give "/a", "x.txt", "y.txt". A reader
        // tells the two forms apart by the NUL.
        if (elegidos.size() == 1) {
            r.archivo = elegidos.first();
        } else {
            QStringList partes{QFileInfo(elegidos.first()).absolutePath()};
            for (const QString& e : elegidos)
                partes << QFileInfo(e).fileName();
            r.archivo = partes.join(QChar(0));
        }
        r.titulo = QFileInfo(elegidos.first()).fileName();
        return r;
    }

    RespuestaColor color(const PeticionColor& p) override
    {
        // Qt keeps the custom colours for the whole program, not per dialog, so they are set
        // before the box is made.
        for (int i = 0; i < int(p.personalizados.size()); ++i)
            QColorDialog::setCustomColor(i, deBgr(p.personalizados[i]));
        CajaGuardada<QColorDialog> dlg(deBgr(p.color), p.propietario);
        RespuestaColor r;
        if (!dlg.aceptada())
            return r;
        r.resultado = DialogoAceptado;
        r.color = aBgr(dlg->selectedColor());
        return r;
    }

    RespuestaFuente fuente(const PeticionFuente& p) override
    {
        QFont f(p.fuente.nombre);
        // Sizes travel in tenths of a point: 105 is 10.5 points. Without a size the font keeps
        // Qt's default one.
        if (p.puntosDecimos > 0)
            f.setPointSizeF(p.puntosDecimos / 10.0);
        // Held to the 100 to 900 range, so an unset weight of 0 becomes 100.
        f.setWeight(QFont::Weight(std::clamp(p.fuente.peso, 100, 900)));
        f.setItalic(p.fuente.cursiva);
        f.setUnderline(p.fuente.subrayado);
        f.setStrikeOut(p.fuente.tachado);
        QFontDialog::FontDialogOptions opciones;
        if (p.flags & cdlg::CF_FIXEDPITCHONLY)
            opciones |= QFontDialog::MonospacedFonts;
        if (p.flags & (cdlg::CF_SCALABLEONLY | cdlg::CF_TTONLY))
            opciones |= QFontDialog::ScalableFonts;
        CajaGuardada<QFontDialog> dlg(f, p.propietario);
        dlg->setOptions(opciones);
        RespuestaFuente r;
        if (!dlg.aceptada())
            return r;
        const QFont s = dlg->selectedFont();
        r.resultado = DialogoAceptado;
        r.puntosDecimos = int(std::lround(s.pointSizeF() * 10));
        // The limits are in whole points and the answer in tenths, hence the factor 10. They are
        // applied to the result, not inside the dialog: with a minimum of 8, a chosen 7.5 (75)
        // comes back as 80. A limit of 0 is no limit.
        if (p.flags & cdlg::CF_LIMITSIZE) {
            if (p.minimo > 0)
                r.puntosDecimos = std::max(r.puntosDecimos, p.minimo * 10);
            if (p.maximo > 0)
                r.puntosDecimos = std::min(r.puntosDecimos, p.maximo * 10);
        }
        // Starts from the caller's record, so the fields not overwritten below come back
        // unchanged.
        r.fuente = p.fuente;
        r.fuente.nombre = s.family().left(31);
        r.fuente.peso = s.weight();
        r.fuente.cursiva = s.italic();
        r.fuente.subrayado = s.underline();
        r.fuente.tachado = s.strikeOut();
        r.color = p.color; // the font dialog here has no colour of its own
        return r;
    }

    // Works in two ways: PD_RETURNDEFAULT describes the default printer without showing anything,
    // and otherwise the print dialog runs on a QPrinter prepared from the request, which is read
    // back once accepted.
    RespuestaImpresora impresora(const PeticionImpresora& p) override
    {
        RespuestaImpresora r = respuestaA(p);
        if (p.flags & cdlg::PD_RETURNDEFAULT) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            // With no default printer the answer is a failure with its error code, which callers
            // can tell from a cancelled dialog.
            if (info.isNull()) {
                r.resultado = DialogoFallido;
                r.error = cdlg::PDERR_NODEFAULTPRN;
                return r;
            }
            QPrinter printer(info);
            r.resultado = DialogoAceptado;
            r.ajustes = leer(printer);
            r.nombres = nombresDe(printer.printerName());
            if (p.flags & cdlg::PD_RETURNDC)
                r.hDC = nuevoDC();
            return r;
        }
        QPrinter printer;
        // A settings record brings its own number of copies; p.copias counts just when there is
        // none.
        if (p.ajustes)
            aplicar(printer, *p.ajustes);
        else
            printer.setCopyCount(std::max(1, p.copias));
        CajaGuardada<QPrintDialog> caja(&printer, p.propietario);
        QPrintDialog& dlg = *caja;
        QAbstractPrintDialog::PrintDialogOptions opciones = dlg.options();
        // Most of these Windows flags say what to withhold, while Qt's options say what to offer,
        // hence the negations.
        opciones.setFlag(QAbstractPrintDialog::PrintSelection, !(p.flags & cdlg::PD_NOSELECTION));
        opciones.setFlag(QAbstractPrintDialog::PrintPageRange, !(p.flags & cdlg::PD_NOPAGENUMS));
        opciones.setFlag(QAbstractPrintDialog::PrintToFile,
                         !(p.flags & (cdlg::PD_DISABLEPRINTTOFILE | cdlg::PD_HIDEPRINTTOFILE)));
        dlg.setOptions(opciones);
        // A range is passed on when it starts at 1 or later and does not run backwards; 0 to 0, as
        // in an unfilled request, changes nothing.
        if (p.minimo > 0 && p.maximo >= p.minimo)
            dlg.setMinMax(p.minimo, p.maximo);
        if (p.desde > 0 && p.hasta >= p.desde)
            printer.setFromTo(p.desde, p.hasta);
        // When the request carries both flags, the selection wins.
        if (p.flags & cdlg::PD_SELECTION)
            printer.setPrintRange(QPrinter::Selection);
        else if (p.flags & cdlg::PD_PAGENUMS)
            printer.setPrintRange(QPrinter::PageRange);
        // Switches collation on but never off, so one set through the settings record survives a
        // request without the flag.
        if (p.flags & cdlg::PD_COLLATE)
            printer.setCollateCopies(true);
        // The answer then still holds the flags and pages of the request, copied by respuestaA.
        if (!caja.aceptada())
            return r;
        r.resultado = DialogoAceptado;
        // Both range flags are cleared before at most one is set again: a request for pages
        // answered with "everything" must not come back still marked PD_PAGENUMS. The other flags
        // are kept.
        r.flags &= ~(cdlg::PD_SELECTION | cdlg::PD_PAGENUMS);
        if (printer.printRange() == QPrinter::Selection)
            r.flags |= cdlg::PD_SELECTION;
        else if (printer.printRange() == QPrinter::PageRange)
            r.flags |= cdlg::PD_PAGENUMS;
        // Qt gives 0 for both pages when no range has been set.
        r.desde = printer.fromPage();
        r.hasta = printer.toPage();
        r.minimo = dlg.minPage();
        r.maximo = dlg.maxPage();
        r.ajustes = leer(printer);
        r.nombres = nombresDe(printer.printerName());
        if (p.flags & cdlg::PD_RETURNDC)
            r.hDC = nuevoDC();
        return r;
    }

    RespuestaPagina pagina(const PeticionPagina& p) override
    {
        QPrinter printer;
        if (p.ajustes)
            aplicar(printer, *p.ajustes);
        // Converts a set of margins with the request's own flags, which also govern the conversion
        // back below, so the answer is in the unit the caller used. QMarginsF takes left, top,
        // right, bottom, in that order.
        auto mm = [&](const MargenesPagina& m) {
            return QMarginsF(
                MilimetrosDeRegistro(m.izquierdo, p.flags), MilimetrosDeRegistro(m.superior, p.flags),
                MilimetrosDeRegistro(m.derecho, p.flags), MilimetrosDeRegistro(m.inferior, p.flags));
        };
        if (p.flags & cdlg::PSD_MARGINS)
            printer.setPageMargins(mm(p.margenes), QPageLayout::Millimeter);
        CajaGuardada<QPageSetupDialog> dlg(&printer, p.propietario);
        RespuestaPagina r;
        if (!dlg.aceptada())
            return r;
        r.resultado = DialogoAceptado;
        QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
        // The minimums are enforced after the dialog, side by side: with a minimum of 10 mm on the
        // left, a chosen 6 becomes 10 while a chosen 15 stays.
        if (p.flags & cdlg::PSD_MINMARGINS) {
            const QMarginsF minimo = mm(p.minimos);
            m = QMarginsF(std::max(m.left(), minimo.left()), std::max(m.top(), minimo.top()),
                          std::max(m.right(), minimo.right()), std::max(m.bottom(), minimo.bottom()));
        }
        r.margenes = {RegistroDeMilimetros(m.left(), p.flags), RegistroDeMilimetros(m.top(), p.flags),
                      RegistroDeMilimetros(m.right(), p.flags), RegistroDeMilimetros(m.bottom(), p.flags)};
        r.ajustes = leer(printer);
        r.nombres = nombresDe(printer.printerName());
        return r;
    }

    std::vector<PapelImpresora> papeles(const QString& dispositivo, const QString&) override
    {
        std::vector<PapelImpresora> r;
        // The port is not needed, since Qt finds the printer by name. An unknown name gives an
        // empty list.
        for (const QPageSize& s : QPrinterInfo::printerInfo(dispositivo).supportedPageSizes()) {
            // Measures go out in tenths of a millimetre, the unit of AjustesImpresora: 210 mm
            // becomes 2100.
            const QSizeF mm = s.size(QPageSize::Millimeter);
            r.push_back(
                {s.windowsId(), int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10))});
        }
        return r;
    }
};

// Returns a reference to the pointer itself, so that Instalar can assign through it. Being a local
// static, it is created on first use and does not depend on the order in which other globals are
// built.
std::shared_ptr<ImplementacionDialogos>& actual()
{
    static std::shared_ptr<ImplementacionDialogos> impl = std::make_shared<DialogosQt>();
    return impl;
}

} // namespace

// For implementations that have just the simple file calls: the record is reduced to a title, a
// starting path and a filter text. One path comes back, whatever the flags ask for.
RespuestaArchivo ImplementacionDialogos::archivo(const PeticionArchivo& p)
{
    QString carpeta = p.carpetaInicial;
    const QString nombre = p.archivo.trimmed();
    // An absolute name, or one without a folder, is used alone; otherwise "/tmp" and "a.xml" make
    // "/tmp/a.xml". Without a name the folder itself is the starting path.
    if (!nombre.isEmpty())
        carpeta = QFileInfo(nombre).isAbsolute() || carpeta.isEmpty() ? nombre : carpeta + u'/' + nombre;
    // Qt's file functions take the filters as one text separated by ";;".
    const QString filtro = filtrosDeRegistro(p.filtro).join(QStringLiteral(";;"));
    const QString ruta = p.guardar ? guardarArchivo(p.tituloDialogo, carpeta, filtro)
                                   : abrirArchivo(p.tituloDialogo, carpeta, filtro);
    RespuestaArchivo r;
    // An empty path is how the simple calls report a cancelled dialog.
    if (ruta.isEmpty())
        return r;
    r.resultado = DialogoAceptado;
    r.archivo = ruta;
    r.titulo = QFileInfo(ruta).fileName();
    return r;
}

void ImplementacionDialogos::avisarError(const QString& texto, const QString& titulo)
{
    // An implementation without an error box of its own still shows the text, as a plain notice.
    informar(texto, titulo);
}

RespuestaColor ImplementacionDialogos::color(const PeticionColor&)
{
    // The untouched answer, the same DialogosQt gives for a cancelled dialog; the font and
    // page-setup versions below work alike.
    return {};
}
RespuestaFuente ImplementacionDialogos::fuente(const PeticionFuente&)
{
    return {};
}
RespuestaPagina ImplementacionDialogos::pagina(const PeticionPagina&)
{
    return {};
}
std::vector<PapelImpresora> ImplementacionDialogos::papeles(const QString&, const QString&)
{
    return {};
}

// Builds the printer answer from what the request brings (the installed printers and the current
// one), without asking the system. PD_RETURNDEFAULT takes the current printer and fails when there
// is none; otherwise the user picks from the list, and an empty choice is a cancellation.
RespuestaImpresora ImplementacionDialogos::impresora(const PeticionImpresora& p)
{
    RespuestaImpresora r = respuestaA(p);
    QString elegida;
    if (p.flags & cdlg::PD_RETURNDEFAULT) {
        elegida = p.actual;
        if (elegida.isEmpty()) {
            r.resultado = DialogoFallido;
            r.error = cdlg::PDERR_NODEFAULTPRN;
            return r;
        }
    } else {
        elegida = elegirImpresora(p.instaladas, p.actual);
        if (elegida.isEmpty())
            return r;
    }
    r.resultado = DialogoAceptado;
    if (p.ajustes)
        r.ajustes = *p.ajustes;
    // Written after the settings have been copied, so the chosen printer and the copies of the
    // request replace those in the record.
    r.ajustes.dispositivo = elegida;
    r.ajustes.copias = std::max(1, p.copias);
    r.nombres.dispositivo = elegida;
    return r;
}

namespace Dialogos
{

// Takes descriptions and patterns in turn and gives one Qt filter for each pair: "Texto" with
// "*.txt;*.csv" becomes "Texto (*.txt *.csv)".
QStringList FiltrosQt(const QStringList& partes)
{
    QStringList r;
    for (qsizetype i = 0; i < partes.size(); i += 2) {
        const QString descripcion = partes[i].trimmed();
        // A last description without a pattern serves as its own: "*.xml" alone gives "*.xml
        // (*.xml)".
        QString patron = i + 1 < partes.size() ? partes[i + 1].trimmed() : descripcion;
        patron.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString entreParentesis = QStringLiteral("(") + patron + QLatin1Char(')');
        // Qt reads the patterns from the brackets at the end: a description that shows them already
        // keeps its own text.
        if (descripcion.endsWith(entreParentesis))
            r << descripcion;
        else
            r << descripcion + QLatin1Char(' ') + entreParentesis;
    }
    return r;
}

// This function and those after it ask actual() anew on every call, so a newly installed
// implementation serves from the next request on.
RespuestaArchivo Archivo(const PeticionArchivo& p)
{
    return actual()->archivo(p);
}
RespuestaColor Color(const PeticionColor& p)
{
    return actual()->color(p);
}
RespuestaFuente Fuente(const PeticionFuente& p)
{
    return actual()->fuente(p);
}
RespuestaImpresora Impresora(const PeticionImpresora& p)
{
    return actual()->impresora(p);
}
RespuestaPagina Pagina(const PeticionPagina& p)
{
    return actual()->pagina(p);
}
std::vector<PapelImpresora> Papeles(const QString& dispositivo, const QString& puerto)
{
    return actual()->papeles(dispositivo, puerto);
}

void Informar(const QString& texto, const QString& titulo)
{
    actual()->informar(texto, titulo);
}
void AvisarError(const QString& texto, const QString& titulo)
{
    actual()->avisarError(texto, titulo);
}
void Mensaje(const QString& texto)
{
    actual()->mensaje(texto);
}
bool PreguntarSiNo(const QString& texto, const QString& titulo)
{
    return actual()->preguntarSiNo(texto, titulo);
}
QString PedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto)
{
    return actual()->pedirTexto(pregunta, titulo, defecto);
}
QString AbrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    return actual()->abrirArchivo(titulo, carpeta, filtro);
}
QString GuardarArchivo(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    return actual()->guardarArchivo(titulo, carpeta, filtro);
}
// The second parameter is not called `actual` because that name would hide the function called in
// the body.
QString ElegirImpresora(const QStringList& impresoras, const QString& actualNombre)
{
    return actual()->elegirImpresora(impresoras, actualNombre);
}

// Replaces the implementation and returns the former one, which the caller can install again later
// to restore it. Null brings back a new DialogosQt, so actual() never holds a null pointer.
std::shared_ptr<ImplementacionDialogos> Instalar(std::shared_ptr<ImplementacionDialogos> impl)
{
    // A copy and not a reference: it keeps the former object alive through the assignment below.
    auto previo = actual();
    actual() = impl ? std::move(impl) : std::make_shared<DialogosQt>();
    return previo;
}

} // namespace Dialogos

void MensajeError(const QString& texto)
{
    // Goes through Informar, so an installed implementation gets it as a notice titled "Error",
    // not through avisarError.
    Dialogos::Informar(texto, QStringLiteral("Error"));
}

} // namespace tramonta
