/*
 * Shows one electronic-invoicing exchange in three tabbed text boxes and saves their contents as
 * three files, with the secrets masked both on screen and on disk. MostrarIntercambio fills the
 * boxes through Llenar, which shortens a long text for display and keeps the whole of it, still
 * unmasked, in completos_ under its box. Grabar asks for a folder and takes each file's text from
 * textoGuardado, which goes back to completos_ as long as the box still reads as Llenar left it. A
 * box must therefore be filled through Llenar: setting its text directly would skip the masking.
 */
#include "einvoice/zJSON.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QResizeEvent>
#include <utility>

#include "einvoice/Base64.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/files/ArchivoCompleto.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Twips.h"
#include "shell/FiltrosTeclado.h"
#include "shell/zCommon.h"

namespace tramonta
{

namespace
{

QPlainTextEdit* caja(const char* nombre, QWidget* padre)
{
    auto* c = Nombrado(new QPlainTextEdit(QStringLiteral("Text1"), padre), nombre);
    c->setLineWrapMode(QPlainTextEdit::NoWrap);
    c->setGeometry(TwipsAPixeles(240), TwipsAPixelesVertical(540 - 360), TwipsAPixeles(9975),
                   TwipsAPixelesVertical(9495));
    return c;
}

void seleccionarTodo(QPlainTextEdit* c)
{
    // textCursor() hands out a copy, so the selection takes effect only once it is set back.
    // Anchor at 0 and position at the end select everything.
    QTextCursor cursor = c->textCursor();
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c->setTextCursor(cursor);
}

} // namespace

zJSON::zJSON() : Pantalla(QStringLiteral("zJSON"))
{
    Caption(QStringLiteral("FEL GT"));
    cGrabar = Nombrado(new QPushButton(QStringLiteral("Grabar Archivos"), this), "cGrabar");
    cGrabar->setGeometry(TwipsAPixeles(240), TwipsAPixelesVertical(120), TwipsAPixeles(2655),
                         TwipsAPixelesVertical(255) + 8);
    // Before a caller sets it the label names nothing; saved files then carry the bare suffixes.
    Referencia = new Etiqueta(QStringLiteral("Referencia"), this);
    Referencia->setGeometry(TwipsAPixeles(4440), TwipsAPixelesVertical(120), TwipsAPixeles(1095) * 3,
                            TwipsAPixelesVertical(255) + 8);
    SSTab1 = Nombrado(new QTabWidget(this), "SSTab1");
    SSTab1->setGeometry(TwipsAPixeles(120), TwipsAPixelesVertical(600), TwipsAPixeles(10455),
                        TwipsAPixelesVertical(10215));
    auto pestana = [&](const QString& titulo) {
        auto* w = new QWidget;
        SSTab1->addTab(w, titulo);
        return w;
    };
    // The order of these three calls fixes the tab indexes, XML 0, JSONEnviado 1, JSONRecibido 2,
    // by which MostrarIntercambio picks the tab to open.
    txtXML = caja("txtXML", pestana(QStringLiteral("XML")));
    jsonE = caja("jsonE", pestana(QStringLiteral("JSONEnviado")));
    jsonR = caja("jsonR", pestana(QStringLiteral("JSONRecibido")));
    // Mouse events in a text box reach its viewport, not the box itself, so the filter has to sit
    // there.
    txtXML->viewport()->installEventFilter(this);
    resize(TwipsAPixeles(10695), TwipsAPixelesVertical(10965));
    connect(cGrabar, &QPushButton::clicked, this, &zJSON::Grabar);
}

bool zJSON::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == txtXML->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        txtXML->setFocus();
        SeleccionarTexto(txtXML);
    }
    return Pantalla::eventFilter(objeto, evento);
}

void zJSON::resizeEvent(QResizeEvent* e)
{
    Pantalla::resizeEvent(e);
    if (isMinimized())
        return;
    // The outer size, as the old sizing rule measured it.
    const QRect marco = frameGeometry();
    // Works in twips: a frame 10935 wide gives tabs of 10455 and boxes of 9975, the widths the
    // constructor sets. Frames up to 960 wide or 2040 high change nothing.
    const int ancho = PixelesATwips(marco.width()) - 480;
    const int alto = PixelesATwipsVertical(marco.height()) - 1320;
    // Too small a window keeps the last usable size.
    if (ancho - 480 <= 0 || alto - 720 <= 0)
        return;
    SSTab1->resize(TwipsAPixeles(ancho), TwipsAPixelesVertical(alto));
    for (QPlainTextEdit* c : {txtXML, jsonE, jsonR})
        c->resize(TwipsAPixeles(ancho - 480), TwipsAPixelesVertical(alto - 720));
}

// Replaces one character by one, so the length stays: "A/12" becomes "A_12". An empty reference
// stays empty.
QString zJSON::NombreSeguro(const QString& referencia)
{
    QString r;
    r.reserve(referencia.size());
    for (QChar c : referencia)
        r += (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(u'_') : c;
    return r;
}

Resultado<void> zJSON::GrabarArchivo(const QString& carpeta, const QString& nombre, const QString& texto)
{
    const QString ruta = QDir(carpeta).filePath(nombre);
    // These names would point at the folder itself, its parent or a place below it, not at a file
    // directly in `carpeta`.
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..") ||
        nombre.contains(u'/'))
        return Falla{TextoFallaArchivo(ruta, QStringLiteral("el nombre no es el de un archivo"))};
    // The workstation's single-byte code page: ISO-8859-1, "?" for what it cannot carry.
    return GrabarArchivoCompleto(ruta, TextoABytes(texto) + "\r\n");
}

void zJSON::Grabar()
{
    DialogoArchivo& cd = Pantallas::de<zCommon>()->CD;
    cd.DialogTitle = QStringLiteral("Select a directory");
    // The system's counterpart of "C:\".
    cd.InitDir = QDir::homePath();
    cd.FileName = QStringLiteral("archivo");
    cd.Filter = QStringLiteral("*.xml|*.xml");
    cd.MaxFileSize = 260;
    if (!cd.ShowSave())
        return;
    // The folder the user went to; the name typed is not used.
    const QString carpeta = QFileInfo(cd.FileName).absolutePath();
    // The label already holds the masked reference, so file names are built from that.
    const QString r = NombreSeguro(Referencia->Caption());
    // Each file on its own: one that cannot be written does not stop the next. What failed is told
    // once, at the end: a file the user believes saved must not be missing unseen.
    QStringList fallas;
    for (const auto& [nombre, caja] :
         {std::pair{r + QStringLiteral(".xml"), txtXML}, std::pair{r + QStringLiteral("-JsonE.json"), jsonE},
          std::pair{r + QStringLiteral("-JsonR.json"), jsonR}}) {
        if (const Resultado<void> grabado = GrabarArchivo(carpeta, nombre, textoGuardado(caja)); !grabado)
            fallas << grabado.error();
    }
    if (!fallas.isEmpty())
        MensajeError(fallas.join(QLatin1Char('\n')));
}

void zJSON::Llenar(QPlainTextEdit* caja, const QString& texto, const QStringList& secretos)
{
    if (texto.size() <= LargoVisible) {
        // Drops what an earlier, longer text left for this box; from here on the box's own text is
        // all there is to save.
        completos_.erase(caja);
        caja->setPlainText(OcultarSecretos(texto, secretos));
        return;
    }
    qsizetype corte = LargoVisible;
    // Cutting after a high surrogate would split a character in two, so the cut moves back by one.
    if (texto.at(corte - 1).isHighSurrogate())
        --corte;
    QString visible = OcultarSecretosAlPrincipio(texto, secretos, corte);
    // Masking can change lengths and shift the text, so the masked beginning may end in half a
    // pair even though `corte` did not.
    if (!visible.isEmpty() && visible.back().isHighSurrogate())
        visible.chop(1);
    // The count refers to the unmasked text: with a cut at 1000, a text of 1500 reports 500.
    const QString mostrado =
        visible +
        QStringLiteral("\n[... %1 caracteres más no se muestran aquí; \"Grabar Archivos\" los guarda]")
            .arg(texto.size() - corte);
    caja->setPlainText(mostrado);
    // The box's own text as it reads it back, so that an unchanged box is recognised.
    completos_[caja] = Completo{caja->toPlainText(), texto, secretos};
}

// An unchanged shortened box yields its whole text, masked only now. Any other yields exactly what
// it shows: a short text Llenar has already masked, or the user's edit, including the shortening
// notice if it is still there.
QString zJSON::textoGuardado(QPlainTextEdit* caja) const
{
    const QString actual = caja->toPlainText();
    const auto it = completos_.find(caja);
    if (it != completos_.end() && it->second.mostrado == actual)
        return OcultarSecretos(it->second.texto, it->second.secretos);
    return actual;
}

void zJSON::SeleccionarJsonE()
{
    seleccionarTodo(jsonE);
}
void zJSON::SeleccionarJsonR()
{
    seleccionarTodo(jsonR);
}
void zJSON::SeleccionarXML()
{
    seleccionarTodo(txtXML);
}

// An exchange without reference or XML leaves that label or box as it was, while both JSON boxes
// are always refilled. A `pestana` outside 0 to 2, such as -1, keeps the current tab.
zJSON* MostrarIntercambio(const IntercambioJSON& i)
{
    auto* v = Pantallas::de<zJSON>();
    if (i.referencia)
        v->Referencia->Caption(OcultarSecretos(*i.referencia, i.secretos));
    if (i.xml)
        v->Llenar(v->txtXML, *i.xml, i.secretos);
    v->Llenar(v->jsonE, i.enviado, i.secretos);
    v->Llenar(v->jsonR, i.recibido, i.secretos);
    if (i.pestana >= 0 && i.pestana < v->SSTab1->count())
        v->SSTab1->setCurrentIndex(i.pestana);
    v->Mostrar();
    return v;
}

} // namespace tramonta
