/*
 * Builds a two-tab window whose one connected button sends the first tab's text through
 * SerializarXML into an HTTP POST and puts the reply on the second tab. The constructor creates
 * every widget by name and places it in twips turned into pixels, so the layout follows the
 * screen's resolution. The address is asked for again on each click rather than kept in the
 * window. SerializarXML works on text alone and needs no window.
 */
#include "einvoice/zXML.h"

#include <pugixml.hpp>
#include <sstream>

#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/forms/Twips.h"
#include "platform/net/HttpCliente.h"
#include "shell/Ini.h"

namespace tramonta
{

namespace
{

QPlainTextEdit* cajaColocada(const char* nombre, QWidget* padre, int izquierda, int arriba, int ancho,
                             int alto)
{
    auto* c = Nombrado(new QPlainTextEdit(padre), nombre);
    // Both scroll bars: lines are not wrapped.
    c->setLineWrapMode(QPlainTextEdit::NoWrap);
    c->setGeometry(TwipsAPixeles(izquierda), TwipsAPixelesVertical(arriba), TwipsAPixeles(ancho),
                   TwipsAPixelesVertical(alto));
    return c;
}

// The buttons built here share one row: top and height are fixed, and just the left edge and the
// width vary.
QPushButton* boton(const char* nombre, const char* texto, QWidget* padre, int izquierda, int ancho)
{
    auto* b = Nombrado(new QPushButton(QString::fromLatin1(texto), padre), nombre);
    b->setGeometry(TwipsAPixeles(izquierda), TwipsAPixelesVertical(10080), TwipsAPixeles(ancho),
                   TwipsAPixelesVertical(375));
    return b;
}

} // namespace

QString DireccionListener()
{
    return LeerIni(RutaVeloraIni(), QStringLiteral("INCAE"), QStringLiteral("LISTENER"), QString()).trimmed();
}

QString SerializarXML(const QString& texto)
{
    pugi::xml_document xml;
    const QByteArray utf8 = texto.toUtf8();
    // parse_doctype turns a document type declaration into a node the loop below can find; without
    // it the library would skip the declaration silently. parse_declaration likewise keeps a
    // leading <?xml ...?> as a node, so it is written back.
    const pugi::xml_parse_result leido = xml.load_buffer(
        utf8.constData(), size_t(utf8.size()),
        pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype, pugi::encoding_utf8);
    if (!leido)
        return QString();
    for (pugi::xml_node n = xml.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_doctype)
            return QString();
    std::ostringstream salida;
    // format_raw adds no indentation, and the default parse has dropped whitespace-only text
    // between elements: "<a> <b/> </a>" comes out as "<a><b/></a>". format_no_declaration just
    // stops the library adding a declaration of its own.
    xml.save(salida, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(salida.str());
}

zXML::zXML() : Pantalla(QStringLiteral("zXML"))
{
    Caption(QStringLiteral("InCae"));
    SSTab1 = Nombrado(new QTabWidget(this), "SSTab1");
    SSTab1->setGeometry(TwipsAPixeles(120), TwipsAPixelesVertical(120), TwipsAPixeles(13815),
                        TwipsAPixelesVertical(9735));
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    auto* salida = new QWidget;
    auto* respuesta = new QWidget;
    SSTab1->addTab(salida, QStringLiteral("OutXML"));
    SSTab1->addTab(respuesta, QStringLiteral("Response"));
    // Inside a tab page, whose top lies below the tab row.
    txtXML = cajaColocada("txtXML", salida, 240, 600 - 360, 13335, 9015);
    rXML = cajaColocada("rXML", respuesta, 240, 600 - 360, 13335, 8895);
    cG4S = boton("cG4S", "G4SProcess", this, 240, 1815);
    Decode = boton("Decode", "Base64Decode", this, 2280, 1335);
    cInfile = boton("cInfile", "InCae", this, 3840, 855);
    cInNit = boton("cInNit", "InNit", this, 4920, 855);
    txtTAg = Nombrado(new QLineEdit(this), "txtTAg");
    txtTAg->setGeometry(TwipsAPixeles(7560), TwipsAPixelesVertical(10080), TwipsAPixeles(3015),
                        TwipsAPixelesVertical(375));
    cBuscarXML = boton("cBuscarXML", "Buscar XML", this, 10800, 1455);
    resize(TwipsAPixeles(14025), TwipsAPixelesVertical(10650));
    // The other buttons do nothing.
    connect(cInfile, &QPushButton::clicked, this, &zXML::cInfile_Click);
}

void zXML::cInfile_Click()
{
    const QString direccion = DireccionListener();
    const QString cuerpo = SerializarXML(txtXML->toPlainText());
    CursorEspera espera;
    HttpCliente http;
    http.FijarEncabezado(QStringLiteral("SOAPAction"), direccion);
    const auto r = http.PostTexto(direccion, QStringLiteral("text/xml; charset=utf-8"), cuerpo);
    // Ended before either outcome is shown, so that the error box does not open under the wait
    // cursor.
    espera.Terminar();
    if (!r) {
        MensajeError(http.TextoError());
        return;
    }
    rXML->setPlainText(r->Texto());
}

} // namespace tramonta
