#pragma once
// The shared open and save dialog: the caller sets its properties, shows it, and reads the chosen
// file back. It keeps the last file chosen in it, by any screen. The dialog is the common one of
// Dialogos, asked as the common-dialog wrapper asks it.
#include <QString>

namespace tramonta
{

class DialogoArchivo
{
public:
    QString DialogTitle;
    QString InitDir;
    // Full path chosen; also the name proposed when the dialog opens.
    QString FileName;
    // The chosen file's name without its folder.
    QString FileTitle;
    // Descriptions and patterns in turn, separated by "|": "Documentos Permitidos (*.pdf)|*.pdf".
    QString Filter;
    int MaxFileSize = 260;

    // False when cancelled; FileName and FileTitle stay as they were then.
    bool ShowOpen();
    bool ShowSave();
    bool Canceled() const { return cancelado_; }

private:
    bool mostrar(bool guardar);
    bool cancelado_ = false;
};

} // namespace tramonta
