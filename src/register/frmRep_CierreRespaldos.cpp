/*
 * Shows the backing documents of the period whose id is in Tag and opens the chosen one. Activate
 * refills the list through ListaRespaldos, and a double-click sends the current document's id
 * through DireccionRespaldo, whose result goes to AbrirUrl. An address that cannot be formed comes
 * back empty and is reported instead of opened.
 */
#include "register/frmRep_CierreRespaldos.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/dialogs/Dialogos.h"
#include "platform/net/AbridorUrl.h"
#include "register/ListaRespaldos.h"
#include "shell/Empresa.h"
#include "shell/Rutinas.h"

namespace tramonta
{

frmRep_CierreRespaldos::frmRep_CierreRespaldos() : Pantalla(QStringLiteral("frmRep_CierreRespaldos"))
{
    Caption(QStringLiteral("Detalle de Respaldos en Cierre"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    Label3 = Nombrado(
        new QLabel(QStringLiteral("Seleccione una transaccion y presione doble click  para ver el respaldo."),
                   this),
        "Label3");
    vsRespaldos = new Rejilla(QStringLiteral("vsRespaldos"), this);
    respaldos_ = new ListaRespaldos(vsRespaldos, this);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label3);
    todo->addWidget(vsRespaldos, 1);
    resize(900, 380);
    connect(vsRespaldos, &Rejilla::dobleClic, this, [this] { VerRespaldo(); });
}

void frmRep_CierreRespaldos::Activate()
{
    getRespaldos();
}

void frmRep_CierreRespaldos::getRespaldos()
{
    respaldos_->LlenarDelPeriodo(ValorNumerico(Tag).parteEntera());
}

QUrl frmRep_CierreRespaldos::DireccionRespaldo(const QString& xhttp, long long idCliente,
                                               const QString& idAgencia, const QString& idTabla)
{
    // Each part is checked on its own, so that no value can add a path, a query or another host.
    static const QRegularExpression host(
        QStringLiteral(R"(^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?(?::[0-9]{1,5})?$)"));
    static const QRegularExpression agencia(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    static const QRegularExpression documento(QStringLiteral("^[0-9]{1,18}$"));
    // Surrounding spaces are dropped before the checks, so a padded code from the database is
    // still accepted.
    const QString h = xhttp.trimmed();
    const QString a = idAgencia.trimmed();
    const QString d = idTabla.trimmed();
    if (!host.match(h).hasMatch() || idCliente < 0 || !agencia.match(a).hasMatch() ||
        !documento.match(d).hasMatch())
        return {};
    // Client 12, agency "A1" and document "345" give the path /ftpCajas/12.A1/345.pdf. A port like
    // 99999 fits the host pattern but makes the URL invalid, so the result is checked once more.
    QUrl url(QStringLiteral("http://%1/ftpCajas/%2.%3/%4.pdf").arg(h).arg(idCliente).arg(a, d),
             QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void frmRep_CierreRespaldos::VerRespaldo()
{
    // An empty id means there is no document to open, and the double-click is ignored.
    const QString id = respaldos_->IdTablaActual();
    if (id.isEmpty())
        return;
    const QUrl url = DireccionRespaldo(SYSDATA.XHTTP, SYSDATA.IdCliente, SYSDATA.IdAgencia, id);
    // This message names the company settings because they supply three of the four parts of the
    // address.
    if (url.isEmpty()) {
        MensajeError(QStringLiteral("La dirección del servidor de documentos no es válida; revise XHTTP, "
                                    "IdCliente e IdAgencia de la empresa."));
        return;
    }
    if (!AbrirUrl(url))
        MensajeError(QStringLiteral("No se pudo abrir el documento de respaldo ") + url.toString());
}

} // namespace tramonta
