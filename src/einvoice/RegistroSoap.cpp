/*
 * Sends an invoice document to the registration service and logs what goes wrong.
 * EnviarRegistraFactura wraps the text in the SOAP envelope, parses it, posts the parsed form and
 * returns the answer's text; a step that fails adds a line through EscribirLog and the run goes
 * on. EscribirLog works out folder and file name anew for each line, so a folder set with
 * FijarCarpetaLog counts from the next line on.
 */
#include "einvoice/RegistroSoap.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <pugixml.hpp>
#include <sstream>

#include "platform/dialogs/Dialogos.h"
#include "platform/files/ArchivoCompleto.h"
#include "platform/net/HttpCliente.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"

namespace tramonta
{

namespace
{

const QString Fuente = QStringLiteral("EnviarRegistraFactura");
const QString Crlf = QStringLiteral("\r\n");

// Error numbers of the log, one per step that can fail.
enum : long long { ErrorDocumento = 1, ErrorEnvio = 2, ErrorRespuesta = 3 };

// Holds the one folder override of the whole process; empty means that none is set and CarpetaLog
// gives the default.
QString& carpetaFijada()
{
    static QString carpeta;
    return carpeta;
}

} // namespace

QString NamespaceRegistro()
{
    return LeerIni(RutaVeloraIni(), QStringLiteral("REGISTRO"), QStringLiteral("NAMESPACE"), QString());
}

QString SobreRegistraFactura(const QString& documento, const QString& espacio)
{
    // The document lands inside RegistraFactura, so it must not bring an XML declaration of its
    // own: XML allows one only at the very start. The namespace is likewise inserted without
    // escaping.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?> ") + Crlf +
           QStringLiteral("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">") +
           Crlf + QStringLiteral("<soap:Body>") + Crlf + QStringLiteral("<RegistraFactura xmlns=\"") +
           espacio + QStringLiteral("\">") + Crlf + documento + QStringLiteral("</RegistraFactura>") + Crlf +
           QStringLiteral("</soap:Body>") + Crlf + QStringLiteral("</soap:Envelope>");
}

QString EnviarRegistraFactura(QString& documento)
{
    const QString espacio = NamespaceRegistro();
    // The caller's text is replaced before anything can fail, so it holds the envelope even when
    // parsing or sending does not succeed.
    documento = SobreRegistraFactura(documento, espacio);
    // A log that cannot be written is told once, whatever the number of its lines.
    QString sinLog;
    // Each call tries to write its line, but only the first failure is kept; it is shown after the
    // post, so the box does not hold up the sending.
    auto anotar = [&](long long numero, const QString& descripcion) {
        const Resultado<void> escrita = EscribirLog(numero, descripcion, Fuente);
        if (sinLog.isEmpty() && !escrita)
            sinLog = escrita.error();
    };

    // The body is the parsed envelope; text that is no XML goes as an empty body. No DTD is read and
    // no entity beyond XML's own is expanded.
    QString cuerpo;
    pugi::xml_document xml;
    const QByteArray utf8 = documento.toUtf8();
    // parse_declaration keeps the envelope's declaration as a node, and the save below writes it
    // back; without it the body would have none, as format_no_declaration stops pugixml from
    // adding its own. The default parse also drops text that is only white space, so the CR LF
    // between tags is in documento but not in the body.
    const pugi::xml_parse_result leido =
        xml.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default | pugi::parse_declaration,
                        pugi::encoding_utf8);
    if (leido) {
        std::ostringstream salida;
        xml.save(salida, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        cuerpo = QString::fromStdString(salida.str());
    } else {
        // The offset counts bytes of the UTF-8 text, so it runs ahead of the character position
        // once an accented letter has gone by.
        anotar(ErrorDocumento, QStringLiteral("El sobre no es un documento XML: %1 (posición %2)")
                                   .arg(QString::fromLatin1(leido.description()))
                                   .arg(leido.offset));
    }

    // The certifier is reached over https only.
    HttpCliente http;
    http.ExigirHttps();
    http.FijarEncabezado(QStringLiteral("SOAPAction"), espacio + QStringLiteral("/RegistraFactura"));
    const auto respuesta =
        http.PostTexto(SYSDATA.eServicio, QStringLiteral("text/xml; charset=utf-8"), cuerpo);
    // A failed post leaves two lines, numbers 2 and 3; with an envelope that did not parse either,
    // the log gets 1, 2 and 3.
    if (!respuesta) {
        anotar(ErrorEnvio, http.TextoError());
        anotar(ErrorRespuesta, QStringLiteral("El servicio no dio respuesta"));
    }
    if (!sinLog.isEmpty())
        MensajeError(sinLog);
    return respuesta ? respuesta->Texto() : QString();
}

QString CarpetaLog()
{
    if (!carpetaFijada().isEmpty())
        return carpetaFijada();
    // The generic data location is shared by all programs of the user, hence the subfolder added
    // to it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tramonta-caja/registro");
}

void FijarCarpetaLog(const QString& carpeta)
{
    carpetaFijada() = carpeta;
}

QString NombreLog(const QDate& dia)
{
    // For example, 5 March 2024 gives "202435.Log".
    return QString::number(dia.year()) + QString::number(dia.month()) + QString::number(dia.day()) +
           QStringLiteral(".Log");
}

Resultado<void> EscribirLog(long long numero, const QString& descripcion, const QString& fuente)
{
    const QString carpeta = CarpetaLog();
    // The time is read once, so the file's name and the stamp in the line agree even at midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    const QString ruta = carpeta + QStringLiteral("/") + NombreLog(ahora.date());
    // mkpath also succeeds when the folder is already there, so this can run before each line.
    if (!QDir().mkpath(carpeta))
        return Falla{TextoFallaArchivo(ruta, QStringLiteral("no se pudo crear la carpeta %1").arg(carpeta))};
    // Set again at each write, so a folder that existed before is restricted too. The owner's
    // execute right is what lets the folder be entered on Unix.
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // MMM gives the month's short name in the system's language, so the stamp's text varies
    // between machines.
    const QString linea = QLocale::system().toString(ahora, QStringLiteral("dd-MMM-yyyy HH:mm:ss")) +
                          QStringLiteral(" - ") + QString::number(numero) + QStringLiteral(" , ") +
                          descripcion + QStringLiteral(" , ") + fuente + Crlf;
    // UTF-16 little endian, marked as such at the start of the file.
    return AnexarArchivo(ruta, QByteArray(reinterpret_cast<const char*>(linea.utf16()), linea.size() * 2),
                         QByteArray("\xFF\xFE", 2));
}

bool ExisteArchivo(const QString& ruta)
{
    const QFileInfo info(ruta);
    // isFile follows a symbolic link, so a link to a normal file counts as one. On Unix a name
    // that starts with a dot is hidden and gives false.
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace tramonta
