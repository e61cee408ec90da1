#pragma once
// The backing documents of one closed period ("Detalle de Respaldos en Cierre"), read-only. The
// closing report screen writes the period id into Tag and waits disabled; every activation refills
// the list; a double-click opens the document's PDF on the document server in the desktop's viewer.
// Closing it gives the closing report screen back, not the menu.
#include <QLabel>
#include <QUrl>

#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class ListaRespaldos;

class frmRep_CierreRespaldos : public Pantalla
{
    Q_OBJECT
public:
    frmRep_CierreRespaldos();

    QLabel* Label3;
    Rejilla* vsRespaldos;

    void getRespaldos();
    // Double-click: the current row's PDF.
    void VerRespaldo();

    // "http://<XHTTP>/ftpCajas/<IdCliente>.<IdAgencia>/<IdTabla>.pdf"; an empty URL when a part is
    // not fit for an address (the host with a path, user or port tricks; an agency code or document
    // id outside their forms).
    static QUrl DireccionRespaldo(const QString& xhttp, long long idCliente, const QString& idAgencia,
                                  const QString& idTabla);

protected:
    void Activate() override;

private:
    ListaRespaldos* respaldos_;
};

} // namespace tramonta
