#include "shell/CDlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/printing/Impresora.h"

namespace tramonta
{

using namespace cdlg;

namespace
{

constexpr int BufferMultiple = 100000;
constexpr int BufferPorDefecto = 255;
constexpr uint32_t ColorDelSistema = 0x80000000u;
constexpr float MilimetrosPorPulgada = 25.4f;

uint32_t aBgr(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

QColor deBgr(uint32_t c)
{
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// A system colour (top bit set, index in the lowest byte) as the desktop shows it now.
uint32_t colorReal(uint32_t color)
{
    if (!(color & ColorDelSistema))
        return color;
    const QPalette p = QApplication::palette();
    auto rol = [&](QPalette::ColorRole r) { return aBgr(p.color(QPalette::Active, r)); };
    switch (color & 0xFF) {
    case 0:
        return rol(QPalette::Mid); // scroll bar
    case 1:
        return rol(QPalette::Dark); // desktop
    case 2:
        return rol(QPalette::Highlight); // active caption
    case 3:
        return rol(QPalette::Mid); // inactive caption
    case 4:
        return rol(QPalette::Window); // menu
    case 5:
        return rol(QPalette::Base); // window
    case 6:
        return rol(QPalette::Shadow); // window frame
    case 7:
        return rol(QPalette::WindowText); // menu text
    case 8:
        return rol(QPalette::Text); // window text
    case 9:
        return rol(QPalette::HighlightedText); // caption text
    case 10:
        return rol(QPalette::Window); // active border
    case 11:
        return rol(QPalette::Window); // inactive border
    case 12:
        return rol(QPalette::Dark); // application workspace
    case 13:
        return rol(QPalette::Highlight); // highlight
    case 14:
        return rol(QPalette::HighlightedText); // highlighted text
    case 15:
        return rol(QPalette::Button); // button face
    case 16:
        return rol(QPalette::Dark); // button shadow
    case 17:
        return aBgr(p.color(QPalette::Disabled, QPalette::Text)); // grey text
    case 18:
        return rol(QPalette::ButtonText); // button text
    case 19:
        return aBgr(p.color(QPalette::Disabled, QPalette::WindowText)); // inactive caption text
    case 20:
        return rol(QPalette::Light); // button highlight
    case 21:
        return rol(QPalette::Shadow); // 3-D dark shadow
    case 22:
        return rol(QPalette::Midlight); // 3-D light
    case 23:
        return rol(QPalette::ToolTipText); // tool-tip text
    case 24:
        return rol(QPalette::ToolTipBase); // tool-tip background
    case 26:
        return rol(QPalette::Link); // hot-track
    case 27:
        return rol(QPalette::Highlight); // gradient of the active caption
    case 28:
        return rol(QPalette::Mid); // gradient of the inactive caption
    case 29:
        return rol(QPalette::Highlight); // menu highlight
    case 30:
        return rol(QPalette::Window); // menu bar
    default:
        return 0;
    }
}

// The initial name as the file dialog receives it: runs of slashes and of backslashes become one,
// and the characters no file name may hold are dropped where they stand in the name part.
QString nombreInicial(QString nombre)
{
    while (nombre.contains(QLatin1String("//")))
        nombre.replace(QLatin1String("//"), QLatin1String("/"));
    while (nombre.contains(QLatin1String("\\\\")))
        nombre.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    for (QChar c : QStringLiteral(":?*\"><|")) {
        const qsizetype barra = nombre.indexOf(QLatin1Char('\\'));
        const bool quitar = barra >= 0 ? nombre.indexOf(c, barra) >= 0 : nombre.endsWith(c);
        if (quitar)
            nombre.remove(c);
    }
    return nombre;
}

// Whole numbers as the old runtime rounded them (half to even).
int redondear(double v)
{
    return int(std::nearbyint(v));
}

// The screen's twips per vertical pixel, a whole number as the old runtime gave it (15 at 96 dpi).
int twipsPorPixelVertical()
{
    const QScreen* s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const double ppp = s ? s->logicalDotsPerInchY() : 96.0;
    return std::max(1, int(std::lround(1440.0 / ppp)));
}

QWidget* propietario()
{
    return QApplication::activeWindow();
}

// ---------------------------------------------------------------- the Qt dialogs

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
        return int(s) + 1;
    }
}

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

void aplicar(QPrinter& printer, const AjustesImpresora& a)
{
    if (!a.dispositivo.isEmpty())
        printer.setPrinterName(a.dispositivo);
    if (a.orientacion == 1 || a.orientacion == 2)
        printer.setPageOrientation(a.orientacion == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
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

AjustesImpresora leer(const QPrinter& printer)
{
    AjustesImpresora a;
    const QPageLayout pagina = printer.pageLayout();
    a.dispositivo = printer.printerName();
    a.orientacion = pagina.orientation() == QPageLayout::Landscape ? 2 : 1;
    a.papel = pagina.pageSize().windowsId();
    const QSizeF mm = pagina.pageSize().size(QPageSize::Millimeter);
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
    const QPrinterInfo info = QPrinterInfo::printerInfo(dispositivo);
    return {info.makeAndModel(), dispositivo, info.location()};
}

uint32_t nuevoDC()
{
    static uint32_t siguiente = 0x1000;
    return ++siguiente;
}

// Qt's name filters from the NUL-separated list of descriptions and patterns.
QStringList filtrosQt(const QString& filtro)
{
    QStringList partes = filtro.split(QChar(0));
    while (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();
    QStringList r;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString patron = partes[i + 1].trimmed();
        patron.replace(QLatin1Char(';'), QLatin1Char(' '));
        r << partes[i].trimmed() + QStringLiteral(" (") + patron + QLatin1Char(')');
    }
    return r;
}

double milimetrosDe(int valor, uint32_t flags)
{
    return flags & PSD_INTHOUSANDTHSOFINCHES ? valor * 25.4 / 1000 : valor / 100.0;
}

int registroDe(double mm, uint32_t flags)
{
    return redondear(flags & PSD_INTHOUSANDTHSOFINCHES ? mm * 1000 / 25.4 : mm * 100);
}

class DialogosComunesQt : public DialogosComunes
{
public:
    RespuestaArchivo Archivo(const PeticionArchivo& p) override
    {
        QFileDialog dlg(p.propietario, p.tituloDialogo, p.carpetaInicial);
        const bool multiple = p.flags & OFN_ALLOWMULTISELECT;
        dlg.setAcceptMode(p.guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (p.guardar)
            dlg.setFileMode(QFileDialog::AnyFile);
        else if (multiple)
            dlg.setFileMode(QFileDialog::ExistingFiles);
        else
            dlg.setFileMode(p.flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // An existing file is overwritten without asking unless the caller asked for the question.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !(p.flags & OFN_OVERWRITEPROMPT));
        const QStringList filtros = filtrosQt(p.filtro);
        if (!filtros.isEmpty()) {
            dlg.setNameFilters(filtros);
            if (p.indiceFiltro >= 1 && p.indiceFiltro <= filtros.size())
                dlg.selectNameFilter(filtros[p.indiceFiltro - 1]);
        }
        if (!p.extension.isEmpty())
            dlg.setDefaultSuffix(p.extension);
        if (!p.archivo.trimmed().isEmpty())
            dlg.selectFile(p.archivo.trimmed());
        RespuestaArchivo r;
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return r;
        const QStringList elegidos = dlg.selectedFiles();
        r.resultado = DialogoAceptado;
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

    RespuestaColor Color(const PeticionColor& p) override
    {
        for (int i = 0; i < int(p.personalizados.size()); ++i)
            QColorDialog::setCustomColor(i, deBgr(p.personalizados[i]));
        QColorDialog dlg(deBgr(p.color), p.propietario);
        RespuestaColor r;
        if (dlg.exec() != QDialog::Accepted)
            return r;
        r.resultado = DialogoAceptado;
        r.color = aBgr(dlg.selectedColor());
        return r;
    }

    RespuestaFuente Fuente(const PeticionFuente& p) override
    {
        QFont f(p.fuente.nombre);
        if (p.puntosDecimos > 0)
            f.setPointSizeF(p.puntosDecimos / 10.0);
        f.setWeight(QFont::Weight(std::clamp(p.fuente.peso, 100, 900)));
        f.setItalic(p.fuente.cursiva);
        f.setUnderline(p.fuente.subrayado);
        f.setStrikeOut(p.fuente.tachado);
        QFontDialog::FontDialogOptions opciones;
        if (p.flags & CF_FIXEDPITCHONLY)
            opciones |= QFontDialog::MonospacedFonts;
        if (p.flags & (CF_SCALABLEONLY | CF_TTONLY))
            opciones |= QFontDialog::ScalableFonts;
        QFontDialog dlg(f, p.propietario);
        dlg.setOptions(opciones);
        RespuestaFuente r;
        if (dlg.exec() != QDialog::Accepted)
            return r;
        const QFont s = dlg.selectedFont();
        r.resultado = DialogoAceptado;
        r.puntosDecimos = int(std::lround(s.pointSizeF() * 10));
        if (p.flags & CF_LIMITSIZE) {
            if (p.minimo > 0)
                r.puntosDecimos = std::max(r.puntosDecimos, p.minimo * 10);
            if (p.maximo > 0)
                r.puntosDecimos = std::min(r.puntosDecimos, p.maximo * 10);
        }
        r.fuente = p.fuente;
        r.fuente.nombre = s.family().left(31);
        r.fuente.peso = s.weight();
        r.fuente.cursiva = s.italic();
        r.fuente.subrayado = s.underline();
        r.fuente.tachado = s.strikeOut();
        r.color = p.color; // the font dialog here has no colour of its own
        return r;
    }

    RespuestaImpresora Impresora(const PeticionImpresora& p) override
    {
        RespuestaImpresora r;
        r.flags = p.flags;
        r.desde = p.desde;
        r.hasta = p.hasta;
        r.minimo = p.minimo;
        r.maximo = p.maximo;
        if (p.flags & PD_RETURNDEFAULT) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) {
                r.resultado = DialogoFallido;
                r.error = PDERR_NODEFAULTPRN;
                return r;
            }
            QPrinter printer(info);
            r.resultado = DialogoAceptado;
            r.ajustes = leer(printer);
            r.nombres = nombresDe(printer.printerName());
            if (p.flags & PD_RETURNDC)
                r.hDC = nuevoDC();
            return r;
        }
        QPrinter printer;
        if (p.ajustes)
            aplicar(printer, *p.ajustes);
        else
            printer.setCopyCount(std::max(1, p.copias));
        QPrintDialog dlg(&printer, p.propietario);
        QAbstractPrintDialog::PrintDialogOptions opciones = dlg.options();
        opciones.setFlag(QAbstractPrintDialog::PrintSelection, !(p.flags & PD_NOSELECTION));
        opciones.setFlag(QAbstractPrintDialog::PrintPageRange, !(p.flags & PD_NOPAGENUMS));
        opciones.setFlag(QAbstractPrintDialog::PrintToFile,
                         !(p.flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE)));
        dlg.setOptions(opciones);
        if (p.minimo > 0 && p.maximo >= p.minimo)
            dlg.setMinMax(p.minimo, p.maximo);
        if (p.desde > 0 && p.hasta >= p.desde)
            printer.setFromTo(p.desde, p.hasta);
        if (p.flags & PD_SELECTION)
            printer.setPrintRange(QPrinter::Selection);
        else if (p.flags & PD_PAGENUMS)
            printer.setPrintRange(QPrinter::PageRange);
        if (p.flags & PD_COLLATE)
            printer.setCollateCopies(true);
        if (dlg.exec() != QDialog::Accepted)
            return r;
        r.resultado = DialogoAceptado;
        r.flags &= ~(PD_SELECTION | PD_PAGENUMS);
        if (printer.printRange() == QPrinter::Selection)
            r.flags |= PD_SELECTION;
        else if (printer.printRange() == QPrinter::PageRange)
            r.flags |= PD_PAGENUMS;
        r.desde = printer.fromPage();
        r.hasta = printer.toPage();
        r.minimo = dlg.minPage();
        r.maximo = dlg.maxPage();
        r.ajustes = leer(printer);
        r.nombres = nombresDe(printer.printerName());
        if (p.flags & PD_RETURNDC)
            r.hDC = nuevoDC();
        return r;
    }

    RespuestaPagina Pagina(const PeticionPagina& p) override
    {
        QPrinter printer;
        if (p.ajustes)
            aplicar(printer, *p.ajustes);
        auto mm = [&](const MargenesPagina& m) {
            return QMarginsF(milimetrosDe(m.izquierdo, p.flags), milimetrosDe(m.superior, p.flags),
                             milimetrosDe(m.derecho, p.flags), milimetrosDe(m.inferior, p.flags));
        };
        if (p.flags & PSD_MARGINS)
            printer.setPageMargins(mm(p.margenes), QPageLayout::Millimeter);
        QPageSetupDialog dlg(&printer, p.propietario);
        RespuestaPagina r;
        if (dlg.exec() != QDialog::Accepted)
            return r;
        r.resultado = DialogoAceptado;
        QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
        if (p.flags & PSD_MINMARGINS) {
            const QMarginsF minimo = mm(p.minimos);
            m = QMarginsF(std::max(m.left(), minimo.left()), std::max(m.top(), minimo.top()),
                          std::max(m.right(), minimo.right()), std::max(m.bottom(), minimo.bottom()));
        }
        r.margenes = {registroDe(m.left(), p.flags), registroDe(m.top(), p.flags),
                      registroDe(m.right(), p.flags), registroDe(m.bottom(), p.flags)};
        r.ajustes = leer(printer);
        r.nombres = nombresDe(printer.printerName());
        return r;
    }

    std::vector<PapelImpresora> Papeles(const QString& dispositivo, const QString&) override
    {
        std::vector<PapelImpresora> r;
        for (const QPageSize& s : QPrinterInfo::printerInfo(dispositivo).supportedPageSizes()) {
            const QSizeF mm = s.size(QPageSize::Millimeter);
            r.push_back(
                {s.windowsId(), int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10))});
        }
        return r;
    }
};

std::shared_ptr<DialogosComunes>& instalados()
{
    static std::shared_ptr<DialogosComunes> d;
    return d;
}

DialogosComunes& dialogos()
{
    if (!instalados())
        instalados() = std::make_shared<DialogosComunesQt>();
    return *instalados();
}

} // namespace

std::shared_ptr<DialogosComunes> InstalarDialogosComunes(std::shared_ptr<DialogosComunes> d)
{
    std::shared_ptr<DialogosComunes> previo = instalados();
    instalados() = std::move(d);
    return previo;
}

// ---------------------------------------------------------------- CDlg

CDlg::CDlg()
{
    for (int i = 0; i < 16; ++i) {
        const uint32_t gris = uint32_t(255 - 16 * i);
        customColors_[i] = gris | gris << 8 | gris << 16;
    }
    const QFont f;
    font_.Name = f.family();
    font_.Size = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
}

CDlg::~CDlg() = default;

void CDlg::empezar()
{
    canceled_ = false;
    errorExtendido_ = 0;
}

bool CDlg::terminar(long resultado, uint32_t error)
{
    if (resultado == DialogoCancelado) {
        canceled_ = true;
        if (cancelError_)
            throw ErrorDialogoCancelado();
        return false;
    }
    if (resultado == DialogoAceptado)
        return true;
    errorExtendido_ = error;
    return false;
}

bool CDlg::ShowOpen(uint32_t flags)
{
    return mostrarArchivo(false, flags);
}

bool CDlg::ShowSave(uint32_t flags)
{
    return mostrarArchivo(true, flags);
}

bool CDlg::mostrarArchivo(bool guardar, uint32_t extra)
{
    empezar();
    PeticionArchivo p;
    p.guardar = guardar;
    p.flags = flags_ | extra | OFN_NOCHANGEDIR;
    p.filtro = filter_;
    // As the call receives it: each item ended by a NUL, and the list by one more.
    p.filtro.replace(QLatin1Char('|'), QChar(0));
    p.filtro += QChar(0);
    p.filtro += QChar(0);
    p.indiceFiltro = filterIndex_;
    const bool multiple = p.flags & OFN_ALLOWMULTISELECT;
    p.largoBuffer = multiple ? BufferMultiple : (maxFileSize_ > 0 ? maxFileSize_ : BufferPorDefecto);
    // What does not fit the buffer (less its closing NUL) never reaches the dialog.
    p.archivo = nombreInicial(fileName_).left(p.largoBuffer - 1);
    p.titulo = fileTitle_.left(p.largoBuffer - 1);
    p.carpetaInicial = initDir_;
    p.tituloDialogo = dialogTitle_;
    p.extension = defaultExt_;
    p.propietario = propietario();

    const RespuestaArchivo r = dialogos().Archivo(p);
    if (r.resultado == DialogoCancelado) {
        fileName_.clear();
        fileTitle_.clear();
    }
    if (!terminar(r.resultado, r.error))
        return false;
    if (multiple) {
        // The folder and the names stay separated by NULs; only the buffer's tail goes.
        QString archivo = r.archivo;
        while (!archivo.isEmpty() && (archivo.back() == QChar(0) || archivo.back() == QLatin1Char(' ')))
            archivo.chop(1);
        fileName_ = archivo;
    } else {
        fileName_ = r.archivo.section(QChar(0), 0, 0);
    }
    fileTitle_ = r.titulo.section(QChar(0), 0, 0);
    return true;
}

bool CDlg::ShowColor(uint32_t extra)
{
    empezar();
    PeticionColor p;
    p.flags = ((flags_ | extra) & ~(CC_ENABLEHOOK | CC_ENABLETEMPLATE)) | CC_RGBINIT;
    p.color = colorReal(color_);
    // A copy: colours changed inside the dialog stay there.
    p.personalizados = customColors_;
    p.propietario = propietario();
    const RespuestaColor r = dialogos().Color(p);
    if (!terminar(r.resultado, r.error))
        return false;
    color_ = r.color;
    return true;
}

bool CDlg::ShowFont(uint32_t extra)
{
    empezar();
    PeticionFuente p;
    p.fuente.altura = -redondear(font_.Size * 20 / twipsPorPixelVertical());
    p.fuente.peso = font_.Bold ? 700 : 400;
    p.fuente.cursiva = font_.Italic;
    p.fuente.subrayado = font_.Underline;
    p.fuente.tachado = font_.Strikethrough;
    p.fuente.juegoCaracteres = 1;
    p.fuente.calidad = 6;
    p.fuente.nombre = font_.Name.left(31);
    p.puntosDecimos = redondear(font_.Size * 10);
    p.color = colorReal(color_);
    p.minimo = min_;
    p.maximo = max_;
    uint32_t f = flags_ | extra | CF_INITTOLOGFONTSTRUCT;
    if (hDC_ == 0 && (f & CF_PRINTERFONTS)) {
        p.impresora = Printer.DeviceName();
    } else if (hDC_ != 0) {
        f |= CF_PRINTERFONTS;
        p.hDC = hDC_;
        p.impresora = deviceName_;
    }
    if (!(f & CF_PRINTERFONTS))
        f |= CF_SCREENFONTS;
    if (color_ != 0)
        f |= CF_EFFECTS;
    if (min_ != 0 || max_ != 0)
        f |= CF_LIMITSIZE;
    p.flags = f;
    p.propietario = propietario();
    const RespuestaFuente r = dialogos().Fuente(p);
    if (!terminar(r.resultado, r.error))
        return false;
    font_.Bold = r.fuente.peso >= 700;
    font_.Italic = r.fuente.cursiva;
    font_.Underline = r.fuente.subrayado;
    font_.Strikethrough = r.fuente.tachado;
    font_.Name = r.fuente.nombre.section(QChar(0), 0, 0);
    font_.Size = r.puntosDecimos / 10.0;
    color_ = r.color;
    return true;
}

AjustesImpresora CDlg::ajustesActuales() const
{
    AjustesImpresora a = *ajustes_;
    a.orientacion = orientation_;
    a.papel = paperSize_;
    a.bandeja = paperBin_;
    a.calidad = printQuality_;
    a.color = colorMode_;
    a.duplex = duplex_;
    a.copias = copies_;
    a.intercalar = collate_ ? 1 : 0;
    return a;
}

void CDlg::tomarImpresora(const AjustesImpresora& a, const NombresImpresora& n)
{
    ajustes_ = a;
    nombres_ = n;
    ++devModeId_;
    orientation_ = a.orientacion;
    paperSize_ = a.papel;
    paperBin_ = a.bandeja;
    printQuality_ = a.calidad;
    colorMode_ = a.color;
    duplex_ = a.duplex;
    copies_ = std::max(1, a.copias);
    collate_ = a.intercalar != 0;
    driverName_ = n.controlador;
    deviceName_ = n.dispositivo;
    port_ = n.puerto;
    // The driver's own paper list first, narrow side as the width; the settings' size otherwise.
    anchoPapel_ = a.anchoPapel;
    altoPapel_ = a.largoPapel;
    for (const PapelImpresora& p : dialogos().Papeles(n.dispositivo, n.puerto)) {
        if (p.codigo == paperSize_) {
            anchoPapel_ = std::min(p.ancho, p.alto);
            altoPapel_ = std::max(p.ancho, p.alto);
            break;
        }
    }
    elegidos_ = true;
}

bool CDlg::ShowPrinter(uint32_t extra)
{
    empezar();
    PeticionImpresora p;
    p.flags = ((flags_ | extra) & ~0xF000u) | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
    if (p.flags & PD_RETURNDEFAULT) {
        ajustes_.reset();
        nombres_.reset();
        elegidos_ = false;
    } else if (ajustes_) {
        p.ajustes = ajustesActuales();
        p.nombres = nombres_;
    }
    p.desde = fromPage_;
    p.hasta = toPage_;
    p.minimo = min_;
    p.maximo = max_;
    p.copias = copies_;
    p.propietario = propietario();
    const RespuestaImpresora r = dialogos().Impresora(p);
    if (!terminar(r.resultado, r.error))
        return false;
    flags_ = (flags_ & ~(PD_SELECTION | PD_PAGENUMS)) | (r.flags & (PD_SELECTION | PD_PAGENUMS));
    fromPage_ = r.desde;
    toPage_ = r.hasta;
    min_ = r.minimo;
    max_ = r.maximo;
    hDC_ = r.hDC;
    tomarImpresora(r.ajustes, r.nombres);
    return true;
}

bool CDlg::ShowPageSetup(uint32_t extra)
{
    empezar();
    // The call works in millimetres; the caller's unit comes back at the end, whatever happens.
    struct Unidades {
        CDlg* d;
        int32_t antes;
        ~Unidades() { d->Units(antes); }
    } unidades{this, units_};
    Units(UnidadMilimetros);

    int32_t paraUsuario = unitsForUser_;
    if (paraUsuario == 0)
        paraUsuario = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? UnidadPulgadas
                                                                                         : UnidadMilimetros;
    PeticionPagina p;
    p.flags = (flags_ | extra) & ~0x4A000u;
    p.flags |= paraUsuario == UnidadPulgadas ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS;
    p.flags |= PSD_MARGINS;
    if (std::any_of(minimos_.begin(), minimos_.end(), [](float m) { return m != 0; }))
        p.flags |= PSD_MINMARGINS;
    auto registro = [&](const std::array<float, 4>& m) {
        return MargenesPagina{registroDe(m[Izquierdo], p.flags), registroDe(m[Superior], p.flags),
                              registroDe(m[Derecho], p.flags), registroDe(m[Inferior], p.flags)};
    };
    p.margenes = registro(margenes_);
    p.minimos = registro(minimos_);
    if (ajustes_) {
        p.ajustes = ajustesActuales();
        p.nombres = nombres_;
    }
    p.propietario = propietario();
    const RespuestaPagina r = dialogos().Pagina(p);
    if (!terminar(r.resultado, r.error))
        return false;
    margenes_[Izquierdo] = float(milimetrosDe(r.margenes.izquierdo, p.flags));
    margenes_[Superior] = float(milimetrosDe(r.margenes.superior, p.flags));
    margenes_[Derecho] = float(milimetrosDe(r.margenes.derecho, p.flags));
    margenes_[Inferior] = float(milimetrosDe(r.margenes.inferior, p.flags));
    tomarImpresora(r.ajustes, r.nombres);
    return true;
}

bool CDlg::ShowHelp()
{
    // There is no help system to call: HelpFile and HelpCommand stay stored only.
    return false;
}

void CDlg::Action(short accion)
{
    switch (accion) {
    case 1:
        ShowOpen();
        break;
    case 2:
        ShowSave();
        break;
    case 5:
        ShowPrinter();
        break;
    case 6:
        ShowHelp();
        break;
    default:
        break;
    }
}

uint32_t CDlg::CustomColors(int indice) const
{
    if (indice < 0 || indice >= int(customColors_.size()))
        throw std::out_of_range("CustomColors: el índice va de 0 a 15");
    return customColors_[indice];
}

void CDlg::CustomColors(int indice, uint32_t color)
{
    if (indice >= 0 && indice < int(customColors_.size()))
        customColors_[indice] = color;
}

int32_t CDlg::FontSize() const
{
    return int32_t(std::nearbyint(font_.Size));
}

void CDlg::Min(int32_t v)
{
    min_ = v;
    if (max_ < v)
        max_ = v;
}

void CDlg::Max(int32_t v)
{
    max_ = v;
    if (min_ > v)
        min_ = v;
}

void CDlg::asegurarImpresora()
{
    if (ambientUserMode_ && !ajustes_)
        ShowPrinter(PD_RETURNDEFAULT | PD_RETURNDC);
}

void CDlg::fijarPropiedad(int32_t& propiedad, int32_t v)
{
    if (ambientUserMode_) {
        asegurarImpresora();
        if (v == 0)
            return;
    }
    propiedad = v;
}

int32_t CDlg::Orientation()
{
    asegurarImpresora();
    return orientation_;
}
void CDlg::Orientation(int32_t v)
{
    fijarPropiedad(orientation_, v);
}
int32_t CDlg::PaperSize()
{
    asegurarImpresora();
    return paperSize_;
}
void CDlg::PaperSize(int32_t v)
{
    fijarPropiedad(paperSize_, v);
}
int32_t CDlg::PaperBin()
{
    asegurarImpresora();
    return paperBin_;
}
void CDlg::PaperBin(int32_t v)
{
    fijarPropiedad(paperBin_, v);
}
int32_t CDlg::PrintQuality()
{
    asegurarImpresora();
    return printQuality_;
}
void CDlg::PrintQuality(int32_t v)
{
    fijarPropiedad(printQuality_, v);
}
int32_t CDlg::ColorMode()
{
    asegurarImpresora();
    return colorMode_;
}
void CDlg::ColorMode(int32_t v)
{
    fijarPropiedad(colorMode_, v);
}
int32_t CDlg::Duplex()
{
    asegurarImpresora();
    return duplex_;
}
void CDlg::Duplex(int32_t v)
{
    fijarPropiedad(duplex_, v);
}
QString CDlg::DriverName()
{
    asegurarImpresora();
    return driverName_;
}
QString CDlg::DeviceName()
{
    asegurarImpresora();
    return deviceName_;
}
QString CDlg::Port()
{
    asegurarImpresora();
    return port_;
}

float CDlg::papelEnUnidades(int decimasMm) const
{
    return units_ == UnidadPulgadas ? decimasMm / 254.0f : decimasMm / 10.0f;
}

float CDlg::PaperWidth()
{
    asegurarImpresora();
    return papelEnUnidades(anchoPapel_);
}

float CDlg::PaperHeight()
{
    asegurarImpresora();
    return papelEnUnidades(altoPapel_);
}

void CDlg::fijarMargen(Lado lado, float v)
{
    if (ambientUserMode_)
        asegurarImpresora();
    margenes_[lado] = std::max(v, minimos_[lado]);
}

void CDlg::fijarMinimo(Lado lado, float v)
{
    minimos_[lado] = v;
    if (margenes_[lado] < v)
        margenes_[lado] = v;
}

void CDlg::Units(int32_t v)
{
    if ((v != UnidadPulgadas && v != UnidadMilimetros) || v == units_)
        return;
    auto convertir = [v](float m) {
        return v == UnidadPulgadas ? m / MilimetrosPorPulgada : m * MilimetrosPorPulgada;
    };
    for (float& m : margenes_)
        m = convertir(m);
    for (float& m : minimos_)
        m = convertir(m);
    units_ = v;
}

void CDlg::UnitsForUser(int32_t v)
{
    if (v == 0 || v == UnidadPulgadas || v == UnidadMilimetros)
        unitsForUser_ = v;
}

} // namespace tramonta
