#pragma once
// The viewer of one failed certification exchange ("FEL GT"): the document, the request sent and the
// answer received, on three tabs, and "Grabar Archivos" saving them as R.xml, R-JsonE.json and
// R-JsonR.json (R = the caption of Referencia) into the folder the user picks.
//
// Usage, from a certification that failed (it never blocks; the caller returns at once):
//
//     IntercambioJSON i;
//     i.referencia = QStringLiteral("FACT-A-1532");     // Guatemala: Tipo-serie-numero
//     i.xml = documento;                               // nullopt leaves the XML tab as it is
//     i.enviado = pedidoMostrado;                      // keys already replaced by MascaraClave
//     i.recibido = respuesta;
//     i.secretos = {clave};                            // masked wherever they still appear
//     MostrarIntercambio(i);
//
//     // El Salvador, after a refused reception: reference "DTE-" type "-" series "-" number, an
//     // empty XML tab (so saved files never carry another document's), the answer's tab in front.
//     i.referencia = QStringLiteral("DTE-%1-%2-%3").arg(tipoDte, serie).arg(numero);
//     i.xml = QString();
//     i.pestana = zJSON::PestanaRecibido;
//     i.secretos = {token};
//
// Secrets never reach the boxes or the files: members the caller masks itself show MascaraClave, a
// fixed text, so the layout never tells a key's length; `secretos` are masked in the four texts
// wherever they stand as a value of their own, in any escaped or encoded form (OcultarSecretos).
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <map>
#include <optional>

#include "einvoice/Secretos.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Resultado.h"

namespace tramonta
{

class zJSON : public Pantalla
{
    Q_OBJECT
public:
    zJSON();

    static constexpr int PestanaXML = 0;
    static constexpr int PestanaEnviado = 1;
    static constexpr int PestanaRecibido = 2;

    QPushButton* cGrabar;
    Etiqueta* Referencia;
    QTabWidget* SSTab1;
    QPlainTextEdit* txtXML;
    QPlainTextEdit* jsonE;
    QPlainTextEdit* jsonR;

    // The saving steps of "Grabar Archivos".
    void Grabar();
    // Writes `texto` and CR LF into folder/name: created or replaced whole (written under a temporary
    // name and renamed, so a full disk leaves the earlier file or none), never through a symbolic link
    // and never onto anything but a plain file; the file is left readable by its owner only (0600).
    // The failure is its sentence, naming the file and the cause.
    static Resultado<void> GrabarArchivo(const QString& carpeta, const QString& nombre, const QString& texto);
    // The reference as a file-name stem: no "/", "\", NUL or control characters.
    static QString NombreSeguro(const QString& referencia);

    void SeleccionarJsonE();
    void SeleccionarJsonR();
    void SeleccionarXML();

    // Puts `texto` into one of the three boxes, `secretos` masked (OcultarSecretos). A text longer
    // than LargoVisible shows its beginning and a line telling how much is left out (a box laying out
    // megabytes on one line freezes the till for minutes); only that beginning is masked then, and
    // "Grabar Archivos" masks and saves it whole while the box is left as shown.
    void Llenar(QPlainTextEdit* caja, const QString& texto, const QStringList& secretos = {});
    static constexpr qsizetype LargoVisible = 256 * 1024;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // What each box stands for when its text is the shortened one shown.
    QString textoGuardado(QPlainTextEdit* caja) const;
    struct Completo {
        QString mostrado;
        QString texto; // not masked yet
        QStringList secretos;
    };
    std::map<const QPlainTextEdit*, Completo> completos_;
};

struct IntercambioJSON {
    std::optional<QString> referencia; // nullopt: the caption stays
    std::optional<QString> xml;        // nullopt: the XML tab stays
    QString enviado;
    QString recibido;
    QStringList secretos;
    int pestana = -1; // the tab brought to the front; -1 leaves it
};

// Fills the viewer (created on first use) and shows it without blocking.
zJSON* MostrarIntercambio(const IntercambioJSON& intercambio);

} // namespace tramonta
