#pragma once
// The common dialogs (open and save file, colour, font, printer, page setup) behind one object with
// properties, in the manner of a common-dialog control: the caller sets properties, calls a Show
// operation and reads the properties back. It holds the chosen printer's settings between calls, so
// that orientation, paper and the other printer properties can be read and changed without a dialog.
//
// The dialogs themselves are reached through Dialogos (platform/dialogs), with the records of
// DialogosComunes.h; the Qt boxes show QFileDialog, QColorDialog, QFontDialog, QPrintDialog and
// QPageSetupDialog, and tests install their own.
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
#include <optional>
#include <stdexcept>

#include "platform/dialogs/DialogosComunes.h"

namespace tramonta
{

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
