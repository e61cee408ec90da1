/*
 * Both show methods run through one routine that turns the properties into a request and copies
 * the answer back only when a file was chosen.
 */
#include "shell/DialogoArchivo.h"

#include <QApplication>

#include "platform/dialogs/Dialogos.h"

namespace tramonta
{

bool DialogoArchivo::mostrar(bool guardar)
{
    PeticionArchivo p;
    p.guardar = guardar;
    p.flags = cdlg::OFN_NOCHANGEDIR | (guardar ? cdlg::OFN_OVERWRITEPROMPT : cdlg::OFN_FILEMUSTEXIST);
    p.filtro = Filter;
    // The dialog reads its filter as NUL-separated strings ended by an empty one: "PDF|*.pdf"
    // becomes "PDF", NUL, "*.pdf", NUL, NUL.
    p.filtro.replace(QLatin1Char('|'), QChar(0));
    p.filtro += QChar(0);
    p.filtro += QChar(0);
    p.largoBuffer = MaxFileSize;
    p.archivo = FileName;
    p.carpetaInicial = InitDir.trimmed();
    p.tituloDialogo = DialogTitle;
    p.propietario = QApplication::activeWindow();
    const RespuestaArchivo r = Dialogos::Archivo(p);
    cancelado_ = r.resultado != DialogoAceptado || r.archivo.isEmpty();
    if (cancelado_)
        return false;
    FileName = r.archivo;
    FileTitle = r.titulo;
    return true;
}

bool DialogoArchivo::ShowOpen()
{
    return mostrar(false);
}

bool DialogoArchivo::ShowSave()
{
    return mostrar(true);
}

} // namespace tramonta
