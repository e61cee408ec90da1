#pragma once
// The invoices certified (Guatemala) or received by the tax authority (El Salvador) whose record on
// the server is not confirmed yet, kept on this workstation until they are printed.
//
// An entry is written before the record is sent and leaves once the record is confirmed and the
// invoice printed, so that a program killed anywhere in between leaves the invoice printed or offered
// by the list of unsigned invoices. Each entry belongs to the connection it was written on (server,
// database and the company's IdCliente where the session has loaded one) and names its document: the
// FEL authorisation (UUID) with the certification as the certifier answered it, or the DTE generation
// code with the tax authority's reception. It is offered, recorded and removed on that connection
// only.
//
// The file is "FacturasSinRegistro.txt" beside the user's profile (RutaPerfilUsuario), its owner's
// only, shared by every program of the account: each change takes the lock file beside it
// (".FacturasSinRegistro.lock"), reads the file again, applies itself and writes it whole under a
// temporary name, so that no entry another program wrote meanwhile is lost; it is removed when nothing
// waits. UTF-8: the line "TramontaCaja facturas certificadas sin registro 3", then one line per
// invoice, its fields separated by tabs: series, number, date, tax number, customer, total, "C" (the
// entry names its connection), server, database, company, DTE type (empty for FEL), the document's
// identity (UUID or generation code); then for FEL the certifier's `resultado`, `descripcion` (Base64
// of its UTF-8), `numero`, `serie` and `xml_certificado` (Base64 of its UTF-8), for a DTE the answer's
// `estado`, `selloRecibido` and body (Base64 of its UTF-8). Every line ends with a line break. No key
// or password is in it.
//
// Files of the earlier versions ("... 1", "... 2") are read as well; their entries name no connection,
// so such an entry is offered, recorded and removed only on a connection whose own document of that
// series and number is the one it names: for FEL the date, tax number, customer and total of the
// document as built there, for a DTE the generation code the server holds for it. They are written
// back unchanged, with an empty connection.
//
// A file that does not read whole (a line that is not one of ours or not UTF-8, a last line without
// its break, more than TamanoMaximoFacturasSinRegistro) is kept under another name beside it
// ("...txt.danado-<date and time>"); every entry read from it is written to a new file and still
// offered. The list is never written past that size: while the file is larger than
// LugarFacturasSinRegistro, LugarParaFacturaSinRegistro says so and nothing new is certified, so that
// the 8 MiB that remain take the next entry even of a very long invoice (one that would still pass the
// size is kept for this run only, and said). A folder, a FIFO, a device or a link
// under the name is never opened, and a file that cannot be read is not written over; entries are
// then kept for this run only, as when the file cannot be written.
//
// A change waits for another program's lock at most EsperaFacturasSinRegistro, and a read does not
// wait for it at all. What a change could not write (the lock still held, a full disk) is kept for
// this run, offered as if written, and written by the next read or change that can.
//
// Nothing here shows a box: a change answers a `Resultado`, and what the cashier is to be told of the
// file (set aside, not a plain file, not readable, not written) waits, once each in a run, for
// AvisosFacturasSinRegistro; the caller shows both.
#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

#include "platform/text/Resultado.h"

namespace tramonta
{

// The file is never larger than this; a larger one is not one we wrote.
inline constexpr qint64 TamanoMaximoFacturasSinRegistro = qint64(32) << 20;
// Nothing new is certified while the file is larger than this.
inline constexpr qint64 LugarFacturasSinRegistro = qint64(24) << 20;
// How long a change waits for another program that holds the list's lock.
inline constexpr std::chrono::milliseconds EsperaFacturasSinRegistro{3000};

// %1: the file, %2: the name it was kept under.
inline const QString ArchivoSinRegistroDanado =
    QStringLiteral("El archivo %1 de las facturas certificadas sin registro estaba dañado: se guardó como %2 "
                   "y se tomaron en cuenta las facturas que se pudieron leer de él.");
// %1: the file, %2: why it could not be set aside. It is left as it is and not written over.
inline const QString ArchivoSinRegistroDanadoSinApartar =
    QStringLiteral("El archivo %1 de las facturas certificadas sin registro está dañado y no se pudo guardar "
                   "aparte (%2): se tomaron en cuenta las facturas que se pudieron leer de él y no se "
                   "escribirá sobre él.");
// %1: the file.
inline const QString ArchivoSinRegistroNoComun =
    QStringLiteral("%1 no es un archivo común (es una carpeta, una tubería, un dispositivo o un enlace): las "
                   "facturas certificadas sin registro no se leen ni se guardan allí mientras siga así.");
// %1: the failed read's sentence. It is not written over.
inline const QString ArchivoSinRegistroIlegible =
    QStringLiteral("%1. Las facturas certificadas sin registro guardadas en el no se ofrecen mientras no se "
                   "pueda leer, y no se escribira sobre el.");
// After the sentence of what kept a change from being written.
inline const QString ArchivoSinRegistroSeConserva = QStringLiteral(
    "Lo que no se pudo guardar en la lista de facturas certificadas sin registro se conserva en "
    "este programa y se guardara en cuanto se pueda.");
// %1: the file. Said before a certification, which is then not made.
inline const QString ArchivoSinRegistroLleno = QStringLiteral(
    "La lista de facturas certificadas sin registro de esta estacion (%1) esta llena: imprima "
    "las facturas que esperan en \"Facturas sin firma electronica\" antes de certificar otra.");

struct FacturaSinRegistro {
    // The connection it belongs to; `Antigua`: an entry of an earlier file, which names none.
    bool Antigua = false;
    QString Servidor, Base, Empresa;
    QString Serie;
    long long Numero = 0;
    // What the list of unsigned invoices shows of it, taken from its document.
    QString Fecha, Nit, Cliente, Total;
    // Guatemala (TipoDte empty): the authorisation and the certification as the certifier answered it
    // (all empty in an entry of an earlier file, which the certifier is asked for again).
    QString Uuid, Resultado, Descripcion, IdSat, IdSerieSat, CertificadoB64;
    // El Salvador: its type and generation code, and the reception as it came: the answer body, its
    // `estado` and its `selloRecibido`.
    QString TipoDte, CodigoGeneracion, Respuesta, Estado, Sello;
};

QString RutaFacturasSinRegistro();

// Every entry of the file, whatever its connection, and those this run has not written yet.
std::vector<FacturaSinRegistro> FacturasSinRegistro();
// Those offered on this session's connection: its own, and the earlier file's whose document is the
// one this connection holds.
std::vector<FacturaSinRegistro> FacturasSinRegistroDeEstaConexion();
// Whether the entry belongs to this session's connection (an earlier file's: whether its document is
// the one this connection holds).
bool EsDeEstaConexion(const FacturaSinRegistro& factura);
// What the cashier is to be told of the list's file and has not been told in this run, each once;
// its caller shows it.
QStringList AvisosFacturasSinRegistro();

// Whether the list has room for one more entry: the failure is ArchivoSinRegistroLleno's sentence.
Resultado<void> LugarParaFacturaSinRegistro();
// Puts the invoice on the list for this session's connection, in place of an entry of that connection
// with the same series, number and type. The failure is the sentence of what kept it from the file;
// the entry is kept for this run all the same and written at the next chance.
Resultado<void> AnotarFacturaSinRegistro(const FacturaSinRegistro& factura);
// The invoice has been recorded and printed: this connection's entries of it leave the list. The
// failure is the sentence of what kept the file from being written; they have left this run's list
// all the same and leave the file at the next chance.
Resultado<void> QuitarFacturaSinRegistro(const QString& serie, long long numero);
// What this run holds besides the file (what it has not written, what it has said) is dropped, as at
// a new start.
void OlvidarFacturasSinRegistro();

// Whether a kept DTE reception names the document the server holds for its series, number and type:
// the server's generation code for it is the entry's.
bool EsElDteDelServidor(const FacturaSinRegistro& factura);

// What the list shows of a FEL document (date of issue, receiver's tax number and name, grand total)
// from its XML text.
void MostradoDeFel(const QString& xml, FacturaSinRegistro& factura);

} // namespace tramonta
