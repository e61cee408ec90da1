#pragma once
// A test tool for the certifier's SOAP listener ("InCae"): a request pasted into the first tab is
// posted and the raw answer shown on the second. Nothing in the program opens it.
//
// Setting: Velora.ini, section "INCAE", key "LISTENER": the listener's address, also sent as the
// SOAPAction header.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/forms/Pantalla.h"

namespace tramonta
{

QString DireccionListener();

// The body posted for `texto`: the document as the XML library writes it back, or "" when the text
// is no XML document. A document type declaration is refused, so no DTD is read and no entity of
// its own is expanded.
QString SerializarXML(const QString& texto);

class zXML : public Pantalla
{
    Q_OBJECT
public:
    zXML();

    QTabWidget* SSTab1;
    QPlainTextEdit* txtXML;
    QPlainTextEdit* rXML;
    QPushButton* cG4S;
    QPushButton* Decode;
    QPushButton* cInfile;
    QPushButton* cInNit;
    QLineEdit* txtTAg;
    QPushButton* cBuscarXML;

    // "InCae": posts the request and shows the answer, whatever its HTTP status. When no answer
    // comes, the cause is shown and the answer shown before stays.
    void cInfile_Click();
};

} // namespace tramonta
