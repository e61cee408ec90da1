#pragma once
// The only way the program reaches the user with a box. Tests install a scripted implementation.
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace tramonta {

class ImplementacionDialogos {
public:
    virtual ~ImplementacionDialogos() = default;
    virtual void informar(const QString& texto, const QString& titulo) = 0;
    // A plain box: OK button, no icon, the program's own title.
    virtual void mensaje(const QString& texto) = 0;
    virtual bool preguntarSiNo(const QString& texto, const QString& titulo) = 0;
    // Empty on Cancel.
    virtual QString pedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto) = 0;
    // Empty when cancelled. `filtro` as Qt's name filters ("PDF (*.pdf)").
    virtual QString abrirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) = 0;
    virtual QString guardarArchivo(const QString& titulo, const QString& carpeta, const QString& filtro) = 0;
    // Name of the chosen printer, empty when cancelled.
    virtual QString elegirImpresora(const QStringList& impresoras, const QString& actual) = 0;
};

namespace Dialogos {
void Informar(const QString& texto, const QString& titulo);
void Mensaje(const QString& texto);
// The title of plain boxes.
inline const QString TituloPrograma = QStringLiteral("Tramonta Caja");
bool PreguntarSiNo(const QString& texto, const QString& titulo);
QString PedirTexto(const QString& pregunta, const QString& titulo, const QString& defecto = {});
QString AbrirArchivo(const QString& titulo, const QString& carpeta = {}, const QString& filtro = {});
QString GuardarArchivo(const QString& titulo, const QString& carpeta = {}, const QString& filtro = {});
QString ElegirImpresora(const QStringList& impresoras, const QString& actual = {});

// Replaces the implementation (tests); null restores the Qt boxes. Answers the previous one.
std::shared_ptr<ImplementacionDialogos> Instalar(std::shared_ptr<ImplementacionDialogos> impl);
} // namespace Dialogos

// The common message box: an information box titled "Error".
void MensajeError(const QString& texto);

} // namespace tramonta
