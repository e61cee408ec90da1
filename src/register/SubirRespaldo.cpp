/*
 * Sends a backing document's PDF to the FTP server and then records it in the database. The
 * document id, the file, the folder name and the settings are checked first, and each failed check
 * shows its reason and ends the upload before a connection is made. The record comes last, so the
 * database is not told of a file whose transfer failed.
 */
#include "register/SubirRespaldo.h"

#include <QFile>
#include <QRegularExpression>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/net/SubidaFtp.h"
#include "platform/settings/Credenciales.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"

namespace tramonta
{

namespace
{

const QString SeccionFtp = QStringLiteral("FTP");

// Checks the extension first and then the first five bytes, so a renamed file of another kind is
// refused. A file shorter than five bytes fails the comparison too.
bool esPdf(const QString& ruta, QString& error)
{
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        error = QStringLiteral("El documento de respaldo debe ser un archivo PDF (.pdf).");
        return false;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo leer el documento de respaldo %1: %2").arg(ruta, f.errorString());
        return false;
    }
    if (f.read(5) != "%PDF-") {
        error = QStringLiteral("El archivo %1 no es un documento PDF.").arg(ruta);
        return false;
    }
    return true;
}

} // namespace

QString CarpetaRespaldos(int idCliente, const QString& idAgencia)
{
    // The whole code has to match, not just a part: client 12 with "GT" gives "12.GT", while
    // "GT/x" or an empty code gives an empty name.
    static const QRegularExpression codigo(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]+")));
    if (idCliente < 0 || !codigo.match(idAgencia).hasMatch())
        return {};
    return QString::number(idCliente) + QLatin1Char('.') + idAgencia;
}

bool SubirRespaldo(const QString& archivo, const QString& idTabla)
{
    if (archivo == SinDocumentoNuevo)
        return true;

    // Everything that can be checked here is, before any traffic.
    bool numero = false;
    // The number, not the typed text, names the remote file: " 0045 " becomes 45 and is stored as
    // "45.pdf".
    const long long id = idTabla.trimmed().toLongLong(&numero);
    if (!numero || id <= 0) {
        MensajeError(QStringLiteral("El número de respaldo \"%1\" no es válido.").arg(idTabla));
        return false;
    }
    QString error;
    if (!esPdf(archivo, error)) {
        MensajeError(error);
        return false;
    }
    const QString carpeta = CarpetaRespaldos(SYSDATA.IdCliente, SYSDATA.IdAgencia);
    if (carpeta.isEmpty()) {
        MensajeError(QStringLiteral("El código de país de la instalación \"%1\" no sirve como carpeta del "
                                    "servidor de documentos.")
                         .arg(SYSDATA.IdAgencia));
        return false;
    }
    if (SYSDATA.XFTP.trimmed().isEmpty()) {
        MensajeError(QStringLiteral("La instalación no tiene servidor de documentos (XFTP)."));
        return false;
    }
    const auto clave = LeerCredencial(ClaveFtp, &error);
    if (!clave) {
        MensajeError(error);
        return false;
    }
    const QString ini = RutaVeloraIni();
    bool puertoValido = false;
    int puerto = LeerIni(ini, SeccionFtp, QStringLiteral("PUERTO"), QStringLiteral("21"))
                     .trimmed()
                     .toInt(&puertoValido);
    // An unreadable or out-of-range port falls back to 21 without a message, unlike a wrong
    // CIFRADO below, which stops the upload.
    if (!puertoValido || puerto <= 0 || puerto > 65535)
        puerto = 21;
    const QString cifrado =
        LeerIni(ini, SeccionFtp, QStringLiteral("CIFRADO"), QString()).trimmed().toLower();
    // Empty passes and means TLS, since only the exact word "ninguno" sets the plain FTP flag of
    // the destination.
    if (!cifrado.isEmpty() && cifrado != QLatin1String("tls") && cifrado != QLatin1String("ninguno")) {
        MensajeError(QStringLiteral("El valor \"%1\" de CIFRADO en la sección [FTP] no es válido: use tls o "
                                    "ninguno.")
                         .arg(cifrado));
        return false;
    }
    const DestinoFtp destino{SYSDATA.XFTP.trimmed(), puerto,
                             LeerIni(ini, SeccionFtp, QStringLiteral("USUARIO"), QStringLiteral("ftpCajas")),
                             *clave, cifrado == QLatin1String("ninguno")};

    ResultadoFtp r;
    {
        // The inner block ends the wait cursor before any error box is shown.
        CursorEspera espera;
        r = SubirArchivoFtp(destino, carpeta, QString::number(id) + QStringLiteral(".pdf"), archivo);
    }
    if (!r.exito) {
        MensajeError(r.mensaje);
        return false;
    }
    // Success needs the record as well: if this call fails the answer is false, although the file
    // is already on the server.
    return Consultar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                         .Param(QStringLiteral("@Opcion"), QStringLiteral("14"))
                         .Param(QStringLiteral("@IdTabla"), id)
                         .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario))
        .has_value();
}

} // namespace tramonta
