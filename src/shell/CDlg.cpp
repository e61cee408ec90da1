/*
 * Runs the common dialogs for an object whose properties stay between calls. Each Show operation
 * that has a dialog clears the previous outcome in empezar, builds a request from the fields,
 * hands it to Dialogos and lets terminar judge the answer; results are copied back after an
 * acceptance, though a cancelled file dialog also empties the name and title. The printer and
 * page-setup dialogs share one set of held settings, which ajustesActuales combines with the
 * edited properties and tomarImpresora replaces. Printer properties load the default printer
 * through asegurarImpresora when nothing is held yet in user mode. Margins are stored in the
 * current unit, so Units converts them whenever it changes.
 */
#include "shell/CDlg.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/dialogs/Dialogos.h"
#include "platform/printing/Impresora.h"

namespace tramonta
{

namespace
{

constexpr int BufferMultiple = 100000;
// Used for a single-file dialog when MaxFileSize is zero or negative.
constexpr int BufferPorDefecto = 255;
constexpr uint32_t ColorDelSistema = 0x80000000u;
constexpr float MilimetrosPorPulgada = 25.4f;

// Red goes in the lowest byte, the reverse of the usual RRGGBB: red 0x12, green 0x34 and blue 0x56
// give 0x00563412.
uint32_t aBgr(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// A system colour (top bit set, index in the lowest byte) as the desktop shows it now.
uint32_t colorReal(uint32_t color)
{
    if (!(color & ColorDelSistema))
        return color;
    const QPalette p = QApplication::palette();
    auto rol = [&](QPalette::ColorRole r) { return aBgr(p.color(QPalette::Active, r)); };
    // Only the lowest byte selects the entry: 0x8000000F is index 15, the button face. An index
    // without a case, such as 25, comes out as black.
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
    // One replacement pass can leave pairs behind: four slashes become two, and only the second
    // pass makes them one.
    while (nombre.contains(QLatin1String("//")))
        nombre.replace(QLatin1String("//"), QLatin1String("/"));
    while (nombre.contains(QLatin1String("\\\\")))
        nombre.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    for (QChar c : QStringLiteral(":?*\"><|")) {
        // The search starts at the first backslash, so a drive's colon does not trigger a removal
        // by itself: "C:\a?.txt" becomes "C:\a.txt". Without a backslash, only a name that ends in
        // the character triggers it.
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
    // With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// The screen's twips per vertical pixel, a whole number as the old runtime gave it (15 at 96 dpi).
int twipsPorPixelVertical()
{
    const QScreen* s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const double ppp = s ? s->logicalDotsPerInchY() : 96.0;
    // An inch has 1440 twips, so 120 dpi gives 12 and 144 dpi gives 10. The floor of 1 keeps
    // ShowFont from dividing by zero.
    return std::max(1, int(std::lround(1440.0 / ppp)));
}

// Null when no window of the application is active; the request then carries no owner.
QWidget* propietario()
{
    return QApplication::activeWindow();
}

} // namespace

// ---------------------------------------------------------------- CDlg

CDlg::CDlg()
{
    // Sixteen greys from white downwards in steps of 16: 0xFFFFFF, 0xEFEFEF, and so on to
    // 0x0F0F0F.
    for (int i = 0; i < 16; ++i) {
        const uint32_t gris = uint32_t(255 - 16 * i);
        customColors_[i] = gris | gris << 8 | gris << 16;
    }
    const QFont f;
    font_.Name = f.family();
    // Qt reports a negative point size for a font defined in pixels, hence the fallback.
    font_.Size = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
}

CDlg::~CDlg() = default;

// Every dialog call starts here, so Canceled and ErrorExtendido describe the latest call only.
// That includes the silent one made by asegurarImpresora.
void CDlg::empezar()
{
    canceled_ = false;
    errorExtendido_ = 0;
}

// True only for an accepted dialog, which is the caller's signal to copy the results back. A
// cancel leaves the extended error at the 0 set by empezar; any result other than accept or cancel
// counts as a failure and stores its error.
bool CDlg::terminar(long resultado, uint32_t error)
{
    if (resultado == DialogoCancelado) {
        // Set before the throw, so that a handler can still read Canceled as true.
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
    using namespace cdlg;
    empezar();
    PeticionArchivo p;
    p.guardar = guardar;
    p.flags = flags_ | extra | OFN_NOCHANGEDIR;
    // "Text|*.txt" is sent as "Text", NUL, "*.txt", NUL, NUL.
    p.filtro = filter_;
    // As the call receives it: each item ended by a NUL, and the list by one more.
    p.filtro.replace(QLatin1Char('|'), QChar(0));
    p.filtro += QChar(0);
    p.filtro += QChar(0);
    p.indiceFiltro = filterIndex_;
    const bool multiple = p.flags & OFN_ALLOWMULTISELECT;
    // A multiple selection ignores MaxFileSize, because the folder and all the names have to share
    // this one buffer.
    p.largoBuffer = multiple ? BufferMultiple : (maxFileSize_ > 0 ? maxFileSize_ : BufferPorDefecto);
    // What does not fit the buffer (less its closing NUL) never reaches the dialog.
    p.archivo = nombreInicial(fileName_).left(p.largoBuffer - 1);
    p.titulo = fileTitle_.left(p.largoBuffer - 1);
    p.carpetaInicial = initDir_;
    p.tituloDialogo = dialogTitle_;
    p.extension = defaultExt_;
    p.propietario = propietario();

    const RespuestaArchivo r = Dialogos::Archivo(p);
    // The names are cleared before terminar because it may throw. A failed dialog, unlike a
    // cancelled one, leaves them as they were.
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
        // Only the text before the first NUL is the name; the rest is buffer filler.
        fileName_ = r.archivo.section(QChar(0), 0, 0);
    }
    fileTitle_ = r.titulo.section(QChar(0), 0, 0);
    return true;
}

bool CDlg::ShowColor(uint32_t extra)
{
    using namespace cdlg;
    empezar();
    PeticionColor p;
    // Hooks and templates are masked out even if the caller asked for them, as the request carries
    // neither. CC_RGBINIT makes the dialog start from p.color.
    p.flags = ((flags_ | extra) & ~(CC_ENABLEHOOK | CC_ENABLETEMPLATE)) | CC_RGBINIT;
    // The translated colour goes only into the request: a cancel keeps a system colour in Color,
    // while an acceptance replaces it with the dialog's plain value.
    p.color = colorReal(color_);
    // A copy: colours changed inside the dialog stay there.
    p.personalizados = customColors_;
    p.propietario = propietario();
    const RespuestaColor r = Dialogos::Color(p);
    if (!terminar(r.resultado, r.error))
        return false;
    color_ = r.color;
    return true;
}

bool CDlg::ShowFont(uint32_t extra)
{
    using namespace cdlg;
    empezar();
    PeticionFuente p;
    // Points become twips and then pixels: 8.25 points are 165 twips, which at 15 per pixel give
    // -11. By the Windows font convention, a negative height measures the characters rather than
    // the whole cell.
    p.fuente.altura = -redondear(font_.Size * 20 / twipsPorPixelVertical());
    p.fuente.peso = font_.Bold ? 700 : 400;
    p.fuente.cursiva = font_.Italic;
    p.fuente.subrayado = font_.Underline;
    p.fuente.tachado = font_.Strikethrough;
    p.fuente.juegoCaracteres = 1;
    p.fuente.calidad = 6;
    // A Windows font record holds 32 characters for the name, the closing NUL included.
    p.fuente.nombre = font_.Name.left(31);
    p.puntosDecimos = redondear(font_.Size * 10);
    p.color = colorReal(color_);
    p.minimo = min_;
    p.maximo = max_;
    uint32_t f = flags_ | extra | CF_INITTOLOGFONTSTRUCT;
    // A device context takes precedence: it forces printer fonts and names the held printer.
    // Without one, printer fonts appear only on request and come from the current Printer; if
    // neither applies, the screen fonts are listed.
    if (hDC_ == 0 && (f & CF_PRINTERFONTS)) {
        p.impresora = Printer.DeviceName();
    } else if (hDC_ != 0) {
        f |= CF_PRINTERFONTS;
        p.hDC = hDC_;
        p.impresora = deviceName_;
    }
    if (!(f & CF_PRINTERFONTS))
        f |= CF_SCREENFONTS;
    // The test uses the stored value, not the translated one, so a system colour that resolves to
    // black still turns the effects on.
    if (color_ != 0)
        f |= CF_EFFECTS;
    // Min and Max are point sizes here but page limits in ShowPrinter, which rewrites them when
    // accepted. Set them again when switching from one dialog to the other.
    if (min_ != 0 || max_ != 0)
        f |= CF_LIMITSIZE;
    p.flags = f;
    p.propietario = propietario();
    const RespuestaFuente r = Dialogos::Fuente(p);
    if (!terminar(r.resultado, r.error))
        return false;
    // The weight is reduced to a yes or no: 600 reads back as not bold.
    font_.Bold = r.fuente.peso >= 700;
    font_.Italic = r.fuente.cursiva;
    font_.Underline = r.fuente.subrayado;
    font_.Strikethrough = r.fuente.tachado;
    font_.Name = r.fuente.nombre.section(QChar(0), 0, 0);
    font_.Size = r.puntosDecimos / 10.0;
    color_ = r.color;
    return true;
}

// Needs held settings, since it dereferences ajustes_; both callers test that first. Starting from
// a copy keeps the values that have no property here, such as the paper's dimensions.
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
    // A new identity for each set of settings lets a caller of DevModePtr notice the change.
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
    // Relies on paperSize_ having been set above. An entry of 2970 by 2100 gives width 2100 and
    // height 2970, whatever the orientation.
    for (const PapelImpresora& p : Dialogos::Papeles(n.dispositivo, n.puerto)) {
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
    using namespace cdlg;
    empezar();
    PeticionImpresora p;
    p.flags = ((flags_ | extra) & ~0xF000u) | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
    // Asking for the default drops the held settings first, so the request goes out without any.
    // If that call then fails, nothing is held and the next use of a printer property tries again.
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
    p.instaladas = ImpresorasInstaladas();
    p.actual = Printer.DeviceName();
    p.propietario = propietario();
    const RespuestaImpresora r = Dialogos::Impresora(p);
    if (!terminar(r.resultado, r.error))
        return false;
    // Only the two page-range bits come back from the dialog; the caller's other flags stay as
    // they were set.
    flags_ = (flags_ & ~(PD_SELECTION | PD_PAGENUMS)) | (r.flags & (PD_SELECTION | PD_PAGENUMS));
    fromPage_ = r.desde;
    toPage_ = r.hasta;
    min_ = r.minimo;
    max_ = r.maximo;
    hDC_ = r.hDC;
    // Copies and Collate are taken from the settings record in here, in line with the
    // PD_USEDEVMODECOPIESANDCOLLATE flag sent above.
    tomarImpresora(r.ajustes, r.nombres);
    return true;
}

bool CDlg::ShowPageSetup(uint32_t extra)
{
    using namespace cdlg;
    empezar();
    // The call works in millimetres; the caller's unit comes back at the end, whatever happens.
    struct Unidades {
        CDlg* d;
        int32_t antes;
        ~Unidades() { d->Units(antes); }
    } unidades{this, units_};
    Units(UnidadMilimetros);

    int32_t paraUsuario = unitsForUser_;
    // Only the US system selects inches; every other regional setting, the UK one included, gets
    // millimetres.
    if (paraUsuario == 0)
        paraUsuario = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? UnidadPulgadas
                                                                                         : UnidadMilimetros;
    PeticionPagina p;
    p.flags = (flags_ | extra) & ~0x4A000u;
    p.flags |= paraUsuario == UnidadPulgadas ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS;
    p.flags |= PSD_MARGINS;
    if (std::any_of(minimos_.begin(), minimos_.end(), [](float m) { return m != 0; }))
        p.flags |= PSD_MINMARGINS;
    // The record takes left, top, right, bottom, while Lado orders them left, right, top, bottom,
    // so the sides are picked by name. The flags are captured by reference and must already hold
    // the unit.
    auto registro = [&](const std::array<float, 4>& m) {
        return MargenesPagina{
            RegistroDeMilimetros(m[Izquierdo], p.flags), RegistroDeMilimetros(m[Superior], p.flags),
            RegistroDeMilimetros(m[Derecho], p.flags), RegistroDeMilimetros(m[Inferior], p.flags)};
    };
    p.margenes = registro(margenes_);
    p.minimos = registro(minimos_);
    if (ajustes_) {
        p.ajustes = ajustesActuales();
        p.nombres = nombres_;
    }
    p.propietario = propietario();
    const RespuestaPagina r = Dialogos::Pagina(p);
    if (!terminar(r.resultado, r.error))
        return false;
    // Stored as millimetres because units_ still says so; the guard turns them into the caller's
    // unit on the way out.
    margenes_[Izquierdo] = float(MilimetrosDeRegistro(r.margenes.izquierdo, p.flags));
    margenes_[Superior] = float(MilimetrosDeRegistro(r.margenes.superior, p.flags));
    margenes_[Derecho] = float(MilimetrosDeRegistro(r.margenes.derecho, p.flags));
    margenes_[Inferior] = float(MilimetrosDeRegistro(r.margenes.inferior, p.flags));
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
    // The results are dropped here: the caller learns the outcome from Canceled and
    // ErrorExtendido, or from the exception when CancelError is set.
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
    // Whole points only, so 8.25 reads as 8; Font gives the exact size.
    return int32_t(std::nearbyint(font_.Size));
}

void CDlg::Min(int32_t v)
{
    min_ = v;
    // Keeps the range from inverting: with 1 to 10, setting Min to 20 gives 20 to 20.
    if (max_ < v)
        max_ = v;
}

void CDlg::Max(int32_t v)
{
    max_ = v;
    if (min_ > v)
        min_ = v;
}

// Does nothing once settings are held. Otherwise it runs a full ShowPrinter, so merely reading a
// property may also rewrite Copies, Collate, hDC, the page range, Min and Max, and may throw if
// the call is cancelled with CancelError set.
void CDlg::asegurarImpresora()
{
    using namespace cdlg;
    if (ambientUserMode_ && !ajustes_)
        ShowPrinter(PD_RETURNDEFAULT | PD_RETURNDC);
}

void CDlg::fijarPropiedad(int32_t& propiedad, int32_t v)
{
    if (ambientUserMode_) {
        // Must come before the assignment: loading the defaults fills these same fields and would
        // overwrite v. The new value then reaches the next printer or page-setup dialog through
        // ajustesActuales.
        asegurarImpresora();
        if (v == 0)
            return;
    }
    propiedad = v;
}

int32_t CDlg::Orientation()
{
    // Loading first means the answer is the printer's value rather than the initial 0; the getters
    // below follow the same order.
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
// The driver, device and port names have no setter: they change only when tomarImpresora accepts a
// printer.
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
    // 2100 tenths of a millimetre give 210 mm, or about 8.27 inches.
    return units_ == UnidadPulgadas ? decimasMm / 254.0f : decimasMm / 10.0f;
}

// The size belongs to the last printer taken; writing PaperSize or Orientation does not alter it.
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
    // A margin below its minimum is raised without notice: 5 against a minimum of 10 stores 10.
    margenes_[lado] = std::max(v, minimos_[lado]);
}

void CDlg::fijarMinimo(Lado lado, float v)
{
    minimos_[lado] = v;
    // Raising the minimum pulls the margin up with it, but lowering it later does not bring the
    // margin back down.
    if (margenes_[lado] < v)
        margenes_[lado] = v;
}

void CDlg::Units(int32_t v)
{
    // Stopping on the same unit is essential, as the conversion below assumes the margins are in
    // the other one: 20 mm become about 0.787 inches, and a second pass would shrink them again.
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
    // A 0 is stored as it is and resolved only when ShowPageSetup runs, so the regional setting is
    // read afresh at each call.
    if (v == 0 || v == UnidadPulgadas || v == UnidadMilimetros)
        unitsForUser_ = v;
}

} // namespace tramonta
