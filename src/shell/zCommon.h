#pragma once
// The shared-resources screen, never shown: the image list with the program's icons and the
// company logo, the logo picture, the shared file dialog, the version-check timer and the export of
// a procedure's answer to a spreadsheet. One instance lives from its first use to the end.
#include <QByteArray>
#include <QTimer>
#include <functional>

#include "db/Comando.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "shell/DialogoArchivo.h"
#include "shell/ListaImagenes.h"

namespace tramonta
{

// Where the company logo goes in the shared image list, and its key.
inline constexpr int IndiceLogo = 27;
inline const QString ClaveLogo = QStringLiteral("OX");

// The picture format that the first bytes of `datos` name ("png", "jpeg", "gif", "bmp" or "ico");
// empty for anything else.
QByteArray FormatoDeImagen(const QByteArray& datos);

class zCommon : public Pantalla
{
    Q_OBJECT
public:
    zCommon();

    // 26 icons of 32 by 32 pixels; the company logo follows as image 27, key "OX", once loaded.
    ListaImagenes ListaDeIconos;
    Etiqueta* Image1;
    DialogoArchivo CD;
    // Off with interval 0 until the version check sets it.
    QTimer* timerVersion;

    // Decodes the logo, shows it in Image1 and puts it at position 27 of ListaDeIconos with the key
    // "OX" (replacing an earlier one). False when the bytes are no picture of a format FormatoDeImagen
    // knows; nothing changes then.
    bool AgregarLogo(const QByteArray& datos);

    // Runs the call on the shared connection and puts its answer, with a header row of the column
    // names, into a new spreadsheet file that opens in the desktop's application for it. Failures
    // are shown. Answers the file written (empty when none).
    QString ExportarXLS(const Comando& llamada);

protected:
    void Load() override;
};

// What each tick of timerVersion runs (the version check fills it).
std::function<void()>& AlVencerTimerVersion();

// How a written file is opened with the desktop's application (tests replace it); false when it
// could not be.
using AbridorDeArchivos = std::function<bool(const QString& ruta)>;
AbridorDeArchivos InstalarAbridorDeArchivos(AbridorDeArchivos abridor);

} // namespace tramonta
