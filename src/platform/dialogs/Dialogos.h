#pragma once
// The only way the program reaches the user with a box. Tests install a scripted implementation.
// The common-dialog wrapper (shell/CDlg) and the shared file dialog (shell/DialogoArchivo) come here
// too, with the records of DialogosComunes.h.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/dialogs/DialogosComunes.h"

class QWidget;

namespace tramonta
{

class ImplementacionDialogos
{
public:
    virtual ~ImplementacionDialogos() = default;
    virtual void informar(const QString& texto, const QString& titulo) = 0;
    // A plain box: OK button, no icon, the program's own title.
    virtual void mensaje(const QString& texto) = 0;
    // An error box: OK button, the error icon. Unless replaced, an information box.
    virtual void avisarError(const QString& texto, const QString& titulo);
    virtual bool preguntarSiNo(const QString& texto, const QString& titulo) = 0;
    // Empty on Cancel.
    virtual QString pedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto) = 0;
    // Empty when cancelled. `filtro` as Qt's name filters ("PDF (*.pdf)").
    virtual QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) = 0;
    virtual QString guardarArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) = 0;
    // Name of the chosen printer, empty when cancelled.
    virtual QString elegirImpresora(const QStringList& impresoras, const QString& actual) = 0;

    // The common dialogs. Unless replaced, they are answered with the boxes above: a file by
    // abrirArchivo or guardarArchivo, a printer by elegirImpresora over the request's installed
    // printers (the default printer, asked with PD_RETURNDEFAULT, is the request's current one
    // without a box); colour, font and page setup are cancelled and no driver paper is known.
    virtual RespuestaArchivo archivo(const PeticionArchivo& peticion);
    virtual RespuestaColor color(const PeticionColor& peticion);
    virtual RespuestaFuente fuente(const PeticionFuente& peticion);
    virtual RespuestaImpresora impresora(const PeticionImpresora& peticion);
    virtual RespuestaPagina pagina(const PeticionPagina& peticion);
    virtual std::vector<PapelImpresora> papeles(const QString& dispositivo, const QString& puerto);
};

namespace Dialogos
{
void Informar(const QString& texto, const QString& titulo);
void Mensaje(const QString& texto);
void AvisarError(const QString& texto, const QString& titulo);
// The title of plain boxes.
inline const QString TituloPrograma = QStringLiteral("Tramonta Caja");
bool PreguntarSiNo(const QString& texto, const QString& titulo);
QString PedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto = {});
QString AbrirArchivo(const QString& titulo, const QString& carpeta = {}, const QString& filtro = {});
QString GuardarArchivo(const QString& titulo, const QString& carpeta = {}, const QString& filtro = {});
QString ElegirImpresora(const QStringList& impresoras, const QString& actual = {});
RespuestaArchivo Archivo(const PeticionArchivo& peticion);
RespuestaColor Color(const PeticionColor& peticion);
RespuestaFuente Fuente(const PeticionFuente& peticion);
RespuestaImpresora Impresora(const PeticionImpresora& peticion);
RespuestaPagina Pagina(const PeticionPagina& peticion);
std::vector<PapelImpresora> Papeles(const QString& dispositivo, const QString& puerto);

// Qt's name filters from descriptions and patterns in turn, each pattern list separated by ";"
// ("Documentos Permitidos (*.pdf)", "*.pdf" -> "Documentos Permitidos (*.pdf)";
// "Hojas", "*.xls;*.xlsx" -> "Hojas (*.xls *.xlsx)"). A description that already ends with its
// patterns in brackets is taken as it is; a lone last description is its own pattern.
QStringList FiltrosQt(const QStringList& descripcionesYPatrones);

// Replaces the implementation (tests); null restores the Qt boxes. Answers the previous one.
std::shared_ptr<ImplementacionDialogos> Instalar(std::shared_ptr<ImplementacionDialogos> impl);
} // namespace Dialogos

// The common message box: an information box titled "Error".
void MensajeError(const QString& texto);

} // namespace tramonta
