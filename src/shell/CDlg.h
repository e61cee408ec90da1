#pragma once
// The common dialogs (open and save file, colour, font, printer, page setup) behind one object with
// properties, in the manner of a common-dialog control: the caller sets properties, calls a Show
// operation and reads the properties back. It holds the chosen printer's settings between calls, so
// that orientation, paper and the other printer properties can be read and changed without a dialog.
//
// The dialogs themselves are reached through DialogosComunes, whose records carry what the Windows
// calls took and gave (flags, NUL-separated filters, buffer sizes, font height in pixels, margins in
// thousandths of an inch or hundredths of a millimetre); the Qt implementation shows QFileDialog,
// QColorDialog, QFontDialog, QPrintDialog and QPageSetupDialog, and tests install their own.
//
// Colours are 32-bit values with red in the lowest byte, then green, then blue (0x00BBGGRR); a value
// with the top bit set names a system colour (its lowest byte the index), which the colour and font
// dialogs first turn into red, green and blue.
//
// The help call (ShowHelp, Action 6) has no counterpart on this system: it shows nothing.
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QWidget;

namespace tramonta
{

// Flags of the dialogs, as the Windows calls define them.
namespace cdlg
{
// File dialogs.
inline constexpr uint32_t OFN_READONLY = 0x1;
inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr uint32_t OFN_NOCHANGEDIR = 0x8;
inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr uint32_t OFN_CREATEPROMPT = 0x2000;
// Colour dialog.
inline constexpr uint32_t CC_RGBINIT = 0x1;
inline constexpr uint32_t CC_FULLOPEN = 0x2;
inline constexpr uint32_t CC_PREVENTFULLOPEN = 0x4;
inline constexpr uint32_t CC_ENABLEHOOK = 0x10;
inline constexpr uint32_t CC_ENABLETEMPLATE = 0x20;
// Font dialog.
inline constexpr uint32_t CF_SCREENFONTS = 0x1;
inline constexpr uint32_t CF_PRINTERFONTS = 0x2;
inline constexpr uint32_t CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr uint32_t CF_EFFECTS = 0x100;
inline constexpr uint32_t CF_LIMITSIZE = 0x2000;
inline constexpr uint32_t CF_FIXEDPITCHONLY = 0x4000;
inline constexpr uint32_t CF_SCALABLEONLY = 0x20000;
inline constexpr uint32_t CF_TTONLY = 0x40000;
// Printer dialog.
inline constexpr uint32_t PD_SELECTION = 0x1;
inline constexpr uint32_t PD_PAGENUMS = 0x2;
inline constexpr uint32_t PD_NOSELECTION = 0x4;
inline constexpr uint32_t PD_NOPAGENUMS = 0x8;
inline constexpr uint32_t PD_COLLATE = 0x10;
inline constexpr uint32_t PD_PRINTTOFILE = 0x20;
inline constexpr uint32_t PD_RETURNDC = 0x100;
inline constexpr uint32_t PD_RETURNDEFAULT = 0x400;
inline constexpr uint32_t PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
inline constexpr uint32_t PD_DISABLEPRINTTOFILE = 0x80000;
inline constexpr uint32_t PD_HIDEPRINTTOFILE = 0x100000;
// Page-setup dialog.
inline constexpr uint32_t PSD_MINMARGINS = 0x1;
inline constexpr uint32_t PSD_MARGINS = 0x2;
inline constexpr uint32_t PSD_INTHOUSANDTHSOFINCHES = 0x4;
inline constexpr uint32_t PSD_INHUNDREDTHSOFMILLIMETERS = 0x8;
inline constexpr uint32_t PSD_DISABLEMARGINS = 0x10;
inline constexpr uint32_t PSD_DISABLEPRINTER = 0x20;
inline constexpr uint32_t PSD_DISABLEORIENTATION = 0x100;
inline constexpr uint32_t PSD_DISABLEPAPER = 0x200;
// Extended errors.
inline constexpr uint32_t CDERR_GENERALCODES = 0x0;
inline constexpr uint32_t PDERR_NODEFAULTPRN = 0x1008;
inline constexpr uint32_t PDERR_PRINTERNOTFOUND = 0x100B;
} // namespace cdlg

// The answer of a dialog: 0 cancelled, 1 accepted, anything else failed (see the extended error).
inline constexpr long DialogoCancelado = 0;
inline constexpr long DialogoAceptado = 1;
inline constexpr long DialogoFallido = 2;

// The printer driver's settings of one printer (orientation 1 portrait / 2 landscape; paper by its
// Windows paper code; paper source by its bin code; quality negative = draft..high or dots per
// inch; colour 1 mono / 2 colour; duplex 1 simplex / 2 long edge / 3 short edge; paper size in
// tenths of a millimetre).
struct AjustesImpresora {
    QString dispositivo;
    int orientacion = 0;
    int papel = 0;
    int bandeja = 0;
    int calidad = 0;
    int color = 0;
    int duplex = 0;
    int copias = 1;
    int intercalar = 0;
    int anchoPapel = 0;
    int largoPapel = 0;
    bool operator==(const AjustesImpresora&) const = default;
};

// Driver, device and port of a printer.
struct NombresImpresora {
    QString controlador;
    QString dispositivo;
    QString puerto;
    bool operator==(const NombresImpresora&) const = default;
};

struct PeticionArchivo {
    bool guardar = false;
    uint32_t flags = 0;
    QString filtro; // descriptions and patterns, each ended by a NUL, the list by one more NUL
    int indiceFiltro = 0;
    QString archivo; // initial name, already cut to fit the buffer
    QString titulo;  // initial title, the same way
    int largoBuffer = 0;
    QString carpetaInicial;
    QString tituloDialogo;
    QString extension;
    QWidget* propietario = nullptr;
};
struct RespuestaArchivo {
    long resultado = DialogoCancelado;
    uint32_t error = 0;
    // One file: its full path. Several (multi-select): the folder, then each name, NUL-separated.
    QString archivo;
    QString titulo; // the name without its folder
};

struct PeticionColor {
    uint32_t flags = 0;
    uint32_t color = 0;
    std::array<uint32_t, 16> personalizados{};
    QWidget* propietario = nullptr;
};
struct RespuestaColor {
    long resultado = DialogoCancelado;
    uint32_t error = 0;
    uint32_t color = 0;
};

// The font record of the Windows call.
struct FuenteLogica {
    int altura = 0; // pixels; negative = character height
    int peso = 400;
    bool cursiva = false;
    bool subrayado = false;
    bool tachado = false;
    int juegoCaracteres = 1;
    int calidad = 6;
    QString nombre; // at most 31 characters
    bool operator==(const FuenteLogica&) const = default;
};
struct PeticionFuente {
    uint32_t flags = 0;
    FuenteLogica fuente;
    int puntosDecimos = 0; // size in tenths of a point
    uint32_t color = 0;
    int minimo = 0;
    int maximo = 0;
    uint32_t hDC = 0;
    QString impresora; // the printer whose fonts are offered, with CF_PRINTERFONTS
    QWidget* propietario = nullptr;
};
struct RespuestaFuente {
    long resultado = DialogoCancelado;
    uint32_t error = 0;
    FuenteLogica fuente;
    int puntosDecimos = 0;
    uint32_t color = 0;
};

struct PeticionImpresora {
    uint32_t flags = 0;
    int desde = 0;
    int hasta = 0;
    int minimo = 0;
    int maximo = 0;
    int copias = 1;
    std::optional<AjustesImpresora> ajustes;
    std::optional<NombresImpresora> nombres;
    QWidget* propietario = nullptr;
};
struct RespuestaImpresora {
    long resultado = DialogoCancelado;
    uint32_t error = 0;
    uint32_t flags = 0;
    int desde = 0;
    int hasta = 0;
    int minimo = 0;
    int maximo = 0;
    uint32_t hDC = 0;
    AjustesImpresora ajustes;
    NombresImpresora nombres;
};

// Margins of the page-setup record, whole numbers in the unit of its flags.
struct MargenesPagina {
    int izquierdo = 0;
    int superior = 0;
    int derecho = 0;
    int inferior = 0;
    bool operator==(const MargenesPagina&) const = default;
};
struct PeticionPagina {
    uint32_t flags = 0;
    MargenesPagina margenes;
    MargenesPagina minimos;
    std::optional<AjustesImpresora> ajustes;
    std::optional<NombresImpresora> nombres;
    QWidget* propietario = nullptr;
};
struct RespuestaPagina {
    long resultado = DialogoCancelado;
    uint32_t error = 0;
    MargenesPagina margenes;
    AjustesImpresora ajustes;
    NombresImpresora nombres;
};

// One paper the driver offers: its code and its size in tenths of a millimetre.
struct PapelImpresora {
    int codigo = 0;
    int ancho = 0;
    int alto = 0;
};

// The dialogs and the printer driver's paper list.
class DialogosComunes
{
public:
    virtual ~DialogosComunes() = default;
    virtual RespuestaArchivo Archivo(const PeticionArchivo& peticion) = 0;
    virtual RespuestaColor Color(const PeticionColor& peticion) = 0;
    virtual RespuestaFuente Fuente(const PeticionFuente& peticion) = 0;
    // With PD_RETURNDEFAULT no dialog is shown: the default printer's settings come back.
    virtual RespuestaImpresora Impresora(const PeticionImpresora& peticion) = 0;
    virtual RespuestaPagina Pagina(const PeticionPagina& peticion) = 0;
    virtual std::vector<PapelImpresora> Papeles(const QString& dispositivo, const QString& puerto) = 0;
};

// Replaces the dialogs (tests); null restores the Qt ones. Answers the previous implementation.
std::shared_ptr<DialogosComunes> InstalarDialogosComunes(std::shared_ptr<DialogosComunes> dialogos);

// Raised by a cancelled dialog when CancelError is set.
class ErrorDialogoCancelado : public std::runtime_error
{
public:
    ErrorDialogoCancelado() : std::runtime_error("Cancel Pressed") {}
    static constexpr int Numero = 32755;
    int numero() const { return Numero; }
    QString origen() const { return QStringLiteral("Cancel Pressed"); }
};

// The font of ShowFont.
struct FuenteDialogo {
    QString Name;
    double Size = 0; // points
    bool Bold = false;
    bool Italic = false;
    bool Strikethrough = false;
    bool Underline = false;
    int Weight = 400;
    int Charset = 0;
    bool operator==(const FuenteDialogo&) const = default;
};

class CDlg
{
public:
    CDlg();
    ~CDlg();
    CDlg(const CDlg&) = delete;
    CDlg& operator=(const CDlg&) = delete;

    // ------------------------------------------------------------------ operations
    // Each adds `flags` to Flags for its call. False when cancelled or failed; a cancel throws
    // ErrorDialogoCancelado when CancelError is set.
    bool ShowOpen(uint32_t flags = 0);
    bool ShowSave(uint32_t flags = 0);
    bool ShowColor(uint32_t flags = 0);
    bool ShowFont(uint32_t flags = 0);
    bool ShowPrinter(uint32_t flags = 0);
    bool ShowPageSetup(uint32_t flags = 0);
    // No help system here: nothing is shown and the answer is false.
    bool ShowHelp();

    // 1 ShowOpen, 2 ShowSave, 5 ShowPrinter, 6 ShowHelp; any other value does nothing.
    void Action(short accion);

    // ------------------------------------------------------------------ file dialogs
    QString FileName() const { return fileName_; }
    void FileName(const QString& v) { fileName_ = v; }
    QString FileTitle() const { return fileTitle_; }
    void FileTitle(const QString& v) { fileTitle_ = v; }
    QString Filter() const { return filter_; }
    void Filter(const QString& v) { filter_ = v; }
    short FilterIndex() const { return filterIndex_; }
    void FilterIndex(short v) { filterIndex_ = v; }
    QString DefaultExt() const { return defaultExt_; }
    void DefaultExt(const QString& v) { defaultExt_ = v; }
    QString DialogTitle() const { return dialogTitle_; }
    void DialogTitle(const QString& v) { dialogTitle_ = v; }
    QString InitDir() const { return initDir_; }
    void InitDir(const QString& v) { initDir_ = v.trimmed(); }
    int32_t MaxFileSize() const { return maxFileSize_; }
    void MaxFileSize(int32_t v) { maxFileSize_ = v; }
    QString FolderName() const { return fileName_; }
    void FolderName(const QString& v) { fileName_ = v; }
    QString FolderTitle() const { return fileTitle_; }
    void FolderTitle(const QString& v) { fileTitle_ = v; }
    QString RootFolder() const { return rootFolder_; }
    void RootFolder(const QString& v) { rootFolder_ = v.trimmed(); }
    QString DialogHeader() const { return dialogHeader_; }
    void DialogHeader(const QString& v) { dialogHeader_ = v; }

    // ------------------------------------------------------------------ common
    uint32_t Flags() const { return flags_; }
    void Flags(uint32_t v) { flags_ = v; }
    bool CancelError() const { return cancelError_; }
    void CancelError(bool v) { cancelError_ = v; }
    bool Canceled() const { return canceled_; }
    // The extended error of the last dialog that failed (0 after a success or a cancel).
    uint32_t ErrorExtendido() const { return errorExtendido_; }

    // ------------------------------------------------------------------ colour
    uint32_t Color() const { return color_; }
    void Color(uint32_t v) { color_ = v; }
    // Index 0 to 15; writing another index is ignored, reading one throws std::out_of_range.
    uint32_t CustomColors(int indice) const;
    void CustomColors(int indice, uint32_t color);
    bool AutoSaveCustomColors() const { return autoSaveCustomColors_; }
    void AutoSaveCustomColors(bool v) { autoSaveCustomColors_ = v; }

    // ------------------------------------------------------------------ font
    FuenteDialogo Font() const { return font_; }
    void Font(const FuenteDialogo& f) { font_ = f; }
    QString FontName() const { return font_.Name; }
    void FontName(const QString& v) { font_.Name = v; }
    int32_t FontSize() const;
    void FontSize(int32_t v) { font_.Size = v; }
    bool FontBold() const { return font_.Bold; }
    void FontBold(bool v) { font_.Bold = v; }
    bool FontItalic() const { return font_.Italic; }
    void FontItalic(bool v) { font_.Italic = v; }
    bool FontStrikeThru() const { return font_.Strikethrough; }
    void FontStrikeThru(bool v) { font_.Strikethrough = v; }
    bool FontUnderLine() const { return font_.Underline; }
    void FontUnderLine(bool v) { font_.Underline = v; }

    // ------------------------------------------------------------------ ranges
    // Max below Min lowers Min to it; Min above Max raises Max to it.
    int32_t Min() const { return min_; }
    void Min(int32_t v);
    int32_t Max() const { return max_; }
    void Max(int32_t v);
    int32_t FromPage() const { return fromPage_; }
    void FromPage(int32_t v) { fromPage_ = v; }
    int32_t ToPage() const { return toPage_; }
    void ToPage(int32_t v) { toPage_ = v; }
    int32_t Copies() const { return copies_; }
    void Copies(int32_t v) { copies_ = v; }
    bool Collate() const { return collate_; }
    void Collate(bool v) { collate_ = v; }
    uint32_t hDC() const { return hDC_; }
    void hDC(uint32_t v) { hDC_ = v; }

    // ------------------------------------------------------------------ printer
    // While AmbientUserMode is true and no printer has been chosen yet, these first take the default
    // printer's settings (a silent ShowPrinter); writing 0 to them is then ignored.
    int32_t Orientation();
    void Orientation(int32_t v);
    int32_t PaperSize();
    void PaperSize(int32_t v);
    int32_t PaperBin();
    void PaperBin(int32_t v);
    int32_t PrintQuality();
    void PrintQuality(int32_t v);
    int32_t ColorMode();
    void ColorMode(int32_t v);
    int32_t Duplex();
    void Duplex(int32_t v);
    QString DriverName();
    QString DeviceName();
    QString Port();
    // The paper of the last chosen printer, in Units.
    float PaperWidth();
    float PaperHeight();

    // ------------------------------------------------------------------ page setup
    float LeftMargin() const { return margenes_[Izquierdo]; }
    void LeftMargin(float v) { fijarMargen(Izquierdo, v); }
    float RightMargin() const { return margenes_[Derecho]; }
    void RightMargin(float v) { fijarMargen(Derecho, v); }
    float TopMargin() const { return margenes_[Superior]; }
    void TopMargin(float v) { fijarMargen(Superior, v); }
    float BottomMargin() const { return margenes_[Inferior]; }
    void BottomMargin(float v) { fijarMargen(Inferior, v); }
    float MinLeftMargin() const { return minimos_[Izquierdo]; }
    void MinLeftMargin(float v) { fijarMinimo(Izquierdo, v); }
    float MinRightMargin() const { return minimos_[Derecho]; }
    void MinRightMargin(float v) { fijarMinimo(Derecho, v); }
    float MinTopMargin() const { return minimos_[Superior]; }
    void MinTopMargin(float v) { fijarMinimo(Superior, v); }
    float MinBottomMargin() const { return minimos_[Inferior]; }
    void MinBottomMargin(float v) { fijarMinimo(Inferior, v); }
    // 5 inches, 6 millimetres; other values are ignored. A change converts the eight margins.
    static constexpr int32_t UnidadPulgadas = 5;
    static constexpr int32_t UnidadMilimetros = 6;
    int32_t Units() const { return units_; }
    void Units(int32_t v);
    // Unit of the page-setup dialog: 5, 6, or 0 = the regional measurement setting.
    int32_t UnitsForUser() const { return unitsForUser_; }
    void UnitsForUser(int32_t v);

    // ------------------------------------------------------------------ help (stored only)
    QString HelpFile() const { return helpFile_; }
    void HelpFile(const QString& v) { helpFile_ = v; }
    QString HelpKey() const { return helpKey_; }
    void HelpKey(const QString& v) { helpKey_ = v; }
    int32_t HelpCommand() const { return helpCommand_; }
    void HelpCommand(int32_t v) { helpCommand_ = v; }
    int32_t HelpContext() const { return helpContext_; }
    void HelpContext(int32_t v) { helpContext_ = v; }

    // ------------------------------------------------------------------ the rest
    void AmbientUserMode(bool v) { ambientUserMode_ = v; }
    // An identity of the held printer settings; 0 when none are held.
    uint32_t DevModePtr() const { return ajustes_ ? devModeId_ : 0; }
    QVariant PrinterDefault() const { return {}; }
    void PrinterDefault(const QVariant&) {}
    CDlg* Object() { return this; }

private:
    enum Lado { Izquierdo, Derecho, Superior, Inferior };

    void empezar();
    // Cancel (true when the caller must stop), failure or success of the common steps.
    bool terminar(long resultado, uint32_t error);
    bool mostrarArchivo(bool guardar, uint32_t flags);
    void asegurarImpresora();
    void tomarImpresora(const AjustesImpresora& ajustes, const NombresImpresora& nombres);
    AjustesImpresora ajustesActuales() const;
    void fijarPropiedad(int32_t& propiedad, int32_t v);
    void fijarMargen(Lado lado, float v);
    void fijarMinimo(Lado lado, float v);
    float papelEnUnidades(int decimasMm) const;

    QString fileName_;
    QString fileTitle_;
    QString filter_;
    short filterIndex_ = 0;
    QString defaultExt_;
    QString dialogTitle_;
    QString initDir_;
    int32_t maxFileSize_ = 255;
    QString rootFolder_;
    QString dialogHeader_;

    uint32_t flags_ = 0;
    bool cancelError_ = false;
    bool canceled_ = false;
    uint32_t errorExtendido_ = 0;

    uint32_t color_ = 0;
    std::array<uint32_t, 16> customColors_{};
    bool autoSaveCustomColors_ = true;
    FuenteDialogo font_;

    int32_t min_ = 0;
    int32_t max_ = 0;
    int32_t fromPage_ = 0;
    int32_t toPage_ = 0;
    int32_t copies_ = 1;
    bool collate_ = false;
    uint32_t hDC_ = 0;

    int32_t orientation_ = 0;
    int32_t paperSize_ = 0;
    int32_t paperBin_ = 0;
    int32_t printQuality_ = 0;
    int32_t colorMode_ = 0;
    int32_t duplex_ = 0;
    QString driverName_;
    QString deviceName_;
    QString port_;
    int anchoPapel_ = 0; // tenths of a millimetre
    int altoPapel_ = 0;

    std::array<float, 4> margenes_{20, 15, 20, 20};
    std::array<float, 4> minimos_{0, 0, 0, 0};
    int32_t units_ = UnidadMilimetros;
    int32_t unitsForUser_ = 0;

    QString helpFile_;
    QString helpKey_;
    int32_t helpCommand_ = 0;
    int32_t helpContext_ = 0;

    bool ambientUserMode_ = true;
    std::optional<AjustesImpresora> ajustes_;
    std::optional<NombresImpresora> nombres_;
    bool elegidos_ = false; // the held settings came from a dialog
    uint32_t devModeId_ = 0;
};

} // namespace tramonta
