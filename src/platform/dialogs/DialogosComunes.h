#pragma once
// The records of the common dialogs (open and save file, colour, font, printer, page setup) as the
// Windows calls took and gave them: flags, NUL-separated filters, buffer sizes, font height in
// pixels, margins in thousandths of an inch or hundredths of a millimetre. The common-dialog wrapper
// (shell/CDlg) fills them; Dialogos shows the dialogs.
#include <QString>
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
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
    // The program's printers in their order (its virtual ones included) and the current one.
    QStringList instaladas;
    QString actual;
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

// A margin of a page-setup record in millimetres, and back (whole numbers, half to even), in the
// unit its flags name.
inline double MilimetrosDeRegistro(int valor, uint32_t flags)
{
    return flags & cdlg::PSD_INTHOUSANDTHSOFINCHES ? valor * 25.4 / 1000 : valor / 100.0;
}
inline int RegistroDeMilimetros(double mm, uint32_t flags)
{
    return int(std::nearbyint(flags & cdlg::PSD_INTHOUSANDTHSOFINCHES ? mm * 1000 / 25.4 : mm * 100));
}

} // namespace tramonta
