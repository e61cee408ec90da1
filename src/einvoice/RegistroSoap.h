#pragma once
// The client of the older Guatemala registration service (SOAP 1.1, operation RegistraFactura),
// the reader of single values from its answer, and the error log the client writes.
//
// Usage:
//     QString documento = ...;                       // root element FACTURA
//     QString respuesta = EnviarRegistraFactura(documento);
//     QString resultado = ValorTag("pResultado", respuesta);   // "N/A" when missing
//
// The client never raises and shows nothing: each failing step is a line in the day's log file.
#include <QDate>
#include <QString>

#include "platform/text/Resultado.h"

namespace tramonta
{

// Settings file, section "REGISTRO": the certifier's namespace (key "NAMESPACE"); the request's
// SOAPAction is it followed by "/RegistraFactura".
QString NamespaceRegistro();

// The envelope around `documento`, line by line, the document inserted unchanged.
QString SobreRegistraFactura(const QString& documento, const QString& espacio);

// Wraps `documento` in the envelope (the caller's text holds the whole envelope afterwards) and
// posts the parsed envelope to SYSDATA.eServicio. The answer's text whatever the HTTP status; empty
// text when no answer could be read. A log line that cannot be written is told in one box.
QString EnviarRegistraFactura(QString& documento);

// The text between the first "<tag>" and the first "</tag>" of `texto`, tag names compared without
// regard to case, the value as written; "N/A" when either is missing or the end comes first.
QString ValorTag(const QString& tag, const QString& texto);

// The log's folder: a data folder of the program's own, readable by its owner only. Tests put it
// elsewhere; empty = the default again.
QString CarpetaLog();
void FijarCarpetaLog(const QString& carpeta);

// The day's log file name: year, month and day without leading zeros, then ".Log".
QString NombreLog(const QDate& dia);

// Appends "dd-MMM-yyyy HH:MM:SS - numero , descripcion , fuente" to the day's file (UTF-16). A line
// that cannot be written whole (a full disk) is not left in part: the lines before it stay as they
// were. The failure is its sentence, naming the file and the cause.
Resultado<void> EscribirLog(long long numero, const QString& descripcion, const QString& fuente);

// True when `ruta` is an existing normal file (not hidden, not a folder).
bool ExisteArchivo(const QString& ruta);

} // namespace tramonta
