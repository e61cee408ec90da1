#pragma once
// The certification of a Guatemala FEL document with the certifier: the state on the server first
// (qorGetFel), then the document built and encoded, the signing request, the certification request,
// and every outcome stored with qorSetFEL. Only a certified document answers true.
//
// Settings (Velora.ini, section "FEL"): "FIRMA" and "CERTIFICACION" the addresses of the signing
// and certification services (empty: no answer, which is stored like any missing answer);
// "CONEXION" and "TOTAL" seconds for them in place of those of section "RED"; "DEBUG" 1 opens the
// exchange viewer after a refused signing or certification. The certifier's users, keys and copy
// address come from Parametros (CargarParametrosFEL).
//
// The document reference (Tipo "-" serie "-" numero) is the certifier's guard against a document
// certified twice: a repeated attempt for one document sends the same one.
//
// Both addresses must be https: the keys travel in the requests. The keys FelPassword1 and
// FelPassword2 are masked wherever a text echoes them in boxes, the viewer and its files, and the
// stored description; the certifier's values and the certified document are stored as received.
//
// A "true" answer certifies only with values of the shape a certifier gives (our reading of the tax
// authority's numbering, which the certifier does not state): `serie` 1 to 8 letters or digits,
// `numero` 1 to 10 digits (1 to 4294967295), `uuid` 8-4-4-4-12 hexadecimal digits other than the nil
// UUID, and a certified document (`xml_certificado`) that is not blank. Anything else is stored as a failed
// attempt with RespuestaFelInvalida, said in a box, and nothing is printed; the invoice waits among the
// unsigned ones. The values must also be one certification's, as the tax authority numbers it: the
// series the authorisation's first 8 hexadecimal digits, the number the next 8 read as a decimal, and
// the certified document Base64 of XML whose NumeroAutorizacion is that authorisation (with that series
// and number where it states them). An answer that mixes another document's values is a failed
// attempt the same way, with RespuestaFelDiscordante.
#include <QString>
#include <vector>

namespace tramonta
{

// `tipo` "FAC" or "FESP" (series and number) or "NCDA" (`numero` = the note's id). A failing
// database call or a document that cannot be built passes on as its exception; nothing is stored.
bool CertificarFEL(const QString& tipo, const QString& serie, long long numero);

inline const QString RespuestaFelInvalida =
    QStringLiteral("La respuesta del certificador no trae una serie, un número, una autorización y un "
                   "documento certificado válidos");

// %1: the authorisation the answer gives.
inline const QString RespuestaFelDiscordante =
    QStringLiteral("La respuesta del certificador no concuerda con su autorización %1: la serie y el número "
                   "no son los de esa autorización o el documento certificado no la nombra. La factura no se "
                   "da por certificada.");

// A certification that could not be recorded: the certifier certified the document and the write of
// that state (qorSetFEL) failed or lost its answer. Nothing is printed; the invoice is said as
// certified and not recorded, and is kept among FacturasSinRegistro until an issue from the list of
// unsigned invoices prints it, finding it certified on the server or recording the certification the
// certifier answers again for the same reference. %1: the reference, %2: the authorisation, %3: the
// cause on a line of its own, or empty.
inline const QString CertificadaSinRegistro =
    QStringLiteral("La factura %1 quedó certificada (autorización %2), pero el servidor no confirmó que "
                   "quedara registrada como certificada. No se imprimió: vuelva a emitirla desde \"Facturas "
                   "sin firma electronica\"; se registrará esa misma certificación y se imprimirá.%3");

// %1: the file. Its entries are not taken; the next change writes the file anew.
inline const QString ArchivoSinRegistroDanado =
    QStringLiteral("El archivo %1 de las facturas certificadas sin registro no se pudo leer o está dañado; "
                   "no se tomó en cuenta.");

// An invoice certified or received and not recorded, with what the list of unsigned invoices shows of
// it, taken from its document. A Guatemala invoice ("FAC") leaves TipoDte empty: the certifier answers
// its certification again. An El Salvador document keeps the tax authority's reception, to be recorded
// as it came without posting the document again: its type, generation code, the answer body as
// received, its `estado` and its `selloRecibido`.
struct FacturaSinRegistro {
    QString Serie;
    long long Numero = 0;
    QString Fecha, Nit, Cliente, Total;
    QString TipoDte, CodigoGeneracion, Respuesta, Estado, Sello;
};

// The list outlives the run: it is this workstation's file "FacturasSinRegistro.txt" beside the user's
// profile (RutaPerfilUsuario), its owner's only and written whole at each change (removed when empty).
// UTF-8: the line "TramontaCaja facturas certificadas sin registro 2", then one line per invoice with
// its series, number, date, tax number, customer and total, and for an El Salvador document its type,
// generation code, state, stamp and the answer body in Base64 (its UTF-8 bytes), separated by tabs;
// every line ends with a line break. A file of the first version ("... 1", Guatemala lines only) is
// read as well. No key or password is in it. It is read at the list's first use in a run.
QString RutaFacturasSinRegistro();
std::vector<FacturaSinRegistro> FacturasSinRegistro();
// Puts the invoice on the list in place of any entry of the same series and number, and writes the
// file: "" or the failure's sentence (the entry stays for this run all the same).
QString AnotarFacturaSinRegistro(const FacturaSinRegistro& factura);
// The invoice has been recorded and printed: it leaves the list. A failed write is said.
void QuitarFacturaSinRegistro(const QString& serie, long long numero);
// What this run holds of the list is dropped, as at a new start: the next use reads the file again.
void OlvidarFacturasSinRegistro();

// One qorSetFEL call: "CER" stores option "01" ("FAC"), "04" ("FESP") or "03" ("NCDA", with
// @IdNCR); any other status "02" for "FAC" and "FESP" and nothing for "NCDA". The keys of
// ParametrosFEL are masked in `Descripcion` and in no other text. The texts other than RespuestaB64
// are cut to 4000 characters: our assumption of what the server's parameters
// hold, not a size the server states (the certifier's values, checked above, are far shorter).
// False when the connection did not open (said by it); a failed command throws ErrorBaseDatos.
bool GuardarFEL(const QString& estado, const QString& tipo, const QString& serie, long long numero,
                const QString& Resultado, const QString& Descripcion, const QString& IdSat,
                const QString& IdSerieSat, const QString& cae, const QString& RespuestaB64);

} // namespace tramonta
